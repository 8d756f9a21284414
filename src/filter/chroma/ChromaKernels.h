#pragma once

// The pixel kernels of the chroma-key computation, each a job for
// DataStorage::processTiles (datastorage/processing/ProcessTiles.h).
//
// Distances are measured in the codes of a 16-bit Lab plane (L, a, b as
// 0..65535). In a squared distance the L difference is divided by 6.5025
// (2.55 squared); a setting of 100 is a quarter of the code range, 16383.75.
//
// Naming: s<Name> is a job; a job holds a read cursor per input channel and a
// write cursor per output channel, and its uniform shortcut (inputs all
// uniform on a tile) computes the formula once and makes each output tile the
// shared uniform tile of the result. Alpha results are stored by the alpha's
// sample type: 8-bit and 16-bit scaled by 255 or 65535, rounded half away
// from zero, clamped; float clamped to 0..1. A float alpha that is NaN reads
// as 0.
//
// Every job serves one pass on one thread.

#include "datastorage/base/RefCounted.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Ilvex::CMM {
class cProcessing;
}

namespace Ilvex::ns_ChromaKey {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// A setting of 100 in Lab codes.
inline constexpr float kSettingScale = 16383.75f;
// The L difference of a squared distance is divided by this.
inline constexpr float kLightnessWeight = 6.5025f;
// Neutral a and b.
inline constexpr float kNeutralChroma = 32767.5f;
// Below this fraction of full weight an adapted key counts as absent.
inline constexpr float kMinKeyWeight = 0.0001f;

// The key and parameter record of one computation cycle; the kernels read
// it (the colour pass also uses its scratch pixels, so one record serves one
// pass at a time). Owns the table and one reference on the transform.
struct sKeyParams {
    sKeyParams();
    ~sKeyParams();
    sKeyParams(const sKeyParams&) = delete;
    sKeyParams& operator=(const sKeyParams&) = delete;

    // Entry positions of L, a and b in one pixel of the Lab plane.
    int indexL = 0;
    int indexA = 1;
    int indexB = 2;
    int keyCount = 0;
    // Key i is (keyL[i], keyA[i], keyB[i]) in Lab codes.
    float keyL[3] = {0, 0, 0};
    float keyA[3] = {0, 0, 0};
    float keyB[3] = {0, 0, 0};
    float threshold = 0;       // codes
    float transition = 0;      // codes
    float decontamination = 0; // 0..1
    float desaturation = 0;    // 0..1
    int lumaMode = 1;          // 1 with luminance, 0 without, 2 adapted keys
    // Lab plane pixel -> result pixel; null when no conversion is needed.
    SharedPtr<CMM::cProcessing> transform;
    std::uint16_t scratchIn[25] = {};
    alignas(8) std::uint8_t scratchOut[50] = {};
    int tableSize = 0;
    std::vector<float> table;

    // Fills the desaturation table: 1000 entries (i / 999)^(desaturation x
    // 5 + 1); none when desaturation is 0.
    void buildTable();
    // The table at fraction e, linearly interpolated.
    float tableAt(float e) const;
    // Converts scratchIn into scratchOut through the transform.
    void convertScratch();

