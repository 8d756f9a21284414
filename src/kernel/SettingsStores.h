#pragma once

// Two stores behind ISettings: TSettings passes everything to a QSettings
// object (the application's persistent store), SettingsMap is an ordered map
// in memory (parameter sets that travel inside the program, and the base of
// the XML file store).

#include "kernel/Settings.h"

#include <exception>
#include <map>

namespace Ilvex {

// The last key component that marks an empty group: "@{nil}@".
QString SettingsNilValue();

// Tells the user (NoticeAbout, shown under the default log rules) that a
// read of the key in the settings file failed inside the store (what), so
// that its default is used.
void ReportUnreadableSetting(const QString& file, const QString& key, const char* what);

// Passes every operation to a QSettings-like object that it does not own;
// the owner keeps the target alive as long as this store. A read that throws
// (QSettings decoding a damaged value that the file check did not take out)
// is logged and gives the default, or nothing.
template <class Target>
class TSettings : public ISettings {
public:
    explicit TSettings(Target* target) : target_(target) {}

    void clear() override
    {
        target_->clear();
        modified_ = true;
    }
    void sync() override
    {
        target_->sync();
        modified_ = false;
    }
    int status() const override { return int(target_->status()); }
    bool isWritable() const override { return target_->isWritable(); }
    QString group() const override { return target_->group(); }
    bool hasKeys() const override { return !allKeys().isEmpty(); }
    QStringList allKeys() const override
    {
        return guarded(QString(), QStringList(), [this] { return target_->allKeys(); });
    }
    void setValue(const QString& key, const QVariant& value) override
    {
        target_->setValue(key, value);
        modified_ = true;
    }
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override
    {
        return guarded(key, defaultValue, [&] { return target_->value(key, defaultValue); });
    }
    void remove(const QString& key) override
    {
        target_->remove(key);
        modified_ = true;
    }
    bool contains(const QString& key) const override
    {
        return guarded(key, false, [&] { return target_->contains(key); });
    }

    Target* target() const { return target_; }

private:
    template <class T, class Read>
    T guarded(const QString& key, const T& fallback, Read read) const
    {
        try {
            return read();
        } catch (const std::exception& e) {
            ReportUnreadableSetting(target_->fileName(), key, e.what());
            return fallback;
        }
    }

    Target* target_;
};

// An ordered in-memory store; keys are ordered by UTF-16 code units,
// case-sensitively. Nothing is written anywhere.
class SettingsMap : public ISettings {
public:
    SettingsMap();
    ~SettingsMap() override;

    void clear() override;
    void sync() override;
    int status() const override;
    bool isWritable() const override;
    QString group() const override;
    bool hasKeys() const override;
    QStringList allKeys() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    // Removes every key that begins with the key (all of them for the empty key).
    void remove(const QString& key) override;
    // True for a stored key and for a group holding at least one key, given
    // with or without its trailing "/".
    bool contains(const QString& key) const override;

protected:
    using Entries = std::map<QString, QVariant>;
    Entries entries_;
};

} // namespace Ilvex
