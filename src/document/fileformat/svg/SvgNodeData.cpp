/*
 * Keeps the reader's element records: builds and copies their tree, stores attribute and style
 * values in parsed form, and answers look-ups on them. StoreValue picks the map and the parser by
 * the name and the origin of a value; GetProperty later walks the parent pointers to find the
 * value that counts. The table of defaults links the two, since its keys decide which names are
 * style properties at all. Look-ups depend on the parent pointers that AppendChild sets, so they
 * see inherited values only once a record is in its tree.
 */
#include "document/fileformat/svg/SvgNodeData.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgColors.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgPathData.h"
#include "document/fileformat/svg/SvgTransform.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <mutex>

namespace Ilvex::Document::FileFormat {

namespace {

std::shared_ptr<SvgNodeData> CopyTree(const SvgNodeData& source, SvgFileStruct* context)
{
    // Counted before the record is made, so a copy that exceeds the budget stops partway instead
    // of after the whole tree has been allocated.
    if (context)
        context->CountNodeRecords(1);
    auto copy = std::make_shared<SvgNodeData>(source.tag);
    copy->id = source.id;
    copy->box = source.box;
    copy->transform = source.transform;
    copy->value = source.value;
    copy->title = source.title;
    copy->hidden = source.hidden;
    copy->attributes = source.attributes;
    copy->properties = source.properties;
    copy->sheetAttributes = source.sheetAttributes;
    copy->sheetProperties = source.sheetProperties;
    copy->viewport = source.viewport;
    copy->pathDataError = source.pathDataError;
    // Each child copy is complete before it is appended, which gives AppendChild its final height.
    for (const auto& child : source.children)
        if (child)
            AppendChild(*copy, CopyTree(*child, context));
    return copy;
}

} // namespace

SvgNodeData::SvgNodeData(const QByteArray& tag) : tag(tag) {}

// Copies without a context, so these records are not counted against the load's budget; DeepCopy
// with a context does count them.
SvgNodeData::SvgNodeData(const SvgNodeData& other)
    : tag(other.tag), id(other.id), box(other.box), transform(other.transform), value(other.value),
      title(other.title), hidden(other.hidden), viewport(other.viewport), pathDataError(other.pathDataError), attributes(other.attributes),
      sheetAttributes(other.sheetAttributes), properties(other.properties), sheetProperties(other.sheetProperties)
{
    for (const auto& child : other.children)
        if (child)
            AppendChild(*this, CopyTree(*child, nullptr));
}

SvgNodeData::~SvgNodeData() = default;

std::shared_ptr<SvgNodeData> SvgNodeData::DeepCopy(const SvgNodeData& source, SvgFileStruct* context)
{
    return CopyTree(source, context);
}

void AppendChild(SvgNodeData& node, std::shared_ptr<SvgNodeData> child)
{
    if (!child)
        return;
    // A record without children has height 1, so its parent gets at least 2. The test comes before
    // any change, so a refused child leaves the node as it was. Only this node's height is raised,
    // not that of its ancestors: a subtree has to be built from the leaves up for the limit to
    // cover its full depth.
    const int height = child->height_ + 1;
    if (height > SvgMaxNestingDepth)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "The drawing nests too deep!"));
    node.height_ = std::max(node.height_, height);
    // A plain pointer that nothing clears: a child held by shared pointer beyond the life of its
    // parent must not be used for look-ups.
    child->parent = &node;
    node.children.push_back(std::move(child));
}

void AddClassNames(SvgNodeData& node, const QByteArray& text)
{
    for (const QByteArray& piece : text.simplified().split(' ')) {
        const QByteArray name = piece;
        // Splitting an empty text still yields one empty piece. Names given twice are kept twice.
        if (!name.isEmpty())
            node.classNames.append(name);
    }
}

