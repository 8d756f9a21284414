/*
 * Builds and runs a panel that edits tone curves kept in one map, keyed by channel id, with key 0
 * for the composite. An edit in the curve box, a slider, an eyedropper or the automatic correction
 * ends in the working map; ParamsToUI() and UpdateControls() then copy the map back into the
 * widgets with signals blocked, so that showing is not taken for editing. The current channel
 * decides which record the controls show and change. SetupForm() must make the widgets before
 * ConnectWidgets() fills the list and the curve box, whose matching order the index lookup relies
 * on. Histograms feed both the background pictures and the automatic correction. Presets and the
 * recorded command get a cleaned copy of the map.
 */
#include "document/adjust/panels/CurvesPanel.h"

#include "document/adjust/kinds/KindSupport.h"
#include "document/adjust/panels/ACCOptionsDlg.h"
#include "document/adjust/panels/DrawHistogramImage.h"
#include "document/adjust/presets/PresetsDialog.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/adjust/widgets/CurvesWidget.h"
#include "document/adjust/widgets/FixedBoxFrame.h"
#include "document/adjust/widgets/GradientWidget.h"
#include "document/effects/ChannelNames.h"
#include "document/layers/AdjustLayer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "dataview/tools/EyeDropperSession.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/PreviewRectTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/RangeGradientSlider.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "style/widgets/WidgetUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

using Ilvex::ChannelId;

// Bit n stands for channel id n, so this mask covers ids 1 to 12. Bit 0 stays free, and
// ParamsToUI() uses it for the composite.
constexpr std::uint32_t ColourBits = 0x1ffe;
// These numbers are what ColorSpaceOfChannels() returns and what presets store under "ColorSpace".
// Changing one would make presets already saved fail the comparison in Preset_Validate().
constexpr int RGBSpace = 2;
constexpr int CMYKSpace = 3;
constexpr int LabSpace = 4;
// Ids 9, 10 and 11, the same set that ColorSpaceOfChannels() accepts as Lab.
constexpr std::uint32_t LabSet = 0xe00;
// Shares the map with the channel ids, which begin at 1, so the two cannot collide.
constexpr int CompositeKey = 0;
// The eyedroppers' margins.
constexpr float Margin = 0.063f;
// One minus Margin: the highest black point that still leaves room for a white point at 1.
constexpr float MarginComplement = 0.937f;
constexpr float HalfMargin = 0.0315f;
// Positions closer than this count as equal. It also keeps the gray picker away from gray levels
// of 0 and 1.
constexpr float Near = 1e-6f;
const char* const FormContext = "Adj_CurvesUIClass";

// A record in spline mode with just these points; the other fields keep their defaults, so any
// freehand table of the replaced record is gone.
CurveRecord splineRecord(CurvePoints points)
{
    CurveRecord r;
    r.splineMode = true;
    r.points = std::move(points);
    return r;
}

// erase() returns the next iterator, so the loop header must not advance it as well.
void removeDefaults(CurvesMap& curves)
{
    for (auto it = curves.begin(); it != curves.end();)
        it = it->second.IsDefault() ? curves.erase(it) : std::next(it);
}

// The curves as they go into a preset or the recorded command.
CurvesMap storedForm(std::uint32_t colours, CurvesMap curves)
{
    // Normalizing comes first because it may add records for channels without one; those that are
    // still defaults are dropped by the next step. An empty result therefore means that no curve
    // changes anything, which MakePreset() and RecordsCommand() test for.
    Adj_CurvesUI::NormalizeCurvesForChannels(colours, curves);
    removeDefaults(curves);
    return curves;
}

int popcount(std::uint32_t v)
{
    int n = 0;
    // Each step clears the lowest set bit: 0x1c becomes 0x18, 0x10 and 0, which counts 3.
    for (; v; v &= v - 1)
        ++n;
    return n;
}

QToolButton* toolButton(QWidget* parent, const char* name, bool checkable)
{
    auto* b = named<QToolButton>(parent, name);
    b->setCheckable(checkable);
    return b;
}

} // namespace

// ---- preset record

void Adj_CurvesUIPreset::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("ColorSpace"), colorSpace);
    WriteCurvesChannels(group, as<Adjustment_Curves>(*params).curves);
}

void Adj_CurvesUIPreset::Load(const SettingsGroupRO& group)
{
    // Space 0, also the fallback for a missing entry, marks a preset without curves. The curve
    // entries are then not read, and the map in params stays as it was.
    colorSpace = AdjustKinds::IntFromSetting(group.value(QStringLiteral("ColorSpace"), 0));
    if (colorSpace != 0)
        ReadCurvesChannels(group, as<Adjustment_Curves>(*params).curves);
}

bool Adj_CurvesUIPreset::IsDefault() const
{
    const CurvesMap& c = as<Adjustment_Curves>(*params).curves;
    // An empty map counts as default too, since all_of is true for no elements.
    return std::all_of(c.begin(), c.end(), [](const auto& e) { return e.second.IsDefault(); });
}

// ---- channel helpers

int Adj_CurvesUI::ColorSpaceOfChannels(std::uint32_t colours)
{
    if (colours == 0)
        return 0;
    // Each mask holds the ids that do not belong to the space, so a part of a space is enough:
    // 0x0c, ids 2 and 3, still gives RGB. A set mixed from two spaces passes none of the tests and
    // ends at 0.
    if (!(colours & 0x1fe2))
        return RGBSpace;
    if (!(colours & 0x11fe))
        return LabSpace;
    if (!(colours & 0x1e1e))
        return CMYKSpace;
    if (colours == 0x2)
        return 1;
    if (colours == 0x1000)
        return 5;
    return 0;
}

