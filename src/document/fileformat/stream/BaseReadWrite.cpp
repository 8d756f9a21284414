/*
 * Reads and writes numbers in a chosen byte order on a QIODevice. Single values throw on a short
 * transfer, while array reads report how many whole elements arrived and array writes throw. The
 * variants that take an offset read elsewhere and then return the device to where it was. The
 * Decode and Encode calls go through the current codec, which by default leads back to the array
 * operations here, so replacing the codec changes how samples are packed without changing the
 * callers.
 */
#include "document/fileformat/stream/BaseReadWrite.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/ByteSwap.h"

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

// Reads larger than this go in chunks, so that a count taken from a file
// never makes one allocation larger than what the device delivered.
constexpr std::int64_t kReadChunk = std::int64_t(1) << 16;
// The largest QByteArray Qt 5 makes.
constexpr std::int64_t kMaxByteArray = std::int64_t(INT_MAX) - 32;

void Reverse(unsigned char* bytes, size_t width)
{
    std::reverse(bytes, bytes + width);
}

// The value of bytes as they came from the device, in the stream's order.
template <class T>
T FromDevice(unsigned char (&bytes)[sizeof(T)], bool littleEndian)
{
    // The value in memory is taken to be little-endian, so only big-endian streams need turning.
    // The bytes 12 34 become 34 12 and then read as 0x1234. The caller's array is reversed in
    // place.
    if (!littleEndian)
        Reverse(bytes, sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

} // namespace

// Any byte order other than BigEndian counts as LittleEndian.
BaseReadWrite::BaseReadWrite(QIODevice* device, std::uint16_t byteOrder)
    : device_(device)
    , codec_(std::make_shared<Codecs::BaseCodec>(this))
    , byteOrder_(byteOrder == BigEndian ? BigEndian : LittleEndian)
{
}

// The copy makes a new pass-through codec, because the other stream's codec points back at that
// stream. A codec installed with SetCodec is therefore not carried over. Both streams share the
// device and so its position.
BaseReadWrite::BaseReadWrite(const BaseReadWrite& other)
    : device_(other.device_)
    , codec_(std::make_shared<Codecs::BaseCodec>(this))
    , byteOrder_(other.byteOrder_)
{
}

BaseReadWrite::~BaseReadWrite() = default;

void BaseReadWrite::SetCodec(const std::shared_ptr<Codecs::BaseCodec>& codec)
{
    // Must not be null: the Decode and Encode calls use the codec without a test.
    codec_ = codec;
}

// A negative count moves back; a target before the start fails in Seek.
bool BaseReadWrite::Skip(std::int64_t count)
{
    return Seek(Pos() + count);
}

QByteArray BaseReadWrite::ReadByteArray(std::int64_t maxSize)
{
    QByteArray out;
    if (!device_ || maxSize <= 0)
        return out;
    std::int64_t limit = std::min(maxSize, kMaxByteArray);
    // A device with random access knows what is left, so the limit shrinks to that. A sequential
    // device does not, and there the short read below ends the loop.
    if (!device_->isSequential())
        limit = std::min(limit, std::max<std::int64_t>(0, device_->size() - device_->pos()));
    while (out.size() < limit) {
        const int before = out.size();
        // A request for 150,000 bytes is read as 65,536, 65,536 and 18,928.
        const std::int64_t want = std::min(kReadChunk, limit - before);
        out.resize(before + int(want));
        const qint64 got = device_->read(out.data() + before, want);
        // Cuts the array back to what really arrived, with a read error of -1 counting as nothing.
        // Without this the result would end in bytes that were never read.
        out.resize(before + int(std::max<qint64>(got, 0)));
        if (got < want)
            break;
    }
    return out;
}

QByteArray BaseReadWrite::ReadAll()
{
    return device_ ? device_->readAll() : QByteArray();
}

std::int64_t BaseReadWrite::Size()
{
    return device_ ? device_->size() : 0;
}

std::int64_t BaseReadWrite::Pos()
{
    return device_ ? device_->pos() : 0;
}

bool BaseReadWrite::Seek(std::int64_t position)
{
    // Qt warns about negative positions; they simply fail here.
    return device_ && position >= 0 && device_->seek(position);
}

// ---- single values ----

template <class T>
T BaseReadWrite::ReadValue()
{
    unsigned char bytes[sizeof(T)];
    // A value cut off by the end of the data throws and is not returned in part.
    if (!device_ || device_->read(reinterpret_cast<char*>(bytes), qint64(sizeof(T))) != qint64(sizeof(T)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return FromDevice<T>(bytes, IsLittleEndian());
}

template <class T>
T BaseReadWrite::ReadValueAt(std::int64_t* offset)
{
    // The position is noted first so that the read leaves the stream where it was. A dword read at
    // offset 100 leaves the offset at 104.
    const std::int64_t position = Pos();
    // Seek also fails without a device, so device_ can be used after this test.
    if (!offset || !Seek(*offset))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    unsigned char bytes[sizeof(T)];
    const qint64 got = device_->read(reinterpret_cast<char*>(bytes), qint64(sizeof(T)));
    // Comes before the check of the result, so a short read throws with the position already
    // restored and the offset not advanced.
    Seek(position);
    if (got != qint64(sizeof(T)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    *offset += std::int64_t(sizeof(T));
    return FromDevice<T>(bytes, IsLittleEndian());
}

std::uint8_t BaseReadWrite::ReadByte()
{
    return ReadValue<std::uint8_t>();
}

std::uint8_t BaseReadWrite::ReadByteAt(std::int64_t* offset)
{
    return ReadValueAt<std::uint8_t>(offset);
}

// Without a device the byte is dropped silently.
void BaseReadWrite::UngetByte(std::uint8_t byte)
{
    if (device_)
        device_->ungetChar(char(byte));
}

std::uint16_t BaseReadWrite::ReadWord()
{
    return ReadValue<std::uint16_t>();
}

std::uint16_t BaseReadWrite::ReadWordAt(std::int64_t* offset)
{
    return ReadValueAt<std::uint16_t>(offset);
}

std::uint32_t BaseReadWrite::ReadDword()
{
    return ReadValue<std::uint32_t>();
}

std::uint32_t BaseReadWrite::ReadDwordAt(std::int64_t* offset)
{
    return ReadValueAt<std::uint32_t>(offset);
}

std::uint64_t BaseReadWrite::ReadQword()
{
    return ReadValue<std::uint64_t>();
}

std::uint64_t BaseReadWrite::ReadQwordAt(std::int64_t* offset)
{
    return ReadValueAt<std::uint64_t>(offset);
}

float BaseReadWrite::ReadFloat()
{
    return ReadValue<float>();
}

float BaseReadWrite::ReadFloatAt(std::int64_t* offset)
{
    return ReadValueAt<float>(offset);
}

double BaseReadWrite::ReadDouble()
{
    return ReadValue<double>();
}

double BaseReadWrite::ReadDoubleAt(std::int64_t* offset)
{
    return ReadValueAt<double>(offset);
}

// ---- arrays ----

template <class T>
void BaseReadWrite::SwapElements(T* buffer, std::int64_t count) const
{
    // Elements in a little-endian stream already have the byte order used in memory.
    if (IsLittleEndian())
        return;
    if (count > 0)
        ReverseElementBytes(buffer, std::size_t(count), sizeof(T));
}

std::int64_t BaseReadWrite::ReadBytes(void* buffer, std::int64_t count)
{
    // Unlike the typed array reads, which return 0, this gives -1 for a missing device or a
    // negative count, and it passes the device's own error value through.
    if (!device_ || count < 0)
        return -1;
    return device_->read(static_cast<char*>(buffer), count);
}

template <class T>
std::int64_t BaseReadWrite::ReadArray(T* buffer, std::int64_t count)
{
    // The last test keeps count times the element size from overflowing 64 bits.
    if (!device_ || count <= 0 || count > std::numeric_limits<std::int64_t>::max() / std::int64_t(sizeof(T)))
        return 0;
    const qint64 got = device_->read(reinterpret_cast<char*>(buffer), count * std::int64_t(sizeof(T)));
    // Only whole elements count and are swapped. Seven bytes read for dwords give 1 element,
    // though the device has moved on by all seven.
    const std::int64_t elements = got > 0 ? got / std::int64_t(sizeof(T)) : 0;
    SwapElements(buffer, elements);
    return elements;
}

// Reports failure as 0 where ReadValueAt throws.
template <class T>
std::int64_t BaseReadWrite::ReadArrayAt(T* buffer, std::int64_t count, std::int64_t* offset)
{
    const std::int64_t position = Pos();
    if (!offset || !Seek(*offset))
        return 0;
    qint64 got = 0;
    if (count > 0 && count <= std::numeric_limits<std::int64_t>::max() / std::int64_t(sizeof(T)))
        got = device_->read(reinterpret_cast<char*>(buffer), count * std::int64_t(sizeof(T)));
    // Done before looking at the result, so the position is restored after a failed read as well.
    Seek(position);
    if (got <= 0)
        return 0;
    *offset += got;
    // The offset has moved by the bytes received, not by whole elements: seven bytes read as
    // dwords move it by 7 and return 1.
    const std::int64_t elements = got / std::int64_t(sizeof(T));
    SwapElements(buffer, elements);
    return elements;
}

std::int64_t BaseReadWrite::ReadWords(std::uint16_t* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadTriples(Triple* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadDwords(std::uint32_t* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadQwords(std::uint64_t* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadShorts(std::int16_t* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadSignedTriples(SignedTriple* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadFloats(float* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadDoubles(double* buffer, std::int64_t count)
{
    return ReadArray(buffer, count);
}

std::int64_t BaseReadWrite::ReadBytesAt(void* buffer, std::int64_t count, std::int64_t* offset)
{
    // Goes through the array path, so a failure gives 0 here and not the -1 of ReadBytes.
    return ReadArrayAt(static_cast<std::uint8_t*>(buffer), count, offset);
}

std::int64_t BaseReadWrite::ReadWordsAt(std::uint16_t* buffer, std::int64_t count, std::int64_t* offset)
{
    return ReadArrayAt(buffer, count, offset);
}

std::int64_t BaseReadWrite::ReadDwordsAt(std::uint32_t* buffer, std::int64_t count, std::int64_t* offset)
{
    return ReadArrayAt(buffer, count, offset);
}

// ---- writes ----

template <class T>
std::int64_t BaseReadWrite::WriteValue(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Turns a local copy of the value; the caller's own is not changed.
    if (!IsLittleEndian())
        Reverse(bytes, sizeof(T));
    if (!device_ || device_->write(reinterpret_cast<const char*>(bytes), qint64(sizeof(T))) != qint64(sizeof(T)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return std::int64_t(sizeof(T));
}

std::int64_t BaseReadWrite::WriteByte(std::uint8_t value)
{
    return WriteValue(value);
}

std::int64_t BaseReadWrite::WriteWord(std::uint16_t value)
{
    return WriteValue(value);
}

std::int64_t BaseReadWrite::WriteDword(std::uint32_t value)
{
    return WriteValue(value);
}

std::int64_t BaseReadWrite::WriteQword(std::uint64_t value)
{
    return WriteValue(value);
}

std::int64_t BaseReadWrite::WriteFloat(float value)
{
    return WriteValue(value);
}

std::int64_t BaseReadWrite::WriteDouble(double value)
{
    return WriteValue(value);
}

std::int64_t BaseReadWrite::WriteBytes(const void* buffer, std::int64_t count)
{
    // Tested before the device, so writing nothing succeeds even without one.
    if (count <= 0)
        return 0;
    // A partial write throws as well, and the bytes the device did accept stay written.
    if (!device_ || device_->write(static_cast<const char*>(buffer), count) != count)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return count;
}

template <class T, class Single>
std::int64_t BaseReadWrite::WriteArray(const T* buffer, std::int64_t count, Single single)
{
    if (count <= 0)
        return 0;
    // In little-endian order the memory already has the right layout and goes out as one block.
    if (IsLittleEndian()) {
        if (count > std::numeric_limits<std::int64_t>::max() / std::int64_t(sizeof(T)))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        return WriteBytes(buffer, count * std::int64_t(sizeof(T)));
    }
    // Element by element through the (virtual) single-value write: the first
    // element the device refuses throws.
    std::int64_t written = 0;
    for (std::int64_t i = 0; i < count; ++i)
        written += (this->*single)(buffer[i]);
    // Counts bytes, not elements: three words return 6.
    return written;
}

std::int64_t BaseReadWrite::WriteWords(const std::uint16_t* buffer, std::int64_t count)
{
    return WriteArray(buffer, count, &BaseReadWrite::WriteWord);
}

std::int64_t BaseReadWrite::WriteDwords(const std::uint32_t* buffer, std::int64_t count)
{
    return WriteArray(buffer, count, &BaseReadWrite::WriteDword);
}

std::int64_t BaseReadWrite::WriteQwords(const std::uint64_t* buffer, std::int64_t count)
{
    return WriteArray(buffer, count, &BaseReadWrite::WriteQword);
}

std::int64_t BaseReadWrite::WriteFloats(const float* buffer, std::int64_t count)
{
    return WriteArray(buffer, count, &BaseReadWrite::WriteFloat);
}

std::int64_t BaseReadWrite::WriteDoubles(const double* buffer, std::int64_t count)
{
    return WriteArray(buffer, count, &BaseReadWrite::WriteDouble);
}

void BaseReadWrite::WriteString(const char* text)
{
    // A null text writes nothing at all, whereas an empty one still writes its terminating zero.
    // The text "ab" takes three bytes.
    if (!text)
        return;
    for (const char* p = text; *p; ++p)
        WriteByte(std::uint8_t(*p));
    WriteByte(0);
}

// ---- the codec hook ----

std::int64_t BaseReadWrite::DecodeBytes(void* buffer, std::int32_t count)
{
    // From here on, calls go to the codec. The pass-through one comes back to ReadBytes of this
    // stream; another codec may consume a different number of bytes from the device than it
    // delivers.
    return codec_->ReadBytes(buffer, count);
}

std::int64_t BaseReadWrite::DecodeWords(std::uint16_t* buffer, std::int32_t count)
{
    return codec_->ReadWords(buffer, count);
}

std::int64_t BaseReadWrite::DecodeTriples(Triple* buffer, std::int32_t count)
{
    return codec_->ReadTriples(buffer, count);
}

std::int64_t BaseReadWrite::DecodeDwords(std::uint32_t* buffer, std::int32_t count)
{
    return codec_->ReadDwords(buffer, count);
}

std::int64_t BaseReadWrite::DecodeQwords(std::uint64_t* buffer, std::int32_t count)
{
    return codec_->ReadQwords(buffer, count);
}

std::int64_t BaseReadWrite::DecodeFloats(float* buffer, std::int32_t count)
{
    return codec_->ReadFloats(buffer, count);
}

std::int64_t BaseReadWrite::DecodeDoubles(double* buffer, std::int32_t count)
{
    return codec_->ReadDoubles(buffer, count);
}

std::int64_t BaseReadWrite::EncodeBytes(const void* buffer, std::int32_t count)
{
    // The encoding side mirrors this: the pass-through codec ends in this stream's write
    // operations, which return bytes and throw on failure.
    return codec_->WriteBytes(buffer, count);
}

std::int64_t BaseReadWrite::EncodeWords(const std::uint16_t* buffer, std::int32_t count)
{
    return codec_->WriteWords(buffer, count);
}

std::int64_t BaseReadWrite::EncodeFloats(const float* buffer, std::int32_t count)
{
    return codec_->WriteFloats(buffer, count);
}

std::int64_t BaseReadWrite::EncodeDoubles(const double* buffer, std::int32_t count)
{
    return codec_->WriteDoubles(buffer, count);
}

} // namespace Ilvex::Document::FileFormat
