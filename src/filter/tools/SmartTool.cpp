/*
 * Paints the document's selection with a round pen that can also flood into similar colours within
 * a tolerance. OnLockedCall stamps the mode into a stroke node; the work thread then draws nodes
 * through DrawOne, DrawPair and Apply into workSelection_ and binaryMap_, noting touched
 * rectangles in pendingRegion_. SignalFromWorkThread drives the document side: beginStroke must
 * run first, as it opens the transaction and prepares the working images, updateStroke carries
 * changed rectangles over, and the end or cancel code finishes. Mode and tolerance are atomics
 * shared by both threads and shown in two sets of controls, panel and popup.
 */
#include "filter/tools/SmartTool.h"

#include "filter/Logging.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Whitening.h"
#include "filter/tools/quick/BinaryMap.h"
#include "filter/tools/quick/QuickSelectionPaint.h"
#include "filter/tools/quick/RegionLabels.h"

#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"

#include "gui/IlvexParam.h"
#include "style/widgets/WidgetUtils.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex {

namespace {

constexpr std::uint32_t kSelectionStarted = 0x200000;
// Must stay a power of two, because tileAligned rounds with the bit mask kTile - 1.
constexpr int kTile = 64;

// Grows a rectangle outwards to whole tiles, then cuts it to the image: 70..130 becomes 64..192,
// or 64..150 in an image 150 wide. An empty rectangle at 70 would grow to 64..128, so callers test
// for emptiness first.
IRect tileAligned(const IRect& r, const ISize& size)
{
    const auto down = [](int v) { return std::max(0, v & ~(kTile - 1)); };
    const auto up = [](int v) { return (v + kTile - 1) & ~(kTile - 1); };
    return IRect(down(r.left), down(r.top), std::min(up(r.right), size.width), std::min(up(r.bottom), size.height));
}

// Whether work (document coordinates) and the selection channel placed at
// offset hold the same samples over area.
bool sameContent(const DataStorage::DataChannel& work, const DataStorage::DataChannel& placed, const IRect& area,
                 const IPoint& offset)
{
    // Both buffers are packed with the row length of work's samples and compared byte by byte, so
    // the two channels must have the same sample type; beginStroke creates workSelection_ with the
    // selection channel's type for this. With an offset of 4, document column 10 is column 6 of
    // placed.
    const std::size_t row = std::size_t(area.width()) * std::size_t(work.elementSize());
    std::vector<std::uint8_t> a(row * std::size_t(area.height())), b(a.size());
    DataStorage::getData(work, area, a.data(), unsigned(row));
    DataStorage::getData(placed, area.translated(-offset.x, -offset.y), b.data(), unsigned(row));
    return a == b;
}

} // namespace

SmartTool::SmartTool(QObject* parent) : ThreadTool(false, parent) {}

SmartTool::~SmartTool()
{
    qCDebug(lcFilter, "~SmartTool() exec\n");
    // The work thread paints into members of this class.
    StopWork();
}

// ---- parameters

void SmartTool::setMode(int mode)
{
    // A stored map may hold anything; the modes are 0 to 2.
    const int m = std::clamp(mode, 0, 2);
    if (m == Mode())
        return;
    // Relaxed order is enough, since the number stands alone and no other data is published
    // through it.
    mode_.store(m, std::memory_order_relaxed);
    qCDebug(lcFilter, "SmartTool::setMode( %d )\n", m);
    showMode(popupRows_);
    showMode(panelRows_);
}

void SmartTool::setLambda(int lambda)
{
    const int v = std::clamp(lambda, 0, 100);
    if (v == Lambda())
        return;
    qCDebug(lcFilter, "SmartTool::setLambda( %d )\n", v);
    lambda_.store(v, std::memory_order_relaxed);
    // A change in one control arrives here through valueChanged. Both controls are written so that
    // popup and panel agree, with signals blocked so the write does not call this slot again.
    for (Rows* r : {&popupRows_, &panelRows_})
        if (r->tolerance) {
            const QSignalBlocker block(r->tolerance);
            r->tolerance->setIntValue(v);
        }
    qCDebug(lcFilter, "SmartTool::setLambda() : lambda = %d\n", v);
}

