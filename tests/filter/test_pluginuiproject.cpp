// Project files of the main window, in the process: a saved project brings
// back the mask, the strokes, the tools, the colour lists, the run
// parameters, the view mode, the checkpoints, the title and the zoom; a
// project of another size, a damaged file, a FIFO or a device and every
// input of the project loader's fuzz corpus leave the document as it was;
// a cancelled save keeps the old file; the two remembered paths. Also the
// classification of a loaded document's layers and the completion of a
// project's missing layers. The file dialogs are answered in the process,
// the message boxes by the modal hook.

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"
#include "filter/ui/FileThreads.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "SaveRefusals.h"
#include "WarningLog.h"
#include "WindowHarness.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "dataview/window/ImageWindow.h"
#include "document/fileformat/ui/FileDialogs.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/shapes/ShapesLayer.h"
#include "document/workspace/WorkSpace.h"
#include "document/ui/EvalProgressBar.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/SequentialInputs.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

// The boxes' texts in a failure message, one a line.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral("] [")).toStdString() << ']';
}

using namespace Ilvex;
using Document::FileFormat::FileDialogs;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-filter-pluginuiproject", .untranslated = true});
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_pluginuiproject_test"));

const ISize kSize(48, 36);
using FilterWarnings = FilterTest::Traces;

// Answers the file dialogs with a path and records the start paths.
struct Dialogs {
    Dialogs()
    {
        FileDialogs().getOpenFileName = [this](QWidget*, const QString&, const QString& start, const QString&) {
            starts.push_back(start);
            return answer;
        };
        FileDialogs().getOpenFileNames = [this](QWidget*, const QString&, const QString& start, const QString&) {
            starts.push_back(start);
            return answer.isEmpty() ? QStringList() : QStringList{answer};
        };
        FileDialogs().getSaveFileName = FileDialogs().getOpenFileName;
    }
    ~Dialogs()
    {
        const auto real = Document::FileFormat::DefaultFileDialogs();
        FileDialogs().getOpenFileName = real.getOpenFileName;
        FileDialogs().getOpenFileNames = real.getOpenFileNames;
        FileDialogs().getSaveFileName = real.getSaveFileName;
    }
    QString answer;
    QStringList starts;
};

// The texts of the boxes the modal hook answered (the save dialog's
// options page left out).
QStringList boxes(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts) {
        if (!t.startsWith(QStringLiteral("test-modal: ")))
            continue;
        const QString text = t.mid(12).section(QStringLiteral(" -> "), 0, 0).section(QStringLiteral(" | "), 1);
        if (!text.startsWith(QStringLiteral("Save as ")))
            out.append(text);
    }
    return out;
}

// Until both threads have ended and their finish slots have run.
bool waitIdle(PluginUI& w)
{
    return QTest::qWaitFor(
        [&w] {
            return !w.fileLoadThread()->isRunning() && !w.fileSaveThread()->isRunning() &&
                   !w.fileLoadThread()->manager && !w.fileSaveThread()->manager;
        },
        60000);
}

std::vector<std::uint8_t> samples(const DataStorage::DataChannel& channel)
{
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * std::size_t(channel.height()));
    DataStorage::getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(),
                         unsigned(channel.width()));
    return out;
}

