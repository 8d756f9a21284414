#pragma once

// The base of every tool of the filter's palette: the pencils and the stroke
// eraser, the brushes, the quick-selection brush, the eyedropper and the
// selection shapes. A view tool the image window can attach, plus:
//  - one object may serve several palette entries (modes); the entry in use
//    is toolType, and per mode the tool keeps a translation context, a name,
//    an icon name and a hint key, registered by the window that owns it;
//  - a view selector: the master viewport or the second one of a split view;
//  - the parameter exchange through which the owner keeps one map per
//    palette entry, and the tool's parameter panel.
// GUI thread only.

#include "dataview/tools/AbstractTool.h"

#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <map>

class QWidget;

namespace Ilvex {

// The parameters of one palette entry, keyed by the tools' own names.
using ToolParameters = QVariantMap;

// The palette's mode ids.
enum ToolMode : int {
    ModeDropPencil = 1,
    ModeTransitionPencil = 2,
    ModeKeepPencil = 3,
    ModeStrokeEraser = 4,
    ModeQuickSelection = 5,
    ModeMagicBrush = 6,
    ModeRestoreBrush = 7,
    ModeEraseBrush = 8,
    ModeBlurBrush = 9,
    ModeDesaturationBrush = 10,
    ModeRectangleSelection = 14,
    ModeEllipseSelection = 15,
    ModeFreelinesSelection = 16,
    ModePolylinesSelection = 17,
};

class MyAbstractTool : public QObject, public DataView::AbstractTool {
    Q_OBJECT

public:
    ~MyAbstractTool() override;

    // The owner sets the entry in use before it asks for parameters or the
    // panel; 0 after construction.
    int toolType = 0;

    // The texts are not copied: they must outlive the tool (string literals).
    // A null text is stored as an empty one; a call replaces only what it
    // sets.
    void SetModeName(int mode, const char* context, const char* name);
    void SetModeIcon(int mode, const char* icon);
    void SetModeHint(int mode, const char* hintKey);

    // The texts of the current mode; empty for a mode without an entry.
    QLatin1String ModeContext() const { return lookUp(contexts_, toolType); }
    QLatin1String ModeName() const { return lookUp(names_, toolType); }
    QLatin1String ModeIcon() const { return lookUp(icons_, toolType); }
    QLatin1String ModeHint() const { return lookUp(hints_, toolType); }

    // The history name of a step made in the current mode (or in mode): the
    // name, the context marker and the context, which the history splits to
    // translate.
    QString HistoryName() const { return HistoryName(toolType); }
    QString HistoryName(int mode) const;
    QString IconName(int mode) const { return QString(lookUp(icons_, mode)); }

    // The viewport the tool works in: none while detached; the second
    // viewport of a split view with the view selector set (none while the
    // window shows one viewport), else the master viewport.
    GPU::FastViewport* GetToolViewport() const;
    bool IsSecondView() const { return secondView_; }

    int GetCursorMode() const override { return secondView_ ? 2 : 1; }

    // Writes the tool's parameters into the map; the base clears it.
    virtual void getToolParameters(ToolParameters& params);
    // Takes the parameters the map holds; the base takes none.
    virtual void setToolParameters(const ToolParameters& params);
    // The parameter panel, built without parent on first use and deleted
    // later with the tool; the caller places it. None in the base.
    virtual QWidget* CreateParamsUI();

protected:
    MyAbstractTool(bool secondView, QObject* parent);

private:
    using TextMap = std::map<int, QLatin1String>;
    static QLatin1String view(const char* text) { return text ? QLatin1String(text) : QLatin1String(); }
    static QLatin1String lookUp(const TextMap& map, int mode);

    bool secondView_;
    TextMap contexts_;
    TextMap names_;
    TextMap icons_;
    TextMap hints_;
};

} // namespace Ilvex
