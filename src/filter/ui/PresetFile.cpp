/*
 * Turns groups of named, typed values into an XML document and back. Saving runs from
 * SavePresetFile through Write and writeValue into a SafeSaveFile, which is committed only if
 * writing succeeded. Loading checks the file's kind and size, takes it into memory, then lets Read
 * walk the elements and readValue convert each parameter's attributes. Byte arrays marked as
 * packed pass through DecodeLzw, whose tables are kept per thread. Groups, names and values are
 * parallel lists: names[j][i] names values[j][i] in groups[j].
 */
#include "filter/ui/PresetFile.h"

#include "kernel/ProductInfo.h"
#include "kernel/SafeSave.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QMetaType>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ilvex {

namespace {

const QString kRoot = QStringLiteral("Velistrom_Preset");
const QString kGroup = QStringLiteral("group_def");
const QString kParam = QStringLiteral("param_def");

test_hooks::PresetDeviceWrapper deviceWrapper = nullptr;

// ---------------------------------------------------------------------------
// LZW

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
// Codes 0 to 255 stand for their own byte and the next two are control codes, so defined strings
// begin here.
constexpr int kFirstFree = 258;
constexpr int kMaxCodes = 4096; // 12-bit codes
constexpr int kBlock = 1024;

// The string of a defined code is the string of prefix[code] followed by the byte suffix[code].
// With prefix[258] = 65 and suffix[258] = 66, code 258 means "AB".
struct LzwTables
{
    std::uint16_t prefix[kMaxCodes + 1];
    std::uint8_t suffix[kMaxCodes + 1];
    std::uint8_t stack[8192];
    char block[kBlock];
};

// Per thread, so that two decodings on different threads cannot meet in one
// table; created on a thread's first decoding.
LzwTables& lzwTables()
{
    // Entries outlive a decoding, but DecodeLzw fills each entry before using it, so old ones are
    // not read.
    thread_local LzwTables tables;
    return tables;
}

// Codes of `width` bits, least significant bit first, from the stream in
// blocks of kBlock bytes.
class CodeReader
{
public:
    CodeReader(QDataStream& in, char* block) : in_(in), block_(block) {}

    // The next code, or -1 when the input ends before its last bit.
    int next(int width)
    {
        // Fewer than width bits are waiting when a byte is added, so with 12-bit codes the window
        // holds at most 11 + 8 = 19 bits.
        while (bits_ < width) {
            if (pos_ == length_ && !refill())
                return -1;
            // The unsigned cast keeps a negative char from setting higher bits. New bytes go above
            // the waiting bits: 0x41 then 0x00 give 0x0041, from which a 9-bit read takes 65 and
            // leaves 7 bits.
            window_ |= std::uint32_t(std::uint8_t(block_[pos_++])) << bits_;
            bits_ += 8;
        }
        const int code = int(window_ & ((1u << width) - 1u));
        window_ >>= width;
        bits_ -= width;
        return code;
    }

private:
    bool refill()
    {
        if (in_.atEnd())
            return false;
        // readRawData returns -1 on an error; taken as 0, it ends the input like a plain end of
        // data.
        length_ = std::max(0, in_.readRawData(block_, kBlock));
        pos_ = 0;
        return length_ > 0;
    }

