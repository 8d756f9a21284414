// The automatic colour correction: the clip-percentile rule and both
// algorithms against a numpy form of the rule (single-precision threshold,
// unsigned running sums, the weighted means in double precision) over RGB,
// CMYK, Gray and Lab masks, the rule's own cases, and the options dialog run
// offscreen: settings stored and restored, the live preview, cancel
// restoring the panel's parameters, the modal run closed from a timer.

#include "document/adjust/AutoColor.h"
#include "document/adjust/Histogram.h"
#include "document/adjust/panels/ACCOptionsDlg.h"

#include "gui/IlvexSpinBox.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// Initialised before main runs, so the environment is registered before the tests start.
// GoogleTest owns the pointer and deletes it, so nothing here may free it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_adjust_autocolor_test"));

// The bins come in by value and are moved on, so a caller that passes a named vector keeps its own
// copy.
Histogram histogramOf(int id, std::vector<std::int32_t> bins)
{
    Histogram h;
    h.channelId = id;
    h.bins = std::move(bins);
    return h;
}

// Bit i of a mask selects channel i: 0x1c gives 2, 3, 4 and 0x1e0 gives 5 to 8. Bit 0 is skipped,
// because entry 0 of the parameter map is the composite and not a channel to compute.
std::vector<int> idsOf(std::uint32_t mask)
{
    std::vector<int> ids;
    for (int id = 1; id <= 12; ++id)
        if (mask & (1u << id))
            ids.push_back(id);
    return ids;
}

// Algorithm 2 leaves a channel its own two points, so a single channel shows the percentile rule
// without any mixing. The expected values are multiples of 1/256, exact in a float, which is why
// the comparisons need no tolerance.
TEST(AutoColor, TheRulesOwnCases)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> bins;
        float clip;
        float dark, light;
    };
    std::vector<std::int32_t> spike(256, 0);
    spike[100] = 1000;
    // Flat 100 holds 25600 pixels. Clipping 1 % sets a threshold of 256, and the running sum 100,
    // 200, 300 reaches it at bin 2 from below and at bin 253 from above. At 0.1 % the threshold is
    // 25, so the end bins already pass. A threshold of 0 is met by an end bin even when it is
    // empty, which gives the empty histogram the full range 0 to 255/256.
    const Case cases[] = {
        {"flat 100, clips 1 %", std::vector<std::int32_t>(256, 100), 1.0f, 2.0f / 256, 253.0f / 256},
        {"flat 100, clips 0.1 %", std::vector<std::int32_t>(256, 100), 0.1f, 0.0f, 0.99609375f},
        {"clips 0", std::vector<std::int32_t>(256, 7), 0.0f, 0.0f, 0.99609375f},
        {"a spike at 100", spike, 0.1f, 0.390625f, 0.390625f},
        {"empty histogram", std::vector<std::int32_t>(256, 0), 5.0f, 0.0f, 0.99609375f},
    };
    for (const Case& c : cases) {
        AutoColorOptions o;
        o.Algorithm = 2;
        o.ShadowsClip = o.HighlightsClip = c.clip;
        LevelsParamsMap map;
        map[0].Gamma = 2.0f; // the composite is never touched
        // Mask 0x2 selects channel 1 alone, so the call has to create entry 1 and leave the preset
        // entry 0 as it is.
        ComputeAutoCorrection(o, 0x2, {histogramOf(1, c.bins)}, map);
        EXPECT_EQ(map[1].SrcDark, c.dark) << c.name;
        EXPECT_EQ(map[1].SrcLight, c.light) << c.name;
        EXPECT_EQ(map[1].Gamma, 1.0f);
        EXPECT_EQ(map[1].DstDark, 0.0f);
        EXPECT_EQ(map[1].DstLight, 1.0f);
        EXPECT_EQ(map[0].Gamma, 2.0f) << c.name;
    }
}

