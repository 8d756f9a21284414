/*
 * Implements five adjustment panels with their preset records and the histograms of the Threshold
 * panel, and registers these and the other panel kinds. Each SetupForm calls setupCommon, then
 * adds its rows to the returned paramsLayout; ConnectWidgets sets ranges and wires the rows to
 * change slots; ShowParams copies the edited parameters into the rows with signals blocked. The
 * change slots go the other way, from row to EditParams, and end in ParametersChanged. The base
 * class's start calls the three in that order, so the later ones can count on the widgets
 * existing.
 */
#include "document/adjust/panels/AdjustPanels.h"
#include "document/adjust/panels/LevelsPanel.h"
#include "document/adjust/panels/CurvesPanel.h"
#include "document/adjust/panels/ExposurePanel.h"
#include "document/adjust/panels/HueSaturationPanel.h"
#include "document/adjust/panels/ColourPanels.h"
#include "document/adjust/panels/GradientMapPanels.h"
#include "document/adjust/panels/Lut3DPanel.h"

#include "document/adjust/AdjustmentPanelRegistry.h"
#include "document/adjust/kinds/BlackAndWhite.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/layers/AdjustLayer.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "gui/GrayMixer.h"
#include "gui/HueSaturationWidget.h"
#include "gui/Param.h"
#include "gui/SignalBlocker.h"
#include "document/adjust/Histogram.h"
#include "gui/histogram/HistogramImage.h"
#include "kernel/Settings.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

using Ilvex::ChannelId;

// panel is the parent of the outer box, the preset bar and the line, so Qt deletes them with it.
// Qt refuses a second layout on the same widget, so this is called once for each panel.
AdjustPanelForm setupCommon(QWidget* panel, const char* className, QSize size, const char* presetsBox,
                            QMargins presetsMargins, const char* paramsBox, QMargins paramsMargins)
{
    AdjustPanelForm f;
    if (panel->objectName().isEmpty())
        panel->setObjectName(QString::fromLatin1(className));
    panel->resize(size);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    f.verticalLayout = new QVBoxLayout(panel);
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(0);
    f.verticalLayout->setContentsMargins(0, 2, 0, 0);
    f.presetsLayout = new QVBoxLayout();
    f.presetsLayout->setObjectName(QString::fromLatin1(presetsBox));
    f.presetsLayout->setSpacing(2);
    f.presetsLayout->setContentsMargins(presetsMargins);
    f.Presets = new PresetsUI(panel);
    f.Presets->setObjectName(QStringLiteral("Presets"));
    f.presetsLayout->addWidget(f.Presets);
    f.verticalLayout->addLayout(f.presetsLayout);
    f.line = new QFrame(panel);
    f.line->setObjectName(QStringLiteral("line"));
    f.line->setFrameShape(QFrame::HLine);
    f.line->setFrameShadow(QFrame::Plain);
    f.verticalLayout->addWidget(f.line);
    f.paramsLayout = new QVBoxLayout();
    f.paramsLayout->setObjectName(QString::fromLatin1(paramsBox));
    f.paramsLayout->setSpacing(2);
    f.paramsLayout->setContentsMargins(paramsMargins);
    f.verticalLayout->addLayout(f.paramsLayout);
    return f;
}

// ---- Brightness/Contrast

void Adj_BrightnessContrastUIPreset::Save(SettingsGroupRW& group) const
{
    const auto& p = as<Adjustment_BrightnessContrast>(*params).params;
    group.setValue(QStringLiteral("Brightness"), p.brightness);
    group.setValue(QStringLiteral("Contrast"), p.contrast);
}

void Adj_BrightnessContrastUIPreset::Load(const SettingsGroupRO& group)
{
    auto& p = as<Adjustment_BrightnessContrast>(*params).params;
    // A missing key gives 0, so values this record held before do not survive a load from an
    // incomplete group.
    p.brightness = group.value(QStringLiteral("Brightness"), 0.0).toDouble();
    p.contrast = group.value(QStringLiteral("Contrast"), 0.0).toDouble();
}

Adj_BrightnessContrastUI::Adj_BrightnessContrastUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}



