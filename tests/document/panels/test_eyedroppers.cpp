// Every view eyedropper of the program (the Levels, Curves and Exposure
// panels' and the LUT editor's) against one table of what ends the picking,
// driven as a person does: a click on the eyedropper button, then a click on
// the picture, Escape, another tool or eyedropper, the panel closing, the
// window going. After each the button has let go and the window shows the
// tool it had (the LUT editor's sample: the hand), with Escape taken (the
// popup or dialog around stays). Offscreen.

#include "PanelProtocol.h"

#include "../lut/LutEditorHarness.h"
#include "../../dataview/WindowTestSupport.h"

#include "document/adjust/kinds/Curves.h"
#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/kinds/Levels.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/MoveTool.h"
#include "gpu/FastViewport.h"
#include "style/StyleTestApp.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace PanelTest;

namespace {

const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_eyedroppers_test"));

void Grey(DataStorage::PixelPlane& plane)
{
    for (int c = 0; c < 3; ++c) {
        const std::uint8_t v = std::uint8_t(60 + 50 * c);
        DataStorage::fillRect(*plane.channelForWrite(ChannelId(ChannelId_Red + c)),
                              IRect(0, 0, Size.width, Size.height), &v);
    }
}

Adjustment::ptr_t Kind(const char* kind)
{
    if (std::strcmp(kind, "Levels") == 0)
        return Adjustment::ptr_t(new Adjustment_Levels);
    if (std::strcmp(kind, "Curves") == 0)
        return Adjustment::ptr_t(new Adjustment_Curves);
    return Adjustment::ptr_t(new Adjustment_Exposure);
}

// A click of the left button, as a person gives it.
void ClickButton(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); }

// One eyedropper with its owner, its window and the tool the window shows
// while nothing is picked.
struct Subject {
    virtual ~Subject() = default;
    virtual QAbstractButton* Button() = 0;
    virtual DataView::ImageWindow* Window() = 0;
    virtual DataView::AbstractTool* ToolBefore() = 0;
    // The widget that Escape is typed into, and whether its window is still
    // there (not rejected by the key).
    virtual QWidget* Owner() = 0;
    virtual bool OwnerStays() = 0;
    virtual void Close() = 0;
    // The window around the owner, as the window manager closes or hides it.
    virtual QWidget* OwnerWindow() = 0;
    // false when the owner keeps its own window (nothing to lose).
    virtual bool LoseWindow() = 0;
    // The tool the owner's window shows outside picking is checked (the
    // LUT editor's hand); true where there is no such button.
    virtual bool ToolBeforeShown() { return true; }

    void Pick()
    {
        DataView::ImageWindow* w = Window();
        GPU::FastViewport* vp = w->GetActiveViewport();
        const ISize size = vp->GetImageSize();
        const DPoint at = vp->ImageToViewport(DPoint(size.width / 2 + 0.5, size.height / 2 + 0.5));
        const QPoint p(int(at.x), int(at.y));
        DataView::WindowTest::SendMouse(w->GetGPUWidget(), QEvent::MouseButtonPress, p, Qt::LeftButton,
                                        Qt::LeftButton);
        DataView::WindowTest::SendMouse(w->GetGPUWidget(), QEvent::MouseButtonRelease, p, Qt::LeftButton,
                                        Qt::NoButton);
        DataView::WindowTest::Settle();
    }
};

struct PanelSubject : Subject {
    PanelHost host;
    std::unique_ptr<DataView::WindowTest::ShownWindow> view;
    DataView::MoveTool before;
    const char* button;
    int popupEnded = 0;

