/*
 * Reads camera RAW files through LibRaw and develops them into a gamma-encoded sRGB plane with
 * metadata, profile and thumbnail. The loading and query methods share one opening: CheckFile
 * proves that LibRaw accepts the bytes, then the method reads the file again, opens a LibRaw
 * object of its own and unpacks it. LoadPlane passes one CameraSensor record through the develop
 * steps, whose order is fixed because later steps use the tables, matrices and multipliers earlier
 * ones leave there. LibRaw failures go through Succeeded, which logs them and sets the error text.
 * Nothing is written: the save methods return empty options or false.
 */
#include "document/fileformat/raw/FileFormatLibRaw.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawSession.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/raw/RawThumbnail.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/RawDevelop.h"
#include "document/fileformat/raw/RawMetadata.h"
#include "document/fileformat/raw/RawParameters.h"
#include "document/fileformat/raw/RawWhitePoint.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/metadata/TagsFileStruct.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/jobs/Progress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QMutexLocker>

#include <algorithm>
#include <climits>

#include <memory>
#include <utility>

namespace Ilvex::Document::FileFormat {

namespace {

// Deleter for the picture dcraw_make_mem_image returns. LibRaw allocates that block itself, so it
// has to go back through LibRaw's own release call and not through delete.
struct MemImageRelease {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// Looks the text up at run time in the "FileFormat" context. The literals passed here are marked
// with QT_TRANSLATE_NOOP under the same context; with a different one the lookup would miss and
// the user would get the untranslated text.
QString Translated(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// LibRaw drops a DNG's profile whose value runs past the end of the file
// without a trace; the tag walk names its tag among those of IFD0 whose
// value it could not read.
bool DngProfileUnreadable(const LibRaw& raw, const QByteArray& data)
{
    // Only a DNG is walked for tags; for other RAW files LibRaw reports version 0 and the answer
    // is false without parsing.
    if (raw.imgdata.idata.dng_version == 0)
        return false;
    QBuffer buffer;
    // QBuffer ignores setData once it is open, so the data goes in first. The QByteArray is
    // shared, not duplicated.
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    const ContainerNodePtr tree = MakeContainerNode();
    try {
        TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
        tags.ReadDirectories(tree);
    } catch (...) {
        // A tag walk that throws proves nothing about the profile, so it counts as "not known to
        // be unreadable" and the load goes on without a profile message.
        return false;
    }
    const QVariantList unreadable =
        GetContainerNodeAttribute(GetContainerByPath(tree, "/TMP/IFD0"), "UnreadableTags").toList();
    // The ids arrive as variants and are compared as unsigned numbers with 34675, the TIFF tag of
    // the embedded ICC profile. An empty list gives false.
    return std::any_of(unreadable.begin(), unreadable.end(), [](const QVariant& id) { return id.toUInt() == 34675; });
}

// The error text of a failed LibRaw call: the readers' words for a file that
// ends early or holds bad data, followed by the call and LibRaw's reason, so
// that the user learns why, not only the log.
QString LibRawErrorText(int result, const char* call)
{
    // The reason stays in LibRaw's own words; only the leading phrase below is translated. A
    // LIBRAW_IO_ERROR from unpack reads "Read error! (unpack: Input/output error)", while a code
    // with no phrase of its own gives just "unpack: " and LibRaw's text.
    const QString reason =
        QStringLiteral("%1: %2").arg(QLatin1String(call), QString::fromLocal8Bit(libraw_strerror(result)));
    const char* kind = nullptr;
    if (result == LIBRAW_IO_ERROR)
        kind = QT_TRANSLATE_NOOP("FileFormat", "Read error!");
    else if (result == LIBRAW_DATA_ERROR)
        kind = QT_TRANSLATE_NOOP("FileFormat", "Damaged file!");
    return kind ? QStringLiteral("%1 (%2)").arg(Translated(kind), reason) : reason;
}

// Logs "<operation>: rawProcessor-><call>: <LibRaw's text>" for a failed
// call, makes the error text name the cause, and answers whether the call
// succeeded.
bool Succeeded(FileFormatBase& format, int result, const char* operation, const char* call)
{
    // LibRaw returns its own errors as negative codes and system errors as positive ones, so the
    // test is for equality with success, not for a negative value.
    if (result == LIBRAW_SUCCESS)
        return true;
    qCCritical(FileFormatLog(), "%s: rawProcessor->%s: %s", operation, call, libraw_strerror(result));
    format.SetErrorText(LibRawErrorText(result, call));
    return false;
}

// Relative costs of the LoadPlane steps. They add up to 60.1, not to 1 or 100, and are turned into
// shares by ProgressWeights::fraction. The names are the keys inStep looks up, so a step renamed
// here must be renamed at its call too.
constexpr std::pair<const char*, double> kLoadWeights[] = {
    {"unpack", 5},   {"ReadImage", 4.5},    {"Linearize", 2.7},     {"RawDeMosaic", 17.2},
    {"ScaleRaw", 18.8}, {"SetToneCurve", 5}, {"FromProPhoto", 1.9}, {"SetGamma", 5},
};

// A channel mask: each channel id is a bit position. It describes the four-channel plane a
// monochrome picture is converted into at the end of LoadPlane.
constexpr std::uint32_t kRgba = (1u << ChannelId_Red) | (1u << ChannelId_Green)
                                | (1u << ChannelId_Blue) | (1u << ChannelId_Alpha);

} // namespace

FileFormatLibRaw::FileFormatLibRaw() = default;
FileFormatLibRaw::~FileFormatLibRaw() = default;

bool FileFormatLibRaw::ReservedQuery()
{
    return false;
}

const char* FileFormatLibRaw::GetExtension()
{
    return "raw";
}

// Returns the untranslated source text; QT_TRANSLATE_NOOP only marks it for the translation tools,
// so the lookup is left to the caller.
const char* FileFormatLibRaw::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP(
        "FileFormat",
        "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos "
        "*.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)");
}

bool FileFormatLibRaw::CheckFile(QIODevice* device)
{
    // A file passes when LibRaw can open it; the image data is not unpacked here, so a file that
    // passes can still fail in unpack later.
    return Guarded("FileFormatLibRaw::CheckFile", Report::Quiet, [&] {
        if (!OpenForReading(device))
            return false;
        const QByteArray data = ReadWholeDevice(device);
        if (!data.isEmpty()) {
            const LibRawPtr raw = MakeLibRaw();
            if (LibRawCompat::OpenBuffer(*raw, data) == LIBRAW_SUCCESS) {
                // Rewinds after the read to the end, so that the caller's own read of the same
                // device starts at the first byte. This happens only on success.
                device->seek(0);
                return true;
            }
        }
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    });
}

std::uint32_t FileFormatLibRaw::GetCapabilities()
{
    // Loading and Exif only. No save capability is declared, which matches Save returning false.
    return FormatCapability_Load | FormatCapability_Exif;
}

FormatId FileFormatLibRaw::GetFormatId()
{
    return FormatId_RAW;
}

// Develops the file into plane. Sensor values are linearized, white balanced, demosaiced, scaled
// and turned upright, then converted to ProPhoto, tone mapped, converted to sRGB and gamma
// encoded. The plane is changed in place along the way, so after a false return or a cancel its
// content is an intermediate state. metaData and thumbnail may be null; the parts that serve them
// are then skipped.
bool FileFormatLibRaw::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                                 MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormat:LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        // The stage and the LibRaw object are scope guards: a cancel or any
        // other exception leaves through them like a normal return.
        DataStorage::ProgressData* stages = dynamic_cast<DataStorage::ProgressData*>(progress);
        // stages is null when the caller passes no progress or another kind of progress object.
        // The steps then run without moving a bar, while CheckCanceled keeps working on the base
        // object.
        const DataStorage::ProgressStage stage(stages);
        DataStorage::ProgressWeights weights;
        for (const auto& [name, weight] : kLoadWeights)
            weights.add(QString::fromLatin1(name), weight);
        // Each named step runs in a stage of its own inside its share of the
        // bar, so that closing it moves the bar to the share's end also when
        // the step reports no progress (unpack, the readers).
        const auto inStep = [&](const char* name, auto&& body) {
            // The share has to be set before the nested stage opens below, because it states how
            // much of the enclosing bar that stage covers.
            if (stages)
                stages->setStepWeight(weights.fraction(QString::fromLatin1(name)));
            // Publishes the bar at the share's end once the stage is closed:
            // a nested stage starts from the published value.
            struct Publish {
                DataStorage::ProgressData* p;
                ~Publish()
                {
                    if (p)
                        p->step(0);
                }
            } publish{stages};
            // Declared after publish and therefore destroyed before it: the stage closes first,
            // then step(0) publishes the position. The body's result is computed before either
            // destructor runs, and an exception from the body unwinds in the same order.
            const DataStorage::ProgressStage range(stages);
            return body();
        };

