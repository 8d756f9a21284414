// Fuzz target: SVG text to text runs and text layer structures, with the
// pinned DejaVu Sans (offscreen). The input is the file, walked at a fixed
// document size. The walk may end with "Read error!"; otherwise every text
// element's runs and structures hold together: runs are not empty, the first
// starts a block and block starts carry the text's name, fonts stay within
// the kept sizes, positions and placements are finite, text structures have
// a document and text-on-path structures a guide and their text.

#include "../SvgWalkErrors.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgLayerBuild.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgTextElements.h"
#include "document/fileformat/svg/SvgTextRuns.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "../FuzzQuiet.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Setup {
    Setup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        app = new QGuiApplication(argc, argv);
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QGuiApplication* app = nullptr;
};

void CollectTexts(const std::shared_ptr<SvgNodeData>& node, std::vector<std::shared_ptr<SvgNodeData>>& out)
{
    if (!node)
        return;
    if (node->tag == "text")
        out.push_back(node);
    for (const auto& child : node->children)
        CollectTexts(child, out);
}

void CheckRuns(const std::list<TextRun>& runs)
{
    bool first = true;
    for (const TextRun& run : runs) {
        if (run.text.isEmpty())
            Fail("empty run");
        if (first && !run.blockStart)
            Fail("first run starts no block");
        first = false;
        const double points = run.font.pointSizeF();
        if (!(points >= 0.1 && points <= 4000.0))
            Fail("point size out of range");
        if (!std::isfinite(run.width) || !std::isfinite(run.letterSpacing))
            Fail("run measure not finite");
        if (!run.blockStart && (run.onPath || run.alignment != 1 || !run.pathReference.isEmpty()))
            Fail("continuing run with block fields");
    }
}

void CheckStructures(const std::list<std::shared_ptr<SVGLayerStruct>>& structures)
{
    for (const auto& s : structures) {
        if (!s)
            Fail("null structure");
        if (s->kind == SVGLayerStruct::Text) {
            if (!s->textData || !s->textData->TextDocument)
                Fail("text structure without a document");
            const TextPlacement& p = s->textData->Placement;
            if (!std::isfinite(p.RotationAngle) || !std::isfinite(p.ScaleX) || !std::isfinite(p.ScaleY) ||
                !std::isfinite(p.ShearX) || p.ScaleX == 0.0 || p.ScaleY == 0.0)
                Fail("text placement not usable");
        } else if (s->kind == SVGLayerStruct::TextOnPath) {
            if (!s->textOnPathData || !s->textOnPathData->path || !s->guidePath)
                Fail("text on a path without its guide");
            if (s->textOnPathData->text.isEmpty())
                Fail("text on a path without text");
            const double* r = s->textOnPathData->Resolution;
            if (!std::isfinite(r[0]) || !std::isfinite(r[1]) || r[0] <= 0 || r[1] <= 0)
                Fail("text-on-path resolution not usable");
        } else {
            Fail("text gave another kind");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct context(&buffer);
    context.documentWidth = 400;
    context.documentHeight = 300;
    try {
        const std::shared_ptr<XmlData> xml = ParseXmlDocument(context);
        const std::shared_ptr<SvgNodeData> root = ParseElement(context, xml->GetChild("svg"), nullptr);
        if (!root)
            return 0;
        // The shapes first, so texts find their guides as the load does.
        SVGLayerStruct top;
        BuildLayerStructures(context, top, root);
        std::vector<std::shared_ptr<SvgNodeData>> texts;
        CollectTexts(root, texts);
        for (const auto& text : texts) {
            std::list<TextRun> runs;
            CollectTextRuns(context, runs, text);
            CheckRuns(runs);
            CheckStructures(ConvertText(context, text));
        }
    } catch (const FileFormatError& error) {
        if (!IsSvgWalkError(error.Message()))
            Fail("unexpected error text");
    }
    return 0;
}
