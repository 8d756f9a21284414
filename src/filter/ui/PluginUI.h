#pragma once

// The filter's main window as far as the mask computation and the tools need
// it so far: it starts the calculation thread, answers the thread's messages
// on the GUI thread, takes note of a finished run and stops a running one
// when it closes. It owns the palette's tools, keeps one parameter map per
// palette entry and switches the image window between entries. The widgets
// come later; until then the answers go through a replaceable answerer, so
// that tests and tools run without a display.

#include "filter/tools/MyAbstractTool.h"
#include "filter/ui/RunController.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAbstractButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace Ilvex {

class BrushTool;
class EyeDropperTool;
class CalcThread;
class DataUtils;
class ShapeSelectionTool;
class SmartTool;
class StrokeTool;

namespace DataView {
class ImageWindow;
} // namespace DataView

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

class PluginUI : public QObject
{
    Q_OBJECT

public:
    // The window's data; the calculation thread runs over it.
    explicit PluginUI(DataUtils& data, QObject* parent = nullptr);
    ~PluginUI() override;

    // The calculation's run plumbing: thread, messages, cancel.
    RunController& runController() { return *run_; }

    // ---- tools
    // Registers the palette's mode names, contexts, icons and hint keys.
    static void RegisterModeTexts(MyAbstractTool& tool);
    // The parameters a palette entry starts with (empty for an entry
    // without parameters).
    static ToolParameters DefaultParameters(int mode);

    // The window whose tool the palette sets; the tool leaves a window that
    // is replaced.
    void setImageWindow(DataView::ImageWindow* window);
    DataView::ImageWindow* imageWindow() const { return windowAlive_ ? window_ : nullptr; }
    // Where the entry's parameter panel is shown (a widget with a vertical
    // layout); null: the panel is only built.
    void setParametersBox(QWidget* box);

    // Switches the palette to the entry: the entry left saves its tool's
    // parameters into its map, the entry entered becomes the window's tool
    // with its map and shows its panel. False, with no tool active, for an
    // entry that has no tool.
    bool selectTool(int mode);
    int currentMode() const { return currentMode_; }
    MyAbstractTool* toolFor(int mode) const;
    StrokeTool* strokeTool() const { return strokeTool_.get(); }
    BrushTool* brushTool() const { return brushTool_.get(); }
    SmartTool* smartTool() const { return smartTool_.get(); }
    EyeDropperTool* eyeDropperTool() const { return eyeDropperTool_.get(); }
    // The selection shape of a mode 14 to 17, else null.
    ShapeSelectionTool* shapeTool(int mode) const;
    // The map of an entry, as last saved (the current entry's is saved when
    // it is left).
    ToolParameters parameters(int mode) const;
    void setParameters(int mode, const ToolParameters& params);

    // ---- keep and drop colour lists (what the magic brush reads)
    static constexpr int kMaxListColors = 5;
    // The panel of both lists with their picker and delete buttons and the
    // "iconLayout" row of the load and save buttons; built with the window
    // when widgets can exist, else null.
    QWidget* colorListsWidget() const { return colorLists_; }
    // Adds an sRGB colour, checked, at the end of a list; false when the
    // list is full or has the colour already.
    bool addListColor(bool keep, const QColor& color);
    // Top-level items: column 0 the colour (sRGB in user role 256, the
    // check state says whether the brush uses it); the keep list's columns
    // 1 and 2 are its transition and weight, 10 to 100.
    QTreeWidget* treeKeep = nullptr;
    QTreeWidget* treeDrop = nullptr;
    QAbstractButton* btnEyeKeep = nullptr;
    QAbstractButton* btnKeepDel = nullptr;
    QAbstractButton* btnEyeDrop = nullptr;
    QAbstractButton* btnDropDel = nullptr;
    // The picker that picks colours now, or null.
    QAbstractButton* activePicker() const { return activePicker_; }

public slots:
    // A painting tool started or continued a stroke.
    void my_StrokeTool_drawed();
    // A tool's "Set Defaults": the current entry's map and tool go back to
    // the entry's start values.
    void my_toolSetDefaults();
    // A list item changed: the window's lists follow the checked items.
    void my_ListChanged(QTreeWidgetItem* item, int column);
    // Remove the selected colours of a list.
    void my_btnKeepDel_clicked();
    void my_btnDropDel_clicked();
    // A picker button (or the brush's recovery colour button) starts or
    // stops picking colours from the image.
    void pickerClicked(QAbstractButton* button);
    // The keep list shows its weights only while the brush uses them.
    void setTreeWeightsToggled(bool on);
    // The eyedropper picked an sRGB colour: it goes into the list of the
    // active picker (keep or drop), while that list has room.
    void pointPicked(QColor color);
    // The workspace's changes: the current shape tool reads the selection
    // again after changes of the selection (0x100000 with any of 0x700).
    void workSpaceChanged(int changes);

signals:
    // The pencils or the eraser painted: the marks should be shown.
    void strokesDrawn();
    // Picking colours from the image starts (the button) or stops (null).
    void pickingChanged(QAbstractButton* button);

private:
    void createTools();
    void createColorLists();
    void deleteSelectedColors(bool keep);
    void detachTool();

    DataUtils& data_;
    std::unique_ptr<RunController> run_;
    std::unique_ptr<StrokeTool> strokeTool_;
    std::unique_ptr<BrushTool> brushTool_;
    std::unique_ptr<SmartTool> smartTool_;
    std::unique_ptr<EyeDropperTool> eyeDropperTool_;
    // Modes 14 to 17, in order.
    std::unique_ptr<ShapeSelectionTool> shapeTools_[4];
    std::map<int, ToolParameters> params_;
    int currentMode_ = 0;
    DataView::ImageWindow* window_ = nullptr;
    // Guards window_, which the owner may destroy first.
    QPointer<QObject> windowAlive_;
    QPointer<QWidget> parametersBox_;
    QPointer<QWidget> shownPanel_;
    QPointer<QWidget> colorLists_;
    QAbstractButton* activePicker_ = nullptr;
    // Set while the window itself changes a list, so that the item signals
    // it causes are not taken for the user's.
    bool colorListsUpdating_ = false;
};

} // namespace Ilvex