void SmartTool::modeChanged()
{
    // One slot serves the buttons of both sets, so the sender tells which was clicked; a direct
    // call has no sender and changes nothing.
    QObject* s = sender();
    if (!s)
        return;
    for (Rows* r : {&popupRows_, &panelRows_}) {
        if (s == r->replace)
            return setMode(ModeReplace);
        if (s == r->add)
            return setMode(ModeAdd);
        if (s == r->subtract)
            return setMode(ModeSubtract);
    }
}

void SmartTool::setDefaults()
{
    setMode(ModeReplace);
    setLambda(25);
    ThreadTool::setDefaults();
}

void SmartTool::getToolParameters(ToolParameters& params)
{
    // The base goes first because the root version clears the map, and keys inserted before it
    // could be lost.
    ThreadTool::getToolParameters(params);
    params.insert(QStringLiteral("mode"), Mode());
    params.insert(QStringLiteral("lambda"), Lambda());
    qCDebug(lcFilter, "SmartTool::getToolParameters() : lambda = %d\n", Lambda());
}

void SmartTool::setToolParameters(const ToolParameters& params)
{
    ThreadTool::setToolParameters(params);
    bool ok = false;
    const auto mode = params.constFind(QStringLiteral("mode"));
    // A missing, invalid or unconvertible entry leaves the current setting alone. A number out of
    // range is clamped by the setter, so a stored lambda of 250 becomes 100 and -1 becomes 0.
    if (mode != params.constEnd() && mode->isValid()) {
        const int m = mode->toInt(&ok);
        if (ok)
            setMode(m);
    }
    // Read as a signed number: an unsigned read would turn a stored -1 into
    // 4294967295.
    const auto lambda = params.constFind(QStringLiteral("lambda"));
    if (lambda != params.constEnd() && lambda->isValid()) {
        const int v = lambda->toInt(&ok);
        if (ok)
            setLambda(v);
    }
    qCDebug(lcFilter, "SmartTool::setToolParameters() : lambda = %d\n", Lambda());
}

// ---- panel and popup

void SmartTool::showMode(Rows& r)
{
    if (!r.owner)
        return;
    const int m = Mode();
    // An exclusive group does not let its checked button be unchecked directly. Going from 0 to 1,
    // the false for the first button has no effect; checking the second is what clears the first.
    for (auto [button, value] : {std::pair{r.replace, 0}, std::pair{r.add, 1}, std::pair{r.subtract, 2}}) {
        const QSignalBlocker block(button);
        button->setChecked(m == value);
    }
}

void SmartTool::buildRows(Rows& r, QWidget* owner, bool panel)
{
    r.owner = owner;
    // The cast is unchecked: the owner must already have a QVBoxLayout when it gets here.
    auto* layout = static_cast<QVBoxLayout*>(owner->layout());
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 4, 0, panel ? 0 : 4);
    row->setSpacing(4);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    r.group = new QButtonGroup(owner);
    r.group->setExclusive(true);
    const struct {
        QToolButton** button;
        const char* skin;
    } buttons[] = {{&r.replace, "tools/new_select"}, {&r.add, "tools/add_select"}, {&r.subtract, "tools/sub_select"}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(owner);
        button->setCheckable(true);
        button->setAutoRaise(true);
        Style::setButtonSkin(button, b.skin, "None", QSize());
        r.group->addButton(button);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, &SmartTool::modeChanged);
        *b.button = button;
    }
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->insertLayout(0, row);
    // Range and value are set before the connection is made, so filling the control cannot reach
    // setLambda.
    r.tolerance = new IlvexParam(owner);
    r.tolerance->setRange(0, 100);
    r.tolerance->setIntValue(Lambda());
    connect(r.tolerance, qOverload<int>(&IlvexParam::valueChanged), this, &SmartTool::setLambda);
    // The count includes the button row just put at the top. Inserting at count - 1 keeps the
    // base's last item last: with four items the control takes index 3 and the old last one moves
    // to 4.
    layout->insertWidget(layout->count() - 1, r.tolerance);
    showMode(r);
}

QWidget* SmartTool::CreateParamsUI()
{
    // Has to be read before the base call, which creates the panel; asked afterwards it would be
    // false even the first time, and the rows would never be added.
    const bool first = !Panel();
    QWidget* panel = ThreadTool::CreateParamsUI();
    if (!panel)
        return nullptr;
    if (first) {
        buildRows(panelRows_, panel, true);
        Retranslate();
    }
    return panel;
}

