/*
 * Reads and writes WebP through libwebp's mux and codec, working on the complete file in memory.
 * Loading checks the signature, decodes frame 1 to 8-bit RGBA, attaches the embedded or a
 * substitute profile and turns the pixels upright; size queries parse headers only but apply the
 * same orientation. Saving runs the other way: pixels are brought to RGBA, encoded into memory,
 * combined with metadata and profile chunks, and written to the device in one call at the end.
 * Objects on the stack own what libwebp allocates, so early returns and exceptions release it too.
 */
#include "document/fileformat/webp/FileFormatWebp.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/webp/WebpMetadata.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// RGB is 0x1C, and the remaining bit, 0x2000, is alpha, as the mask choice in Save shows.
constexpr std::uint32_t RgbaMask = 0x201C;

QString Translated(const char* text) { return QCoreApplication::translate("FileFormat", text); }

// The file's bytes: a buffer's own, else everything the device gives.
QByteArray FileBytes(QIODevice* device)
{
    // A buffer hands over its array without its read position being moved; any other device is
    // rewound and read to its end.
    if (auto* buffer = qobject_cast<QBuffer*>(device))
        return buffer->data();
    device->seek(0);
    return device->readAll();
}

// One step per phase, without a cancellation point.
class Phases {
public:
    // Progress may be null or of another type: the dynamic_cast then gives null, no total is set,
    // and Step tests the pointer itself.
    Phases(DataStorage::BaseProgressData* progress, int count)
        : progress_(progress), stage_(dynamic_cast<DataStorage::ProgressData*>(progress))
    {
        if (auto* stages = dynamic_cast<DataStorage::ProgressData*>(progress))
            stages->setTotal(count);
    }
    void Step()
    {
        if (progress_)
            progress_->step();
    }

private:
    DataStorage::BaseProgressData* progress_;
    DataStorage::ProgressStage stage_;
};

// The mux over the file and its first frame decoded as RGBA; everything
// libwebp allocated is released with it, also when Decode throws.
class DecodedFrame {
public:
    DecodedFrame() { WebPInitDecoderConfig(&config_); }
    // Kept out of the constructor on purpose of cleanup: a throw from here meets a fully
    // constructed object, so the destructor still runs and frees whatever was already obtained.
    void Decode(const QByteArray& bytes)
    {
        const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
        // The 1 makes the mux copy the bytes. LoadThumbnail passes a temporary array that is gone
        // after the call, while Chunk and Plane still read from the mux later.
        mux_ = WebPMuxCreate(&data, 1);
        if (!mux_)
            Fail("WebPMuxCreate");
        // Frames count from 1. An animated file is therefore read as its first frame, and the size
        // used from here on is that frame's, not the canvas size.
        if (WebPMuxGetFrame(mux_, 1, &frame_) != WEBP_MUX_OK)
            Fail("WebPMuxGetFrame");
        const WebPData& stream = frame_.bitstream;
        if (WebPGetFeatures(stream.bytes, stream.size, &config_.input) != VP8_STATUS_OK)
            Fail("WebPGetFeatures");
        // A few bytes may declare 16383 x 16383: refuse before decoding.
        CheckImageSize(config_.input.width, config_.input.height);
        // MODE_RGBA gives colour not multiplied by alpha and makes u.RGBA the valid member of the
        // output union, which Plane reads. No buffer is supplied, so WebPDecode allocates one.
        config_.output.colorspace = MODE_RGBA;
        if (WebPDecode(stream.bytes, stream.size, &config_) != VP8_STATUS_OK)
            Fail("WebPDecode");
        // Set after success alone, so the destructor frees the output buffer just when a finished
        // decode has filled it.
        decoded_ = true;
    }
    ~DecodedFrame()
    {
        if (decoded_)
            WebPFreeDecBuffer(&config_.output);
        // frame_ starts zeroed, so clearing it is harmless even if WebPMuxGetFrame was never
        // reached.
        WebPDataClear(&frame_.bitstream);
        if (mux_)
            WebPMuxDelete(mux_);
    }
    // A copy would hold the same raw pointers and free them a second time.
    DecodedFrame(const DecodedFrame&) = delete;
    DecodedFrame& operator=(const DecodedFrame&) = delete;

    const WebPMux* Mux() const { return mux_; }
    int Width() const { return config_.output.width; }
    int Height() const { return config_.output.height; }

