#pragma once

// One LibRaw object and the file bytes it reads in place, released together
// (LibRaw's recycle, then the object, then the bytes).

#include <QByteArray>

#include <memory>

class LibRaw;
class QIODevice;

namespace Ilvex::Document::FileFormat {

struct LibRawRelease {
    void operator()(LibRaw* raw) const noexcept;
};
using LibRawPtr = std::unique_ptr<LibRaw, LibRawRelease>;

// A new LibRaw object with flags 0.
LibRawPtr MakeLibRaw();

// The whole device from position 0 (empty when it cannot be read).
QByteArray ReadWholeDevice(QIODevice* device);

} // namespace Ilvex::Document::FileFormat
