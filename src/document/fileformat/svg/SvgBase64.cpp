/*
 * Converts between bytes and Base64 text behind the QIODevice interface. Base64Data encodes what
 * is written to it and passes the characters to its target, holding up to two bytes back until a
 * group of three is full. ImageData decodes in the other direction, drawing single characters from
 * an ImageLoader over the file or over memory. Both sides use the same alphabet, and the decoder's
 * table is derived from it.
 */
#include "document/fileformat/svg/SvgBase64.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Decoded characters have values 0 to 63, so these codes lie outside that range and one table
// lookup both classifies and decodes.
constexpr std::uint8_t kSkip = 64;
constexpr std::uint8_t kPad = 65;
constexpr std::uint8_t kInvalid = 255;

// Characters collected before one write to the target.
constexpr int kEncodeChunk = 4096;
// Characters a file loader takes from the stream at once.
constexpr std::int64_t kLoaderBlock = 4096;

// Splits 24 bits into four 6-bit indexes, highest first: 0x4D616E gives 19, 22, 5 and 46, written
// as TWFu.
void EncodeGroup(std::uint32_t bits, char* out)
{
    out[0] = kAlphabet[(bits >> 18) & 63];
    out[1] = kAlphabet[(bits >> 12) & 63];
    out[2] = kAlphabet[(bits >> 6) & 63];
    out[3] = kAlphabet[bits & 63];
}

} // namespace

const std::array<std::uint8_t, 256>& Base64DecodeTable()
{
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        t.fill(kInvalid);
        for (int i = 0; i < 64; ++i)
            t[std::uint8_t(kAlphabet[i])] = std::uint8_t(i);
        t[std::uint8_t('=')] = kPad;
        for (const int c : {8, 9, 10, 13, 32})
            t[std::size_t(c)] = kSkip;
        return t;
    }();
    return table;
}

// --- Base64Data ---

Base64Data::Base64Data(QIODevice* target)
    : target_(target)
{
}

Base64Data::~Base64Data()
{
    // Bytes still waiting are written here if close() was not called, so the target must outlive
    // this object. Flush does not throw, which a destructor relies on.
    Flush();
}