    // A new RGBA plane of the decoded pixels with the profile, turned
    // upright by the EXIF chunk's orientation as a JPEG or TIFF photo is.
    DataStorage::PixelPlane Plane(const ProfileRef& profile) const
    {
        DataStorage::PixelPlane plane(RgbaMask, DataStorage::ChannelType_UInt8, ISize(Width(), Height()), profile);
        const WebPRGBABuffer& rgba = config_.output.u.RGBA;
        // The decoder's own stride is passed because its rows need not be exactly width times 4
        // bytes apart.
        DataStorage::tSetData(plane, plane.rect(), rgba.rgba, unsigned(rgba.stride),
                              DataStorage::PixelFormat(RgbaMask, DataStorage::ChannelType_UInt8));
        // This may exchange the plane's width and height, while Width and Height keep reporting
        // the stored, unturned size.
        ApplyExifOrientation(plane, WebpOrientation(mux_));
        return plane;
    }

    // Returns a copy, because WebPMuxGetChunk points into memory the mux owns. An absent chunk is
    // normal and gives an empty array.
    QByteArray Chunk(const char* fourcc) const
    {
        WebPData chunk{};
        if (WebPMuxGetChunk(mux_, fourcc, &chunk) != WEBP_MUX_OK || !chunk.bytes)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(chunk.bytes), int(chunk.size));
    }

private:
    [[noreturn]] static void Fail(const char* call)
    {
        qCDebug(FileFormatLog, "%s failed", call);
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }

    WebPMux* mux_ = nullptr;
    WebPMuxFrameInfo frame_{};
    WebPDecoderConfig config_{};
    bool decoded_ = false;
};

// Size and alpha of frame 1, upright (width and height exchanged for an
// orientation of 5 to 8); 0 x 0 on any failure.
ISize ReadWebpFeatures(QIODevice* device, bool* alpha)
{
    *alpha = false;
    const QByteArray bytes = FileBytes(device);
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
    WebPMux* mux = WebPMuxCreate(&data, 1);
    if (!mux)
        return ISize(0, 0);
    ISize size(0, 0);
    WebPMuxFrameInfo frame{};
    if (WebPMuxGetFrame(mux, 1, &frame) == WEBP_MUX_OK) {
        WebPBitstreamFeatures features{};
        if (WebPGetFeatures(frame.bitstream.bytes, frame.bitstream.size, &features) == VP8_STATUS_OK) {
            // Orientations 5 to 8 include a quarter turn: a stored 4000 x 3000 frame with
            // orientation 6 is reported as 3000 x 4000, matching what DecodedFrame::Plane
            // delivers.
            size = WebpOrientation(mux) > 4 ? ISize(features.height, features.width)
                                            : ISize(features.width, features.height);
            *alpha = features.has_alpha != 0;
        }
    }
    // Reached whether or not the frame could be read; the zeroed frame makes the clear harmless
    // after a failure.
    WebPDataClear(&frame.bitstream);
    WebPMuxDelete(mux);
    return size;
}

// The encoder's output and everything else a save allocates.
struct SaveState {
    // All members start zeroed or null so that the destructor can run after a return or throw at
    // any stage of Save.
    WebPPicture picture{};
    WebPMemoryWriter writer{};
    WebPMux* mux = nullptr;
    WebPData assembled{};
    bool pictureReady = false;
    // The mux goes before the writer because Save lets it refer to the writer's memory without
    // copying. The picture is freed only once WebPPictureInit has succeeded.
    ~SaveState()
    {
        WebPDataClear(&assembled);
        if (mux)
            WebPMuxDelete(mux);
        WebPMemoryWriterClear(&writer);
        if (pictureReady)
            WebPPictureFree(&picture);
    }
};

} // namespace

// Looks for RIFF at offset 0 and WEBP at offset 8; the four size bytes between them are not
// examined. Peeking consumes nothing, and a match leaves the device back at 0. The readers below
// call this first.
bool FileFormatWebp::CheckFile(QIODevice* device)
{
    if (!OpenForReading(device))
        return false;
    const bool riff = device->seek(0) && device->peek(4) == "RIFF";
    const bool webp = riff && device->seek(8) && device->peek(4) == "WEBP";
    if (riff && webp && device->seek(0))
        return true;
    SetErrorText(Translated("Bad File Format"));
    return false;
}

std::uint32_t FileFormatWebp::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Alpha | FormatCapability_Profile
           | FormatCapability_Exif;
}

