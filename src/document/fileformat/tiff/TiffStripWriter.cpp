// Strip and tile writing: the directory goes at the end of the file with
// placeholder offsets and byte counts, the samples follow block by block
// through the stream's codec, and the real offsets and counts are patched
// in at the end. One row (strips) or one tile is held at a time.

#include "document/fileformat/tiff/TiffFileStruct.h"

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/metadata/TagDirectoryWriter.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffThumbnailTap.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// The largest position that the 32-bit offset and byte count fields of the directory can hold.
constexpr std::int64_t kClassicLimit = 0xFFFFFFFFll;
constexpr std::uint32_t kRowsPerRead = 16;
// Reads take more rows while they fit in this many bytes: every read visits
// each tile of its rows, at a cost per tile and channel.
constexpr std::uint64_t kReadBytes = 512 * 1024;

using WriteProgress = TiffDirectDetail::ProgressScope;

// Narrows a stream position to the 32 bits of an offset field. A negative position or one past
// kClassicLimit throws instead of wrapping round to a wrong offset. Some callers drop the result
// and use only the check.
std::uint32_t ClassicPosition(std::int64_t position)
{
    if (position < 0 || position > kClassicLimit)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return std::uint32_t(position);
}

// The layout of the samples written: the channels within the mask, one
// sample each, all of the sample type.
template <class T>
DataStorage::PixelFormat LayoutOf(const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    // The type follows T and not the plane, so tGetData delivers samples that fit the buffers of T
    // in the encoders. Anything but float and 16-bit counts as 8-bit.
    const DataStorage::ChannelType type = std::is_same_v<T, float>           ? DataStorage::ChannelType_Float
                                          : std::is_same_v<T, std::uint16_t> ? DataStorage::ChannelType_UInt16
                                                                             : DataStorage::ChannelType_UInt8;
    return DataStorage::PixelFormat(plane.channelMask(mask), type);
}

// One sample as the file holds it; slot is its place in the pixel layout.
template <class T, bool Lab>
inline T Convert(T value, std::uint32_t slot)
{
    if constexpr (std::is_same_v<T, float>) {
        // Every sample is clamped to 0..1 (a NaN stays NaN). Lab a and b are
        // then centred on 0, as the file holds them and as our reader takes
        // them back (it adds 0.5): a neutral colour is written as 0.
        float v = value;
        if (v < 0.0f)
            v = 0.0f;
        else if (v > 1.0f)
            v = 1.0f;
        // Slot 0 keeps 0..1, while slots 1 and 2 end up in -0.5..0.5. The shift follows the clamp,
        // which would otherwise cut off the negative half.
        if constexpr (Lab)
            if (slot == 1 || slot == 2)
                v -= 0.5f;
        (void)slot;
        return v;
    } else if constexpr (Lab) {
        // a and b go into the signed form of CIELab files.
        constexpr T flip = T(T(1) << (8 * sizeof(T) - 1));
        // Flipping the top bit subtracts half the range in two's complement: in 8 bits 128 becomes
        // 0, 0 becomes 0x80 (-128) and 255 becomes 0x7F (127).
        return slot == 1 || slot == 2 ? T(value ^ flip) : value;
    } else {
        (void)slot;
        return value;
    }
}

// Hands samples to the stream's encoder for their type. The count is narrowed to 32 signed bits,
// so one call has to stay below 2^31 samples.
template <class T>
void Encode(BaseReadWrite& stream, const T* samples, std::size_t count)
{
    if constexpr (std::is_same_v<T, float>)
        stream.EncodeFloats(samples, std::int32_t(count));
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        stream.EncodeWords(samples, std::int32_t(count));
    else
        stream.EncodeBytes(samples, std::int32_t(count));
}

// Gives null when the stream's codec is not a TiffCodec. The encoders then skip BeginStrip and
// BeginTile but still call Finish through the stream.
Codecs::TiffCodec* TiffCodecOf(BaseReadWrite& stream)
{
    return dynamic_cast<Codecs::TiffCodec*>(stream.GetCodec().get());
}

