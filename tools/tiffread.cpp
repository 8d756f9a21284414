// Reads one image directory of a TIFF file with the program's own TIFF
// structure and readers, prints its decoded fields and writes its pixels as
// a PNG (8-bit for samples of up to 8 bits, 16-bit for wider integer and for
// floating-point samples):
//   tiffread IN.tif OUT.png [--ifd N] [--reduce R] [--info]
//   tiffread IN.tif --info [--ifd N]
//   tiffread IN.tif OUT.png --preview N PREVIEW.png
// Without --ifd the directory the loader would choose is read; --ifd N takes
// "/TMP/IFD<N>" instead. --reduce R (1 to 8) keeps every R-th pixel of every
// R-th row. --info prints the fields, one "name: value" line each, and the
// codec installed for the directory ("codec: TiffLZWCodec"); OUT may
// then be left out. --preview N reads the full plane and, in the same pass,
// the preview for the limit N (1 to 65535), written to PREVIEW.png. Exit
// code 0 on success, 1 with the error text on stderr
// when the file cannot be read or written, 2 for a malformed command line.

#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "document/layers/MetaData.h"

#include <QFile>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: tiffread IN.tif OUT.png [--ifd N] [--reduce R] [--info]\n"
               "       tiffread IN.tif --info [--ifd N]\n"
               "       tiffread IN.tif OUT.png --preview N PREVIEW.png\n",
               to);
}

int usageError(const QString& message)
{
    std::fprintf(stderr, "tiffread: %s\n", qPrintable(message));
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "tiffread: %s\n", qPrintable(message));
    return 1;
}

template <class T>
QString List(const std::vector<T>& values)
{
    QStringList items;
    for (const T& v : values)
        items << QString::number(v);
    return items.join(QLatin1Char(' '));
}

void PrintFields(const TiffFileStruct& t)
{
    QTextStream out(stdout);
    out << "byteOrder: " << (t.IsLittleEndian() ? "II" : "MM") << '\n';
    out << "imageWidth: " << t.imageWidth << '\n' << "imageLength: " << t.imageLength << '\n';
    out << "compression: " << t.compression << '\n' << "photometric: " << t.photometric << '\n';
    out << "samplesPerPixel: " << t.samplesPerPixel << '\n' << "bitsPerSample: " << t.bitsPerSample << '\n';
    out << "sampleFormat: " << t.sampleFormat << '\n' << "planarConfig: " << t.planarConfig << '\n';
    out << "predictor: " << t.predictor << '\n' << "fillOrder: " << t.fillOrder << '\n';
    out << "orientation: " << t.orientation << '\n' << "rowsPerStrip: " << t.rowsPerStrip << '\n';
    out << "tiled: " << (t.tiled ? 1 : 0) << '\n';
    if (t.tiled)
        out << "tileWidth: " << t.tileWidth << '\n' << "tileLength: " << t.tileLength << '\n'
            << "tileDepth: " << t.tileDepth << '\n';
    out << "blockOffsets: " << t.blockOffsets.size() << '\n';
    out << "extraSamples: " << List(t.extraSamples) << '\n';
    out << "colorMap: " << t.colorMap.size() << '\n';
    out << "inkSet: " << t.inkSet << '\n';
    out << "ycbcrSubsampling: " << t.ycbcrSubsamplingH << ' ' << t.ycbcrSubsamplingV << '\n';
    out << "xResolution: " << t.xResolution << '\n' << "yResolution: " << t.yResolution << '\n';
    out << "resolutionUnit: " << t.resolutionUnit << '\n';
    out << "colorSpace: " << t.ColorSpaceId() << '\n';
}

// The codec the directory gets, or why it gets none.
void PrintCodec(TiffFileStruct& t)
{
    QTextStream out(stdout);
    try {
        t.SetupCodec();
        out << "codec: " << t.CodecName() << '\n';
    } catch (const FileFormatError& e) {
        out << "codec: none (" << e.Message() << ")\n";
    }
}

