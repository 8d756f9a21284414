// A panel's eyedropper in real windows on a private X server, as
// adjust-panels-demo shows it (the panel in a window of its own beside an
// image window), driven as a person does: a click on the eyedropper button,
// then the panel's window closed by the window manager (Alt+F4 and the title
// bar's button both reach the program as its WM_DELETE_WINDOW message) or
// Escape typed in the panel, then a click on the picture. The click must not
// pick into the panel the person no longer sees: the button has let go, the
// window has its tool back and the picture stays as it was. A click on the
// picture while the panel is shown picks (the control).

#include "PanelProtocol.h"
#include "PanelHost.h"

#include "../../filter/XdotoolInput.h"

#include "document/adjust/kinds/Levels.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/PopupDialog.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace PanelTest;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-xvfbeyedroppers-test", .logRules = "*.info=false",
                                  .platform = "xcb", .untranslated = true});

struct App : ::testing::Environment {
    void SetUp() override { app = std::make_unique<QApplication>(argc, argv); }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QApplication> app;
    int argc = 1;
    char arg0[32] = "doc_xvfbeyedroppers_test";
    char* argv[2] = {arg0, nullptr};
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new App);

void Picture(DataStorage::PixelPlane& plane) { Gradient(plane, RGB); }

bool WaitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

// What a window manager sends on Alt+F4 or a click on the title bar's close
// button: WM_DELETE_WINDOW in a WM_PROTOCOLS message.
bool CloseAsTheWindowManagerDoes(QWidget& window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return false;
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_client_message_event_t e {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(window.winId());
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    // The check waits for the server to have carried out the send: a
    // connection closed right after a flush can have its last requests
    // dropped by the server unread, and the message then never arrives.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e)));
    const bool sent = !error;
    std::free(error);
    xcb_disconnect(c);
    return sent;
}

struct Demo {
    PanelHost host{PanelDocument(Adjustment::ptr_t(new Adjustment_Levels), RGB, DataStorage::ChannelType_UInt8,
                                 Size, Picture)};
    QWidget window;
    DataView::ImageWindow view;
    DataView::MoveTool before;

    Demo()
    {
        host.Start();
        auto* row = new QHBoxLayout(&window);
        row->addWidget(host.popup.get(), 0, Qt::AlignTop);
        window.setWindowTitle(QStringLiteral("panel"));
        window.move(10, 10);
        window.show();
        view.resize(400, 300);
        view.move(10, window.frameGeometry().bottom() + 20);
        view.show();
        host.ws.SetImageWindow(&view);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.Fit2Viewport();
        view.SetTool(&before);
        QTest::qWait(300);
    }
    ~Demo()
    {
        host.Accept(false);
        view.SetTool(nullptr);
        host.ws.SetImageWindow(nullptr);
        host.popup->setParent(nullptr);
    }
    QToolButton* Button() { return host.panel->findChild<QToolButton*>(QStringLiteral("btnWhitePoint")); }
    std::vector<std::uint8_t> Shown()
    {
        QTest::qWait(300);
        return Bytes(host.Composite(), ChannelId_Red);
    }
    // A click on the middle of the picture, through the X server.
    bool ClickPicture()
    {
        GPU::FastViewport* vp = view.GetActiveViewport();
        const ISize size = vp->GetImageSize();
        const DPoint at = vp->ImageToViewport(DPoint(size.width / 2 + 0.5, size.height / 2 + 0.5));
        QWidget* gpu = view.GetGPUWidget();
        return XdotoolInput::clickAt(gpu->mapToGlobal(QPoint(int(at.x), int(at.y))));
    }
};

} // namespace

TEST(XvfbEyedroppers, AClickOnThePictureWhileThePanelIsShownPicks)
{
    Demo d;
    const auto before = d.Shown();
    ASSERT_TRUE(XdotoolInput::click(d.Button()));
    ASSERT_TRUE(WaitFor([&] { return d.Button()->isChecked(); }));
    EXPECT_NE(d.view.GetTool(), &d.before);
    ASSERT_TRUE(d.ClickPicture());
    EXPECT_TRUE(WaitFor([&] { return !d.Button()->isChecked(); })) << "the pick ends the picking";
    EXPECT_TRUE(d.Shown() != before) << "the white point picked changes the picture";
}

TEST(XvfbEyedroppers, ThePanelsWindowClosedOrEscapeEndsThePicking)
{
    struct Ending {
        const char* what;
        std::function<bool(Demo&)> act;
    };
    const Ending endings[] = {
        {"Alt+F4 or the title bar's close button (the window manager's close)",
         [](Demo& d) {
             return CloseAsTheWindowManagerDoes(d.window) && WaitFor([&] { return !d.window.isVisible(); });
         }},
        {"Escape typed in the panel", [](Demo& d) { return XdotoolInput::type(d.window, {QStringLiteral("Escape")}); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        Demo d;
        const auto before = d.Shown();
        ASSERT_TRUE(XdotoolInput::click(d.Button()));
        ASSERT_TRUE(WaitFor([&] { return d.Button()->isChecked(); }));
        ASSERT_TRUE(e.act(d));
        QTest::qWait(200);
        EXPECT_FALSE(d.Button()->isChecked()) << "the button let go";
        EXPECT_EQ(d.view.GetTool(), &d.before) << "the image window has its tool back";
        ASSERT_TRUE(d.ClickPicture());
        QTest::qWait(200);
        EXPECT_EQ(d.view.GetTool(), &d.before);
        EXPECT_TRUE(d.Shown() == before) << "nothing was picked into the panel";
    }
}