void Adj_BrightnessContrastUI::SetupForm()
{
    // QMargins goes left, top, right, bottom, and Unset puts 9 in its place: the bar's box gets 7,
    // 0, 7, 9.
    form_ = setupCommon(this, "Adj_BrightnessContrastUIClass", QSize(200, 58), "verticalLayout_2",
                        QMargins(7, 0, 7, Unset), "verticalLayout_3", QMargins(7, 6, 7, 5));
    // The base class reaches the bar only through this pointer; without it start would skip the
    // preset connections and no name would be shown.
    SetPresetBar(form_.Presets);
    vBrightness_ = named<GUI::ParamDbl>(this, "vBrightness");
    vContrast_ = named<GUI::ParamDbl>(this, "vContrast");
    form_.paramsLayout->addWidget(vBrightness_);
    form_.paramsLayout->addWidget(vContrast_);
    retranslate();
    // Matches slots named on_object_signal against the children's object names, so it comes after
    // the widgets are named.
    QMetaObject::connectSlotsByName(this);
}

void Adj_BrightnessContrastUI::retranslate()
{
    // Before SetupForm there are no rows to label. Both rows are made together, so one test covers
    // them.
    if (!vBrightness_)
        return;
    vBrightness_->setText(translated("Adj_BrightnessContrastUIClass", "Brightness"));
    vContrast_->setText(translated("Adj_BrightnessContrastUIClass", "Contrast"));
}

void Adj_BrightnessContrastUI::ConnectWidgets()
{
    // Ranges come before the connections, so a value moved by setRange does not reach the change
    // slots.
    for (GUI::ParamDbl* row : {vBrightness_, vContrast_}) {
        row->setDecimals(1);
        row->setRange(-200.0, 200.0);
    }
    connect(vBrightness_, SIGNAL(valueChanged(double)), this, SLOT(OnBrightnessChanged(double)));
    connect(vContrast_, SIGNAL(valueChanged(double)), this, SLOT(OnContrastChanged(double)));
}

void Adj_BrightnessContrastUI::ShowParams()
{
    // Without the block a row could send its value back: if it rounded a stored 12.34 to its one
    // decimal, the slot would see 12.3, store that and turn the preset name to "Custom". The block
    // ends with the function.
    const SignalBlocker block({vBrightness_, vContrast_});
    const auto& p = as<Adjustment_BrightnessContrast>(GetParams()).params;
    vBrightness_->setValue(p.brightness);
    vContrast_->setValue(p.contrast);
}

void Adj_BrightnessContrastUI::OnBrightnessChanged(double b)
{
    auto& p = as<Adjustment_BrightnessContrast>(EditParams()).params;
    // ParametersChanged shows "Custom" whatever the value, so a repeated value has to stop here to
    // keep the preset's name on the bar.
    if (p.brightness == b)
        return;
    p.brightness = b;
    ParametersChanged();
}

void Adj_BrightnessContrastUI::OnContrastChanged(double c)
{
    auto& p = as<Adjustment_BrightnessContrast>(EditParams()).params;
    if (p.contrast == c)
        return;
    p.contrast = c;
    ParametersChanged();
}


// ---- Vibrance/Saturation

void Adj_VibranceSaturationUIPreset::Save(SettingsGroupRW& group) const
{
    // as casts without a check, so the record has to hold an Adjustment_VibranceSaturation;
    // another kind would be read as the wrong type.
    const auto& p = as<Adjustment_VibranceSaturation>(*params);
    group.setValue(QStringLiteral("Vibrance"), p.vibrance);
    group.setValue(QStringLiteral("Saturation"), p.saturation);
}

void Adj_VibranceSaturationUIPreset::Load(const SettingsGroupRO& group)
{
    auto& p = as<Adjustment_VibranceSaturation>(*params);
    p.vibrance = group.value(QStringLiteral("Vibrance"), 0.0).toDouble();
    p.saturation = group.value(QStringLiteral("Saturation"), 0.0).toDouble();
}

Adj_VibranceSaturationUI::Adj_VibranceSaturationUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}



