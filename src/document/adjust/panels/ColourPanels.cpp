/*
 * Builds and drives the panels for Selective Color, Photo Filter and Color Balance, and saves and
 * loads their preset records. SetupForm creates the widgets, ConnectWidgets gives them ranges and
 * connections, and ShowParams copies the parameters into them. A user's change runs the other way:
 * a slot reads the widgets, writes through EditParams and then calls ParametersChanged. ShowParams
 * must not come back as an edit, so it blocks signals or, for one check box, relies on a signal
 * that setChecked does not emit. Captions are set in retranslate, which can run again after the
 * form is built.
 */
#include "document/adjust/panels/ColourPanels.h"

#include "document/adjust/kernels/PhotoFilterKernel.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "gui/ColorButton.h"
#include "gui/Param.h"
#include "gui/SignalBlocker.h"
#include "kernel/Settings.h"
#include "style/widgets/WidgetUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace Ilvex::Document {

namespace {

// The spacer has no owner until a layout takes it with addItem. Its expanding width uses up free
// room, so the widgets added before it stay together at the start of the row.
QSpacerItem* horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The spacing is passed on even when it is -1, which makes a Qt box layout take its spacing from
// the style or the parent layout. The box has no parent yet: the caller has to add it to a layout,
// which then owns it.
QHBoxLayout* hbox(const char* name, int spacing, QMargins margins)
{
    auto* box = new QHBoxLayout();
    box->setObjectName(QString::fromLatin1(name));
    box->setSpacing(spacing);
    box->setContentsMargins(margins);
    return box;
}

QVBoxLayout* vbox(const char* name, int spacing, QMargins margins)
{
    auto* box = new QVBoxLayout();
    box->setObjectName(QString::fromLatin1(name));
    // A negative spacing leaves the default of the new layout alone; the inner boxes of the Color
    // Balance tabs pass -1 for this.
    if (spacing >= 0)
        box->setSpacing(spacing);
    box->setContentsMargins(margins);
    return box;
}

} // namespace

// ---- Selective Color

void SelectiveColorUIPreset::Save(SettingsGroupRW& group) const
{
    as<Adjustment_SelectiveColor>(*params).params.Write(group);
}

void SelectiveColorUIPreset::Load(const SettingsGroupRO& group)
{
    // Fills the adjustment the record already holds, in place, so the record must have been built
    // over an Adjustment_SelectiveColor.
    as<Adjustment_SelectiveColor>(*params).params.Read(group);
}

SelectiveColorUI::SelectiveColorUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}