// PNG holds at most 16 bits: float planes (0 to 1) are written at 16.
DataStorage::PixelPlane Widened(const DataStorage::PixelPlane& plane)
{
    const std::uint32_t mask = plane.channelMask();
    DataStorage::PixelPlane wide(mask, DataStorage::ChannelType_UInt16, plane.size(), plane.profile());
    const DataStorage::PixelFormat floats(mask, DataStorage::ChannelType_Float);
    std::vector<float> row(std::size_t(plane.width()) * std::size_t(floats.count()));
    for (int y = 0; y < plane.height(); ++y) {
        const IRect line(0, y, plane.width(), y + 1);
        DataStorage::tGetData(plane, line, row.data(), 0, floats);
        DataStorage::tSetData(wide, line, row.data(), 0, floats);
    }
    return wide;
}

// The plane as a PNG file; the error text, or empty.
QString WritePng(DataStorage::PixelPlane plane, const SharedPtr<CMM::cProfile>& profile, const QString& path)
{
    plane.setProfile(profile);
    if (plane.colorChannelType() == DataStorage::ChannelType_Float)
        plane = Widened(plane);
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    const unsigned largest = unsigned(std::max(plane.width(), plane.height()));
    FileFormatBase* png = manager.FindFormat(QStringLiteral("png"), 1, largest, true);
    if (!png)
        return QStringLiteral("no PNG writer");
    MetaData::ptr_t metadata;
    std::uint32_t present = 0, lost = 0;
    png->GetPlaneLosses(plane, profile, metadata, present, lost);
    SaveOptionsRef options = png->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                    present, lost, QString());
    if (!options)
        return QStringLiteral("no PNG save request");
    png->AttachPlane(options, plane, profile, metadata);
    options->fileName = path;
    if (!manager.Save(options, nullptr))
        return manager.ErrorText();
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    QCoreApplication app(argc, argv);
    ToolArgs args;
    if (auto code = startTool({QStringLiteral("--ifd"), QStringLiteral("--reduce"), QStringLiteral("--preview")},
                              usage, usageError, args,
                              {QStringLiteral("--info")}))
        return *code;
    const bool info = args.flags.contains(QStringLiteral("--info"));
    const bool previewAsked = args.values.contains(QStringLiteral("--preview"));
    if (previewAsked ? args.files.size() != 3 : args.files.size() != 2 && !(info && args.files.size() == 1)) {
        usage(stderr);
        return usageError(previewAsked ? QStringLiteral("--preview needs IN, OUT and PREVIEW")
                          : args.files.size() == 1 ? QStringLiteral("OUT is needed, unless --info is given")
                                                   : QStringLiteral("IN and OUT are needed"));
    }
    std::int32_t ifd = -1, reduce = 1, previewLimit = 0;
    if (const QString bad = readIntOptions(
            args, {{"--ifd", 0, 1023, &ifd}, {"--reduce", 1, 8, &reduce}, {"--preview", 1, 65535, &previewLimit}});
        !bad.isEmpty())
        return usageError(bad);

    if (const QString refused = OutputsRefusal(args.files.mid(1)); !refused.isEmpty())
        return fail(refused);

    QFile file(args.files[0]);
    if (QString error; !openToolInput(file, error))
        return fail(error);
    DataStorage::PixelPlane plane, preview;
    SharedPtr<CMM::cProfile> profile;
    try {
        TiffFileStruct tiff(&file);
        const ContainerNodePtr tree = MakeNamedContainerNode("/");
        if (!tiff.ReadDirectories(tree) && ifd < 0)
            return fail(QStringLiteral("Damaged file!"));
        if (ifd >= 0) {
            const ContainerNodePtr directory = GetContainerByPath(tree, "/TMP/IFD" + QByteArray::number(ifd));
            if (directory->IsEmpty())
                return fail(QStringLiteral("%1 has no IFD%2").arg(args.files[0]).arg(ifd));
            if (!tiff.DecodeDirectory(directory, 1))
                return fail(QStringLiteral("Damaged file!"));
        }
        if (info) {
            PrintFields(tiff);
            PrintCodec(tiff);
        }
        if (args.files.size() < 2)
            return 0;
        ReadTiffIccProfile(tree, profile);
        if (previewLimit > 0)
            tiff.ReadWithPreview(plane, preview, std::uint32_t(previewLimit), nullptr);
        else
            tiff.ReadScaled(plane, std::uint32_t(reduce), nullptr);
    } catch (const FileFormatError& e) {
        return fail(e.Message());
    }
    if (const QString error = WritePng(plane, profile, args.files[1]); !error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(args.files[1], error));
    if (previewLimit > 0)
        if (const QString error = WritePng(preview, profile, args.files[2]); !error.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(args.files[2], error));
    return 0;
}