void Adj_VibranceSaturationUI::SetupForm()
{
    form_ = setupCommon(this, "Adj_VibranceSaturationUIClass", QSize(200, 51), "verticalLayout_2",
                        QMargins(7, Unset, 7, Unset), "verticalLayout_3", QMargins(7, 6, 7, Unset));
    SetPresetBar(form_.Presets);
    vVibrance_ = named<GUI::ParamDbl>(this, "vVibrance");
    vSaturation_ = named<GUI::ParamDbl>(this, "vSaturation");
    form_.paramsLayout->addWidget(vVibrance_);
    form_.paramsLayout->addWidget(vSaturation_);
    // Sets the labels for the first time. A new text belongs in retranslate, so that a later call
    // can update it in another language.
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void Adj_VibranceSaturationUI::retranslate()
{
    if (!vVibrance_)
        return;
    vVibrance_->setText(translated("Adj_VibranceSaturationUIClass", "Vibrance"));
    vSaturation_->setText(translated("Adj_VibranceSaturationUIClass", "Saturation"));
}

void Adj_VibranceSaturationUI::ConnectWidgets()
{
    for (GUI::ParamDbl* row : {vVibrance_, vSaturation_}) {
        row->setDecimals(1);
        row->setRange(-100.0, 100.0);
    }
    connect(vVibrance_, SIGNAL(valueChanged(double)), this, SLOT(OnVibranceChanged(double)));
    connect(vSaturation_, SIGNAL(valueChanged(double)), this, SLOT(OnSaturationChanged(double)));
}

void Adj_VibranceSaturationUI::ShowParams()
{
    const SignalBlocker block({vVibrance_, vSaturation_});
    const auto& p = as<Adjustment_VibranceSaturation>(GetParams());
    vVibrance_->setValue(p.vibrance);
    vSaturation_->setValue(p.saturation);
}

void Adj_VibranceSaturationUI::OnVibranceChanged(double x)
{
    // Fetched anew at each call: the base class replaces the object on a preset or a reset, so a
    // stored reference could dangle.
    auto& p = as<Adjustment_VibranceSaturation>(EditParams());
    if (p.vibrance == x)
        return;
    p.vibrance = x;
    ParametersChanged();
}

void Adj_VibranceSaturationUI::OnSaturationChanged(double x)
{
    auto& p = as<Adjustment_VibranceSaturation>(EditParams());
    if (p.saturation == x)
        return;
    p.saturation = x;
    ParametersChanged();
}


// ---- Black & White

void Adj_BlackAndWhiteUIPreset::Save(SettingsGroupRW& group) const
{
    const auto& p = as<Adjustment_BlackAndWhite>(*params);
    // The fields are converted from float to double, which is exact, so the cast in Load gives the
    // same float back if the group keeps the double.
    group.setValue(QStringLiteral("Coloration"), double(p.coloration));
    group.setValue(QStringLiteral("Hue"), double(p.hue));
    group.setValue(QStringLiteral("Saturation"), double(p.saturation));
    // The weights go into an array of six elements, each with one key "V"; setArrayIndex picks the
    // element that the next setValue writes to.
    SettingsArrayRW array(group, QStringLiteral("MixerParams"), 6);
    for (int i = 0; i < 6; ++i) {
        array.setArrayIndex(i);
        array.setValue(QStringLiteral("V"), double(p.mixer[i]));
    }
}

void Adj_BlackAndWhiteUIPreset::Load(const SettingsGroupRO& group)
{
    // The adjustment's keys, directly in the preset's group; weights
    // without an element keep their values.
    auto& p = as<Adjustment_BlackAndWhite>(*params);
    p.coloration = float(group.value(QStringLiteral("Coloration"), 0.0).toDouble());
    p.hue = float(group.value(QStringLiteral("Hue"), 0.0).toDouble());
    p.saturation = float(group.value(QStringLiteral("Saturation"), 0.0).toDouble());
    SettingsArrayRO array(group, QStringLiteral("MixerParams"));
    // A stored size of 8 reads six weights and stays inside mixer, a size of 4 reads four, and a
    // negative one reads none.
    const int n = std::clamp(array.size(), 0, 6);
    for (int i = 0; i < n; ++i) {
        array.setArrayIndex(i);
        // An element that exists without its "V" gives 0.5, unlike a missing element.
        p.mixer[i] = float(array.value(QStringLiteral("V"), 0.5).toDouble());
    }
}

Adj_BlackAndWhiteUI::Adj_BlackAndWhiteUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}



