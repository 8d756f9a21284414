/*
 * Keeps settings in an ordered map in memory and words the report for a failed read. Each change
 * sets modified_, which a derived file store can test before it writes. Keys with a common prefix
 * stand next to each other, so remove() and contains() start at lower_bound() and stop at the
 * first key without it.
 */
#include "kernel/SettingsStores.h"

#include "kernel/Logger.h"

#include <QLoggingCategory>

namespace Ilvex {

QString SettingsNilValue()
{
    return QStringLiteral("@{nil}@");
}

void ReportUnreadableSetting(const QString& file, const QString& key, const char* what)
{
    NoticeAbout(file, QStringLiteral("%1 cannot be read (%2); its default is used")
                          .arg(key.isEmpty() ? QStringLiteral("the key list") : QStringLiteral("the value of ") + key,
                               QString::fromLocal8Bit(what)));
}

SettingsMap::SettingsMap() = default;

SettingsMap::~SettingsMap() = default;

void SettingsMap::clear()
{
    entries_.clear();
    modified_ = true;
}

// Nothing is written here, so modified_ stays set.
void SettingsMap::sync() {}

int SettingsMap::status() const
{
    return 0;
}

bool SettingsMap::isWritable() const
{
    return true;
}

QString SettingsMap::group() const
{
    return QString();
}

bool SettingsMap::hasKeys() const
{
    return !entries_.empty();
}

QStringList SettingsMap::allKeys() const
{
    QStringList keys;
    keys.reserve(int(entries_.size()));
    for (const auto& e : entries_)
        keys.append(e.first);
    return keys;
}

void SettingsMap::setValue(const QString& key, const QVariant& value)
{
    entries_[key] = value;
    modified_ = true;
}

QVariant SettingsMap::value(const QString& key, const QVariant& defaultValue) const
{
    const auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second;
}

void SettingsMap::remove(const QString& key)
{
    modified_ = true;
    if (key.isEmpty()) {
        entries_.clear();
        return;
    }
    // Keys that begin with the key form one run starting at its lower bound.
    auto it = entries_.lower_bound(key);
    // The match is on plain text, not on whole components: "ab" also takes out "abc" and "ab/x".
    while (it != entries_.end() && it->first.startsWith(key))
        it = entries_.erase(it);
}

bool SettingsMap::contains(const QString& key) const
{
    const bool endsWithSlash = key.endsWith(QLatin1Char('/'));
    // Keys that merely share the letters are passed over: for "a", the stored "a-b" does not
    // count, but "a/b", which sorts after it, does.
    for (auto it = entries_.lower_bound(key); it != entries_.end() && it->first.startsWith(key); ++it) {
        const QString& k = it->first;
        if (k.size() == key.size() || endsWithSlash || k.at(key.size()) == QLatin1Char('/'))
            return true;
    }
    return false;
}

} // namespace Ilvex