        // The check above has read the whole file once already (and dropped
        // it); the bytes are read again and held for as long as LibRaw reads
        // from them in place.
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "LoadPlane: Bad buffer size");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Read error!")));
            return false;
        }
        CheckCanceled(progress);
        // Declared after data, so LibRaw is destroyed before the bytes it reads from. Swapping the
        // two declarations would let the buffer go first.
        const LibRawPtr raw = MakeLibRaw(device);
        if (!Succeeded(*this, LibRawCompat::OpenBuffer(*raw, data), "LoadPlane", "open_buffer"))
            return false;
        CheckCanceled(progress);
        if (!inStep("unpack", [&] { return Succeeded(*this, raw->unpack(), "LoadPlane", "unpack"); }))
            return false;
        CheckCanceled(progress);
        // The tree is filled from LibRaw now but reaches metaData only after the develop steps,
        // when WriteRawParameters has added what they worked out.
        const ContainerNodePtr tree = MakeContainerNode();
        FillRawMetadataTree(tree, *raw);

        CameraSensor sensor;
        // Runs after unpack and before the readers, which take the sensor kind, margins and levels
        // from the record. It also sets isMonochrome, colors and isGMCY, on which
        // FillCameraSensorMatrices below depends.
        FillCameraSensor(sensor, *raw);
        CheckCanceled(progress);
        if (!inStep("ReadImage", [&] { return ReadImage(sensor, plane, *raw); })) {
            // The readers refuse the sensor layouts they do not know.
            qCCritical(FileFormatLog(), "LoadPlane: error reading image ");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!")));
            return false;
        }
        CheckCanceled(progress);
        // For a monochrome sensor this sets identity colour matrices and returns before
        // cameraToPCS is filled. That is why the conversion near the end branches on isMonochrome
        // instead of calling CameraToProPhoto for both kinds.
        FillCameraSensorMatrices(sensor, *raw);
        CheckCanceled(progress);
        // Builds the table for Linearize, so it must come first; a failure is reported as a
        // damaged file before the plane's values are touched.
        if (!BuildLinearTable(sensor)) {
            qCCritical(FileFormatLog(), "LoadPlane: error reading image");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!")));
            return false;
        }
        CheckCanceled(progress);
        // Fills sensor.toneTable, which SetToneCurve uses much later. Building it here keeps it
        // ready for both the pixels and the parameters written to the tree.
        BuildToneTable(sensor);
        CheckCanceled(progress);

        inStep("Linearize", [&] { Linearize(sensor, plane, stages); });
        CheckCanceled(progress);
        ComputeWhitePoint(sensor);
        CheckCanceled(progress);
        if (!sensor.isMonochrome) {
            // Balances the channels for demosaicing only. RemoveWhiteBalance takes the same
            // multipliers out again afterwards, so sensor.whiteBalance must hold the same values
            // at both calls. A monochrome sensor has no colour channels to balance and skips the
            // pair.
            ApplyWhiteBalance(plane, sensor.whiteBalance.data(), nullptr);
            CheckCanceled(progress);
        }
        // Failure is exactly -1; other return values count as success.
        if (inStep("RawDeMosaic", [&] { return RawDeMosaic(sensor, plane, stages); }) == -1) {
            qCCritical(FileFormatLog(), "LoadPlane: error in image demosaic");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!")));
            return false;
        }
        CheckCanceled(progress);
        if (!sensor.isMonochrome) {
            RemoveWhiteBalance(plane, sensor.whiteBalance.data(), nullptr);
            CheckCanceled(progress);
        }
        inStep("ScaleRaw", [&] { ScaleRaw(sensor, plane, stages); });
        CheckCanceled(progress);
        if (!sensor.isMonochrome) {
            CompressHighlights(sensor, plane, nullptr);
            CheckCanceled(progress);
        }
        // From here on the plane is upright, so the fallback thumbnail made from it needs no turn,
        // whereas the embedded one is given sensor.flip.
        ApplyRawOrientation(plane, sensor.flip);
        CheckCanceled(progress);
        if (!plane.hasChannel(ChannelId_Alpha)) {
            // A sensor delivers no alpha, so one is added and filled with its type's maximum,
            // which is fully opaque. It takes the type the other channels share; when commonType
            // gives none, it is float.
            const DataStorage::ChannelType type = plane.commonType();
            plane.setChannelType(ChannelId_Alpha, type ? type : DataStorage::ChannelType_Float);
            if (DataStorage::DataChannel* alpha = plane.channelForWrite(ChannelId_Alpha))
                DataStorage::fillRectMax(*alpha, plane.rect());
        }
        CheckCanceled(progress);
        if (sensor.isMonochrome) {
            // A monochrome plane has no camera colours to map, so it is converted straight to
            // float RGBA and swapped in. Both branches leave RGB channels for the tone and colour
            // steps that follow.
            DataStorage::PixelPlane rgb(kRgba, DataStorage::ChannelType_Float, plane.size());
            rgb.convertFrom(plane, plane.rect(), IPoint(0, 0));
            plane.swap(rgb);
        } else {
            CameraToProPhoto(plane, sensor.cameraToPCS, nullptr);
        }

        CheckCanceled(progress);
        // Bit 0 of the option word asks for the developed plane to be kept, which needs a metaData
        // to hold it. It is stored at this point because the next three steps change the values:
        // what is kept is linear, without tone curve, sRGB conversion or gamma.
        const bool keepRawData = metaData && (OptionWord() & 1) != 0;
        if (keepRawData) {
            MetaDataSection::ptr& section = metaData.detach()->GetSectionForWrite("/TMP/FILTER_Raw");
            if (section)
                section.detach()->SetValue("rawData", PixelPlaneToVariant(plane));
        } else {
            // The everyday case (the linear plane is not asked for): a trace
            // for the log's readers, never a line under the default rules.
            qCDebug(FileFormatLog(), "LoadPlane: without raw-data");
        }
        CheckCanceled(progress);
        // The tone curve works on ProPhoto values, so it comes before FromProPhoto; the gamma
        // comes last because the colour conversion needs linear values.
        inStep("SetToneCurve", [&] { SetToneCurve(plane, sensor.toneTable, stages); });
        CheckCanceled(progress);
        inStep("FromProPhoto", [&] { FromProPhoto(plane, stages); });
        CheckCanceled(progress);
        inStep("SetGamma", [&] { SetGamma(plane, DataStorage::ColorSpace_sRGB::Instance().GammaFunction(), stages); });
        CheckCanceled(progress);

        // Must follow the develop steps, since it records what they left in sensor, and precede
        // TreeToMetaData, which hands the tree over.
        WriteRawParameters(sensor, tree, keepRawData);
        if (metaData)
            TreeToMetaData(metaData, tree);
        CheckCanceled(progress);

        // The profile is the file's own, set on a plane that is already sRGB
        // encoded; one that does not read, or is not RGB, is left out and
        // said, as every reader says it.
        const libraw_colordata_t& color = raw->imgdata.color;
        ProfileRef embedded;
        // The length is unsigned while QByteArray takes an int, so a length above INT_MAX is
        // refused instead of turning negative in the cast. The constructor copies the bytes, so
        // they do not depend on the LibRaw object. The tag walk in the else branch runs only when
        // this test finds no profile to use.
        if (color.profile_length != 0 && color.profile && color.profile_length <= unsigned(INT_MAX))
            embedded = ProfileFromFileData(QByteArray(static_cast<const char*>(color.profile), int(color.profile_length)));
        else if (DngProfileUnreadable(*raw, data))
            embedded = UnreadableProfile(QStringLiteral("the end of the file cuts it"));
        if (embedded) {
            // The profile is set on the plane and returned only when ReplaceVirtualProfile answers
            // false. The substitute for a cut-off profile takes the same path as a real one, which
            // is how it gets reported. Otherwise plane and profile are left as they are here.
            if (!ReplaceVirtualProfile(embedded, ColorSpace_RGB, device)) {
                plane.setProfile(embedded);
                profile = embedded;
            }
        }
        CheckCanceled(progress);

        if (thumbnail) {
            *thumbnail = ReadEmbeddedThumbnail(*raw, 256, sensor.flip);
            CheckCanceled(progress);
            // Without a usable embedded preview the finished picture is scaled down. The box is
            // 256 x 256 with the aspect kept, so 6000 x 3000 pixels become 256 x 128.
            if (thumbnail->isNull()) {
                const DataStorage::PixelPlane copy(plane);
                QImage image;
                if (DataStorage::planeToImage(image, ProfileRef(), copy, true))
                    *thumbnail = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
            }
        }
        return true;
    });
}

