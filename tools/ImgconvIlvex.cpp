/*
 * Draws the current document of a loaded project from its layers and saves the flat result in the
 * format that the suffix of OUT selects. Control runs straight down one function: input and target
 * are checked, the project is loaded and composited into a plane, and that plane goes to the
 * target format as a save request. The first step that fails ends the run through Fail, with a
 * message on stderr and exit code 1.
 */
#include "ImgconvIlvex.h"

#include "ImgconvFiles.h"
#include "kernel/SafeSave.h"
#include "ImgconvSvg.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/model/DocumentList.h"

#include <QFileInfo>
#include <QString>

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

std::optional<int> RunImgconvIlvex(int argc, char** argv)
{
    // Only the first argument selects this form. With --layers further along the line the result
    // is nullopt, and the caller goes on with the command. Once the form is selected, a wrong
    // count is a usage error.
    if (argc < 2 || std::strcmp(argv[1], "--layers") != 0)
        return std::nullopt;
    if (argc != 4)
        return Fail(QStringLiteral("usage: imgconv --layers IN.ilvex OUT"));
    const QString in = QString::fromLocal8Bit(argv[2]), out = QString::fromLocal8Bit(argv[3]);
    if (const QString unreadable = UnreadableInput(in); !unreadable.isEmpty())
        return Fail(unreadable);
    if (const QString why = Ilvex::SaveTargetRefusal(out); !why.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(out, why));
    FileFormatManager manager(true, false, false, true, false);
    manager.SetQuiet(true);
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
    const QString suffix = QFileInfo(out).suffix();
    FileFormatBase* target = manager.FindFormat(suffix, 1, unsigned(std::max(plane.width(), plane.height())), true);
    if (!target)
        return Fail(QStringLiteral("no format saves .%1 files").arg(suffix));
    std::uint32_t present = 0, lost = 0;
    // Fills present and lost, which CreateSaveOptions takes next, so it has to run first. The same
    // plane, profile and metadata are attached below.
    target->GetPlaneLosses(plane, document->profile, document->metadata, present, lost);
    SaveOptionsRef options = target->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                       present, lost, QString());
    if (!options)
        return Fail(QStringLiteral("no save request for .%1").arg(suffix));
    target->AttachPlane(options, plane, document->profile, document->metadata);
    options->fileName = out;
    if (!manager.Save(options, nullptr))
        return Fail(QStringLiteral("%1: %2").arg(out, manager.ErrorText()));
    return 0;
}
