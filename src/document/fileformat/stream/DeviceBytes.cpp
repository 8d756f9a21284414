#include "document/fileformat/stream/DeviceBytes.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace Ilvex::Document::FileFormat {

DeviceBytes::DeviceBytes(QIODevice* device)
{
    if (!device || !device->isOpen() || !device->isReadable() || device->isSequential())
        return;
    if (auto* buffer = qobject_cast<QBuffer*>(device)) {
        const QByteArray& array = buffer->data();
        data_ = reinterpret_cast<const std::uint8_t*>(array.constData());
        size_ = array.size();
        if (const auto* view = dynamic_cast<const PastEndBuffer*>(buffer))
            pastEnd_ = view->SeeksPastEnd();
    } else if (auto* file = qobject_cast<QFile*>(device)) {
        const qint64 size = file->size();
        if (size <= 0)
            return;
        mapping_ = file->map(0, size);
        if (!mapping_)
            return;
        mapped_ = file;
        data_ = mapping_;
        size_ = size;
    }
    // What the device reports must be what the block holds, and a view is
    // one QByteArray.
    if (data_ && (device->size() != size_ || size_ > std::int64_t(INT_MAX) - 32)) {
        data_ = nullptr;
        size_ = 0;
    }
}

DeviceBytes::~DeviceBytes()
{
    if (mapped_ && mapping_)
        mapped_->unmap(mapping_);
}

DeviceView::DeviceView(const DeviceBytes& bytes)
    : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.Data()),
                                     int(std::min<std::int64_t>(bytes.Size(), INT_MAX - 32))))
    , buffer_(&bytes_, bytes.SeeksPastEnd())
{
    buffer_.open(QIODevice::ReadOnly);
}

} // namespace Ilvex::Document::FileFormat