TEST(AutoColor, CombinationsAndUntouchedEntries)
{
    // RGB, monochromatic, with dark points 0.1, 0.2, 0.3 of 10 bins.
    auto darkAt = [](int id, int bin) {
        // Two spikes of 50 make 100 pixels, so a 1 % clip needs one pixel: the dark point is bin /
        // 10 and the light point 9 / 10.
        std::vector<std::int32_t> b(10, 0);
        b[std::size_t(bin)] = 50;
        b[9] = 50;
        return histogramOf(id, b);
    };
    // The algorithm is left at the constructor's 1, the one that combines channels.
    AutoColorOptions mono;
    mono.ShadowsClip = mono.HighlightsClip = 1.0f;
    LevelsParamsMap map;
    // The dark points are weighted 0.3, 0.59 and 0.11: 0.03 + 0.118 + 0.033 = 0.181, and the three
    // channels share the result.
    ComputeAutoCorrection(mono, 0x1c, {darkAt(2, 1), darkAt(3, 2), darkAt(4, 3)}, map);
    for (int id : {2, 3, 4})
        EXPECT_FLOAT_EQ(map[id].SrcDark, 0.181f) << id;

    // CMYK: black stays absent; Lab: a and b neutral, L its own.
    LevelsParamsMap cmyk;
    ComputeAutoCorrection(mono, 0x1e0, {darkAt(5, 1), darkAt(6, 2), darkAt(7, 3), darkAt(8, 4)}, cmyk);
    // Asked with count, because operator[] would insert the very entry whose absence is checked.
    EXPECT_EQ(cmyk.count(8), 0u);
    LevelsParamsMap lab;
    // Channel 9 keeps its own dark point, bin 4 of 10. Channels 10 and 11 get the full range 0 to
    // 1 although their histograms have dark points of 0.2 and 0.3.
    ComputeAutoCorrection(mono, 0xe00, {darkAt(9, 4), darkAt(10, 2), darkAt(11, 3)}, lab);
    EXPECT_FLOAT_EQ(lab[9].SrcDark, 0.4f);
    for (int id : {10, 11}) {
        EXPECT_EQ(lab[id].SrcDark, 0.0f);
        EXPECT_EQ(lab[id].SrcLight, 1.0f);
        EXPECT_EQ(lab[id].Gamma, 1.0f);
    }
    // Indexed: no rule combines, both points 0.
    LevelsParamsMap indexed;
    // Taken from its own histogram the channel would get 0.4 and 0.9, so the two zeros show that
    // those points are not passed through.
    ComputeAutoCorrection(mono, 0x1000, {darkAt(12, 4)}, indexed);
    EXPECT_EQ(indexed[12].SrcDark, 0.0f);
    EXPECT_EQ(indexed[12].SrcLight, 0.0f);
    // No histograms, or an empty mask: nothing changes.
    LevelsParamsMap kept;
    // The preset value and the map size together show that neither call below overwrites or adds
    // an entry.
    kept[2].SrcDark = 0.5f;
    ComputeAutoCorrection(mono, 0x1c, {}, kept);
    ComputeAutoCorrection(mono, 0, {darkAt(2, 1)}, kept);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[2].SrcDark, 0.5f);
}

