// SVG elements to layer structures to document layers: the shape settings
// read from the styles, the look-up maps, the element-to-layer order and
// ids, groups and definitions, and placed images.

#include "SvgTestSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/BufferMgr.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/svg/SvgLayerBuild.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgShapeElements.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::Walk;

namespace {

// The file walked and its structures built under the context's root.
struct Built {
    // The body is wrapped in a root element that declares the xlink prefix, so image links can be
    // written as they are in files. The 400 x 200 default matches NewDocument.
    explicit Built(const QByteArray& body, double scale = 1.0, unsigned width = 400, unsigned height = 200)
        : walk("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>" + body +
               "</svg>")
    {
        // Size and scale are set before the walk and the build, since percentages and stroke
        // widths are worked out from them.
        walk.context->documentWidth = width;
        walk.context->documentHeight = height;
        walk.context->scale = scale;
        rootNode = walk.Run();
        // A fatal ASSERT cannot be used in a constructor. A failed walk is recorded here, the
        // build is skipped, and the tests then stop at their own check of the number of
        // structures.
        EXPECT_TRUE(rootNode) << walk.error;
        if (rootNode)
            BuildLayerStructures(*walk.context, *walk.context->root, rootNode);
    }
    const std::vector<std::shared_ptr<SVGLayerStruct>>& Top() const { return walk.context->root->children; }
    // at() throws for a missing index, but shapeData is followed unchecked, so this is for
    // structures of the Shapes kind and not for groups.
    const ShapesLayer::sDataHolder& Shape(std::size_t i) const { return *Top().at(i)->shapeData; }

    Walk walk;
    std::shared_ptr<SvgNodeData> rootNode;
};

std::unique_ptr<DocumentData> NewDocument(int width = 400, int height = 200)
{
    auto document = std::make_unique<DocumentData>();
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(width, height));
    return document;
}

// One opaque colour is enough here, because the tests look at bounds and opacity and not at
// pixels.
QByteArray PngDataUri(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 40));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + buffer.data().toBase64();
}

} // namespace

TEST(SvgShapeStructs, StyleSettings)
{
    // The expected settings are whole numbers: opacities in percent, widths in pixels after the
    // scale.
    struct Case {
        const char* attributes;
        double scale;
        int fillOpacity, strokeMode, strokeWidth, strokeOpacity, cap, join;
    };
    // An opacity of 0.005 is half a percent and comes out as 1, not 0. The default width of 1 is
    // scaled as well, so a scale of 2 gives 2. An unreadable stroke colour means no stroke, yet
    // its opacity of 0.25 is still read as 25. Cap and join numbers match those of Qt's pen
    // styles.
    const Case cases[] = {
        {"", 1, 100, 0, 1, 100, 0, 0},
        {"fill-opacity='0.5'", 1, 50, 0, 1, 100, 0, 0},
        {"fill-opacity='0.005'", 1, 1, 0, 1, 100, 0, 0},
        // Out of range: clamped to what the shape fill can hold.
        {"fill-opacity='-0.2' stroke-opacity='1.5'", 1, 0, 0, 1, 100, 0, 0},
        {"stroke='red' stroke-width='4'", 1, 100, 1, 4, 100, 0, 0},
        {"", 2, 100, 0, 2, 100, 0, 0},
        {"stroke-width='10%'", 0.5, 100, 0, 20, 100, 0, 0},
        {"stroke-linecap='round' stroke-linejoin='bevel'", 1, 100, 0, 1, 100, 32, 64},
        {"stroke-linecap='square' stroke-linejoin='round'", 1, 100, 0, 1, 100, 16, 128},
        {"stroke-linecap='butt' stroke-linejoin='miter'", 1, 100, 0, 1, 100, 0, 0},
        {"stroke='nonsense' stroke-opacity='0.25'", 1, 100, 0, 1, 25, 0, 0},
    };
    for (const Case& c : cases) {
        // Percent widths count of the document width (400): 40 x 0.5 = 20.
        Built b(QByteArray("<rect width='10' height='10' ") + c.attributes + "/>", c.scale);
        ASSERT_EQ(b.Top().size(), 1u) << c.attributes;
        const auto& d = b.Shape(0);
        EXPECT_EQ(d.fill.Params.Opacity, c.fillOpacity) << c.attributes;
        EXPECT_EQ(d.stroke.Mode, c.strokeMode) << c.attributes;
        EXPECT_EQ(d.stroke.Width, c.strokeWidth) << c.attributes;
        EXPECT_EQ(d.stroke.Opacity, c.strokeOpacity) << c.attributes;
        EXPECT_EQ(d.stroke.CapStyle, c.cap) << c.attributes;
        EXPECT_EQ(d.stroke.JoinStyle, c.join) << c.attributes;
        EXPECT_EQ(d.stroke.Style, 1);
        // Without a stroke the colour is fully transparent, so nothing would show even where the
        // mode is overlooked.
        if (c.strokeMode == 0)
            EXPECT_EQ(d.stroke.Color.ToQColor(nullptr).alpha(), 0) << c.attributes;
    }
}