    PanelSubject(const char* kind, const char* button)
        : host(PanelDocument(Kind(kind), RGB, DataStorage::ChannelType_UInt8, Size, Grey)),
          view(std::make_unique<DataView::WindowTest::ShownWindow>(ISize(300, 200))), button(button)
    {
        QObject::connect(host.popup.get(), &GUI::PopupDialog::finished, [this] { ++popupEnded; });
        host.ws.SetImageWindow(&view->window);
        DataView::WindowTest::Settle();
        view->window.SetImagePivotZoom(DPoint(Size.width / 2.0, Size.height / 2.0), 2.0, false);
        view->window.SetTool(&before);
        // Shown, as a person has it when clicking its eyedropper.
        host.popup->show();
        host.Start();
        // The Exposure panel fetches the image below from the event loop.
        DataView::WindowTest::Settle();
    }
    ~PanelSubject() override
    {
        if (!host.accepted)
            host.panel->accept(false);
        host.accepted = true;
        if (view)
            view->window.SetTool(nullptr);
        host.ws.SetImageWindow(nullptr);
    }
    QAbstractButton* Button() override { return host.panel->findChild<QToolButton*>(QLatin1String(button)); }
    DataView::ImageWindow* Window() override { return view ? &view->window : nullptr; }
    DataView::AbstractTool* ToolBefore() override { return &before; }
    QWidget* Owner() override { return host.panel; }
    QWidget* OwnerWindow() override { return host.panel->window(); }
    bool OwnerStays() override { return popupEnded == 0 && host.ws.IsTransactionOpen(); }
    void Close() override
    {
        host.accepted = true;
        host.panel->accept(false);
        DataView::WindowTest::Settle();
    }
    bool LoseWindow() override
    {
        host.ws.SetImageWindow(nullptr);
        view.reset();
        DataView::WindowTest::Settle();
        return true;
    }
};

struct LutSubject : Subject {
    LutEditorTest::Editor editor{false, LutEditorTest::makeLut(17, 9)};
    Adj_LUTedit_UI& d = *editor.dialog;
    QAbstractButton* Button() override { return d.btnSampleEyedrop; }
    DataView::ImageWindow* Window() override { return d.viewSample; }
    DataView::AbstractTool* ToolBefore() override { return &d.HandTool(); }
    QWidget* Owner() override { return &d; }
    QWidget* OwnerWindow() override { return &d; }
    bool OwnerStays() override { return d.isVisible() && d.result() == 0; }
    void Close() override
    {
        d.reject();
        DataView::WindowTest::Settle();
    }
    bool LoseWindow() override { return false; }
    bool ToolBeforeShown() override { return d.btnSampleHandTool->isChecked(); }
};

struct Dropper {
    const char* what;
    std::function<std::unique_ptr<Subject>()> make;
};

std::unique_ptr<Subject> Panel(const char* kind, const char* button)
{
    return std::make_unique<PanelSubject>(kind, button);
}

const Dropper Droppers[] = {
    {"Levels black point", [] { return Panel("Levels", "btnBlackPoint"); }},
    {"Levels gray point", [] { return Panel("Levels", "btnGrayPoint"); }},
    {"Levels white point", [] { return Panel("Levels", "btnWhitePoint"); }},
    {"Curves black point", [] { return Panel("Curves", "btnBlackPoint"); }},
    {"Curves gray point", [] { return Panel("Curves", "btnGrayPoint"); }},
    {"Curves white point", [] { return Panel("Curves", "btnWhitePoint"); }},
    {"Curves add point", [] { return Panel("Curves", "btnAddPoint"); }},
    {"Exposure black point", [] { return Panel("Exposure", "btnBlackPoint"); }},
    {"Exposure gray point", [] { return Panel("Exposure", "btnGrayPoint"); }},
    {"Exposure white point", [] { return Panel("Exposure", "btnWhitePoint"); }},
    {"LUT editor sample", [] { return std::make_unique<LutSubject>(); }},
};

// What ends the picking; false when it does not apply to the subject.
struct Ending {
    const char* what;
    std::function<bool(Subject&)> act;
    bool toolBack; // the window shows the tool it had (else: the one chosen)
};

