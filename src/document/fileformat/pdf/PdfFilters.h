#pragma once

// The stream filters of PDF as QIODevice adapters over an underlying
// device. An encoder is written to and writes its encoding to the device;
// a decoder is read from and pulls its encoding from the device. Every
// filter is sequential and leaves the device open.
//
// Decoders report the end of their data by returning 0 from a read, and bad
// data by returning -1 (LZW and Flate throw FileFormatError for what their
// libraries call errors). Only FlateEncode is used by the writer; the
// others are here for readers of PDF streams.

#include <QIODevice>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Filters {

// Reads and writes fail.
class BaseFilter : public QIODevice {
public:
    explicit BaseFilter(QIODevice* device, OpenMode mode = ReadWrite);
    ~BaseFilter() override;

    bool isSequential() const override { return true; }
    QIODevice* Device() const { return device_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;
    // One byte of the underlying device; false at its end or on an error.
    bool NextByte(unsigned char& byte);

    QIODevice* device_; // not owned
};

// Passes bytes through both ways.
class NullEncode : public BaseFilter {
public:
    explicit NullEncode(QIODevice* device, OpenMode mode = ReadWrite);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;
};

// Passes bytes through on reading; writes fail.
class SubFileDecode : public BaseFilter {
public:
    explicit SubFileDecode(QIODevice* device);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
};

// Two upper-case hexadecimal digits per byte; no end marker.
class ASCIIHexEncode : public BaseFilter {
public:
    explicit ASCIIHexEncode(QIODevice* device);

protected:
    qint64 writeData(const char* data, qint64 maxSize) override;
};

// Digit pairs to bytes; non-digits are skipped, '>' ends the data, a last
// odd digit is the high nibble of a last byte.
class ASCIIHexDecode : public BaseFilter {
public:
    explicit ASCIIHexDecode(QIODevice* device);
    bool atEnd() const override { return ended_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    bool ended_ = false;
};

// LZW with 9- to 12-bit codes, most significant bit first, the table cleared
// when full or when the compression ratio falls; the code width switches
// one code early (a decoder's early change 1). Closing writes the end code.
class LZWEncode : public BaseFilter {
public:
    explicit LZWEncode(QIODevice* device);
    ~LZWEncode() override;
    void close() override;
    // False once a write of the underlying device failed.
    bool Good() const { return good_; }

protected:
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct HashEntry {
        std::int32_t key;
        std::uint16_t code;
    };
    void PutCode(unsigned code);
    void ClearTable();
    void Flush();

    std::uint32_t bits_ = 0;
    int pendingBits_ = 0;
    int width_ = 9;
    int inCount_ = 0;
    int outBits_ = 0;
    int ratio_ = 0;
    int checkpoint_ = 10000;
    int largestCode_ = 511;
    int prefix_ = -1;
    int nextCode_ = 258;
    bool good_ = true;
    bool closed_ = false;
    std::vector<HashEntry> hash_;
};

// LZW decoding. earlyChange 1 (the PDF default and TIFF's rule) widens the
// codes one entry early. The table holds at most 4096 entries; a code
// beyond the table's end, a string code before the first Clear or right
// after a Clear, is an error (FileFormatError "Read error!").
class LZWDecode : public BaseFilter {
public:
    explicit LZWDecode(QIODevice* device, int earlyChange = 1);
    ~LZWDecode() override;
    bool atEnd() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    struct Entry {
        std::int32_t previous; // -1 for a literal
        std::int32_t length;
        std::uint8_t last;
        std::uint8_t first;
    };
    // The next code; -1 at the end of the underlying data.
    int ReadCode();
    // Delivers up to room bytes of the current string into out; returns
    // how many.
    qint64 Deliver(char* out, qint64 room);
    void ResetTable();

    std::vector<Entry> table_;
    int current_ = -1;     // string being delivered
    int delivered_ = 0;    // its bytes already delivered
    int previous_ = -1;    // previous code's entry
    int width_ = 9;
    int earlyChange_;
    bool ended_ = false;
    bool afterClear_ = false;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

// zlib-format deflate at the default level, handed on in blocks of at most
// 1024 bytes. A failed deflate or a refused device write makes the write
// return -1 and Good() false; Finish() ends the stream and reports whether
// all of it reached the device.
class FlateEncode : public BaseFilter {
public:
    explicit FlateEncode(QIODevice* device);
    ~FlateEncode() override;
    bool Finish();
    void close() override;
    bool Good() const { return good_; }

protected:
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    bool WriteOut(int bytes);

    z_stream stream_{};
    unsigned char buffer_[1024];
    int state_ = 2; // 2 not initialised or finished, 0 nothing written, 1 data written
    bool good_ = true;
};

// zlib-format inflate. Input is read one byte at a time; at the end of the
// stream the bytes read but not consumed go back into the device.
class FlateDecode : public BaseFilter {
public:
    explicit FlateDecode(QIODevice* device);
    ~FlateDecode() override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void PushBack();

    z_stream stream_{};
    unsigned char input_ = 0;
    int state_ = 0; // 0 no input yet, 1 inflating, 2 stream ended, 3 finished
};

// Base-85 groups to bytes, up to the end marker "~>".
class ASCII85Decode : public BaseFilter {
public:
    explicit ASCII85Decode(QIODevice* device);
    ~ASCII85Decode() override;
    bool atEnd() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    // Fills the group; false on bad data or data without the end marker.
    bool ReadGroup();

    std::uint32_t group_ = 0; // first byte in the low byte
    int left_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// PDF run-length decoding up to the end byte 128.
class RunLengthDecode : public BaseFilter {
public:
    explicit RunLengthDecode(QIODevice* device);
    ~RunLengthDecode() override;
    bool atEnd() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    int literals_ = 0;
    int repeats_ = 0;
    unsigned char repeated_ = 0;
    unsigned char literal_ = 0;
    bool ended_ = false;
};

// Stubs: reads and writes fail.
class DCTEncode : public BaseFilter {
public:
    using BaseFilter::BaseFilter;
};
class DCTDecode : public BaseFilter {
public:
    using BaseFilter::BaseFilter;
};
class ReusableStreamDecode : public BaseFilter {
public:
    using BaseFilter::BaseFilter;
};
class CCITTFaxDecode : public BaseFilter {
public:
    using BaseFilter::BaseFilter;
};

} // namespace Ilvex::Document::FileFormat::Filters