void Adj_BlackAndWhiteUI::SetupForm()
{
    form_ = setupCommon(this, "Adj_BlackAndWhiteUIClass", QSize(478, 161), "verticalLayout_3",
                        QMargins(7, 0, 7, Unset), "verticalLayout_5", QMargins(7, Unset, 7, Unset));
    setMinimumSize(270, 0);
    SetPresetBar(form_.Presets);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    row->setContentsMargins(Unset, 5, Unset, Unset);
    vGrayMixer_ = named<GUI::GrayMixer>(this, "vGrayMixer");
    vGrayMixer_->setMinimumHeight(115);
    row->addWidget(vGrayMixer_);
    // The layouts are nested: wheelBox goes into row and row into paramsLayout, each owned by the
    // one it is added to, while the widgets remain children of the panel.
    auto* wheelBox = new QVBoxLayout();
    wheelBox->setObjectName(QStringLiteral("verticalLayout_2"));
    wheelBox->setSpacing(0);
    wheelBox->setContentsMargins(5, 1, 5, 1);
    vHueSat_ = named<GUI::HueSaturationWidget>(this, "vHueSat");
    vHueSat_->setMinimumHeight(50);
    wheelBox->addWidget(vHueSat_);
    row->addLayout(wheelBox);
    form_.paramsLayout->addLayout(row);
    auto* colorationBox = new QVBoxLayout();
    colorationBox->setObjectName(QStringLiteral("verticalLayout_6"));
    colorationBox->setSpacing(2);
    paramColoration_ = named<GUI::Param>(this, "paramColoration");
    paramColoration_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    colorationBox->addWidget(paramColoration_);
    form_.paramsLayout->addLayout(colorationBox);
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void Adj_BlackAndWhiteUI::retranslate()
{
    if (paramColoration_)
        paramColoration_->setText(translated("Adj_BlackAndWhiteUIClass", "Coloration"));
}

void Adj_BlackAndWhiteUI::ConnectWidgets()
{
    connect(vGrayMixer_, SIGNAL(changed()), this, SLOT(OnParameterChanged()));
    connect(vHueSat_, SIGNAL(changed()), this, SLOT(OnParameterChanged()));
    paramColoration_->setRange(0, 80);
    paramColoration_->hide();
}

void Adj_BlackAndWhiteUI::ShowParams()
{
    // A changed signal from here would reach OnParameterChanged, which has no test for equal
    // values and would show "Custom" for a preset just chosen.
    const SignalBlocker block({vGrayMixer_, vHueSat_, paramColoration_});
    const auto& p = as<Adjustment_BlackAndWhite>(GetParams());
    GUI::GrayMixer::Weights w;
    // Copies as many values as mixer has, so w needs at least that many; OnParameterChanged relies
    // on the reverse.
    std::copy(std::begin(p.mixer), std::end(p.mixer), w.begin());
    vGrayMixer_->setValues(w);
    vHueSat_->setValue({p.hue, p.saturation});
    paramColoration_->setValue(int(p.coloration));
}

void Adj_BlackAndWhiteUI::OnParameterChanged()
{
    auto& p = as<Adjustment_BlackAndWhite>(EditParams());
    // sender() tells which widget changed, so only its fields are written and the other's stay as
    // they are. It is null when the slot is called directly: then nothing is stored, but the name
    // still turns to "Custom". An unchanged value does that too, though the base class then
    // publishes nothing.
    if (sender() == vGrayMixer_) {
        const GUI::GrayMixer::Weights& w = vGrayMixer_->values();
        std::copy(w.begin(), w.end(), std::begin(p.mixer));
    } else if (sender() == vHueSat_) {
        const GUI::HueSaturationWidget::Value v = vHueSat_->value();
        p.hue = v.first;
        p.saturation = v.second;
    }
    ParametersChanged();
}


// ---- Threshold

void Adj_ThresholdUIPreset::Save(SettingsGroupRW& group) const
{
    WriteThresholdKey(as<Adjustment_Threshold>(*params).threshold, group);
}

void Adj_ThresholdUIPreset::Load(const SettingsGroupRO& group)
{
    ReadThresholdKey(as<Adjustment_Threshold>(*params).threshold, group);
}

Adj_ThresholdUI::Adj_ThresholdUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}



