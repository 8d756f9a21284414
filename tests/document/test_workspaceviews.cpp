// The workspace's views: the black and white view modes on a linked
// window's viewport, the user's checker scheme kept and given back at the
// unlink, the view channels, the guidelines in the document's metadata, and
// the window's rulers and guides following rollbacks and history steps.

#include "document/workspace/WorkSpace.h"

#include "document/layers/MetaData.h"
#include "document/objects/DocPath.h"
#include "document/workspace/view/GuideToolWS.h"
#include "document/workspace/WorkSpaceTool.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"

#include "datastorage/base/Guideline.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"

#include "gpu/FastViewport.h"
#include "gpu/items/DrawItem.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "gpu/PathDisplay.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Checker = GPU::FastViewport::PatternScheme;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_workspaceviews_test"));

constexpr int W = 40;
constexpr int H = 30;

// One RGBA raster layer (id 1) with a layer mask.
DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(W, H);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    Scriptable::ptr<RasterLayer> layer(new RasterLayer);
    layer->id = 1;
    layer->SetPixels(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(W, H)));
    Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
    const std::uint8_t v = 200;
    DataStorage::fillRect(*mask, IRect(0, 0, W, H), &v);
    layer->SetMask(mask);
    doc->root->children.push_back(Layer::ptr_t(layer.get()));
    doc->editState.selectedLayers = {1};
    return doc;
}

struct Views : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    DataView::ImageWindow window;

    void SetUp() override
    {
        DocumentList list;
        list.items.push_back({NewDocument(), QString()});
        ws.Open(list, QString(), false);
        ws.GetEditStateForWrite().selectedLayers = {1};
        ws.NotifyChanges(WorkSpace::Change_Resync | WorkSpace::Change_ActiveLayer | WorkSpace::Change_Now);
    }

    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }

    GPU::FastViewport& Viewport() { return *window.GetViewport(); }
    DataView::GuidesModel& Guides() { return *window.GetGuidesModel(); }

    // An active selection with an 8-bit mask covering the document.
    void AddSelection()
    {
        ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
        Selection::ptr_t sel(new Selection);
        Selection::ChannelPtr ch(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
        const std::uint8_t v = 128;
        DataStorage::fillRect(*ch, IRect(0, 0, W, H), &v);
        sel->SetChannel(ch);
        ws.AddSelection(sel, true);
        ws.CommitTransaction();
    }

    void SetGuidelineText(const QString& text)
    {
        ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
        ws.GetMetaDataSectionForWrite("/ILVEX")->SetValue("Guidelines", text);
        ws.CommitTransaction();
    }

    void SetResolution(double dpi)
    {
        MetaDataSection::ptr_t& std = ws.GetMetaDataSectionForWrite("/STD");
        std->SetValue("XResolution", dpi);
        std->SetValue("YResolution", dpi);
        std->SetValue("ResolutionUnit", 2);
    }
};

const Checker kUserChecker{QColor(10, 20, 30), QColor(40, 50, 60), 16};

