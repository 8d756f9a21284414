#include "document/workspace/WorkSpace.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/kernels/invert/DataProcessing_invert.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <cmath>
#include <cstdint>

namespace Ilvex::Document {

namespace {

constexpr unsigned kSelectionCommandFlags = 5;

} // namespace

void WorkSpace::SelectAll()
{
    BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Select All")), QString(), kSelectionCommandFlags);
    Selection::ptr_t out;
    // Without keeping the content an existing selection is moved to (0, 0)
    // and gets a fresh mask of the document's size, so the fill covers the
    // whole document even when the old mask was offset or smaller.
    if (DataStorage::DataChannel* mask = GetActiveSelectionChannelForWrite(out, true, false)) {
        const std::uint8_t full = 255;
        DataStorage::fillRect(*mask, IRect(0, 0, mask->width(), mask->height()), &full);
    }
    CommitTransaction();
}

void WorkSpace::Deselect()
{
    if (editState_.activeSelection == 0)
        return;
    BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Deselect")), QString(), kSelectionCommandFlags);
    SetActiveSelection(0);
    CommitTransaction();
}

void WorkSpace::InverseSelection()
{
    const int id = editState_.activeSelection;
    if (id == 0 || !document_)
        return;
    const Selection* current = document_->FindSelection(id, false).get();
    if (!current || current->GetStateFlag())
        return;
    // Held by count: the write access below may replace the selection object.
    const Selection::ChannelPtr previous = current->GetChannel();
    const DPoint offset = current->GetOffset();
    const ISize size = document_->size;

    BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Inverse select")), QString(),
                     kSelectionCommandFlags);

    // Everything the old mask does not cover was unselected, so it starts
    // selected; the inversion then overwrites the part the old mask covers.
    Selection::ChannelPtr inverse(new DataStorage::DataChannel(size, DataStorage::ChannelType_UInt8));
    const IRect whole(0, 0, size.width, size.height);
    const std::uint8_t full = 255;
    DataStorage::fillRect(*inverse, whole, &full);
    if (previous) {
        DataStorage::BaseDataProcessing::ptr_t invert =
            DataStorage::createDataProcessing_invert(inverse->type(), previous->type());
        if (invert) {
            DataStorage::sProcessingTarget target;
            target.channel = inverse.get();
            target.region.assign(whole);
            DataStorage::sProcessingSource source;
            source.channel = previous.get();
            source.offset = IPoint(int(std::floor(offset.x)), int(std::floor(offset.y)));
            DataStorage::applyProcessing1(*invert, target, source);
        }
    }

    Selection::ptr_t& slot = GetSelectionForWrite(GetDocumentForWrite(), id, Thumb_All);
    if (Selection* sel = slot.detach()) {
        sel->SetPosition(IPoint(0, 0));
        sel->SetChannel(inverse);
    }
    InvalidateSelectionAll(id, true);
    NotifyChanges(Change_SelectionContent);
    CommitTransaction();
}

} // namespace Ilvex::Document