const Ending Endings[] = {
    {"a pick", [](Subject& s) { s.Pick(); return true; }, true},
    {"Escape",
     [](Subject& s) {
         QTest::keyClick(s.Owner(), Qt::Key_Escape);
         DataView::WindowTest::Settle();
         EXPECT_TRUE(s.OwnerStays()) << "Escape ends the picking only";
         return true;
     },
     true},
    {"another tool",
     [](Subject& s) {
         static DataView::MoveTool other;
         s.Window()->SetTool(&other);
         DataView::WindowTest::Settle();
         EXPECT_EQ(s.Window()->GetTool(), &other);
         s.Window()->SetTool(s.ToolBefore());
         return true;
     },
     true},
    {"another panel's eyedropper",
     [](Subject&) {
         PanelSubject other("Levels", "btnWhitePoint");
         ClickButton(other.Button());
         DataView::WindowTest::Settle();
         EXPECT_TRUE(other.Button()->isChecked());
         return true;
     },
     true},
    {"the panel closes", [](Subject& s) { s.Close(); return true; }, true},
    // Closed or hidden by other means than its own (Alt+F4 and the title
    // bar's button go through the window manager's close; a minimize or
    // the program hides it): a press on the picture must not pick for it.
    {"the window manager closes the panel's window",
     [](Subject& s) {
         s.OwnerWindow()->close();
         DataView::WindowTest::Settle();
         EXPECT_FALSE(s.OwnerWindow()->isVisible());
         return true;
     },
     true},
    {"the panel's window hides",
     [](Subject& s) {
         s.OwnerWindow()->hide();
         DataView::WindowTest::Settle();
         return true;
     },
     true},
    {"the window goes", [](Subject& s) { return s.LoseWindow(); }, false},
};

} // namespace

TEST(Eyedroppers, EveryEyedropperEndsAsTheProgramsOthersDo)
{
    for (const Dropper& dropper : Droppers) {
        for (const Ending& ending : Endings) {
            SCOPED_TRACE(std::string(dropper.what) + ", ended by " + ending.what);
            std::unique_ptr<Subject> s = dropper.make();
            QAbstractButton* button = s->Button();
            ASSERT_NE(button, nullptr);
            DataView::ImageWindow* window = s->Window();
            if (!button->isChecked())
                ClickButton(button);
            DataView::WindowTest::Settle();
            ASSERT_TRUE(button->isChecked());
            DataView::AbstractTool* dropperTool = window->GetTool();
            ASSERT_NE(dropperTool, s->ToolBefore()) << "the eyedropper stands in";
            if (!ending.act(*s))
                continue;
            EXPECT_FALSE(button->isChecked()) << "the button let go";
            if (s->Window()) {
                EXPECT_NE(s->Window()->GetTool(), dropperTool) << "the eyedropper left the window";
                if (ending.toolBack && s->Window()->isVisible())
                    EXPECT_EQ(s->Window()->GetTool(), s->ToolBefore()) << "the window's tool is back";
            }
            EXPECT_TRUE(s->ToolBeforeShown());
            // EYEDROPPER_SHOTS=<folder>: the owner after the picking ended.
            if (const QByteArray shots = qgetenv("EYEDROPPER_SHOTS"); !shots.isEmpty())
                s->Owner()->grab().save(QString::fromLocal8Bit(shots) +
                                        QStringLiteral("/%1 - %2.png").arg(dropper.what, ending.what));
        }
    }
    // The picking goes on across the owner's own buttons: a click on another
    // one switches, a click on the picking one ends.
    PanelSubject s("Curves", "btnBlackPoint");
    auto* white = s.host.panel->findChild<QToolButton*>(QStringLiteral("btnWhitePoint"));
    ClickButton(s.Button());
    DataView::AbstractTool* dropper = s.view->window.GetTool();
    ASSERT_NE(dropper, &s.before);
    ClickButton(white);
    EXPECT_FALSE(s.Button()->isChecked());
    EXPECT_TRUE(white->isChecked());
    EXPECT_EQ(s.view->window.GetTool(), dropper);
    ClickButton(white);
    EXPECT_FALSE(white->isChecked());
    EXPECT_EQ(s.view->window.GetTool(), &s.before);
}