void Base64Data::WriteEncoded(const char* characters, int count)
{
    if (count <= 0)
        return;
    // A short write counts as a failure, since a gap in the characters would spoil the groups
    // after it.
    if (target_ == nullptr || target_->write(characters, count) != count)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

qint64 Base64Data::readData(char*, qint64)
{
    return -1;
}

qint64 Base64Data::writeData(const char* data, qint64 size)
{
    if (size < 1)
        return 0;
    if (failed_)
        return -1;
    char out[kEncodeChunk];
    int filled = 0;
    // A failed write must not unwind through the caller (an image writer
    // that knows nothing of format errors): it becomes -1 and the flag.
    try {
        for (qint64 i = 0; i < size; ++i) {
            // The pending bytes survive between calls, so a picture written in pieces of any size
            // encodes as if written at once.
            pending_ = (pending_ << 8) | std::uint8_t(data[i]);
            if (++pendingCount_ < 3)
                continue;
            EncodeGroup(pending_ & 0xFFFFFF, out + filled);
            filled += 4;
            pending_ = 0;
            pendingCount_ = 0;
            // The chunk size must stay a multiple of 4: filled grows by 4 and has to meet it
            // exactly, or EncodeGroup would write past the buffer.
            if (filled == kEncodeChunk) {
                WriteEncoded(out, filled);
                filled = 0;
            }
        }
        WriteEncoded(out, filled);
    } catch (const FileFormatError&) {
        failed_ = true;
        return -1;
    }
    return size;
}

// One byte left, 0x4D, becomes 0x4D0000 and is written as TQ==; two, 0x4D61, become 0x4D6100 and
// TWE=. This ends the data, so it belongs after the last write.
void Base64Data::Flush() noexcept
{
    if (pendingCount_ == 0)
        return;
    char out[4];
    const std::uint32_t bits = pendingCount_ == 1 ? pending_ << 16 : pending_ << 8;
    EncodeGroup(bits, out);
    out[3] = '=';
    if (pendingCount_ == 1)
        out[2] = '=';
    // Cleared before the write, so that the destructor's Flush after close() does not add a second
    // ending.
    pending_ = 0;
    pendingCount_ = 0;
    if (failed_)
        return;
    try {
        WriteEncoded(out, 4);
    } catch (const FileFormatError&) {
        failed_ = true;
    }
}

void Base64Data::close()
{
    Flush();
    QIODevice::close();
}

// --- loaders ---

ImageLoader::~ImageLoader() = default;

ImageLoaderFile::ImageLoaderFile(SvgFileStruct& context, std::int64_t start, std::int64_t length)
    : context_(context)
    , start_(start)
    , length_(std::max<std::int64_t>(length, 0))
{
}

bool ImageLoaderFile::NextChar(char* character)
{
    if (blockNext_ >= block_.size()) {
        if (ended_ || position_ >= length_)
            return false;
        const std::int64_t want = std::min(kLoaderBlock, length_ - position_);
        block_.resize(int(want));
        blockNext_ = 0;
        std::int64_t got = 0;
        // The position is set again for each block, because the context's stream is shared and may
        // have been moved since the last one.
        if (context_.Seek(start_ + position_))
            got = context_.ReadBytes(block_.data(), want);
        if (got <= 0) {
            block_.clear();
            ended_ = true;
            return false;
        }
        // A short read shrinks the block, so that only bytes really read are handed out.
        block_.resize(int(got));
    }
    *character = block_[blockNext_++];
    ++position_;
    return true;
}

bool ImageLoaderFile::Seek(std::int64_t position)
{
    if (position < 0 || position > length_)
        return false;
    position_ = position;
    block_.clear();
    blockNext_ = 0;
    // Lets a loader that met the end be read again after going back.
    ended_ = false;
    return true;
}

ImageLoaderMemory::ImageLoaderMemory(const QByteArray& text)
    : text_(text)
{
}

bool ImageLoaderMemory::NextChar(char* character)
{
    if (position_ >= text_.size())
        return false;
    *character = text_[int(position_++)];
    return true;
}

bool ImageLoaderMemory::Seek(std::int64_t position)
{
    if (position < 0 || position >= text_.size())
        return false;
    position_ = position;
    return true;
}

// --- ImageData ---

ImageData::ImageData(std::unique_ptr<ImageLoader> loader)
    : loader_(std::move(loader))
{
    // The decoded size, counted once: a reader that walks to the end of a
    // picture (a PNG without IEND) must not be promised bytes that padding
    // and line breaks take up.
    if (!loader_)
        return;
    const auto& table = Base64DecodeTable();
    std::int64_t values = 0;
    char c = 0;
    while (loader_->NextChar(&c)) {
        const std::uint8_t v = table[std::uint8_t(c)];
        if (v == kSkip)
            continue;
        if (v == kInvalid || v == kPad)
            break;
        ++values;
    }
    static constexpr std::int64_t kTail[4] = {0, 0, 1, 2};
    // Four characters give three bytes, and a rest of 2 or 3 gives 1 or 2 more: 6 characters make
    // 3 + 1 = 4 bytes. A single left-over character gives none.
    size_ = values / 4 * 3 + kTail[values % 4];
    // Counting used up the characters, so the loader goes back for the real decoding.
    loader_->Seek(0);
}

ImageData::~ImageData() = default;

qint64 ImageData::size() const
{
    return size_;
}

bool ImageData::atEnd() const
{
    // Bytes already decoded but not yet read keep the device from being at its end.
    return !isOpen() || (pendingCount_ == 0 && (ended_ || invalid_));
}

void ImageData::Restart()
{
    pending_ = 0;
    pendingCount_ = 0;
    ended_ = false;
    invalid_ = false;
}

// Decodes the next four characters into one to three pending bytes. Called only when none are
// pending, since it overwrites them; false means that nothing was added.
bool ImageData::DecodeGroup()
{
    const auto& table = Base64DecodeTable();
    std::uint32_t bits = 0;
    int values = 0;
    bool padded = false;
    char c = 0;
    while (values < 4 && !padded && loader_->NextChar(&c)) {
        const std::uint8_t v = table[std::uint8_t(c)];
        if (v == kSkip)
            continue;
        if (v == kInvalid) {
            invalid_ = true;
            return false;
        }
        if (v == kPad) {
            padded = true;
            break;
        }
        bits = (bits << 6) | v;
        ++values;
    }
    if (values < 4) {
        // Padding, or the end of the characters: the data end with this
        // group. Two characters give one byte, three give two; a single
        // character carries no whole byte.
        ended_ = true;
        if (values < 2)
            return false;
        // Moves a short group to the place it has in a full one: TQ== gives 0x4D0 from two
        // characters, shifted by 12 to 0x4D0000, and the one byte is 0x4D.
        bits <<= 6 * (4 - values);
    }
    const int bytes = values - 1;
    pending_ = 0;
    // Stored in reverse, first byte lowest, because readData takes bytes from the low end:
    // 0x4D616E is kept as 0x6E614D.
    for (int i = 0; i < bytes; ++i)
        pending_ |= ((bits >> (16 - 8 * i)) & 0xFF) << (8 * i);
    pendingCount_ = bytes;
    return true;
}

qint64 ImageData::readData(char* data, qint64 maxSize)
{
    if (!loader_)
        return -1;
    qint64 produced = 0;
    while (produced < maxSize) {
        if (pendingCount_ == 0 && (ended_ || invalid_ || !DecodeGroup()))
            break;
        if (data != nullptr)
            data[produced] = char(pending_ & 0xFF);
        pending_ >>= 8;
        --pendingCount_;
        ++produced;
    }
    // Bytes decoded before a bad character are delivered first; the error shows on the next read,
    // which produces none.
    if (produced == 0 && invalid_)
        return -1;
    return produced;
}

qint64 ImageData::writeData(const char*, qint64)
{
    return -1;
}

bool ImageData::seek(qint64 position)
{
    if (!loader_ || position < 0 || position >= loader_->Size())
        return false;
    // Decoding runs only forward, so going back means starting over. Loader, decoder state and the
    // device's own position must be reset together, or the bytes would not match pos().
    if (position < pos()) {
        if (!loader_->Seek(0))
            return false;
        Restart();
        if (!QIODevice::seek(0))
            return false;
    }
    char scratch[256];
    // Moves forward by decoding and discarding up to 256 bytes at a time; if the data end early
    // the seek fails.
    while (pos() < position) {
        const qint64 step = std::min<qint64>(qint64(sizeof scratch), position - pos());
        if (read(scratch, step) != step)
            return false;
    }
    return true;
}

} // namespace Ilvex::Document::FileFormat