TEST(SvgShapeStructs, StrokeWidthsThroughTheTransform)
{
    // Measures the geometry of the path alone. A pen kept as a setting would not widen this box; a
    // stroke turned into an outline does.
    auto box = [](const SVGLayerStruct& s) {
        ScratchBuffers scratch;
        return s.shapeData->paths->boundingRect(scratch);
    };
    // A whole number of pixels under a transform that keeps circles: the
    // layer's own pen, scaled.
    for (const char* transform : {"scale(2)", "rotate(30) scale(-2 2)", "matrix(0 2 -2 0 5 5)"}) {
        // The three transforms scale by 2 in length, also when they turn or mirror, so a width of
        // 1.5 becomes exactly 3 and the stroke can stay a pen setting.
        Built b(QByteArray("<line x2='10' stroke='red' stroke-width='1.5' transform='") + transform + "'/>");
        ASSERT_EQ(b.Top().size(), 1u) << transform;
        ASSERT_EQ(b.Top()[0]->kind, SVGLayerStruct::Shapes) << transform;
        EXPECT_EQ(b.Shape(0).stroke.Mode, 1) << transform;
        EXPECT_EQ(b.Shape(0).stroke.Width, 3) << transform;
    }
    // Width 0 draws no stroke.
    {
        Built b("<rect width='10' height='10' stroke='red' stroke-width='0'/><line x2='10' stroke='red' "
                "stroke-width='0'/>");
        // Both elements keep their structure, even the line, which then has neither fill nor
        // stroke to show.
        ASSERT_EQ(b.Top().size(), 2u);
        EXPECT_EQ(b.Shape(0).stroke.Mode, 0);
        EXPECT_EQ(b.Shape(1).stroke.Mode, 0);
    }
    // Under a pixel, with a fill: fill and stroke outline in one group
    // that carries the opacity.
    {
        // 0.4 is no whole number of pixels, so the stroke becomes a filled shape of its own.
        Built b("<rect id='r' width='10' height='10' fill='blue' stroke='red' stroke-width='0.4' opacity='0.5' "
                "stroke-opacity='0.75'/>");
        ASSERT_EQ(b.Top().size(), 1u);
        const SVGLayerStruct& group = *b.Top()[0];
        ASSERT_EQ(group.kind, SVGLayerStruct::Group);
        EXPECT_EQ(group.name, QStringLiteral("r"));
        // Half of the stroke lies over the fill. With the opacity on the group the two are joined
        // first and faded once; on the children, the fill would shine through the stroke.
        EXPECT_DOUBLE_EQ(group.opacity, 0.5);
        ASSERT_EQ(group.children.size(), 2u);
        // Children are in drawing order, so the fill comes first and the stroke lies on top.
        const SVGLayerStruct& fill = *group.children[0];
        const SVGLayerStruct& stroke = *group.children[1];
        EXPECT_DOUBLE_EQ(fill.opacity, 1.0);
        EXPECT_EQ(fill.shapeData->stroke.Mode, 0);
        EXPECT_EQ(fill.shapeData->fill.Color.ToQColor(nullptr), QColor(Qt::blue));
        EXPECT_DOUBLE_EQ(stroke.opacity, 1.0);
        // The outline is painted as a fill: stroke mode off, fill mode on, with the stroke's
        // colour and its opacity of 0.75 as 75 percent.
        EXPECT_EQ(stroke.shapeData->stroke.Mode, 0);
        EXPECT_EQ(stroke.shapeData->fill.Mode, 1);
        EXPECT_EQ(stroke.shapeData->fill.Params.Opacity, 75);
        EXPECT_EQ(stroke.shapeData->fill.Color.ToQColor(nullptr), QColor(Qt::red));
        const DRect b2 = box(stroke);
        // The pen reaches half its width, 0.2, beyond each side of the 10 x 10 rectangle.
        EXPECT_NEAR(b2.left, -0.2, 1e-9);
        EXPECT_NEAR(b2.top, -0.2, 1e-9);
        EXPECT_NEAR(b2.right, 10.2, 1e-9);
        EXPECT_NEAR(b2.bottom, 10.2, 1e-9);
    }
    // Stretched unevenly, without a fill: the outline alone, as wide as the
    // transform makes the pen in each direction.
    {
        // A line has no fill to go with, so no group is needed and the opacity sits on the shape
        // itself. The half width of 1 is stretched by 3 in height, from -3 to 3. The ends stay at
        // 1 and 11, because the default cap adds no length.
        Built b("<line x1='1' x2='11' stroke='red' stroke-width='2' transform='scale(1 3)' opacity='0.25'/>");
        ASSERT_EQ(b.Top().size(), 1u);
        const SVGLayerStruct& stroke = *b.Top()[0];
        ASSERT_EQ(stroke.kind, SVGLayerStruct::Shapes);
        EXPECT_DOUBLE_EQ(stroke.opacity, 0.25);
        EXPECT_EQ(stroke.shapeData->fill.Mode, 1);
        const DRect b2 = box(stroke);
        EXPECT_NEAR(b2.left, 1, 1e-9);
        EXPECT_NEAR(b2.right, 11, 1e-9);
        EXPECT_NEAR(b2.top, -3, 1e-9);
        EXPECT_NEAR(b2.bottom, 3, 1e-9);
    }
}

