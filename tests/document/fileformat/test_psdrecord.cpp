// PSD blend-mode and warp-style keys both ways, and the layer record's
// defaults and sharing.

#include "document/combine/BlendModeTable.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerRecord.h"

#include <gtest/gtest.h>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Packs the first four characters, high byte first: "diss" becomes 0x64697373. The text needs four
// readable bytes. The casts to uint8_t keep a character above 0x7F from spreading its sign into
// the other bytes.
std::uint32_t Code(const char* text)
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

} // namespace

TEST(PsdKeys, BlendModesBothWays)
{
    // A null key means the mode has none of that kind. Short keys are padded with spaces to four
    // characters, and the spaces count.
    struct Row {
        BlendModeId mode;
        const char* descriptor;
        const char* layer;
    } rows[] = {
        {BlendModeId::Dissolve, "Dslv", "diss"},        {BlendModeId::Darken, "Drkn", "dark"},
        {BlendModeId::Multiply, "Mltp", "mul "},        {BlendModeId::ColorBurn, "CBrn", "idiv"},
        {BlendModeId::LinearBurn, "LBrn", "lbrn"},      {BlendModeId::DarkerColor, "dkCl", "dkCl"},
        {BlendModeId::Lighten, "Lghn", "lite"},         {BlendModeId::Screen, "Scrn", "scrn"},
        {BlendModeId::ColorDodge, "CDdg", "div "},      {BlendModeId::LinearDodge, "linearDodge", "lddg"},
        {BlendModeId::LighterColor, "lighterColor", "lgCl"}, {BlendModeId::Overlay, "Ovrl", "over"},
        {BlendModeId::SoftLight, "SftL", "sLit"},       {BlendModeId::HardLight, "HrdL", "hLit"},
        {BlendModeId::LinearLight, "linearLight", "lLit"}, {BlendModeId::VividLight, "vividLight", "vLit"},
        {BlendModeId::PinLight, "pinLight", "pLit"},    {BlendModeId::HardMix, "hardMix", "hMix"},
        {BlendModeId::Difference, "Dfrn", "diff"},      {BlendModeId::Exclusion, "Xclu", "smud"},
        {BlendModeId::Subtract, "blendSubtraction", "fsub"}, {BlendModeId::Divide, "blendDivid", "fdiv"},
        {BlendModeId::Hue, "H   ", "hue "},             {BlendModeId::Saturation, "Strt", "sat "},
        {BlendModeId::Color, "Clr ", "colr"},           {BlendModeId::Luminosity, "Lmns", "lum "},
        {BlendModeId::LinearHeight, "linearHeight", nullptr}, {BlendModeId::Height, "Hght", nullptr},
        {BlendModeId::Normal, "Nrml", nullptr},         {BlendModeId::PassThrough, nullptr, "pass"},
    };
    for (const Row& row : rows) {
        const int id = blendModeInt(row.mode);
        // PassThrough has no descriptor key, so both directions are skipped for it.
        if (row.descriptor) {
            EXPECT_EQ(PsdModeToBlendKey(id), row.descriptor) << id;
            EXPECT_EQ(PsdBlendKeyToMode(row.descriptor), id) << row.descriptor;
        }
        if (row.layer) {
            EXPECT_EQ(PsdLayerBlendToMode(Code(row.layer)), id) << row.layer;
            EXPECT_EQ(PsdModeToLayerBlendKey(id), Code(row.layer)) << id;
        } else {
            // A mode without a layer key of its own is written as "norm". For LinearHeight and
            // Height this loses the mode, as "norm" reads back as 2.
            EXPECT_EQ(PsdModeToLayerBlendKey(id), Code("norm")) << id;
        }
    }
    // Ids without a descriptor key, negative ones included, are written as "Nrml".
    for (int id : {1, 2, 4, 9, 15, 50, 60, 63, -5})
        EXPECT_EQ(PsdModeToBlendKey(id), "Nrml") << id;
    // Neither key is a descriptor in the table above; they are accepted on reading in addition to
    // it.
    EXPECT_EQ(PsdBlendKeyToMode("Sbtr"), 42);
    EXPECT_EQ(PsdBlendKeyToMode("linearBurn"), 13);
    // Unknown keys read as mode 2. Case and length both matter: "H   " is Hue, but "h   " and the
    // three-character "H  " are not, and the layer key "pass" means nothing as a descriptor.
    for (const char* key : {"Nrml", "", "norm", "h   ", "H  ", "pass"})
        EXPECT_EQ(PsdBlendKeyToMode(key), 2) << key;
    EXPECT_EQ(PsdLayerBlendToMode(Code("norm")), 2);
    EXPECT_EQ(PsdLayerBlendToMode(0), 2);
    // The padding is part of the code: "hue " ends in 0x20, this one in 0, so it is unknown and
    // falls back to 2.
    EXPECT_EQ(PsdLayerBlendToMode(Code("hue\0")), 2);
    EXPECT_EQ(PsdCode("8BIM"), 0x3842494Du);
}

