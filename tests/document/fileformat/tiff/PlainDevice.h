#pragma once

// A random-access device over bytes in memory that is no QBuffer: readers
// that take a buffer's bytes where they lie read it through the device
// instead, so the two ways can be compared on the same bytes.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace TiffTestDevices {

class PlainDevice : public QIODevice {
public:
    explicit PlainDevice(const QByteArray& bytes) : bytes_(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    // As a buffer: no position past the end.
    bool seek(qint64 position) override { return position <= bytes_.size() && QIODevice::seek(position); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::max<qint64>(0, std::min<qint64>(max, bytes_.size() - pos()));
        std::memcpy(data, bytes_.constData() + pos(), std::size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

} // namespace TiffTestDevices
