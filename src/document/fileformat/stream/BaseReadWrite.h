#pragma once

// The byte stream every format reads and writes through: a thin layer over a
// QIODevice in one byte order, 0x4949 ("II", little-endian, the machine's
// own: nothing is swapped) or 0x4D4D ("MM", big-endian: every multi-byte
// value is reversed on its way). It offers single values, single values at
// an offset that leave the position where it was, arrays swapped in place,
// and a replaceable codec for sample data. The stream neither opens, closes
// nor owns its device.
//
// Single-value reads and every write throw FileFormatError ("Read error!",
// "Seek error!", "Write error!"); array reads, ReadBytes, Seek and Skip never
// throw and report through their results. Counts and sizes are 64-bit;
// array reads return elements, writes the bytes they put on the device.
//
// Composite operations (reads at an offset, Skip, big-endian array writes,
// WriteString) go through the virtual primitives, which derived structures
// replace; plain device reads and writes go straight to the device.

#include "document/fileformat/stream/Samples.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class QIODevice;

namespace Ilvex::Document::FileFormat {

namespace Codecs {
class BaseCodec;
}

class BaseReadWrite {
public:
    static constexpr std::uint16_t LittleEndian = 0x4949;
    static constexpr std::uint16_t BigEndian = 0x4D4D;

    // Big-endian for 0x4D4D, little-endian for every other value.
    BaseReadWrite(QIODevice* device, std::uint16_t byteOrder);
    // The other stream's device and byte order, with a pass-through codec of
    // its own. The only way to make a second stream on a device.
    explicit BaseReadWrite(const BaseReadWrite& other);
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    // Releases the codec; the device is left alone.
    virtual ~BaseReadWrite();

    QIODevice* Device() const { return device_; }
    std::uint16_t ByteOrder() const { return byteOrder_; }
    bool IsLittleEndian() const { return byteOrder_ == LittleEndian; }

    void SetCodec(const std::shared_ptr<Codecs::BaseCodec>& codec);
    std::shared_ptr<Codecs::BaseCodec> GetCodec() const { return codec_; }

    // Seek to Pos() + count.
    bool Skip(std::int64_t count);
    // At most maxSize bytes from the current position; never allocates more
    // than the device holds.
    QByteArray ReadByteArray(std::int64_t maxSize);
    QByteArray ReadAll();

    virtual std::int64_t Size();
    virtual std::int64_t Pos();
    virtual bool Seek(std::int64_t position);

    virtual std::uint8_t ReadByte();
    // The At forms read at *offset, leave the position as it was and advance
    // *offset by the width; after a failure *offset is unchanged.
    virtual std::uint8_t ReadByteAt(std::int64_t* offset);
    virtual void UngetByte(std::uint8_t byte);
    virtual std::uint16_t ReadWord();
    virtual std::uint16_t ReadWordAt(std::int64_t* offset);
    virtual std::uint32_t ReadDword();
    virtual std::uint32_t ReadDwordAt(std::int64_t* offset);
    virtual std::uint64_t ReadQword();
    virtual std::uint64_t ReadQwordAt(std::int64_t* offset);
    virtual float ReadFloat();
    virtual float ReadFloatAt(std::int64_t* offset);
    virtual double ReadDouble();
    virtual double ReadDoubleAt(std::int64_t* offset);

    // The device's read: bytes read, -1 on a device error.
    virtual std::int64_t ReadBytes(void* buffer, std::int64_t count);
    // Whole elements delivered; each swapped in place when big-endian, a
    // trailing partial element left as it came.
    virtual std::int64_t ReadWords(std::uint16_t* buffer, std::int64_t count);
    virtual std::int64_t ReadTriples(Triple* buffer, std::int64_t count);
    virtual std::int64_t ReadDwords(std::uint32_t* buffer, std::int64_t count);
    virtual std::int64_t ReadQwords(std::uint64_t* buffer, std::int64_t count);
    virtual std::int64_t ReadShorts(std::int16_t* buffer, std::int64_t count);
    virtual std::int64_t ReadSignedTriples(SignedTriple* buffer, std::int64_t count);
    virtual std::int64_t ReadFloats(float* buffer, std::int64_t count);
    virtual std::int64_t ReadDoubles(double* buffer, std::int64_t count);
    // Array reads at *offset: 0 when the seek fails; the position stays;
    // *offset advances by the bytes read.
    virtual std::int64_t ReadBytesAt(void* buffer, std::int64_t count, std::int64_t* offset);
    virtual std::int64_t ReadWordsAt(std::uint16_t* buffer, std::int64_t count, std::int64_t* offset);
    virtual std::int64_t ReadDwordsAt(std::uint32_t* buffer, std::int64_t count, std::int64_t* offset);

    virtual std::int64_t WriteByte(std::uint8_t value);
    virtual std::int64_t WriteWord(std::uint16_t value);
    virtual std::int64_t WriteDword(std::uint32_t value);
    virtual std::int64_t WriteQword(std::uint64_t value);
    virtual std::int64_t WriteFloat(float value);
    virtual std::int64_t WriteDouble(double value);
    // One device write of all bytes; returns the count.
    virtual std::int64_t WriteBytes(const void* buffer, std::int64_t count);
    // The caller's buffer is never modified.
    virtual std::int64_t WriteWords(const std::uint16_t* buffer, std::int64_t count);
    virtual std::int64_t WriteDwords(const std::uint32_t* buffer, std::int64_t count);
    virtual std::int64_t WriteQwords(const std::uint64_t* buffer, std::int64_t count);
    virtual std::int64_t WriteFloats(const float* buffer, std::int64_t count);
    virtual std::int64_t WriteDoubles(const double* buffer, std::int64_t count);
    // Each byte through WriteByte, then a zero byte; null writes nothing.
    virtual void WriteString(const char* text);

    // Sample data through the current codec: with the pass-through codec
    // exactly the array operations above.
    std::int64_t DecodeBytes(void* buffer, std::int32_t count);
    std::int64_t DecodeWords(std::uint16_t* buffer, std::int32_t count);
    std::int64_t DecodeTriples(Triple* buffer, std::int32_t count);
    std::int64_t DecodeDwords(std::uint32_t* buffer, std::int32_t count);
    std::int64_t DecodeQwords(std::uint64_t* buffer, std::int32_t count);
    std::int64_t DecodeFloats(float* buffer, std::int32_t count);
    std::int64_t DecodeDoubles(double* buffer, std::int32_t count);
    std::int64_t EncodeBytes(const void* buffer, std::int32_t count);
    std::int64_t EncodeWords(const std::uint16_t* buffer, std::int32_t count);
    std::int64_t EncodeFloats(const float* buffer, std::int32_t count);
    std::int64_t EncodeDoubles(const double* buffer, std::int32_t count);

protected:
    QIODevice* device_;
    std::shared_ptr<Codecs::BaseCodec> codec_;
    // Derived structures read it and may set it; anything but 0x4949 counts
    // as big-endian.
    std::uint16_t byteOrder_;

private:
    template <class T>
    T ReadValue();
    template <class T>
    T ReadValueAt(std::int64_t* offset);
    template <class T>
    std::int64_t ReadArray(T* buffer, std::int64_t count);
    template <class T>
    std::int64_t ReadArrayAt(T* buffer, std::int64_t count, std::int64_t* offset);
    template <class T>
    std::int64_t WriteValue(T value);
    template <class T, class Single>
    std::int64_t WriteArray(const T* buffer, std::int64_t count, Single single);
    template <class T>
    void SwapElements(T* buffer, std::int64_t count) const;
};

} // namespace Ilvex::Document::FileFormat
