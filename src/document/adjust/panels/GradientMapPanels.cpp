/*
 * Builds the property panels for a noise and a solid gradient map and stores their settings as
 * presets. SetupForm lays out the form, ConnectWidgets sets ranges and wires signals, and
 * ShowParams copies the values from GetParams into the widgets. In the other direction a widget
 * signal reaches a slot that takes the parameters from EditParams, writes the new value and calls
 * ParametersChanged; apart from the gradient reversal, the slots return early when nothing
 * differs. Where display code must not count as an edit, it blocks the signals of the widgets it
 * sets. The solid panel also loads and saves a gradient library in the program settings, separate
 * from the presets.
 */
#include "document/adjust/panels/GradientMapPanels.h"

#include "document/adjust/presets/PresetsUI.h"

#include "gui/IlvexDualParam.h"
#include "gui/IlvexSpinBox.h"
#include "gui/Param.h"
#include "gui/SignalBlocker.h"
#include "gui/gradient/GradientEdit.h"
#include "gui/gradient/GradientLibrary.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "style/widgets/WidgetUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Ilvex::Document {

namespace {

// A stored value shown in a row of whole numbers: rounded half away from
// zero; a value that is no finite number shows as the fallback.
int shownValue(double v, int fallback)
{
    // NaN and the infinities are caught first: clamp passes NaN through, and lround gives no
    // defined result for it.
    if (!std::isfinite(v))
        return fallback;
    // The clamp comes before the conversion because a 32-bit int ends near 2.1e9; a stored 1e12
    // therefore shows as 1000000000 instead of overflowing.
    return int(std::lround(std::clamp(v, -1e9, 1e9)));
}

// Tells a real edit from a repeated report of the same value. Percent values stored as hundredths
// lie 0.01 apart, far above the tolerance, so neighbouring steps never count as equal. A stored
// NaN is near nothing, because the comparison is false, and so the next edit replaces it.
bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

// The library of named gradients lives in the program's settings.
template <class F>
void withGradientSettings(F&& f)
{
    // Without an application object the callback is not run at all, so the library is neither
    // loaded nor saved.
    if (IlvexApplication* app = IlvexApplication::instance()) {
        // The group lives just for this block; the callback gets a reference and must not keep it.
        SettingsGroupRW group = app->settingsGroup(QStringLiteral("Gradient"));
        f(group);
    }
}

} // namespace

// ---- noise gradient map

void GradientMapNoiseUIPreset::Save(SettingsGroupRW& group) const
{
    // Writing and reading go through a matching pair of functions shared with the parameter type,
    // so a new noise parameter has to be added to both of them and not here.
    WriteGradientMapNoiseParams(as<Adjustment_GradientMapNoise>(*params).params, group);
}

void GradientMapNoiseUIPreset::Load(const SettingsGroupRO& group)
{
    ReadGradientMapNoiseParams(as<Adjustment_GradientMapNoise>(*params).params, group);
}

GradientMapNoiseUI::GradientMapNoiseUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}

