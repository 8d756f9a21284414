// Texture-tile converters: every input layout of the GPU view into its two
// texture layouts (bytes B, G, R, A and B, G, R).
//
// Layout changes are checked exactly with a recording pixel operation that
// returns its input words: the words each input reaches the transform with
// and the bytes each output gets are hand-computed from the sample rules.
// Real colour transforms (sRGB, gray, Lab, CMYK into a display profile) are
// checked against lcms2, the independent reference, within a tolerance
// justified where it is declared.

#include "IccTestSupport.h"
#include "LcmsOracle.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/transform/ColorFormat.h"
#include "cmm/transform/Processing.h"
#include "cmm/converters/TextureConverters.h"
#include "cmm/transform/XForm.h"
#include "gpu/TextureGrid.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex;
using CMM::cProcessing;
using CMM::cProfile;
using CMM::cXForm;
namespace F = Ilvex::CMM::Formats;
using Ilvex::DataStorage::TextureBGR8;
using Ilvex::DataStorage::TextureBGRA8;

namespace {

// ---- a transform whose pixel operation is chosen by the test ----------------------

struct TestXForm : cXForm {
    // Words 0..4 of every working input pixel the operation saw.
    mutable std::vector<std::array<std::uint16_t, 5>> seen;
    // Output words of Fixed.
    std::uint16_t fixed[3] = {0, 0, 0};
    bool* destroyed = nullptr;

    ~TestXForm() override
    {
        if (destroyed)
            *destroyed = true;
    }

    // Returns its input colour words and scribbles on the words after them,
    // which the converter must replace by the carried extra word.
    void Identity(const std::uint16_t* in, std::uint16_t* out) const
    {
        seen.push_back({in[0], in[1], in[2], in[3], in[4]});
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0x1234;
        out[4] = 0x4321;
    }
    void Fixed(const std::uint16_t* in, std::uint16_t* out) const
    {
        seen.push_back({in[0], in[1], in[2], in[3], in[4]});
        std::copy(std::begin(fixed), std::end(fixed), out);
        out[3] = 0x1234;
    }
};

SharedPtr<TestXForm> MakeXForm(CMMFormat in, CMMFormat out, void (TestXForm::*op)(const std::uint16_t*, std::uint16_t*) const = &TestXForm::Identity)
{
    SharedPtr<TestXForm> x(new TestXForm());
    x->InputFormat = in;
    x->OutputFormat = out;
    x->Eval = static_cast<cXForm::EvalFn>(op);
    return x;
}

cProcessing::ptr_t Create(const SharedPtr<TestXForm>& x)
{
    return GPU::cTextureGrid::CreateTextureProcessing(cXForm::ptr_t(x.get()));
}

// Stores samples given as numbers in the code's sample type.
std::vector<std::uint8_t> Encode(CMMFormat code, const std::vector<double>& samples)
{
    const int size = CMM::FormatSampleSize(code);
    std::vector<std::uint8_t> bytes(samples.size() * std::size_t(size));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::uint8_t* p = bytes.data() + i * std::size_t(size);
        if (size == 1) {
            *p = std::uint8_t(samples[i]);
        } else if (size == 2) {
            const std::uint16_t v = std::uint16_t(samples[i]);
            std::memcpy(p, &v, 2);
        } else {
            const float v = float(samples[i]);
            std::memcpy(p, &v, 4);
        }
    }
    return bytes;
}

// ---- exact layout changes -----------------------------------------------------------

struct LayoutCase {
    const char* name;
    CMMFormat in;
    std::vector<double> samples;    // one input pixel, in stored order
    std::vector<std::uint16_t> words; // working words 0, 1, 2 and, with an extra, the extra word
    std::vector<std::uint8_t> bytes;  // the texture pixel
};

constexpr double kA = 128.0 / 255.0; // float Lab a* = b* = 0

