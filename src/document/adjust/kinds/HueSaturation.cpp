#include "document/adjust/kinds/HueSaturation.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/ColourKernelSupport.h"
#include "document/adjust/kernels/HueSaturationKernels.h"
#include "document/adjust/kinds/KindSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <cmath>

namespace Ilvex::Document {

using namespace DataStorage;

namespace {

constexpr double Pi = 3.141592653589793;
constexpr float Eps = 1e-6f;

// Default bounds in radians, each the single-precision value of its degree
// value: 15 0.2617994, 45 0.7853982, 60 1.0471976, 75 1.3089969,
// 105 1.8325957, 135 2.3561945, 165 2.8797932.
constexpr float D15 = 0.2617994f, D45 = 0.7853982f, D60 = 1.0471976f, D75 = 1.3089969f, D105 = 1.8325957f,
                D135 = 2.3561945f, D165 = 2.8797932f;
constexpr float DefaultBounds[HueSaturationModel_Count][4] = {
    {0.0f, D15, D45, D60},        // Master (never read by the pixel work)
    {D135, D165, -D165, -D135},   // Reds, across the half turn
    {-D165, -D135, -D105, -D75},  // Yellows
    {-D105, -D75, -D45, -D15},    // Greens
    {-D45, -D15, D15, D45},       // Cyans
    {D15, D45, D75, D105},        // Blues
    {D75, D105, D135, D165},      // Magentas
};

constexpr const char* ModelNames[HueSaturationModel_Count] = {
    QT_TRANSLATE_NOOP("Adj_HueSaturation", "Master"),  QT_TRANSLATE_NOOP("Adj_HueSaturation", "Reds"),
    QT_TRANSLATE_NOOP("Adj_HueSaturation", "Yellows"), QT_TRANSLATE_NOOP("Adj_HueSaturation", "Greens"),
    QT_TRANSLATE_NOOP("Adj_HueSaturation", "Cyans"),   QT_TRANSLATE_NOOP("Adj_HueSaturation", "Blues"),
    QT_TRANSLATE_NOOP("Adj_HueSaturation", "Magentas")};

// Whether the plane holds every channel of the mask with samples of the type.
bool sameColourChannels(const PixelPlane& plane, std::uint32_t mask, ChannelType type)
{
    for (int id = 1; id <= 12; ++id)
        if ((mask & channelBit(ChannelId(id))) && plane.channelType(ChannelId(id)) != type)
            return false;
    return true;
}

inline bool near(float a, float b)
{
    return std::fabs(a - b) <= Eps;
}

bool hasShift(const HueSaturationRange& r)
{
    return std::fabs(r.Hue) > Eps || std::fabs(r.Saturation) > Eps || std::fabs(r.Lightness) > Eps;
}

// Whether a range's bounds were moved from the default layout.
bool movedBounds(const HueSaturationRange& r, int model)
{
    const float* d = DefaultBounds[model];
    return !near(r.pH0, d[0]) || !near(r.pH1, d[1]) || !near(r.pH2, d[2]) || !near(r.pH3, d[3]);
}

float readFloat(const SettingsGroupRO& g, const char* key, float fallback)
{
    return g.value(QString::fromLatin1(key), double(fallback)).toFloat();
}

} // namespace

const char* HueSaturationModelName(int model)
{
    return model >= 0 && model < HueSaturationModel_Count ? ModelNames[model] : nullptr;
}

void HueSaturationParams::SetDefaults()
{
    Colorize = false;
    HueColorize = 0;
    SaturationColorize = 0.25f;
    LightnessColorize = 0;
    for (int i = 0; i < HueSaturationModel_Count; ++i) {
        HueSaturationRange& r = Ranges[i];
        r.Hue = r.Saturation = r.Lightness = 0;
        r.pH0 = DefaultBounds[i][0];
        r.pH1 = DefaultBounds[i][1];
        r.pH2 = DefaultBounds[i][2];
        r.pH3 = DefaultBounds[i][3];
    }
}

bool HueSaturationParams::IsEqual(const HueSaturationParams& o) const
{
    if (Colorize != o.Colorize)
        return false;
    if (Colorize)
        return near(HueColorize, o.HueColorize) && near(SaturationColorize, o.SaturationColorize) &&
               near(LightnessColorize, o.LightnessColorize);
    for (int i = 0; i < HueSaturationModel_Count; ++i) {
        const HueSaturationRange &a = Ranges[i], &b = o.Ranges[i];
        if (!near(a.Hue, b.Hue) || !near(a.Saturation, b.Saturation) || !near(a.Lightness, b.Lightness) ||
            !near(a.pH0, b.pH0) || !near(a.pH1, b.pH1) || !near(a.pH2, b.pH2) || !near(a.pH3, b.pH3))
            return false;
    }
    return true;
}

void WriteHueSaturationParams(const HueSaturationParams& p, SettingsGroupRW& group)
{
    group.remove(QStringLiteral("Params"));
    SettingsArrayRW array(group, QStringLiteral("Params"));
    array.setValue(QStringLiteral("Colorize"), p.Colorize);
    array.setValue(QStringLiteral("HueColorize"), double(p.HueColorize));
    array.setValue(QStringLiteral("SaturationColorize"), double(p.SaturationColorize));
    array.setValue(QStringLiteral("LightnessColorize"), double(p.LightnessColorize));
    int element = 0;
    for (int i = 0; i < HueSaturationModel_Count; ++i) {
        // A range without a shift is left out, unless the user moved its
        // bounds: those would otherwise be lost with the next save.
        const HueSaturationRange& r = p.Ranges[i];
        if (!hasShift(r) && !movedBounds(r, i))
            continue;
        array.setArrayIndex(element++);
        array.setValue(QStringLiteral("Model"), i);
        array.setValue(QStringLiteral("Hue"), double(r.Hue));
        array.setValue(QStringLiteral("Saturation"), double(r.Saturation));
        array.setValue(QStringLiteral("Lightness"), double(r.Lightness));
        array.setValue(QStringLiteral("pH0"), double(r.pH0));
        array.setValue(QStringLiteral("pH1"), double(r.pH1));
        array.setValue(QStringLiteral("pH2"), double(r.pH2));
        array.setValue(QStringLiteral("pH3"), double(r.pH3));
    }
}

void ReadHueSaturationParams(HueSaturationParams& p, const SettingsGroupRO& group)
{
    SettingsArrayRO array(group, QStringLiteral("Params"));
    p.Colorize = array.value(QStringLiteral("Colorize"), false).toBool();
    p.HueColorize = readFloat(array, "HueColorize", 0.0f);
    p.SaturationColorize = readFloat(array, "SaturationColorize", 0.25f);
    p.LightnessColorize = readFloat(array, "LightnessColorize", 0.0f);
    // A writer stores at most one element per range; a larger "size" (the
    // key comes from a file) is not walked.
    const int count = std::min(array.size(), int(HueSaturationModel_Count));
    for (int i = 0; i < count; ++i) {
        array.setArrayIndex(i);
        const int model = array.value(QStringLiteral("Model"), 0).toInt();
        if (model < 0 || model >= HueSaturationModel_Count)
            break;
        HueSaturationRange& r = p.Ranges[model];
        r.Hue = readFloat(array, "Hue", 0.0f);
        r.Saturation = readFloat(array, "Saturation", 0.0f);
        r.Lightness = readFloat(array, "Lightness", 0.0f);
        r.pH0 = readFloat(array, "pH0", r.pH0);
        r.pH1 = readFloat(array, "pH1", r.pH1);
        r.pH2 = readFloat(array, "pH2", r.pH2);
        r.pH3 = readFloat(array, "pH3", r.pH3);
    }
}

Adjustment_HueSaturation::sPrecalcParams::sPrecalcParams() = default;
Adjustment_HueSaturation::sPrecalcParams::~sPrecalcParams() = default;

void Adjustment_HueSaturation::sPrecalcParams::FillResultTable()
{
    const HueSaturationRange& m = params.Ranges[HueSaturationModel_Master];
    for (Entry& e : ResultTable) {
        e.Hue = m.Hue;
        e.Saturation = m.Saturation;
        e.Lightness = m.Lightness;
    }
    ++fills;
}

Adjustment_HueSaturation::Adjustment_HueSaturation() = default;
Adjustment_HueSaturation::Adjustment_HueSaturation(const Adjustment_HueSaturation& src)
    : Adjustment(src), m_params(src.m_params)
{
}
Adjustment_HueSaturation::~Adjustment_HueSaturation() = default;

Scriptable* Adjustment_HueSaturation::Clone() const
{
    return new Adjustment_HueSaturation(*this);
}

void Adjustment_HueSaturation::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("HueSaturation"));
    WriteHueSaturationParams(m_params, group);
}

