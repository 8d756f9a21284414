// adjust-panels-demo IN.png --panel NAME [--shot OUT.png]
// adjust-panels-demo IN.png --sheet OUT.png
// adjust-panels-demo --list
//
// Shows one adjustment panel in its popup beside the live composite: the
// image under an adjustment layer of the panel's kind, through the same
// panel owner the tests use. Every change in the panel re-renders the
// preview. With --shot the panel is first set to a few telling values, then
// the popup and the preview are grabbed side by side into OUT.png and the
// program ends (the panel is accepted). Without --shot an image window shows
// the document too, where the panels' eyedroppers pick. Run it under xvfb-run.
//
// --sheet grabs every panel registered at run time, each started on its
// kind's sample settings and shown beside its preview, into one labelled
// PNG, and prints "sheet: N tiles, C x R of W x H" with one "tile: KIND"
// line per tile. --list prints the kinds that have a panel, one a line.

#include "kernel/DisplayCheck.h"
#include "ToolUsage.h"
#include "ToolImages.h"
#include "panels/PanelHost.h"

#include "document/adjust/kinds/BlackAndWhite.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/Curves.h"
#include "document/adjust/kinds/Levels.h"
#include "document/adjust/widgets/CurvesWidget.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/widgets/CustomSlider.h"
#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/AdjustmentPanelRegistry.h"
#include "document/adjust/kinds/ColorBalance.h"
#include "document/adjust/kinds/GradientMapNoise.h"
#include "document/adjust/kinds/GradientMapSolid.h"
#include "document/adjust/kinds/PhotoFilter.h"
#include "document/adjust/kinds/SelectiveColor.h"
#include "document/lut/editor/ui/LutEditorDialog.h"

#include "dataview/window/ImageWindow.h"
#include "gui/IlvexMessageBox.h"
#include "gui/GrayMixer.h"
#include "gui/HueSaturationWidget.h"
#include "gui/IlvexDualParam.h"
#include "gui/Param.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace PanelTest;