void SelectiveColorUI::SetupForm()
{
    form_ = setupCommon(this, "SelectiveColorUIClass", QSize(376, 127), "verticalLayout_2",
                        QMargins(7, Unset, 7, Unset), "verticalLayout_3", QMargins(7, Unset, 7, Unset));
    form_.presetsLayout->setSpacing(6);
    form_.paramsLayout->setSpacing(6);
    setWindowTitle(QStringLiteral("SelectiveColor"));
    SetPresetBar(form_.Presets);

    QHBoxLayout* tone = hbox("horizontalLayout", 6, QMargins(7, 4, 7, 5));
    labelTone_ = named<QLabel>(this, "label_tone");
    labelTone_->setMargin(0);
    tone->addWidget(labelTone_);
    cbTone_ = named<QComboBox>(this, "cbTone");
    cbTone_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tone->addWidget(cbTone_);
    tone->addItem(horizontalSpacer());
    // Between the line and the rows.
    form_.verticalLayout->insertLayout(form_.verticalLayout->indexOf(form_.paramsLayout), tone);

    // Row order is the order of the amounts within a range: ShowParams and OnParameterChanged pair
    // row i with amounts[i], and retranslate pairs it with captions[i].
    const char* names[4] = {"paramCyan", "paramMagenta", "paramYellow", "paramBlack"};
    for (int i = 0; i < 4; ++i) {
        rows_[std::size_t(i)] = named<GUI::Param>(this, names[i]);
        form_.paramsLayout->addWidget(rows_[std::size_t(i)]);
    }

    QHBoxLayout* method = hbox("horizontalLayout_2", 6, QMargins(7, 5, 7, 0));
    cBoxRealtive_ = named<QCheckBox>(this, "cBoxRealtive");
    cBoxRealtive_->setLayoutDirection(Qt::RightToLeft);
    // Only a starting state, set before any connection exists; ShowParams replaces it with the
    // stored flag.
    cBoxRealtive_->setChecked(true);
    method->addWidget(cBoxRealtive_);
    label_ = named<QLabel>(this, "label");
    method->addWidget(label_);
    method->addItem(horizontalSpacer());
    form_.verticalLayout->addLayout(method);

    // Has to follow the creation of the rows, the check box and its label: retranslate tests
    // cbTone_ alone and then uses all the others.
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void SelectiveColorUI::retranslate()
{
    // Lets a call that comes before SetupForm pass without touching widgets that do not exist yet.
    if (!cbTone_)
        return;
    labelTone_->setText(translated("SelectiveColorUIClass", "Tone"));
    // Refilling selects the first range; once connected, that shows it.
    cbTone_->clear();
    // The position in this list becomes range_ and goes straight to Range(), so the order is part
    // of the data mapping: Reds is 0, Neutrals is 7, Blacks is 8. QT_TRANSLATE_NOOP only marks the
    // text for extraction; the lookup happens in translated, under the same context.
    for (const char* range :
         {QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Reds"), QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Yellows"),
          QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Greens"), QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Cyans"),
          QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Blues"), QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Magentas"),
          QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Whites"), QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Neutrals"),
          QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Blacks")})
        cbTone_->addItem(translated("SelectiveColorUIClass", range));
    const char* captions[4] = {
        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Cyan"), QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Magenta"),
        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Yallow"), QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Black")};
    for (int i = 0; i < 4; ++i)
        rows_[std::size_t(i)]->setText(translated("SelectiveColorUIClass", captions[i]));
    cBoxRealtive_->setText(QString());
    label_->setText(translated("SelectiveColorUIClass", "Relative"));
}

void SelectiveColorUI::ConnectWidgets()
{
    // Ranges are set with signals blocked and before the connections, so a value moved by setRange
    // cannot reach OnParameterChanged and be stored as an edit.
    for (GUI::Param* row : rows_) {
        const SignalBlocker block(row);
        row->setRange(-100, 100);
    }
    connect(cbTone_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnComboBoxChanged(int)));
    connect(cBoxRealtive_, SIGNAL(stateChanged(int)), this, SLOT(OnParameterChanged(int)));
    for (GUI::Param* row : rows_)
        connect(row, SIGNAL(valueChanged(int)), this, SLOT(OnParameterChanged(int)));
}

void SelectiveColorUI::ShowParams()
{
    const auto& p = as<Adjustment_SelectiveColor>(GetParams()).params;
    {
        const SignalBlocker block(cBoxRealtive_);
        cBoxRealtive_->setChecked(p.relative);
    }
    // Only the amounts of the range chosen in the combo box are shown; the check box above is one
    // flag for the whole adjustment.
    const float* amounts = p.Range(range_);
    // Without the blocker, setting row 0 could run OnParameterChanged, which stores all four rows.
    // After a switch from Reds to Yellows, rows 1 to 3 would still hold the amounts of Reds and
    // would be written into Yellows. Rounding matters as well: 0.29 stored as a float gives about
    // 28.999999 percent, which a plain cast would show as 28 and lround shows as 29.
    for (int i = 0; i < 4; ++i) {
        const SignalBlocker block(rows_[std::size_t(i)]);
        // Whole percents, so that a stored percent is shown unchanged.
        rows_[std::size_t(i)]->setValue(int(std::lround(double(amounts[i]) * 100.0)));
    }
}

void SelectiveColorUI::OnComboBoxChanged(int index)
{
    // Clearing the combo box in retranslate reports -1, which must not become range_. The first
    // item added afterwards reports 0, so a retranslation of a connected panel ends on Reds.
    if (index < 0 || index >= SelectiveColor_RangeCount)
        return;
    // Set before ShowParams, which uses range_ to choose the amounts to show.
    range_ = index;
    ShowParams();
}

