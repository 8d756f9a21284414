// The shape and text-on-path property panels offscreen, both kinds through
// one table: start opens the transaction and shows the layer's records, an
// edit through the fill or stroke tab reaches the layer data and its raster
// at once, accept(true) keeps one "Shapes Layer Property" step (none when
// the records are back where they were), accept(false) restores the layer,
// and a panel whose layer is gone disables itself and leaves no transaction.

#include "TextOnPathSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/history/UndoRedoTree.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/shapes/ui/ShapesFillUI.h"
#include "document/shapes/ui/ShapesLayerUI.h"
#include "document/shapes/ui/ShapesStrokeUI.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "gui/Param.h"
#include "style/StyleTestApp.h"

#include <QFontDatabase>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace TextOnPathTest;

::testing::Environment* const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_shapeslayerui_test"));

// The ids tie the parts together: panelDocument() gives them to its two layers, Host looks its
// layer up by them, and the last test swaps them on purpose.
constexpr int kShapeId = 1;
constexpr int kTextId = 2;
const ISize kSize{96, 64};

std::uint32_t docChannels()
{
    // 0x1c sets bits 2, 3 and 4. The alpha bit is added because alphaSum() measures that channel
    // and returns 0 without it.
    return 0x1cu | (1u << ChannelId_Alpha);
}

// Builds the document by hand, a shape layer and a text-on-path layer, both already rendered, so
// that a test can measure the pixels before its panel starts.
DocumentData::ptr_t panelDocument()
{
    // holder() asks for this family by name, so the font has to be registered before the text is
    // laid out.
    QFontDatabase::addApplicationFont(TextTestFont::kFile);
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = kSize;
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->channelSet = docChannels();
    doc->metadata = MetaData::ptr_t(new MetaData);
    Ctx ctx;

    auto* shape = new ShapesLayer;
    // The smart pointer takes the layer over; the raw pointer stays in use for members that Layer
    // does not have.
    Layer::ptr_t shapeLayer(shape);
    shape->id = kShapeId;
    // A rectangle 40 wide and 30 high whose last point returns to the first, well inside the 96 by
    // 64 document.
    auto* rect = new VPath();
    rect->moveTo(10, 10);
    rect->lineTo(50, 10);
    rect->lineTo(50, 40);
    rect->lineTo(10, 40);
    rect->lineTo(10, 10);
    VPaths::shared_ptr_t set(new VPaths(QStringLiteral("ShapesLayer")));
    set->append(VPath::shared_ptr_t(rect));
    shape->data->paths = set;
    // The plane starts at size 0 by 0 and sets just channels and depth. The mask 0x3fffe keeps
    // bits 1 to 17 of the document's set.
    shape->data->rendered = DataStorage::PixelPlane(doc->channelSet & 0x3fffe, doc->channelType, ISize{0, 0});
    shape->data->UpdateBounds(*shape, shape->data->GetLayerTransform(ctx), ctx);
    shape->data->Render(&doc->size, ctx, nullptr);
    shape->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    shape->blendChannels = doc->channelSet & 0x3fffe;
    doc->AddLayer(shapeLayer, 0, 0, 0);

    auto* text = new TextOnPathLayer;
    Layer::ptr_t textLayer(text);
    text->id = kTextId;
    TextOnPathLayer::DataPtr d = holder(QStringLiteral("Ab"), polyline({{20, 50}, {90, 50}}));
    // holder() makes its plane with a fixed channel set; this one follows the document, as the
    // shape's does.
    d->rendered = DataStorage::PixelPlane(doc->channelSet & 0x3fffe, doc->channelType, ISize{0, 0});
    text->SetData(d);
    text->LayoutGlyphs(*d, &doc->size, ctx, nullptr);
    text->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    text->blendChannels = doc->channelSet & 0x3fffe;
    doc->AddLayer(textLayer, 0, 0, 0);
    return doc;
}

// The records of the layer's data, whatever its kind.
const FillData& fillOf(const Layer* l)
{
    if (auto* s = qobject_cast<const ShapesLayer*>(l))
        return s->data->fill;
    // The cast is unchecked: a layer that is no ShapesLayer is taken to be a TextOnPathLayer,
    // which holds for the two layers built above.
    return static_cast<const TextOnPathLayer*>(l)->data->TextStyle.Fill;
}
const StrokeData& strokeOf(const Layer* l)
{
    if (auto* s = qobject_cast<const ShapesLayer*>(l))
        return s->data->stroke;
    return static_cast<const TextOnPathLayer*>(l)->data->TextStyle.Stroke;
}
const DataStorage::PixelPlane& pixelsOf(const Layer* l)
{
    return *l->GetPixels();
}

