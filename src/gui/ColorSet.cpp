/*
 * Holds one set of shared colours in memory and moves it to and from the settings. The constructor
 * loads and the destructor saves, so a change stays in memory until the set is destroyed. The
 * setters store the new value before they emit, and return without a signal when nothing would
 * change, which stops widgets connected in both directions from calling each other endlessly.
 * Whether a custom slot is filled depends on the alpha byte of its drawn value, not on its stored
 * colour.
 */
#include "gui/ColorSet.h"

#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QColor>
#include <QMetaType>

namespace Ilvex::GUI {

namespace {

const QString kGroup = QStringLiteral("Components/SharedColorSet");
const QString kCustom = QStringLiteral("customColors");

// The pointer is weak, so this entry keeps no set alive; once the last holder is gone, lock()
// gives null and instance() builds a new set.
std::weak_ptr<ColorSet>& sharedSet()
{
    static std::weak_ptr<ColorSet> set;
    return set;
}

DataStorage::ColorExchange rgb(float r, float g, float b, float a)
{
    DataStorage::ColorExchange c(ColorSpace_RGB);
    c.values[0] = r;
    c.values[1] = g;
    c.values[2] = b;
    c.values[3] = a;
    return c;
}

} // namespace

std::shared_ptr<ColorSet> ColorSet::instance()
{
    std::weak_ptr<ColorSet>& shared = sharedSet();
    if (std::shared_ptr<ColorSet> living = shared.lock())
        return living;
    // std::make_shared could not reach the private constructor.
    std::shared_ptr<ColorSet> set(new ColorSet());
    shared = set;
    return set;
}

ColorSet::ColorSet()
{
    // Queued connections carry the colour under its full name.
    static const int registered =
        qRegisterMetaType<DataStorage::ColorExchange>("Ilvex::DataStorage::ColorExchange");
    Q_UNUSED(registered);
    load();
}

ColorSet::~ColorSet()
{
    save();
}

const ColorSet::CustomColor& ColorSet::customColor(int index) const
{
    // The result is a reference, so a bad index needs an object that outlives the call.
    static const CustomColor empty;
    if (index < 0 || index >= CustomCount)
        return empty;
    return custom_[std::size_t(index)];
}

QRgb ColorSet::drawnValue(const DataStorage::ColorExchange& color)
{
    return color.ToQColor(nullptr).rgba();
}

void ColorSet::load()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    const SettingsGroupRW group = app->settingsGroup(kGroup);
    foreground_ = DataStorage::LoadColorExchange(group, "ForegroundColor", rgb(0, 0, 0, 1));
    background_ = DataStorage::LoadColorExchange(group, "BackgroundColor", rgb(1, 1, 1, 1));
    const SettingsGroupRO custom(group, kCustom);
    for (int i = 0; i < CustomCount; ++i) {
        CustomColor& entry = custom_[std::size_t(i)];
        // Stored slots count from 1: index 0 is read from "1/drawed", index 24 from "25/drawed".
        const QString n = QString::number(i + 1);
        bool ok = false;
        const uint drawed = custom.value(n + QStringLiteral("/drawed"), 0u).toUInt(&ok);
        entry.drawed = ok ? drawed : 0u;
        // Name and colour are read for filled slots only; an empty slot keeps its defaults.
        if (!entry.isFilled()) {
            entry.drawed = 0; // empty is written as 0
            continue;
        }
        entry.name = custom.value(n + QStringLiteral("/name"), QString()).toString();
        entry.color = DataStorage::LoadColorExchange(custom, n.toLatin1().constData(), rgb(0, 0, 0, 0));
    }
}

void ColorSet::save() const
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    SettingsGroupRW group = app->settingsGroup(kGroup);
    DataStorage::SaveColorExchange(group, "ForegroundColor", foreground_);
    DataStorage::SaveColorExchange(group, "BackgroundColor", background_);
    // Emptied slots leave nothing behind.
    group.remove(kCustom);
    SettingsGroupRW custom(group, kCustom);
    for (int i = 0; i < CustomCount; ++i) {
        const CustomColor& entry = custom_[std::size_t(i)];
        const QString n = QString::number(i + 1);
        if (entry.isFilled()) {
            DataStorage::SaveColorExchange(custom, n.toLatin1().constData(), entry.color);
            custom.setValue(n + QStringLiteral("/name"), entry.name);
        }
        custom.setValue(n + QStringLiteral("/drawed"), uint(entry.drawed));
    }
}

void ColorSet::setForegroundColor(DataStorage::ColorExchange color)
{
    if (foreground_.IsEqual(color))
        return;
    foreground_ = color;
    emit foregroundChanged(color);
}

void ColorSet::setBackgroundColor(DataStorage::ColorExchange color)
{
    if (background_.IsEqual(color))
        return;
    background_ = color;
    emit backgroundChanged(color);
}

void ColorSet::setCustomColor(int index, DataStorage::ColorExchange color)
{
    if (index < 0 || index >= CustomCount)
        return;
    CustomColor& entry = custom_[std::size_t(index)];
    const QRgb drawn = drawnValue(color);
    // Equal alpha bytes mean empty stays empty or filled stays filled, and only a different colour
    // goes on to be stored. With 0xff112233 in the slot, a colour drawn with alpha 0 takes the
    // second branch and empties it, while one drawn with alpha 0x80 is stored without a
    // comparison. The slot's name is not touched on any path.
    if (qAlpha(entry.drawed) == qAlpha(drawn)) {
        if (qAlpha(drawn) == 0 || entry.color.IsEqual(color))
            return;
    } else if (qAlpha(drawn) == 0) {
        entry.drawed = 0;
        emit customChanged(index);
        return;
    }
    entry.drawed = drawn;
    entry.color = color;
    emit customChanged(index);
}

} // namespace Ilvex::GUI