// Writes the strips in file order and records an offset and a byte count for each. With
// planarConfiguration 2 the image is walked once per sample: all strips of sample 0, then all of
// sample 1, and so on. Otherwise a single walk writes the samples interleaved.
template <class T, bool Lab>
void tEncodeStrips(TiffFileStruct& stream, const DataStorage::PixelPlane& plane, bool extraChannels,
                   int planarConfiguration, std::uint32_t rowsPerStrip, DataStorage::BaseProgressData* progress,
                   TiffThumbnailTap* tap)
{
    // 0x1FFE covers channel bits 1 to 12, and 0x3FFFE adds bits 13 to 17. WriteStrips counts its
    // samples with the same masks, and the two have to agree for the number of reserved blocks to
    // be right.
    const DataStorage::PixelFormat layout = LayoutOf<T>(plane, extraChannels ? 0x3FFFE : 0x1FFE);
    if (tap)
        tap->Begin(layout);
    const std::uint32_t w = std::uint32_t(plane.width());
    const std::uint32_t h = std::uint32_t(plane.height());
    const std::uint32_t s = std::uint32_t(layout.count());
    const std::uint32_t planes = planarConfiguration == 2 ? s : 1;
    // The total is one step per row and plane, so each path below has to step once for every row
    // it writes.
    const WriteProgress scope(progress, std::int64_t(h) * planes);
    // Rows are read several at a time: one read per row would visit every
    // tile of the row once for each of its rows.
    const std::uint64_t rowBytes = std::max<std::uint64_t>(std::uint64_t(w) * s * sizeof(T), 1);
    // Rows per read: as many as fit in kReadBytes, but at least 16 and never more than a strip.
    // Rows of 12000 bytes give 524288 / 12000 = 43, so a strip of 64 rows is read as 43 and then
    // 21. Rows of 160000 bytes would give 3 and are raised to 16.
    const std::uint32_t chunk = std::min<std::uint32_t>(
        std::max<std::uint32_t>(rowsPerStrip, 1),
        std::max<std::uint32_t>(kRowsPerRead, std::uint32_t(std::min<std::uint64_t>(kReadBytes / rowBytes, 1u << 16))));
    // Reads are always interleaved with all samples, even for separate planes; out holds one
    // converted row, of a single sample in the planar case.
    std::vector<T> rowsRead(std::size_t(w) * s * chunk, T(0));
    std::vector<T> out(planarConfiguration == 2 ? std::size_t(w) : std::size_t(w) * s);
    Codecs::TiffCodec* codec = TiffCodecOf(stream);
    const std::uint32_t strip = std::max<std::uint32_t>(rowsPerStrip, 1);
    // Interleaved integer samples other than Lab are stored as the plane
    // gives them.
    const bool asStored = planarConfiguration != 2 && !std::is_same_v<T, float> && !Lab;
    // The exact type is compared, so a codec derived from TiffCodec still gets its rows one by
    // one. The size limit keeps the count within the 32 bits that Encode passes on.
    const bool wholeRows = asStored && codec && typeid(*codec) == typeid(Codecs::TiffCodec) &&
                           std::uint64_t(chunk) * w * s * sizeof(T) < (std::uint64_t(1) << 30);
    for (std::uint32_t sample = 0; sample < planes; ++sample) {
        for (std::uint32_t y0 = 0; y0 < h; y0 += strip) {
            // The last strip takes what is left: 100 rows in strips of 32 give 32, 32, 32 and 4.
            // The codec is told this shorter number, not the nominal one.
            const std::uint32_t rows = std::min(strip, h - y0);
            const std::int64_t start = stream.Pos();
            stream.blockOffsets.push_back(ClassicPosition(start));
            stream.rowsPerStrip = rows;
            if (codec)
                codec->BeginStrip(rows);
            for (std::uint32_t y = y0; y < y0 + rows; ++y) {
                // The row's place in the buffer. It is 0 at the start of each strip and after
                // every chunk rows, which is when the buffer is refilled, so a read never crosses
                // into the next strip.
                const std::uint32_t k = (y - y0) % chunk;
                if (k == 0) {
                    const std::uint32_t n = std::min(chunk, y0 + rows - y);
                    DataStorage::tGetData(plane, IRect(0, int(y), int(w), int(y + n)), rowsRead.data(), 0, layout);
                    // Each planar pass reads the full pixels again, so the thumbnail takes them
                    // during the first pass only.
                    if (tap && sample == 0)
                        tap->Take(reinterpret_cast<const std::uint8_t*>(rowsRead.data()),
                                  std::size_t(w) * s * sizeof(T), 0, int(y), int(w), int(n));
                    // Uncompressed rows are the file's bytes one after the
                    // other: the rows read go out in one call.
                    if (wholeRows) {
                        Encode(stream, rowsRead.data(), std::size_t(n) * w * s);
                        for (std::uint32_t i = 0; i < n; ++i)
                            StepProgress(progress);
                        // Together with the loop's own increment this moves on by n rows, to the
                        // next refill or to the end of the strip.
                        y += n - 1;
                        continue;
                    }
                }
                const T* row = rowsRead.data() + std::size_t(k) * w * s;
                if (asStored) {
                    Encode(stream, row, std::size_t(w) * s);
                } else if (planarConfiguration == 2) {
                    // Picks one sample out of each interleaved pixel; its slot is the same for the
                    // entire row.
                    for (std::uint32_t x = 0; x < w; ++x)
                        out[x] = Convert<T, Lab>(row[std::size_t(x) * s + sample], sample);
                    Encode(stream, out.data(), out.size());
                } else {
                    // Here i % s is the slot, as out holds whole pixels of s samples.
                    for (std::size_t i = 0; i < out.size(); ++i)
                        out[i] = Convert<T, Lab>(row[i], std::uint32_t(i % s));
                    Encode(stream, out.data(), out.size());
                }
                StepProgress(progress);
            }
            // The end position is taken after Finish, so that bytes the codec puts out only on
            // finishing are part of the strip's count.
            stream.GetCodec()->Finish();
            const std::int64_t end = stream.Pos();
            // With start and end both within the limit, their difference fits the 32-bit count.
            ClassicPosition(end);
            stream.blockByteCounts.push_back(std::uint32_t(end - start));
        }
    }
}

