#pragma once

// Integer primitives of every 16-bit evaluation in the colour engine: the
// s15.16 matrix, forward and reverse 16-bit curve look-up, and the
// interpolation of multi-dimensional grids (CLUTs). Rounding is part of the
// contract: white must map exactly and a precalculated transform must give
// the same values however its tables are evaluated.

#include <cstdint>

namespace Ilvex::CMM {

// Entry count and domain (entries - 1, 0 when empty) of a curve table.
struct sTableDomain {
    std::int32_t entries = 0;
    std::int32_t domain = 0;

    static sTableDomain Of(std::int64_t entries)
    {
        sTableDomain d;
        d.entries = std::int32_t(entries);
        d.domain = entries > 0 ? std::int32_t(entries - 1) : 0;
        return d;
    }
};

// out_i = floor((x0 m_i0 + x1 m_i1 + x2 m_i2 + 0x8000) / 65536) with 64-bit
// products; a result beyond the int32 range saturates (so later clamping to
// 16 bits still gives the right end).
void MatrixApply16(const std::int32_t m[9], const std::int32_t in[3], std::int32_t out[3]);

// Forward look-up of v in a table of d.entries values, linear between
// entries, exact at 0xFFFF (last entry). Positions are computed in 64 bits,
// so tables of any length work. An empty table is the identity; a one-entry
// table is constant.
std::uint16_t EvalCurve16(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table);
std::int32_t EvalCurve16Int(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table);

// The position whose forward value is y (bisection plus a linear refinement);
// an empty table gives y, a one-entry table 0.
std::uint16_t ReverseEvalCurve16(const sTableDomain& d, std::uint16_t y, const std::uint16_t* table);

// ReverseEvalCurve16 on one table for many values: the table's run of
// leading zeros and of trailing full-scale entries, which every look-up
// needs and which cost a walk over the table, are found once. The same
// answers as ReverseEvalCurve16; the table must outlive the object.
class ReverseCurve16 {
public:
    ReverseCurve16(const sTableDomain& d, const std::uint16_t* table);
    std::uint16_t operator()(std::uint16_t y) const;

private:
    sTableDomain dom_;
    const std::uint16_t* table_;
    std::int64_t zeros_ = 0, fulls_ = 0;
};

struct CLutParams;

// Grid interpolator: (record, in[inputs], out[outputs], grid values).
using CLutInterpolator = void (*)(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out,
                                  const std::uint16_t* grid);

// Interpolation record of one grid (held by value in its table).
struct CLutParams {
    // Largest grid accepted, in values (nodes x outputs; 256 MiB of 16-bit
    // values). Larger grids are refused as corrupt data: no real profile
    // comes near it, and a hostile one must not make us allocate gigabytes.
    static constexpr std::uint64_t MaxGridValues = std::uint64_t(1) << 27;
    static constexpr int MaxInputs = 8;
    static constexpr int MaxOutputs = 16;

    std::int32_t gridPoints = 0;
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    std::int32_t domain = 0;      // gridPoints - 1 (0 when gridPoints is 0)
    std::int32_t strides[8] = {}; // strides[k] = outputs x gridPoints^k
    std::uint8_t tetrahedral = 0; // 1: three-input grids interpolate tetrahedrally

    // Fills the record. Returns false, leaving the record all zero, when the
    // grid cannot be interpolated: inputs outside 1..8, outputs outside
    // 1..16, fewer than 2 grid points, or more than MaxGridValues values.
    // gridPoints == 0 is accepted only as "no grid" (record zero, true).
    bool Set(int gridPoints, int inputs, int outputs, bool tetrahedral);

    // The interpolator for the input count (1 to 8), null for any other count.
    CLutInterpolator ChooseInterpolator() const;

    // gridPoints^inputs x outputs (0 without a grid).
    std::uint64_t GridValues() const;

    // Table offset of the grid node a 16-bit colour (1, 3 or 4 channels) hits
    // exactly, else -1. Other channel counts log a critical message and give -1.
    std::int64_t NodeOffset(const std::uint16_t* in, int channels) const;

    void swap(CLutParams& other) noexcept;
};

void Interp1D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
// Bilinear: the first input selects two rows, each interpolated in 1D.
void Interp2D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
void InterpTrilinear16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
void InterpTetrahedral16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out,
                         const std::uint16_t* grid);
void Interp4D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
void Interp5D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
void Interp6D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
void Interp7D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);
void Interp8D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid);

} // namespace Ilvex::CMM
