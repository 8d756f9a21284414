/*
 * Handles a plain uncompressed image layout whose identity (magic, extension, filter, id, limits)
 * comes from a traits value, so one class can pose as several formats. Save and LoadPlane mirror
 * each other: the first interleaves the plane's channels behind the header, the second checks that
 * header and takes the samples apart again. TinyFile builds the same layout without a format
 * object, so a change to the header or sample order has to be made in all three. The public fields
 * of the format are read during the calls, so a test sets them beforehand.
 */
#pragma once

// Small formats for the tests of the format manager, its dialogs and the
// load fuzzer: a magic, a header of width, height (16-bit little-endian)
// and a channel code (1 grey, 3 RGB, 4 RGB with alpha), then 8-bit samples
// pixel by pixel. They carry real extensions and filter texts where the
// manager parses them, and switches that make a load or a write fail.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace TestSupport {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

// A request without settings; its page has a child when asked.
class TinyOptions : public FileSaveOptionsBase {
public:
    // Without withPage the page stays as the base class left it. With it the page is a parentless
    // widget, empty unless pageWithChild is set too.
    TinyOptions(FileFormatBase* format, std::uint32_t present, std::uint32_t lost, const QString& group,
                bool withPage, bool pageWithChild)
        : FileSaveOptionsBase(format, present, lost, group)
    {
        usedFeatures = present;
        if (withPage) {
            auto* widget = new QWidget;
            widget->setObjectName(QStringLiteral("TinyPage"));
            if (pageWithChild) {
                auto* layout = new QVBoxLayout(widget);
                layout->addWidget(new QLabel(QStringLiteral("Tiny options"), widget));
            }
            page = widget;
        }
    }
};

// Filled by position in the functions at the end, so the order of the fields matters. The two text
// pointers are kept as they are and must outlive the format; string literals do.
struct TinyTraits {
    QByteArray magic;
    const char* extension;
    const char* filter;
    FormatId id;
    std::uint32_t capabilities = 0xF;
    std::uint32_t maxSize = 0xFFFFFFFFu;
};

class TinyFormat : public FileFormatBase {
public:
    explicit TinyFormat(TinyTraits traits) : traits_(std::move(traits)) {}

    // Switches of the tests.
    bool loadEmpty = false;      // LoadPlane succeeds with an empty plane
    // Negative switches the failure off; 0 already fails, with nothing written. throwUnknown has
    // an effect only when this is 0 or more.
    int failWriteAfter = -1;     // Save throws after this many bytes
    bool throwUnknown = false;   // the failure is no FileFormatError
    bool pageWithChild = true;
    int saveColorModel = 0;      // 0: as given
    int loads = 0;               // LoadPlane calls

