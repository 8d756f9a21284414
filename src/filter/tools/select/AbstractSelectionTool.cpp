/*
 * Keeps the mode, popup and move logic that concrete selection tools share. Clicks on the mode
 * buttons and their popup twins end in SetMode, which separates the mode in force from the one
 * last chosen by button. The move methods work on selectionMask, selectionOrigin and
 * selectionBounds, which must describe the active selection before they run. A drag needs
 * BeginMoveSelection first, since it sets the reference point that DragMoveSelection and
 * EndMoveSelection measure from. Dragging and nudging both end in commitMove, followed by
 * RefreshSelectionState because the document has changed under those fields.
 */
#include "filter/tools/select/AbstractSelectionTool.h"

#include "filter/mask/DataUtils.h"

#include "dataview/window/ImageWindow.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/pyramid/DataPyramid.h"

#include "kernel/IlvexApplication.h"
#include "style/widgets/WidgetUtils.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <map>

namespace Ilvex {

namespace {

// Holds untranslated source text, so that Retranslate can look it up again for each language. The
// nested tip matches the braced pair that QT_TRANSLATE_NOOP3 expands to.
struct ModeButton {
    const char* icon;
    struct {
        const char* source;
        const char* comment;
    } tip;
    const char* statusTip;
};

// The order must follow SelectionMode: the index serves as button id and as mode value, so entry 2
// has to be the exclude button.
constexpr ModeButton kModeButtons[4] = {
    {"tools/new_select", QT_TRANSLATE_NOOP3("Brushes", "New selection", "SelectionTool"),
     QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_New_HINT")},
    {"tools/add_select", QT_TRANSLATE_NOOP3("Brushes", "Include to selection", "SelectionTool"),
     QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_Include_HINT")},
    {"tools/sub_select", QT_TRANSLATE_NOOP3("Brushes", "Exclude from selection", "SelectionTool"),
     QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_Exclude_HINT")},
    {"tools/and_select", QT_TRANSLATE_NOOP3("Brushes", "Intersect with selection", "SelectionTool"),
     QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_Intersect_HINT")},
};

constexpr unsigned kMoveFlags = 5;
constexpr std::uint32_t kSelectionChanged = 0x600;

double roundHalfAway(double v) { return std::round(v); }

IPoint floorPoint(const DPoint& p) { return IPoint(int(std::floor(p.x)), int(std::floor(p.y))); }

void addSpacer(QHBoxLayout* row) { row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum)); }

// The far edges are exclusive: in an image 100 pixels wide, x = 99.9 falls on the last column and
// passes, while x = 100.0 fails.
bool insideImage(const DPoint& image, const ISize& size)
{
    const double x = std::trunc(image.x), y = std::trunc(image.y);
    return x >= 0 && y >= 0 && x < size.width && y < size.height;
}

} // namespace

AbstractSelectionTool::AbstractSelectionTool(QObject* parent) : MyAbstractTool(false, parent)
{
    moveCursor = DataStorage::loadCursor("move_select_16x16.png", 1, 1);
    busyCursor = QCursor(Qt::WaitCursor);
    moveImage.Reset(8, false, 3, 1.0f);
    // An empty image is added up front and kept hidden; BeginMoveSelection later fills it through
    // SetImage and shows it.
    moveImage.AddImage(DataStorage::PixelPlane(), IRect(0, 0, 0, 0), DPoint(0, 0), true, 1);
    moveImage.RecalcBounds();
    moveImage.SetVisible(false);
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &AbstractSelectionTool::Retranslate);
    // The connected slots are virtual, so a subclass override is reached even though the base
    // class member is named here.
    connect(&contextUI, &TwinPropertyUI::PropertyUpdated, this, &AbstractSelectionTool::PropertyUpdated);
    // Direct: the popup copies the sources into its twins right after the
    // signal returns.
    connect(&contextUI, &TwinPropertyUI::SetDefaults, this, &AbstractSelectionTool::SetDefaults,
            Qt::DirectConnection);
}

AbstractSelectionTool::~AbstractSelectionTool()
{
    // contextUI is a member and is destroyed after this body, so its signals are cut first;
    // otherwise one could arrive while the tool is being torn down.
    disconnect(&contextUI, nullptr, this, nullptr);
    if (IlvexApplication* app = IlvexApplication::instance())
        disconnect(app, nullptr, this, nullptr);
    // A panel placed in a parent widget is deleted by that parent. Without a parent the tool has
    // to dispose of it, and the QPointer is null if it has already gone.
    if (paramsPanel && !paramsPanel->parent())
        paramsPanel->deleteLater();
    StopThread();
}

Document::WorkSpace* AbstractSelectionTool::Workspace() const { return dataUtils ? dataUtils->workspace() : nullptr; }

int AbstractSelectionTool::ModeFromModifiers(int modifiers) const
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // The combination is tested first, since either single test would also match when both keys
    // are down.
    if (shift && alt)
        return SelectIntersect;
    if (shift)
        return SelectInclude;
    if (alt)
        return SelectExclude;
    // This is buttonMode and not mode, because mode may still hold a temporary value. With Include
    // chosen and Alt just released, it leads back to Include instead of staying on Exclude.
    return buttonMode;
}

// ---- panel and popup

QVBoxLayout* AbstractSelectionTool::ParamsLayout() const
{
    // The layout is found by the object name given in CreateParamsUI, so the two strings must stay
    // equal. The result is null until the panel exists.
    return paramsPanel ? paramsPanel->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout")) : nullptr;
}

// Builds the panel on the first call and hands back the same one while it lives. The mode buttons
// get no tooltips here; Retranslate supplies them.
QWidget* AbstractSelectionTool::CreateParamsUI()
{
    if (paramsPanel)
        return paramsPanel;
    auto* panel = new QWidget();
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 2);
    outer->setSpacing(2);
    auto* inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("paramsLayout"));
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(2);
    outer->addLayout(inner);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);
    addSpacer(row);
    modeGroup = new QButtonGroup(panel);
    modeGroup->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("bnCreate%1").arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        // The mode may have been set before the panel was built, so the matching button starts
        // checked.
        button->setChecked(i == mode);
        Style::setButtonSkin(button, kModeButtons[i].icon, "None", QSize());
        // The id equals the mode value, which lets PropertyUpdated pass checkedId straight to
        // SetMode.
        modeGroup->addButton(button, i);
        row->addWidget(button);
        // The mode buttons go in first; CreateContextUI recognises the mode row by finding
        // modeButtons[0] at the front of this list.
        panelControls.push_back(button);
        // clicked is emitted for user clicks but not for setChecked, so SetMode can check a button
        // without calling back into PropertyUpdated.
        connect(button, &QToolButton::clicked, this, &AbstractSelectionTool::PropertyUpdated);
        modeButtons[i] = button;
    }
    addSpacer(row);
    inner->addLayout(row);

    outer->addSpacing(5);
    defaultsButton = new QPushButton(QStringLiteral("Defaults"), panel);
    defaultsButton->setObjectName(QStringLiteral("Defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &AbstractSelectionTool::SetDefaults);
    outer->addWidget(defaultsButton, 0, Qt::AlignRight);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    paramsPanel = panel;
    return panel;
}

void AbstractSelectionTool::Retranslate()
{
    // A language change can arrive before the panel is built or after it was deleted. The button
    // pointers are raw, and paramsPanel is what tells whether they can be used.
    if (!paramsPanel)
        return;
    for (int i = 0; i < 4; ++i) {
        modeButtons[i]->setToolTip(
            QCoreApplication::translate("Brushes", kModeButtons[i].tip.source, kModeButtons[i].tip.comment));
        modeButtons[i]->setStatusTip(QCoreApplication::translate("Brushes", kModeButtons[i].statusTip));
    }
    defaultsButton->setText(QCoreApplication::translate("Tools", "Set Defaults"));
    defaultsButton->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
}

void AbstractSelectionTool::PropertyUpdated()
{
    if (modeGroup)
        SetMode(modeGroup->checkedId(), false);
}

void AbstractSelectionTool::SetDefaults()
{
    if (paramsPanel)
        SetMode(SelectNew, false);
}

// Temporary changes also move the check mark, but leave buttonMode alone. With Include chosen,
// holding Alt gives mode 2 and buttonMode 1, so ModeFromModifiers can find the way back to 1.
void AbstractSelectionTool::SetMode(int newMode, bool temporary)
{
    if (newMode == mode)
        return;
    mode = newMode;
    if (!temporary)
        buttonMode = newMode;
    // The range test protects the array index; a button group reports -1 when nothing is checked.
    if (paramsPanel && newMode >= 0 && newMode < 4 && modeButtons[newMode])
        modeButtons[newMode]->setChecked(true);
}

void AbstractSelectionTool::ExecContextUI()
{
    if (QWidget* popup = CreateContextUI())
        TwinPropertyUI::ShowPopupAtCursor(popup);
}

// Builds a second set of controls in a popup, since a widget cannot sit in two parents at once.
// Later calls return the panel that contextUI already holds.
QWidget* AbstractSelectionTool::CreateContextUI()
{
    DataView::ImageWindow* window = GetWindow();
    if (!paramsPanel || !window)
        return nullptr;
    if (QWidget* existing = contextUI.Panel())
        return existing;
    // The window is the parent, so the popup is deleted along with it, while the Popup flag still
    // makes it a top-level widget that closes on an outside click.
    auto* popup = new QWidget(window, Qt::Popup | Qt::FramelessWindowHint);
    popup->setMinimumWidth(200);
    popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(popup);
    layout->setObjectName(QStringLiteral("paramsLayout"));
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);

    std::map<QObject*, QWidget*> twins;
    // Skipped when a subclass has put other controls first or removed the mode row from the list;
    // the twins map then stays empty.
    if (!panelControls.empty() && panelControls.front() == modeButtons[0]) {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        addSpacer(row);
        auto* group = new QButtonGroup(popup);
        group->setExclusive(true);
        for (QToolButton* source : modeButtons) {
            auto* twin = new QToolButton(popup);
            twin->setObjectName(source->objectName());
            twin->setToolTip(source->toolTip());
            twin->setStatusTip(source->statusTip());
            twin->setFocusPolicy(Qt::NoFocus);
            twin->setCheckable(true);
            twin->setChecked(source->isChecked());
            // The icon name is read from the source button and not from kModeButtons, so the twin
            // shows what the source carries at this moment.
            const QByteArray icon = source->property("ilvexIcon").toString().toLatin1();
            Style::setButtonSkin(twin, icon.constData(), "None", QSize());
            group->addButton(twin);
            row->addWidget(twin);
            // Twin clicks go to contextUI and not to the tool, which listens to contextUI's
            // PropertyUpdated signal instead.
            connect(twin, &QToolButton::clicked, &contextUI, &TwinPropertyUI::ChangeContextUI);
            twins[source] = twin;
        }
        addSpacer(row);
        layout->addLayout(row);
    }
    const std::vector<QObject*> sources(panelControls.begin(), panelControls.end());
    return contextUI.BuildPanel(sources, window, popup, twins);
}

