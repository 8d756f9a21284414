/*
 * Adapts the PDF stream encodings to QIODevice, each filter working straight on the device it was
 * given and keeping its state between calls, so data may arrive or be asked for in pieces of any
 * size. Encoders carry unfinished output until they are closed or destroyed, so the underlying
 * device must outlive them. Decoders take their input a byte at a time, and those for LZW, ASCII85
 * and run-length data read on to the end of their data when closed, which leaves the device behind
 * it. The Flate pair wraps a zlib stream, and a state number guards its single release.
 */
#include "document/fileformat/pdf/PdfFilters.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace Ilvex::Document::FileFormat::Filters {

namespace {

constexpr unsigned kClear = 256;
constexpr unsigned kEndOfData = 257;
// Codes 0 to 255 stand for single bytes and 256 and 257 are the control codes, so strings are
// numbered from 258.
constexpr int kFirstFree = 258;
// A prime, so that any probe step visits every slot, and more than twice the number of strings the
// encoder stores between two clears.
constexpr int kHashSize = 9001;
constexpr int kTableLimit = 4096;

// The number of bits needed to hold value: 0 gives 0, 511 gives 9, 512 gives 10.
int BitLength(unsigned value)
{
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// zlib takes counts as unsigned int: large requests go in chunks.
constexpr qint64 kZlibChunk = 1 << 30;

} // namespace

// ---- base and pass-through -------------------------------------------------------

BaseFilter::BaseFilter(QIODevice* device, OpenMode mode)
    : device_(device)
{
    // Unbuffered keeps QIODevice from reading ahead: a buffered open would pull more from the
    // underlying device than the caller asked for, and the decoders could not stop at the end of
    // their data.
    QIODevice::open(mode | Unbuffered);
}

BaseFilter::~BaseFilter() = default;

// The fallback for filters that work in one direction only, and for the stubs that override
// neither.
qint64 BaseFilter::readData(char*, qint64)
{
    return -1;
}

qint64 BaseFilter::writeData(const char*, qint64)
{
    return -1;
}

bool BaseFilter::NextByte(unsigned char& byte)
{
    char c = 0;
    if (!device_ || !device_->getChar(&c))
        return false;
    // Goes through unsigned char so that bytes from 0x80 up do not turn negative in the
    // comparisons and shifts of the decoders.
    byte = static_cast<unsigned char>(c);
    return true;
}

NullEncode::NullEncode(QIODevice* device, OpenMode mode)
    : BaseFilter(device, mode)
{
}

qint64 NullEncode::readData(char* data, qint64 maxSize)
{
    return device_ ? device_->read(data, maxSize) : -1;
}

qint64 NullEncode::writeData(const char* data, qint64 maxSize)
{
    return device_ ? device_->write(data, maxSize) : -1;
}

SubFileDecode::SubFileDecode(QIODevice* device)
    : BaseFilter(device, ReadOnly)
{
}

qint64 SubFileDecode::readData(char* data, qint64 maxSize)
{
    return device_ ? device_->read(data, maxSize) : -1;
}

// ---- ASCIIHex -------------------------------------------------------------------

ASCIIHexEncode::ASCIIHexEncode(QIODevice* device)
    : BaseFilter(device, WriteOnly)
{
}

qint64 ASCIIHexEncode::writeData(const char* data, qint64 maxSize)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (!device_)
        return -1;
    for (qint64 i = 0; i < maxSize; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // High digit first. A refused digit fails the whole call, although earlier digits may
        // already be in the device.
        if (!device_->putChar(kDigits[byte >> 4]) || !device_->putChar(kDigits[byte & 0xF]))
            return -1;
    }
    return maxSize;
}

ASCIIHexDecode::ASCIIHexDecode(QIODevice* device)
    : BaseFilter(device, ReadOnly)
{
}

qint64 ASCIIHexDecode::readData(char* data, qint64 maxSize)
{
    // The next digit's value; -1 once the data has ended.
    auto nextDigit = [this]() -> int {
        unsigned char c = 0;
        while (!ended_) {
            if (!NextByte(c) || c == '>') {
                ended_ = true;
                break;
            }
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
        }
        return -1;
    };
    qint64 produced = 0;
    while (produced < maxSize && !ended_) {
        const int high = nextDigit();
        if (high < 0)
            break;
        const int low = nextDigit();
        // A missing low digit counts as 0: "417>" gives 0x41 and then 0x70.
        data[produced++] = static_cast<char>(high << 4 | std::max(low, 0));
    }
    return produced;
}

