#pragma once

// The operation objects of circular dilation and erosion: the disc is a
// Minkowski sum of centred line segments, and each segment is applied by a
// line pass that keeps a running maximum or minimum in the van Herk/Gil-Werman
// manner, a fixed number of comparisons per sample whatever its length.
//
// Naming: a pass pass_X_Y runs along lines whose neighbouring samples lie
// (X, Y) apart, m standing for minus; the length argument of a pass is the
// half-length L of its segment, whose window holds 2L + 1 samples of a line.
// The four half-lengths of a decomposition are a (rows and columns), b (the
// diagonals), c (slopes one half and two) and d (slopes one quarter and four).
//
// Samples are only compared and copied, never computed: every result is one
// of the input samples, bit for bit. For float samples the operand order of
// each comparison decides which of two equal values (+0 and -0) survives and
// where a NaN spreads; it is that of the running-extremum core below.
//
// An operation object, with its scratch arrays, belongs to one thread.

#include "document/morphology/MegatileDriver.h"

#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {

// u is the value already held, v the new operand: equal operands keep u, and
// a NaN in either operand gives v (the comparison fails). Not std::fmax,
// which ignores a NaN operand.
template <typename T>
inline const T& fmax(const T& u, const T& v)
{
    return u >= v ? u : v;
}

template <typename T>
inline const T& fmin(const T& u, const T& v)
{
    return u <= v ? u : v;
}

// Where the disc of a radius is decomposed: which passes run and their
// half-lengths. kind is the table case (0: rows, columns and diagonals;
// 1: rows, columns and slopes one half and two; 2: those eight directions;
// 4: twelve directions through the general worker); -1 for a radius that no
// case handles (0 and below).
struct CircleDecomposition {
    int kind = -1;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;

    // How far the element reaches from its centre along each axis.
    int reach() const;
};

// The table row for radius 1 to 250, the formula above 250.
CircleDecomposition circleDecomposition(int radius);

} // namespace DataStorage

template <typename T, const T& (*op)(const T&, const T&), int Side>
class vHGW_Circle_apply final : public DataStorage::MegatileProcessing<T, Side> {
public:
    // Scratch arrays and the line passes that use them. Every user sizes an
    // array exactly before use; the storage is kept until the object dies.
    struct Buffers {
        std::vector<T> line;
        std::vector<T> extrema;
        std::vector<T> padded;
        // Lines filtered as a group when no progress is watched (the order
        // of the lines is then unobservable): neighbouring lines of a pass
        // interleaved, with their extrema and results.
        std::vector<T> batch;
        // The band images of the passes that run without progress, which
        // read one image and write another.
        std::vector<T> spare;
        // The column tables of those passes for float samples.
        std::vector<int32_t> phases;

        // The passes replace every sample of a width x height row-major
        // buffer by op over the 2L + 1 samples of its line centred on it,
        // the end samples of a line standing in beyond its ends. src and
        // dst may be the same buffer.
        void pass_1_0(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_0_1(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_1_1(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_m1_1(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_2_1(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_m2_1(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_1_2(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_m1_2(int width, int height, const T* src, int L, T* dst, DataStorage::ProgressData* progress);
        void pass_4_1(int width, int height, T* data, int L, DataStorage::ProgressData* progress);
        void pass_m4_1(int width, int height, T* data, int L, DataStorage::ProgressData* progress);
        void pass_1_4(int width, int height, T* data, int L, DataStorage::ProgressData* progress);
        void pass_m1_4(int width, int height, T* data, int L, DataStorage::ProgressData* progress);

        // The twelve passes over an edge-replicated copy of the W x H buffer
        // src with a border of a + b + 2c + 4d; the inner part goes to dst
        // (which may be src) unless the run was cancelled.
        void processGeneral(int width, int height, const T* src, int a, int b, int c, int d, T* dst,
                            DataStorage::ProgressData* progress);
    };

    // margin is the element's reach, which exceeds the radius by one for a
    // few table rows; radius selects the decomposition.
    vHGW_Circle_apply(DataStorage::DataChannel& output, const DataStorage::DataChannel& source, int radius);

    // A read rectangle of one value filters to itself: copied.
    bool needsProcessing(const IRect& readRect, const IRect& writeRect) override;
    bool process(const ISize& size, T* buffer, DataStorage::ProgressData* progress) override;
    // Megatiles without progress, whose passes run in bands.
    bool processDirectly(const IRect& readRect, const IRect& writeRect, size_t runBytes,
                         DataStorage::ProgressData* progress) override;

    Buffers buffers;
    int radius;

private:
    using Pass = void (Buffers::*)(int, int, const T*, int, T*, DataStorage::ProgressData*);
    struct Step {
        Pass pass;
        int length;
    };
    // The passes of a decomposition of kind 0, 1 or 2 in their order, and
    // the border of the padded image they filter; their count (0 for the
    // other kinds).
    static int passSteps(const DataStorage::CircleDecomposition& dec, Step* steps, int64_t& border);
    // Whether the passes run in bands (bandPasses) rather than through the
    // line walker.
    static bool runsDirect(const Step* steps, int count, DataStorage::ProgressData* progress);
    // The passes over the padded image (border `border`) of a W x H
    // megatile, in bands of rows: read from and written to buffer, or
    // without one read from the input at readRect, their results in
    // writeRect going to the output (a run writing runBytes in all).
    void bandPasses(const Step* steps, int count, int border, int W, int H, T* buffer, const IRect* readRect,
                    const IRect* writeRect, size_t runBytes);
};

} // namespace Ilvex