bool FileFormatWebp::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                               MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatWebp::LoadPlane", Report::Logged, [&] {
        Phases phases(progress, 13);
        const QByteArray bytes = FileBytes(device);
        phases.Step();
        DecodedFrame frame;
        frame.Decode(bytes);
        phases.Step();
        profile = ProfileFromFileData(frame.Chunk("ICCP"));
        phases.Step();
        // Must come before the plane is built, since the plane is created with the profile. The
        // result is kept for the MissingProfile hint.
        const bool missing = ReplaceVirtualProfile(profile, ColorSpace_RGB, device);
        phases.Step();
        // The pixels are decoded and turned in a local plane and swapped in last, so a failure up
        // to here leaves the caller's plane untouched. The profile argument has already been
        // changed by then.
        DataStorage::PixelPlane result = frame.Plane(profile);
        plane.swap(result);
        phases.Step();
        if (metaData)
            metaData->GetSectionForWrite("/TMP/FileHints")->SetValue("MissingProfile", missing);
        phases.Step();
        ReadWebpMetadata(frame.Mux(), metaData);
        phases.Step();
        // Taken from the finished plane, so the preview is upright as well.
        if (thumbnail)
            DataStorage::planeThumbnail(*thumbnail, plane, 256);
        phases.Step();
        return true;
    });
}

// Parses the container without decoding a pixel. The caller must bring an existing metadata
// object; a null one is refused.
bool FileFormatWebp::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    if (!CheckFile(device) || !metaData || !device->isReadable())
        return false;
    return Guarded("FileFormatWebp::LoadMetaInfo", Report::Quiet, [&] {
        const QByteArray bytes = FileBytes(device);
        const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
        WebPMux* mux = WebPMuxCreate(&data, 1);
        ReadWebpMetadata(mux, metaData);
        if (mux)
            WebPMuxDelete(mux);
        return true;
    });
}

bool FileFormatWebp::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!CheckFile(device))
        return false;
    bool alpha = false;
    const ISize size = ReadWebpFeatures(device, &alpha);
    info.width = size.width;
    info.height = size.height;
    info.bitsPerSample = 8;
    info.channels = alpha ? 4 : 3;
    info.colorModel = ColorSpace_RGB;
    // ReadWebpFeatures reports failure as 0 x 0, which becomes false here although the other
    // fields have been filled in.
    return size.width != 0 && size.height != 0;
}

// Offers a single size, that of the upright image itself, because thumbnails are scaled from the
// full decode. A file failing the signature check gives an empty list.
std::vector<ISize> FileFormatWebp::GetThumbnailSizes(QIODevice* device)
{
    if (!CheckFile(device))
        return {};
    bool alpha = false;
    return {ReadWebpFeatures(device, &alpha)};
}

bool FileFormatWebp::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatWebp::LoadThumbnail", Report::Quiet, [&] {
        Phases phases(progress, 11);
        DecodedFrame frame;
        frame.Decode(FileBytes(device));
        phases.Step();
        // The picture of a thumbnail is drawn in a profile that fits it.
        ProfileRef profile = ProfileFromFileData(frame.Chunk("ICCP"));
        ReplaceVirtualProfile(profile, ColorSpace_RGB);
        const DataStorage::PixelPlane plane = frame.Plane(profile);
        phases.Step();
        // The thumbnail is made from the full-size decode.
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

// Differs from CreateSaveOptionsWithPage in the last argument alone; the image size plays no part
// in either.
SaveOptionsRef FileFormatWebp::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                 std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsWebp(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatWebp::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                         std::uint32_t present, std::uint32_t lost,
                                                         const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsWebp(this, colorModel, sampleType, present, lost, group, true));
}