// Fills metaData without developing pixels. It still unpacks the file, because the sensor record
// is filled from LibRaw's data after unpack.
bool FileFormatLibRaw::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    return Guarded("FileFormat:LoadMetaInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        // There is no record to fill, so the method ends before the file is read a second time.
        if (!metaData)
            return false;
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "LoadMetaInfo: Bad buffer size");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Read error!")));
            return false;
        }
        const LibRawPtr raw = MakeLibRaw();
        if (!Succeeded(*this, LibRawCompat::OpenBuffer(*raw, data), "LoadMetaInfo", "open_buffer")
            || !Succeeded(*this, raw->unpack(), "LoadMetaInfo", "unpack"))
            return false;
        const ContainerNodePtr tree = MakeContainerNode();
        FillRawMetadataTree(tree, *raw);

        CameraSensor sensor;
        FillCameraSensor(sensor, *raw);
        FillCameraSensorMatrices(sensor, *raw);
        // Needed although no pixels are mapped: the tone table is part of the record that
        // WriteRawParameters reads below.
        BuildToneTable(sensor);
        // No reader runs: the size is LibRaw's.
        const auto& sizes = raw->imgdata.rawdata.sizes;
        // A file with a nonzero Fuji width takes the full raw frame, others the visible area
        // without margins. Both must be set before WriteRawParameters, since they start at 0.
        sensor.width = sensor.fujiWidth > 0 ? sizes.raw_width : sizes.width;
        sensor.height = sensor.fujiWidth > 0 ? sizes.raw_height : sizes.height;
        WriteRawParameters(sensor, tree, (OptionWord() & 1) != 0);
        TreeToMetaData(metaData, tree);
        return true;
    });
}

