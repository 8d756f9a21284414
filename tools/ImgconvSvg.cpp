/*
 * Loads a file as a layered document, prints its layer tree on request and saves it in the format
 * the output's suffix names. ConvertSvgFile registers the formats, checks both paths, loads,
 * dumps, composites, then finds the target, builds its request and attaches the document before
 * saving. The dump is a visitor that the root group accepts; its depth is the only state carried
 * from layer to layer. A failure prints one line to stderr and returns 1, so a dump can already be
 * on stdout when a later step fails.
 */
#include "ImgconvSvg.h"

#include "ImgconvFiles.h"
#include "kernel/SafeSave.h"
#include "ImgconvPdfOdi.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/InputImage.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QTextBlock>
#include <QTextFragment>

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::Detail;
using Ilvex::DataStorage::DataPyramid;
using Ilvex::DataStorage::DataPyramidLevel;

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "imgconv: %s\n", qPrintable(message));
    return 1;
}

// Eight hex digits with alpha first: opaque red reads #ffff0000.
QString ColorText(const DataStorage::ColorExchange& color)
{
    const QColor c = color.ToQColor(nullptr);
    return c.name(QColor::HexArgb);
}

// One line per layer, indented by depth, front to back.
class LayerDump : public LayerVisitor {
public:
    explicit LayerDump(QTextStream& out) : out_(out) {}

