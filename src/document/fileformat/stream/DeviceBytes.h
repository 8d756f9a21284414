#pragma once

// All bytes of a random-access device as one read-only block that any
// number of threads may read at once: the array of a QBuffer, or a mapping
// of a QFile. Readers that decode independent blocks of a file on the worker
// pool give each thread a device of its own over this block, so that what
// every thread reads is exactly what the device holds. Other devices (and a
// file that cannot be mapped) give no block: the readers then stay on the
// calling thread.

#include <QBuffer>
#include <QByteArray>

#include <cstdint>

class QFile;
class QIODevice;

namespace Ilvex::Document::FileFormat {

// A buffer device that may seek past its end like a file (and then reads
// nothing).
class PastEndBuffer : public QBuffer {
public:
    PastEndBuffer(QByteArray* bytes, bool pastEnd) : QBuffer(bytes), pastEnd_(pastEnd) {}
    bool seek(qint64 position) override
    {
        if (pastEnd_ && position > size())
            return QIODevice::seek(position);
        return QBuffer::seek(position);
    }
    bool SeeksPastEnd() const { return pastEnd_; }

private:
    bool pastEnd_;
};

class DeviceBytes {
public:
    explicit DeviceBytes(QIODevice* device);
    ~DeviceBytes();
    DeviceBytes(const DeviceBytes&) = delete;
    DeviceBytes& operator=(const DeviceBytes&) = delete;

    bool Valid() const { return data_ != nullptr; }
    // A file device seeks past its end (and then reads nothing); a buffer
    // refuses such a seek, unless it is a view of a file. Views do what the
    // device does.
    bool SeeksPastEnd() const { return mapped_ != nullptr || pastEnd_; }
    const std::uint8_t* Data() const { return data_; }
    std::int64_t Size() const { return size_; }

private:
    QFile* mapped_ = nullptr;
    std::uint8_t* mapping_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::int64_t size_ = 0;
    bool pastEnd_ = false;
};

// A buffer device of one thread over the block, open for reading at 0. The
// block must outlive it; it never copies the bytes.
class DeviceView {
public:
    explicit DeviceView(const DeviceBytes& bytes);
    DeviceView(const DeviceView&) = delete;
    DeviceView& operator=(const DeviceView&) = delete;

    QIODevice* Device() { return &buffer_; }

private:
    QByteArray bytes_;
    PastEndBuffer buffer_;
};

} // namespace Ilvex::Document::FileFormat
