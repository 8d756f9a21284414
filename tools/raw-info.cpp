// Prints what the RAW import learns of a camera file before developing it:
// LibRaw's identity of the file, the sensor record after the sensor
// read-out, the white point with its temperatures and multipliers, and the
// development parameters ("FILTER_Raw"). With --thumb it writes the
// embedded thumbnail, turned for display, and with --mosaic the raw plane
// as a 16-bit PNG (the first three channels):
//   raw-info FILE [--thumb T.png] [--mosaic M.png]

#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawParameters.h"
#include "document/fileformat/raw/RawSession.h"
#include "document/fileformat/raw/RawThumbnail.h"
#include "document/fileformat/raw/RawWhitePoint.h"
#include "document/fileformat/raw/SensorReaders.h"

#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <exception>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// The stream is a parameter because the same text serves two cases: main passes this function to
// the argument helpers, and prints it to stderr itself when the file count is wrong.
void usage(std::FILE* to)
{
    std::fprintf(to, "usage: raw-info FILE [--thumb T.png] [--mosaic M.png]\n");
}

// The message goes to stderr, so the report on stdout stays free of errors. The fixed result 1
// lets main end any failed step with "return fail(...)".
int fail(const QString& message)
{
    std::fprintf(stderr, "raw-info: %s\n", qPrintable(message));
    return 1;
}

// Takes any range whose elements convert to double, so integer levels and floating-point
// multipliers share one path. Six significant digits are kept: 0.123456789 prints as 0.123457 and
// 1234567 as 1.23457e+06. An empty range gives an empty string.
template <class T>
QString List(const T& values)
{
    QStringList out;
    for (const auto& v : values)
        out << QString::number(double(v), 'g', 6);
    return out.join(' ');
}

void Line(const char* label, const QString& value)
{
    std::fprintf(stdout, "%s: %s\n", label, qPrintable(value));
}

// Walks the tree depth first and prints a node's own data before its child containers. Each level
// adds "/name" to the path, so a value two levels down prints as "/outer/inner/item: value". The
// node is dereferenced at once and must not be null.
void PrintTree(const ContainerNodePtr& node, const QString& path)
{
    const QString here = path + "/" + QString::fromUtf8(node->name);
    for (const DataNodePtr& d : node->data) {
        QStringList values;
        for (const QVariant& v : d->values)
            values << v.toString();
        std::fprintf(stdout, "%s/%s: %s\n", qPrintable(here), d->name.constData(), qPrintable(values.join(' ')));
    }
    for (const ContainerNodePtr& c : node->containers)
        PrintTree(c, here);
}