std::vector<std::uint8_t> foregroundMask(PluginUI& w)
{
    const Document::DocumentData* doc = w.workspace().GetDocument().get();
    const Document::Layer* layer = doc ? doc->FindLayer(w.dataUtils().foregroundLayerId).get() : nullptr;
    return layer && layer->mask ? samples(*layer->mask) : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> strokes(PluginUI& w)
{
    const DataStorage::DataChannel* ch = w.dataUtils().strokesPyramid.channel(ChannelId_Indexed);
    return ch ? samples(*ch) : std::vector<std::uint8_t>();
}

// One history step that clears a rectangle of the mask and marks strokes.
void editMaskAndStrokes(PluginUI& w, const IRect& cleared, std::uint8_t stroke)
{
    Document::WorkSpace& ws = w.workspace();
    ws.BeginTransaction(QStringLiteral("Edit"), QString(), 0);
    DataStorage::DataChannel* mask = ws.GetLayerMaskForWrite(w.dataUtils().foregroundLayerId);
    ASSERT_NE(mask, nullptr);
    const std::uint8_t zero = 0;
    DataStorage::fillRect(*mask, cleared, &zero);
    ws.InvalidateLayer(w.dataUtils().foregroundLayerId, ws.GetWorkingChannels() | 0x4000u, true);
    DataStorage::fillRect(*w.dataUtils().strokesPyramid.channelForWrite(ChannelId_Indexed), cleared, &stroke);
    RectRegion region;
    region.add(cleared);
    w.dataUtils().SaveStrokes(region);
    ws.CommitTransaction();
}

QStringList checkpointNames(PluginUI& w)
{
    Document::DocumentList list;
    w.workspace().ExportStates(list);
    QStringList names;
    for (const auto& item : list.items)
        if (!item.name.isEmpty())
            names.append(item.name);
    return names;
}

std::vector<QRgb> colours(const QList<ColorEntry>& list)
{
    std::vector<QRgb> out;
    for (const ColorEntry& e : list)
        out.push_back(e.color.rgb());
    return out;
}

// Saves the window's project to path (the save dialog answered with it).
bool saveProject(PluginUI& w, const QString& path)
{
    Dialogs dialogs;
    dialogs.answer = path;
    w.saveImage(true);
    return waitIdle(w) && QFile::exists(path);
}

// The bytes of the window's project saved to path; empty when the save failed.
QByteArray savedProjectBytes(PluginUI& w, const QString& path)
{
    QFile file(path);
    return saveProject(w, path) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void loadProject(PluginUI& w, const QString& path)
{
    w.loadImage(path, true);
    ASSERT_TRUE(waitIdle(w));
    QCoreApplication::processEvents();
}

// Loads a project file, changes the list and writes it to another file.
void rewriteProject(const QString& from, const QString& to, const std::function<void(Document::DocumentList&)>& change)
{
    Document::FileFormat::FileFormatManager manager(true, false, false, false, false);
    manager.SetQuiet(true);
    Document::DocumentList list;
    ASSERT_TRUE(manager.Load(from, list, nullptr));
    change(list);
    Document::FileFormat::FileFormatBase* format = manager.FindFormat(QStringLiteral("ilvex"), 1, 100, false);
    ASSERT_NE(format, nullptr);
    const ISize size = list.items.back().document->size;
    std::uint32_t present = 0, lost = 0;
    DataStorage::PixelPlane composite(0x201Cu, DataStorage::ChannelType_UInt8, size);
    format->GetDocumentLosses(list, composite, present, lost);
    Document::FileFormat::SaveOptionsRef options = format->CreateSaveOptions(2, -1, size, present, lost, {});
    format->AttachDocument(options, list, composite);
    options->fileName = to;
    ASSERT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
}

void setProjectValue(Document::DocumentList& list, const char* section, const char* name, const QVariant& value)
{
    const QByteArray path = QByteArray("Velistrom/") + section;
    list.metadata.detach()->GetSectionForWrite(path.constData()).detach()->SetValue(name, value);
}

TEST(ProjectFiles, RoundTripBringsBackTheWork)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.ilvex"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    PluginUI& ui = *w.ui;
    w.showReady();

    // The state to keep.
    editMaskAndStrokes(ui, IRect(4, 4, 20, 16), StrokeKeep);
    ui.workspace().CreateCheckpoint(QStringLiteral("First"), -1, false);
    editMaskAndStrokes(ui, IRect(30, 10, 44, 30), StrokeDrop);
    ToolParameters restore = ui.parameters(ModeRestoreBrush);
    ASSERT_TRUE(restore.contains(QStringLiteral("penSize")));
    restore[QStringLiteral("penSize")] = 37;
    ui.setParameters(ModeRestoreBrush, restore);
    // Keep colours with their own transitions and weights, which a project
    // does not keep.
    ui.readColorRecord({QStringLiteral("(value)"), QStringLiteral("(stats)"), QStringLiteral("(trans)"),
                        QStringLiteral("(weight)")},
                       {QStringLiteral("10/200/30;250/5/5"), QByteArray("\1\1"), QStringLiteral("40;60"),
                        QStringLiteral("70;80")},
                       true);
    ASSERT_EQ(ui.dataUtils().keepColors.size(), 2);
    ASSERT_EQ(ui.dataUtils().keepColors.front().transition, 40);
    ui.addColor(false, QColor(0, 0, 255));
    ui.form().ap_AlphaBlur->setIntValue(7);
    ui.form().ap_AlphaContrast->setIntValue(12);
    ui.form().v_EliminateHoles->setChecked(true);
    ui.SetViewMode(1);
    const auto mask = foregroundMask(ui);
    const auto marks = strokes(ui);
    const double energy = ui.form().ap_EnergyLambda->doubleValue();
    const double gamma = ui.form().apGamma->doubleValue();
    const QStringList checkpoints = checkpointNames(ui);
    ASSERT_EQ(checkpoints, QStringList{QStringLiteral("First")});

    FilterWarnings log;
    ASSERT_TRUE(saveProject(ui, path));
    EXPECT_EQ(log.count(QStringLiteral("save thread completed.\n")), 1);
    EXPECT_FALSE(ui.workspace().IsModified());

    // Everything changes...
    editMaskAndStrokes(ui, IRect(0, 0, kSize.width, kSize.height), StrokeTransition);
    restore[QStringLiteral("penSize")] = 5;
    ui.setParameters(ModeRestoreBrush, restore);
    ui.Step3ClearColors();
    ui.form().ap_AlphaBlur->setIntValue(3);
    ui.form().ap_AlphaContrast->setIntValue(0);
    ui.form().v_EliminateHoles->setChecked(false);
    ui.SetViewMode(0);
    ui.form().mainView->SetImageZoom(3.0);
    ASSERT_NE(foregroundMask(ui), mask);

    // ...and comes back, the changes not applied when the window asks.
    Dialogs dialogs;
    qputenv("ILVEX_TEST_MODAL", "Don't apply:5");
    loadProject(ui, path);
    qputenv("ILVEX_TEST_MODAL", "accept:5");
    EXPECT_EQ(dialogs.starts.size(), 0);
    EXPECT_EQ(log.count(QStringLiteral("load thread completed.\n")), 1) << log.texts().join(QString()).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("PUI.load.8\n")), 1);
    EXPECT_EQ(foregroundMask(ui), mask);
    EXPECT_EQ(strokes(ui), marks);
    EXPECT_EQ(ui.parameters(ModeRestoreBrush).value(QStringLiteral("penSize")).toInt(), 37);
    EXPECT_EQ(colours(ui.dataUtils().keepColors), (std::vector<QRgb>{qRgb(10, 200, 30), qRgb(250, 5, 5)}));
    EXPECT_EQ(colours(ui.dataUtils().dropColors), (std::vector<QRgb>{qRgb(0, 0, 255)}));
    for (const ColorEntry& e : ui.dataUtils().keepColors) {
        EXPECT_EQ(e.transition, 100);
        EXPECT_EQ(e.weight, 100);
    }
    EXPECT_EQ(ui.form().ap_AlphaBlur->value(), 7);
    EXPECT_EQ(ui.form().ap_AlphaContrast->value(), 12);
    EXPECT_TRUE(ui.form().v_EliminateHoles->isChecked());
    EXPECT_DOUBLE_EQ(ui.form().ap_EnergyLambda->doubleValue(), energy);
    EXPECT_NEAR(ui.form().apGamma->doubleValue(), gamma, 1e-6);
    EXPECT_EQ(ui.currentViewMode(), 1);
    EXPECT_EQ(checkpointNames(ui), checkpoints);
    EXPECT_EQ(ui.currentFileName(), QStringLiteral("work.ilvex"));
    EXPECT_TRUE(ui.windowTitle().contains(QStringLiteral("work.ilvex"))) << ui.windowTitle().toStdString();
    EXPECT_FALSE(ui.workspace().IsModified());
    const double loadedZoom = ui.form().mainView->GetZoom();
    ui.zoomFitToView();
    EXPECT_DOUBLE_EQ(loadedZoom, ui.form().mainView->GetZoom());
    EXPECT_NE(loadedZoom, 3.0);
    // The roles are those of the project, and the project's Original layer
    // is the one selected.
    const Document::DocumentData* doc = ui.workspace().GetDocument().get();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FindLayer(ui.dataUtils().sourceLayerId)->name, QLatin1String(kSourceLayerName));
    EXPECT_EQ(doc->FindLayer(ui.dataUtils().backgroundColorLayerId)->name, QLatin1String(kBackgroundColorLayerName));
    EXPECT_EQ(ui.workspace().GetEditState().selectedLayers, std::vector<int>{ui.dataUtils().sourceLayerId});
    // Only the question about the changes came up.
    EXPECT_EQ(boxes(log.texts()), QStringList{QStringLiteral("Do you want to apply the changes to /tmp/host-document.tif?")});
}