TEST(SvgShapeStructs, FillsOutlinesAndMaps)
{
    // Two elements share the id "a", and several others are empty: "5" and "1" are no coordinate
    // pairs, so those polylines have no point.
    Built b("<rect id='a' x='1' y='2' width='10' height='5' fill='#ff0000' transform='scale(2)'/>"
            "<line id='a' x2='10' fill='red' stroke='blue'/>"
            "<polyline points='5'/>"
            "<g opacity='0.5'><circle r='3' opacity='0.25'/></g>"
            "<g><polyline points='1'/></g><switch/><defs/>"
            "<defs><path id='guide' d='M0 0 L10 0'/></defs>"
            "<use/><unknown width='5'/>");
    // rect, line, g: the empty ones and the unknown element give nothing,
    // and definitions stay with the walker (for references) only.
    ASSERT_EQ(b.Top().size(), 3u);
    const auto& rect = *b.Top()[0];
    EXPECT_EQ(rect.kind, SVGLayerStruct::Shapes);
    EXPECT_EQ(rect.name, QStringLiteral("a"));
    // The length is that of the element before its transform: 2 * (10 + 5) = 30, although the
    // doubled outline measures 60.
    EXPECT_DOUBLE_EQ(rect.pathLength, 30.0);
    EXPECT_EQ(rect.shapeData->fill.Mode, 1);
    EXPECT_EQ(rect.shapeData->fill.Color.ToQColor(nullptr), QColor(Qt::red));
    ScratchBuffers scratch;
    // The box is in document units, with the transform applied: the corners (1, 2) and (11, 7)
    // become (2, 4) and (22, 14).
    const DRect box = rect.shapeData->paths->boundingRect(scratch);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.right, 22);
    EXPECT_EQ(box.bottom, 14);

    const auto& line = *b.Top()[1];
    // A line encloses nothing, so its fill attribute has no effect.
    EXPECT_EQ(line.shapeData->fill.Mode, 0);
    EXPECT_EQ(line.shapeData->stroke.Mode, 1);
    // A later element of the same id takes the id's entry.
    EXPECT_EQ(b.walk.context->structuresById.at("a").get(), &line);

    const auto& group = *b.Top()[2];
    EXPECT_EQ(group.kind, SVGLayerStruct::Group);
    EXPECT_DOUBLE_EQ(group.opacity, 0.5);
    ASSERT_EQ(group.children.size(), 1u);
    // Opacities are kept as written at each level. The circle stays at 0.25 and is not multiplied
    // by the 0.5 of its group.
    EXPECT_DOUBLE_EQ(group.children[0]->opacity, 0.25);
    // Every shape element, also one that yields nothing.
    EXPECT_EQ(b.walk.context->structuresByNode.size(), 5u);
}