// ---- LZW encoding ------------------------------------------------------------------

LZWEncode::LZWEncode(QIODevice* device)
    : BaseFilter(device, WriteOnly)
    , hash_(kHashSize, HashEntry{-1, 0})
{
}

// Writes the remaining codes if close() was not called, so the device must still exist here.
LZWEncode::~LZWEncode()
{
    if (!closed_)
        Flush();
}

void LZWEncode::close()
{
    if (!closed_)
        Flush();
    QIODevice::close();
}

void LZWEncode::PutCode(unsigned code)
{
    // Fewer than 8 bits are left from the code before, and a code has at most 12, so the sum fits
    // the 32-bit buffer. The clear code 256 at width 9 writes the byte 0x80 and leaves a single 0
    // bit pending.
    bits_ = (bits_ << width_) | code;
    pendingBits_ += width_;
    while (pendingBits_ >= 8) {
        const char byte = static_cast<char>((bits_ >> (pendingBits_ - 8)) & 0xFF);
        pendingBits_ -= 8;
        if (!device_ || !device_->putChar(byte))
            good_ = false;
    }
    bits_ &= (std::uint32_t(1) << pendingBits_) - 1;
    outBits_ += width_;
}

void LZWEncode::ClearTable()
{
    for (HashEntry& entry : hash_)
        entry.key = -1;
    ratio_ = 0;
    inCount_ = 0;
    outBits_ = 0;
    // The clear code still goes out at the old width, because a decoder returns to 9 bits only
    // after reading it. It is counted in the fresh outBits_.
    PutCode(kClear);
    width_ = 9;
    largestCode_ = 511;
    nextCode_ = kFirstFree;
}

void LZWEncode::Flush()
{
    // Set first: writeData refuses data from now on, and close() and the destructor do not flush a
    // second time.
    closed_ = true;
    if (prefix_ >= 0) {
        PutCode(unsigned(prefix_));
        // A decoder adds an entry for this last code; when that entry takes
        // it to the next width, it reads the end code that much wider.
        if (++nextCode_ > largestCode_ && width_ < 12) {
            ++width_;
            largestCode_ = (1 << width_) - 1;
        }
    }
    // The end code is written even if no data came. The last byte is then filled up with zero
    // bits.
    PutCode(kEndOfData);
    if (pendingBits_ > 0) {
        const char byte = static_cast<char>((bits_ << (8 - pendingBits_)) & 0xFF);
        pendingBits_ = 0;
        if (!device_ || !device_->putChar(byte))
            good_ = false;
    }
}