void SelectiveColorUI::OnParameterChanged(int)
{
    auto& p = as<Adjustment_SelectiveColor>(EditParams()).params;
    // Whichever widget changed, the four rows and the flag are all stored again, but only for the
    // current range; the other ranges are not written. A row at 35 is stored as 0.35.
    float* amounts = p.Range(range_);
    for (int i = 0; i < 4; ++i)
        amounts[i] = float(rows_[std::size_t(i)]->value()) / 100.0f;
    p.relative = cBoxRealtive_->isChecked();
    ParametersChanged();
}

// ---- Photo Filter

void PhotoFilterUIPreset::Save(SettingsGroupRW& group) const
{
    WritePhotoFilterParams(as<Adjustment_PhotoFilter>(*params).params(), group);
}

void PhotoFilterUIPreset::Load(const SettingsGroupRO& group)
{
    // Reads into the parameters of the existing adjustment, so that one must be an
    // Adjustment_PhotoFilter.
    ReadPhotoFilterParams(as<Adjustment_PhotoFilter>(*params).params(), group);
}

PhotoFilterUI::PhotoFilterUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}

void PhotoFilterUI::SetupForm()
{
    form_ = setupCommon(this, "PhotoFilter", QSize(321, 124), "verticalLayout_4", QMargins(7, Unset, 7, Unset),
                        "verticalLayout_3", QMargins(7, 5, 7, Unset));
    form_.presetsLayout->setSpacing(-1);
    form_.paramsLayout->setSpacing(6);
    setWindowTitle(QStringLiteral("Form"));
    SetPresetBar(form_.Presets);

    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(Unset, 0, Unset, 0);
    rbFilter_ = named<QRadioButton>(this, "rbFilter");
    grid->addWidget(rbFilter_, 0, 0, 1, 1);
    cbFilter_ = named<QComboBox>(this, "cbFilter");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A fresh QSizePolicy has this flag off, so it is carried over from the combo box before its
    // policy is replaced.
    policy.setHeightForWidth(cbFilter_->sizePolicy().hasHeightForWidth());
    cbFilter_->setSizePolicy(policy);
    cbFilter_->setIconSize(QSize(0, 0));
    grid->addWidget(cbFilter_, 0, 1, 1, 1);
    rbColor_ = named<QRadioButton>(this, "rbColor");
    grid->addWidget(rbColor_, 1, 0, 1, 1);
    photoFilterColor_ = named<colorButton>(this, "photoFilterColor");
    photoFilterColor_->setMinimumSize(54, 22);
    grid->addWidget(photoFilterColor_, 1, 1, 1, 1);
    form_.paramsLayout->addLayout(grid);
    // The group makes the two radio buttons exclude each other and gives ConnectWidgets a single
    // signal source for both.
    bgFilterColor_ = new QButtonGroup(this);
    bgFilterColor_->setObjectName(QStringLiteral("bgFilterColor"));
    bgFilterColor_->setExclusive(true);
    bgFilterColor_->addButton(rbFilter_);
    bgFilterColor_->addButton(rbColor_);

    QHBoxLayout* density = hbox("horizontalLayout_4", -1, QMargins());
    // QMargins() set all four margins to zero; -1 puts them back to the state of a layout whose
    // margins were never set.
    density->setContentsMargins(-1, -1, -1, -1);
    vCoefLightness_ = named<GUI::Param>(this, "vCoefLightness");
    density->addWidget(vCoefLightness_);
    form_.paramsLayout->addLayout(density);

    QHBoxLayout* luminosity = hbox("horizontalLayout_2", -1, QMargins());
    luminosity->setContentsMargins(-1, -1, -1, -1);
    chbPerserveLuminocity_ = named<QCheckBox>(this, "chbPerserveLuminocity");
    chbPerserveLuminocity_->setIconSize(QSize(0, 0));
    luminosity->addWidget(chbPerserveLuminocity_);
    luminosity->addItem(horizontalSpacer());
    form_.paramsLayout->addLayout(luminosity);

    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void PhotoFilterUI::retranslate()
{
    if (!rbFilter_)
        return;
    rbFilter_->setText(translated("PhotoFilter", "Filter"));
    rbColor_->setText(translated("PhotoFilter", "Color"));
    photoFilterColor_->setStatusTip(translated("PhotoFilter", "outlineForeground_HINT"));
    vCoefLightness_->setText(translated("PhotoFilter", "Lightness Coefficient"));
    chbPerserveLuminocity_->setText(translated("PhotoFilter", "Preserve Luminocity"));
    // The items keep their places: each is found by its data.
    for (int i = 0; i < PhotoFilterNamedColorCount; ++i) {
        // During SetupForm the list is still empty, so findData gives -1 and nothing is renamed;
        // ConnectWidgets adds the items with translated names. Later calls only change texts, so
        // the selection stays and no index change is reported.
        const int at = cbFilter_->findData(i);
        if (at >= 0)
            cbFilter_->setItemText(at, translated("PhotoFilter", PhotoFilterNamedColors[i].name));
    }
}

// Exactly one of the two inputs is usable: the list of named filters when filter is true, the
// colour button when it is false.
void PhotoFilterUI::EnableChoice(bool filter)
{
    cbFilter_->setEnabled(filter);
    photoFilterColor_->setEnabled(!filter);
}

void PhotoFilterUI::ConnectWidgets()
{
    // The range, the radio buttons and the list are all set up before the first connect. If the
    // list were filled afterwards, clear would report -1 and the first addItem 0, and
    // OnPositionChanged would store these over the document's filterColor.
    vCoefLightness_->setRange(1, 100);
    const PhotoFilterParams& p = as<Adjustment_PhotoFilter>(GetParams()).params();
    rbFilter_->setChecked(p._IsFilter);
    rbColor_->setChecked(!p._IsFilter);
    EnableChoice(p._IsFilter);
    cbFilter_->clear();
    // Each item carries its table index as data and also sits at that position. retranslate relies
    // on the data, while ShowParams and OnPositionChanged use the position as filterColor.
    for (int i = 0; i < PhotoFilterNamedColorCount; ++i)
        cbFilter_->addItem(QIcon(), translated("PhotoFilter", PhotoFilterNamedColors[i].name), i);
    connect(vCoefLightness_, SIGNAL(valueChanged(int)), this, SLOT(OnCoefLightnessChanged(int)));
    connect(bgFilterColor_, &QButtonGroup::idToggled, this, &PhotoFilterUI::OnrbFilterOrColorChanged);
    connect(photoFilterColor_, SIGNAL(valueChanged(int)), this, SLOT(OnColorChanged(int)));
    connect(cbFilter_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnPositionChanged(int)));
    connect(chbPerserveLuminocity_, SIGNAL(stateChanged(int)), this, SLOT(OnchbPerserveLuminocityChanged(int)));
}

