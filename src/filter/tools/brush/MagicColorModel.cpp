#include "filter/tools/brush/MagicColorModel.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/math/ColorMath.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Ilvex {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// The search for the nearest drop colour starts beyond every distance the
// colour units allow (3 x 256^2), so the first drop colour always wins it.
constexpr float kFarthestSquared = 196608.0f;

// Lowest and highest factor of the Calculate search: below and above every
// weight a pair can give, so that the first drop colour and the first keep
// colour always set them.
constexpr float kPairWeightStart = -0.2f;
constexpr float kFactorStart = 1.2f;

constexpr std::uint32_t kRgbMask = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t kLabMask = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);

float clamp01(float v)
{
    // Written so that NaN gives 0: a factor must never carry NaN into an
    // integer sample.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// The colour channels (ChannelIds 1 to 12) of a layout, in its order.
PixelFormat colourChannelsOf(const PixelFormat& format)
{
    PixelFormat colours;
    for (int i = 0; i < format.count(); ++i) {
        const PixelFormat::Entry& e = format.entry(i);
        if (int(e.id) >= ChannelId_Gray && int(e.id) <= ChannelId_Indexed)
            colours.append(e.id, e.type);
    }
    return colours;
}

template <class T>
constexpr float fullScale()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return 255.0f;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return 65535.0f;
    else
        return 1.0f;
}

// A value in sample units stored into a sample: integers rounded half away
// from zero and saturated (NaN and below 0 give 0), floats as computed.
template <class T>
T toSample(float v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return T(v);
    } else {
        constexpr float top = fullScale<T>();
        if (!(v > 0.0f))
            return T(0);
        if (v >= top)
            return T(top);
        return T(int(v + 0.5f));
    }
}

std::uint16_t toWord(float v)
{
    return toSample<std::uint16_t>(v);
}

// ---- magic alpha of one tile -------------------------------------------------------

// The auxiliary alpha samples of one tile's area, n of them back to back:
// multiplied by their factors in the channel's own type.
template <class T>
void multiplyAlpha(std::uint8_t* bytes, int n, const float* factors)
{
    T* s = reinterpret_cast<T*>(bytes);
    constexpr float top = fullScale<T>();
    for (int i = 0; i < n; ++i) {
        const float v = float(s[i]) / top;
        if (v != 0.0f)
            s[i] = toSample<T>(v * factors[i] * top);
    }
}

template <class T>
void normalisedAlpha(const std::uint8_t* bytes, int n, float* out)
{
    const T* s = reinterpret_cast<const T*>(bytes);
    constexpr float top = fullScale<T>();
    for (int i = 0; i < n; ++i)
        out[i] = float(s[i]) / top;
}

template <class T>
bool belowFull(const std::uint8_t* bytes, int i)
{
    return reinterpret_cast<const T*>(bytes)[i] < T(fullScale<T>());
}

// ---- mask rule ------------------------------------------------------------------

struct ColourChannels {
    std::vector<const DataChannel*> start;
    std::vector<const DataChannel*> aux;
    std::vector<DataChannel*> work;
};