qint64 LZWEncode::writeData(const char* data, qint64 maxSize)
{
    if (closed_)
        return -1;
    if (hash_.size() != std::size_t(kHashSize))
        hash_.assign(kHashSize, HashEntry{-1, 0});
    qint64 i = 0;
    // The first byte has no prefix to extend. It starts the stream with a clear code and becomes
    // the prefix itself; no code for it goes out until a later byte breaks the match or Flush
    // runs.
    if (maxSize > 0 && prefix_ < 0) {
        for (HashEntry& entry : hash_)
            entry.key = -1;
        PutCode(kClear);
        prefix_ = static_cast<unsigned char>(data[0]);
        ++inCount_;
        i = 1;
    }
    for (; i < maxSize; ++i) {
        const int c = static_cast<unsigned char>(data[i]);
        ++inCount_;
        // A prefix is below 4096, so byte and prefix occupy separate bits and the key is unique.
        // Prefix 66 followed by byte 65 gives key 266306 and first slot 2146.
        const std::int32_t key = (c << 12) + prefix_;
        int h = (c << 5) ^ prefix_;
        if (h >= kHashSize)
            h -= kHashSize;
        if (hash_[h].key == key) {
            prefix_ = hash_[h].code;
            continue;
        }
        bool hit = false;
        if (hash_[h].key >= 0) {
            // Collisions step back by a distance that depends on the first slot, wrapping at 0.
            // The table is cleared long before it fills, so the search ends at a match or a free
            // slot, and a free slot is where the new string goes.
            const int step = h == 0 ? 1 : kHashSize - h;
            do {
                h -= step;
                if (h < 0)
                    h += kHashSize;
                if (hash_[h].key == key) {
                    prefix_ = hash_[h].code;
                    hit = true;
                    break;
                }
            } while (hash_[h].key >= 0);
        }
        if (hit)
            continue;
        // The longest known string ends here: its code goes out, that string plus c gets the next
        // number, and c alone starts the next string.
        PutCode(unsigned(prefix_));
        hash_[h] = HashEntry{key, std::uint16_t(nextCode_)};
        prefix_ = c;
        ++nextCode_;
        // Clearing at 4094 keeps the codes within 12 bits. The pending prefix is the single byte
        // c, so the first code after the clear is a literal, as the decoder demands.
        if (nextCode_ == 4094) {
            ClearTable();
        } else if (nextCode_ > largestCode_) {
            // Entry 511 has just been stored, for example, so the next code takes 10 bits. The
            // decoder's table is one entry behind at this point, which its early change makes up
            // for.
            ++width_;
            largestCode_ = (1 << width_) - 1;
        } else if (inCount_ >= checkpoint_) {
            checkpoint_ = inCount_ + 10000;
            int ratio;
            if (inCount_ < (1 << 23)) {
                // Input bytes times 256 per output bit: 10000 bytes in 40000 bits give 64. The
                // product is formed in 64 bits; from 2^23 bytes on, the output count is divided
                // instead.
                ratio = outBits_ ? int((qint64(inCount_) << 8) / outBits_) : INT_MAX;
            } else {
                const int divisor = outBits_ >> 8;
                ratio = divisor ? inCount_ / divisor : INT_MAX;
            }
            // The ratio has to rise from one check to the next; an equal ratio clears the table
            // too.
            if (ratio > ratio_)
                ratio_ = ratio;
            else
                ClearTable();
        }
    }
    // A failed device write does not stop the loop; it is reported here, and by every later write.
    return good_ ? maxSize : -1;
}

// ---- LZW decoding ------------------------------------------------------------------

LZWDecode::LZWDecode(QIODevice* device, int earlyChange)
    : BaseFilter(device, ReadOnly)
    , earlyChange_(earlyChange ? 1 : 0)
{
    table_.reserve(kTableLimit);
    ResetTable();
}

LZWDecode::~LZWDecode()
{
    if (isOpen())
        LZWDecode::close();
}

void LZWDecode::ResetTable()
{
    table_.resize(kFirstFree);
    // Entries 256 and 257 are empty placeholders that make a string's index equal to its code. The
    // old strings are dropped, and any code for them is then out of range.
    for (int i = 0; i < kFirstFree; ++i)
        table_[std::size_t(i)] = Entry{-1, i < 256 ? 1 : 0, std::uint8_t(i), std::uint8_t(i)};
    width_ = 9;
}

bool LZWDecode::atEnd() const
{
    // A partly delivered string keeps this false even when the device has no more bytes.
    return ended_ || (current_ < 0 && (!device_ || device_->atEnd()));
}

void LZWDecode::close()
{
    // Reads on to the end code so that the device is left behind this data. A decoding error ends
    // the draining quietly, since the destructor comes through here and must not throw.
    try {
        char sink[256];
        while (!ended_ && readData(sink, sizeof sink) > 0) {
        }
    } catch (const FileFormatError&) {
        ended_ = true;
    }
    QIODevice::close();
}

int LZWDecode::ReadCode()
{
    // Takes only the bytes this code needs, so fewer than 8 bits remain afterwards. At width 9 the
    // bytes 0x80 0x0B give code 256 and leave 7 bits. Bits too few for a whole code at the end of
    // the data are dropped.
    while (bitCount_ < width_) {
        unsigned char byte = 0;
        if (!NextByte(byte))
            return -1;
        bitBuffer_ = (bitBuffer_ << 8) | byte;
        bitCount_ += 8;
    }
    const int code = int((bitBuffer_ >> (bitCount_ - width_)) & ((1u << width_) - 1));
    bitCount_ -= width_;
    bitBuffer_ &= (1u << bitCount_) - 1;
    return code;
}