void GradientMapNoiseUI::SetupForm()
{
    // The form is kept in a member because the layouts and the preset bar it returns are needed
    // for the rest of the setup.
    form_ = setupCommon(this, "GradientMapNoise", QSize(231, 187), "verticalLayout_2", QMargins(7, Unset, 7, Unset),
                        "verticalLayout_3", QMargins(7, 5, 7, 0));
    form_.paramsLayout->setSpacing(0);
    SetPresetBar(form_.Presets);

    auto* model = new QHBoxLayout();
    model->setObjectName(QStringLiteral("horizontalLayout"));
    model->setSpacing(2);
    model->setContentsMargins(7, 5, 7, Unset);
    label_ = named<QLabel>(this, "label");
    model->addWidget(label_);
    cbColorModelType_ = named<QComboBox>(this, "cbColorModelType");
    model->addWidget(cbColorModelType_);
    // Inserting at the index of paramsLayout puts the colour model row directly above the
    // parameter rows. If that layout were not found, the index would be -1 and Qt would append the
    // row at the end.
    form_.verticalLayout->insertLayout(form_.verticalLayout->indexOf(form_.paramsLayout), model);

    auto* ranges = new QVBoxLayout();
    ranges->setObjectName(QStringLiteral("verticalLayout_5"));
    ranges->setSpacing(6);
    ranges->setContentsMargins(Unset, 0, Unset, 5);
    const char* names[3] = {"vChannel1", "vChannel2", "vChannel3"};
    for (int i = 0; i < 3; ++i) {
        // The array index is the channel number used throughout the class: UpdateChannelCaptions,
        // UpdateControls and OnChannelChanged all rely on 0, 1 and 2 meaning vChannel1, vChannel2
        // and vChannel3.
        vChannels_[std::size_t(i)] = named<IlvexDualParam>(this, names[i]);
        vChannels_[std::size_t(i)]->setToolTip(QString());
        ranges->addWidget(vChannels_[std::size_t(i)]);
    }
    vRoughness_ = named<GUI::Param>(this, "vRoughness");
    ranges->addWidget(vRoughness_);
    form_.paramsLayout->addLayout(ranges);

    auto* seed = new QHBoxLayout();
    seed->setObjectName(QStringLiteral("horizontalLayout_2"));
    seed->setSpacing(2);
    seed->setContentsMargins(0, Unset, 0, 2);
    btnSeed_ = named<QPushButton>(this, "btnSeed");
    btnSeed_->setIconSize(QSize(0, 0));
    seed->addWidget(btnSeed_);
    seed->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sBoxSeed_ = named<IlvexSpinBox>(this, "sBoxSeed");
    seed->addWidget(sBoxSeed_);
    form_.paramsLayout->addLayout(seed);

    auto* switches = new QVBoxLayout();
    switches->setObjectName(QStringLiteral("verticalLayout_4"));
    switches->setSpacing(1);
    switches->setContentsMargins(Unset, 0, Unset, Unset);
    chDithering_ = named<QCheckBox>(this, "chDithering");
    chDithering_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    chDithering_->setIconSize(QSize(0, 0));
    switches->addWidget(chDithering_);
    vUseTransparency_ = named<QCheckBox>(this, "vUseTransparency");
    vUseTransparency_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    vUseTransparency_->setIconSize(QSize(16, 16));
    switches->addWidget(vUseTransparency_);
    form_.paramsLayout->addLayout(switches);

    // Needs the widgets above to exist. The combo box is still empty here, so its item texts are
    // set later, when ConnectWidgets adds the items.
    retranslate();
    // Qt matches slots named on_object_signal here. The slots this class declares do not follow
    // that pattern, so their wiring is the explicit list in ConnectWidgets.
    QMetaObject::connectSlotsByName(this);
}

namespace {

// The names stay untranslated here and are looked up through translated() each time, so a change
// of language can set them again. The index is the value of ColorModelType, so the order must not
// change without the stored values: 0 is RGB, 1 is HSB, 2 is LAB.
const char* const ModelNames[3] = {QT_TRANSLATE_NOOP("GradientMapNoise", "RGB"),
                                   QT_TRANSLATE_NOOP("GradientMapNoise", "HSB"),
                                   QT_TRANSLATE_NOOP("GradientMapNoise", "LAB")};

} // namespace

// Safe to call before SetupForm, while the widget pointers are still null. Afterwards it can be
// repeated at any time, since it sets texts and slider colours but no parameter values.
void GradientMapNoiseUI::retranslate()
{
    if (!cbColorModelType_)
        return;
    label_->setText(translated("GradientMapNoise", "Color model"));
    const char* titles[3] = {QT_TRANSLATE_NOOP("GradientMapNoise", "Channel1"),
                             QT_TRANSLATE_NOOP("GradientMapNoise", "Channel2"),
                             QT_TRANSLATE_NOOP("GradientMapNoise", "Channel3")};
    // These general titles are a fallback: UpdateChannelCaptions at the end replaces them with
    // letters such as "R:" for a known colour model, and they stay visible for an unknown one.
    for (int i = 0; i < 3; ++i)
        vChannels_[std::size_t(i)]->setText(translated("GradientMapNoise", titles[i]));
    vRoughness_->setText(translated("GradientMapNoise", "Roughness"));
    btnSeed_->setText(translated("GradientMapNoise", "Random Seed"));
    chDithering_->setText(translated("GradientMapNoise", "Dithering"));
    vUseTransparency_->setText(translated("GradientMapNoise", "Add transparency"));
    {
        const SignalBlocker block(cbColorModelType_);
        for (int i = 0; i < cbColorModelType_->count(); ++i) {
            bool ok = false;
            // The text follows the item's data and not its row, so it stays right if the rows are
            // ever reordered. An item without a usable number gets an empty text.
            const int data = cbColorModelType_->itemData(i).toInt(&ok);
            cbColorModelType_->setItemText(
                i, ok && data >= 0 && data < 3 ? translated("GradientMapNoise", ModelNames[data]) : QString());
        }
    }
    UpdateChannelCaptions();
}

