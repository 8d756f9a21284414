/*
 * Mask marks are painted into workChannel_ on the work thread and carried onward by signals
 * handled on the GUI thread. BeginStroke renews the working copy and opens a transaction, DrawOne
 * and DrawPair paint and note the changed areas in pendingRegion_, UpdateStroke copies those areas
 * out and gathers them in strokeRegion_, and EndStroke commits or rolls back by whether
 * strokeRegion_ is empty. Both threads use workChannel_ and pendingRegion_ with no lock of their
 * own, so painting and signal handling must take turns. The erase mode is atomic because the GUI
 * sets it while the painter reads it.
 */
#include "filter/tools/StrokeTool.h"

#include "filter/mask/DataUtils.h"
#include "filter/tools/StrokePaint.h"

#include "document/workspace/WorkSpace.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Ilvex {

namespace {

// An entry's position is its erase mode, so the order must match EraseMode and kRemoved in
// paintRule: entry 2 is EraseGreen, which removes StrokeTransition.
constexpr struct {
    const char* source;
    const char* comment;
} kEraseTexts[4] = {
    QT_TRANSLATE_NOOP3("Tools", "Erase All", "Stroke erase tool"),
    QT_TRANSLATE_NOOP3("Tools", "Erase red only", "Stroke erase tool"),
    QT_TRANSLATE_NOOP3("Tools", "Erase green only", "Stroke erase tool"),
    QT_TRANSLATE_NOOP3("Tools", "Erase blue only", "Stroke erase tool"),
};

} // namespace

StrokeTool::StrokeTool(QObject* parent) : ThreadTool(false, parent) {}

// The stop cannot be left to ~ThreadTool: by then workChannel_ and the regions are destroyed, and
// virtual calls to DrawOne and DrawPair no longer reach this class.
StrokeTool::~StrokeTool()
{
    // The work thread paints into members of this class.
    StopWork();
}

// ---- parameters

void StrokeTool::getToolParameters(ToolParameters& params)
{
    // The base call clears the map, so it has to come before the insert.
    ThreadTool::getToolParameters(params);
    if (toolType == ModeStrokeEraser)
        params.insert(QStringLiteral("delMode"), EraseModeValue());
}

void StrokeTool::setToolParameters(const ToolParameters& params)
{
    ThreadTool::setToolParameters(params);
    const auto it = params.constFind(QStringLiteral("delMode"));
    // ok stays false for a missing or invalid entry, so the 0 below is not applied as a mode; text
    // such as "abc" also leaves the mode as it was.
    bool ok = false;
    const int mode = it != params.constEnd() && it->isValid() ? it->toInt(&ok) : 0;
    if (ok)
        SetEraseMode(mode);
}

void StrokeTool::SetEraseMode(int mode)
{
    delMode_.store(mode, std::memory_order_relaxed);
    if (!panelMode_.box)
        return;
    const int index = panelMode_.box->findData(mode);
    if (index < 0)
        return;
    for (ModeRow* row : {&popupMode_, &panelMode_}) {
        if (!row->box)
            continue;
        // Without the blocker each setCurrentIndex would come back through modeChanged.
        const QSignalBlocker block(row->box);
        row->box->setCurrentIndex(index);
    }
}

void StrokeTool::modeChanged(int index)
{
    // A direct call has no sender and falls back to the panel's box, then to the popup's.
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        box = panelMode_.box ? panelMode_.box : popupMode_.box;
    if (!box || index < 0 || index >= box->count())
        return;
    const int mode = box->itemData(index).toInt();
    if (mode != EraseModeValue())
        SetEraseMode(mode);
}

void StrokeTool::setDefaults()
{
    if (toolType == ModeStrokeEraser)
        SetEraseMode(EraseAll);
    // The base call emits DefaultsClicked, so the erase mode is reset before it and listeners find
    // all the defaults in place.
    ThreadTool::setDefaults();
}

// ---- panel and popup

