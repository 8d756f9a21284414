#include "filter/mask/DataUtils.h"

#include "document/workspace/WorkSpace.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Ilvex {

using DataStorage::DataChannel;
using Document::DocumentData;
using Document::Layer;
using Document::Selection;

namespace {

IPoint floorPoint(const DPoint& p)
{
    return IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

// Whether the whole channel holds one 8-bit value equal to value.
bool uniformByte(const DataChannel* channel, std::uint8_t value)
{
    if (!channel || channel->type() != DataStorage::ChannelType_UInt8)
        return false;
    std::uint8_t v = 0;
    return channel->isUniform(&v) && v == value;
}

} // namespace

void DataUtils::SetLayerVisible(int layerId, bool visible)
{
    if (!workspace_ || !workspace_->GetDocument())
        return;
    Layer* layer = const_cast<Layer*>(workspace_->GetDocument()->FindLayer(layerId).get());
    if (!layer || bool(layer->flags & Layer::Flag_Visible) == visible)
        return;
    // A view setting of the window: changed on the shared object itself,
    // outside the history.
    layer->SetVisible(visible);
    workspace_->InvalidateLayerEffect(layerId, -1);
}

void DataUtils::SelectionOperation(int kind)
{
    if (!workspace_ || !workspace_->GetDocument())
        return;
    const DocumentData& doc = *workspace_->GetDocument();
    const int activeId = workspace_->GetEditState().activeSelection;
    const Selection* active = activeId ? doc.FindSelection(activeId, false).get() : nullptr;
    switch (kind) {
    case 1:
        // A selection without a mask is as empty as one of zeros.
        if (!active || !active->GetChannel() || uniformByte(active->GetChannel().get(), 0))
            return;
        workspace_->Deselect();
        return;
    case 2:
        if (active && doc.FindSelection(activeId, true) && floorPoint(active->GetOffset()) == IPoint(0, 0)
            && active->GetChannel() && active->GetChannel()->size() == doc.size
            && uniformByte(active->GetChannel().get(), 255))
            return;
        workspace_->SelectAll();
        return;
    case 3:
        if (active)
            workspace_->InverseSelection();
        return;
    case 4:
        ClearSelectedArea(false);
        return;
    case 5:
        ClearSelectedArea(true);
        return;
    default:
        return;
    }
}

void DataUtils::ClearSelectedArea(bool outside)
{
    if (!workspace_ || !workspace_->GetDocument())
        return;
    const DocumentData& doc = *workspace_->GetDocument();
    const int activeId = workspace_->GetEditState().activeSelection;
    const Selection* sel = activeId ? doc.FindSelection(activeId, true).get() : nullptr;
    const Layer* layer = doc.FindLayer(foregroundLayerId).get();
    // Nothing to clear without a selection or without a foreground mask: no
    // history state either.
    if (!sel || !sel->GetChannel() || !layer || !layer->mask)
        return;
    // Held by count across the write access, which may replace objects.
    const DataChannel::shared_ptr_t selMask = sel->GetChannel();
    const IPoint s = floorPoint(sel->GetOffset());
    // The mask's own document position: its sample (0, 0) lies there.
    const IPoint l = floorPoint(layer->maskOffset);
    const ISize size = doc.size;

    workspace_->BeginTransaction(
        outside ? QStringLiteral("Clear out of select{TC}HotkeysUI") : QStringLiteral("Clear select{TC}HotkeysUI"),
        QString(), 6);
    DataChannel* mask = workspace_->GetLayerMaskForWrite(foregroundLayerId);
    DataStorage::BaseDataProcessing::ptr_t op;
    if (mask)
        op = outside ? DataStorage::createDataProcessing_mul(mask->type(), mask->type(), selMask->type())
                     : DataStorage::createDataProcessing_invert_mul(mask->type(), mask->type(), selMask->type());
    if (!op) {
        workspace_->RollbackTransaction();
        return;
    }

    // The document area in the mask's coordinates.
    const IRect area = IRect(-l.x, -l.y, size.width - l.x, size.height - l.y).intersected(IRect(IPoint(0, 0), mask->size()));
    const IPoint selOffset(s.x - l.x, s.y - l.y);
    DataStorage::sProcessingTarget target;
    target.channel = mask;
    target.region.assign(area);
    DataStorage::sProcessingSource first;
    first.channel = mask;
    DataStorage::sProcessingSource second;
    second.channel = selMask.get();
    second.offset = selOffset;
    if (outside) {
        // Outside the selection's mask nothing is selected: that part of
        // the layer mask becomes transparent too.
        const IRect covered = area.intersected(IRect(selOffset, selMask->size()));
        if (covered.isEmpty())
            DataStorage::fillRect(*mask, area, nullptr);
        target.fillOutside = true;
        target.fillValue = 0;
    }
    if (!area.isEmpty())
        DataStorage::applyProcessing2(*op, target, first, second);

    workspace_->InvalidateLayer(foregroundLayerId, 0x4000, true);
    workspace_->CommitTransaction();
}

} // namespace Ilvex
