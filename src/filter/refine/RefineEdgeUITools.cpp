// The interactive side of the refine-edge dialog: tool buttons and the top
// bar, the pen's size and hardness, the context panel, the event filter,
// zoom shortcuts, view modes, visibility of the marks, undo and redo of the
// marks, and the texts.

#include "filter/refine/RefineEdgeUI.h"

#include "dataview/tools/MoveTool.h"
#include "dataview/tools/PenTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/window/ImageWindow.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "filter/mask/DataUtils.h"
#include "filter/refine/RefineEdgeUIForm.h"
#include "filter/refine/RefineEdgeUIMarks.h"
#include "gpu/FastViewport.h"
#include "gui/CommonTexts.h"
#include "gui/ContextUiEvent.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "gui/Param.h"
#include "gui/PopupSlider.h"
#include "style/scale/Scaling.h"
#include "style/widgets/WidgetUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Ilvex {

namespace {

// Hand and zoom share the key space of toolTable with the RefineToolId values, so these two
// numbers must stay different from the pen ids. isPen tells the two groups apart.
constexpr int kHandId = 103;
constexpr int kZoomId = 104;
// Length of both view mode tables and the number of entries in cbViewMode; a new mode needs a row
// in each table.
constexpr int kViewModes = 8;
constexpr int kBackgroundView = 7;
// The position in this table is the mode number: fillViewModes stores it as the item's data, and
// Retranslate uses it to find the item again.
const char* const kViewModeTexts[kViewModes] = {
    QT_TRANSLATE_NOOP("DocumentFilters", "Original"),      QT_TRANSLATE_NOOP("DocumentFilters", "Direct"),
    QT_TRANSLATE_NOOP("DocumentFilters", "Direct 3 Map"),  QT_TRANSLATE_NOOP("DocumentFilters", "Mask"),
    QT_TRANSLATE_NOOP("DocumentFilters", "Inverted Mask"), QT_TRANSLATE_NOOP("DocumentFilters", "On Black"),
    QT_TRANSLATE_NOOP("DocumentFilters", "On White"),      QT_TRANSLATE_NOOP("DocumentFilters", "On Background")};
// The scene graph's mask view of view modes 1 to 6.
const int kMaskViews[kViewModes] = {-1, 4, 5, 0, 1, 2, 3, -1};

// Static description of one tool button. Caption and hint each carry their own translation context
// because hand and zoom take them from different ones.
struct ToolText {
    int id;
    const char* icon;
    const char* caption;
    const char* captionContext;
    const char* hint;
    const char* hintContext;
};
// The order here decides the order in which buildTools creates the buttons, not where they stand
// in the panel; the layout calls there place them one by one.
const ToolText kToolTexts[] = {
    {RefineToolId_Minus, "tools/pencil_red", QT_TRANSLATE_NOOP("Refine", "Minus Refine Tool"), "Refine",
     QT_TRANSLATE_NOOP("Refine", "Minus Refine Tool_HINT"), "Refine"},
    {RefineToolId_Plus, "tools/brush_refine", QT_TRANSLATE_NOOP("Refine", "Plus Refine Tool"), "Refine",
     QT_TRANSLATE_NOOP("Refine", "Plus Refine Tool_HINT"), "Refine"},
    {RefineToolId_Erase, "tools/erase", QT_TRANSLATE_NOOP("Refine", "Erase Refine Tool"), "Refine",
     QT_TRANSLATE_NOOP("Refine", "Erase Refine Tool_HINT"), "Refine"},
    {kHandId, "tools/hand", QT_TRANSLATE_NOOP("UndoRedo", "Hand Tool"), "UndoRedo",
     QT_TRANSLATE_NOOP("DocumentTools", "HandTool_HINT"), "DocumentTools"},
    {kZoomId, "tools/zoom", QT_TRANSLATE_NOOP("UndoRedo", "Zoom Tool"), "UndoRedo",
     QT_TRANSLATE_NOOP("DocumentTools", "ZoomTool_HINT"), "DocumentTools"},
};

// The ids that share the one pen tool of toolUtils and differ in the pen selected on it.
bool isPen(int id)
{
    return id == RefineToolId_Minus || id == RefineToolId_Plus || id == RefineToolId_Erase;
}

// Auto-exclusive buttons form one group per parent widget, so all tool buttons must be made with
// the same parent for one to release the other. Without a focus policy, a click leaves the
// keyboard focus where it was.
QToolButton* toolButtonFor(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setMinimumSize(29, 29);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setAutoExclusive(true);
    return b;
}

QToolButton* barButton(QWidget* parent, const char* skin)
{
    auto* b = new QToolButton(parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    Style::setButtonSkin(b, skin, "None", QSize(-1, -1));
    return b;
}

QVBoxLayout* column(QVBoxLayout* parent)
{
    auto* c = new QVBoxLayout();
    c->setSpacing(1);
    c->setContentsMargins(1, 0, 1, 0);
    parent->addLayout(c);
    return c;
}

} // namespace

// The texts go in untranslated; Retranslate replaces them by index. The background entry starts
// disabled until enableBackgroundView(true) is called.
void RefineEdgeUI::fillViewModes()
{
    for (int i = 0; i < kViewModes; ++i)
        ui->cbViewMode->addItem(QString::fromLatin1(kViewModeTexts[i]), i);
    enableBackgroundView(false);
    ui->cbViewMode->setCurrentIndex(0);
}

// The entry is greyed out instead of removed, so the indices of the modes stay equal to their
// numbers. With a model of another type than the combo box's standard one, nothing happens.
void RefineEdgeUI::enableBackgroundView(bool enabled)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(ui->cbViewMode->model()))
        if (QStandardItem* item = model->item(kBackgroundView))
            item->setEnabled(enabled);
}

