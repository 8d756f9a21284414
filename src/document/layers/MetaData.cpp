/*
 * Stores and looks up named values in a tree of sections reached by slash-separated paths. A path
 * is trimmed to a view, then split one component at a time while the walk goes down from section
 * to section. Read walks leave the sharing between copies as it is; write walks detach from the
 * top down, and the caller must already own the section where the walk starts, which MetaData
 * ensures by detaching its root first. Values live in a vector that keeps their order, with a hash
 * of folded names beside it that must be kept in step.
 */
#include "document/layers/MetaData.h"

#include "document/Logging.h"

#include <QByteArrayList>
#include <QDebug>

#include <cctype>
#include <cstring>
#include <string_view>

namespace Ilvex::Document {

namespace {

// The cast matters: std::isspace is undefined for the negative values a plain char can hold for
// bytes above 127.
bool IsSeparatorOrSpace(char c)
{
    return c == '/' || std::isspace(static_cast<unsigned char>(c));
}

// The path without leading and trailing "/" and white space, as a view into
// the caller's string: paths of any length, no copy.
std::string_view PreparePath(const char* path)
{
    // A string_view cannot be built from a null pointer, so null becomes the empty view here.
    if (!path)
        return {};
    std::string_view p(path);
    std::size_t begin = 0;
    while (begin < p.size() && IsSeparatorOrSpace(p[begin]))
        ++begin;
    // The bound end > begin stops the second scan for a path of separators only: "/ /" gives begin
    // = end = 3 and an empty view. " /EXIF/GPS/ " gives "EXIF/GPS".
    std::size_t end = p.size();
    while (end > begin && IsSeparatorOrSpace(p[end - 1]))
        --end;
    return p.substr(begin, end - begin);
}

QByteArray ToBytes(std::string_view s) { return QByteArray(s.data(), int(s.size())); }

// The sizes are compared first because b is usually a slice of a longer path with no terminator of
// its own; equal lengths then bound the comparison, and "GPS" does not match "GPSInfo".
bool SameName(const QByteArray& a, std::string_view b)
{
    return std::size_t(a.size()) == b.size() &&
           (b.empty() || qstrnicmp(a.constData(), b.data(), uint(b.size())) == 0);
}

// The case folding of qstricmp: Latin-1 letters to lower case.
QByteArray FoldedName(const char* name)
{
    QByteArray folded(name);
    for (char& c : folded) {
        const auto u = static_cast<unsigned char>(c);
        // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower
        // case. The folding must agree with qstricmp, which RemoveValue uses to find a further
        // record for the same key.
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = char(u + 0x20);
    }
    return folded;
}

void LogInvalidSectionPath(std::string_view rest)
{
    qCCritical(GetDocumentLogCategory()).noquote() << "Invalid section path" << ToBytes(rest);
}

void LogInvalidSubsectionPath(const char* path)
{
    qCCritical(GetDocumentLogCategory()).noquote()
        << "Invalid subsection path:" << QByteArray(path ? path : "");
}

// Splits the first component off rest; false (after the log) when it is
// empty. last tells whether it was the final component.
bool NextComponent(std::string_view& rest, std::string_view& component, bool& last)
{
    // For "EXIF/GPS" the first call yields "EXIF" and leaves "GPS"; the second finds no slash,
    // takes the remainder and sets last. White space inside a path is kept, so "a / b" has the
    // components "a " and " b".
    const std::size_t slash = rest.find('/');
    component = rest.substr(0, slash);
    if (component.empty()) {
        LogInvalidSectionPath(rest);
        return false;
    }
    last = slash == std::string_view::npos;
    rest = last ? std::string_view() : rest.substr(slash + 1);
    return true;
}

} // namespace

// ------------------------------------------------------------ MetaDataSection

MetaDataSection::MetaDataSection() { setObjectName(QStringLiteral("MetaDataSection")); }

// The root's empty path gives its children a leading slash: "" and "EXIF" make "/EXIF", and "GPS"
// below that makes "/EXIF/GPS".
MetaDataSection::MetaDataSection(const QByteArray& parentPath, const QByteArray& name)
    : path_(parentPath + '/' + name), sectionName_(name)
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

// Copying subsections_ copies pointers, so both sections refer to the same children until a write
// walk detaches them. The index is copied along with the values, whose places it holds.
MetaDataSection::MetaDataSection(const MetaDataSection& src)
    : Scriptable(src), path_(src.path_), sectionName_(src.sectionName_), values_(src.values_),
      valueIndex_(src.valueIndex_), subsections_(src.subsections_)
{
}

Scriptable* MetaDataSection::Clone() const { return new MetaDataSection(*this); }

const MetaDataSection::ptr& MetaDataSection::Null()
{
    static const ptr null;
    return null;
}

int MetaDataSection::IndexOfSubsection(const QByteArray& name) const
{
    const std::string_view n(name.constData(), std::size_t(name.size()));
    // A linear scan in which the first match wins. Null slots are skipped, since
    // GetSubsectionForWrite hands out the slot itself and a caller can empty it.
    for (std::size_t i = 0; i < subsections_.size(); ++i)
        if (subsections_[i] && SameName(subsections_[i]->sectionName_, n))
            return int(i);
    return -1;
}

int MetaDataSection::IndexOfValue(const char* name) const
{
    if (!name)
        return -1;
    return valueIndex_.value(FoldedName(name), -1);
}

bool MetaDataSection::HasSubsection(const char* path) const
{
    return !FindSubsection(path).isNull();
}

// The result refers to a slot inside a section's vector, so adding or removing subsections there
// can leave it dangling.
const MetaDataSection::ptr& MetaDataSection::FindSubsection(const char* path) const
{
    std::string_view rest = PreparePath(path);
    if (rest.empty())
        return Null();
    const MetaDataSection* section = this;
    for (;;) {
        std::string_view component;
        bool last = false;
        if (!NextComponent(rest, component, last))
            return Null();
        const int i = section->IndexOfSubsection(ToBytes(component));
        if (i < 0)
            return Null();
        const ptr& slot = section->subsections_[std::size_t(i)];
        if (last)
            return slot;
        section = slot.get();
    }
}

MetaDataSection::ptr& MetaDataSection::GetSubsectionForWrite(const char* path)
{
    // Handed out for unusable paths; emptied each time, so a caller that
    // writes into it reaches no tree. One per thread: loads on several
    // threads write metadata at once.
    static thread_local ptr failed;
    failed.reset();

    std::string_view rest = PreparePath(path);
    if (rest.empty()) {
        LogInvalidSubsectionPath(path);
        return failed;
    }
    MetaDataSection* section = this;
    for (;;) {
        std::string_view component;
        bool last = false;
        if (!NextComponent(rest, component, last))
            return failed;
        const QByteArray name = ToBytes(component);
        int i = section->IndexOfSubsection(name);
        if (i < 0) {
            // The new section may move the vector's storage, so the slot reference is taken only
            // afterwards, by index.
            section->subsections_.emplace_back(new MetaDataSection(section->path_, name));
            i = int(section->subsections_.size()) - 1;
        }
        ptr& slot = section->subsections_[std::size_t(i)];
        // Detaching comes before descending: a detached copy still shares its children, so each
        // level has to be made private before the next one is changed.
        slot.detach();
        if (last)
            return slot;
        section = slot.get();
    }
}

bool MetaDataSection::RemoveSubsection(const char* path)
{
    std::string_view rest = PreparePath(path);
    if (rest.empty()) {
        LogInvalidSubsectionPath(path);
        return false;
    }
    MetaDataSection* section = this;
    for (;;) {
        std::string_view component;
        bool last = false;
        if (!NextComponent(rest, component, last))
            return false;
        const int i = section->IndexOfSubsection(ToBytes(component));
        if (i < 0)
            return false;
        if (last) {
            // Only this section's pointer is dropped; the removed section needs no detach, and
            // other versions that share it keep it.
            section->subsections_.erase(section->subsections_.begin() + i);
            return true;
        }
        ptr& slot = section->subsections_[std::size_t(i)];
        section = slot.detach();
    }
}

bool MetaDataSection::HasValue(const char* name) const { return IndexOfValue(name) >= 0; }

const QVariant* MetaDataSection::FindValue(const char* name) const
{
    const int i = IndexOfValue(name);
    return i < 0 ? nullptr : &values_[std::size_t(i)].value;
}

// Writing through this pointer leaves auxValue as it was, unlike SetValue. Appending or removing a
// value can invalidate the pointer.
QVariant* MetaDataSection::FindValue(const char* name)
{
    const int i = IndexOfValue(name);
    return i < 0 ? nullptr : &values_[std::size_t(i)].value;
}

QVariant MetaDataSection::GetValue(const char* name) const
{
    const QVariant* v = FindValue(name);
    return v ? *v : QVariant();
}

bool MetaDataSection::SetValue(const char* name, const QVariant& value)
{
    const QByteArray key = FoldedName(name ? name : "");
    const auto found = valueIndex_.constFind(key);
    // A null name finds nothing: each one appends a record named "".
    if (name && found != valueIndex_.constEnd()) {
        // The record keeps its place and first spelling: setting "AUTHOR" over "Author" changes
        // the value but not valueName.
        Value& record = values_[std::size_t(found.value())];
        record.value = value;
        record.auxValue = QVariant();
        return true;
    }
    // The index is filled only for a new key, so it stays on the first record of a name. The size
    // before the append is the new record's place.
    if (found == valueIndex_.constEnd())
        valueIndex_.insert(key, int(values_.size()));
    values_.push_back(Value{QByteArray(name ? name : ""), value, QVariant()});
    return false;
}

bool MetaDataSection::RemoveValue(const char* name)
{
    const int i = IndexOfValue(name);
    if (i < 0)
        return false;
    // Erasing moves later records down by one, so index entries above i must follow. With A, B, C
    // at 0, 1, 2, removing B turns C's entry from 2 into 1. Places before i need no search for a
    // repeat, because i was the first record of that name.
    values_.erase(values_.begin() + i);
    const QByteArray key = FoldedName(name);
    valueIndex_.remove(key);
    for (auto it = valueIndex_.begin(); it != valueIndex_.end(); ++it)
        if (it.value() > i)
            --it.value();
    // A later record of the same name (null names repeat "") is now the first.
    for (std::size_t j = std::size_t(i); j < values_.size(); ++j)
        if (qstricmp(values_[j].valueName.constData(), name) == 0) {
            valueIndex_.insert(key, int(j));
            break;
        }
    return true;
}

void MetaDataSection::FindSectionsWithValue(const char* name, QStringList& out, bool all) const
{
    out.clear();
    if (!name || !*name)
        return;
    // Pre-order with an explicit stack: trees read from files may be deep.
    std::vector<const MetaDataSection*> stack{this};
    while (!stack.empty()) {
        const MetaDataSection* s = stack.back();
        stack.pop_back();
        if (s->HasValue(name)) {
            out.append(QString::fromLatin1(s->path_.constData()));
            if (!all)
                return;
        }
        // Pushed in reverse so that the first subsection is popped first, and its whole subtree is
        // visited before its next sibling.
        for (auto it = s->subsections_.rbegin(); it != s->subsections_.rend(); ++it)
            if (*it)
                stack.push_back(it->get());
    }
}

// ------------------------------------------------------------------- MetaData

MetaData::MetaData() : root_(new MetaDataSection) { setObjectName(QStringLiteral("MetaData")); }

MetaData::MetaData(const MetaData& src) : Scriptable(src), root_(src.root_) {}

Scriptable* MetaData::Clone() const { return new MetaData(*this); }

bool MetaData::HasSection(const char* path) const
{
    return PreparePath(path).empty() || root_->HasSubsection(path);
}

const MetaDataSection::ptr& MetaData::GetSection(const char* path) const
{
    return PreparePath(path).empty() ? root_ : root_->FindSubsection(path);
}

MetaDataSection::ptr& MetaData::GetSectionForWrite(const char* path)
{
    // The walk below detaches only subsections, so without this step a write would reach the root
    // shared with other copies.
    root_.detach();
    return PreparePath(path).empty() ? root_ : root_->GetSubsectionForWrite(path);
}

bool MetaData::RemoveSection(const char* path)
{
    // Checked before the detach, so a refused request for the root leaves the sharing untouched.
    if (PreparePath(path).empty())
        return false;
    root_.detach();
    return root_->RemoveSubsection(path);
}

} // namespace Ilvex::Document