// ---- input

void AbstractSelectionTool::OnMousePress(const IPoint& point, int buttons, int modifiers, int button,
                                         bool& handled, std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    (void)timeMs;
    (void)tablet;
    // An unusable tool shows its refusal on a press of whichever button and consumes the event.
    // With no refusal text the press stays unhandled.
    if (!usable) {
        if (refusal.isEmpty())
            return;
        QWidget* parent = GetWindow();
        const QString title = QString(ModeName());
        if (refusalReporter)
            refusalReporter(parent, title, refusal);
        else
            QMessageBox::critical(parent, title, refusal, QMessageBox::Ok);
        handled = true;
        return;
    }
    // Comparing buttons for equality demands that the right button is the only one held, so a
    // right click in the middle of a left drag opens nothing.
    if (button != Qt::RightButton || buttons != Qt::RightButton ||
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp || !insideImage(vp->ViewportToImage(DPoint(point.x, point.y)), vp->GetImageSize()))
        return;
    handled = true;
    // The zero timer opens the popup from the event loop, after this handler has returned. Passing
    // this as context drops the call if the tool is destroyed first.
    QTimer::singleShot(0, this, &AbstractSelectionTool::ExecContextUI);
}

void AbstractSelectionTool::OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
{
    (void)autoRepeat;
    (void)timeMs;
    if (key != Qt::Key_Menu && !(key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier)))
        return;
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp || !usable)
        return;
    const ISize size = vp->GetImageSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const IPoint c = CursorInViewport();
    // The popup opens at the pointer even when a key asks for it, so the pointer has to be over
    // the image here too.
    if (!insideImage(vp->ViewportToImage(DPoint(c.x, c.y)), size))
        return;
    handled = true;
    QTimer::singleShot(0, this, &AbstractSelectionTool::ExecContextUI);
}

