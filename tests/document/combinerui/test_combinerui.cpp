// The blending-options panel through LayerCombiner::CreateUI on a real
// workspace, offscreen: the channel boxes per colour set, a table of edits
// with what accept(true) commits (one "Blend Property" step and the
// "SetLayerBlendParams" record) or rolls back, and a picture of the panel.

#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/effects/ui/CombinerUI.h"
#include "document/history/UndoRedoTree.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "gui/Param.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// The initialiser runs before main, so googletest knows the environment before the first test
// starts; the variable is there to make that call happen. googletest owns the object and deletes
// it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_combinerui_test"));

constexpr int LayerId = 1;
constexpr int GroupId = 2;
// A channel with id n is bit n of a set. Clearing bit 3 here leaves bits 2 and 4, the set that the
// channels case expects to be recorded as Red|Blue.
constexpr std::uint32_t RGB = (1u << 2) | (1u << 3) | (1u << 4);
constexpr std::uint32_t Gray = 1u << 1;
// 0x1E0 is bits 5 to 8, one for each of the four CMYK boxes.
constexpr std::uint32_t CMYK = 0x1E0;
constexpr std::uint32_t Lab = (1u << 9) | (1u << 10) | (1u << 11);

// The tables fill this by position, so the field order matters: {false} is a layer set up without
// a combiner, {true, 2, 1.0f, narrow} one with a filter. An empty {} gives mode 2, which the
// records call Normal, at full opacity. mode and opacity count only when combiner is true.
struct LayerSetup {
    bool combiner = true;
    int mode = 2;
    float opacity = 1.0f;
    std::optional<BlendIfRange> thisLayer; // a filter with this range
};

// Makes an 8-bit document with a group and a raster layer under fixed ids, so a test can find
// either one again in a later version of the document. setup shapes only the raster layer.
DocumentData::ptr_t MakeDocument(std::uint32_t colours, const LayerSetup& setup)
{
    DocumentData::ptr_t doc(new DocumentData);
    const ISize size(32, 32);
    doc->size = size;
    doc->channelType = DataStorage::ChannelType_UInt8;
    // The document has alpha beside the colours, while blendChannels of both layers gets the
    // colour bits alone.
    doc->channelSet = colours | (1u << ChannelId_Alpha);
    doc->metadata = MetaData::ptr_t(new MetaData);

    Scriptable::ptr<LayerGroup> group(new LayerGroup);
    group->id = GroupId;
    group->name = QStringLiteral("Group");
    group->blendChannels = colours;
    Layer::ptr_t g(group.get());
    doc->AddLayer(g, 0, 0, 0);

    Scriptable::ptr<RasterLayer> raster(new RasterLayer);
    raster->id = LayerId;
    raster->name = QStringLiteral("Layer");
    auto* pixels = new DataStorage::PixelPlane(doc->channelSet, doc->channelType, size);
    // fillRect takes the value by address, so its type has to match the 8-bit channels.
    const unsigned char opaque = 255;
    DataStorage::fillRect(*pixels->channelForWrite(ChannelId_Alpha), IRect(0, 0, 32, 32), &opaque);
    raster->SetPixels(pixels);
    if (setup.combiner) {
        Scriptable::ptr<LayerCombiner> c(new LayerCombiner);
        c->SetMode(setup.mode);
        c->SetOpacity(setup.opacity);
        raster->combiner = c;
    }
    raster->blendChannels = colours;
    if (setup.thisLayer) {
        LayerCombinerFilter::ptr_t f(new LayerCombinerFilter);
        f->thisLayer = *setup.thisLayer;
        raster->combinerFilter = f;
    }
    Layer::ptr_t r(raster.get());
    doc->AddLayer(r, 0, 0, 0);
    doc->editState.SelectLayer(LayerId);
    return doc;
}

// Counts the entries under the root of the current history slot. Tests compare the count before
// and after accept, so entries that were there from opening the document cancel out.
int HistoryStates(WorkSpace& ws)
{
    return int(ws.GetHistory().CurrentSlot().root->entries.size());
}