void Adj_ThresholdUI::SetupForm()
{
    form_ = setupCommon(this, "Adj_ThresholdUIClass", QSize(272, 178), "verticalLayout_2",
                        QMargins(7, Unset, 7, Unset), "verticalLayout_3", QMargins(7, 5, 7, Unset));
    SetPresetBar(form_.Presets);
    vImage_ = named<QLabel>(this, "vImage");
    // The histogram picture is 256 by 128; the 2 extra pixels each way leave room for a frame one
    // pixel wide.
    vImage_->setMinimumSize(258, 130);
    vImage_->setFrameShape(QFrame::Panel);
    vImage_->setScaledContents(true);
    form_.paramsLayout->addWidget(vImage_);
    auto* rowBox = new QVBoxLayout();
    rowBox->setObjectName(QStringLiteral("verticalLayout_4"));
    rowBox->setSpacing(2);
    rowBox->setContentsMargins(Unset, 5, Unset, Unset);
    vThreshold_ = named<GUI::Param>(this, "vThreshold");
    vThreshold_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rowBox->addWidget(vThreshold_);
    form_.paramsLayout->addLayout(rowBox);
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void Adj_ThresholdUI::retranslate()
{
    if (vThreshold_)
        vThreshold_->setText(translated("Adj_ThresholdUIClass", "Threshold"));
}

void Adj_ThresholdUI::ConnectWidgets()
{
    vThreshold_->setRange(0, 100);
    // start calls this before Started, so a new label is still bare and gets a first picture from
    // whatever histograms_ holds. The null test keeps an existing picture.
    if (vImage_->pixmap(Qt::ReturnByValue).isNull()) {
        QImage picture(256, 128, QImage::Format_ARGB32);
        GUI::drawHistogramImage(picture, histograms_, 0, false, Qt::white, Qt::black);
        vImage_->setPixmap(QPixmap::fromImage(picture));
    }
    connect(vThreshold_, SIGNAL(valueChanged(int)), this, SLOT(OnThresholdChanged(int)));
}

void Adj_ThresholdUI::ShowParams()
{
    const SignalBlocker block(vThreshold_);
    vThreshold_->setValue(as<Adjustment_Threshold>(GetParams()).threshold);
}

void Adj_ThresholdUI::Started()
{
    // Needs the workspace that start sets, so it cannot be done in the constructor. Changing the
    // threshold does not redraw the picture, which depends on the layer's input and not on the
    // parameter.
    UpdateHistogram();
}

void Adj_ThresholdUI::OnThresholdChanged(int v)
{
    auto& p = as<Adjustment_Threshold>(EditParams());
    if (p.threshold == v)
        return;
    p.threshold = v;
    ParametersChanged();
}

void Adj_ThresholdUI::UpdateHistogram()
{
    const DataStorage::PixelPlane& below = GetWorkSpace()->GetEditedLayerInput(2);
    // Sets shownChannel_ as well, so it has to run before the drawing, which is given that
    // channel.
    histograms_ = ThresholdHistograms(below, shownChannel_);
    // An empty input gives no histograms; clearing the label keeps the picture of an earlier input
    // from staying.
    if (below.size().width <= 0 || below.size().height <= 0) {
        vImage_->setPixmap(QPixmap());
        return;
    }
    QImage picture(256, 128, QImage::Format_ARGB32);
    GUI::drawHistogramImage(picture, histograms_, shownChannel_, false, Qt::white, Qt::black);
    vImage_->setPixmap(QPixmap::fromImage(picture));
}


// ---- Posterize

void Adj_PosterizeUIPreset::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Levels"), as<Adjustment_Posterize>(*params).levels);
}

void Adj_PosterizeUIPreset::Load(const SettingsGroupRO& group)
{
    // A missing key gives DefaultLevels, unlike the 0 used for brightness, contrast, vibrance and
    // saturation.
    as<Adjustment_Posterize>(*params).levels =
        group.value(QStringLiteral("Levels"), Adjustment_Posterize::DefaultLevels).toInt();
}

Adj_PosterizeUI::Adj_PosterizeUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}