    // The span from threshold to transition, at least one code, so that a
    // transition at (or below) the threshold keys as a step.
    float span() const { return std::max(transition - threshold, 1.0f); }
    // Squared distance of (L, A, B) to key i: with luminance when withL.
    float distance2(int i, float L, float A, float B, bool withL) const
    {
        const float dA = A - keyA[i], dB = B - keyB[i];
        if (!withL)
            return dA * dA + dB * dB;
        const float dL = L - keyL[i];
        return 0.8f * (dL * dL / kLightnessWeight + dA * dA + dB * dB);
    }
    // The nearest key (the lower index of equally near keys) and the squared
    // distance to it; the largest float and 0 without keys.
    float nearest(float L, float A, float B, bool withL, int& index) const
    {
        float best = std::numeric_limits<float>::max();
        index = 0;
        for (int i = 0; i < keyCount; ++i) {
            const float d = distance2(i, L, A, B, withL);
            if (d < best) {
                best = d;
                index = i;
            }
        }
        return best;
    }
};

// Sample types of alpha channels.
template <class T>
struct AlphaSample {
    static constexpr float full = std::is_same_v<T, float> ? 1.0f : float(std::numeric_limits<T>::max());
    static float fraction(T v)
    {
        if constexpr (std::is_same_v<T, float>)
            return std::isnan(v) ? 0.0f : v;
        else
            return float(v) / full;
    }
    // t as a fraction of full scale, stored by the type's rule.
    static T store(float t)
    {
        if constexpr (std::is_same_v<T, float>) {
            return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
        } else {
            float v = t * full;
            v = std::trunc(v < 0.0f ? v - 0.5f : v + 0.5f);
            return v > 0.0f ? T(std::min(v, full)) : T(0);
        }
    }
    static bool isZeroOrFull(T v)
    {
        if constexpr (std::is_same_v<T, float>)
            return !(v > 0.0f) || v == 1.0f; // NaN counts as 0
        else
            return v == 0 || v == T(full);
    }
};

inline std::uint16_t roundCode(float v)
{
    v = std::trunc(v < 0.0f ? v - 0.5f : v + 0.5f);
    return v > 0.0f ? std::uint16_t(std::min(v, 65535.0f)) : std::uint16_t(0);
}

namespace Detail {

inline bool tileUniform(const DataChannel::TileReadOnly& c)
{
    return c.tile() && c.tile()->state() != 0;
}

template <class T>
T tileValue(const DataChannel::TileReadOnly& c)
{
    T v{};
    c.value(&v);
    return v;
}

// The channel of an id or a std::invalid_argument.
const DataChannel& channelOf(const PixelPlane& plane, ChannelId id);

} // namespace Detail

// Classic and ignore-luminance pass: alpha 0 up to the threshold distance
// from the nearest key, full from the transition distance on, linear
// between; keyIndex (8-bit) gets the nearest key.
template <class T>
class sCalcAlpha {
public:
    sCalcAlpha(const PixelPlane& lab, DataChannel& alpha, DataChannel& keyIndex, const sKeyParams& params)
        : L_(Detail::channelOf(lab, ChannelId_L)), A_(Detail::channelOf(lab, ChannelId_A)),
          B_(Detail::channelOf(lab, ChannelId_B)), alpha_(alpha), keys_(keyIndex), params_(params),
          withL_(params.lumaMode >= 1), span_(params.span())
    {
    }

    int beginTile(int tx, int ty)
    {
        const IPoint pos(tx, ty);
        L_.switchTo(pos);
        A_.switchTo(pos);
        B_.switchTo(pos);
        if (Detail::tileUniform(L_) && Detail::tileUniform(A_) && Detail::tileUniform(B_)) {
            std::uint8_t key = 0;
            const T a = compute(Detail::tileValue<std::uint16_t>(L_), Detail::tileValue<std::uint16_t>(A_),
                                Detail::tileValue<std::uint16_t>(B_), key);
            const int slot = ty * alpha_.channel()->tilesX() + tx;
            alpha_.channel()->setTileValue(slot, &a);
            keys_.channel()->setTileValue(slot, &key);
            return DataStorage::TileFinished;
        }
        alpha_.switchTo(pos);
        keys_.switchTo(pos);
        l_ = L_.dataAs<std::uint16_t>();
        a_ = A_.dataAs<std::uint16_t>();
        b_ = B_.dataAs<std::uint16_t>();
        out_ = alpha_.dataAs<T>();
        key_ = keys_.dataAs<std::uint8_t>();
        return DataStorage::TileAllPixels;
    }

    void pixel(int i) { out_[i] = compute(l_[i], a_[i], b_[i], key_[i]); }

private:
    T compute(float L, float A, float B, std::uint8_t& key) const
    {
        int index = 0;
        const float best = params_.nearest(L, A, B, withL_, index);
        key = std::uint8_t(index);
        return AlphaSample<T>::store((std::sqrt(best) - params_.threshold) / span_);
    }

    DataChannel::TileReadOnly L_, A_, B_;
    DataChannel::TileReadWrite alpha_, keys_;
    const sKeyParams& params_;
    const bool withL_;
    const float span_;
    const std::uint16_t *l_ = nullptr, *a_ = nullptr, *b_ = nullptr;
    T* out_ = nullptr;
    std::uint8_t* key_ = nullptr;
};

// Keyness of the adapt-keys mode (16-bit): full up to 1/7 of the transition
// distance (a and b only) from the nearest key, 0 from 6/7 on, linear
// between; 0 everywhere without keys. A transition of 0 makes every pixel a
// key hit.
class sKeyness {
public:
    sKeyness(const PixelPlane& lab, DataChannel& keyness, const sKeyParams& params);

    int beginTile(int tx, int ty);
    void pixel(int i) { out_[i] = compute(a_[i], b_[i]); }

