/*
 * Turns sensor counts held in one PixelPlane into 16-bit sRGB samples, one step at a time. Steps
 * that treat a channel alone go through ForEachColourChannel and RunProcessor; steps that mix
 * colours use the tile workers. The plane object is what the steps share: each one edits it in
 * place, or builds a second plane and swaps it in at the end. Order matters: BuildLinearTable has
 * to fill the sensor's table before Linearize reads it, and SetGamma relies on the 0..1 range that
 * FromProPhoto leaves.
 */
#include "document/fileformat/raw/RawDevelop.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/RawDemosaic.h"
#include "document/fileformat/raw/SensorReaders.h"
#include "document/fileformat/raw/RawProcessors.h"
#include "document/fileformat/raw/RawThumbnail.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/resample/ResampleFilters.h"

#include <QMetaType>

#include <vector>

namespace Ilvex::Document::FileFormat {


using DataStorage::ChannelType;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// Bit n stands for channel id n, so this covers ids 1 to 12.
constexpr std::uint32_t kColourMask = 0x1FFE; // Gray .. Indexed

// The place in the returned list picks the black level and multiplier of a channel, so the ids
// have to stay ascending. A mask of 0x1C gives ids 2, 3 and 4, and id 3 then uses entry 1.
std::vector<ChannelId> ColourChannels(const PixelPlane& plane)
{
    std::vector<ChannelId> ids;
    const std::uint32_t mask = plane.channelMask(kColourMask);
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id)
        if (mask >> id & 1u)
            ids.push_back(ChannelId(id));
    return ids;
}

// Same size and channel ids, new zero channels of the type, no profile.
PixelPlane NewPlaneLike(const PixelPlane& plane, ChannelType type)
{
    return PixelPlane(plane.channelMask(), type, plane.size());
}

// Runs the processor from the source channel into the target channel, over
// the whole target.
void RunProcessor(DataStorage::BaseDataProcessing& processor, DataStorage::DataChannel& target,
                  const DataStorage::DataChannel& source, ProgressData* progress)
{
    // The target's own size sets the region, so callers pass a source of the same size;
    // WhiteBalance passes one channel as both.
    DataStorage::sProcessingTarget t;
    t.channel = &target;
    t.region.assign(IRect(0, 0, target.width(), target.height()));
    DataStorage::sProcessingSource s;
    s.channel = &source;
    DataStorage::applyProcessing1(processor, t, s, progress);
}

// Per colour channel of the plane: the step weight 1 / n, then body(j, id).
template <class Body>
void ForEachColourChannel(const std::vector<ChannelId>& ids, ProgressData* progress, Body&& body)
{
    // The stage object nests this loop inside the caller's progress step until it goes out of
    // scope. With three channels each body counts for 1/3 of the step; with none the loop does not
    // run and nothing is divided by zero.
    const DataStorage::ProgressStage stage(progress);
    for (std::size_t j = 0; j < ids.size(); ++j) {
        if (progress)
            progress->setStepWeight(1.0 / double(ids.size()));
        body(j, ids[j]);
    }
}

// Works in place on float channels; a channel of another type is skipped but still uses up its
// index j. Removing a multiplier of 2.0 means multiplying by 0.5, so a removal after an
// application restores the values up to float rounding.
void WhiteBalance(PixelPlane& plane, const float multipliers[4], bool remove, ProgressData* progress)
{
    std::vector<ChannelId> ids = ColourChannels(plane);
    // The multiplier array has four entries, so a fifth colour channel would read past its end.
    if (ids.size() > 4)
        ids.resize(4);
    ForEachColourChannel(ids, progress, [&](std::size_t j, ChannelId id) {
        if (plane.channelType(id) != DataStorage::ChannelType_Float)
            return;
        const float factor = remove ? 1.0f / multipliers[j] : multipliers[j];
        ProcessingWhiteBalance processor(factor);
        DataStorage::DataChannel* channel = plane.channelForWrite(id);
        RunProcessor(processor, *channel, *channel, progress);
    });
}

