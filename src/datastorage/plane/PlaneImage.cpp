#include "datastorage/plane/PlaneImage.h"

#include "cmm/converters/ConversionEntry.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/resample/Resample.h"

#include <QColor>
#include <QImage>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace Ilvex::DataStorage {

namespace {

constexpr std::uint32_t bit(ChannelId id) { return channelBit(int(id)); }

// Channels of ids 1..30, the ones a thumbnail looks at.
constexpr std::uint32_t ThumbnailIds = 0x7ffffffeu;
// Ids 1..17: colour channels, Alpha and the channels a picture of a plane
// may carry beside them.
constexpr std::uint32_t ImageIds = 0x3fffeu;

// Rounds half away from zero into an int, saturating (NaN gives 0).
int roundToInt(double v)
{
    const double r = std::round(v);
    if (!(r > double(INT_MIN)))
        return r < 0.0 ? INT_MIN : 0;
    if (r >= double(INT_MAX))
        return INT_MAX;
    return int(r);
}

// A QImage whose allocation failed is null; everything here that writes
// into new images relies on their memory being there.
QImage newImage(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

QVector<QRgb> grayRamp()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// Byte-wise floor((a + b) / 2) of two 32-bit pixels, alpha included: the
// common bits plus half of the differing ones, with no carry across bytes.
inline std::uint32_t average(std::uint32_t a, std::uint32_t b)
{
    return (a & b) + (((a ^ b) & 0xfefefefeu) >> 1);
}

// ---- samples to table indices ------------------------------------------------

inline int indexOf(std::uint8_t v) { return v; }
inline int indexOf(std::uint16_t v) { return v / 257; }
// Out-of-range samples would index outside the table: they are clamped,
// and NaN reads as 0.
inline int indexOf(float x)
{
    const float p = x * 255.0f;
    if (!(p > 0.0f))
        return 0;
    if (p >= 255.0f)
        return 255;
    return int(std::round(p));
}
inline int indexOf(double x)
{
    const double p = x * 255.0;
    if (!(p > 0.0))
        return 0;
    if (p >= 255.0)
        return 255;
    return int(std::round(p));
}

// Maps every sample of the channel through the table into the RGB32 image,
// tile by tile in row-major order; uniform tiles take one look-up.
template <class T>
void mapChannel(QImage& image, const DataChannel& channel, const std::uint32_t* table)
{
    DataChannel::TileReadOnly cursor(channel);
    const int tilesX = channel.tilesX();
    const int tilesY = channel.tilesY();
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const int slot = ty * tilesX + tx;
            const IRect area = channel.validTileRect(slot);
            if (area.isEmpty())
                continue;
            cursor.switchTo(slot);
            if (!cursor.isOnTile())
                continue;
            if (cursor.tile()->rawState() == DataChannel::TileState_Uniform) {
                T value;
                cursor.value(&value);
                const std::uint32_t pixel = table[indexOf(value)];
                for (int y = area.top; y < area.bottom; ++y) {
                    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
                    std::fill(row + area.left, row + area.right, pixel);
                }
                continue;
            }
            const T* samples = cursor.dataAs<T>();
            for (int y = area.top; y < area.bottom; ++y) {
                const T* in = samples + (y & TileMask) * TileSize;
                auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + area.left;
                for (int x = 0, n = area.width(); x < n; ++x)
                    row[x] = table[indexOf(in[x])];
            }
        }
    }
}

// A plane of the given size with the channels of ids, each of the type of
// the plane's channel of the same id, the plane's palette and profile.
PixelPlane planeLike(const PixelPlane& plane, std::uint32_t ids, const ISize& size)
{
    int first = 0;
    while (!(ids & channelBit(first)))
        ++first;
    PixelPlane reduced(ids, plane.channelType(ChannelId(first)), size, plane.profile());
    for (int id = first + 1; id < PixelPlane::MaxChannels; ++id) {
        if (!(ids & channelBit(id)))
            continue;
        const ChannelType type = plane.channelType(ChannelId(id));
        if (reduced.channelType(ChannelId(id)) != type)
            reduced.setChannelType(ChannelId(id), type);
    }
    // Nearest-neighbour samples stay valid palette indices.
    reduced.setPalette(plane.palette());
    return reduced;
}