// Creates the tool panel and the top bar and wires them to the slots of this class. toolUtils
// should be set up before this call: without it the pen buttons get a null tool, and the signals
// for history and mark visibility are not connected. Retranslate and the slots use the widgets
// made here, so they have to come later.
void RefineEdgeUI::buildTools()
{
    moveTool = std::make_unique<DataView::MoveTool>();
    zoomTool = std::make_unique<DataView::ZoomTool>();

    toolPanel = new QWidget();
    toolPanel->setObjectName(QStringLiteral("RefineToolPanel"));
    toolPanel->hide();
    auto* panelLayout = new QVBoxLayout(toolPanel);
    panelLayout->setSpacing(1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* pens = column(panelLayout);
    auto* separator = new QFrame(toolPanel);
    separator->setFrameShape(QFrame::HLine);
    Style::makeSeparatorLine(separator, false);
    panelLayout->addWidget(separator);
    QVBoxLayout* views = column(panelLayout);

    // Minus, plus and erase all get this same tool object; toolBtnClicked picks the pen by id with
    // selectPen.
    DataView::AbstractTool* pen = toolUtils ? static_cast<DataView::AbstractTool*>(&toolUtils->penTool()) : nullptr;
    for (const ToolText& t : kToolTexts) {
        QToolButton* b = toolButtonFor(toolPanel);
        b->setObjectName(QString::fromLatin1(t.caption));
        Style::setButtonSkin(b, t.icon, "ToolType", QSize(-1, -1));
        DataView::AbstractTool* tool = isPen(t.id) ? pen : t.id == kHandId ? static_cast<DataView::AbstractTool*>(moveTool.get())
                                                                          : zoomTool.get();
        toolTable[t.id] = RefineToolEntry{tool, b, t.id};
        // The tool id is not passed on, so the slot finds the button through sender(). That works
        // from the lambda because this is the connection's context object.
        connect(b, &QToolButton::clicked, this, [this](bool checked) { toolBtnClicked(checked); });
        switch (t.id) {
        case RefineToolId_Minus: minusButton = b; break;
        case RefineToolId_Plus: plusButton = b; break;
        case RefineToolId_Erase: eraseButton = b; break;
        case kHandId: handButton = b; break;
        // With the five rows of kToolTexts, kZoomId is the one id left for this branch; a sixth
        // row would need its own case, or it would overwrite zoomButton.
        default: zoomButton = b; break;
        }
    }
    pens->addWidget(plusButton);
    pens->addWidget(minusButton);
    pens->addWidget(eraseButton);
    views->addWidget(handButton);
    views->addWidget(zoomButton);
    panelLayout->addStretch();

    // Like toolPanel, the bar is made hidden and without a parent, so it belongs to no widget
    // until one takes it in.
    topBar = new QWidget();
    topBar->setObjectName(QStringLiteral("RefineTopBar"));
    topBar->hide();
    topBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(1, 0, 20, 0);
    bar->setSpacing(1);
    toolIndicator = new QToolButton(topBar);
    toolIndicator->setFixedSize(29, 29);
    toolIndicator->setFocusPolicy(Qt::NoFocus);
    toolIndicator->setAutoRaise(true);
    Style::setButtonShape(toolIndicator, "None");
    bar->addWidget(toolIndicator);
    auto* sizes = new QWidget(topBar);
    auto* sizesLayout = new QHBoxLayout(sizes);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    sizesLayout->setSpacing(6);
    sizeLabel = new QLabel(sizes);
    sizePopup = new GUI::PopupSlider(sizes);
    hardnessLabel = new QLabel(sizes);
    hardnessPopup = new GUI::PopupSlider(sizes);
    auto* vline = new QFrame(sizes);
    vline->setFrameShape(QFrame::VLine);
    Style::makeSeparatorLine(vline, false);
    strokeCheck = new QCheckBox(sizes);
    strokeCheck->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{sizeLabel, sizePopup, hardnessLabel, hardnessPopup, vline,
                                                       strokeCheck})
        sizesLayout->addWidget(w);
    bar->addWidget(sizes);
    undoButton = barButton(topBar, "topbar/undo");
    // setHistoryKeys reads this shortcut and the redo one back, to keep the same key from being
    // registered twice.
    undoButton->setShortcut(QKeySequence::Undo);
    redoButton = barButton(topBar, "topbar/redo");
    redoButton->setShortcut(QKeySequence::Redo);
    bar->addWidget(undoButton);
    bar->addWidget(redoButton);
    bar->addStretch();
    okButton = barButton(topBar, "red_topbar/ok");
    cancelButton = barButton(topBar, "red_topbar/cancel");
    bar->addWidget(okButton);
    bar->addWidget(cancelButton);
    connect(undoButton, &QToolButton::clicked, this, &RefineEdgeUI::doUndo);
    connect(redoButton, &QToolButton::clicked, this, &RefineEdgeUI::doRedo);
    connect(okButton, &QToolButton::clicked, this, &RefineEdgeUI::on_btnBox_accepted);
    connect(cancelButton, &QToolButton::clicked, this, &RefineEdgeUI::on_btnBox_rejected);

    connect(sizePopup, qOverload<int>(&GUI::PopupSlider::valueChanged), this, &RefineEdgeUI::toolSizeChanged);
    connect(hardnessPopup, qOverload<int>(&GUI::PopupSlider::valueChanged), this, &RefineEdgeUI::toolHardChanged);
    connect(strokeCheck, &QCheckBox::clicked, this, &RefineEdgeUI::showClicked);
    if (toolUtils) {
        // A change to the marks alters the input of the result, hence the request to recalculate
        // as well as to refresh the buttons.
        connect(toolUtils.get(), &RefineEdgeUIMarks::UndoRedoChanged, this, [this] { toolUndoRedoChanged(true); });
        connect(toolUtils.get(), &RefineEdgeUIMarks::strokeVisibleChanged, this, &RefineEdgeUI::showChanged);
        // The popups are already connected here, so a value they report is written to the pen of
        // currentToolId. Loading that same pen keeps such a write from landing on another one.
        loadPenIntoPopups(toolUtils->currentToolId());
    } else {
        loadPenIntoPopups(RefineToolId_Plus);
    }
    // The pen controls stay hidden until toolBtnClicked activates a pen.
    for (QWidget* w : std::initializer_list<QWidget*>{sizeLabel, sizePopup, hardnessLabel, hardnessPopup})
        w->hide();
    // setChecked does not emit clicked, so this marks the button without running toolBtnClicked;
    // no tool is handed to the image window yet.
    plusButton->setChecked(true);
}

