// The chroma-key dialog attached to the filter's main window over an
// in-memory host (as the window's Chroma button will attach it): the first
// calculation from stored keys, OK as one history step, Cancel restoring
// mask and pixels, Default, the stored colour and view mode, the end-of-edit
// delay, OK while a cycle runs, and a change that arrives after the thread's
// last check.

#include "filter/chroma/ChromaKeyThread.h"
#include "filter/chroma/ChromaKeyUI.h"
#include "filter/chroma/ChromaKeyUIForm.h"
#include "filter/mask/DataUtils.h"

#include "ChromaTestSupport.h"
#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorButton.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "kernel/IlvexApplication.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <cmath>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;

namespace {

const bool offscreen = (WT::PrepareEnvironment(), true);

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-chromakeyui-test",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});

const QString kRoot = QStringLiteral("Filters/ZBQ/ChromaKeyUITest");

struct AppName {
    static constexpr const char* value = "ChromaKeyUITest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_chromakeyui_test")));

QSettings& Store() { return environment->app->settings(); }
void Set(const QString& key, const QVariant& value) { Store().setValue(kRoot + QStringLiteral("/ChromaKey/") + key, value); }
QVariant Get(const QString& key) { return Store().value(kRoot + QStringLiteral("/ChromaKey/") + key); }

constexpr int kW = 128, kH = 96;

// A green screen (0, 177, 64) with a red disc and a soft rim.
DataStorage::PixelPlane greenScreen()
{
    DataStorage::PixelPlane plane(0x201Cu, DataStorage::ChannelType_UInt8, ISize(kW, kH));
    std::vector<std::uint8_t> r, g, b, a(size_t(kW * kH), 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0);
            const double s = std::clamp((34.0 - d) / 5.0, 0.0, 1.0);
            r.push_back(std::uint8_t(std::lround(s * 220)));
            g.push_back(std::uint8_t(std::lround(s * 30 + (1 - s) * 177)));
            b.push_back(std::uint8_t(std::lround(s * 30 + (1 - s) * 64)));
        }
    plane.setChannel(ChannelId_Red, ChromaTest::channelFrom(r, kW, kH));
    plane.setChannel(ChannelId_Green, ChromaTest::channelFrom(g, kW, kH));
    plane.setChannel(ChannelId_Blue, ChromaTest::channelFrom(b, kW, kH));
    plane.setChannel(ChannelId_Alpha, ChromaTest::channelFrom(a, kW, kH));
    return plane;
}

class ChromaDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        Store().remove(kRoot);
        window = std::make_unique<WindowHarness::Window>(greenScreen());
        window->ui->resize(1000, 700);
        window->showReady();
        dialog = std::make_unique<ChromaKeyUI>(window->ui.get());
    }
    void TearDown() override
    {
        if (dialog && dialog->isAttached())
            dialog->OnDisconnect(false);
        dialog.reset();
        window.reset();
        Store().remove(kRoot);
    }

    Document::WorkSpace& ws() const { return window->ui->workspace(); }
    DataUtils& data() const { return window->ui->dataUtils(); }
    void attach() { dialog->OnConnect(&data(), false, window->ui->form().mainView, nullptr); }
    bool settled() const
    {
        return QTest::qWaitFor([this] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000);
    }
    const Document::Layer& foreground() const { return *ws().GetDocument()->FindLayer(data().foregroundLayerId); }
    std::vector<std::uint8_t> mask() const
    {
        const auto& m = foreground().mask;
        return m ? ChromaTest::valuesOf<std::uint8_t>(*m) : std::vector<std::uint8_t>();
    }
    std::vector<std::uint8_t> green() const
    {
        return ChromaTest::valuesOf<std::uint8_t>(
            *ws().GetLayerPixels(data().foregroundLayerId)->channel(ChannelId_Green));
    }
    static void storeGreenKey() { Set(QStringLiteral("ChromaKey0"), 0xFF00B140u); }

    // The mask a thread of its own computes for the parameters on the
    // original pixels.
    std::vector<std::uint8_t> expectedMask(const ns_ChromaKey::ChromaKeyParams& p) const
    {
        ns_ChromaKey::calcThread t;
        t.srcImage = *ws().GetLayerPixels(data().sourceLayerId);
        t.savedMask = DataStorage::DataChannel(t.srcImage.size(), DataStorage::ChannelType_UInt8);
        t.alphaChannel = DataStorage::DataChannel(t.srcImage.size(), DataStorage::ChannelType_UInt8);
        t.attachState = 1;
        t.requested = p;
        t.start();
        t.wait();
        (void)t.runsEnded();
        return ChromaTest::valuesOf<std::uint8_t>(t.alphaChannel);
    }

    std::unique_ptr<WindowHarness::Window> window;
    std::unique_ptr<ChromaKeyUI> dialog;
};

