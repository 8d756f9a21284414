/*
 * Decodes a byte array under a hand-written layout and turns the resulting plane into numbers a
 * test can compare. A test fills a TiffDirectLayout, often from OneStrip, and passes it with the
 * bytes to Decode, which sets up the file structure through Apply and calls ReadScaled. Samples
 * then extracts one channel of the plane at a time. No directory is parsed on this path, so the
 * layout alone decides how the bytes are read.
 */
#pragma once

// Runs the direct decoders on bytes in memory with the directory fields
// given by hand (through TiffFileStruct::ReadScaled, so with the plain
// codec and the orientation step), and reads planes back as plain sample
// vectors.

#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace TiffDirectTest {

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

// Steps counted; a cancel once the given number of steps is done (0: never).
class CountingProgress : public DataStorage::BaseProgressData {
public:
    explicit CountingProgress(int cancelAfter) : cancelAfter_(cancelAfter) {}
    // Forwarded, so that both forms of step are counted and can trigger the cancel.
    void step() override { step(1); }
    void step(int n) override
    {
        steps += n;
        // Compared with >=, since a step of several units can jump over the limit: with
        // cancelAfter 3, two steps of 2 cancel at 4. The call only sets the inherited flag; it
        // does not throw.
        if (cancelAfter_ > 0 && steps >= cancelAfter_)
            cancel = true;
    }
    int steps = 0;

private:
    int cancelAfter_;
};

// The colour model the dispatcher derives from PhotometricInterpretation.
enum class TiffColorModel { Gray = 1, Rgb = 2, Cmyk = 3, Lab = 4 };

// The directory fields the decoders read.
struct TiffDirectLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerSample = 8;
    bool floatSamples = false;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t photometric = 1;
    std::uint32_t predictor = 1;
    std::uint32_t planarConfiguration = 1;
    std::uint32_t rowsPerStrip = 0;
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    std::uint32_t tileDepth = 1;
    // Byte offsets of the strips or tiles within the bytes given to Decode.
    std::vector<std::uint32_t> offsets;
    // Stands for a single extra sample; samplesPerPixel has to count it as well.
    bool extraSamples = false;
    std::vector<TiffColor> colorMap;
    std::uint32_t orientation = 1;
};

// Assigns every layout field, defaults included, so nothing set earlier in these members survives.
// Members without a counterpart in the layout, such as fillOrder, keep their values.
inline void Apply(const TiffDirectLayout& l, TiffFileStruct& t)
{
    t.imageWidth = l.width;
    t.imageLength = l.height;
    t.bitsPerSample = l.bitsPerSample;
    // SampleFormat codes of TIFF: 3 is IEEE floating point, 1 unsigned integer.
    t.sampleFormat = l.floatSamples ? 3 : 1;
    t.samplesPerPixel = l.samplesPerPixel;
    t.photometric = l.photometric;
    t.predictor = l.predictor;
    t.planarConfig = l.planarConfiguration;
    t.rowsPerStrip = l.rowsPerStrip;
    t.tiled = l.tiled;
    t.tileWidth = l.tileWidth;
    t.tileLength = l.tileLength;
    t.tileDepth = l.tileDepth;
    t.blockOffsets = l.offsets;
    // Cleared first, so that applying a layout twice does not list the extra sample twice.
    t.extraSamples.clear();
    // 2 is TIFF's code for unassociated alpha.
    if (l.extraSamples)
        t.extraSamples.push_back(2);
    t.colorMap = l.colorMap;
    t.orientation = l.orientation;
}

// Throws what the decoder throws; the plane, when given, keeps what the
// decoder wrote before a failure.
inline DataStorage::PixelPlane Decode(const QByteArray& bytes, const TiffDirectLayout& layout, TiffColorModel model,
                                      unsigned reduction = 1, std::uint16_t byteOrder = BaseReadWrite::LittleEndian,
                                      DataStorage::BaseProgressData* progress = nullptr,
                                      DataStorage::PixelPlane* keep = nullptr)
{
    // QBuffer needs a non-const array and keeps a pointer to it. The copy is declared before the
    // buffer, and the buffer before the file structure, so each outlives what uses it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct file(&buffer, byteOrder);
    Apply(layout, file);
    // Asked after Apply, because the answer depends on the fields just set. A logic_error keeps a
    // wrongly written test apart from a failure of the decoder.
    if (file.ColorSpaceId() != int(model))
        throw std::logic_error("the test's colour model does not match its photometric");
    DataStorage::PixelPlane local;
    // With keep the decoder writes straight into the caller's plane, so partial results remain
    // there when ReadScaled throws. The local plane would be lost with the exception.
    DataStorage::PixelPlane& plane = keep ? *keep : local;
    file.ReadScaled(plane, reduction, progress);
    return plane;
}

// Every sample of one channel as double, row by row.
inline std::vector<double> Samples(const DataStorage::PixelPlane& plane, ChannelId id)
{
    const int w = plane.width(), h = plane.height();
    std::vector<double> out;
    out.reserve(std::size_t(w) * h);
    // The type of the plane's first channel is taken for the requested one too; a plane without
    // channels is read as 8-bit.
    const DataStorage::ChannelType type = plane.pixelFormat().count() ? plane.pixelFormat().entry(0).type
                                                                      : DataStorage::ChannelType_UInt8;
    // A format with just this channel makes each fetched row a dense run of its samples.
    const DataStorage::PixelFormat format({id}, type);
    // Four bytes per pixel fit the widest sample read here, a 32-bit float.
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        // One row per call: the rectangle spans columns 0 to w and ends at y + 1.
        DataStorage::tGetData(plane, IRect(0, y, w, y + 1), row.data(), 0, format);
        for (int x = 0; x < w; ++x) {
            if (type == DataStorage::ChannelType_UInt8)
                out.push_back(row[x]);
            else if (type == DataStorage::ChannelType_UInt16) {
                std::uint16_t v;
                // The row is a byte vector, so wider samples are copied out instead of read
                // through a cast pointer.
                std::memcpy(&v, row.data() + 2 * x, 2);
                out.push_back(v);
            } else {
                // Any type other than the two integer ones is read as a 32-bit float. Values are
                // not rescaled: an 8-bit 255 comes back as 255.0, not 1.0.
                float v;
                std::memcpy(&v, row.data() + 4 * x, 4);
                out.push_back(v);
            }
        }
    }
    return out;
}

// One strip of rows starting at offset 0.
inline TiffDirectLayout OneStrip(std::uint32_t bits, std::uint32_t width, std::uint32_t height = 1,
                                 std::uint32_t samples = 1, std::uint32_t photometric = 1)
{
    // Fields not set here keep their defaults: unsigned samples, no predictor, chunky, untiled and
    // rowsPerStrip 0. Tests change them on the returned layout.
    TiffDirectLayout layout;
    layout.bitsPerSample = bits;
    layout.width = width;
    layout.height = height;
    layout.samplesPerPixel = samples;
    layout.photometric = photometric;
    layout.offsets = {0};
    return layout;
}

// The values' bytes as they lie in memory, without padding between them. On a little-endian
// machine the 16-bit value 0x1234 gives 34 12, which fits Decode's default byte order. T has to be
// a plain number type, as its object bytes are copied.
template <class T>
QByteArray HostBytes(std::initializer_list<T> values)
{
    QByteArray bytes;
    for (T v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

} // namespace TiffDirectTest