    // A group with id 0 gets no line and adds no depth. LeaveGroup makes the same test, so the two
    // stay balanced; changing one alone would shift the indent of all that follows. Depth rises
    // after the group's own line, which puts its children two spaces further in.
    void EnterGroup(LayerGroup* group) override
    {
        if (group->id == 0)
            return;
        Head(group, "group") << '\n';
        ++depth_;
    }
    void LeaveGroup(LayerGroup* group) override
    {
        if (group->id != 0)
            --depth_;
    }
    // EnterGroup has already printed the group, so a line here would be a second one for it.
    void VisitGroup(LayerGroup*) override {}
    void VisitRasterLayer(Layer* layer) override
    {
        // The plane's size and the layer's bounds are printed apart, as the two can differ. The
        // bounds are edges (left, top, right, bottom), not a width and height.
        const DataStorage::PixelPlane* pixels = layer->GetPixels();
        const IRect b = layer->GetBounds();
        Head(layer, "raster") << " plane " << pixels->width() << 'x' << pixels->height() << " content " << b.left
                              << ',' << b.top << ',' << b.right << ',' << b.bottom << '\n';
    }
    void VisitShapesLayer(Layer* layer) override
    {
        auto* shapes = static_cast<ShapesLayer*>(layer);
        Head(layer, "shapes");
        const ShapesLayer::sDataHolder& d = *shapes->data;
        ScratchBuffers scratch;
        // A layer without a path list counts as 0 paths with a default box, so the line keeps its
        // shape.
        const int paths = d.paths ? d.paths->count() : 0;
        const DRect box = d.paths ? d.paths->boundingRect(scratch) : DRect();
        out_ << " paths " << paths << " box " << box.left << ',' << box.top << ',' << box.right << ',' << box.bottom
             << " at " << d.position.x << ',' << d.position.y;
        // The mode number is printed for every fill. Mode 1 adds the colour and mode 2 the
        // gradient; other modes show the number alone.
        out_ << " fill " << d.fill.Mode;
        if (d.fill.Mode == 1)
            out_ << ' ' << ColorText(d.fill.Color);
        if (d.fill.Mode == 2) {
            out_ << " gradient type " << d.fill.Params.Type << " angle " << d.fill.Params.Angle << " scale "
                 << d.fill.Params.Scale << " offset " << d.fill.Params.OffsetX << ',' << d.fill.Params.OffsetY
                 << " stops";
            // Each stop reads position:colour/opacity, so an opaque red stop at 0 with opacity 1
            // is 0:#ffff0000/1.
            for (const GradientPoint& p : d.fill.Gradient.points)
                out_ << ' ' << p.position << ':' << ColorText(p.color) << '/' << p.opacity;
        }
        // This opacity sits in Params but is printed for every fill mode, not just for gradients.
        out_ << " fill-opacity " << d.fill.Params.Opacity;
        out_ << " stroke " << d.stroke.Mode;
        if (d.stroke.Mode != 0)
            out_ << ' ' << ColorText(d.stroke.Color) << " width " << d.stroke.Width << " opacity "
                 << d.stroke.Opacity << " cap " << d.stroke.CapStyle << " join " << d.stroke.JoinStyle;
        out_ << '\n';
    }
    // The box, its placement and resolution, then one line per run: text,
    // colour and font.
    void VisitTextLayer(Layer* layer) override
    {
        auto* text = static_cast<TextLayer*>(layer);
        Head(layer, "text");
        // Head leaves its line open, so it must be ended here too, or the next layer would run on
        // behind it.
        if (!text->data || !text->data->TextDocument) {
            out_ << '\n';
            return;
        }
        const TextLayer::sDataHolder& d = *text->data;
        const DPoint size = d.GetSize();
        const TextPlacement& p = d.Placement;
        out_ << " at " << d.BoxPosition.x << ',' << d.BoxPosition.y << " box " << size.x << 'x' << size.y
             << " dpi " << d.ResolutionX << ',' << d.ResolutionY << " angle " << p.RotationAngle << " scale "
             << p.ScaleX << ',' << p.ScaleY << " shear " << p.ShearX << ',' << p.ShearY << '\n';
        // A block is a paragraph and a fragment a stretch of text in one character format. An
        // empty paragraph therefore prints its block line with no run below it. At depth 1 the
        // layer is indented by 2, its blocks by 4 and its runs by 6.
        for (QTextBlock block = d.TextDocument->begin(); block.isValid(); block = block.next()) {
            out_ << QString(depth_ * 2 + 2, QLatin1Char(' ')) << "block align " << int(block.blockFormat().alignment())
                 << '\n';
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // A run with no foreground of its own shows #ff000000, since Qt's default brush is
                // black. The point size reads -1 for a font that was sized in pixels.
                const QTextCharFormat format = fragment.charFormat();
                const QFont font = format.font();
                out_ << QString(depth_ * 2 + 4, QLatin1Char(' ')) << "run \"" << fragment.text() << "\" colour "
                     << format.foreground().color().name(QColor::HexArgb) << " font \"" << font.family() << "\" "
                     << font.pointSizeF() << "pt weight " << font.weight() << (font.italic() ? " italic" : "")
                     << (font.underline() ? " underline" : "") << (font.strikeOut() ? " strike" : "") << '\n';
            }
        }
    }
    void VisitTextOnPathLayer(Layer* layer) override
    {
        auto* text = static_cast<TextOnPathLayer*>(layer);
        Head(layer, "text-on-path");
        if (!text->data) {
            out_ << '\n';
            return;
        }
        const TextOnPathLayer::sDataHolder& d = *text->data;
        const TextOnPathLayer::sTextStyle& s = d.TextStyle;
        out_ << " \"" << d.text << "\" font \"" << s.Family << "\" " << s.FontSize << "pt weight " << s.Weight
             << (s.Italic ? " italic" : "") << " dpi " << d.Resolution[0] << ',' << d.Resolution[1] << " align "
             << s.Alignment << " offset " << s.Offset << " baseline " << s.BaselineShift << " spacing "
             << s.LetterSpacing << " fill " << s.Fill.Mode;
        if (s.Fill.Mode == 1)
            out_ << ' ' << ColorText(s.Fill.Color);
        out_ << " stroke " << s.Stroke.Mode;
        // The guide is optional. Its box is given as width and height, unlike the edges printed
        // for a shapes layer, and its position stands apart.
        if (d.path) {
            ScratchBuffers scratch;
            const DocPath::sDataHolder& guide = d.path->GetData();
            const DRect box = guide.paths ? guide.paths->boundingRect(scratch) : DRect();
            out_ << " guide at " << guide.position.x << ',' << guide.position.y << " box " << box.width() << 'x'
                 << box.height();
        } else {
            out_ << " no guide";
        }
        out_ << '\n';
    }
    // Layers that arrive through this general visit get the head line alone.
    void VisitLayer(Layer* layer) override { Head(layer, "layer") << '\n'; }