// A copy of the plane at the given size, each channel of ids 1..16 filled by
// nearest neighbour from the plane's channel of the same id and type; other
// present ids stay zero. Each channel keeps its own sample type, so planes
// whose channels differ in type reduce as well.
PixelPlane reducedPlane(const PixelPlane& plane, std::uint32_t ids, const ISize& size)
{
    PixelPlane reduced = planeLike(plane, ids, size);
    for (int id = 0; id <= int(ChannelId_Extra); ++id) {
        if (!(ids & channelBit(id)))
            continue;
        const DataChannel* src = plane.channel(ChannelId(id));
        DataChannel* dst = reduced.channelForWrite(ChannelId(id));
        if (src && dst)
            resampleNearest(*dst, *src, IRect(0, 0, dst->width(), dst->height()),
                            IRect(0, 0, src->width(), src->height()), nullptr);
    }
    return reduced;
}

// The size planeThumbnail reduces the plane to by nearest neighbour first,
// or an empty size when it takes no such step.
ISize reductionSize(const PixelPlane& plane, std::uint32_t ids, int maxSide)
{
    if (ids == 0 || (ids & (ids - 1)) == 0)
        return ISize(0, 0);
    const int w = plane.width(), h = plane.height();
    if (w <= 0 || h <= 0 || std::max(w, h) <= 2 * std::int64_t(maxSide))
        return ISize(0, 0);
    int tw = 0, th = 0;
    thumbnailSize(w, h, maxSide, tw, th);
    return ISize(2 * tw, 2 * th);
}

// An indexed plane shown in 32 bits: the palette's colours with the plane's
// alpha (opaque without an Alpha channel).
void expandPalette(QImage& image, const PixelPlane& plane, const DataPalette& palette)
{
    const PixelFormat::Entry entries[] = {{ChannelId_Indexed, ChannelType_UInt8},
                                          {ChannelId_None, ChannelType_UInt8},
                                          {ChannelId_None, ChannelType_UInt8},
                                          {ChannelId_Alpha, ChannelType_UInt8},
                                          {ChannelId(-1), ChannelType_UInt8}};
    const PixelFormat layout(entries);
    tGetData(plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()), layout);
    const int count = int(std::clamp<std::int64_t>(palette.count, 0, DataPalette::MaxEntries));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* px = reinterpret_cast<const std::uint8_t*>(row + x);
            const int index = px[0];
            const std::uint32_t colour = index < count ? palette.entries[index] : 0u;
            row[x] = (std::uint32_t(px[3]) << 24) | (colour & 0x00ffffffu);
        }
    }
}

} // namespace

// ---- sizes and scaling ----------------------------------------------------------

void thumbnailSize(int w, int h, int maxSide, int& outW, int& outH)
{
    const int limit = std::max(1, maxSide);
    if (w <= 0 || h <= 0) {
        outW = outH = limit;
        return;
    }
    const double a = double(w) / double(h);
    if (a >= 1.0) {
        outW = limit;
        outH = std::max(1, roundToInt(double(limit) / a));
    } else {
        outW = std::max(1, roundToInt(a * double(limit)));
        outH = limit;
    }
}

QImage scaleImageToFit(const QImage& src, int maxSide)
{
    if (src.isNull())
        return QImage();
    const int m = std::max(src.width(), src.height());
    if (m == maxSide)
        return src;
    const double s = double(maxSide) / double(m);
    return scaleImage(src, roundToInt(src.width() * s), roundToInt(src.height() * s));
}

QImage scaleImage(const QImage& src, int width, int height)
{
    QImage s = src;
    if (s.format() != QImage::Format_RGB32 && s.format() != QImage::Format_ARGB32)
        s = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (s.isNull())
        return QImage();

    const int w = std::max(1, width);
    const int h = std::max(1, height);
    QImage out = newImage(w, h, s.format());

    // 8.8 fixed-point steps through the source; two samples per axis, a
    // quarter and three quarters into each output pixel's footprint.
    const std::int64_t sw = s.width(), sh = s.height();
    const std::int64_t dx = sw * 256 / w;
    const std::int64_t dy = sh * 256 / h;
    std::vector<int> colA(static_cast<std::size_t>(w));
    std::vector<int> colB(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        const std::int64_t xa = dx / 4 + i * dx;
        const std::int64_t xb = (3 * dx) / 4 + i * dx;
        colA[std::size_t(i)] = int(std::min<std::int64_t>(xa >> 8, sw - 1));
        colB[std::size_t(i)] = int(std::min<std::int64_t>(xb >> 8, sw - 1));
    }
    for (int j = 0; j < h; ++j) {
        const std::int64_t ya = dy / 4 + j * dy;
        const std::int64_t yb = ya + dy / 2;
        const auto* a = reinterpret_cast<const std::uint32_t*>(s.constScanLine(int(std::min<std::int64_t>(ya >> 8, sh - 1))));
        const auto* b = reinterpret_cast<const std::uint32_t*>(s.constScanLine(int(std::min<std::int64_t>(yb >> 8, sh - 1))));
        if (!a || !b)
            break;
        auto* o = reinterpret_cast<std::uint32_t*>(out.scanLine(j));
        for (int i = 0; i < w; ++i) {
            const int xa = colA[std::size_t(i)], xb = colB[std::size_t(i)];
            o[i] = average(average(a[xa], a[xb]), average(b[xa], b[xb]));
        }
    }
    return out;
}

