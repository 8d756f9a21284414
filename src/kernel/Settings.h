#pragma once

// The settings interface and the views through which every part of the
// program reads and writes its parameters. Code never composes full keys: it
// opens a view on a group (or on an array of groups) and passes keys relative
// to that view.

#include <QString>
#include <QStringList>
#include <QVariant>

class QColor;

namespace Ilvex {

// A key/value store. Keys are paths whose components are separated by "/".
class ISettings {
public:
    virtual ~ISettings();

    virtual void clear() = 0;
    // Writes pending changes to the backing medium.
    virtual void sync() = 0;
    // 0 no error, 1 access error, 2 format error (the values of QSettings::Status).
    virtual int status() const = 0;
    virtual bool isWritable() const = 0;
    // The store's own current group.
    virtual QString group() const = 0;
    virtual bool hasKeys() const = 0;
    virtual QStringList allKeys() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    // Removes the key and every key below it.
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

    // Set by clear, setValue and remove; which operation clears it depends on
    // the store.
    bool isModified() const { return modified_; }

protected:
    bool modified_ = false;
};

// Removes every leading and trailing "/"; inner separators stay as they are.
QString NormalizeSettingsKey(const QString& key);
// NormalizeSettingsKey, then one "/" appended unless the result is empty.
QString NormalizeSettingsGroup(const QString& group);

// "RGB(r/g/b)" with the components as reals from 0 to 1; alpha is not stored.
QString ColorToSettingsText(const QColor& color);
// Reads "RGB(r/g/b)", "(r/g/b)" or "#rrggbb"; anything else gives opaque white.
QColor ColorFromSettingsText(const QString& text);

// A read-only view on one group of a store. The store must outlive the view.
class SettingsGroupRO {
public:
    SettingsGroupRO(ISettings* store, const QString& group);
    // A subgroup of the parent view; made while the parent array has an
    // element selected, it lies inside that element.
    SettingsGroupRO(const SettingsGroupRO& parent, const QString& name);
    SettingsGroupRO(const SettingsGroupRO&) = default;
    SettingsGroupRO& operator=(const SettingsGroupRO&) = default;
    virtual ~SettingsGroupRO();

    virtual bool isWritable() const;

    ISettings* store() const { return store_; }
    // The group path without leading and trailing "/".
    const QString& group() const { return group_; }
    // The group path followed by "/" (empty for the root), plus the selected
    // element of an array view.
    QString prefix() const;
    QString key(const QString& key) const;

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool contains(const QString& key) const;
    // The store's contains() of prefix(); its meaning depends on the store.
    bool exists() const;

    // The keys below prefix() (compared without regard to case), relative to it.
    QStringList allKeys() const;
    // The entries of allKeys() that hold no "/".
    QStringList childKeys() const;
    // The first components of allKeys() that are followed by "/", each once.
    QStringList childGroups() const;

protected:
    // Array views select element i (counted from 0).
    void selectIndex(int i);

    ISettings* store_;
    QString group_;
    QString groupPrefix_;
    int index_ = 0; // selected element counted from 1; 0 = none
    int count_ = 0; // highest element selected so far plus one
    int size_ = 0;  // element count of an array view
    bool isArray_ = false;
};

// A writable view on one group of a store.
class SettingsGroupRW : public SettingsGroupRO {
public:
    SettingsGroupRW(ISettings* store, const QString& group);
    SettingsGroupRW(const SettingsGroupRW& parent, const QString& name);
    SettingsGroupRW(const SettingsGroupRW&) = default;
    SettingsGroupRW& operator=(const SettingsGroupRW&) = default;
    ~SettingsGroupRW() override;

    bool isWritable() const override;

    void setValue(const QString& key, const QVariant& value);
    // Removing the empty key removes the whole group.
    void remove(const QString& key);
};

// A read-only view on an array: the key "size" of the array's group holds the
// element count, element i is the subgroup named i + 1.
class SettingsArrayRO : public SettingsGroupRO {
public:
    SettingsArrayRO(const SettingsGroupRO& parent, const QString& name);
    ~SettingsArrayRO() override;

    int size() const { return size_; }
    void setArrayIndex(int i) { selectIndex(i); }
};

// A writable view on an array. Made with a size >= 0 it writes "size" at once;
// made with a negative size it counts the selected elements and writes "size"
// when it is destroyed. Elements beyond the new count are not removed.
class SettingsArrayRW : public SettingsGroupRW {
public:
    SettingsArrayRW(const SettingsGroupRW& parent, const QString& name, int size = -1);
    SettingsArrayRW(const SettingsArrayRW&) = delete;
    SettingsArrayRW& operator=(const SettingsArrayRW&) = delete;
    ~SettingsArrayRW() override;

    int size() const { return size_; }
    void setArrayIndex(int i) { selectIndex(i); }

private:
    bool countOnClose_ = false;
};

} // namespace Ilvex