qint64 LZWDecode::Deliver(char* out, qint64 room)
{
    // An entry holds its last byte and a link to the rest of the string, so strings come out
    // backwards and out is filled from its end. With 5 bytes in the string, none delivered and
    // room for 2, three links are skipped and bytes 2 and 1 are written.
    const Entry& entry = table_[std::size_t(current_)];
    const int length = entry.length;
    const int count = int(std::min<qint64>(room, length - delivered_));
    // Walk back from the string's last byte to the last one delivered now.
    int index = current_;
    for (int skip = length - (delivered_ + count); skip > 0; --skip)
        index = table_[std::size_t(index)].previous;
    for (int k = count - 1; k >= 0; --k) {
        out[k] = static_cast<char>(table_[std::size_t(index)].last);
        index = table_[std::size_t(index)].previous;
    }
    delivered_ += count;
    if (delivered_ >= length) {
        current_ = -1;
        delivered_ = 0;
    }
    return count;
}

qint64 LZWDecode::readData(char* data, qint64 maxSize)
{
    if (ended_)
        return 0;
    qint64 produced = 0;
    // Finishes the string that the previous read had no room for before another code is taken.
    if (current_ >= 0)
        produced += Deliver(data, maxSize);
    while (produced < maxSize) {
        int code = ReadCode();
        if (code < 0) {
            ended_ = true;
            break;
        }
        if (code == int(kClear)) {
            ResetTable();
            // The code after a clear adds no entry, because there is no previous string to extend;
            // it must be a literal or the end code.
            code = ReadCode();
            if (code < 0 || code == int(kEndOfData)) {
                ended_ = true;
                break;
            }
            if (code >= 256)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            data[produced++] = static_cast<char>(code);
            previous_ = code;
            continue;
        }
        if (code == int(kEndOfData)) {
            ended_ = true;
            break;
        }
        // Until the first clear has set previous_, literals are refused as well as string codes.
        if (previous_ < 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        const int size = int(table_.size());
        if (code > size || (code == size && size >= kTableLimit))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        if (size < kTableLimit) {
            const Entry& previous = table_[std::size_t(previous_)];
            // A code equal to the table size names the very string being added now, which must
            // then end with its own first byte. For "aaa" the codes are 97 and 258: 258 is not in
            // the table yet and becomes "a" plus "a".
            const std::uint8_t last = code < size ? table_[std::size_t(code)].first : previous.first;
            table_.push_back(Entry{previous_, previous.length + 1, last, previous.first});
        }
        previous_ = code;
        // With early change, 511 entries already give 10 bits; without it, 512 do. The cap holds
        // the width at 12 once the table is nearly full.
        width_ = std::min(12, BitLength(unsigned(table_.size()) + unsigned(earlyChange_)));
        if (code < 256) {
            data[produced++] = static_cast<char>(code);
        } else {
            current_ = code;
            delivered_ = 0;
            produced += Deliver(data + produced, maxSize - produced);
        }
    }
    return produced;
}

// ---- Flate -------------------------------------------------------------------------

FlateEncode::FlateEncode(QIODevice* device)
    : BaseFilter(device, WriteOnly)
{
    // The zeroed stream_ makes zlib use its own allocators. state_ leaves 2 only after success, so
    // Finish never touches a stream that was not set up.
    if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw FileFormatError(stream_.msg);
    state_ = 0;
}

// Ends the stream if nobody has; after Finish() or close() this does nothing. The result is lost
// here, so a caller who needs it must call Finish() first.
FlateEncode::~FlateEncode()
{
    Finish();
}

void FlateEncode::close()
{
    Finish();
    QIODevice::close();
}

bool FlateEncode::WriteOut(int bytes)
{
    // A short write counts as a failure, and good_ never returns to true.
    if (!device_ || device_->write(reinterpret_cast<const char*>(buffer_), bytes) != bytes)
        good_ = false;
    return good_;
}

qint64 FlateEncode::writeData(const char* data, qint64 maxSize)
{
    if (state_ == 2 || !good_)
        return -1;
    qint64 done = 0;
    while (done < maxSize) {
        const qint64 chunk = std::min(maxSize - done, kZlibChunk);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + done));
        stream_.avail_in = uInt(chunk);
        while (true) {
            stream_.next_out = buffer_;
            stream_.avail_out = sizeof buffer_;
            const int result = deflate(&stream_, Z_NO_FLUSH);
            // Z_BUF_ERROR is harmless: it comes when the pass before filled the buffer exactly and
            // nothing was left to do.
            if (result != Z_OK && result != Z_BUF_ERROR) {
                good_ = false;
                return -1;
            }
            const int filled = int(sizeof buffer_ - stream_.avail_out);
            if (filled > 0 && !WriteOut(filled))
                return -1;
            // A full buffer may mean that more output is waiting; only a partly filled one shows
            // that the chunk is used up.
            if (filled < int(sizeof buffer_))
                break;
        }
        done += chunk;
    }
    state_ = 1;
    return maxSize;
}

