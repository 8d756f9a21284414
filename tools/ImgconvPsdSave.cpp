/*
 * Takes a --psd line with one input and one .psd or .psb output, loads the input, renders its
 * composite and saves document and composite together. A line that does not fit returns nullopt
 * before a file is touched or a message printed, so the caller can try another form. From then on
 * each failure prints one line to stderr and yields 1. Both paths are checked before the load, so
 * a refused target costs no loading.
 */
#include "ImgconvPsdSave.h"

#include "ImgconvFiles.h"
#include "kernel/SafeSave.h"
#include "ImgconvSvg.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/model/DocumentList.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "imgconv: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

std::optional<int> RunImgconvPsdSave(int argc, char** argv)
{
    // --psd and two files, in any order.
    QStringList files;
    bool psd = false;
    for (int i = 1; i < argc; ++i) {
        // Only the first --psd matches here; a second one starts with '-' and so ends in nullopt
        // like an unknown option.
        if (std::strcmp(argv[i], "--psd") == 0 && !psd)
            psd = true;
        else if (argv[i][0] != '-')
            files << QString::fromLocal8Bit(argv[i]);
        else
            return std::nullopt;
    }
    if (!psd || files.size() != 2)
        return std::nullopt;
    const QString in = files[0], out = files[1];
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("psd") && suffix != QLatin1String("psb"))
        return std::nullopt;
    if (const QString unreadable = UnreadableInput(in); !unreadable.isEmpty())
        return Fail(unreadable);
    if (const QString why = Ilvex::SaveTargetRefusal(out); !why.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(out, why));
    FileFormatManager manager(true, true, false, true, false);
    manager.SetQuiet(true);
    // Text and shape layers are read and written as such.
    manager.SetFormatFlags(0x2);
    DocumentList documents;
    if (!manager.Load(in, documents, nullptr))
        return Fail(manager.ErrorText());
    const DocumentList::Item* item = documents.currentItem();
    if (!item || !item->document)
        return Fail(QStringLiteral("%1 holds no document").arg(in));
    const DocumentData::ptr_t document = item->document;
    DataStorage::PixelPlane plane;
    QString why;
    if (!Composite(document, plane, why))
        return Fail(why);
    // The longer side is what the lookup gets: a 40000 by 200 composite asks for 40000.
    FileFormatBase* target = manager.FindFormat(suffix, 1, unsigned(std::max(plane.width(), plane.height())), true);
    if (!target)
        return Fail(QStringLiteral("no format saves .%1 files of this size").arg(suffix));
    std::uint32_t present = 0, lost = 0;
    target->GetPlaneLosses(plane, document->profile, document->metadata, present, lost);
    // The losses are worked out from the plane, profile and metadata, none of which tells of
    // layers or paths, so these two bits are added by hand before the mask goes into the request.
    present |= FormatCapability_Layers | FormatCapability_Paths;
    SaveOptionsRef options = target->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                       present, lost, QString());
    if (!options)
        return Fail(QStringLiteral("no save request for .%1").arg(suffix));
    // Both masks get the same bits, so whatever counts as present is also marked as used.
    options->presentFeatures = present;
    options->usedFeatures = present;
    // The request has to carry the document before Save; documents and plane are locals that live
    // past that call.
    target->AttachDocument(options, documents, plane);
    options->fileName = out;
    if (!manager.Save(options, nullptr))
        return Fail(QStringLiteral("%1: %2").arg(out, manager.ErrorText()));
    return 0;
}
