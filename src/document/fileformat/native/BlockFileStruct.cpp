/*
 * Presents a byte range of a parent stream as a stream of its own, with positions counted from 0.
 * It holds no position: Pos is derived from the parent, so moving the parent moves the window, and
 * the parent must outlive it. Reads are tested against the window's end and then left to the
 * parent; single values throw when they do not fit, while arrays are shortened to the elements
 * that do. Writes go straight to the parent.
 */
#include "document/fileformat/native/BlockFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/NativeContainer.h"

#include <algorithm>
#include <climits>

namespace Ilvex::Document::FileFormat::Native {

namespace {

[[noreturn]] void ThrowBeyond()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

} // namespace

// Clamps the wanted range to the parent. With a parent of 100 bytes, offset 90 and length 50 give
// start 90 and size 10; offset 200 gives start 99 and size 1. The comparison is unsigned, so a
// huge offset cannot turn negative before it is clamped.
BlockFileStruct::BlockFileStruct(BaseReadWrite& parent, std::uint64_t offset, std::uint64_t length)
    : BaseReadWrite(parent)
    , parent_(&parent)
{
    const std::int64_t parentSize = parent.Size();
    if (parentSize <= 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid block size!"));
    // An offset past the parent's end gives a window over its last byte,
    // from which every record read fails.
    start_ = std::int64_t(std::min<std::uint64_t>(offset, std::uint64_t(parentSize - 1)));
    size_ = std::int64_t(std::min<std::uint64_t>(length, std::uint64_t(parentSize - start_)));
    // The start lies at least one byte before the parent's end, so only a length of 0 leads here.
    if (size_ == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid block size!"));
    // A codec of the parent's kind, but reading through this window: the
    // parent's own codec object would read the parent past our end.
    SetBlockCodec(*this, CurrentCodecId(parent));
    // Moves the parent to the window's first byte; without this, Pos would start from wherever the
    // parent happened to stand.
    Seek(0);
}

BlockFileStruct::~BlockFileStruct() = default;

std::int64_t BlockFileStruct::Size()
{
    return size_;
}

std::int64_t BlockFileStruct::Pos()
{
    // May be negative or past the end when the parent was moved from outside, which is why the
    // readers test both bounds.
    return parent_->Pos() - start_;
}

std::int64_t BlockFileStruct::Left()
{
    const std::int64_t pos = Pos();
    return pos >= 0 && pos < size_ ? size_ - pos : 0;
}

bool BlockFileStruct::Seek(std::int64_t position)
{
    // The end itself is refused: a window of 10 bytes accepts 0 to 9, although reading the last
    // byte leaves Pos at 10. On false the parent has not moved.
    if (position < 0 || position >= size_)
        return false;
    return parent_->Seek(start_ + position);
}

void BlockFileStruct::Check(std::int64_t position, std::int64_t width)
{
    // The width is subtracted from the size rather than added to the position, which could
    // overflow for a large caller-supplied offset. In a 10-byte window a 4-byte value may start at
    // 0 to 6; in a 2-byte window the limit is -2 and each position fails.
    if (position < 0 || position > size_ - width)
        ThrowBeyond();
}

std::int64_t BlockFileStruct::Fit(std::int64_t count, std::int64_t width, std::int64_t position)
{
    if (count <= 0 || position < 0 || position >= size_)
        return 0;
    // Rounds down to whole elements: at position 3 of 10 bytes, 7 remain, so a request for five
    // 4-byte elements gives 1. The 3 bytes left over are not read.
    return std::min(count, (size_ - position) / width);
}

// ---- single values ----

std::uint8_t BlockFileStruct::ReadByte()
{
    // The test comes before the read, so when it throws the position is unchanged. The other
    // single-value readers keep the same order.
    Check(Pos(), 1);
    return parent_->ReadByte();
}

std::uint16_t BlockFileStruct::ReadWord()
{
    Check(Pos(), 2);
    return parent_->ReadWord();
}

std::uint32_t BlockFileStruct::ReadDword()
{
    Check(Pos(), 4);
    return parent_->ReadDword();
}

std::uint64_t BlockFileStruct::ReadQword()
{
    Check(Pos(), 8);
    return parent_->ReadQword();
}

float BlockFileStruct::ReadFloat()
{
    Check(Pos(), 4);
    return parent_->ReadFloat();
}

double BlockFileStruct::ReadDouble()
{
    Check(Pos(), 8);
    return parent_->ReadDouble();
}

// The At forms are bounded like the plain ones: the window's end is the end.
#define ILVEX_WINDOW_READ_AT(Name, Type, Width)                                                                    \
    Type BlockFileStruct::Name(std::int64_t* offset)                                                               \
    {                                                                                                              \
        if (!offset)                                                                                               \
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));                                  \
        Check(*offset, Width);                                                                                     \
        std::int64_t at = start_ + *offset;                                                                        \
        const Type value = parent_->Name(&at);                                                                     \
        *offset += Width;                                                                                          \
        return value;                                                                                              \
    }

// The caller's offset counts from the window's start and is translated for the parent only in a
// local copy. With start 90, a word at offset 3 is read at 93 and the offset becomes 5. It is
// advanced after the read, so it stays as it was when the read throws.
ILVEX_WINDOW_READ_AT(ReadByteAt, std::uint8_t, 1)
ILVEX_WINDOW_READ_AT(ReadWordAt, std::uint16_t, 2)
ILVEX_WINDOW_READ_AT(ReadDwordAt, std::uint32_t, 4)
ILVEX_WINDOW_READ_AT(ReadQwordAt, std::uint64_t, 8)
ILVEX_WINDOW_READ_AT(ReadFloatAt, float, 4)
ILVEX_WINDOW_READ_AT(ReadDoubleAt, double, 8)
#undef ILVEX_WINDOW_READ_AT

void BlockFileStruct::UngetByte(std::uint8_t byte)
{
    parent_->UngetByte(byte);
}

// ---- arrays: never more than the window holds ----

std::int64_t BlockFileStruct::ReadBytes(void* buffer, std::int64_t count)
{
    // A negative count is reported as -1 here, whereas the typed array readers below return 0 for
    // it through Fit.
    if (count < 0)
        return -1;
    const std::int64_t n = Fit(count, 1, Pos());
    return n > 0 ? parent_->ReadBytes(buffer, n) : 0;
}

// The count and the result are in elements, not bytes. With nothing to read, the parent is not
// called.
#define ILVEX_WINDOW_READ_ARRAY(Name, Type)                                                                        \
    std::int64_t BlockFileStruct::Name(Type* buffer, std::int64_t count)                                           \
    {                                                                                                              \
        const std::int64_t n = Fit(count, std::int64_t(sizeof(Type)), Pos());                                     \
        return n > 0 ? parent_->Name(buffer, n) : 0;                                                               \
    }

ILVEX_WINDOW_READ_ARRAY(ReadWords, std::uint16_t)
ILVEX_WINDOW_READ_ARRAY(ReadTriples, Triple)
ILVEX_WINDOW_READ_ARRAY(ReadDwords, std::uint32_t)
ILVEX_WINDOW_READ_ARRAY(ReadQwords, std::uint64_t)
ILVEX_WINDOW_READ_ARRAY(ReadShorts, std::int16_t)
ILVEX_WINDOW_READ_ARRAY(ReadSignedTriples, SignedTriple)
ILVEX_WINDOW_READ_ARRAY(ReadFloats, float)
ILVEX_WINDOW_READ_ARRAY(ReadDoubles, double)
#undef ILVEX_WINDOW_READ_ARRAY

#define ILVEX_WINDOW_READ_ARRAY_AT(Name, Type, BufferType)                                                         \
    std::int64_t BlockFileStruct::Name(BufferType* buffer, std::int64_t count, std::int64_t* offset)               \
    {                                                                                                              \
        if (!offset)                                                                                               \
            return 0;                                                                                              \
        const std::int64_t n = Fit(count, std::int64_t(sizeof(Type)), *offset);                                   \
        if (n <= 0)                                                                                                \
            return 0;                                                                                              \
        std::int64_t at = start_ + *offset;                                                                        \
        const std::int64_t got = parent_->Name(buffer, n, &at);                                                    \
        *offset = at - start_;                                                                                     \
        return got;                                                                                                \
    }

ILVEX_WINDOW_READ_ARRAY_AT(ReadBytesAt, std::uint8_t, void)
ILVEX_WINDOW_READ_ARRAY_AT(ReadWordsAt, std::uint16_t, std::uint16_t)
ILVEX_WINDOW_READ_ARRAY_AT(ReadDwordsAt, std::uint32_t, std::uint32_t)
#undef ILVEX_WINDOW_READ_ARRAY_AT

QByteArray BlockFileStruct::ReadByteArray(std::int64_t maxSize)
{
    // QByteArray is sized here with an int, so the length is capped just below INT_MAX before the
    // conversion.
    const std::int64_t n = std::min<std::int64_t>(Fit(maxSize, 1, Pos()), INT_MAX - 32);
    QByteArray out;
    if (n <= 0)
        return out;
    out.resize(int(n));
    const std::int64_t got = parent_->ReadBytes(out.data(), n);
    // Cuts the array to what really arrived, so no unread bytes remain at its end; a negative
    // result from the parent gives an empty array.
    out.resize(int(std::max<std::int64_t>(got, 0)));
    return out;
}

QByteArray BlockFileStruct::ReadAll()
{
    // Reads from the current position, not from the window's start: size_ is only an upper limit
    // that Fit lowers. At position 4 of 10 this returns 6 bytes.
    return ReadByteArray(size_);
}

// ---- writes pass through ----

std::int64_t BlockFileStruct::WriteByte(std::uint8_t value)
{
    // Lands at the parent's current position, the one that Seek on this window sets. The size is
    // not consulted for writes, so the caller has to keep count of the room.
    return parent_->WriteByte(value);
}

std::int64_t BlockFileStruct::WriteWord(std::uint16_t value)
{
    return parent_->WriteWord(value);
}

std::int64_t BlockFileStruct::WriteDword(std::uint32_t value)
{
    return parent_->WriteDword(value);
}

std::int64_t BlockFileStruct::WriteQword(std::uint64_t value)
{
    return parent_->WriteQword(value);
}

std::int64_t BlockFileStruct::WriteFloat(float value)
{
    return parent_->WriteFloat(value);
}

std::int64_t BlockFileStruct::WriteDouble(double value)
{
    return parent_->WriteDouble(value);
}

std::int64_t BlockFileStruct::WriteBytes(const void* buffer, std::int64_t count)
{
    // The count reaches the parent unshortened, unlike in ReadBytes, and the result is the
    // parent's own.
    return parent_->WriteBytes(buffer, count);
}

} // namespace Ilvex::Document::FileFormat::Native
