/*
 * Turns the preview embedded in a RAW file into a QImage in display order. ReadEmbeddedThumbnail
 * drives the work on a LibRaw object the caller has opened: it unpacks the data, refuses
 * unsuitable colour counts and formats, decodes a JPEG or copies an 8-bit bitmap, fits the result
 * to the wanted side and turns it last. A step that fails ends the call with a null image, so
 * callers test for that rather than catch an error.
 */
#include "document/fileformat/raw/RawThumbnail.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/raw/LibRawCompat.h"

#include <QTransform>

#include <cstring>
#include <limits>
#include <memory>

namespace Ilvex::Document::FileFormat {

namespace {

// LibRaw allocates the block, so LibRaw has to free it; as the deleter of a unique_ptr this also
// covers the early returns.
struct MemImageRelease {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// An 8-bit bitmap thumbnail: rows of width x colours bytes, packed. Its
// length is checked against the sides, since QImage rows are padded and a
// short buffer would be read past its end.
QImage BitmapThumbnail(const libraw_thumbnail_t& thumb)
{
    // 64-bit sides keep the product exact: 65535 x 65535 x 3 is about 12.9 billion, which would
    // wrap in 32 bits and let a short buffer pass.
    const std::int64_t width = thumb.twidth;
    const std::int64_t height = thumb.theight;
    const std::int64_t colours = thumb.tcolors;
    if (width <= 0 || height <= 0 || std::int64_t(thumb.tlength) < width * height * colours) {
        qCCritical(FileFormatLog(), "Bad bitmap thumbnail: %lldx%lld, %lld colours, %u bytes",
                   static_cast<long long>(width), static_cast<long long>(height),
                   static_cast<long long>(colours), thumb.tlength);
        return {};
    }
    QImage image(int(width), int(height), colours == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // A 5-pixel RGB row has 15 bytes here but 16 in the QImage, so rows are copied one at a time;
    // a single copy would shear the picture.
    const std::size_t rowBytes = std::size_t(width * colours);
    for (int y = 0; y < int(height); ++y)
        std::memcpy(image.scanLine(y), thumb.thumb + std::size_t(y) * rowBytes, rowBytes);
    return image;
}

// Null means the format is not one of these, which the caller logs as unknown. JPEG and 8-bit
// bitmap also give null, so they must be tested first.
const char* RefusedFormatName(int format)
{
    switch (format) {
    case LIBRAW_THUMBNAIL_BITMAP16:
        return "LIBRAW_THUMBNAIL_BITMAP16";
    case LIBRAW_THUMBNAIL_LAYER:
        return "LIBRAW_THUMBNAIL_LAYER";
    case LIBRAW_THUMBNAIL_ROLLEI:
        return "LIBRAW_THUMBNAIL_ROLLEI";
    case LibRawCompat::kThumbnailH265:
        return "LIBRAW_THUMBNAIL_H265";
    default:
        return nullptr;
    }
}

} // namespace

int OrientationOfFlip(std::uint16_t flip)
{
    // Indexed by flip. Flip 3 sets both mirror bits, which together make a half turn, hence
    // orientation 3.
    static constexpr int kOrientation[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip < 8 ? kOrientation[flip] : 1;
}

QImage ApplyFlip(const QImage& image, std::uint16_t flip)
{
    if (image.isNull())
        return image;
    switch (OrientationOfFlip(flip)) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5: // transpose: a quarter turn clockwise, then mirrored left to right
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // transverse
        // The top-left pixel goes to the bottom left, then to the bottom right, as a transverse
        // needs.
        return image.transformed(QTransform().rotate(-90)).mirrored(true, false);
    case 8:
        return image.transformed(QTransform().rotate(-90));
    default:
        return image;
    }
}

QImage ReadEmbeddedThumbnail(LibRaw& raw, int maxSide, std::uint16_t flip)
{
    if (const int result = raw.unpack_thumb(); result != LIBRAW_SUCCESS) {
        // A file without a thumbnail is common and no fault.
        if (result == LIBRAW_NO_THUMBNAIL)
            qCInfo(FileFormatLog(), "Open thumbnail: %s", libraw_strerror(result));
        else
            qCCritical(FileFormatLog(), "Open thumbnail: %s", libraw_strerror(result));
        return {};
    }
    int errorCode = 0;
    // Needs the data unpacked above. The block is only tested for null; the decoding below reads
    // raw.imgdata.thumbnail, which belongs to raw.
    const std::unique_ptr<libraw_processed_image_t, MemImageRelease> memory(raw.dcraw_make_mem_thumb(&errorCode));
    if (!memory) {
        qCCritical(FileFormatLog(), "Null thumbnail, error code = %d", errorCode);
        return {};
    }
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    if (!thumb.thumb) {
        qCCritical(FileFormatLog(), "thumbData.thumb is nullptr");
        return {};
    }
    if (thumb.tcolors != 1 && thumb.tcolors != 3) {
        qCCritical(FileFormatLog(), "thumbData.tcolors = %d", thumb.tcolors);
        return {};
    }
    QImage image;
    const int format = int(thumb.tformat);
    if (format == LIBRAW_THUMBNAIL_JPEG) {
        // The length is cast to int, so one above 2147483647 is refused before the cast could make
        // it negative.
        if (thumb.tlength > unsigned(std::numeric_limits<int>::max())
            || !image.loadFromData(reinterpret_cast<const uchar*>(thumb.thumb), int(thumb.tlength)))
            image = QImage();
    } else if (format == LIBRAW_THUMBNAIL_BITMAP) {
        image = BitmapThumbnail(thumb);
    } else if (const char* name = RefusedFormatName(format)) {
        qCCritical(FileFormatLog(), "Unexpected thumbnail format: %s", name);
        return {};
    } else {
        qCCritical(FileFormatLog(), "Unknown thumbnail format = %d", format);
        return {};
    }
    if (image.isNull())
        return image;
    // The box is square, so fitting before the turn is as good as after: with maxSide 150, 600 x
    // 400 becomes 150 x 100, then perhaps 100 x 150. Smaller images are enlarged.
    if (maxSide > 0)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    return ApplyFlip(image, flip);
}

} // namespace Ilvex::Document::FileFormat
