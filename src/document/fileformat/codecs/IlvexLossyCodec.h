#pragma once

// The lossy tile codec of the native document format: one 64 x 64 tile per
// call, cut into sixteen 16 x 16 blocks, each through an orthonormal 2-D DCT,
// quantised by fixed frequency steps to one signed byte per coefficient,
// low frequencies first, and deflated as one zlib stream. Every sample type
// is coded at 8-bit precision. Calls of another count than one tile read
// and write nothing and answer 0.

#include "document/fileformat/codecs/IlvexZipCodec.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class IlvexLossyCodec : public IlvexZipCodec {
public:
    static constexpr std::int32_t TileSamples = 4096;

    explicit IlvexLossyCodec(BaseReadWrite* stream);
    ~IlvexLossyCodec() override;

    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t ReadDoubles(double* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;
    std::int64_t WriteDoubles(const double* buffer, std::int32_t count) override;

    // The quantised coefficients of the tile plane's level-shifted samples,
    // in scan order, as they are deflated. For tests of the transform.
    void Quantise(std::uint8_t* scan);
    // The inverse: coefficients in scan order into the tile plane.
    void Dequantise(const std::uint8_t* scan);
    float* Plane() { return plane_.data(); }

    // The quantisation step of frequency (v, u).
    static int Step(int v, int u);

private:
    std::int64_t WriteTile();
    // Inflates one tile's coefficients and transforms them back into the
    // plane; false when the stream held fewer than a tile's coefficients.
    bool ReadTile();

    std::vector<std::uint8_t> coefficients_;
    std::vector<float> plane_;
    std::vector<float> work_;
};

} // namespace Ilvex::Document::FileFormat::Codecs
