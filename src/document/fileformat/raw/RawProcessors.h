#pragma once

// The per-sample and per-pixel operations of the RAW development. The four
// processors work on one channel each through applyProcessing1; a uniform
// input tile gives a uniform output tile of the operation's value. The tile
// workers combine three or four channels of a plane through a small matrix,
// walking the 64 x 64 tiles themselves with one cursor per channel. All
// arithmetic is in single precision.

#include "document/fileformat/raw/Raw1DFunction.h"
#include "document/fileformat/raw/RawColor.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"

#include <array>
#include <vector>

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

// input x factor, float to float.
class ProcessingWhiteBalance : public DataStorage::TypedDataProcessing1<-3, -3> {
public:
    explicit ProcessingWhiteBalance(float factor) : factor_(factor) {}
    void process1(void* out, const void* in1, const ISize& size, int tileNumber) override;

private:
    float factor_;
};

// The table interpolated at the input clamped to 0..1 (NaN counts as 0).
// The table is not owned.
class ProcessingToneCurve : public DataStorage::TypedDataProcessing1<-3, -3> {
public:
    explicit ProcessingToneCurve(const DataStorage::raw_1d_table* table) : table_(table) {}
    void process1(void* out, const void* in1, const ISize& size, int tileNumber) override;

private:
    const DataStorage::raw_1d_table* table_;
};

// Float to 16-bit through its own table of the encoding: y interpolated at
// the input (which must lie in 0..1, else the table's range error escapes),
// then 0 below 0, 65535 above 1, else y x 65535 truncated.
class ProcessingGamma : public DataStorage::TypedDataProcessing1<-2, -3> {
public:
    explicit ProcessingGamma(const DataStorage::raw_1d_function& encoding, unsigned intervals = 4096);
    ~ProcessingGamma() override;
    void process1(void* out, const void* in1, const ISize& size, int tileNumber) override;

    const DataStorage::raw_1d_table& table() const { return table_; }

private:
    DataStorage::raw_1d_table table_;
};

// max(0, table[index] - offset) into a float channel; the index is the
// input (16-bit, or float truncated) clamped to the table, NaN and negative
// values to entry 0. An empty table gives 0. The table is not owned.
template <int InputType>
class ProcessingLinearize : public DataStorage::TypedDataProcessing1<-3, InputType> {
public:
    static_assert(InputType == -2 || InputType == -3, "16-bit or float input");
    ProcessingLinearize(const std::vector<float>* table, float offset) : table_(table), offset_(offset) {}
    void process1(void* out, const void* in1, const ISize& size, int tileNumber) override;

private:
    const std::vector<float>* table_;
    float offset_;
};

extern template class ProcessingLinearize<-2>;
extern template class ProcessingLinearize<-3>;

// The coefficients of a matrix as floats, rows x columns from its top-left
// corner; entries the matrix does not have count as 0.
template <int Rows, int Columns>
std::array<float, Rows * Columns> MatrixCoefficients(const DataStorage::RawMatrix& m);

// (R, G, B) becomes M x (R, G, B) in place on one plane; the clamped form
// clamps each result to 0..1 (NaN to 0). A plane without Red, Green or Blue
// is left alone.
class MatrixTileWorker3 {
public:
    MatrixTileWorker3(DataStorage::PixelPlane& plane, const DataStorage::RawMatrix& m);
    ~MatrixTileWorker3();
    MatrixTileWorker3(const MatrixTileWorker3&) = delete;
    MatrixTileWorker3& operator=(const MatrixTileWorker3&) = delete;
    // rect: left, top, right (exclusive), bottom (exclusive).
    void Run(const IRect& rect, DataStorage::ProgressData* progress);

protected:
    MatrixTileWorker3(DataStorage::PixelPlane& plane, const DataStorage::RawMatrix& m, bool clamped);

private:
    std::vector<DataStorage::DataChannel::TileReadWrite> cursors_;
    std::array<float, 9> m_;
    bool clamped_;
};

class MatrixTileWorker3Clamped : public MatrixTileWorker3 {
public:
    MatrixTileWorker3Clamped(DataStorage::PixelPlane& plane, const DataStorage::RawMatrix& m)
        : MatrixTileWorker3(plane, m, true)
    {}
};

// (Red, Green, Blue) of dst = M x (Green, Cyan, Magenta, Yellow) of src,
// no clamping. Planes of the same size; nothing happens when a channel is
// missing.
class MatrixTileWorker4To3 {
public:
    MatrixTileWorker4To3(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
                         const DataStorage::RawMatrix& m);
    ~MatrixTileWorker4To3();
    MatrixTileWorker4To3(const MatrixTileWorker4To3&) = delete;
    MatrixTileWorker4To3& operator=(const MatrixTileWorker4To3&) = delete;
    void Run(const IRect& rect, DataStorage::ProgressData* progress);

private:
    std::vector<DataStorage::DataChannel::TileReadOnly> sources_;
    std::vector<DataStorage::DataChannel::TileReadWrite> targets_;
    std::array<float, 12> m_;
};

// Highlight roll-off in place on Red, Green and Blue: a pixel whose squared
// length s exceeds 1.5 has G scaled by (s - 1.5) / 1.5 + 1 and is then pulled
// toward (4, 4, 4) in the space of M by k = 1 / (0.5 (s - 1.5)^2 + 1).
// Throws MatrixError when M has no inverse.
class HighlightTileWorker {
public:
    HighlightTileWorker(DataStorage::PixelPlane& plane, const DataStorage::RawMatrix& m);
    ~HighlightTileWorker();
    HighlightTileWorker(const HighlightTileWorker&) = delete;
    HighlightTileWorker& operator=(const HighlightTileWorker&) = delete;
    void Run(const IRect& rect, DataStorage::ProgressData* progress);

    // The roll-off of one pixel, as the worker applies it.
    static void RollOff(float rgb[3], const std::array<float, 9>& m, const std::array<float, 9>& inverse);

private:
    std::vector<DataStorage::DataChannel::TileReadWrite> cursors_;
    std::array<float, 9> m_;
    std::array<float, 9> inverse_;
};

} // namespace Ilvex::Document::FileFormat
