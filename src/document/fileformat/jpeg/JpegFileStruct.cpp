/*
 * Wraps libjpeg for decoding and encoding, so that its errors reach callers as exceptions although
 * the library is left by a long jump. Calls that can fail go through Protected, which sets the
 * jump target; a failing callback records its cause, and ThrowLibraryError turns that into an
 * exception. When decoding, the library pulls bytes from the source manager, and the segment
 * savers fill the same manager with ICC, EXIF, XMP, IPTC and comment data. ReadHeaderWith has to
 * precede ReadImage; when encoding, the order is SetDefaults, SetQuality, StartCompress, markers,
 * rows, FinishCompress.
 */
#include "document/fileformat/jpeg/JpegFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/jpeg/JpegSourceMgr.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/metadata/TagDirectoryWriter.h"
#include "document/fileformat/metadata/TagsFileStruct.h"
#include "document/fileformat/stream/DeviceBytes.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>

#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Ilvex::Document::FileFormat {

using Cause = JpegErrorState::Cause;

namespace {

constexpr char XmpIdentifier[] = "http://ns.adobe.com/xap/1.0/"; // 28 characters
// Counted without the zero byte that follows it in the file: SaveApp1Marker reads that byte
// separately, and WriteXmpMarker writes one byte more than this.
constexpr int XmpIdentifierLength = 28;
constexpr std::size_t IccChunkSize = 65519;  // 65533 minus the 14-byte chunk header
constexpr std::size_t MaxMarkerData = 65533; // the library's limit of one segment

JpegFileStruct* StructOf(j_decompress_ptr cinfo) { return static_cast<JpegFileStruct*>(cinfo->client_data); }
JpegErrorState* StateOf(j_common_ptr cinfo) { return reinterpret_cast<JpegErrorState*>(cinfo->err); }
MyJpegSourceMgr* SourceOf(j_decompress_ptr cinfo) { return StructOf(cinfo)->Sources(); }

// The error exit: the formatted message, then back into the member that
// called the library. Nothing of ours with a destructor lives in between.
void JpegErrorExit(j_common_ptr cinfo)
{
    // The text goes into the state object, which outlives the jump, and ThrowLibraryError reads it
    // from there. The jump is valid only while the Protected call that set it is still running.
    JpegErrorState* state = StateOf(cinfo);
    (*cinfo->err->format_message)(cinfo, state->message);
    std::longjmp(state->jump, 1);
}

// The library's messages. A warning is damaged data the library decodes
// past (djpeg prints it: "Premature end of JPEG file", filled with grey
// below); the first one is kept for the report of the load that delivers
// the image. Every message goes to the file formats' log at debug, traces
// only as far as the trace level asks, never to standard error.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    jpeg_error_mgr* err = cinfo->err;
    if (level >= 0 && err->trace_level < level)
        return;
    char text[JMSG_LENGTH_MAX] = {};
    (*err->format_message)(cinfo, text);
    qCDebug(FileFormatLog(), "libjpeg: %s", text);
    // The count is raised for each warning, but only the first finds it at zero and is copied.
    // ReadImage looks at the first byte of this text to see whether the data was damaged.
    if (level < 0 && err->num_warnings++ == 0)
        std::memcpy(StateOf(cinfo)->warning, text, sizeof(text));
}

// A callback that cannot go on: records why and leaves through the error exit.
[[noreturn]] void Fail(j_common_ptr cinfo, Cause cause, int code)
{
    StateOf(cinfo)->cause = cause;
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(cinfo);
    std::abort(); // the error exit never returns
}

// Runs one library call; false when the error exit jumped back. The call
// must keep no object with a destructor alive across the library's frames.
template <class Call>
bool Protected(JpegErrorState& state, Call&& call)
{
    // Clears what an earlier failure left, so that a later error is not reported with the old
    // cause or text.
    state.cause = Cause::Library;
    state.message[0] = 0;
    // Gives 0 when set and 1 after the error exit's jump. The target dies with this frame, so each
    // library call needs its own Protected around it.
    if (setjmp(state.jump))
        return false;
    call();
    return true;
}

// ---- exception-free access to the source managers --------------------------

std::int64_t SafeRead(MyJpegSourceMgr* m, void* buffer, std::int64_t count, bool* failed) noexcept
{
    // An exception may not travel through the library's C frames, so it ends here and becomes a
    // flag. The flag is needed because a count of 0 already means the end of the data.
    try {
        return m->Read(buffer, count);
    } catch (...) {
        *failed = true;
        return 0;
    }
}

bool SafeSeek(MyJpegSourceMgr* m, std::int64_t position) noexcept
{
    try {
        return m->Seek(position);
    } catch (...) {
        return false;
    }
}

std::int64_t SafePos(MyJpegSourceMgr* m) noexcept
{
    try {
        return m->Pos();
    } catch (...) {
        return 0;
    }
}

// ---- source manager callbacks ---------------------------------------------

void InitSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = SourceOf(cinfo);
    // Position 0 is the start of the JPEG as the manager sees it. Rewinding here is what lets a
    // second ReadHeaderWith on the same object start over; the empty buffer makes the first access
    // fetch data.
    SafeSeek(m, 0);
    m->source.next_input_byte = m->buffer;
    m->source.bytes_in_buffer = 0;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = SourceOf(cinfo);
    const JOCTET* rest = nullptr;
    std::size_t restSize = 0;
    // A manager that can hand out the remaining data in one piece does so, and nothing is copied;
    // otherwise the fixed buffer is filled.
    if (m->TakeRest(&rest, &restSize)) {
        m->source.next_input_byte = rest;
        m->source.bytes_in_buffer = restSize;
        return TRUE;
    }
    bool failed = false;
    const std::int64_t got = SafeRead(m, m->buffer, MyJpegSourceMgr::BufferSize, &failed);
    if (failed)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Read, JERR_FILE_READ);
    m->source.next_input_byte = m->buffer;
    if (got <= 0) {
        // The end of the data: an end-of-image marker lets the library finish
        // the image with what it has, and a warning says that it ended early
        // (as libjpeg's own file source does).
        WARNMS(cinfo, JWRN_JPEG_EOF);
        m->buffer[0] = JOCTET(0xFF);
        m->buffer[1] = JOCTET(JPEG_EOI);
        m->source.bytes_in_buffer = 2;
    } else {
        m->source.bytes_in_buffer = std::size_t(std::min<std::int64_t>(got, MyJpegSourceMgr::BufferSize));
    }
    // Never FALSE, so the library does not suspend, and the savers and SkipInputData can ignore
    // the result.
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    // Uses up whole buffer loads until the rest lies in the current one. Skipping 5000 with 1000
    // buffered takes those 1000, refills and goes on with 4000. Past the end of the data each
    // refill gives two marker bytes, so the loop still ends.
    while (std::size_t(count) > src->bytes_in_buffer) {
        count -= long(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= std::size_t(count);
}

void TermSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* m = SourceOf(cinfo);
    // The manager has read ahead; stepping back by the unread bytes leaves the position just
    // behind the image. With 10000 bytes fetched and 200 unread, that is 9800. The library calls
    // this when a decode is finished, so one that is broken off does not get it.
    SafeSeek(m, SafePos(m) - std::int64_t(m->source.bytes_in_buffer));
}

// ---- segment savers ---------------------------------------------------------
// Each consumes exactly its segment's length through the library's input.

int NextByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0)
        (*src->fill_input_buffer)(cinfo);
    --src->bytes_in_buffer;
    return GETJOCTET(*src->next_input_byte++);
}

// The segment length less its own two bytes (a length below 2 counts as 2).
long SegmentRest(j_decompress_ptr cinfo, long* length)
{
    // Two statements, since the order of two calls in one expression is not fixed. The bytes 0x01
    // 0x0A give a length of 266 and a rest of 264.
    const int high = NextByte(cinfo);
    const int low = NextByte(cinfo);
    *length = std::max(2L, long(high << 8 | low));
    return *length - 2;
}

// Reads count bytes into out when at least that many are left of *rest.
bool TakeBytes(j_decompress_ptr cinfo, JOCTET* out, long count, long* rest)
{
    // Nothing is consumed in this case, so the caller can still skip exactly the bytes that are
    // left.
    if (*rest < count)
        return false;
    for (long i = 0; i < count; ++i)
        out[i] = JOCTET(NextByte(cinfo));
    *rest -= count;
    return true;
}

void SkipRest(j_decompress_ptr cinfo, long rest) { SkipInputData(cinfo, rest); }

// Hands count bytes of the input to sink as they lie in the buffer, one
// buffer load at a time; a sink that fails (it may not throw) ends the
// segment through the error exit.
template <class Sink>
void ConsumeInto(j_decompress_ptr cinfo, long count, Sink&& sink)
{
    jpeg_source_mgr* src = cinfo->src;
    while (count > 0) {
        if (src->bytes_in_buffer == 0)
            (*src->fill_input_buffer)(cinfo);
        const std::size_t run = std::min<std::size_t>(std::size_t(count), src->bytes_in_buffer);
        if (!sink(reinterpret_cast<const char*>(src->next_input_byte), run))
            Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
        src->next_input_byte += run;
        src->bytes_in_buffer -= run;
        count -= long(run);
    }
}

// The target belongs to the source manager and not to a callback's frame, so the jump out after a
// failure leaks nothing. A segment holds at most 65533 bytes, so the count fits an int.
bool AppendTo(QByteArray& target, const char* bytes, std::size_t count) noexcept
{
    try {
        target.append(bytes, int(count));
        return true;
    } catch (...) {
        return false;
    }
}

bool AppendTo(std::vector<std::uint8_t>& target, const char* bytes, std::size_t count) noexcept
{
    try {
        target.insert(target.end(), bytes, bytes + count);
        return true;
    } catch (...) {
        return false;
    }
}

bool ClearBytes(QByteArray& target) noexcept
{
    try {
        target.clear();
        return true;
    } catch (...) {
        return false;
    }
}

bool MakeIccEntries(MyJpegSourceMgr* m, int count) noexcept
{
    try {
        m->iccChunks.resize(std::size_t(count));
        return true;
    } catch (...) {
        return false;
    }
}

bool PushComment(MyJpegSourceMgr* m, const QByteArray& bytes) noexcept
{
    try {
        m->comments.push_back(QString::fromLatin1(bytes));
        return true;
    } catch (...) {
        return false;
    }
}

