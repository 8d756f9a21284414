// adjust-panels-demo IN.png --panel brightness|vibrance|bw|threshold|posterize|levels|curves|huesat|exposure [--shot OUT.png]
//
// Shows one adjustment panel in its popup beside the live composite: the
// image under an adjustment layer of the panel's kind, through the same
// panel owner the tests use. Every change in the panel re-renders the
// preview. With --shot the panel is first set to a few telling values, then
// the popup and the preview are grabbed side by side into OUT.png and the
// program ends (the panel is accepted). Without --shot an image window shows
// the document too, where the panels' eyedroppers pick. Run it under xvfb-run.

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

#include "dataview/window/ImageWindow.h"
#include "gui/GrayMixer.h"
#include "gui/HueSaturationWidget.h"
#include "gui/Param.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/IlvexApplication.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace PanelTest;

namespace {

struct PanelKind {
    const char* name;
    Adjustment::ptr_t (*make)();
    // Telling values for the shot, set through the widgets as a user would.
    void (*demo)(QWidget* panel);
};

template <class W>
W* child(QWidget* panel, const char* name)
{
    return panel->findChild<W*>(QString::fromLatin1(name));
}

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
         in->setPosition(0, 30.0f / 255.0f);
         in->setPosition(2, 215.0f / 255.0f);
         in->setPosition(1, in->position(0) + 0.38f * (in->position(2) - in->position(0)));
         auto* out = child<GUI::RangeGradientSlider>(p, "sliderOut");
         out->setPosition(0, 10.0f / 255.0f);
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
         channel->setCurrentIndex(channel->findData(int(ChannelId_Blue)));
         box->SetPointAt(0.3f, 0.4f);
     }},
    {"huesat", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); },
     [](QWidget* p) {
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
};

QImage toImage(const DataStorage::PixelPlane& plane)
{
    const ISize s = plane.size();
    QImage image(s.width, s.height, QImage::Format_RGB888);
    std::vector<std::uint8_t> v(std::size_t(s.width) * std::size_t(s.height));
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c) {
        DataStorage::getData(*plane.channel(ids[c]), IRect(0, 0, s.width, s.height), v.data(), unsigned(s.width));
        for (int y = 0; y < s.height; ++y) {
            std::uint8_t* row = image.scanLine(y);
            for (int x = 0; x < s.width; ++x)
                row[3 * x + c] = v[std::size_t(y) * std::size_t(s.width) + std::size_t(x)];
        }
    }
    return image;
}

int usage()
{
    std::fprintf(stderr, "usage: adjust-panels-demo IN.png --panel brightness|vibrance|bw|threshold|posterize|levels|curves|huesat|exposure"
                         " [--shot OUT.png]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    IlvexApplication app(argc, argv, QStringLiteral("adjust-panels-demo"));
    QString in, shot;
    const PanelKind* kind = nullptr;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--panel") && i + 1 < args.size()) {
            const QString name = args[++i];
            for (const PanelKind& k : Kinds)
                if (name == QLatin1String(k.name))
                    kind = &k;
            if (!kind)
                return usage();
        } else if (args[i] == QLatin1String("--shot") && i + 1 < args.size()) {
            shot = args[++i];
        } else if (in.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            in = args[i];
        } else {
            return usage();
        }
    }
    if (in.isEmpty() || !kind)
        return usage();
    QString error;
    const QImage image = ToolImages::readImage(in, error);
    if (image.isNull()) {
        std::fprintf(stderr, "adjust-panels-demo: %s\n", qPrintable(error));
        return 1;
    }
    const QImage scaled = image.width() > 640 || image.height() > 480
                              ? image.scaled(640, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    const DataStorage::PixelPlane source = ToolImages::sourcePlane(scaled.convertToFormat(QImage::Format_RGB888));
    const std::uint32_t rgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
    PanelHost host(PanelDocument(kind->make(), rgb, DataStorage::ChannelType_UInt8,
                                 ISize(scaled.width(), scaled.height()), [&](DataStorage::PixelPlane& p) {
                                     for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                                         *p.channelForWrite(id) = *source.channel(id);
                                 }));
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
    auto refresh = [&] { preview->setPixmap(QPixmap::fromImage(toImage(host.Composite()))); };
    // The render follows the panel's own update.
    QObject::connect(host.panel, &AdjustPanel::DefferedUpdate, &window, refresh, Qt::QueuedConnection);
    refresh();
    window.show();
    // The popup belongs to the host; the window only shows it.
    struct Release {
        QWidget* popup;
        ~Release() { popup->setParent(nullptr); }
    } release{host.popup.get()};

    if (!shot.isEmpty()) {
        kind->demo(host.panel);
        QCoreApplication::processEvents();
        refresh();
        window.adjustSize();
        QCoreApplication::processEvents();
        const QImage grabbed = window.grab().toImage();
        host.Accept(true);
        if (!grabbed.save(shot)) {
            std::fprintf(stderr, "adjust-panels-demo: cannot write %s\n", qPrintable(shot));
            return 1;
        }
        return 0;
    }
    // The image as the workspace shows it, in an image window of its own:
    // the panels' eyedroppers pick there.
    DataView::ImageWindow view;
    view.setWindowTitle(QStringLiteral("adjust-panels-demo: image"));
    view.resize(scaled.width() + 40, scaled.height() + 60);
    view.move(window.frameGeometry().right() + 10, window.frameGeometry().top());
    view.show();
    host.ws.SetImageWindow(&view);
    view.Fit2Viewport();
    const int code = app.exec();
    host.Accept(true);
    view.SetTool(nullptr);
    host.ws.SetImageWindow(nullptr);
    return code;
}