bool FlateEncode::Finish()
{
    if (state_ < 2) {
        // Z_OK means the buffer ran full before the end, so the loop goes on. After a refused
        // write it still runs to the end of the stream, and good_ keeps the failure for the
        // result.
        while (true) {
            stream_.next_out = buffer_;
            stream_.avail_out = sizeof buffer_;
            const int result = deflate(&stream_, Z_FINISH);
            const int filled = int(sizeof buffer_ - stream_.avail_out);
            if (filled > 0)
                WriteOut(filled);
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK) {
                good_ = false;
                break;
            }
        }
        deflateEnd(&stream_);
        state_ = 2;
    }
    return good_;
}

FlateDecode::FlateDecode(QIODevice* device)
    : BaseFilter(device, ReadOnly)
{
    if (inflateInit(&stream_) != Z_OK)
        throw FileFormatError(stream_.msg);
}

FlateDecode::~FlateDecode()
{
    if (state_ < 3)
        FlateDecode::close();
}

void FlateDecode::PushBack()
{
    // Input is fed singly, so at most one byte can be unused. Clearing the count keeps it from
    // being put back twice.
    if (stream_.avail_in > 0 && device_)
        device_->ungetChar(static_cast<char>(input_));
    stream_.avail_in = 0;
}

void FlateDecode::close()
{
    if (state_ < 3) {
        // The unused byte is counted in stream_, so it goes back before the stream is released.
        PushBack();
        inflateEnd(&stream_);
        state_ = 3;
    }
    QIODevice::close();
}

qint64 FlateDecode::readData(char* data, qint64 maxSize)
{
    if (state_ >= 2)
        return 0;
    // A larger request is cut to one chunk and gets a short read.
    const qint64 window = std::min(maxSize, kZlibChunk);
    stream_.next_out = reinterpret_cast<Bytef*>(data);
    stream_.avail_out = uInt(window);
    while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0) {
            char c = 0;
            const qint64 got = device_ ? device_->read(&c, 1) : -1;
            if (got < 0)
                throw FileFormatError(stream_.msg);
            if (got == 0)
                break; // the data ends here, complete or not
            input_ = static_cast<unsigned char>(c);
            stream_.next_in = &input_;
            stream_.avail_in = 1;
            state_ = 1;
        }
        const int result = inflate(&stream_, Z_SYNC_FLUSH);
        // A stream that asks for a preset dictionary is treated as an error, as there is none to
        // supply.
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            throw FileFormatError(stream_.msg);
        if (result == Z_BUF_ERROR)
            break;
        if (result == Z_STREAM_END) {
            state_ = 2;
            PushBack();
            break;
        }
    }
    return window - qint64(stream_.avail_out);
}

// ---- ASCII85 ----------------------------------------------------------------------

ASCII85Decode::ASCII85Decode(QIODevice* device)
    : BaseFilter(device, ReadOnly)
{
}

ASCII85Decode::~ASCII85Decode()
{
    if (isOpen())
        ASCII85Decode::close();
}

bool ASCII85Decode::atEnd() const
{
    // Stays false until the end marker has been read, even if no more bytes will come.
    return left_ == 0 && (ended_ || failed_);
}

void ASCII85Decode::close()
{
    while (!ended_ && !failed_) {
        left_ = 0;
        if (!ReadGroup())
            failed_ = true;
    }
    left_ = 0;
    QIODevice::close();
}

