#include "document/fileformat/jpeg/JpegFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr int InputBufferSize = 4096;

} // namespace

struct JpegFileStruct::Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    JOCTET buffer[InputBufferSize] = {};
    JpegFileStruct* stream = nullptr;
    bool created = false;
    bool headerRead = false;

    static Decoder* Of(j_common_ptr cinfo) { return static_cast<Decoder*>(cinfo->client_data); }

    static void ErrorExit(j_common_ptr cinfo)
    {
        Decoder* self = Of(cinfo);
        (*cinfo->err->format_message)(cinfo, self->message);
        std::longjmp(self->jump, 1);
    }
    static void OutputMessage(j_common_ptr) {}

    static void InitSource(j_decompress_ptr) {}
    static boolean FillInputBuffer(j_decompress_ptr cinfo)
    {
        Decoder* self = Of(reinterpret_cast<j_common_ptr>(cinfo));
        const std::int64_t got = self->stream->ReadBytes(self->buffer, InputBufferSize);
        if (got <= 0) {
            // The end of the data: a fake end marker lets the library finish
            // with its own warning instead of reading on.
            self->buffer[0] = JOCTET(0xFF);
            self->buffer[1] = JOCTET(JPEG_EOI);
            self->source.bytes_in_buffer = 2;
        } else {
            self->source.bytes_in_buffer = std::size_t(got);
        }
        self->source.next_input_byte = self->buffer;
        return TRUE;
    }
    static void SkipInputData(j_decompress_ptr cinfo, long count)
    {
        Decoder* self = Of(reinterpret_cast<j_common_ptr>(cinfo));
        if (count <= 0)
            return;
        if (std::size_t(count) <= self->source.bytes_in_buffer) {
            self->source.next_input_byte += count;
            self->source.bytes_in_buffer -= std::size_t(count);
            return;
        }
        const long rest = count - long(self->source.bytes_in_buffer);
        self->source.bytes_in_buffer = 0;
        self->stream->Skip(rest);
    }
    static void TermSource(j_decompress_ptr) {}
};

JpegFileStruct::JpegFileStruct(BaseReadWrite& other, std::uint32_t offset)
    : BaseReadWrite(other.Device(), BigEndian), decoder_(std::make_unique<Decoder>()), offset_(offset)
{
    Decoder& d = *decoder_;
    d.stream = this;
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = &Decoder::ErrorExit;
    d.errors.output_message = &Decoder::OutputMessage;
    d.info.client_data = &d;
    if (setjmp(d.jump))
        throw FileFormatError(static_cast<const char*>(d.message));
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.source.init_source = &Decoder::InitSource;
    d.source.fill_input_buffer = &Decoder::FillInputBuffer;
    d.source.skip_input_data = &Decoder::SkipInputData;
    d.source.resync_to_restart = &jpeg_resync_to_restart;
    d.source.term_source = &Decoder::TermSource;
    d.info.src = &d.source;
}

JpegFileStruct::~JpegFileStruct()
{
    if (decoder_ && decoder_->created)
        jpeg_destroy_decompress(&decoder_->info);
}

void JpegFileStruct::ReadHeader(bool keepIccMarkers, bool keepOtherMarkers)
{
    Decoder& d = *decoder_;
    if (!Seek(offset_))
        ThrowFileFormatError("Seek error!");
    d.source.bytes_in_buffer = 0;
    d.source.next_input_byte = nullptr;
    if (setjmp(d.jump)) {
        jpeg_abort_decompress(&d.info);
        throw FileFormatError(static_cast<const char*>(d.message));
    }
    if (keepIccMarkers)
        jpeg_save_markers(&d.info, JPEG_APP0 + 2, 0xFFFF);
    if (keepOtherMarkers) {
        jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&d.info, JPEG_APP0 + 13, 0xFFFF);
        jpeg_save_markers(&d.info, JPEG_COM, 0xFFFF);
    }
    jpeg_read_header(&d.info, TRUE);
    d.headerRead = true;
    if (d.info.density_unit != 0 && d.info.X_density && d.info.Y_density) {
        const double scale = d.info.density_unit == 2 ? 2.54 : 1.0;
        xResolution_ = d.info.X_density * scale;
        yResolution_ = d.info.Y_density * scale;
    }
}

int JpegFileStruct::GetWidth() const { return decoder_->headerRead ? int(decoder_->info.image_width) : 0; }

int JpegFileStruct::GetHeight() const { return decoder_->headerRead ? int(decoder_->info.image_height) : 0; }

} // namespace Ilvex::Document::FileFormat
