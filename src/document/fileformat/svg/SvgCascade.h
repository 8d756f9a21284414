#pragma once

// Style sheets and the cascade onto one parsed node: rules are ordered by
// the weight of their selectors (stable), those whose selector matches the
// node store their declarations into its style-sheet maps, and the node's
// own "style" attribute takes part as a last rule of weight 1000 that matches
// every node.
//
// A sheet is read once for the whole walk: each rule is weighed when it is
// added and filed under one name its selector needs (an id, a class or a
// type, whichever has the fewest rules so far; "*" and the bare parts in a
// bucket of their own), so
// that an element looks only at the rules filed under its id, its classes,
// its tag and the universal ones. The rules of an element's own "style"
// children are in scope for it and its descendants only: a scope marks the
// sheet's end on the way down and drops what was added below the mark on the
// way up.

#include "document/fileformat/svg/SvgStyleSheet.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
class XmlData;

using StyleDeclaration = QPair<QByteArray, QByteArray>;

// One selector word taken apart: a type name ("" and "*" match any), then
// the class and id names ('.' and '#' parts, empty ones left out) that must
// all hold. A pseudo-class or attribute part matches nothing.
struct SelectorParts {
    QByteArray type;
    QList<QByteArray> classes;
    QList<QByteArray> ids;
    bool matchesNothing = false;
};

SelectorParts SplitSelector(const QByteArray& selector);

// The rules in scope at one element of the walk, in the order they were
// read, each weighed and filed once (see above).
class StyleSheet {
public:
    // The rule weighed and filed, after all others.
    void Append(const StyleRule& rule);
    std::size_t Size() const { return entries_.size(); }
    // Drops every rule after the first `size`.
    void Truncate(std::size_t size);
    // The rules whose selectors match the node, each with its weight (an
    // important one's over every other), by weight and then as read.
    std::vector<std::pair<std::uint32_t, const StyleRule*>> Matching(const SvgNodeData& node) const;

    // Keeps what is added to the sheet while it lives and drops it after.
    class Scope {
    public:
        explicit Scope(StyleSheet& sheet) : sheet_(sheet), mark_(sheet.Size()) {}
        ~Scope() { sheet_.Truncate(mark_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        StyleSheet& sheet_;
        std::size_t mark_;
    };

private:
    enum class Bucket : std::uint8_t { None, Id, Class, Type, Universal };
    struct Entry {
        StyleRule rule;
        SelectorParts parts;
        std::uint32_t weight = 0;
        Bucket bucket = Bucket::None;
        // The name it is filed under.
        QByteArray key;
    };
    struct ByteHash {
        std::size_t operator()(const QByteArray& bytes) const;
    };
    using Index = std::unordered_map<QByteArray, std::vector<std::uint32_t>, ByteHash>;

    // The bucket's map and the name it files the entry under; null for the
    // universal bucket and for a rule that matches nothing.
    Index* MapOf(Bucket bucket);
    static const QByteArray& KeyOf(const Entry& entry);

    std::vector<Entry> entries_;
    Index byId_, byClass_, byType_;
    std::vector<std::uint32_t> universal_;
};

// Pieces between ';', each name the first and value the last part between
// ':', trimmed; nothing is dropped.
std::list<StyleDeclaration> ParseStyleAttribute(const QByteArray& text);
// The CSS "font" shorthand as its six properties (style, variant, weight,
// stretch, size, family), those it leaves out at their initial values;
// nothing when the value is no font.
QList<StyleDeclaration> ExpandFontShorthand(const QByteArray& value);
// Appends the rules of a "style" element: its first CDATA section, else its
// first child when that is a value node.
void ReadStyleElement(SvgFileStruct& context, StyleSheet& sheet, const XmlData& style);
// 100 per id, 10 per class or pseudo part, 0 for type names and "*"; the
// empty selector (the "style" attribute) weighs 1000.
std::uint32_t SelectorWeight(const QByteArray& selector);
// Type, id and class parts of one selector word against the node.
bool MatchSelector(const SvgNodeData* node, const QByteArray& selector);
bool MatchSelector(const SvgNodeData* node, const SelectorParts& parts);
void ApplyStyleRules(SvgFileStruct& context, SvgNodeData& node, const StyleSheet& sheet,
                     const std::list<StyleDeclaration>& declarations);

} // namespace Ilvex::Document::FileFormat