void Adj_PosterizeUI::SetupForm()
{
    form_ = setupCommon(this, "Adj_PosterizeUIClass", QSize(200, 55), "verticalLayout_2",
                        QMargins(7, Unset, 7, Unset), "verticalLayout_3", QMargins(7, 5, 7, Unset));
    setWindowTitle(translated("Adj_PosterizeUIClass", "Posterize"));
    SetPresetBar(form_.Presets);
    vSample_ = named<GUI::Param>(this, "vSample");
    form_.paramsLayout->addWidget(vSample_);
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void Adj_PosterizeUI::retranslate()
{
    if (vSample_)
        vSample_->setText(translated("Adj_PosterizeUIClass", "Levels"));
}

void Adj_PosterizeUI::ConnectWidgets()
{
    {
        // A new minimum can move the row's current value. The block keeps that from being
        // announced, and the braces end it before the connection is made.
        const SignalBlocker block(vSample_);
        vSample_->setRange(Adjustment_Posterize::MinLevels, Adjustment_Posterize::MaxLevels);
    }
    connect(vSample_, SIGNAL(valueChanged(int)), this, SLOT(OnParameterChanged(int)));
}

void Adj_PosterizeUI::ShowParams()
{
    const SignalBlocker block(vSample_);
    vSample_->setValue(as<Adjustment_Posterize>(GetParams()).levels);
}

void Adj_PosterizeUI::OnParameterChanged(int value)
{
    if (sender() == vSample_)
        as<Adjustment_Posterize>(EditParams()).levels = value;
    ParametersChanged();
}


// ---- histograms

std::vector<Histogram> ThresholdHistograms(const DataStorage::PixelPlane& plane, int& shownChannel)
{
    std::vector<Histogram> out;
    // An empty plane is answered with channel 0 and an empty vector.
    shownChannel = 0;
    if (plane.size().width <= 0 || plane.size().height <= 0)
        return out;
    using namespace DataStorage;
    // Bits 1 to 12 are kept, so a plane with red, green, blue and a bit outside that range still
    // equals rgb below.
    const std::uint32_t colours = plane.channelMask() & 0x1ffe;
    const std::uint32_t rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    const std::uint32_t cmyk = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) |
                               channelBit(ChannelId_Yellow) | channelBit(ChannelId_Black);
    const std::uint32_t lab = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
    // RGB and CMYK need an exact match and also get a luminosity histogram; with one further
    // colour channel only the channels themselves are counted. Without colour channels the mask
    // 0x3e000 takes bits 13 to 17 instead.
    std::uint32_t counted = colours;
    if (colours == 0)
        counted = plane.channelMask() & 0x3e000;
    else if (colours == rgb || colours == cmyk)
        counted |= channelBit(HistogramData::LuminosityChannel);

    HistogramData histograms;
    histograms.Reset(counted);
    histograms.Calculate(plane, nullptr);
    // The histograms are copied out because the HistogramData object ends with this function.
    out.resize(std::size_t(histograms.GetCount()));
    for (int i = 0; i < histograms.GetCount(); ++i)
        out[std::size_t(i)] = histograms.GetHistogram(i);

    // The result is a channel id, not an index into out. RGB and CMYK show luminosity, gray its
    // only colour channel, Lab its L; another set shows the first histogram's channel, and an
    // empty result leaves 0.
    if (colours == rgb || colours == cmyk)
        shownChannel = HistogramData::LuminosityChannel;
    else if (colours == channelBit(ChannelId_Gray))
        shownChannel = ChannelId_Gray;
    else if (colours == lab)
        shownChannel = ChannelId_L;
    else if (!out.empty())
        shownChannel = out.front().channelId;
    return out;
}

// ---- registration

namespace {

// Turns a panel's constructor into a plain function of one common signature, whose address the
// registry can take. The panel comes without a parent, so the caller has to see to its deletion.
template <class Panel>
BaseAutomationUI* make(const AdjustLayer* layer)
{
    return new Panel(layer);
}

} // namespace

void RegisterAdjustmentPanels()
{
    // Each kind is given one maker, and a repeated call passes the same addresses again. A new
    // kind needs its line here and a panel whose constructor takes the layer.
    SetAdjustmentPanelMaker(AdjustmentType_BrightnessContrast, &make<Adj_BrightnessContrastUI>);
    SetAdjustmentPanelMaker(AdjustmentType_VibranceSaturation, &make<Adj_VibranceSaturationUI>);
    SetAdjustmentPanelMaker(AdjustmentType_BlackAndWhite, &make<Adj_BlackAndWhiteUI>);
    SetAdjustmentPanelMaker(AdjustmentType_Threshold, &make<Adj_ThresholdUI>);
    SetAdjustmentPanelMaker(AdjustmentType_Posterize, &make<Adj_PosterizeUI>);
    SetAdjustmentPanelMaker(AdjustmentType_Levels, &make<Adj_LevelsUI>);
    SetAdjustmentPanelMaker(AdjustmentType_Curves, &make<Adj_CurvesUI>);
    SetAdjustmentPanelMaker(AdjustmentType_HueSaturation, &make<Adj_HueSaturationUI>);
    SetAdjustmentPanelMaker(AdjustmentType_Exposure, &make<ExposureUI>);
    SetAdjustmentPanelMaker(AdjustmentType_SelectiveColor, &make<SelectiveColorUI>);
    SetAdjustmentPanelMaker(AdjustmentType_PhotoFilter, &make<PhotoFilterUI>);
    SetAdjustmentPanelMaker(AdjustmentType_ColorBalance, &make<ColorBalanceUI>);
    SetAdjustmentPanelMaker(AdjustmentType_GradientMapNoise, &make<GradientMapNoiseUI>);
    SetAdjustmentPanelMaker(AdjustmentType_GradientMapSolid, &make<GradientMapSolidUI>);
    SetAdjustmentPanelMaker(AdjustmentType_LUT3D, &make<Adj_LUT3D_UI>);
}

} // namespace Ilvex::Document