// Fills the Alpha channel, when there is one, with the value (of its type).
void FillAlpha(PixelPlane& plane, const void* value)
{
    // The value is passed untyped, so the caller has to point at a variable of the Alpha channel's
    // own type: a float for the tone curve's plane, a 16-bit integer for the encoded one.
    if (DataStorage::DataChannel* alpha = plane.channelForWrite(ChannelId_Alpha))
        DataStorage::fillRect(*alpha, plane.rect(), value);
}

} // namespace

bool BuildLinearTable(CameraSensor& sensor)
{
    // Cleared before the test, so a failure does not leave the table of an earlier sensor behind.
    sensor.linearizationTable.clear();
    if (sensor.maximum == 0)
        return false;
    const float white = float(sensor.maximum);
    // One entry for each 16-bit sample. Counts above the white level are not cut: with a maximum
    // of 16383, entry 16383 is 1.0 and entry 65535 is about 4.0.
    sensor.linearizationTable.resize(65536);
    for (std::size_t i = 0; i < sensor.linearizationTable.size(); ++i)
        sensor.linearizationTable[i] = float(i) / white;
    return true;
}

void BuildToneTable(CameraSensor& sensor)
{
    // Without a tone function the table keeps what it held before.
    if (sensor.toneFunction)
        sensor.toneTable.Fill(*sensor.toneFunction);
}

void Linearize(const CameraSensor& sensor, PixelPlane& plane, ProgressData* progress)
{
    PixelPlane linear = NewPlaneLike(plane, DataStorage::ChannelType_Float);
    const float white = float(sensor.maximum);
    ForEachColourChannel(ColourChannels(plane), progress, [&](std::size_t j, ChannelId id) {
        const float black = j < sensor.blackLevels.size() ? float(sensor.blackLevels[j]) : 0.0f;
        // The table's values are already divided by the white level, so the black level has to be
        // divided too before the subtraction. With a maximum of 4000 and black at 200 the offset
        // is 0.05, and a sample of 2100 becomes 0.525 - 0.05 = 0.475.
        const float offset = white > 0.0f ? black / white : 0.0f;
        DataStorage::DataChannel* out = linear.channelForWrite(id);
        const DataStorage::DataChannel* in = plane.channel(id);
        // The template argument selects the input type, -2 for 16-bit and -3 for float. A channel
        // of another type matches neither branch and stays zero in the new plane.
        if (in->type() == DataStorage::ChannelType_UInt16) {
            ProcessingLinearize<-2> processor(&sensor.linearizationTable, offset);
            RunProcessor(processor, *out, *in, progress);
        } else if (in->type() == DataStorage::ChannelType_Float) {
            ProcessingLinearize<-3> processor(&sensor.linearizationTable, offset);
            RunProcessor(processor, *out, *in, progress);
        }
    });
    plane.swap(linear);
}

void ApplyWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress)
{
    WhiteBalance(plane, multipliers, false, progress);
}

void RemoveWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress)
{
    WhiteBalance(plane, multipliers, true, progress);
}

void RescalePlane(PixelPlane& plane, ProgressData* progress, float scaleH, float scaleV)
{
    // Adding 0.5 before the truncation rounds to the nearest pixel: 4001 x 1.5 + 0.5 = 6002.
    const float w = float(plane.width()) * scaleH + 0.5f;
    const float h = float(plane.height()) * scaleV + 0.5f;
    // Compared as floats first: NaN and sizes past the int range have none.
    if (!(w >= 1.0f && h >= 1.0f && w < 2147483647.0f && h < 2147483647.0f))
        return;
    const ISize size{int(w), int(h)};
    const std::uint32_t mask = plane.channelMask(0x3FFFE); // ids 1 to 17
    PixelPlane scaled(plane.pixelFormat(mask), size, plane.profile());
    std::vector<ChannelId> ids;
    for (int id = 1; id <= ChannelId_VMask; ++id)
        if (mask >> id & 1u)
            ids.push_back(ChannelId(id));
    ForEachColourChannel(ids, progress, [&](std::size_t, ChannelId id) {
        // Unlike the other users of the loop, this one takes the whole id list, not just the
        // colours, so that each copied channel fits the new size.
        DataStorage::resampleBicubic(*scaled.channelForWrite(id), *plane.channel(id), scaled.rect(), plane.rect(),
                                     progress);
        // Throwing here skips the swap below, so a cancelled resample leaves the caller's plane at
        // its old size.
        CheckCanceled(progress);
    });
    plane.swap(scaled);
}