template <class M, class C>
void runMaskRule(int mode, DataChannel& workMask, const DataChannel& startMask, const DataChannel& auxAlpha,
                 const DataChannel& coverage, const ColourChannels& colours, const IRect& r)
{
    using namespace DataStorage;
    constexpr float maskTop = fullScale<M>();
    const int n = int(colours.work.size());

    DataChannel::TileReadOnly cov(coverage), start(startMask), magic(auxAlpha);
    DataChannel::TileReadWrite out(workMask);
    std::vector<DataChannel::TileReadOnly> startC, auxC;
    std::vector<DataChannel::TileReadWrite> workC;
    startC.reserve(std::size_t(n));
    auxC.reserve(std::size_t(n));
    workC.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        startC.emplace_back(*colours.start[std::size_t(i)]);
        auxC.emplace_back(*colours.aux[std::size_t(i)]);
        workC.emplace_back(*colours.work[std::size_t(i)]);
    }

    const int tx0 = r.left >> TileShift, tx1 = (r.right - 1) >> TileShift;
    const int ty0 = r.top >> TileShift, ty1 = (r.bottom - 1) >> TileShift;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int slot = ty * workMask.tilesX() + tx;
            if (coverage.isTileUniform(slot)) {
                std::uint16_t value = 0;
                coverage.tileValue(slot, &value);
                if (value == 0)
                    continue;
            }
            const IRect area = workMask.validTileRect(slot).intersected(r);
            if (area.isEmpty())
                continue;
            cov.switchTo(slot);
            start.switchTo(slot);
            magic.switchTo(slot);
            out.switchTo(slot);
            for (int i = 0; i < n; ++i) {
                startC[std::size_t(i)].switchTo(slot);
                auxC[std::size_t(i)].switchTo(slot);
                workC[std::size_t(i)].switchTo(slot);
            }
            const std::uint16_t* c16 = cov.dataAs<std::uint16_t>();
            const M* sm = start.dataAs<M>();
            const M* mm = magic.dataAs<M>();
            M* wm = out.dataAs<M>();
            for (int y = area.top; y < area.bottom; ++y) {
                int index = ((y & TileMask) << TileShift) + (area.left & TileMask);
                for (int x = area.left; x < area.right; ++x, ++index) {
                    if (c16[index] == 0)
                        continue;
                    const float c = float(c16[index]) / 65535.0f;
                    const float S = float(sm[index]) / maskTop;
                    const float Mv = float(mm[index]) / maskTop;
                    if (mode == MagicMode_Clean && Mv >= S)
                        continue;
                    if (mode == MagicMode_Repair && S >= Mv)
                        continue;
                    const float d = S + (Mv - S) * c;
                    wm[index] = toSample<M>(d * maskTop);
                    if (d == 0.0f)
                        continue; // no opacity left: the colour stays
                    for (int i = 0; i < n; ++i) {
                        const float sc = float(startC[std::size_t(i)].template dataAs<C>()[index]);
                        const float ac = float(auxC[std::size_t(i)].template dataAs<C>()[index]);
                        const float v = (sc * S + (ac * Mv - sc * S) * c) / d;
                        workC[std::size_t(i)].template dataAs<C>()[index] = toSample<C>(v);
                    }
                }
            }
        }
    }
    out.release();
    for (auto& w : workC)
        w.release();
}

} // namespace

int ClampMagicMode(int mode)
{
    return std::clamp(mode, int(MagicMode_None), int(MagicMode_Calculate));
}

int MagicEffectiveMode(int mode, int dropCount, int keepCount)
{
    const int m = ClampMagicMode(mode);
    const bool drops = dropCount > 0, keeps = keepCount > 0;
    if (m == MagicMode_None || (!drops && !keeps))
        return MagicMode_None;
    if (m == MagicMode_Clean && !drops)
        return MagicMode_None;
    if (m == MagicMode_Repair && !keeps)
        return MagicMode_None;
    if (m == MagicMode_Calculate && !keeps)
        return MagicMode_Clean;
    if (m == MagicMode_Calculate && !drops)
        return MagicMode_Repair;
    return m;
}

void ClampThresholds(int& threshold, int& transition)
{
    transition = std::clamp(transition, 10, 100);
    threshold = std::clamp(threshold, 0, transition - 10);
}

MagicColorModel::MagicColorModel()
    : workingFormat_(kRgbMask, DataStorage::ChannelType_UInt16)
{
}

MagicColorModel::~MagicColorModel() = default;

MagicColorModel::Colour MagicColorModel::listColour(const QColor& colour) const
{
    if (useLab_) {
        CMM::sCIELab lab;
        DataStorage::ToCIELab(colour, lab);
        return {lab.L, lab.a + 128.0f, lab.b + 128.0f};
    }
    return {float(colour.red()), float(colour.green()), float(colour.blue())};
}