void Adjustment_HueSaturation::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("HueSaturation"));
    ReadHueSaturationParams(m_params, group);
}

AdjustmentType Adjustment_HueSaturation::GetType() const
{
    return AdjustmentType_HueSaturation;
}

void Adjustment_HueSaturation::SetDefaults()
{
    m_params.SetDefaults();
}

bool Adjustment_HueSaturation::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    return m_params.IsEqual(static_cast<const Adjustment_HueSaturation&>(other).m_params);
}

SharedPtr<Adjustment_HueSaturation::sPrecalcParams>
Adjustment_HueSaturation::GetHueSaturationPrecalcParams(PrecalcCache* cache, const QString& name, bool create)
{
    if (create)
        return GetPrecalcParams<sPrecalcParams>(cache, name);
    if (!cache)
        return {};
    return SharedPtr<sPrecalcParams>(dynamic_cast<sPrecalcParams*>(cache->Find(name).get()));
}

SharedPtr<Adjustment_HueSaturation::sPrecalcParams>
Adjustment_HueSaturation::RefreshPrecalc(PrecalcCache* cache, const HueSaturationParams& params,
                                         ChannelType sampleType)
{
    SharedPtr<sPrecalcParams> pre = GetHueSaturationPrecalcParams(cache, QStringLiteral("HueSaturation"), true);
    if (pre->fills == 0 || pre->sampleType != sampleType || !pre->params.IsEqual(params)) {
        pre->params = params;
        pre->sampleType = sampleType;
        pre->FillResultTable();
    }
    return pre;
}