bool FileFormatWebp::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatWebp::Save", Report::Logged, [&] {
        // The cast yields null both for missing options and for those of another format, so one
        // test covers both before the device is looked at.
        auto* request = dynamic_cast<FileSaveOptionsWebp*>(options.get());
        if (!request || !request->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        Phases phases(progress, 14);
        const DataStorage::PixelPlane& source = request->plane;
        const int width = source.width();
        const int height = source.height();
        // The query mask leaves out the alpha bit 0x2000, so RGB with and without alpha both count
        // as RGB.
        const bool rgb = source.channelMask(0x1FFE) == 0x1C;
        // Other colour models are converted below, after which the source profile no longer
        // describes the pixels; it is therefore written for RGB sources alone.
        const bool writeProfile = request->Keeps(FormatCapability_Profile) && source.profile() && rgb;
        phases.Step();

        WebPConfig config;
        if (!WebPConfigInit(&config)) {
            qCDebug(FileFormatLog, "Bad config");
            return false;
        }
        config.lossless = request->lossless ? 1 : 0;
        // In lossless mode libwebp reads quality as compression effort, so 100 means the smallest
        // file rather than less loss. For lossy output a request of 120 is cut to 100.
        config.quality = request->lossless ? 100.0f : float(std::min(request->quality, 100u));
        config.method = 6;
        config.sns_strength = 0;
        config.filter_sharpness = 7;
        // Keeps the colour values under fully transparent pixels, which the encoder may otherwise
        // replace to save space.
        config.exact = 1;
        WebPValidateConfig(&config);
        phases.Step();

        SaveState state;
        if (!WebPPictureInit(&state.picture)) {
            qCDebug(FileFormatLog, "Bad picture init");
            return false;
        }
        state.pictureReady = true;
        // Makes the import below store ARGB instead of subsampled YUV, as lossless coding needs.
        // Width and height must also be set before the import, which sizes its storage from them.
        state.picture.use_argb = 1;
        state.picture.width = width;
        state.picture.height = height;
        phases.Step();

        // Checked before the buffer is allocated, as that takes four bytes per pixel: 4000 x 3000
        // already needs 48,000,000.
        CheckImageSize(width, height);
        std::vector<std::uint8_t> pixels(std::size_t(width) * 4 * std::size_t(height), 0);
        const DataStorage::PixelFormat rgba(RgbaMask, DataStorage::ChannelType_UInt8);
        if (rgb) {
            DataStorage::tGetData(source, source.rect(), pixels.data(), unsigned(width) * 4, rgba);
        } else {
            qCDebug(FileFormatLog, "colorSpace convert to RGB");
            // The target gets an alpha channel just when the source has one.
            const std::uint32_t mask = source.hasChannel(ChannelId_Alpha) ? RgbaMask : 0x1Cu;
            DataStorage::PixelPlane converted(mask, DataStorage::ChannelType_UInt8, source.size());
            converted.convertFrom(source, source.rect(), IPoint(0, 0));
            DataStorage::tGetData(converted, converted.rect(), pixels.data(), unsigned(width) * 4, rgba);
        }
        phases.Step();

        if (!WebPPictureImportRGBA(&state.picture, pixels.data(), width * 4)) {
            qCDebug(FileFormatLog, "bad webp Encode");
            return false;
        }
        WebPMemoryWriterInit(&state.writer);
        // WebPEncode hands its output to this callback in pieces, and WebPMemoryWrite finds the
        // growing buffer through custom_ptr. Both must be set before encoding.
        state.picture.writer = WebPMemoryWrite;
        state.picture.custom_ptr = &state.writer;
        phases.Step();

        // Stays 0 when encoding, muxing or assembly fails, and becomes -1 for a failed write. Both
        // end in the test after the encode block, but just the latter throws an error text.
        std::int64_t written = 0;
        bool writeFailed = false;
        if (!WebPEncode(&config, &state.picture)) {
            qCDebug(FileFormatLog, "bad webp Encode");
        } else {
            phases.Step();
            state.mux = WebPMuxNew();
            const WebPData image{state.writer.mem, state.writer.size};
            // The 0 means the mux refers to the encoded bytes in the writer instead of copying
            // them, so the writer must stay intact until assembly is done.
            bool ok = state.mux && WebPMuxSetImage(state.mux, &image, 0) == WEBP_MUX_OK;
            // An empty chunk is skipped without counting as an error. After the first failure ok
            // stays false, so later chunks and the assembly are skipped.
            auto setChunk = [&](const char* fourcc, const QByteArray& bytes) {
                if (!ok || bytes.isEmpty())
                    return;
                const WebPData chunk{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     std::size_t(bytes.size())};
                // Here the bytes are copied, since the EXIF and XMP arrays are temporaries that
                // vanish before WebPMuxAssemble runs.
                ok = WebPMuxSetChunk(state.mux, fourcc, &chunk, 1) == WEBP_MUX_OK;
            };
            if (request->Keeps(FormatCapability_Exif)) {
                setChunk("EXIF", WebpExifChunk(request->metaData));
                // The trailing space belongs to the name: chunk identifiers are exactly four
                // characters. XMP follows the same keep setting as EXIF.
                setChunk("XMP ", WebpXmpChunk(request->metaData));
            }
            if (writeProfile) {
                if (const QByteArray icc = ProfileFileData(source.profile()); !icc.isEmpty())
                    setChunk("ICCP", icc);
            }
            phases.Step();
            if (ok && WebPMuxAssemble(state.mux, &state.assembled) == WEBP_MUX_OK) {
                // First contact with the device for writing: a failure in any earlier step leaves
                // its contents unchanged.
                written = request->device->write(reinterpret_cast<const char*>(state.assembled.bytes),
                                                 qint64(state.assembled.size));
                // A short write is a failed write as well.
                if (written != qint64(state.assembled.size)) {
                    written = -1;
                    writeFailed = true;
                }
            }
            phases.Step();
        }
        if (written <= 0) {
            qCDebug(FileFormatLog, "writtenBytes <=0");
            if (writeFailed)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
            return false;
        }
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
