#pragma once

// The base of the filter's selection tools. On top of a palette tool with a
// work thread of its own it keeps:
//  - the selection mode (new, include, exclude, intersect) that decides how a
//    drawn shape combines with the existing selection, chosen with the mode
//    buttons of the parameter panel or, while held, with Shift and Alt;
//  - the context popup that repeats the panel's controls at the pointer;
//  - moving the active selection by dragging it (New mode) or with the arrow
//    keys, one history step "Move Selection" each;
//  - hiding the selection overlay while a New-mode shape is drawn;
//  - the refusal shown when the document has no image data.
// GUI thread only; what a subclass computes on its work thread is its own.

#include "filter/tools/MyAbstractTool.h"

// The popup builder's inline Panel() needs the complete QWidget.
#include <QWidget>

#include "filter/ui/TwinPropertyUI.h"

#include "document/jobs/WorkJob.h"
#include "gpu/Decoration.h"

#include <QCursor>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QButtonGroup;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace Ilvex {

class DataUtils;

namespace DataStorage {
class DataChannel;
class DataPyramid;
} // namespace DataStorage

namespace Document {
class EvalProgressBar;
class Selection;
class WorkSpace;
} // namespace Document

class AbstractSelectionTool : public MyAbstractTool, public Document::WorkJobContext {
    Q_OBJECT

public:
    enum SelectionMode : int { SelectNew = 0, SelectInclude = 1, SelectExclude = 2, SelectIntersect = 3 };

    // Shows the refusal: parent window, title, text. The default is a
    // critical message box with Ok; tests put a recorder in its place.
    using RefusalReporter = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

    ~AbstractSelectionTool() override;

    void SetDataUtils(DataUtils* data) { dataUtils = data; }
    DataUtils* GetDataUtils() const { return dataUtils; }
    Document::WorkSpace* Workspace() const;

    // The owner sets it after construction; RefreshSelectionState keeps it.
    void SetUsable(bool on) { usable = on; }
    bool IsUsable() const { return usable; }
    const QString& Refusal() const { return refusal; }
    void SetRefusalReporter(RefusalReporter reporter) { refusalReporter = std::move(reporter); }

    int Mode() const { return mode; }
    int ButtonMode() const { return buttonMode; }
    // Shift and Alt: 3; Shift: 1; Alt: 2; else the mode chosen last.
    int ModeFromModifiers(int modifiers) const;
    // A subclass job is running.
    bool IsComputing() const { return busy; }
    bool IsOverSelection() const { return overSelection; }

    QWidget* CreateParamsUI() override;
    QWidget* ParamsPanel() const { return paramsPanel; }
    QWidget* ContextPanel() const { return contextUI.Panel(); }
    const std::vector<QWidget*>& PanelControls() const { return panelControls; }
    GPU::Decoration& MoveImage() { return moveImage; }

    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    // Reads the active selection (the subclass does).
    virtual void RefreshSelectionState() {}
    // The popup, built once and kept while it exists; null without a panel
    // or a window.
    virtual QWidget* CreateContextUI();
    // Puts the parameters into the panel's controls.
    virtual void UpdateParamsUI() = 0;

public slots:
    virtual void PropertyUpdated();
    virtual void SetDefaults();
    virtual void ExecContextUI();
    virtual void Retranslate();

public:
    // Nothing when unchanged; temporary changes (Shift, Alt) keep buttonMode.
    virtual void SetMode(int newMode, bool temporary);

protected:
    explicit AbstractSelectionTool(QObject* parent);

    virtual void OnJobStarted(int transactionFlags) = 0;
    virtual void OnJobFinished() = 0;
    virtual void OnJobDiscarded() = 0;

    virtual void HideSelectionOverlay();
    virtual void RestoreSelectionOverlay();
    // overSelection: New mode, the pointer over a selected pixel (>= 128).
    virtual void HitTestSelection(const IPoint& viewportPoint);
    virtual void BeginMoveSelection(const IPoint& viewportPoint);
    virtual void DragMoveSelection(const IPoint& viewportPoint);
    virtual void EndMoveSelection(const IPoint& viewportPoint);
    // Arrow keys move the selection by 1 (Shift: 10) screen pixels' worth.
    virtual void NudgeSelection(int key, int modifiers);

    // The layout subclasses add their panel controls to.
    QVBoxLayout* ParamsLayout() const;
    // The pointer in the tool's viewport.
    IPoint CursorInViewport() const;
    // The active selection with a non-empty mask, or null.
    const Document::Selection* ActiveSelection() const;
    // The bounds of a selection's content in its own coordinates, measured
    // rather than cached when the cache is stale (the version may be shared).
    static IRect ContentBounds(const Document::Selection& selection);

    int mode = SelectNew;
    int buttonMode = SelectNew;
    QPointer<QWidget> paramsPanel;
    std::vector<QWidget*> panelControls;
    QToolButton* modeButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    QButtonGroup* modeGroup = nullptr;
    QPushButton* defaultsButton = nullptr;
    TwinPropertyUI contextUI;
    bool usable = false;
    QCursor moveCursor;
    QCursor busyCursor;
    QString refusal;
    bool overSelection = false;
    DPoint dragStart{0, 0};
    const DataStorage::DataChannel* selectionMask = nullptr;
    DataStorage::DataPyramid* hiddenOverlay = nullptr;
    GPU::Decoration moveImage;
    DataUtils* dataUtils = nullptr;
    bool busy = false;
    QPointer<Document::EvalProgressBar> progressBar;
    IPoint selectionOrigin{0, 0};
    IRect selectionBounds{0, 0, 0, 0};

private:
    // The pointer position of a selection drag, snapped and, above zoom 1,
    // on a whole image pixel.
    DPoint dragPoint(const IPoint& viewportPoint);
    DPoint alignToPixel(const DPoint& viewportPoint) const;
    GPU::DRect selectionRect() const;
    // One history step moving the active selection by delta image pixels.
    void commitMove(const IPoint& delta);

    RefusalReporter refusalReporter;
};

} // namespace Ilvex
