#pragma once

// The per-pixel jobs of the refine-edge "Contrast" and "Decontame" stages,
// run by DataStorage::processTiles (datastorage/processing/ProcessTiles.h)
// on the refine calculation thread, one tile and one element at a time.
//
// ContrastShiftProcessor<T> reshapes the refined mask in place with the
// shift-and-contrast curve. DecontameProcessor<TAlpha, TOut> writes the
// colours of the output image at every pixel whose mask value lies strictly
// between 0 and full scale; other pixels, and tiles whose mask is uniformly
// 0 or full, keep what the output image held. A float alpha that is NaN
// counts as 0: its pixel is left unchanged.
//
// Lab codes are the unsigned 16-bit L, a, b of the calculation's Lab plane,
// with neutral chroma at 32767.5.

#include "datastorage/base/RefCounted.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessTiles.h"
#include "filter/chroma/ChromaKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Ilvex::CMM {
class cProcessing;
}

namespace Ilvex::ns_RefineEdge {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using ns_ChromaKey::AlphaSample;

// Range of a mask sample type as the curve sees it.
template <class T>
struct CurveRange {
    static constexpr float maximum = AlphaSample<T>::full;
    static constexpr float middle = maximum / 2.0f;
    static constexpr float lower = maximum * 0.01f; // 1 %
    static constexpr float upper = maximum * 0.99f; // 99 %
};

// The shift and contrast curve of one sample type, all in single precision:
//   shift s > 0 and v > lo:  v = lo + (v - lo) k     (k = 1 / (1 - |s|)), s = 1: maximum
//   shift s < 0 and v < hi:  v = hi - (hi - v) k,    s = -1: 0
//   clamp to [0, maximum]
//   contrast c > 0, x = v / maximum, e = (5c)^2 + 1:
//     x <= 0.5: y = (2x)^e 0.52 - 0.02,  else y = 1 - ((2(1 - x))^e 0.52 - 0.02)
//   integer types round half away from zero and clamp, float clamps to 0..1.
template <class T>
class ContrastCurve {
public:
    ContrastCurve(float shift, float contrast)
        : s_(shift), k_(std::fabs(shift) < 1.0f ? 1.0f / (1.0f - std::fabs(shift)) : 0.0f), c_(contrast)
    {
    }

    float minimum() const { return 0.0f; }
    float maximum() const { return CurveRange<T>::maximum; }
    float middle() const { return CurveRange<T>::middle; }
    float shift() const { return s_; }
    float stretch() const { return k_; }
    float lower() const { return CurveRange<T>::lower; }
    float upper() const { return CurveRange<T>::upper; }
    float contrast() const { return c_; }

    T operator()(T sample) const
    {
        float v = float(sample);
        if constexpr (std::is_same_v<T, float>) {
            if (std::isnan(v))
                v = 0.0f;
        }
        const float lo = lower(), hi = upper(), top = maximum();
        if (s_ > 0.0f && v > lo)
            v = s_ < 1.0f ? lo + (v - lo) * k_ : top;
        else if (s_ < 0.0f && v < hi)
            v = s_ > -1.0f ? hi - (hi - v) * k_ : 0.0f;
        v = std::clamp(v, 0.0f, top);
        if (c_ > 0.0f) {
            const float x = v / top;
            const float e = (5.0f * c_) * (5.0f * c_) + 1.0f;
            const float y = x <= 0.5f ? std::pow(2.0f * x, e) * 0.52f - 0.02f
                                      : 1.0f - (std::pow(2.0f * (1.0f - x), e) * 0.52f - 0.02f);
            v = y * top;
        }
        return finish(v);
    }

    // Integer types: rounded half away from zero and clamped; float: clamped
    // to 0..1 (NaN gives 0).
    static T finish(float v)
    {
        if constexpr (std::is_same_v<T, float>) {
            return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
        } else {
            v = std::trunc(v < 0.0f ? v - 0.5f : v + 0.5f);
            return v > 0.0f ? T(std::min(v, CurveRange<T>::maximum)) : T(0);
        }
    }

private:
    float s_, k_, c_;
};

// Reshapes a mask in place; a uniform tile costs one evaluation and becomes
// the uniform tile of the result. The 8-bit job maps through a table built
// once.
template <class T>
class ContrastShiftProcessor {
public:
    ContrastShiftProcessor(DataChannel& mask, float shift, float contrast)
        : mask_(mask), curve_(shift, contrast)
    {
        if constexpr (std::is_same_v<T, std::uint8_t>)
            for (int v = 0; v < 256; ++v)
                table_[v] = curve_(std::uint8_t(v));
    }