    std::uint16_t compute(float A, float B) const;

private:
    DataChannel::TileReadOnly A_, B_;
    DataChannel::TileReadWrite keyness_;
    const sKeyParams& params_;
    const std::uint16_t *a_ = nullptr, *b_ = nullptr;
    std::uint16_t* out_ = nullptr;
};

// The local-key pass of the adapt-keys mode: the distance (with luminance)
// to the blurred plane's keyness-weighted mean colour; full alpha where the
// blurred weight is below kMinKeyWeight. keyIndex gets the nearest of the
// fixed keys by the classic rule, so that decontamination has a key.
template <class T>
class sAdaptAlpha {
public:
    sAdaptAlpha(const PixelPlane& lab, const PixelPlane& blurred, DataChannel& alpha, DataChannel& keyIndex,
                const sKeyParams& params)
        : L_(Detail::channelOf(lab, ChannelId_L)), A_(Detail::channelOf(lab, ChannelId_A)),
          B_(Detail::channelOf(lab, ChannelId_B)),
          Lb_(Detail::channelOf(blurred, ChannelId_L)),
          Ab_(Detail::channelOf(blurred, ChannelId_A)),
          Bb_(Detail::channelOf(blurred, ChannelId_B)),
          Wb_(Detail::channelOf(blurred, ChannelId_Alpha)), alpha_(alpha), keys_(keyIndex),
          params_(params), span_(params.span())
    {
    }

    int beginTile(int tx, int ty)
    {
        const IPoint pos(tx, ty);
        const int slot = ty * alpha_.channel()->tilesX() + tx;
        L_.switchTo(pos);
        A_.switchTo(pos);
        B_.switchTo(pos);
        Wb_.switchTo(pos);
        alphaDone_ = false;
        if (Detail::tileUniform(Wb_) && Detail::tileValue<std::uint16_t>(Wb_) / 65535.0f < kMinKeyWeight) {
            const T full = T(AlphaSample<T>::full);
            alpha_.channel()->setTileValue(slot, &full);
            if (Detail::tileUniform(L_) && Detail::tileUniform(A_) && Detail::tileUniform(B_)) {
                int index = 0;
                params_.nearest(Detail::tileValue<std::uint16_t>(L_), Detail::tileValue<std::uint16_t>(A_),
                                Detail::tileValue<std::uint16_t>(B_), true, index);
                const std::uint8_t key = std::uint8_t(index);
                keys_.channel()->setTileValue(slot, &key);
                return DataStorage::TileFinished;
            }
            alphaDone_ = true;
        } else {
            Lb_.switchTo(pos);
            Ab_.switchTo(pos);
            Bb_.switchTo(pos);
            alpha_.switchTo(pos);
            out_ = alpha_.dataAs<T>();
            lb_ = Lb_.dataAs<std::uint16_t>();
            ab_ = Ab_.dataAs<std::uint16_t>();
            bb_ = Bb_.dataAs<std::uint16_t>();
            wb_ = Wb_.dataAs<std::uint16_t>();
        }
        keys_.switchTo(pos);
        key_ = keys_.dataAs<std::uint8_t>();
        l_ = L_.dataAs<std::uint16_t>();
        a_ = A_.dataAs<std::uint16_t>();
        b_ = B_.dataAs<std::uint16_t>();
        return DataStorage::TileAllPixels;
    }

    void pixel(int i)
    {
        const float L = l_[i], A = a_[i], B = b_[i];
        int index = 0;
        params_.nearest(L, A, B, true, index);
        key_[i] = std::uint8_t(index);
        if (alphaDone_)
            return;
        if (wb_[i] / 65535.0f < kMinKeyWeight) {
            out_[i] = T(AlphaSample<T>::full);
            return;
        }
        const float dL = L - lb_[i], dA = A - ab_[i], dB = B - bb_[i];
        const float d = 0.8f * (dL * dL / kLightnessWeight + dA * dA + dB * dB);
        out_[i] = AlphaSample<T>::store((std::sqrt(d) - params_.threshold) / span_);
    }

private:
    DataChannel::TileReadOnly L_, A_, B_, Lb_, Ab_, Bb_, Wb_;
    DataChannel::TileReadWrite alpha_, keys_;
    const sKeyParams& params_;
    const float span_;
    bool alphaDone_ = false;
    const std::uint16_t *l_ = nullptr, *a_ = nullptr, *b_ = nullptr;
    const std::uint16_t *lb_ = nullptr, *ab_ = nullptr, *bb_ = nullptr, *wb_ = nullptr;
    T* out_ = nullptr;
    std::uint8_t* key_ = nullptr;
};

// Edge colour correction of the pixels whose alpha lies strictly between 0
// and full: decontamination moves the colour towards the one that, mixed
// with its key at alpha e, gives the observed colour; desaturation pulls a
// and b towards neutral by the table's factor at e. L, a, b are rounded to
// codes and converted into the result plane's format (through the record's
// transform, or by scaling the codes when the result is this very Lab).
// TR is the result plane's sample type, TA the alpha's.
template <class TR, class TA>
class sCalcColor {
public:
    sCalcColor(const PixelPlane& lab, const DataChannel& alpha, const DataChannel& keyIndex, PixelPlane& result,
               sKeyParams& params)
        : L_(Detail::channelOf(lab, ChannelId_L)), A_(Detail::channelOf(lab, ChannelId_A)),
          B_(Detail::channelOf(lab, ChannelId_B)), alpha_(alpha), keys_(keyIndex), params_(params)
    {
        const DataStorage::PixelFormat format = result.pixelFormat(0x1FFE);
        count_ = std::min(format.count(), kMaxChannels);
        out_.reserve(size_t(count_));
        for (int c = 0; c < count_; ++c) {
            const ChannelId id = format.entry(c).id;
            out_.emplace_back(*result.channelForWrite(id));
            if (id == ChannelId_L)
                posL_ = c;
            else if (id == ChannelId_A)
                posA_ = c;
            else if (id == ChannelId_B)
                posB_ = c;
        }
    }