IPoint AbstractSelectionTool::CursorInViewport() const
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return IPoint(0, 0);
    const QPoint local = vp->MapFromGlobal(QCursor::pos());
    return IPoint(local.x(), local.y());
}

// ---- the active selection

IRect AbstractSelectionTool::ContentBounds(const Document::Selection& selection)
{
    const auto& channel = selection.GetChannel();
    if (!channel || channel->size().isEmpty())
        return IRect(0, 0, 0, 0);
    if (!(selection.GetFlags() & (Document::Selection::Flag_BoundsEmpty | Document::Selection::Flag_BoundsStale)))
        // Known: GetBounds only reads the cache.
        return const_cast<Document::Selection&>(selection).GetBounds();
    // Scans the whole channel and returns the result without storing it in the selection. A
    // selection flagged as empty is measured as well.
    return DataStorage::channelContentBounds(*channel, IRect(0, 0, channel->width(), channel->height()));
}

// An id of 0 stands for no active selection. The returned pointer does not keep the selection
// alive, so it should not be held across a document change.
const Document::Selection* AbstractSelectionTool::ActiveSelection() const
{
    const Document::WorkSpace* ws = Workspace();
    const Document::DocumentData* doc = ws ? ws->GetDocument().get() : nullptr;
    const int id = ws ? ws->GetEditState().activeSelection : 0;
    return doc && id ? doc->FindSelection(id, true).get() : nullptr;
}

