// Fuzz target: random layer trees (groups, shape layers with hostile names,
// paths, fills, gradients and strokes, small raster layers, text layers of
// one line in a few runs, text-on-path layers with their guides, hidden
// layers)
// saved as SVG. The save succeeds, the file is well-formed XML (Qt's stream
// reader), and our reader loads it back with the same layer kinds, names
// and visibility in the same order, and groups, shapes and raster layers
// with their opacity.

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/fileformat/svg/SvgWriter.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QTextCursor>

#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "cmm/registry/ProfileRegistry.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Prints the reason and the written file, so that a failure can be read without running the input
// again. Failures from before there is a file use the empty default and print a blank line in its
// place.
[[noreturn]] void Fail(const char* what, const QByteArray& file = {})
{
    std::fprintf(stderr, "%s\n%s\n", what, file.constData());
    std::abort();
}

// Process-wide state, built once by the static in the entry function. Setting SVG_FUZZ_LOG in the
// environment leaves Qt's message handler in place, which shows the messages when a single input
// is studied.
struct Setup {
    Setup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qEnvironmentVariableIsSet("SVG_FUZZ_LOG"))
            qInstallMessageHandler(FuzzSupport::QuietHandler);
        app = new QGuiApplication(argc, argv);
        // Fonts can be added only once the application exists. Text and PathText ask for this
        // family by name.
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        DataStorage::cManagerCMM_Profile::Instance();
    }
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QGuiApplication* app = nullptr;
};

// Characters a name is made of: markup, quotes, white space, controls,
// surrogates, non-characters, letters.
QString Name(FuzzSupport::ByteReader& in)
{
    static const char16_t pieces[] = {u'a', u'Z', u'_', u':', u'-', u'.', u'0', u'&', u'<', u'>', u'"', u'\'',
                                      u' ', u'\t', u'\n', u'\r', 0x01, 0x1f, 0xe9, 0xd800, 0xdc00, 0xfffe,
                                      u'=', u';', u'#', u'x'};
    // Names have 0 to 11 UTF-16 units, so an empty name is tried too. Units are drawn one by one:
    // 0xd800 followed by 0xdc00 is a valid pair, any other order leaves lone surrogates, and the
    // pieces can also spell a character reference such as "&#xa;".
    const int length = in.get<std::uint8_t>() % 12;
    QString name;
    for (int i = 0; i < length; ++i)
        name += QChar(pieces[in.get<std::uint8_t>() % (sizeof pieces / sizeof pieces[0])]);
    return name;
}

// Within +-512, so that no shape passes the fuzz build's layer size limit.
double Coordinate(FuzzSupport::ByteReader& in)
{
    // The smallest value, -32768, gives -512 and the largest, 32767, just under 512. Dividing by
    // 64 is exact in a double, so no rounding enters here.
    return double(in.get<std::int16_t>()) / 64.0;
}

DPoint Point(FuzzSupport::ByteReader& in)
{
    // x is read in a statement of its own because C++ leaves the order of argument evaluation
    // open. With both reads in one call, the same input could give different points under
    // different compilers.
    const double x = Coordinate(in);
    return DPoint(x, Coordinate(in));
}

