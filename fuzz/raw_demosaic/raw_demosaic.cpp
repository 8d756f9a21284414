// Fuzz target: the demosaicing operations on planes of 1 to 24 columns and
// rows with any pattern bytes. The first bytes choose the operation (Bayer,
// SuperCCD with the resample after it, X-Trans, four-colour, or the
// resample alone), the size and the pattern length; the pattern bytes and
// the samples follow. Every output sample must be finite, and the plane
// must keep its size unless the resample ran on a plane it accepts.

#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"
#include "document/fileformat/raw/RawDemosaic.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

constexpr std::uint32_t kRgb = (1u << ChannelId_Red) | (1u << ChannelId_Green)
                               | (1u << ChannelId_Blue);
constexpr std::uint32_t kGcmy = (1u << ChannelId_Green) | (1u << ChannelId_Cyan)
                                | (1u << ChannelId_Magenta) | (1u << ChannelId_Yellow);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    FuzzSupport::ByteReader in(data, size);
    const int op = in.get<std::uint8_t>() % 5;
    const int w = 1 + in.get<std::uint8_t>() % 24;
    const int h = 1 + in.get<std::uint8_t>() % 24;
    const int patternLength = in.get<std::uint8_t>() % 40;
    QByteArray pattern;
    for (int i = 0; i < patternLength; ++i)
        pattern.append(char(in.get<std::uint8_t>()));

    const std::uint32_t mask = op == 3 ? kGcmy : kRgb;
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_Float);
    DataStorage::PixelPlane plane(mask, DataStorage::ChannelType_Float, ISize(w, h));
    const std::size_t count = std::size_t(w) * std::size_t(h) * std::size_t(format.count());
    std::vector<float> samples(count);
    for (float& v : samples)
        v = float(in.get<std::uint16_t>()) / 32768.f; // 0 to 2, past the nominal range too
    DataStorage::tSetData(plane, IRect(0, 0, w, h), samples.data(), 0, format);

    switch (op) {
    case 0:
        RawDeMosaicBayer(plane, pattern, nullptr);
        break;
    case 1:
        RawDeMosaicSuperCCD(plane, pattern, nullptr);
        RawSuperCCDResample(plane, nullptr);
        break;
    case 2:
        RawDeMosaicXTrans(plane, pattern, nullptr);
        break;
    case 3:
        RawDeMosaicGMCY(plane, pattern, nullptr);
        break;
    default:
        RawSuperCCDResample(plane, nullptr);
        break;
    }

    const bool resampled = (op == 1 || op == 4) && w >= 8 && h >= 6;
    if (!resampled && (plane.width() != w || plane.height() != h))
        Fail("plane size changed");
    if (resampled && (plane.width() != int(float(w) * 0.70710677f + 0.5f)
                      || plane.height() != int(float(h) * 1.4142135f + 0.5f)))
        Fail("resampled size");
    std::vector<float> out(std::size_t(plane.width()) * std::size_t(plane.height()) * std::size_t(format.count()));
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    for (float v : out)
        if (!std::isfinite(v))
            Fail("sample not finite");
    return 0;
}
