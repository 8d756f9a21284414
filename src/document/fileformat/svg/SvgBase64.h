#pragma once

// Base64 streams of the SVG format (the standard RFC 4648 alphabet).
//
// Base64Data encodes what is written to it straight into a target device,
// with no line breaks, so an embedded PNG is never held whole in memory.
// ImageData decodes Base64 characters delivered one at a time by an
// ImageLoader, so the image readers can read an embedded picture from it as
// from a file. Decoding stops at the real end of the data: a final group of
// two or three characters (padded or not) gives one or two bytes, and a byte
// outside the alphabet that is not white space makes the embedding invalid
// (reads fail from there on) rather than decoding into noise.

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <cstdint>
#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;

// Byte value -> 0..63 for the alphabet, 64 for the white space the decoder
// skips (backspace, tab, line feed, carriage return, space), 65 for "=",
// 255 for every other byte.
const std::array<std::uint8_t, 256>& Base64DecodeTable();

// Write-only, unbuffered. A target that takes fewer bytes than it is given
// fails the write (writeData answers -1) and marks the stream failed; the
// caller turns that into "Write error!". The final group and its "=" are
// written by close() and, when still pending, by the destructor.
class Base64Data final : public QIODevice {
public:
    explicit Base64Data(QIODevice* target);
    ~Base64Data() override;

    bool isSequential() const override { return true; }
    void close() override;

    // Whether a write to the target fell short.
    bool failed() const { return failed_; }

    // Writes the characters to the target; FileFormatError "Write error!"
    // when it takes fewer.
    void WriteEncoded(const char* characters, int count);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Writes the pending one or two bytes as the padded final group.
    void Flush() noexcept;

    QIODevice* target_;
    std::uint32_t pending_ = 0;
    int pendingCount_ = 0;
    bool failed_ = false;
};

// The character source under an ImageData device.
class ImageLoader {
public:
    virtual ~ImageLoader();
    // The next character; false at the end of the data.
    virtual bool NextChar(char* character) = 0;
    // Moves to a position counted from the start of the data.
    virtual bool Seek(std::int64_t position) = 0;
    // The number of characters of the data.
    virtual std::int64_t Size() const = 0;
};

// A byte range of the SVG file, read through the reading context's stream
// (not owned; it must outlive the loader). Nothing beyond the range is
// delivered; a read the stream cannot serve ends the data.
class ImageLoaderFile final : public ImageLoader {
public:
    ImageLoaderFile(SvgFileStruct& context, std::int64_t start, std::int64_t length);
    bool NextChar(char* character) override;
    bool Seek(std::int64_t position) override;
    std::int64_t Size() const override { return length_; }

private:
    SvgFileStruct& context_;
    std::int64_t start_;
    std::int64_t length_;
    std::int64_t position_ = 0;
    // Characters read ahead from the stream, in blocks.
    QByteArray block_;
    int blockNext_ = 0;
    bool ended_ = false;
};

// Characters held in memory (shared with the attribute's value).
class ImageLoaderMemory final : public ImageLoader {
public:
    explicit ImageLoaderMemory(const QByteArray& text);
    bool NextChar(char* character) override;
    bool Seek(std::int64_t position) override;
    std::int64_t Size() const override { return text_.size(); }

private:
    QByteArray text_;
    std::int64_t position_ = 0;
};

// Read-only, unbuffered, not sequential; owns its loader. size() is the
// decoded size, up to the padding or a byte outside the alphabet (counted
// by one pass over the characters when it is made); atEnd() is
// true once the data have ended. seek() below the current position restarts
// the loader from its first character.
class ImageData final : public QIODevice {
public:
    explicit ImageData(std::unique_ptr<ImageLoader> loader);
    ~ImageData() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;
    bool atEnd() const override;

    // Whether a byte outside the alphabet was met.
    bool invalid() const { return invalid_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Decodes the next group into the pending bytes; false at the end.
    bool DecodeGroup();
    void Restart();

    std::unique_ptr<ImageLoader> loader_;
    qint64 size_ = 0;
    std::uint32_t pending_ = 0;
    int pendingCount_ = 0;
    bool ended_ = false;
    bool invalid_ = false;
};

} // namespace Ilvex::Document::FileFormat