// The connections come after the ranges and the combo box items, so setting those up cannot reach
// the slots and be taken for an edit.
void GradientMapNoiseUI::ConnectWidgets()
{
    for (IlvexDualParam* range : vChannels_) {
        range->setRange(0, 100);
        range->setMinGap(5);
    }
    vRoughness_->setRange(0, 100);
    sBoxSeed_->spinBox()->setRange(0, 1000);
    {
        const SignalBlocker block(cbColorModelType_);
        cbColorModelType_->clear();
        // Each item carries its model number as data; UpdateControls finds the row by it and
        // OnColorModelTypeActivated reads it back.
        for (int i = 0; i < 3; ++i)
            cbColorModelType_->addItem(translated("GradientMapNoise", ModelNames[i]), i);
        cbColorModelType_->setMaxVisibleItems(cbColorModelType_->count());
    }
    UpdateChannelCaptions();
    // activated and clicked are sent for the user's actions and not for setCurrentIndex or
    // setChecked. The signatures are plain strings matched at run time, so a mismatch compiles and
    // merely leaves the control unconnected.
    connect(cbColorModelType_, SIGNAL(activated(int)), this, SLOT(OnColorModelTypeActivated(int)));
    connect(sBoxSeed_, SIGNAL(valueChanged(int)), this, SLOT(OnSeedChanged()));
    connect(btnSeed_, SIGNAL(clicked()), this, SLOT(OnBtnRandomSeedClicked()));
    connect(vChannels_[0], SIGNAL(valueChanged(int, int)), this, SLOT(OnChannel1Changed(int, int)));
    connect(vChannels_[1], SIGNAL(valueChanged(int, int)), this, SLOT(OnChannel2Changed(int, int)));
    connect(vChannels_[2], SIGNAL(valueChanged(int, int)), this, SLOT(OnChannel3Changed(int, int)));
    connect(vRoughness_, SIGNAL(valueChanged(int)), this, SLOT(OnRoughnessChanged(int)));
    connect(vUseTransparency_, SIGNAL(clicked(bool)), this, SLOT(OnUseTransparencyChanged(bool)));
    connect(chDithering_, SIGNAL(clicked(bool)), this, SLOT(OnChDitheringChanged(bool)));
}

void GradientMapNoiseUI::ShowParams()
{
    UpdateChannelCaptions();
    UpdateControls();
}