// JPEG tile padding takes the nearest pixel inside the image: the padding
// is never shown, and zeros next to the image's last pixels would ring into
// them.
template <class T>
void RepeatEdges(T* out, std::size_t rowSamples, std::size_t perPixel, std::uint32_t columns, std::uint32_t rows,
                 std::uint32_t tileRows)
{
    // Without a column or a row inside the image there is nothing to repeat, and columns - 1 or
    // rows - 1 would wrap round.
    if (columns == 0 || rows == 0)
        return;
    // Extends each image row to the right. With 5 columns of 3 samples in a tile 16 wide, samples
    // 12 to 14 are copied to 15 to 17, 18 to 20 and on up to 47.
    for (std::uint32_t r = 0; r < rows; ++r) {
        T* line = out + std::size_t(r) * rowSamples;
        const T* last = line + std::size_t(columns - 1) * perPixel;
        for (std::size_t at = std::size_t(columns) * perPixel; at + perPixel <= rowSamples; at += perPixel)
            std::copy(last, last + perPixel, line + at);
    }
    // The rows below copy the last image row. It has to be extended already, as this also fills
    // the corner to the lower right.
    for (std::uint32_t r = rows; r < tileRows; ++r)
        std::copy(out + std::size_t(rows - 1) * rowSamples, out + std::size_t(rows) * rowSamples,
                  out + std::size_t(r) * rowSamples);
}

