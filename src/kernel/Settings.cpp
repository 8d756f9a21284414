/*
 * Maps the relative keys of group and array views to full store keys, and converts colours to and
 * from text. Single-key reads and writes go through key(), which puts prefix() before the
 * normalized key; selecting an array element changes just that prefix, so the same relative key
 * then reaches another element. Copies of a view share the store but keep their own selection. The
 * array's "size" has to be read or written while no element is selected, or it would land inside
 * an element.
 */
#include "kernel/Settings.h"

#include <QColor>

#include <cmath>

namespace Ilvex {

ISettings::~ISettings() = default;

QString NormalizeSettingsKey(const QString& key)
{
    int begin = 0;
    int end = key.size();
    // For "//a/b/" begin stops at 2 and end at 5, which leaves "a/b"; a key of slashes alone ends
    // with begin == end and gives an empty string.
    while (begin < end && key.at(begin) == QLatin1Char('/'))
        ++begin;
    while (end > begin && key.at(end - 1) == QLatin1Char('/'))
        --end;
    return key.mid(begin, end - begin);
}

QString NormalizeSettingsGroup(const QString& group)
{
    QString result = NormalizeSettingsKey(group);
    if (!result.isEmpty())
        result += QLatin1Char('/');
    return result;
}

QString ColorToSettingsText(const QColor& color)
{
    return QStringLiteral("RGB(%1/%2/%3)")
        .arg(color.redF(), 0, 'f', 5)
        .arg(color.greenF(), 0, 'f', 5)
        .arg(color.blueF(), 0, 'f', 5);
}

namespace {

// Components outside 0..1 (or not numbers at all) are clamped, so a stored
// text never produces an invalid colour.
qreal clampComponent(double v)
{
    // Both comparisons below are false for NaN, so without this test it would come out unchanged.
    if (std::isnan(v))
        return 0.0;
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

int hexPair(const QString& text, int offset)
{
    // A pair cut short counts as 0: "#12345" gives 0x12, 0x34 and 0.
    if (offset + 2 > text.size())
        return 0;
    bool ok = false;
    const int v = text.mid(offset, 2).toInt(&ok, 16);
    // toInt accepts a sign; a pair such as "-1" is not a hexadecimal pair.
    return ok && v >= 0 ? v : 0;
}

} // namespace

QColor ColorFromSettingsText(const QString& text)
{
    QColor color(Qt::white);
    QString examined = text;
    if (text.startsWith(QLatin1String("RGB"), Qt::CaseInsensitive))
        examined = text.mid(3);
    if (examined.startsWith(QLatin1Char('(')) && examined.endsWith(QLatin1Char(')')) && examined.size() >= 2) {
        // Empty parts are kept so that a missing component still holds its place: "(/0.5/1)" has
        // three parts, and the empty one reads as 0.
        const QStringList parts = examined.mid(1, examined.size() - 2).split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (parts.size() != 3)
            return color;
        color.setAlphaF(1.0);
        color.setRedF(clampComponent(parts.at(0).toDouble()));
        color.setGreenF(clampComponent(parts.at(1).toDouble()));
        color.setBlueF(clampComponent(parts.at(2).toDouble()));
        return color;
    }
    if (text.startsWith(QLatin1Char('#'))) {
        const QString hex = text.mid(1);
        color.setRgb(hexPair(hex, 0), hexPair(hex, 2), hexPair(hex, 4), 255);
        return color;
    }
    return color;
}

// ---------------------------------------------------------------------------

SettingsGroupRO::SettingsGroupRO(ISettings* store, const QString& group)
    : store_(store), group_(NormalizeSettingsKey(group)), groupPrefix_(NormalizeSettingsGroup(group))
{
}

// The parent's selection is fixed into the group path here: "item" under "list" with index_ 3
// becomes "list/3/item", and a later selection in the parent does not move this view.
SettingsGroupRO::SettingsGroupRO(const SettingsGroupRO& parent, const QString& name)
    : SettingsGroupRO(parent.store_, parent.key(name))
{
}

SettingsGroupRO::~SettingsGroupRO() = default;

bool SettingsGroupRO::isWritable() const
{
    return false;
}

QString SettingsGroupRO::prefix() const
{
    if (isArray_ && index_ > 0)
        return groupPrefix_ + QString::number(index_) + QLatin1Char('/');
    return groupPrefix_;
}

QString SettingsGroupRO::key(const QString& key) const
{
    // An empty key gives the prefix itself, with its trailing "/".
    return prefix() + NormalizeSettingsKey(key);
}

QVariant SettingsGroupRO::value(const QString& k, const QVariant& defaultValue) const
{
    return store_->value(key(k), defaultValue);
}

bool SettingsGroupRO::contains(const QString& k) const
{
    return store_->contains(key(k));
}

bool SettingsGroupRO::exists() const
{
    return store_->contains(prefix());
}

QStringList SettingsGroupRO::allKeys() const
{
    const QStringList keys = store_->allKeys();
    const QString p = prefix();
    if (p.isEmpty())
        return keys;
    QStringList result;
    for (const QString& k : keys) {
        // The prefix ends with "/", so a view on "ab" does not pick up the keys of "abc".
        if (k.startsWith(p, Qt::CaseInsensitive))
            result.append(k.mid(p.size()));
    }
    return result;
}

QStringList SettingsGroupRO::childKeys() const
{
    QStringList result;
    for (const QString& k : allKeys()) {
        if (!k.contains(QLatin1Char('/')))
            result.append(k);
    }
    return result;
}

QStringList SettingsGroupRO::childGroups() const
{
    QStringList result;
    for (const QString& k : allKeys()) {
        const int slash = k.indexOf(QLatin1Char('/'));
        // -1 is a plain key without a subgroup; 0 is an empty first component, which has no name
        // to list.
        if (slash <= 0)
            continue;
        const QString name = k.left(slash);
        if (!result.contains(name, Qt::CaseSensitive))
            result.append(name);
    }
    return result;
}

void SettingsGroupRO::selectIndex(int i)
{
    // Selecting 0, 4 and then 2 leaves index_ at 3 and count_ at 5: going back never lowers the
    // count. An i of -1 selects no element.
    index_ = i + 1;
    if (i >= count_)
        count_ = i + 1;
}

// ---------------------------------------------------------------------------

SettingsGroupRW::SettingsGroupRW(ISettings* store, const QString& group) : SettingsGroupRO(store, group) {}

SettingsGroupRW::SettingsGroupRW(const SettingsGroupRW& parent, const QString& name) : SettingsGroupRO(parent, name) {}

SettingsGroupRW::~SettingsGroupRW() = default;

bool SettingsGroupRW::isWritable() const
{
    return store_->isWritable();
}

void SettingsGroupRW::setValue(const QString& k, const QVariant& value)
{
    store_->setValue(key(k), value);
}

void SettingsGroupRW::remove(const QString& k)
{
    // On an array view with an element selected, an empty k aims at that element, not at the whole
    // array.
    store_->remove(key(k));
}

// ---------------------------------------------------------------------------

SettingsArrayRO::SettingsArrayRO(const SettingsGroupRO& parent, const QString& name) : SettingsGroupRO(parent, name)
{
    isArray_ = true;
    // index_ is still 0, so this reads "size" of the array's own group; a missing entry gives 0.
    size_ = value(QStringLiteral("size")).toInt();
}

SettingsArrayRO::~SettingsArrayRO() = default;

SettingsArrayRW::SettingsArrayRW(const SettingsGroupRW& parent, const QString& name, int size)
    : SettingsGroupRW(parent, name)
{
    isArray_ = true;
    if (size >= 0) {
        setValue(QStringLiteral("size"), size);
        size_ = size;
    } else {
        // Only the count goes; the elements stay until the caller removes them.
        remove(QStringLiteral("size"));
        countOnClose_ = true;
    }
}

SettingsArrayRW::~SettingsArrayRW()
{
    if (countOnClose_) {
        // With element 3 still selected the count would go to "list/3/size" instead of
        // "list/size". If no element was ever selected, 0 is written. The store must still exist
        // at this point.
        index_ = 0;
        setValue(QStringLiteral("size"), count_);
    }
}

} // namespace Ilvex