// Modes 2 (black) and 3 (white): over an edited selection the overlay takes
// the colour; over a layer mask the background turns plain and the overlay
// goes. Either way the viewport's own scheme returns at the unlink.
TEST_F(Views, BlackAndWhiteModesAndTheSchemeGivenBackAtTheUnlink)
{
    struct Case {
        const char* name;
        bool selection;
        int mode;
    };
    const Case cases[] = {
        {"mask black", false, 2},
        {"mask white", false, 3},
        {"selection black", true, 2},
        {"selection white", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkSpace w(QThread::NormalPriority, false);
        DocumentList list;
        list.items.push_back({NewDocument(), QString()});
        w.Open(list, QString(), false);
        w.GetEditStateForWrite().selectedLayers = {1};
        w.NotifyChanges(WorkSpace::Change_Resync | WorkSpace::Change_ActiveLayer | WorkSpace::Change_Now);
        DataView::ImageWindow win;
        GPU::FastViewport& vp = *win.GetViewport();
        const Checker own = vp.GetCheckerScheme();
        const QColor ownOverlay = vp.GetOverlayColor();
        if (c.selection) {
            w.BeginTransaction(QStringLiteral("Add"), QString(), 0);
            Selection::ptr_t sel(new Selection);
            Selection::ChannelPtr ch(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
            sel->SetChannel(ch);
            w.AddSelection(sel, true);
            w.CommitTransaction();
        }
        w.SetImageWindow(&win);
        w.SetWorkingChannels(c.selection ? 0x8000 : 0x4000);
        ASSERT_EQ(w.GetWorkingChannels(), c.selection ? 0x8000u : 0x4000u);
        if (c.selection)
            w.SetSelectionViewMode(c.mode);
        else
            w.SetViewMode(c.mode);
        w.UpdateViewMode();
        EXPECT_EQ(w.GetCompositeSourceMode(), c.mode);

        const int g = c.mode == 2 ? 0 : 255;
        DataStorage::DataPyramid& overlay = w.GetSceneGraph()->GetOverlayPyramid();
        const GPU::DrawItemWO* src = vp.FindSourceItem(&overlay);
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->GetKind(), 5);
        if (c.selection) {
            EXPECT_EQ(vp.GetOverlayColor(), QColor(g, g, g, 255));
            EXPECT_EQ(vp.GetCheckerScheme(), own);
            EXPECT_TRUE(src->IsVisible());
        } else {
            EXPECT_EQ(vp.GetCheckerScheme(), (Checker{QColor(g, g, g), QColor(g, g, g), 64}));
            EXPECT_EQ(vp.GetOverlayColor(), ownOverlay);
            EXPECT_FALSE(src->IsVisible());
        }

        // The user picks other checker colours: kept for later, while the
        // plain background stays in place.
        vp.SetCheckerScheme(kUserChecker);
        EXPECT_EQ(w.GetRememberedChecker(0), kUserChecker.first);
        EXPECT_EQ(w.GetRememberedCheckerCell(), 16);
        if (!c.selection) {
            EXPECT_EQ(vp.GetCheckerScheme(), (Checker{QColor(g, g, g), QColor(g, g, g), 64}));
        }

        w.SetImageWindow(nullptr);
        EXPECT_EQ(vp.GetCheckerScheme(), kUserChecker);
        EXPECT_EQ(vp.GetOverlayColor(), ownOverlay);
        EXPECT_TRUE(vp.GetSourceItems().empty());
    }
}

// Back to the normal view: the composite shows the view channels again and
// the mask-view overlay is hidden.
TEST_F(Views, NormalViewHidesTheOverlayAndRestoresTheScheme)
{
    ws.SetImageWindow(&window);
    ws.SetWorkingChannels(0x4000);
    ws.SetViewMode(2);
    ws.UpdateViewMode();
    ASSERT_EQ(Viewport().GetCheckerScheme().size, 64);
    ws.SetWorkingChannels(0x1c);
    ws.UpdateViewChannels(true);
    ws.UpdateCompositeSource();
    EXPECT_EQ(ws.GetCompositeSourceMode(), 4);
    EXPECT_NE(Viewport().GetCheckerScheme().size, 64);
    DataStorage::DataPyramid& composite = ws.GetSceneGraph()->GetCompositePyramid();
    const GPU::DrawItemWO* c = Viewport().FindSourceItem(&composite);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsVisible());
    EXPECT_EQ(std::uint32_t(c->GetChannelMask()), ws.GetViewChannels());
    const GPU::DrawItemWO* o = Viewport().FindSourceItem(&ws.GetSceneGraph()->GetOverlayPyramid());
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->IsVisible());
}

