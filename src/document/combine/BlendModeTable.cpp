/*
 * Maps a blend mode's number to its texts and to the function that composites it. Two constant
 * tables share the id as their key: one is searched row by row for names and hints, the other is
 * indexed directly by id - 1. Compile-time checks tie the first to the header's validity mask and
 * pin landmark entries of the second. Unknown input does not fail: it yields Normal, an empty text
 * or a null row, depending on the lookup.
 */
#include "document/combine/BlendModeTable.h"

#include "document/combine/LayerCombiner.h"

#include <QCoreApplication>
#include <QString>

namespace Ilvex::Document {

namespace {

// Must equal the context literal in the table's macros: those only mark the texts for extraction,
// and translate() looks them up under this name at run time.
constexpr char Context[] = "Combiners";

// The English names are the translation sources: keep them, and the hint
// keys, in step with the catalogues src/kernel/Translations/ilvexlib_*.ts.
constexpr sBlendModeInfo Modes[BlendModeCount] = {
    {1, QT_TRANSLATE_NOOP("Combiners", "Pass Through"), QT_TRANSLATE_NOOP("Combiners", "PassThrough_HINT")},
    {2, QT_TRANSLATE_NOOP("Combiners", "Normal"), QT_TRANSLATE_NOOP("Combiners", "Normal_HINT")},
    {3, QT_TRANSLATE_NOOP("Combiners", "Dissolve"), QT_TRANSLATE_NOOP("Combiners", "Dissolve_HINT")},
    {10, QT_TRANSLATE_NOOP("Combiners", "Darken"), QT_TRANSLATE_NOOP("Combiners", "Darken_HINT")},
    {11, QT_TRANSLATE_NOOP("Combiners", "Multiply"), QT_TRANSLATE_NOOP("Combiners", "Multiply_HINT")},
    {12, QT_TRANSLATE_NOOP("Combiners", "Color Burn"), QT_TRANSLATE_NOOP("Combiners", "ColorBurn_HINT")},
    {13, QT_TRANSLATE_NOOP("Combiners", "Linear Burn"), QT_TRANSLATE_NOOP("Combiners", "LinearBurn_HINT")},
    {14, QT_TRANSLATE_NOOP("Combiners", "Darker Color"), QT_TRANSLATE_NOOP("Combiners", "DarkerColor_HINT")},
    {20, QT_TRANSLATE_NOOP("Combiners", "Lighten"), QT_TRANSLATE_NOOP("Combiners", "Lighten_HINT")},
    {21, QT_TRANSLATE_NOOP("Combiners", "Screen"), QT_TRANSLATE_NOOP("Combiners", "Screen_HINT")},
    {22, QT_TRANSLATE_NOOP("Combiners", "Color Dodge"), QT_TRANSLATE_NOOP("Combiners", "ColorDodge_HINT")},
    {23, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge"), QT_TRANSLATE_NOOP("Combiners", "LinearDodge_HINT")},
    {24, QT_TRANSLATE_NOOP("Combiners", "Lighter Color"), QT_TRANSLATE_NOOP("Combiners", "LighterColor_HINT")},
    {30, QT_TRANSLATE_NOOP("Combiners", "Overlay"), QT_TRANSLATE_NOOP("Combiners", "Overlay_HINT")},
    {31, QT_TRANSLATE_NOOP("Combiners", "Soft Light"), QT_TRANSLATE_NOOP("Combiners", "SoftLight_HINT")},
    {32, QT_TRANSLATE_NOOP("Combiners", "Hard Light"), QT_TRANSLATE_NOOP("Combiners", "HardLight_HINT")},
    {33, QT_TRANSLATE_NOOP("Combiners", "Linear Light"), QT_TRANSLATE_NOOP("Combiners", "LinearLight_HINT")},
    {34, QT_TRANSLATE_NOOP("Combiners", "Vivid Light"), QT_TRANSLATE_NOOP("Combiners", "VividLight_HINT")},
    {35, QT_TRANSLATE_NOOP("Combiners", "Pin Light"), QT_TRANSLATE_NOOP("Combiners", "PinLight_HINT")},
    {36, QT_TRANSLATE_NOOP("Combiners", "Hard Mix"), QT_TRANSLATE_NOOP("Combiners", "HardMix_HINT")},
    {40, QT_TRANSLATE_NOOP("Combiners", "Difference"), QT_TRANSLATE_NOOP("Combiners", "Difference_HINT")},
    {41, QT_TRANSLATE_NOOP("Combiners", "Exclusion"), QT_TRANSLATE_NOOP("Combiners", "Exclusion_HINT")},
    {42, QT_TRANSLATE_NOOP("Combiners", "Subtract"), QT_TRANSLATE_NOOP("Combiners", "Subtract_HINT")},
    {43, QT_TRANSLATE_NOOP("Combiners", "Divide"), QT_TRANSLATE_NOOP("Combiners", "Divide_HINT")},
    {51, QT_TRANSLATE_NOOP("Combiners", "Hue"), QT_TRANSLATE_NOOP("Combiners", "Hue_HINT")},
    {52, QT_TRANSLATE_NOOP("Combiners", "Saturation"), QT_TRANSLATE_NOOP("Combiners", "Saturation_HINT")},
    {53, QT_TRANSLATE_NOOP("Combiners", "Color"), QT_TRANSLATE_NOOP("Combiners", "Color_HINT")},
    {54, QT_TRANSLATE_NOOP("Combiners", "Luminosity"), QT_TRANSLATE_NOOP("Combiners", "Luminosity_HINT")},
    {61, QT_TRANSLATE_NOOP("Combiners", "Linear Height"), QT_TRANSLATE_NOOP("Combiners", "LinearHeight_HINT")},
    {62, QT_TRANSLATE_NOOP("Combiners", "Height"), QT_TRANSLATE_NOOP("Combiners", "Height_HINT")},
};

// Id n sets bit n - 1: ids 1 to 3 give 0x7 and ids 10 to 14 give 0x3E00, together the mask's low
// digits 3E07. The 1 is widened before the shift because id 62 needs bit 61, beyond a 32-bit int.
constexpr std::uint64_t maskOfTable()
{
    std::uint64_t mask = 0;
    for (const sBlendModeInfo& row : Modes)
        mask |= std::uint64_t(1) << (row.id - 1);
    return mask;
}
// A new mode needs its row, its mask bit and BlendModeCount changed together.
static_assert(maskOfTable() == ValidBlendModeMask, "the validity mask lists exactly the table's ids");

// The order is strict, so this also rules out a duplicate id, which would set the same bit twice
// and go unnoticed in the mask.
constexpr bool ascendingIds()
{
    for (int i = 1; i < BlendModeCount; ++i) {
        if (Modes[i - 1].id >= Modes[i].id)
            return false;
    }
    return true;
}
static_assert(ascendingIds());

using LC = LayerCombiner;
// Luminosity, 54, is the last id with a function of its own; higher ids are answered by the range
// check in GetModeHandler.
constexpr int HandlerCount = 54;

// The combine function of ids 1 to 54 at index id - 1. Ids without a mode of
// their own, 61 and 62 among them, composite as Normal.
constexpr LC::CombineFunction Handlers[HandlerCount] = {
    nullptr, // 1 Pass Through: the group composites its layers itself
    &LC::CombineNormal,
    &LC::CombineDissolve,
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, // 4 to 9
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal,
    &LC::CombineDarken, // 10
    &LC::CombineMultiply,
    &LC::CombineColorBurn,
    &LC::CombineLinearBurn,
    &LC::CombineDarkerColor,
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, // 15 to 19
    &LC::CombineLighten, // 20
    &LC::CombineScreen,
    &LC::CombineColorDodge,
    &LC::CombineLinearDodge,
    &LC::CombineLighterColor,
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, // 25 to 29
    &LC::CombineOverlay, // 30
    &LC::CombineSoftLight,
    &LC::CombineHardLight,
    &LC::CombineLinearLight,
    &LC::CombineVividLight,
    &LC::CombinePinLight,
    &LC::CombineHardMix,
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, // 37 to 39
    &LC::CombineDifference, // 40
    &LC::CombineExclusion,
    &LC::CombineSubtract,
    &LC::CombineDivide,
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal, // 44 to 50
    &LC::CombineNormal, &LC::CombineNormal, &LC::CombineNormal,
    &LC::CombineHue, // 51
    &LC::CombineSaturation,
    &LC::CombineColor,
    &LC::CombineLuminosity,
};
// These checks pin the first mode after each run of filler entries, and the end of the array. One
// CombineNormal too many or too few in a gap would shift the later modes onto a neighbour's
// function; here it stops the build.
static_assert(Handlers[blendModeInt(BlendModeId::Darken) - 1] == &LC::CombineDarken);
static_assert(Handlers[blendModeInt(BlendModeId::Lighten) - 1] == &LC::CombineLighten);
static_assert(Handlers[blendModeInt(BlendModeId::Overlay) - 1] == &LC::CombineOverlay);
static_assert(Handlers[blendModeInt(BlendModeId::Difference) - 1] == &LC::CombineDifference);
static_assert(Handlers[blendModeInt(BlendModeId::Hue) - 1] == &LC::CombineHue);
static_assert(Handlers[HandlerCount - 1] == &LC::CombineLuminosity);

// Both directions of the settings name go through here, so what GetModeName returns is what
// GetModeByName compares with.
QString withoutBlanks(const char* name)
{
    return QString::fromUtf8(name).remove(QLatin1Char(' '));
}

} // namespace

const sBlendModeInfo* BlendModeTable()
{
    return Modes;
}

const sBlendModeInfo* FindBlendModeInfo(int id)
{
    // Turns away gaps such as 4 to 9 without a search; since the mask equals the table's ids, an
    // id that passes is found below.
    if (!IsValidBlendMode(id))
        return nullptr;
    for (const sBlendModeInfo& row : Modes) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

LayerCombiner::CombineFunction LayerCombiner::GetModeHandler(int id)
{
    // Ids 61 and 62 land here along with 0 and negatives, which would index outside the array. Id
    // 1 passes the test and yields null, so a caller must deal with Pass Through before calling
    // through the pointer.
    if (id < 1 || id > HandlerCount)
        return &LayerCombiner::CombineNormal;
    return Handlers[id - 1];
}

QString LayerCombiner::GetModeName(int id)
{
    const sBlendModeInfo* row = FindBlendModeInfo(id);
    return row ? withoutBlanks(row->name) : QString();
}

// The match is exact and case-sensitive, with blanks removed on the table's side only: ColorBurn
// gives 12, while Color Burn or an empty name gives Normal, 2. The result does not tell an unknown
// name from Normal itself.
int LayerCombiner::GetModeByName(const QString& name)
{
    for (const sBlendModeInfo& row : Modes) {
        if (withoutBlanks(row.name) == name)
            return row.id;
    }
    return blendModeInt(BlendModeId::Normal);
}

QString LayerCombiner::GetModeDisplayName(int id)
{
    const sBlendModeInfo* row = FindBlendModeInfo(id);
    // Translated at each call, so the text follows the translators installed at that moment;
    // without a match the English name comes back.
    return row ? QCoreApplication::translate(Context, row->name) : QString();
}

QString LayerCombiner::GetModeHint(int id)
{
    const sBlendModeInfo* row = FindBlendModeInfo(id);
    // A missing translation shows up as the key itself, for id 12 ColorBurn_HINT.
    return row ? QCoreApplication::translate(Context, row->hintKey) : QString();
}

} // namespace Ilvex::Document
