// Fuzz target: LUT files. The first byte chooses ".cube" (even) or ".3dl"
// (odd); the rest is written to a file of that suffix and read as the
// library reads a LUT file. A LUT that reads is applied to sixteen pixels
// of 8-bit and float planes with both interpolations, and written back in
// both formats; nothing may crash or read outside its tables.

#include "../FuzzInputFile.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/lut/Lut3DKernel.h"
#include "document/lut/LutFiles.h"

#include <QBuffer>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

void applyToPlanes(const LutPtr& lut, const std::uint8_t* data, std::size_t size)
{
    for (DataStorage::ChannelType type : {DataStorage::ChannelType_UInt8, DataStorage::ChannelType_Float}) {
        const std::uint32_t rgba = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) |
                                   channelBit(ChannelId_Blue) | channelBit(ChannelId_Alpha);
        DataStorage::PixelPlane plane(rgba, type, ISize(4, 4));
        RectRegion all;
        all.add(plane.rect());
        for (bool trilinear : {false, true}) {
            DataStorage::PixelPlane out(rgba, type, plane.size());
            ApplyLut3D(lut, trilinear, plane, out, all, nullptr);
            ApplyLut3D(lut, trilinear, plane, plane, all, nullptr);
        }
    }
    // Single triples from the input's bytes too: NaN, infinities, huge values.
    for (std::size_t i = 0; i + 12 <= size && i < 16 * 12; i += 12) {
        float v[3];
        std::memcpy(v, data + i, 12);
        float out[3];
        lut->MapInput(v, out, false);
        lut->MapInput(v, out, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool cube = (data[0] & 1) == 0;
    const QString& path = FuzzSupport::InputFile("lut-files", cube ? ".cube" : ".3dl");
    if (!FuzzSupport::WriteInputFile(path, data + 1, size - 1))
        return 0;
    Lut3DParams record;
    record.name = QStringLiteral("fuzz");
    record.lut = std::make_shared<cLUT_1D3_3D>();
    const LutReadResult read = ReadLutFileAt(path, record);
    if (!read.attempted)
        std::abort();
    if (!read.ok)
        return 0;
    const cLUT_1D3_3D& lut = *record.lut;
    // What a successful read promises the kernel.
    if (lut.apply1D && (lut.size1D < 1 || lut.curves[0].size() != std::size_t(lut.size1D)))
        std::abort();
    const std::size_t n = std::size_t(lut.grid.size());
    if (lut.apply3D && (n < 1 || lut.grid.data.size() != 3 * n * n * n))
        std::abort();
    applyToPlanes(record.lut, data + 1, size - 1);
    for (bool asCube : {true, false}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly | QIODevice::Text);
        if (asCube)
            WriteCubeFile(buffer, record);
        else
            Write3dlFile(buffer, record);
    }
    return 0;
}