// Each row sets working channels, then recomputes; the view channels carry
// over from the row before.
TEST_F(Views, ViewChannelsTable)
{
    struct Row {
        std::uint32_t working;
        bool force;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {0x1c, false, 0x201c},          // nothing shown yet: the working colours
        {0x04, false, 0x201c},          // same colour space, no force: kept
        {0x04, true, 0x2004},           // forced: the working colours
        {0x4000, false, 0x6004},        // only the mask: the shown colours stay
        {0x1c, true, 0x201c},
    };
    Document::Detail::cSceneGraph& sg = *ws.GetSceneGraph();
    ws.GetCompositePyramid(2);
    ws.UpdateCompositeSource();
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(i++);
        sg.SetupWorkingChannels(r.working);
        ASSERT_EQ(sg.GetWorkingChannels(), r.working);
        ws.UpdateViewChannels(r.force);
        EXPECT_EQ(ws.GetViewChannels(), r.expected);
    }
}

TEST_F(Views, GuidelineStrings)
{
    struct Row {
        const char* text;
        int count;
    };
    const Row rows[] = {
        {"10:20:0;30.5:0:90;", 2},
        {"", 0},
        {";;", 0},
        {"10:20:0;;bad;1:2;nan:1:0;5:inf:90;", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        SetGuidelineText(QString::fromLatin1(r.text));
        QList<DataView::Guideline> guides;
        ws.ReadGuidelines(guides);
        ASSERT_EQ(guides.size(), r.count);
        if (r.count) {
            EXPECT_EQ(guides.front(), DataView::Guideline(10.0, 20.0, 0.0f));
        }
    }
    // Written and read back unchanged.
    const QList<DataView::Guideline> written{{1.5, 2.0, 90.0f}, {0.0, 7.0, 0.0f}};
    ws.BeginTransaction(QStringLiteral("Write"), QString(), 0);
    ws.WriteGuidelines(written);
    ws.CommitTransaction();
    QList<DataView::Guideline> back;
    ws.ReadGuidelines(back);
    EXPECT_EQ(back, written);
}

// An empty list removes the value, and the section with its last value.
TEST_F(Views, EmptyGuidelinesRemoveTheSectionWithItsLastValue)
{
    for (bool other : {false, true}) {
        SCOPED_TRACE(other);
        ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
        ws.GetMetaDataSectionForWrite("/ILVEX")->SetValue("Guidelines", QStringLiteral("1:2:0;"));
        if (other)
            ws.GetMetaDataSectionForWrite("/ILVEX")->SetValue("Note", 1);
        ws.WriteGuidelines({});
        ws.CommitTransaction();
        EXPECT_FALSE(ws.HasGuidelines());
        const MetaDataSection::ptr_t& section = ws.GetDocument()->GetMetaDataSection("/ILVEX");
        EXPECT_EQ(bool(section), other);
    }
}

TEST_F(Views, ClearGuidelines)
{
    // Nothing to clear: no state.
    const int before = Entries();
    ws.ClearGuidelines();
    EXPECT_EQ(Entries(), before);

    ws.SetImageWindow(&window);
    SetGuidelineText(QStringLiteral("3:4:0;"));
    ws.NotifyChanges(WorkSpace::Change_Guidelines);
    ASSERT_EQ(Guides().GetGuides().size(), 1);
    const int withGuides = Entries();
    ws.ClearGuidelines();
    EXPECT_EQ(Entries(), withGuides + 1);
    EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QStringLiteral("Clear Guidelines"));
    EXPECT_FALSE(ws.GetDocument()->GetMetaDataSection("/ILVEX"));
    EXPECT_TRUE(Guides().GetGuides().isEmpty());
    // Undo brings them back into the window.
    ws.Undo();
    EXPECT_EQ(Guides().GetGuides().size(), 1);
}

TEST_F(Views, GuidesLockNeedsAWindowAndMakesNoState)
{
    const int before = Entries();
    ws.SetGuidesLocked(true);
    EXPECT_FALSE(Guides().IsLocked());
    ws.SetImageWindow(&window);
    ws.SetGuidesLocked(true);
    EXPECT_TRUE(Guides().IsLocked());
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Guides().GetGuideTool(), ws.GetGuideTool());
    ws.SetImageWindow(nullptr);
    EXPECT_EQ(Guides().GetGuideTool(), nullptr);
}