// Describes the picture as LibRaw itself renders it, so this query costs a full LibRaw develop and
// its numbers come from that rendering, not from LoadPlane's plane.
bool FileFormatLibRaw::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatLibRaw::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "GetImageInfo: Bad buffer size");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Read error!")));
            return false;
        }
        const LibRawPtr raw = MakeLibRaw();
        // The chain stops at the first call that fails, so the later calls never run on a
        // half-prepared object and the error text names the call that broke.
        if (!Succeeded(*this, LibRawCompat::OpenBuffer(*raw, data), "GetImageInfo", "open_buffer")
            || !Succeeded(*this, raw->unpack(), "GetImageInfo", "unpack")
            || !Succeeded(*this, raw->dcraw_process(), "GetImageInfo", "dcraw_process"))
            return false;
        int errorCode = 0;
        // LibRaw puts its reason into errorCode when it returns null. The deleter is not run for a
        // null pointer.
        const std::unique_ptr<libraw_processed_image_t, MemImageRelease> image(raw->dcraw_make_mem_image(&errorCode));
        if (!image) {
            qCCritical(FileFormatLog(), "GetImageInfo: rawProcessor->dcraw_make_mem_image: %s",
                       libraw_strerror(errorCode));
            SetErrorText(LibRawErrorText(errorCode, "dcraw_make_mem_image"));
            return false;
        }
        // The size, colour and depth fields read below are meaningful for a bitmap; a JPEG block
        // carries only its bytes.
        if (image->type != LIBRAW_IMAGE_BITMAP) {
            qCCritical(FileFormatLog(), "GetImageInfo: type != LIBRAW_IMAGE_BITMAP");
            return false;
        }
        info.width = image->width;
        info.height = image->height;
        // Two depths are reported: 8 stays 8 and any other value becomes 16. Likewise one colour
        // means gray, and any other count means RGB.
        info.bitsPerSample = image->bits == 8 ? 8 : 16;
        info.channels = 0;
        info.colorModel = image->colors == 1 ? ColorSpace_Gray : ColorSpace_RGB;
        return true;
    });
}