boolean SaveIccMarker(j_decompress_ptr cinfo)
{
    long length = 0;
    long rest = SegmentRest(cinfo, &length);
    JOCTET head[14];
    // The shortest accepted length is 16: two length bytes and the 14-byte chunk header. Shorter
    // segments are skipped to their end, so the library finds the next marker where it expects it.
    if (length <= 15 || !TakeBytes(cinfo, head, 14, &rest)) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    if (std::memcmp(head, "ICC_PROFILE", 11) != 0) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    MyJpegSourceMgr* m = SourceOf(cinfo);
    const int sequence = head[12];
    const int count = head[13];
    // The first chunk's count sizes the table, and the counts of later chunks are not compared
    // with it. Being one byte, it makes at most 255 entries.
    if (m->iccChunks.empty() && count != 0 && !MakeIccEntries(m, count))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
    // Chunk numbers start at 1. Number 0, or one above the table's size, is skipped, and the first
    // such chunk decides iccStray: 1 when its count is 0, otherwise 2.
    if (sequence == 0 || std::size_t(sequence) > m->iccChunks.size()) {
        if (!m->iccStray)
            m->iccStray = count == 0 ? 1 : 2;
        SkipRest(cinfo, rest);
        return TRUE;
    }
    // Stored by number, so the chunks may come in any order: number 3 goes to entry 2. Bytes for a
    // number already seen are added behind the earlier ones.
    std::vector<std::uint8_t>& chunk = m->iccChunks[std::size_t(sequence - 1)];
    ConsumeInto(cinfo, rest, [&chunk](const char* bytes, std::size_t n) { return AppendTo(chunk, bytes, n); });
    return TRUE;
}

boolean SaveApp1Marker(j_decompress_ptr cinfo)
{
    long length = 0;
    long rest = SegmentRest(cinfo, &length);
    JOCTET head[XmpIdentifierLength + 1];
    if (length <= 7 || !TakeBytes(cinfo, head, 4, &rest)) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    MyJpegSourceMgr* m = SourceOf(cinfo);
    if (std::memcmp(head, "Exif", 4) == 0) {
        // The two bytes after "Exif" are dropped unchecked, so that exifData begins with the TIFF
        // header, the point its offsets count from.
        JOCTET skipped[2];
        if (!TakeBytes(cinfo, skipped, 2, &rest)) {
            SkipRest(cinfo, rest);
            return TRUE;
        }
        // A later EXIF segment replaces an earlier one; XMP below is handled the same way.
        if (!ClearBytes(m->exifData))
            Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
        QByteArray& exif = m->exifData;
        ConsumeInto(cinfo, rest, [&exif](const char* bytes, std::size_t n) { return AppendTo(exif, bytes, n); });
        return TRUE;
    }
    // 31 is two length bytes, 28 of identifier and its zero byte, so the reads below cannot come
    // up short and their results need no test.
    if (std::memcmp(head, XmpIdentifier, 4) == 0 && length >= 31) {
        TakeBytes(cinfo, head + 4, XmpIdentifierLength - 4, &rest);
        // Extended XMP begins with the same four letters but carries another identifier; it fails
        // here and its rest is skipped.
        if (std::memcmp(head, XmpIdentifier, XmpIdentifierLength) == 0) {
            JOCTET zero[1];
            TakeBytes(cinfo, zero, 1, &rest);
            if (!ClearBytes(m->xmpData))
                Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
            QByteArray& xmp = m->xmpData;
            ConsumeInto(cinfo, rest, [&xmp](const char* bytes, std::size_t n) { return AppendTo(xmp, bytes, n); });
            return TRUE;
        }
    }
    SkipRest(cinfo, rest);
    return TRUE;
}

boolean SaveCommentMarker(j_decompress_ptr cinfo)
{
    long length = 0;
    const long rest = SegmentRest(cinfo, &length);
    MyJpegSourceMgr* m = SourceOf(cinfo);
    // The text gathers in the manager, not in this frame: the error exit may
    // leave it.
    QByteArray& text = m->scratch;
    if (!ClearBytes(text))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
    ConsumeInto(cinfo, rest, [&text](const char* bytes, std::size_t n) { return AppendTo(text, bytes, n); });
    if (!PushComment(m, text))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
    return TRUE;
}

boolean SaveApp13Marker(j_decompress_ptr cinfo)
{
    long length = 0;
    long rest = SegmentRest(cinfo, &length);
    // An IPTC resource without data already takes 26 bytes: 14 for the identifier, 4 for "8BIM", 2
    // for the number, 2 for an empty name and 4 for the size.
    if (rest <= 24) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    // The identifier, up to and including its zero byte, at most 16 bytes.
    JOCTET identifier[16] = {};
    int identifierLength = 0;
    while (identifierLength < 16 && rest > 0) {
        identifier[identifierLength] = JOCTET(NextByte(cinfo));
        --rest;
        if (identifier[identifierLength++] == 0)
            break;
    }
    JOCTET field[4];
    const bool photoshop = identifierLength >= 9 && std::memcmp(identifier, "Photoshop", 9) == 0;
    // Each step runs only when the one before it succeeded, and rest stays exact throughout, so
    // the skip below ends on the segment's border. 0x0404 is 1028, the resource number
    // WriteIptcMarker writes; it has to be the first resource in the segment.
    if (!photoshop || !TakeBytes(cinfo, field, 4, &rest) || std::memcmp(field, "8BIM", 4) != 0
        || !TakeBytes(cinfo, field, 2, &rest) || (field[0] << 8 | field[1]) != 0x0404
        || !TakeBytes(cinfo, field, 1, &rest)) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    // The name with its length byte is padded to an even size, and the length byte has been read
    // already. Length 0 leaves 1 byte, 3 leaves 3 and 4 leaves 5, which is the length with its
    // lowest bit set.
    const long nameField = long(field[0] | 1);
    if (rest < nameField) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    SkipInputData(cinfo, nameField);
    rest -= nameField;
    if (!TakeBytes(cinfo, field, 4, &rest)) {
        SkipRest(cinfo, rest);
        return TRUE;
    }
    const std::uint32_t size = std::uint32_t(field[0]) << 24 | std::uint32_t(field[1]) << 16
                               | std::uint32_t(field[2]) << 8 | field[3];
    if (size != 0) {
        // The data is padded to an even size: 5 becomes 6, and the pad byte is kept with it. The
        // 64-bit sum keeps the largest size from wrapping to 0, and rest caps a size that claims
        // more than the segment holds.
        const long taken = long(std::min<std::uint64_t>((std::uint64_t(size) + 1) & ~std::uint64_t(1),
                                                        std::uint64_t(rest)));
        MyJpegSourceMgr* m = SourceOf(cinfo);
        if (!ClearBytes(m->iptcData))
            Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Callback, JERR_OUT_OF_MEMORY);
        QByteArray& iptc = m->iptcData;
        ConsumeInto(cinfo, taken, [&iptc](const char* bytes, std::size_t n) { return AppendTo(iptc, bytes, n); });
        rest -= taken;
    }
    SkipRest(cinfo, rest);
    return TRUE;
}

