// Whole documents saved as PSD and read back by psd-tools and by our own
// reader: the layer tree, names, boxes, blend modes, opacity, visibility,
// clipping, masks, Blend If and channel restrictions, adjustments, shapes,
// text with its engine data, the ten effects, and the channel samples.

#include "PsdSaveTestSupport.h"

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/kinds/Invert.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/effects/Satin.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/MetaData.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"
#include "datastorage/plane/BufferMgr.h"

#include "support/QtAppEnvironment.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace PsdSaveTest;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdsaveoracle_test"));

template <class Effect>
Effect* Add(Layer& layer)
{
    auto* e = new Effect;
    layer.InsertEffect(LayerEffect::ptr_t(e), -1);
    return e;
}

// The document of the main tests, bottom layer first:
//   "mul" Multiply 0.5 with a mask at (10, 20), "hidden", "blendif",
//   "rg" blending into Red and Green only, a closed group "closed" with
//   "base" and the clipped "clip", "invert", "huesat", "shape" with a
//   gradient fill and a dashed stroke, "effects" with all ten effects, and
//   "words" (text).
DocumentData::ptr_t MainDocument()
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(80, 60));
    // A document at 144 dpi, as its text layer.
    MetaData::ptr_t meta(new MetaData);
    MetaDataSection::ptr& standard = meta->GetSectionForWrite("/STD");
    standard->SetValue("XResolution", 144.0);
    standard->SetValue("YResolution", 144.0);
    standard->SetValue("ResolutionUnit", 2);
    d->SetMetaData(meta);
    const Layer::ptr_t mul = AddRaster(*d, QStringLiteral("mul"), ISize(30, 20), DPoint(4, 5), 1);
    mul->combiner->SetMode(11);
    mul->combiner->SetOpacity(0.5f);
    Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(12, 9), DataStorage::ChannelType_UInt8));
    const std::uint8_t on = 200;
    DataStorage::fillRect(*mask, IRect(0, 0, 5, 5), &on);
    mul->SetMask(mask);
    mul->SetMaskOffset(IPoint(10, 20));
    mul->SetBlendChannels(mul->blendChannels | (1u << ChannelId_Mask));

    const Layer::ptr_t hidden = AddRaster(*d, QStringLiteral("hidden"), ISize(8, 8), DPoint(0, 0), 2);
    hidden->SetVisible(false);

    const Layer::ptr_t blendIf = AddRaster(*d, QStringLiteral("blendif"), ISize(6, 6), DPoint(50, 2), 3);
    LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
    filter->thisLayer = {10, 20, 200, 250};
    filter->underlying = {0, 5, 128, 255};
    blendIf->SetCombinerFilter(filter);

    const Layer::ptr_t rg = AddRaster(*d, QStringLiteral("rg"), ISize(5, 4), DPoint(60, 40), 4);
    rg->SetBlendChannels((1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Alpha));

    const Layer::ptr_t group = AddGroup(*d, QStringLiteral("closed"), 0, true);
    AddRaster(*d, QStringLiteral("base"), ISize(10, 10), DPoint(20, 30), 5, group->id);
    const Layer::ptr_t clip = AddRaster(*d, QStringLiteral("clip"), ISize(4, 4), DPoint(22, 32), 6, group->id);
    clip->SetFlags(clip->flags | Layer::Flag_Clipped);

    auto* invert = new AdjustLayer;
    invert->SetName(QStringLiteral("invert"));
    invert->adjustment = Adjustment::ptr_t(new Adjustment_Invert);
    AddLayer(*d, invert);
    auto* hue = new AdjustLayer;
    hue->SetName(QStringLiteral("huesat"));
    auto* hs = new Adjustment_HueSaturation;
    hs->params().Ranges[HueSaturationModel_Master].Hue = 0.5f;
    hs->params().Ranges[HueSaturationModel_Master].Saturation = 0.25f;
    hue->adjustment = Adjustment::ptr_t(hs);
    AddLayer(*d, hue);

    auto* shape = new ShapesLayer;
    shape->SetName(QStringLiteral("shape"));
    shape->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    DataStorage::VPath::shared_ptr_t rect(new DataStorage::VPath);
    rect->setRect(DRect(0, 0, 20, 10));
    shape->data->paths->append(rect);
    shape->data->position = DPoint(40, 40);
    shape->data->fill.Mode = 2;
    shape->data->stroke.Mode = 1;
    shape->data->stroke.Width = 2;
    shape->data->stroke.Style = 6;
    shape->data->stroke.DashPattern = {3, 2};
    shape->data->rendered = DataStorage::PixelPlane(d->channelSet, d->channelType, ISize(0, 0));
    ScratchBuffers scratch;
    shape->data->Render(&d->size, scratch, nullptr);
    AddLayer(*d, shape);

    auto* effects = new RasterLayer;
    effects->SetName(QStringLiteral("effects"));
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(10, 10)));
    FillPlane(*plane, 7, IRect(2, 2, 8, 8));
    effects->SetPixels(plane);
    effects->SetPosition(DPoint(65, 5));
    AddLayer(*d, effects);
    Add<DropShadow>(*effects)->params.Distance = 11;
    Add<InnerShadow>(*effects)->params.Size = 13;
    Add<OuterGlow>(*effects)->params.Size = 9;
    Add<InnerGlow>(*effects)->params.Size = 6;
    Add<Bevel>(*effects)->params.Depth = 40;
    Add<Emboss>(*effects);
    Add<Scarf>(*effects);
    Add<ColorOverlay>(*effects);
    Add<Satin>(*effects)->params.Distance = 17;
    Add<ColorStroke>(*effects)->params.Size = 4;

    auto* text = new TextLayer;
    text->SetName(QStringLiteral("words"));
    text->data->SetResolution(DPoint(144, 144));
    QTextCursor cursor(text->data->TextDocument);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    QTextCharFormat plain;
    plain.setFontFamily(QStringLiteral("DejaVu Sans"));
    plain.setFontPointSize(12);
    plain.setForeground(QColor(Qt::blue));
    QTextCharFormat bold = plain;
    bold.setFontWeight(75);
    cursor.insertText(QStringLiteral("Ab"), plain);
    cursor.insertText(QString(QChar(0x2028)) + QStringLiteral("cd"), bold);
    text->data->RenderAll();
    text->SetPosition(DPoint(2, 30));
    AddLayer(*d, text);
    return d;
}

struct Shared {
    DocumentData::ptr_t document;
    Saved saved;
    QTemporaryDir dir;
    QJsonObject oracle;
    DocumentData::ptr_t loaded;
};

const Shared& Main()
{
    static Shared* shared = [] {
        auto* s = new Shared;
        s->document = MainDocument();
        s->saved = SaveDocument(s->document);
        s->oracle = Oracle(WriteTemp(s->dir, QStringLiteral("main.psd"), s->saved.bytes));
        // The shared state outlives the application; its folder goes now.
        s->dir.remove();
        s->loaded = LoadDocument(s->saved.bytes);
        return s;
    }();
    return *shared;
}

QJsonObject Find(const QJsonArray& layers, const QString& name)
{
    for (const QJsonValue& v : layers) {
        const QJsonObject o = v.toObject();
        if (o.value("name").toString() == name)
            return o;
        if (o.contains("children")) {
            const QJsonObject inner = Find(o.value("children").toArray(), name);
            if (!inner.isEmpty())
                return inner;
        }
    }
    return {};
}

const Layer* FindLayer(const LayerGroup& group, const QString& name)
{
    for (const Layer::ptr_t& child : group.children) {
        if (!child)
            continue;
        if (child->name == name)
            return child.get();
        if (const auto* g = qobject_cast<const LayerGroup*>(child.get()))
            if (const Layer* inner = FindLayer(*g, name))
                return inner;
    }
    return nullptr;
}

QJsonArray Box(int l, int t, int r, int b)
{
    return QJsonArray{l, t, r, b};
}

} // namespace