TEST_F(ChromaDialog, StoredKeysComputeAtOnceAndOkIsOneHistoryStep)
{
    storeGreenKey();
    const auto before = mask();
    const size_t entries = ws().GetHistory().ActiveNode()->entries.size();
    attach();
    ASSERT_TRUE(settled());
    const auto m = mask();
    ASSERT_EQ(m.size(), size_t(kW * kH));
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[size_t(kH / 2 * kW + kW / 2)], 255);
    ns_ChromaKey::ChromaKeyParams p;
    p.ChromaKey0 = QColor(0, 177, 64);
    EXPECT_EQ(m, expectedMask(p));
    EXPECT_NE(m, before);
    dialog->OnDisconnect(true);
    EXPECT_EQ(ws().GetHistory().ActiveNode()->entries.size(), entries + 1);
    EXPECT_TRUE(ws().GetHistory().CurrentEntry().name.contains(QStringLiteral("ChromaKey")));
    EXPECT_EQ(mask(), m);
    EXPECT_EQ(Get(QStringLiteral("ChromaKey0")).toUInt(), 0xFF00B140u);
}

TEST_F(ChromaDialog, CancelRestoresMaskAndPixelsAndKeepsTheSettings)
{
    storeGreenKey();
    Set(QStringLiteral("Decontame"), 50);
    const auto maskBefore = mask();
    const auto greenBefore = green();
    attach();
    ASSERT_TRUE(settled());
    EXPECT_NE(green(), greenBefore); // the edge colours were corrected live
    dialog->form().vDecontame->setIntValue(70);
    dialog->paramChanged();
    ASSERT_TRUE(settled());
    dialog->OnDisconnect(false);
    EXPECT_EQ(mask(), maskBefore);
    EXPECT_EQ(green(), greenBefore);
    EXPECT_EQ(Get(QStringLiteral("Decontame")).toInt(), 70);
}

TEST_F(ChromaDialog, DefaultKeepsTheKeysAndViewMode)
{
    storeGreenKey();
    Set(QStringLiteral("Threshold"), 30);
    Set(QStringLiteral("Transition"), 60);
    Set(QStringLiteral("SmartBlur"), 3);
    Set(QStringLiteral("UseLumen"), 2);
    Set(QStringLiteral("ViewMode"), 3);
    attach();
    ASSERT_TRUE(settled());
    dialog->form().btnDefault->click();
    ASSERT_TRUE(settled());
    ns_ChromaKey::ChromaKeyParams p;
    dialog->fromScreenTo(p);
    ns_ChromaKey::ChromaKeyParams expected;
    expected.ChromaKey0 = QColor(0, 177, 64);
    EXPECT_EQ(p, expected);
    EXPECT_EQ(dialog->currentViewMode(), 3);
    EXPECT_EQ(mask(), expectedMask(expected));
}

