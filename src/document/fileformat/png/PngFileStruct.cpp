/*
 * Reads and writes the chunk layer of a PNG file. ReadChunks has to run before the other Read
 * calls: it notes the chunk offsets they look up and fills the header fields, palette, resolution,
 * colour model and IDAT list. ChunkReader fetches the fields of one chunk together with its CRC,
 * while ReadBytes and WriteBytes turn the IDAT chunks into one continuous byte stream for the
 * caller. Both directions share idatRemaining and idatCrc, so an object serves either a load or a
 * save. In a save WriteHeader comes first, and FlushIdat has to precede WriteEnd because the last
 * image data wait in a buffer.
 */
#include "document/fileformat/png/PngFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/SaveConversion.h"

#include "cmm/math/ColorMath.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/tables/ToneCurve.h"
#include "datastorage/base/channel/ChannelTypes.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint32_t kIHDR = PngChunkType("IHDR");
constexpr std::uint32_t kPLTE = PngChunkType("PLTE");
constexpr std::uint32_t kIDAT = PngChunkType("IDAT");
constexpr std::uint32_t kIEND = PngChunkType("IEND");
constexpr std::uint32_t kCgBI = PngChunkType("CgBI");
constexpr std::uint32_t kpHYs = PngChunkType("pHYs");
constexpr std::uint32_t ktIME = PngChunkType("tIME");
constexpr std::uint32_t kiCCP = PngChunkType("iCCP");
constexpr std::uint32_t ksRGB = PngChunkType("sRGB");
constexpr std::uint32_t kcHRM = PngChunkType("cHRM");
constexpr std::uint32_t kgAMA = PngChunkType("gAMA");
constexpr std::uint32_t ktEXt = PngChunkType("tEXt");
constexpr std::uint32_t ktRNS = PngChunkType("tRNS");
// The largest length PNG allows, 2^31 - 1. It also keeps a chunk length within int, which the
// QByteArray sizes below rely on.
constexpr std::int64_t kMaxChunkLength = 0x7FFFFFFF;

std::uint32_t Crc(std::uint32_t crc, const void* data, std::int64_t length)
{
    // zlib answers its start value for a null buffer.
    if (length <= 0)
        return crc;
    // crc32 does the inversions before and after by itself, so a result can be passed in again as
    // the start value: Crc(Crc(0, a), b) is the CRC of a followed by b.
    return std::uint32_t(crc32(crc, static_cast<const Bytef*>(data), uInt(length)));
}

// A chunk's CRC covers its type and data but not its length, so each CRC here starts from this
// value. The bytes are taken in file order whatever the host's byte order: 0x49484452 gives 49 48
// 44 52, "IHDR".
std::uint32_t TypeCrc(std::uint32_t type)
{
    const std::uint8_t bytes[4] = {std::uint8_t(type >> 24), std::uint8_t(type >> 16), std::uint8_t(type >> 8),
                                   std::uint8_t(type)};
    return Crc(0, bytes, 4);
}

// Fuzz builds take every stored CRC as right, so that mutated files get
// past the chunk checks.
bool CrcEqual(std::uint32_t stored, std::uint32_t computed)
{
#ifdef ILVEX_SKIP_CHUNK_CRC
    (void)stored;
    (void)computed;
    return true;
#else
    return stored == computed;
#endif
}

// Appends the value with its high byte first, as PNG stores integers: 2835 (0x0B13) becomes 00 00
// 0B 13.
void PutDword(QByteArray& out, std::uint32_t value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// A chunk keyword is 1 to 79 printable Latin-1 characters (32 to 126 and
// 161 to 255) without leading, trailing or consecutive spaces; checkers and
// strict decoders refuse any other. Characters outside that set are
// dropped, runs of spaces become one.
QByteArray ChunkKeyword(const QString& text, const char* fallback)
{
    constexpr int kMaxKeyword = 79;
    QByteArray keyword;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool printable = (u >= 32 && u <= 126) || (u >= 161 && u <= 255);
        if (!printable)
            continue;
        // A space is kept only after another character, which removes leading spaces and shortens
        // runs in one test: "  My   name " becomes "My name " here, and the loop below takes the
        // last space.
        if (u == ' ' && (keyword.isEmpty() || keyword.endsWith(' ')))
            continue;
        // Tested after the filters, so dropped characters do not count towards the 79.
        if (keyword.size() == kMaxKeyword)
            break;
        keyword.append(char(u));
    }
    // Needed after the length limit too, as the cut can fall right behind a space.
    while (keyword.endsWith(' '))
        keyword.chop(1);
    // A text with no usable character, such as one wholly in Cyrillic, gives the fallback, so the
    // keyword is not empty as long as the fallback is not.
    return keyword.isEmpty() ? QByteArray(fallback) : keyword;
}

} // namespace

