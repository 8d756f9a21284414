#pragma once

// The product's preset files: an XML document (root "Velistrom_Preset",
// version "1.0") holding an ordered list of groups, each an ordered list of
// named Qt variant values. A parameter set travels as three parallel lists:
// the group names, per group the parameter names and per group the values
// (value i belongs to name i). The writer relies on the lists matching; the
// reader always produces lists that match, even for values it cannot read
// (those become invalid variants, colours the transparent colour).
//
// A byte-array value may be stored packed (attribute "packed" = "LZW" with
// the unpacked "size"): the GIF form of LZW with 8-bit literals. Sizes from
// the file are trusted only up to 64 MiB and 4100 times the packed length;
// a larger claim drops the value. Images in a file are read only up to 16384
// pixels a side.
//
// GUI thread only: the message boxes of the two file functions need it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QDataStream;
class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace Ilvex {

class PresetFile
{
public:
    // The largest "size" a packed byte array may claim, absolute and per
    // packed byte, and the largest side of an image value.
    static constexpr qint64 kMaxUnpackedSize = 64 * 1024 * 1024;
    static constexpr qint64 kMaxUnpackRatio = 4100;
    static constexpr int kMaxImageSide = 16384;
    // The largest preset file that is read: a preset of colour lists takes
    // a few hundred bytes, and the XML reader holds a long attribute whole.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // Writes the whole document through the writer onto the device. False
    // when the writer saw a write error of the device.
    static bool Write(QXmlStreamWriter& writer, QIODevice* device, const QStringList& groups,
                      const QList<QStringList>& names, const QList<QVariantList>& values);
    // Reads a document from the device. A file that is no preset (another
    // root, another version) is refused with the reader's custom error and
    // leaves the lists as they were; otherwise the lists are emptied and
    // filled as far as the file reads. True when the reader ends without an
    // error.
    static bool Read(QXmlStreamReader& reader, QIODevice* device, QStringList& groups, QList<QStringList>& names,
                     QList<QVariantList>& values);
    // Unpacks an LZW code stream (codes least significant bit first, 256
    // clear, 257 end, widths 9 to 12) read from the stream in blocks of 1024
    // bytes. Returns the number of bytes written to out, 0 on failure (an
    // invalid code, a string that does not fit, the end code right after a
    // clear code). Uses fixed tables of the calling thread; no allocation.
    static int DecodeLzw(QDataStream& in, char* out, int capacity);
};

// Writes the set into the file through the one safe save; the old file
// stays untouched until the new one is complete. On failure (a node that is
// no regular file, a file that cannot be opened, a write or its commit the
// system refused) it gives false; with why given, *why is the reason alone
// (the safe save's or the system's, "No space left on device") and no box
// is shown, else a file that cannot be opened shows a critical box ("Error
// opening %1:\n%2", no parent).
bool SavePresetFile(const QString& fileName, const QStringList& groups, const QList<QStringList>& names,
                    const QList<QVariantList>& values, QString* why = nullptr);
// Reads the file into the lists (see PresetFile::Read). A file that is no
// regular file or is larger than PresetFile::kMaxFileSize is refused before
// it is read. On failure, with error given, *error says what was wrong: the
// file and the system's reason, or the file, line and column and the
// reader's message; without error, a file that cannot be opened shows the
// same critical box as a save.
bool LoadPresetFile(const QString& fileName, QStringList& groups, QList<QStringList>& names,
                    QList<QVariantList>& values, QString* error = nullptr);

namespace test_hooks {
// The device SavePresetFile writes to, given the file it opened: tests put a
// device in front of it that fails. Null (the default): the file itself.
using PresetDeviceWrapper = QIODevice* (*)(QIODevice* file);
void setPresetDeviceWrapper(PresetDeviceWrapper wrapper);
} // namespace test_hooks

} // namespace Ilvex
