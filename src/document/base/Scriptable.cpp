/*
 * Holds the copy rule and inert defaults of document objects, and makes thumbnail keys whose
 * closing stamp, drawn from one atomic counter, can be read back.
 */
#include "document/base/Scriptable.h"

#include <atomic>

namespace Ilvex::Document {

Scriptable::Scriptable() : QObject(nullptr) {}

// The count and the serial start afresh because both bases are default-constructed instead of
// copied from src.
Scriptable::Scriptable(const Scriptable& src)
    : QObject(src.parent()), RefCounted<MultiThreadedLocks>(), Tagged()
{
    setObjectName(src.objectName());
}

Scriptable::~Scriptable() = default;

BaseAutomationUI* Scriptable::CreateUI(const UIContext&)
{
    return nullptr;
}

void Scriptable::WriteParams(SettingsGroupRW&) const {}

void Scriptable::ReadParams(const SettingsGroupRO&) {}

namespace {
std::atomic<int> thumbnailCounter{0};
}

int NextThumbnailStamp()
{
    // fetch_add returns the old value, hence the 1; relaxed order is enough because nothing but
    // the number itself passes between threads.
    return thumbnailCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {
// Lower-case hexadecimal of a signed value: a minus sign and the magnitude
// (QString::number would print a negative as a 64-bit two's complement).
QString signedHex(int v)
{
    // Widened first, so negating the smallest int cannot overflow; -26 gives -1a.
    const qint64 wide = v;
    return wide < 0 ? QLatin1Char('-') + QString::number(-wide, 16) : QString::number(wide, 16);
}
} // namespace

QString MakeThumbnailKey(int documentSerial, int objectSerial, int id)
{
    // With the counter at 4, (26, -3, -1) gives Thumbnail_1a:-3:4294967295@5.
    return QStringLiteral("Thumbnail_%1:%2:%3@%4")
        .arg(signedHex(documentSerial), signedHex(objectSerial),
             QString::number(std::uint32_t(id)), QString::number(NextThumbnailStamp()));
}

int ThumbnailKeyStamp(const QString& key)
{
    const int at = key.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return 0;
    bool ok = false;
    const int stamp = key.mid(at + 1).toInt(&ok, 10);
    return ok ? stamp : 0;
}

} // namespace Ilvex::Document