// ---- destination manager callbacks -----------------------------------------

MyJpegDestinationMgr* DestinationOf(j_compress_ptr cinfo)
{
    return reinterpret_cast<MyJpegDestinationMgr*>(cinfo->dest);
}

bool SafeWrite(QIODevice* device, const JOCTET* bytes, std::size_t count) noexcept
{
    try {
        // A short write counts as a failure, because the callbacks reuse the buffer and do not
        // come back for the remainder.
        return device->write(reinterpret_cast<const char*>(bytes), qint64(count)) == qint64(count);
    } catch (...) {
        return false;
    }
}

void InitDestination(j_compress_ptr) {}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    MyJpegDestinationMgr* d = DestinationOf(cinfo);
    // The library calls this with the buffer full and expects all of it to be written, whatever
    // free_in_buffer says at that moment.
    if (!SafeWrite(d->device, d->buffer, MyJpegDestinationMgr::BufferSize))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Write, JERR_FILE_WRITE);
    d->destination.next_output_byte = d->buffer;
    d->destination.free_in_buffer = MyJpegDestinationMgr::BufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    MyJpegDestinationMgr* d = DestinationOf(cinfo);
    const std::size_t used = MyJpegDestinationMgr::BufferSize - d->destination.free_in_buffer;
    if (used && !SafeWrite(d->device, d->buffer, used))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), Cause::Write, JERR_FILE_WRITE);
}

} // namespace

// ---- source managers --------------------------------------------------------

MyJpegSourceMgr::MyJpegSourceMgr() = default;
MyJpegSourceMgr::~MyJpegSourceMgr() = default;
bool MyJpegSourceMgr::TakeRest(const JOCTET**, std::size_t*) { return false; }
bool MyJpegSourceMgr::RestChanged() const { return false; }

FileJpegSourceMgr::FileJpegSourceMgr(QIODevice* device) : device_(device) {}
FileJpegSourceMgr::~FileJpegSourceMgr() = default;

bool FileJpegSourceMgr::TakeRest(const JOCTET** data, std::size_t* size)
{
    if (noBytes_)
        return false;
    try {
        if (!bytes_) {
            bytes_ = std::make_unique<DeviceBytes>(device_);
            if (!bytes_->Valid()) {
                bytes_.reset();
                noBytes_ = true;
                return false;
            }
        }
        // Hands out everything from the current position on and moves the device to the end, as if
        // it had been read. TermSource depends on that when it steps back by the unread bytes. The
        // pointer stays good only while bytes_ lives.
        const std::int64_t at = device_->pos();
        const std::int64_t end = bytes_->Size();
        // At the end the buffered read answers (with the end-of-image
        // marker), as it does for any other device.
        if (at < 0 || at >= end || !device_->seek(end))
            return false;
        *data = bytes_->Data() + at;
        *size = std::size_t(end - at);
        return true;
    } catch (...) {
        noBytes_ = true;
        return false;
    }
}

bool FileJpegSourceMgr::RestChanged() const { return bytes_ && bytes_->Changed(); }

bool FileJpegSourceMgr::Seek(std::int64_t position) { return device_->seek(position); }
std::int64_t FileJpegSourceMgr::Pos() { return device_->pos(); }
std::int64_t FileJpegSourceMgr::Read(void* buffer, std::int64_t count)
{
    return device_->read(static_cast<char*>(buffer), count);
}
bool FileJpegSourceMgr::GetChar(char* c) { return device_->getChar(c); }

// Positions are relative to baseOffset_, so InitSource's seek to 0 lands on the first byte of the
// embedded JPEG and not of the whole stream.
bool ExternalJpegSourceMgr::Seek(std::int64_t position) { return stream_.Seek(std::int64_t(baseOffset_) + position); }
std::int64_t ExternalJpegSourceMgr::Pos() { return stream_.Pos() - std::int64_t(baseOffset_); }
std::int64_t ExternalJpegSourceMgr::Read(void* buffer, std::int64_t count) { return stream_.ReadBytes(buffer, count); }
bool ExternalJpegSourceMgr::GetChar(char* c) { return stream_.ReadBytes(c, 1) == 1; }

// ---- construction -------------------------------------------------------------