// The tile counterpart of tEncodeStrips, with the same order of planes and the same record of
// offsets and counts. Every tile is written at its full size, with padding beyond the right and
// lower edges of the image.
template <class T, bool Lab>
void tEncodeTiles(TiffFileStruct& stream, const DataStorage::PixelPlane& plane, bool extraChannels,
                  int planarConfiguration, std::uint32_t tileWidth, std::uint32_t tileHeight,
                  DataStorage::BaseProgressData* progress, TiffThumbnailTap* tap)
{
    const DataStorage::PixelFormat layout = LayoutOf<T>(plane, extraChannels ? 0x3FFFE : 0x1FFE);
    if (tap)
        tap->Begin(layout);
    const std::uint32_t w = std::uint32_t(plane.width());
    const std::uint32_t h = std::uint32_t(plane.height());
    const std::uint32_t s = std::uint32_t(layout.count());
    const std::uint32_t tw = std::max<std::uint32_t>(tileWidth, 1);
    const std::uint32_t th = std::max<std::uint32_t>(tileHeight, 1);
    const std::uint32_t planes = planarConfiguration == 2 ? s : 1;
    // Rounded up, so a partly filled tile counts: a width of 1000 in tiles of 256 gives 1255 / 256
    // = 4 across.
    const std::int64_t across = (std::int64_t(w) + tw - 1) / tw;
    const std::int64_t down = (std::int64_t(h) + th - 1) / th;
    const WriteProgress scope(progress, across * down * planes);
    // tile receives the read with all samples of each pixel, while out holds what goes to the
    // file: everything, or one sample per pixel for separate planes.
    std::vector<T> tile(std::size_t(tw) * th * s, T(0));
    const std::size_t rowSamples = planarConfiguration == 2 ? std::size_t(tw) : std::size_t(tw) * s;
    std::vector<T> out(rowSamples * th);
    Codecs::TiffCodec* codec = TiffCodecOf(stream);
    const unsigned stride = unsigned(std::size_t(tw) * s * sizeof(T));
    for (std::uint32_t sample = 0; sample < planes; ++sample) {
        for (std::uint32_t y0 = 0; y0 < h; y0 += th) {
            for (std::uint32_t x0 = 0; x0 < w; x0 += tw) {
                const std::int64_t start = stream.Pos();
                stream.blockOffsets.push_back(ClassicPosition(start));
                if (codec)
                    codec->BeginTile(tw, th);
                // The clipped read leaves the part outside the image alone:
                // that part is padding and written as zeros.
                if (x0 + tw > w || y0 + th > h)
                    std::fill(tile.begin(), tile.end(), T(0));
                // The rectangle has the full tile size even past the edge. The stride in bytes
                // keeps each row at its place in the tile when fewer columns are delivered.
                DataStorage::tGetData(plane, IRect(int(x0), int(y0), int(x0 + tw), int(y0 + th)), tile.data(), stride,
                                      layout);
                // The thumbnail gets the part inside the image only, with the stride of the full
                // tile to step over the padding.
                if (tap && sample == 0)
                    tap->Take(reinterpret_cast<const std::uint8_t*>(tile.data()), stride, int(x0), int(y0),
                              int(std::min(tw, w - x0)), int(std::min(th, h - y0)));
                if (planarConfiguration == 2) {
                    for (std::size_t i = 0; i < std::size_t(tw) * th; ++i)
                        out[i] = Convert<T, Lab>(tile[i * s + sample], sample);
                } else {
                    for (std::size_t i = 0; i < tile.size(); ++i)
                        out[i] = Convert<T, Lab>(tile[i], std::uint32_t(i % s));
                }
                // Convert has turned the zeros of the padding into 0x80 (8 bits), 0x8000 (16 bits)
                // or -0.5 (float) for a and b, so they are set back to 0 after the conversion.
                if constexpr (Lab) {
                    // The padding stays zero in the file, not in the plane's
                    // unsigned form.
                    const std::size_t perPixel = planarConfiguration == 2 ? 1 : s;
                    const std::uint32_t inside = std::min(tw, w - x0);
                    for (std::uint32_t r = 0; r < th; ++r) {
                        T* line = out.data() + std::size_t(r) * rowSamples;
                        // In rows of the image the fill starts after the last inside pixel; rows
                        // below the image are cleared from their first sample.
                        const std::size_t from = y0 + r < h ? std::size_t(inside) * perPixel : 0;
                        std::fill(line + from, line + rowSamples, T(0));
                    }
                }
                // Comes after the zero fill for Lab, whose padding it replaces. In the other order
                // the repeated pixels would be wiped out again.
                if (stream.compression == 7)
                    RepeatEdges(out.data(), rowSamples, planarConfiguration == 2 ? 1 : s, std::min(tw, w - x0),
                                std::min(th, h - y0), th);
                // One codec call per tile row, so that run-length codes stay
                // within a row.
                for (std::uint32_t r = 0; r < th; ++r)
                    Encode(stream, out.data() + std::size_t(r) * rowSamples, rowSamples);
                stream.GetCodec()->Finish();
                const std::int64_t end = stream.Pos();
                ClassicPosition(end);
                stream.blockByteCounts.push_back(std::uint32_t(end - start));
                StepProgress(progress);
            }
        }
    }
}

