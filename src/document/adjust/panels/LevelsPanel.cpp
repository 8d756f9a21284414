/*
 * Edits levels per channel: a histogram view, two sliders, five number boxes, three eyedroppers
 * and an automatic correction all work on one map from channel id to levels, with currentChannel_
 * choosing the entry shown. Numbers typed in a box are not stored directly; they move a slider
 * handle, and the slider's signal stores the value and redraws the boxes. Eyedroppers and the
 * automatic correction write the map themselves and then ask for a deferred update. Code that
 * redraws widgets from the map blocks their signals, so that a redraw is not taken for an edit.
 * SetupForm() must run before ConnectWidgets(), which fills and connects the widgets it made.
 */
#include "document/adjust/panels/LevelsPanel.h"

#include "document/adjust/panels/ACCOptionsDlg.h"
#include "document/adjust/kinds/KindSupport.h"
#include "document/adjust/panels/DrawHistogramImage.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/adjust/widgets/FixedBoxFrame.h"
#include "document/effects/ChannelNames.h"
#include "document/layers/AdjustLayer.h"
#include "document/workspace/WorkSpace.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "dataview/tools/EyeDropperSession.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/PreviewRectTool.h"
#include "dataview/window/ImageWindow.h"
#include "gui/IlvexSpinBox.h"
#include "gui/RangeGradientSlider.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/widgets/WidgetUtils.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Ilvex::Document {

namespace {

// Bit n stands for channel id n, so this mask covers ids 1 to 12. Bit 0 is left out because id 0
// is the key of the composite entry, which is no real channel.
constexpr std::uint32_t ColourBits = 0x1ffe;
// Ids 2, 3 and 4. Code that needs the whole set compares for equality, so a document with just two
// of these channels gets no composite entry in the list.
constexpr std::uint32_t RGBBits = 0x1c;
constexpr std::uint32_t CMYKBits = 0x1e0;
constexpr std::uint32_t LabBits = 0xe00;
constexpr int ColorSumChannel = DataStorage::HistogramData::ColorSumChannel;

// The least distance the slot keeps between a dark and a light handle.
constexpr float HandleGap = 0.01f;
// The least distance between sampled black and white input points.
constexpr float PointGap = 16.0f / 255.0f;
// One less PointGap: a black point at this limit still leaves room for a white point at 239/255 +
// 16/255 = 1.
constexpr float BlackPointMax = 239.0f / 255.0f;

const char* const SettingsGroupName = "Filters/Parameters/Levels";

// Gives the slider position t of the midtone handle for which t, taken as a fraction of the dark
// to light span and raised to 1/gamma, equals one half. Between 0 and 1, gamma 1 gives 0.5 and
// gamma 2 gives 0.25. OnSliderChanged() holds the inverse, so both must change together.
float midtonePoint(float dark, float light, float gamma)
{
    return dark + std::exp2(-gamma) * (light - dark);
}

// The count of trailing zero bits is the lowest id in the set: 0x1e0 gives 5. An empty set is
// handled apart, since countr_zero(0) would give 32, which is no channel id.
int lowestChannel(std::uint32_t set)
{
    return set ? std::countr_zero(set) : Adj_LevelsUI::NoChannel;
}

bool anyNonIdentity(const LevelsParamsMap& map)
{
    return std::any_of(map.begin(), map.end(), [](const auto& e) { return !e.second.IsIdentity(); });
}

// The group keeps a pointer to its store, so the fallback store has to be static: a local one
// would be gone when the caller reads or writes through the returned group.
SettingsGroupRW autoSettings()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        return app->settingsGroup(QString::fromLatin1(SettingsGroupName));
    // No application (a tool without one): options live for the process.
    static SettingsMap store;
    return SettingsGroupRW(&store, QString::fromLatin1(SettingsGroupName));
}

// The maximum set here doubles as the scale between box and stored level: UpdateSpinBoxes()
// multiplies by it and OnParameterChanged() divides by it. Another range would change both
// directions at once.
IlvexSpinBox* levelBox(QWidget* parent, const char* name)
{
    auto* box = named<IlvexSpinBox>(parent, name);
    box->spinBox()->setRange(0, 255);
    return box;
}

} // namespace

// ---- parameters

void NormalizeLevelsParams(LevelsParamsMap& map, std::uint32_t channelSet)
{
    // Without any channel there is nothing to normalize against, so the map stays as it is,
    // identity entries included.
    if (channelSet == 0)
        return;
    const auto composite = map.find(0);
    // An active composite needs an entry for each channel of the set, so missing ones are added
    // with default values; try_emplace leaves existing entries alone. With set 0x1c and just key 0
    // in the map, the result has keys 0, 2, 3 and 4.
    if (composite != map.end() && !composite->second.IsIdentity()) {
        // Clearing the lowest set bit on each turn visits the channels in ascending order; the
        // other loops over channel sets work the same way.
        for (std::uint32_t rest = channelSet; rest; rest &= rest - 1)
            map.try_emplace(std::countr_zero(rest));
        return;
    }
    // With no active composite, identity entries carry no information and go, an identity
    // composite among them. erase() returns the next iterator, which keeps the loop valid.
    for (auto it = map.begin(); it != map.end();)
        it = it->second.IsIdentity() ? map.erase(it) : std::next(it);
}