void MultiplyTransform(QTransform& a, const QTransform& b)
{
    // Both matrices are read out before a is written, so a and b may be the same object. With a
    // scaling by 2 and b moving by 10, the point 3 goes to 6 and then to 16.
    const double x[3][3] = {{a.m11(), a.m12(), a.m13()}, {a.m21(), a.m22(), a.m23()}, {a.m31(), a.m32(), a.m33()}};
    const double y[3][3] = {{b.m11(), b.m12(), b.m13()}, {b.m21(), b.m22(), b.m23()}, {b.m31(), b.m32(), b.m33()}};
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = x[i][0] * y[0][j] + x[i][1] * y[1][j] + x[i][2] * y[2][j];
    a.setMatrix(r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]);
}

QTransform GetCumulativeTransform(const SvgNodeData& node)
{
    // The nearest parent is multiplied in first, since a point passes from the innermost
    // coordinates outwards.
    QTransform result = node.transform;
    for (const SvgNodeData* up = node.parent; up; up = up->parent)
        MultiplyTransform(result, up->transform);
    return result;
}

// The keys matter as much as the values: adding a name here makes StoreValue file it under the
// properties, where GetAttribute no longer finds it. That is why names without a default stand
// here with an empty value. The lock covers the building; afterwards the table is not changed, so
// callers read the reference without it.
const SvgValueMap& DefaultProperties()
{
    static std::mutex mutex;
    static SvgValueMap* table = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!table) {
        table = new SvgValueMap;
        auto& t = *table;
        const QVariant black = QVariant::fromValue(QColor(Qt::black));
        t["opacity"] = 1.0;
        t["fill"] = black;
        t["fill-opacity"] = 1.0;
        t["fill-rule"] = QByteArray("nonzero");
        t["flood-color"] = black;
        t["flood-opacity"] = 1.0;
        t["lighting-color"] = QVariant::fromValue(QColor(Qt::white));
        t["color"] = black;
        t["visibility"] = QByteArray("visible");
        // Read only to say that they are not drawn.
        t["stroke-dasharray"] = QByteArray("none");
        t["marker"] = QByteArray("none");
        t["marker-start"] = QByteArray("none");
        t["marker-mid"] = QByteArray("none");
        t["marker-end"] = QByteArray("none");
        t["stroke"] = QVariant::fromValue(QColor());
        t["stroke-width"] = 1;
        t["stroke-opacity"] = 1.0;
        t["stroke-linecap"] = 0;
        t["stroke-linejoin"] = 0;
        t["stop-color"] = black;
        t["stop-opacity"] = 1.0;
        t["style"] = QVariant();
        t["transform"] = QVariant();
        t["font-family"] = QString("Times");
        t["font-style"] = 0;
        t["font-variant"] = QByteArray("normal");
        t["font-weight"] = 400;
        t["font-stretch"] = 5;
        // A sixth of an inch is 12 points.
        t["font-size"] = LengthToVariant(SVG::Length{SVG::Length::Inch, 1.0 / 6.0});
        t["font-size-adjust"] = QVariant();
        t["kerning"] = QByteArray("auto");
        t["letter-spacing"] = QByteArray("normal");
        t["word-spacing"] = QByteArray("normal");
        t["text-decoration"] = QVariant();
        t["text-anchor"] = QByteArray("start");
        t["text-rendering"] = QByteArray("auto");
        t["text-indent"] = 0;
        t["text-align"] = QVariant();
        t["text-transform"] = QByteArray("none");
        t["unicode-bidi"] = QByteArray("normal");
        t["glyph-orientation-horizontal"] = 0;
        t["glyph-orientation-vertical"] = QByteArray("auto");
        t["dominant-baseline"] = QByteArray("auto");
        t["alignment-baseline"] = QByteArray("auto");
        t["baseline-shift"] = QByteArray("baseline");
        t["writing-mode"] = QByteArray("lr-tb");
    }
    return *table;
}