int Adj_CurvesUI::CurveIndexOf(std::uint32_t colours, int channelId)
{
    // With a single colour channel the box is addressed by position 0, whatever the id. This also
    // covers id 12, which the table below does not reach.
    if (popcount(colours & ColourBits) == 1)
        return 0;
    // Position of a channel's curve in the box, by id. Ids 2 to 4 and 5 to 8 start at 1 because
    // the composite takes position 0; ids 9 to 11 start at 0, as Lab has no composite. Id 6, for
    // example, is curve 2. The table must follow the order in which ConnectWidgets() adds the
    // curves.
    static const int index[] = {0, 0, 1, 2, 3, 1, 2, 3, 4, 0, 1, 2};
    return channelId >= 0 && channelId <= 11 ? index[channelId] : -1;
}

QColor Adj_CurvesUI::ChannelColor(int channelId, double alpha)
{
    QColor c;
    switch (channelId) {
    case ChannelId_Red: c = QColor::fromRgbF(0.9, 0.1, 0.0); break;
    case ChannelId_Green: c = QColor::fromRgbF(0.2, 0.7, 0.0); break;
    case ChannelId_Blue: c = QColor::fromRgbF(0.0, 0.0, 1.0); break;
    case ChannelId_Cyan: c = QColor::fromCmykF(1.0, 0.0, 0.0, 0.2); break;
    case ChannelId_Magenta: c = QColor::fromCmykF(0.0, 1.0, 0.0, 0.2); break;
    case ChannelId_Yellow: c = QColor::fromCmykF(0.0, 0.2, 1.0, 0.0); break;
    default:
        // Ids above 11 return fully transparent at once, so alpha has no effect on them. The
        // remaining ids, among them the composite and the Lab channels, are black with the given
        // alpha.
        if (channelId > 11)
            return QColor(0, 0, 0, 0);
        c = QColor(0, 0, 0);
    }
    c.setAlphaF(alpha);
    return c;
}

// Works in place and has two outcomes: with an active composite the map is filled up, otherwise it
// is thinned out. With no colour channels it is left untouched.
void Adj_CurvesUI::NormalizeCurvesForChannels(std::uint32_t colours, CurvesMap& curves)
{
    colours &= ColourBits;
    if (colours == 0)
        return;
    const auto composite = curves.find(CompositeKey);
    if (composite != curves.end() && !composite->second.IsDefault()) {
        // The composite acts through the colour channels' curves: each needs
        // a record of its own.
        for (int id = 1; id <= 12; ++id)
            if (colours & (1u << id))
                curves.try_emplace(id);
        // Leaves before removeDefaults(), which would take out the records just added. For colours
        // 0x1c and a map with keys 0 and 3, the result has keys 0, 2, 3 and 4; try_emplace leaves
        // record 3 as it was.
        return;
    }
    removeDefaults(curves);
}

// ---- panel

Adj_CurvesUI::Adj_CurvesUI(const AdjustLayer* layer)
    : tAdjustPanel(layer), eyeDropper_(std::make_unique<DataView::EyeDropperTool>()),
      fixedBox_(std::make_unique<cFixedBoxFrame>()),
      session_(std::make_unique<DataView::EyeDropperSession>(eyeDropper_.get()))
{
    // The box is hidden here, at the one place told about the end of a session, so the callers of
    // Stop() need not do it themselves.
    connect(session_.get(), &DataView::EyeDropperSession::ended, this, [this] {
        if (fixedBox_->IsShown())
            fixedBox_->Hide();
    });
}

Adj_CurvesUI::~Adj_CurvesUI()
{
    // The workspace's window must not keep a tool that goes with this panel.
    session_->Stop();
}

// The pick handlers compare this with the four buttons to learn which eyedropper is at work.
QAbstractButton* Adj_CurvesUI::GetActiveEyeDropper() const { return session_->Button(); }

const CurvesMap& Adj_CurvesUI::GetWorkingCurves() const
{
    return as<Adjustment_Curves>(GetParams()).curves;
}

// Write access to the map that GetWorkingCurves() reads. Indexing it with a key that has no record
// adds a default one, so code that only shows values should use find() on the const map.
CurvesMap& Adj_CurvesUI::Working()
{
    return as<Adjustment_Curves>(EditParams()).curves;
}

std::uint32_t Adj_CurvesUI::Colours() const
{
    // Without a workspace the answer is 0, which callers treat as a document with no colour
    // channels.
    return GetWorkSpace() ? GetWorkSpace()->GetWorkingChannels() & ColourBits : 0;
}

bool Adj_CurvesUI::HasComposite() const
{
    const int space = ColourSpace();
    return space == RGBSpace || space == CMYKSpace;
}

// Gives -1 while the box does not exist or has no such curve; callers must test for that before
// they address the box.
int Adj_CurvesUI::EditorIndex(int channelId) const
{
    const int i = CurveIndexOf(Colours(), channelId);
    return i >= 0 && curveBox_ && i < curveBox_->GetCurveCount() ? i : -1;
}