TEST(PsdSaveOracle, TreeNamesBoxesAndBlendingAsPsdToolsReadsThem)
{
    const Shared& s = Main();
    ASSERT_TRUE(s.saved.ok) << s.saved.error.toStdString();
    const QJsonArray layers = s.oracle.value("layers").toArray();
    QStringList names;
    for (const QJsonValue& v : layers)
        names << v.toObject().value("name").toString();
    EXPECT_EQ(names, (QStringList{"mul", "hidden", "blendif", "rg", "closed", "invert", "huesat", "shape", "effects",
                                  "words"}));
    struct Expect {
        const char* name;
        const char* kind;
        const char* blend;
        int opacity;
        bool visible;
        bool clipping;
    };
    const Expect expects[] = {
        {"mul", "pixel", "MULTIPLY", 128, true, false},
        {"hidden", "pixel", "NORMAL", 255, false, false},
        {"blendif", "pixel", "NORMAL", 255, true, false},
        {"closed", "group", "PASS_THROUGH", 255, true, false},
        {"base", "pixel", "NORMAL", 255, true, false},
        {"clip", "pixel", "NORMAL", 255, true, true},
        {"invert", "invert", "NORMAL", 255, true, false},
        {"huesat", "huesaturation", "NORMAL", 255, true, false},
        {"shape", "shape", "NORMAL", 255, true, false},
        {"words", "type", "NORMAL", 255, true, false},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        const QJsonObject o = Find(layers, QString::fromLatin1(e.name));
        ASSERT_FALSE(o.isEmpty());
        EXPECT_EQ(o.value("kind").toString(), QString::fromLatin1(e.kind));
        EXPECT_EQ(o.value("blend").toString(), QString::fromLatin1(e.blend));
        EXPECT_EQ(o.value("opacity").toInt(), e.opacity);
        EXPECT_EQ(o.value("visible").toBool(), e.visible);
        EXPECT_EQ(o.value("clipping").toBool(), e.clipping);
    }
    EXPECT_EQ(Find(layers, "mul").value("bbox").toArray(), Box(4, 5, 34, 25));
    EXPECT_EQ(Find(layers, "rg").value("bbox").toArray(), Box(60, 40, 65, 44));
    EXPECT_EQ(Find(layers, "effects").value("bbox").toArray(), Box(67, 7, 73, 13));
    // The shape's vector mask lies on its box, (40, 40) to (60, 50), not
    // moved by the stroke's margin (4), which widens only its pixels.
    const QJsonArray vmask = Find(layers, "shape").value("vmask_bbox").toArray();
    ASSERT_EQ(vmask.size(), 4);
    const double box[4] = {40, 40, 60, 50};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(vmask[i].toDouble(), box[i], 1e-3) << i;
    // Ids follow the walk: bottom first, a group's divider before its
    // contents and its own record after them.
    EXPECT_EQ(Find(layers, "mul").value("layer_id").toInt(), 1);
    EXPECT_EQ(Find(layers, "base").value("layer_id").toInt(), 6);
    EXPECT_EQ(Find(layers, "closed").value("layer_id").toInt(), 8);
    EXPECT_EQ(Find(layers, "closed").value("children").toArray().size(), 2);
}

TEST(PsdSaveOracle, MaskAndChannelSamplesMatchTheLayers)
{
    const Shared& s = Main();
    const QJsonArray layers = s.oracle.value("layers").toArray();
    const QJsonObject mul = Find(layers, "mul");
    EXPECT_EQ(mul.value("mask_bbox").toArray(), Box(10, 20, 15, 25));
    EXPECT_FALSE(mul.value("mask_disabled").toBool());
    const QJsonObject channels = mul.value("channels").toObject();
    const QJsonArray maskSamples = channels.value("-2").toArray();
    ASSERT_EQ(maskSamples.size(), 25);
    for (const QJsonValue& v : maskSamples)
        EXPECT_EQ(v.toInt(), 200);
    // Every colour sample of "mul" is the pattern it was filled with.
    for (const auto& [key, id] : std::map<QString, int>{{"0", 2}, {"1", 3}, {"2", 4}}) {
        const QJsonArray samples = channels.value(key).toArray();
        ASSERT_EQ(samples.size(), 600) << key.toStdString();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(samples[y * 30 + x].toInt(), PatternValue(x, y, id, 1)) << key.toStdString();
    }
    // "effects" is opaque at (2, 2)-(8, 8) only: its record covers that.
    const QJsonArray alpha = Find(layers, "effects").value("channels").toObject().value("-1").toArray();
    ASSERT_EQ(alpha.size(), 36);
    for (const QJsonValue& v : alpha)
        EXPECT_EQ(v.toInt(), 255);
}

TEST(PsdSaveOracle, EffectsCarryTheirValues)
{
    const Shared& s = Main();
    const QJsonArray effects = Find(s.oracle.value("layers").toArray(), "effects").value("effects").toArray();
    std::map<QString, QJsonObject> byClass;
    for (const QJsonValue& v : effects)
        byClass[v.toObject().value("class").toString()] = v.toObject();
    // Ten effects, eight objects: the relief styles share one.
    EXPECT_EQ(effects.size(), 8) << QJsonDocument(effects).toJson().toStdString();
    EXPECT_EQ(byClass["DropShadow"].value("distance").toDouble(), 11.0);
    EXPECT_EQ(byClass["InnerShadow"].value("size").toDouble(), 13.0);
    EXPECT_EQ(byClass["OuterGlow"].value("size").toDouble(), 9.0);
    EXPECT_EQ(byClass["InnerGlow"].value("size").toDouble(), 6.0);
    EXPECT_EQ(byClass["Satin"].value("distance").toDouble(), 17.0);
    EXPECT_EQ(byClass["Stroke"].value("size").toDouble(), 4.0);
    EXPECT_EQ(byClass.count("ColorOverlay"), 1u);
    EXPECT_EQ(byClass.count("BevelEmboss"), 1u);
    for (const auto& [name, o] : byClass)
        EXPECT_TRUE(o.value("enabled").toBool()) << name.toStdString();
}

TEST(PsdSaveOracle, TextRunsAndFontsInTheEngineData)
{
    const Shared& s = Main();
    const QJsonObject words = Find(s.oracle.value("layers").toArray(), "words");
    ASSERT_TRUE(words.contains("text")) << QJsonDocument(words).toJson().toStdString();
    const QJsonObject text = words.value("text").toObject();
    EXPECT_EQ(text.value("text").toString().left(5), QString(QStringLiteral("Ab")) + QChar(3) + QStringLiteral("cd"));
    const QJsonArray fonts = text.value("fonts").toArray();
    ASSERT_GE(fonts.size(), 1);
    EXPECT_TRUE(fonts[0].toString().startsWith(QStringLiteral("DejaVuSans"))) << fonts[0].toString().toStdString();
    const QJsonArray runs = text.value("runLengths").toArray();
    ASSERT_GE(runs.size(), 2);
    EXPECT_EQ(runs[0].toInt(), 2);
    // The size travels as points at 72 dpi: 12 pt at 144 dpi is 24.
    const QJsonObject style = text.value("styles").toArray()[0].toObject();
    EXPECT_NEAR(style.value("FontSize").toDouble(), 24.0, 1e-6) << QJsonDocument(style).toJson().toStdString();
    // Centred: justification 2.
    EXPECT_EQ(text.value("justification").toArray()[0].toInt(), 2);
}

