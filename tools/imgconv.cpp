// Converts an image file through the format registry: loads IN with the
// native and basic formats (the format found by content) and saves the
// current document to OUT with the format of OUT's suffix and its default
// save options. A project (.ilvex) gives its composite; saved as .ilvex an
// image becomes a project of one layer:
//   imgconv IN OUT [--thumbnail N] [--info] [--reduce F] [--hdr] [--pdf] [--odi]
//   imgconv IN OUT.tif [--compression C] [--quality Q] [--planar] [--mm]  (see ImgconvTiff.h)
//   imgconv --svg --dump IN.svg
//   imgconv --svg IN.svg OUT [--dump] [--svg-links]
//   the --psd, --layers and --psd-descriptor forms (see ImgconvPsd.h,
//   ImgconvPsdSave.h, ImgconvIlvex.h, ImgconvPsdDescriptor.h)
// --hdr adds the Radiance format, which the program keeps behind a flag;
// --pdf and --odi add the PDF writer and the OpenDocument-image format
// (also behind flags), and --info then names an .odi input's picture;
// --info prints the image facts and the metadata tree, one "key: value"
// line each; --thumbnail N writes the format's thumbnail of at most N
// pixels instead of the image; --reduce F (1, 2, 4, 8) decodes at 1 / F of
// each side through the format's reduced decode (PNG, JPEG, BMP, TGA). Exit code 0 on
// success, 1 with the error text on stderr when loading or saving fails, 2
// for a malformed command line (1 without arguments, as every tool). A file
// of a format whose option is missing names the option. --svg --dump prints
// what the SVG reader makes of a file: its XML tree (stored values with their
// kinds and file offsets) and its parsed nodes (matrices, the four value
// maps, classes, path commands, computed fonts). With OUT, --svg loads the file as a layered
// document and saves its composite (see ImgconvSvg.h).

#include "ImgconvFiles.h"
#include "ImgconvIlvex.h"
#include "ImgconvPdfOdi.h"
#include "ImgconvSvg.h"
#include "ImgconvPsd.h"
#include "ImgconvPsdDescriptor.h"
#include "ImgconvPsdSave.h"
#include "ImgconvRaw.h"
#include "ImgconvTiff.h"
#include "SvgDump.h"
#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolOutput.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/InputImage.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/bmp/FileFormatBMP.h"
#include "document/fileformat/jpeg/FileFormatJpeg.h"
#include "document/fileformat/png/FileFormatPNG.h"
#include "document/fileformat/tga/FileFormatTGA.h"
#include "document/layers/Layer.h"
#include "document/layers/MetaData.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: imgconv IN OUT [--thumbnail N] [--info] [--reduce F] [--hdr] [--pdf] [--odi]\n"
               "       imgconv IN OUT.tif [--compression none|lzw|deflate|packbits|jpeg] [--quality Q]"
               " [--planar] [--mm]\n"
               "       imgconv --svg --dump IN.svg\n"
               "       imgconv --svg IN OUT [--dump] [--svg-links] [--pdf] [--odi]\n"
               "       imgconv --psd IN.psd [OUT] [--info] [--reduce N] [--preview]\n"
               "       imgconv --psd IN OUT.psd|OUT.psb\n"
               "       imgconv --psd IN.psd --layers DIR\n"
               "       imgconv --layers IN.ilvex OUT\n"
               "       imgconv --psd-descriptor BLOB [--engine-data]\n"
               "The options that switch a format on (--hdr, --pdf, --odi, --svg, --psd) may stand\n"
               "anywhere on the line. OUT's suffix chooses the format it is saved in.\n",
               to);
}

int usageError(const QString& message)
{
    std::fprintf(stderr, "imgconv: %s\n", qPrintable(message));
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "imgconv: %s\n", qPrintable(message));
    return 1;
}

// The format's decode at 1 / factor of each side into plane; nullopt when
// the format has none.
std::optional<bool> LoadReducedPlane(FileFormatBase* format, QIODevice* device, DataStorage::PixelPlane& plane,
                                     ProfileRef& profile, unsigned factor)
{
    if (auto* png = dynamic_cast<FileFormatPNG*>(format))
        return png->LoadReduced(device, plane, profile, factor, nullptr);
    if (auto* jpeg = dynamic_cast<FileFormatJpeg*>(format))
        return jpeg->LoadReduced(device, plane, profile, factor);
    if (auto* bmp = dynamic_cast<FileFormatBMP*>(format))
        return bmp->LoadReduced(device, plane, profile, factor, nullptr);
    if (auto* tga = dynamic_cast<FileFormatTGA*>(format))
        return tga->LoadReduced(device, plane, profile, factor, nullptr);
    return std::nullopt;
}