// The index is the name's place in this list, so the order is part of what is checked.
TEST(PsdKeys, WarpStyles)
{
    const char* names[] = {"warpNone",    "warpArc",   "warpArcLower", "warpArcUpper", "warpArch",    "warpBulge",
                           "warpShellLower", "warpShellUpper", "warpFlag", "warpWave", "warpFish",    "warpRise",
                           "warpFisheye", "warpInflate", "warpSqueeze", "warpTwist"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(PsdWarpStyleToIndex(names[i]), i);
        EXPECT_EQ(PsdWarpIndexToStyle(i), names[i]);
    }
    // Names are matched with their case. An unknown or empty one gives 0, the index of "warpNone".
    EXPECT_EQ(PsdWarpStyleToIndex("WarpTwist"), 0);
    EXPECT_EQ(PsdWarpStyleToIndex(""), 0);
    // One step outside 0 to 15 at either end gives "warpNone" rather than a failure.
    EXPECT_EQ(PsdWarpIndexToStyle(16), "warpNone");
    EXPECT_EQ(PsdWarpIndexToStyle(-1), "warpNone");
}

// Checks what a new record holds before anything is read into it, then which parts a copy shares
// with its source.
TEST(PsdLayerRecord, DefaultsAndSharing)
{
    PsdLayerRecord record;
    // 2 is also what unknown blend keys read as, so a record whose key is never set behaves like
    // one with an unknown key.
    EXPECT_EQ(record.blendMode, 2);
    EXPECT_EQ(record.opacity, 1.0f);
    EXPECT_EQ(record.sourceRange, (PsdBlendRange{0, 0, 255, 255}));
    EXPECT_EQ(record.destRange, (PsdBlendRange{0, 0, 255, 255}));
    // Asserted rather than expected, since the loop below would pass without checking anything on
    // an empty list.
    ASSERT_EQ(record.channelRanges.size(), 4u);
    for (const auto& range : record.channelRanges)
        EXPECT_EQ(range, (PsdChannelRange{0, 0, 255, 255, 0, 0, 255, 255}));
    // The trees exist from the start, so code can add to them without creating them first.
    for (const auto& tree : {record.typeTree, record.solidFillTree, record.gradientFillTree, record.strokeTree,
                             record.oldEffectsTree, record.effectsTree, record.multiEffectsTree, record.lfxsTree}) {
        ASSERT_TRUE(tree);
        EXPECT_TRUE(tree->IsEmpty());
    }
    // The trees must be separate objects; if two fields shared one, filling either would fill
    // both.
    EXPECT_NE(record.typeTree, record.effectsTree);
    EXPECT_TRUE(record.rect.isEmpty());
    EXPECT_TRUE(record.maskRect.isEmpty());
    EXPECT_TRUE(record.fillEnabled);
    EXPECT_FALSE(record.strokeEnabled);

    record.channels.push_back(PsdChannelEntry{-1, Ilvex::ChannelId_Alpha, 2, {}});
    // Copying a record copies the tree pointers, not the trees. The node added through the copy
    // therefore shows up in the original, and a copy that needs its own tree must be given a new
    // one.
    PsdLayerRecord copy = record;
    copy.effectsTree->containers.push_back(MakeContainerNode());
    EXPECT_FALSE(record.effectsTree->IsEmpty());
    // The vectors are copied by value: the copy drops to no channels and three ranges, while the
    // original keeps one and four.
    copy.channels.clear();
    copy.channelRanges.pop_back();
    EXPECT_EQ(record.channels.size(), 1u);
    EXPECT_EQ(record.channelRanges.size(), 4u);
}