// Builds a shape layer from one or two paths with random fill and stroke. The caller gets a bare
// pointer, which Finish puts into a counted one.
ShapesLayer* Shape(FuzzSupport::ByteReader& in)
{
    auto* shapes = new ShapesLayer;
    shapes->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    const int paths = 1 + in.get<std::uint8_t>() % 2;
    for (int p = 0; p < paths; ++p) {
        DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
        // The start is kept because the path may be led back to it below, by a plain line.
        const double x0 = Coordinate(in);
        const double y0 = Coordinate(in);
        path->moveTo(x0, y0);
        // A first segment of some length, so that the shape has a box.
        const double dx = 1 + (in.get<std::uint8_t>() % 64);
        const double dy = 1 + (in.get<std::uint8_t>() % 64);
        path->lineTo(x0 + dx, y0 + dy);
        const int segments = in.get<std::uint8_t>() % 6;
        for (int s = 0; s < segments; ++s) {
            if (in.get<std::uint8_t>() & 1) {
                const DPoint p = Point(in);
                path->lineTo(p.x, p.y);
            } else {
                const DPoint c1 = Point(in);
                const DPoint c2 = Point(in);
                path->cubicTo(c1, c2, Point(in));
            }
        }
        if (in.get<std::uint8_t>() & 1)
            path->lineTo(x0, y0);
        path->setWindingFill(in.get<std::uint8_t>() & 1);
        shapes->data->paths->append(path);
    }
    ScratchBuffers scratch;
    // The box is measured before the paths move. A box starting at (-30, 12) shifts them by (30,
    // -12), so they begin at the origin, and the place of the layer then comes from position
    // alone.
    const DRect box = shapes->data->paths->boundingRect(scratch);
    shapes->data->paths->translate(DPoint(-box.left, -box.top));
    shapes->data->position = Point(in);
    FillData& fill = shapes->data->fill;
    fill.Mode = in.get<std::uint8_t>() % 3;
    // QColor made from a QRgb ignores the alpha bits, so transparency comes from the opacity
    // fields and not from the colour.
    fill.Color = DataStorage::ColorExchange(QColor(QRgb(in.get<std::uint32_t>())));
    fill.Params.Type = in.get<std::uint8_t>() % 5;
    fill.Params.Angle = in.get<std::int16_t>() / 10.0;
    // Runs from 0.1 to 1.5 and so is never 0. The offsets below run from -1 to just under 1.
    fill.Params.Scale = 0.1 + (in.get<std::uint8_t>() % 15) / 10.0;
    fill.Params.OffsetX = in.get<std::int8_t>() / 128.0;
    fill.Params.OffsetY = in.get<std::int8_t>() / 128.0;
    fill.Params.Opacity = in.get<std::uint8_t>() % 101;
    // Bit 0 reverses; the others, where set, make the gradient an ellipse.
    const std::uint8_t form = in.get<std::uint8_t>();
    // A form of 81 reverses the gradient, as bit 0 is set. The rest is 40, and 40 % 40 is 0, so
    // the aspect is 0.1; the largest is 4.0. A form of 0 or 1 leaves the aspect at its default.
    fill.Params.Reverse = form & 1;
    if (form >> 1)
        fill.Params.Aspect = 0.1 + ((form >> 1) % 40) / 10.0;
    // There may be no stop or a single one, and positions are neither sorted nor kept apart, so
    // the writer also meets gradients that are hardly gradients.
    const int stops = in.get<std::uint8_t>() % 4;
    for (int i = 0; i < stops; ++i) {
        GradientPoint point;
        point.position = (in.get<std::uint8_t>() % 101) / 100.0f;
        point.opacity = in.get<std::uint8_t>() % 101;
        point.opacityEnabled = in.get<std::uint8_t>() & 1;
        point.color = DataStorage::ColorExchange(QColor(QRgb(in.get<std::uint32_t>())));
        fill.Gradient.points.push_back(point);
    }
    StrokeData& stroke = shapes->data->stroke;
    stroke.Mode = in.get<std::uint8_t>() % 2;
    // A width of 0 is possible while the stroke mode is on.
    stroke.Width = in.get<std::uint8_t>() % 9;
    stroke.Opacity = in.get<std::uint8_t>() % 101;
    // Gives 0, 0x10 or 0x20, and the join below 0, 0x40 or 0x80.
    stroke.CapStyle = (in.get<std::uint8_t>() % 3) * 0x10;
    stroke.JoinStyle = (in.get<std::uint8_t>() % 3) * 0x40;
    return shapes;
}