// Turns the plane into a picture with three colour words per pixel, whatever number of channels it
// holds. The result is null when the image cannot be allocated.
QImage MosaicImage(const DataStorage::PixelPlane& plane, bool grey)
{
    const int w = plane.width(), h = plane.height();
    // This format has four 16-bit words per pixel, which is why the loop below steps by 4 * x and
    // has a fourth word to fill.
    QImage image(w, h, QImage::Format_RGBX64);
    if (image.isNull())
        return image;
    const std::uint32_t mask = grey ? 0x2u : plane.channelMask(0x1FFEu);
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_UInt16);
    // The cast comes first so that the whole product is computed in size_t. A plane of 30000 x
    // 20000 with 4 channels needs 2,400,000,000 samples, which is more than an int holds.
    std::vector<std::uint16_t> samples(std::size_t(w) * h * std::size_t(format.count()));
    if (!samples.empty())
        DataStorage::tGetData(plane, IRect(0, 0, w, h), samples.data(), 0, format);
    const int n = format.count();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Samples are interleaved with no padding between rows: pixel (x, y) starts at (y * w
            // + x) * n. With w = 100 and n = 3, pixel (2, 1) starts at sample 306.
            const std::uint16_t* p = samples.data() + (std::size_t(y) * w + x) * n;
            // Fills red, green and blue from the channels there are. One channel is repeated three
            // times as grey, two channels give 0, 1, 1, and with four channels the last one is
            // left out.
            for (int k = 0; k < 3; ++k)
                row[4 * x + k] = p[n == 1 ? 0 : std::min(k, n - 1)];
            // The format requires its unused fourth word to be 65535.
            row[4 * x + 3] = 0xFFFF;
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    QCoreApplication app(argc, argv);
    ToolArgs parsed;
    if (const auto exitCode = startTool({QStringLiteral("--thumb"), QStringLiteral("--mosaic")}, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() != 1) {
        usage(stderr);
        return fail(QStringLiteral("expected one input file"));
    }
    // Both output paths are checked before the input is opened, so a refused path costs no
    // decoding.
    if (const QString refused =
            OutputsRefusal({parsed.value(QStringLiteral("--thumb")), parsed.value(QStringLiteral("--mosaic"))});
        !refused.isEmpty())
        return fail(refused);
    QFile file(parsed.files[0]);
    if (QString why; !openToolInput(file, why))
        return fail(QStringLiteral("cannot read %1: %2").arg(parsed.files[0], why));
    // The bytes are declared before the LibRaw object and so are destroyed after it. LibRaw's
    // buffer input reads from the caller's memory, and unpacking and thumbnail reading happen
    // later, so keep this order.
    const QByteArray bytes = file.readAll();
    const LibRawPtr raw = MakeLibRaw();
    if (const int r = LibRawCompat::OpenBuffer(*raw, bytes); r != LIBRAW_SUCCESS)
        return fail(QStringLiteral("not a RAW file: %1").arg(QString::fromLatin1(libraw_strerror(r))));
    // Unpacking needs an opened file and must come before the sensor read-out below. LibRaw
    // reports failure here by a return code, so the result has to be tested.
    if (const int r = raw->unpack(); r != LIBRAW_SUCCESS)
        return fail(QStringLiteral("unpack: %1").arg(QString::fromLatin1(libraw_strerror(r))));

    // An exception from any step below becomes one message and exit code 1. Lines printed before
    // it stay on stdout.
    try {
        const libraw_data_t& d = raw->imgdata;
        Line("Camera", QStringLiteral("%1 %2").arg(QString::fromUtf8(d.idata.make), QString::fromUtf8(d.idata.model)));
        Line("Raw size", QStringLiteral("%1 x %2").arg(d.rawdata.sizes.raw_width).arg(d.rawdata.sizes.raw_height));
        Line("Image size", QStringLiteral("%1 x %2").arg(d.rawdata.sizes.width).arg(d.rawdata.sizes.height));
        Line("Margins", QStringLiteral("top %1 left %2").arg(d.sizes.top_margin).arg(d.sizes.left_margin));
        Line("Colours", QStringLiteral("%1 (%2)").arg(d.idata.colors).arg(QString::fromLatin1(d.idata.cdesc)));
        // Padded with zeros to eight hexadecimal digits, so a value of 9 prints as 0x00000009.
        Line("Filters", QStringLiteral("0x%1").arg(d.idata.filters, 8, 16, QLatin1Char('0')));
        Line("DNG version", QString::number(d.idata.dng_version, 16));

        CameraSensor sensor;
        // The record must be filled first, because the reader is chosen from it. The matrices are
        // added after the read-out.
        FillCameraSensor(sensor, *raw);
        DataStorage::PixelPlane plane;
        // A failed read does not end the run. The report goes on and a thumbnail can still be
        // written; only the white point, the parameters and the mosaic depend on this flag.
        const bool read = SensorReaderFor(sensor)(sensor, plane, *raw);
        FillCameraSensorMatrices(sensor, *raw);
        // Several flags can be set at once, so each word brings its own trailing blank and the end
        // is trimmed. Bayer and RAF together print as "Bayer RAF".
        Line("Sensor",
             QStringLiteral("%1%2%3%4%5%6")
                 .arg(sensor.isBayer ? "Bayer " : "", sensor.isXTrans ? "X-Trans " : "", sensor.isGMCY ? "GMCY " : "",
                      sensor.isFullColor ? "full-colour " : "", sensor.isRaf ? "RAF " : "",
                      sensor.isMonochrome ? "monochrome" : "")
                 .trimmed());
        Line("Bits per sample", QString::number(sensor.bitsPerSample));
        Line("White level", QString::number(sensor.maximum));
        Line("Black levels", List(sensor.blackLevels));
        Line("Flip", QStringLiteral("%1 (orientation %2)").arg(sensor.flip).arg(OrientationOfFlip(sensor.flip)));
        Line("Read", read ? QStringLiteral("%1 x %2").arg(plane.width()).arg(plane.height()) : QStringLiteral("failed"));
        QStringList pattern;
        // Whether plain char is signed depends on the platform. The cast makes a byte of 0xFF
        // print as -1 everywhere, not as 255 on some targets.
        for (char c : sensor.cfaPattern)
            pattern << QString::number(int(static_cast<signed char>(c)));
        Line("CFA pattern", pattern.join(' '));
        Line("Auto neutral", List(sensor.autoNeutral));
        // The same field is printed again as "White balance" after ComputeWhitePoint, so the two
        // lines show it before and after that call.
        Line("Camera multipliers", List(sensor.whiteBalance));
        if (read) {
            ComputeWhitePoint(sensor);
            Line("As shot", QStringLiteral("%1 K, tint %2").arg(sensor.colorTempAsShot).arg(sensor.tintAsShot));
            Line("Auto", QStringLiteral("%1 K, tint %2").arg(sensor.colorTempAuto).arg(sensor.tintAuto));
            Line("White balance", List(sensor.whiteBalance));
            Line("Camera white", List(sensor.cameraWhite));
            // WriteRawParameters fills this fresh node, which PrintTree then prints from an empty
            // path.
            const ContainerNodePtr tree = MakeContainerNode();
            WriteRawParameters(sensor, tree, false);
            PrintTree(tree, QString());
        }
        if (parsed.values.contains(QStringLiteral("--thumb"))) {
            // The flip comes from the sensor record, so the thumbnail is turned even when the
            // sensor read-out failed.
            const QImage thumb = ReadEmbeddedThumbnail(*raw, 0, sensor.flip); // 0: as stored
            if (thumb.isNull())
                return fail(QStringLiteral("the file holds no readable thumbnail"));
            if (const QString error = saveToolImage(thumb, parsed.value(QStringLiteral("--thumb")), "PNG");
                !error.isEmpty())
                return fail(error);
        }
        if (parsed.values.contains(QStringLiteral("--mosaic"))) {
            if (!read)
                return fail(QStringLiteral("the sensor data could not be read"));
            // A sensor with a single colour selects the grey path of MosaicImage.
            if (const QString error = saveToolImage(MosaicImage(plane, sensor.colors == 1),
                                                    parsed.value(QStringLiteral("--mosaic")), "PNG");
                !error.isEmpty())
                return fail(error);
        }
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