// A vector mask without paths is all its initial fill: shown or hidden
// whole. The initial fill rule record says which, as psd-tools reads it, and
// our reader gives it back; a mask with a path starts from nothing.
TEST(PsdSaveOracle, AVectorMaskWithoutPathsKeepsItsInitialFill)
{
    struct Case {
        const char* name;
        bool path;
        bool showsAll;
    };
    const Case cases[] = {{"shows all", false, true}, {"hides all", false, false}, {"a path", true, false}};
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(40, 30));
    int id = 1;
    for (const Case& c : cases) {
        const Layer::ptr_t layer = AddRaster(*d, QString::fromLatin1(c.name), ISize(20, 10), DPoint(2, 3), id++);
        DocPath::ptr_t mask(new DocPath);
        DocPath::DataPtr& data = mask->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = new DataStorage::VPaths;
        if (c.path) {
            DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
            p->setRect(DRect(0, 0, 10, 8));
            data->paths->append(p);
            data->position = DPoint(4, 5);
            DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
            data->Rasterize(context, nullptr);
        } else {
            mask->SetFillWithoutPaths(c.showsAll);
        }
        layer->SetVectorMask(mask);
    }
    const Saved saved = SaveDocument(d);
    QTemporaryDir dir;
    const QJsonObject oracle = Oracle(WriteTemp(dir, QStringLiteral("vmasks.psd"), saved.bytes));
    const DocumentData::ptr_t loaded = LoadDocument(saved.bytes);
    ASSERT_TRUE(loaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject peer = Find(oracle.value("layers").toArray(), QString::fromLatin1(c.name));
        ASSERT_FALSE(peer.isEmpty());
        EXPECT_EQ(peer.value("vmask_initial_fill").toInt(-1), c.showsAll ? 1 : 0);
        EXPECT_EQ(peer.value("vmask_paths").toInt(-1) > 0, c.path);
        const Layer* layer = FindLayer(*loaded->root, QString::fromLatin1(c.name));
        ASSERT_TRUE(layer);
        ASSERT_TRUE(layer->vectorMask);
        EXPECT_EQ(layer->vectorMask->HasPaths(), c.path);
        EXPECT_EQ(layer->vectorMask->ShowsAllWithoutPaths(), !c.path && c.showsAll);
    }
}

TEST(PsdSaveOracle, OurReaderLoadsTheSameLayers)
{
    const Shared& s = Main();
    ASSERT_TRUE(s.loaded);
    const LayerGroup& root = *s.loaded->root;
    struct Expect {
        const char* name;
        int type;
        int mode;
        float opacity;
        bool visible;
    };
    const Expect expects[] = {
        {"mul", Layer::Type_Raster, 11, 128.0f / 255.0f, true},
        {"hidden", Layer::Type_Raster, 2, 1.0f, false},
        {"closed", Layer::Type_Group, 1, 1.0f, true},
        {"clip", Layer::Type_Raster, 2, 1.0f, true},
        {"invert", Layer::Type_Adjust, 2, 1.0f, true},
        {"huesat", Layer::Type_Adjust, 2, 1.0f, true},
        {"shape", Layer::Type_Shapes, 2, 1.0f, true},
        {"effects", Layer::Type_Raster, 2, 1.0f, true},
        {"words", Layer::Type_Text, 2, 1.0f, true},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        const Layer* layer = FindLayer(root, QString::fromLatin1(e.name));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetLayerType(), e.type);
        ASSERT_TRUE(layer->combiner);
        EXPECT_EQ(layer->combiner->GetMode(), e.mode);
        EXPECT_FLOAT_EQ(layer->combiner->GetOpacity(), e.opacity);
        EXPECT_EQ(bool(layer->flags & Layer::Flag_Visible), e.visible);
    }
    // The same tree: top-level layers top first, the group's two inside.
    QStringList top;
    for (const Layer::ptr_t& child : root.children)
        top << child->name;
    EXPECT_EQ(top.join(QLatin1Char(',')).toStdString(), "words,effects,shape,huesat,invert,closed,rg,blendif,hidden,mul");
    const Layer* closed = FindLayer(root, "closed");
    ASSERT_EQ(qobject_cast<const LayerGroup*>(closed)->children.size(), 2u);
    EXPECT_TRUE(closed->flags & Layer::Flag_Collapsed);
    EXPECT_TRUE(FindLayer(root, "clip")->flags & Layer::Flag_Clipped);
    // The mask at its offset with its samples.
    const Layer* mul = FindLayer(root, "mul");
    ASSERT_TRUE(mul->mask);
    EXPECT_EQ(IPoint(int(mul->maskOffset.x), int(mul->maskOffset.y)), IPoint(10, 20));
    std::uint8_t sample = 0;
    DataStorage::getData(*mul->mask, IRect(0, 0, 1, 1), &sample, 1);
    EXPECT_EQ(sample, 200);
    // Blend If and the channel restriction.
    const Layer* blendIf = FindLayer(root, "blendif");
    ASSERT_TRUE(blendIf->combinerFilter);
    EXPECT_EQ(blendIf->combinerFilter->thisLayer, (BlendIfRange{10, 20, 200, 250}));
    EXPECT_EQ(blendIf->combinerFilter->underlying, (BlendIfRange{0, 5, 128, 255}));
    const Layer* rg = FindLayer(root, "rg");
    EXPECT_EQ(rg->blendChannels & 0x1c, (1u << ChannelId_Red) | (1u << ChannelId_Green));
    // Adjustments.
    const auto* hue = qobject_cast<const AdjustLayer*>(FindLayer(root, "huesat"));
    ASSERT_TRUE(hue && hue->adjustment);
    ASSERT_EQ(hue->adjustment->GetType(), AdjustmentType_HueSaturation);
    const auto& params = static_cast<const Adjustment_HueSaturation&>(*hue->adjustment).params();
    EXPECT_NEAR(params.Ranges[HueSaturationModel_Master].Hue, 29.0f * 0.017453292f, 1e-5);
    EXPECT_NEAR(params.Ranges[HueSaturationModel_Master].Saturation, 0.25f, 1e-6);
    // The shape's fill and stroke.
    const auto* shape = qobject_cast<const ShapesLayer*>(FindLayer(root, "shape"));
    ASSERT_TRUE(shape && shape->data);
    EXPECT_EQ(shape->data->fill.Mode, 2);
    // Back at its place: the vector mask carries the box corner, not the
    // corner moved by the stroke's margin.
    EXPECT_NEAR(shape->data->position.x, 40.0, 1e-5);
    EXPECT_NEAR(shape->data->position.y, 40.0, 1e-5);
    EXPECT_NEAR(shape->position.x, 36.0, 1e-5);
    EXPECT_EQ(shape->data->stroke.Width, 2);
    EXPECT_EQ(shape->data->stroke.Style, 6);
    // The effects the reader takes back, by type.
    const Layer* effects = FindLayer(root, "effects");
    std::multiset<int> types;
    for (const LayerEffect::ptr_t& e : effects->effects)
        types.insert(e->GetType());
    for (const int t : {LayerEffect_DropShadow, LayerEffect_InnerShadow, LayerEffect_OuterGlow, LayerEffect_InnerGlow,
                        LayerEffect_ColorOverlay, LayerEffect_Satin, LayerEffect_ColorStroke})
        EXPECT_EQ(types.count(t), 1u) << t;
    // The text comes back as text, with its two runs.
    const auto* words = qobject_cast<const TextLayer*>(FindLayer(root, "words"));
    ASSERT_TRUE(words && words->data && words->data->TextDocument);
    const QString plain = words->data->TextDocument->toPlainText();
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Ab"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("cd"))) << plain.toStdString();
    QTextCursor at(words->data->TextDocument);
    at.setPosition(1);
    const QTextCharFormat first = at.charFormat();
    at.setPosition(plain.size());
    const QTextCharFormat last = at.charFormat();
    EXPECT_EQ(first.fontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_NEAR(first.fontPointSize(), 12.0, 1e-6);
    EXPECT_LT(first.fontWeight(), last.fontWeight());
}