JpegFileStruct::JpegFileStruct(QIODevice* device, Mode mode)
    : BaseReadWrite(nullptr, BigEndian), errors_(std::make_unique<JpegErrorState>())
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    if (mode == Mode::Decompress) {
        input_ = device;
        sourceManager_ = std::make_unique<FileJpegSourceMgr>(device);
        CreateDecompressor();
        device->seek(0);
        return;
    }
    compressor = new jpeg_compress_struct;
    std::memset(compressor, 0, sizeof(*compressor));
    compressor->err = jpeg_std_error(&errors_->manager);
    errors_->manager.error_exit = &JpegErrorExit;
    errors_->manager.emit_message = &JpegEmitMessage;
    // The library's create call clears the struct except for err and client_data, so these two are
    // set first and dest only afterwards. CreateDecompressor keeps the same order with src.
    compressor->client_data = this;
    jpeg_compress_struct* c = compressor;
    if (!Protected(*errors_, [c] { jpeg_CreateCompress(c, JPEG_LIB_VERSION, sizeof(*c)); })) {
        // The destructor does not run for a constructor that throws, so the struct is freed here.
        // With both pointers null, ThrowLibraryError reports that the object could not be created.
        delete compressor;
        compressor = nullptr;
        ThrowLibraryError();
    }
    destinationManager_ = std::make_unique<MyJpegDestinationMgr>();
    MyJpegDestinationMgr& d = *destinationManager_;
    d.device = device;
    d.destination.next_output_byte = d.buffer;
    d.destination.free_in_buffer = MyJpegDestinationMgr::BufferSize;
    d.destination.init_destination = &InitDestination;
    d.destination.empty_output_buffer = &EmptyOutputBuffer;
    d.destination.term_destination = &TermDestination;
    compressor->dest = &d.destination;
}

JpegFileStruct::JpegFileStruct(BaseReadWrite& other, std::uint32_t offset)
    : BaseReadWrite(nullptr, BigEndian), errors_(std::make_unique<JpegErrorState>())
{
    input_ = other.Device();
    sourceManager_ = std::make_unique<ExternalJpegSourceMgr>(other, offset);
    CreateDecompressor();
    other.Seek(offset);
}

void JpegFileStruct::CreateDecompressor()
{
    decompressor = new jpeg_decompress_struct;
    std::memset(decompressor, 0, sizeof(*decompressor));
    decompressor->err = jpeg_std_error(&errors_->manager);
    errors_->manager.error_exit = &JpegErrorExit;
    errors_->manager.emit_message = &JpegEmitMessage;
    decompressor->client_data = this;
    jpeg_decompress_struct* d = decompressor;
    if (!Protected(*errors_, [d] { jpeg_CreateDecompress(d, JPEG_LIB_VERSION, sizeof(*d)); })) {
        delete decompressor;
        decompressor = nullptr;
        ThrowLibraryError();
    }
    jpeg_source_mgr& s = sourceManager_->source;
    s.next_input_byte = sourceManager_->buffer;
    s.bytes_in_buffer = 0;
    s.init_source = &InitSource;
    s.fill_input_buffer = &FillInputBuffer;
    s.skip_input_data = &SkipInputData;
    s.resync_to_restart = &jpeg_resync_to_restart;
    s.term_source = &TermSource;
    decompressor->src = &s;
}

JpegFileStruct::~JpegFileStruct()
{
    // The library objects go first; the error state and the managers they point to are members and
    // are destroyed after this body.
    if (decompressor) {
        jpeg_destroy_decompress(decompressor);
        delete decompressor;
    }
    if (compressor) {
        jpeg_destroy_compress(compressor);
        delete compressor;
    }
}

void JpegFileStruct::ThrowLibraryError()
{
    if (!decompressor && !compressor)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    // Whatever the library made of a file that changed under its mapping.
    ThrowIfSourceChanged();
    switch (errors_->cause) {
    case Cause::Write:
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    case Cause::Read:
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    case Cause::Callback:
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
    case Cause::Library:
        break;
    }
    // The library's own text is passed on, which is how FileFormatJpeg comes to find "Not a JPEG
    // file" in it.
    throw FileFormatError(static_cast<const char*>(errors_->message));
}