// Adds up all alpha bytes, one number that falls with the opacity and grows with the covered area.
// Whole bytes add exactly in a double, so equal rasters give equal sums.
double alphaSum(const DataStorage::PixelPlane& p)
{
    double sum = 0.0;
    const DataStorage::DataChannel* a = p.channel(ChannelId_Alpha);
    if (!a)
        return 0.0;
    // At least one byte, so the buffer is not empty even for a plane of width 0.
    std::vector<std::uint8_t> row(std::size_t(std::max(1, p.width())));
    for (int y = 0; y < p.height(); ++y) {
        DataStorage::getData(*a, IRect(0, y, p.width(), y + 1), row.data(), unsigned(p.width()));
        for (int x = 0; x < p.width(); ++x)
            sum += row[std::size_t(x)];
    }
    return sum;
}

// Opens the document in a workspace and makes the panel for one layer, but does not start it, so a
// test can take its "before" values first.
struct Host {
    explicit Host(int id) : ws(QThread::NormalPriority, false)
    {
        RegisterShapePanels();
        DocumentList list;
        list.items.push_back({panelDocument(), QString()});
        ws.Open(list, QString(), true);
        // Holding the opened document keeps its layers alive, so a test may compare a layer's
        // address after a rollback without that memory having been reused.
        opened = ws.GetDocument();
        Layer* layer = const_cast<Layer*>(opened->FindLayer(id).get());
        panel.reset(qobject_cast<ShapeLayerPanel*>(layer->CreateUI(UIContext{layer, 0})));
        this->id = id;
    }
    ~Host()
    {
        // A failed ASSERT can leave a test with the transaction still open; it is rolled back here
        // while panel and workspace both exist.
        if (panel && ws.IsTransactionOpen())
            panel->accept(false);
    }
    // Looks the layer up anew on each call, because an edit may put another layer object with the
    // same id into the document.
    const Layer* current() const { return ws.GetDocument()->FindLayer(id).get(); }
    int states() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }
    QString stateName() const
    {
        const auto& root = *ws.GetHistory().CurrentSlot().root;
        // A negative current means no entry is selected, which reads as an empty name.
        return root.current >= 0 ? root.entries[std::size_t(root.current)].name : QString();
    }
    template <class W>
    W* child(const char* name) const
    {
        // Finds the widget by class and object name, so the names in the tests must match the form
        // letter for letter, as in "vSolidlOpacity".
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    WorkSpace ws;
    DocumentData::ptr_t opened;
    // Declared after ws and therefore destroyed before it, so the panel does not outlive the
    // workspace it was started on.
    std::unique_ptr<ShapeLayerPanel> panel;
    int id = 0;
};

struct Kind {
    const char* name;
    int id;
    const char* panelClass;
};

class ShapePanels : public ::testing::TestWithParam<Kind> {};

TEST_P(ShapePanels, StartShowsTheRecordsInsideOneTransaction)
{
    Host h(GetParam().id);
    ASSERT_TRUE(h.panel);
    EXPECT_STREQ(h.panel->metaObject()->className(), GetParam().panelClass);
    // Making the panel opens nothing; the transaction begins with start().
    EXPECT_FALSE(h.ws.IsTransactionOpen());
    h.panel->start(&h.ws);
    EXPECT_TRUE(h.ws.IsTransactionOpen());
    h.panel->show();
    EXPECT_TRUE(h.panel->LiveFill() == fillOf(h.current()));
    EXPECT_TRUE(h.panel->LiveStroke() == strokeOf(h.current()));
    QTabWidget* tabs = h.child<QTabWidget>("tblMode");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Fill"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Stroke"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("Fill"));
    EXPECT_EQ(h.panel->FillPanel()->parentWidget(), tabs->widget(0));
    EXPECT_EQ(h.panel->StrokePanel()->parentWidget(), tabs->widget(1));
    h.panel->accept(true);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
}