void PrintSection(QTextStream& out, const MetaDataSection& section)
{
    const QString prefix = QString::fromUtf8(section.path());
    for (const MetaDataSection::Value& value : section.values())
        out << prefix << '/' << value.valueName << ": " << value.value.toString() << '\n';
    for (const MetaDataSection::ptr& child : section.subsections())
        if (child)
            PrintSection(out, *child);
}

// Why an operation of the format failed: its error text, or "Read error!"
// when it set none. Clear the text before the operation, so that an older
// failure's text does not pass for this one's.
QString LoadFailure(const FileFormatBase* format)
{
    return format->ErrorText().isEmpty() ? QCoreApplication::translate("FileFormat", "Read error!")
                                         : format->ErrorText();
}

DataStorage::PixelPlane PlaneOfImage(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    DataStorage::PixelPlane plane(0x201C, DataStorage::ChannelType_UInt8, ISize(rgba.width(), rgba.height()));
    const DataStorage::PixelFormat format = plane.pixelFormat(0x3FFFE);
    for (int y = 0; y < rgba.height(); ++y)
        DataStorage::tSetData(plane, IRect(0, y, rgba.width(), y + 1), rgba.constScanLine(y), 0, format);
    return plane;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    if (const std::optional<int> code = RunImgconvPsdSave(argc, argv))
        return *code;
    if (const std::optional<int> code = RunImgconvPsd(argc, argv))
        return *code;
    if (const std::optional<int> code = RunImgconvPsdDescriptor(argc, argv))
        return *code;
    if (const std::optional<int> code = RunImgconvIlvex(argc, argv))
        return *code;
    ToolArgs args;
    if (auto code = startTool(QStringList{QStringLiteral("--thumbnail"), QStringLiteral("--reduce")} + TiffValueOptions(),
                              usage, usageError, args,
                              // --psd: a file that is no PSD by content comes here.
                              QStringList{QStringLiteral("--info"), QStringLiteral("--hdr"), QStringLiteral("--svg"),
                                          QStringLiteral("--dump"), QStringLiteral("--svg-links"), QStringLiteral("--psd")}
                                  + PdfOdiFlags() + TiffFlags()))
        return *code;
    if (const QString wrong = CheckTiffOptions(args.values); !wrong.isEmpty())
        return usageError(wrong);
    // --thumbnail and --reduce are the generic path's, with SVG read there too.
    const bool sized = args.values.contains(QStringLiteral("--thumbnail")) ||
                       args.values.contains(QStringLiteral("--reduce"));
    if (args.flags.contains(QStringLiteral("--svg")) && args.files.size() == 2 && !sized)
        return ConvertSvgFile(args.files[0], args.files[1], args.flags.contains(QStringLiteral("--dump")),
                              args.flags.contains(QStringLiteral("--svg-links")), args.flags);
    if (args.flags.contains(QStringLiteral("--dump"))) {
        if (!args.flags.contains(QStringLiteral("--svg")) || args.files.size() != 1)
            return usageError(QStringLiteral("--dump needs --svg and one IN.svg"));
        return DumpSvgFile(args.files[0]);
    }
    if (args.files.size() != 2) {
        usage(stderr);
        return usageError(QStringLiteral("IN and OUT are needed"));
    }
    const QString in = args.files[0], out = args.files[1];
    bool ok = true;
    const int thumbnailSide = args.values.contains(QStringLiteral("--thumbnail"))
                                  ? args.value(QStringLiteral("--thumbnail")).toInt(&ok)
                                  : 0;
    if (!ok || thumbnailSide < 0 || (args.values.contains(QStringLiteral("--thumbnail")) && thumbnailSide < 1))
        return usageError(QStringLiteral("--thumbnail needs a positive size"));
    const int reduce = args.values.contains(QStringLiteral("--reduce")) ? args.value(QStringLiteral("--reduce")).toInt(&ok)
                                                                        : 1;
    if (!ok || (reduce != 1 && reduce != 2 && reduce != 4 && reduce != 8))
        return usageError(QStringLiteral("--reduce takes 1, 2, 4 or 8"));
    if (thumbnailSide > 0 && reduce != 1)
        return usageError(QStringLiteral("--thumbnail and --reduce exclude each other"));

    // Said as the format manager's own refusal would be: the file, the reason.
    if (const QString why = Ilvex::SaveTargetRefusal(out); !why.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(out, why));
    FileFormatManager manager(true, false, ImgconvRawInput(in), true, args.flags.contains(QStringLiteral("--hdr")));
    manager.SetQuiet(true);
    RegisterPdfOdi(manager, args.flags);
    if (args.flags.contains(QStringLiteral("--svg")))
        manager.RegisterFormats(false, false, false, false, false, true, false, false);
    if (const QString unreadable = UnreadableInput(in); !unreadable.isEmpty())
        return fail(unreadable);
    DocumentList documents;
    if (!manager.Load(in, documents, nullptr)) {
        const QString hint = ReadFlagHint(in, args.flags);
        return fail(hint.isEmpty() ? manager.ErrorText() : hint);
    }
    const DocumentList::Item* item = documents.currentItem();
    if (!item || !item->document)
        return fail(QStringLiteral("%1 holds no document").arg(in));
    const DocumentData& document = *item->document;
    FileFormatBase* source = ContentFormat(manager, in);

    if (args.flags.contains(QStringLiteral("--info"))) {
        QTextStream text(stdout);
        ImageInfo info;
        QFile file(in);
        if (source && source->GetImageInfo(&file, info)) {
            text << "width: " << info.width << '\n' << "height: " << info.height << '\n';
            text << "bitsPerSample: " << info.bitsPerSample << '\n' << "channels: " << info.channels << '\n';
            text << "colorModel: " << info.colorModel << '\n';
        }
        PrintOdiPicture(text, in);
        if (document.metadata)
            PrintSection(text, *document.metadata->root());
        text.flush();
    }

    DataStorage::PixelPlane plane;
    ProfileRef profile = document.profile;
    if (thumbnailSide > 0) {
        QImage thumbnail;
        QFile file(in);
        if (!source)
            return fail(QStringLiteral("no format reads %1").arg(in));
        source->SetErrorText(QString());
        if (!source->LoadThumbnail(&file, thumbnail, thumbnailSide, nullptr))
            return fail(source->ErrorText().isEmpty() && source->GetFormatId() == FormatId_SVG
                            ? QStringLiteral("the format of %1 has no thumbnail").arg(in)
                            : LoadFailure(source));
        plane = PlaneOfImage(thumbnail);
        profile = ProfileRef();
    } else if (reduce != 1) {
        QFile file(in);
        if (source)
            source->SetErrorText(QString());
        const std::optional<bool> loaded = LoadReducedPlane(source, &file, plane, profile, unsigned(reduce));
        if (!loaded)
            return fail(QStringLiteral("the format of %1 has no reduced decode").arg(in));
        if (!*loaded)
            return fail(LoadFailure(source));
    } else {
        // A project flattens to its composite, a flat file to its one layer,
        // as every program's picture reads (InputImage.h).
        QString why;
        if (!FlatPlaneOf(manager, in, document, plane, profile, why))
            return fail(why);
    }
    plane.setProfile(profile);

    const QString suffix = QFileInfo(out).suffix();
    const unsigned largest = unsigned(std::max(plane.width(), plane.height()));
    FileFormatBase* target = manager.FindFormat(suffix, 1, largest, true);
    if (!target) {
        const QString hint = WriteFlagHint(out, args.flags);
        return fail(hint.isEmpty() ? QStringLiteral("no format saves .%1 files").arg(suffix) : hint);
    }
    std::uint32_t present = 0, lost = 0;
    target->GetPlaneLosses(plane, profile, document.metadata, present, lost);
    SaveOptionsRef options = target->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                       present, lost, QString());
    if (!options)
        return fail(QStringLiteral("no save request for .%1").arg(suffix));
    target->AttachPlane(options, plane, profile, document.metadata);
    options->fileName = out;
    ApplyTiffOptions(options, args.values, args.flags);
    const QString compressionLine = TiffCompressionLine(options);
    if (!manager.Save(options, nullptr))
        return fail(QStringLiteral("%1: %2").arg(out, manager.ErrorText()));
    if (!compressionLine.isEmpty())
        std::printf("%s\n", compressionLine.toLocal8Bit().constData());
    return 0;
}