    bool ReservedQuery() override { return false; }
    const char* GetExtension() override { return traits_.extension; }
    const char* GetFilter() override { return traits_.filter; }
    bool CheckFile(QIODevice* device) override
    {
        return CheckSignature(device, traits_.magic.constData(), int(traits_.magic.size()));
    }
    std::uint32_t GetCapabilities() override { return traits_.capabilities; }
    std::uint32_t GetMaxSize() override { return traits_.maxSize; }
    FormatId GetFormatId() override { return traits_.id; }
    int GetSaveColorModel(int model) override { return saveColorModel ? saveColorModel : model; }

    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage*, DataStorage::BaseProgressData*) override
    {
        // Counted before anything is checked, so refused and damaged files count too.
        ++loads;
        return Guarded("TinyFormat::LoadPlane", Report::Logged, [&] {
            if (!CheckFile(device))
                return false;
            // An absolute seek: the header is read from just behind the magic, wherever the
            // signature check left the device.
            device->seek(traits_.magic.size());
            unsigned char header[5];
            if (device->read(reinterpret_cast<char*>(header), 5) != 5)
                throw FileFormatError(QCoreApplication::translate("FileFormat", "Damaged file!"));
            // Low byte first: the bytes 0x2C 0x01 give 44 + 256 = 300.
            const int width = header[0] | header[1] << 8;
            const int height = header[2] | header[3] << 8;
            const int code = header[4];
            // Comes after the header read, so a file cut off inside its header still fails, while
            // a bad size or channel code does not matter here. Profile and metadata stay untouched
            // on this path.
            if (loadEmpty) {
                plane = DataStorage::PixelPlane();
                return true;
            }
            std::uint32_t mask = 0;
            std::vector<ChannelId> ids;
            if (code == 1)
                ids = {ChannelId_Gray};
            else if (code == 3)
                ids = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
            else if (code == 4)
                ids = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
            else
                throw FileFormatError(QCoreApplication::translate("FileFormat", "Damaged file!"));
            // Checked before anything is allocated from the size. It caps the samples at 512 * 512
            // * 4 = 1048576 bytes, which also keeps the int index into them below from
            // overflowing.
            if (width == 0 || height == 0 || width > 512 || height > 512)
                throw FileFormatError(QCoreApplication::translate("FileFormat", "Damaged file!"));
            for (ChannelId id : ids)
                mask |= channelBit(id);
            const qint64 count = qint64(width) * height * qint64(ids.size());
            const QByteArray samples = device->read(count);
            // A short file is refused; bytes after the last sample are ignored.
            if (samples.size() != count)
                throw FileFormatError(QCoreApplication::translate("FileFormat", "Damaged file!"));
            DataStorage::PixelPlane result(mask, DataStorage::ChannelType_UInt8, ISize(width, height));
            // Holds one whole channel, not one line, and is filled anew for each channel.
            std::vector<std::uint8_t> row(size_t(width) * size_t(height));
            for (size_t c = 0; c < ids.size(); ++c) {
                // Picks every n-th sample for n channels: in an RGB file, green (c = 1) of pixel 2
                // is at 2 * 3 + 1 = 7.
                for (qint64 i = 0; i < qint64(width) * height; ++i)
                    row[size_t(i)] = std::uint8_t(samples[int(i * qint64(ids.size()) + qint64(c))]);
                DataStorage::setData(*result.channelForWrite(ids[c]), IRect(0, 0, width, height), row.data(),
                                     unsigned(width));
            }
            // Assigned only once everything has been read, so a damaged file leaves the caller's
            // plane and profile as they were.
            plane = result;
            profile.reset();
            if (metaData)
                metaData->GetSectionForWrite("/TMP/FileHints")->SetValue("FileFormat", QString::fromLatin1(traits_.extension));
            return true;
        });
    }

    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override
    {
        // The pointer is tested first, so without metadata the device is not read at all.
        return metaData && CheckFile(device);
    }

    SaveOptionsRef CreateSaveOptions(int, int, const ISize&, std::uint32_t present, std::uint32_t lost,
                                     const QString& group) override
    {
        return SaveOptionsRef(new TinyOptions(this, present, lost, group, false, false));
    }
    SaveOptionsRef CreateSaveOptionsWithPage(int, int, const ISize&, std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override
    {
        return SaveOptionsRef(new TinyOptions(this, present, lost, group, true, pageWithChild));
    }

    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData*) override
    {
        // The options must already carry an open device and the plane; neither is checked here.
        return Guarded("TinyFormat::Save", Report::Logged, [&] {
            QIODevice* device = options->device;
            const DataStorage::PixelPlane& plane = options->plane;
            std::vector<ChannelId> ids;
            // This order becomes the sample order in the file and has to match the id lists in
            // LoadPlane, which knows the channels by position alone.
            for (ChannelId id : {ChannelId_Gray, ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
                if (plane.hasChannel(id))
                    ids.push_back(id);
            QByteArray bytes = traits_.magic;
            const int w = plane.width();
            const int h = plane.height();
            bytes.append(char(w & 255)).append(char(w >> 8)).append(char(h & 255)).append(char(h >> 8));
            // The number of channels found serves as the code: red, green and blue give 3.
            bytes.append(char(ids.size() == 1 ? 1 : ids.size()));
            std::vector<std::vector<std::uint8_t>> channels;
            for (ChannelId id : ids) {
                std::vector<std::uint8_t> data(size_t(w) * size_t(h));
                DataStorage::getData(*plane.channel(id), IRect(0, 0, w, h), data.data(), unsigned(w));
                channels.push_back(std::move(data));
            }
            // Pixel by pixel, the reverse of the split in LoadPlane: all channels of pixel 0 come
            // first, then those of pixel 1.
            for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
                for (const auto& c : channels)
                    bytes.append(char(c[i]));
            // The first bytes really reach the device, so the caller is left with a partial file:
            // with a 4-byte magic, a value of 6 leaves the magic and the width. It throws even
            // when the value exceeds the length of the file.
            if (failWriteAfter >= 0) {
                device->write(bytes.left(failWriteAfter));
                if (throwUnknown)
                    throw std::runtime_error("disk gone");
                throw FileFormatError(QStringLiteral("Write failed"));
            }
            // Catches a short write as well as the -1 of a failed one.
            if (device->write(bytes) != bytes.size())
                throw FileFormatError(device->errorString());
            return true;
        });
    }

private:
    TinyTraits traits_;
};

// The file bytes of an 8-bit image in a tiny format.
inline QByteArray TinyFile(const QByteArray& magic, int width, int height, int code, std::uint8_t value)
{
    // Here code is also the number of bytes per pixel: 2 x 3 pixels with code 3 and a 4-byte magic
    // give 4 + 5 + 18 = 27 bytes. Nothing is validated, so a code of 2 gives a file of consistent
    // length that LoadPlane refuses.
    QByteArray bytes = magic;
    bytes.append(char(width & 255)).append(char(width >> 8)).append(char(height & 255)).append(char(height >> 8));
    bytes.append(char(code));
    bytes.append(QByteArray(width * height * code, char(value)));
    return bytes;
}

// The real filter texts of the formats the manager parses.
inline constexpr const char* PngFilter = "Portable Network Graphics (*.png)";
inline constexpr const char* JpegFilter = "Joint Photographic Experts Group (*.jpg *.jpeg)";
inline constexpr const char* TgaFilter = "Truevision Graphics Adapter (*.tga)";
inline constexpr const char* IlvexFilter = "ILVEX Document (*.ilvex)";
// The two literals join into one text; the space that ends the first keeps *.mrw and *.nef apart.
inline constexpr const char* RawFilter =
    "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw "
    "*.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)";

// The five magics begin with different bytes, so no file can carry two of them. Where the last
// value is left out, maxSize keeps its default of 0xFFFFFFFF.
inline TinyTraits PngLike() { return {QByteArray("\x89PNG", 4), "png", PngFilter, FormatId_PNG, 0xF}; }
inline TinyTraits JpegLike() { return {QByteArray("\xFF\xD8\xFF", 3), "jpg", JpegFilter, FormatId_JPEG, 0x1B, 65535}; }
inline TinyTraits TgaLike() { return {QByteArray("TGA!", 4), "tga", TgaFilter, FormatId_TGA, 0x7, 64535}; }
inline TinyTraits IlvexLike() { return {QByteArray("ILVX", 4), "ilvex", IlvexFilter, FormatId_Native, 0x7FFFFFFF}; }
inline TinyTraits RawLike() { return {QByteArray("RAW!", 4), "raw", RawFilter, FormatId_RAW, 0x11}; }

} // namespace TestSupport
