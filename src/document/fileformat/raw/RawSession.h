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

// A new LibRaw object with flags 0. LibRaw's word on damaged data, which it
// would print on standard error, goes to the file formats' log; with a
// device, data that LibRaw decodes past (corrupted at an offset) is reported
// as a partial load of that device's file. The end of the file met early
// fails the call that met it, which says so itself.
LibRawPtr MakeLibRaw(QIODevice* reportPartialTo = nullptr);

// The whole device from position 0 (empty when it cannot be read).
QByteArray ReadWholeDevice(QIODevice* device);

} // namespace Ilvex::Document::FileFormat
