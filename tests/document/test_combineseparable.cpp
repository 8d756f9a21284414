// The driver of the separable combine functions, seen through stand-in
// kernels that write their own mark: which kernel each backdrop kind and
// each channel gets, when the kernel complements, what it is given, and
// which channel sets count as subtractive.

#include "CombineTestSupport.h"

#include "document/combine/CombineSeparable.h"

namespace {

using namespace CombineTest;

// A stand-in kernel for 8-bit planes: writes its tag, plus 100 when told to
// complement, and keeps what it was made and set up with.
class Marker : public CombinerProcessing {
public:
    explicit Marker(int tag) : tag_(tag) {}
    ChannelType getArgType(int index) const override { return unsigned(index) <= 4u ? U8 : ChannelType(0); }
    void process4(void* out, const void*, const void*, const void*, const void*, const ISize& size, int) override
    {
        auto* o = static_cast<uint8_t*>(out);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                o[y * 64 + x] = uint8_t(tag_ + (invert() ? 100 : 0));
    }
    int tag_;
};

struct Made {
    int tag;
    ChannelType codes[5];
    SharedPtr<Marker> processor;
};
std::vector<Made> made;

template <int Tag>
BaseDataProcessing::ptr_t marker(ChannelType out, ChannelType x1, ChannelType a1, ChannelType x2, ChannelType a2)
{
    SharedPtr<Marker> p(new Marker(Tag));
    made.push_back(Made{Tag, {out, x1, a1, x2, a2}, p});
    return BaseDataProcessing::ptr_t(p.get());
}

BaseDataProcessing::ptr_t none(ChannelType, ChannelType, ChannelType, ChannelType, ChannelType)
{
    return {};
}

// Composites a layer of all channels of the set over a plane of the same set
// (plus Alpha), both 8-bit and filled with 0, and returns the plane.
PixelPlane run(const Document::Detail::SeparableMode& mode, uint32_t set, float opacity = 0.75f)
{
    const ISize size(70, 66);
    PixelPlane plane(set | AlphaBit, U8, size);
    fillUnit(plane, ChannelId_Alpha, 1.0);
    PixelPlane layer(set, U8, size);
    DataChannel alpha(size, U8);
    fillUnit(alpha, IRect(0, 0, 70, 66), 1.0);
    DataChannel* backdropAlpha = plane.channelForWrite(ChannelId_Alpha);
    made.clear();
    Document::Detail::CombineSeparable(mode, plane, regionOf(plane.rect()), set, plane, backdropAlpha, layer, opacity, &alpha,
                             IPoint{0, 0}, IPoint{0, 0});
    return plane;
}

int markAt(const PixelPlane& plane, ChannelId id)
{
    return int(std::lround(unitAt(plane, id, 69, 65) * 255));
}

constexpr uint32_t RGBset = RGB;
constexpr uint32_t GrayCMYK = bit(ChannelId_Gray) | CMYK;

TEST(CombineSeparable, KernelPerBackdropKindAndChannel)
{
    const Document::Detail::SeparableMode swapped{"swapped", marker<1>, marker<2>, false, marker<3>};
    const Document::Detail::SeparableMode complemented{"complemented", marker<1>, nullptr, true, marker<3>};
    const Document::Detail::SeparableMode plain{"plain", marker<1>, nullptr, false, nullptr};
    struct Case {
        const char* what;
        const Document::Detail::SeparableMode* mode;
        uint32_t set;
        ChannelId colour;
        int expected;
        int chromaExpected; // in A and B, for Lab
        size_t processors;
    };
    const Case cases[] = {
        {"additive backdrop takes the additive kernel", &swapped, RGBset, ChannelId_Green, 1, 0, 1},
        {"CMYK backdrop takes the mirrored kernel", &swapped, CMYK, ChannelId_Black, 2, 0, 1},
        {"CMYK backdrop, no mirror: complemented", &complemented, CMYK, ChannelId_Cyan, 101, 0, 1},
        {"additive backdrop never complements", &complemented, RGBset, ChannelId_Red, 1, 0, 1},
        {"Gray beside inks is additive", &swapped, GrayCMYK, ChannelId_Magenta, 1, 0, 1},
        {"inks beside extra channels stay subtractive", &swapped, CMYK | bit(ChannelId_Mask), ChannelId_Yellow, 2,
         0, 1},
        {"Lab: L takes the mode's kernel, A and B the chroma one", &swapped, Lab, ChannelId_L, 1, 3, 2},
        {"Lab without a chroma kernel: the mode's own", &plain, Lab, ChannelId_L, 1, 1, 1},
        {"Lab and complemented modes: chroma never complemented", &complemented, Lab, ChannelId_L, 1, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelPlane plane = run(*c.mode, c.set);
        EXPECT_EQ(markAt(plane, c.colour), c.expected);
        if (c.set == Lab) {
            EXPECT_EQ(markAt(plane, ChannelId_A), c.chromaExpected);
            EXPECT_EQ(markAt(plane, ChannelId_B), c.chromaExpected);
        }
        EXPECT_EQ(made.size(), c.processors);
    }
}

TEST(CombineSeparable, KernelsGetTheCodesAndTheOpacity)
{
    const Document::Detail::SeparableMode mode{"m", marker<1>, nullptr, false, marker<3>};
    run(mode, Lab, 0.3f);
    ASSERT_EQ(made.size(), 2u);
    for (const Made& m : made) {
        for (ChannelType code : m.codes)
            EXPECT_EQ(code, U8);
        EXPECT_FLOAT_EQ(m.processor->parameter(), 0.3f);
        EXPECT_FALSE(m.processor->invert());
    }
}

TEST(CombineSeparable, MissingChromaKernelLeavesEverythingOut)
{
    const Document::Detail::SeparableMode mode{"CombineNoChroma", marker<1>, nullptr, false, none};
    DocWarnings warnings;
    const PixelPlane plane = run(mode, Lab);
    EXPECT_EQ(markAt(plane, ChannelId_L), 0);
    EXPECT_EQ(markAt(plane, ChannelId_A), 0);
    EXPECT_EQ(warnings.texts().size(), 1);
    // Without A and B the chroma kernel is not needed.
    const PixelPlane rgb = run(mode, RGBset);
    EXPECT_EQ(markAt(rgb, ChannelId_Red), 1);
}

TEST(CombineSeparable, SubtractiveChannelSets)
{
    struct Case {
        uint32_t set;
        bool subtractive;
    };
    const Case cases[] = {
        {CMYK, true},
        {CMYK | AlphaBit, true},
        {bit(ChannelId_Cyan), true},
        {bit(ChannelId_Black) | bit(ChannelId_Mask) | bit(ChannelId_VMask), true},
        {CMYK | 1u, true}, // bit 0 is no channel
        {GrayCMYK, false},
        {CMYK | bit(ChannelId_Red), false},
        {CMYK | bit(ChannelId_L), false},
        {CMYK | bit(ChannelId_Indexed), false},
        {RGB, false},
        {Lab, false},
        {AlphaBit, false},
        {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSubtractiveChannelSet(c.set), c.subtractive) << std::hex << c.set;
}

} // namespace