// Each mask test asks whether bits outside one model are set, so part of a model is enough: 0x4
// alone counts as RGB. A mixture such as 0x24 fails every test and ends as unknown.
int LevelsColorModel(std::uint32_t w)
{
    // The empty set must be sorted out first, because it would pass the RGB test below, which
    // looks just for foreign bits.
    const std::uint32_t c = w & ColourBits;
    if (c == 0)
        return ColorSpace_Unknown;
    if ((w & 0x1fe2) == 0)
        return ColorSpace_RGB;
    if ((w & 0x11fe) == 0)
        return ColorSpace_LAB;
    if ((w & 0x1e1e) == 0)
        return ColorSpace_CMYK;
    if (c == 2)
        return ColorSpace_Gray;
    if (c == 0x1000)
        return ColorSpace_Indexed;
    return ColorSpace_Unknown;
}

// ---- preset

bool Adj_LevelsUIPreset::IsDefault() const
{
    // A preset without parameters is not a default one; a preset with an empty map is, because no
    // entry differs from identity.
    return params && !anyNonIdentity(as<Adjustment_Levels>(*params).params);
}

// The parameters must be set, as they are dereferenced unchecked; Load() has the same precondition
// and fills the existing object instead of making a new one.
void Adj_LevelsUIPreset::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("ColorSpace"), ColorSpace);
    WriteLevelsParams(as<Adjustment_Levels>(*params).params, group);
}

void Adj_LevelsUIPreset::Load(const SettingsGroupRO& group)
{
    LevelsParamsMap& map = as<Adjustment_Levels>(*params).params;
    // Clearing first keeps entries of an earlier load from mixing with the new ones. With
    // ColorSpace 0, also the fallback for a missing key, the map then simply stays empty, which
    // matches how MakePreset() marks a preset without entries.
    map.clear();
    ColorSpace = AdjustKinds::IntFromSetting(group.value(QStringLiteral("ColorSpace"), 0));
    if (ColorSpace != 0)
        ReadLevelsParams(map, group);
}

// ---- panel

Adj_LevelsUI::Adj_LevelsUI(const AdjustLayer* layer)
    : tAdjustPanel(layer), eyeDropper_(std::make_unique<DataView::EyeDropperTool>()),
      fixedBox_(std::make_unique<cFixedBoxFrame>()),
      session_(std::make_unique<DataView::EyeDropperSession>(eyeDropper_.get()))
{
    // The sample type has to be known to Qt's meta-type system before a queued connection can
    // carry it as an argument.
    qRegisterMetaType<DataStorage::ColorExchange>();
    // The frame is hidden on the session's own signal, so it goes away however the session ends,
    // and no caller of Stop() has to think of it.
    connect(session_.get(), &DataView::EyeDropperSession::ended, this, [this] {
        if (fixedBox_->IsShown())
            fixedBox_->Hide();
    });
}

Adj_LevelsUI::~Adj_LevelsUI()
{
    // The window must not keep a tool that goes with this panel.
    session_->Stop();
}

QToolButton* Adj_LevelsUI::GetActiveEyeDropperButton() const
{
    return qobject_cast<QToolButton*>(session_->Button());
}

// Returns a reference to one process-wide function object, so assigning to the result replaces the
// runner for all panels. It starts empty and is handed to RunAutoColorOptions() as it is.
std::function<int(ACCOptionsDlg&)>& Adj_LevelsUI::optionsDialogRunner()
{
    static std::function<int(ACCOptionsDlg&)> runner;
    return runner;
}

// Replaceable in the same way as the dialog runner, but with a working default that shows a modal
// message box; Preset_Validate() reports through it.
std::function<void(QWidget*, const QString&, const QString&)>& Adj_LevelsUI::criticalBox()
{
    static std::function<void(QWidget*, const QString&, const QString&)> box =
        [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        };
    return box;
}

// The constness of the calling method picks the overload: Current() reads through GetParams(),
// while OnSliderChanged() goes through EditParams() to write.
LevelsParamsMap& Adj_LevelsUI::Map() { return as<Adjustment_Levels>(EditParams()).params; }

const LevelsParamsMap& Adj_LevelsUI::Map() const { return as<Adjustment_Levels>(GetParams()).params; }

// Looks up without inserting, so showing a channel that has no entry gives default levels and
// leaves the map unchanged. The result is a copy; writers must go through Map().
LevelsParams Adj_LevelsUI::Current() const
{
    const auto it = Map().find(currentChannel_);
    return it == Map().end() ? LevelsParams() : it->second;
}

std::uint32_t Adj_LevelsUI::WorkingColours() const
{
    return GetWorkSpace() ? GetWorkSpace()->GetWorkingChannels() & ColourBits : 0;
}