void AbstractSelectionTool::HitTestSelection(const IPoint& viewportPoint)
{
    // Cleared first, so each early return below reports that the pointer is not over the
    // selection.
    overSelection = false;
    if (mode != SelectNew || !selectionMask)
        return;
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return;
    const DPoint image = vp->ViewportToImage(DPoint(viewportPoint.x, viewportPoint.y));
    if (!insideImage(image, vp->GetImageSize()))
        return;
    // From image to mask coordinates: with the origin at (100, 50), image point (130.7, 60.2)
    // becomes mask pixel (30, 10).
    const int x = int(std::trunc(image.x)) - selectionOrigin.x;
    const int y = int(std::trunc(image.y)) - selectionOrigin.y;
    if (x < selectionBounds.left || y < selectionBounds.top || x >= selectionBounds.right ||
        y >= selectionBounds.bottom)
        return;
    std::uint8_t sample = 0;
    DataStorage::getData(*selectionMask, IRect(x, y, x + 1, y + 1), &sample, 1);
    overSelection = sample >= 128;
}

void AbstractSelectionTool::HideSelectionOverlay()
{
    Document::WorkSpace* ws = Workspace();
    if (mode != SelectNew || !ws || !ActiveSelection())
        return;
    DataStorage::DataPyramid* overlay = &ws->GetSelectionPyramid(2);
    // A second hide before a restore just updates the pointer, which is the overlay
    // RestoreSelectionOverlay will show.
    if (hiddenOverlay) {
        hiddenOverlay = overlay;
        return;
    }
    GPU::FastViewport* vp = GetToolViewport();
    // An overlay that was already invisible is not recorded, so the later restore does not turn it
    // on.
    if (vp && vp->IsConnected(overlay) && vp->IsSourceVisible(overlay)) {
        hiddenOverlay = overlay;
        vp->SetSourceVisible(overlay, false, true);
    }
}

