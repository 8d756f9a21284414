// Edit while rendering: a render thread keeps running the adjustment object
// it last took from the document (as a compositing node does between its
// updates on the GUI thread) while the panel publishes change after change.
// Every change must go into a fresh object, so the render never reads an
// object that is being written (ThreadSanitizer checks this build).

#include "PanelHost.h"

#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/Posterize.h"

#include "datastorage/pyramid/ChannelRegions.h"
#include "gui/Param.h"
#include "style/StyleTestApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace PanelTest;
using DataStorage::PixelPlane;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_adjustpanelrace_test"));

const std::uint32_t RGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);

struct RaceCase {
    const char* name;
    Adjustment::ptr_t (*make)();
    void (*set)(QWidget*, int);
};

const RaceCase Cases[] = {
    {"BrightnessContrast", [] { return Adjustment::ptr_t(new Adjustment_BrightnessContrast); },
     [](QWidget* p, int i) {
         p->findChild<GUI::ParamDbl*>(QStringLiteral("vBrightness"))->setValue(double(i % 150) - 75.0);
     }},
    {"Posterize", [] { return Adjustment::ptr_t(new Adjustment_Posterize); },
     [](QWidget* p, int i) { p->findChild<GUI::Param*>(QStringLiteral("vSample"))->setValue(2 + i % 40); }},
};

} // namespace

TEST(AdjustPanelRace, EditWhileRendering)
{
    for (const RaceCase& c : Cases) {
        SCOPED_TRACE(c.name);
        const ISize size(96, 64);
        PanelHost h(PanelDocument(c.make(), RGB, DataStorage::ChannelType_UInt8, size, nullptr));
        h.Start();

        // The render thread's reference, handed over on the GUI thread.
        std::mutex handoff;
        Adjustment::ptr_t shown = h.layer->adjustment;
        std::atomic<bool> stop{false};
        std::atomic<int> renders{0};
        std::thread render([&] {
            PixelPlane plane(RGB | (1u << ChannelId_Alpha), DataStorage::ChannelType_UInt8, size);
            RectRegion whole;
            whole.add(plane.rect());
            const DataStorage::ChannelRegions all(RGB, whole);
            while (!stop.load()) {
                Adjustment::ptr_t adj;
                {
                    std::lock_guard<std::mutex> lock(handoff);
                    adj = shown;
                }
                adj->Process(plane, plane, all, 0, nullptr, nullptr);
                renders.fetch_add(1);
            }
        });
        for (int i = 0; i < 200; ++i) {
            c.set(h.panel, i + 1);
            if (i % 10 == 0) {
                // The node's update: it takes the object now in the document.
                std::lock_guard<std::mutex> lock(handoff);
                shown = static_cast<const AdjustLayer*>(h.CurrentLayer())->adjustment;
            }
            QCoreApplication::processEvents();
        }
        while (renders.load() < 5)
            std::this_thread::yield();
        stop.store(true);
        render.join();
        EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams()));
        h.Accept(true);
    }
}