void Adj_CurvesUI::SetupForm()
{
    form_ = setupCommon(this, FormContext, QSize(299, 362), "verticalLayout_2", QMargins(7, 0, 7, 0),
                        "verticalLayout_3", QMargins(0, 0, 0, 0));
    form_.paramsLayout->setSpacing(0);
    SetPresetBar(form_.Presets);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setContentsMargins(7, 6, 7, 0);
    label_3 = named<QLabel>(this, "label_3");
    cbChannel_ = named<QComboBox>(this, "cbChannel");
    cbChannel_->setIconSize(QSize(0, 0));
    btnSplineMode_ = toolButton(this, "btnSplineMode", true);
    btnPenMode_ = toolButton(this, "btnPenMode", true);
    btnSmooth_ = named<QPushButton>(this, "btnSmooth");
    horizontalLayout_3->addWidget(label_3);
    horizontalLayout_3->addWidget(cbChannel_);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3->addWidget(btnSplineMode_);
    horizontalLayout_3->addWidget(btnPenMode_);
    horizontalLayout_3->addWidget(btnSmooth_);
    form_.paramsLayout->addLayout(horizontalLayout_3);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(7, 6, 7, Unset);
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(2);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(0, Unset, 0, Unset);
    frame_ = named<GUI::GradientWidget>(this, "frame");
    frame_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    frame_->setMinimumSize(8, 0);
    frame_->setFrameShape(QFrame::Box);
    frame_->setFrameShadow(QFrame::Plain);
    grid->addWidget(frame_, 0, 0);
    auto* boxRow = new QHBoxLayout();
    boxRow->setObjectName(QStringLiteral("horizontalLayout_22"));
    boxRow->setSpacing(0);
    boxRow->setContentsMargins(3, Unset, 3, Unset);
    curveBox_ = named<GUI::CurvesWidget>(this, "curveBox");
    curveBox_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    curveBox_->setMinimumSize(256, 256);
    curveBox_->setFrameShape(QFrame::Panel);
    curveBox_->setFrameShadow(QFrame::Plain);
    boxRow->addWidget(curveBox_);
    grid->addLayout(boxRow, 0, 1);
    // The slider shares the column of the curve box, so its two handles stand below the input axis
    // on which they move the black and white points.
    slRange_ = named<GUI::RangeGradientSlider>(this, "slRange");
    slRange_->setMinimumSize(0, 13);
    grid->addWidget(slRange_, 1, 1);
    horizontalLayout->addLayout(grid);
    form_.paramsLayout->addLayout(horizontalLayout);

    auto* horizontalLayout_7 = new QHBoxLayout();
    horizontalLayout_7->setObjectName(QStringLiteral("horizontalLayout_7"));
    horizontalLayout_7->setSpacing(6);
    horizontalLayout_7->setContentsMargins(7, 5, 7, 0);
    btnBlackPoint_ = toolButton(this, "btnBlackPoint", true);
    btnBlackPoint_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnGrayPoint_ = toolButton(this, "btnGrayPoint", true);
    btnWhitePoint_ = toolButton(this, "btnWhitePoint", true);
    btnAddPoint_ = toolButton(this, "btnAddPoint", true);
    btnAddPoint_->setMinimumSize(24, 24);
    btnAuto_ = named<QPushButton>(this, "btnAuto");
    btnAutoOptions_ = named<QPushButton>(this, "btnAutoOptions");
    horizontalLayout_7->addWidget(btnBlackPoint_);
    horizontalLayout_7->addWidget(btnGrayPoint_);
    horizontalLayout_7->addWidget(btnWhitePoint_);
    horizontalLayout_7->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_7->addWidget(btnAddPoint_);
    horizontalLayout_7->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_7->addWidget(btnAuto_);
    horizontalLayout_7->addWidget(btnAutoOptions_);
    form_.paramsLayout->addLayout(horizontalLayout_7);

    // Texts are set last because retranslate() writes to nearly all the widgets made above.
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void Adj_CurvesUI::retranslate()
{
    // A language change may arrive before SetupForm() has run; there is nothing to label yet.
    if (!cbChannel_)
        return;
    setWindowTitle(translated("Adj_CurvesUIClass", "Curves"));
    static_cast<QLabel*>(label_3)->setText(translated("Adj_CurvesUIClass", "Channel"));
    btnSplineMode_->setToolTip(translated("Adj_CurvesUIClass", "Spline Mode"));
    btnPenMode_->setToolTip(translated("Adj_CurvesUIClass", "Pen Mode"));
    btnSmooth_->setText(translated("Adj_CurvesUIClass", "Smooth"));
    btnBlackPoint_->setToolTip(translated("Adj_CurvesUIClass", "Sample in image to set black point"));
    btnGrayPoint_->setToolTip(translated("Adj_CurvesUIClass", "Sample in image to set gray point"));
    btnWhitePoint_->setToolTip(translated("Adj_CurvesUIClass", "Sample in image to set white point"));
    btnAddPoint_->setToolTip(translated("Adj_CurvesUIClass", "Sample in image to add curve point"));
    btnAuto_->setText(translated("Adj_CurvesUIClass", "Auto"));
    btnAutoOptions_->setText(translated("Adj_CurvesUIClass", "Options..."));
}

const char* Adj_CurvesUI::PresetValidateSlot() const
{
    // The connection is matched by this text at run time. If the slot's parameters change and the
    // string does not, the code still compiles but the validation is no longer called.
    return SLOT(Preset_Validate(bool, const Ilvex::Document::Presets::Preset*, bool&));
}

void Adj_CurvesUI::ConnectWidgets()
{
    // The background pictures are drawn for one box size, so a resize has to discard them.
    connect(curveBox_, SIGNAL(Resized()), this, SLOT(OnCurveBoxUpdateBackground()));
    const std::uint32_t colours = Colours();
    {
        const SignalBlocker block(cbChannel_);
        // List entries and curves are added in step: the composite first, then the ids in rising
        // order. On CMYK this gives the composite curve 0 and ids 5 to 8 curves 1 to 4, as
        // CurveIndexOf() expects.
        if (HasComposite()) {
            cbChannel_->addItem(ColourSpace() == RGBSpace ? QStringLiteral("RGB") : QStringLiteral("CMYK"), 0);
            curveBox_->AddCurve(QColor(0, 0, 0), true);
            currentChannel_ = CompositeKey;
        }
        for (int id = 1; id <= 12; ++id) {
            if (!(colours & (1u << id)))
                continue;
            cbChannel_->addItem(QString::fromLatin1(ChannelIdName(id)), id);
            curveBox_->AddCurve(ChannelColor(id, 1.0), false);
            // Without a composite the first channel present becomes current, on a full Lab
            // document id 9. ShowParams() may replace this choice later.
            if (!HasComposite() && currentChannel_ == NoChannel)
                currentChannel_ = id;
        }
        if (colours == 0)
            currentChannel_ = NoColourChannels;
    }
    curveBox_->SetPointShape(2);

    connect(cbChannel_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChannelsChanged(int)));
    connect(curveBox_, SIGNAL(ChangedByMouse(int)), this, SLOT(OnCurveBoxChanged(int)));
    Style::setButtonSkin(btnSplineMode_, "DocumentFilters/Curve/spline_mode", "None", QSize());
    Style::setButtonSkin(btnPenMode_, "DocumentFilters/Curve/pen_mode", "None", QSize());
    // One slot serves the three buttons and tells them apart by sender().
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(btnSplineMode_), static_cast<QAbstractButton*>(btnPenMode_),
                               static_cast<QAbstractButton*>(btnSmooth_)})
        connect(b, SIGNAL(clicked()), this, SLOT(OnCurvesBoxMode()));
    connect(slRange_, SIGNAL(valueChanged(int, float)), this, SLOT(OnCurvesSliderChanged(int, float)));
    Style::setButtonSkin(btnBlackPoint_, "DocumentFilters/black-eyedropper", "None", QSize());
    Style::setButtonSkin(btnGrayPoint_, "DocumentFilters/gray-eyedropper", "None", QSize());
    Style::setButtonSkin(btnWhitePoint_, "DocumentFilters/white-eyedropper", "None", QSize());
    Style::setButtonSkin(btnAddPoint_, "DocumentFilters/point-eyedropper", "None", QSize());
    for (QAbstractButton* b : {btnBlackPoint_, btnGrayPoint_, btnWhitePoint_, btnAddPoint_})
        session_->AddButton(b);
    connect(btnWhitePoint_, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    connect(btnBlackPoint_, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    // Gray balancing works across the channels of RGB or CMYK. In other spaces the button has no
    // handler, and UpdateControls() keeps it disabled.
    if (HasComposite())
        connect(btnGrayPoint_, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    connect(btnAddPoint_, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    connect(eyeDropper_.get(), SIGNAL(mousePress(Ilvex::DataStorage::ColorExchange, Ilvex::IPoint)), this,
            SLOT(OnClickColor(Ilvex::DataStorage::ColorExchange, Ilvex::IPoint)));
    connect(eyeDropper_.get(), SIGNAL(colorSelected(Ilvex::DataStorage::ColorExchange, Ilvex::IPoint)), this,
            SLOT(OnSelectColor(Ilvex::DataStorage::ColorExchange, Ilvex::IPoint)));
    connect(eyeDropper_.get(), SIGNAL(mouseRelease()), this, SLOT(OnReleaseColor()));
    connect(btnAuto_, SIGNAL(clicked()), this, SLOT(OnAutoBtns()));
    connect(btnAutoOptions_, SIGNAL(clicked()), this, SLOT(OnAutoBtns()));
    // Zero marks the options as not loaded yet; OnAutoBtns() reads them from the settings when it
    // finds this value.
    autoOptions_.Algorithm = 0;
}

void Adj_CurvesUI::ChooseCurrentChannel()
{
    // The first curve that is not the identity, else the first one; a key
    // of 31 never becomes current.
    const CurvesMap& curves = GetWorkingCurves();
    int first = -1;
    for (const auto& [key, record] : curves) {
        if (key == NoChannel)
            continue;
        if (first < 0)
            first = key;
        if (!record.IsDefault()) {
            currentChannel_ = key;
            return;
        }
    }
    // An empty map leaves the channel that ConnectWidgets() chose.
    if (first >= 0)
        currentChannel_ = first;
}

void Adj_CurvesUI::ShowParams()
{
    // The choice is made once. Later calls refresh the widgets and must not take the user away
    // from the channel picked in the list.
    if (!channelChosen_) {
        channelChosen_ = true;
        ChooseCurrentChannel();
    }
    ParamsToUI();
}

void Adj_CurvesUI::Started()
{
    SetHistogramSource();
}

void Adj_CurvesUI::PresetActivated()
{
    // A preset may bring curves for other channels, so the current one is chosen anew. The
    // background has to be updated separately, since ParamsToUI() does not touch it.
    if (!GetWorkingCurves().empty())
        ChooseCurrentChannel();
    UpdateBackground();
    ParamsToUI();
}

void Adj_CurvesUI::ParamsToUI()
{
    const std::uint32_t colours = Colours();
    if (colours == 0 || !curveBox_)
        return;
    {
        // Filling the box must not come back through OnCurveBoxChanged() as an edit by the user.
        const SignalBlocker block(curveBox_);
        // Bit 0 is added for the composite key: RGB with 0x1c gives 0x1d, so keys 0, 2, 3 and 4
        // are shown.
        const std::uint32_t keys = colours | (HasComposite() ? 1u : 0u);
        for (int key = 0; key <= 12; ++key) {
            if (!(keys & (1u << key)))
                continue;
            const int i = EditorIndex(key);
            if (i < 0)
                continue;
            const auto found = GetWorkingCurves().find(key);
            // A channel without a record is shown with a default one. The map is not written to,
            // so showing the panel adds no records.
            const CurveRecord record = found != GetWorkingCurves().end() ? found->second : CurveRecord();
            if (record.splineMode) {
                curveBox_->SetCurveMode(i, GUI::CurvesWidget::SplineMode);
                curveBox_->SetCurvePoints(i, record.points);
            } else {
                curveBox_->SetCurveMode(i, GUI::CurvesWidget::FreehandMode);
                curveBox_->SetCurveTable(i, record.table);
            }
            // Default curves of other channels are hidden, or they would clutter the box; the
            // current curve must be visible even when it is a default one, as it is the one to
            // edit.
            curveBox_->SetCurveVisible(i, key == currentChannel_ || !record.IsDefault());
            if (key == currentChannel_)
                curveBox_->SetCurrentCurve(i);
        }
    }
    UpdateControls();
}

void Adj_CurvesUI::SetSliderHandles(const CurveRecord& r)
{
    const SignalBlocker block(slRange_);
    // The handles stand at the input positions of the first and last point. With fewer than two
    // points there are no ends to read, and the full range 0 to 1 is shown.
    const float lo = r.points.size() < 2 ? 0.0f : r.points.front().x;
    const float hi = r.points.size() < 2 ? 1.0f : r.points.back().x;
    if (std::fabs(slRange_->position(0) - lo) > Near)
        slRange_->setPosition(0, lo);
    if (std::fabs(slRange_->position(1) - hi) > Near)
        slRange_->setPosition(1, hi);
}

void Adj_CurvesUI::UpdateControls()
{
    const auto found = GetWorkingCurves().find(currentChannel_);
    const CurveRecord r = found != GetWorkingCurves().end() ? found->second : CurveRecord();
    {
        const SignalBlocker block(cbChannel_);
        const int item = cbChannel_->findData(currentChannel_);
        // A channel that is not in the list falls back to the first entry. The blocked signal
        // keeps this from running OnChannelsChanged().
        cbChannel_->setCurrentIndex(item >= 0 ? item : 0);
    }
    btnSplineMode_->setChecked(r.splineMode);
    btnPenMode_->setChecked(!r.splineMode);
    btnSmooth_->setEnabled(!r.splineMode);
    if (r.splineMode) {
        // Freehand mode takes both handles away. They must be back before SetSliderHandles() asks
        // for positions 0 and 1.
        if (slRange_->count() != 2) {
            const SignalBlocker block(slRange_);
            slRange_->setPositions({0.0f, 1.0f});
        }
        SetSliderHandles(r);
    } else {
        const SignalBlocker block(slRange_);
        slRange_->setPositions({});
    }
    slRange_->setEnabled(r.splineMode);
    // On CMYK the bar's colours trade places, and the gradient beside the box is inverted to
    // match.
    const bool ink = ColourSpace() == CMYKSpace;
    slRange_->setBarColors(ink ? Qt::white : Qt::black, ink ? Qt::black : Qt::white);
    frame_->SetInverted(ink);
    // The eyedroppers work through spline points, so they are off for a freehand curve; gray needs
    // a composite as well.
    btnBlackPoint_->setEnabled(r.splineMode);
    btnWhitePoint_->setEnabled(r.splineMode);
    btnAddPoint_->setEnabled(r.splineMode);
    btnGrayPoint_->setEnabled(r.splineMode && HasComposite());
    emit ParamsToUICalled();
}

void Adj_CurvesUI::SetHistogramSource()
{
    // The eyedropper gets its sample plane on each call, before the early return below. When there
    // is nothing to sample, the histograms go too, and ApplyAutoCorrection() then does nothing.
    const bool has = samplePlane_.Refresh(*GetWorkSpace(), GetLayer()->id);
    eyeDropper_->SetSamplePlane(samplePlane_.SamplePlane());
    if (!has) {
        histograms_.clear();
        backgrounds_.clear();
        UpdateBackground();
        return;
    }
    // The histograms are computed once per panel; a later call with a plane present renews just
    // what the eyedropper samples.
    if (histogramsTaken_)
        return;
    histogramsTaken_ = true;
    DataStorage::HistogramData data;
    data.Reset(Colours() | (HasComposite() ? (1u << DataStorage::HistogramData::ColorSumChannel) : 0u));
    data.Calculate(samplePlane_.Plane(), nullptr);
    histograms_.clear();
    for (int i = 0; i < data.GetCount(); ++i) {
        histograms_.push_back(data.GetHistogram(i));
        // The sum over the colours is filed under the composite's key, so that looking it up by
        // the current channel finds it.
        if (histograms_.back().channelId == DataStorage::HistogramData::ColorSumChannel)
            histograms_.back().SetChannelId(CompositeKey);
    }
    UpdateBackground();
}

void Adj_CurvesUI::UpdateBackground()
{
    if (!curveBox_)
        return;
    auto cached = backgrounds_.find(currentChannel_);
    // A null picture counts as missing. A channel first drawn before its histogram was taken, or
    // while the box had no size, is therefore tried again.
    if (cached == backgrounds_.end() || cached->second.isNull()) {
        // The picture fills the area inside the frame: a box of 258 by 258 with a frame width of 1
        // gives 256 by 256.
        const QSize size = curveBox_->size() - QSize(2, 2) * curveBox_->frameWidth();
        QImage picture;
        const auto h = std::find_if(histograms_.begin(), histograms_.end(),
                                    [&](const Histogram& x) { return x.channelId == currentChannel_; });
        if (h != histograms_.end() && !h->bins.empty() && size.width() > 0 && size.height() > 0)
            picture = DrawHistogramImage(*h, size, ChannelColor(currentChannel_, 0.3));
        cached = backgrounds_.insert_or_assign(currentChannel_, picture).first;
    }
    curveBox_->SetBackground(QPixmap::fromImage(cached->second));
}

void Adj_CurvesUI::OnChannelsChanged(int index)
{
    // The entry's data holds the channel id; the list index would not do, since it depends on
    // which channels are present.
    currentChannel_ = cbChannel_->itemData(index).toInt();
    UpdateBackground();
    ParamsToUI();
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurvesBoxMode()
{
    if (currentChannel_ < 0)
        return;
    QObject* from = sender();
    if (from == btnSmooth_) {
        if (const int i = EditorIndex(currentChannel_); i >= 0)
            curveBox_->SmoothCurveTable(i);
        return;
    }
    const bool spline = from == btnSplineMode_;
    if (!spline && from != btnPenMode_)
        return;
    CurveRecord& r = Working()[currentChannel_];
    // Clicking the button of the mode already in force has just unchecked it, so it is checked
    // again and nothing else happens.
    if (r.splineMode == spline) {
        static_cast<QAbstractButton*>(from)->setChecked(true);
        return;
    }
    // UpdateControls() disables the eyedropper buttons in freehand mode, so a running session has
    // to end first.
    if (!spline)
        session_->Stop();
    // The record changes before the box does. OnCurveBoxChanged() goes by the record's mode when
    // it decides between points and table, so a change reported by the box is stored in the new
    // form.
    r.splineMode = spline;
    UpdateControls();
    if (const int i = EditorIndex(currentChannel_); i >= 0)
        curveBox_->SetCurveMode(i, spline ? GUI::CurvesWidget::SplineMode : GUI::CurvesWidget::FreehandMode);
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurveBoxChanged(int curve)
{
    // Changes to a curve other than the current one are ignored, as are all changes after
    // Finishing() has set the channel to -1.
    if (currentChannel_ < 0 || curve != EditorIndex(currentChannel_))
        return;
    CurveRecord& r = Working()[currentChannel_];
    if (r.splineMode) {
        r.points = curveBox_->GetCurve(curve).points;
        SetSliderHandles(r);
    } else {
        curveBox_->GetCurveTable(curve, r.table);
    }
    ParametersChanged();
}

void Adj_CurvesUI::OnCurveBoxUpdateBackground()
{
    // Pictures of all channels are dropped, because each was drawn for the old size. The current
    // one is redrawn now, the others when they are chosen.
    backgrounds_.clear();
    UpdateBackground();
}

void Adj_CurvesUI::OnCurvesSliderChanged(int handle, float value)
{
    // The box answers with the position it accepted. If 0.8 is asked for and 0.7 taken, the handle
    // is put back to 0.7, with signals blocked so that this does not start another round.
    float taken = value;
    if (handle == 0)
        taken = curveBox_->SetBlackPoint(value);
    else if (handle == 1)
        taken = curveBox_->SetWhitePoint(value);
    else
        return;
    if (std::fabs(taken - value) > Near) {
        const SignalBlocker block(slRange_);
        slRange_->setPosition(handle, taken);
    }
}

void Adj_CurvesUI::Preset_Validate(bool silence, const Presets::Preset* preset, bool& valid)
{
    // A preset of another type gives null here and is refused.
    const auto* p = dynamic_cast<const Adj_CurvesUIPreset*>(preset);
    // A preset without curves (colour space 0) suits every document.
    valid = p && (p->colorSpace == 0 || p->colorSpace == ColourSpace());
    if (!valid && !silence)
        PresetsDialog::dialogs().critical(this, QCoreApplication::applicationName(),
                                          translated("DocumentFilters", "Incompatible Color Space"));
}

Presets::Preset::ptr_t Adj_CurvesUI::MakePreset(const Adjustment& params) const
{
    // The preset gets its own clone, so cleaning its curves below leaves the panel's parameters
    // alone.
    auto* preset = new Adj_CurvesUIPreset(Adjustment::ptr_t(static_cast<Adjustment*>(params.Clone())));
    CurvesMap& curves = as<Adjustment_Curves>(*preset->params).curves;
    curves = storedForm(Colours(), curves);
    // With no curve left the preset is marked with space 0, which Preset_Validate() accepts for
    // any document.
    preset->colorSpace = curves.empty() ? 0 : ColourSpace();
    return Presets::Preset::ptr_t(preset);
}

void Adj_CurvesUI::PreparePublished(Adjustment& published) const
{
    NormalizeCurvesForChannels(Colours(), as<Adjustment_Curves>(published).curves);
}

bool Adj_CurvesUI::RecordsCommand(const Adjustment& published) const
{
    // A set of curves that are all defaults records nothing.
    return !storedForm(Colours(), as<Adjustment_Curves>(published).curves).empty();
}

void Adj_CurvesUI::Finishing()
{
    // From here on the mode, box and click handlers return at once, including calls that come
    // while the session is being stopped.
    currentChannel_ = -1;
    // The eyedropper's window gets its tool back; the button, the popup's
    // ignored window and the fixed box go with it.
    session_->Stop();
}

// ---- eyedroppers

void Adj_CurvesUI::OnEyeDropperBtns()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button)
        return;
    // Read before Toggle(), which changes the state. The box is needed when a session begins, not
    // when the user moves from one eyedropper to another.
    const bool starts = !session_->IsActive();
    session_->SetPopupHost(parentWidget());
    session_->Toggle(GetWorkSpace() ? GetWorkSpace()->GetImageWindow() : nullptr, button);
    // While the eyedropper stands in for the preview rectangle tool, the fixed box shows that
    // tool's rectangle in its place.
    if (starts && session_->IsActive())
        if (auto* preview = dynamic_cast<DataView::PreviewRectTool*>(session_->ReplacedTool()))
            if (!preview->GetRect().isEmpty())
                fixedBox_->Show(session_->Window(), preview->GetRect());
}

// Returns the picked colour indexed by channel id, with 0 for ids outside the set. The caller must
// have checked the workspace, which is used here without a test.
std::array<float, 32> Adj_CurvesUI::PickedValues(const DataStorage::ColorExchange& color) const
{
    std::array<float, 32> value{};
    // A Lab colour is converted with all three components even if fewer are being worked on,
    // because the black and white pickers need L whichever channel is current.
    const std::uint32_t set = ColourSpace() == LabSpace ? LabSet : Colours();
    if (set == 0)
        return value;
    const DataStorage::PixelFormat layout(set, DataStorage::ChannelType_Float);
    float pixel[DataStorage::PixelFormat::MaxEntries] = {};
    const DocumentData::ptr_t& doc = GetWorkSpace()->GetDocument();
    color.ToPixel(layout, doc ? doc->profile : DataStorage::ProfilePtr(), pixel, DataStorage::sXFormOptions());
    int k = 0;
    // The pixel is packed in rising id order: for RGB, entries 0, 1 and 2 go to ids 2, 3 and 4.
    for (int id = 1; id <= 12; ++id)
        if (set & (1u << id))
            value[std::size_t(id)] = pixel[k++];
    return value;
}

void Adj_CurvesUI::OnClickColor(DataStorage::ColorExchange color, IPoint point)
{
    WorkSpace* ws = GetWorkSpace();
    if (!ws || !ws->IsTransactionOpen() || currentChannel_ < 0)
        return;
    const std::array<float, 32> value = PickedValues(color);
    const std::uint32_t colours = Colours();
    const int space = ColourSpace();
    CurvesMap& curves = Working();

    if (GetActiveEyeDropper() == btnBlackPoint_ || GetActiveEyeDropper() == btnWhitePoint_) {
        const bool black = GetActiveEyeDropper() == btnBlackPoint_;
        const bool splineOnly = space == RGBSpace || space == CMYKSpace;
        // Moves one end of a channel's curve to the picked value and keeps the other end where it
        // was, as long as the two stay at least Margin apart.
        const auto setPoint = [&](int key, float v) {
            CurveRecord& r = curves[key];
            float oldBlack = 0.0f;
            float oldWhite = 1.0f;
            // On RGB and CMYK the old ends are taken from spline records alone; a freehand record
            // there starts from 0 and 1.
            if (!r.points.empty() && (!splineOnly || r.splineMode)) {
                oldBlack = r.points.front().x;
                oldWhite = r.points.back().x;
            }
            float b = 0.0f;
            float w = 1.0f;
            if (black) {
                // A pick of 0.97 with the old white at 0.9 gives black 0.937 and pushes white up
                // to 1.
                b = std::min(v, MarginComplement);
                w = std::max(b + Margin, oldWhite);
            } else {
                // The mirror case: a pick of 0.02 with the old black at 0.2 gives white 0.063 and
                // pulls black down to 0.
                w = std::max(v, Margin);
                b = std::min(oldBlack, w - Margin);
            }
            // The curve becomes a straight line over the full output range; inner points and
            // earlier output ends are dropped.
            r = splineRecord({{b, 0.0f}, {w, 1.0f}});
        };
        if (space == CMYKSpace) {
            // Black ink is set on its own when it is current. Any other choice sets the three
            // colour inks together and leaves black alone. The picked value is turned round first,
            // so cyan 0.3 gives a point at 0.7.
            if (currentChannel_ == ChannelId_Black)
                setPoint(ChannelId_Black, 1.0f - value[ChannelId_Black]);
            else
                for (int id : {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow})
                    setPoint(id, 1.0f - value[std::size_t(id)]);
        } else if (space == RGBSpace) {
            // The composite goes back to a straight line, so the new ends come from the three
            // channel curves alone, whichever channel is current.
            curves[CompositeKey] = splineRecord({{0.0f, 0.0f}, {1.0f, 1.0f}});
            for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                setPoint(id, value[std::size_t(id)]);
        } else if (currentChannel_ <= 12) {
            setPoint(currentChannel_, value[std::size_t(space == LabSpace ? ChannelId_L : currentChannel_)]);
        }
    } else if (GetActiveEyeDropper() == btnGrayPoint_) {
        double squares = 0.0;
        int n = 0;
        for (int id = 1; id <= 12; ++id)
            if (colours & (1u << id)) {
                squares += double(value[std::size_t(id)]) * value[std::size_t(id)];
                ++n;
            }
        // The gray level to reach is the root mean square of the picked channels: 0.2, 0.4 and 0.4
        // give about 0.35. Each channel is then bent so that its own value comes out near this
        // level.
        const float R = n ? float(std::sqrt(squares / n)) : 0.0f;
        for (int id = 1; id <= 12; ++id) {
            if (!(colours & (1u << id)))
                continue;
            CurveRecord& r = curves[id];
            CurvePoint p0{0.0f, 0.0f};
            CurvePoint p1{1.0f, 1.0f};
            if (r.splineMode && !r.points.empty()) {
                p0 = r.points.front();
                p1 = r.points.back();
            }
            CurvePoints points{p0};
            // The range must be wider than Margin, or the limits on vv below would cross. A level
            // near 0 has no usable logarithm and one near 1 would divide by zero; in these cases
            // the curve stays a straight line between its ends.
            if (p1.x - p0.x > Margin && std::fabs(R) > Near && std::fabs(R - 1.0f) > Near) {
                const float v = value[std::size_t(id)];
                // Keeps the value half a margin inside the ends, so t lies strictly between 0 and
                // 1 and its logarithm is finite and not zero.
                const float vv = v < p0.x + HalfMargin ? p0.x + HalfMargin : std::min(v, p1.x - HalfMargin);
                const float t = (vv - p0.x) / (p1.x - p0.x);
                // Where the power curve through p0 and p1 that maps vv to
                // the gray level R reaches half the output.
                const float log2t = std::log(t) * 1.4426950f;
                const float log2R = std::log(R) * 1.4426950f;
                // With ends (0,0) and (1,1), a value of 0.25 and R = 0.5, the logarithms are -2
                // and -1, the exponent is -2 and x is 0.25: the middle point lifts 0.25 to 0.5.
                // With R = 0.25 the exponent is -1 and x is 0.5, so the curve stays straight.
                const double x = double(p0.x) + double(p1.x - p0.x) * std::pow(2.0, double(log2t / -log2R));
                points.push_back({float(x), (p0.y + p1.y) * 0.5f});
            }
            points.push_back(p1);
            r = splineRecord(std::move(points));
        }
    } else if (GetActiveEyeDropper() == btnAddPoint_) {
        // The row of the press is the zero point from which OnSelectColor() measures a vertical
        // drag.
        anchorY_ = point.y;
        float v = 0.0f;
        // A single channel uses its own value. The composite has none, so it takes the root mean
        // square of the colours, on CMYK without black: RGB 0.3, 0.6 and 0.6 give about 0.52.
        if (currentChannel_ != CompositeKey && currentChannel_ <= 12) {
            v = value[std::size_t(currentChannel_)];
        } else if (space == CMYKSpace) {
            const float c = value[ChannelId_Cyan], m = value[ChannelId_Magenta], y = value[ChannelId_Yellow];
            v = std::sqrt((c * c + m * m + y * y) / 3.0f);
        } else if (space == RGBSpace) {
            float s = 0.0f;
            for (int id = 1; id <= 12; ++id)
                if (colours & (1u << id))
                    s += value[std::size_t(id)] * value[std::size_t(id)];
            v = std::sqrt(s / 3.0f);
        }
        anchorInput_ = v;
        // The new point starts on the curve as it is, so the click alone does not shift the output
        // there; the drag that follows does.
        anchorOutput_ = curveBox_->GetValueAt(v);
        curveBox_->SetPointAt(anchorInput_, anchorOutput_);
    }
    ShowPresetName(QStringLiteral("Custom"));
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnSelectColor(DataStorage::ColorExchange, IPoint point)
{
    WorkSpace* ws = GetWorkSpace();
    if (!ws || !ws->IsTransactionOpen() || GetActiveEyeDropper() != btnAddPoint_)
        return;
    DataView::ImageWindow* window = ws->GetImageWindow();
    GPU::FastViewport* viewport = window ? window->GetActiveViewport() : nullptr;
    if (!viewport)
        return;
    const int h = viewport->GetSize().height;
    if (h <= 0)
        return;
    // Screen rows grow downwards, so dragging up raises the output, by the share of the viewport
    // height covered. In a view 800 high, moving up by 200 gives d = -200 and adds 0.25. The input
    // stays at the value picked on the press.
    const int d = std::clamp(point.y - anchorY_, -h, h);
    curveBox_->SetPointAt(anchorInput_, anchorOutput_ - float(d) / float(h));
    ShowPresetName(QStringLiteral("Custom"));
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnReleaseColor()
{
    // Queued, so the parent is activated after the current mouse event has been handled. The
    // method is found by name at run time.
    if (QWidget* parent = parentWidget())
        QMetaObject::invokeMethod(parent, "Activate", Qt::QueuedConnection);
}

// ---- automatic correction

void Adj_CurvesUI::ApplyAutoCorrection(const AutoColorOptions& options)
{
    // Nothing measured (no image below the layer): the curves stay.
    if (histograms_.empty())
        return;
    LevelsParamsMap result;
    ComputeAutoCorrection(options, Colours(), histograms_, result);
    CurvesMap& curves = Working();
    // Earlier curves are dropped as a whole; a channel for which the correction gives no result
    // has no record afterwards and shows as a default curve.
    curves.clear();
    // Levels map one range onto another, which as a curve is a line between two points: 0.1 to 0.9
    // spread over 0 to 1 becomes (0.1, 0) and (0.9, 1).
    for (const auto& [key, levels] : result)
        curves[key] = splineRecord({{levels.SrcDark, levels.DstDark}, {levels.SrcLight, levels.DstLight}});
    ParamsToUI();
    ShowPresetName(QStringLiteral("Custom"));
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnGetAutoLevelsParams()
{
    // A direct call has no sender and is treated like the Auto button; a call from the options
    // dialog takes the options as they stand in that dialog.
    if (sender() == btnAuto_ || !sender()) {
        ApplyAutoCorrection(autoOptions_);
    } else if (auto* dialog = qobject_cast<ACCOptionsDlg*>(sender())) {
        ApplyAutoCorrection(dialog->options());
    }
}

void Adj_CurvesUI::OnAutoBtns()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    SettingsGroupRW group = app->settingsGroup(QStringLiteral("Filters/Parameters/Curves"));
    if (autoOptions_.Algorithm == 0)
        AutoColorOptions::Load(group, autoOptions_);
    if (sender() == btnAutoOptions_) {
        // A copy, not a reference: the callback below writes its results into the working curves
        // while the dialog is open, and cancelling has to bring the old ones back.
        const CurvesMap kept = GetWorkingCurves();
        LevelsParamsMap unused;
        const bool accepted = RunAutoColorOptions(
            this, autoOptions_, group, unused, [this](const AutoColorOptions& o) { ApplyAutoCorrection(o); },
            autoOptionsExec);
        if (!accepted) {
            Working() = kept;
            ParamsToUI();
        }
        // Sent after a cancel as well, so the image follows the restored curves.
        emit DefferedUpdate();
        return;
    }
    ApplyAutoCorrection(autoOptions_);
}

} // namespace Ilvex::Document
