#pragma once

// All bytes of a random-access device as one read-only block that any
// number of threads may read at once: the array of a QBuffer, or a mapping
// of a QFile. Readers that decode independent blocks of a file on the worker
// pool give each thread a device of its own over this block, so that what
// every thread reads is exactly what the device holds. Other devices (and a
// file that cannot be mapped) give no block: the readers then stay on the
// calling thread.
//
// A mapped file may change while it is read: cut shorter, its lost pages
// read as zeros (see MappingGuard.h) instead of ending the process. The
// block then no longer holds the file: a reader asks Changed() once it has
// decoded (and between blocks, to stop early) and fails the load as a read
// error. A buffer that is a view of a mapping answers for the mapping.

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <type_traits>
#include <utility>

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
    // Whether a read of the mapping under the block met a page its file no
    // longer held; never for bytes of a buffer of its own.
    bool Changed() const;
    // Throws "Read error!" when Changed().
    void ThrowIfChanged() const;
    // body (a read of the block) as a call that fails with "Read error!"
    // when the mapping changed while body ran, whatever body returned or
    // threw of the zeros it read.
    template <class Body>
    auto Checked(Body body) const
    {
        return [this, body = std::move(body)]() mutable {
            try {
                if constexpr (std::is_void_v<decltype(body())>) {
                    body();
                    ThrowIfChanged();
                } else {
                    auto result = body();
                    ThrowIfChanged();
                    return result;
                }
            } catch (...) {
                ThrowIfChanged();
                throw;
            }
        };
    }

private:
    QFile* mapped_ = nullptr;
    // The watch of the mapping: made here for a file, found for a view.
    int watch_ = -1;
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