namespace {

// Puts an adjustment panel next to the picture its adjustment renders, for use by hand, as a
// scripted shot or as a sheet of panels. main registers the panels and applies the style before it
// chooses the mode. Each picture follows one path: demoDocument wraps an adjustment and the source
// pixels, PanelHost opens the panel on that document, and toImage turns the host's composite into
// the preview. The table Kinds serves --panel, while --sheet and --list walk the registry. A
// window only borrows the host's popup and must give it back before it is destroyed.
struct PanelKind {
    // What --panel accepts, compared exactly. It is separate from the registry's names, which
    // --list and --sheet print.
    const char* name;
    // Gives a new adjustment with its default settings at each call.
    Adjustment::ptr_t (*make)();
    // Telling values for the shot, set through the widgets as a user would.
    void (*demo)(QWidget* panel);
};

// Looks a widget up by class and object name, and gives null if either differs. The demos use the
// result without a test, so renaming a widget in a panel, or changing its class, means changing
// the name or type here too.
template <class W>
W* child(QWidget* panel, const char* name)
{
    return panel->findChild<W*>(QString::fromLatin1(name));
}

// The order here is the order in the usage text. The lambdas capture nothing, which is what lets
// them be stored as plain function pointers.
const PanelKind Kinds[] = {
    {"brightness", [] { return Adjustment::ptr_t(new Adjustment_BrightnessContrast); },
     [](QWidget* p) {
         child<GUI::ParamDbl>(p, "vBrightness")->setValue(35.0);
         child<GUI::ParamDbl>(p, "vContrast")->setValue(40.0);
     }},
    {"vibrance", [] { return Adjustment::ptr_t(new Adjustment_VibranceSaturation); },
     [](QWidget* p) {
         child<GUI::ParamDbl>(p, "vVibrance")->setValue(70.0);
         child<GUI::ParamDbl>(p, "vSaturation")->setValue(25.0);
     }},
    {"bw", [] { return Adjustment::ptr_t(new Adjustment_BlackAndWhite); },
     [](QWidget* p) {
         auto* mixer = child<GUI::GrayMixer>(p, "vGrayMixer");
         // Reads the whole set first and writes it back with two entries changed, so the other
         // weights keep the values the panel started with.
         GUI::GrayMixer::Weights w = mixer->values();
         w[GUI::GrayMixer::Red] = 1.1f;
         w[GUI::GrayMixer::Blue] = -0.4f;
         mixer->setValues(w);
         child<GUI::HueSaturationWidget>(p, "vHueSat")->setValue({0.08f, 0.3f});
     }},
    {"threshold", [] { return Adjustment::ptr_t(new Adjustment_Threshold); },
     [](QWidget* p) { child<GUI::Param>(p, "vThreshold")->setValue(45); }},
    {"posterize", [] { return Adjustment::ptr_t(new Adjustment_Posterize); },
     [](QWidget* p) { child<GUI::Param>(p, "vSample")->setValue(5); }},
    {"levels", [] { return Adjustment::ptr_t(new Adjustment_Levels); },
     [](QWidget* p) {
         // Composite: input 30 .. 215 with a lighter midtone; output 10 .. 245.
         auto* in = child<GUI::RangeGradientSlider>(p, "sliderIn");
         // Positions run from 0 to 1, so 8-bit values are divided by 255: 30 becomes about 0.118
         // and 215 about 0.843.
         in->setPosition(0, 30.0f / 255.0f);
         in->setPosition(2, 215.0f / 255.0f);
         // The middle handle comes last because it is computed from the two ends: 0.118 + 0.38 *
         // 0.725 is about 0.393. Set earlier, it would be placed between the old ends.
         in->setPosition(1, in->position(0) + 0.38f * (in->position(2) - in->position(0)));
         auto* out = child<GUI::RangeGradientSlider>(p, "sliderOut");
         out->setPosition(0, 10.0f / 255.0f);
         // This slider has no middle handle, so index 1 is its upper end, where on the input
         // slider it was the midtone.
         out->setPosition(1, 245.0f / 255.0f);
     }},
    {"curves", [] { return Adjustment::ptr_t(new Adjustment_Curves); },
     [](QWidget* p) {
         // An S-curve on the composite, then the blue channel lifted in the
         // shadows (left as the channel shown, over its histogram).
         auto* box = child<GUI::CurvesWidget>(p, "curveBox");
         box->SetPointAt(0.25f, 0.17f);
         box->SetPointAt(0.75f, 0.86f);
         auto* channel = child<QComboBox>(p, "cbChannel");
         // Finds the entry by the channel id stored with it, so the order of the list does not
         // matter. The switch has to come before the next point, which belongs to the blue curve.
         channel->setCurrentIndex(channel->findData(int(ChannelId_Blue)));
         box->SetPointAt(0.3f, 0.4f);
     }},
    {"huesat", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); },
     [](QWidget* p) {
         // Set while the box still shows its starting range. After the switch to the reds the same
         // two widgets edit that range, so the second saturation value does not replace this one.
         child<GUI::Param>(p, "paramSaturation")->setValue(-35);
         child<QComboBox>(p, "cbMode")->setCurrentIndex(HueSaturationModel_Reds);
         child<GUI::Param>(p, "paramHue")->setValue(40);
         child<GUI::Param>(p, "paramSaturation")->setValue(30);
     }},
    {"exposure", [] { return Adjustment::ptr_t(new Adjustment_Exposure); },
     [](QWidget* p) {
         child<Document::CustomSlider>(p, "vExposure")->spinBox()->setValue(1.25);
         child<GUI::ParamDbl>(p, "vOffset")->setValue(-0.04);
         child<GUI::ParamDbl>(p, "vGamma")->setValue(1.3);
     }},
    {"selective", [] { return Adjustment::ptr_t(new Adjustment_SelectiveColor); },
     [](QWidget* p) {
         child<GUI::Param>(p, "paramCyan")->setValue(-60);
         child<GUI::Param>(p, "paramYellow")->setValue(40);
         // Cyan and yellow above belong to the tone shown at the start, magenta below to the
         // neutrals; moving this line would change which tone gets which value.
         child<QComboBox>(p, "cbTone")->setCurrentIndex(SelectiveColor_Neutrals);
         child<GUI::Param>(p, "paramMagenta")->setValue(25);
     }},
    {"photofilter", [] { return Adjustment::ptr_t(new Adjustment_PhotoFilter); },
     [](QWidget* p) {
         // Chosen by position, so the shot shows another filter if the panel's list is reordered.
         child<QComboBox>(p, "cbFilter")->setCurrentIndex(3);
         child<GUI::Param>(p, "vCoefLightness")->setValue(80);
         // A click goes through the signals a user would cause, but it toggles: the outcome
         // depends on the state the box starts in.
         child<QCheckBox>(p, "chbPerserveLuminocity")->click();
     }},
    {"colorbalance", [] { return Adjustment::ptr_t(new Adjustment_ColorBalance); },
     [](QWidget* p) {
         child<GUI::Param>(p, "ap_cr2")->setValue(45);
         child<GUI::Param>(p, "ap_yb3")->setValue(-40);
         child<GUI::Param>(p, "ap_mg1")->setValue(-30);
     }},
    {"gradnoise", [] { return Adjustment::ptr_t(new Adjustment_GradientMapNoise); },
     [](QWidget* p) {
         auto* model = child<QComboBox>(p, "cbColorModelType");
         model->setCurrentIndex(1);
         // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user.
         // Raising it by hand lets a panel that listens for it react to the new model.
         QMetaObject::invokeMethod(model, "activated", Q_ARG(int, 1));
         auto* saturation = child<IlvexDualParam>(p, "vChannel2");
         saturation->minSpinBox()->setValue(30);
         // The value went straight into the inner spin box, so the change is announced on the pair
         // as a whole.
         saturation->emitValueChanged();
         child<GUI::Param>(p, "vRoughness")->setValue(80);
         child<QPushButton>(p, "btnSeed")->click();
     }},
    {"gradsolid", [] { return Adjustment::ptr_t(new Adjustment_GradientMapSolid); },
     [](QWidget* p) {
         child<GUI::Param>(p, "vSmoothness")->setValue(40);
         child<QToolButton>(p, "reverseGradient")->click();
     }},
};