int MagicColorModel::Build(int magicMode, const QList<ColorEntry>& keep, const QList<ColorEntry>& drop,
                           int threshold, int transition, int alphaPower, int recovery, int recoveryColor,
                           bool decont, bool useLab, bool useWeight, const PixelFormat& sourceFormat,
                           const CMM::cProfile::ptr_t& sourceProfile)
{
    mode_ = MagicEffectiveMode(magicMode, int(drop.size()), int(keep.size()));
    drop_.clear();
    keep_.clear();
    keepLimit_.clear();
    keepWeight_.clear();
    pairs_.clear();
    if (mode_ == MagicMode_None)
        return mode_;

    useLab_ = useLab;
    useWeight_ = useWeight;
    decont_ = decont;

    const PixelFormat colours = colourChannelsOf(sourceFormat);
    const bool workingIsLab = workingFormat_.indexOf(ChannelId_L) >= 0;
    if (!conversionsMade_ || colours != sourceFormat_ || workingIsLab != useLab || !(sourceProfile == sourceProfile_)) {
        sourceFormat_ = colours;
        sourceProfile_ = sourceProfile;
        workingFormat_ = PixelFormat(useLab ? kLabMask : kRgbMask, DataStorage::ChannelType_UInt16);
        const DataStorage::sXFormOptions options;
        forward_ = DataStorage::CreateCMMProcessing(sourceFormat_, sourceProfile_, workingFormat_, {}, options);
        backward_ = DataStorage::CreateCMMProcessing(workingFormat_, {}, sourceFormat_, sourceProfile_, options);
        conversionsMade_ = true;
        ++conversionBuilds_;
    }

    ClampThresholds(threshold, transition);
    threshold_ = threshold;
    transition_ = transition;

    for (const ColorEntry& e : drop)
        drop_.push_back(listColour(e.color));
    for (const ColorEntry& e : keep) {
        keep_.push_back(listColour(e.color));
        if (useWeight_) {
            keepLimit_.push_back(std::max(e.transition, threshold_ + 10));
            // A weight above 100 % would lift the alpha above full scale.
            keepWeight_.push_back(float(std::clamp(e.weight, 0, 100)) / 100.0f);
        } else {
            keepLimit_.push_back(transition_);
            keepWeight_.push_back(1.0f);
        }
    }
    if (useWeight_ && !keepWeight_.empty()) {
        const float largest = *std::max_element(keepWeight_.begin(), keepWeight_.end());
        if (largest > 0.0f && largest < 1.0f)
            for (float& w : keepWeight_)
                w /= largest;
    }

    if (mode_ == MagicMode_Calculate) {
        pairs_.reserve(drop_.size() * keep_.size());
        for (const Colour& dj : drop_)
            for (const Colour& kk : keep_) {
                Pair p;
                for (int i = 0; i < 3; ++i)
                    p.d[std::size_t(i)] = kk[std::size_t(i)] - dj[std::size_t(i)];
                p.lengthSq = p.d[0] * p.d[0] + p.d[1] * p.d[1] + p.d[2] * p.d[2];
                p.dotDrop = p.d[0] * dj[0] + p.d[1] * dj[1] + p.d[2] * dj[2];
                pairs_.push_back(p);
            }
    }
    weights_.assign(pairs_.size(), 0.0f);

    power_ = 1.0f - float(std::clamp(alphaPower, -50, 50)) / 100.0f;
    recoveryStrength_ = float(std::clamp(recovery, 0, 100)) / 100.0f;
    const std::uint32_t argb = std::uint32_t(recoveryColor);
    recoverySet_ = (argb >> 24) != 0;
    recoveryColour_ = recoverySet_ ? listColour(QColor::fromRgba(argb)) : Colour{0.0f, 0.0f, 0.0f};
    return mode_;
}

float MagicColorModel::factor(const Colour& p, float& weightSum)
{
    weightSum = 0.0f;
    const float thr = float(threshold_);
    switch (mode_) {
    case MagicMode_Clean: {
        float nearest = kFarthestSquared;
        for (const Colour& q : drop_) {
            const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
            nearest = std::min(nearest, dx * dx + dy * dy + dz * dz);
        }
        const float dist = std::sqrt(nearest);
        return clamp01((dist - (100.0f - float(transition_))) / float(transition_ - threshold_));
    }
    case MagicMode_Repair: {
        float t = 0.0f;
        for (std::size_t k = 0; k < keep_.size(); ++k) {
            const Colour& q = keep_[k];
            const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
            const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float limit = float(keepLimit_[k]);
            t = std::max(t, clamp01((limit - dist) / (limit - thr)) * keepWeight_[k]);
        }
        return t;
    }
    case MagicMode_Calculate: {
        const std::size_t keeps = keep_.size();
        float t = kFactorStart;
        for (std::size_t j = 0; j < drop_.size(); ++j) {
            float best = kPairWeightStart;
            for (std::size_t k = 0; k < keeps; ++k) {
                const Pair& pair = pairs_[j * keeps + k];
                float w = 0.0f;
                // A keep colour equal to the drop colour spans no segment;
                // the pixel then counts as lying at the drop end.
                if (pair.lengthSq > 0.0f) {
                    const float u = (pair.d[0] * p[0] + pair.d[1] * p[1] + pair.d[2] * p[2] - pair.dotDrop)
                                    / pair.lengthSq;
                    const float limit = float(keepLimit_[k]);
                    if (u >= 1.0f)
                        w = 1.0f;
                    else if (u > 0.0f)
                        w = clamp01((limit - 100.0f * (1.0f - u)) / (limit - thr));
                }
                w *= keepWeight_[k];
                weights_[j * keeps + k] = w;
                weightSum += w;
                best = std::max(best, w);
            }
            t = std::min(t, best);
        }
        return t;
    }
    default:
        return 1.0f;
    }
}