TEST(SvgLayers, OrderIdsAndSelection)
{
    Built b("<rect width='10' height='10' fill='red'/><circle cx='20' cy='20' r='5'/>"
            "<g opacity='0.5'><path d='M0 0 L10 0 L10 10 Z'/></g><defs><rect width='3' height='3'/></defs>");
    auto document = NewDocument();
    EditState state;
    DataStorage::ProgressData progress;
    ConvertStructuresToLayers(*b.walk.context, *document, state, &progress);
    // The selection is the layer with id 1, the one made first, which lies at the back.
    ASSERT_EQ(state.selectedLayers, std::vector<int>{1});
    const auto& top = document->root->children;
    ASSERT_EQ(top.size(), 3u);  // the definitions make no layer
    // Front to back: the group (made third), the circle, the rectangle (id 1).
    EXPECT_EQ(top[0]->id, 3);
    EXPECT_EQ(top[1]->id, 2);
    EXPECT_EQ(top[2]->id, 1);
    // The conversion writes the id back into the structure, so a structure can be traced to its
    // layer.
    EXPECT_EQ(b.Top()[0]->layerId, 1u);
    const auto* group = qobject_cast<const LayerGroup*>(top[0].get());
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->combiner->GetOpacity(), 0.5f);
    ASSERT_EQ(group->children.size(), 1u);
    // Ids go on inside the group after the group has taken its own: the group is 3 and its path is
    // 4.
    EXPECT_EQ(group->children[0]->id, 4);
    // The group's opacity acts once, through the group.
    EXPECT_FLOAT_EQ(group->children[0]->combiner->GetOpacity(), 1.0f);
    for (const auto& layer : top) {
        EXPECT_TRUE(layer->flags & Layer::Flag_Visible);
        EXPECT_EQ(layer->combiner->GetMode(), 2);
    }
    // The rectangle rendered, red, at its place.
    auto* rect = qobject_cast<ShapesLayer*>(top[2].get());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->GetBounds(), IRect(0, 0, 10, 10));
}

TEST(SvgLayers, NothingToConvertFails)
{
    // The first body holds just definitions, the second a description and a group whose polyline
    // has no points. Neither leaves anything to draw.
    for (const char* body : {"<defs><rect width='3' height='3'/></defs>", "<desc/><g><polyline/></g>"}) {
        Built b(body);
        auto document = NewDocument();
        EditState state;
        // An empty result is an error and not an empty document. The progress pointer may be null.
        EXPECT_THROW(ConvertStructuresToLayers(*b.walk.context, *document, state, nullptr), FileFormatError)
            << body;
        EXPECT_TRUE(document->root->children.empty());
    }
    // A definitions structure counts as a top-level structure but makes no
    // layer and takes no progress step.
    Built b("<rect width='3' height='3'/>");
    // The structure is added by hand, because the builder makes none for a definitions element. It
    // goes in front of the rectangle, so the conversion has to pass over it and carry on.
    auto defs = std::make_shared<SVGLayerStruct>();
    defs->kind = SVGLayerStruct::Definitions;
    b.walk.context->root->children.insert(b.walk.context->root->children.begin(), defs);
    auto document = NewDocument();
    EditState state;
    DataStorage::ProgressData progress;
    ConvertStructuresToLayers(*b.walk.context, *document, state, &progress);
    EXPECT_EQ(document->root->children.size(), 1u);
}

TEST(SvgLayers, PlacedImages)
{
    const QByteArray uri = PngDataUri(20, 10);
    // The first picture keeps its 20 x 10 pixels at (5, 6) and ends at (25, 16). The second is
    // doubled to 40 x 20 and moved to (100, 50), so it ends at (140, 70).
    Built b("<image xlink:href='" + uri + "' x='5' y='6'/>"
            "<image xlink:href='" + uri + "' transform='translate(100 50) scale(2)'/>"
            "<image xlink:href='" + uri + "' width='0' height='5'/>"
            "<image xlink:href='" + uri + "' width='100000000' height='100000000'/>");
    // The two unusable pictures still have a structure. They are dropped later, when layers are
    // made, without failing the others.
    ASSERT_EQ(b.Top().size(), 4u);
    auto document = NewDocument();
    EditState state;
    ConvertStructuresToLayers(*b.walk.context, *document, state, nullptr);
    // The squeezed and the huge picture give no layer.
    const auto& top = document->root->children;
    ASSERT_EQ(top.size(), 2u);
    // Layers are listed front to back, so the picture written first is the last one here.
    const auto* plain = qobject_cast<RasterLayer*>(top[1].get());
    const auto* doubled = qobject_cast<RasterLayer*>(top[0].get());
    ASSERT_TRUE(plain);
    ASSERT_TRUE(doubled);
    EXPECT_FLOAT_EQ(plain->combiner->GetOpacity(), 1.0f);
    EXPECT_EQ(const_cast<RasterLayer*>(plain)->GetBounds(), IRect(5, 6, 25, 16));
    EXPECT_EQ(const_cast<RasterLayer*>(doubled)->GetBounds(), IRect(100, 50, 140, 70));
}