// Text of one run: a letter first, so that it never collapses to nothing,
// then hostile characters.
QString RunText(FuzzSupport::ByteReader& in)
{
    // Line breaks would start new paragraphs, which read back as layers of
    // their own.
    QString text = QStringLiteral("w") + Name(in);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Builds a text layer of one to three runs, each with its own font size, weight, slant and colour.
// RunText keeps them all in one paragraph.
TextLayer* Text(FuzzSupport::ByteReader& in)
{
    auto* layer = new TextLayer;
    const double dpi = (in.get<std::uint8_t>() & 1) ? 96.0 : 72.0;
    layer->data->SetResolution(DPoint(dpi, dpi));
    // The cursor edits the layer's own document and stands behind the text it has inserted, so the
    // runs follow one another in reading order.
    QTextCursor cursor(layer->data->TextDocument);
    const int runs = 1 + in.get<std::uint8_t>() % 3;
    for (int i = 0; i < runs; ++i) {
        QTextCharFormat format;
        format.setFontFamily(QStringLiteral("DejaVu Sans"));
        format.setFontPointSize(1 + in.get<std::uint8_t>() % 60);
        format.setFontWeight((in.get<std::uint8_t>() & 1) ? 75 : 50);
        format.setFontItalic(in.get<std::uint8_t>() & 1);
        format.setForeground(QColor(QRgb(in.get<std::uint32_t>())));
        cursor.insertText(RunText(in), format);
    }
    // One point is read and given to both the text box and the layer, so the two agree.
    const DPoint at = Point(in);
    layer->data->BoxPosition = at;
    layer->SetPosition(at);
    return layer;
}

// Builds the guide path first and then the text layer that refers to it.
TextOnPathLayer* PathText(FuzzSupport::ByteReader& in)
{
    Scriptable::ptr<DocPath> guide(new DocPath);
    {
        // This is a reference to the guide's own pointer, so the changes below reach the guide
        // itself.
        DocPath::DataPtr& data = guide->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
        DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
        path->moveTo(0, 0);
        // The line ends at least 1 to the right of its start, so the guide always has some length.
        path->lineTo(1 + in.get<std::uint8_t>() % 200, in.get<std::uint8_t>() % 50);
        const DPoint c1 = Point(in);
        const DPoint c2 = Point(in);
        path->cubicTo(c1, c2, Point(in));
        data->paths->append(path);
        ScratchBuffers scratch;
        data->Normalize(LayerTransform(), scratch);
        // Set after Normalize, so that this point is the one that stays.
        data->position = Point(in);
    }
    auto* layer = new TextOnPathLayer;
    layer->data = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    layer->data->text = RunText(in);
    TextOnPathLayer::sTextStyle& style = layer->data->TextStyle;
    style.Family = QStringLiteral("DejaVu Sans");
    style.FontSize = 1 + in.get<std::uint8_t>() % 60;
    style.Weight = (in.get<std::uint8_t>() & 1) ? 75 : 50;
    style.Alignment = in.get<std::uint8_t>() % 4;
    style.BaselineShift = in.get<std::int8_t>();
    // The remainder keeps the sign of the value, so this runs from -7 to 7; for example, -9 gives
    // -1.
    style.LetterSpacing = in.get<std::int8_t>() % 8;
    style.Fill.Mode = in.get<std::uint8_t>() % 3;
    style.Fill.Color = DataStorage::ColorExchange(QColor(QRgb(in.get<std::uint32_t>())));
    style.Stroke.Mode = in.get<std::uint8_t>() % 2;
    style.Stroke.Width = in.get<std::uint8_t>() % 5;
    // The start lies between 0 and 0.49 and the end between 0.5 and 1, so the range is never empty
    // or reversed.
    layer->data->RangeStart = (in.get<std::uint8_t>() % 50) / 100.0;
    layer->data->RangeEnd = 0.5 + (in.get<std::uint8_t>() % 51) / 100.0;
    layer->data->path = guide;
    return layer;
}

// Inserts the layer (the tree may hold a copy); its id.
int Finish(DocumentData& document, Layer* made, int parent, FuzzSupport::ByteReader& in)
{
    // The counted pointer takes over the bare one here. Name, combiner and visibility are all set
    // before AddLayer, since changes made afterwards might miss the copy in the tree.
    Layer::ptr_t layer(made);
    layer->SetName(Name(in));
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    // The mode is the same for all layers, and Summary does not compare it.
    combiner->SetMode(2);
    combiner->SetOpacity((in.get<std::uint8_t>() % 101) / 100.0f);
    layer->SetCombiner(combiner);
    // Multiples of 5 hide the layer, which is about one byte value in five.
    layer->SetVisible((in.get<std::uint8_t>() % 5) != 0);
    return document.AddLayer(layer, parent, 0, 1);
}

// Adds one to four layers under the parent and calls itself for groups. The loop also ends when
// the input runs out, so a short input gives a small tree, or none at all.
void Fill(DocumentData& document, int parent, int depth, FuzzSupport::ByteReader& in)
{
    const int count = 1 + in.get<std::uint8_t>() % 4;
    for (int i = 0; i < count && in.left() > 0; ++i) {
        const int kind = in.get<std::uint8_t>() % 8;
        // At depth 4 a kind of 0 falls through to the last branch and becomes a shape, which
        // bounds the recursion at four nested groups.
        if (kind == 0 && depth < 4) {
            // The id that Finish returns is needed as the parent of the layers inside the group.
            const int group = Finish(document, new LayerGroup, parent, in);
            // Every group holds a shape, so that none is empty.
            Finish(document, Shape(in), group, in);
            Fill(document, group, depth + 1, in);
        } else if (kind == 1) {
            auto* raster = new RasterLayer;
            const int w = 1 + in.get<std::uint8_t>() % 8;
            const int h = 1 + in.get<std::uint8_t>() % 8;
            // Channel set and type are the same as those given to the document in the entry
            // function.
            DataStorage::PixelPlane::ptr_t plane(
                new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(w, h)));
            raster->SetPixels(plane);
            const int x = in.get<std::int8_t>();
            raster->SetPositionInt(IPoint(x, in.get<std::int8_t>()));
            Finish(document, raster, parent, in);
        } else if (kind == 2) {
            Finish(document, Text(in), parent, in);
        } else if (kind == 3) {
            Finish(document, PathText(in), parent, in);
        } else {
            Finish(document, Shape(in), parent, in);
        }
    }
}

