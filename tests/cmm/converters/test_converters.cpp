// Pixel converters between layouts: the compile-time integer and float
// members, the generic converter, the float Lab scale.
//
// Layout handling is checked exactly through a recording transform: its
// evaluator records the working input pixel it is given and echoes it (or
// returns scripted words), so every widening, narrowing, reordering and the
// carrying of extra channels can be compared with a reference model written
// here from the layout and sample rules. Real conversions are compared with
// lcms2 on the same profile bytes.

#include "IccTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/converters/FloatConverters.h"
#include "cmm/converters/GenericConverter.h"
#include "cmm/converters/StaticConverters.h"
#include "cmm/transform/XForm.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;
using Ilvex::DataStorage::cDefCMMProcessing;

namespace {

using Words = std::array<std::uint16_t, 16>;

constexpr std::uint16_t Poison = 0x5A5A;

// A transform whose evaluator records each working input pixel. It echoes
// the first output-colour-count words of its input (or returns the scripted
// words, cycling) and writes Poison into every word after the output colour
// words, which the converters must replace or ignore.
class RecordingXForm : public cXForm {
public:
    RecordingXForm(CMMFormat in, CMMFormat out)
    {
        InputFormat = in;
        OutputFormat = out;
        Eval = static_cast<EvalFn>(&RecordingXForm::Record);
    }

    mutable std::vector<Words> seen;
    std::vector<Words> script;

    void Record(const std::uint16_t* in, std::uint16_t* out) const
    {
        Words w;
        std::copy(in, in + 16, w.begin());
        const int colours = FormatChannels(OutputFormat);
        const Words reply = script.empty() ? w : script[seen.size() % script.size()];
        seen.push_back(w);
        for (int k = 0; k < 16; ++k)
            out[k] = k < colours ? reply[std::size_t(k)] : Poison;
    }
};

SharedPtr<RecordingXForm> Recorder(CMMFormat in, CMMFormat out)
{
    return SharedPtr<RecordingXForm>(new RecordingXForm(in, out));
}

cXForm::ptr_t AsXForm(const SharedPtr<RecordingXForm>& x) { return cXForm::ptr_t(x.get()); }

// ---- reference model, written from the layout description ----------------

// Logical channel at each stored position: colour channels in the colour
// space's order, then the extras; bit 10 reverses the whole pixel, bit 11
// stores the last logical channel first, both reverse all but the last.
std::vector<int> LogicalAtStored(CMMFormat f)
{
    const int n = FormatChannels(f) + FormatExtras(f);
    std::vector<int> s(static_cast<std::size_t>(n));
    const bool rev = FormatReversed(f), moved = FormatFirstMoved(f);
    for (int i = 0; i < n; ++i) {
        if (!rev && !moved)
            s[std::size_t(i)] = i;
        else if (rev && !moved)
            s[std::size_t(i)] = n - 1 - i;
        else if (!rev && moved)
            s[std::size_t(i)] = i == 0 ? n - 1 : i - 1;
        else
            s[std::size_t(i)] = i == n - 1 ? n - 1 : n - 2 - i;
    }
    return s;
}

int SampleBytesOf(CMMFormat f) { return FormatSampleType(f) == 0 ? 4 : FormatSampleType(f); }
int PixelBytes(CMMFormat f) { return SampleBytesOf(f) * (FormatChannels(f) + FormatExtras(f)); }
bool LabSample(CMMFormat f, int logical) { return FormatColorSpace(f) == 4 && logical < 3; }

std::uint16_t RefWidenFloat(float s, float scale)
{
    if (std::isnan(s))
        return 0;
    const float p = s * scale;
    const float r = std::trunc(p >= 0.0f ? p + 0.5f : p - 0.5f);
    return std::uint16_t(std::clamp(r, 0.0f, 65535.0f));
}

std::uint16_t RefWiden(CMMFormat f, int logical, const std::uint8_t* stored, int at)
{
    const bool lab = LabSample(f, logical);
    switch (FormatSampleType(f)) {
    case 1: {
        const unsigned v = stored[at];
        return std::uint16_t(lab ? v * 256 : v * 257);
    }
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, stored + 2 * at, 2);
        return lab ? std::uint16_t((v * 256u + 128u) / 257u) : v;
    }
    default: {
        float v;
        std::memcpy(&v, stored + 4 * at, 4);
        return RefWidenFloat(v, lab ? 65280.0f : 65535.0f);
    }
    }
}

void RefNarrow(CMMFormat f, int logical, std::uint16_t w, std::uint8_t* stored, int at)
{
    const bool lab = LabSample(f, logical);
    switch (FormatSampleType(f)) {
    case 1:
        stored[at] = std::uint8_t(lab ? std::min(255u, (w + 127u) / 256u) : (w + 127u) / 257u);
        break;
    case 2: {
        const std::uint16_t v = lab ? std::uint16_t((std::min<unsigned>(w, 65280u) * 257u + 128u) / 256u) : w;
        std::memcpy(stored + 2 * at, &v, 2);
        break;
    }
    default: {
        const float v = lab ? (w > 65280 ? 1.0f : float(w) * (1.0f / 65280.0f)) : float(w) * (1.0f / 65535.0f);
        std::memcpy(stored + 4 * at, &v, 4);
    }
    }
}

// The working input pixel the converters must build.
Words RefUnpack(CMMFormat f, const std::uint8_t* stored)
{
    Words w{};
    const int c = FormatChannels(f), e = FormatExtras(f);
    const int base = std::max(c, 3);
    const std::vector<int> logical = LogicalAtStored(f);
    for (int at = 0; at < c + e; ++at) {
        const int l = logical[std::size_t(at)];
        const std::uint16_t v = RefWiden(f, l, stored, at);
        if (l < c)
            w[std::size_t(l)] = v;
        else
            w[std::size_t(base + l - c)] = v;
    }
    if (c == 1)
        w[1] = w[2] = w[0];
    return w;
}