void PhotoFilterUI::ShowParams()
{
    // Set silently: an index the list does not hold (from a preset or a
    // document) shows no item and must not come back as a change to -1.
    const PhotoFilterParams& p = as<Adjustment_PhotoFilter>(GetParams()).params();
    // The group is in the list beside its buttons because idToggled is the group's own signal,
    // which blocking the buttons would not stop.
    const SignalBlocker block(
        {bgFilterColor_, rbFilter_, rbColor_, vCoefLightness_, cbFilter_, chbPerserveLuminocity_, photoFilterColor_});
    // Both calls are needed. Qt does not let the checked button of an exclusive group be unchecked
    // directly, so for a change from filter to colour the first call does nothing and the second
    // makes the switch.
    rbFilter_->setChecked(p._IsFilter);
    rbColor_->setChecked(!p._IsFilter);
    vCoefLightness_->setValue(p.coef_lightness);
    cbFilter_->setCurrentIndex(p.filterColor);
    chbPerserveLuminocity_->setChecked(p.preserve_luminosity);
    photoFilterColor_->setQColor(p.color1);
    // Called directly, since the slot that normally updates the enabled states is kept silent
    // here.
    EnableChoice(p._IsFilter);
}

void PhotoFilterUI::OnCoefLightnessChanged(int value)
{
    PhotoFilterParams& p = as<Adjustment_PhotoFilter>(EditParams()).params();
    // An equal value ends here, so ParametersChanged is called only for a real change. The other
    // Photo Filter slots compare in the same way.
    if (p.coef_lightness == value)
        return;
    p.coef_lightness = value;
    ParametersChanged();
}

