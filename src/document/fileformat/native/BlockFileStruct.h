#pragma once

// A window that shows one block of a parent stream as a stream of its own,
// with positions from 0. A window may have another window as its parent;
// positions compose. The window holds neither the device nor the parent,
// which must outlive it.
//
// Every read through a window stays inside it, not only single values:
// a single value (also at an offset) that would pass the end is "Read
// beyond of file!"; array reads, reads at an offset and the reads of
// codecs deliver at most what is left of the window. A file's lengths
// and counts are trusted only as far as the window reaches, and a codec
// inflating a block can never read the block after it.
//
// ReadByteArray and ReadAll of the base class read the device directly and
// are not virtual: the window hides them with bounded forms of its own, so
// call them on a BlockFileStruct, never through a BaseReadWrite reference.
// Writes go to the parent unchanged.

#include "document/fileformat/stream/BaseReadWrite.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct : public BaseReadWrite {
public:
    // start = min(offset, parent size - 1), size = min(length, parent size -
    // start); a size of 0 is "Invalid block size!". The window gets a codec
    // of the parent's kind, made over the window itself, so that decoding
    // stays inside; positioned at 0.
    BlockFileStruct(BaseReadWrite& parent, std::uint64_t offset, std::uint64_t length);
    ~BlockFileStruct() override;

    BaseReadWrite& Parent() const { return *parent_; }
    std::int64_t Start() const { return start_; }
    // Bytes from the position to the end (0 when the position is outside).
    std::int64_t Left();

    std::int64_t Size() override;
    std::int64_t Pos() override;
    // A position at or past the size returns false and does not move.
    bool Seek(std::int64_t position) override;

    std::uint8_t ReadByte() override;
    std::uint8_t ReadByteAt(std::int64_t* offset) override;
    void UngetByte(std::uint8_t byte) override;
    std::uint16_t ReadWord() override;
    std::uint16_t ReadWordAt(std::int64_t* offset) override;
    std::uint32_t ReadDword() override;
    std::uint32_t ReadDwordAt(std::int64_t* offset) override;
    std::uint64_t ReadQword() override;
    std::uint64_t ReadQwordAt(std::int64_t* offset) override;
    float ReadFloat() override;
    float ReadFloatAt(std::int64_t* offset) override;
    double ReadDouble() override;
    double ReadDoubleAt(std::int64_t* offset) override;

    std::int64_t ReadBytes(void* buffer, std::int64_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int64_t count) override;
    std::int64_t ReadTriples(Triple* buffer, std::int64_t count) override;
    std::int64_t ReadDwords(std::uint32_t* buffer, std::int64_t count) override;
    std::int64_t ReadQwords(std::uint64_t* buffer, std::int64_t count) override;
    std::int64_t ReadShorts(std::int16_t* buffer, std::int64_t count) override;
    std::int64_t ReadSignedTriples(SignedTriple* buffer, std::int64_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int64_t count) override;
    std::int64_t ReadDoubles(double* buffer, std::int64_t count) override;
    std::int64_t ReadBytesAt(void* buffer, std::int64_t count, std::int64_t* offset) override;
    std::int64_t ReadWordsAt(std::uint16_t* buffer, std::int64_t count, std::int64_t* offset) override;
    std::int64_t ReadDwordsAt(std::uint32_t* buffer, std::int64_t count, std::int64_t* offset) override;

    std::int64_t WriteByte(std::uint8_t value) override;
    std::int64_t WriteWord(std::uint16_t value) override;
    std::int64_t WriteDword(std::uint32_t value) override;
    std::int64_t WriteQword(std::uint64_t value) override;
    std::int64_t WriteFloat(float value) override;
    std::int64_t WriteDouble(double value) override;
    std::int64_t WriteBytes(const void* buffer, std::int64_t count) override;

    // At most maxSize bytes, and no more than what is left of the window.
    QByteArray ReadByteArray(std::int64_t maxSize);
    QByteArray ReadAll();

private:
    // Throws "Read beyond of file!" unless width bytes at position lie inside.
    void Check(std::int64_t position, std::int64_t width);
    // How many elements of width bytes are left from the position.
    std::int64_t Fit(std::int64_t count, std::int64_t width, std::int64_t position);

    BaseReadWrite* parent_;
    std::int64_t start_ = 0;
    std::int64_t size_ = 0;
};

} // namespace Ilvex::Document::FileFormat::Native