bool MagicColorModel::ComputeAlpha(PixelPlane& auxPlane, DataChannel& auxAlpha, const IRect& rect)
{
    using namespace DataStorage;
    if (mode_ == MagicMode_None)
        return false;
    const IRect r = rect.clippedTo(std::min(auxPlane.width(), auxAlpha.width()),
                                   std::min(auxPlane.height(), auxAlpha.height()));
    if (r.isEmpty())
        return false;
    const ChannelType alphaType = auxAlpha.type();
    if (alphaType != ChannelType_UInt8 && alphaType != ChannelType_UInt16 && alphaType != ChannelType_Float)
        return false;

    // The units of the colour lists per 16-bit working value. The colour
    // engine stores 16-bit Lab as L x 655.35 and (a* + 128) x 257, so a and
    // b read as 255 per 65535 and compare with the list colours' a* + 128.
    // Writing back uses the inverse scale, so a recovered colour reads again
    // as the value computed.
    const float units[3] = {useLab_ ? 100.0f : 255.0f, 255.0f, 255.0f};
    const int alphaSize = elementSizeOf(alphaType);
    const bool recover = mode_ == MagicMode_Calculate && decont_;
    bool anyNewColours = false;

    workingPixels_.resize(std::size_t(TileElements) * 3);
    alphaBytes_.resize(std::size_t(TileElements) * std::size_t(alphaSize));
    factors_.resize(TileElements);
    alphaValues_.resize(TileElements);
    float* const factors = factors_.data();
    float* const alpha = alphaValues_.data();

    const int tx0 = r.left >> TileShift, tx1 = (r.right - 1) >> TileShift;
    const int ty0 = r.top >> TileShift, ty1 = (r.bottom - 1) >> TileShift;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const IRect area =
                IRect(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize).intersected(r);
            if (area.isEmpty())
                continue;
            const int n = area.width() * area.height();
            std::uint16_t* px = workingPixels_.data();
            std::fill(px, px + std::size_t(n) * 3, std::uint16_t(0));
            if (forward_)
                auxPlane.getDataConverted(area, px, 0, *forward_);
            else
                tGetData(auxPlane, area, px, 0, workingFormat_);
            getData(auxAlpha, area, alphaBytes_.data(), unsigned(area.width() * alphaSize));
            switch (alphaType) {
            case ChannelType_UInt8: normalisedAlpha<std::uint8_t>(alphaBytes_.data(), n, alpha); break;
            case ChannelType_UInt16: normalisedAlpha<std::uint16_t>(alphaBytes_.data(), n, alpha); break;
            default: normalisedAlpha<float>(alphaBytes_.data(), n, alpha); break;
            }

            bool newColours = false;
            for (int i = 0; i < n; ++i) {
                factors[i] = 1.0f;
                if (alpha[i] == 0.0f)
                    continue;
                std::uint16_t* w = px + std::size_t(i) * 3;
                const Colour p{float(w[0]) * units[0] / 65535.0f, float(w[1]) * units[1] / 65535.0f,
                               float(w[2]) * units[2] / 65535.0f};
                float weightSum = 0.0f;
                float t = clamp01(factor(p, weightSum));

                if (recover && t < 1.0f) {
                    if (recoverySet_) {
                        const float f = (1.0f - t) * recoveryStrength_;
                        for (int c = 0; c < 3; ++c) {
                            const float v = p[std::size_t(c)] * (1.0f - f) + recoveryColour_[std::size_t(c)] * f;
                            w[c] = toWord(v * 65535.0f / units[c]);
                        }
                        newColours = true;
                    } else if (weightSum > 0.0f) {
                        float shift[3] = {0.0f, 0.0f, 0.0f};
                        for (std::size_t k = 0; k < pairs_.size(); ++k) {
                            const float share = weights_[k] / weightSum;
                            for (int c = 0; c < 3; ++c)
                                shift[c] += share * pairs_[k].d[std::size_t(c)];
                        }
                        const float a = 1.0f - t * (1.0f - 0.25f * recoveryStrength_);
                        for (int c = 0; c < 3; ++c)
                            w[c] = toWord((p[std::size_t(c)] + a * shift[c]) * 65535.0f / units[c]);
                        newColours = true;
                    }
                }

                if (power_ != 1.0f && t > 0.0f && t < 1.0f)
                    t = std::pow(t, power_);
                factors[i] = t;
            }

            switch (alphaType) {
            case ChannelType_UInt8: multiplyAlpha<std::uint8_t>(alphaBytes_.data(), n, factors); break;
            case ChannelType_UInt16: multiplyAlpha<std::uint16_t>(alphaBytes_.data(), n, factors); break;
            default: multiplyAlpha<float>(alphaBytes_.data(), n, factors); break;
            }
            setData(auxAlpha, area, alphaBytes_.data(), unsigned(area.width() * alphaSize));

            if (!newColours)
                continue;
            anyNewColours = true;
            if (backward_) {
                // Only partly transparent pixels take the recovered colour:
                // the others keep their own, not a round trip through the
                // working format.
                const int bpp = sourceFormat_.bytesPerPixel();
                sourceBytes_.assign(std::size_t(n) * std::size_t(bpp), 0);
                backBytes_.assign(std::size_t(n) * std::size_t(bpp), 0);
                tGetData(auxPlane, area, sourceBytes_.data(), 0, sourceFormat_);
                backward_->Convert(px, backBytes_.data(), n);
                for (int i = 0; i < n; ++i) {
                    bool partial = false;
                    switch (alphaType) {
                    case ChannelType_UInt8: partial = belowFull<std::uint8_t>(alphaBytes_.data(), i); break;
                    case ChannelType_UInt16: partial = belowFull<std::uint16_t>(alphaBytes_.data(), i); break;
                    default: partial = belowFull<float>(alphaBytes_.data(), i); break;
                    }
                    if (partial)
                        std::memcpy(sourceBytes_.data() + std::size_t(i) * std::size_t(bpp),
                                    backBytes_.data() + std::size_t(i) * std::size_t(bpp), std::size_t(bpp));
                }
                tSetData(auxPlane, area, sourceBytes_.data(), 0, sourceFormat_);
            } else {
                tSetData(auxPlane, area, px, 0, workingFormat_);
            }
        }
    }
    return anyNewColours;
}