QVariant DefaultProperty(const QByteArray& name)
{
    const auto& table = DefaultProperties();
    const auto found = table.find(name);
    return found == table.end() ? QVariant() : found->second;
}

bool IsStyleProperty(const QByteArray& name)
{
    const auto& table = DefaultProperties();
    return table.find(name) != table.end();
}

// "stroke-width" and "letter-spacing" are style properties as well, so StoreValue consults this
// set for both kinds of name. A property left out, such as "font-size", is stored unparsed.
const std::set<QByteArray, ByteArrayLess>& LengthAttributes()
{
    static const std::set<QByteArray, ByteArrayLess> names{
        "x",  "y",  "dx", "dy",    "r",      "rx",           "ry",     "cx",          "cy",            "x1",
        "y1", "x2", "y2", "width", "height", "stroke-width", "points", "startOffset", "letter-spacing"};
    return names;
}

const std::set<QByteArray, ByteArrayLess>& PaintProperties()
{
    static const std::set<QByteArray, ByteArrayLess> names{"fill",        "stroke",         "stop-color",
                                                           "flood-color", "lighting-color", "color"};
    return names;
}

// Unlike GetProperty, this returns keywords such as "inherit" unresolved, ignores presentation
// attributes, and climbs to the ancestors for opacity and the other properties that do not
// inherit.
QVariant FindSheetProperty(const SvgNodeData& node, const QByteArray& name)
{
    for (const SvgNodeData* up = &node; up; up = up->parent) {
        const auto found = up->sheetProperties.find(name);
        if (found != up->sheetProperties.end())
            return found->second;
    }
    return {};
}

namespace {

// Properties that a child does not take from its parent unless it says
// "inherit". Opacity applies to the group as a whole when it is composited;
// taken again by every child, a group at 0.5 would draw its children at 0.25.
bool IsInherited(const QByteArray& name)
{
    static const std::set<QByteArray, ByteArrayLess> own{"opacity",     "stop-color",     "stop-opacity",
                                                         "flood-color", "flood-opacity",  "lighting-color"};
    return own.count(name) == 0;
}

// The type is compared first, so a parsed colour or length is never converted to text for the
// test.
bool IsKeyword(const QVariant& value, const char* keyword)
{
    return value.userType() == QMetaType::QByteArray && value.toByteArray() == keyword;
}

} // namespace

QVariant GetProperty(const SvgNodeData& node, const QByteArray& name)
{
    const bool inherited = IsInherited(name);
    for (const SvgNodeData* up = &node; up; up = up->parent) {
        // On each element its style (sheets and "style") over its
        // presentation attributes; the nearest element that says anything
        // decides.
        auto found = up->sheetProperties.find(name);
        if (found == up->sheetProperties.end()) {
            found = up->properties.find(name);
            if (found == up->properties.end()) {
                // The walk gets past the node itself only by "inherit", and then one level at a
                // time: with opacity "inherit" the parent's 0.5 is taken, but a parent that says
                // nothing gives 1.0, whatever the grandparent has.
                if (!inherited)
                    return DefaultProperty(name);
                continue;
            }
        }
        const QVariant& value = found->second;
        // Goes on with the parent, so "inherit" in a style also passes over the presentation
        // attribute of the same element.
        if (IsKeyword(value, kInheritKeyword))
            continue;
        if (IsKeyword(value, kCurrentColorKeyword)) {
            // "color: currentColor" is the parent's colour; any other
            // property takes the colour of the element it paints.
            if (name == "color")
                continue;
            // Starts again from the node asked about, not from the element that holds the keyword:
            // a group's "currentColor" fill paints a child in the child's own "color". This cannot
            // recurse further, as "color" itself takes the branch above.
            return GetProperty(node, QByteArrayLiteral("color"));
        }
        return value;
    }
    return DefaultProperty(name);
}

// "visibility" is left out here; the walk looks at the hidden flag and the tag alone.
bool IsOutOfSight(const SvgNodeData& node)
{
    for (const SvgNodeData* up = &node; up; up = up->parent)
        if (up->hidden || up->tag == "defs")
            return true;
    return false;
}