bool ASCII85Decode::ReadGroup()
{
    std::uint64_t value = 0;
    int digits = 0;
    auto store = [this](std::uint64_t v, int count) {
        if (v > 0xFFFFFFFFu)
            return false;
        const auto word = std::uint32_t(v);
        // Reverses the byte order so that readData can take bytes from the low end: 0x4D616E20 is
        // kept as 0x206E614D and gives 0x4D first.
        group_ = (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
        left_ = count;
        return true;
    };
    unsigned char c = 0;
    while (true) {
        if (!NextByte(c))
            return false; // no end marker
        if (c < '!')
            continue;
        // Stands for four zero bytes, but only between groups; inside one it falls through to the
        // failure below.
        if (c == 'z' && digits == 0)
            return store(0, 4);
        if (c >= '!' && c <= 'u') {
            // Five digits can reach 4437053124, more than 32 bits hold, hence the 64-bit sum and
            // the check in store.
            value = value * 85 + (c - 33);
            if (++digits == 5)
                return store(value, 4);
            continue;
        }
        if (c == '~') {
            if (!NextByte(c) || c != '>')
                return false;
            ended_ = true;
            if (digits < 2) {
                left_ = 0;
                return true;
            }
            // A short last group is filled with the highest digit, so that cutting off the low
            // bytes leaves the right ones: "5l~>" gives 1090685999, whose top byte is 65, and two
            // digits yield that one byte. A lone digit yields nothing.
            for (int d = digits; d < 5; ++d)
                value = value * 85 + 84;
            return store(value, digits - 1);
        }
        return false;
    }
}

qint64 ASCII85Decode::readData(char* data, qint64 maxSize)
{
    if (failed_)
        return -1;
    qint64 produced = 0;
    while (produced < maxSize) {
        if (left_ == 0) {
            if (ended_)
                break;
            if (!ReadGroup()) {
                // The failure is kept: this read and later ones return -1.
                failed_ = true;
                return -1;
            }
            continue;
        }
        data[produced++] = static_cast<char>(group_ & 0xFF);
        group_ >>= 8;
        --left_;
    }
    return produced;
}

// ---- RunLength --------------------------------------------------------------------

RunLengthDecode::RunLengthDecode(QIODevice* device)
    : BaseFilter(device, ReadOnly)
{
}

RunLengthDecode::~RunLengthDecode()
{
    if (isOpen())
        RunLengthDecode::close();
}

bool RunLengthDecode::atEnd() const
{
    if (repeats_ > 0)
        return false;
    if (ended_ && literals_ == 0)
        return true;
    return !device_ || device_->atEnd();
}

void RunLengthDecode::close()
{
    // Discards the rest up to the end byte or the end of the device.
    char sink[256];
    while (readData(sink, sizeof sink) > 0) {
    }
    QIODevice::close();
}

qint64 RunLengthDecode::readData(char* data, qint64 maxSize)
{
    qint64 produced = 0;
    while (produced < maxSize) {
        // Counts left over from the last read are served first, so a run may span several reads.
        if (repeats_ > 0) {
            const qint64 count = std::min<qint64>(repeats_, maxSize - produced);
            std::fill(data + produced, data + produced + count, static_cast<char>(repeated_));
            produced += count;
            repeats_ -= int(count);
            continue;
        }
        if (literals_ > 0) {
            if (!NextByte(literal_)) {
                ended_ = true;
                literals_ = 0;
                break;
            }
            data[produced++] = static_cast<char>(literal_);
            --literals_;
            continue;
        }
        if (ended_)
            break;
        unsigned char length = 0;
        // A device that ends without the end byte is taken as a normal end, not as an error.
        if (!NextByte(length) || length == 128) {
            ended_ = true;
            break;
        }
        if (length < 128) {
            // 2 announces three literal bytes; 254 repeats the next byte 257 - 254 = 3 times.
            literals_ = length + 1;
        } else {
            if (!NextByte(repeated_)) {
                ended_ = true;
                break;
            }
            repeats_ = 257 - length;
        }
    }
    return produced;
}

} // namespace Ilvex::Document::FileFormat::Filters