// The answer "&Apply" to the question before a load saves the composite
// image, then the load goes on; a cancelled save dialog stops the load.
TEST(ProjectFiles, ApplyBeforeLoadSavesTheImage)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p.ilvex"));
    const QString image = dir.filePath(QStringLiteral("composite.png"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    PluginUI& ui = *w.ui;
    w.showReady();
    ASSERT_TRUE(saveProject(ui, project));
    editMaskAndStrokes(ui, IRect(0, 0, 10, 10), StrokeKeep);
    ASSERT_TRUE(ui.workspace().IsModified());

    qputenv("ILVEX_TEST_MODAL", "Apply:5");
    {
        // The save dialog is cancelled: nothing is loaded.
        Dialogs dialogs;
        FilterWarnings log;
        ui.loadImage(project, true);
        EXPECT_TRUE(waitIdle(ui));
        EXPECT_EQ(log.count(QStringLiteral("save dialog canceled.\n")), 1);
        EXPECT_EQ(log.count(QStringLiteral("load thread run\n")), 0);
        EXPECT_TRUE(ui.workspace().IsModified());
    }
    {
        Dialogs dialogs;
        // The format's options page that follows is accepted.
        FileDialogs().getSaveFileName = [&](QWidget*, const QString&, const QString& start, const QString&) {
            dialogs.starts.push_back(start);
            qputenv("ILVEX_TEST_MODAL", "accept:5");
            return image;
        };
        FilterWarnings log;
        ui.loadImage(project, true);
        ASSERT_TRUE(waitIdle(ui));
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.starts.size(), 1);
        // The composite has transparency where the mask was cleared: the
        // suggestion is a PNG.
        EXPECT_TRUE(dialogs.starts.front().endsWith(QStringLiteral(".png"))) << dialogs.starts.front().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("save thread completed.\n")), 1) << log.texts().join(QString()).toStdString();
        EXPECT_EQ(log.count(QStringLiteral("load thread completed.\n")), 1);
    }
    qputenv("ILVEX_TEST_MODAL", "accept:5");

    // The image is the composite: one layer of the document's size whose
    // alpha is the mask as it was when the question came.
    Document::FileFormat::FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    Document::DocumentList list;
    ASSERT_TRUE(manager.Load(image, list, nullptr)) << manager.ErrorText().toStdString();
    const Document::DocumentData& doc = *list.items.back().document;
    EXPECT_EQ(doc.size, kSize);
    EXPECT_FALSE(doc.GetMetaDataSection("Velistrom"));
    ASSERT_EQ(doc.root->children.size(), 1u);
    const DataStorage::DataChannel* alpha = doc.root->children.front()->GetPixels()->channel(ChannelId_Alpha);
    ASSERT_NE(alpha, nullptr);
    const auto a = samples(*alpha);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[std::size_t(kSize.width) * 20 + 30], 255);
}

// A mask view mode is kept as mode 0, mode 1 as it is.
TEST(ProjectFiles, MaskViewModesComeBackAsTransparent)
{
    QTemporaryDir dir;
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    for (auto [saved, loaded] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{1, 1}}) {
        const QString path = dir.filePath(QStringLiteral("mode%1.ilvex").arg(saved));
        w.ui->SetViewMode(saved);
        ASSERT_TRUE(saveProject(*w.ui, path));
        w.ui->SetViewMode(saved == 1 ? 0 : 1);
        loadProject(*w.ui, path);
        EXPECT_EQ(w.ui->currentViewMode(), loaded) << saved;
    }
}