void JpegFileStruct::ThrowIfSourceChanged() const
{
    if (sourceManager_ && sourceManager_->RestChanged())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// ---- stream primitives --------------------------------------------------------

std::int64_t JpegFileStruct::Pos() { return sourceManager_ ? sourceManager_->Pos() : -1; }

bool JpegFileStruct::Seek(std::int64_t position) { return sourceManager_ && sourceManager_->Seek(position); }

std::uint8_t JpegFileStruct::ReadByte()
{
    char c = 0;
    if (!sourceManager_ || !sourceManager_->GetChar(&c))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return std::uint8_t(c);
}

// ---- decompressor ---------------------------------------------------------------

void JpegFileStruct::InstallSavers(unsigned savers)
{
    if (!decompressor)
        return;
    jpeg_decompress_struct* d = decompressor;
    // A saver replaces the library's handling of its marker and has to be in place before the
    // header is read, since that is when the segments come by. Nothing here removes one again: a
    // second header read with fewer bits keeps the savers set before.
    const bool ok = Protected(*errors_, [d, savers] {
        if (savers & JpegSaveIcc)
            jpeg_set_marker_processor(d, JPEG_APP0 + 2, &SaveIccMarker);
        if (savers & JpegSaveApp1)
            jpeg_set_marker_processor(d, JPEG_APP0 + 1, &SaveApp1Marker);
        if (savers & JpegSaveComment)
            jpeg_set_marker_processor(d, JPEG_COM, &SaveCommentMarker);
        if (savers & JpegSaveApp13)
            jpeg_set_marker_processor(d, JPEG_APP0 + 13, &SaveApp13Marker);
    });
    if (!ok)
        ThrowLibraryError();
}

// Returns 1 when an image follows and 2 for a stream of tables only. With requireImage the second
// case is a library error and throws. A changed mapping throws even after success, since altered
// bytes can still parse as a header.
int JpegFileStruct::ReadHeaderWith(unsigned savers, bool requireImage)
{
    if (!decompressor)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    InstallSavers(savers);
    jpeg_decompress_struct* d = decompressor;
    int result = 0;
    if (!Protected(*errors_, [d, requireImage, &result] { result = jpeg_read_header(d, requireImage); }))
        ThrowLibraryError();
    ThrowIfSourceChanged();
    return result;
}

int JpegFileStruct::ReadHeader(bool saveIcc, bool saveMetadata)
{
    return ReadHeaderWith((saveIcc ? JpegSaveIcc : 0u) | (saveMetadata ? unsigned(JpegSaveMetadata) : 0u), saveIcc);
}

std::uint32_t JpegFileStruct::GetWidth() const { return decompressor ? decompressor->image_width : 0; }

std::uint32_t JpegFileStruct::GetHeight() const { return decompressor ? decompressor->image_height : 0; }

int JpegFileStruct::GetComponents() const { return decompressor ? decompressor->num_components : 0; }

int JpegFileStruct::OutputColorModel() const
{
    if (!decompressor)
        return 0;
    // The header read sets this field, and the library picks RGB for YCbCr files and CMYK for YCCK
    // ones. Spaces not listed give 0, which ReadImage refuses.
    switch (decompressor->out_color_space) {
    case JCS_GRAYSCALE: return ColorSpace_Gray;
    case JCS_RGB: return ColorSpace_RGB;
    case JCS_CMYK: return ColorSpace_CMYK;
    default: return 0;
    }
}

void JpegFileStruct::ReadImage(DataStorage::PixelPlane& plane, unsigned scaleDenominator, bool addAlpha,
                               std::uint16_t orientation, DataStorage::BaseProgressData* progress)
{
    jpeg_decompress_struct* d = decompressor;
    if (!d)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    // A few hundred bytes may declare 65500 x 65500: refuse before the
    // library allocates anything for the image.
    CheckImageSize(d->image_width, d->image_height);
    d->scale_num = 1;
    // The scale has to be set before decoding starts. Output sizes are rounded up: a width of 1001
    // at 1/8 gives 126, which is why the size is read back from the library below.
    d->scale_denom = std::max(1u, scaleDenominator);
    if (!Protected(*errors_, [d] { jpeg_start_decompress(d); }))
        ThrowLibraryError();
    const std::uint32_t width = d->output_width;
    const std::uint32_t height = d->output_height;
    const int components = d->output_components;
    const std::size_t rowBytes = std::size_t(width) * std::size_t(components);

    auto* stages = dynamic_cast<DataStorage::ProgressData*>(progress);
    DataStorage::ProgressStage stage(stages);
    if (progress) {
        const QMutexLocker lock(&progress->mutex);
        progress->total = int(height);
        progress->done = 0;
    }

    std::uint32_t mask = 0;
    switch (OutputColorModel()) {
    case ColorSpace_Gray: mask = channelBit(ChannelId_Gray); break;
    case ColorSpace_RGB:
        mask = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
        break;
    case ColorSpace_CMYK:
        mask = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
               | channelBit(ChannelId_Black);
        break;
    default: break;
    }
    const bool cmyk = OutputColorModel() == ColorSpace_CMYK;
    DataStorage::PixelPlane result(mask | (addAlpha && mask ? channelBit(ChannelId_Alpha) : 0u),
                                   DataStorage::ChannelType_UInt8, ISize(int(width), int(height)));
    // The caller's old content is replaced from here on, so an error further down leaves the new
    // plane, filled as far as bands were stored.
    plane.swap(result);
    if (!mask)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));

    // Rows go to the plane a band of one tile row at a time: a store per
    // row costs as much again as the decoding itself.
    const DataStorage::PixelFormat format = plane.pixelFormat(0x1FFE);
    const int bandRows = int(std::min<std::uint32_t>(DataStorage::TileSize, std::max(1u, height)));
    std::vector<JOCTET> band(rowBytes * std::size_t(bandRows));
    std::uint32_t bandStart = 0;
    int filled = 0;
    // Writes the collected rows and moves the band on. It runs when the band is full and once
    // after the loop for the remainder; were a band 256 rows high, 600 rows would go out as 256,
    // 256 and 88.
    auto store = [&] {
        if (!filled)
            return;
        // CMYK samples are expected inverted in the file, the usual form with an Adobe marker;
        // WritePlaneRows makes the opposite turn when saving.
        if (cmyk)
            for (std::size_t i = 0; i < rowBytes * std::size_t(filled); ++i)
                band[i] = JOCTET(255 - band[i]);
        // A file that changed under the mapping ends the read at the band.
        ThrowIfSourceChanged();
        DataStorage::tSetData(plane, IRect(0, int(bandStart), int(width), int(bandStart) + filled), band.data(),
                              unsigned(rowBytes), format);
        bandStart += std::uint32_t(filled);
        filled = 0;
    };
    // The library is handed the rest of the band at once: it returns what
    // one pass of its output stage gives (the rows of an MCU row at most).
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(bandRows));
    while (d->output_scanline < d->output_height) {
        const int want = bandRows - filled;
        for (int i = 0; i < want; ++i)
            rows[std::size_t(i)] = band.data() + rowBytes * std::size_t(filled + i);
        JDIMENSION got = 0;
        JSAMPARRAY into = rows.data();
        if (!Protected(*errors_, [d, into, want, &got] { got = jpeg_read_scanlines(d, into, JDIMENSION(want)); }))
            ThrowLibraryError();
        if (got == 0)
            break;
        filled += int(got);
        if (filled == bandRows)
            store();
        for (JDIMENSION i = 0; i < got; ++i)
            StepProgress(progress);
    }
    store();
    // The decoded rows carry colour only, so Alpha is filled with its maximum, fully opaque, once
    // the rows are in.
    if (addAlpha)
        DataStorage::fillRectMax(*plane.channelForWrite(ChannelId_Alpha), plane.rect());
    // Reads on to the end-of-image marker, runs TermSource and leaves the decoder ready for
    // another header read.
    if (!Protected(*errors_, [d] { jpeg_finish_decompress(d); }))
        ThrowLibraryError();
    ThrowIfSourceChanged();
    ApplyExifOrientation(plane, orientation);
    if (errors_->warning[0])
        ReportPartialLoad(input_, QString::fromLocal8Bit(errors_->warning));
}

