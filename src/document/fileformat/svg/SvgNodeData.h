#pragma once

// The parsed node record of the SVG reader, one per kept element and per run
// of character data, and the style-property vocabulary with its look-ups.
//
// Four maps hold what is said about an element: its XML attributes (names
// that are not style properties) and presentation properties, and what
// matching style-sheet rules and its "style" attribute declare (the two
// style-sheet maps). Style properties inherit when looked up, through the
// parent pointers; nothing is copied into children.
//
// The tree below a record never grows beyond the reader's nesting limit:
// AppendChild refuses with "Read error!" what would make it deeper, so every
// recursive pass over records (copies, look-ups, destruction) stays bounded.

#include "document/fileformat/svg/XmlData.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QTransform>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;

using SvgValueMap = std::map<QByteArray, QVariant, ByteArrayLess>;

struct SvgBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class SvgNodeData {
public:
    explicit SvgNodeData(const QByteArray& tag = {});
    // The deep copy: tag, id, box, transform, value, the flags, the viewport
    // and the four maps (what a copy drawn by a use was styled with goes
    // with it), children copied in turn; no parent, no text path node, no
    // classes.
    SvgNodeData(const SvgNodeData& other);
    SvgNodeData& operator=(const SvgNodeData&) = delete;
    ~SvgNodeData();

    // The deep copy counting its records against the load's budget of the
    // context ("Read error!" when it runs out).
    static std::shared_ptr<SvgNodeData> DeepCopy(const SvgNodeData& source, SvgFileStruct* context);

    SvgNodeData* parent = nullptr;
    QByteArray tag;
    QByteArray id;
    SvgBox box;
    QTransform transform;
    QVariant value;
    // The text of the element's first "title" child (a stored value), or
    // invalid: the layer name when the id could not carry it.
    QVariant title;
    // "display" "none" (attribute, style or style sheet): the element's
    // layer is made hidden.
    bool hidden = false;
    // A nested viewport (an svg element, or a symbol drawn by a use): its
    // rectangle (x, y, width, height) in the coordinates of the element's
    // parent, when it clips what it holds.
    std::optional<QRectF> viewport;
    // The "d" of a path had an error: it holds what came before it.
    bool pathDataError = false;
    SvgNodeData* textPathNode = nullptr;
    std::vector<std::shared_ptr<SvgNodeData>> children;
    SvgValueMap attributes;
    SvgValueMap sheetAttributes;
    SvgValueMap properties;
    SvgValueMap sheetProperties;
    QList<QByteArray> classNames;

    // Levels of the subtree below and including this record.
    int Height() const { return height_; }

private:
    friend void AppendChild(SvgNodeData& node, std::shared_ptr<SvgNodeData> child);
    int height_ = 1;
};

// Sets the child's parent and appends it; "Read error!" when the tree would
// pass the nesting limit.
void AppendChild(SvgNodeData& node, std::shared_ptr<SvgNodeData> child);
// Names separated by white space (blanks, tabs, line ends).
void AddClassNames(SvgNodeData& node, const QByteArray& text);
// The node's own transform, then its parent's, up to the root.
QTransform GetCumulativeTransform(const SvgNodeData& node);
// a := a . b over all nine elements (a acts first on a point).
void MultiplyTransform(QTransform& a, const QTransform& b);

// The style properties with their defaults, built on first use.
const SvgValueMap& DefaultProperties();
// The default of a style property; the empty value for any other name.
QVariant DefaultProperty(const QByteArray& name);
bool IsStyleProperty(const QByteArray& name);
// Names whose values are parsed as lengths, and as paints, when stored.
const std::set<QByteArray, ByteArrayLess>& LengthAttributes();
const std::set<QByteArray, ByteArrayLess>& PaintProperties();

// The style-sheet value of the node or its nearest ancestor that has one.
QVariant FindSheetProperty(const SvgNodeData& node, const QByteArray& name);
// The keywords a stored property value may be: "inherit" (the parent's
// value, also of a property that is not inherited) and, for colours,
// "currentColor" (the "color" property of the element painted).
inline constexpr char kInheritKeyword[] = "inherit";
inline constexpr char kCurrentColorKeyword[] = "currentColor";

// With inheritance: the node's own style-sheet value, else its presentation
// value, else the same of its parent and so on up, else the default. The
// opacities and the colours of stops, floods and lighting are not inherited:
// the node's own value or the default. The keywords above are resolved; a
// stored empty value or invalid colour hides what lies beyond.
QVariant GetProperty(const SvgNodeData& node, const QByteArray& name);
// Made hidden ("display" "none"), or "visibility" "hidden" or "collapse"
// as inherited: what a layer of the element shows.
bool IsNodeHidden(const SvgNodeData& node);
// The node or an ancestor is made hidden or is a "defs": what it asks for
// is never seen unless the user shows the layer.
bool IsOutOfSight(const SvgNodeData& node);
QVariant FindSheetAttribute(const SvgNodeData& node, const QByteArray& name);
// A non-property: the style-sheet value unless empty, else the attribute.
QVariant GetAttribute(const SvgNodeData& node, const QByteArray& name);
// A deep copy of the first direct child with that id of the node or of one
// of its ancestors, or null.
std::shared_ptr<SvgNodeData> FindElementById(const SvgNodeData& node, const QByteArray& id);

enum class SvgValueOrigin { XmlAttribute, StyleSheet };
// Stores one attribute or declaration by the storage rules of its origin.
// Raw values of XML attributes are stored values of the XML tree (read
// through the context); declarations are texts.
void StoreValue(SvgFileStruct& context, SvgNodeData& node, const QByteArray& name, const QVariant& value,
                SvgValueOrigin origin);

} // namespace Ilvex::Document::FileFormat