// Takes red, green and blue only; alpha is left out, so the preview shows the colours as if
// opaque.
QImage toImage(const DataStorage::PixelPlane& plane)
{
    const ISize s = plane.size();
    QImage image(s.width, s.height, QImage::Format_RGB888);
    // Holds one channel at a time, packed with exactly one byte per pixel and no padding, and is
    // used again for the next channel.
    std::vector<std::uint8_t> v(std::size_t(s.width) * std::size_t(s.height));
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c) {
        DataStorage::getData(*plane.channel(ids[c]), IRect(0, 0, s.width, s.height), v.data(), unsigned(s.width));
        for (int y = 0; y < s.height; ++y) {
            // QImage pads its rows to a multiple of four bytes: at width 5 a row has 15 bytes of
            // pixels but takes 16. Each row is therefore fetched on its own. In it, green (c = 1)
            // of pixel x = 2 lands in byte 7.
            std::uint8_t* row = image.scanLine(y);
            for (int x = 0; x < s.width; ++x)
                row[3 * x + c] = v[std::size_t(y) * std::size_t(s.width) + std::size_t(x)];
        }
    }
    return image;
}

void usage(std::FILE* to)
{
    QString names;
    for (const PanelKind& k : Kinds)
        names += (names.isEmpty() ? "" : "|") + QString::fromLatin1(k.name);
    std::fprintf(to,
                 "usage: adjust-panels-demo IN.png --panel %s [--shot OUT.png]\n"
                 "       adjust-panels-demo IN.png --sheet OUT.png\n"
                 "       adjust-panels-demo --list\n",
                 qPrintable(names));
}

