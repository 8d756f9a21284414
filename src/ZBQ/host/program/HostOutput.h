#pragma once

// The host's output: checked before the filter starts, so that no masking
// is lost to a name the host cannot write, and written in the format its
// suffix names.

#include "cmm/profile/Profile.h"

#include <QImage>
#include <QString>

namespace Ilvex::ZBQHost {

// Empty when the result can be written to path, else why not: the folder
// is missing, no folder or not writable, the file (after its links) is not
// a regular file or not writable, or the suffix names no format the host
// writes. A name without suffix or with ".png" gets a PNG; another suffix
// gets its format through the format manager (TIFF for ".tif", ...).
QString checkOutput(const QString& path);

// Writes the image in the format of path's suffix, through the format
// library, with `profile` (the profile of the image's samples; null writes
// none); a format that will not carry the profile (BMP, TGA, or options that
// leave it out) gets the image converted into sRGB numbers (grey into the
// grey of sRGB) without a profile. Empty on success, else the reason. `gray`: the image holds a grey
// document, an RGBA one with alpha (red, green and blue the grey), written as
// grey with alpha, also as PNG. A PNG keeps an alpha channel the image has,
// also an opaque one, and 16 bits where the image has them.
QString writeOutput(const QImage& image, const QString& path, bool gray = false,
                    const CMM::cProfile::ptr_t& profile = {});

// After a failed write: the result written into the temporary folder, with
// path's name and suffix in a new unique name; that name, or empty when
// this fails too (`why` then says why).
QString writeOutputToTemporaryFolder(const QImage& image, const QString& path, QString& why, bool gray = false,
                                     const CMM::cProfile::ptr_t& profile = {});

} // namespace Ilvex::ZBQHost