// Sets the caption and slider colours of the three rows from the stored model, which therefore has
// to be written before this is called. It changes no range values.
void GradientMapNoiseUI::UpdateChannelCaptions()
{
    const int model = as<Adjustment_GradientMapNoise>(GetParams()).params.ColorModelType;
    // The model indexes the tables below, so a number outside 0 to 2 has to stop here; the rows
    // then keep the captions and colours they had.
    if (model < 0 || model > 2)
        return;
    static const char* const titles[3][3] = {
        {QT_TRANSLATE_NOOP("GradientMapNoise", "R:"), QT_TRANSLATE_NOOP("GradientMapNoise", "G:"),
         QT_TRANSLATE_NOOP("GradientMapNoise", "B:")},
        {QT_TRANSLATE_NOOP("GradientMapNoise", "H:"), QT_TRANSLATE_NOOP("GradientMapNoise", "S:"),
         QT_TRANSLATE_NOOP("GradientMapNoise", "B:")},
        {QT_TRANSLATE_NOOP("GradientMapNoise", "L:"), QT_TRANSLATE_NOOP("GradientMapNoise", "A:"),
         QT_TRANSLATE_NOOP("GradientMapNoise", "B:")}};
    const QColor black(0, 0, 0), white(255, 255, 255), red(255, 0, 0);
    // Indexed by model, then by channel, in step with the titles. The lists differ in length: the
    // hue row of model 1 has nine colours and begins and ends in the same red, as hue is a circle,
    // while the two LAB colour axes have four.
    const QList<QColor> colours[3][3] = {
        {{black, red}, {black, QColor(0, 255, 0)}, {black, QColor(0, 0, 255)}},
        {{QColor(255, 0, 0), QColor(249, 90, 97), QColor(255, 255, 0), QColor(0, 255, 0), QColor(0, 255, 255),
          QColor(0, 0, 255), QColor(128, 0, 128), QColor(255, 19, 213), QColor(255, 0, 0)},
         {white, red},
         {black, red}},
        {{black, white},
         {QColor(0, 217, 174), QColor(168, 172, 170), QColor(174, 170, 170), QColor(255, 5, 167)},
         {QColor(0, 181, 248), QColor(170, 172, 173), QColor(172, 170, 169), QColor(211, 168, 46)}},
    };
    for (int i = 0; i < 3; ++i) {
        IlvexDualParam* range = vChannels_[std::size_t(i)];
        range->setText(translated("GradientMapNoise", titles[model][i]));
        range->setGradientColors(colours[model][i]);
        range->update();
    }
}

void GradientMapNoiseUI::UpdateControls()
{
    const GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(GetParams()).params;
    {
        // The channel rows and the roughness row are not in this list, so their reports still
        // reach the slots.
        const SignalBlocker block({cbColorModelType_, sBoxSeed_, vUseTransparency_, chDithering_});
        // findData gives -1 for a model that has no item; the first row, RGB, is shown then, and
        // the stored number stays as it is.
        cbColorModelType_->setCurrentIndex(std::max(cbColorModelType_->findData(p.ColorModelType), 0));
        sBoxSeed_->setValue(p.Seed);
        vUseTransparency_->setChecked(p.UseTransparency);
        chDithering_->setChecked(p.Dithering);
        // The six ends are copied before any row is set, so a slot that answers one of the rows
        // cannot change what the following rows are given.
        const float ends[3][2] = {{p.Channel1Min, p.Channel1Max}, {p.Channel2Min, p.Channel2Max},
                                  {p.Channel3Min, p.Channel3Max}};
        // Fractions become percent: 0.25 and 0.75 show as 25 and 75. If an end is not a finite
        // number, the fallbacks 0 and 100 stand for the full range at that end.
        for (int i = 0; i < 3; ++i)
            vChannels_[std::size_t(i)]->setValues(shownValue(double(ends[i][0]) * 100.0, 0),
                                                  shownValue(double(ends[i][1]) * 100.0, 100));
    }
    // The row reports a shown value that differs from the stored one (50.4
    // shows and then stores 50).
    vRoughness_->setValue(shownValue(double(p.Roughness), 50));
}

std::uint32_t GradientMapNoiseUI::InvalidatedChannels(std::uint32_t documentChannels) const
{
    return documentChannels;
}

void GradientMapNoiseUI::OnColorModelTypeActivated(int index)
{
    GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(EditParams()).params;
    // The model comes from the item's data and not from the row index, the same number that
    // ModelNames and the caption tables are indexed by.
    const auto model = std::int32_t(cbColorModelType_->itemData(index).toUInt());
    // activated is also sent when the user picks the entry that is already current, which must not
    // count as a change.
    if (model == p.ColorModelType)
        return;
    // The ranges stay as they are; only their meaning changes.
    p.ColorModelType = model;
    // Has to follow the assignment, because the captions are read from the stored model.
    UpdateChannelCaptions();
    ParametersChanged();
}

// Serves both the spin box signal and the random button, so it reads the number from the box
// instead of taking it as an argument.
void GradientMapNoiseUI::OnSeedChanged()
{
    GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(EditParams()).params;
    const int seed = sBoxSeed_->value();
    if (seed == p.Seed)
        return;
    p.Seed = seed;
    ParametersChanged();
}

