#pragma once

// Builds a tool's context popup from the tool's own parameter panel: every
// parameter widget of the panel (its source) gets a twin of the same kind in
// a frameless popup. While the popup is open each change of a twin is written
// into its source with the source's signals blocked and announced with
// PropertyUpdated(), so the tool only ever reads its panel. Closing the popup
// keeps the values, or (Escape) puts back what the sources held at opening.

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <map>
#include <vector>

class QWidget;

namespace Ilvex {

namespace GUI {
class ContextUiEvent;
} // namespace GUI

class TwinPropertyUI : public QObject {
    Q_OBJECT

public:
    TwinPropertyUI();
    ~TwinPropertyUI() override;

    // sources: the panel's controls in order, null for a separator line.
    // parent owns the popup and its event filter (the image window).
    // existingPanel: a popup the caller already built (its rows go into its
    // child layout "paramsLayout"), or null. readyTwins: twins the caller
    // built and connected itself, by source. An existing popup is returned
    // unchanged.
    QPointer<QWidget> BuildPanel(const std::vector<QObject*>& sources, QWidget* parent,
                                 QWidget* existingPanel = nullptr,
                                 const std::map<QObject*, QWidget*>& readyTwins = {});

    // Places the popup at the pointer (top-left at pointer - (2, 2), moved
    // back onto the screen), shows and activates it. Nothing for null.
    static void ShowPopupAtCursor(QWidget* popup);

    QWidget* Panel() const;

public slots:
    virtual void AcceptContextUI(bool accepted);
    virtual void ChangeContextUI();

signals:
    void PropertyUpdated();
    void SetDefaults();
    void AcceptContext(bool accepted);

private:
    // Forgets the twins of a popup that is gone (closed or deleted).
    void clearPairs();
    // Copies every twin's source value into it with the twin's signals blocked.
    void copySourcesToTwins();
    // Every twin (and a combo box twin's label) takes its source's enabled state.
    void followEnabledStates();

    QPointer<GUI::ContextUiEvent> acceptFilter_;
    std::vector<QObject*> sources_;
    std::vector<QWidget*> twins_;
    std::vector<QVariant> startValues_;
    QPointer<QWidget> panel_;
    // Per source: whether this class built the twin (a ready twin is the
    // caller's), and the caption label of a combo box twin.
    std::vector<bool> builtTwins_;
    std::vector<QWidget*> twinLabels_;
    QPointer<QWidget> defaultsButton_;
    bool closing_ = false;
};

} // namespace Ilvex