// Random histograms and clips over the four models and both algorithms,
// against numpy.
TEST(AutoColor, MatchesTheNumpyRule)
{
    struct Case {
        std::uint32_t mask;
        AutoColorOptions options;
        std::vector<Histogram> histograms;
    };
    // The fixed seed makes the 48 cases the same on each run. An added or reordered rng() call
    // changes the cases that follow it.
    std::mt19937 rng(36);
    std::vector<Case> cases;
    const std::uint32_t masks[] = {0x1c, 0x1e0, 0x2, 0xe00};
    const float clips[] = {0.0f, 0.1f, 0.5f, 1.0f, 3.3f, 9.99f};
    for (std::uint32_t mask : masks)
        for (int algorithm : {1, 2})
            for (int k = 0; k < 6; ++k) {
                Case c;
                c.mask = mask;
                c.options.Algorithm = algorithm;
                c.options.ShadowsClip = clips[rng() % 6];
                c.options.HighlightsClip = clips[rng() % 6];
                for (int id : idsOf(mask)) {
                    std::vector<std::int32_t> bins(256, 0);
                    // The range starts in bins 0 to 79 and ends in bins 176 to 255, so the scans
                    // often have to cross empty bins at both ends.
                    const int lo = int(rng() % 80), hi = 176 + int(rng() % 80);
                    // Even k fills the range with counts below 5000. Odd k leaves about two thirds
                    // of the bins empty and puts up to 8999999 in the others, so totals usually
                    // pass 2^24, where a float no longer holds every integer and the rounding of
                    // the threshold starts to matter.
                    for (int i = lo; i <= hi; ++i)
                        bins[std::size_t(i)] = (k % 2 == 0) ? std::int32_t(rng() % 5000)
                                                            : std::int32_t(rng() % 3 == 0 ? rng() % 9000000 : 0);
                    c.histograms.push_back(histogramOf(id, bins));
                }
                cases.push_back(c);
            }

    std::ostringstream input;
    for (const Case& c : cases) {
        // One line per case: mask, algorithm, both clips, histogram count, then an id and 256 bins
        // per histogram. The script steps 257 fields per histogram, so the bin count must stay
        // 256. The default six digits are enough for these clips to read back as the same floats.
        input << c.mask << ' ' << c.options.Algorithm << ' ' << c.options.ShadowsClip << ' '
              << c.options.HighlightsClip << ' ' << c.histograms.size();
        for (const Histogram& h : c.histograms) {
            input << ' ' << h.channelId;
            for (std::int32_t b : h.bins)
                input << ' ' << b;
        }
        input << '\n';
    }
    // The reference scans from each end until the running sum, kept modulo 2^32, reaches the
    // threshold. For CMYK it swaps the two clips, since more ink is darker, averages 1 - value
    // over the first three inks and leaves out channel 8. The first weight is a single-precision
    // 0.3 widened to double, which affects the last bits. Results are printed with nine
    // significant digits, enough to restore a float exactly.
    const char* script = R"(
import sys, numpy as np
f32 = np.float32
def points(bins, low, high):
    count = len(bins)
    total = int(np.int64(sum(bins)))
    def thr(clip):
        t = np.trunc(f32(clip) * (f32(total) * f32(0.01)))
        return 0 if not t > 0 else int(t)
    lt, ht = thr(low), thr(high)
    n = count - 1
    run = 0
    for i in range(count - 1):
        run = (run + bins[i]) % 2**32
        if run >= lt:
            n = i
            break
    w = -1
    run = 0
    for i in range(count - 1, -1, -1):
        run = (run + bins[i]) % 2**32
        if run >= ht:
            w = i
            break
    return [f32(n) / f32(count), f32(w) / f32(count)]
for line in sys.stdin:
    v = line.split()
    mask, alg, sh, hi, nh = int(v[0]), int(v[1]), f32(v[2]), f32(v[3]), int(v[4])
    pos, hists = 5, {}
    for _ in range(nh):
        cid = int(v[pos]); hists[cid] = [int(x) for x in v[pos + 1:pos + 257]]; pos += 257
    cmyk = mask == 0x1e0
    low, high = (hi, sh) if cmyk else (sh, hi)
    ids = [i for i in range(1, 13) if mask & (1 << i) and not (cmyk and i == 8)]
    res = {i: points(hists[i], low, high) for i in ids}
    if alg != 2:
        w = [np.float64(f32(0.3)), 0.59, 0.11]
        if mask == 0x1c:
            d = f32(sum(w[k] * np.float64(res[2 + k][0]) for k in range(3)))
            l = f32(sum(w[k] * np.float64(res[2 + k][1]) for k in range(3)))
            res = {i: [d, l] for i in ids}
        elif cmyk:
            d = f32(1.0 - sum(w[k] * (1.0 - np.float64(res[5 + k][0])) for k in range(3)))
            l = f32(1.0 - sum(w[k] * (1.0 - np.float64(res[5 + k][1])) for k in range(3)))
            res = {i: [d, l] for i in ids}
        elif mask == 0xe00:
            for i in (10, 11):
                res[i] = [f32(0), f32(1)]
    print(' '.join('%d %.9g %.9g' % (i, res[i][0], res[i][1]) for i in ids))
)";
    // The test needs this interpreter with numpy installed. Without them it fails and is not
    // skipped.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(python.waitForStarted(30000));
    python.write(QByteArray::fromStdString(input.str()));
    // The script reads until end of input, so without closing the channel it would never finish
    // and the wait below would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Trimming drops the final newline, which would otherwise split off an empty last element and
    // break the line count.
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(cases.size()));

    for (std::size_t c = 0; c < cases.size(); ++c) {
        LevelsParamsMap map;
        ComputeAutoCorrection(cases[c].options, cases[c].mask, cases[c].histograms, map);
        std::istringstream want(lines[int(c)].toStdString());
        int id;
        float dark, light;
        // Reads id, dark, light triples until the line is used up. The values must match to the
        // bit, so a change in the order or precision of the arithmetic shows up here.
        while (want >> id >> dark >> light) {
            EXPECT_EQ(map[id].SrcDark, dark) << "case " << c << " channel " << id;
            EXPECT_EQ(map[id].SrcLight, light) << "case " << c << " channel " << id;
        }
        // The script prints no line entry for channel 8, so the lookups above cannot have inserted
        // it themselves.
        if (cases[c].mask == 0x1e0)
            EXPECT_EQ(map.count(8), 0u);
    }
}