// Shared by the three channel slots, which pass 0, 1 or 2; the number is used as an index without
// a check. Both ends arrive together in percent, so 25 and 75 are stored as 0.25 and 0.75.
void GradientMapNoiseUI::OnChannelChanged(int channel, int val1, int val2)
{
    GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(EditParams()).params;
    // A table of pointers into the edited parameters, so one piece of code can write any of the
    // three pairs. It is valid for this call alone.
    float* ends[3][2] = {{&p.Channel1Min, &p.Channel1Max}, {&p.Channel2Min, &p.Channel2Max},
                         {&p.Channel3Min, &p.Channel3Max}};
    const float lower = float(val1) / 100.0f;
    const float upper = float(val2) / 100.0f;
    // Both ends must match to skip the update; moving one end of the range is enough to store the
    // pair.
    if (near(*ends[channel][0], lower) && near(*ends[channel][1], upper))
        return;
    *ends[channel][0] = lower;
    *ends[channel][1] = upper;
    ParametersChanged();
}

void GradientMapNoiseUI::OnChannel1Changed(int val1, int val2)
{
    OnChannelChanged(0, val1, val2);
}

void GradientMapNoiseUI::OnChannel2Changed(int val1, int val2)
{
    OnChannelChanged(1, val1, val2);
}

void GradientMapNoiseUI::OnChannel3Changed(int val1, int val2)
{
    OnChannelChanged(2, val1, val2);
}

// Roughness is stored on the row's own 0 to 100 scale, unlike the channel ends, which are
// fractions.
void GradientMapNoiseUI::OnRoughnessChanged(int value)
{
    GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(EditParams()).params;
    if (near(p.Roughness, float(value)))
        return;
    p.Roughness = float(value);
    ParametersChanged();
}

void GradientMapNoiseUI::OnUseTransparencyChanged(bool on)
{
    GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(EditParams()).params;
    if (on == p.UseTransparency)
        return;
    p.UseTransparency = on;
    ParametersChanged();
}

void GradientMapNoiseUI::OnChDitheringChanged(bool dithering)
{
    GradientMapNoiseParams& p = as<Adjustment_GradientMapNoise>(EditParams()).params;
    if (dithering == p.Dithering)
        return;
    p.Dithering = dithering;
    ParametersChanged();
}

void GradientMapNoiseUI::OnBtnRandomSeedClicked()
{
    // The process-wide generator, on the GUI thread only: the kernel draws
    // from a generator of its own.
    {
        const SignalBlocker block(sBoxSeed_);
        // The remainder is 0 to 999, so the seed drawn is 1 to 1000, within the range of the box;
        // 0 can be typed but is never drawn.
        sBoxSeed_->setValue(std::rand() % 1000 + 1);
    }
    // The box was silent, so the change is passed on here, once. If the draw repeats the current
    // seed, OnSeedChanged finds no difference and nothing is reported.
    OnSeedChanged();
}

// ---- solid gradient map

void GradientMapSolidUIPreset::Save(SettingsGroupRW& group) const
{
    const GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(*params).params;
    // Smoothness and GradientSmooth are separate keys although the panel's slots set both values
    // together; Load reads each for itself. The key names are the preset format, so renaming one
    // makes older presets fall back to its default.
    group.setValue(QStringLiteral("Smoothness"), p.Smoothness);
    group.setValue(QStringLiteral("UseAlpha"), p.UseAlpha);
    group.setValue(QStringLiteral("GradientSmooth"), p.Gradient.smooth);
    WriteGradientMapStops(p.Gradient.points, group);
}

void GradientMapSolidUIPreset::Load(const SettingsGroupRO& group)
{
    GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(*params).params;
    // A missing key yields the default given beside it: smoothness 100, no alpha, gradient
    // smoothness 100.
    p.Smoothness = group.value(QStringLiteral("Smoothness"), 100.0f).toFloat();
    p.UseAlpha = group.value(QStringLiteral("UseAlpha"), false).toBool();
    p.Gradient.smooth = group.value(QStringLiteral("GradientSmooth"), 100).toInt();
    // The stops sit in a nested group of their own, and MaxStops goes along as the limit for
    // reading them.
    ReadGradientMapStops(p.Gradient.points, SettingsGroupRO(group, QStringLiteral("gradientsPoints")),
                         Adjustment_GradientMapSolid::MaxStops);
}

GradientMapSolidUI::GradientMapSolidUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}

