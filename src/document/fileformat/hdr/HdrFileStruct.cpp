/*
 * Parses the text in front of the raster into metadata and the fields the pixel readers depend on,
 * then chooses the scanline decoder. ReadResolution and SelectCodec each continue at the stream
 * position the step before left, so their order is fixed. Orientation, width and height decide the
 * raster's shape, while xyze and primaries later steer colour conversion and the profile. A
 * malformed variable does not stop the reading, but a malformed resolution line returns false.
 */
#include "document/fileformat/hdr/HdrFileStruct.h"

#include "document/fileformat/codecs/RadianceCodecs.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseCodec.h"

#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

namespace Ilvex::Document::FileFormat {

namespace {

double ScreenResolution()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return 72.0;
    bool ok = false;
    const int value =
        app->settingsGroup(QStringLiteral("Units")).value(QStringLiteral("ScreenResolution"), 72).toInt(&ok);
    return ok ? double(value) : 72.0;
}

// A size of the resolution line: a positive decimal number.
bool ParseSize(const QByteArray& field, std::uint32_t& out)
{
    bool ok = false;
    const qlonglong value = field.toLongLong(&ok, 10);
    // The upper bound keeps sizes valid when the raster readers cast them to int.
    if (!ok || value < 1 || value > 0x7fffffff)
        return false;
    out = std::uint32_t(value);
    return true;
}

} // namespace

// yResolution copies xResolution, so xResolution must stay declared first in the class.
HdrFileStruct::HdrFileStruct(QIODevice* device)
    : BaseReadWrite(device, BigEndian), xResolution(ScreenResolution()), yResolution(xResolution)
{
}

HdrFileStruct::~HdrFileStruct() = default;

// Orientations 5 to 8 store image columns as scanlines: "+X 800 -Y 600" gives 800 rows of 600
// pixels.
std::uint32_t HdrFileStruct::RasterRows() const
{
    return orientation >= 5 ? width : height;
}

std::uint32_t HdrFileStruct::RasterColumns() const
{
    return orientation >= 5 ? height : width;
}

void HdrFileStruct::ReadHeader(const ContainerNodePtr& tree)
{
    // Skips the 11 bytes of "#?RADIANCE\n", which CheckFile tests.
    Seek(11);
    ContainerNodePtr directory = GetChildContainer(tree, "IFD0");
    // A container that comes back empty and unnamed is treated as new, so it is named and attached
    // to the tree here.
    if (directory->IsEmpty() && directory->name.isEmpty()) {
        directory->name = "IFD0";
        PutChildContainer(tree, directory);
    }
    QByteArray line;
    while (true) {
        line.clear();
        for (std::uint8_t byte = ReadByte(); byte != '\n'; byte = ReadByte())
            line.append(char(byte));
        if (line.isEmpty())
            return;
        // Only the first equals sign splits the line; later ones stay in the value.
        const int equals = line.indexOf('=');
        if (equals < 0) {
            PutChildData(directory, MakeDataNode("Comment", line));
            continue;
        }
        const QByteArray key = line.left(equals);
        QByteArray raw = line.mid(equals + 1);
        const int zero = raw.indexOf('\0');
        if (zero >= 0)
            raw.truncate(zero);
        const QString value = QString::fromLatin1(raw);
        if (key == "FORMAT") {
            // Writers may pad the value; the last FORMAT line decides.
            xyze = value.trimmed() == QLatin1String("32-bit_rle_xyze");
            PutChildData(directory, MakeDataNode("FORMAT", value));
        } else if (key == "EXPOSURE") {
            bool ok = false;
            exposure = value.toDouble(&ok);
            // An unreadable exposure is still recorded, as 0.
            if (!ok)
                exposure = 0.0;
            PutChildData(directory, MakeDataNode("Exposure", exposure));
        } else if (key == "PRIMARIES") {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() < 8)
                continue;
            float numbers[8];
            bool all = true;
            for (int i = 0; i < 8 && all; ++i)
                numbers[i] = parts[i].toFloat(&all);
            // The member primaries change only once all eight numbers have parsed, so a bad line
            // leaves the previous set whole.
            if (!all)
                continue;
            DataNodePtr node = MakeDataNode("Primaries", numbers[0]);
            for (int i = 0; i < 4; ++i) {
                primaries[i][0] = numbers[2 * i];
                primaries[i][1] = numbers[2 * i + 1];
                primaries[i][2] = 1.0f;
            }
            for (int i = 1; i < 8; ++i)
                AddDataNodeValue(node, numbers[i]);
            PutChildData(directory, node);
        } else {
            PutChildData(directory, MakeDataNode(key, value));
        }
    }
}

bool HdrFileStruct::ReadResolution()
{
    QByteArray fields[4];
    for (int i = 0; i < 4; ++i) {
        for (std::uint8_t byte = ReadByte();; byte = ReadByte()) {
            if (byte == ' ')
                break;
            if (byte == '\n') {
                // Only the fourth field may end at the newline; an earlier one means the line is
                // too short.
                if (i < 3)
                    return false;
                break;
            }
            fields[i].append(char(byte));
        }
    }
    struct Form {
        const char* first;
        const char* second;
        std::uint16_t orientation;
    };
    // The numbers are EXIF orientations, which FinishPlane applies after reading; from 5 on the X
    // axis comes first.
    static constexpr Form forms[] = {{"-Y", "+X", 1}, {"-Y", "-X", 2}, {"+Y", "-X", 3}, {"+Y", "+X", 4},
                                     {"+X", "-Y", 5}, {"-X", "-Y", 6}, {"-X", "+Y", 7}, {"+X", "+Y", 8}};
    for (const Form& form : forms) {
        if (fields[0] != form.first || fields[2] != form.second)
            continue;
        orientation = form.orientation;
        const bool yFirst = form.orientation <= 4;
        // On false, orientation and the first size may already be overwritten.
        return ParseSize(fields[1], yFirst ? height : width) && ParseSize(fields[3], yFirst ? width : height);
    }
    return false;
}

void HdrFileStruct::SelectCodec()
{
    const std::int64_t flat = std::int64_t(width) * std::int64_t(height) * 4;
    std::shared_ptr<Codecs::BaseCodec> codec;
    char head[2] = {0, 0};
    // Flat size is tested first, so raw pixels that happen to begin with 2, 2 are not taken for
    // run lengths. An 800 x 600 raster is flat when exactly 1920000 bytes remain.
    if (Size() - Pos() == flat)
        codec = std::make_shared<Codecs::BaseCodec>(this);
    else if (device_->peek(head, 2) == 2 && head[0] == 2 && head[1] == 2)
        codec = std::make_shared<Codecs::NewRleCodec>(this);
    else
        codec = std::make_shared<Codecs::OldRleCodec>(this);
    SetCodec(codec);
}

} // namespace Ilvex::Document::FileFormat