// Returns null for an id without an entry. find is used because operator[] would insert an empty
// entry.
QToolButton* RefineEdgeUI::toolButton(int id) const
{
    const auto it = toolTable.find(id);
    return it == toolTable.end() ? nullptr : it->second.button;
}

// Shows a pen's size and hardness in the top bar. Each range is set before its value, since a
// value outside the previous pen's range could otherwise be cut off. pen is a copy, so a
// write-back triggered by the range change does not alter the value set afterwards.
void RefineEdgeUI::loadPenIntoPopups(int toolId)
{
    const RefineEdgeUIMarks::Pen pen = toolUtils ? toolUtils->pen(toolId) : RefineEdgeUIMarks::Pen();
    sizePopup->setNonLinearRange(pen.sizeMin, pen.sizeMax, 100);
    sizePopup->setValue(pen.size);
    hardnessPopup->setRange(pen.hardMin, pen.hardMax);
    hardnessPopup->setValue(pen.hard);
}

// Goes by the checked button, not by the tool the image window holds, which can be null while
// there is no image.
bool RefineEdgeUI::refinePenActive() const
{
    return plusButton->isChecked() || minusButton->isChecked() || eraseButton->isChecked();
}

// Makes one button the current tool, either the clicked one (toolId -1) or the one with the given
// id. Any other toolId, or an unknown one, finds no button and leaves the tools as they are.
void RefineEdgeUI::toolBtnClicked(bool checked, int toolId)
{
    if (!isConnected())
        return;
    QToolButton* button = nullptr;
    if (toolId == -1)
        button = qobject_cast<QToolButton*>(sender());
    else if (toolId > 0)
        button = toolButton(toolId);
    if (!checked) {
        if (button)
            button->setChecked(true); // a tool is not switched off by clicking it
        return;
    }
    if (!button)
        return;
    bool penActive = false;
    // The previous tool is taken off first; the loop then sets the new one, or leaves null if the
    // window has no image.
    if (imageWindow)
        imageWindow->SetTool(nullptr);
    // Entries are matched by button, because the three pens have the same tool pointer and could
    // not be told apart by it.
    for (const auto& [id, entry] : toolTable) {
        const bool match = entry.button == button;
        // Qt ignores unchecking the checked button of an exclusive group. If the old button comes
        // up before the new one, it is therefore released when the new one gets checked.
        entry.button->setChecked(match);
        if (!match)
            continue;
        if (imageWindow)
            imageWindow->SetTool(imageWindow->HasImage() ? entry.tool : nullptr);
        // selectPen has to come before loadPenIntoPopups: values reported by the popups go to the
        // pen of currentToolId, which would still be the old pen. Hand and zoom leave the selected
        // pen alone.
        if (toolUtils && entry.tool == &toolUtils->penTool()) {
            toolUtils->selectPen(id);
            loadPenIntoPopups(id);
            penActive = true;
        }
    }
    if (button->isChecked()) {
        toolIndicator->setIcon(button->icon());
        toolIndicator->setToolTip(button->toolTip());
        toolIndicator->setStatusTip(button->statusTip());
    } else {
        toolIndicator->setIcon(QIcon());
        toolIndicator->setToolTip(QString());
        toolIndicator->setStatusTip(QString());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{sizeLabel, sizePopup, hardnessLabel, hardnessPopup})
        w->setVisible(penActive);
}

