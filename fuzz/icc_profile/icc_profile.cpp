// Fuzz target: an ICC profile read from memory. When it loads, it is written
// back and read again, and transforms from it and to it (sRGB and Lab on the
// other side, and as a proofing profile) convert a few pixels in 8-bit,
// 16-bit and float layouts, through the transform cache and the converters
// that the conversion entry uses.
//
// The header's rendering intent picks the intent; the first bytes of the
// profile ID pick precalculation, proofing and the transform flags, so that
// the fuzzer can reach every transform option without disturbing the tag
// structure.

#include "../FuzzQuiet.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/transform/XForm.h"
#include "cmm/registry/XFormCache.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

// Malformed profiles make the engine log a trace each; only fatal messages
// (broken invariants) matter here, and they end the run.
using FuzzSupport::QuietHandler;

struct Fixed {
    cProfile::ptr_t srgb;
    cProfile::ptr_t lab;
    DataStorage::cManagerCMM_XForm* cache = nullptr;
};

const Fixed& Shared()
{
    static const Fixed fixed = [] {
        qInstallMessageHandler(QuietHandler);
        Fixed f;
        f.srgb = CreateSRGBProfile();
        const sCIExyY d50 = XYZToxyY(D50XYZ);
        f.lab = CreateLabProfile(&d50);
        f.cache = new DataStorage::cManagerCMM_XForm();
        return f;
    }();
    return fixed;
}

// The layout of a colour space's pixels; 0 when the engine has no layout for it.
CMMFormat FormatOf(std::uint32_t space, int sampleType)
{
    const int channels = ChannelsOfColorSpace(space);
    if (channels < 1 || channels > 15)
        return 0;
    return MakeCMMFormat(ColorSpaceCode(space), channels, 0, sampleType);
}

// Sample values as fractions of full scale: the ends, the middle, a ramp and
// values a little outside the range (float layouts clip them).
constexpr double kValues[] = {0.0, 1.0, 0.5, 0.25, 0.75, 0.1, 0.9, 0.333, -0.25, 1.25};
constexpr int kPixels = 10;

void FillPixels(CMMFormat format, std::vector<std::uint8_t>& pixels)
{
    const cColorFormat f(format);
    const int values = f.ValueCount();
    pixels.assign(std::size_t(f.PixelSize()) * kPixels, 0);
    const bool lab = f.ColorSpace() == CMMSpace_Lab;
    for (int p = 0; p < kPixels; ++p) {
        for (int c = 0; c < values; ++c) {
            double v = kValues[(p + 3 * c) % kPixels];
            std::uint8_t* at = pixels.data() + std::size_t(p) * f.PixelSize() + std::size_t(c) * f.SampleSize();
            if (f.SampleType() == CMMSample_Float) {
                if (lab)
                    v = c == 0 ? v * 100.0 : v * 255.0 - 128.0;
                const float x = float(v);
                std::memcpy(at, &x, 4);
            } else {
                v = v < 0 ? 0 : v > 1 ? 1 : v;
                if (f.SampleType() == CMMSample_UInt8) {
                    *at = std::uint8_t(std::lround(v * 255));
                } else {
                    const std::uint16_t x = std::uint16_t(std::lround(v * 65535));
                    std::memcpy(at, &x, 2);
                }
            }
        }
    }
}

// Builds (or finds) the transform through the cache and converts the pixels
// with the converter the conversion entry would choose.
void Run(const cProfile::ptr_t& input, CMMFormat inFormat, const cProfile::ptr_t& output, CMMFormat outFormat,
         int intent, int flags, const cProfile::ptr_t& proof = {}, int proofIntent = Intent_AbsoluteColorimetric)
{
    if (!input || inFormat == 0 || outFormat == 0)
        return;
    if (!output && input->deviceClass != SigOf("link"))
        return;
    DataStorage::sXFormOptions options;
    options.intent = intent;
    options.flags = flags;
    options.proofProfile = proof;
    options.proofIntent = proofIntent;
    const cXForm::ptr_t xform = Shared().cache->GetXForm(input, inFormat, output, outFormat, options);
    if (!xform || !xform->IsValid())
        return;
    const cProcessing::ptr_t processing = DataStorage::CreateDefCMMProcessing(xform);
    if (!processing)
        return;
    std::vector<std::uint8_t> in;
    FillPixels(xform->InputFormat, in);
    std::vector<std::uint8_t> out(std::size_t(cColorFormat(xform->OutputFormat).PixelSize()) * kPixels, 0);
    processing->Convert(in.data(), out.data(), kPixels);
    // One pixel at a time too: converters may treat runs and single pixels apart.
    const std::size_t inSize = std::size_t(cColorFormat(xform->InputFormat).PixelSize());
    const std::size_t outSize = std::size_t(cColorFormat(xform->OutputFormat).PixelSize());
    processing->Convert(in.data() + 3 * inSize, out.data() + 3 * outSize, 1);
}