// A rollback with a window gives the rulers the restored resolution and
// the guides model the restored guidelines.
TEST_F(Views, RollbackRestoresRulersAndGuides)
{
    ws.SetImageWindow(&window);
    ASSERT_EQ(Guides().GetResolution(), DPoint(72.0, 72.0));
    ws.BeginTransaction(QStringLiteral("Resolution"), QString(), 0);
    SetResolution(300.0);
    ws.NotifyChanges(WorkSpace::Change_Resolution);
    EXPECT_EQ(Guides().GetResolution(), DPoint(300.0, 300.0));
    ws.RollbackTransaction();
    EXPECT_EQ(Guides().GetResolution(), DPoint(72.0, 72.0));

    ws.BeginTransaction(QStringLiteral("Guides"), QString(), 0);
    ws.WriteGuidelines({{5.0, 6.0, 0.0f}});
    ws.NotifyChanges(WorkSpace::Change_Guidelines);
    EXPECT_EQ(Guides().GetGuides().size(), 1);
    ws.RollbackTransaction();
    EXPECT_TRUE(Guides().GetGuides().isEmpty());
}

// Undo and redo step the rulers' resolution; an unchanged resolution does
// not repaint them.
TEST_F(Views, HistoryStepsRulersAndGuides)
{
    ws.SetImageWindow(&window);
    ws.BeginTransaction(QStringLiteral("Resolution"), QString(), 0);
    SetResolution(150.0);
    ws.WriteGuidelines({{1.0, 1.0, 90.0f}});
    ws.CommitTransaction();
    ws.NotifyChanges(WorkSpace::Change_Resolution | WorkSpace::Change_Guidelines);
    ASSERT_EQ(Guides().GetResolution(), DPoint(150.0, 150.0));
    ASSERT_EQ(Guides().GetGuides().size(), 1);
    const int repaints = Guides().GetRulerRepaints();
    ws.Undo();
    EXPECT_EQ(Guides().GetResolution(), DPoint(72.0, 72.0));
    EXPECT_TRUE(Guides().GetGuides().isEmpty());
    ws.Redo();
    EXPECT_EQ(Guides().GetResolution(), DPoint(150.0, 150.0));
    EXPECT_EQ(Guides().GetGuides().size(), 1);
    EXPECT_EQ(Guides().GetRulerRepaints(), repaints + 2);
    ws.UpdateRulerResolution();
    EXPECT_EQ(Guides().GetRulerRepaints(), repaints + 2);
}

// The navigator shows the composite and follows the window.
TEST_F(Views, NavigatorShowsTheComposite)
{
    DataView::Navigator nav;
    ws.SetImageWindow(&window);
    ws.SetNavigator(&nav);
    DataStorage::DataPyramid& composite = ws.GetSceneGraph()->GetCompositePyramid();
    const GPU::DrawItemWO* s = nav.GetViewport()->FindSourceItem(&composite);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_EQ(window.GetNavigator(), &nav);
    EXPECT_EQ(nav.GetImageWindow(), &window);
    ws.SetNavigator(nullptr);
    EXPECT_TRUE(nav.GetViewport()->GetSourceItems().empty());
    EXPECT_EQ(window.GetNavigator(), nullptr);
}

// A tool or filter object that says whether it shows its paths and wants the
// base image's size, and records the sizes it is given.
class AskingTool : public WorkSpaceTool {
public:
    AskingTool(bool paths, bool size) : paths_(paths), size_(size) {}
    std::uint32_t GetChangeMask() const override { return 0; }
    void OnChanges(std::uint32_t) override {}
    bool ShowsPathOverlays() const override { return paths_; }
    bool WantsImageSize() const override { return size_; }
    void SetImageSize(const ISize& s) override { sizes.push_back(s); }
    std::vector<ISize> sizes;

private:
    bool paths_, size_;
};