// The common path for a new size from the popup, the context panel, changeToolSize and a cancelled
// panel. It updates the popup, the live tool and the stored pen, so that the three agree.
void RefineEdgeUI::setPenSize(int value)
{
    {
        // When the change came from elsewhere, setting the popup would report it back through
        // toolSizeChanged and enter this method again.
        const QSignalBlocker quiet(sizePopup);
        sizePopup->setValue(value);
    }
    if (!toolUtils)
        return;
    const int shown = toolUtils->penTool().SetSize(value);
    const int id = toolUtils->currentToolId();
    RefineEdgeUIMarks::Pen pen = toolUtils->pen(id);
    // The size kept is the one SetSize returns, limited to the pen's range. With a range of 1 to
    // 300, a returned 320 would be stored as 300.
    pen.size = std::clamp(shown, pen.sizeMin, pen.sizeMax);
    toolUtils->setPen(id, pen);
}

// Counterpart of setPenSize. The controls and the stored pen hold hardness in percent, the tool
// holds a fraction: 75 becomes 0.75.
void RefineEdgeUI::setPenHardness(int value)
{
    {
        const QSignalBlocker quiet(hardnessPopup);
        hardnessPopup->setValue(value);
    }
    if (!toolUtils)
        return;
    DataView::PenTool& tool = toolUtils->penTool();
    tool.hardness = float(value) / 100.0f;
    // hardness is a plain field, so assigning it does not redraw anything; the outline has to be
    // renewed explicitly.
    tool.UpdateOutline();
    const int id = toolUtils->currentToolId();
    RefineEdgeUIMarks::Pen pen = toolUtils->pen(id);
    pen.hard = std::clamp(value, pen.hardMin, pen.hardMax);
    toolUtils->setPen(id, pen);
}