void AbstractSelectionTool::RestoreSelectionOverlay()
{
    if (!hiddenOverlay)
        return;
    GPU::FastViewport* vp = GetToolViewport();
    if (Workspace() && vp && vp->IsConnected(hiddenOverlay))
        vp->SetSourceVisible(hiddenOverlay, true, true);
    // Cleared even when nothing could be shown, so an outdated pointer is not used next time and a
    // repeated call does nothing.
    hiddenOverlay = nullptr;
}

// ---- moving the selection

GPU::DRect AbstractSelectionTool::selectionRect() const
{
    // Shifts the bounds from mask to image coordinates: left 10 with origin 100 gives 110.
    return GPU::DRect(selectionBounds.left + selectionOrigin.x, selectionBounds.top + selectionOrigin.y,
                      selectionBounds.right + selectionOrigin.x, selectionBounds.bottom + selectionOrigin.y);
}

// Above zoom 1 an image pixel is wider than a screen pixel, so the point jumps to whole image
// coordinates. At zoom 4, image x 10.3 becomes 10, which is 1.2 screen pixels to the left.
DPoint AbstractSelectionTool::alignToPixel(const DPoint& v) const
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp || !(vp->GetZoom() > 1))
        return v;
    const DPoint image = vp->ViewportToImage(v);
    return vp->ImageToViewport(DPoint(roundHalfAway(image.x), roundHalfAway(image.y)));
}

// Snaps the selection's rectangle and not the pointer. If the drag takes its left edge from 110 to
// 117 and SnapRect answers 3, the pointer result is moved 3 further. The preview and the final
// move both use this, so they agree.
DPoint AbstractSelectionTool::dragPoint(const IPoint& viewportPoint)
{
    GPU::FastViewport* vp = GetToolViewport();
    DPoint cur(viewportPoint.x, viewportPoint.y);
    if (!vp)
        return cur;
    if (IsSnapEnabled()) {
        const DPoint a = vp->ViewportToImage(cur), b = vp->ViewportToImage(dragStart);
        GPU::DRect r = selectionRect();
        const double dx = a.x - b.x, dy = a.y - b.y;
        r = GPU::DRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
        const DPoint offset = SnapRect(r);
        cur = vp->ImageToViewport(DPoint(a.x + offset.x, a.y + offset.y));
    }
    return alignToPixel(cur);
}

void AbstractSelectionTool::BeginMoveSelection(const IPoint& viewportPoint)
{
    HideSelectionOverlay();
    GPU::FastViewport* vp = GetToolViewport();
    dragStart = DPoint(viewportPoint.x, viewportPoint.y);
    if (!vp || !selectionMask)
        return;
    if (IsSnapEnabled()) {
        const DPoint offset = SnapRect(selectionRect());
        const DPoint a = vp->ViewportToImage(dragStart);
        dragStart = vp->ImageToViewport(DPoint(a.x + offset.x, a.y + offset.y));
    }
    dragStart = alignToPixel(dragStart);

    // Copies just the selected area into a plane of its own, so the preview does not depend on the
    // mask during the drag.
    DataStorage::PixelPlane plane(channelBit(ChannelId_Selection), selectionMask->type(), selectionBounds.size());
    plane.copyChannelFrom(*selectionMask, ChannelId_Selection, selectionBounds, IPoint(0, 0));
    const DPoint start = vp->ViewportToImage(dragStart);
    const GPU::DRect r = selectionRect();
    const double zoom = vp->GetZoom();
    moveImage.BeginUpdate();
    // The last argument is the grabbed point inside the preview: start x 125 with left edge 110
    // gives 15. The transform puts that point at dragStart, so a drag step needs to change just
    // the translation.
    moveImage.SetImage(1, plane, IRect(IPoint(0, 0), selectionBounds.size()),
                       DPoint(start.x - r.left, start.y - r.top));
    moveImage.SetTransform(QTransform(zoom, 0, 0, zoom, dragStart.x, dragStart.y));
    moveImage.SetVisible(true);
    moveImage.EndUpdate();
}