    int beginTile(int tx, int ty)
    {
        const IPoint pos(tx, ty);
        alpha_.switchTo(pos);
        int work = DataStorage::TileTestedPixels;
        if (Detail::tileUniform(alpha_)) {
            if (AlphaSample<TA>::isZeroOrFull(Detail::tileValue<TA>(alpha_)))
                return DataStorage::TileFinished;
            work = DataStorage::TileAllPixels;
        }
        L_.switchTo(pos);
        A_.switchTo(pos);
        B_.switchTo(pos);
        keys_.switchTo(pos);
        for (int c = 0; c < count_; ++c) {
            out_[c].switchTo(pos);
            outData_[c] = out_[c].template dataAs<TR>();
        }
        l_ = L_.dataAs<std::uint16_t>();
        a_ = A_.dataAs<std::uint16_t>();
        b_ = B_.dataAs<std::uint16_t>();
        e_ = alpha_.dataAs<TA>();
        k_ = keys_.dataAs<std::uint8_t>();
        return work;
    }

    void testedPixel(int i)
    {
        if (!AlphaSample<TA>::isZeroOrFull(e_[i]))
            pixel(i);
    }

    void pixel(int i)
    {
        const float e = AlphaSample<TA>::fraction(e_[i]);
        float L = l_[i], A = a_[i], B = b_[i];
        const sKeyParams& p = params_;
        const int k = k_[i];
        if (p.decontamination > 0.0f && k < p.keyCount && e > 0.0f) {
            L = L + p.decontamination * ((L - p.keyL[k] * (1.0f - e)) / e - L);
            A = A + p.decontamination * ((A - p.keyA[k] * (1.0f - e)) / e - A);
            B = B + p.decontamination * ((B - p.keyB[k] * (1.0f - e)) / e - B);
        }
        if (p.desaturation > 0.0f && p.tableSize > 0) {
            const float h = p.tableAt(e);
            A = kNeutralChroma + h * (A - kNeutralChroma);
            B = kNeutralChroma + h * (B - kNeutralChroma);
        }
        const std::uint16_t cl = roundCode(L), ca = roundCode(A), cb = roundCode(B);
        if (p.transform) {
            params_.scratchIn[p.indexL] = cl;
            params_.scratchIn[p.indexA] = ca;
            params_.scratchIn[p.indexB] = cb;
            params_.convertScratch();
            const TR* px = reinterpret_cast<const TR*>(params_.scratchOut);
            for (int c = 0; c < count_; ++c)
                outData_[c][i] = px[c];
            return;
        }
        if (posL_ >= 0)
            outData_[posL_][i] = fromCode(cl);
        if (posA_ >= 0)
            outData_[posA_][i] = fromCode(ca);
        if (posB_ >= 0)
            outData_[posB_][i] = fromCode(cb);
    }

private:
    static constexpr int kMaxChannels = 12;
    static TR fromCode(std::uint16_t code)
    {
        if constexpr (std::is_same_v<TR, float>)
            return float(code) / 65535.0f;
        else if constexpr (std::is_same_v<TR, std::uint16_t>)
            return code;
        else
            return TR(std::trunc(float(code) * (255.0f / 65535.0f) + 0.5f));
    }

    DataChannel::TileReadOnly L_, A_, B_, alpha_, keys_;
    std::vector<DataChannel::TileReadWrite> out_;
    TR* outData_[kMaxChannels] = {};
    int count_ = 0;
    int posL_ = -1, posA_ = -1, posB_ = -1;
    sKeyParams& params_;
    const std::uint16_t *l_ = nullptr, *a_ = nullptr, *b_ = nullptr;
    const TA* e_ = nullptr;
    const std::uint8_t* k_ = nullptr;
};

} // namespace Ilvex::ns_ChromaKey