// Reads the fields of one chunk straight from the device, keeping its CRC.
class PngFileStruct::ChunkReader {
public:
    // The offset is that of the length field, as FindChunk returns it. Readers share the device
    // position, so fields are read in file order and one reader has to be finished before the next
    // is built.
    ChunkReader(PngFileStruct& file, std::int64_t offset) : file_(file)
    {
        file.Seek(offset);
        length = file.ReadDword();
        type = file.ReadDword();
        crc = TypeCrc(type);
    }
    std::uint8_t Byte()
    {
        const std::uint8_t value = file_.ReadByte();
        crc = Crc(crc, &value, 1);
        return value;
    }
    std::uint16_t Word()
    {
        // The high byte is read in a statement of its own, because C++ does not fix which operand
        // of | is evaluated first. Dword does the same with its words.
        const std::uint16_t high = Byte();
        return std::uint16_t(high << 8 | Byte());
    }
    std::uint32_t Dword()
    {
        const std::uint32_t high = Word();
        return high << 16 | Word();
    }
    void Bytes(void* out, std::int64_t count)
    {
        if (count <= 0)
            return;
        // Qualified on purpose: PngFileStruct::ReadBytes delivers the joined IDAT data, not the
        // bytes at the current position.
        if (file_.BaseReadWrite::ReadBytes(out, count) != count)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        crc = Crc(crc, out, count);
    }
    // Takes the next four bytes as the stored CRC, so it is right only after all data bytes of the
    // chunk have been read, and can be called only once.
    bool CrcMatches() { return CrcEqual(file_.ReadDword(), crc); }

    // The length as stored; it is not counted down while reading, so callers keep within it
    // themselves.
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    // Running CRC over the type and the data read so far.
    std::uint32_t crc = 0;

private:
    PngFileStruct& file_;
};

PngFileStruct::PngFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian) {}

PngFileStruct::~PngFileStruct() = default;

// Gives the offset of the chunk's length field, or -1 when the walk did not note such a chunk.
std::int64_t PngFileStruct::FindChunk(std::uint32_t type) const
{
    const auto it = chunks.find(type);
    return it == chunks.end() ? -1 : it->second;
}

// The largest of 8, 4 and 2 at which at least one side still reaches the limit, else 1. For 600 x
// 400 and a limit of 256, 600 / 8 = 75 and 600 / 4 = 150 are too small, 600 / 2 = 300 fits, so the
// answer is 2.
unsigned PngFileStruct::ReductionFactor(std::uint32_t w, std::uint32_t h, unsigned limit)
{
    for (unsigned factor : {8u, 4u, 2u})
        if (w / factor >= limit || h / factor >= limit)
            return factor;
    return 1;
}

// ---- the chunk walk ----