// Both the popup in the top bar and the slider in the context panel end here.
void RefineEdgeUI::toolSizeChanged(int value)
{
    setPenSize(value);
}

void RefineEdgeUI::toolHardChanged(int value)
{
    setPenHardness(value);
}

// Steps the size of the current pen, and does nothing while hand or zoom is the tool. With size
// 98, a maximum of 100 and delta 5 the result is 100; a further step changes nothing and is
// dropped.
void RefineEdgeUI::changeToolSize(int delta)
{
    if (!toolUtils || !refinePenActive())
        return;
    const int id = toolUtils->currentToolId();
    const RefineEdgeUIMarks::Pen pen = toolUtils->pen(id);
    const int next = std::clamp(pen.size + delta, pen.sizeMin, pen.sizeMax);
    if (next != pen.size)
        setPenSize(next);
}

// Returning true ends the event here; everything else goes on to the watched object. Without an
// image window nothing is intercepted.
bool RefineEdgeUI::eventFilter(QObject* watched, QEvent* event)
{
    if (!imageWindow)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const GPU::FastViewport* viewport = imageWindow->GetActiveViewport();
        // The event gives screen coordinates, while the viewport's rectangle is in those of the
        // image window. Clicks outside the viewport, or with hand or zoom, keep their usual
        // handling.
        if (viewport && refinePenActive() && viewport->GetRect().contains(imageWindow->mapFromGlobal(menu->globalPos()))) {
            // The panel is opened from the event loop, after this event has been fully delivered,
            // because showing a popup from inside the filter would nest it in the handling of the
            // click.
            QTimer::singleShot(0, this, &RefineEdgeUI::ExecContextUI);
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == handButton) {
            QTimer::singleShot(0, this, &RefineEdgeUI::zoomFitToView);
            return true;
        }
        if (watched == zoomButton) {
            QTimer::singleShot(0, this, &RefineEdgeUI::zoomScaleToOne);
            return true;
        }
    }
    return false;
}