void CompressHighlights(const CameraSensor& sensor, PixelPlane& plane, ProgressData* progress)
{
    // Read from right to left: camera colours to the PCS, then the PCS to linear ProPhoto.
    const DataStorage::RawMatrix m =
        DataStorage::MatrixMultiply(DataStorage::ColorSpace_ProPhoto::Instance().FromPCS(), sensor.cameraToPCS);
    if (ColourChannels(plane).size() == 4)
        return;
    HighlightTileWorker worker(plane, m);
    worker.Run(plane.rect(), progress);
}

void CameraToProPhoto(PixelPlane& plane, const DataStorage::RawMatrix& cameraToPCS, ProgressData* progress)
{
    const DataStorage::RawMatrix m =
        DataStorage::MatrixMultiply(DataStorage::ColorSpace_ProPhoto::Instance().FromPCS(), cameraToPCS);
    if (ColourChannels(plane).size() == 4) {
        constexpr std::uint32_t kRgba = (1u << ChannelId_Red) | (1u << ChannelId_Green)
                                        | (1u << ChannelId_Blue) | (1u << ChannelId_Alpha);
        PixelPlane rgb(kRgba, DataStorage::ChannelType_Float, plane.size());
        {
            // The inner scope ends the worker, and with it the write cursors on rgb, before the
            // planes are swapped.
            MatrixTileWorker4To3 worker(plane, rgb, m);
            worker.Run(plane.rect(), progress);
        }
        plane.swap(rgb);
        return;
    }
    // Three colours are converted in place, so no second plane is needed.
    MatrixTileWorker3 worker(plane, m);
    worker.Run(plane.rect(), progress);
}

void SetToneCurve(PixelPlane& plane, const DataStorage::raw_1d_table& table, ProgressData* progress)
{
    PixelPlane toned = NewPlaneLike(plane, DataStorage::ChannelType_Float);
    ForEachColourChannel(ColourChannels(plane), progress, [&](std::size_t, ChannelId id) {
        if (plane.channelType(id) != DataStorage::ChannelType_Float)
            return;
        ProcessingToneCurve processor(&table);
        RunProcessor(processor, *toned.channelForWrite(id), *plane.channel(id), progress);
    });
    // The new plane starts with zero channels and the loop writes colours only, so Alpha has to be
    // set to opaque separately.
    const float one = 1.0f;
    FillAlpha(toned, &one);
    plane.swap(toned);
}

void FromProPhoto(PixelPlane& plane, ProgressData* progress)
{
    const DataStorage::RawMatrix m = DataStorage::MatrixMultiply(DataStorage::ColorSpace_sRGB::Instance().FromPCS(),
                                                                 DataStorage::ColorSpace_ProPhoto::Instance().ToPCS());
    // The clamp belongs to this step because the gamma lookup that follows does not clamp its
    // input and throws for values outside its table.
    MatrixTileWorker3Clamped worker(plane, m);
    worker.Run(plane.rect(), progress);
}

void SetGamma(PixelPlane& plane, const DataStorage::raw_1d_function& encoding, ProgressData* progress)
{
    PixelPlane encoded = NewPlaneLike(plane, DataStorage::ChannelType_UInt16);
    // Building the processor samples the encoding curve, so one instance serves all channels.
    ProcessingGamma processor(encoding);
    ForEachColourChannel(ColourChannels(plane), progress, [&](std::size_t, ChannelId id) {
        if (plane.channelType(id) != DataStorage::ChannelType_Float)
            return;
        RunProcessor(processor, *encoded.channelForWrite(id), *plane.channel(id), progress);
    });
    const std::uint16_t opaque = 65535;
    FillAlpha(encoded, &opaque);
    plane.swap(encoded);
}