// Output of one pixel; the transform echoes its working input pixel, or
// returns `script` when given.
void RefPixel(CMMFormat in, CMMFormat out, const std::uint8_t* src, const Words* script, std::uint8_t* dst)
{
    Words win = RefUnpack(in, src);
    const int ci = FormatChannels(in), ei = FormatExtras(in);
    const int co = FormatChannels(out), eo = FormatExtras(out);
    for (int j = ei; j < eo; ++j)
        win[std::size_t(std::max(ci, 3) + j)] = 65535;
    const Words& reply = script ? *script : win;
    Words wout{};
    for (int k = 0; k < co; ++k)
        wout[std::size_t(k)] = reply[std::size_t(k)];
    for (int j = 0; j < eo; ++j)
        wout[std::size_t(co + j)] = win[std::size_t(std::max(ci, 3) + j)];
    const std::vector<int> logical = LogicalAtStored(out);
    for (int at = 0; at < co + eo; ++at)
        RefNarrow(out, logical[std::size_t(at)], wout[std::size_t(logical[std::size_t(at)])], dst, at);
}

// Input pixels that reach the edges of every rule: zero, full, the 8-bit
// rounding edges, Lab neutral, negative, above one and NaN floats, then
// random values.
std::vector<std::uint8_t> TestPixels(CMMFormat f, int count, unsigned seed)
{
    const int n = FormatChannels(f) + FormatExtras(f);
    std::vector<std::uint8_t> buf(std::size_t(PixelBytes(f) * count));
    std::mt19937 rng(seed);
    static const std::uint16_t edges16[] = {0, 65535, 128, 129, 130, 32768, 32896, 65280, 65281, 255, 256};
    static const std::uint8_t edges8[] = {0, 255, 128, 127, 1, 254, 40, 200};
    static const float edgesF[] = {0.0f,   1.0f,    0.5f,  0.25f, 0.75f, 128.0f / 255.0f, -0.0001f, -0.3f,
                                   1.2f,   1.0039f, 0.6f,  1e-6f, 65535.0f / 65280.0f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (int p = 0; p < count; ++p) {
        for (int i = 0; i < n; ++i) {
            std::uint8_t* at = buf.data() + std::size_t(p * PixelBytes(f));
            switch (FormatSampleType(f)) {
            case 1:
                at[i] = p < 8 ? edges8[(p + i) % 8] : std::uint8_t(rng());
                break;
            case 2: {
                const std::uint16_t v = p < 11 ? edges16[(p + i) % 11] : std::uint16_t(rng());
                std::memcpy(at + 2 * i, &v, 2);
                break;
            }
            default: {
                const float v = p < 16 ? edgesF[(p + i) % 16]
                                       : std::uniform_real_distribution<float>(-0.05f, 1.05f)(rng);
                std::memcpy(at + 4 * i, &v, 4);
            }
            }
        }
    }
    return buf;
}

// Compares a converter's output for the pair against the reference model,
// with the transform echoing its input words; returns the first mismatch.
::testing::AssertionResult MatchesReference(const cProcessing& conv, RecordingXForm& x, CMMFormat in, CMMFormat out)
{
    constexpr int count = 40;
    const std::vector<std::uint8_t> src = TestPixels(in, count, in * 31u + out);
    std::vector<std::uint8_t> got(std::size_t(PixelBytes(out) * count), 0xEE);
    std::vector<std::uint8_t> want(got.size(), 0xEE);
    x.seen.clear();
    conv.Convert(src.data(), got.data(), count);
    if (int(x.seen.size()) != count)
        return ::testing::AssertionFailure() << "evaluator called " << x.seen.size() << " times";
    for (int p = 0; p < count; ++p) {
        const std::uint8_t* s = src.data() + p * PixelBytes(in);
        const Words win = RefUnpack(in, s);
        const int colours = std::max(FormatChannels(in), 3) + FormatExtras(in);
        for (int k = 0; k < colours; ++k)
            if (x.seen[std::size_t(p)][std::size_t(k)] != win[std::size_t(k)])
                return ::testing::AssertionFailure() << std::hex << "pair 0x" << in << " -> 0x" << out << std::dec
                                                     << " pixel " << p << " working word " << k << ": "
                                                     << x.seen[std::size_t(p)][std::size_t(k)] << " expected "
                                                     << win[std::size_t(k)];
        RefPixel(in, out, s, nullptr, want.data() + p * PixelBytes(out));
    }
    for (std::size_t b = 0; b < got.size(); ++b)
        if (got[b] != want[b])
            return ::testing::AssertionFailure() << std::hex << "pair 0x" << in << " -> 0x" << out << std::dec
                                                 << " output byte " << b << " (pixel " << b / PixelBytes(out)
                                                 << "): " << int(got[b]) << " expected " << int(want[b]);
    return ::testing::AssertionSuccess();
}

std::vector<CMMFormat> IntegerCodes()
{
    return std::vector<CMMFormat>(std::begin(DataStorage::StaticIntegerCodes), std::end(DataStorage::StaticIntegerCodes));
}
std::vector<CMMFormat> FloatCodes()
{
    return std::vector<CMMFormat>(std::begin(DataStorage::FloatCodes), std::end(DataStorage::FloatCodes));
}

// Codes only the generic converter serves: stored orders other than the
// logical one, several extras, in every sample type.
std::vector<CMMFormat> ReorderedCodes()
{
    std::vector<CMMFormat> v;
    for (int type : {0, 1, 2}) {
        v.push_back(MakeCMMFormat(CMMSpace_RGB, 3, 1, type, true, true));   // B, G, R, A
        v.push_back(MakeCMMFormat(CMMSpace_RGB, 3, 0, type, true, false));  // B, G, R
        v.push_back(MakeCMMFormat(CMMSpace_RGB, 3, 1, type, true, false));  // A, B, G, R
        v.push_back(MakeCMMFormat(CMMSpace_RGB, 3, 1, type, false, true));  // A, R, G, B
        v.push_back(MakeCMMFormat(CMMSpace_Gray, 1, 1, type, false, true)); // A, Gray
        v.push_back(MakeCMMFormat(CMMSpace_Lab, 3, 0, type, true, false));  // b, a, L
        v.push_back(MakeCMMFormat(CMMSpace_Lab, 3, 1, type, true, true));   // b, a, L, A
        v.push_back(MakeCMMFormat(CMMSpace_CMYK, 4, 1, type, false, true)); // A, C, M, Y, K
        v.push_back(MakeCMMFormat(CMMSpace_RGB, 3, 2, type));               // R, G, B, A, Mask
        v.push_back(MakeCMMFormat(CMMSpace_Gray, 1, 3, type));              // Gray + 3 extras
        v.push_back(MakeCMMFormat(CMMSpace_Lab, 3, 2, type, true, false));  // reversed, 2 extras
    }
    return v;
}

// ---- compile-time members ---------------------------------------------------

TEST(StaticConverters, IntegerGridMatchesTheRulesForEveryPair)
{
    int members = 0;
    for (CMMFormat in : IntegerCodes())
        for (CMMFormat out : IntegerCodes()) {
            auto x = Recorder(in, out);
            ASSERT_TRUE(DataStorage::IsStaticIntegerPair(in, out));
            cProcessing::ptr_t conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
            ASSERT_TRUE(conv);
            EXPECT_EQ(dynamic_cast<cDefCMMProcessing*>(conv.get()), nullptr); // a compile-time member
            EXPECT_TRUE(MatchesReference(*conv, *x, in, out));
            ++members;
        }
    EXPECT_EQ(members, 256);
}

TEST(FloatConverters, FloatGridMatchesTheRulesForEveryPair)
{
    int members = 0;
    for (CMMFormat in : FloatCodes())
        for (CMMFormat out : FloatCodes()) {
            auto x = Recorder(in, out);
            ASSERT_TRUE(DataStorage::IsFloatPair(in, out));
            cProcessing::ptr_t conv = DataStorage::CreateFloatCMMProcessing(AsXForm(x));
            ASSERT_TRUE(conv);
            EXPECT_EQ(dynamic_cast<cDefCMMProcessing*>(conv.get()), nullptr);
            EXPECT_TRUE(MatchesReference(*conv, *x, in, out));
            ++members;
        }
    EXPECT_EQ(members, 64);
}

TEST(StaticConverters, FactoriesRefuseWhatTheirGridLacks)
{
    struct Case {
        CMMFormat in, out;
    };
    const Case cases[] = {
        {Formats::RGB8, Formats::RGBF},   // integer with float
        {Formats::RGBF, Formats::RGB8},   // float with integer
        {Formats::BGRA8, Formats::RGB8},  // stored order
        {Formats::RGB8, Formats::BGR8},   // stored order
        {MakeCMMFormat(CMMSpace_RGB, 3, 2, 1), Formats::RGB8}, // two extras
        {MakeCMMFormat(7, 3, 0, 1), Formats::RGB8},            // colour space 7
    };
    for (const Case& c : cases) {
        auto x = Recorder(c.in, c.out);
        EXPECT_FALSE(DataStorage::CreateStaticCMMProcessing(AsXForm(x))) << c.in << " " << c.out;
        EXPECT_FALSE(DataStorage::CreateFloatCMMProcessing(AsXForm(x))) << c.in << " " << c.out;
    }
    // No evaluator, or no transform: no converter.
    auto x = Recorder(Formats::RGB8, Formats::RGB8);
    x->Eval = nullptr;
    EXPECT_FALSE(DataStorage::CreateStaticCMMProcessing(AsXForm(x)));
    EXPECT_FALSE(DataStorage::CreateStaticCMMProcessing(cXForm::ptr_t()));
    EXPECT_FALSE(DataStorage::CreateFloatCMMProcessing(cXForm::ptr_t()));
}

// The documented values of the rules, pinned through the members.
TEST(StaticConverters, WideningAndNarrowingValues)
{
    {   // GrayA 8-bit, alpha 40 into RGBA 16-bit: gray thrice, alpha x 257.
        auto x = Recorder(Formats::GrayA8, Formats::RGBA16);
        auto conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
        const std::uint8_t in[2] = {100, 40};
        std::uint16_t out[4];
        conv->Convert(in, out, 1);
        ASSERT_EQ(x->seen.size(), 1u);
        EXPECT_EQ(x->seen[0][0], 25700);
        EXPECT_EQ(x->seen[0][1], 25700);
        EXPECT_EQ(x->seen[0][2], 25700);
        EXPECT_EQ(x->seen[0][3], 10280);
        EXPECT_EQ(out[3], 10280);
    }
    {   // LabA 8-bit into LabA 16-bit: alpha 200 -> 51400, L 200 -> 51200.
        auto x = Recorder(Formats::LabA8, Formats::LabA16);
        auto conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
        const std::uint8_t in[4] = {200, 128, 128, 200};
        std::uint16_t out[4];
        conv->Convert(in, out, 1);
        EXPECT_EQ(x->seen[0][0], 51200);
        EXPECT_EQ(x->seen[0][1], 32768);
        EXPECT_EQ(out[3], 51400);
        EXPECT_EQ(out[1], 32896); // a = 0 in the 16-bit Lab samples
    }
    {   // 8-bit narrowing edges, colour and Lab.
        auto x = Recorder(Formats::RGB8, Formats::RGB8);
        x->script = {{129, 130, 386}, {387, 65407, 65408}};
        auto conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
        const std::uint8_t in[6] = {};
        std::uint8_t out[6];
        conv->Convert(in, out, 2);
        const std::uint8_t want[6] = {0, 1, 1, 2, 254, 255};
        EXPECT_EQ(0, std::memcmp(out, want, 6));

        auto y = Recorder(Formats::Lab8, Formats::Lab8);
        y->script = {{128, 129, 65535}};
        auto lab = DataStorage::CreateStaticCMMProcessing(AsXForm(y));
        lab->Convert(in, out, 1);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 1);
        EXPECT_EQ(out[2], 255);
    }
    {   // 16-bit Lab through widening and narrowing: all but 255 values come back.
        auto x = Recorder(Formats::Lab16, Formats::Lab16);
        auto conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
        std::vector<std::uint16_t> in(65536 * 3), out(in.size());
        for (int v = 0; v < 65536; ++v)
            in[std::size_t(3 * v)] = in[std::size_t(3 * v + 1)] = in[std::size_t(3 * v + 2)] = std::uint16_t(v);
        conv->Convert(in.data(), out.data(), 65536);
        int changed = 0;
        for (int v = 0; v < 65536; ++v)
            changed += out[std::size_t(3 * v)] != v;
        EXPECT_EQ(changed, 255);
        EXPECT_EQ(out[3 * 128], 129);
        EXPECT_EQ(out[3 * 65535], 65535);
        EXPECT_EQ(out[3 * 32896], 32896);
    }
}