// Opens the size, hardness and stroke panel at the mouse pointer. Its controls act at once through
// the same slots as the top bar, so accepting has nothing left to apply and cancelling has to
// restore.
void RefineEdgeUI::ExecContextUI()
{
    if (!imageWindow)
        return;
    // The panel is built on the first call and reused. Retranslate renews its texts from then on.
    if (!contextPanel) {
        contextPanel = new QWidget(imageWindow, Qt::Popup | Qt::FramelessWindowHint);
        contextPanel->setObjectName(QStringLiteral("RefineContextPanel"));
        contextPanel->setMinimumWidth(200);
        contextPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* layout = new QVBoxLayout(contextPanel);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
        int lo = 0, hi = 0, mid = 0;
        sizePopup->range(lo, hi, mid);
        panelSize = new PowerParam(contextPanel);
        panelSize->setRange(lo, hi, mid);
        panelHardness = new IlvexParam(contextPanel);
        panelHardness->setRangeAndScale(hardnessPopup->spinBox()->minimum(), hardnessPopup->spinBox()->maximum(), 0, 0);
        panelStroke = new QCheckBox(contextPanel);
        layout->addWidget(panelSize);
        layout->addWidget(panelHardness);
        layout->addWidget(panelStroke);
        connect(panelSize, qOverload<int>(&PowerParam::valueChanged), this, &RefineEdgeUI::toolSizeChanged);
        connect(panelHardness, qOverload<int>(&IlvexParam::valueChanged), this, &RefineEdgeUI::toolHardChanged);
        connect(panelStroke, &QCheckBox::clicked, this, &RefineEdgeUI::showClicked);
        contextEvent = new GUI::ContextUiEvent(imageWindow);
        contextPanel->installEventFilter(contextEvent);
        connect(contextEvent, &GUI::ContextUiEvent::accept, this, &RefineEdgeUI::AcceptContextUI);
        panelSize->setText(sizeLabel->text());
        panelSize->setStatusTip(sizePopup->statusTip());
        panelHardness->setText(hardnessLabel->text());
        panelHardness->setStatusTip(hardnessPopup->statusTip());
        panelStroke->setText(strokeCheck->text());
        panelStroke->setStatusTip(strokeCheck->statusTip());
    }
    // These values are what AcceptContextUI(false) goes back to, so they must be read before the
    // panel can change anything.
    savedToolSize = sizePopup->spinBox()->value();
    savedToolHardness = hardnessPopup->spinBox()->value();
    savedStroke = strokeCheck->isChecked();
    {
        // Filling in the sliders must not count as a user's change, which would write to the pen.
        // The check box needs no blocker: setChecked does not emit clicked, the signal it is
        // connected by.
        const QSignalBlocker a(panelSize), b(panelHardness);
        panelSize->setIntValue(savedToolSize);
        panelHardness->setIntValue(savedToolHardness);
    }
    panelStroke->setChecked(savedStroke);

    // The small offset puts the pointer just inside the panel instead of on its corner.
    const QPoint p = QCursor::pos() - QPoint(2, 2);
    const QSize hint = contextPanel->sizeHint().expandedTo(contextPanel->minimumSize());
    // A practically unlimited area, used if Qt reports no screen at all.
    QRect screen(0, 0, 1 << 20, 1 << 20);
    if (QScreen* s = QGuiApplication::screenAt(p))
        screen = s->availableGeometry();
    else if (QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->availableGeometry();
    // Keeps the panel from running over the right and bottom edges. With a right edge of 1919 and
    // a panel 200 wide, x is at most 1718.
    contextPanel->move(std::min(p.x(), screen.right() - hint.width() - 1),
                       std::min(p.y(), screen.bottom() - hint.height() - 1));
    // The event filter serves every opening of the panel, so its state from the last one is reset
    // before the panel shows.
    contextEvent->reset();
    contextPanel->show();
    contextPanel->activateWindow();
}

// Called when the panel is closed, with false for a cancel.
void RefineEdgeUI::AcceptContextUI(bool accepted)
{
    if (!accepted) {
        // Escape takes back everything the panel changed.
        setPenSize(savedToolSize);
        // The setters are used instead of writing to the pen, so tool, popup and stored pen all go
        // back together.
        setPenHardness(savedToolHardness);
        if (strokeCheck->isChecked() != savedStroke)
            showClicked(savedStroke);
    }
    if (contextPanel)
        contextPanel->hide();
}

// Fits an image that is larger than the viewport; one that already fits gets the same Reset as in
// zoomScaleToOne.
void RefineEdgeUI::zoomFitToView()
{
    if (!isConnected() || !imageWindow)
        return;
    if (imageWindow->HasImage() && imageWindow->IsImageLargerThanViewport())
        imageWindow->Fit2Viewport();
    else
        imageWindow->Reset();
}

void RefineEdgeUI::zoomScaleToOne()
{
    if (isConnected() && imageWindow)
        imageWindow->Reset();
}

// Combines the user's wish with the view mode. The outline is suppressed in modes 1 to 6 while
// btnUseMask is checked, and comes back on leaving them because outlineWanted is kept separately.
// For example, mode 3 with the button checked hides it, and mode 7 shows it again if wanted.
void RefineEdgeUI::updateOutline()
{
    if (!hasDocument())
        return;
    const bool maskView = ui->btnUseMask->isChecked() && viewMode >= 1 && viewMode <= 6;
    dataUtils->workspace()->SetSelectionOutlineShown(outlineWanted && !maskView);
}

// Shows or hides the selection outline and both mark layers together.
void RefineEdgeUI::setMarksVisible(bool visible)
{
    // The wish is stored ahead of the early returns, so it is remembered even when there is no
    // viewport to apply it to.
    outlineWanted = visible;
    updateOutline();
    if (!isConnected() || !imageWindow || !toolUtils)
        return;
    GPU::FastViewport* viewport = imageWindow->GetActiveViewport();
    if (!viewport)
        return;
    // Pyramids not connected to this viewport are passed over, as they have no source there to
    // switch.
    for (DataStorage::DataPyramid* marks : {toolUtils->redMarks(), toolUtils->blueMarks()})
        if (marks && viewport->IsConnected(marks))
            viewport->SetSourceVisible(marks, visible, true);
}

// Takes clicks from the top bar as well as from the context panel; setting strokeCheck keeps the
// top bar in step with the panel.
void RefineEdgeUI::showClicked(bool on)
{
    {
        const QSignalBlocker quiet(strokeCheck);
        strokeCheck->setChecked(on);
    }
    setMarksVisible(on);
}

// While strokeCheck is ticked the marks are shown already and the signal is ignored. When it is
// not, the marks follow the signal without the tick changing.
void RefineEdgeUI::showChanged(bool visible)
{
    if (!strokeCheck->isChecked())
        setMarksVisible(visible);
}

// The check is repeated here because the extra shortcuts of setHistoryKeys call this directly,
// even while the button is disabled.
void RefineEdgeUI::doUndo()
{
    if (toolUtils && toolUtils->canUndo())
        toolUtils->undo();
}

void RefineEdgeUI::doRedo()
{
    if (toolUtils && toolUtils->canRedo())
        toolUtils->redo();
}

// Replaces the additional undo and redo keys. Calling it again first deletes the shortcuts of the
// previous call.
void RefineEdgeUI::setHistoryKeys(const QList<QKeySequence>& undoKeys, const QList<QKeySequence>& redoKeys)
{
    qDeleteAll(historyShortcuts);
    historyShortcuts.clear();
    // A key already taken (by the buttons or an earlier entry) would make
    // both ambiguous; it is left out.
    QList<QKeySequence> taken{undoButton->shortcut(), redoButton->shortcut()};
    // taken is shared by both calls below, and undo goes first, so a key found in both lists ends
    // up as undo. If the undo button has Ctrl+Z, undoKeys of Ctrl+Z and Alt+Backspace create a
    // shortcut for the second alone.
    const auto add = [&](const QList<QKeySequence>& keys, void (RefineEdgeUI::*slot)()) {
        for (const QKeySequence& key : keys) {
            if (key.isEmpty() || taken.contains(key))
                continue;
            taken.append(key);
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, slot);
            historyShortcuts.append(shortcut);
        }
    };
    add(undoKeys, &RefineEdgeUI::doUndo);
    add(redoKeys, &RefineEdgeUI::doRedo);
}