// Values from the file are taken only with the type of the value they
// replace, and only within the ranges the window offers; a tool's size
// limit never comes from the file.
TEST(ProjectFiles, UntrustedValuesAreMadeSafe)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.ilvex"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    PluginUI& ui = *w.ui;
    w.showReady();
    // An empty keep list (the lists an earlier window kept come back).
    ui.readColorRecord({QStringLiteral("(value)")}, {QString()}, true);
    ui.readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("0/0/255")}, false);
    ASSERT_TRUE(saveProject(ui, base));
    const int maxSize = ui.parameters(ModeEraseBrush).value(QStringLiteral("maxSize")).toInt();
    ASSERT_GT(maxSize, 10);

    const QString bad = dir.filePath(QStringLiteral("bad.ilvex"));
    rewriteProject(base, bad, [](Document::DocumentList& list) {
        setProjectValue(list, "Params", "alphaBlur", 999);
        setProjectValue(list, "Params", "alphaContrast", -5);
        setProjectValue(list, "Params", "energyLambda", std::nan(""));
        setProjectValue(list, "Params", "gamma", std::nan(""));
        setProjectValue(list, "Params", "eliminateHoles", QStringLiteral("yes"));
        setProjectValue(list, "ToolParams/Tool_7", "penSize", QStringLiteral("12"));
        setProjectValue(list, "ToolParams/Tool_8", "penSize", 1000000);
        setProjectValue(list, "ToolParams/Tool_8", "maxSize", 3);
        setProjectValue(list, "BackParams", "backColor", QStringLiteral("#00ff00"));
        setProjectValue(list, "BackParams", "viewMode", 9);
        setProjectValue(list, "KeepColors", "(value)", QStringLiteral("1/2;300/20/10;x;4/5/6"));
        list.metadata.detach()->GetSectionForWrite("Velistrom").detach()->RemoveSubsection("DropColors");
    });
    ui.form().v_EliminateHoles->setChecked(true);
    ui.SetViewMode(0);
    const int restoreSize = ui.parameters(ModeRestoreBrush).value(QStringLiteral("penSize")).toInt();
    loadProject(ui, bad);
    EXPECT_EQ(ui.form().ap_AlphaBlur->value(), 15);
    EXPECT_EQ(ui.form().ap_AlphaContrast->value(), 0);
    EXPECT_DOUBLE_EQ(ui.form().ap_EnergyLambda->doubleValue(), Step1Params::kDefaultEnergyLambda);
    EXPECT_NEAR(ui.form().apGamma->doubleValue(), 1.0, 1e-9);
    EXPECT_TRUE(ui.form().v_EliminateHoles->isChecked());
    EXPECT_EQ(ui.parameters(ModeRestoreBrush).value(QStringLiteral("penSize")).toInt(), restoreSize);
    const ToolParameters erase = ui.parameters(ModeEraseBrush);
    EXPECT_EQ(erase.value(QStringLiteral("maxSize")).toInt(), maxSize);
    EXPECT_EQ(erase.value(QStringLiteral("penSize")).toInt(), maxSize);
    EXPECT_EQ(ui.backgroundColorValue(), QColor(0, 255, 0));
    EXPECT_EQ(ui.currentViewMode(), 0);
    EXPECT_EQ(colours(ui.dataUtils().keepColors), (std::vector<QRgb>{qRgb(255, 20, 10), qRgb(4, 5, 6)}));
    EXPECT_TRUE(ui.dataUtils().dropColors.isEmpty());

    // Reals beyond the ranges: the nearest end the panel shows.
    struct Case {
        double gamma, energy, shownGamma, shownEnergy;
    };
    for (const Case& c : {Case{100.0, 7.0, 1.5, 1.0}, Case{-2.0, -1.0, 1.0, 0.0}, Case{0.01, 0.25, 0.5, 0.25}}) {
        const QString path = dir.filePath(QStringLiteral("reals.ilvex"));
        rewriteProject(base, path, [&c](Document::DocumentList& list) {
            setProjectValue(list, "Params", "gamma", c.gamma);
            setProjectValue(list, "Params", "energyLambda", c.energy);
            setProjectValue(list, "BackParams", "backColor", QStringLiteral("not a colour"));
        });
        loadProject(ui, path);
        EXPECT_NEAR(ui.form().apGamma->doubleValue(), c.shownGamma, 1e-6) << c.gamma;
        EXPECT_NEAR(ui.form().ap_EnergyLambda->doubleValue(), c.shownEnergy, 1e-6) << c.energy;
        EXPECT_EQ(ui.backgroundColorValue(), QColor(0, 255, 0)) << c.gamma;
        // The drop list of the project comes back, the keep list it lacks
        // is emptied.
        EXPECT_EQ(colours(ui.dataUtils().dropColors), (std::vector<QRgb>{qRgb(0, 0, 255)}));
        EXPECT_TRUE(ui.dataUtils().keepColors.isEmpty());
    }
}

struct Before {
    explicit Before(PluginUI& w)
        : document(w.workspace().GetDocument().get()), serial(document ? document->serial() : 0),
          mask(foregroundMask(w)), ids{w.dataUtils().foregroundLayerId, w.dataUtils().sourceLayerId,
                                       w.dataUtils().backgroundLayerId, w.dataUtils().backgroundColorLayerId},
          name(w.currentFileName()), lab(w.dataUtils().sourceLab.size())
    {
    }
    void expectSame(PluginUI& w, const std::string& what) const
    {
        EXPECT_EQ(w.workspace().GetDocument().get(), document) << what;
        EXPECT_EQ(w.workspace().GetDocument()->serial(), serial) << what;
        EXPECT_EQ(foregroundMask(w), mask) << what;
        EXPECT_EQ((std::vector<int>{w.dataUtils().foregroundLayerId, w.dataUtils().sourceLayerId,
                                    w.dataUtils().backgroundLayerId, w.dataUtils().backgroundColorLayerId}),
                  ids)
            << what;
        EXPECT_EQ(w.currentFileName(), name) << what;
        EXPECT_EQ(w.dataUtils().sourceLab.size(), lab) << what;
        EXPECT_TRUE(w.isEnabled()) << what;
    }
    const Document::DocumentData* document;
    unsigned serial;
    std::vector<std::uint8_t> mask;
    std::vector<int> ids;
    QString name;
    ISize lab;
};

TEST(ProjectFiles, AnotherSizeIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.ilvex"));
    {
        WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(40, 30)));
        ASSERT_TRUE(saveProject(*w.ui, path));
    }
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    const Before before(*w.ui);
    FilterWarnings log;
    loadProject(*w.ui, path);
    EXPECT_EQ(boxes(log.texts()), QStringList{QStringLiteral("This preset file from image with another size")});
    EXPECT_EQ(log.count(QStringLiteral("load thread failed.\n")), 1);
    before.expectSame(*w.ui, "another size");
}