    QDataStream& in_;
    char* block_;
    int length_ = 0;
    int pos_ = 0;
    std::uint32_t window_ = 0;
    int bits_ = 0;
};

// ---------------------------------------------------------------------------
// Values

QStringList splitPair(const QString& text)
{
    // Points are written with ';' and colours with '/'. Empty pieces are dropped, so callers must
    // check the number of parts: "3;" gives one.
    static const QRegularExpression separators(QStringLiteral("[;/]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// The text with every surrogate that has no partner replaced by U+FFFD. A
// decoder can hand those over (a file declared as UTF-7 or UTF-16 may
// encode half a pair), and the writer's UTF-8 cannot encode them: without
// the repair a set that reads would not save.
QString wellFormed(QString out)
{
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (!c.isSurrogate())
            continue;
        // A proper pair is kept and its second half stepped over, or that half would be taken for
        // a lone one.
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// An attribute's text, well formed.
QString attributeText(const QXmlStreamAttributes& a, QLatin1String name)
{
    return wellFormed(a.value(name).toString());
}

// Text that is no number counts as 0, and numbers out of range go to the nearer end: "300" gives
// 255, "-5" gives 0.
int channel(const QString& text)
{
    return std::clamp(text.toInt(), 0, 255);
}

QByteArray imageBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The image of the bytes when it loads and is no larger than the cap.
QImage readImage(const QByteArray& bytes, const QString& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.toLatin1());
    // The size is asked for before decoding, so an oversized picture is refused without reading
    // its pixels. A format whose handler cannot tell the size is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > PresetFile::kMaxImageSide || size.height() > PresetFile::kMaxImageSide)
        return QImage();
    return reader.read();
}

// A size above the limits yields an invalid QVariant, whereas a failed or short decoding yields
// the packed bytes unchanged.
QVariant readByteArray(const QXmlStreamAttributes& a)
{
    const QByteArray packed = QByteArray::fromBase64(a.value(QLatin1String("base64")).toLatin1());
    if (a.value(QLatin1String("packed")) != QLatin1String("LZW") || !a.hasAttribute(QLatin1String("size")))
        return packed;
    const qint64 size = a.value(QLatin1String("size")).toLongLong();
    // A size that is no number reads as 0 and ends here as well. Past this point size is at least
    // 1, so DecodeLzw's 0 for failure can never equal it.
    if (size <= packed.size())
        return packed;
    // A size the packed bytes cannot reach is a broken or hostile file.
    if (size > PresetFile::kMaxUnpackedSize || size > PresetFile::kMaxUnpackRatio * qint64(packed.size()))
        return QVariant();
    QByteArray unpacked(int(size), '\0');
    QBuffer device;
    device.setData(packed);
    device.open(QIODevice::ReadOnly);
    QDataStream stream(&device);
    device.seek(0);
    const int written = PresetFile::DecodeLzw(stream, unpacked.data(), unpacked.size());
    device.close();
    return written == size ? unpacked : packed;
}

// Types not handled here, and pairs or images that cannot be read, give an invalid QVariant;
// numbers that cannot be parsed become 0.
QVariant readValue(int type, const QXmlStreamAttributes& a)
{
    const QString value = attributeText(a, QLatin1String("value"));
    switch (type) {
    case QMetaType::Bool:
        return value == QLatin1String("true");
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value;
    case QMetaType::QByteArray:
        return readByteArray(a);
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF: {
        const QStringList parts = splitPair(value);
        if (parts.size() != 2)
            return QVariant();
        if (type == QMetaType::QSize)
            return QSize(parts[0].toInt(), parts[1].toInt());
        if (type == QMetaType::QPoint)
            return QPoint(parts[0].toInt(), parts[1].toInt());
        if (type == QMetaType::QSizeF)
            return QSizeF(parts[0].toDouble(), parts[1].toDouble());
        return QPointF(parts[0].toDouble(), parts[1].toDouble());
    }
    case QMetaType::QColor: {
        const QStringList parts = splitPair(value);
        // Three numbers leave alpha at 255; any count other than three or four gives transparent.
        if (parts.size() == 4)
            return QColor(channel(parts[0]), channel(parts[1]), channel(parts[2]), channel(parts[3]));
        if (parts.size() == 3)
            return QColor(channel(parts[0]), channel(parts[1]), channel(parts[2]));
        return QColor(Qt::transparent);
    }
    case QMetaType::QPixmap:
    case QMetaType::QImage: {
        const QByteArray bytes = QByteArray::fromBase64(a.value(QLatin1String("base64")).toLatin1());
        if (bytes.isEmpty())
            return QVariant();
        const QImage image = readImage(bytes, a.value(QLatin1String("format")).toString());
        if (image.isNull())
            return QVariant();
        if (type == QMetaType::QImage)
            return image;
        return QPixmap::fromImage(image);
    }
    default:
        return QVariant();
    }
}

void writeValue(QXmlStreamWriter& w, const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Bool:
        w.writeAttribute(QStringLiteral("value"), v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
        w.writeAttribute(QStringLiteral("value"), QString::number(v.toInt()));
        break;
    case QMetaType::Double:
        w.writeAttribute(QStringLiteral("value"), QString::number(v.toDouble()));
        break;
    case QMetaType::QString:
        w.writeAttribute(QStringLiteral("value"), v.toString());
        break;
    case QMetaType::QByteArray:
        w.writeAttribute(QStringLiteral("base64"), QString::fromLatin1(v.toByteArray().toBase64()));
        break;
    case QMetaType::QPointF: {
        const QPointF p = v.toPointF();
        w.writeAttribute(QStringLiteral("value"), QStringLiteral("%1;%2").arg(QString::number(p.x()),
                                                                              QString::number(p.y())));
        break;
    }
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>();
        w.writeAttribute(QStringLiteral("value"),
                         QStringLiteral("%1/%2/%3/%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()));
        break;
    }
    case QMetaType::QPixmap:
    case QMetaType::QImage: {
        const QImage image =
            v.userType() == QMetaType::QImage ? v.value<QImage>() : v.value<QPixmap>().toImage();
        // Names the encoding imageBytes uses; readImage hands it to the image reader, so the two
        // must change together.
        w.writeAttribute(QStringLiteral("format"), QStringLiteral("PNG"));
        w.writeAttribute(QStringLiteral("base64"), QString::fromLatin1(imageBytes(image).toBase64()));
        break;
    }
    default:
        break;
    }
}

void openingFailed(const QString& fileName, const QString& error)
{
    QMessageBox::critical(nullptr, GetProductName(),
                          QCoreApplication::translate("QObject", "Error opening %1:\n%2").arg(fileName, error),
                          QMessageBox::Ok);
}

} // namespace

// Needs at least as many entries in names and values as in groups, and in each values[j] as in
// names[j], since they are indexed unchecked. The result tells only whether the writer met an
// error; committing is left to SavePresetFile.
bool PresetFile::Write(QXmlStreamWriter& w, QIODevice* device, const QStringList& groups,
                       const QList<QStringList>& names, const QList<QVariantList>& values)
{
    w.setDevice(device);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (int j = 0; j < groups.size(); ++j) {
        w.writeStartElement(kGroup);
        w.writeAttribute(QStringLiteral("name"), groups[j]);
        const QStringList& groupNames = names[j];
        for (int i = 0; i < groupNames.size(); ++i) {
            const QVariant& v = values[j][i];
            w.writeStartElement(kParam);
            w.writeAttribute(QStringLiteral("typeName"), QString::fromLatin1(v.typeName()));
            // An invalid value gets type 0, for which Read falls back on typeName.
            w.writeAttribute(QStringLiteral("type"), QString::number(unsigned(v.isValid() ? v.userType() : 0)));
            w.writeAttribute(QStringLiteral("name"), groupNames[i]);
            writeValue(w, v);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return !w.hasError();
}

// A wrong root leaves the three lists as they were, since they are cleared only after that check;
// an error further on returns false with what was read until then still in them.
bool PresetFile::Read(QXmlStreamReader& r, QIODevice* device, QStringList& groups, QList<QStringList>& names,
                      QList<QVariantList>& values)
{
    r.setDevice(device);
    while (!r.atEnd() && r.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!r.isStartElement() || r.name() != kRoot ||
        r.attributes().value(QLatin1String("version")) != QLatin1String("1.0")) {
        // Raised on the reader so that LoadPresetFile can report it through errorString() like an
        // XML error.
        r.raiseError(QStringLiteral("The file is not an 'Velistrom preset' file."));
        return false;
    }
    groups.clear();
    names.clear();
    values.clear();
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        qWarning("tokenType = %d, tokenString = %s\n", int(token), qPrintable(r.tokenString()));
        qWarning("name = %s\n", qPrintable(r.name().toString()));
        if (token == QXmlStreamReader::EndElement && r.name() == kRoot)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        // Nesting is not tracked: a parameter joins the group opened last, and elements with other
        // names are passed over while their children are still looked at.
        if (r.name() == kGroup) {
            groups.append(attributeText(a, QLatin1String("name")));
            names.append(QStringList());
            values.append(QVariantList());
        } else if (r.name() == kParam) {
            // A parameter outside every group has nowhere to go.
            if (groups.isEmpty())
                continue;
            // The numeric id wins; typeName counts when the number is missing, unreadable or 0.
            int type = a.hasAttribute(QLatin1String("type")) ? a.value(QLatin1String("type")).toInt() : 0;
            if (type == 0)
                type = QMetaType::type(a.value(QLatin1String("typeName")).toLatin1());
            // Both lists grow together, even when readValue returns an invalid QVariant, so they
            // keep matching by index.
            names.last().append(attributeText(a, QLatin1String("name")));
            values.last().append(readValue(type, a));
        }
    }
    return !r.hasError();
}

// Returns the number of bytes put into out, or 0 for a bad code or a string that does not fit.
// Input that ends without an end code is no failure here: the count so far is returned, and
// readByteArray compares it with the size it expects.
int PresetFile::DecodeLzw(QDataStream& in, char* out, int capacity)
{
    LzwTables& t = lzwTables();
    CodeReader reader(in, t.block);
    int written = 0;
    int width = 9;
    int limit = 1 << width;
    int nextFree = kFirstFree;
    // While this is -1 no string can be extended: a stream may start with a literal instead of a
    // clear code, but a code from 258 up is refused.
    int previous = -1; // none

    for (;;) {
        int code = reader.next(width);
        if (code < 0 || code == kEndCode)
            return written;
        if (code == kClearCode) {
            // The literal after a clear code is stored below without passing the capacity test at
            // the end of the loop, so room is checked here.
            if (written >= capacity)
                return 0;
            code = reader.next(9);
            // Repeated clear codes are one clear, as GIF reads them.
            while (code == kClearCode)
                code = reader.next(9);
            // Only a literal can follow: no string is defined yet.
            if (code < 0 || code > 0xFF)
                return 0;
            out[written++] = char(code);
            width = 9;
            limit = 1 << width;
            nextFree = kFirstFree;
            previous = code;
            continue;
        }
        if (code >= nextFree) {
            // Only the string being defined by this very code may be used
            // before its entry exists: the previous string and its first
            // byte.
            if (code != nextFree || previous < 0 || code >= kMaxCodes)
                return 0;
            // The first byte of a string lies at the end of its prefix chain. With codes 65, 258,
            // 257 the second is not yet defined: previous and its first byte are both 65, so 258
            // becomes "AA" and the output is "AAA".
            int first = previous;
            for (int links = 0; first > 0xFF; ++links) {
                if (links >= kMaxCodes)
                    return 0;
                first = t.prefix[first];
            }
            t.prefix[code] = std::uint16_t(previous);
            t.suffix[code] = std::uint8_t(first);
        }
        // The string in reverse onto the stack.
        int depth = 0;
        // Following prefixes yields the last byte first, hence the stack. The loop pushes at most
        // kMaxCodes bytes and one more follows, which fits its 8192.
        int c = code;
        while (c > 0xFF) {
            if (depth >= kMaxCodes)
                return 0;
            t.stack[depth++] = t.suffix[c];
            c = t.prefix[c];
        }
        t.stack[depth++] = std::uint8_t(c);
        const std::uint8_t firstByte = std::uint8_t(c);
        // Defines the previous string plus this one's first byte: 65 then 66 makes 258 "AB". For a
        // code that was filled in just above, this writes the same values again and moves nextFree
        // on. A full table stays as it is until a clear code.
        if (previous >= 0 && nextFree < kMaxCodes) {
            t.prefix[nextFree] = std::uint16_t(previous);
            t.suffix[nextFree] = firstByte;
            ++nextFree;
            // Defining entry 511 makes nextFree 512, so the next code is read with 10 bits; at 12
            // the width stops growing.
            if (nextFree >= limit && width < 12) {
                ++width;
                limit <<= 1;
            }
        }
        // Tested before copying, so nothing of a string that does not fit whole is stored.
        if (depth > capacity - written)
            return 0;
        while (depth > 0)
            out[written++] = char(t.stack[--depth]);
        previous = code;
    }
}

// With why given, each failure's reason goes there. Without it, a failed open shows a message box,
// while later failures go only to the log.
bool SavePresetFile(const QString& fileName, const QStringList& groups, const QList<QStringList>& names,
                    const QList<QVariantList>& values, QString* why)
{
    // The new file replaces the old one only once it is complete.
    SafeSaveFile file(fileName);
    if (!file.open()) {
        if (why)
            *why = file.Reason();
        else
            openingFailed(fileName, file.Reason());
        return false;
    }
    QIODevice* device = deviceWrapper ? deviceWrapper(&file) : &file;
    QXmlStreamWriter writer;
    writer.setAutoFormatting(true);
    if (!PresetFile::Write(writer, device, groups, names, values)) {
        // A write the system refused names its cause; the writer says less.
        const QString reason = file.RefusalCauseOr(device->errorString());
        file.cancelWriting();
        if (why)
            *why = reason;
        else
            qWarning("SavePresetFile: writing %s failed: %s", qPrintable(fileName), qPrintable(reason));
        return false;
    }
    if (!file.commit()) {
        if (why)
            *why = file.Reason();
        else
            qWarning("SavePresetFile: saving %s failed: %s", qPrintable(fileName), qPrintable(file.Reason()));
        return false;
    }
    return true;
}

bool LoadPresetFile(const QString& fileName, QStringList& groups, QList<QStringList>& names,
                    QList<QVariantList>& values, QString* error)
{
    // Returns false itself, so that each check below can report and leave in one statement.
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, reason);
        else
            openingFailed(fileName, reason);
        return false;
    };
    // A FIFO would hold the open for ever; a huge file is no preset.
    const QFileInfo info(fileName);
    // A missing file passes this test and is reported by open() below with its own reason.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("not a regular file"));
    if (info.size() > PresetFile::kMaxFileSize)
        return fail(QStringLiteral("%1 bytes, more than the %2 a preset file may have")
                        .arg(info.size())
                        .arg(PresetFile::kMaxFileSize));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(file.errorString());
    // The size is checked again on what is read: the file may grow meanwhile.
    QByteArray bytes = file.read(PresetFile::kMaxFileSize + 1);
    // One byte beyond the limit was asked for: a file of exactly the limit passes, while a longer
    // one fills the extra byte and is refused.
    if (bytes.size() > PresetFile::kMaxFileSize)
        return fail(QStringLiteral("more than the %1 bytes a preset file may have").arg(PresetFile::kMaxFileSize));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader;
    if (PresetFile::Read(reader, &buffer, groups, names, values))
        return true;
    // The reader still holds the position where Read stopped, so the message can point into the
    // file.
    if (error)
        *error = QStringLiteral("%1, line %2, column %3: %4")
                     .arg(fileName)
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(reader.errorString());
    return false;
}

namespace test_hooks {
// Stays in force for later saves until set again; null restores writing straight to the save file.
void setPresetDeviceWrapper(PresetDeviceWrapper wrapper)
{
    deviceWrapper = wrapper;
}
} // namespace test_hooks

} // namespace Ilvex
