// The choice of direct decoder and the check of a layout before any plane
// or buffer is built from it.

#include "document/fileformat/tiff/TiffDirect.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/tiff/TiffDirectLayoutMath.h"
#include "document/fileformat/tiff/TiffDirectMembers.h"

namespace Ilvex::Document::FileFormat {

namespace {

// The largest raw row or tile: the decode calls count in 32-bit integers.
constexpr std::uint64_t kMaxRawBytes = (std::uint64_t(1) << 31) - 1;

// Counts colour slots only; the caller adds the alpha slot. Rgb and Lab leave the switch and share
// the final 3, so a model value outside the enum also counts as 3.
std::uint32_t ColorSlots(TiffColorModel model)
{
    switch (model) {
    case TiffColorModel::Gray:
        return 1;
    case TiffColorModel::Cmyk:
        return 4;
    case TiffColorModel::Rgb:
    case TiffColorModel::Lab:
        break;
    }
    return 3;
}

using Member = void (*)(BaseReadWrite&, const TiffDirectLayout&, TiffReadState&, TiffColorModel,
                        DataStorage::PixelPlane&, unsigned, DataStorage::BaseProgressData*);

// Returns null for a depth without a decoder, which ReadTiffDirect turns into an error. The float
// flag has no effect from 1 to 15 bits.
Member ChooseMember(std::uint32_t bits, bool floatSamples)
{
    // Entry i serves depth i + 1, so the order matters: 12 bits takes packed[11], ReadScaled12.
    static constexpr Member packed[] = {ReadScaled1,  ReadScaled2,  ReadScaled3,  ReadScaled4,  ReadScaled5,
                                        ReadScaled6,  ReadScaled7,  ReadScaled8,  ReadScaled9,  ReadScaled10,
                                        ReadScaled11, ReadScaled12, ReadScaled13, ReadScaled14, ReadScaled15};
    if (bits >= 1 && bits <= 15)
        return packed[bits - 1];
    switch (bits) {
    case 16:
        return floatSamples ? ReadScaled16Float : ReadScaled16Int;
    case 24:
        return floatSamples ? ReadScaled24Float : ReadScaled24Int;
    case 32:
        return floatSamples ? ReadScaled32Float : ReadScaled32Int;
    case 64:
        return floatSamples ? ReadScaled64Float : ReadScaled64Int;
    default:
        return nullptr;
    }
}

} // namespace

bool TiffDirectLayoutIsSound(const TiffDirectLayout& layout, TiffColorModel model)
{
    if (layout.width == 0 || layout.height == 0 || !IsImageSizeAllowed(layout.width, layout.height))
        return false;
    // This range is wider than the set of decoders: 20 bits passes here, but ChooseMember gives
    // null for it.
    if (layout.bitsPerSample < 1 || layout.bitsPerSample > 64)
        return false;
    if (layout.planarConfiguration != 1 && layout.planarConfiguration != 2)
        return false;
    const bool planar = layout.planarConfiguration == 2;
    const bool palette = layout.photometric == 3;
    // One extra sample at most is counted, since only the first becomes alpha.
    const std::uint32_t extra = layout.extraSamples ? 1 : 0;
    // Samples a pixel must have for the slots it fills.
    std::uint32_t needed = palette ? 1 + extra : ColorSlots(model) + extra;
    // Rgb with alpha needs 4 samples, Cmyk with alpha 5, a palette index with alpha 2. Surplus
    // samples are accepted.
    if (layout.samplesPerPixel < needed)
        return false;
    // Sample planes the passes read.
    const std::uint64_t planes = !planar ? 1 : needed;
    const TiffGeometry geometry(layout);
    std::uint64_t chunks = 0;
    if (layout.tiled) {
        if (layout.tileWidth == 0 || layout.tileLength == 0 || layout.tileWidth % 16 || layout.tileLength % 16 ||
            layout.tileDepth == 0)
            return false;
        if (geometry.RawTileBytes() > kMaxRawBytes)
            return false;
        // Planes come from the needed samples, not from samplesPerPixel, so surplus planes need no
        // offsets. A planar Rgb image of 3 x 2 tiles without alpha needs 6 x 3 = 18 entries.
        chunks = geometry.TilesAcross() * geometry.TilesDown() * planes;
    } else {
        if (geometry.RawRowBytes() > kMaxRawBytes)
            return false;
        chunks = geometry.StripsPerImage() * planes;
    }
    // Only the length of the list is tested, not where its offsets point; a longer list passes.
    return layout.offsets.size() >= chunks;
}

void ReadTiffDirect(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                    DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    const Member member = ChooseMember(layout.bitsPerSample, layout.floatSamples);
    // Thrown before the plane or the read state is touched, so both stay as the caller left them.
    if (!member)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
    member(stream, layout, state, model, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