TEST(StaticConverters, NonPositiveCountTouchesNothing)
{
    for (int count : {0, -3}) {
        auto x = Recorder(Formats::RGBA8, Formats::RGBA16);
        auto conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
        std::uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        std::uint8_t out[16];
        std::memset(out, 0xEE, sizeof out);
        conv->Convert(in, out, count);
        EXPECT_TRUE(x->seen.empty());
        for (std::uint8_t b : out)
            EXPECT_EQ(b, 0xEE);
    }
}

TEST(StaticConverters, HoldsOneReferenceToItsTransform)
{
    auto x = Recorder(Formats::RGB8, Formats::RGB8);
    EXPECT_EQ(x->refCount(), 1);
    {
        cProcessing::ptr_t conv = DataStorage::CreateStaticCMMProcessing(AsXForm(x));
        EXPECT_EQ(x->refCount(), 2);
        cProcessing::ptr_t gen = DataStorage::CreateGenericCMMProcessing(AsXForm(x));
        EXPECT_EQ(x->refCount(), 3);
    }
    EXPECT_EQ(x->refCount(), 1);
}

// ---- float members ------------------------------------------------------------

TEST(FloatConverters, WideningAndNarrowingValues)
{
    auto x = Recorder(Formats::RGBAF, Formats::RGBAF);
    x->script = {{1000, 2000, 3000}};
    auto conv = DataStorage::CreateFloatCMMProcessing(AsXForm(x));
    const float in[8] = {0.25f, 0.5f, 0.75f, 0.6f, -0.1f, 1.2f, std::numeric_limits<float>::quiet_NaN(), 1.2f};
    float out[8];
    conv->Convert(in, out, 2);
    EXPECT_EQ(x->seen[0][0], 16384);
    EXPECT_EQ(x->seen[0][1], 32768);
    EXPECT_EQ(x->seen[0][2], 49151);
    EXPECT_EQ(x->seen[1][0], 0);
    EXPECT_EQ(x->seen[1][1], 65535);
    EXPECT_EQ(x->seen[1][2], 0); // NaN
    EXPECT_EQ(out[0], 1000 * 1.5259022e-05f);
    EXPECT_EQ(out[2], 3000 * 1.5259022e-05f);
    EXPECT_EQ(out[3], 39321 * 1.5259022e-05f); // alpha 0.6, quantised
    EXPECT_NEAR(out[3], 0.6000000238, 1e-9);
    EXPECT_EQ(out[7], 1.0f); // alpha 1.2 clamps to exactly 1

    // Lab: L 1.0 enters as 65280, 1.01 as 65535, -0.01 as 0; 65280 and up give 1.0.
    auto y = Recorder(Formats::LabF, Formats::LabF);
    y->script = {{65280, 65281, 65535}, {32768, 0, 65279}};
    auto lab = DataStorage::CreateFloatCMMProcessing(AsXForm(y));
    const float lin[6] = {1.0f, 1.01f, -0.01f, 0.5f, 128.0f / 255.0f, 0.0f};
    float lout[6];
    lab->Convert(lin, lout, 2);
    EXPECT_EQ(y->seen[0][0], 65280);
    EXPECT_EQ(y->seen[0][1], 65535);
    EXPECT_EQ(y->seen[0][2], 0);
    EXPECT_EQ(y->seen[1][0], 32640);
    EXPECT_EQ(y->seen[1][1], 32768);
    EXPECT_EQ(lout[0], 1.0f);
    EXPECT_EQ(lout[1], 1.0f);
    EXPECT_EQ(lout[2], 1.0f);
    EXPECT_EQ(lout[3], 128.0f / 255.0f);
    EXPECT_LT(lout[5], 1.0f);
}