QWidget* SmartTool::CreateContextUI()
{
    const bool first = !Popup();
    QWidget* popup = ThreadTool::CreateContextUI();
    if (!popup)
        return nullptr;
    if (first) {
        buildRows(popupRows_, popup, false);
        Retranslate();
    }
    // Saved on each opening, not only the first, so that a cancel goes back to the values in force
    // when this popup was asked for.
    savedLambda_ = Lambda();
    savedMode_ = Mode();
    return popup;
}

void SmartTool::AcceptContextUI(bool accepted)
{
    // The popup's controls change the tool at once, so accepting needs no work here and only a
    // cancel has to put values back.
    if (!accepted) {
        setLambda(savedLambda_);
        setMode(savedMode_);
    }
    ThreadTool::AcceptContextUI(accepted);
}

void SmartTool::Retranslate()
{
    ThreadTool::Retranslate();
    for (Rows* r : {&popupRows_, &panelRows_}) {
        if (!r->owner)
            continue;
        r->replace->setToolTip(QCoreApplication::translate("Tools", "Replace"));
        r->add->setToolTip(QCoreApplication::translate("Tools", "Add"));
        r->subtract->setToolTip(QCoreApplication::translate("Tools", "Subtract"));
        r->replace->setStatusTip(QCoreApplication::translate("Tools", "SMART_MODE_REPLACE_HINT"));
        r->add->setStatusTip(QCoreApplication::translate("Tools", "SMART_MODE_ADD_HINT"));
        r->subtract->setStatusTip(QCoreApplication::translate("Tools", "SMART_MODE_SUBTRACT_HINT"));
        r->tolerance->setText(QCoreApplication::translate("Tools", "Tolerance"));
        r->tolerance->setStatusTip(QCoreApplication::translate("Tools", "SMART_TOLERANCE_HINT"));
    }
}

// ---- attachment and queueing

void SmartTool::Detach()
{
    ThreadTool::Detach();
    // No document data is held while the tool is not attached.
    workSelection_ = DataStorage::DataChannel();
    binaryMap_ = DataStorage::DataChannel();
    image_ = DataStorage::PixelPlane();
}

bool SmartTool::HoldsWorkingImages() const
{
    return workSelection_.width() > 0 || binaryMap_.width() > 0 || image_.width() > 0;
}

bool SmartTool::hasActiveSelection() const
{
    const Document::WorkSpace* ws = dataUtils_ ? dataUtils_->workspace() : nullptr;
    const Document::DocumentData* doc = ws ? ws->GetDocument().get() : nullptr;
    const int id = ws ? ws->GetEditState().activeSelection : 0;
    return doc && id && doc->FindSelection(id, true);
}

void SmartTool::OnLockedCall(void* arg)
{
    if (arg) {
        // A subtraction needs something to subtract from.
        if (Mode() == ModeSubtract && !hasActiveSelection())
            setMode(ModeReplace);
        // The node keeps the mode it was queued with. Painting and the stroke signals read it from
        // there, so a button clicked while nodes are still waiting does not change how they are
        // drawn.
        static_cast<sStrokeNode*>(arg)->toolType = Mode();
    }
    ThreadTool::OnLockedCall(arg);
}

// ---- painting (work thread)

void SmartTool::DrawOne(const sStrokeNode& node)
{
    qCDebug(lcFilter, "SmartTool::DrawOne() : ni.toolType = %d\n", node.toolType);
    // Without working images there is nothing to paint into; this holds before the first
    // beginStroke and again after Detach has dropped them.
    if (workSelection_.width() <= 0)
        return;
    // PenSize is a diameter, so a pen of 30 paints with radius 15. The tolerance is passed as 0
    // when the picture cannot be used, which leaves the plain pen.
    QuickSelectionPaint paint{&workSelection_, &binaryMap_, &image_, &pendingRegion_, floodUsable_ ? Lambda() : 0};
    paint.penCircle(node.toolType, float(node.x), float(node.y), float(PenSize()) * 0.5f);
}

void SmartTool::DrawPair(const sStrokeNode& previous, const sStrokeNode& current)
{
    qCDebug(lcFilter, "SmartTool::DrawPair() : ni2.toolType = %d\n", current.toolType);
    if (workSelection_.width() <= 0)
        return;
    QuickSelectionPaint paint{&workSelection_, &binaryMap_, &image_, &pendingRegion_, floodUsable_ ? Lambda() : 0};
    // The segment takes the mode of its newer node.
    paint.penStroke(current.toolType, float(previous.x), float(previous.y), float(current.x), float(current.y),
                    float(PenSize()) * 0.5f);
}