void RefineEdgeUI::checkUndoRedo()
{
    undoButton->setEnabled(canUndo());
    redoButton->setEnabled(canRedo());
}

// Refreshes the buttons at once. The recalculation waits for the event loop, so it runs after the
// code that signalled the change has returned.
void RefineEdgeUI::toolUndoRedoChanged(bool recalc)
{
    checkUndoRedo();
    if (recalc)
        QTimer::singleShot(0, this, &RefineEdgeUI::paramChanged);
}

// Switches the workspace to one of the modes of kViewModeTexts. The mode is stored even without a
// document, so that updateOutline can rely on it later.
void RefineEdgeUI::OnViewModeChanged(int mode)
{
    viewMode = mode;
    if (!hasDocument())
        return;
    // Has to follow the assignment of viewMode, which it reads.
    updateOutline();
    Document::WorkSpace* ws = dataUtils->workspace();
    // Done for every mode, so that leaving the background view also hides its layer.
    dataUtils->SetLayerVisible(dataUtils->backgroundColorLayerId, mode == kBackgroundView && backgroundAvailable());
    // These two modes show the image itself and therefore restore the document's own channels. The
    // channels are set when they differ, to avoid a needless change.
    if (mode == 0 || mode == kBackgroundView) {
        const std::uint32_t channels = ws->GetDocument()->channelSet;
        if (ws->GetWorkingChannels() != channels)
            ws->SetWorkingChannels(channels);
        return;
    }
    // Keeps unknown modes away from kMaskViews, where they would read past the ends of the table.
    if (mode < 1 || mode > 6)
        return;
    const int view = kMaskViews[mode];
    // Without btnUseMask the table's value goes to the selection's view mode and the workspace's
    // own stays at 4. With it, the value goes to the workspace directly: mode 5 gives 2 in either
    // case.
    if (!ui->btnUseMask->isChecked()) {
        ws->SetViewMode(4);
        if (ws->GetWorkingChannels() != 0x8000)
            ws->SetWorkingChannels(0x8000);
        ws->SetSelectionViewMode(view);
        return;
    }
    if (ws->GetWorkingChannels() != 0x4000)
        ws->SetWorkingChannels(0x4000);
    ws->SetViewMode(view);
    if (hasSelection)
        if (DataView::ImageWindow* window = ws->GetImageWindow())
            if (GPU::FastViewport* viewport = window->GetViewport()) {
                // In the mask views the selection's own source is switched off in the viewport,
                // provided it is connected there.
                DataStorage::DataPyramid& selection = ws->GetSelectionPyramid(2);
                if (viewport->IsConnected(&selection))
                    viewport->SetSourceVisible(&selection, false, true);
            }
}