void GradientMapSolidUI::SetupForm()
{
    form_ = setupCommon(this, "GradientMapSolid", QSize(303, 160), "verticalLayout", QMargins(7, Unset, 7, Unset),
                        "verticalLayout_4", QMargins(7, 2, 7, 6));
    form_.verticalLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    SetPresetBar(form_.Presets);

    // Kept in a member because the row is still empty here: ConnectWidgets creates the reverse
    // button and the editor and adds them to it.
    gradientEditHLayout_ = new QHBoxLayout();
    gradientEditHLayout_->setObjectName(QStringLiteral("gradientEditHLayout"));
    gradientEditHLayout_->setSpacing(2);
    gradientEditHLayout_->setContentsMargins(7, 5, 7, Unset);
    form_.verticalLayout->addLayout(gradientEditHLayout_);

    auto* rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout_3"));
    rows->setSpacing(2);
    rows->setContentsMargins(7, 0, 7, Unset);
    vSmoothness_ = named<GUI::Param>(this, "vSmoothness");
    rows->addWidget(vSmoothness_);
    cbUseAlpha_ = named<QCheckBox>(this, "cbUseAlpha");
    cbUseAlpha_->setIconSize(QSize(0, 0));
    rows->addWidget(cbUseAlpha_);
    form_.verticalLayout->addLayout(rows);

    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void GradientMapSolidUI::retranslate()
{
    // The row pointer is null until SetupForm has run, and there is nothing to translate before
    // that.
    if (!vSmoothness_)
        return;
    vSmoothness_->setText(translated("GradientMapSolid", "Smoothness"));
    cbUseAlpha_->setText(translated("GradientMapSolid", "Use alpha gradient"));
}

// Also creates the library, the reverse button and the editor, so GetLibrary and GetEditor return
// null until this has run.
void GradientMapSolidUI::ConnectWidgets()
{
    vSmoothness_->setRange(0, 100);

    library_ = new GUI::GradientLibrary(this);
    library_->setMinimumSize(100, 100);
    form_.paramsLayout->addWidget(library_);
    reverse_ = named<QToolButton>(this, "reverseGradient");
    reverse_->setMinimumSize(28, 28);
    reverse_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A plain push button: each click reverses the gradient once more, and there is no on or off
    // state to show or store.
    reverse_->setCheckable(false);
    reverse_->setToolTip(translated("Gradient", "Reverse Gradient"));
    Style::setButtonSkin(reverse_, "DocumentFilters/Gradient/reverse_gradient", "ToolButton", QSize(-1, -1));
    editor_ = new GUI::GradientEdit(this);
    editor_->setMinimumSize(100, 29);
    editor_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gradientEditHLayout_->setSpacing(4);
    gradientEditHLayout_->setContentsMargins(7, 0, 7, 6);
    gradientEditHLayout_->addWidget(reverse_);
    gradientEditHLayout_->addWidget(editor_);

    connect(vSmoothness_, SIGNAL(valueChanged(int)), this, SLOT(OnSmoothnessChanged(int)));
    connect(cbUseAlpha_, SIGNAL(clicked(bool)), this, SLOT(OnAlphaBoxClicked(bool)));
    connect(editor_, SIGNAL(dataChanged()), this, SLOT(OnDataChanged()));
    connect(library_, SIGNAL(GradientSelected(int)), this, SLOT(OnLibraryItemChanged(int)));
    connect(library_, SIGNAL(LibraryChanged()), this, SLOT(SaveGradientGalleryState()));
    connect(reverse_, SIGNAL(clicked(bool)), this, SLOT(OnInverseChanged(bool)));

    // Comes last, when library_ exists and is connected, so signals sent while loading would
    // already reach the slots.
    withGradientSettings([this](SettingsGroupRW& group) { library_->load(group); });
}

void GradientMapSolidUI::ShowParams()
{
    const GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(GetParams()).params;
    // All four widgets are silenced because the editor and the library are set from the same
    // gradient; an answer from either would run an edit slot in the middle of the display.
    const SignalBlocker block({vSmoothness_, cbUseAlpha_, editor_, library_});
    vSmoothness_->setValue(shownValue(double(p.Smoothness), 100));
    cbUseAlpha_->setChecked(p.UseAlpha);
    editor_->setGradient(p.Gradient);
    library_->selectGradient(p.Gradient);
}

std::uint32_t GradientMapSolidUI::InvalidatedChannels(std::uint32_t documentChannels) const
{
    return documentChannels;
}

void GradientMapSolidUI::OnRestoreDefaults()
{
    const Adjustment::ptr_t defaults = DefaultsOf(GetParams());
    // EditParams is asked for only if something differs. The display, the name and the update
    // below follow in both cases.
    if (!defaults->IsEqual(GetParams()))
        as<Adjustment_GradientMapSolid>(EditParams()).params = as<Adjustment_GradientMapSolid>(*defaults).params;
    ShowParams();
    ShowPresetName(QStringLiteral("Default"));
    emit DefferedUpdate();
}

void GradientMapSolidUI::SaveGradientGalleryState()
{
    withGradientSettings([this](SettingsGroupRW& group) { library_->save(group); });
}

void GradientMapSolidUI::OnSmoothnessChanged(int v)
{
    GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(EditParams()).params;
    if (near(p.Smoothness, float(v)))
        return;
    p.Smoothness = float(v);
    // The row drives two values that must stay equal: 80 is stored as Smoothness 80.0 and as 80 in
    // the gradient. OnLibraryItemChanged compares both.
    p.Gradient.smooth = v;
    {
        // The editor keeps its own copy.
        const SignalBlocker block(library_);
        // The library is given the changed gradient so that its selection matches; blocked, as its
        // signal would lead back into OnLibraryItemChanged.
        library_->selectGradient(p.Gradient);
    }
    ParametersChanged();
}

void GradientMapSolidUI::OnAlphaBoxClicked(bool on)
{
    GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(EditParams()).params;
    if (on == p.UseAlpha)
        return;
    p.UseAlpha = on;
    ParametersChanged();
}

void GradientMapSolidUI::OnDataChanged()
{
    GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(EditParams()).params;
    // Compares the stops alone, so a report from the editor that moved no stop ends here.
    if (SameGradientStops(editor_->gradient.points, p.Gradient.points))
        return;
    // The stops only: the smoothness is the row's.
    p.Gradient.points = editor_->gradient.points;
    {
        const SignalBlocker block(library_);
        library_->selectGradient(p.Gradient);
    }
    ParametersChanged();
}

void GradientMapSolidUI::OnLibraryItemChanged(int id)
{
    GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(EditParams()).params;
    // A copy of the entry, so it stays unchanged while ShowParams works on the library below.
    const GradientData chosen = library_->gradientById(id);
    // The smoothness is compared in both places it is stored, so choosing an entry with the same
    // stops still brings the two values into line.
    if (SameGradientStops(chosen.points, p.Gradient.points) && chosen.smooth == p.Gradient.smooth &&
        p.Smoothness == float(chosen.smooth))
        return;
    p.Gradient.points = chosen.points;
    p.Gradient.smooth = chosen.smooth;
    p.Smoothness = float(chosen.smooth);
    // Refreshes the smoothness row and the editor, which have not heard of the choice. ShowParams
    // blocks signals, so the change is reported once, by the next line.
    ShowParams();
    ParametersChanged();
}

// Reversing takes two steps: swap the order of the stops, then mirror the positions. Stops at 0,
// 0.25 and 1 become 1, 0.25 and 0 in order, then 0, 0.75 and 1, so an ascending list stays
// ascending. There is no comparison, so even a symmetrical gradient is reported as changed.
void GradientMapSolidUI::OnInverseChanged(bool)
{
    GradientMapSolidParams& p = as<Adjustment_GradientMapSolid>(EditParams()).params;
    std::vector<GradientPoint>& points = p.Gradient.points;
    // j is one past the partner of i, which keeps the unsigned arithmetic from going below zero.
    // With three stops the pair 0 and 2 is swapped and the middle one stays; an empty or
    // single-stop list skips the loop.
    for (std::size_t i = 0, j = points.size(); i + 1 < j; ++i, --j)
        points[i].swap(points[j - 1]);
    for (GradientPoint& point : points)
        point.position = 1.0f - point.position;
    ShowParams();
    ParametersChanged();
}

} // namespace Ilvex::Document