// A layer's own path (here its vector mask, edited) is shown only while the
// current tool asks for path overlays; a document path needs no asking.
TEST_F(Views, ALayersOwnPathShowsOnlyWhenTheToolAsks)
{
    ws.BeginTransaction(QStringLiteral("Vector mask"), QString(), 0);
    DocPath::ptr_t vmask(new DocPath);
    vmask->GetDataForWrite()->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    ws.GetLayerForWrite(ws.GetDocumentForWrite(), 1, 0)->SetVectorMask(vmask);
    ws.GetEditStateForWrite().editTarget = 2;
    ws.CommitTransaction();
    ws.SetImageWindow(&window);
    ws.GetCompositePyramid(2); // the composite laid out and shown gives the image size
    ws.UpdateCompositeSource();
    ASSERT_FALSE(Viewport().GetImageSize().isEmpty());

    struct Row {
        bool asks;
        bool shown;
    };
    for (const Row row : {Row{false, false}, Row{true, true}, Row{false, false}}) {
        SCOPED_TRACE(row.asks);
        ws.SetTool(WorkSpaceTool::ptr_t(new AskingTool(row.asks, false)));
        ws.UpdateOverlays(false);
        EXPECT_EQ(ws.GetPathDisplay()->paths() != nullptr, row.shown);
    }
    ws.SetTool({});
    ws.SetImageWindow(nullptr);
}

// A new base image's size goes to the filter object always and to the tool
// only when it wants it.
TEST_F(Views, TheBaseImageSizeGoesToTheFilterAndToAToolThatWantsIt)
{
    ws.SetImageWindow(&window);
    ws.GetCompositePyramid(2);
    ws.UpdateCompositeSource();
    const ISize size = Viewport().GetImageSize();
    ASSERT_FALSE(size.isEmpty());
    for (const bool wants : {false, true}) {
        SCOPED_TRACE(wants);
        auto* tool = new AskingTool(false, wants);
        auto* filter = new AskingTool(false, false);
        ws.SetTool(WorkSpaceTool::ptr_t(tool));
        ws.SetFilter(WorkSpaceTool::ptr_t(filter));
        emit window.SetBaseImage();
        EXPECT_EQ(tool->sizes, wants ? std::vector<ISize>{size} : std::vector<ISize>{});
        EXPECT_EQ(filter->sizes, std::vector<ISize>{size});
        ws.SetFilter({});
        ws.SetTool({});
    }
    ws.SetImageWindow(nullptr);
}

// The guides model snaps to the rendered layers where their masks have
// content: a layer whose mask covers part of the document gives that part;
// excluded, it gives nothing, and the model's old rectangles are cleared.
TEST_F(Views, LayerBoundsFollowTheMasksAndTheExclusions)
{
    ws.SetImageWindow(&window);
    ws.BeginTransaction(QStringLiteral("Mask"), QString(), 0);
    const std::uint8_t on = 255;
    // Opaque content over the whole layer; the mask limits it.
    DataStorage::fillRect(*ws.GetLayerPixelsForWrite(1, 0)->channelForWrite(ChannelId_Alpha), IRect(0, 0, W, H), &on);
    ws.InvalidateLayerRect(1, IRect(0, 0, W, H), true);
    Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
    DataStorage::fillRect(*mask, IRect(5, 4, 20, 15), &on);
    Layer::ptr_t& layer = ws.GetLayerForWrite(ws.GetDocumentForWrite(), 1, 0);
    layer->SetMask(mask);
    layer->blendChannels = 0x201c; // rendered: it blends into the colours and alpha
    ws.CommitTransaction();

    ws.UpdateLayerBounds();
    using R = DataView::GuidesModel::LayerRect;
    EXPECT_EQ(Guides().GetLayerBounds(), (QList<R>{R{5, 4, 20, 15}}));
    ws.UpdateLayerBounds(std::vector<int>{1});
    EXPECT_TRUE(Guides().GetLayerBounds().isEmpty());
    ws.SetImageWindow(nullptr);
}

} // namespace
