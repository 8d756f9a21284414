#pragma once

// A two-dimensional array stored row by row: element (x, y) lies at
// y · width + x. Shared by the mask steps and the LUT editor's polar grid.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ilvex::Detail {

// A two-dimensional array of T stored row by row.
template <typename T>
class MatrixBase
{
public:
    virtual ~MatrixBase() = default;

    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    T* data() { return data_; }
    const T* data() const { return data_; }

    T& at(std::int64_t x, std::int64_t y) { return data_[y * width_ + x]; }
    const T& at(std::int64_t x, std::int64_t y) const { return data_[y * width_ + x]; }
    T* row(std::int64_t y) { return data_ + y * width_; }
    const T* row(std::int64_t y) const { return data_ + y * width_; }

protected:
    T* data_ = nullptr;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
};

template <typename T>
class MatrixDynamic : public MatrixBase<T>
{
public:
    MatrixDynamic() = default;
    MatrixDynamic(std::int64_t w, std::int64_t h, const T& fill = T()) { resize(w, h, fill); }
    MatrixDynamic(const MatrixDynamic& o) : storage_(o.storage_) { adopt(o.width_, o.height_); }
    MatrixDynamic& operator=(const MatrixDynamic& o)
    {
        storage_ = o.storage_;
        adopt(o.width_, o.height_);
        return *this;
    }

    // Sets both sizes; the elements kept keep their values, new ones are fill.
    // Negative sizes count as 0.
    void resize(std::int64_t w, std::int64_t h, const T& fill = T())
    {
        w = w < 0 ? 0 : w;
        h = h < 0 ? 0 : h;
        storage_.resize(std::size_t(w) * std::size_t(h), fill);
        adopt(w, h);
    }

    // Sets every element to v.
    void fill(const T& v) { std::fill(storage_.begin(), storage_.end(), v); }

private:
    void adopt(std::int64_t w, std::int64_t h)
    {
        this->width_ = w;
        this->height_ = h;
        this->data_ = storage_.empty() ? nullptr : storage_.data();
    }

    std::vector<T> storage_;
};

} // namespace Ilvex::Detail