TEST(PsdSaveOracle, EveryBlendModeHasItsKey)
{
    const std::map<int, const char*> modes = {
        {2, "NORMAL"},         {3, "DISSOLVE"},      {10, "DARKEN"},      {11, "MULTIPLY"},     {12, "COLOR_BURN"},
        {13, "LINEAR_BURN"},   {14, "DARKER_COLOR"}, {20, "LIGHTEN"},     {21, "SCREEN"},       {22, "COLOR_DODGE"},
        {23, "LINEAR_DODGE"},  {24, "LIGHTER_COLOR"}, {30, "OVERLAY"},    {31, "SOFT_LIGHT"},   {32, "HARD_LIGHT"},
        {33, "LINEAR_LIGHT"},  {34, "VIVID_LIGHT"},  {35, "PIN_LIGHT"},   {36, "HARD_MIX"},     {40, "DIFFERENCE"},
        {41, "EXCLUSION"},     {42, "SUBTRACT"},     {43, "DIVIDE"},      {51, "HUE"},          {52, "SATURATION"},
        {53, "COLOR"},         {54, "LUMINOSITY"},   {61, "NORMAL"},      {62, "NORMAL"},
    };
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(8, 8));
    for (const auto& [mode, key] : modes) {
        const Layer::ptr_t layer = AddRaster(*d, QString::number(mode), ISize(2, 2), DPoint(1, 1), mode);
        layer->combiner->SetMode(mode);
    }
    const Saved saved = SaveDocument(d);
    ASSERT_TRUE(saved.ok);
    QTemporaryDir dir;
    const QJsonArray layers = Oracle(WriteTemp(dir, QStringLiteral("modes.psd"), saved.bytes)).value("layers").toArray();
    const DocumentData::ptr_t loaded = LoadDocument(saved.bytes);
    ASSERT_TRUE(loaded);
    for (const auto& [mode, key] : modes) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Find(layers, QString::number(mode)).value("blend").toString(), QString::fromLatin1(key));
        const Layer* back = FindLayer(*loaded->root, QString::number(mode));
        ASSERT_TRUE(back && back->combiner);
        EXPECT_EQ(back->combiner->GetMode(), mode >= 61 ? 2 : mode);
    }
}

TEST(PsdSaveOracle, NamesOfEveryLengthAndScript)
{
    const QString longName = QString(300, QLatin1Char('n'));
    const QString wide = QString(130, QChar(0x0129)); // 260 bytes in UTF-8
    const QStringList names{QStringLiteral("A(b)\\c"), longName.left(255), longName.left(256), longName,
                            QString::fromUtf8("\xc4\xa9\xe2\xa4\xb4\xe5\xb1\xb1"), QString(), wide};
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(8, 8));
    for (int i = 0; i < names.size(); ++i)
        AddRaster(*d, names[i], ISize(2, 2), DPoint(i, 0), i);
    const Saved saved = SaveDocument(d);
    ASSERT_TRUE(saved.ok);
    QTemporaryDir dir;
    const QJsonArray layers = Oracle(WriteTemp(dir, QStringLiteral("names.psd"), saved.bytes)).value("layers").toArray();
    ASSERT_EQ(layers.size(), names.size());
    const DocumentData::ptr_t loaded = LoadDocument(saved.bytes);
    ASSERT_TRUE(loaded);
    const LayerGroup& root = *loaded->root;
    ASSERT_EQ(int(root.children.size()), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layers[i].toObject().value("name").toString(), names[i]);
        // Children are held top first.
        EXPECT_EQ(root.children[std::size_t(names.size() - 1 - i)]->name, names[i]);
    }
}

TEST(PsdSaveOracle, SixteenBitAndFloatLayersAsPsdToolsReadsThem)
{
    for (const DataStorage::ChannelType type : {DataStorage::ChannelType_UInt16, DataStorage::ChannelType_Float}) {
        SCOPED_TRACE(int(type));
        DocumentData::ptr_t d = NewDocument(0x201c, type, ISize(20, 10));
        AddRaster(*d, QStringLiteral("deep"), ISize(7, 5), DPoint(3, 2), 8);
        const Saved saved = SaveDocument(d);
        ASSERT_TRUE(saved.ok);
        QTemporaryDir dir;
        const QJsonObject oracle = Oracle(WriteTemp(dir, QStringLiteral("deep.psd"), saved.bytes));
        EXPECT_EQ(oracle.value("header").toObject().value("depth").toInt(),
                  type == DataStorage::ChannelType_UInt16 ? 16 : 32);
        const QJsonObject layer = Find(oracle.value("layers").toArray(), "deep");
        EXPECT_EQ(layer.value("bbox").toArray(), Box(3, 2, 10, 7));
        const QJsonArray red = layer.value("channels").toObject().value("0").toArray();
        ASSERT_EQ(red.size(), 35);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const int v = PatternValue(x, y, ChannelId_Red, 8);
                const int expect = type == DataStorage::ChannelType_UInt16 ? v * 257
                                                                             : int(std::lround(v / 255.0 * 1000.0));
                EXPECT_EQ(red[y * 7 + x].toInt(), expect);
            }
    }
}

namespace {

// An RGBA layer whose alpha runs through every level: colour (x, y) of the
// pattern, alpha 0 to 255 across the 16 x 16 pixels.
DocumentData::ptr_t SemiTransparentDocument(DataStorage::PixelPlane& flattened)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(16, 16));
    const Layer::ptr_t layer = AddRaster(*d, QStringLiteral("soft"), ISize(16, 16), DPoint(0, 0), 3);
    DataStorage::PixelPlane* pixels = const_cast<DataStorage::PixelPlane*>(layer->GetPixels());
    std::vector<std::uint8_t> alpha(256);
    for (int i = 0; i < 256; ++i)
        alpha[std::size_t(i)] = std::uint8_t(i);
    DataStorage::setData(*pixels->channelForWrite(ChannelId_Alpha), IRect(0, 0, 16, 16), alpha.data(), 16);
    flattened = *pixels;
    return d;
}

// Colour c with alpha a shown over white, in levels.
double OverWhite(int c, int a)
{
    return c * a / 255.0 + 255.0 * (255 - a) / 255.0;
}

// The merged RGBA samples of a file as a reader gives them.
QByteArray MagickRgba(const QString& path, const QStringList& defines = {})
{
    int code = -1;
    const QByteArray out = RunTool("/usr/bin/convert", defines + QStringList{path + "[0]", "-depth", "8", "rgba:-"}, &code);
    EXPECT_EQ(code, 0) << out.left(300).toStdString();
    return out;
}

QByteArray PsdToolsRgba(const QString& path)
{
    int code = -1;
    const QByteArray out = RunTool(
        "/usr/bin/python3",
        {"-c", "import sys; from psd_tools import PSDImage; im = PSDImage.open(sys.argv[1]).topil().convert('RGBA'); "
               "sys.stdout.buffer.write(im.tobytes())",
         path},
        &code);
    EXPECT_EQ(code, 0) << out.left(300).toStdString();
    return out;
}

// Every pixel of a reader's RGBA shown over white against the layer shown
// over white.
void ExpectOverWhite(const QByteArray& rgba, const DataStorage::PixelPlane& layer, double tolerance, const char* who)
{
    SCOPED_TRACE(who);
    ASSERT_EQ(rgba.size(), 16 * 16 * 4);
    double worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(rgba.constData()) + 4 * (y * 16 + x);
            const int a = y * 16 + x;
            ASSERT_EQ(int(p[3]), a) << x << "," << y;
            for (int k = 0; k < 3; ++k) {
                std::uint8_t c = 0;
                DataStorage::getData(*layer.channel(ChannelId(ChannelId_Red + k)), IRect(x, y, x + 1, y + 1), &c, 1);
                worst = std::max(worst, std::abs(OverWhite(p[k], a) - OverWhite(c, a)));
            }
        }
    EXPECT_LE(worst, tolerance);
}

// The bytes with every occurrence of from replaced by to (of its length).
QByteArray Patched(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    const int at = bytes.indexOf(from);
    EXPECT_GE(at, 0);
    if (at >= 0)
        bytes.replace(at, from.size(), to);
    return bytes;
}

DataStorage::PixelPlane LoadMerged(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta;
    EXPECT_TRUE(format.LoadPlane(&in, plane, profile, meta, nullptr, nullptr)) << format.ErrorText().toStdString();
    return plane;
}