void StrokeTool::addModeRow(QWidget* owner, ModeRow& row)
{
    row.row = new QFrame(owner);
    row.row->setFrameShape(QFrame::NoFrame);
    row.row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    row.label = new QLabel(row.row);
    row.label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row.box = new QComboBox(row.row);
    for (int i = 0; i < 4; ++i)
        row.box->addItem(QString::fromLatin1(kEraseTexts[i].source), i);
    const int index = row.box->findData(EraseModeValue());
    if (index >= 0)
        row.box->setCurrentIndex(index);
    // Connected only after the box is filled: the first addItem makes entry 0 current, and with
    // mode 2 stored that signal would reset the mode to 0.
    connect(row.box, qOverload<int>(&QComboBox::currentIndexChanged), this, &StrokeTool::modeChanged);
    layout->addWidget(row.label);
    layout->addWidget(row.box);
    auto* parentLayout = static_cast<QVBoxLayout*>(owner->layout());
    // The last item is the defaults button, so the row goes just above it: with size row and
    // button in the layout it gets index 1.
    parentLayout->insertWidget(parentLayout->count() - 1, row.row);
}

void StrokeTool::showModeRows()
{
    for (ModeRow* row : {&popupMode_, &panelMode_})
        if (row->row)
            row->row->setVisible(toolType == ModeStrokeEraser);
}

QWidget* StrokeTool::CreateParamsUI()
{
    // Asked before the base call creates the panel; asked afterwards, a first build would look
    // like a reuse and the mode row would not be added.
    const bool first = !Panel();
    QWidget* panel = ThreadTool::CreateParamsUI();
    if (first) {
        addModeRow(panel, panelMode_);
        // buildRows sets no texts, so this call also labels the base rows.
        Retranslate();
    }
    showModeRows();
    return panel;
}

QWidget* StrokeTool::CreateContextUI()
{
    const bool first = !Popup();
    QWidget* popup = ThreadTool::CreateContextUI();
    if (!popup)
        return nullptr;
    if (first) {
        addModeRow(popup, popupMode_);
        Retranslate();
    }
    showModeRows();
    // Taken at each opening, because choices in the popup take effect at once and a rejected popup
    // must undo them.
    savedDelMode_ = EraseModeValue();
    return popup;
}

void StrokeTool::AcceptContextUI(bool accepted)
{
    if (toolType == ModeStrokeEraser && !accepted)
        SetEraseMode(savedDelMode_);
    ThreadTool::AcceptContextUI(accepted);
}

void StrokeTool::Retranslate()
{
    ThreadTool::Retranslate();
    for (ModeRow* row : {&popupMode_, &panelMode_}) {
        if (!row->row)
            continue;
        row->row->setStatusTip(QCoreApplication::translate("Tools", "STROKE_ERASE_MODE_HINT"));
        row->label->setText(QCoreApplication::translate("Tools", "Mode:", "Stroke erase tool"));
        // Only the texts change; the mode in each item's data stays, so modeChanged works in any
        // language.
        for (int i = 0; i < row->box->count() && i < 4; ++i)
            row->box->setItemText(i,
                                  QCoreApplication::translate("Tools", kEraseTexts[i].source, kEraseTexts[i].comment));
    }
}

void StrokeTool::Detach()
{
    // The base call finishes a stroke still being drawn, which needs the channel, so the channel
    // is dropped only afterwards.
    ThreadTool::Detach();
    workChannel_ = DataStorage::DataChannel();
}

// ---- painting (work thread)

bool StrokeTool::paintRule(int mode, std::uint8_t& value, int& removed) const
{
    removed = -1;
    switch (mode) {
    case ModeDropPencil:
        value = StrokeDrop;
        return true;
    case ModeTransitionPencil:
        value = StrokeTransition;
        return true;
    case ModeKeepPencil:
        value = StrokeKeep;
        return true;
    case ModeStrokeEraser: {
        value = StrokeNone;
        static constexpr int kRemoved[4] = {-1, StrokeDrop, StrokeTransition, StrokeKeep};
        const int erase = EraseModeValue();
        // The stored mode can be any int, so this check also keeps the table index in range.
        if (erase < 0 || erase > 3)
            return false;
        removed = kRemoved[erase];
        return true;
    }
    default:
        return false;
    }
}