// Turns a tree into lines of text, so that two trees can be compared as lists. A group gives a
// line on entry and an "end" on leaving; without the latter, a layer after a group would look the
// same as one inside it.
class Summary : public LayerVisitor {
public:
    Summary() : LayerVisitor(true, false) {}
    void EnterGroup(LayerGroup* group) override
    {
        // The root has the id 0 and gives no lines, so a document without layers has an empty
        // summary.
        if (group->id != 0)
            Line(group, "group", true);
    }
    void LeaveGroup(LayerGroup* group) override
    {
        if (group->id != 0)
            lines.push_back("end");
    }
    // Groups are already covered on entry and leaving, so nothing is added here.
    void VisitGroup(LayerGroup*) override {}
    void VisitRasterLayer(Layer* layer) override { Line(layer, "raster", true); }
    void VisitShapesLayer(Layer* layer) override { Line(layer, "shapes", true); }
    // Text layers leave the opacity out of their lines, so it is not compared for them.
    void VisitTextLayer(Layer* layer) override { Line(layer, "text"); }
    void VisitTextOnPathLayer(Layer* layer) override { Line(layer, "path-text"); }
    void VisitLayer(Layer* layer) override { Line(layer, "other"); }
    std::vector<QString> lines;

private:
    void Line(Layer* layer, const char* kind, bool withOpacity = false)
    {
        // XML cannot hold some characters a name may have, such as 0x01 or a lone surrogate.
        // Passing the name through XmlSafeText on both sides compares what a file can carry.
        QString line = QString::fromLatin1(kind) + QLatin1Char(' ') + XmlSafeText(layer->name) +
                       ((layer->flags & Layer::Flag_Visible) ? QString() : QStringLiteral(" hidden"));
        if (withOpacity)
            line += QStringLiteral(" opacity %1").arg(layer->combiner ? layer->combiner->GetOpacity() : 1.0f);
        lines.push_back(line);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    FuzzSupport::ByteReader in(data, size);
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    // Both sides lie between 64 and 319.
    const int width = 64 + in.get<std::uint8_t>();
    document->SetSize(ISize(width, 64 + in.get<std::uint8_t>()));
    Fill(*document, 0, 0, in);

    FileFormatSVG format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    documents.current = 0;
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, document->size, 0, 0, QString());
    format.AttachDocument(options, documents, DataStorage::PixelPlane());
    format.ConvertForSave(options);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Save writes into this local buffer through the pointer, so the buffer must outlive the call.
    options->device = &out;
    if (!format.Save(options, nullptr))
        Fail("save failed");
    const QByteArray file = out.data();

    QXmlStreamReader xml(file);
    // atEnd also becomes true at an error, so the loop ends on a malformed file too, and hasError
    // tells the two cases apart.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        Fail(qPrintable(QStringLiteral("not well-formed: ") + xml.errorString()), file);

    Summary before;
    document->root->Accept(before);
    // The reader refuses a drawing without layers.
    if (before.lines.empty())
        return 0;
    // QBuffer needs an array it may change, so it gets a copy, and file stays as it was for the
    // messages.
    QByteArray copy = file;
    QBuffer back(&copy);
    back.open(QIODevice::ReadOnly);
    // A fresh object does the reading, so nothing kept from the save can help the load.
    FileFormatSVG reader;
    DocumentList loaded;
    if (!reader.LoadData(&back, loaded, nullptr) || loaded.items.size() != 1 || !loaded.items[0].document)
        Fail("written file does not load", file);
    Summary after;
    loaded.items[0].document->root->Accept(after);
    // Comparing the whole lists covers the number, order and nesting of layers as well as the text
    // of each line. Both lists are printed before Fail adds the file.
    if (before.lines != after.lines) {
        for (const QString& line : before.lines)
            std::fprintf(stderr, "before: %s\n", qPrintable(line));
        for (const QString& line : after.lines)
            std::fprintf(stderr, "after:  %s\n", qPrintable(line));
        Fail("layers differ", file);
    }
    return 0;
}