TEST(AutoColor, OptionsInSettings)
{
    // The store starts empty, so the first Load shows what missing keys give.
    SettingsMap store;
    SettingsGroupRW group(&store, QStringLiteral("Filters/Parameters/Levels"));
    AutoColorOptions loaded;
    AutoColorOptions::Load(group, loaded);
    EXPECT_EQ(loaded.Algorithm, 2) << "missing keys read 2, not the constructor's 1";
    EXPECT_EQ(loaded.ShadowsClip, 0.1f);
    EXPECT_EQ(AutoColorOptions().Algorithm, 1);
    // All three values are exact in binary, so the comparisons after the round trip need no
    // tolerance.
    AutoColorOptions saved;
    saved.Algorithm = 1;
    saved.ShadowsClip = 1.25f;
    saved.HighlightsClip = 7.5f;
    AutoColorOptions::Save(group, saved);
    // Reads the store by its full path, which pins the key name as well as the value. Renaming the
    // key would lose settings already stored.
    EXPECT_EQ(store.value(QStringLiteral("Filters/Parameters/Levels/Auto/HighlightsClip")).toFloat(), 7.5f);
    AutoColorOptions::Load(group, loaded);
    EXPECT_TRUE(loaded == saved);
}

// Holds a parentless dialog for one test and reaches its widgets by object name, so these names
// have to stay in step with the dialog's own.
struct Dialog {
    explicit Dialog(const AutoColorOptions& o, bool showAlgorithms = true) : dlg(o, nullptr, showAlgorithms) {}
    template <class T>
    T* find(const char* name)
    {
        // findChild searches the whole widget tree and needs both the type and the object name to
        // match.
        T* w = dlg.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ACCOptionsDlg dlg;
};

TEST(AutoColor, DialogAnnouncesItsChanges)
{
    // These values differ from the defaults that Restore Defaults is checked against further down.
    AutoColorOptions start;
    start.Algorithm = 2;
    start.ShadowsClip = 1.5f;
    start.HighlightsClip = 2.0f;
    Dialog d(start);
    QSignalSpy spy(&d.dlg, &ACCOptionsDlg::parametersChanged);
    EXPECT_EQ(d.dlg.windowTitle(), QStringLiteral("Auto Color Correction Options"));
    EXPECT_TRUE(d.find<QRadioButton>("rbPerChannel")->isChecked());
    EXPECT_DOUBLE_EQ(d.find<IlvexSpinBoxDbl>("dsbShadows")->value(), 1.5);
    EXPECT_EQ(d.find<IlvexSpinBoxDbl>("dsbHighlights")->spinBox()->maximum(), 9.99);
    EXPECT_EQ(spy.count(), 0) << "construction announces nothing";

    d.dlg.show();
    EXPECT_EQ(spy.count(), 0) << "the announcement of the shown dialog is queued";
    // Delivers the queued announcement. Without it the count would still be 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);

    spy.clear();
    // Checking one radio button also unchecks the other, so two buttons toggle, yet one
    // announcement is expected.
    d.find<QRadioButton>("rbMonochromatic")->setChecked(true);
    EXPECT_EQ(spy.count(), 1) << "one switch, one announcement";
    EXPECT_EQ(d.dlg.options().Algorithm, 1);

    spy.clear();
    // The check box is not part of the options, so toggling it must not trigger a new preview.
    d.find<QCheckBox>("cbSaveAsDefaults")->setChecked(true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(d.dlg.saveAsDefaults());

    // Back to per channel, then Restore Defaults: radio and both spin
    // boxes change, three announcements; the record is the defaults.
    d.find<QRadioButton>("rbPerChannel")->setChecked(true);
    // Cleared after the switch back to per channel, so that its announcement is not counted. The
    // switch itself is needed: with the monochromatic button already checked, the restore would
    // change two controls, not three.
    spy.clear();
    d.find<QPushButton>("btnRestoreDefaults")->click();
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(d.dlg.options() == AutoColorOptions());
    EXPECT_TRUE(d.find<QRadioButton>("rbMonochromatic")->isChecked());
    EXPECT_DOUBLE_EQ(d.find<IlvexSpinBoxDbl>("dsbShadows")->value(), 0.1);
    EXPECT_FALSE(d.find<QCheckBox>("cbSaveAsDefaults")->isChecked());
    EXPECT_FALSE(d.dlg.saveAsDefaults());
    d.dlg.hide();
}

TEST(AutoColor, DialogWithoutAlgorithmsGivesPerChannel)
{
    // The options passed in carry algorithm 1. With the choice switched off, the dialog must still
    // answer 2.
    Dialog d(AutoColorOptions(), false);
    auto* group = d.find<QGroupBox>("gbAlgorithms");
    EXPECT_FALSE(group->isEnabled());
    // isHidden reports the group's own state. isVisible would be false here in any case, since the
    // dialog is never shown.
    EXPECT_TRUE(group->isHidden());
    d.find<IlvexSpinBoxDbl>("dsbShadows")->spinBox()->setValue(3.0); // as the user types
    EXPECT_EQ(d.dlg.options().Algorithm, 2);
    EXPECT_FLOAT_EQ(d.dlg.options().ShadowsClip, 3.0f);
}

// The panel's run: the modal dialog closed from a timer, the preview live
// while it is open.
TEST(AutoColor, ModalRunPreviewsCancelsAndSaves)
{
    // One store serves all three runs: cancelled, accepted, accepted and saved. The saving run
    // must come last, because a later run would load its 1.0 in place of the default 0.1.
    SettingsMap store;
    SettingsGroupRW group(&store, QStringLiteral("Filters/Parameters/Curves"));
    const std::vector<Histogram> histograms = {histogramOf(1, std::vector<std::int32_t>(256, 100))};
    for (const bool accept : {false, true}) {
        for (const bool save : {false, true}) {
            if (!accept && save)
                continue;
            SCOPED_TRACE(std::string(accept ? "accepted" : "cancelled") + (save ? ", saved" : ""));
            AutoColorOptions panel;
            panel.Algorithm = 0; // not loaded yet
            LevelsParamsMap working;
            // A marker value, looked for again after a cancel to show that the panel's map came
            // back.
            working[1].Gamma = 1.7f;
            std::vector<float> previews;
            // Works on the panel's map directly and logs the dark point of each call, so the
            // number and order of the previews can be checked afterwards.
            auto preview = [&](const AutoColorOptions& o) {
                ComputeAutoCorrection(o, 0x2, histograms, working);
                previews.push_back(working[1].SrcDark);
            };
            // Has to be queued before the modal run, which blocks until the dialog closes. The
            // timer then fires inside the dialog's own event loop. Capturing locals by reference
            // works because the run returns before they go out of scope.
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<ACCOptionsDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(dlg, nullptr);
                // The shown dialog announces itself first.
                for (int i = 0; i < 1000 && previews.empty(); ++i)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                // The preview for showing the dialog must have arrived before the edit, or the two
                // could not be told apart below.
                ASSERT_EQ(previews.size(), 1u);
                dlg->findChild<IlvexSpinBoxDbl*>(QStringLiteral("dsbShadows"))->spinBox()->setValue(1.0);
                if (save)
                    dlg->findChild<QCheckBox*>(QStringLiteral("cbSaveAsDefaults"))->setChecked(true);
                // The click ends the modal loop and lets the blocked call below return.
                auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("dlgButtons"));
                buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
            const bool accepted = RunAutoColorOptions(nullptr, panel, group, working, preview);
            EXPECT_EQ(accepted, accept);
            ASSERT_EQ(previews.size(), 2u) << "shown, then the edit";
            // Of 25600 pixels the loaded 0.1 % is 25, reached in bin 0. The edited 1 % is 256,
            // reached in bin 2.
            EXPECT_EQ(previews[0], 0.0f);
            EXPECT_EQ(previews[1], 2.0f / 256);
            EXPECT_EQ(panel.Algorithm, save ? 2 : 2) << "loaded from the missing keys";
            if (!accept) {
                EXPECT_EQ(working[1].Gamma, 1.7f) << "cancel restores the panel's map";
                // The edit had moved this to 2/256, so 0 shows that the previewed points were
                // undone too.
                EXPECT_EQ(working[1].SrcDark, 0.0f);
            } else {
                EXPECT_EQ(working[1].SrcDark, 2.0f / 256) << "accepted: the last preview stays";
            }
            // Accepting alone keeps the new points in the map but leaves the panel's options as
            // loaded. The edited clip reaches the panel and the store when saving as defaults is
            // checked.
            EXPECT_EQ(panel.ShadowsClip, save ? 1.0f : 0.1f);
            EXPECT_EQ(store.contains(QStringLiteral("Filters/Parameters/Curves/Auto/ShadowsClip")), save);
        }
    }
}

} // namespace