void StrokeTool::penCircle(int mode, float cx, float cy, float r)
{
    StrokePaint paint;
    // BeginStroke leaves the channel empty when the pyramid has no strokes channel; painting then
    // does nothing.
    if (workChannel_.width() <= 0 || !paintRule(mode, paint.value, paint.removed))
        return;
    paint.channel = &workChannel_;
    paint.changed = &pendingRegion_;
    paint.circle(cx, cy, r);
}

void StrokeTool::penStroke(int mode, float x0, float y0, float x1, float y1, float r, bool exact)
{
    StrokePaint paint;
    if (workChannel_.width() <= 0 || !paintRule(mode, paint.value, paint.removed))
        return;
    paint.channel = &workChannel_;
    paint.changed = &pendingRegion_;
    paint.stroke(x0, y0, x1, y1, r, exact);
}

void StrokeTool::DrawOne(const sStrokeNode& node)
{
    // The pen size is a diameter, so size 10 gives radius 5. The mode comes from the node, while
    // the size is read at the time of painting.
    penCircle(node.toolType, float(node.x), float(node.y), float(PenSize()) / 2.0f);
}

void StrokeTool::DrawPair(const sStrokeNode& previous, const sStrokeNode& current)
{
    penStroke(current.toolType, float(previous.x), float(previous.y), float(current.x), float(current.y),
              float(PenSize()) / 2.0f, false);
}

// ---- the stroke's transaction (GUI thread)

void StrokeTool::SignalFromWorkThread(int code, const void* nodePtr)
{
    Document::WorkSpace* ws = dataUtils_ ? dataUtils_->workspace() : nullptr;
    // Returning here at BeginStroke does not set strokeOpen, which is what DoWork checks before it
    // draws moves.
    if (!ws || !ws->GetDocument())
        return;
    const auto* node = static_cast<const sStrokeNode*>(nodePtr);
    switch (code) {
    case BeginStroke: {
        const DataStorage::DataChannel* strokes = dataUtils_->strokesPyramid.channel(ChannelId_Indexed);
        // Taken anew for each stroke, so painting starts from what the pyramid holds now.
        workChannel_ = strokes ? DataStorage::DataChannel(*strokes) : DataStorage::DataChannel();
        // The name and icon belong to the node's mode, which the palette
        // may have left since the node was queued.
        const int mode = node ? node->toolType : toolType;
        ws->BeginTransaction(HistoryName(mode), IconName(mode), 6);
        strokeOpen = true;
        pendingRegion_.clear();
        strokeRegion_.clear();
        break;
    }
    case UpdateStroke:
        if (!pendingRegion_.isEmpty()) {
            dataUtils_->strokesPyramid.copyChannelRegion(workChannel_, ChannelId_Indexed, pendingRegion_,
                                                         IPoint(0, 0));
            dataUtils_->strokesPyramid.emitUpdated();
            if (strokeRegion_.isEmpty())
                strokeRegion_ = pendingRegion_;
            else
                for (const IRect& r : pendingRegion_)
                    strokeRegion_.add(r);
            // The next update then copies only newer areas, while strokeRegion_ keeps the whole
            // stroke for SaveStrokes.
            pendingRegion_.clear();
        }
        break;
    case EndStroke:
        // SaveStrokes is passed as a callback so that it runs while the transaction is still open
        // and its changes join the same step.
        CloseStroke(*ws, !strokeRegion_.isEmpty(), [this] { dataUtils_->SaveStrokes(strokeRegion_); });
        break;
    case CancelStroke:
        CancelStrokeTransaction(*ws);
        break;
    default:
        break;
    }
}

} // namespace Ilvex