// All keys of a settings store, as text.
std::map<std::string, std::string> Keys(const SettingsGroupRO& group)
{
    // The map sorts by key, so a comparison with a table does not depend on the order in which the
    // store lists its keys.
    std::map<std::string, std::string> out;
    for (const QString& key : group.allKeys()) {
        // QString::number prints six significant digits, so the float 0.3, which widens to
        // 0.300000012, comes out as 0.3 and matches the tables.
        const QVariant v = group.value(key);
        // Opacities are floats: shown at float precision.
        const QString text = v.userType() == QMetaType::Float ? QString::number(v.toFloat()) : v.toString();
        out[key.toStdString()] = text.toStdString();
    }
    return out;
}

// Opens a fresh document in its own workspace and builds the panel for one layer, without starting
// it. The signal handler captures this, so a Host has to stay where it was constructed. panel is
// declared after ws and opened and is therefore destroyed before them.
struct Host {
    Host(std::uint32_t colours, const LayerSetup& setup, int id = LayerId) : ws(QThread::NormalPriority, false)
    {
        // Runs for each Host, ahead of CreateUI, so repeated registration has to be harmless.
        RegisterCombinerPanel();
        DocumentList list;
        list.items.push_back({MakeDocument(colours, setup), QString()});
        ws.Open(list, QString(), true);
        // Holding the starting version keeps it alive while edits put other documents into the
        // workspace. That keeps the raw pointer in layer valid and lets the tests detect a
        // rollback by comparing pointers.
        opened = ws.GetDocument();
        layer = opened->FindLayer(id).get();
        UIContext context;
        context.object = layer;
        // Serves only to call CreateUI and is gone when the constructor returns. The panel's
        // target is the layer in the context, not this combiner.
        LayerCombiner any;
        panel.reset(qobject_cast<CombinerUI*>(any.CreateUI(context)));
        panel->SetRecording(true);
        QObject::connect(panel.get(), &BaseAutomationUI::WriteCommand,
                         [this](const char* tag, WorkSpace* w, SettingsGroupRO* params) {
                             EXPECT_EQ(w, &ws);
                             tags.emplace_back(tag);
                             // params is turned into text during the signal, so nothing here uses
                             // the pointer later. tags collects each command while record keeps
                             // the last one, so a test that reads record also checks that there
                             // was one tag.
                             record = Keys(*params);
                         });
    }
    // Looks the layer up in the workspace's present document on each call, so it sees the edits,
    // whereas the layer member stays with the opened version.
    const Layer& Current(int id = LayerId) const { return *ws.GetDocument()->FindLayer(id); }

    WorkSpace ws;
    DocumentData::ptr_t opened;
    const Layer* layer = nullptr;
    std::unique_ptr<CombinerUI> panel;
    std::vector<std::string> tags;
    std::map<std::string, std::string> record;
};

// Sets the four stops as fractions of 0 to 255 and then calls the slot that reports them.
// invokeMethod finds the slot by this exact spelling at run time; on the slider's own thread it
// runs directly, so the edit is done when this returns.
void DragRange(GUI::RangeGradientSlider* slider, const std::vector<float>& positions)
{
    slider->setPositions(positions);
    QMetaObject::invokeMethod(slider, "defferedValueChanged");
}

void ChooseMode(CombinerUI& panel, int mode)
{
    QComboBox* box = panel.form().cbBlendMode;
    // findData gives -1 for a mode the box does not offer. The assertion leaves the function then,
    // since setCurrentIndex(-1) would clear the choice instead of picking a mode. It ends only
    // this helper, not the calling test.
    const int index = box->findData(mode, Qt::UserRole);
    ASSERT_GE(index, 0) << mode;
    box->setCurrentIndex(index);
}