TEST_P(ShapePanels, FillEditRendersAtOnceAndAcceptKeepsOneStep)
{
    Host h(GetParam().id);
    const int states = h.states();
    const double before = alphaSum(pixelsOf(h.current()));
    // This sum is the divisor below, so an empty raster has to stop the test here.
    ASSERT_GT(before, 0.0);
    h.panel->start(&h.ws);
    h.panel->show();
    h.child<GUI::Param>("vSolidlOpacity")->setValue(50);
    EXPECT_EQ(fillOf(h.current()).Params.Opacity, 50);
    // Half opacity halves each alpha byte, 255 to about 128, and the tolerance leaves room for
    // that rounding. The check stands before accept(), so the raster must have followed the edit
    // itself.
    EXPECT_NEAR(alphaSum(pixelsOf(h.current())) / before, 0.5, 0.02) << "rendered again at half opacity";
    h.panel->accept(true);
    EXPECT_EQ(h.states(), states + 1);
    EXPECT_EQ(h.stateName(), QStringLiteral("Shapes Layer Property"));
    EXPECT_EQ(fillOf(h.current()).Params.Opacity, 50);
}

TEST_P(ShapePanels, AnEditSetBackLeavesNoStep)
{
    Host h(GetParam().id);
    const int states = h.states();
    h.panel->start(&h.ws);
    h.panel->show();
    GUI::Param* opacity = h.child<GUI::Param>("vSolidlOpacity");
    opacity->setValue(50);
    // 100 is the value the layer started with. Two edits were made, yet accept() adds no step
    // because the records end up equal to the first ones.
    opacity->setValue(100);
    h.panel->accept(true);
    EXPECT_EQ(h.states(), states);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
}

TEST_P(ShapePanels, StrokeEditThenRejectRestoresTheLayer)
{
    Host h(GetParam().id);
    const Layer* original = h.current();
    const double before = alphaSum(pixelsOf(original));
    // Copied by value, since the stroke edit below is expected to move the layer.
    const DPoint position = original->position;
    const int states = h.states();
    h.panel->start(&h.ws);
    h.panel->show();
    h.panel->findChild<QTabWidget*>("tblMode")->setCurrentIndex(1);
    h.child<GUI::Param>("vStrokeWidth")->setValue(4);
    const StrokeData& s = strokeOf(h.current());
    EXPECT_NE(s.Mode, 0) << "a width edit turns the stroke on";
    EXPECT_EQ(s.Width, 4);
    EXPECT_GT(alphaSum(pixelsOf(h.current())), before) << "the stroke adds coverage";
    // The stroke reaches beyond the outline, so the raster begins further left and the layer's x
    // gets smaller.
    EXPECT_LT(h.current()->position.x, position.x) << "the stroke margin moved the layer";
    h.panel->accept(false);
    EXPECT_EQ(h.states(), states);
    // Compares addresses: the rollback brings back the very same layer object, not a copy with
    // equal values.
    EXPECT_EQ(h.current(), original);
    EXPECT_EQ(strokeOf(h.current()).Mode, 0);
    EXPECT_EQ(alphaSum(pixelsOf(h.current())), before);
}

// The last argument names the runs "shape" and "textonpath". The class names carry their
// namespaces because className() reports them that way.
INSTANTIATE_TEST_SUITE_P(Kinds, ShapePanels,
                         ::testing::Values(Kind{"shape", kShapeId, "Ilvex::Document::ShapesLayerUI"},
                                           Kind{"textonpath", kTextId, "Ilvex::Document::TextOnPathLayerUI"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapePanelsMissing, ALayerOfAnotherKindDisablesThePanel)
{
    // Each panel made for a layer whose id names the other kind.
    for (bool shapePanel : {true, false}) {
        SCOPED_TRACE(shapePanel ? "shape panel" : "text-on-path panel");
        // Host's own panel is not started here; Host supplies the workspace and its history.
        Host h(kShapeId);
        const int states = h.states();
        std::unique_ptr<ShapeLayerPanel> panel;
        if (shapePanel) {
            ShapesLayer impostor;
            // The impostor is not part of the document and is destroyed when this block ends,
            // before start(). The panel therefore has to go by the id, and in the document that id
            // belongs to the text layer.
            impostor.id = kTextId;
            panel = std::make_unique<ShapesLayerUI>(&impostor);
        } else {
            TextOnPathLayer impostor;
            impostor.id = kShapeId;
            panel = std::make_unique<TextOnPathLayerUI>(&impostor);
        }
        panel->start(&h.ws);
        EXPECT_FALSE(h.ws.IsTransactionOpen()) << "rolled back at once";
        EXPECT_FALSE(panel->isEnabled());
        // Accepting on the disabled panel must do nothing: no history entry is added and no
        // transaction is left open.
        panel->accept(true);
        EXPECT_EQ(h.states(), states);
        EXPECT_FALSE(h.ws.IsTransactionOpen());
    }
}

} // namespace