// A damaged project, a file of another format and a file that is no
// project fail with their message and change nothing.
TEST(ProjectFiles, FailedLoadsChangeNothing)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.ilvex"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    const QByteArray bytes = savedProjectBytes(*w.ui, good);
    ASSERT_FALSE(bytes.isEmpty());

    // A native file whose layers carry other names.
    const QString renamed = dir.filePath(QStringLiteral("renamed.ilvex"));
    rewriteProject(good, renamed, [](Document::DocumentList& list) {
        Document::DocumentData& doc = *list.items.back().document.detach();
        for (Document::Layer::ptr_t& child : doc.root.detach()->children)
            child.detach()->name = QStringLiteral("Layer %1").arg(child->id);
    });
    QFile renamedFile(renamed);
    ASSERT_TRUE(renamedFile.open(QIODevice::ReadOnly));
    const QByteArray plain = renamedFile.readAll();
    renamedFile.close();

    // A project holding a shape whose raster would take gigabytes.
    const QString huge = dir.filePath(QStringLiteral("huge.ilvex"));
    rewriteProject(good, huge, [](Document::DocumentList& list) {
        Document::DocumentData& doc = *list.items.back().document.detach();
        auto* shape = new Document::ShapesLayer;
        shape->SetId(900);
        shape->SetName(QStringLiteral("huge"));
        Document::ShapesLayer::sDataHolder& d = *shape->data;
        d.paths = new DataStorage::VPaths(QStringLiteral("ShapesLayer"));
        DataStorage::VPath::shared_ptr_t rect(new DataStorage::VPath);
        rect->setRect(DRect(0, 0, 100, 100));
        d.paths->append(rect);
        d.params.scaleX = 250.0;
        d.params.scaleY = 1700.0;
        d.fill.Mode = 1;
        doc.root.detach()->children.push_back(Document::Layer::ptr_t(shape));
    });
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::ReadOnly));
    const QByteArray hugeBytes = hugeFile.readAll();
    hugeFile.close();

    struct Case {
        const char* name;
        QByteArray bytes;
        QString message; // empty: any message of the format
    };
    QByteArray flipped = bytes;
    for (int i = int(flipped.size() / 3); i < flipped.size() / 3 + 64 && i < flipped.size(); ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    const Case cases[] = {
        {"cut.ilvex", bytes.left(bytes.size() / 2), QString()},
        {"flipped.ilvex", flipped, QString()},
        {"empty.ilvex", QByteArray(), QString()},
        {"names.ilvex", plain, QStringLiteral("Unknown preset file format, can't get a image info")},
        {"shape.ilvex", hugeBytes, QStringLiteral("Damaged file!")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        const Before before(*w.ui);
        FilterWarnings log;
        loadProject(*w.ui, path);
        const QStringList shown = boxes(log.texts());
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_FALSE(shown.front().isEmpty()) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(shown.front(), c.message) << c.name;
        }
        EXPECT_EQ(log.count(QStringLiteral("load thread failed.\n")), 1) << c.name;
        before.expectSame(*w.ui, c.name);
    }
}

// A project named by a FIFO (without writer, fed the project's bytes, fed
// zeros without end) or by a link to /dev/zero, chosen in the open dialog:
// the window's open shows "File is sequential!" at once and changes
// nothing. A watchdog ends the
// program when a load hangs or its memory grows.
TEST(ProjectFiles, SequentialFilesAreRefused)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.ilvex"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    const QByteArray bytes = savedProjectBytes(*w.ui, good);
    ASSERT_FALSE(bytes.isEmpty());
    using TestSupport::Fifo;
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<void>(const QString&)>>> inputs = {
        {"a FIFO without writer", [](const QString& p) { return std::make_shared<Fifo>(p, Fifo::Feed::None); }},
        {"a FIFO fed the project",
         [&](const QString& p) { return std::make_shared<Fifo>(p, Fifo::Feed::Bytes, bytes); }},
        {"a FIFO fed zeros without end",
         [](const QString& p) { return std::make_shared<Fifo>(p, Fifo::Feed::Endless); }},
        {"a link to /dev/zero",
         [](const QString& p) {
             if (::symlink("/dev/zero", p.toLocal8Bit().constData()) != 0)
                 throw std::runtime_error("cannot make the link");
             return std::shared_ptr<void>();
         }},
    };
    int n = 0;
    for (const auto& [name, make] : inputs) {
        const QString path = dir.filePath(QStringLiteral("input%1.ilvex").arg(n++));
        const std::shared_ptr<void> kept = make(path);
        const TestSupport::Watchdog watchdog(name, std::chrono::seconds(30));
        const Before before(*w.ui);
        FilterWarnings log;
        // Chosen in the open dialog, as a name that is no regular file is
        // never taken without it.
        Dialogs dialogs;
        dialogs.answer = path;
        loadProject(*w.ui, QString());
        EXPECT_EQ(boxes(log.texts()), QStringList{QStringLiteral("File is sequential!")}) << name;
        EXPECT_EQ(log.count(QStringLiteral("load thread failed.\n")), 1) << name;
        before.expectSame(*w.ui, name);
    }
}

// Noise, which compresses badly: saving and loading it take a while.
DataStorage::PixelPlane noisyPicture(const ISize& size)
{
    DataStorage::PixelPlane image = WindowHarness::rgbaPicture(size);
    std::vector<std::uint8_t> row(std::size_t(size.width) * 4);
    std::uint32_t seed = 12345;
    for (int y = 0; y < size.height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            row[i] = std::uint8_t(i % 4 == 3 ? 255 : seed >> 24);
        }
        DataStorage::tSetData(image, IRect(0, y, size.width, y + 1), row.data(), 0,
                              DataStorage::PixelFormat(0x201Cu, DataStorage::ChannelType_UInt8));
    }
    return image;
}

TEST(ProjectFiles, CancelledSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.ilvex"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file");
    old.close();

    // A large noisy image, so that the write lasts.
    const DataStorage::PixelPlane image = noisyPicture(ISize(1600, 1200));
    WindowHarness::Window w(image);
    Dialogs dialogs;
    dialogs.answer = path;
    FilterWarnings log;
    w.ui->saveImage(true);
    if (!w.ui->fileSaveThread()->isRunning())
        GTEST_SKIP() << "the save ended before it could be cancelled";
    w.ui->fileSaveThread()->progress().cancel.exchange(true);
    ASSERT_TRUE(waitIdle(*w.ui));
    EXPECT_FALSE(w.ui->fileSaveThread()->saved);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old file"));
    old.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.ilvex")});
    EXPECT_TRUE(boxes(log.texts()).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("save thread failed.\n")), 1);
    EXPECT_TRUE(w.ui->isEnabled());
}

