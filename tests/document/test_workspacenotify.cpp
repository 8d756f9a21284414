// The workspace's Qt interface and its tool binding: the meta-object's
// methods in the order connections index them, the slots reached by queued
// calls from another thread, and SetTool / SetFilter / SetImageWindow moving
// view tools between workspaces and image windows.

#include "document/workspace/WorkSpace.h"

#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/scene/ThumbnailThread.h"

#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/window/ImageWindow.h"

#include "datastorage/plane/PixelPlane.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaType>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_workspacenotify_test"));

DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(32, 24);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    Scriptable::ptr<RasterLayer> layer(new RasterLayer);
    layer->id = 1;
    layer->SetPixels(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(32, 24)));
    doc->root->children.push_back(Layer::ptr_t(layer.get()));
    return doc;
}

DocumentList ListOf(const DocumentData::ptr_t& doc)
{
    DocumentList list;
    list.items.push_back({doc, QString()});
    return list;
}

// A view tool that records, in order, its activation and the window hooks,
// each with the window it sees at that moment.
struct ViewTool : DataView::AbstractTool {
    std::vector<std::pair<std::string, const DataView::ImageWindow*>> log;
    void Activate() override
    {
        log.emplace_back("activate", GetWindow());
        AbstractTool::Activate();
    }
    void Attach(DataView::ImageWindow* window) override
    {
        AbstractTool::Attach(window);
        log.emplace_back("attach", GetWindow());
    }
    void Detach() override
    {
        log.emplace_back("detach", GetWindow());
        AbstractTool::Detach();
    }
};

// A tool object with an optional view tool and view filter (owned here) that
// records the changes it hears.
class TestTool : public WorkSpaceTool {
public:
    explicit TestTool(bool withView = true, bool withFilter = false)
    {
        if (withView)
            view = std::make_unique<ViewTool>();
        if (withFilter)
            filter = std::make_unique<DataView::AbstractFilter>();
    }
    std::uint32_t GetChangeMask() const override { return 0; }
    void OnChanges(std::uint32_t c) override { received.push_back(c); }
    DataView::AbstractTool* GetViewTool() const override { return view.get(); }
    DataView::AbstractFilter* GetViewFilter() const override { return filter.get(); }

    std::unique_ptr<ViewTool> view;
    std::unique_ptr<DataView::AbstractFilter> filter;
    std::vector<std::uint32_t> received;
};

WorkSpaceTool::ptr_t Ptr(TestTool* t)
{
    return WorkSpaceTool::ptr_t(t);
}

// A workspace with a document, optionally shown in a window of its own.
struct Shown {
    std::unique_ptr<DataView::ImageWindow> window;
    WorkSpace ws{QThread::NormalPriority, false};
    explicit Shown(bool withWindow = true)
    {
        ws.Open(ListOf(NewDocument()), QStringLiteral("a.ilvex"), true);
        if (withWindow) {
            window = std::make_unique<DataView::ImageWindow>();
            ws.SetImageWindow(window.get());
        }
    }
    ~Shown() { ws.SetTool(WorkSpaceTool::ptr_t()); }
};

// Captures the messages of the "lib.doc" category, with its debug messages
// switched on or off; the program keeps them off otherwise, so that the
// tool changes of the other tests stay quiet.
const bool quietDebug = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("lib.doc.debug=false"));
    return true;
}();