// Sets all texts in the current language. retranslateUi must run first, because several tips and
// captions below are copied from form controls it translates.
void RefineEdgeUI::Retranslate()
{
    ui->retranslateUi(this);
    const auto translated = [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text);
    };
    sizeLabel->setText(QCoreApplication::translate("Refine", "Tool Size"));
    hardnessLabel->setText(QCoreApplication::translate("Refine", "Tool Hardness"));
    sizeLabel->setStatusTip(ui->vToolSize->statusTip());
    sizePopup->setStatusTip(ui->vToolSize->statusTip());
    hardnessLabel->setStatusTip(ui->vToolHard->statusTip());
    hardnessPopup->setStatusTip(ui->vToolHard->statusTip());
    strokeCheck->setText(ui->btnShowStroke->text());
    strokeCheck->setStatusTip(ui->btnShowStroke->statusTip());
    GUI::setCommonButtonTexts(undoButton, GUI::CommonUndo);
    GUI::setCommonButtonTexts(redoButton, GUI::CommonRedo);
    GUI::setCommonButtonTexts(okButton, GUI::CommonApply);
    GUI::setCommonButtonTexts(cancelButton, GUI::CommonCancel);
    // The key is appended to the tooltip, giving for example "Undo (Ctrl+Z)". This relies on the
    // tooltip being set anew beforehand, or the key would pile up with each language change.
    for (QToolButton* b : {undoButton, redoButton})
        b->setToolTip(b->toolTip() + QStringLiteral(" (") + b->shortcut().toString(QKeySequence::PortableText) +
                      QStringLiteral(")"));
    ui->ilvDualDrop->setTexts(QCoreApplication::translate("Refine", "Threshold"),
                              QCoreApplication::translate("Refine", "Transition"), QString());
    ui->vSmooth->setText(QCoreApplication::translate("Refine", "Smooth"));
    ui->vFeather->setText(QCoreApplication::translate("Refine", "Feather"));
    ui->vContrast->setText(QCoreApplication::translate("Refine", "Contrast"));
    ui->vShift->setText(QCoreApplication::translate("Refine", "Shift"));
    ui->lViewMode->setText(QCoreApplication::translate("Refine", "View Mode:"));
    // Replaces the text in place; item data, enabled state and current index are kept.
    for (int i = 0; i < kViewModes; ++i)
        ui->cbViewMode->setItemText(i, QCoreApplication::translate("DocumentFilters", kViewModeTexts[i]));
    for (const ToolText& t : kToolTexts)
        if (QToolButton* b = toolButton(t.id)) {
            b->setToolTip(translated(t.captionContext, t.caption));
            b->setStatusTip(translated(t.hintContext, t.hint));
        }
    // Comes last because it copies from the top bar's widgets, which have their new texts by now.
    // Before the first ExecContextUI there is no panel to update.
    if (contextPanel) {
        panelSize->setText(sizeLabel->text());
        panelSize->setStatusTip(sizePopup->statusTip());
        panelHardness->setText(hardnessLabel->text());
        panelHardness->setStatusTip(hardnessPopup->statusTip());
        panelStroke->setText(strokeCheck->text());
        panelStroke->setStatusTip(strokeCheck->statusTip());
    }
}

} // namespace Ilvex