TEST_F(ChromaDialog, StoredValuesReadBack)
{
    Set(QStringLiteral("ChromaKey1"), 0xFF00FF00u);
    Set(QStringLiteral("ViewMode"), 7);
    Set(QStringLiteral("Threshold"), 50);
    Set(QStringLiteral("Transition"), 51); // closer than the dialog allows
    attach();
    ASSERT_TRUE(settled());
    const QColor key = dialog->form().vChromaKey_2->color();
    EXPECT_EQ(key, QColor(0, 255, 0, 255));
    EXPECT_EQ(dialog->currentViewMode(), 0);
    EXPECT_EQ(dialog->form().cbViewMode->currentIndex(), 0);
    ns_ChromaKey::ChromaKeyParams p;
    dialog->fromScreenTo(p);
    EXPECT_GE(p.Transition, p.Threshold + 3);
}

TEST_F(ChromaDialog, OneCalculationAfterTheLastSliderMove)
{
    storeGreenKey();
    attach();
    ASSERT_TRUE(settled());
    const int cycles = dialog->calculation().cyclesStarted();
    QSpinBox* box = dialog->form().vDecontame->spinBox();
    QElapsedTimer clock;
    clock.start();
    for (int v = 10; v <= 30; v += 10) {
        box->setValue(v);
        QTest::qWait(100);
    }
    // Nothing starts within 250 ms of the last move...
    QTest::qWait(100);
    EXPECT_EQ(dialog->calculation().cyclesStarted(), cycles);
    // ...and exactly one calculation after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->calculation().cyclesStarted() > cycles; }, 5000));
    EXPECT_GE(clock.elapsed(), 250 + 200);
    ASSERT_TRUE(settled());
    QTest::qWait(400);
    EXPECT_EQ(dialog->calculation().cyclesStarted(), cycles + 1);
    EXPECT_EQ(dialog->appliedParams().Decontame, 30);
}

TEST_F(ChromaDialog, OkWhileACycleRunsWritesItsResult)
{
    storeGreenKey();
    attach();
    ASSERT_TRUE(settled());
    dialog->form().vSmartBlur->setIntValue(4);
    dialog->form().vDropValue->setValues(5, 40);
    dialog->paramChanged();
    dialog->OnDisconnect(true);
    ns_ChromaKey::ChromaKeyParams p;
    p.ChromaKey0 = QColor(0, 177, 64);
    p.SmartBlur = 4;
    p.Threshold = 5;
    p.Transition = 40;
    EXPECT_EQ(mask(), expectedMask(p));
}

// The change arrives while the thread is past its last check: the GUI
// thread holds back the run's finished call (it processes no events) until
// the run has completed, then sends the change as the dialog sends it to a
// running thread.
TEST_F(ChromaDialog, ChangeAfterTheLastCheckIsComputed)
{
    storeGreenKey();
    attach();
    ASSERT_TRUE(settled());
    ns_ChromaKey::calcThread& t = dialog->calculation();
    // Signals blocked: the row's own end-of-edit report would count as the
    // next change.
    const QSignalBlocker quiet(dialog->form().vDropValue);
    dialog->form().vDropValue->setValues(12, 20);
    t.resultReady = false; // the last run's mark; the thread is idle
    dialog->paramChanged();
    while (!t.resultReady.load())
        QThread::yieldCurrentThread();
    // What paramChanged does for a running thread, at the moment the run is
    // past its last check (the thread may already be ending, so the test
    // sends it itself rather than asking whether the thread still runs).
    dialog->form().vDropValue->setValues(12, 45);
    {
        ns_ChromaKey::calcThread::ParamsLock lock(t);
        dialog->fromScreenTo(t.requested);
    }
    t.progress.restart = true;
    t.progress.cancel = true;
    ASSERT_TRUE(settled());
    QTest::qWait(50);
    ASSERT_TRUE(settled());
    ns_ChromaKey::ChromaKeyParams q;
    dialog->fromScreenTo(q);
    EXPECT_EQ(q.Transition, 45);
    EXPECT_EQ(t.finished, q);
    EXPECT_EQ(mask(), expectedMask(q));
}

} // namespace