void PngFileStruct::ReadChunks()
{
    // Starts behind the 8 signature bytes, whose content is not compared here.
    Seek(8);
    const std::int64_t size = Size();
    // Reads one chunk header at the current position; a length the file
    // cannot hold is refused before anything is built from it.
    auto next = [&](std::int64_t& at, std::uint32_t& type) {
        // The position before the length field is what gets stored, since ChunkReader reads the
        // header again from there.
        at = Pos();
        const std::uint32_t length = ReadDword();
        type = ReadDword();
        // The four CRC bytes are not counted, so a last chunk with all its data but a cut CRC
        // still passes; skip then moves to the end of the file.
        if (std::int64_t(length) > kMaxChunkLength || std::int64_t(length) > size - Pos())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        return std::int64_t(length);
    };
    // Seeking past the end fails on some devices; the walk then ends there.
    auto skip = [&](std::int64_t length) {
        // The 4 is the CRC behind the data. The sum is done in 64 bits, so it does not wrap for
        // large lengths.
        const std::int64_t target = Pos() + length + 4;
        if (target >= size || !Seek(target))
            Seek(size);
    };
    bool header = false;
    while (Pos() < size) {
        std::int64_t at = 0;
        std::uint32_t type = 0;
        const std::int64_t length = next(at, type);
        // The only chunk noted ahead of IHDR; others found there are skipped. The entry later sets
        // isCgBI.
        if (type == kCgBI)
            chunks.emplace(type, at);
        if (type == kIHDR) {
            chunks.emplace(type, at);
            header = true;
            skip(length);
            break;
        }
        skip(length);
    }
    if (!header)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IHDR' chunk!"));
    while (Pos() < size) {
        std::int64_t at = 0;
        std::uint32_t type = 0;
        const std::int64_t length = next(at, type);
        chunks.emplace(type, at);
        if (type == kIEND)
            break;
        skip(length);
    }
    if (chunks.find(kIDAT) == chunks.end())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IDAT' chunk!"));
    // A missing IEND loses nothing: the image data decide whether the
    // picture is whole.

    ReadHeader();
    // Has to come before the colour model is chosen, because the grey ramp test looks at the
    // palette entries.
    ReadPalette();
    ReadResolution();
    isCgBI = chunks.find(kCgBI) != chunks.end();

    // Bit 1 of the colour type means palette, bit 2 colour, bit 4 alpha. Palette images keep one
    // sample per pixel, the index.
    if (colorType & 1) {
        samplesPerPixel = 1;
        bool grayRamp = false;
        // A palette that is an even ramp from black makes the image grey. With an iCCP or cHRM
        // chunk it stays RGB, as ReadProfile applies cHRM only to RGB.
        if (chunks.find(kiCCP) == chunks.end() && chunks.find(kcHRM) == chunks.end()) {
            const std::size_t n =
                bitDepth >= 16 ? palette.size() : std::min<std::size_t>(std::size_t(1) << bitDepth, palette.size());
            // The distance between neighbouring greys of the ramp: 2 bits give 255 / 3 = 85, so
            // the entries have to be 0, 85, 170 and 255.
            const unsigned step = bitDepth >= 16 ? 1u : 255u / ((1u << bitDepth) - 1u);
            // An empty palette is no ramp and leaves the model at RGB. A palette shorter than the
            // depth allows is tested only as far as it goes.
            grayRamp = n >= 1;
            for (std::size_t i = 0; i < n && grayRamp; ++i) {
                const unsigned v = unsigned(step * i);
                grayRamp = palette[i].red == v && palette[i].green == v && palette[i].blue == v;
            }
        }
        colorModel = grayRamp ? ColorSpace_Gray : ColorSpace_RGB;
    } else if (colorType & 2) {
        samplesPerPixel = 3;
        colorModel = ColorSpace_RGB;
    } else {
        samplesPerPixel = 1;
        colorModel = ColorSpace_Gray;
    }
    if (colorType & 4)
        samplesPerPixel = (colorType & 2) ? 4 : 2;
    // Depths below 8 bits share the 8-bit channel type; bitDepth keeps the stored depth.
    channelType = bitDepth == 16 ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8;

    idatOffsets.clear();
    for (auto [it, end] = chunks.equal_range(kIDAT); it != end; ++it)
        idatOffsets.push_back(it->second);
    // ReadBytes joins the chunks in this order, and the compressed stream makes sense only in file
    // order.
    std::sort(idatOffsets.begin(), idatOffsets.end());
}