void PhotoFilterUI::OnrbFilterOrColorChanged(int, bool)
{
    // A switch brings two calls (one button off, one on): the first stores
    // the new choice, the second brings the enabled states in line.
    PhotoFilterParams& p = as<Adjustment_PhotoFilter>(EditParams()).params();
    EnableChoice(p._IsFilter);
    // The state is read from the button, not from the arguments, so both calls see the same
    // answer. Going from filter to colour, the first call enables for true, finds false and stores
    // it; the second enables for false, finds no difference and returns.
    const bool filter = rbFilter_->isChecked();
    if (filter == p._IsFilter)
        return;
    p._IsFilter = filter;
    ParametersChanged();
}

void PhotoFilterUI::OnColorChanged(int)
{
    PhotoFilterParams& p = as<Adjustment_PhotoFilter>(EditParams()).params();
    // The signal's number is ignored; the colour is read from the button itself.
    const QColor c = photoFilterColor_->color();
    if (p.color1 == c)
        return;
    p.color1 = c;
    ParametersChanged();
}

void PhotoFilterUI::OnPositionChanged(int index)
{
    PhotoFilterParams& p = as<Adjustment_PhotoFilter>(EditParams()).params();
    if (p.filterColor == index)
        return;
    p.filterColor = index;
    ParametersChanged();
}

void PhotoFilterUI::OnchbPerserveLuminocityChanged(int)
{
    PhotoFilterParams& p = as<Adjustment_PhotoFilter>(EditParams()).params();
    const bool on = chbPerserveLuminocity_->isChecked();
    if (p.preserve_luminosity == on)
        return;
    p.preserve_luminosity = on;
    ParametersChanged();
}

// ---- Color Balance

void ColorBalanceUIPreset::Save(SettingsGroupRW& group) const
{
    WriteColorBalanceParams(as<Adjustment_ColorBalance>(*params).params(), group);
}

void ColorBalanceUIPreset::Load(const SettingsGroupRO& group)
{
    ReadColorBalanceParams(as<Adjustment_ColorBalance>(*params).params(), group);
}

namespace {

// The nine shifts in record order.
std::array<std::int32_t*, 9> shifts(ColorBalanceParams& p)
{
    // Grouped by tone, three to a tone, to match rows_[3 * t + r]: the yellow-blue shift of the
    // midtones is 3 * 1 + 2 = 5 in both. The pointers lead into p and must not outlive it.
    return {&p.Shadows_Cyan_Red,    &p.Shadows_Magenta_Green,    &p.Shadows_Yellow_Blue,
            &p.Midtones_Cyan_Red,   &p.Midtones_Magenta_Green,   &p.Midtones_Yellow_Blue,
            &p.Highlights_Cyan_Red, &p.Highlights_Magenta_Green, &p.Highlights_Yellow_Blue};
}

} // namespace

ColorBalanceUI::ColorBalanceUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}

