#pragma once

// The libjpeg side of JpegFileStruct, for its own sources only: the source
// managers with the segments their savers keep, the destination manager and
// the error state the error exit jumps through.

#include <QByteArray>
#include <QString>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

class QIODevice;

namespace Ilvex::Document::FileFormat {

class BaseReadWrite;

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

    jpeg_source_mgr source{}; // first, so that the library's pointer is ours
    JOCTET buffer[BufferSize] = {};
    std::vector<std::vector<std::uint8_t>> iccChunks; // entry i: sequence number i + 1
    QByteArray exifData;
    std::vector<QString> comments;
    QByteArray iptcData;
    QByteArray xmpData;
    QByteArray scratch; // a comment while its saver reads it
};

class FileJpegSourceMgr : public MyJpegSourceMgr {
public:
    explicit FileJpegSourceMgr(QIODevice* device) : device_(device) {}
    bool Seek(std::int64_t position) override;
    std::int64_t Pos() override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    bool GetChar(char* c) override;

private:
    QIODevice* device_;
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
    static constexpr int BufferSize = 4096;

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
    Cause cause = Cause::Library;
    bool armed = false;
};

} // namespace Ilvex::Document::FileFormat