// A wrong command line ends with 2 and the other failures in this tool with 1, so a script can
// tell them apart.
int usageError()
{
    usage(stderr);
    return 2;
}

const std::uint32_t RGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);

DocumentData::ptr_t demoDocument(const Adjustment::ptr_t& adjustment, const DataStorage::PixelPlane& source)
{
    // The document is created at the source's size because the callback assigns whole channels and
    // does no scaling.
    return PanelDocument(adjustment, RGB, DataStorage::ChannelType_UInt8, source.size(),
                         [&](DataStorage::PixelPlane& p) {
                             for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                                 *p.channelForWrite(id) = *source.channel(id);
                         });
}

// Whether the kind has a panel: asks the registry for one and lets it go.
bool hasPanel(const AdjustmentKind& kind)
{
    Scriptable::ptr<AdjustLayer> layer(new AdjustLayer);
    layer->adjustment = Adjustment::ptr_t(kind.create());
    // Declared after the layer, so the panel is destroyed first, while the layer it was made for
    // still exists.
    std::unique_ptr<BaseAutomationUI> panel(MakeAdjustmentPanelFor(layer.get()));
    return panel != nullptr;
}

// The popup of one panel, started on its kind's sample settings, beside the
// composite it renders, with the kind's name above; null without a panel.
QImage panelTile(const AdjustmentKind& kind, const DataStorage::PixelPlane& source)
{
    // Null if the sample settings cannot be applied; the kind is then left out of the sheet, like
    // a kind without a panel.
    const Adjustment::ptr_t adjustment = MakeAdjustment(kind, QString::fromLatin1(kind.sample));
    if (!adjustment)
        return QImage();
    PanelHost host(demoDocument(adjustment, source));
    // The sheet needs only the popup, so it asks for the interface in general. main asks for
    // host.panel, whose signal and widgets it uses.
    if (!host.ui)
        return QImage();
    host.Start();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* title = new QLabel(QString::fromLatin1(kind.name), &window);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* row = new QHBoxLayout();
    column->addLayout(row);
    auto* preview = new QLabel(&window);
    // Adding the popup to the layout makes it a child of the window. The top alignment keeps it at
    // its own height instead of stretching it to the preview's.
    row->addWidget(host.popup.get(), 0, Qt::AlignTop);
    row->addWidget(preview, 1, Qt::AlignTop);
    // A widget deletes its children, so the window would delete the popup that the host also owns.
    // This object is declared after the window and so runs first on each way out, taking the popup
    // back before either is destroyed.
    struct Release {
        QWidget* popup;
        ~Release() { popup->setParent(nullptr); }
    } release{host.popup.get()};
    // Drawn once, since nothing changes the settings between here and the grab.
    preview->setPixmap(QPixmap::fromImage(toImage(host.Composite())));
    window.show();
    // The first round of events lets the shown window polish and lay out its widgets, which gives
    // adjustSize real sizes to work with; the second lets the new size take effect before the
    // grab.
    QCoreApplication::processEvents();
    window.adjustSize();
    QCoreApplication::processEvents();
    const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Only after the grab, so that the picture shows the panel while it is still open.
    host.Accept(false);
    return grabbed;
}