std::vector<ISize> FileFormatLibRaw::GetThumbnailSizes(QIODevice* device)
{
    // An empty list stands for both a file without previews and a failed read; an exception caught
    // by Guarded gives the same empty list.
    return Guarded<std::vector<ISize>>("FileFormatLibRaw::GetThumbnailSizes", Report::Quiet, {}, [&] {
        std::vector<ISize> sizes;
        if (!CheckFile(device))
            return sizes;
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "GetThumbnailSizes: Bad buffer size");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Read error!")));
            return sizes;
        }
        const LibRawPtr raw = MakeLibRaw();
        if (!Succeeded(*this, LibRawCompat::OpenBuffer(*raw, data), "GetThumbnailSizes", "open_buffer")
            || !Succeeded(*this, raw->unpack(), "GetThumbnailSizes", "unpack"))
            return sizes;
        for (const LibRawCompat::ThumbnailSize& size : LibRawCompat::ThumbnailSizes(*raw))
            sizes.emplace_back(size.width, size.height);
        return sizes;
    });
}

bool FileFormatLibRaw::LoadThumbnail(QIODevice* device, QImage& image, int side,
                                     DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatLibRaw::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        DataStorage::ProgressStage stage(dynamic_cast<DataStorage::ProgressData*>(progress));
        if (progress) {
            // The lock covers only the reset of the two counters and ends with this block, before
            // the first StepProgress. The total of 5 matches the five StepProgress calls below:
            // read, open, unpack, process and extract. Adding or removing a step means changing
            // the total.
            const QMutexLocker lock(&progress->mutex);
            progress->total = 5;
            progress->done = 0;
        }
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "LoadThumbnail: Bad buffer size");
            SetErrorText(Translated(QT_TRANSLATE_NOOP("FileFormat", "Read error!")));
            return false;
        }
        StepProgress(progress);
        const LibRawPtr raw = MakeLibRaw();
        if (!Succeeded(*this, LibRawCompat::OpenBuffer(*raw, data), "LoadThumbnail", "open_buffer"))
            return false;
        StepProgress(progress);
        if (!Succeeded(*this, raw->unpack(), "LoadThumbnail", "unpack"))
            return false;
        StepProgress(progress);
        if (!Succeeded(*this, raw->dcraw_process(), "LoadThumbnail", "dcraw_process"))
            return false;
        StepProgress(progress);
        // A null picture from ReadEmbeddedThumbnail still ends in true here; the fallback from a
        // developed plane exists only in LoadPlane.
        image = ReadEmbeddedThumbnail(*raw, side, 0);
        StepProgress(progress);
        return true;
    });
}

SaveOptionsRef FileFormatLibRaw::CreateSaveOptions(int, int, const ISize&, std::uint32_t, std::uint32_t,
                                                   const QString&)
{
    return {};
}

SaveOptionsRef FileFormatLibRaw::CreateSaveOptionsWithPage(int, int, const ISize&, std::uint32_t, std::uint32_t,
                                                           const QString&)
{
    return {};
}

// Leaves its arguments untouched and sets no error text.
bool FileFormatLibRaw::Save(SaveOptionsRef&, DataStorage::BaseProgressData*)
{
    return false;
}

} // namespace Ilvex::Document::FileFormat
