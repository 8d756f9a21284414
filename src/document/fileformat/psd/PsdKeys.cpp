/*
 * Looks up PSD keys in fixed tables by linear search, the first matching row deciding. The four
 * blend-mode functions share kModes, one pair for descriptor keys and one for layer codes. The
 * warp functions use the position in kWarpStyles as the index, and PsdAdjustmentName has a table
 * of its own. No call changes any state, so they can be made in any order.
 */
#include "document/fileformat/psd/PsdKeys.h"

#include <iterator>

namespace Ilvex::Document::FileFormat {

namespace {

// A null key means that the mode has none in that column. descriptorKey is both read and written,
// alsoRead is only read: "linearBurn" gives 13, which is written as "LBrn".
struct ModeKeys {
    int id;
    const char* descriptorKey;
    const char* alsoRead;
    const char* layerKey;
};

// One row per id any direction knows.
const ModeKeys kModes[] = {
    {1, nullptr, nullptr, "pass"},
    {2, "Nrml", nullptr, nullptr},
    {3, "Dslv", nullptr, "diss"},
    {10, "Drkn", nullptr, "dark"},
    {11, "Mltp", nullptr, "mul "},
    {12, "CBrn", nullptr, "idiv"},
    {13, "LBrn", "linearBurn", "lbrn"},
    {14, "dkCl", nullptr, "dkCl"},
    {20, "Lghn", nullptr, "lite"},
    {21, "Scrn", nullptr, "scrn"},
    {22, "CDdg", nullptr, "div "},
    {23, "linearDodge", nullptr, "lddg"},
    {24, "lighterColor", nullptr, "lgCl"},
    {30, "Ovrl", nullptr, "over"},
    {31, "SftL", nullptr, "sLit"},
    {32, "HrdL", nullptr, "hLit"},
    {33, "linearLight", nullptr, "lLit"},
    {34, "vividLight", nullptr, "vLit"},
    {35, "pinLight", nullptr, "pLit"},
    {36, "hardMix", nullptr, "hMix"},
    {40, "Dfrn", nullptr, "diff"},
    {41, "Xclu", nullptr, "smud"},
    {42, "blendSubtraction", "Sbtr", "fsub"},
    {43, "blendDivid", nullptr, "fdiv"},
    {51, "H   ", nullptr, "hue "},
    {52, "Strt", nullptr, "sat "},
    {53, "Clr ", nullptr, "colr"},
    {54, "Lmns", nullptr, "lum "},
    {61, "linearHeight", nullptr, nullptr},
    {62, "Hght", nullptr, nullptr},
};

// The position is the index, so "warpFlag" is 8; inserting or moving a name changes the index of
// others.
const char* const kWarpStyles[] = {"warpNone",       "warpArc",        "warpArcLower", "warpArcUpper",
                                   "warpArch",       "warpBulge",      "warpShellLower", "warpShellUpper",
                                   "warpFlag",       "warpWave",       "warpFish",     "warpRise",
                                   "warpFisheye",    "warpInflate",    "warpSqueeze",  "warpTwist"};

// Does for a plain pointer what PsdCode does for an array of known size, so the key must have at
// least four characters: "mul " gives 0x6D756C20. Going through uint8_t keeps a negative char from
// spilling its sign into the higher bytes.
std::uint32_t CodeOf(const char* key)
{
    return std::uint32_t(std::uint8_t(key[0])) << 24 | std::uint32_t(std::uint8_t(key[1])) << 16 |
           std::uint32_t(std::uint8_t(key[2])) << 8 | std::uint32_t(std::uint8_t(key[3]));
}

} // namespace

QByteArray PsdModeToBlendKey(int id)
{
    for (const ModeKeys& mode : kModes)
        if (mode.id == id && mode.descriptorKey)
            return mode.descriptorKey;
    // Id 1 ends here as well, since its row has only a layer key; it is read back as 2.
    return "Nrml";
}

int PsdBlendKeyToMode(const QByteArray& key)
{
    for (const ModeKeys& mode : kModes)
        if ((mode.descriptorKey && key == mode.descriptorKey) || (mode.alsoRead && key == mode.alsoRead))
            return mode.id;
    return 2;
}

int PsdLayerBlendToMode(std::uint32_t code)
{
    for (const ModeKeys& mode : kModes)
        if (mode.layerKey && CodeOf(mode.layerKey) == code)
            return mode.id;
    // Normal has no layer key in the table, so "norm" arrives here just like an unknown code.
    return 2;
}

std::uint32_t PsdModeToLayerBlendKey(int id)
{
    for (const ModeKeys& mode : kModes)
        if (mode.id == id && mode.layerKey)
            return CodeOf(mode.layerKey);
    // Ids 61 and 62 have only a descriptor key, so they turn into Normal when they pass through a
    // layer code.
    return PsdCode("norm");
}

int PsdWarpStyleToIndex(const QByteArray& name)
{
    for (int i = 0; i < int(std::size(kWarpStyles)); ++i)
        if (name == kWarpStyles[i])
            return i;
    // The same result as for "warpNone" itself, so a caller cannot tell an unknown name from no
    // warp.
    return 0;
}

QByteArray PsdWarpIndexToStyle(int index)
{
    return index >= 0 && index < int(std::size(kWarpStyles)) ? kWarpStyles[index] : "warpNone";
}

const char* PsdAdjustmentName(std::uint32_t key)
{
    struct Named {
        std::uint32_t key;
        const char* name;
    };
    // Two keys may share a name, as "brit" and "CgEd" do, so the name does not lead back to one
    // key. The names are string literals: they stay valid for the whole run and must not be freed.
    static constexpr Named kAdjustments[] = {
        {PsdCode("nvrt"), "invert"},
        {PsdCode("hue2"), "hue/saturation"},
        {PsdCode("hue "), "hue/saturation (old)"},
        {PsdCode("levl"), "levels"},
        {PsdCode("curv"), "curves"},
        {PsdCode("expA"), "exposure"},
        {PsdCode("brit"), "brightness/contrast"},
        {PsdCode("CgEd"), "brightness/contrast"},
        {PsdCode("post"), "posterize"},
        {PsdCode("thrs"), "threshold"},
        {PsdCode("grdm"), "gradient map"},
        {PsdCode("blnc"), "colour balance"},
        {PsdCode("vibA"), "vibrance"},
        {PsdCode("mixr"), "channel mixer"},
        {PsdCode("selc"), "selective colour"},
        {PsdCode("phfl"), "photo filter"},
        {PsdCode("blwh"), "black & white"},
        {PsdCode("clrL"), "colour lookup"},
    };
    for (const Named& a : kAdjustments)
        if (a.key == key)
            return a.name;
    return nullptr;
}

} // namespace Ilvex::Document::FileFormat
