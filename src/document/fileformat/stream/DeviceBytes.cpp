/*
 * Exposes a QBuffer's array or a mapped QFile as one block, and builds per-thread read devices
 * over it. A block that cannot be provided leaves the data pointer null, which callers see through
 * Valid(). File mappings are paired with a watch that tells whether the bytes were lost during
 * reading.
 */
#include "document/fileformat/stream/DeviceBytes.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/MappingGuard.h"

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
        // Gives -1 for an array outside every watched mapping, and Changed() then stays false. A
        // watch found here belongs to another object, so the destructor leaves it alone.
        watch_ = MappingGuard::Find(data_);
    } else if (auto* file = qobject_cast<QFile*>(device)) {
        const qint64 size = file->size();
        if (size <= 0)
            return;
        mapping_ = file->map(0, size);
        if (!mapping_)
            return;
        // A mapping that cannot be watched is not read: the file is.
        watch_ = MappingGuard::Watch(mapping_, std::size_t(size));
        if (watch_ < 0) {
            file->unmap(mapping_);
            mapping_ = nullptr;
            return;
        }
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
    if (mapped_ && mapping_) {
        // The watch ends before the unmapping, since the address range may be reused afterwards.
        MappingGuard::Unwatch(watch_);
        mapped_->unmap(mapping_);
    }
}

bool DeviceBytes::Changed() const
{
    return MappingGuard::Changed(watch_);
}

void DeviceBytes::ThrowIfChanged() const
{
    if (Changed())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// fromRawData shares the block without copying. bytes_ is declared before buffer_, so it exists
// when buffer_ takes its address.
DeviceView::DeviceView(const DeviceBytes& bytes)
    : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.Data()),
                                     int(std::min<std::int64_t>(bytes.Size(), INT_MAX - 32))))
    , buffer_(&bytes_, bytes.SeeksPastEnd())
{
    buffer_.open(QIODevice::ReadOnly);
}

} // namespace Ilvex::Document::FileFormat