// Widening: 8-bit x 257 (Lab x 256), 16-bit as is (Lab (v * 256 + 128) /
// 257), float x 65535 (Lab x 65280) rounded and clamped; the extra word is
// word 3, or word 4 for CMYK. Narrowing: (w + 127) / 257, stored B, G, R(, A).
const std::vector<LayoutCase>& LayoutCases()
{
    static const std::vector<LayoutCase> cases = {
        // into BGRA8
        {"RGBA8", F::RGBA8, {10, 20, 30, 40}, {2570, 5140, 7710, 10280}, {30, 20, 10, 40}},
        {"LabA8", F::LabA8, {255, 128, 128, 7}, {65280, 32768, 32768, 1799}, {127, 127, 254, 7}},
        {"GrayA8", F::GrayA8, {40, 200}, {10280, 10280, 10280, 51400}, {40, 40, 40, 200}},
        {"CMYKA8", F::CMYKA8, {1, 2, 3, 4, 5}, {257, 514, 771, 1285}, {3, 2, 1, 5}},
        {"RGBA16", F::RGBA16, {1000, 2000, 3000, 4000}, {1000, 2000, 3000, 4000}, {12, 8, 4, 16}},
        {"LabA16", F::LabA16, {65535, 32896, 32896, 130}, {65280, 32768, 32768, 130}, {127, 127, 254, 1}},
        {"GrayA16", F::GrayA16, {1000, 129}, {1000, 1000, 1000, 129}, {4, 4, 4, 0}},
        {"CMYKA16", F::CMYKA16, {1000, 2000, 3000, 4000, 65535}, {1000, 2000, 3000, 65535}, {12, 8, 4, 255}},
        {"RGBAF", F::RGBAF, {0.2, 0.4, 0.6, 1.0}, {13107, 26214, 39321, 65535}, {153, 102, 51, 255}},
        {"LabAF", F::LabAF, {1.0, kA, 0.25, 0.5}, {65280, 32768, 16320, 32768}, {63, 127, 254, 127}},
        {"GrayAF", F::GrayAF, {0.5, -0.25}, {32768, 32768, 32768, 0}, {127, 127, 127, 0}},
        {"CMYKAF", F::CMYKAF, {0.25, 0.5, 0.75, 1.0, 1.5}, {16384, 32768, 49151, 65535}, {191, 127, 64, 255}},
        {"BGRA8", F::BGRA8, {10, 20, 30, 40}, {7710, 5140, 2570, 10280}, {10, 20, 30, 40}},
        // into BGR8
        {"RGB8", F::RGB8, {10, 20, 30}, {2570, 5140, 7710}, {30, 20, 10}},
        {"Lab8", F::Lab8, {255, 128, 128}, {65280, 32768, 32768}, {127, 127, 254}},
        {"Gray8", F::Gray8, {40}, {10280, 10280, 10280}, {40, 40, 40}},
        {"CMYK8", F::CMYK8, {1, 2, 3, 4}, {257, 514, 771}, {3, 2, 1}},
        {"RGB16", F::RGB16, {1000, 2000, 3000}, {1000, 2000, 3000}, {12, 8, 4}},
        {"Lab16", F::Lab16, {65535, 32896, 32896}, {65280, 32768, 32768}, {127, 127, 254}},
        {"Gray16", F::Gray16, {386}, {386, 386, 386}, {1, 1, 1}},
        {"CMYK16", F::CMYK16, {1000, 2000, 3000, 4000}, {1000, 2000, 3000}, {12, 8, 4}},
        {"RGBF", F::RGBF, {0.25, 0.5, 0.75}, {16384, 32768, 49151}, {191, 127, 64}},
        {"LabF", F::LabF, {1.0, kA, 0.25}, {65280, 32768, 16320}, {63, 127, 254}},
        {"GrayF", F::GrayF, {1.2}, {65535, 65535, 65535}, {255, 255, 255}},
        {"CMYKF", F::CMYKF, {-0.1, 0.5, 1.0, 0.25}, {0, 32768, 65535}, {255, 127, 0}},
    };
    return cases;
}

class TextureLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Two pixels in one run: the words the transform sees, the bytes written,
// and nothing written past the run's last texture pixel.
TEST_P(TextureLayouts, WordsAndBytesAreExact)
{
    const LayoutCase& c = GetParam();
    const bool alpha = CMM::FormatExtras(c.in) > 0;
    const CMMFormat out = alpha ? TextureBGRA8 : TextureBGR8;
    const std::size_t outSize = alpha ? 4 : 3;
    const SharedPtr<TestXForm> x = MakeXForm(c.in, out);
    const cProcessing::ptr_t p = Create(x);
    ASSERT_TRUE(p);
    EXPECT_TRUE(DataStorage::IsTexturePair(c.in, out));

    const std::vector<std::uint8_t> pixel = Encode(c.in, c.samples);
    ASSERT_EQ(int(pixel.size()), CMM::cColorFormat(c.in).PixelSize());
    std::vector<std::uint8_t> src = pixel;
    src.insert(src.end(), pixel.begin(), pixel.end());
    std::vector<std::uint8_t> dst(2 * outSize + 4, 0xEE);
    p->Convert(src.data(), dst.data(), 2);

    ASSERT_EQ(x->seen.size(), 2u);
    const int extraWord = CMM::FormatColorSpace(c.in) == CMM::CMMSpace_CMYK ? 4 : 3;
    for (const auto& w : x->seen) {
        EXPECT_EQ(w[0], c.words[0]);
        EXPECT_EQ(w[1], c.words[1]);
        EXPECT_EQ(w[2], c.words[2]);
        if (alpha) {
            EXPECT_EQ(w[std::size_t(extraWord)], c.words[3]);
        }
    }
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < outSize; ++i)
            EXPECT_EQ(int(dst[k * outSize + i]), int(c.bytes[i])) << "pixel " << k << " byte " << i;
    for (std::size_t i = 2 * outSize; i < dst.size(); ++i)
        EXPECT_EQ(dst[i], 0xEE) << "byte " << i << " written past the run";
}

