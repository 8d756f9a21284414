#pragma once

// The clock the writers read for the "DateTime" they store (EXIF and the
// like). It is the system clock unless a test sets its own, so that saved
// files can be compared byte for byte.

#include <QDateTime>

#include <functional>

namespace Ilvex::Document::FileFormat {

// The current local date and time, or what the installed clock gives.
QDateTime SaveClockNow();
// Installs clock (an empty function restores the system clock).
void SetSaveClock(std::function<QDateTime()> clock);

} // namespace Ilvex::Document::FileFormat