void Adjustment_HueSaturation::Process(const PixelPlane& source, PixelPlane& destination,
                                       const ChannelRegions& changed, int, ProgressData* progress,
                                       PrecalcCache* cache) const
{
    const SharedPtr<sPrecalcParams> pre = RefreshPrecalc(cache, m_params, source.colorChannelType());

    const std::uint32_t mask = changed.mask() & 0x1ffeu;
    if (mask == 0)
        return;
    // The processors need every colour channel of RGB, CMYK or Lab; an
    // Indexed plane or a change set naming only some of them is left as it
    // is (the destination keeps its pixels).
    const HueSaturationModelSpace space = HueSaturationSpaceOf(mask);
    if (space == HueSaturationModelSpace::Unknown || (source.channelMask(mask) != mask))
        return;
    // A run cancelled before it starts writes nothing (a cancel later on
    // still copies what was done); samples without a processor (double,
    // mixed types) leave the destination as it is.
    const ChannelType type = source.colorChannelType();
    if (isCancelled(progress) || !AdjustKinds::isIntegerOrFloat(type))
        return;

    // Only the colour region is written: a wider alpha region adds nothing
    // to what the destination receives.
    const RectRegion& rects = changed.colorRegion();
    std::int64_t total = 0;
    if (rects.count() == 1) {
        const IRect b = rects.bounds();
        total = std::int64_t(b.width()) * b.height();
    } else {
        total = AdjustKernels::RegionArea(rects);
    }

    // The processors read the source's tiles and write the destination's
    // when it holds every colour channel at the source's size and sample
    // type; in place too, since each sample is read before it is written.
    // Any other destination gets a copy of the result, converted and
    // clipped as plane copies do.
    const bool direct = source.channelMask(0x1ffeu) == mask && destination.size() == source.size() &&
                        sameColourChannels(destination, mask, type);
    PixelPlane work, out;
    if (!direct) {
        work = PixelPlane(mask, type, source.size());
        work.copyFrom(source, mask, source.rect(), IPoint(0, 0));
        out = work;
    }
    const PixelPlane& from = direct ? source : work;
    PixelPlane& to = direct ? destination : out;

    // After a cancel only the parts processed are copied: the rest of the
    // destination keeps its pixels (in place, the same thing).
    bool finished = true;
    RectRegion written;
    auto run = [&](auto& processor) {
        for (const IRect& r : rects) {
            if (progress && total > 0)
                progress->setStepWeight(double(std::int64_t(r.width()) * r.height()) / double(total));
            if (!processor.ProcessRect(r, progress) || isCancelled(progress)) {
                finished = false;
                written = AdjustKernels::RegionOfParts(processor.Done());
                written.intersect(rects);
                break;
            }
        }
    };
    if (m_params.Colorize) {
        HueSaturationColorizeSetup setup;
        setup.hue = m_params.HueColorize * 100.0f;
        setup.saturation = m_params.SaturationColorize * 100.0f;
        setup.lightness = m_params.LightnessColorize;
        if (type == ChannelType_UInt8) {
            HueSaturationColorizeProcessing<unsigned char> p(from, to, setup);
            run(p);
        } else if (type == ChannelType_UInt16) {
            HueSaturationColorizeProcessing<unsigned short> p(from, to, setup);
            run(p);
        } else if (type == ChannelType_Float) {
            HueSaturationColorizeProcessing<float> p(from, to, setup);
            run(p);
        }
    } else {
        HueSaturationRangeSetup setup;
        setup.master.hue = pre->ResultTable[0].Hue;
        setup.master.saturation = pre->ResultTable[0].Saturation;
        setup.master.lightness = pre->ResultTable[0].Lightness;
        for (int i = 0; i < 6; ++i) {
            const HueSaturationRange& r = m_params.Ranges[i + 1];
            setup.shifts[i] = {r.Hue, r.Saturation, r.Lightness};
            setup.bounds[i] = HueRangeBounds::FromStored(r.pH0, r.pH1, r.pH2, r.pH3);
        }
        if (type == ChannelType_UInt8) {
            HueSaturationProcessing<unsigned char> p(from, to, setup);
            run(p);
        } else if (type == ChannelType_UInt16) {
            HueSaturationProcessing<unsigned short> p(from, to, setup);
            run(p);
        } else if (type == ChannelType_Float) {
            HueSaturationProcessing<float> p(from, to, setup);
            run(p);
        }
    }
    if (!direct) {
        if (finished)
            destination.copyRegions(out, changed, IPoint(0, 0));
        else
            destination.copyRegion(out, mask, written, IPoint(0, 0));
        return;
    }
    // Range mode reads Black without writing it; the destination's Black
    // still takes the source's over the area, as every colour channel of
    // the change set does.
    if (!m_params.Colorize && space == HueSaturationModelSpace::CMYK && &source != &destination)
        destination.channelForWrite(ChannelId_Black)
            ->copyRegion(*source.channel(ChannelId_Black), finished ? rects : written, IPoint(0, 0));
}

ILVEX_ADJUSTMENT_FACTORY(HueSaturation)

} // namespace Ilvex::Document