// A project or image save refused by the one safe save (a FIFO or a folder
// at the chosen name, or a link to the FIFO) or by the system (a full disk, where the superuser
// can make one) ends in one box that names the file and the reason; the
// node stays as it was and the window is usable again.
TEST(ProjectFiles, ARefusedSaveIsOneBoxNamingTheFileAndTheReason)
{
    QTemporaryDir dir;
    FilterTest::FullDisk full;
    if (!full.mounted)
        std::printf("no tmpfs for the full disk case (needs the superuser)\n");
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    for (bool project : {true, false}) {
        const QString suffix = project ? QStringLiteral(".ilvex") : QStringLiteral(".png");
        const FilterTest::NodesThatAreNoFiles nodes(dir, suffix);
        const QString &fifo = nodes.fifo, &folder = nodes.folder;
        std::vector<std::pair<QString, QString>> cases = {
            {fifo, QStringLiteral("Is a FIFO, not a regular file: a save replaces only a regular file")},
            {folder, QStringLiteral("Is a folder, not a regular file: a save replaces only a regular file")},
            {nodes.link, QStringLiteral("Is a FIFO, not a regular file: a save replaces only a regular file")},
        };
        if (full.mounted)
            cases.push_back({full.filePath(QStringLiteral("full") + suffix),
                             QString::fromLocal8Bit(std::strerror(ENOSPC))});
        for (const auto& [path, reason] : cases) {
            SCOPED_TRACE(path.toStdString());
            Dialogs dialogs;
            dialogs.answer = path;
            FilterWarnings log;
            w.ui->saveImage(project);
            ASSERT_TRUE(waitIdle(*w.ui));
            EXPECT_EQ(boxes(log.texts()),
                      QStringList{QStringLiteral("Error during saving of file\n%1: %2").arg(path, reason)});
            EXPECT_EQ(log.count(QStringLiteral("save thread failed.\n")), 1);
            EXPECT_TRUE(w.ui->isEnabled());
        }
        EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile() && !QFileInfo(fifo).isDir());
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    if (full.mounted) {
        EXPECT_EQ(QDir(full.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("filler")});
    }
}

// A load shows its progress with a cancel button; a cancelled load gives
// no message and changes nothing, and a window closed during a load waits
// for it.
TEST(ProjectFiles, CancelledLoadAndCloseDuringLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ilvex"));
    const DataStorage::PixelPlane image = noisyPicture(ISize(1600, 1200));
    {
        WindowHarness::Window w(image);
        ASSERT_TRUE(saveProject(*w.ui, path));
    }
    WindowHarness::Window w(image);
    PluginUI& ui = *w.ui;
    const Before before(ui);
    FilterWarnings log;
    ui.loadImage(path, true);
    EXPECT_EQ(ui.evalProgressBar()->GetProgressData(), &ui.fileLoadThread()->progress());
    EXPECT_EQ(ui.evalProgressBar()->GetMode(), int(Document::EvalProgressBar::Mode_Cancel));
    if (!ui.fileLoadThread()->isRunning())
        GTEST_SKIP() << "the load ended before it could be cancelled";
    // What the bar's cancel button does.
    ui.exitCancel();
    EXPECT_TRUE(ui.fileLoadThread()->progress().cancel.load());
    ASSERT_TRUE(waitIdle(ui));
    EXPECT_TRUE(boxes(log.texts()).isEmpty()) << boxes(log.texts()).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("load thread failed.\n")), 1);
    before.expectSame(ui, "cancelled");

    // Closing while the next load runs.
    ui.loadImage(path, true);
    w.ui.reset();
    EXPECT_EQ(log.count(QStringLiteral("~FileLoadThread() exec\n")), 1);
}

// The save commands need exactly one selected layer.
TEST(ProjectFiles, SavesNeedOneSelectedLayer)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    PluginUI& ui = *w.ui;
    const int foreground = ui.dataUtils().foregroundLayerId;
    const int source = ui.dataUtils().sourceLayerId;
    struct Case {
        std::vector<int> selected;
        bool asks;
    };
    for (const Case& c : {Case{{}, false}, Case{{foreground, source}, false}, Case{{0}, false}, Case{{source}, true}}) {
        ui.workspace().GetEditStateForWrite().selectedLayers = c.selected;
        for (bool project : {true, false}) {
            Dialogs dialogs; // cancels
            FilterWarnings log;
            ui.saveImage(project);
            EXPECT_EQ(dialogs.starts.size(), c.asks ? 1u : 0u) << c.selected.size() << project;
            EXPECT_EQ(log.count(QStringLiteral("PUI.save.3\n")), c.asks ? 1 : 0);
        }
    }
}

// The dialogs start where the user last was and suggest the document's
// name; every chosen path is remembered.
TEST(ProjectFiles, RememberedPaths)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("load"));
    QDir(dir.path()).mkdir(QStringLiteral("save"));
    const QString saved = dir.filePath(QStringLiteral("save/kept.ilvex"));
    auto root = PluginUIDetail::settingsRoot();
    root.setValue(QStringLiteral("currentLoadPath"), QString());
    root.setValue(QStringLiteral("currentSavePath"), QString());

    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    {
        // No save path yet: the load path (empty) is the start.
        Dialogs dialogs;
        dialogs.answer = saved;
        w.ui->saveImage(true);
        ASSERT_TRUE(waitIdle(*w.ui));
        ASSERT_EQ(dialogs.starts.size(), 1);
        EXPECT_TRUE(dialogs.starts.front().endsWith(QStringLiteral(".ilvex"))) << dialogs.starts.front().toStdString();
    }
    EXPECT_EQ(PluginUIDetail::settingsRoot().value(QStringLiteral("currentSavePath")).toString(), saved);

    const QString loaded = dir.filePath(QStringLiteral("load/other.ilvex"));
    ASSERT_TRUE(QFile::copy(saved, loaded));
    {
        Dialogs dialogs;
        dialogs.answer = loaded;
        w.ui->loadImage(QString(), true);
        ASSERT_TRUE(waitIdle(*w.ui));
        ASSERT_EQ(dialogs.starts.size(), 1);
        // No load path remembered yet: the host image's folder, with the
        // current name and the project suffix.
        EXPECT_EQ(dialogs.starts.front(), QStringLiteral("/tmp/host-document.ilvex"));
    }
    EXPECT_EQ(PluginUIDetail::settingsRoot().value(QStringLiteral("currentLoadPath")).toString(), loaded);
    EXPECT_EQ(w.ui->currentFileName(), QStringLiteral("other.ilvex"));
    {
        Dialogs dialogs;
        dialogs.answer = QString(); // cancelled
        FilterWarnings log;
        w.ui->loadImage(QString(), true);
        ASSERT_EQ(dialogs.starts.size(), 1);
        EXPECT_EQ(dialogs.starts.front(), dir.filePath(QStringLiteral("load/other.ilvex")));
        EXPECT_EQ(log.count(QStringLiteral("load dialog canceled.\n")), 1);
    }
    {
        Dialogs dialogs;
        dialogs.answer = QString(); // cancelled
        FilterWarnings log;
        w.ui->saveImage(true);
        ASSERT_EQ(dialogs.starts.size(), 1);
        EXPECT_EQ(dialogs.starts.front(), dir.filePath(QStringLiteral("save/other.ilvex")));
        EXPECT_EQ(log.count(QStringLiteral("save dialog canceled.\n")), 1);
        EXPECT_TRUE(w.ui->fileSaveThread()->progress().cancel.load());
    }
    EXPECT_EQ(PluginUIDetail::settingsRoot().value(QStringLiteral("currentSavePath")).toString(), saved);
}