void AbstractSelectionTool::DragMoveSelection(const IPoint& viewportPoint)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return;
    const DPoint cur = dragPoint(viewportPoint);
    const double zoom = vp->GetZoom();
    moveImage.SetTransform(QTransform(zoom, 0, 0, zoom, cur.x, cur.y));
}

void AbstractSelectionTool::EndMoveSelection(const IPoint& viewportPoint)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return;
    const DPoint cur = dragPoint(viewportPoint);
    // A hidden preview means no drag was set up, and an unchanged point means nothing moved;
    // neither makes a history step.
    if (!moveImage.IsVisible() || (cur.x == dragStart.x && cur.y == dragStart.y))
        return;
    const double zoom = vp->GetZoom();
    // Screen distance becomes whole image pixels: 10 screen pixels at zoom 0.75 are 13.33, so the
    // selection moves by 13.
    const IPoint delta(int(roundHalfAway((cur.x - dragStart.x) / zoom)), int(roundHalfAway((cur.y - dragStart.y) / zoom)));
    if (delta.x == 0 && delta.y == 0)
        return;
    commitMove(delta);
    // The cached mask, origin and bounds date from before the commit, so they are refreshed before
    // the overlay is shown again.
    RefreshSelectionState();
    RestoreSelectionOverlay();
}

void AbstractSelectionTool::NudgeSelection(int key, int modifiers)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!selectionMask || !vp)
        return;
    int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    const double zoom = vp->GetZoom();
    // When zoomed out, one image pixel would hardly show, so the step grows: at zoom 0.25 it is 4,
    // or 40 with Shift. Fractions are cut, so zoom 0.3 gives 3.
    if (zoom < 1)
        step = int(step / zoom);
    IPoint delta(0, 0);
    switch (key) {
    case Qt::Key_Left:
        delta.x = -step;
        break;
    case Qt::Key_Up:
        delta.y = -step;
        break;
    case Qt::Key_Right:
        delta.x = step;
        break;
    case Qt::Key_Down:
        delta.y = step;
        break;
    default:
        // Other keys leave before commitMove and so add no history step.
        return;
    }
    commitMove(delta);
    RefreshSelectionState();
}

void AbstractSelectionTool::commitMove(const IPoint& delta)
{
    Document::WorkSpace* ws = Workspace();
    const Document::Selection* active = ActiveSelection();
    if (!ws || !active)
        return;
    // The id is taken before the document is opened for writing, because the selection found by
    // ActiveSelection may not be the version that gets changed.
    const int id = active->GetId();
    ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Move Selection")), QString(), kMoveFlags);
    Document::DocumentData::ptr_t& doc = ws->GetDocumentForWrite();
    const ISize canvas = doc->size;
    Document::Selection::ptr_t& slot = ws->GetSelectionForWrite(doc, id, 2);
    RectRegion region;
    if (Document::Selection* sel = slot.detach()) {
        // The old area has to be recorded before Move changes the offset. Both areas are then
        // invalidated, the old one to erase the selection there and the new one to draw it.
        const IPoint before = floorPoint(sel->GetOffset());
        region.add(sel->GetBounds().translated(before.x, before.y));
        sel->Move(DPoint(delta.x, delta.y), canvas, 0);
        const IPoint after = floorPoint(sel->GetOffset());
        region.add(sel->GetBounds().translated(after.x, after.y));
    }
    for (const IRect& r : region)
        ws->InvalidateSelection(id, r, true);
    ws->NotifyChanges(kSelectionChanged);
    ws->GetSelectionPyramid(2);
    ws->CommitTransaction();
}

} // namespace Ilvex