// ---- compressor ------------------------------------------------------------------

void JpegFileStruct::SetDefaults()
{
    jpeg_compress_struct* c = compressor;
    if (!c || !Protected(*errors_, [c] { jpeg_set_defaults(c); }))
        ThrowLibraryError();
}

void JpegFileStruct::SetQuality(int quality)
{
    jpeg_compress_struct* c = compressor;
    // TRUE limits the table entries to 255, which keeps the file baseline at low qualities too.
    if (!c || !Protected(*errors_, [c, quality] { jpeg_set_quality(c, quality, TRUE); }))
        ThrowLibraryError();
    // For colour stored as YCbCr, the defaults give the first component a factor of 2 x 2, which
    // halves the colour channels in both directions. With 1 x 1 all components keep full
    // resolution. A later SetDefaults would undo this.
    if (c->num_components > 0 && c->comp_info) {
        c->comp_info[0].h_samp_factor = 1;
        c->comp_info[0].v_samp_factor = 1;
    }
}

void JpegFileStruct::StartCompress(bool writeAllTables)
{
    jpeg_compress_struct* c = compressor;
    if (!c || !Protected(*errors_, [c, writeAllTables] { jpeg_start_compress(c, writeAllTables); }))
        ThrowLibraryError();
}

// The library takes a marker only after StartCompress and before the first row, and at most 65533
// bytes. The writers below check the size first, so that an oversized block does not fail the
// save.
void JpegFileStruct::WriteMarker(int marker, const std::uint8_t* bytes, std::size_t length)
{
    jpeg_compress_struct* c = compressor;
    if (!c || !Protected(*errors_, [c, marker, bytes, length] {
            jpeg_write_marker(c, marker, bytes, unsigned(length));
        }))
        ThrowLibraryError();
}

void JpegFileStruct::WriteExifMarker(const ContainerNodePtr& ifd0, const ContainerNodePtr& ifd1)
{
    // The TIFF structure: header, IFD0 with its sub-directories, IFD1 with
    // the thumbnail, IFD0's next-directory field pointing at IFD1.
    QByteArray tiff;
    {
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::ReadWrite);
        TagsFileStruct stream(&buffer, ByteOrder());
        stream.WriteWord(ByteOrder());
        stream.WriteWord(42);
        // The header is 2 + 2 + 4 = 8 bytes long, so IFD0 starts at offset 8.
        stream.WriteDword(8);
        std::vector<std::uint32_t> positions;
        std::uint32_t next = 0;
        const int entries = WriteExifDirectories(ifd0, stream, positions, &next);
        if (entries && ifd1) {
            // IFD1 is appended at the end, so its offset is known only now: with 500 bytes written
            // so far, 500 goes into the field at next, and the stream returns to the end before
            // IFD1 follows. If IFD0 wrote no entries, IFD1 is left out.
            const std::int64_t end = stream.Size();
            stream.Seek(next);
            stream.WriteDword(std::uint32_t(end));
            stream.Seek(end);
            std::uint32_t next1 = 0;
            WriteExifDirectories(ifd1, stream, positions, &next1);
        }
    }
    QByteArray segment("Exif\0\0", 6);
    segment.append(tiff);
    if (segment.size() > 65530)
        return;
    WriteMarker(JPEG_APP0 + 1, reinterpret_cast<const std::uint8_t*>(segment.constData()), std::size_t(segment.size()));
}

void JpegFileStruct::WriteXmpMarker(const MetaData::ptr_t& metaData)
{
    if (!metaData)
        return;
    const MetaDataSection::ptr_t section = metaData->GetSection("XMP");
    if (!section || !section->HasValue("XMLPacket"))
        return;
    const QVariant value = section->GetValue("XMLPacket");
    const QByteArray packet = value.type() == QVariant::String ? value.toString().toUtf8() : value.toByteArray();
    // Packets of 1 to 65503 bytes are accepted; with the 29 bytes of identifier and zero, the
    // largest segment is 65532, just within the limit.
    if (packet.size() < 1 || packet.size() - 1 > 65502)
        return;
    QByteArray segment(XmpIdentifier, XmpIdentifierLength + 1); // with its zero byte
    segment.append(packet);
    WriteMarker(JPEG_APP0 + 1, reinterpret_cast<const std::uint8_t*>(segment.constData()), std::size_t(segment.size()));
}