// True only if channels 9, 10 and 11 (0xE00) are exactly those present among bits 1 to 12. Extra
// channels from bit 13 on make no difference, but a further channel below that makes the plane
// count as not Lab.
bool IsLab(const DataStorage::PixelPlane& plane)
{
    return plane.channelMask(0x1FFE) == 0xE00;
}

// One type is written for all channels. If commonType gives 0, the type of the colour channels
// decides, and tGetData is asked for the other channels in that type as well.
DataStorage::ChannelType SampleType(const DataStorage::PixelPlane& plane)
{
    const DataStorage::ChannelType common = plane.commonType();
    return common != 0 ? common : plane.colorChannelType();
}

// Appends count zero values to the named node.
void Reserve(const ContainerNodePtr& directory, const char* name, std::int64_t count)
{
    // A node without a name means that the directory had no such entry, so it is named and added
    // before it gets values.
    DataNodePtr node = GetChildData(directory, name);
    if (node->name.isEmpty()) {
        node->name = name;
        PutChildData(directory, node);
    }
    for (std::int64_t i = 0; i < count; ++i)
        AddDataNodeValue(node, 0u);
}

} // namespace

namespace {

// Directory first, then the blocks, then the patches.
template <class Run>
void WriteBlocks(TiffFileStruct& stream, const ContainerNodePtr& directory, const char* offsetsName,
                 const char* countsName, std::int64_t blocks, std::uint32_t* nextLink, Run run)
{
    // The directory is written with its final size, so both entries need one value per block
    // beforehand. The count must equal the number of blocks that run records, because the patches
    // below write one dword for each.
    Reserve(directory, offsetsName, blocks);
    Reserve(directory, countsName, blocks);
    const std::int64_t before = stream.Size();
    // Checked before any byte of the directory goes out.
    if (before >= kClassicLimit)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    stream.Seek(before);
    std::vector<std::uint32_t> positions;
    std::uint32_t next = 0, offsetsAt = 0, countsAt = 0;
    // Reports back where the values of the two entries lie in the file, which the patches at the
    // end need.
    WriteTiffExifDirectories(directory, stream, positions, &next, &offsetsAt, &countsAt);
    ClassicPosition(stream.Size());
    if (nextLink)
        *nextLink = next;
    // The lists may hold the blocks of an earlier directory; left in place, those would be patched
    // into this one.
    stream.blockOffsets.clear();
    stream.blockByteCounts.clear();
    stream.Seek(stream.Size());
    run();
    // run has collected the real positions in block order, which is the order of the reserved
    // values, so they simply overwrite the zeros one after the other.
    stream.Seek(offsetsAt);
    for (std::uint32_t v : stream.blockOffsets)
        stream.WriteDword(v);
    stream.Seek(countsAt);
    for (std::uint32_t v : stream.blockByteCounts)
        stream.WriteDword(v);
    // Leaves the stream at its end and not behind the patched counts, so that a following write
    // appends.
    stream.Seek(stream.Size());
}

} // namespace