    const ContrastCurve<T>& curve() const { return curve_; }

    T result(T v) const
    {
        if constexpr (std::is_same_v<T, std::uint8_t>)
            return table_[v];
        else
            return curve_(v);
    }

    // The walk takes the tile's progress step before this call.
    int beginTile(int tx, int ty)
    {
        DataChannel* channel = mask_.channel();
        const int slot = ty * channel->tilesX() + tx;
        if (channel->isTileUniform(slot)) {
            T v{};
            channel->tileValue(slot, &v);
            const T r = result(v);
            channel->setTileValue(slot, &r);
            return DataStorage::TileFinished;
        }
        mask_.switchTo(slot);
        data_ = mask_.template dataAs<T>();
        return DataStorage::TileAllPixels;
    }

    void pixel(int i) { data_[i] = result(data_[i]); }

    // Leaves the last tile written.
    void release() { mask_.release(); }

private:
    DataChannel::TileReadWrite mask_;
    ContrastCurve<T> curve_;
    T table_[std::is_same_v<T, std::uint8_t> ? 256 : 1] = {};
    T* data_ = nullptr;
};

// The colour stage's parameters, built once per stage. Its scratch pixels
// make it serve one job at a time.
struct DecontameParams {
    DecontameParams();
    ~DecontameParams();
    DecontameParams(const DecontameParams&) = delete;
    DecontameParams& operator=(const DecontameParams&) = delete;

    // Positions of L, a and b in one interleaved Lab pixel.
    std::int32_t posL = 0, posA = 1, posB = 2;
    float decontame = 0.0f;  // d, 0..1
    float desaturate = 0.0f; // e, 0..1
    bool flag = false;
    // Lab -> the output image's format and profile; null when none is needed.
    SharedPtr<CMM::cProcessing> transform;
    alignas(8) std::uint8_t scratchIn[50] = {};
    alignas(8) std::uint8_t scratchOut[50] = {};
    std::int32_t curveLength = 1000;
    // Entry k = (k / 999)^(desaturate x 5 + 1); empty unless desaturate > 0.
    std::vector<float> curve;

    void buildCurve();
    // The curve at q: entry 0 for q <= 0, linear between floor(q 999) and
    // the next entry, the last entry from the end on.
    float curveAt(float q) const;
    // scratchIn -> scratchOut through the transform (one pixel).
    void convertScratch();
};

// Writes the partly transparent pixels of the output image. TAlpha is the
// mask's sample type, TOut the output image's.
template <class TAlpha, class TOut>
class DecontameProcessor {
public:
    // The colours are read from lab; labCopy (the stage's channel-sharing
    // copy of it) keeps the channels alive while the job runs, and its
    // cursors stay unpositioned. The output channels are those of dst among
    // ChannelIds 1 to 12.
    DecontameProcessor(const PixelPlane& lab, const PixelPlane& labCopy, const DataChannel& mask, PixelPlane& dst,
                       DecontameParams& params)
        : L_(channelOf(lab, ChannelId_L)), A_(channelOf(lab, ChannelId_A)), B_(channelOf(lab, ChannelId_B)),
          L2_(channelOf(labCopy, ChannelId_L)), A2_(channelOf(labCopy, ChannelId_A)),
          B2_(channelOf(labCopy, ChannelId_B)), alpha_(mask), params_(&params)
    {
        const DataStorage::PixelFormat format = dst.pixelFormat(kColorIds);
        count_ = std::min(format.count(), kMaxChannels);
        out_.reserve(size_t(count_));
        for (int c = 0; c < count_; ++c) {
            const ChannelId id = format.entry(c).id;
            out_.emplace_back(*dst.channelForWrite(id));
            if (!params.transform) {
                if (id == ChannelId_L)
                    outL_ = c;
                else if (id == ChannelId_A)
                    outA_ = c;
                else if (id == ChannelId_B)
                    outB_ = c;
            }
        }
    }