class DebugCapture : public TestSupport::MessageCapture {
public:
    explicit DebugCapture(bool debug)
        : MessageCapture({.category = "lib.doc", .type = QtDebugMsg, .forwardOthers = false})
    {
        QLoggingCategory::setFilterRules(debug ? QStringLiteral("lib.doc.debug=true")
                                               : QStringLiteral("lib.doc.debug=false"));
    }
    ~DebugCapture() { QLoggingCategory::setFilterRules(QStringLiteral("lib.doc.debug=false")); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    static std::vector<QString> messages()
    {
        std::vector<QString> out;
        for (const TestSupport::LoggedMessage& m : lines())
            out.push_back(m.text);
        return out;
    }
};

// ---- the meta-object

TEST(WorkSpaceMetaObject, MethodsInIndexOrder)
{
    struct Method {
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
        const char* signature;
    };
    const Method expected[] = {
        {QMetaMethod::Signal, QMetaMethod::Public, "WorkSpaceBusyChanged()"},
        {QMetaMethod::Signal, QMetaMethod::Public, "ThumbnailReady(int,int)"},
        {QMetaMethod::Signal, QMetaMethod::Public, "WorkSpaceChanges(int)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "EmitRemove_NIG_Filter()"},
        {QMetaMethod::Slot, QMetaMethod::Private, "SG_Validated(const DocumentData*)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "SignalFromThumbnailThread(int,const void*)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "ImageWindowEffectSchemeChanged(int)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "ImageWindowSetBaseImage()"},
        {QMetaMethod::Slot, QMetaMethod::Private, "ImageWindowZoomed(double)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "ImageWindowMoved(DPoint)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "ImageWindowSized(ISize)"},
        {QMetaMethod::Slot, QMetaMethod::Private, "Rescale()"},
    };
    const QMetaObject& mo = WorkSpace::staticMetaObject;
    EXPECT_STREQ(mo.className(), "Ilvex::Document::WorkSpace");
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const QMetaMethod m = mo.method(mo.methodOffset() + i);
        EXPECT_EQ(m.methodSignature(), QByteArray(expected[i].signature)) << "index " << i;
        EXPECT_EQ(m.methodType(), expected[i].type) << expected[i].signature;
        EXPECT_EQ(m.access(), expected[i].access) << expected[i].signature;
        EXPECT_EQ(mo.indexOfMethod(expected[i].signature) - mo.methodOffset(), i);
    }
    // The signal indexes are the ones QMetaObject::indexOfSignal gives.
    EXPECT_EQ(mo.indexOfSignal("WorkSpaceChanges(int)") - mo.methodOffset(), 2);
}

TEST(WorkSpaceMetaObject, CastByNameReachesTheBasesAndTypesAreRegistered)
{
    WorkSpace ws(QThread::NormalPriority, false);
    QObject* object = &ws;
    EXPECT_EQ(object->qt_metacast("Ilvex::Document::WorkSpace"), static_cast<void*>(&ws));
    EXPECT_EQ(object->qt_metacast("Tagged"), static_cast<void*>(static_cast<Tagged*>(&ws)));
    EXPECT_NE(object->qt_metacast("Tagged"), static_cast<void*>(&ws)) << "a base at an offset";
    EXPECT_EQ(object->qt_metacast("RefCounted<MultiThreadedLocks>"),
              static_cast<void*>(static_cast<RefCounted<MultiThreadedLocks>*>(&ws)));
    EXPECT_EQ(object->qt_metacast("QObject"), static_cast<void*>(object));
    EXPECT_EQ(object->qt_metacast("WorkSpaceTool"), nullptr);
    for (const char* name : {"const DocumentData*", "DPoint", "ISize", "const void*"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
}

// Every slot is reachable by a queued call posted from another thread (the
// way the scene graph's and the thumbnail job's threads reach it), by its
// signature and registered argument types; the two with effects the test can
// see deliver them on the workspace's thread.
TEST(WorkSpaceSlots, ReachedByQueuedCallsFromAnotherThread)
{
    Shown s(false);
    WorkSpace& ws = s.ws;
    DocumentData* doc = ws.GetDocument().get();
    Layer* layer = doc->FindLayer(1).get();
    ASSERT_NE(layer, nullptr);

    auto* filter = new TestTool(false);
    ws.SetFilter(Ptr(filter));

    Document::Detail::ThumbnailThread::Job job;
    job.kind = 0;
    job.document = doc;
    job.id = 1;
    job.object = layer;
    job.key = DocumentData::MakeThumbnailKey(*doc, *layer);
    job.image = QImage(4, 3, QImage::Format_ARGB32_Premultiplied);
    job.image.fill(Qt::red);
    job.image.setText(QStringLiteral("Thumbnail"), job.key);

    std::vector<std::pair<int, int>> ready;
    std::vector<int> changes;
    QObject::connect(&ws, &WorkSpace::ThumbnailReady, [&](int type, int id) { ready.emplace_back(type, id); });
    QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [&](int c) { changes.push_back(c); });
    std::vector<bool> posted;
    const DocumentData* constDoc = doc;
    const void* userData = &job;
    std::thread poster([&] {
        auto post = [&](const char* name, QGenericArgument a = QGenericArgument(),
                        QGenericArgument b = QGenericArgument()) {
            posted.push_back(QMetaObject::invokeMethod(&ws, name, Qt::QueuedConnection, a, b));
        };
        post("SignalFromThumbnailThread", Q_ARG(int, 0), Q_ARG(const void*, userData));
        post("EmitRemove_NIG_Filter");
        post("SG_Validated", Q_ARG(const DocumentData*, constDoc));
        post("ImageWindowEffectSchemeChanged", Q_ARG(int, 3));
        post("ImageWindowSetBaseImage");
        post("ImageWindowZoomed", Q_ARG(double, 0.5));
        post("ImageWindowMoved", Q_ARG(DPoint, DPoint(1.5, 2.5)));
        post("ImageWindowSized", Q_ARG(ISize, ISize(320, 200)));
        post("Rescale");
    });
    poster.join();
    ASSERT_EQ(posted, std::vector<bool>(9, true));
    EXPECT_TRUE(ready.empty()) << "queued: nothing runs before the event loop";
    EXPECT_TRUE(ws.GetFilter());

    QCoreApplication::processEvents();
    EXPECT_EQ(ready, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(layer->GetThumbnailKey(false), job.key) << "stored in the layer on the workspace's thread";
    EXPECT_FALSE(ws.GetFilter()) << "the filter is released";
    EXPECT_EQ(changes, std::vector<int>{int(WorkSpace::Change_FilterReleased)});
}

// ---- SetTool

TEST(WorkSpaceSetTool, TheCurrentToolAgainOnlyLogs)
{
    Shown s;
    auto* tool = new TestTool;
    s.ws.SetTool(Ptr(tool));
    const int refreshes = s.ws.GetToolOverlayRefreshes();
    const std::size_t steps = tool->view->log.size();
    {
        DebugCapture capture(true);
        s.ws.SetTool(Ptr(tool));
        ASSERT_EQ(DebugCapture::messages().size(), 1u);
        const QString line = DebugCapture::messages().front();
        EXPECT_TRUE(line.startsWith(QStringLiteral("SetTool( old:"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(", new:"))) << line.toStdString();
    }
    EXPECT_EQ(s.ws.GetToolOverlayRefreshes(), refreshes);
    EXPECT_EQ(tool->view->log.size(), steps);
    EXPECT_EQ(tool->view->GetWindow(), s.window.get());
    EXPECT_EQ(tool->view->GetWorkSpace(), &s.ws);

    // Without debug enabled the category stays silent.
    DebugCapture capture(false);
    s.ws.SetTool(Ptr(tool));
    EXPECT_TRUE(DebugCapture::messages().empty());
    s.ws.SetTool(WorkSpaceTool::ptr_t());
    EXPECT_TRUE(DebugCapture::messages().empty());
}

// Taking a tool: bound, activated when inactive (before it is attached),
// attached to the window, one refresh; a tool active in another window is
// not activated again, only moved; without a window it is bound and neither
// activated nor attached.
TEST(WorkSpaceSetTool, BindsActivatesAndAttaches)
{
    struct Case {
        bool window;
        bool active;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {true, false, {"activate", "attach"}},
        {true, true, {"detach", "attach"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        DataView::ImageWindow other;
        Shown s(c.window);
        auto* tool = new TestTool;
        if (c.active)
            other.SetTool(tool->view.get());
        tool->view->log.clear();
        s.ws.SetTool(Ptr(tool));
        std::vector<std::string> steps;
        for (const auto& [step, window] : tool->view->log) {
            steps.push_back(step);
            if (step == "activate") {
                EXPECT_EQ(window, nullptr) << "activated before it is attached";
            }
        }
        EXPECT_EQ(steps, c.steps) << "window " << c.window << " active " << c.active;
        EXPECT_EQ(tool->view->GetWorkSpace(), &s.ws);
        EXPECT_EQ(tool->view->GetWindow(), s.window.get());
        EXPECT_EQ(s.ws.GetToolOverlayRefreshes(), 1);
        EXPECT_EQ(s.ws.GetTool().get(), tool);
    }
}

TEST(WorkSpaceSetTool, NoneDetachesUnbindsAndRefreshesOnce)
{
    Shown s;
    auto* tool = new TestTool;
    WorkSpaceTool::ptr_t held(tool);
    s.ws.SetTool(held);
    ASSERT_EQ(s.window->GetTool(), tool->view.get());
    EXPECT_EQ(held->refCount(), 2);
    const int refreshes = s.ws.GetToolOverlayRefreshes();

    s.ws.SetTool(WorkSpaceTool::ptr_t());
    EXPECT_FALSE(s.ws.GetTool());
    EXPECT_EQ(held->refCount(), 1) << "the workspace let its reference go";
    EXPECT_EQ(s.window->GetTool(), nullptr);
    EXPECT_EQ(tool->view->GetWindow(), nullptr);
    EXPECT_EQ(tool->view->GetWorkSpace(), nullptr);
    EXPECT_EQ(s.ws.GetToolOverlayRefreshes(), refreshes + 1);
    EXPECT_EQ(tool->view->log.back().first, "detach");
}

// A tool moved from workspace A to B through B's SetTool: A has no current
// tool, the view tool is bound to B and sits in B's window; each workspace
// refreshed its overlays once.
TEST(WorkSpaceSetTool, MovesAToolBetweenWorkspaces)
{
    Shown a, b;
    auto* tool = new TestTool;
    a.ws.SetTool(Ptr(tool));
    ASSERT_EQ(a.window->GetTool(), tool->view.get());
    const int refreshesA = a.ws.GetToolOverlayRefreshes();

    b.ws.SetTool(a.ws.GetTool());
    EXPECT_FALSE(a.ws.GetTool());
    EXPECT_EQ(b.ws.GetTool().get(), tool);
    EXPECT_EQ(tool->view->GetWorkSpace(), &b.ws);
    EXPECT_EQ(tool->view->GetWindow(), b.window.get());
    EXPECT_EQ(b.window->GetTool(), tool->view.get());
    EXPECT_EQ(a.window->GetTool(), nullptr);
    EXPECT_EQ(a.ws.GetToolOverlayRefreshes(), refreshesA + 1);
    EXPECT_EQ(b.ws.GetToolOverlayRefreshes(), 1);
    EXPECT_EQ(tool->refCount(), 1);

    // A view tool bound to B and sitting in B's window, held by a tool
    // object that is not B's current one, taken by a workspace without a
    // window: B lets its current tool go, and the view tool leaves B's
    // window without entering another.
    auto* twin = new TestTool(false);
    twin->view.reset(tool->view.release());
    auto* other = new TestTool;
    const WorkSpaceTool::ptr_t otherHeld(other); // outlives B's reference
    b.ws.SetTool(otherHeld);
    twin->view->SetWorkSpace(&b.ws);
    b.window->SetTool(twin->view.get());
    Shown c(false);
    c.ws.SetTool(Ptr(twin));
    EXPECT_FALSE(b.ws.GetTool()) << "the binding's workspace lets its tool go first";
    EXPECT_EQ(twin->view->GetWindow(), nullptr);
    EXPECT_EQ(twin->view->GetWorkSpace(), &c.ws);
    EXPECT_EQ(b.window->GetTool(), nullptr);
    EXPECT_EQ(other->view->GetWorkSpace(), nullptr);
}

TEST(WorkSpaceSetTool, WindowOfAToolOrFilterWithoutViewPartIsNone)
{
    Shown s;
    auto* bare = new TestTool(false);
    WorkSpaceTool::ptr_t held(bare);
    s.ws.SetTool(held);
    EXPECT_EQ(WorkSpace::GetToolWindow(bare), nullptr);
    EXPECT_EQ(WorkSpace::GetFilterWindow(bare), nullptr);
    EXPECT_EQ(WorkSpace::GetToolWindow(nullptr), nullptr);
    EXPECT_EQ(WorkSpace::GetFilterWindow(nullptr), nullptr);
    EXPECT_FALSE(bare->IsAttachedToWindow());
    EXPECT_EQ(s.ws.GetToolOverlayRefreshes(), 1) << "a tool without a view tool still refreshes";

    // AttachToolToWindow with a bare tool object hands the window none.
    ViewTool sitting;
    s.window->SetTool(&sitting);
    WorkSpace::AttachToolToWindow(bare, s.window.get());
    EXPECT_EQ(s.window->GetTool(), nullptr);
    EXPECT_EQ(sitting.GetWindow(), nullptr);
}

// A filter object's view filter takes the window's input from the tool and
// gives it back when the filter goes.
TEST(WorkSpaceSetFilter, FilterTakesTheWindowFromTheTool)
{
    Shown s;
    auto* tool = new TestTool;
    s.ws.SetTool(Ptr(tool));
    auto* filter = new TestTool(false, true);
    s.ws.SetFilter(Ptr(filter));
    EXPECT_EQ(s.window->GetFilter(), filter->filter.get());
    EXPECT_EQ(WorkSpace::GetFilterWindow(filter), s.window.get());
    EXPECT_EQ(s.window->GetTool(), nullptr);
    EXPECT_TRUE(filter->IsAttachedToWindow());
    EXPECT_FALSE(tool->IsAttachedToWindow());

    s.ws.SetFilter(WorkSpaceTool::ptr_t());
    EXPECT_EQ(s.window->GetFilter(), nullptr);
    EXPECT_EQ(s.window->GetTool(), tool->view.get());
}

// What the attached tool hears depends on its window: 0x40 (layer
// properties) reaches an attached tool, not a detached one.
TEST(WorkSpaceSetTool, WindowDecidesWhatTheToolHears)
{
    Shown s;
    auto* tool = new TestTool;
    s.ws.SetTool(Ptr(tool));
    s.ws.NotifyChanges(0x100040);
    ASSERT_EQ(tool->received.size(), 1u);
    EXPECT_EQ(tool->received[0], 0x40u);

    tool->received.clear();
    s.ws.SetImageWindow(nullptr);
    EXPECT_EQ(tool->view->GetWindow(), nullptr) << "unlinking the window detaches the tool";
    EXPECT_EQ(tool->view->GetWorkSpace(), &s.ws) << "and keeps the binding";
    s.ws.NotifyChanges(0x100040);
    EXPECT_TRUE(tool->received.empty());

    s.ws.SetImageWindow(s.window.get());
    EXPECT_EQ(tool->view->GetWindow(), s.window.get()) << "linking hands the window the bound tool";
}

TEST(WorkSpaceSetTool, DestroyedWorkspaceLetsItsViewToolGo)
{
    DataView::ImageWindow window;
    auto* tool = new TestTool;
    WorkSpaceTool::ptr_t held(tool);
    {
        WorkSpace ws(QThread::NormalPriority, false);
        ws.SetImageWindow(&window);
        ws.SetTool(held);
        ASSERT_EQ(window.GetTool(), tool->view.get());
    }
    EXPECT_EQ(tool->view->GetWorkSpace(), nullptr);
    EXPECT_EQ(tool->view->GetWindow(), nullptr);
    EXPECT_EQ(window.GetTool(), nullptr);
    EXPECT_EQ(held->refCount(), 1);
}

} // namespace