void JpegFileStruct::WriteIptcMarker(const MetaData::ptr_t& metaData)
{
    const QByteArray block = BuildIptcBlock(metaData);
    if (block.isEmpty())
        return;
    QByteArray segment;
    {
        QBuffer buffer(&segment);
        buffer.open(QIODevice::WriteOnly);
        TagsFileStruct stream(&buffer, BigEndian);
        // 14 counts the literal's own zero byte. With the fields that follow, the overhead is 26
        // bytes, so the largest block that passes the check below is 65506: one of 65507 gets a
        // pad byte and comes to 65534.
        stream.WriteBytes("Photoshop 3.0", 14);
        stream.WriteBytes("8BIM", 4);
        stream.WriteWord(1028);
        stream.WriteWord(0);
        stream.WriteDword(std::uint32_t(block.size()));
        stream.WriteBytes(block.constData(), block.size());
        if (block.size() & 1)
            stream.WriteByte(0);
    }
    // One segment holds at most 65533 bytes; a larger block is left out, as
    // an EXIF or XMP segment of that size is, rather than failing the save.
    if (std::size_t(segment.size()) > MaxMarkerData) {
        qCWarning(FileFormatLog, "IPTC block of %d bytes does not fit into one segment; not written",
                  int(block.size()));
        return;
    }
    WriteMarker(JPEG_APP0 + 13, reinterpret_cast<const std::uint8_t*>(segment.constData()), std::size_t(segment.size()));
}

void JpegFileStruct::WriteIccMarkers(const std::uint8_t* bytes, std::size_t length)
{
    if (!length || !compressor)
        return;
    // Rounded up: 65519 bytes fit one segment, 65520 need two, and 200000 need four, the last with
    // 3443 bytes.
    const std::size_t count = length / IccChunkSize + (length % IccChunkSize ? 1 : 0);
    // The count is one byte: a larger profile would be written with a
    // wrapped count that no reader can put together.
    if (count > 255) {
        qCWarning(FileFormatLog, "ICC profile of %zu bytes needs %zu segments; not written", length, count);
        return;
    }
    jpeg_compress_struct* c = compressor;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::size_t start = (k - 1) * IccChunkSize;
        const std::size_t size = std::min(IccChunkSize, length - start);
        const std::uint8_t* chunk = bytes + start;
        const bool ok = Protected(*errors_, [c, k, count, size, chunk] {
            // The announced length has to equal the bytes written after it: 12 for the identifier
            // with its zero, 2 for number and count, then the data.
            jpeg_write_m_header(c, JPEG_APP0 + 2, unsigned(size + 14));
            for (const char* p = "ICC_PROFILE"; *p; ++p)
                jpeg_write_m_byte(c, *p);
            jpeg_write_m_byte(c, 0);
            jpeg_write_m_byte(c, int(k));
            jpeg_write_m_byte(c, int(count));
            for (std::size_t i = 0; i < size; ++i)
                jpeg_write_m_byte(c, chunk[i]);
        });
        if (!ok)
            ThrowLibraryError();
    }
}

void JpegFileStruct::WriteScanlines(std::uint8_t** rows, std::uint32_t count)
{
    jpeg_compress_struct* c = compressor;
    if (!c || !Protected(*errors_, [c, rows, count] { jpeg_write_scanlines(c, rows, count); }))
        ThrowLibraryError();
}

void JpegFileStruct::WritePlaneRows(const DataStorage::PixelPlane& plane, bool invert,
                                    DataStorage::BaseProgressData* progress)
{
    const DataStorage::PixelFormat format = plane.pixelFormat(0x1FFE);
    const std::size_t rowBytes = std::size_t(plane.width()) * std::size_t(format.bytesPerPixel());
    // Rows come out of the plane a band of one tile row at a time, as
    // ReadImage stores them.
    const int bandRows = std::max(1, std::min(DataStorage::TileSize, plane.height()));
    std::vector<std::uint8_t> band(rowBytes * std::size_t(bandRows));
    // The library's own row counter drives the loop, so there is no second position that could
    // drift from it.
    while (NextScanline() < std::uint32_t(plane.height())) {
        const int y = int(NextScanline());
        const int rows = std::min(bandRows, plane.height() - y);
        DataStorage::tGetData(plane, IRect(0, y, plane.width(), y + rows), band.data(), unsigned(rowBytes), format);
        // Runs over the whole band even when the last one is short; the leftover rows are flipped
        // too, but no pointer refers to them.
        if (invert)
            for (std::uint8_t& b : band)
                b = std::uint8_t(255 - b);
        // The whole band in one call: the library takes every row (the
        // destination never suspends).
        std::vector<std::uint8_t*> pointers(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            pointers[std::size_t(r)] = band.data() + rowBytes * std::size_t(r);
        WriteScanlines(pointers.data(), std::uint32_t(rows));
        for (int r = 0; r < rows; ++r)
            StepProgress(progress);
    }
}

std::uint32_t JpegFileStruct::NextScanline() const { return compressor ? compressor->next_scanline : 0; }

void JpegFileStruct::FinishCompress()
{
    jpeg_compress_struct* c = compressor;
    // Fails when fewer rows than image_height were written. Otherwise it ends the image and runs
    // TermDestination, which writes out the rest of the buffer.
    if (!c || !Protected(*errors_, [c] { jpeg_finish_compress(c); }))
        ThrowLibraryError();
}

} // namespace Ilvex::Document::FileFormat