bool ReadImage(CameraSensor& sensor, PixelPlane& plane, const LibRaw& raw)
{
    // The first flag that is set wins, so a SuperCCD or four-colour sensor goes to its own reader
    // even if isBayer is set as well.
    if (sensor.isFullColor)
        return ReadFullColorImage(sensor, plane, raw);
    if (sensor.isRaf)
        return sensor.isDirectRaf ? ReadDirectRafImage(sensor, plane, raw) : ReadRafImage(sensor, plane, raw);
    if (sensor.isGMCY)
        return ReadGMCYImage(sensor, plane, raw);
    if (sensor.isBayer)
        return ReadBayerImage(sensor, plane, raw);
    qCCritical(FileFormatLog(), "ReadImage: unknown colorspace type");
    return false;
}

int RawDeMosaic(CameraSensor& sensor, PixelPlane& plane, ProgressData* progress)
{
    if (sensor.isFullColor)
        return 0;
    if (!sensor.isBayer) {
        if (!sensor.isGMCY)
            return -1;
        RawDeMosaicGMCY(plane, sensor.cfaPattern, progress);
        return 3;
    }
    // SuperCCD and X-Trans are told apart only inside the isBayer case; without that flag neither
    // is reached. A positive fujiWidth is tested first and wins over isXTrans.
    if (sensor.fujiWidth > 0) {
        const DataStorage::ProgressStage stage(progress);
        if (progress)
            progress->setStepWeight(0.5);
        RawDeMosaicSuperCCD(plane, sensor.cfaPattern, progress);
        if (progress)
            progress->setStepWeight(0.5);
        RawSuperCCDResample(plane, progress);
        return 1;
    }
    if (sensor.isXTrans) {
        RawDeMosaicXTrans(plane, sensor.cfaPattern, progress);
        return 2;
    }
    RawDeMosaicBayer(plane, sensor.cfaPattern, progress);
    return 4;
}

void ScaleRaw(CameraSensor& sensor, PixelPlane& plane, ProgressData* progress)
{
    // The stretch is stored in the sensor, where WriteRawParameters also reads it. For an aspect
    // of 0.5 and 4000 x 1000 pixels the height is the shorter side, so defaultScaleV becomes 2 and
    // the plane 4000 x 2000; equal sides also stretch the height.
    if (sensor.pixelAspect > 0.0f && sensor.pixelAspect < 1.0f && sensor.width > 0 && sensor.height > 0) {
        const float s = 1.0f / sensor.pixelAspect;
        if (sensor.height > sensor.width) {
            sensor.defaultScaleH = s;
            sensor.defaultScaleV = 1.0f;
        } else {
            sensor.defaultScaleH = 1.0f;
            sensor.defaultScaleV = s;
        }
    }
    // Tested apart from the aspect, so scales already stored in the record are applied too.
    if (sensor.defaultScaleH != 1.0f || sensor.defaultScaleV != 1.0f)
        RescalePlane(plane, progress, sensor.defaultScaleH, sensor.defaultScaleV);
}

void ApplyRawOrientation(PixelPlane& plane, std::uint16_t flip)
{
    const int orientation = OrientationOfFlip(flip);
    // Orientation 1 is EXIF's upright case and needs no turning.
    if (orientation != 1)
        ApplyExifOrientation(plane, std::uint16_t(orientation));
}

QVariant PixelPlaneToVariant(const PixelPlane& plane)
{
    // A static local is initialised once, even when several threads arrive together, so later
    // calls skip the registration.
    static const int type = qRegisterMetaType<PixelPlane>("Ilvex::DataStorage::PixelPlane");
    (void)type;
    return QVariant::fromValue(plane);
}

} // namespace Ilvex::Document::FileFormat