int Adj_LevelsUI::GetColorModel() const
{
    return GetWorkSpace() ? LevelsColorModel(GetWorkSpace()->GetWorkingChannels()) : 0;
}

void Adj_LevelsUI::SetupForm()
{
    // The options are read from the settings at the first Auto.
    autoOptions_.Algorithm = 0;

    form_ = setupCommon(this, "Adj_LevelsUIClass", QSize(276, 349), "verticalLayout_6", QMargins(7, 0, 7, 1),
                        "verticalLayout", QMargins(7, 2, 7, Unset));
    form_.verticalLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    form_.paramsLayout->setSpacing(6);
    SetPresetBar(form_.Presets);

    label_2 = named<QLabel>(this, "label_2");
    label_2->setIndent(4);
    form_.paramsLayout->addWidget(label_2);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    label_3 = named<QLabel>(this, "label_3");
    horizontalLayout_3->addWidget(label_3);
    cbChannel_ = named<QComboBox>(this, "cbChannel");
    cbChannel_->setIconSize(QSize(0, 0));
    horizontalLayout_3->addWidget(cbChannel_);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form_.paramsLayout->addLayout(horizontalLayout_3);

    lblHistView_ = named<QLabel>(this, "lblHistView");
    lblHistView_->setFrameShape(QFrame::Panel);
    lblHistView_->setMinimumSize(258, 130);
    form_.paramsLayout->addWidget(lblHistView_);

    sliderIn_ = named<GUI::RangeGradientSlider>(this, "sliderIn");
    sliderIn_->setMinimumHeight(10);
    form_.paramsLayout->addWidget(sliderIn_);

    auto* horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(6);
    horizontalLayout_4->setContentsMargins(0, 0, 0, Unset);
    srcDark_ = levelBox(this, "srcDark");
    srcGamma_ = named<IlvexSpinBoxDbl>(this, "srcGamma");
    srcGamma_->spinBox()->setSingleStep(0.01);
    srcGamma_->spinBox()->setMaximum(9.99);
    srcLight_ = levelBox(this, "srcLight");
    horizontalLayout_4->addWidget(srcDark_);
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_4->addWidget(srcGamma_);
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_4->addWidget(srcLight_);
    form_.paramsLayout->addLayout(horizontalLayout_4);

    label_4 = named<QLabel>(this, "label_4");
    label_4->setIndent(4);
    form_.paramsLayout->addWidget(label_4);

    sliderOut_ = named<GUI::RangeGradientSlider>(this, "sliderOut");
    sliderOut_->setMinimumHeight(10);
    form_.paramsLayout->addWidget(sliderOut_);

    auto* horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(5);
    horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
    dstDark_ = levelBox(this, "dstDark");
    dstLight_ = levelBox(this, "dstLight");
    horizontalLayout_5->addWidget(dstDark_);
    horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_5->addWidget(dstLight_);
    form_.paramsLayout->addLayout(horizontalLayout_5);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(Unset, 0, Unset, Unset);
    btnWhitePoint_ = named<QToolButton>(this, "btnWhitePoint");
    btnGrayPoint_ = named<QToolButton>(this, "btnGrayPoint");
    btnBlackPoint_ = named<QToolButton>(this, "btnBlackPoint");
    for (QToolButton* b : {btnWhitePoint_, btnGrayPoint_, btnBlackPoint_}) {
        b->setCheckable(true);
        horizontalLayout->addWidget(b);
    }
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnAuto_ = named<QPushButton>(this, "btnAuto");
    btnAutoOptions_ = named<QPushButton>(this, "btnAutoOptions");
    for (QPushButton* b : {btnAuto_, btnAutoOptions_}) {
        b->setFocusPolicy(Qt::NoFocus);
        horizontalLayout->addWidget(b);
    }
    form_.paramsLayout->addLayout(horizontalLayout);

    setWindowTitle(translated("Adj_LevelsUIClass", "Levels"));
    retranslate();
    // Matches slots by object name, so it has to come after the widgets are created and named.
    QMetaObject::connectSlotsByName(this);
}

void Adj_LevelsUI::retranslate()
{
    // A language change can arrive before SetupForm() has made the labels; label_2 stands for all
    // of them because it is created first among the translated widgets.
    if (!label_2)
        return;
    label_2->setText(translated("Adj_LevelsUIClass", "Input levels"));
    label_3->setText(translated("Adj_LevelsUIClass", "Channel"));
    label_4->setText(translated("Adj_LevelsUIClass", "Output levels"));
    btnWhitePoint_->setToolTip(translated("Adj_LevelsUIClass", "Sample in image to set white point"));
    btnGrayPoint_->setToolTip(translated("Adj_LevelsUIClass", "Sample in image to set gray point"));
    btnBlackPoint_->setToolTip(translated("Adj_LevelsUIClass", "Sample in image to set black point"));
    btnAuto_->setText(translated("Adj_LevelsUIClass", "Auto"));
    btnAutoOptions_->setText(translated("Adj_LevelsUIClass", "Options..."));
}