void SmartTool::Apply(int toolType)
{
    const int lambda = floodUsable_ ? Lambda() : 0;
    qCDebug(lcFilter, "SmartTool::Apply( %d ) : lambda = %d\n", toolType, lambda);
    // beginStroke prepares the binary map only for a tolerance above 0, so without one there is no
    // map to merge.
    if (pendingRegion_.isEmpty() || lambda <= 0 || binaryMap_.width() <= 0)
        return;
    IRect update;
    DeleteSmallHoles(update, 255, binaryMap_);
    // The filled holes may lie outside what the pen touched. Adding them to the pending region
    // lets updateStroke take them to the document too.
    if (!update.isEmpty())
        pendingRegion_.add(tileAligned(update, binaryMap_.size()));
    const IRect range = tileAligned(pendingRegion_.bounds(), binaryMap_.size());
    ApplySelect_PP(binaryMap_, workSelection_, toolType == ModeSubtract, range);
}

// ---- the stroke's transaction (GUI thread)

void SmartTool::beginStroke(int mode)
{
    Document::WorkSpace* ws = dataUtils_->workspace();
    // Opened before the channel is requested for writing, so that the changes to the selection
    // fall inside the transaction.
    ws->BeginTransaction(HistoryName(ModeQuickSelection), IconName(ModeQuickSelection), 6);
    // Replace does not keep what is selected; add and subtract do so only when an active selection
    // exists.
    const bool keep = mode != ModeReplace && hasActiveSelection();
    Document::Selection::ptr_t selection;
    DataStorage::DataChannel* channel = ws->GetActiveSelectionChannelForWrite(selection, true, keep);
    const Document::DocumentData& doc = *ws->GetDocument();
    const ISize size = doc.size;
    // Floor, not a plain cast, keeps negative offsets consistent: -0.5 becomes -1, where a cast
    // would give 0.
    selectionOffset_ = selection ? IPoint(int(std::floor(selection->GetOffset().x)),
                                          int(std::floor(selection->GetOffset().y)))
                                 : IPoint(0, 0);
    ws->NotifyChanges(kSelectionStarted);
    const DataStorage::ChannelType type = channel ? channel->type() : DataStorage::ChannelType_UInt8;
    // The images are reused from stroke to stroke while size and type match. The binary map is
    // 8-bit whatever the selection's type.
    if (workSelection_.size() != size || workSelection_.type() != type) {
        workSelection_ = DataStorage::DataChannel(size, type);
        binaryMap_ = DataStorage::DataChannel(size, DataStorage::ChannelType_UInt8);
    }
    const IRect whole(IPoint(0, 0), size);
    // A shifted channel need not cover the whole document, and the strip the copy misses would
    // still hold samples of the previous stroke.
    if (selectionOffset_ != IPoint(0, 0))
        DataStorage::fillRect(workSelection_, whole, nullptr);
    if (channel) {
        const IPoint o = selectionOffset_;
        // The source rectangle is the document seen in channel coordinates: with offset 10 and
        // width 100, channel columns -10..90 land on 0..100.
        DataStorage::copyRect(workSelection_, *channel, IRect(-o.x, -o.y, size.width - o.x, size.height - o.y),
                              IPoint(0, 0));
    }

    // The picture the flood compares colours in, white where the foreground
    // is cut away. Whitening writes through a private copy of the plane, so
    // the window's own copy, which the mask computation reads, stays as it
    // is.
    image_ = dataUtils_->sourceLab;
    // Decided once per stroke. Flooding needs a lightness channel and pixels that match the
    // document one to one; otherwise the stroke's steps take the tolerance as 0.
    floodUsable_ = image_.size() == size && image_.hasChannel(ChannelId_L);
    if (!floodUsable_ && Lambda() > 0)
        qWarning("SmartTool::beginStroke(): no picture of the document's size, the stroke paints without "
                 "tolerance\n");
    if (floodUsable_)
        if (const Document::Layer* layer = doc.FindLayer(dataUtils_->foregroundLayerId).get())
            if (layer->mask)
                Filter::WhitenOutsideMask(image_, image_.rect(), *layer->mask);

    strokeOpen = true;
    // The pending region holds what was touched since the last update, the stroke region what has
    // really changed since the stroke began; the latter decides at the end whether there is a step
    // to keep.
    pendingRegion_.clear();
    strokeRegion_.clear();

    const int lambda = floodUsable_ ? Lambda() : 0;
    if (mode == ModeReplace) {
        if (!channelContentBounds(workSelection_, whole).isEmpty()) {
            // The old selection must vanish from the document as well, so the whole area is marked
            // for the next update. An already empty selection adds nothing, and the test has to
            // come before the fill erases the evidence.
            pendingRegion_.add(whole);
            DataStorage::fillRect(workSelection_, whole, nullptr);
        }
        if (lambda > 0)
            DataStorage::fillRect(binaryMap_, whole, nullptr);
    } else if (lambda > 0) {
        // The value depends on subtracting, just as the flag does that Apply gives to
        // ApplySelect_PP, so the two have to be changed together.
        MakeBinaryMap_PP(binaryMap_, workSelection_, mode == ModeSubtract ? 0 : 255);
    }
}