TEST(FloatConverters, OutputAlphaWithoutInputAlphaIsExactlyOne)
{
    struct Case {
        CMMFormat in, out;
        int alphaAt;
    };
    const Case cases[] = {{Formats::RGBF, Formats::RGBAF, 3},
                          {Formats::GrayF, Formats::GrayAF, 1},
                          {Formats::LabF, Formats::CMYKAF, 4}};
    for (const Case& c : cases) {
        auto x = Recorder(c.in, c.out);
        auto conv = DataStorage::CreateFloatCMMProcessing(AsXForm(x));
        const float in[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        float out[5] = {};
        conv->Convert(in, out, 1);
        EXPECT_EQ(out[c.alphaAt], 1.0f);
    }
}

// The one float Lab scale: a* = b* = 0 sits at 128/255 and survives a trip
// through the working words exactly.
TEST(FloatConverters, NeutralLabRoundTripsToZeroExactly)
{
    EXPECT_EQ(DataStorage::LabFloatFromAB(0.0f), 128.0f / 255.0f);
    EXPECT_EQ(DataStorage::LabABFromFloat(DataStorage::LabFloatFromAB(0.0f)), 0.0f);

    auto x = Recorder(Formats::LabAF, Formats::LabAF);
    auto conv = DataStorage::CreateFloatCMMProcessing(AsXForm(x));
    for (float L : {0.0f, 25.0f, 50.0f, 100.0f}) {
        const float in[4] = {DataStorage::LabFloatFromL(L), DataStorage::LabFloatFromAB(0.0f),
                             DataStorage::LabFloatFromAB(0.0f), 1.0f};
        float out[4];
        x->seen.clear();
        conv->Convert(in, out, 1);
        EXPECT_EQ(x->seen[0][1], 32768);
        EXPECT_EQ(x->seen[0][2], 32768);
        EXPECT_EQ(DataStorage::LabABFromFloat(out[1]), 0.0f) << L;
        EXPECT_EQ(DataStorage::LabABFromFloat(out[2]), 0.0f) << L;
    }

    // Through the engine's Lab identity as well.
    const sCIExyY d50 = XYZToxyY(D50XYZ);
    cProfile::ptr_t lab = CreateLabProfile(&d50);
    cXForm::ptr_t xf(new cXForm());
    CreateTransform(*xf, lab.get(), Formats::LabF, lab.get(), Formats::LabF, Intent_Perceptual, sXFormOptions());
    ASSERT_TRUE(xf->IsValid());
    auto real = DataStorage::CreateFloatCMMProcessing(xf);
    ASSERT_TRUE(real);
    const float grey[3] = {0.5f, DataStorage::LabFloatFromAB(0.0f), DataStorage::LabFloatFromAB(0.0f)};
    float back[3];
    real->Convert(grey, back, 1);
    EXPECT_EQ(DataStorage::LabABFromFloat(back[1]), 0.0f);
    EXPECT_EQ(DataStorage::LabABFromFloat(back[2]), 0.0f);
    EXPECT_NEAR(DataStorage::LabLFromFloat(back[0]), 50.0f, 0.01f);
}

TEST(FloatConverters, SharedRGBAFloatLayout)
{
    const DataStorage::PixelFormat& f = DataStorage::FloatRGBAPixelFormat;
    ASSERT_EQ(f.count(), 4);
    EXPECT_EQ(f.entry(0).id, ChannelId_Red);
    EXPECT_EQ(f.entry(3).id, ChannelId_Alpha);
    EXPECT_EQ(f.commonType(), DataStorage::ChannelType_Float);
    EXPECT_EQ(f.bytesPerPixel(), 16);
}

// ---- generic converter --------------------------------------------------------

// Every pair among the plain codes of all sample types and the reordered
// ones: the generic converter follows the same rules as the members, so it
// must match the reference (and thereby the members) everywhere.
TEST(GenericConverter, EveryPairMatchesTheRules)
{
    std::vector<CMMFormat> codes = IntegerCodes();
    for (CMMFormat f : FloatCodes())
        codes.push_back(f);
    for (CMMFormat f : ReorderedCodes())
        codes.push_back(f);
    int pairs = 0;
    for (CMMFormat in : codes)
        for (CMMFormat out : codes) {
            auto x = Recorder(in, out);
            cDefCMMProcessing conv(AsXForm(x));
            ASSERT_TRUE(conv.CanProcess()) << in << " " << out;
            EXPECT_TRUE(MatchesReference(conv, *x, in, out));
            ++pairs;
        }
    EXPECT_EQ(pairs, int(codes.size() * codes.size()));
}

TEST(GenericConverter, StoredOrders)
{
    struct Case {
        CMMFormat code;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint16_t> working; // words 0.. that must be seen
    };
    const Case cases[] = {
        {396441, {30, 20, 10, 40}, {2570, 5140, 7710, 10280}},    // B, G, R, A
        {394393, {40, 30, 20, 10}, {2570, 5140, 7710, 10280}},    // A, B, G, R
        {395417, {40, 10, 20, 30}, {2570, 5140, 7710, 10280}},    // A, R, G, B
        {329865, {40, 10}, {2570, 2570, 2570, 10280}},            // A, Gray
        {MakeCMMFormat(CMMSpace_Lab, 3, 0, 1, true), {30, 20, 10}, {2560, 5120, 7680}}, // b, a, L
    };
    for (const Case& c : cases) {
        auto x = Recorder(c.code, c.code);
        cDefCMMProcessing conv(AsXForm(x));
        std::vector<std::uint8_t> out(c.bytes.size());
        conv.Convert(c.bytes.data(), out.data(), 1);
        for (std::size_t k = 0; k < c.working.size(); ++k)
            EXPECT_EQ(x->seen[0][k], c.working[k]) << c.code << " word " << k;
        if (FormatChannels(c.code) == 3) {
            EXPECT_EQ(out, c.bytes) << c.code; // echoed back into the same order
        }
    }

    // A run of reversed Lab pixels converts each from its own samples.
    const CMMFormat bal = MakeCMMFormat(CMMSpace_Lab, 3, 0, 1, true);
    auto x = Recorder(bal, Formats::Lab8);
    cDefCMMProcessing conv(AsXForm(x));
    const std::uint8_t in[9] = {30, 20, 10, 3, 2, 1, 255, 128, 0};
    std::uint8_t out[9];
    conv.Convert(in, out, 3);
    const std::uint8_t want[9] = {10, 20, 30, 1, 2, 3, 0, 128, 255};
    EXPECT_EQ(0, std::memcmp(out, want, 9));
}

TEST(GenericConverter, ExtrasCarriedDroppedAndFilled)
{
    {   // R, G, B, Alpha, Mask into R, G, B, A: alpha passes, the mask is dropped.
        auto x = Recorder(MakeCMMFormat(CMMSpace_RGB, 3, 2, 1), Formats::RGBA8);
        cDefCMMProcessing conv(AsXForm(x));
        const std::uint8_t in[5] = {1, 2, 3, 77, 99};
        std::uint8_t out[5] = {0, 0, 0, 0, 0xEE};
        conv.Convert(in, out, 1);
        EXPECT_EQ(out[3], 77);
        EXPECT_EQ(out[4], 0xEE);
    }
    {   // No input extra into two output extras: both full, on every pixel.
        auto x = Recorder(Formats::RGB16, MakeCMMFormat(CMMSpace_RGB, 3, 2, 0));
        cDefCMMProcessing conv(AsXForm(x));
        const std::uint16_t in[6] = {1, 2, 3, 4, 5, 6};
        float out[10];
        conv.Convert(in, out, 2);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(out[5 * p + 3], 1.0f);
            EXPECT_EQ(out[5 * p + 4], 1.0f);
        }
    }
}