// An image's own opacity is its layer's; a group's opacity stays with the
// group, and a value out of range is clamped.
TEST(SvgLayers, ImageOpacity)
{
    const QByteArray uri = PngDataUri(4, 4);
    Built b("<g opacity='0.5'><image xlink:href='" + uri + "' opacity='0.3'/><image xlink:href='" + uri +
            "'/></g><image xlink:href='" + uri + "' opacity='-2'/>");
    auto document = NewDocument();
    EditState state;
    ConvertStructuresToLayers(*b.walk.context, *document, state, nullptr);
    const auto& top = document->root->children;
    ASSERT_EQ(top.size(), 2u);
    // The image written last is in front. Its opacity of -2 becomes 0, and the layer is made
    // although nothing of it shows.
    EXPECT_FLOAT_EQ(top[0]->combiner->GetOpacity(), 0.0f);
    const auto* group = qobject_cast<LayerGroup*>(top[1].get());
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->combiner->GetOpacity(), 0.5f);
    ASSERT_EQ(group->children.size(), 2u);
    // The order is turned round inside the group as well: child 1 is the first image with 0.3, and
    // child 0 is the second, which has no opacity of its own.
    EXPECT_FLOAT_EQ(group->children[1]->combiner->GetOpacity(), 0.3f);
    EXPECT_FLOAT_EQ(group->children[0]->combiner->GetOpacity(), 1.0f);
}

TEST(SvgLayers, TextStructures)
{
    Built b("<rect width='3' height='3'/>");
    // The text structures are filled in by hand, so the test covers the step from structure to
    // layer without any text elements.
    auto text = std::make_shared<SVGLayerStruct>();
    text->kind = SVGLayerStruct::Text;
    text->name = QStringLiteral("words");
    text->position = IPoint(7, 9);
    text->textData = TextLayer::DataPtr(new TextLayer::sDataHolder);
    // Switched off here so that the check on the layer's document below shows that the conversion
    // turns it on.
    text->textData->TextDocument->setUndoRedoEnabled(false);
    text->textData->TextDocument->setPlainText(QStringLiteral("Hello"));
    // A second owner of the data, kept to compare pointers after the conversion.
    const TextLayer::DataPtr held = text->textData;  // shared: the layer gets a copy
    auto onPath = std::make_shared<SVGLayerStruct>();
    onPath->kind = SVGLayerStruct::TextOnPath;
    onPath->position = IPoint(3, 4);
    onPath->textOnPathData = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    // Added behind the rectangle in this order, so the rectangle, the text and the text on a path
    // get the ids 1, 2 and 3 and appear in reverse among the layers.
    b.walk.context->root->children.push_back(text);
    b.walk.context->root->children.push_back(onPath);

    auto document = NewDocument();
    EditState state;
    DataStorage::ProgressData progress;
    ConvertStructuresToLayers(*b.walk.context, *document, state, &progress);
    const auto& top = document->root->children;
    ASSERT_EQ(top.size(), 3u);
    const auto* pathLayer = qobject_cast<const TextOnPathLayer*>(top[0].get());
    const auto* textLayer = qobject_cast<const TextLayer*>(top[1].get());
    ASSERT_TRUE(pathLayer);
    ASSERT_TRUE(textLayer);
    EXPECT_EQ(textLayer->name, QStringLiteral("words"));
    EXPECT_EQ(textLayer->position.x, 7);
    // The position is needed twice, on the layer and as the box position in its data; one
    // coordinate of each is checked.
    EXPECT_EQ(textLayer->data->BoxPosition.y, 9);
    EXPECT_NE(textLayer->data.get(), held.get());
    // The copy has undo enabled, unlike the document that it was made from.
    EXPECT_TRUE(textLayer->data->TextDocument->isUndoRedoEnabled());
    EXPECT_FLOAT_EQ(textLayer->combiner->GetOpacity(), 1.0f);
    EXPECT_EQ(text->layerId, 2u);
    EXPECT_EQ(onPath->layerId, 3u);
    EXPECT_EQ(pathLayer->position.y, 4);
}