INSTANTIATE_TEST_SUITE_P(AllMembers, TextureLayouts, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST(TextureTiles, CMYKBlackReachesWordThree)
{
    for (CMMFormat in : {F::CMYKA8, F::CMYK16}) {
        const bool alpha = CMM::FormatExtras(in) > 0;
        const SharedPtr<TestXForm> x = MakeXForm(in, alpha ? TextureBGRA8 : TextureBGR8);
        const cProcessing::ptr_t p = Create(x);
        ASSERT_TRUE(p);
        const std::vector<std::uint8_t> src = Encode(in, alpha ? std::vector<double>{1, 2, 3, 4, 5}
                                                               : std::vector<double>{1, 2, 3, 4});
        std::uint8_t dst[4];
        p->Convert(src.data(), dst, 1);
        ASSERT_EQ(x->seen.size(), 1u);
        EXPECT_EQ(x->seen[0][3], alpha ? 1028 : 4);
    }
}

// The narrowing (w + 127) / 257 differs from rounding w / 257: 32768 gives
// 127, not 128; 129 gives 0 and 130 gives 1; 386 gives 1; 65408 gives 255.
TEST(TextureTiles, NarrowingOfOutputWords)
{
    const struct {
        std::uint16_t word;
        std::uint8_t byte;
    } cases[] = {{0, 0}, {129, 0}, {130, 1}, {386, 1}, {387, 2}, {32768, 127}, {65407, 254}, {65408, 255}, {65535, 255}};
    for (const auto& c : cases) {
        const SharedPtr<TestXForm> x = MakeXForm(F::RGB8, TextureBGR8, &TestXForm::Fixed);
        x->fixed[0] = c.word;
        x->fixed[1] = 0;
        x->fixed[2] = 65535;
        const cProcessing::ptr_t p = Create(x);
        ASSERT_TRUE(p);
        const std::uint8_t src[3] = {1, 2, 3};
        std::uint8_t dst[3] = {};
        p->Convert(src, dst, 1);
        EXPECT_EQ(int(dst[2]), int(c.byte)) << "word " << c.word; // red is stored last
        EXPECT_EQ(int(dst[1]), 0);
        EXPECT_EQ(int(dst[0]), 255);
    }
}

// Every 8-bit alpha passes through unchanged; every 16-bit one narrows by
// (v + 127) / 257, whatever the transform writes after the colour words.
TEST(TextureTiles, ExtraByteIgnoresTheTransform)
{
    const SharedPtr<TestXForm> x8 = MakeXForm(F::RGBA8, TextureBGRA8, &TestXForm::Fixed);
    const cProcessing::ptr_t p8 = Create(x8);
    ASSERT_TRUE(p8);
    std::vector<std::uint8_t> src(256 * 4), dst(256 * 4);
    for (int a = 0; a < 256; ++a)
        src[std::size_t(4 * a + 3)] = std::uint8_t(a);
    p8->Convert(src.data(), dst.data(), 256);
    for (int a = 0; a < 256; ++a)
        ASSERT_EQ(int(dst[std::size_t(4 * a + 3)]), a);

    const SharedPtr<TestXForm> x16 = MakeXForm(F::GrayA16, TextureBGRA8, &TestXForm::Fixed);
    const cProcessing::ptr_t p16 = Create(x16);
    ASSERT_TRUE(p16);
    std::vector<std::uint16_t> src16(2 * 65536);
    for (int v = 0; v < 65536; ++v)
        src16[std::size_t(2 * v + 1)] = std::uint16_t(v);
    std::vector<std::uint8_t> dst16(4 * 65536);
    p16->Convert(src16.data(), dst16.data(), 65536);
    for (int v = 0; v < 65536; ++v)
        ASSERT_EQ(int(dst16[std::size_t(4 * v + 3)]), (v + 127) / 257) << v;
}

TEST(TextureTiles, NonPositiveCountDoesNothing)
{
    const SharedPtr<TestXForm> x = MakeXForm(F::RGBA8, TextureBGRA8);
    const cProcessing::ptr_t p = Create(x);
    ASSERT_TRUE(p);
    const std::uint8_t src[4] = {1, 2, 3, 4};
    std::uint8_t dst[4] = {9, 9, 9, 9};
    p->Convert(src, dst, 0);
    p->Convert(src, dst, -3);
    EXPECT_TRUE(x->seen.empty());
    for (std::uint8_t b : dst)
        EXPECT_EQ(b, 9);
}

// A palette of B, G, R, A entries converted in place gives what the same
// conversion gives into a separate buffer.
TEST(TextureTiles, PaletteConvertsInPlace)
{
    const SharedPtr<TestXForm> x = MakeXForm(F::BGRA8, TextureBGRA8, &TestXForm::Fixed);
    x->fixed[0] = 1000; // red
    x->fixed[1] = 30000;
    x->fixed[2] = 65000;
    const cProcessing::ptr_t p = Create(x);
    ASSERT_TRUE(p);
    std::vector<std::uint8_t> palette(256 * 4);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = std::uint8_t(i * 7 + 3);
    std::vector<std::uint8_t> separate(palette.size());
    p->Convert(palette.data(), separate.data(), 256);
    p->Convert(palette.data(), palette.data(), 256);
    EXPECT_EQ(palette, separate);
    EXPECT_EQ(int(palette[0]), (65000 + 127) / 257);
    EXPECT_EQ(int(palette[1]), (30000 + 127) / 257);
    EXPECT_EQ(int(palette[2]), (1000 + 127) / 257);
    EXPECT_EQ(int(palette[3]), 3 * 7 + 3); // the entry's own alpha
    // The identity transform leaves a palette as it was.
    const SharedPtr<TestXForm> id = MakeXForm(F::BGRA8, TextureBGRA8);
    const cProcessing::ptr_t q = Create(id);
    std::vector<std::uint8_t> again = separate;
    q->Convert(again.data(), again.data(), 256);
    EXPECT_EQ(again, separate);
}

// The converter keeps its transform alive; its last reference releases it.
TEST(TextureTiles, ConverterHoldsTheTransform)
{
    bool destroyed = false;
    cProcessing::ptr_t p;
    {
        const SharedPtr<TestXForm> x = MakeXForm(F::RGB16, TextureBGR8);
        x->destroyed = &destroyed;
        p = Create(x);
        ASSERT_TRUE(p);
        EXPECT_EQ(x->refCount(), 2);
    }
    EXPECT_FALSE(destroyed);
    const std::uint16_t src[3] = {0, 32768, 65535};
    std::uint8_t dst[3] = {};
    p->Convert(src, dst, 1);
    EXPECT_EQ(int(dst[0]), 255);
    EXPECT_EQ(int(dst[1]), 127);
    EXPECT_EQ(int(dst[2]), 0);
    p.reset();
    EXPECT_TRUE(destroyed);
}

// Codes no member reads or writes exactly give no converter: the factory
// must not hand out a member that would read pixels of another size or
// order, or write texture pixels of a size the caller did not ask for.
TEST(TextureTiles, FactoryRefusals)
{
    EXPECT_FALSE(GPU::cTextureGrid::CreateTextureProcessing(cXForm::ptr_t()));

    const SharedPtr<TestXForm> noOp = MakeXForm(F::RGBA8, TextureBGRA8);
    noOp->Eval = nullptr;
    EXPECT_FALSE(Create(noOp));

    const struct {
        const char* name;
        CMMFormat in;
        CMMFormat out;
    } refused[] = {
        {"XYZ colour space", CMM::MakeCMMFormat(9, 3, 0, CMM::CMMSample_UInt16), TextureBGR8},
        {"no colour space", CMM::MakeCMMFormat(0, 3, 1, CMM::CMMSample_UInt8), TextureBGRA8},
        {"alpha into BGR8", F::RGBA8, TextureBGR8},
        {"no alpha into BGRA8", F::RGB8, TextureBGRA8},
        {"into RGBA8", F::RGBA8, F::RGBA8},
        {"A, B, G, R", CMM::MakeCMMFormat(CMM::CMMSpace_RGB, 3, 1, CMM::CMMSample_UInt8, true, false), TextureBGRA8},
        {"A, R, G, B", CMM::MakeCMMFormat(CMM::CMMSpace_RGB, 3, 1, CMM::CMMSample_UInt8, false, true), TextureBGRA8},
        {"16-bit B, G, R, A", CMM::MakeCMMFormat(CMM::CMMSpace_RGB, 3, 1, CMM::CMMSample_UInt16, true, true),
         TextureBGRA8},
        {"two extras", CMM::MakeCMMFormat(CMM::CMMSpace_RGB, 3, 2, CMM::CMMSample_UInt8), TextureBGRA8},
        {"8-bit B, G, R", F::BGR8, TextureBGR8},
        {"planar", F::RGB8 | (1u << 12), TextureBGR8},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(Create(MakeXForm(r.in, r.out))) << r.name;
        EXPECT_FALSE(DataStorage::IsTexturePair(r.in, r.out)) << r.name;
    }
}

// ---- real transforms against lcms2 --------------------------------------------------

using namespace LcmsOracle;
using Stats = Differences;

struct Source {
    const char* name;
    Kind kind;
    cProfile::ptr_t ours;
    QByteArray icc;
};

CMMFormat OurCode(Kind k, Depth d, bool alpha)
{
    const int space = k == Rgb ? CMM::CMMSpace_RGB : k == Gray ? CMM::CMMSpace_Gray : k == Lab ? CMM::CMMSpace_Lab
                                                                                               : CMM::CMMSpace_CMYK;
    const int type = d == D8 ? CMM::CMMSample_UInt8 : d == D16 ? CMM::CMMSample_UInt16 : CMM::CMMSample_Float;
    return CMM::MakeCMMFormat(space, ChannelsOf(k), alpha ? 1 : 0, type);
}

class TexturesVsLcms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sources_ = new std::vector<Source>();
        cProfile::ptr_t srgb = CMM::CreateSRGBProfile();
        sources_->push_back({"sRGB", Rgb, srgb, srgb->ToByteArray()});

        const QByteArray gray = IccTest::LcmsGray22();
        cProfile::ptr_t grayOurs(new cProfile());
        ASSERT_TRUE(grayOurs->LoadFromMemory(gray.constData(), unsigned(gray.size())));
        sources_->push_back({"Gray22", Gray, grayOurs, gray});

        sources_->push_back({"Lab", Lab, IccTest::LabD50(), IccTest::LcmsLab2()});

        cProfile::ptr_t cmyk = CMM::CreateCMYKProfile();
        ASSERT_TRUE(cmyk);
        const QByteArray cmykBytes = IccTest::ResourceCmyk();
        ASSERT_FALSE(cmykBytes.isEmpty());
        sources_->push_back({"CMYK", Cmyk, cmyk, cmykBytes});

        // The monitor: a wide-gamut gamma-2.2 display made by lcms2.
        monitorIcc_ = new QByteArray(IccTest::LcmsWideGamutRGB());
        monitor_ = new cProfile::ptr_t(new cProfile());
        ASSERT_TRUE((*monitor_)->LoadFromMemory(monitorIcc_->constData(), unsigned(monitorIcc_->size())));

        // Real Lab colours: those of the whole sRGB grid.
        labGrid_ = new Grid(SrgbLabGrid(srgb->ToByteArray()));
        ASSERT_FALSE(labGrid_->empty());
    }

    static void TearDownTestSuite()
    {
        delete sources_;
        delete monitor_;
        delete monitorIcc_;
        delete labGrid_;
    }

    // Converts the grid through our texture converter and through lcms2
    // (colour only; the alpha is checked exactly) and compares the bytes.
    static Stats Compare(const Source& s, Depth d, bool alpha, int flags, int intent)
    {
        Stats st;
        const CMMFormat in = OurCode(s.kind, d, alpha);
        const CMMFormat out = alpha ? TextureBGRA8 : TextureBGR8;
        cXForm::ptr_t xform(new cXForm());
        CMM::sXFormOptions options;
        options.Flags = flags;
        CMM::CreateTransform(*xform, s.ours.get(), in, monitor_->get(), out, intent, options);
        EXPECT_TRUE(xform->IsValid()) << s.name;
        const cProcessing::ptr_t p = GPU::cTextureGrid::CreateTextureProcessing(xform);
        EXPECT_TRUE(p) << s.name;
        if (!p)
            return st;

        const Grid grid = s.kind == Lab ? *labGrid_ : DeviceGrid(s.kind);
        const int n = int(grid.size());
        const std::vector<std::uint8_t> want =
            Reference(s.icc, *monitorIcc_, s.kind, d, grid, intent,
                      (flags & CMM::XFormFlag_BlackPointCompensation) != 0);
        EXPECT_FALSE(want.empty());
        if (want.empty())
            return st;

        const int sample = SampleBytes(d);
        const int channels = ChannelsOf(s.kind);
        const int ourSize = sample * (channels + (alpha ? 1 : 0));
        std::vector<std::uint8_t> ours(std::size_t(n * ourSize));
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c)
                Put(s.kind, d, c, grid[std::size_t(i)][std::size_t(c)], ours.data() + i * ourSize, false);
            if (alpha)
                PutAlpha(d, i, ours.data() + i * ourSize + channels * sample);
        }
        const int texSize = alpha ? 4 : 3;
        std::vector<std::uint8_t> got(std::size_t(n * texSize));
        p->Convert(ours.data(), got.data(), n);

        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c)
                st.Add(got[std::size_t(i * texSize + c)], want[std::size_t(i * 3 + c)], 1);
            if (alpha) {
                EXPECT_EQ(int(got[std::size_t(i * texSize + 3)]), AlphaByte(d, i)) << s.name << " pixel " << i;
            }
        }
        return st;
    }

    static std::vector<Source>* sources_;
    static cProfile::ptr_t* monitor_;
    static QByteArray* monitorIcc_;
    static Grid* labGrid_;
};