bool MagicColorModel::ApplyMaskRule(DataChannel& workMask, PixelPlane& workPixels, const DataChannel& startMask,
                                    const PixelPlane& startPixels, const DataChannel& auxAlpha,
                                    const PixelPlane& auxPlane, const DataChannel& coverage,
                                    const IRect& workRect) const
{
    using namespace DataStorage;
    if (mode_ == MagicMode_None)
        return false;
    const ISize size = workMask.size();
    if (coverage.type() != ChannelType_UInt16 || coverage.size() != size || startMask.size() != size
        || auxAlpha.size() != size || workPixels.size() != size || startPixels.size() != size
        || auxPlane.size() != size)
        return false;
    const ChannelType maskType = workMask.type();
    if (startMask.type() != maskType || auxAlpha.type() != maskType)
        return false;

    // The colour channels the auxiliary plane brings, where the pixels have
    // them too; all of one type.
    std::vector<ChannelId> ids;
    ChannelType colourType = ChannelType(0);
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id) {
        const ChannelId cid = ChannelId(id);
        if (!auxPlane.hasChannel(cid) || !startPixels.hasChannel(cid) || !workPixels.hasChannel(cid))
            continue;
        const ChannelType t = auxPlane.channelType(cid);
        if (colourType == 0)
            colourType = t;
        if (t != colourType || startPixels.channelType(cid) != colourType || workPixels.channelType(cid) != colourType)
            return false;
        ids.push_back(cid);
    }
    if (colourType == 0)
        colourType = workPixels.colorChannelType();

    using RuleFn = void (*)(int, DataChannel&, const DataChannel&, const DataChannel&, const DataChannel&,
                            const ColourChannels&, const IRect&);
    RuleFn rule = nullptr;
    if (maskType == ChannelType_UInt8 && colourType == ChannelType_UInt8)
        rule = &runMaskRule<std::uint8_t, std::uint8_t>;
    else if (maskType == ChannelType_UInt16 && colourType == ChannelType_UInt16)
        rule = &runMaskRule<std::uint16_t, std::uint16_t>;
    else if (maskType == ChannelType_Float && colourType == ChannelType_Float)
        rule = &runMaskRule<float, float>;
    else if (maskType == ChannelType_UInt8 && colourType == ChannelType_UInt16)
        rule = &runMaskRule<std::uint8_t, std::uint16_t>;
    else if (maskType == ChannelType_UInt8 && colourType == ChannelType_Float)
        rule = &runMaskRule<std::uint8_t, float>;
    if (!rule)
        return false;

    const IRect r = workRect.clippedTo(size.width, size.height);
    if (r.isEmpty())
        return true;
    ColourChannels colours;
    for (ChannelId id : ids) {
        colours.start.push_back(startPixels.channel(id));
        colours.aux.push_back(auxPlane.channel(id));
        colours.work.push_back(workPixels.channelForWrite(id));
    }
    rule(mode_, workMask, startMask, auxAlpha, coverage, colours, r);
    return true;
}

} // namespace Ilvex