void SmartTool::updateStroke()
{
    if (pendingRegion_.isEmpty())
        return;
    Document::WorkSpace* ws = dataUtils_->workspace();
    const int id = ws->GetEditState().activeSelection;
    const Document::DocumentData& doc = *ws->GetDocument();
    const Document::Selection* selection = id ? doc.FindSelection(id, false).get() : nullptr;
    // Only the rectangles whose pixels differ from the document's reach it
    // and count for the stroke: the floods report the pixel they start at
    // even where it is final already, and a stroke that changed nothing must
    // leave no history step.
    RectRegion changed;
    if (selection && selection->GetChannel()) {
        const DataStorage::DataChannel& current = *selection->GetChannel();
        // The channel's extent in document coordinates: 100 columns at offset 10 cover 10..110.
        // Pending parts outside it have no samples to compare or write.
        const IRect covered = IRect(IPoint(0, 0), current.size()).translated(selectionOffset_.x, selectionOffset_.y);
        for (const IRect& r : pendingRegion_) {
            const IRect area = r.intersected(covered);
            if (!area.isEmpty() && !sameContent(workSelection_, current, area, selectionOffset_))
                changed.add(area);
        }
    }
    if (!changed.isEmpty()) {
        if (strokeRegion_.isEmpty())
            strokeRegion_ = changed;
        else
            for (const IRect& r : changed)
                strokeRegion_.add(r);
        // Write access is requested only once something differs, so an update without effect
        // leaves the channel alone.
        if (DataStorage::DataChannel* channel = ws->GetSelectionChannelForWrite(id)) {
            // The negated offset leads from document to channel coordinates, while the
            // invalidation below stays in document coordinates.
            channel->copyRegion(workSelection_, changed, IPoint(-selectionOffset_.x, -selectionOffset_.y));
            for (const IRect& r : changed)
                ws->InvalidateSelection(id, r, true);
            qCDebug(lcFilter, "pWS->InvalidateSelection() exec\n");
        }
    }
    // Cleared even when nothing differed, so the next update compares only newly touched
    // rectangles.
    pendingRegion_.clear();
}

void SmartTool::SignalFromWorkThread(int code, const void* nodePtr)
{
    Document::WorkSpace* ws = dataUtils_ ? dataUtils_->workspace() : nullptr;
    if (!ws || !ws->GetDocument())
        return;
    qCDebug(lcFilter, "SmartTool::SignalFromWorkThread() : lambda = %d\n", Lambda());
    const auto* node = static_cast<const sStrokeNode*>(nodePtr);
    // The stroke's own mode is preferred to the current one, which may have changed since; a
    // signal without a node falls back to the latter.
    const int mode = node ? node->toolType : Mode();
    switch (code) {
    case BeginStroke:
        beginStroke(mode);
        break;
    case UpdateStroke:
        updateStroke();
        break;
    case EndStroke: {
        // Read before CloseStroke, since that call may end the transaction being asked about. A
        // stroke that changed nothing does not count as committed and leaves the mode at replace.
        const bool committed = ws->IsTransactionOpen() && !strokeRegion_.isEmpty();
        CloseStroke(*ws, !strokeRegion_.isEmpty());
        // After a new selection the next stroke adds to it.
        if (committed && mode == ModeReplace)
            setMode(ModeAdd);
        break;
    }
    case CancelStroke:
        CancelStrokeTransaction(*ws);
        break;
    default:
        break;
    }
}

} // namespace Ilvex