int writeSheet(const QImage& image, const QString& out)
{
    // Shrinks only: 640 x 480 becomes 320 x 240 and 1000 x 200 becomes 320 x 64, but 200 x 100
    // stays as it is.
    const QImage small = image.width() > 320 || image.height() > 240
                             ? image.scaled(320, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : image;
    // Converted once and shared by all tiles, so each panel works on the same pixels.
    const DataStorage::PixelPlane source = ToolImages::sourcePlane(small.convertToFormat(QImage::Format_RGB888));
    std::vector<std::pair<const char*, QImage>> tiles;
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        QImage tile = panelTile(kind, source);
        if (!tile.isNull())
            tiles.emplace_back(kind.name, std::move(tile));
    }
    // Besides giving a clear message, this keeps the column count below from being 0, by which the
    // row count is divided.
    if (tiles.empty()) {
        std::fprintf(stderr, "adjust-panels-demo: no panel is registered\n");
        return 1;
    }
    int w = 0, h = 0;
    // Popups differ in size, so each cell takes the largest width and the largest height. A
    // smaller tile sits at the top left of its cell, with the gray background around it.
    for (const auto& t : tiles) {
        w = std::max(w, t.second.width());
        h = std::max(h, t.second.height());
    }
    const int n = int(tiles.size());
    const int columns = std::min(n, 4);
    // Rounds up: 9 tiles in 4 columns give 12 / 4 = 3 rows, and 3 tiles in 3 columns give 5 / 3 =
    // 1.
    const int rows = (n + columns - 1) / columns;
    QImage sheet(columns * w, rows * h, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 96));
    {
        // The block ends the painter before the sheet is saved.
        QPainter painter(&sheet);
        for (int i = 0; i < n; ++i) {
            const QRect cell((i % columns) * w, (i / columns) * h, w, h);
            painter.drawImage(cell.topLeft(), tiles[std::size_t(i)].second);
            painter.setPen(QColor(40, 40, 40));
            // A one-pixel outline is drawn one pixel wider and higher than its rectangle. With 1
            // taken off, a cell 300 wide has its right line at pixel 299 and does not touch its
            // neighbour.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    if (const QString error = saveToolImage(sheet, out); !error.isEmpty()) {
        std::fprintf(stderr, "adjust-panels-demo: %s\n", qPrintable(error));
        return 1;
    }
    // Printed only once the file is saved, so these lines also tell a script that the sheet
    // exists.
    std::printf("sheet: %d tiles, %d x %d of %d x %d\n", n, columns, rows, w, h);
    for (const auto& t : tiles)
        std::printf("tile: %s\n", t.first);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Comes before the application object, because Qt ends the whole process itself when it cannot
    // open a display.
    if (!Ilvex::displayAvailable(argc, argv))
        return 1;
    IlvexApplication app(argc, argv, QStringLiteral("adjust-panels-demo"));
    // The library's questions and warnings in boxes over its windows, as in
    // the filter.
    Ilvex::GUI::installMessageBoxes();
    QString in, shot, sheet;
    const PanelKind* kind = nullptr;
    // Needs the application object made above, and holds the arguments left after Qt has taken out
    // its own options.
    const QStringList args = QCoreApplication::arguments();
    // Must precede --list and each PanelHost, as both depend on the registry being filled.
    RegisterAdjustmentPanels();
    // The 3D LUT panel's Edit and New open the editor.
    RegisterLutEditor();
    // The program's own look: some widgets (the range sliders) are drawn by
    // its style alone.
    Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
    // Accepted only as the sole argument. Together with others it reaches the loop below, where it
    // counts as an unknown option.
    if (args.size() == 2 && args[1] == QLatin1String("--list")) {
        for (const AdjustmentKind& k : AdjustmentKinds())
            if (hasPanel(k))
                std::printf("%s\n", k.name);
        return 0;
    }
    for (int i = 1; i < args.size(); ++i) {
        // An option whose value is missing fails the second test, falls through to the last branch
        // and gives the usage error, because names starting with two dashes are not taken as the
        // input file.
        if (args[i] == QLatin1String("--panel") && i + 1 < args.size()) {
            const QString name = args[++i];
            for (const PanelKind& k : Kinds)
                if (name == QLatin1String(k.name))
                    kind = &k;
            if (!kind)
                return usageError();
        } else if (args[i] == QLatin1String("--shot") && i + 1 < args.size()) {
            shot = args[++i];
        } else if (args[i] == QLatin1String("--sheet") && i + 1 < args.size()) {
            sheet = args[++i];
        } else if (in.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            in = args[i];
        } else {
            return usageError();
        }
    }
    // Asks for exactly one of --panel and --sheet: the two sides are equal both when neither is
    // given and when both are.
    if (in.isEmpty() || (!kind) == sheet.isEmpty())
        return usageError();
    if (const QString refused = OutputsRefusal({shot, sheet}); !refused.isEmpty()) {
        std::fprintf(stderr, "adjust-panels-demo: %s\n", qPrintable(refused));
        return 1;
    }
    QString error;
    const QImage image = ToolImages::readImage(in, error);
    if (image.isNull()) {
        std::fprintf(stderr, "adjust-panels-demo: %s\n", qPrintable(error));
        return 1;
    }
    if (!sheet.isEmpty())
        return writeSheet(image, sheet);
    // Keeps the preview within 640 x 480 without enlarging small images: 1280 x 720 becomes 640 x
    // 360.
    const QImage scaled = image.width() > 640 || image.height() > 480
                              ? image.scaled(640, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    const DataStorage::PixelPlane source = ToolImages::sourcePlane(scaled.convertToFormat(QImage::Format_RGB888));
    PanelHost host(demoDocument(kind->make(), source));
    // Has to be tested before the signal is connected and the demo runs, as both use the panel
    // directly.
    if (!host.panel) {
        std::fprintf(stderr, "adjust-panels-demo: no panel for %s\n", kind->name);
        return 1;
    }
    host.Start();

    QWidget window;
    window.setWindowTitle(QStringLiteral("adjust-panels-demo: %1").arg(QString::fromLatin1(kind->name)));
    auto* row = new QHBoxLayout(&window);
    auto* preview = new QLabel(&window);
    row->addWidget(host.popup.get(), 0, Qt::AlignTop);
    row->addWidget(preview, 1);
    // Captures the host and the label by reference, and both live until main returns. The
    // connection below is queued, so a change made in the panel shows in the preview only when
    // events are next processed.
    auto refresh = [&] { preview->setPixmap(QPixmap::fromImage(toImage(host.Composite()))); };
    // The render follows the panel's own update.
    QObject::connect(host.panel, &AdjustPanel::DefferedUpdate, &window, refresh, Qt::QueuedConnection);
    // Fills the preview before the window is first shown, so the layout already counts the
    // picture's size.
    refresh();
    window.show();
    // The popup belongs to the host; the window only shows it.
    struct Release {
        QWidget* popup;
        // Declared after the window and thus run before its destructor, on the early returns of
        // the shot as well.
        ~Release() { popup->setParent(nullptr); }
    } release{host.popup.get()};

    if (!shot.isEmpty()) {
        kind->demo(host.panel);
        // Delivers the queued updates that the demo's changes have caused. The explicit refresh
        // then makes sure that the preview shows the final settings.
        QCoreApplication::processEvents();
        refresh();
        window.adjustSize();
        QCoreApplication::processEvents();
        // Taken while the panel is still open; accepting it comes after.
        const QImage grabbed = window.grab().toImage();
        host.Accept(true);
        if (const QString error = saveToolImage(grabbed, shot); !error.isEmpty()) {
            std::fprintf(stderr, "adjust-panels-demo: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    // The image as the workspace shows it, in an image window of its own:
    // the panels' eyedroppers pick there.
    DataView::ImageWindow view;
    view.setWindowTitle(QStringLiteral("adjust-panels-demo: image"));
    view.resize(scaled.width() + 40, scaled.height() + 60);
    // The frame's geometry counts the title bar and borders, which are known only for a window
    // already shown, so this follows window.show().
    view.move(window.frameGeometry().right() + 10, window.frameGeometry().top());
    view.show();
    host.ws.SetImageWindow(&view);
    view.Fit2Viewport();
    const int code = app.exec();
    // The panel is accepted first, while its image window is still attached. Then the view's tool
    // is cleared and the workspace lets go of the view, which is declared after the host and so
    // destroyed before it; otherwise the workspace would be left with a pointer to a dead window.
    host.Accept(true);
    view.SetTool(nullptr);
    host.ws.SetImageWindow(nullptr);
    return code;
}