void ColorBalanceUI::SetupForm()
{
    form_ = setupCommon(this, "ColorBalance", QSize(321, 146), "verticalLayout_2", QMargins(7, 0, 7, Unset),
                        "rows", QMargins());
    form_.presetsLayout->setSpacing(-1);
    // The rows lie on the tabs: no box of rows under the line.
    form_.verticalLayout->removeItem(form_.paramsLayout);
    delete form_.paramsLayout;
    form_.paramsLayout = nullptr;
    SetPresetBar(form_.Presets);

    auto* frame = named<QFrame>(this, "frame_4");
    QVBoxLayout* frameBox = vbox("verticalLayout_8", 0, QMargins(1, 5, 0, 0));
    frame->setLayout(frameBox);
    tabWidget_ = named<QTabWidget>(frame, "tabWidget");
    tabWidget_->setUsesScrollButtons(false);
    tabWidget_->setProperty("AllTabs", true);
    frameBox->addWidget(tabWidget_);
    const char* pages[3] = {"tab", "tab_2", "tab_3"};
    const char* pageBoxes[3] = {"verticalLayout_4", "verticalLayout_5", "verticalLayout_6"};
    const char* innerBoxes[3] = {"verticalLayout_3", "verticalLayout_7", "verticalLayout_9"};
    const char* rowNames[9] = {"ap_cr1", "ap_mg1", "ap_yb1", "ap_cr2", "ap_mg2", "ap_yb2", "ap_cr3", "ap_mg3", "ap_yb3"};
    for (int t = 0; t < 3; ++t) {
        // The page is made without a parent; addTab below gives it to the tab widget. Its rows are
        // children of the page and go with it.
        auto* page = named<QWidget>(nullptr, pages[t]);
        QVBoxLayout* pageBox = vbox(pageBoxes[t], 4, QMargins(2, 4, 2, 4));
        page->setLayout(pageBox);
        QVBoxLayout* inner = vbox(innerBoxes[t], -1, QMargins(7, 2, 7, Unset));
        for (int r = 0; r < 3; ++r) {
            // A reference to the array slot, so the assignment below fills rows_ itself. For t = 1
            // and r = 2 this is slot 5, named ap_yb2.
            GUI::Param*& row = rows_[std::size_t(3 * t + r)];
            row = named<GUI::Param>(page, rowNames[3 * t + r]);
            inner->addWidget(row);
        }
        pageBox->addLayout(inner);
        // The tab text is left empty here and filled by retranslate, which therefore has to run
        // after all three tabs, the nine rows and the check box exist.
        tabWidget_->addTab(page, QString());
    }
    form_.verticalLayout->addWidget(frame);

    QHBoxLayout* luminosity = hbox("horizontalLayout_2", -1, QMargins(7, 4, 7, Unset));
    chbPerserveLuminocity_ = named<QCheckBox>(this, "chbPerserveLuminocity");
    chbPerserveLuminocity_->setIconSize(QSize(0, 0));
    luminosity->addWidget(chbPerserveLuminocity_);
    luminosity->addItem(horizontalSpacer());
    form_.verticalLayout->addLayout(luminosity);

    retranslate();
    tabWidget_->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);
}

// True only if L, A and B are exactly the channels set within bits 1 to 12; the mask ignores bit 0
// and everything above bit 12, and another channel inside it makes the result false. Without a
// workspace or a document the answer is also false.
bool ColorBalanceUI::IsLabDocument() const
{
    using namespace DataStorage;
    const std::uint32_t lab = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
    WorkSpace* ws = GetWorkSpace();
    const DocumentData::ptr_t doc = ws ? ws->GetDocument() : DocumentData::ptr_t();
    return doc && (doc->channelSet & 0x1ffe) == lab;
}

void ColorBalanceUI::retranslate()
{
    if (!tabWidget_)
        return;
    const char* captions[3] = {QT_TRANSLATE_NOOP("ColorBalance", "Cyan Red"),
                               QT_TRANSLATE_NOOP("ColorBalance", "Magenta Green"),
                               QT_TRANSLATE_NOOP("ColorBalance", "Yellow Blue")};
    // Gives every row its ordinary caption; i % 3 is the place within a tab, so rows 0, 3 and 6
    // share one. The last loop then sets places 1 and 2 again according to the document.
    for (int i = 0; i < 9; ++i)
        rows_[std::size_t(i)]->setText(translated("ColorBalance", captions[i % 3]));
    const char* tones[3] = {QT_TRANSLATE_NOOP("ColorBalance", "Shadows"), QT_TRANSLATE_NOOP("ColorBalance", "Midtones"),
                            QT_TRANSLATE_NOOP("ColorBalance", "Highlights")};
    for (int t = 0; t < 3; ++t)
        tabWidget_->setTabText(t, translated("ColorBalance", tones[t]));
    chbPerserveLuminocity_->setText(translated("ColorBalance", "Preserve Luminocity"));
    // On Lab the kernel moves a and b upward (toward magenta and yellow).
    const bool lab = IsLabDocument();
    for (int t = 0; t < 3; ++t) {
        rows_[std::size_t(3 * t + 1)]->setText(
            translated("ColorBalance", lab ? QT_TRANSLATE_NOOP("ColorBalance", "Green Magenta")
                                           : QT_TRANSLATE_NOOP("ColorBalance", "Magenta Green")));
        rows_[std::size_t(3 * t + 2)]->setText(
            translated("ColorBalance", lab ? QT_TRANSLATE_NOOP("ColorBalance", "Blue Yellow")
                                           : QT_TRANSLATE_NOOP("ColorBalance", "Yellow Blue")));
    }
}