void PngFileStruct::ReadHeader()
{
    ChunkReader chunk(*this, FindChunk(kIHDR));
    // The fields below take 4 + 4 + 5 = 13 bytes, so any other length would put the CRC at another
    // place.
    if (chunk.length != 13)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    width = chunk.Dword();
    height = chunk.Dword();
    bitDepth = chunk.Byte();
    colorType = chunk.Byte();
    compressionMethod = chunk.Byte();
    filterMethod = chunk.Byte();
    interlaceMethod = chunk.Byte();
    if (width == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    if (height == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    // Palette indices of 16 bits would address past any palette.
    if ((bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16) ||
        (bitDepth == 16 && colorType == 3))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"));
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid color type!"));
    if (compressionMethod != 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown compression method!"));
    if (filterMethod != 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown filter method!"));
    if (interlaceMethod > 1)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown interlace method!"));
    // Comes after the value checks, so a bad field is reported by its own message even when the
    // CRC is wrong as well.
    if (!chunk.CrcMatches())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
    CheckImageSize(width, height);
}

void PngFileStruct::ReadPalette()
{
    const std::int64_t at = FindChunk(kPLTE);
    if (at < 0)
        return;
    ChunkReader chunk(*this, at);
    // 256 entries of three bytes.
    if (chunk.length > 768)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid palette size!"));
    palette.resize(chunk.length / 3);
    // Reads straight into the entries, which therefore have to be three bytes each without
    // padding, in the order of the file.
    chunk.Bytes(palette.data(), std::int64_t(palette.size()) * 3);
    if (!chunk.CrcMatches())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
}

void PngFileStruct::ReadResolution()
{
    const std::int64_t at = FindChunk(kpHYs);
    if (at < 0)
        return;
    ChunkReader chunk(*this, at);
    // The resolution is optional: a chunk of the wrong size, with a bad CRC, a zero value or
    // another unit leaves the present values instead of failing the load.
    if (chunk.length != 9)
        return;
    const std::uint32_t x = chunk.Dword();
    const std::uint32_t y = chunk.Dword();
    const std::uint8_t unit = chunk.Byte();
    if (chunk.CrcMatches() && x != 0 && y != 0 && unit == 1) {
        // Pixels per metre to pixels per inch: 2835 gives 2835 * 0.0254 = 72.009.
        xResolution = x * 0.0254;
        yResolution = y * 0.0254;
    }
}

bool PngFileStruct::ReadTime()
{
    const std::int64_t at = FindChunk(ktIME);
    if (at < 0)
        return false;
    try {
        ChunkReader chunk(*this, at);
        if (chunk.length != 7)
            return false;
        // Two bytes of year, then month, day, hour, minute and second, 7 bytes in all.
        const int year = chunk.Word();
        int fields[5];
        for (int& field : fields)
            field = chunk.Byte();
        if (!chunk.CrcMatches())
            return false;
        const QDateTime date(QDate(year, fields[0], fields[1]), QTime(fields[2], fields[3], fields[4], 0),
                             Qt::LocalTime);
        // An impossible date such as month 13 ends here; modified changes only on success.
        if (!date.isValid())
            return false;
        modified = date;
        return true;
    } catch (const FileFormatError&) {
        // A tIME cut by the end of the file is no date.
        return false;
    }
}

// ---- profiles ----

namespace {

// The inflated data, or nothing when the stream is damaged, incomplete or
// larger than the cap.
// False for a stream that is damaged or ends early, and for one that holds
// more than the cap (`capped` then true).
bool InflateProfile(const QByteArray& in, bool raw, QByteArray& out, bool& capped)
{
    capped = false;
    z_stream z{};
    // Negative window bits make zlib expect bare deflate data without its header and checksum, the
    // form ReadProfile asks for when the file has a CgBI chunk.
    if (inflateInit2(&z, raw ? -15 : 15) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    Bytef block[4096];
    bool ended = false;
    for (;;) {
        z.next_out = block;
        z.avail_out = sizeof block;
        const int result = inflate(&z, Z_SYNC_FLUSH);
        const std::int64_t filled = std::int64_t(sizeof block) - z.avail_out;
        // Tested before the block is appended, so the output never grows past the cap; data of
        // exactly MaxProfileBytes still pass.
        if (std::int64_t(out.size()) + filled > PngFileStruct::MaxProfileBytes) {
            capped = true;
            break;
        }
        out.append(reinterpret_cast<const char*>(block), int(filled));
        if (result == Z_STREAM_END) {
            ended = true;
            break;
        }
        // Also ends the loop for cut data: once the input is used up and nothing more comes out,
        // inflate returns Z_BUF_ERROR. What was appended until then stays in the output, so a
        // false result means it is not to be used.
        if (result != Z_OK)
            break;
    }
    inflateEnd(&z);
    return ended;
}

bool NearReference(double value, double reference)
{
    // Truncation lets differences just under 0.003 pass either way: 0.6425 against 0.64 gives 2.5,
    // cut to 2, and passes; 0.6435 gives 3.5, cut to 3, and does not.
    const double scaled = std::trunc((value - reference) * 1000.0);
    return scaled >= -2.0 && scaled <= 2.0;
}

} // namespace

void PngFileStruct::ReadProfile(SharedPtr<CMM::cProfile>& profile)
{
    // iCCP is taken before sRGB, and sRGB before cHRM. When no chunk yields a profile, the
    // argument keeps the value the caller gave it.
    if (const std::int64_t at = FindChunk(kiCCP); at >= 0) {
        ChunkReader chunk(*this, at);
        std::int64_t used = 0;
        for (;;) {
            // The name must end, and leave room for the method byte, inside the chunk.
            if (used + 2 > std::int64_t(chunk.length))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            // Counts the name with its closing zero. For "abc" in a chunk of 5 bytes it ends at 4,
            // the method byte is the fifth, and rest below is 0. The test above keeps rest from
            // going negative.
            ++used;
            if (chunk.Byte() == 0)
                break;
        }
        if (chunk.Byte() != 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown profile compression method!"));
        const std::int64_t rest = std::int64_t(chunk.length) - used - 1;
        QByteArray compressed(int(rest), Qt::Uninitialized);
        chunk.Bytes(compressed.data(), rest);
        if (!chunk.CrcMatches())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
        QByteArray data;
        // Data that do not read give a profile with its fault, for the
        // load to drop and say; data beyond the cap are not looked at, and
        // said as well.
        bool capped = false;
        if (InflateProfile(compressed, isCgBI, data, capped))
            profile = ProfileFromFileData(data);
        else
            profile = UnreadableProfile(capped ? QStringLiteral("its data inflate past the limit of %1 bytes").arg(MaxProfileBytes)
                                               : QStringLiteral("its compressed data do not inflate"));
        return;
    }
    if (const std::int64_t at = FindChunk(ksRGB); at >= 0) {
        if (colorModel != ColorSpace_RGB && colorModel != ColorSpace_Gray)
            return;
        ChunkReader chunk(*this, at);
        const std::uint8_t intent = chunk.Byte();
        if (!chunk.CrcMatches())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
        // Without a profile for this intent the caller's one stays, and cHRM is still not
        // consulted.
        if (const SharedPtr<CMM::cProfile> tagged = TaggedSrgbProfile(colorModel, intent))
            profile = tagged;
        return;
    }
    // Chromaticities describe RGB primaries: on grey samples they are no
    // profile (one built of them would be dropped as of the wrong space).
    if (const std::int64_t at = FindChunk(kcHRM); at >= 0 && colorModel == ColorSpace_RGB) {
        ChunkReader chunk(*this, at);
        double values[8];
        // Stored as integers times 100000, so 31270 is 0.3127. The order is x and y of white, red,
        // green and blue.
        for (double& value : values)
            value = chunk.Dword() / 100000.0;
        if (!chunk.CrcMatches())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
        CMM::sCIExyY daylight;
        if (!CMM::WhitePointFromTemp(daylight, 6504))
            return;
        // The white point of 6504 K daylight and the sRGB primaries, in the order of the chunk.
        const double reference[8] = {daylight.x, daylight.y, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
        bool standard = true;
        for (int i = 0; i < 8; ++i)
            standard = standard && NearReference(values[i], reference[i]);
        // Returns before gAMA is read, so gAMA has an effect only together with other
        // chromaticities.
        if (standard)
            return;
        CMM::sToneCurve curve;
        if (const std::int64_t gamma = FindChunk(kgAMA); gamma >= 0) {
            // Moves the shared device position, which is possible because the cHRM chunk has been
            // read to its CRC.
            ChunkReader gammaChunk(*this, gamma);
            const std::uint32_t value = gammaChunk.Dword();
            if (!gammaChunk.CrcMatches())
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
            // gAMA is stored times 100000 as well: 45455 gives 0.45455.
            const float params[1] = {float(value / 100000.0)};
            curve.Build(1024, -1, params);
        } else {
            // The sRGB curve: ((v + 0.055) / 1.055)^2.4 from 0.04045 up and v / 12.92 below, so
            // 0.5 becomes about 0.214.
            const float params[5] = {2.4f, float(1.0 / 1.055), float(0.055 / 1.055), float(1.0 / 12.92), 0.04045f};
            curve.Build(1024, 4, params);
        }
        // The chunk holds only x and y, so the luminance is set to 1.
        const CMM::sCIExyY white{float(values[0]), float(values[1]), 1.0f};
        const CMM::sChromaticity primaries{{float(values[2]), float(values[3]), 1.0f},
                                           {float(values[4]), float(values[5]), 1.0f},
                                           {float(values[6]), float(values[7]), 1.0f}};
        const CMM::sToneCurve curves[3] = {curve, curve, curve};
        profile = CMM::CreateRGBProfile(&white, &primaries, curves);
    }
}

// ---- transparency ----

bool PngFileStruct::ReadTransparency()
{
    const std::int64_t at = FindChunk(ktRNS);
    if (at < 0)
        return false;
    ChunkReader chunk(*this, at);
    // Drops the alpha bit: 3 is a palette, 2 colour, 0 grey.
    switch (colorType & 3) {
    case 3: {
        // Alphas beyond the palette would describe no entry.
        const std::size_t kept = std::min<std::size_t>(chunk.length, palette.size());
        // May end up shorter than the palette: with 4 entries and 2 stored alphas, entries 2 and 3
        // have no value here.
        paletteAlpha.assign(kept, 0);
        chunk.Bytes(paletteAlpha.data(), std::int64_t(kept));
        // The CRC still covers the whole chunk.
        std::vector<std::uint8_t> rest(chunk.length - kept);
        chunk.Bytes(rest.data(), std::int64_t(rest.size()));
        break;
    }
    case 2:
        transparentRed = chunk.Word();
        transparentGreen = chunk.Word();
        transparentBlue = chunk.Word();
        break;
    case 0:
        transparentGray = chunk.Word();
        break;
    default:
        break;
    }
    // Only the bits of the depth count: a 1-bit key of 0x00FF is white.
    if (bitDepth < 16) {
        const std::uint16_t mask = std::uint16_t((1u << bitDepth) - 1u);
        transparentGray &= mask;
        transparentRed &= mask;
        transparentGreen &= mask;
        transparentBlue &= mask;
    }
    // False stands for a missing chunk and for a wrong CRC alike. In the second case the keys or
    // alphas have already been overwritten, so the caller has to go by the result.
    return chunk.CrcMatches();
}

// ---- the IDAT stream ----

std::int64_t PngFileStruct::ReadBytes(void* buffer, std::int64_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t delivered = 0;
    while (delivered < count) {
        // The device moves only when a new chunk begins. Within a chunk each call goes on where
        // the last one stopped, so nothing else may move the device while idatRemaining is not 0.
        if (idatRemaining == 0) {
            // The end of the image data is told by a short count, not by an exception.
            if (idatNext >= idatOffsets.size())
                return delivered;
            Seek(idatOffsets[idatNext++]);
            idatRemaining = ReadDword();
            idatCrc = TypeCrc(ReadDword());
            if (idatRemaining == 0) {
                if (!CrcEqual(ReadDword(), idatCrc))
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
                continue;
            }
        }
        // Stops at the end of the chunk so that the CRC is not taken for image data. A request for
        // 100 bytes with 30 left reads 30, checks the CRC, and takes the other 70 from the chunks
        // that follow.
        const std::int64_t wanted = std::min<std::int64_t>(count - delivered, idatRemaining);
        const std::int64_t got = BaseReadWrite::ReadBytes(out + delivered, wanted);
        // The walk saw this chunk whole; a device that now delivers nothing
        // must not make the reader spin.
        if (got <= 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        idatCrc = Crc(idatCrc, out + delivered, got);
        idatRemaining -= std::uint32_t(got);
        delivered += got;
        // Checked as soon as the last byte is taken, which also means that a caller who stops
        // earlier never has this chunk's CRC compared.
        if (idatRemaining == 0 && !CrcEqual(ReadDword(), idatCrc))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
    }
    return delivered;
}

// ---- writing ----

void PngFileStruct::WriteChunk(std::uint32_t type, const void* data, std::int64_t length)
{
    // Written straight to the device, past the IDAT buffer: the qualified calls avoid the
    // WriteBytes of this class, which collects image data.
    BaseReadWrite::WriteDword(std::uint32_t(length));
    BaseReadWrite::WriteDword(type);
    BaseReadWrite::WriteBytes(data, length);
    BaseReadWrite::WriteDword(Crc(TypeCrc(type), data, length));
}

std::int64_t PngFileStruct::WriteBytes(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    // On writing, idatRemaining is the number of bytes waiting in the buffer; 0 means a new chunk
    // begins.
    if (idatRemaining == 0)
        idatCrc = TypeCrc(kIDAT);
    idatCrc = Crc(idatCrc, buffer, count);
    // Data that do not fit go out at once with the buffered bytes as one chunk, without being
    // copied. With N bytes of room, N - 10 waiting and 20 arriving, the chunk has N + 10 bytes, so
    // chunks can be larger than the buffer.
    if (std::int64_t(idatRemaining) + count > IdatBufferSize) {
        BaseReadWrite::WriteDword(std::uint32_t(idatRemaining + count));
        BaseReadWrite::WriteDword(kIDAT);
        BaseReadWrite::WriteBytes(idatBuffer.data(), idatRemaining);
        BaseReadWrite::WriteBytes(buffer, count);
        BaseReadWrite::WriteDword(idatCrc);
        idatRemaining = 0;
    } else {
        std::memcpy(idatBuffer.data() + idatRemaining, buffer, std::size_t(count));
        idatRemaining += std::uint32_t(count);
    }
    return count;
}

void PngFileStruct::FlushIdat()
{
    // ReadChunks fills idatOffsets, and then idatRemaining counts unread bytes, so an object used
    // for reading writes nothing here.
    if (idatRemaining == 0 || !idatOffsets.empty())
        return;
    BaseReadWrite::WriteDword(idatRemaining);
    BaseReadWrite::WriteDword(kIDAT);
    BaseReadWrite::WriteBytes(idatBuffer.data(), idatRemaining);
    BaseReadWrite::WriteDword(idatCrc);
    idatRemaining = 0;
}

void PngFileStruct::WriteHeader()
{
    BaseReadWrite::WriteBytes(kSignature, 8);
    QByteArray data;
    PutDword(data, width);
    PutDword(data, height);
    data.append(char(bitDepth)).append(char(colorType)).append(char(compressionMethod));
    data.append(char(filterMethod)).append(char(interlaceMethod));
    WriteChunk(kIHDR, data.constData(), data.size());
}

void PngFileStruct::WriteTime()
{
    const QDate date = modified.date();
    const QTime time = modified.time();
    const int year = date.year();
    // The year goes high byte first: 2024 (0x07E8) becomes 07 E8.
    const char data[7] = {char(year >> 8), char(year),          char(date.month()),  char(date.day()),
                          char(time.hour()), char(time.minute()), char(time.second())};
    WriteChunk(ktIME, data, 7);
}

void PngFileStruct::WriteSoftware()
{
    QByteArray data("Software");
    // The zero separates keyword and text; the text has no zero of its own because the chunk
    // length ends it.
    data.append('\0').append(SoftwareName());
    WriteChunk(ktEXt, data.constData(), data.size());
}

void PngFileStruct::WriteResolution(std::uint32_t x, std::uint32_t y)
{
    QByteArray data;
    PutDword(data, x);
    PutDword(data, y);
    // Unit 1 is the metre, the only one ReadResolution accepts.
    data.append(char(1));
    WriteChunk(kpHYs, data.constData(), data.size());
}

void PngFileStruct::WriteProfile(const SharedPtr<CMM::cProfile>& profile)
{
    if (!profile)
        return;
    const QByteArray name = ChunkKeyword(profile->GetDescription(), "ICC profile");
    const QByteArray icc = ProfileFileData(profile);
    if (icc.isEmpty())
        return;
    // The worst case for this input, so compress2 cannot run out of room. It takes the capacity in
    // packedSize and leaves the real size there for truncate.
    uLongf packedSize = compressBound(uLong(icc.size()));
    QByteArray packed(int(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(icc.constData()), uLong(icc.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return;
    packed.truncate(int(packedSize));
    QByteArray data = name;
    // The first zero ends the name, the second is the compression method, which ReadProfile
    // requires to be 0.
    data.append('\0').append('\0').append(packed);
    WriteChunk(kiCCP, data.constData(), data.size());
}

void PngFileStruct::WriteEnd()
{
    // Without data the CRC is that of the type alone.
    WriteChunk(kIEND, nullptr, 0);
}

} // namespace Ilvex::Document::FileFormat