// ---- channels -----------------------------------------------------------------------

void channelToImage(QImage& out, const DataChannel& channel, const QColor& from, const QColor& to)
{
    if (channel.width() <= 0 || channel.height() <= 0) {
        out = QImage();
        return;
    }
    const ChannelType type = channel.type();
    if (!isBuiltinType(type))
        return;

    const QRgb f = from.rgba();
    const QRgb t = to.rgba();
    const int fc[4] = {qAlpha(f), qRed(f), qGreen(f), qBlue(f)};
    const int tc[4] = {qAlpha(t), qRed(t), qGreen(t), qBlue(t)};
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        std::uint32_t entry = 0;
        for (int c = 0; c < 4; ++c)
            entry = (entry << 8) | std::uint32_t((255 * fc[c] + i * (tc[c] - fc[c]) + 127) / 255);
        table[i] = entry;
    }

    QImage image = newImage(channel.width(), channel.height(), QImage::Format_RGB32);
    switch (type) {
    case ChannelType_UInt8:
        mapChannel<std::uint8_t>(image, channel, table);
        break;
    case ChannelType_UInt16:
        mapChannel<std::uint16_t>(image, channel, table);
        break;
    case ChannelType_Float:
        mapChannel<float>(image, channel, table);
        break;
    case ChannelType_Double:
        mapChannel<double>(image, channel, table);
        break;
    }
    out = image;
}

bool channelThumbnail(QImage& out, const DataChannel& channel, const QColor& high, int maxSide)
{
    const int w = channel.width(), h = channel.height();
    if (w <= 0 || h <= 0) {
        out = QImage();
        return true;
    }
    const std::int64_t m = std::max(w, h);
    if (m <= maxSide) {
        channelToImage(out, channel, Qt::black, high);
        return true;
    }
    int tw = 0, th = 0;
    thumbnailSize(w, h, maxSide, tw, th);
    QImage rendered;
    if (m > 2 * std::int64_t(maxSide)) {
        DataChannel reduced(ISize(2 * tw, 2 * th), channel.type());
        resampleNearest(reduced, channel, IRect(0, 0, 2 * tw, 2 * th), IRect(0, 0, w, h), nullptr);
        channelToImage(rendered, reduced, Qt::black, high);
    } else {
        channelToImage(rendered, channel, Qt::black, high);
    }
    out = scaleImageToFit(rendered, maxSide);
    return true;
}

// ---- planes ---------------------------------------------------------------------------

