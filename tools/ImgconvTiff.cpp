/*
 * Turns the TIFF switches of a command line into fields of a save request and words the line that
 * reports the compression. CheckTiffOptions has to pass the values first, because ApplyTiffOptions
 * converts them again without reporting an error. Applying and reporting both accept any save
 * request and recognise a TIFF one by a dynamic cast.
 */
#include "ImgconvTiff.h"

#include "document/fileformat/options/TiffSaveOptions.h"

#include <cstdint>

using namespace Ilvex::Document::FileFormat;

namespace {

// The TIFF Compression value of a name; 0 for an unknown name.
std::uint16_t CompressionCode(const QString& name)
{
    // Case does not matter, so LZW and lzw both give 5. No listed name maps to 0, which leaves it
    // free to mean failure.
    const QString n = name.toLower();
    if (n == QLatin1String("none"))
        return 1;
    if (n == QLatin1String("lzw"))
        return 5;
    if (n == QLatin1String("jpeg"))
        return 7;
    if (n == QLatin1String("deflate"))
        return 8;
    if (n == QLatin1String("packbits"))
        return 32773;
    return 0;
}

} // namespace

QStringList TiffValueOptions() { return {QStringLiteral("--compression"), QStringLiteral("--quality")}; }

QStringList TiffFlags() { return {QStringLiteral("--planar"), QStringLiteral("--mm")}; }

QString CheckTiffOptions(const QMap<QString, QString>& values)
{
    if (values.contains(QStringLiteral("--compression")) && !CompressionCode(values[QStringLiteral("--compression")]))
        return QStringLiteral("--compression takes none, lzw, deflate, packbits or jpeg");
    if (values.contains(QStringLiteral("--quality"))) {
        bool ok = false;
        // The whole text must be an integer: 85 passes, while 0, 101 and 8.5 are refused.
        const int q = values[QStringLiteral("--quality")].toInt(&ok);
        if (!ok || q < 1 || q > 100)
            return QStringLiteral("--quality takes 1 to 100");
    }
    return QString();
}

void ApplyTiffOptions(SaveOptionsRef& options, const QMap<QString, QString>& values, const QStringList& flags)
{
    // The cast gives null for an empty request as well as for another format's, and both are left
    // alone.
    auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    if (!tiff)
        return;
    // Every choice is set, so that what an earlier run left in the settings
    // never changes what a command line means.
    tiff->compression = CompressionCode(values.value(QStringLiteral("--compression"), QStringLiteral("none")));
    tiff->quality = values.value(QStringLiteral("--quality"), QStringLiteral("100")).toUInt();
    // In TIFF, 2 stands for separate planes and 1 for interleaved samples.
    tiff->planarConfig = flags.contains(QStringLiteral("--planar")) ? 2 : 1;
    tiff->byteOrder = flags.contains(QStringLiteral("--mm")) ? 0x4D4D : 0x4949;
}

QString TiffCompressionLine(const SaveOptionsRef& options)
{
    const auto* tiff = dynamic_cast<const FileSaveOptionsTiff*>(options.get());
    if (!tiff)
        return QString();
    // The names of the options page's buttons.
    QString line;
    // Goes by the compression that will be written, which can differ from the one asked for in the
    // compression field.
    switch (tiff->WrittenCompression()) {
    case 5: line = QStringLiteral("LZW"); break;
    case 7: line = QStringLiteral("JPEG"); break;
    case 8: line = QStringLiteral("Deflate"); break;
    case 32773: line = QStringLiteral("Pack bits"); break;
    default: line = QStringLiteral("None"); break;
    }
    line.prepend(QStringLiteral("TIFF compression: "));
    // 6 is TIFF's older JPEG code; it counts as asking for JPEG although CompressionCode gives
    // only 7.
    const bool jpegAsked = tiff->compression == 6 || tiff->compression == 7;
    // At most one note is added. The refusal of JPEG wins, and the interleaving note is looked at
    // only when JPEG was not refused.
    if (jpegAsked && tiff->WrittenCompression() != 7)
        line += QStringLiteral(" (JPEG takes only 8-bit images without transparency)");
    else if (tiff->planarConfig == 2 && tiff->WrittenPlanarConfig() != 2)
        line += QStringLiteral(", interleaved (JPEG is not written per channel)");
    return line;
}