// With no folder remembered (or a remembered folder that is gone) the open
// and save dialogs start in the host image's folder, or in the user's
// pictures folder when the host gives no folder; never in the root or the
// working folder.
TEST(ProjectFiles, DialogsStartInTheHostFolderOrThePictures)
{
    QTemporaryDir dir;
    const QString hostFolder = dir.filePath(QStringLiteral("host"));
    QDir().mkpath(hostFolder);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_FALSE(pictures.isEmpty());
    QDir().mkpath(pictures);
    const QString gone = dir.filePath(QStringLiteral("gone/last.ilvex"));
    struct Case {
        const char* what;
        QString host;       // the host's file name
        QString remembered; // both stored paths
        QString folder;     // where the dialogs start
    } cases[] = {
        {"host folder", hostFolder + QStringLiteral("/picture.tif"), QString(), hostFolder},
        {"remembered folder is gone", hostFolder + QStringLiteral("/picture.tif"), gone, hostFolder},
        {"host file without a folder", QStringLiteral("picture.tif"), QString(), pictures},
        {"host file in the root", QStringLiteral("/picture.tif"), QString(), pictures},
        {"no host file", QString(), QString(), pictures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = PluginUIDetail::settingsRoot();
        root.setValue(QStringLiteral("currentLoadPath"), c.remembered);
        root.setValue(QStringLiteral("currentSavePath"), c.remembered);
        const QByteArray host = c.host.toUtf8();
        WindowHarness::HostRequest request;
        request.fileName = host.constData();
        WindowHarness::Window w(WindowHarness::rgbaPicture(kSize), request);
        w.showReady();
        Dialogs dialogs; // every dialog cancelled
        w.ui->loadImage(QString(), true);
        w.ui->loadImage(QString(), false);
        w.ui->saveImage(true);
        w.ui->saveImage(false);
        ASSERT_EQ(dialogs.starts.size(), 4);
        for (const QString& start : dialogs.starts) {
            // The open dialog of an image gets the folder alone, the others
            // a file name in it.
            const QString folder = QFileInfo(start).isDir() ? start : QFileInfo(start).absolutePath();
            EXPECT_EQ(QDir(folder).canonicalPath(), QDir(c.folder).canonicalPath()) << start.toStdString();
            EXPECT_FALSE(QDir(folder).isRoot()) << start.toStdString();
        }
    }
    auto root = PluginUIDetail::settingsRoot();
    root.setValue(QStringLiteral("currentLoadPath"), QString());
    root.setValue(QStringLiteral("currentSavePath"), QString());
}

// ---------------------------------------------------------------------------
// Classification and completion

Document::Layer::ptr_t rasterLayer(int id, const char* name)
{
    Document::Layer::ptr_t layer(new Document::RasterLayer);
    layer->id = id;
    layer->name = QString::fromLatin1(name);
    return layer;
}

Document::DocumentData::ptr_t markedDocument(const char* mark)
{
    Document::DocumentData::ptr_t doc(new Document::DocumentData);
    doc->metadata = Document::MetaData::ptr_t(new Document::MetaData);
    if (mark)
        doc->GetMetaDataSectionForWrite("/TMP/FileHints").detach()->SetValue("FileFormat", QString::fromLatin1(mark));
    return doc;
}

TEST(ProjectLayers, Classification)
{
    struct Case {
        const char* what;
        const char* mark;
        std::vector<std::pair<int, const char*>> layers;
        bool project;
        int foreground, background, backgroundColor, backgroundOriginal, original;
    };
    const Case cases[] = {
        {"all five", "Ilvex",
         {{1, kSourceLayerName},
          {2, kForegroundLayerName},
          {3, kRawBackgroundLayerName},
          {4, kBackgroundLayerName},
          {5, kBackgroundColorLayerName},
          {6, "Other"}},
         true, 2, 4, 5, 3, 1},
        {"older mark, three", "ILV",
         {{7, kForegroundLayerName}, {8, kBackgroundLayerName}, {9, kSourceLayerName}},
         true, 7, 8, 0, 0, 9},
        {"last visited wins", "Ilvex",
         {{1, kSourceLayerName}, {2, kForegroundLayerName}, {3, kBackgroundLayerName}, {4, kSourceLayerName}},
         true, 2, 3, 0, 0, 4},
        {"no background", "Ilvex", {{1, kSourceLayerName}, {2, kForegroundLayerName}}, false, 2, 0, 0, 0, 1},
        {"other mark", "PNG",
         {{1, kSourceLayerName}, {2, kForegroundLayerName}, {3, kBackgroundLayerName}},
         false, 0, 0, 0, 0, 0},
        {"no mark", nullptr,
         {{1, kSourceLayerName}, {2, kForegroundLayerName}, {3, kBackgroundLayerName}},
         false, 0, 0, 0, 0, 0},
        {"names differ in case", "Ilvex",
         {{1, "[_ilvex_Velistrom_Original_]"}, {2, kForegroundLayerName}, {3, kBackgroundLayerName}},
         false, 2, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Document::DocumentData::ptr_t doc = markedDocument(c.mark);
        for (auto [id, name] : c.layers)
            doc.detach()->root->children.push_back(rasterLayer(id, name));
        doc.detach()->editState.SelectLayer(2);
        ClassifyLayers classifier;
        classifier.originalId = 99; // reset by the classification
        EXPECT_EQ(ClassifyProject(*doc.detach(), classifier), c.project) << c.what;
        EXPECT_EQ(classifier.foregroundId, c.foreground) << c.what;
        EXPECT_EQ(classifier.backgroundId, c.background) << c.what;
        EXPECT_EQ(classifier.backgroundColorId, c.backgroundColor) << c.what;
        EXPECT_EQ(classifier.backgroundOriginalId, c.backgroundOriginal) << c.what;
        EXPECT_EQ(classifier.originalId, c.original) << c.what;
        EXPECT_EQ(doc->editState.selectedLayers, std::vector<int>{c.project ? c.original : 2}) << c.what;
    }
}

// Only raster layers play roles: a group inside the root with a reserved
// name does not, and a raster layer inside a group does.
TEST(ProjectLayers, OnlyRasterLayersAnywhereInTheTree)
{
    Document::DocumentData::ptr_t doc = markedDocument("Ilvex");
    Document::Layer::ptr_t group(new Document::LayerGroup);
    group->id = 10;
    group->name = QString::fromLatin1(kSourceLayerName);
    static_cast<Document::LayerGroup*>(group.detach())->children.push_back(rasterLayer(11, kBackgroundLayerName));
    doc.detach()->root->children.push_back(group);
    doc.detach()->root->children.push_back(rasterLayer(1, kForegroundLayerName));
    ClassifyLayers classifier;
    EXPECT_FALSE(ClassifyProject(*doc.detach(), classifier));
    EXPECT_EQ(classifier.originalId, 0);
    EXPECT_EQ(classifier.backgroundId, 11);
    EXPECT_EQ(classifier.foregroundId, 1);
}

// A project without its Background Original and Background Color layers
// gains them in their places; the other layers stay as they were.
TEST(ProjectLayers, MissingLayersAreCompleted)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.ilvex"));
    const QString path = dir.filePath(QStringLiteral("partial.ilvex"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    ASSERT_TRUE(saveProject(*w.ui, full));

    std::vector<QString> keptNames;
    std::vector<int> keptIds;
    rewriteProject(full, path, [&](Document::DocumentList& list) {
        for (auto& item : list.items) {
            Document::DocumentData& doc = *item.document.detach();
            std::erase_if(doc.root.detach()->children, [](const Document::Layer::ptr_t& l) {
                return l->name == QLatin1String(kBackgroundColorLayerName) ||
                       l->name == QLatin1String(kRawBackgroundLayerName);
            });
            Document::Layer::ptr_t extra = rasterLayer(0, "Extra");
            static_cast<Document::RasterLayer*>(extra.detach())
                ->SetPixels(new DataStorage::PixelPlane(doc.channelSet, doc.channelType, ISize(3, 2), doc.profile));
            doc.AddLayer(extra, 0, 0, 0);
        }
        for (const auto& child : list.items.back().document->root->children) {
            keptNames.push_back(child->name);
            keptIds.push_back(child->id);
        }
    });

    const QColor background(12, 34, 56);
    w.ui->form().btnPopupColor->setQColor(background);
    w.ui->SetBackgrColor();
    // The project's own background colour is another; the new layer takes
    // the window's colour as the project leaves it.
    loadProject(*w.ui, path);
    const Document::DocumentData* doc = w.ui->workspace().GetDocument().get();
    ASSERT_NE(doc, nullptr);
    std::vector<QString> names;
    for (const auto& child : doc->root->children)
        names.push_back(child->name);
    std::vector<QString> expected;
    for (const QString& n : keptNames) {
        expected.push_back(n);
        if (n == QLatin1String(kForegroundLayerName))
            expected.push_back(QString::fromLatin1(kRawBackgroundLayerName));
        if (n == QLatin1String(kBackgroundLayerName))
            expected.push_back(QString::fromLatin1(kBackgroundColorLayerName));
    }
    EXPECT_EQ(names, expected);

    const DataUtils& data = w.ui->dataUtils();
    const Document::Layer* raw = doc->FindLayer(data.rawBackgroundLayerId).get();
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(raw->flags & Document::Layer::Flag_Visible);
    EXPECT_EQ(raw->GetPixels()->size(), ISize(0, 0));
    const Document::Layer* colour = doc->FindLayer(data.backgroundColorLayerId).get();
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->flags & Document::Layer::Flag_Visible);
    ASSERT_EQ(colour->GetPixels()->size(), kSize);
    const QColor used = w.ui->backgroundColorValue();
    for (const auto& entry : {std::pair{ChannelId_Red, used.red()}, std::pair{ChannelId_Green, used.green()},
                              std::pair{ChannelId_Blue, used.blue()}}) {
        const ChannelId id = entry.first;
        const int want = entry.second;
        const DataStorage::DataChannel* ch = colour->GetPixels()->channel(id);
        ASSERT_NE(ch, nullptr);
        const auto values = samples(*ch);
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [want](std::uint8_t v) { return v == want; })) << id;
    }
    EXPECT_EQ(data.backgroundWidth, 0);
    EXPECT_EQ(data.backgroundHeight, 0);
    // The layers of the file keep their ids.
    std::vector<int> ids;
    for (const auto& child : doc->root->children)
        if (child->id != data.rawBackgroundLayerId && child->id != data.backgroundColorLayerId)
            ids.push_back(child->id);
    EXPECT_EQ(ids, keptIds);
}

// Every input of the project loader's fuzz corpus through the window: no
// crash, and a failed load leaves the document as it was.
TEST(ProjectFiles, FuzzCorpusReplay)
{
    const QDir corpus(QStringLiteral(ILVEX_SOURCE_DIR "/fuzz/ilvex_load/corpus"));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    WindowHarness::Window w(WindowHarness::rgbaPicture(kSize));
    w.showReady();
    int failed = 0;
    for (const QString& name : files) {
        const Before before(*w.ui);
        FilterWarnings log;
        loadProject(*w.ui, corpus.filePath(name));
        if (log.count(QStringLiteral("load thread completed.\n")) == 1)
            continue;
        ++failed;
        EXPECT_EQ(log.count(QStringLiteral("load thread failed.\n")), 1) << name.toStdString();
        before.expectSame(*w.ui, name.toStdString());
    }
    EXPECT_GT(failed, 0);
}

} // namespace
