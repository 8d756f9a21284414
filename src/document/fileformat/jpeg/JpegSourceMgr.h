#pragma once

// The libjpeg side of JpegFileStruct, for its own sources only: the source
// managers with the segments their savers keep, the destination manager and
// the error state the error exit jumps through.

#include <QByteArray>
#include <QString>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

class QIODevice;

namespace Ilvex::Document::FileFormat {

class BaseReadWrite;
class DeviceBytes;

class MyJpegSourceMgr {
public:
    static constexpr int BufferSize = 4096;

    MyJpegSourceMgr();
    virtual ~MyJpegSourceMgr();
    virtual bool Seek(std::int64_t position) = 0;
    virtual std::int64_t Pos() = 0;
    // The count read; 0 or less at the end or on an error.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual bool GetChar(char* c) = 0;
    // The rest of the device's bytes from its position in one block that
    // stays valid while the manager lives, the device then at its end;
    // false when the device holds no such block (the reads go through
    // the buffer). The library's entropy decoder takes its fast path only
    // while a few kilobytes lie ahead in its input, so a whole block keeps
    // it there to the end of the data.
    virtual bool TakeRest(const JOCTET** data, std::size_t* size);
    // Whether the block TakeRest gave is a mapping whose file changed under
    // it (what the library read of it then is no longer the file).
    virtual bool RestChanged() const;

    jpeg_source_mgr source{}; // first, so that the library's pointer is ours
    JOCTET buffer[BufferSize] = {};
    std::vector<std::vector<std::uint8_t>> iccChunks; // entry i: sequence number i + 1
    // An ICC marker that fits in no chunk: its count is 0 (1), or its
    // sequence number is 0 or past the count (2); the first such kept.
    int iccStray = 0;
    QByteArray exifData;
    std::vector<QString> comments;
    QByteArray iptcData;
    QByteArray xmpData;
    QByteArray scratch; // a comment while its saver reads it
};

class FileJpegSourceMgr : public MyJpegSourceMgr {
public:
    explicit FileJpegSourceMgr(QIODevice* device);
    ~FileJpegSourceMgr() override;
    bool Seek(std::int64_t position) override;
    std::int64_t Pos() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool GetChar(char* c) override;
    // The array of a buffer device or the mapping of a file device.
    bool TakeRest(const JOCTET** data, std::size_t* size) override;
    bool RestChanged() const override;

private:
    QIODevice* device_;
    std::unique_ptr<DeviceBytes> bytes_; // made at the first TakeRest
    bool noBytes_ = false;               // the device gave no block
};

class ExternalJpegSourceMgr : public MyJpegSourceMgr {
public:
    ExternalJpegSourceMgr(BaseReadWrite& stream, std::uint32_t baseOffset)
        : stream_(stream), baseOffset_(baseOffset)
    {
    }
    bool Seek(std::int64_t position) override;
    std::int64_t Pos() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool GetChar(char* c) override;

private:
    BaseReadWrite& stream_;
    std::uint32_t baseOffset_;
};

struct MyJpegDestinationMgr {
    // Large enough that the library's entropy coder rarely finds less than
    // one block's worst case left and codes into its own buffer first.
    static constexpr int BufferSize = 65536;

    jpeg_destination_mgr destination{}; // first, as above
    QIODevice* device = nullptr;
    JOCTET buffer[BufferSize] = {};
};

// What the error exit needs to jump back: the jump buffer of the member in
// the library call, the formatted message, and why a callback gave up.
struct JpegErrorState {
    enum class Cause { Library, Read, Write, Callback };

    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX + 8] = {};
    char warning[JMSG_LENGTH_MAX] = {}; // the library's first warning, if any
    Cause cause = Cause::Library;
    bool armed = false;
};

} // namespace Ilvex::Document::FileFormat
