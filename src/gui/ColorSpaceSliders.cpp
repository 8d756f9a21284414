/*
 * Translates between a colour's float components and the integer values of up to four slider rows.
 * A table per colour space gives each row its caption, gradient, range and scale, and the number
 * of channel bits decides which rows are used. Colours from code pass through inShownSpace() and
 * showComponents() into the rows with signals blocked; a user's change comes back through
 * onSliderAndSpinBoxChanged(), which rebuilds the whole colour from all rows in use. colorSpace_
 * and channels_ have to be set together, because the table is chosen by the one and the rows by
 * the other.
 */
#include "gui/ColorSpaceSliders.h"

#include "gui/ColorSet.h"
#include "gui/SliderAndSpinBox.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QColor>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// How one row shows one component c: row value = round(c x scale) + offset.
struct Component {
    const char* caption;
    QColor from;
    QColor to;
    int minimum;
    int maximum;
    double scale;
    int offset;
};

const Component kGray[] = {{"L", Qt::black, Qt::white, 0, 100, 100.0, 0}};
const Component kRgb[] = {
    {"R", Qt::black, Qt::red, 0, 255, 255.0, 0},
    {"G", Qt::black, Qt::green, 0, 255, 255.0, 0},
    {"B", Qt::black, Qt::blue, 0, 255, 255.0, 0},
};
const Component kCmyk[] = {
    {"C", Qt::white, Qt::cyan, 0, 100, 100.0, 0},
    {"M", Qt::white, Qt::magenta, 0, 100, 100.0, 0},
    {"Y", Qt::white, Qt::yellow, 0, 100, 100.0, 0},
    {"K", Qt::white, Qt::black, 0, 100, 100.0, 0},
};
// Lab components are stored as L* / 100 and (a* + 128) / 255.
const Component kLab[] = {
    {"L", Qt::black, Qt::white, 0, 100, 100.0, 0},
    {"a", Qt::green, Qt::magenta, -128, 127, 255.0, -128},
    {"b", Qt::blue, Qt::yellow, -128, 127, 255.0, -128},
};

// The rows' components of a colour space; one gray row for every other id.
const Component* componentsOf(int colorSpace)
{
    switch (colorSpace) {
    case ColorSpace_RGB:
        return kRgb;
    case ColorSpace_CMYK:
        return kCmyk;
    case ColorSpace_LAB:
        return kLab;
    default:
        return kGray;
    }
}

unsigned channelSetOf(int colorSpace)
{
    switch (colorSpace) {
    case ColorSpace_Gray:
        return channelBit(ChannelId_Gray);
    case ColorSpace_RGB:
        return channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    case ColorSpace_CMYK:
        return channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
               | channelBit(ChannelId_Black);
    case ColorSpace_LAB:
        return channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
    default:
        return 0;
    }
}

bool isEditable(int colorSpace)
{
    return colorSpace >= ColorSpace_Gray && colorSpace <= ColorSpace_LAB;
}

// For Lab "a", 0.5 gives 127.5, rounds to 128 and shows as 0; a component of 0 shows as -128.
int rowValue(const Component& c, float component)
{
    // Half away from zero, and a non-finite component shows as 0.
    const double v = std::round(double(component) * c.scale);
    if (!std::isfinite(v))
        return c.offset;
    // Converting a double outside the range of int is undefined, so the value is limited first.
    return int(std::clamp(v, -1.0e6, 1.0e6)) + c.offset;
}

// The inverse of rowValue(): Lab "a" at 0 becomes 128 / 255, about 0.502, which rowValue() turns
// back into 0.
float componentOf(const Component& c, int value)
{
    return float(double(value - c.offset) / c.scale);
}

} // namespace

ColorSpaceSliders::ColorSpaceSliders(QWidget* parent)
    : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    for (SliderAndSpinBox*& row : rows_) {
        row = new SliderAndSpinBox(this);
        layout_->addWidget(row);
    }

    DataStorage::ColorExchange color(ColorSpace_RGB);
    {
        // The set is held only while the colour is copied; later changes of the foreground colour
        // do not reach this widget from here.
        const std::shared_ptr<ColorSet> set = ColorSet::instance();
        color = set->foregroundColor();
    }
    int id = color.colorSpace;
    if (id == ColorSpace_Unknown) {
        if (color.extraChannel != 0) {
            id = ColorSpace_Gray;
        } else {
            color = DataStorage::ColorExchange(QColor(Qt::white));
            id = ColorSpace_RGB;
        }
    }
    setColorSpace(id);
    onColorChanged(color);

    // Connected after the first fill, so building the widget composes no colour.
    for (SliderAndSpinBox* row : rows_)
        connect(row, &SliderAndSpinBox::valueChanged, this, &ColorSpaceSliders::onSliderAndSpinBoxChanged);
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &ColorSpaceSliders::Retranslate);
    Retranslate();
}

ColorSpaceSliders::~ColorSpaceSliders() = default;

// A single component uses the second row, not the first. The result has to have as many rows as
// componentsOf() has entries, since callers index both with the same counter.
std::vector<SliderAndSpinBox*> ColorSpaceSliders::usedRows() const
{
    switch (std::popcount(channels_)) {
    case 2:
        return {rows_[1], rows_[2]};
    case 3:
        return {rows_[0], rows_[1], rows_[2]};
    case 4:
        return {rows_[0], rows_[1], rows_[2], rows_[3]};
    default:
        return {rows_[1]};
    }
}