QByteArray RgbaOf(const DataStorage::PixelPlane& plane)
{
    QByteArray out(16 * 16 * 4, '\0');
    if (plane.width() != 16 || plane.height() != 16)
        return {};
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int k = 0; k < 4; ++k) {
        std::vector<std::uint8_t> v(256);
        DataStorage::getData(*plane.channel(ids[k]), IRect(0, 0, 16, 16), v.data(), 16);
        for (int i = 0; i < 256; ++i)
            out[4 * i + k] = char(v[std::size_t(i)]);
    }
    return out;
}

} // namespace

// Readers take the merged image of a file with transparency as blended over
// white and undo the blend: what they show matches the layer over white.
TEST(PsdSaveOracle, MergedImageWithTransparencyIsBlendedOverWhite)
{
    DataStorage::PixelPlane flat;
    const DocumentData::ptr_t d = SemiTransparentDocument(flat);
    const Saved saved = SaveDocument(d, 1, kAllFeatures, 0x2, &flat);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("soft.psd"), saved.bytes);
    ExpectOverWhite(MagickRgba(path), flat, 1.5, "ImageMagick");
    ExpectOverWhite(PsdToolsRgba(path), flat, 1.5, "psd-tools");
    // Without the unblend ImageMagick gives the stored samples: the layer's
    // colours over white.
    const QByteArray stored = MagickRgba(path, {"-define", "psd:alpha-unblend=off"});
    ASSERT_EQ(stored.size(), 16 * 16 * 4);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t c = 0;
        DataStorage::getData(*flat.channel(ChannelId_Green), IRect(i % 16, i / 16, i % 16 + 1, i / 16 + 1), &c, 1);
        const int expect = i == 0 ? c : int(std::lround(OverWhite(c, i)));
        EXPECT_EQ(int(std::uint8_t(stored[4 * i + 1])), expect) << i;
    }
    // Our own merged read undoes the blend; the layer stays exact.
    ExpectOverWhite(RgbaOf(LoadMerged(saved.bytes)), flat, 1.0, "our merged read");
    const DocumentData::ptr_t loaded = LoadDocument(saved.bytes);
    ASSERT_TRUE(loaded && loaded->root && loaded->root->children.size() == 1);
    EXPECT_EQ(RgbaOf(*loaded->root->children[0]->GetPixels()), RgbaOf(flat));
}

// How the merged image is told apart: a file of ours without the blend mark
// was written before it and holds straight colours; another writer's
// layered file holds them blended.
TEST(PsdSaveOracle, MergedImageBlendIsToldApartByWriter)
{
    DataStorage::PixelPlane flat;
    const DocumentData::ptr_t d = SemiTransparentDocument(flat);
    const Saved saved = SaveDocument(d, 1, kAllFeatures, 0x2, &flat);
    ASSERT_TRUE(saved.ok);
    const QByteArray blended = RgbaOf(LoadMerged(Patched(saved.bytes, "ILVXMgWt", "XXXXXXXX")));
    // Ours from before: the samples as stored.
    ASSERT_EQ(blended.size(), 16 * 16 * 4);
    for (int i = 1; i < 256; ++i) {
        std::uint8_t c = 0;
        DataStorage::getData(*flat.channel(ChannelId_Red), IRect(i % 16, i / 16, i % 16 + 1, i / 16 + 1), &c, 1);
        EXPECT_EQ(int(std::uint8_t(blended[4 * i])), int(std::lround(OverWhite(c, i)))) << i;
    }
    // Another writer's layered file: unblended.
    const QByteArray other = Patched(Patched(saved.bytes, "ILVXMgWt", "XXXXXXXX"), "ILVEX ", "OTHER ");
    ExpectOverWhite(RgbaOf(LoadMerged(other)), flat, 1.0, "another writer");
}

// The same at 16 bits: ImageMagick and our merged read show the layer over
// white to within a few units of 65535.
TEST(PsdSaveOracle, SixteenBitMergedImageWithTransparencyIsBlendedOverWhite)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt16, ISize(16, 16));
    const Layer::ptr_t layer = AddRaster(*d, QStringLiteral("soft"), ISize(16, 16), DPoint(0, 0), 3);
    auto* pixels = const_cast<DataStorage::PixelPlane*>(layer->GetPixels());
    std::vector<std::uint16_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[std::size_t(i)] = std::uint16_t(i * 257 + (i % 7));
    DataStorage::setData(*pixels->channelForWrite(ChannelId_Alpha), IRect(0, 0, 16, 16), ramp.data(), 32);
    const DataStorage::PixelPlane flat = *pixels;
    const Saved saved = SaveDocument(d, 1, kAllFeatures, 0x2, &flat);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("soft16.psd"), saved.bytes);
    int code = -1;
    const QByteArray magick =
        RunTool("/usr/bin/convert", {path + "[0]", "-depth", "16", "-endian", "LSB", "rgba:-"}, &code);
    ASSERT_EQ(code, 0) << magick.left(300).toStdString();
    ASSERT_EQ(magick.size(), 16 * 16 * 8);
    const DataStorage::PixelPlane ours = LoadMerged(saved.bytes);
    ASSERT_EQ(ours.size(), flat.size());
    auto overWhite = [](double c, double a) { return c * a / 65535.0 + 65535.0 - a; };
    double worstMagick = 0, worstOurs = 0;
    for (int k = 0; k < 3; ++k) {
        std::vector<std::uint16_t> want(256), back(256);
        DataStorage::getData(*flat.channel(ChannelId(ChannelId_Red + k)), IRect(0, 0, 16, 16), want.data(), 32);
        DataStorage::getData(*ours.channel(ChannelId(ChannelId_Red + k)), IRect(0, 0, 16, 16), back.data(), 32);
        for (int i = 0; i < 256; ++i) {
            const auto* p = reinterpret_cast<const std::uint16_t*>(magick.constData()) + 4 * i;
            const double a = ramp[std::size_t(i)];
            ASSERT_EQ(p[3], ramp[std::size_t(i)]) << i;
            const double expect = overWhite(want[std::size_t(i)], a);
            worstMagick = std::max(worstMagick, std::abs(overWhite(p[k], a) - expect));
            worstOurs = std::max(worstOurs, std::abs(overWhite(back[std::size_t(i)], a) - expect));
        }
    }
    EXPECT_LE(worstMagick, 3.0);
    EXPECT_LE(worstOurs, 1.0);
}