void Exercise(const cProfile::ptr_t& p, const std::uint8_t* id)
{
    const Fixed& fx = Shared();
    (void)p->GetDescription();
    sMatrix3 chad;
    (void)p->GetChad(chad);
    (void)p->HasMatrixShaper();
    for (int intent = 0; intent < 4; ++intent)
        for (int direction = 0; direction < 3; ++direction)
            (void)p->SupportsIntent(intent, direction);

    const int intent = int(p->renderingIntent & 3u);
    // Transforms run unprecalculated by default: precalculated grids and the
    // proofing tables take far longer to build, so the profile ID asks for
    // them (byte 3: bit 0 precalculated, bit 1 proofing, bit 2 gamut check),
    // with the flags of bytes 0 and 1.
    const int idFlags = int((std::uint32_t(id[0]) | std::uint32_t(id[1]) << 8) & 0xFFFu);
    const bool precalc = id[3] & 1;
    const bool proofing = id[3] & 2;
    // Proofing precalculates at the low resolution too, unless the flags
    // ask for no grid at all.
    const int proofGrid = (idFlags & XFormFlag_NoPrecalc) ? 0 : XFormFlag_LowResPrecalc;
    const int proofFlags = (idFlags & ~(XFormFlag_GamutCheck | XFormFlag_HighResPrecalc)) | proofGrid
                           | XFormFlag_SoftProofing | ((id[3] & 4) ? XFormFlag_GamutCheck : 0);
    std::vector<int> flagSets = {XFormFlag_NoPrecalc};
    // Precalculated grids at the low resolution: the same code at a fraction
    // of the time.
    if (precalc)
        flagSets.push_back((idFlags & ~(XFormFlag_NoPrecalc | XFormFlag_HighResPrecalc)) | XFormFlag_LowResPrecalc);

    const CMMFormat own16 = FormatOf(p->colorSpace, CMMSample_UInt16);
    const CMMFormat own8 = FormatOf(p->colorSpace, CMMSample_UInt8);
    const CMMFormat ownF = FormatOf(p->colorSpace, CMMSample_Float);

    if (p->deviceClass == SigOf("link")) {
        const CMMFormat out16 = FormatOf(p->pcs, CMMSample_UInt16);
        const CMMFormat outF = FormatOf(p->pcs, CMMSample_Float);
        for (int flags : flagSets) {
            Run(p, own16, {}, out16, intent, flags);
            Run(p, ownF, {}, outF, intent, flags);
        }
        return;
    }

    for (int flags : flagSets) {
        // From the profile.
        Run(p, own16, fx.srgb, Formats::RGB16, intent, flags);
        Run(p, ownF, fx.lab, Formats::LabF, intent, flags);
        // To the profile.
        Run(fx.srgb, Formats::RGB8, p, own8, intent, flags);
        Run(fx.lab, Formats::Lab16, p, own16, intent, flags);
    }
    // As the proofing profile between two sRGB sides.
    if (proofing)
        Run(fx.srgb, Formats::RGB16, fx.srgb, Formats::RGB16, intent, proofFlags, p, int(id[2] & 3u));
    // A transform from the profile to itself (same object on both sides).
    Run(p, own16, p, own16, intent, XFormFlag_NoPrecalc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fixed& fx = Shared();
    if (size > (std::size_t(1) << 22))
        return 0; // profiles of the corpus are far smaller; keeps runs quick
    cProfile::ptr_t profile(new cProfile());
    // A load that fails says why, for the one who read the data to say it;
    // one that reads has no fault.
    const bool loaded = profile->LoadFromMemory(data, unsigned(size));
    if (loaded != profile->LoadFault().isEmpty()) {
        std::fprintf(stderr, "a load that %s gives the fault \"%s\"\n", loaded ? "reads" : "fails",
                     qUtf8Printable(profile->LoadFault()));
        std::abort();
    }
    if (!loaded)
        return 0;

    // The ID as read (writing the profile computes a new one).
    std::uint8_t id[16];
    std::memcpy(id, profile->profileId, sizeof id);

    // What we read we can write, and what we wrote we can read.
    const QByteArray written = profile->ToByteArray();
    if (written.isEmpty()) {
        std::fprintf(stderr, "a loaded profile could not be written\n");
        std::abort();
    }
    cProfile::ptr_t reread(new cProfile());
    if (!reread->LoadFromMemory(written.constData(), unsigned(written.size()))) {
        std::fprintf(stderr, "a profile written from a loaded one does not load\n");
        std::abort();
    }
    if (reread->TagCount() != profile->TagCount()) {
        std::fprintf(stderr, "written profile has %d tags, the loaded one %d\n", reread->TagCount(),
                     profile->TagCount());
        std::abort();
    }

    Exercise(profile, id);
    fx.cache->Cleanup();
    return 0;
}