    int beginTile(int tx, int ty)
    {
        const IPoint pos(tx, ty);
        alpha_.switchTo(pos);
        int work = DataStorage::TileTestedPixels;
        if (alpha_.tile() && alpha_.tile()->state() != 0) {
            TAlpha v{};
            alpha_.value(&v);
            if (AlphaSample<TAlpha>::isZeroOrFull(v))
                return DataStorage::TileFinished;
            work = DataStorage::TileAllPixels;
        }
        L_.switchTo(pos);
        A_.switchTo(pos);
        B_.switchTo(pos);
        for (int c = 0; c < count_; ++c) {
            out_[size_t(c)].switchTo(pos);
            outData_[c] = out_[size_t(c)].template dataAs<TOut>();
        }
        l_ = L_.dataAs<std::uint16_t>();
        a_ = A_.dataAs<std::uint16_t>();
        b_ = B_.dataAs<std::uint16_t>();
        g_ = alpha_.dataAs<TAlpha>();
        return work;
    }

    void testedPixel(int i)
    {
        if (!AlphaSample<TAlpha>::isZeroOrFull(g_[i]))
            pixel(i);
    }

    void pixel(int i)
    {
        const DecontameParams& p = *params_;
        std::uint16_t cl = l_[i], ca = a_[i], cb = b_[i];
        if (p.decontame > 0.0f || p.desaturate > 0.0f) {
            float A = ca, B = cb;
            if (p.desaturate > 0.0f) {
                const float h = p.curveAt(AlphaSample<TAlpha>::fraction(g_[i]));
                A = h * (A - kNeutral) + kNeutral;
                B = h * (B - kNeutral) + kNeutral;
            }
            ca = ns_ChromaKey::roundCode(A);
            cb = ns_ChromaKey::roundCode(B);
        }
        if (p.transform) {
            auto* in = reinterpret_cast<std::uint16_t*>(params_->scratchIn);
            in[p.posL] = cl;
            in[p.posA] = ca;
            in[p.posB] = cb;
            params_->convertScratch();
            const auto* px = reinterpret_cast<const TOut*>(params_->scratchOut);
            for (int c = 0; c < count_; ++c)
                outData_[c][i] = px[c];
            return;
        }
        if (outL_ >= 0)
            outData_[outL_][i] = scaled(cl);
        if (outA_ >= 0)
            outData_[outA_][i] = scaled(ca);
        if (outB_ >= 0)
            outData_[outB_][i] = scaled(cb);
    }

    // Code x output scale: 255 / 65535 for 8-bit, 1 for 16-bit, 1 / 65535
    // for float; integer outputs round half away from zero.
    static TOut scaled(std::uint16_t code)
    {
        if constexpr (std::is_same_v<TOut, float>)
            return float(code) * (1.0f / 65535.0f);
        else if constexpr (std::is_same_v<TOut, std::uint16_t>)
            return code;
        else
            return TOut(std::trunc(float(code) * (255.0f / 65535.0f) + 0.5f));
    }

private:
    static constexpr std::uint32_t kColorIds = 0x1FFE;
    static constexpr int kMaxChannels = 12;
    static constexpr float kNeutral = 32767.5f;

    static const DataChannel& channelOf(const PixelPlane& plane, ChannelId id)
    {
        return ns_ChromaKey::Detail::channelOf(plane, id);
    }

    DataChannel::TileReadOnly L_, A_, B_, L2_, A2_, B2_, alpha_;
    std::vector<DataChannel::TileReadWrite> out_;
    TOut* outData_[kMaxChannels] = {};
    int count_ = 0;
    DecontameParams* params_;
    int outL_ = -1, outA_ = -1, outB_ = -1;
    const std::uint16_t *l_ = nullptr, *a_ = nullptr, *b_ = nullptr;
    const TAlpha* g_ = nullptr;
};

} // namespace Ilvex::ns_RefineEdge