// Works out the number of strips, then has WriteBlocks write the directory and run the encoder for
// the plane's type. Type and Lab are settled once here as template arguments, and a type other
// than float and 16-bit goes out as 8-bit.
void TiffFileStruct::WriteStrips(const ContainerNodePtr& directory, const DataStorage::PixelPlane& plane,
                                 bool extraChannels, int planarConfiguration, std::uint32_t rowsPerStrip_,
                                 std::uint32_t* nextLink, DataStorage::BaseProgressData* progress,
                                 TiffThumbnailTap* tap)
{
    const std::int64_t samples = std::popcount(plane.channelMask(extraChannels ? 0x3FFFE : 0x1FFE));
    const std::uint32_t strip = std::max<std::uint32_t>(rowsPerStrip_, 1);
    // Rounded up for a short last strip: 1000 rows in strips of 64 give 1063 / 64 = 16, and three
    // separate planes make 48 blocks.
    const std::int64_t perPlane = (std::int64_t(plane.height()) + strip - 1) / strip;
    const std::int64_t blocks = perPlane * (planarConfiguration == 2 ? samples : 1);
    const DataStorage::ChannelType type = SampleType(plane);
    const bool lab = IsLab(plane);
    WriteBlocks(*this, directory, "StripOffsets", "StripByteCounts", blocks, nextLink, [&] {
        if (type == DataStorage::ChannelType_Float && lab)
            tEncodeStrips<float, true>(*this, plane, extraChannels, planarConfiguration, strip, progress, tap);
        else if (type == DataStorage::ChannelType_Float)
            tEncodeStrips<float, false>(*this, plane, extraChannels, planarConfiguration, strip, progress, tap);
        else if (type == DataStorage::ChannelType_UInt16 && lab)
            tEncodeStrips<std::uint16_t, true>(*this, plane, extraChannels, planarConfiguration, strip, progress, tap);
        else if (type == DataStorage::ChannelType_UInt16)
            tEncodeStrips<std::uint16_t, false>(*this, plane, extraChannels, planarConfiguration, strip, progress, tap);
        else if (lab)
            tEncodeStrips<std::uint8_t, true>(*this, plane, extraChannels, planarConfiguration, strip, progress, tap);
        else
            tEncodeStrips<std::uint8_t, false>(*this, plane, extraChannels, planarConfiguration, strip, progress, tap);
    });
}

// As WriteStrips, for tiles. Sizes of 0 are raised to 1 before they divide, and the encoder gets
// the same raised values, so its loops produce the number of tiles reserved here.
void TiffFileStruct::WriteTiles(const ContainerNodePtr& directory, const DataStorage::PixelPlane& plane,
                                bool extraChannels, int planarConfiguration, std::uint32_t tileWidth_,
                                std::uint32_t tileHeight_, std::uint32_t* nextLink,
                                DataStorage::BaseProgressData* progress, TiffThumbnailTap* tap)
{
    const std::int64_t samples = std::popcount(plane.channelMask(extraChannels ? 0x3FFFE : 0x1FFE));
    const std::uint32_t tw = std::max<std::uint32_t>(tileWidth_, 1);
    const std::uint32_t th = std::max<std::uint32_t>(tileHeight_, 1);
    // 1000 x 600 pixels in tiles of 256 x 256 give 4 x 3 = 12 tiles per plane. An empty plane
    // gives 0, and the encoder's loops then write none.
    const std::int64_t perPlane = ((std::int64_t(plane.width()) + tw - 1) / tw) * ((std::int64_t(plane.height()) + th - 1) / th);
    const std::int64_t blocks = perPlane * (planarConfiguration == 2 ? samples : 1);
    const DataStorage::ChannelType type = SampleType(plane);
    const bool lab = IsLab(plane);
    WriteBlocks(*this, directory, "TileOffsets", "TileByteCounts", blocks, nextLink, [&] {
        if (type == DataStorage::ChannelType_Float && lab)
            tEncodeTiles<float, true>(*this, plane, extraChannels, planarConfiguration, tw, th, progress, tap);
        else if (type == DataStorage::ChannelType_Float)
            tEncodeTiles<float, false>(*this, plane, extraChannels, planarConfiguration, tw, th, progress, tap);
        else if (type == DataStorage::ChannelType_UInt16 && lab)
            tEncodeTiles<std::uint16_t, true>(*this, plane, extraChannels, planarConfiguration, tw, th, progress, tap);
        else if (type == DataStorage::ChannelType_UInt16)
            tEncodeTiles<std::uint16_t, false>(*this, plane, extraChannels, planarConfiguration, tw, th, progress, tap);
        else if (lab)
            tEncodeTiles<std::uint8_t, true>(*this, plane, extraChannels, planarConfiguration, tw, th, progress, tap);
        else
            tEncodeTiles<std::uint8_t, false>(*this, plane, extraChannels, planarConfiguration, tw, th, progress, tap);
    });
}

} // namespace Ilvex::Document::FileFormat