namespace {

// A mode with transparency whose merged image the peers are shown.
struct SoftCase {
    const char* name;
    std::uint32_t channels; // colour channels and Alpha
    int colorModel;         // of the save request
    DataStorage::ChannelType type;
    const char* magickFormat; // ImageMagick's raw form of the mode
    double white;             // the channels' white as a fraction
    bool blended;             // the form the peers take: blended over white
};

const SoftCase kSoftCases[] = {
    {"rgba8", 0x201c, 2, DataStorage::ChannelType_UInt8, "rgba", 1.0, true},
    {"rgba16", 0x201c, 2, DataStorage::ChannelType_UInt16, "rgba", 1.0, true},
    {"graya8", 0x2002, 1, DataStorage::ChannelType_UInt8, "graya", 1.0, false},
    {"graya16", 0x2002, 1, DataStorage::ChannelType_UInt16, "graya", 1.0, false},
    {"cmyka8", 0x21e0, 3, DataStorage::ChannelType_UInt8, "cmyka", 0.0, false},
    {"cmyka16", 0x21e0, 3, DataStorage::ChannelType_UInt16, "cmyka", 0.0, false},
};

int MaxOf(const SoftCase& c)
{
    return c.type == DataStorage::ChannelType_UInt16 ? 65535 : 255;
}

std::vector<ChannelId> ColourIds(const SoftCase& c)
{
    std::vector<ChannelId> ids;
    for (int id = ChannelId_Gray; id <= ChannelId_B; ++id)
        if (c.channels & (1u << id))
            ids.push_back(ChannelId(id));
    return ids;
}

std::vector<int> SamplesOf(const DataStorage::PixelPlane& plane, ChannelId id)
{
    std::vector<int> out(256);
    if (plane.width() != 16 || plane.height() != 16 || !plane.channel(id))
        return {};
    if (plane.channelType(id) == DataStorage::ChannelType_UInt16) {
        std::vector<std::uint16_t> v(256);
        DataStorage::getData(*plane.channel(id), IRect(0, 0, 16, 16), v.data(), 32);
        std::copy(v.begin(), v.end(), out.begin());
    } else {
        std::vector<std::uint8_t> v(256);
        DataStorage::getData(*plane.channel(id), IRect(0, 0, 16, 16), v.data(), 16);
        std::copy(v.begin(), v.end(), out.begin());
    }
    return out;
}

// A 16 x 16 plane of the case: the pattern in the colours, the alpha through
// every level (at 16 bits with the low bits set too).
DataStorage::PixelPlane SoftPlane(const SoftCase& c)
{
    DataStorage::PixelPlane plane(c.channels, c.type, ISize(16, 16));
    FillPlane(plane, 3, IRect(0, 0, 16, 16));
    if (c.type == DataStorage::ChannelType_UInt16) {
        std::vector<std::uint16_t> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[std::size_t(i)] = std::uint16_t(i * 257 - (i % 7) * (i > 0 && i < 255));
        DataStorage::setData(*plane.channelForWrite(ChannelId_Alpha), IRect(0, 0, 16, 16), ramp.data(), 32);
    } else {
        std::vector<std::uint8_t> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[std::size_t(i)] = std::uint8_t(i);
        DataStorage::setData(*plane.channelForWrite(ChannelId_Alpha), IRect(0, 0, 16, 16), ramp.data(), 16);
    }
    return plane;
}

QByteArray SavePlane(const DataStorage::PixelPlane& plane, int colorModel)
{
    FileFormatPSD format;
    SaveOptionsRef options =
        format.CreateSaveOptions(colorModel, int(plane.commonType()), plane.size(), kAllFeatures, 0, QString());
    options->presentFeatures = options->usedFeatures = kAllFeatures;
    format.AttachPlane(options, plane, ProfileRef(), MetaData::ptr_t());
    format.ConvertForSave(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.ErrorText().toStdString();
    return buffer.data();
}

// What a reader shows of a merged image: per channel the 256 samples (inks
// for CMYK), alpha last where the reader gives it, in units of max.
struct Shown {
    int max = 255;
    std::vector<std::vector<int>> channels;
};

Shown Unpacked(const QByteArray& raw, int count, int max)
{
    Shown shown;
    shown.max = max;
    const int es = max > 255 ? 2 : 1;
    if (raw.size() != 256 * count * es)
        return shown;
    shown.channels.assign(std::size_t(count), std::vector<int>(256));
    const auto* b = reinterpret_cast<const std::uint8_t*>(raw.constData());
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < count; ++k) {
            const std::size_t at = std::size_t(i * count + k) * std::size_t(es);
            shown.channels[std::size_t(k)][std::size_t(i)] = es == 2 ? b[at] | b[at + 1] << 8 : b[at];
        }
    return shown;
}

Shown MagickShows(const QTemporaryDir& dir, const QString& path, const SoftCase& c)
{
    const int max = MaxOf(c);
    const QString out = dir.filePath(QStringLiteral("magick.raw"));
    int code = -1;
    const QByteArray log = RunTool("/usr/bin/convert", {path + "[0]", "-depth", max > 255 ? "16" : "8", "-endian",
                                                        "LSB", QString(c.magickFormat) + ":" + out},
                                   &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    return Unpacked(f.readAll(), int(ColourIds(c).size()) + 1, max);
}

// psd-tools' picture of the merged image: 8 bits (it cuts 16-bit files to
// 8), grey and RGB with their alpha, CMYK without.
Shown PsdToolsShows(const QTemporaryDir& dir, const QString& path)
{
    const QString out = dir.filePath(QStringLiteral("psdtools.raw"));
    int code = -1;
    const QByteArray log = RunTool(
        "/usr/bin/python3",
        {"-c", "import sys; from psd_tools import PSDImage; im = PSDImage.open(sys.argv[1]).topil(); "
               "open(sys.argv[2], 'wb').write(im.mode.encode() + b'\\n' + im.tobytes())",
         path, out},
        &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    const int nl = all.indexOf('\n');
    const QByteArray mode = all.left(nl);
    return Unpacked(all.mid(nl + 1), mode == "LA" ? 2 : mode == "RGBA" ? 3 + 1 : mode == "CMYK" ? 4 : 0, 255);
}

// The largest difference, in levels of 255, between the colours a reader
// shows over white and the plane's shown over white; its alpha, where it
// gives one, checked against the plane's.
double WorstOverWhite(const Shown& shown, const DataStorage::PixelPlane& plane, const SoftCase& c)
{
    const std::vector<ChannelId> ids = ColourIds(c);
    const std::vector<int> alpha = SamplesOf(plane, ChannelId_Alpha);
    const double max = MaxOf(c), scale = (shown.max + 0.0) / max;
    EXPECT_GE(shown.channels.size(), ids.size());
    if (shown.channels.size() < ids.size())
        return 1e9;
    if (shown.channels.size() > ids.size()) {
        for (int i = 0; i < 256; ++i)
            EXPECT_LE(std::abs(shown.channels.back()[std::size_t(i)] - alpha[std::size_t(i)] * scale),
                      shown.max == MaxOf(c) ? 0.0 : 1.0)
                << i;
    }
    double worst = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const std::vector<int> want = SamplesOf(plane, ids[k]);
        for (int i = 0; i < 256; ++i) {
            const double a = alpha[std::size_t(i)] / max;
            const double difference = (shown.channels[k][std::size_t(i)] / scale - want[std::size_t(i)]) * a;
            worst = std::max(worst, std::abs(difference) * 255.0 / max);
        }
    }
    return worst;
}

qint64 Dword(const QByteArray& file, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData()) + at;
    return qint64(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The file with its layer-and-mask section ended right after the layer
// info and its length lowered to match, as writers that leave out the
// global layer mask info write it; the tagged blocks after it go too.
QByteArray CutAfterLayerInfo(const QByteArray& file)
{
    qint64 at = 26;
    at += 4 + Dword(file, at); // colour mode data
    at += 4 + Dword(file, at); // image resources
    const qint64 sectionEnd = at + 4 + Dword(file, at);
    const qint64 infoEnd = at + 8 + Dword(file, at + 4);
    EXPECT_LT(infoEnd + 4, sectionEnd + 1);
    QByteArray out = file.left(int(infoEnd)) + file.mid(int(sectionEnd));
    const quint32 length = quint32(infoEnd - at - 4);
    for (int i = 0; i < 4; ++i)
        out[int(at) + i] = char(length >> (24 - 8 * i));
    return out;
}

// Pillow's reading of a PSD file: the merged image, then each layer's name
// and box (JSON). (Pillow 9.4 takes the channels of a layer in the order of
// the letters of its mode, not by their ids: it cannot show the pixels of
// layers that store transparency first, ours or a whole file of ours.)
QJsonObject PillowRead(const QString& path)
{
    const char* script =
        "import sys, json\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "im.load()\n"
        "out = {'merged': [im.mode, list(im.size), im.tobytes().hex()], 'layers': []}\n"
        "for name, mode, bbox, tile in im.layers:\n"
        "    out['layers'].append([name, list(bbox)])\n"
        "print(json.dumps(out))\n";
    int code = -1;
    const QByteArray json = RunTool("/usr/bin/python3", {"-c", script, path}, &code);
    EXPECT_EQ(code, 0) << json.left(400).toStdString();
    return QJsonDocument::fromJson(json).object();
}

// The plane's samples of ids, pixel by pixel, 8 bits each, as hex.
QString HexOf(const DataStorage::PixelPlane& plane, const std::vector<ChannelId>& ids)
{
    const int w = plane.width(), h = plane.height();
    QByteArray out(w * h * int(ids.size()), '\0');
    std::vector<std::uint8_t> v(std::size_t(w) * std::size_t(h));
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const DataStorage::DataChannel* c = plane.channel(ids[k]);
        if (!c)
            return {};
        DataStorage::getData(*c, IRect(0, 0, w, h), v.data(), unsigned(w));
        for (std::size_t i = 0; i < v.size(); ++i)
            out[int(i * ids.size() + k)] = char(v[i]);
    }
    return QString::fromLatin1(out.toHex());
}

} // namespace

// Each mode's merged image with transparency in the form both peers show
// right: RGB blended over white (they undo it), grey and CMYK straight (they
// take them as they stand); our own merged read gives the plane back (exact
// where straight), and so does the layer.
TEST(PsdSaveOracle, MergedImageWithTransparencyShowsRightInEveryMode)
{
    for (const SoftCase& c : kSoftCases) {
        SCOPED_TRACE(c.name);
        const DataStorage::PixelPlane plane = SoftPlane(c);
        const QByteArray bytes = SavePlane(plane, c.colorModel);
        EXPECT_EQ(bytes.contains("ILVXMgWt"), c.blended);
        QTemporaryDir dir;
        const QString path = WriteTemp(dir, QStringLiteral("soft.psd"), bytes);
        const bool wide = MaxOf(c) > 255;
        {
            SCOPED_TRACE("ImageMagick");
            EXPECT_LE(WorstOverWhite(MagickShows(dir, path, c), plane, c), c.blended ? (wide ? 0.02 : 1.5) : 0.0);
        }
        {
            SCOPED_TRACE("psd-tools");
            // At 16 bits psd-tools shows its own cut to 8.
            EXPECT_LE(WorstOverWhite(PsdToolsShows(dir, path), plane, c), c.blended || wide ? 1.75 : 0.0);
        }
        const DataStorage::PixelPlane merged = LoadMerged(bytes);
        if (c.blended) {
            Shown ours;
            ours.max = MaxOf(c);
            for (const ChannelId id : ColourIds(c))
                ours.channels.push_back(SamplesOf(merged, id));
            ours.channels.push_back(SamplesOf(merged, ChannelId_Alpha));
            EXPECT_LE(WorstOverWhite(ours, plane, c), wide ? 1.0 / 257 : 1.0) << "our merged read";
        } else {
            for (const ChannelId id : ColourIds(c))
                EXPECT_EQ(SamplesOf(merged, id), SamplesOf(plane, id)) << "our merged read, channel " << int(id);
        }
        EXPECT_EQ(SamplesOf(merged, ChannelId_Alpha), SamplesOf(plane, ChannelId_Alpha));
        const DocumentData::ptr_t loaded = LoadDocument(bytes);
        ASSERT_TRUE(loaded && loaded->root && loaded->root->children.size() == 1);
        for (const ChannelId id : ColourIds(c))
            EXPECT_EQ(SamplesOf(*loaded->root->children[0]->GetPixels(), id), SamplesOf(plane, id)) << int(id);
    }
}

namespace {

std::uint32_t BigEndian32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian(QByteArray& b, std::uint64_t v, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k)
        b.append(char((v >> (8 * k)) & 0xff));
}

// One channel's samples blended over white with the alpha, rounded half
// up; alpha 0 and full leave them as they are.
std::vector<int> BlendedOverWhite(const DataStorage::PixelPlane& plane, ChannelId id, const SoftCase& c)
{
    const std::int64_t max = MaxOf(c);
    const std::int64_t white = std::int64_t(c.white * double(max) + 0.5);
    const std::vector<int> alpha = SamplesOf(plane, ChannelId_Alpha);
    std::vector<int> v = SamplesOf(plane, id);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::int64_t a = alpha[i];
        if (a != 0 && a != max)
            v[i] = int((v[i] * a + white * (max - a) + max / 2) / max);
    }
    return v;
}