const char* Adj_LevelsUI::PresetValidateSlot() const
{
    // The signature is matched as text at run time, so a renamed slot or changed parameter type
    // breaks the connection without a compile error. The types need their full namespaces here.
    return SLOT(Preset_Validate(bool, const Ilvex::Document::Presets::Preset*, bool&));
}

void Adj_LevelsUI::ConnectWidgets()
{
    // The channel list follows the working channels.
    const std::uint32_t c = WorkingColours();
    {
        const SignalBlocker block(cbChannel_);
        cbChannel_->clear();
        if (c == 0) {
            // With no working colours the list stays empty, and NoChannel makes OnSliderChanged()
            // and OnGetColor() leave the map alone.
            currentChannel_ = NoChannel;
        } else if (c == RGBBits || c == CMYKBits) {
            // The item data is the channel id, and 0 is the composite's. UpdateControls() and
            // OnChannelsChanged() go by this data, so the order and text of the rows are free to
            // change.
            cbChannel_->addItem(QString::fromLatin1(c == RGBBits ? "RGB" : "CMYK"), 0);
            currentChannel_ = Composite;
        } else {
            // Other sets have no composite row, so the lowest channel is shown first: 0x14 starts
            // at channel 2.
            currentChannel_ = lowestChannel(c);
        }
        for (std::uint32_t rest = c; rest; rest &= rest - 1) {
            const int id = std::countr_zero(rest);
            cbChannel_->addItem(QString::fromLatin1(ChannelIdName(id)), id);
        }
    }

    {
        const SignalBlocker block({sliderIn_, sliderOut_});
        sliderIn_->setPositions({0.0f, 0.0f, 0.0f});
        sliderIn_->setStopColors(0, Qt::black, Qt::white);
        sliderIn_->setStopColors(1, Qt::gray, Qt::black);
        sliderIn_->setStopColors(2, Qt::white, Qt::black);
        // The input handles keep their order, with the midtone between the two levels, while the
        // output handles may cross. Code that places input handles one at a time has to lift this
        // order for the moment, as UpdateControls() does.
        sliderIn_->setFreeOrder(false);
        sliderOut_->setPositions({0.0f, 0.0f});
        sliderOut_->setStopColors(0, Qt::black, Qt::white);
        sliderOut_->setStopColors(1, Qt::white, Qt::black);
        sliderOut_->setFreeOrder(true);
    }
    // Replaces the range left by SetupForm(). The lower limit stays above zero because
    // OnGetColor() and OnSliderChanged() clamp gamma to 0.1 or more as well.
    srcGamma_->spinBox()->setRange(0.1, 9.9);

    Style::setButtonSkin(btnWhitePoint_, "DocumentFilters/white-eyedropper", "None", QSize(-1, -1));
    Style::setButtonSkin(btnGrayPoint_, "DocumentFilters/gray-eyedropper", "None", QSize(-1, -1));
    Style::setButtonSkin(btnBlackPoint_, "DocumentFilters/black-eyedropper", "None", QSize(-1, -1));

    connect(cbChannel_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Adj_LevelsUI::OnChannelsChanged);
    for (IlvexSpinBox* box : {srcDark_, srcLight_, dstDark_, dstLight_})
        connect(box, &IlvexSpinBox::valueChanged, this, &Adj_LevelsUI::OnParameterChanged);
    connect(srcGamma_, &IlvexSpinBoxDbl::valueChanged, this, &Adj_LevelsUI::OnParameterChanged);
    connect(sliderIn_, &GUI::RangeGradientSlider::valueChanged, this, &Adj_LevelsUI::OnSliderChanged);
    connect(sliderOut_, &GUI::RangeGradientSlider::valueChanged, this, &Adj_LevelsUI::OnSliderChanged);
    for (QToolButton* b : {btnWhitePoint_, btnGrayPoint_, btnBlackPoint_})
        session_->AddButton(b);
    connect(btnWhitePoint_, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    connect(btnBlackPoint_, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    // A gray point balances several channels against each other, so the button works just for a
    // full RGB or CMYK set and is disabled otherwise.
    if (c == RGBBits || c == CMYKBits)
        connect(btnGrayPoint_, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    else
        btnGrayPoint_->setEnabled(false);
    connect(eyeDropper_.get(), &DataView::EyeDropperTool::mousePress, this, &Adj_LevelsUI::OnGetColor);
    connect(btnAuto_, &QPushButton::clicked, this, &Adj_LevelsUI::OnAutoBtns);
    connect(btnAutoOptions_, &QPushButton::clicked, this, &Adj_LevelsUI::OnAutoBtns);

    // Lowers the minimum width from SetupForm() so the label can shrink with the panel; the event
    // filter then redraws the histogram at the new size.
    lblHistView_->setMinimumSize(3, 130);
    lblHistView_->installEventFilter(this);
}

// Prefers the first entry that changes something, so a stored adjustment or preset opens on a
// channel where its effect can be seen. If all are identity the first entry is taken, and an empty
// map keeps the channel already shown.
void Adj_LevelsUI::ChooseChannelFromMap()
{
    const LevelsParamsMap& map = Map();
    if (map.empty())
        return;
    const auto it = std::find_if(map.begin(), map.end(), [](const auto& e) { return !e.second.IsIdentity(); });
    currentChannel_ = it != map.end() ? it->first : map.begin()->first;
}

void Adj_LevelsUI::ShowParams() { UpdateControls(); }

// The channel is chosen first because both the controls and the histogram depend on it. The sample
// plane must be refreshed before the histograms are counted from it.
void Adj_LevelsUI::Started()
{
    ChooseChannelFromMap();
    UpdateControls();
    samplePlane_.Refresh(*GetWorkSpace(), GetLayer()->id);
    UpdateHistograms(samplePlane_.Plane());
}

void Adj_LevelsUI::PresetActivated()
{
    ChooseChannelFromMap();
    UpdateControls();
    ShowHistogram();
}

void Adj_LevelsUI::UpdateSpinBoxes()
{
    // The boxes show rounded values. Unblocked, a stored 0.5 would be shown as 128 and come back
    // as 128/255, about 0.502, changing the parameters by merely displaying them.
    const SignalBlocker block({srcDark_, srcLight_, dstDark_, dstLight_, srcGamma_});
    const LevelsParams p = Current();
    const auto level = [](IlvexSpinBox* box, float v) {
        box->setValue(int(std::lround(v * float(box->spinBox()->maximum()))));
    };
    level(srcDark_, p.SrcDark);
    level(srcLight_, p.SrcLight);
    level(dstDark_, p.DstDark);
    level(dstLight_, p.DstLight);
    srcGamma_->setValue(double(p.Gamma));
}

void Adj_LevelsUI::UpdateControls()
{
    UpdateSpinBoxes();
    {
        const SignalBlocker block(cbChannel_);
        // findData() gives -1 for an id that has no row; the first row is shown then.
        const int index = cbChannel_->findData(currentChannel_);
        cbChannel_->setCurrentIndex(index < 0 ? 0 : index);
    }
    const LevelsParams p = Current();
    const auto place = [](GUI::RangeGradientSlider* slider, std::initializer_list<float> positions) {
        const SignalBlocker block(slider);
        const bool freeOrder = slider->freeOrder();
        // Handles are placed one after another, so a new position can lie beyond a neighbour that
        // has not moved yet: from all zeros, a dark level of 0.2 would be stopped by the midtone
        // still at 0. The former order setting is restored afterwards.
        slider->setFreeOrder(true);
        int i = 0;
        for (float v : positions)
            slider->setPosition(i++, v);
        slider->setFreeOrder(freeOrder);
    };
    place(sliderIn_, {p.SrcDark, midtonePoint(p.SrcDark, p.SrcLight, p.Gamma), p.SrcLight});
    place(sliderOut_, {p.DstDark, p.DstLight});
}

// Takes the plane to sample and count from, which may be the panel's own, as in Started(). The
// check by address avoids setting that plane from itself.
void Adj_LevelsUI::UpdateHistograms(const DataStorage::PixelPlane& input)
{
    if (&input != &samplePlane_.Plane())
        samplePlane_.Set(input);
    if (input.size().width <= 0 || input.size().height <= 0 || input.channelMask() == 0) {
        // The input may be this very plane, so nothing in this branch reads it after the clear.
        samplePlane_.Clear();
        // Nothing left to pick from.
        session_->Stop();
        eyeDropper_->SetSamplePlane(nullptr);
        histograms_.clear();
        ShowHistogram();
        return;
    }
    eyeDropper_->SetSamplePlane(samplePlane_.SamplePlane());
    // For a full RGB or CMYK set one more histogram, the sum over the colours, is requested to
    // serve the composite view.
    std::uint32_t set = GetWorkSpace() ? GetWorkSpace()->GetWorkingChannels() & ColourBits : 0;
    if (set == RGBBits || set == CMYKBits)
        set |= 1u << ColorSumChannel;
    // Bins are counted once and kept; later inputs renew just the sample plane, until an empty
    // input clears the histograms.
    if (!histograms_.empty())
        return;
    DataStorage::HistogramData data;
    data.Reset(set);
    data.Calculate(input, nullptr);
    histograms_.resize(std::size_t(data.GetCount()));
    for (int i = 0; i < data.GetCount(); ++i) {
        histograms_[std::size_t(i)] = data.GetHistogram(i);
        // The sum histogram gets the composite's id, so ShowHistogram() can look up every view by
        // currentChannel_ alone.
        if (histograms_[std::size_t(i)].channelId == ColorSumChannel)
            histograms_[std::size_t(i)].SetChannelId(Composite);
    }
    ShowHistogram();
}

void Adj_LevelsUI::ShowHistogram()
{
    if (!lblHistView_)
        return;
    // Images are cached per channel. The lookup inserts a null image for a new channel, and as
    // long as it stays null each call tries to draw it again.
    QImage& image = histogramImages_[currentChannel_];
    if (image.isNull()) {
        const int frame = lblHistView_->frameWidth();
        // The frame takes its width on both sides: a label 258 wide with a frame of 1 leaves 256
        // pixels.
        const QSize size(lblHistView_->width() - 2 * frame, lblHistView_->height() - 2 * frame);
        const auto found = std::find_if(histograms_.begin(), histograms_.end(),
                                        [this](const Histogram& h) { return h.channelId == currentChannel_; });
        // A label without room resamples to no bins: nothing to draw.
        if (found != histograms_.end() && !found->bins.empty() && size.width() > 0 && size.height() > 0)
            image = DrawHistogramImage(*found, size, Qt::black);
        // Full ink on the left.
        if (WorkingColours() == CMYKBits && !image.isNull())
            image = image.mirrored(true, false);
    }
    lblHistView_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool Adj_LevelsUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblHistView_ && event->type() == QEvent::Resize) {
        // The cached images were drawn for the old label size, so those of all channels are
        // dropped, not just the one shown.
        histogramImages_.clear();
        ShowHistogram();
    }
    // False lets the label handle the event itself too; true would swallow its resize.
    return false;
}

void Adj_LevelsUI::OnChannelsChanged(int)
{
    currentChannel_ = cbChannel_->currentData().toInt();
    ShowHistogram();
    UpdateControls();
}

// Turns a typed number into a handle position and leaves storing to OnSliderChanged(). With the
// light handle at 0.5, typing 200 as dark level gives 0.784, is limited to 0.5, is then kept a
// step away at 0.49, and the box is rewritten to 125.
void Adj_LevelsUI::OnParameterChanged()
{
    QObject* from = sender();
    const auto fraction = [](IlvexSpinBox* box) {
        return float(box->value()) / float(box->spinBox()->maximum());
    };
    // A typed input level moves its handle past the midtone handle, up to
    // the other level's handle (where the slot keeps them a step apart);
    // with the slider's own order the midtone would stop it.
    const auto moveInput = [this](int stop, float v) {
        const bool freeOrder = sliderIn_->freeOrder();
        sliderIn_->setFreeOrder(true);
        sliderIn_->setPosition(stop, v);
        sliderIn_->setFreeOrder(freeOrder);
    };
    if (from == srcDark_)
        moveInput(0, std::min(fraction(srcDark_), sliderIn_->position(2)));
    else if (from == srcLight_)
        moveInput(2, std::max(fraction(srcLight_), sliderIn_->position(0)));
    else if (from == dstDark_)
        sliderOut_->setPosition(0, fraction(dstDark_));
    else if (from == dstLight_)
        sliderOut_->setPosition(1, fraction(dstLight_));
    else if (from == srcGamma_)
        sliderIn_->setPosition(1, midtonePoint(sliderIn_->position(0), sliderIn_->position(2),
                                               float(srcGamma_->value())));
    ShowPresetName(QStringLiteral("Custom"));
}

// The one place where levels and gamma from sliders and boxes enter the map. p is the handle's new
// position and may still be corrected before it is stored.
void Adj_LevelsUI::OnSliderChanged(int stop, float p)
{
    auto* slider = qobject_cast<GUI::RangeGradientSlider*>(sender());
    if (!slider || currentChannel_ == NoChannel)
        return;
    // The setPosition() calls below would otherwise signal again and re-enter this slot.
    const SignalBlocker block(slider);
    // Creates the entry with default levels when the channel is edited for the first time.
    LevelsParams& e = Map()[currentChannel_];
    // A handle pushed onto its partner is kept a step away. Levels stay in
    // 0..1, which the stored form requires.
    const auto keepApart = [&](bool below, float other) {
        // With the light level at 0.5, a dark handle dropped at 0.495 is closer than 0.01 and goes
        // to 0.485. The clamp wins over the gap at the ends of the range, so both levels can still
        // meet at 0 or 1.
        if (below ? other - p < HandleGap : p - other < HandleGap) {
            p = std::clamp(below ? p - HandleGap : p + HandleGap, 0.0f, 1.0f);
            slider->setPosition(stop, p);
        }
    };
    if (slider == sliderIn_) {
        if (stop == 0 || stop == 2) {
            if (stop == 0) {
                keepApart(true, e.SrcLight);
                e.SrcDark = p;
            } else {
                keepApart(false, e.SrcDark);
                e.SrcLight = p;
            }
            // Gamma is kept when a level moves, so the midtone handle has to follow: dark 0.2,
            // light 1 and gamma 1 put it at 0.6.
            slider->setPosition(1, midtonePoint(slider->position(0), slider->position(2), e.Gamma));
        } else if (stop == 1) {
            // Inverse of midtonePoint(): a handle at 0.25 between 0 and 1 gives gamma 2. On the
            // dark level the logarithm is infinite and the clamp makes it 10; on the light level
            // it is 0 and becomes 0.1.
            const float g = -std::log2((p - e.SrcDark) / (e.SrcLight - e.SrcDark));
            // No midtone between handles on one point, or left of black.
            if (!std::isnan(g))
                e.Gamma = std::clamp(g, 0.1f, 10.0f);
        }
    } else if (slider == sliderOut_) {
        if (stop == 0) {
            keepApart(true, e.DstLight);
            e.DstDark = p;
        } else if (stop == 1) {
            keepApart(false, e.DstDark);
            e.DstLight = p;
        }
    }
    UpdateSpinBoxes();
    ParametersChanged();
}

// ---- eyedroppers

void Adj_LevelsUI::OnEyeDropperBtns()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    // Must be read before Toggle(), which changes it. Changing from one eyedropper to another is
    // no new start, so the frame is not shown a second time.
    const bool starts = !session_->IsActive();
    session_->SetPopupHost(parentWidget());
    session_->Toggle(GetWorkSpace() ? GetWorkSpace()->GetImageWindow() : nullptr, button);
    // The preview area stays visible while the eyedropper stands in for
    // the preview tool.
    if (starts && session_->IsActive())
        if (auto* preview = dynamic_cast<DataView::PreviewRectTool*>(session_->ReplacedTool());
            preview && preview->IsEnabled() && preview->GetFrameMarker().IsVisible())
            fixedBox_->Show(session_->Window(), preview->GetRect());
}

void Adj_LevelsUI::Finishing()
{
    session_->Stop();
}

void Adj_LevelsUI::OnGetColor(DataStorage::ColorExchange sample)
{
    if (QWidget* parent = parentWidget())
        QTimer::singleShot(0, parent, SLOT(Activate()));
    WorkSpace* ws = GetWorkSpace();
    // A pick outside an open transaction must not touch the parameters.
    if (!ws || !ws->IsTransactionOpen())
        return;

    const int model = GetColorModel();
    // For Lab the sample is converted with all three channels even if fewer are working, so L is
    // present to read.
    const std::uint32_t colours = model == ColorSpace_LAB ? LabBits : WorkingColours();
    QToolButton* const active = GetActiveEyeDropperButton();
    if (colours != 0 && currentChannel_ != NoChannel && active) {
        const DataStorage::PixelFormat format(colours, DataStorage::ChannelType_Float);
        float pixel[16] = {};
        sample.ToPixel(format, CMM::cProfile::ptr_t(), pixel, DataStorage::sXFormOptions());
        // Samples in ascending channel order.
        const auto v = [&](int id) { return pixel[std::popcount(colours & ((1u << id) - 1u))]; };
        LevelsParamsMap& map = Map();

        if (active == btnBlackPoint_ || active == btnWhitePoint_) {
            const bool black = active == btnBlackPoint_;
            const auto pointRule = [&](int id) {
                LevelsParams& e = map[id];
                if (black) {
                    // The opposite point gives way to the sampled one. A black sample of 200/255
                    // with the light level at 0.5 moves the light level to 216/255; a white sample
                    // under 16/255 is raised to that, which keeps the dark level at 0 or above.
                    e.SrcDark = std::min(v(id), BlackPointMax);
                    e.SrcLight = e.SrcLight < e.SrcDark + PointGap ? e.SrcDark + PointGap : std::min(e.SrcLight, 1.0f);
                } else {
                    e.SrcLight = std::max(v(id), PointGap);
                    e.SrcDark = e.SrcDark < 0.0f ? 0.0f : std::min(e.SrcDark, e.SrcLight - PointGap);
                }
            };
            if (model == ColorSpace_RGB) {
                // The composite is reset so that the sampled points in the single channels are the
                // sole correction, instead of adding to an earlier composite one.
                map[Composite] = LevelsParams();
                for (std::uint32_t rest = colours; rest; rest &= rest - 1)
                    pointRule(std::countr_zero(rest));
            } else if (model == ColorSpace_CMYK) {
                // Black is set on its own, when it is the channel shown; from other views the
                // three inks are set together and black keeps its levels.
                if (currentChannel_ == ChannelId_Black)
                    pointRule(ChannelId_Black);
                else
                    for (std::uint32_t rest = colours & ~(1u << ChannelId_Black); rest; rest &= rest - 1)
                        pointRule(std::countr_zero(rest));
            } else {
                const int from = model == ColorSpace_LAB ? ChannelId_L : currentChannel_;
                if (colours & (1u << from)) {
                    LevelsParams& e = map[currentChannel_];
                    (black ? e.SrcDark : e.SrcLight) = v(from);
                }
            }
        } else if (active == btnGrayPoint_ && (model == ColorSpace_RGB || model == ColorSpace_CMYK)) {
            float sum = 0.0f;
            for (std::uint32_t rest = colours; rest; rest &= rest - 1)
                sum += v(std::countr_zero(rest)) * v(std::countr_zero(rest));
            // The common target is the root mean square of the channels: 0.6, 0.5 and 0.4 give
            // about 0.507.
            const float g = std::sqrt(sum / float(std::popcount(colours)));
            for (std::uint32_t rest = colours; rest; rest &= rest - 1) {
                const int id = std::countr_zero(rest);
                LevelsParams& e = map[id];
                const float inWidth = e.SrcLight - e.SrcDark;
                const float outWidth = e.DstLight - e.DstDark;
                // Input or output points on one spot give no midtone: keep
                // the gamma (0 / 0 would otherwise survive the clamp as NaN).
                if (inWidth <= 1e-6f || outWidth <= 1e-6f)
                    continue;
                const float tIn = (v(id) - e.SrcDark) / inWidth;
                const float tOut = (g - e.DstDark) / outWidth;
                // Solves tIn to the power 1/gamma = tOut. With default levels, a sample of 0.6 and
                // the target 0.507 give a gamma of about 0.75. Equal values need no correction,
                // values at or below 0 have no logarithm, and a target of 1 would divide by zero,
                // so these cases get gamma 1.
                if (std::fabs(tIn - tOut) <= 1e-6f || tIn <= 0.0f || tOut <= 0.0f || std::fabs(tOut - 1.0f) <= 1e-6f)
                    e.Gamma = 1.0f;
                else
                    e.Gamma = std::clamp(std::log(tIn) / std::log(tOut), 0.1f, 9.9f);
            }
        }
    }
    ShowPresetName(QStringLiteral("Custom"));
    UpdateControls();
    // UpdateControls() moves the widgets with their signals blocked, so the update has to be
    // requested here.
    emit DefferedUpdate();
}

// ---- automatic correction

void Adj_LevelsUI::OnAutoBtns()
{
    SettingsGroupRW group = autoSettings();
    // Loads the settings once; later clicks use the options held by the panel.
    if (autoOptions_.Algorithm == 0)
        AutoColorOptions::Load(group, autoOptions_);
    if (sender() == btnAuto_) {
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
    } else if (sender() == btnAutoOptions_) {
        // The lambda lets the dialog's options be applied to the map while it is open. After a
        // refusal the controls are redrawn from what the map holds by then.
        const bool accepted = RunAutoColorOptions(
            this, autoOptions_, group, Map(), [this](const AutoColorOptions& o) { ApplyAutoCorrection(o); },
            optionsDialogRunner());
        if (!accepted)
            UpdateControls();
        emit DefferedUpdate();
    }
}

void Adj_LevelsUI::OnGetAutoLevelsParams()
{
    // The same slot serves two callers: sent by an options dialog it takes the options being
    // edited there, and called for the Auto button the cast gives null and the panel's own options
    // apply.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    ApplyAutoCorrection(dialog ? dialog->options() : autoOptions_);
}

void Adj_LevelsUI::ApplyAutoCorrection(const AutoColorOptions& options)
{
    // Works from the histograms counted by UpdateHistograms() and writes straight into the working
    // map.
    ComputeAutoCorrection(options, ColourBits & (GetWorkSpace() ? GetWorkSpace()->GetWorkingChannels() : 0),
                          histograms_, Map());
    if (currentChannel_ != Composite)
        UpdateControls();
    ShowPresetName(QStringLiteral("Custom"));
    emit DefferedUpdate();
}

// ---- protocol departures

void Adj_LevelsUI::PreparePublished(Adjustment& published) const
{
    NormalizeLevelsParams(as<Adjustment_Levels>(published).params, WorkingColours());
}

// Decides by the panel's current map and ignores its argument: if all entries are identity, there
// is no change worth a command.
bool Adj_LevelsUI::RecordsCommand(const Adjustment&) const { return anyNonIdentity(Map()); }

Presets::Preset::ptr_t Adj_LevelsUI::MakePreset(const Adjustment& params) const
{
    auto* copy = new Adjustment_Levels;
    for (const auto& [id, e] : as<Adjustment_Levels>(params).params)
        if (!e.IsIdentity())
            copy->params[id] = e;
    auto* preset = new Adj_LevelsUIPreset(Adjustment::ptr_t(copy));
    // The colour model is stored so that Preset_Validate() can refuse the preset in a document of
    // another model; its channel ids would mean nothing there.
    preset->ColorSpace = copy->params.empty() ? 0 : GetColorModel();
    return Presets::Preset::ptr_t(preset);
}

// The answer goes out through valid. A null preset or one of another panel's type fails the cast
// and is invalid; silence suppresses just the message, not the verdict.
void Adj_LevelsUI::Preset_Validate(bool silence, const Presets::Preset* preset, bool& valid)
{
    const auto* p = dynamic_cast<const Adj_LevelsUIPreset*>(preset);
    // A preset without entries (ColorSpace 0) suits every document.
    valid = p && (p->ColorSpace == 0 || p->ColorSpace == GetColorModel());
    if (!valid && !silence)
        criticalBox()(this, QCoreApplication::applicationName(),
                      translated("DocumentFilters", "Incompatible Color Space"));
}

} // namespace Ilvex::Document
