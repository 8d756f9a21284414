#pragma once

// Structure-aware fuzz targets take their fields from the input in order:
// a reader of plain values that gives zeros once the input is used up, and
// the sample type a code picks.

#include "datastorage/base/channel/ChannelTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace FuzzSupport {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    T get()
    {
        T v{};
        if (pos_ + sizeof v <= size_) {
            std::memcpy(&v, data_ + pos_, sizeof v);
            pos_ += sizeof v;
        } else {
            pos_ = size_;
        }
        return v;
    }
    std::size_t left() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// 8-bit, 16-bit or float by the code's low two bits.
inline Ilvex::DataStorage::ChannelType SampleTypeOfCode(int code)
{
    switch (code & 3) {
    case 1:
        return Ilvex::DataStorage::ChannelType_UInt16;
    case 2:
        return Ilvex::DataStorage::ChannelType_Float;
    default:
        return Ilvex::DataStorage::ChannelType_UInt8;
    }
}

} // namespace FuzzSupport
