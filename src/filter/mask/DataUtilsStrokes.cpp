#include "filter/mask/DataUtils.h"

#include "document/layers/MetaData.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <QVariant>
#include <QtGlobal>

namespace Ilvex {

using DataStorage::DataChannel;

namespace {

// The channel a metadata value refers to, or null when the value holds
// anything else.
DataChannel::shared_ptr_t storedChannel(const QVariant* value)
{
    if (!value || value->userType() != qMetaTypeId<DataChannel::shared_ptr_t>())
        return {};
    return value->value<DataChannel::shared_ptr_t>();
}

} // namespace

void DataUtils::UpdateMaskPyramid(const ISize& size)
{
    // The pyramid keeps its palette when it rebuilds and ignores its own size.
    strokesPyramid.resize(size);
}

void DataUtils::SaveStrokes(const RectRegion& changed)
{
    const DataChannel* strokes = strokesPyramid.channel(ChannelId_Indexed);
    if (!strokes || !workspace_)
        return;
    Document::MetaDataSection::ptr_t* section = &workspace_->GetMetaDataSectionForWrite(kStrokesSection);
    if (!*section) {
        // A version without metadata: give it an empty tree (the write
        // access above already made the version private).
        Document::DocumentData::ptr_t& doc = workspace_->GetDocumentForWrite();
        if (!doc || doc->metadata)
            return;
        doc.detach();
        doc->SetMetaData(Document::MetaData::ptr_t(new Document::MetaData));
        section = &workspace_->GetMetaDataSectionForWrite(kStrokesSection);
        if (!*section)
            return;
    }
    Document::MetaDataSection* sec = section->detach();

    // The value is never changed in place: a QVariant copy made for an older
    // version may share its payload with this one, so the channel's count
    // cannot tell whether another version still refers to it. A new channel
    // object sharing the stored tiles keeps every older version's strokes
    // and costs one table of tile references.
    const DataChannel::shared_ptr_t previous = storedChannel(sec->FindValue(kStrokesValue));
    DataChannel::shared_ptr_t stored(previous ? new DataChannel(*previous) : new DataChannel);
    if (changed.isEmpty() || !previous || stored->size() != strokes->size() || stored->type() != strokes->type())
        *stored = *strokes;
    else
        stored->copyRegion(*strokes, changed, IPoint(0, 0));
    sec->SetValue(kStrokesValue, QVariant::fromValue(stored));
}

void DataUtils::LoadStrokes()
{
    DataChannel* strokes = strokesPyramid.channelForWrite(ChannelId_Indexed);
    if (!strokes)
        return;
    DataChannel::shared_ptr_t stored;
    if (workspace_)
        if (const Document::DocumentData* doc = workspace_->GetDocument().get())
            if (const Document::MetaDataSection* sec = doc->GetMetaDataSection(kStrokesSection).get())
                stored = storedChannel(sec->FindValue(kStrokesValue));

    const IRect whole(IPoint(0, 0), strokes->size());
    if (stored && stored->type() == DataStorage::ChannelType_UInt8 && stored->size() == strokes->size()) {
        *strokes = *stored;
    } else {
        DataStorage::fillRect(*strokes, whole, nullptr);
        if (stored) {
            // A project file can hold anything; the steps index image-sized
            // maps with these samples, so only what fits is taken over.
            const bool bytes = stored->type() == DataStorage::ChannelType_UInt8;
            if (bytes)
                DataStorage::copyRect(*strokes, *stored, IRect(IPoint(0, 0), stored->size()), IPoint(0, 0));
            qWarning("DataUtils::LoadStrokes(): stored strokes %dx%d of type %d do not fit %dx%d, %s\n",
                     stored->width(), stored->height(), int(stored->type()), strokes->width(), strokes->height(),
                     bytes ? "overlap kept" : "cleared");
        }
    }
    strokesPyramid.emitUpdated();
}

} // namespace Ilvex