std::vector<Source>* TexturesVsLcms::sources_ = nullptr;
cProfile::ptr_t* TexturesVsLcms::monitor_ = nullptr;
QByteArray* TexturesVsLcms::monitorIcc_ = nullptr;
Grid* TexturesVsLcms::labGrid_ = nullptr;

// Both engines evaluate the profiles' stages for every pixel (no
// precalculated grid), with the view's rendering intent 0 and black point
// compensation. The output is 8-bit and the two engines' 16-bit pipelines
// differ by far less than one output step, so the bytes may differ by 1
// where a value sits near a rounding edge, and by up to 3 in the darkest
// bytes (see Compare).
TEST_F(TexturesVsLcms, UnprecalculatedTransformsMatch)
{
    for (const Source& s : *sources_)
        for (Depth d : {D8, D16, DF})
            for (bool alpha : {false, true}) {
                const Stats st =
                    Compare(s, d, alpha, CMM::XFormFlag_NoPrecalc | CMM::XFormFlag_BlackPointCompensation, 0);
                std::printf("texture %-6s %-5s %-4s: max %d mean %.4f over %d bytes\n", s.name,
                            d == D8 ? "8" : d == D16 ? "16" : "float", alpha ? "BGRA" : "BGR", st.max, st.mean,
                            st.count);
                EXPECT_EQ(st.outliers, 0) << s.name << " depth " << d << " alpha " << alpha;
                EXPECT_LT(st.mean, 0.1) << s.name;
            }
}

// The precalculated transform the view gets from the cache by default. Its
// grid interpolation adds little for device inputs. (Lab inputs are left
// out: colours at the edge of the display gamut interpolate between clipped
// and unclipped grid nodes, an error of the precalculation that the
// engine's own tests measure, not one of the tile converters.)
TEST_F(TexturesVsLcms, PrecalculatedTransformsStayClose)
{
    for (const Source& s : *sources_) {
        if (s.kind == Lab)
            continue;
        for (Depth d : {D8, DF}) {
            const Stats st = Compare(s, d, true, CMM::XFormFlag_BlackPointCompensation, 0);
            std::printf("texture %-6s %-5s precalculated: max %d mean %.4f\n", s.name, d == D8 ? "8" : "float",
                        st.max, st.mean);
            EXPECT_LE(st.max, 2) << s.name;
            EXPECT_LT(st.mean, 0.1) << s.name;
        }
    }
}

} // namespace