DataStorage::ColorExchange ColorSpaceSliders::inShownSpace(const DataStorage::ColorExchange& color) const
{
    const int target = isEditable(colorSpace_) ? colorSpace_ : int(ColorSpace_Gray);
    if (color.colorSpace == target)
        return color;
    DataStorage::ColorExchange converted(target);
    color.ConvertTo(converted);
    return converted;
}

void ColorSpaceSliders::showComponents(const DataStorage::ColorExchange& color)
{
    const Component* components = componentsOf(colorSpace_);
    const std::vector<SliderAndSpinBox*> rows = usedRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Without the blocker each setValue() could compose a colour from rows that are only
        // partly updated.
        const QSignalBlocker blocker(rows[i]);
        rows[i]->setValue(rowValue(components[i], color.values[i]));
    }
}

void ColorSpaceSliders::setColorSpace(int id)
{
    colorSpace_ = id;
    channels_ = channelSetOf(id);

    for (QSpacerItem* spacer : spacers_) {
        // removeItem() hands the spacer back without deleting it. With the old spacers gone the
        // layout holds just the four rows again, which the insert positions below count on.
        layout_->removeItem(spacer);
        delete spacer;
    }
    spacers_.clear();

    // Blocked to the end of the method, so that no row reports a change while ranges and values
    // still belong to different colour spaces.
    const QSignalBlocker b0(rows_[0]), b1(rows_[1]), b2(rows_[2]), b3(rows_[3]);
    for (SliderAndSpinBox* row : rows_)
        row->hide();

    int spacerCount = 0;
    switch (std::popcount(channels_)) {
    case 2:
        spacerCount = 3;
        break;
    case 3:
        spacerCount = 4;
        break;
    case 4:
        spacerCount = 5;
        break;
    default:
        break;
    }
    for (int i = 0; i < spacerCount; ++i) {
        auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        // Even positions put a spacer before each row: three components insert at 0, 2, 4 and 6,
        // giving spacer, row 0, spacer, row 1, spacer, row 2, spacer, row 3, with row 3 hidden.
        layout_->insertItem(2 * i, spacer);
        spacers_.push_back(spacer);
    }

    // Only the shown copy is converted. current_ stays in its own space, so going from RGB to CMYK
    // and back without touching a row brings back the same values.
    const DataStorage::ColorExchange shown = inShownSpace(current_);
    const Component* components = componentsOf(id);
    const std::vector<SliderAndSpinBox*> rows = usedRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Component& c = components[i];
        SliderAndSpinBox* row = rows[i];
        row->setText(QString::fromLatin1(c.caption));
        row->setGradient(c.from, c.to);
        // The range goes before the value, so that a Lab "a" of -40 meets -128 to 127 and not the
        // range of the space shown before.
        row->setRange(c.minimum, c.maximum);
        row->setValue(rowValue(c, shown.values[i]));
        row->show();
    }
    componentCount_ = int(rows.size());
}

void ColorSpaceSliders::SetSlidersAccordingColorSpace()
{
    int id = ColorSpace_RGB;
    if (IlvexApplication* app = IlvexApplication::instance()) {
        bool ok = false;
        id = app->settingsGroup().value(QStringLiteral("colorSpaceForPopup"), int(ColorSpace_RGB)).toInt(&ok);
        // A stored id this widget cannot edit would leave it dead.
        if (!ok || !isEditable(id))
            id = ColorSpace_RGB;
    }
    // CustomContextMenu makes Qt emit customContextMenuRequested; with NoContextMenu the event is
    // left to the parent widget.
    setContextMenuPolicy(id == ColorSpace_Gray ? Qt::NoContextMenu : Qt::CustomContextMenu);
    setColorSpace(id);
}

void ColorSpaceSliders::setColor(DataStorage::ColorExchange color)
{
    current_ = color;
    onColorChanged(current_);
}

// Changes the rows but not current_, so color() may differ from what is shown until a row is
// edited or setColor() is called.
void ColorSpaceSliders::onColorChanged(DataStorage::ColorExchange color)
{
    if (!isEditable(colorSpace_))
        return;
    showComponents(inShownSpace(color));
}

void ColorSpaceSliders::onSliderAndSpinBoxChanged(int)
{
    if (!isEditable(colorSpace_))
        return;
    // Starting from current_ rather than a blank colour carries along what no row covers. RGB rows
    // at 255, 128 and 0 then overwrite the first three values with 1.0, about 0.502 and 0.
    DataStorage::ColorExchange composed = inShownSpace(current_);
    const Component* components = componentsOf(colorSpace_);
    const std::vector<SliderAndSpinBox*> rows = usedRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        composed.values[i] = componentOf(components[i], rows[i]->value());
    current_ = composed;
    if (!lastEmitted_.IsEqual(current_)) {
        // Stored before the signal, so a slot that leads back here with the same colour emits
        // nothing more.
        lastEmitted_ = current_;
        emit colorChanged(current_);
    }
}

void ColorSpaceSliders::Retranslate()
{
    const QString tip = QCoreApplication::translate("ColorComponentClass", "ColorComponent_Sliders_HINT");
    for (SliderAndSpinBox* row : rows_)
        row->setStatusTip(tip);
}

} // namespace Ilvex::GUI