bool IsNodeHidden(const SvgNodeData& node)
{
    if (node.hidden)
        return true;
    // Ancestors made hidden by "display" are not considered, while "visibility" does come down
    // from them, so a child that says "visible" shows within a parent that says "hidden".
    const QByteArray visibility = GetProperty(node, QByteArrayLiteral("visibility")).toByteArray().trimmed();
    return visibility == "hidden" || visibility == "collapse";
}

QVariant FindSheetAttribute(const SvgNodeData& node, const QByteArray& name)
{
    const auto found = node.sheetAttributes.find(name);
    return found == node.sheetAttributes.end() ? QVariant() : found->second;
}

QVariant GetAttribute(const SvgNodeData& node, const QByteArray& name)
{
    // An empty stored value counts as absent: a style-sheet "width" that could not be read lets
    // the XML attribute through, whereas an empty style property hides what lies behind it.
    const QVariant sheet = FindSheetAttribute(node, name);
    if (sheet.isValid())
        return sheet;
    const auto found = node.attributes.find(name);
    return found == node.attributes.end() ? QVariant() : found->second;
}

// Searches the node's children, then its siblings and itself, then the children of each further
// ancestor; deeper descendants and the root are not looked at. The copy has no parent, so
// properties looked up on it no longer inherit from where it was found.
std::shared_ptr<SvgNodeData> FindElementById(const SvgNodeData& node, const QByteArray& id)
{
    for (const SvgNodeData* up = &node; up; up = up->parent)
        for (const auto& child : up->children)
            if ((child ? child->id : QByteArray()) == id)
                return child ? std::make_shared<SvgNodeData>(*child) : nullptr;
    return {};
}

void StoreValue(SvgFileStruct& context, SvgNodeData& node, const QByteArray& name, const QVariant& value,
                SvgValueOrigin origin)
{
    const bool fromXml = origin == SvgValueOrigin::XmlAttribute;
    auto text = [&] { return fromXml ? ReadValueBytes(context, value) : value.toByteArray(); };
    const bool lengthName = LengthAttributes().count(name) != 0;
    if (IsStyleProperty(name)) {
        SvgValueMap& map = fromXml ? node.properties : node.sheetProperties;
        // Tested before the parsers, because the length parser would read the keyword as nothing
        // and the inheritance would be lost.
        if (name != "transform" && text().trimmed() == kInheritKeyword)
            map[name] = QByteArray(kInheritKeyword);
        else if (PaintProperties().count(name))
            map[name] = ParsePaint(value);
        else if (lengthName)
            map[name] = ParseLengthList(text());
        else if (fromXml && name == "transform") {
            // Begins with the identity, so a second "transform" replaces the first instead of
            // adding to it. One from a style sheet is merely kept in its map and leaves the node's
            // matrix alone.
            QTransform transform;
            ParseTransformList(transform, value.toByteArray());
            node.transform = transform;
        } else
            map[name] = value;
        return;
    }
    SvgValueMap& map = fromXml ? node.attributes : node.sheetAttributes;
    if (name == "offset") {
        const SVG::Length offset = ParseOffset(text());
        map[name] = offset.IsEmpty() ? QVariant() : LengthToVariant(offset);
    } else if (lengthName) {
        // An unreadable list is still stored, as an empty value, and replaces what the map held
        // under that name.
        map[name] = ParseLengthList(text());
    } else if (fromXml && name == "d" && node.tag == "path") {
        // The tag must be set before the attributes are stored, or the path data stay unparsed.
        // The flag is overwritten each time, so it belongs to the last "d" stored.
        bool stopped = false;
        map[name] = ParsePathData(context, value, &stopped);
        node.pathDataError = stopped;
    } else {
        map[name] = value;
    }
}

} // namespace Ilvex::Document::FileFormat