void ColorBalanceUI::ConnectWidgets()
{
    Style::setButtonShape(tabWidget_, "BorderOver");
    tabWidget_->setCurrentIndex(0);
    tabWidget_->setTabShape(QTabWidget::Rounded);
    tabWidget_->setUsesScrollButtons(false);
    // Must agree with the same question in retranslate, or the captions would name the opposite
    // ends to the gradients.
    const bool lab = IsLabDocument();
    const QColor ends[3][2] = {{Qt::cyan, Qt::red}, {Qt::magenta, Qt::green}, {Qt::yellow, Qt::blue}};
    // Places 1 and 2 have their ends swapped against the table above: on Lab the second row runs
    // from green to magenta.
    const QColor labEnds[3][2] = {{Qt::cyan, Qt::red}, {Qt::green, Qt::magenta}, {Qt::blue, Qt::yellow}};
    for (int i = 0; i < 9; ++i) {
        GUI::Param* row = rows_[std::size_t(i)];
        row->setRange(-100, 100);
        row->setGradientColors(ends[i % 3], 2);
    }
    for (int t = 0; t < 3; ++t) {
        // On Lab the first row of each tab is hidden, so its gradient is left as it was. It still
        // takes part in OnColorChanged, which stores all nine rows, and for that reason ShowParams
        // must fill hidden rows too.
        rows_[std::size_t(3 * t)]->setVisible(!lab);
        for (int r = 1; r < 3; ++r)
            rows_[std::size_t(3 * t + r)]->setGradientColors(lab ? labEnds[r] : ends[r], 2);
    }
    // Connected after the ranges are set, so a value moved by setRange is not stored as an edit.
    for (GUI::Param* row : rows_)
        connect(row, SIGNAL(valueChanged(int)), this, SLOT(OnColorChanged()));
    connect(chbPerserveLuminocity_, SIGNAL(clicked(bool)), this, SLOT(OnchbPerserveLuminocityChanged()));
    retranslate();
}

void ColorBalanceUI::ShowParams()
{
    // A copy on purpose: shifts needs a parameter set it may point into for writing, while this
    // method only reads.
    ColorBalanceParams p = as<Adjustment_ColorBalance>(GetParams()).params();
    // Setting the state emits no clicked signal.
    chbPerserveLuminocity_->setChecked(p.Preserve_Luminocity);
    const std::array<std::int32_t*, 9> values = shifts(p);
    // Each row is blocked while it is set. Otherwise the first setValue could run OnColorChanged,
    // which would store all nine rows while eight of them still show old values.
    for (std::size_t i = 0; i < 9; ++i) {
        const SignalBlocker block(rows_[i]);
        rows_[i]->setValue(*values[i]);
    }
}

void ColorBalanceUI::OnColorChanged()
{
    ColorBalanceParams& p = as<Adjustment_ColorBalance>(EditParams()).params();
    const std::array<std::int32_t*, 9> values = shifts(p);
    // All nine shifts are stored, whichever row sent the signal, so the slot needs no argument and
    // no knowledge of its sender.
    for (std::size_t i = 0; i < 9; ++i)
        *values[i] = rows_[i]->value();
    ParametersChanged();
}

void ColorBalanceUI::OnchbPerserveLuminocityChanged()
{
    ColorBalanceParams& p = as<Adjustment_ColorBalance>(EditParams()).params();
    const bool on = chbPerserveLuminocity_->isChecked();
    // Reports a change only if the box now differs from the stored flag.
    if (on == p.Preserve_Luminocity)
        return;
    p.Preserve_Luminocity = on;
    ParametersChanged();
}

} // namespace Ilvex::Document