TEST(CombinerUI, ChannelBoxesFollowTheDocumentColours)
{
    struct Case {
        std::uint32_t colours;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {Gray, {"Gray"}}, {RGB, {"R", "G", "B"}}, {CMYK, {"C", "M", "Y", "K"}}, {Lab, {"L", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        Host h(c.colours, {});
        h.panel->start(&h.ws);
        std::vector<std::string> shown;
        // isHidden is true only for boxes hidden explicitly. isVisible would be false for all of
        // them, because the panel itself is never shown.
        for (QCheckBox* box : h.panel->form().checkBoxCh)
            if (!box->isHidden()) {
                shown.push_back(box->text().toStdString());
                EXPECT_TRUE(box->isChecked());
            }
        EXPECT_EQ(shown, c.labels);
        // Keeping without an edit must write no command, whatever the colour set.
        h.panel->accept(true);
        EXPECT_TRUE(h.tags.empty());
    }
}

// One row of the edit table. commits says whether accept(true) leaves a change; record and check
// are looked at only in that case, and check may be null. id picks the layer that the panel is
// opened for.
struct EditCase {
    const char* name;
    LayerSetup setup;
    int id;
    std::function<void(CombinerUI&)> edit;
    bool commits;
    std::map<std::string, std::string> record;
    std::function<void(const Layer&)> check;
};

TEST(CombinerUI, EditsCommitOneStepOrRollBack)
{
    // The lambdas in the table capture multiply and narrow by reference, so both have to be
    // declared before the table and live as long as it does.
    const int multiply = LayerCombiner::GetModeByName(QStringLiteral("Multiply"));
    const BlendIfRange narrow{10, 20, 200, 240};
    const EditCase cases[] = {
        {"mode", {}, LayerId, [&](CombinerUI& p) { ChooseMode(p, multiply); }, true,
         {{"Combiner/Mode", "Multiply"}, {"Combiner/OpacityCoeff", "1"}},
         [&](const Layer& l) { EXPECT_EQ(l.combiner->GetMode(), multiply); }},
        {"opacity", {}, LayerId, [](CombinerUI& p) { p.form().slOpacity->setValue(50); }, true,
         {{"Combiner/Mode", "Normal"}, {"Combiner/OpacityCoeff", "0.5"}},
         [](const Layer& l) { EXPECT_FLOAT_EQ(l.combiner->GetOpacity(), 0.5f); }},
        {"opacity without a combiner", {false}, LayerId, [](CombinerUI& p) { p.form().slOpacity->setValue(30); },
         true, {{"Combiner/Mode", "Normal"}, {"Combiner/OpacityCoeff", "0.3"}},
         [](const Layer& l) {
             // The setup gave the layer no combiner, so the edit has to have made one. The
             // assertion returns from the lambda before a null pointer could be used below.
             ASSERT_TRUE(l.combiner);
             EXPECT_EQ(l.combiner->GetMode(), 2);
         }},
        {"channels", {}, LayerId, [](CombinerUI& p) { p.form().checkBoxCh[1]->setChecked(false); }, true,
         {{"BlendChannels/Set", "Red|Blue"}},
         [](const Layer& l) { EXPECT_EQ(l.blendChannels & 0x1FFEu, (1u << 2) | (1u << 4)); }},
        {"channels off and on again", {}, LayerId,
         [](CombinerUI& p) {
             // The two clicks cancel out: the channel set is RGB again, so accept(true) finds
             // nothing to keep and the opened document comes back.
             p.form().checkBoxCh[0]->setChecked(false);
             p.form().checkBoxCh[0]->setChecked(true);
         },
         false, {}, nullptr},
        // Stops out of order: lowered into order, (51, 51, 230, 255).
        {"blend if", {}, LayerId,
         [](CombinerUI& p) {
             // 0.8 alone would be 204, but the next stop, 0.2, is 51, so the first is lowered to
             // 51. 0.9 is 229.5 and becomes 230. Equal stops show as one number, differing ones as
             // a pair.
             DragRange(p.form().slThisLayer, {0.8f, 0.2f, 0.9f, 1.0f});
             EXPECT_EQ(p.form().vThisLayerMin->text(), QStringLiteral("51"));
             EXPECT_EQ(p.form().vThisLayerMax->text(), QStringLiteral("230 / 255"));
         },
         true,
         {{"CombinerFilter/ThisLayer/MinBeg", "51"}, {"CombinerFilter/ThisLayer/MinEnd", "51"},
          {"CombinerFilter/ThisLayer/MaxBeg", "230"}, {"CombinerFilter/ThisLayer/MaxEnd", "255"},
          {"CombinerFilter/UnderlyingLayer/MinBeg", "0"}, {"CombinerFilter/UnderlyingLayer/MinEnd", "0"},
          {"CombinerFilter/UnderlyingLayer/MaxBeg", "255"}, {"CombinerFilter/UnderlyingLayer/MaxEnd", "255"}},
         [](const Layer& l) {
             ASSERT_TRUE(l.combinerFilter);
             EXPECT_EQ(l.combinerFilter->thisLayer, (BlendIfRange{51, 51, 230, 255}));
         }},
        {"blend if away and back", {}, LayerId,
         [](CombinerUI& p) {
             // The second drag sets 0, 0, 255, 255, the whole range, which counts as no filter.
             // The layer already had its combiner, so nothing differs from the start.
             DragRange(p.form().slUnderLayer, {0.1f, 0.3f, 0.6f, 0.8f});
             DragRange(p.form().slUnderLayer, {0.0f, 0.0f, 1.0f, 1.0f});
         },
         false, {}, nullptr},
        // Without a combiner the same gestures leave a new Normal one.
        {"blend if away and back without a combiner", {false}, LayerId,
         [](CombinerUI& p) {
             DragRange(p.form().slUnderLayer, {0.1f, 0.3f, 0.6f, 0.8f});
             DragRange(p.form().slUnderLayer, {0.0f, 0.0f, 1.0f, 1.0f});
         },
         true, {{"Combiner/Mode", "Normal"}, {"Combiner/OpacityCoeff", "1"}},
         [](const Layer& l) { EXPECT_FALSE(l.combinerFilter); }},
        {"filter cleared", {true, 2, 1.0f, narrow}, LayerId,
         [](CombinerUI& p) { DragRange(p.form().slThisLayer, {0.0f, 0.0f, 1.0f, 1.0f}); }, true,
         {{"CombinerFilter/remove", "true"}}, [](const Layer& l) { EXPECT_FALSE(l.combinerFilter); }},
        // A filter the edits do not touch is kept and not recorded.
        {"opacity beside a filter", {true, 2, 1.0f, narrow}, LayerId,
         [](CombinerUI& p) { p.form().slOpacity->setValue(40); }, true,
         {{"Combiner/Mode", "Normal"}, {"Combiner/OpacityCoeff", "0.4"}},
         [&](const Layer& l) {
             // The filter from the setup survives, although the record holds no CombinerFilter
             // key.
             ASSERT_TRUE(l.combinerFilter);
             EXPECT_EQ(l.combinerFilter->thisLayer, narrow);
         }},
        {"group from pass through to normal", {}, GroupId,
         [](CombinerUI& p) {
             // The group does not take its mode from the setup, so this first makes sure that it
             // starts at 1 and that choosing 2 is a real change.
             EXPECT_EQ(p.form().cbBlendMode->currentData(Qt::UserRole).toInt(), 1);
             ChooseMode(p, 2);
         },
         true, {{"Combiner/Mode", "Normal"}, {"Combiner/OpacityCoeff", "1"}},
         [](const Layer& l) {
             ASSERT_TRUE(l.combiner);
             EXPECT_EQ(l.combiner->GetMode(), 2);
         }},
        {"everything at once", {}, LayerId,
         [&](CombinerUI& p) {
             // Four kinds of edit share one transaction and must end as one step with one record.
             // Box 2 clears bit 4, leaving Red|Green; the stop 0.1 is 25.5 and is recorded as 26.
             ChooseMode(p, multiply);
             p.form().slOpacity->setValue(70);
             p.form().checkBoxCh[2]->setChecked(false);
             DragRange(p.form().slThisLayer, {0.1f, 0.2f, 0.9f, 1.0f});
         },
         true,
         {{"Combiner/Mode", "Multiply"}, {"Combiner/OpacityCoeff", "0.7"}, {"BlendChannels/Set", "Red|Green"},
          {"CombinerFilter/ThisLayer/MinBeg", "26"}, {"CombinerFilter/ThisLayer/MinEnd", "51"},
          {"CombinerFilter/ThisLayer/MaxBeg", "230"}, {"CombinerFilter/ThisLayer/MaxEnd", "255"},
          {"CombinerFilter/UnderlyingLayer/MinBeg", "0"}, {"CombinerFilter/UnderlyingLayer/MinEnd", "0"},
          {"CombinerFilter/UnderlyingLayer/MaxBeg", "255"}, {"CombinerFilter/UnderlyingLayer/MaxEnd", "255"}},
         nullptr},
        {"nothing", {}, LayerId, [](CombinerUI&) {}, false, {}, nullptr},
    };
    // Each case runs twice on a fresh Host, once kept and once dropped, so no state carries over
    // between runs.
    for (const EditCase& c : cases)
        for (bool keep : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (keep ? " kept" : " dropped"));
            Host h(RGB, c.setup, c.id);
            const int states = HistoryStates(h.ws);
            // Edits before start are ignored.
            h.panel->form().slOpacity->setValue(10);
            EXPECT_EQ(h.ws.GetDocument(), h.opened);
            // The 10 set above must not leak into the session: the mode case still records an
            // opacity of 1.
            h.panel->start(&h.ws);
            EXPECT_TRUE(h.ws.IsTransactionOpen());
            c.edit(*h.panel);
            if (c.commits)
                EXPECT_NE(h.ws.GetDocument(), h.opened) << "the edit shows at once";
            h.panel->accept(keep);
            EXPECT_FALSE(h.ws.IsTransactionOpen());
            // Only a kept run of a committing case leaves a trace. The other three combinations
            // share the branch below: same history, no command, and the very document object that
            // was opened.
            if (keep && c.commits) {
                EXPECT_EQ(HistoryStates(h.ws), states + 1);
                // current is the index of the present entry, here the step that accept just added.
                // The name is searched rather than compared, so other text around it is allowed.
                const auto& root = *h.ws.GetHistory().CurrentSlot().root;
                EXPECT_TRUE(root.entries[size_t(root.current)].name.contains(QStringLiteral("Blend Property")))
                    << root.entries[size_t(root.current)].name.toStdString();
                EXPECT_EQ(h.tags, std::vector<std::string>{"SetLayerBlendParams"});
                EXPECT_EQ(h.record, c.record);
                if (c.check)
                    c.check(h.Current(c.id));
                EXPECT_NE(h.ws.GetDocument(), h.opened);
            } else {
                EXPECT_EQ(HistoryStates(h.ws), states);
                EXPECT_TRUE(h.tags.empty());
                EXPECT_EQ(h.ws.GetDocument(), h.opened) << "rolled back to the starting document";
            }
            // The version before the edits is untouched.
            EXPECT_EQ(h.layer->blendChannels & 0x1FFEu, RGB);
            // The opened layer has these values only if the setup gave it a combiner; the group is
            // not built from the setup.
            if (c.setup.combiner && c.id == LayerId) {
                EXPECT_EQ(h.layer->combiner->GetMode(), c.setup.mode);
                EXPECT_FLOAT_EQ(h.layer->combiner->GetOpacity(), c.setup.opacity);
            }
            // After accept edits are ignored.
            h.panel->form().slOpacity->setValue(5);
            EXPECT_FALSE(h.ws.IsTransactionOpen());
        }
}

// Each edit tells the workspace at once (the changes wait in the
// workspace for the end of the transaction): the blend bit (0x80), with the
// channel bit (0x40) for the channels; an edit that changes nothing tells
// nothing.
TEST(CombinerUI, EditsNotifyTheWorkspace)
{
    struct Case {
        const char* name;
        std::function<void(CombinerUI&)> edit;
        std::uint32_t bits;
    };
    // With the default setup the opacity row stands at 100 and the range is whole, so setting
    // these same values is no edit and expects 0. 0xC0 is 0x80 and 0x40 together.
    const Case cases[] = {
        {"mode", [](CombinerUI& p) { ChooseMode(p, LayerCombiner::GetModeByName(QStringLiteral("Screen"))); }, 0x80},
        {"opacity", [](CombinerUI& p) { p.form().slOpacity->setValue(60); }, 0x80},
        {"same opacity", [](CombinerUI& p) { p.form().slOpacity->setValue(100); }, 0},
        {"channels", [](CombinerUI& p) { p.form().checkBoxCh[0]->setChecked(false); }, 0xC0},
        {"blend if", [](CombinerUI& p) { DragRange(p.form().slUnderLayer, {0.2f, 0.3f, 0.7f, 0.9f}); }, 0x80},
        {"identity blend if", [](CombinerUI& p) { DragRange(p.form().slUnderLayer, {0.0f, 0.0f, 1.0f, 1.0f}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(RGB, {});
        h.panel->start(&h.ws);
        const std::uint32_t before = h.ws.GetPendingChanges() & 0xC0u;
        // Had one of the two bits been set already, the edit's own notice could not be told from
        // it.
        ASSERT_EQ(before, 0u);
        c.edit(*h.panel);
        EXPECT_EQ(h.ws.GetPendingChanges() & 0xC0u, c.bits);
        h.panel->accept(false);
    }
}

TEST(CombinerUI, OpeningShowsTheLayerAndAPicture)
{
    // These expectations run before start, so building the panel must already fill the form. The
    // opacity 0.25 shows as 25, and the stops 10 and 40 as a pair, while 200 and 200 merge into
    // one number.
    Host h(RGB, {true, 3, 0.25f, BlendIfRange{10, 40, 200, 200}});
    const CombinerUI::Form& f = h.panel->form();
    EXPECT_EQ(f.cbBlendMode->currentData(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(f.slOpacity->value(), 25);
    EXPECT_EQ(f.vThisLayerMin->text(), QStringLiteral("10 / 40"));
    EXPECT_EQ(f.vThisLayerMax->text(), QStringLiteral("200"));
    EXPECT_EQ(f.vUnderLayerMin->text(), QStringLiteral("0"));
    EXPECT_EQ(f.vUnderLayerMax->text(), QStringLiteral("255"));
    EXPECT_FLOAT_EQ(f.slThisLayer->position(1), 40.0f / 255.0f);
    // At least the form's 230 x 190, and room for every row.
    const QSize min = h.panel->minimumSize();
    EXPECT_GE(min.width(), 230);
    EXPECT_GE(min.height(), 190);
    // expandedTo takes the larger width and the larger height, so equality means that the minimum
    // is no smaller than the hint in either direction.
    EXPECT_EQ(min, min.expandedTo(h.panel->minimumSizeHint()));
    h.panel->start(&h.ws);
    const QImage picture = h.panel->grab().toImage();
    EXPECT_GE(picture.width(), 277);
    // The variable picks the folder for the picture; without it the temp folder is used. A folder
    // that cannot be written to makes save return false and fails the test.
    const QString dir = qEnvironmentVariable("ILVEX_PANEL_PICTURES", QDir::tempPath());
    EXPECT_TRUE(picture.save(QDir(dir).filePath(QStringLiteral("CombinerUI.png"))));

    h.panel->accept(false);
}

} // namespace
