#pragma once

// The edge-aware blur of the chroma-key alpha: a guided filter with the
// image's lightness as guide. Flat areas of the guide average the alpha over
// the (2r + 1) x (2r + 1) window; alpha steps that coincide with lightness
// steps stay sharp.
//
// With p the alpha and I the lightness (both as floats 0..1), mean() the box
// mean of radius r (DataStorage::boxMean) and eps = 0.01:
//
//    1  S3 = mean(p)            7  S6 = max(0, S2 - S4^2) + eps
//    2  S4 = mean(I)            8  a = (S5 - S3 S4) / S6 -> S1; b = S3 - a S4 -> S2
//    3  S1 = I p                9  S3 = mean(a)
//    4  S5 = mean(S1)          10  S4 = mean(b)
//    5  S1 = I I               11  alpha = S3 I + S4, clamped, by the alpha's type
//    6  S2 = mean(S1)
//
// The alpha changes only in step 11, so a cancel before it leaves the alpha
// as it was.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/ProcessTiles.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class ProgressData;
}

namespace Ilvex::ns_ChromaKey {

inline constexpr float kGuideEpsilon = 0.01f;

// An element-wise pass over float work channels: Op(in[NIn], out[NOut]).
// The output channels are of type Out (float, or the alpha's type for the
// last pass, stored by AlphaSample's rule through Op's float result).
template <int NIn, int NOut, class Out, class Op>
class sGuidePass {
public:
    sGuidePass(std::array<const DataStorage::DataChannel*, NIn> in,
               std::array<DataStorage::DataChannel*, NOut> out, Op op)
        : op_(op)
    {
        for (int k = 0; k < NIn; ++k)
            in_.emplace_back(*in[size_t(k)]);
        for (int k = 0; k < NOut; ++k) {
            outChannel_[size_t(k)] = out[size_t(k)];
            out_.emplace_back(*out[size_t(k)]);
        }
    }

    int beginTile(int tx, int ty)
    {
        const IPoint pos(tx, ty);
        bool uniform = true;
        for (auto& c : in_) {
            c.switchTo(pos);
            uniform = uniform && c.tile() && c.tile()->state() != 0;
        }
        if (uniform) {
            std::array<float, NIn> v{};
            for (int k = 0; k < NIn; ++k)
                in_[size_t(k)].value(&v[size_t(k)]);
            std::array<Out, NOut> r{};
            op_(v.data(), r.data());
            for (int k = 0; k < NOut; ++k)
                outChannel_[size_t(k)]->setTileValue(ty * outChannel_[size_t(k)]->tilesX() + tx, &r[size_t(k)]);
            return DataStorage::TileFinished;
        }
        for (int k = 0; k < NIn; ++k)
            inData_[size_t(k)] = in_[size_t(k)].template dataAs<float>();
        for (int k = 0; k < NOut; ++k) {
            out_[size_t(k)].switchTo(pos);
            outData_[size_t(k)] = out_[size_t(k)].template dataAs<Out>();
        }
        return DataStorage::TileAllPixels;
    }

    void pixel(int i)
    {
        float v[NIn];
        for (int k = 0; k < NIn; ++k)
            v[k] = inData_[size_t(k)][i];
        Out r[NOut];
        op_(v, r);
        for (int k = 0; k < NOut; ++k)
            outData_[size_t(k)][i] = r[k];
    }

private:
    Op op_;
    std::vector<DataStorage::DataChannel::TileReadOnly> in_;
    std::vector<DataStorage::DataChannel::TileReadWrite> out_;
    std::array<DataStorage::DataChannel*, NOut> outChannel_{};
    std::array<const float*, NIn> inData_{};
    std::array<Out*, NOut> outData_{};
};

// The guided filter of radius r on alpha (8-bit, 16-bit or float, changed in
// place) with the 16-bit lightness as guide, inside a progress stage of
// eleven steps of equal weight. False when cancelled (alpha unchanged unless
// the cancel came in the last step) or for another alpha type.
bool smartBlur(DataStorage::DataChannel& alpha, const DataStorage::DataChannel& lightness, int radius,
               DataStorage::ProgressData* progress);

} // namespace Ilvex::ns_ChromaKey