private:
    // Writes the part common to all kinds and returns the stream with the line still open; the
    // caller adds its details and must end the line. Opacity belongs to the combiner, so a layer
    // without one shows none.
    QTextStream& Head(Layer* layer, const char* kind)
    {
        out_ << QString(depth_ * 2, QLatin1Char(' ')) << kind << " #" << layer->id << " \"" << layer->name << "\"";
        if (layer->combiner)
            out_ << " opacity " << layer->combiner->GetOpacity();
        return out_;
    }

    // Held by reference: the stream must outlive the visitor.
    QTextStream& out_;
    int depth_ = 0;
};

} // namespace

bool Composite(const DocumentData::ptr_t& document, DataStorage::PixelPlane& plane, QString& why)
{
    return DocumentComposite(document, plane, &why);
}

int ConvertSvgFile(const QString& in, const QString& out, bool dump, bool followLinks, const QStringList& flags)
{
    // Any document the manager reads can be saved as SVG (OUT.svg).
    FileFormatManager manager(false, false, false, true, false);
    manager.RegisterFormats(true, true, false, true, false, true, false, false);
    // Has to come before Load and FindFormat, which both search what is registered with this
    // manager.
    RegisterPdfOdi(manager, flags);
    manager.SetQuiet(true);
    if (followLinks)
        manager.SetFormatFlags(SvgOptionFollowLinks);
    // The PSD formats are always there in this form.
    const QStringList given = flags + QStringList{QStringLiteral("--psd")};
    // Both paths are checked ahead of the load, so a bad output name is reported without reading a
    // large input first.
    if (const QString unreadable = UnreadableInput(in); !unreadable.isEmpty())
        return Fail(unreadable);
    if (const QString why = Ilvex::SaveTargetRefusal(out); !why.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(out, why));
    DocumentList documents;
    if (!manager.Load(in, documents, nullptr)) {
        // A hint that fits this file and the given switches replaces the manager's own error text;
        // without one that text is printed.
        const QString hint = ReadFlagHint(in, given);
        return Fail(hint.isEmpty() ? manager.ErrorText() : hint);
    }
    const DocumentList::Item* item = documents.currentItem();
    if (!item || !item->document)
        return Fail(QStringLiteral("%1 holds no document").arg(in));
    const DocumentData::ptr_t document = item->document;
    if (dump) {
        QTextStream text(stdout);
        text << "document " << document->size.width << 'x' << document->size.height << '\n';
        LayerDump visitor(text);
        // A document without a root group prints just its size line.
        if (document->root)
            document->root->Accept(visitor);
        // The text stream buffers, so the tree is pushed out here, ahead of anything the later
        // steps print.
        text.flush();
    }
    DataStorage::PixelPlane plane;
    QString why;
    // The composite is needed even when the target keeps layers: its size drives the format
    // lookup, and its channels and colour model shape the save request.
    if (!Composite(document, plane, why))
        return Fail(why);
    const QString suffix = QFileInfo(out).suffix();
    FileFormatBase* target =
        manager.FindFormat(suffix, 1, unsigned(std::max(plane.width(), plane.height())), true);
    if (!target) {
        const QString hint = WriteFlagHint(out, given);
        return Fail(hint.isEmpty() ? QStringLiteral("no format saves .%1 files").arg(suffix) : hint);
    }
    std::uint32_t present = 0, lost = 0;
    // Fills present and lost, which the request is then created from, so this call has to come
    // first.
    target->GetPlaneLosses(plane, document->profile, document->metadata, present, lost);
    SaveOptionsRef options = target->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                       present, lost, QString());
    if (!options)
        return Fail(QStringLiteral("no save request for .%1").arg(suffix));
    // The layered formats collect the layers; the others take the composite.
    target->AttachDocument(options, documents, plane);
    options->fileName = out;
    if (!manager.Save(options, nullptr))
        return Fail(QStringLiteral("%1: %2").arg(out, manager.ErrorText()));
    return 0;
}
