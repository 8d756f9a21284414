#pragma once

// A document's metadata: a tree of named sections, each with an ordered list
// of named values and an ordered list of subsections, addressed by
// "/"-separated paths such as "/EXIF/GPS". Names compare without regard to
// case. Like every document object the tree is shared between versions and
// copied on write: a copy costs one level, and a write walk detaches only
// the sections on its path.

#include "document/base/Scriptable.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace Ilvex::Document {

class MetaDataSection : public Scriptable {
    Q_OBJECT

public:
    using ptr = Scriptable::ptr<MetaDataSection>;
    using ptr_t = ptr;

    struct Value {
        QByteArray valueName; // spelled as first given
        QVariant value;
        QVariant auxValue;    // invalid until someone sets it; reset by SetValue
    };

    // The root: empty path, null section name.
    MetaDataSection();
    // Shares path, name and subsections; copies the value records.
    MetaDataSection(const MetaDataSection& src);
    Scriptable* Clone() const override;

    // The null pointer handed out for absent sections; never written.
    static const ptr& Null();

    const QByteArray& path() const { return path_; }
    const QByteArray& sectionName() const { return sectionName_; }
    const std::vector<Value>& values() const { return values_; }
    const std::vector<ptr>& subsections() const { return subsections_; }

    // Paths are relative to this section; leading and trailing "/" and white
    // space are ignored, an empty component ("a//b") makes a path unusable.
    // A null path is an empty one.
    bool HasSubsection(const char* path) const;
    const ptr& FindSubsection(const char* path) const;
    // The section at path, created with every missing section on the way;
    // every section on the path is detached. A null slot for an unusable
    // path (writing into it changes no tree).
    ptr& GetSubsectionForWrite(const char* path);
    // Removes the section with everything below it; false when absent or
    // the path is unusable.
    bool RemoveSubsection(const char* path);

    bool HasValue(const char* name) const;
    const QVariant* FindValue(const char* name) const;
    QVariant* FindValue(const char* name);
    QVariant GetValue(const char* name) const;
    // Replaces the first value of that name (true) or appends one (false).
    bool SetValue(const char* name, const QVariant& value);
    bool RemoveValue(const char* name);
    // Pre-order paths of the sections holding a value called name; with all
    // false only the first. out is cleared first; an empty name finds none.
    void FindSectionsWithValue(const char* name, QStringList& out, bool all) const;

private:
    MetaDataSection(const QByteArray& parentPath, const QByteArray& name);
    int IndexOfValue(const char* name) const;
    int IndexOfSubsection(const QByteArray& name) const;

    QByteArray path_;
    QByteArray sectionName_;
    std::vector<Value> values_;
    // Case-folded value name -> place in values_ of the first record of
    // that name, so that a section of many values fills in linear time.
    QHash<QByteArray, int> valueIndex_;
    std::vector<ptr> subsections_;
};

class MetaData : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<MetaData>;

    // A new, empty root section.
    MetaData();
    // Shares the root section.
    MetaData(const MetaData& src);
    Scriptable* Clone() const override;

    const MetaDataSection::ptr& root() const { return root_; }

    // An empty or blank path ("", "/", " / ") addresses the root.
    bool HasSection(const char* path) const;
    const MetaDataSection::ptr& GetSection(const char* path) const;
    MetaDataSection::ptr& GetSectionForWrite(const char* path);
    // False for the root.
    bool RemoveSection(const char* path);

private:
    MetaDataSection::ptr root_;
};

} // namespace Ilvex::Document