// A saved file of the case as the writer stored every mode before it kept
// grey and CMYK straight: the blend mark among the resources and the merged
// image's colours blended over white (raw), the rest as saved.
QByteArray MarkedAndBlended(const QByteArray& saved, const DataStorage::PixelPlane& plane, const SoftCase& c)
{
    const qint64 resources = 26 + 4 + BigEndian32(saved, 26);
    const qint64 layers = resources + 4 + BigEndian32(saved, resources);
    const qint64 image = layers + 4 + BigEndian32(saved, layers);
    QByteArray mark("8BIM");
    PutBigEndian(mark, 4000, 2);
    PutBigEndian(mark, 0, 2);
    PutBigEndian(mark, 12, 4);
    mark.append(QByteArrayLiteral("ILVXMgWt\0\0\0\1"));
    QByteArray out = saved.left(resources);
    PutBigEndian(out, BigEndian32(saved, resources) + std::uint32_t(mark.size()), 4);
    out.append(saved.mid(resources + 4, layers - resources - 4));
    out.append(mark);
    out.append(saved.mid(layers, image - layers));
    const int max = MaxOf(c), es = max > 255 ? 2 : 1;
    PutBigEndian(out, 0, 2);
    for (const ChannelId id : ColourIds(c))
        for (const int v : BlendedOverWhite(plane, id, c))
            PutBigEndian(out, std::uint64_t(c.colorModel == 3 ? max - v : v), es);
    for (const int a : SamplesOf(plane, ChannelId_Alpha))
        PutBigEndian(out, std::uint64_t(a), es);
    return out;
}

} // namespace

// A grey or CMYK file with the blend mark (as written before those modes
// went straight) reads back unblended; the straight form, of today and of
// before the mark, is read as it stands (checked above).
TEST(PsdSaveOracle, MergedImageOfEveryFormWeWroteReadsBack)
{
    for (const SoftCase& c : kSoftCases) {
        if (c.blended)
            continue;
        SCOPED_TRACE(c.name);
        const DataStorage::PixelPlane plane = SoftPlane(c);
        const QByteArray straight = SavePlane(plane, c.colorModel);
        const QByteArray marked = MarkedAndBlended(straight, plane, c);
        // The peers show the blended samples as they stand: the form is
        // real, and off where the alpha is neither 0 nor full.
        QTemporaryDir dir;
        const QString path = WriteTemp(dir, QStringLiteral("marked.psd"), marked);
        EXPECT_GT(WorstOverWhite(MagickShows(dir, path, c), plane, c), 30.0);
        const DataStorage::PixelPlane back = LoadMerged(marked);
        Shown ours;
        ours.max = MaxOf(c);
        for (const ChannelId id : ColourIds(c))
            ours.channels.push_back(SamplesOf(back, id));
        ours.channels.push_back(SamplesOf(back, ChannelId_Alpha));
        EXPECT_LE(WorstOverWhite(ours, plane, c), MaxOf(c) > 255 ? 1.0 / 257 : 1.0);
        // The mark alone tells the forms apart: without it the same
        // samples are taken as they stand, as in a file from before the
        // mark, whose straight form is today's.
        const DataStorage::PixelPlane unmarked = LoadMerged(Patched(marked, "ILVXMgWt", "XXXXXXXX"));
        for (const ChannelId id : ColourIds(c))
            EXPECT_EQ(SamplesOf(unmarked, id), BlendedOverWhite(plane, id, c)) << int(id);
    }
}