bool planeToImage(QImage& out, const ProfilePtr& target, const PixelPlane& plane, bool forceRgb)
{
    if (plane.width() <= 0 || plane.height() <= 0) {
        out = QImage();
        return true;
    }

    PixelFormat format = plane.pixelFormat(ImageIds);
    const std::uint32_t present = format.channelMask();
    QImage::Format imageFormat;
    QVector<QRgb> table;
    if (!forceRgb && (present & bit(ChannelId_Indexed))) {
        imageFormat = QImage::Format_Indexed8;
        if (const DataPalette* palette = plane.palette().get()) {
            const int count = int(std::clamp<std::int64_t>(palette->count, 0, DataPalette::MaxEntries));
            table.resize(count);
            for (int i = 0; i < count; ++i)
                table[i] = palette->entries[i];
        } else {
            // An index channel without colours: show the indices.
            table = grayRamp();
        }
    } else if (!forceRgb && (present & bit(ChannelId_Gray))) {
        if (!(present & bit(ChannelId_Alpha))) {
            imageFormat = QImage::Format_Indexed8;
        } else if (plane.channel(ChannelId_Alpha)->isUniform(nullptr)) {
            format.remove(ChannelId_Alpha);
            imageFormat = QImage::Format_Indexed8;
        } else {
            imageFormat = QImage::Format_ARGB32;
        }
        if (imageFormat == QImage::Format_Indexed8)
            table = grayRamp();
    } else if (!forceRgb && format.count() == 1) {
        imageFormat = QImage::Format_Indexed8;
        table = grayRamp();
    } else {
        imageFormat = (present & bit(ChannelId_Alpha)) ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }

    QImage image = newImage(plane.width(), plane.height(), imageFormat);
    const bool eightBit = imageFormat == QImage::Format_Indexed8;
    if (eightBit)
        image.setColorTable(table);

    // Only Alpha of the extra channels belongs in a 32-bit pixel; left in
    // the converter's input, a Mask or Selection would land in the alpha
    // byte of a plane without Alpha.
    if (!eightBit)
        for (int id = int(ChannelId_Mask); id <= int(ChannelId_VMask); ++id)
            format.remove(ChannelId(id));

    const std::uint32_t colours = plane.channelMask(ColorChannelsMask);
    if (!eightBit && colours == bit(ChannelId_Indexed) && plane.palette()) {
        // The colour engine has no indexed colour space; the palette gives
        // the colours.
        expandPalette(image, plane, *plane.palette());
        out = image;
        return true;
    }

    const PixelFormat dstLayout =
        eightBit ? PixelFormat({format.entry(0).id}, ChannelType_UInt8) : PixelFormat::bgra8;
    sXFormOptions options;
    options.intent = 0; // perceptual
    const CMM::cProcessing::ptr_t processing =
        CreateCMMProcessing(format, plane.profile(), dstLayout, target, options);
    if (processing) {
        plane.getDataConverted(plane.rect(), image.bits(), unsigned(image.bytesPerLine()), *processing);
    } else {
        // Reading by ChannelId writes only the components the plane has:
        // start from opaque black so that a plane lacking red, green or
        // blue leaves defined bytes.
        if (!eightBit && (colours & (bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue)))
                             != (bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue)))
            image.fill(0xff000000u);
        tGetData(plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()), dstLayout);
    }
    out = image;
    return true;
}

bool planeThumbnail(QImage& out, const PixelPlane& plane, int maxSide)
{
    const std::uint32_t ids = plane.channelMask(ThumbnailIds);
    if (ids != 0 && (ids & (ids - 1)) == 0) {
        int id = 1;
        while (!(ids & channelBit(id)))
            ++id;
        return channelThumbnail(out, *plane.channel(ChannelId(id)), Qt::white, maxSide);
    }

    const int w = plane.width(), h = plane.height();
    if (w <= 0 || h <= 0) {
        out = QImage();
        return true;
    }
    const std::int64_t m = std::max(w, h);
    if (m <= maxSide) {
        planeToImage(out, ProfilePtr(), plane, true);
        return true;
    }
    const ISize reduction = reductionSize(plane, ids, maxSide);
    if (reduction.width > 0)
        return thumbnailOfReduced(out, reducedPlane(plane, ids, reduction), maxSide);
    QImage rendered;
    planeToImage(rendered, ProfilePtr(), plane, true);
    out = scaleImageToFit(rendered, maxSide);
    return true;
}

PixelPlane thumbnailReductionPlane(const PixelPlane& plane, int maxSide)
{
    const std::uint32_t ids = plane.channelMask(ThumbnailIds);
    const ISize reduction = reductionSize(plane, ids, maxSide);
    return reduction.width > 0 ? planeLike(plane, ids, reduction) : PixelPlane();
}

bool thumbnailOfReduced(QImage& out, const PixelPlane& reduced, int maxSide)
{
    QImage rendered;
    planeToImage(rendered, ProfilePtr(), reduced, true);
    out = scaleImageToFit(rendered, maxSide);
    return true;
}

// ---- recolouring ------------------------------------------------------------------

void convertImageToProfile(QImage& image, const ProfilePtr& target, const sXFormOptions& options)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

    cManagerCMM_Profile* registry = cManagerCMM_Profile::Instance();
    if (!registry)
        return; // process exit
    const CMM::cProfile::ptr_t source = registry->GetProfile(cManagerCMM_Profile::DefaultProfileName(ColorSpace_RGB));
    const CMM::cProcessing::ptr_t processing =
        CreateCMMProcessing(PixelFormat::bgra8, source, PixelFormat::bgra8, target, options);
    if (!processing)
        return;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.scanLine(y);
        processing->Convert(row, row, width);
    }
}

} // namespace Ilvex::DataStorage
