/*
 * Supplies the defaults that adjustment kinds inherit, the table describing the kinds, the framing
 * of their panels and the store of precomputed records. IsCompatible tests the id from the virtual
 * GetType against a bit mask, and the panel builder uses such an id as a table index, so ids, rows
 * and mask bits must stay in step. The store holds counted pointers: dropping an entry gives up
 * only the store's own reference, and a record still held elsewhere lives on.
 */
#include "document/adjust/Adjustment.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <typeinfo>

namespace Ilvex::Document {

// Rows must stand in id order, because lookups index by position and do not check the id field.
// QT_TRANSLATE_NOOP only marks the text for extraction; translation happens at the point of use.
const AdjustmentTypeInfo AdjustmentTypeTable[AdjustmentTypeCount] = {
    {AdjustmentType_Levels, QT_TRANSLATE_NOOP("Adjustments", "Levels"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Levels_HINT")},
    {AdjustmentType_Curves, QT_TRANSLATE_NOOP("Adjustments", "Curves"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Curves_HINT")},
    {AdjustmentType_BrightnessContrast, QT_TRANSLATE_NOOP("Adjustments", "Brightness/Contrast"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Brightness/Contrast_HINT")},
    {AdjustmentType_VibranceSaturation, QT_TRANSLATE_NOOP("Adjustments", "Vibrance/Saturation"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Vibrance/Saturation_HINT")},
    {AdjustmentType_HueSaturation, QT_TRANSLATE_NOOP("Adjustments", "HueSaturation"), true,
     QT_TRANSLATE_NOOP("Adjustments", "HueSaturation_HINT")},
    {AdjustmentType_ColorBalance, QT_TRANSLATE_NOOP("Adjustments", "ColorBalance"), true,
     QT_TRANSLATE_NOOP("Adjustments", "ColorBalance_HINT")},
    {AdjustmentType_Invert, QT_TRANSLATE_NOOP("Adjustments", "Invert"), false,
     QT_TRANSLATE_NOOP("Adjustments", "Invert_HINT")},
    {AdjustmentType_Threshold, QT_TRANSLATE_NOOP("Adjustments", "Threshold"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Threshold_HINT")},
    {AdjustmentType_Posterize, QT_TRANSLATE_NOOP("Adjustments", "Posterize"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Posterize_HINT")},
    {AdjustmentType_BlackAndWhite, QT_TRANSLATE_NOOP("Adjustments", "Black && White"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Black&&White_HINT")},
    {AdjustmentType_PhotoFilter, QT_TRANSLATE_NOOP("Adjustments", "PhotoFilter"), true,
     QT_TRANSLATE_NOOP("Adjustments", "PhotoFilter_HINT")},
    {AdjustmentType_GradientMapSolid, QT_TRANSLATE_NOOP("Adjustments", "GradientMapSolid"), true,
     QT_TRANSLATE_NOOP("Adjustments", "GradientMapSolid_HINT")},
    {AdjustmentType_GradientMapNoise, QT_TRANSLATE_NOOP("Adjustments", "GradientMapNoise"), true,
     QT_TRANSLATE_NOOP("Adjustments", "GradientMapNoise_HINT")},
    {AdjustmentType_SelectiveColor, QT_TRANSLATE_NOOP("Adjustments", "SelectiveColor"), true,
     QT_TRANSLATE_NOOP("Adjustments", "SelectiveColor_HINT")},
    {AdjustmentType_LUT3D, QT_TRANSLATE_NOOP("Adjustments", "3D LUT"), true,
     QT_TRANSLATE_NOOP("Adjustments", "3DLUT_HINT")},
    {AdjustmentType_Exposure, QT_TRANSLATE_NOOP("Adjustments", "Exposure"), true,
     QT_TRANSLATE_NOOP("Adjustments", "Exposure_HINT")},
};

namespace {

// The kinds that mix the colour channels of RGB (and the 3D LUT): Vibrance/
// Saturation, HueSaturation, ColorBalance, Black & White, PhotoFilter,
// SelectiveColor, 3D LUT. They have nothing to work on in Gray.
constexpr std::uint32_t NeedsColourTypes = 0x6638u;

} // namespace

Adjustment::sPrecalcParams::~sPrecalcParams() = default;

Adjustment::Adjustment() = default;
Adjustment::Adjustment(const Adjustment& src) = default;
Adjustment::~Adjustment() = default;

bool Adjustment::IsCompatible(int colorSpace) const
{
    if (colorSpace == ColorSpace_Unknown)
        return false;
    const int type = GetType();
    // Exposure (15) leaves here, so Gray suits it; the early return also keeps the shift below 15.
    if (type > AdjustmentType_LUT3D)
        return true;
    // ColorBalance (5) gives 1u << 5 = 0x20, which is set in 0x6638, so Gray is refused; Levels
    // (0) gives 1, which is not set. A negative id skips the shift, which would be undefined.
    if (type >= 0 && (NeedsColourTypes & (1u << type)))
        return colorSpace != ColorSpace_Gray;
    return true;
}

bool Adjustment::AlwaysInvalidate() const
{
    return true;
}

bool Adjustment::AffectsAlpha() const
{
    return false;
}

bool Adjustment::IsEqual(const Adjustment& other) const
{
    // Two kinds never match, even when neither has parameters to compare;
    // the kinds' own comparisons rely on this before they cast.
    return typeid(*this) == typeid(other);
}

void Adjustment::SelectWorkingFormat(std::uint32_t&, DataStorage::ChannelType&, SharedPtr<CMM::cProfile>&) const
{
}

QWidget* MakeAdjustmentPanel(QWidget* panel, AdjustmentType type, const char* defaultsSlot, bool modernStyle)
{
    // Tested only in builds with assertions on; the caller must keep to the table's ids.
    Q_ASSERT(int(type) >= 0 && int(type) < AdjustmentTypeCount);
    auto* box = new QGroupBox;
    box->setTitle(QCoreApplication::translate("Adjustments", AdjustmentTypeTable[type].name));
    // setLayout takes the layout from the panel and moves its widgets along.
    if (QLayout* form = panel->layout())
        box->setLayout(form);
    if (defaultsSlot) {
        auto* button = new QPushButton(QCoreApplication::translate("Brushes", "Defaults"));
        auto* row = new QWidget;
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(7, 6, 7, 0);
        rowLayout->addWidget(button, 0, Qt::AlignLeft);
        // A panel that came without a layout leaves the box without one, and the button row needs
        // one to join.
        if (!box->layout())
            box->setLayout(new QVBoxLayout);
        box->layout()->addWidget(row);
        // The string form is resolved at run time: a misspelt slot still compiles, and Qt only
        // prints a warning. The slot may omit the signal's bool.
        QObject::connect(button, SIGNAL(clicked(bool)), panel, defaultsSlot);
    }
    // Must come after the old layout has moved into the box, since Qt refuses a second layout on a
    // widget that still has one.
    auto* outer = new QVBoxLayout(panel);
    if (modernStyle)
        outer->setContentsMargins(0, 4, 1, 4);
    else
        outer->setContentsMargins(4, 4, 4, 4);
    // Makes panel the parent of the box, which until now had no owner.
    outer->addWidget(box);
    return panel;
}

PrecalcCache::~PrecalcCache() = default;

PrecalcCache::Record::ptr_t PrecalcCache::Find(const QString& name) const
{
    // Uses find, as operator[] would insert a null entry for an unknown name.
    const auto it = m_records.find(name);
    return it == m_records.end() ? Record::ptr_t() : it->second;
}

void PrecalcCache::Store(const QString& name, const Record::ptr_t& record)
{
    if (!record) {
        // Null is never stored, so a null from Find means absent and Count counts real records.
        m_records.erase(name);
        return;
    }
    m_records[name] = record;
}

void PrecalcCache::Remove(const QString& name)
{
    m_records.erase(name);
}

void PrecalcCache::Clear()
{
    // Released outside the map: a record's destructor must not see the map
    // half cleared.
    std::map<QString, Record::ptr_t> old;
    old.swap(m_records);
}

} // namespace Ilvex::Document