TEST(GenericConverter, InPlaceWhenTheOutputIsNotLarger)
{
    auto x = Recorder(Formats::BGRA8, Formats::BGRA8);
    cDefCMMProcessing conv(AsXForm(x));
    std::uint8_t buf[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    conv.Convert(buf, buf, 2);
    const std::uint8_t want[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(0, std::memcmp(buf, want, 8));

    auto y = Recorder(Formats::RGBA16, Formats::RGB8);
    cDefCMMProcessing narrow(AsXForm(y));
    std::uint16_t words[8] = {257, 514, 771, 1, 65535, 0, 32768, 2};
    narrow.Convert(words, words, 2);
    const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(words);
    const std::uint8_t wantb[6] = {1, 2, 3, 255, 0, 127};
    EXPECT_EQ(0, std::memcmp(b, wantb, 6));
}

TEST(GenericConverter, UnsupportedCodesConvertNothing)
{
    IccTest::MessageCapture capture;
    const CMMFormat bad[] = {
        MakeCMMFormat(CMMSpace_RGB, 3, 0, 3),          // sample type 3
        MakeCMMFormat(CMMSpace_Lab, 3, 0, 5),          // sample type 5, Lab
        Formats::RGB8 | (1u << 12),                    // planar
        Formats::RGB8 | (1u << 13),                    // flavour
        MakeCMMFormat(CMMSpace_RGB, 5, 0, 1),          // more channels than RGB has
        MakeCMMFormat(CMMSpace_Any, 15, 7, 1),         // does not fit the working pixel
    };
    for (CMMFormat f : bad) {
        for (bool asInput : {true, false}) {
            auto x = asInput ? Recorder(f, Formats::RGB8) : Recorder(Formats::RGB8, f);
            cDefCMMProcessing conv(AsXForm(x));
            EXPECT_FALSE(conv.CanProcess()) << f;
            std::uint8_t in[64] = {};
            std::uint8_t out[64];
            std::memset(out, 0xEE, sizeof out);
            conv.Convert(in, out, 2);
            EXPECT_TRUE(x->seen.empty());
            EXPECT_EQ(out[0], 0xEE);
        }
    }
    EXPECT_TRUE(capture.contains(QStringLiteral("Unsupported bytes size: 3")));
    EXPECT_TRUE(capture.contains(QStringLiteral("Unsupported bytes size:  5")));
}

TEST(GenericConverter, NonPositiveCountTouchesNothing)
{
    for (int count : {0, -5}) {
        auto x = Recorder(Formats::BGRA8, Formats::RGBAF);
        cDefCMMProcessing conv(AsXForm(x));
        std::uint8_t in[4] = {1, 2, 3, 4};
        std::uint8_t out[16];
        std::memset(out, 0xEE, sizeof out);
        conv.Convert(in, out, count);
        EXPECT_TRUE(x->seen.empty());
        for (std::uint8_t b : out)
            EXPECT_EQ(b, 0xEE);
    }
}

// ---- real conversions against lcms2 ---------------------------------------------

using IccTest::LcmsTransform;

struct Profiles {
    cProfile::ptr_t srgb, gray, lab;
    IccTest::LcmsProfile lsrgb, lgray, llab;

    Profiles()
    {
        srgb = CreateSRGBProfile();
        lsrgb = IccTest::LcmsOpen(srgb->ToByteArray());
        const QByteArray g = IccTest::LcmsGray22();
        gray = cProfile::ptr_t(new cProfile());
        gray->LoadFromMemory(g.constData(), unsigned(g.size()));
        lgray = IccTest::LcmsOpen(g);
        const sCIExyY d50 = XYZToxyY(D50XYZ);
        lab = CreateLabProfile(&d50);
        llab = IccTest::LcmsOpen(IccTest::LcmsLab4());
    }
};

Profiles& TestProfiles()
{
    static Profiles p;
    return p;
}

// Real transforms run unprecalculated on both sides (our XFormFlag_NoPrecalc,
// lcms2's cmsFLAGS_NOOPTIMIZE) and relative colorimetric, so the
// comparisons measure the converters' handling of real pixels rather than
// the two engines' grid sizes and black-point policies.
cProcessing::ptr_t RealConverter(const cProfile::ptr_t& in, CMMFormat fin, const cProfile::ptr_t& out, CMMFormat fout)
{
    cXForm::ptr_t xf(new cXForm());
    sXFormOptions options;
    options.Flags = XFormFlag_NoPrecalc;
    CreateTransform(*xf, in.get(), fin, out.get(), fout, Intent_RelativeColorimetric, options);
    if (!xf->IsValid())
        return {};
    cProcessing::ptr_t c = DataStorage::CreateStaticCMMProcessing(xf);
    if (!c)
        c = DataStorage::CreateFloatCMMProcessing(xf);
    if (!c)
        c = DataStorage::CreateGenericCMMProcessing(xf);
    return c;
}

LcmsTransform LcmsConverter(void* in, cmsUInt32Number fin, void* out, cmsUInt32Number fout)
{
    return LcmsTransform(cmsCreateTransform(in, fin, out, fout, INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
}

// A grid of 8-bit RGB colours (9 levels a channel) with alpha.
std::vector<std::uint8_t> RgbaGrid8()
{
    std::vector<std::uint8_t> v;
    for (int r = 0; r <= 8; ++r)
        for (int g = 0; g <= 8; ++g)
            for (int b = 0; b <= 8; ++b) {
                v.push_back(std::uint8_t(std::min(255, r * 32)));
                v.push_back(std::uint8_t(std::min(255, g * 32)));
                v.push_back(std::uint8_t(std::min(255, b * 32)));
                v.push_back(std::uint8_t((r + g + b) * 9));
            }
    return v;
}

// sRGB 8-bit with alpha into gray 8-bit with alpha: within 1 code of lcms2
// (rounding of the two engines' arithmetic), alpha exact. sRGB into itself
// as B, G, R, A (generic converter): every colour within 1 code of its
// input, channels swapped, alpha exact.
TEST(RealConversions, SRGBToGrayAndBGRAWithinOneCode)
{
    Profiles& p = TestProfiles();
    const std::vector<std::uint8_t> src = RgbaGrid8();
    const int n = int(src.size() / 4);

    auto ours = RealConverter(p.srgb, Formats::RGBA8, p.gray, Formats::GrayA8);
    ASSERT_TRUE(ours);
    LcmsTransform ref = LcmsConverter(p.lsrgb.get(), TYPE_RGBA_8, p.lgray.get(), TYPE_GRAYA_8);
    ASSERT_TRUE(ref);
    std::vector<std::uint8_t> a(std::size_t(2 * n)), b(a.size());
    ours->Convert(src.data(), a.data(), n);
    cmsDoTransform(ref.get(), src.data(), b.data(), cmsUInt32Number(n));
    int worst = 0;
    for (int i = 0; i < n; ++i) {
        worst = std::max(worst, std::abs(int(a[std::size_t(2 * i)]) - int(b[std::size_t(2 * i)])));
        EXPECT_EQ(a[std::size_t(2 * i + 1)], src[std::size_t(4 * i + 3)]);
    }
    EXPECT_LE(worst, 1);

    auto toBgra = RealConverter(p.srgb, Formats::RGBA8, p.srgb, Formats::BGRA8);
    ASSERT_TRUE(toBgra);
    std::vector<std::uint8_t> c(src.size());
    toBgra->Convert(src.data(), c.data(), n);
    worst = 0;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(c[std::size_t(4 * i + 2 - k)]) - int(src[std::size_t(4 * i + k)])));
        EXPECT_EQ(c[std::size_t(4 * i + 3)], src[std::size_t(4 * i + 3)]);
    }
    EXPECT_LE(worst, 1); // sRGB to itself
}

// Lab distance of two Lab triples.
double DeltaE(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// sRGB into Lab in 8, 16 bits and float, from R, G, B, A (compile-time
// members) and from B, G, R, A (generic converter): our Lab samples decoded
// with the program's Lab scales, lcms2's in its own. 8-bit Lab: at most 1.0
// dE76 and 0.5 on average (its grid alone is 0.39 in L and 1 in a and b);
// 16-bit and float: at most 0.1 and 0.02 on average.
TEST(RealConversions, SRGBToLabMatchesLcms)
{
    Profiles& p = TestProfiles();
    const std::vector<std::uint8_t> rgba = RgbaGrid8();
    std::vector<std::uint8_t> bgra(rgba);
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    const int n = int(rgba.size() / 4);
    LcmsTransform ref = LcmsConverter(p.lsrgb.get(), TYPE_RGBA_8, p.llab.get(), TYPE_Lab_DBL);
    ASSERT_TRUE(ref);
    std::vector<double> want(std::size_t(3 * n));
    cmsDoTransform(ref.get(), rgba.data(), want.data(), cmsUInt32Number(n));

    struct Case {
        CMMFormat out;
        int bytes;
        double maxDE, meanDE;
    };
    const Case cases[] = {{Formats::Lab8, 3, 1.0, 0.5}, {Formats::Lab16, 6, 0.1, 0.02}, {Formats::LabF, 12, 0.1, 0.02}};
    for (CMMFormat in : {Formats::RGBA8, Formats::BGRA8}) {
        const std::vector<std::uint8_t>& src = in == Formats::RGBA8 ? rgba : bgra;
        for (const Case& c : cases) {
            auto ours = RealConverter(p.srgb, in, p.lab, c.out);
            ASSERT_TRUE(ours);
            // Integer into float, and every B, G, R, A input, take the generic converter.
            const bool generic = in == Formats::BGRA8 || FormatSampleType(c.out) == CMMSample_Float;
            EXPECT_EQ(dynamic_cast<cDefCMMProcessing*>(ours.get()) != nullptr, generic);
            std::vector<std::uint8_t> out(std::size_t(c.bytes * n));
            ours->Convert(src.data(), out.data(), n);
            double worst = 0, sum = 0;
            for (int i = 0; i < n; ++i) {
                double got[3];
                const std::uint8_t* o = out.data() + c.bytes * i;
                if (c.bytes == 3) {
                    got[0] = o[0] * 100.0 / 255.0;
                    got[1] = o[1] - 128.0;
                    got[2] = o[2] - 128.0;
                } else if (c.bytes == 6) {
                    std::uint16_t w[3];
                    std::memcpy(w, o, 6);
                    got[0] = w[0] * 100.0 / 65535.0;
                    got[1] = w[1] / 257.0 - 128.0;
                    got[2] = w[2] / 257.0 - 128.0;
                } else {
                    float f[3];
                    std::memcpy(f, o, 12);
                    got[0] = DataStorage::LabLFromFloat(f[0]);
                    got[1] = DataStorage::LabABFromFloat(f[1]);
                    got[2] = DataStorage::LabABFromFloat(f[2]);
                }
                const double d = DeltaE(got, want.data() + 3 * i);
                worst = std::max(worst, d);
                sum += d;
            }
            std::printf("dE sRGB 0x%x -> Lab 0x%x: max %.3f mean %.3f\n", unsigned(in), unsigned(c.out), worst,
                        sum / n);
            EXPECT_LE(worst, c.maxDE) << c.bytes;
            EXPECT_LE(sum / n, c.meanDE) << c.bytes;
        }
    }
}

// Lab 16-bit and gray 16-bit into sRGB 16-bit, within 100 of 65535 (0.15 %)
// of lcms2; both engines evaluate their stages directly, so the difference is
// the engines' arithmetic, not interpolation. The Lab colours
// are those of the sRGB test grid: real colours, since Lab triples outside
// every gamut (dark and saturated) are clipped differently by the two
// engines and measure nothing about the converters.
TEST(RealConversions, LabAndGrayToSRGBMatchLcms)
{
    Profiles& p = TestProfiles();
    const std::vector<std::uint8_t> rgba = RgbaGrid8();
    LcmsTransform toLab = LcmsConverter(p.lsrgb.get(), TYPE_RGBA_8, p.llab.get(), TYPE_Lab_16);
    ASSERT_TRUE(toLab);
    std::vector<std::uint16_t> lab(rgba.size() / 4 * 3);
    cmsDoTransform(toLab.get(), rgba.data(), lab.data(), cmsUInt32Number(rgba.size() / 4));
    const int n = int(lab.size() / 3);
    auto ours = RealConverter(p.lab, Formats::Lab16, p.srgb, Formats::RGB16);
    ASSERT_TRUE(ours);
    LcmsTransform ref = LcmsConverter(p.llab.get(), TYPE_Lab_16, p.lsrgb.get(), TYPE_RGB_16);
    ASSERT_TRUE(ref);
    std::vector<std::uint16_t> a(lab.size()), b(lab.size());
    ours->Convert(lab.data(), a.data(), n);
    cmsDoTransform(ref.get(), lab.data(), b.data(), cmsUInt32Number(n));
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    std::printf("Lab16 -> sRGB16: max difference %d\n", worst);
    EXPECT_LE(worst, 100);

    std::vector<std::uint16_t> gray;
    for (int v = 0; v <= 64; ++v)
        gray.push_back(std::uint16_t(std::min(65535, v * 1024)));
    auto g = RealConverter(p.gray, Formats::Gray16, p.srgb, Formats::RGBA16);
    ASSERT_TRUE(g);
    LcmsTransform gref = LcmsConverter(p.lgray.get(), TYPE_GRAY_16, p.lsrgb.get(), TYPE_RGBA_16);
    ASSERT_TRUE(gref);
    std::vector<std::uint16_t> ga(gray.size() * 4), gb(ga.size());
    g->Convert(gray.data(), ga.data(), int(gray.size()));
    cmsDoTransform(gref.get(), gray.data(), gb.data(), cmsUInt32Number(gray.size()));
    worst = 0;
    for (std::size_t i = 0; i < gray.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(ga[4 * i + std::size_t(k)]) - int(gb[4 * i + std::size_t(k)])));
        EXPECT_EQ(ga[4 * i + 3], 65535); // no input alpha: opaque
    }
    std::printf("Gray16 -> sRGB16: max difference %d\n", worst);
    EXPECT_LE(worst, 100);
}

// A neutral grey in sRGB lands on a* = b* = 0 in float Lab to within the
// engine's accuracy; the other scale (65535/256) would put it near +0.5.
TEST(RealConversions, SRGBGreyIsNeutralInFloatLab)
{
    Profiles& p = TestProfiles();
    auto ours = RealConverter(p.srgb, Formats::RGBF, p.lab, Formats::LabF);
    ASSERT_TRUE(ours);
    for (float v : {0.2f, 0.5f, 0.8f}) {
        const float in[3] = {v, v, v};
        float out[3];
        ours->Convert(in, out, 1);
        EXPECT_NEAR(DataStorage::LabABFromFloat(out[1]), 0.0f, 0.05f) << v;
        EXPECT_NEAR(DataStorage::LabABFromFloat(out[2]), 0.0f, 0.05f) << v;
    }
}

} // namespace