// Some writers leave out the global layer mask info, length and all, when
// there is none: the layer-and-mask section ends with the layer info.
// Both routes read such a file as they read the whole one, and as Pillow
// (the merged image, the layers' names and boxes) and psd-tools (the
// layers' samples) read it.
TEST(PsdSaveOracle, LayerSectionEndingAfterTheLayerInfo)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(24, 16));
    AddRaster(*d, QStringLiteral("low"), ISize(24, 16), DPoint(0, 0), 1);
    AddRaster(*d, QStringLiteral("part"), ISize(9, 5), DPoint(3, 4), 2, 0, IRect(1, 1, 7, 4));
    const Saved saved = SaveDocument(d);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QByteArray cut = CutAfterLayerInfo(saved.bytes);
    ASSERT_LT(cut.size(), saved.bytes.size());

    QString error;
    const DocumentData::ptr_t whole = LoadDocument(saved.bytes);
    const DocumentData::ptr_t shorter = LoadDocument(cut, 0x2, &error);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(shorter) << error.toStdString();
    const DataStorage::PixelPlane merged = LoadMerged(cut);
    const std::vector<ChannelId> rgba{ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    EXPECT_EQ(HexOf(merged, rgba), HexOf(LoadMerged(saved.bytes), rgba));

    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("cut.psd"), cut);
    const QJsonObject pillow = PillowRead(path);
    const QJsonArray pm = pillow.value("merged").toArray();
    ASSERT_EQ(pm.size(), 3);
    EXPECT_EQ(pm[0].toString(), QStringLiteral("RGBA"));
    EXPECT_EQ(pm[2].toString(), HexOf(merged, rgba));
    const QJsonArray tools = Oracle(path).value("layers").toArray();

    // Children are held top first, the peers' layers bottom first.
    const QJsonArray pl = pillow.value("layers").toArray();
    ASSERT_EQ(pl.size(), 2);
    ASSERT_EQ(tools.size(), 2);
    ASSERT_EQ(shorter->root->children.size(), 2u);
    ASSERT_EQ(whole->root->children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto* ours = qobject_cast<const RasterLayer*>(shorter->root->children[std::size_t(1 - i)].get());
        const auto* before = qobject_cast<const RasterLayer*>(whole->root->children[std::size_t(1 - i)].get());
        ASSERT_TRUE(ours && before);
        const DataStorage::PixelPlane& plane = *ours->pixels;
        EXPECT_EQ(ours->name, before->name);
        EXPECT_EQ(ours->position, before->position);
        EXPECT_EQ(HexOf(plane, rgba), HexOf(*before->pixels, rgba));
        const QJsonArray box = Box(int(ours->position.x), int(ours->position.y),
                                   int(ours->position.x) + plane.width(), int(ours->position.y) + plane.height());
        const QJsonArray p = pl[i].toArray();
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(p[0].toString(), ours->name);
        EXPECT_EQ(p[1].toArray(), box);
        const QJsonObject t = tools[i].toObject();
        EXPECT_EQ(t.value("name").toString(), ours->name);
        EXPECT_EQ(t.value("bbox").toArray(), box);
        const QJsonObject channels = t.value("channels").toObject();
        for (const auto& [key, id] : std::map<QString, ChannelId>{
                 {"-1", ChannelId_Alpha}, {"0", ChannelId_Red}, {"1", ChannelId_Green}, {"2", ChannelId_Blue}}) {
            QByteArray samples;
            for (const QJsonValue& v : channels.value(key).toArray())
                samples.append(char(v.toInt()));
            EXPECT_EQ(QString::fromLatin1(samples.toHex()), HexOf(plane, {id})) << key.toStdString();
        }
    }
}

// A layer whose name the reader would take for a group's end, alone, with a
// suffix and inside a group, keeps its kind and place through our save and
// load, and psd-tools finds it where it was.
TEST(PsdSaveOracle, LayersNamedLikeAGroupsEnd)
{
    const QString end = QStringLiteral("</Layer group>");
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(12, 10));
    AddRaster(*d, end, ISize(4, 4), DPoint(0, 0), 1);
    const Layer::ptr_t outer = AddGroup(*d, QStringLiteral("outer"));
    AddRaster(*d, end + QStringLiteral(" copy"), ISize(3, 3), DPoint(1, 1), 2, outer->id);
    const Layer::ptr_t inner = AddGroup(*d, end, outer->id, true);
    AddRaster(*d, QStringLiteral("deep"), ISize(2, 2), DPoint(2, 2), 3, inner->id);
    AddRaster(*d, QStringLiteral("top"), ISize(5, 2), DPoint(0, 7), 4);
    const Saved saved = SaveDocument(d);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();

    // The tree as "name(children)" lists, bottom first.
    std::function<QString(const LayerGroup&)> ours = [&](const LayerGroup& g) {
        QStringList parts;
        for (auto it = g.children.rbegin(); it != g.children.rend(); ++it) {
            const auto* group = qobject_cast<const LayerGroup*>(it->get());
            parts << ((*it)->name + (group ? QLatin1Char('(') + ours(*group) + QLatin1Char(')') : QString()));
        }
        return parts.join(QLatin1Char(','));
    };
    std::function<QString(const QJsonArray&)> theirs = [&](const QJsonArray& layers) {
        QStringList parts;
        for (const QJsonValue& v : layers) {
            const QJsonObject o = v.toObject();
            parts << (o.value("name").toString() +
                      (o.contains("children") ? QLatin1Char('(') + theirs(o.value("children").toArray()) + QLatin1Char(')')
                                              : QString()));
        }
        return parts.join(QLatin1Char(','));
    };
    const QString want = ours(*d->root);
    ASSERT_EQ(want, QStringLiteral("</Layer group>,outer(</Layer group> copy,</Layer group>(deep)),top"));

    const DocumentData::ptr_t back = LoadDocument(saved.bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(ours(*back->root), want);
    ASSERT_EQ(back->root->children.size(), 3u);
    const Layer* first = back->root->children.back().get();
    EXPECT_EQ(first->name, end);
    EXPECT_EQ(first->GetLayerType(), Layer::Type_Raster);
    EXPECT_EQ(first->GetPixels()->width(), 4);
    const Layer* group = FindLayer(*qobject_cast<const LayerGroup*>(FindLayer(*back->root, "outer")), end);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetLayerType(), Layer::Type_Group);
    EXPECT_TRUE(group->flags & Layer::Flag_Collapsed);

    QTemporaryDir dir;
    const QJsonObject oracle = Oracle(WriteTemp(dir, QStringLiteral("ends.psd"), saved.bytes));
    EXPECT_EQ(theirs(oracle.value("layers").toArray()), want);
    EXPECT_EQ(oracle.value("layers").toArray()[0].toObject().value("kind").toString(), QStringLiteral("pixel"));

    // Without its "lsct" block (as other writers leave it out) the bottom
    // layer is a divider by its name again, as before: it is gone, and
    // what lies above it falls into a group that nothing opened.
    const QByteArray ordinary("8BIMlsct\0\0\0\4\0\0\0\0", 16);
    EXPECT_EQ(saved.bytes.count(ordinary), 2);
    const DocumentData::ptr_t bare = LoadDocument(Patched(saved.bytes, ordinary, QByteArray("8BIMxsct\0\0\0\4\0\0\0\0", 16)));
    ASSERT_TRUE(bare);
    EXPECT_EQ(ours(*bare->root), QStringLiteral("(outer(</Layer group> copy,</Layer group>(deep)),top)"));
}

// A shape layer whose outline spreads over 12,000 x 9,000 pixels of a
// 64 x 48 canvas (its vector mask may reach 128 canvases each way) fails
// the layered load as damaged before it is drawn; the merged image and the
// load that takes shapes as pixels read as they did.
TEST(PsdSaveOracle, ShapeRasterPastTheLimitFailsTheLoad)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(64, 48));
    AddRaster(*d, QStringLiteral("under"), ISize(64, 48), DPoint(0, 0), 1);
    auto* shape = new ShapesLayer;
    shape->SetName(QStringLiteral("huge"));
    shape->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    DataStorage::VPath::shared_ptr_t rect(new DataStorage::VPath);
    rect->setRect(DRect(0, 0, 12000, 9000));
    shape->data->paths->append(rect);
    shape->data->position = DPoint(-6000, -4500);
    shape->data->fill.Mode = 1;
    shape->data->rendered = DataStorage::PixelPlane(d->channelSet, d->channelType, ISize(0, 0));
    AddLayer(*d, shape);
    const Saved saved = SaveDocument(d);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();

    QString error;
    EXPECT_FALSE(LoadDocument(saved.bytes, 0x2, &error));
    EXPECT_EQ(error, QStringLiteral("Damaged file!"));
    const DocumentData::ptr_t pixels = LoadDocument(saved.bytes, 0, &error);
    ASSERT_TRUE(pixels) << error.toStdString();
    EXPECT_EQ(pixels->root->children.size(), 2u);
    EXPECT_EQ(LoadMerged(saved.bytes).width(), 64);
}
