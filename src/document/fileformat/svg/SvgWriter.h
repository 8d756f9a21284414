#pragma once

// The SVG writer: the layer export first builds a tree of element nodes in
// memory, then WriteDocument writes the XML declaration and a normalised
// copy of that tree (style values shared by siblings moved onto their
// group, gradient definitions appended) as indented UTF-8 text.
//
// Written form: a line feed after every line, three spaces of indentation
// per level (a text element's content stays on its line: white space
// between its runs would be read as text), attributes in byte order of
// their names, numbers in the %g
// form at six significant digits (never through the C locale), colours as
// keywords or lowercase "#" hexadecimal. Values and texts are escaped
// (& < > " in attributes, & < > in text) and characters that XML 1.0 does
// not allow are dropped, so no layer name or text can add markup. Every
// write to the device is checked: a short write throws "Write error!".

#include "datastorage/base/Rect.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/svg/XmlData.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariant>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QIODevice;

namespace Ilvex::DataStorage {
class ProgressData;
class VPaths;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {
struct FillData;
}

namespace Ilvex::Document::FileFormat {

struct SVGLayerStruct;

namespace SVG {

struct Gradient;

// The key of a literal attribute name (see Node::SetAttribute).
const QByteArray& LiteralName(const char* literal);

class Node {
public:
    explicit Node(const QByteArray& name) : elementName(name) {}
    virtual ~Node();
    virtual bool HasContent() const { return false; }

    void SetAttribute(const QByteArray& name, const QVariant& value) { attributes[name] = value; }
    // Literal names share one key per thread and name: no allocation for
    // the name of each attribute of every element.
    template <std::size_t N>
    void SetAttribute(const char (&name)[N], const QVariant& value)
    {
        attributes[LiteralName(name)] = value;
    }
    void RemoveAttribute(const QByteArray& name) { attributes.erase(name); }
    bool HasAttribute(const QByteArray& name) const { return attributes.count(name) != 0; }
    QVariant Attribute(const QByteArray& name) const;
    void SetFill(const QVariant& value) { SetAttribute("fill", value); }
    void SetStroke(const QColor& color);

    QByteArray elementName;
    std::map<QByteArray, QVariant, ByteArrayLess> attributes;
    // Written as a "title" child: the layer name when it cannot be the id.
    QString title;
};

class GroupNode : public Node {
public:
    explicit GroupNode(const QByteArray& name) : Node(name) {}
    ~GroupNode() override;
    bool HasContent() const override { return !children.empty(); }
    // A "defs" child goes before all others.
    void AddChild(const std::shared_ptr<Node>& child);

    std::vector<std::shared_ptr<Node>> children;
};

class Text : public GroupNode {
public:
    Text() : GroupNode("text") {}
};

class TextOnPath : public GroupNode {
public:
    TextOnPath() : GroupNode("textPath") {}
};

class Tspan : public Node {
public:
    explicit Tspan(const QString& t) : Node("tspan"), text(t) {}
    bool HasContent() const override { return !text.isEmpty(); }
    QString text;
};

class Path : public Node {
public:
    Path() : Node("path") {}
};

} // namespace SVG

// The gradients of one WriteDocument call by id ("SVG::Gradient" + n).
using GradientRegistry = std::map<QByteArray, QVariant, ByteArrayLess>;

// %g at six significant digits; "0" for zero of either sign and for values
// that are not finite (callers keep such values out of the tree).
QByteArray NumberText(double value);
// NumberText(value) appended to out.
void AppendNumber(QByteArray& out, double value);
// "none", a keyword, "#rgb" or "#rrggbb".
QByteArray ColorText(const QColor& color);
// The text of a value that is neither an image nor a point list.
QByteArray ValueText(const QVariant& value);
// A gradient gives "url(#id)" (registered on the way); others ValueText.
QByteArray StyleValueText(const QVariant& value, GradientRegistry& registry);
QByteArray RegisterGradient(GradientRegistry& registry, const SVG::Gradient& gradient);
bool GradientsEqual(const SVG::Gradient& a, const SVG::Gradient& b);
void WriteGradients(GradientRegistry& registry, SVG::GroupNode& root);
std::shared_ptr<SVG::GroupNode> FindOrCreateDefs(SVG::GroupNode& root);

// The writer's style properties and their defaults.
const std::map<QByteArray, QVariant, ByteArrayLess>& WriterDefaults();
// The copy that is written (see SvgWriterStyle.cpp).
std::shared_ptr<SVG::GroupNode> NormalizeTree(const SVG::GroupNode& root, GradientRegistry& registry);

// Escaping for the written form. Characters XML 1.0 forbids are dropped.
QByteArray EscapeAttribute(const QByteArray& utf8);
QByteArray EscapeText(const QString& text);
// The text without the characters XML 1.0 forbids (lone surrogates
// included): what a written name or text reads back as.
QString XmlSafeText(const QString& text);
// Whether the text is an XML 1.0 Name (ASCII letters, digits, "_", "-",
// ".", ":" and any non-ASCII character, not starting with a digit, "-" or
// ".").
bool IsXmlName(const QString& text);

class SvgWriter {
public:
    SvgWriter();
    ~SvgWriter();

    std::shared_ptr<SVG::GroupNode> BeginDocument();
    std::shared_ptr<SVG::GroupNode> BeginGroup();
    std::shared_ptr<SVG::Text> BeginText();
    std::shared_ptr<SVG::TextOnPath> BeginTextPath();
    std::shared_ptr<SVG::GroupNode> BeginDefs();
    void EndDocument() { Pop(); }
    void EndGroup() { Pop(); }
    void EndText() { Pop(); }
    void EndTextPath() { Pop(); }
    void EndDefs() { Pop(); }
    std::shared_ptr<SVG::Path> AddPath();
    std::shared_ptr<SVG::Tspan> AddTspan(const QString& text);
    std::shared_ptr<SVG::Node> AddElement(const QByteArray& name);

    // The declaration, then the normalised tree. Throws FileFormatError
    // ("Write error!", "Canceled by user").
    void WriteDocument(QIODevice* device, DataStorage::ProgressData* progress);

    // Layer export.
    void WriteRoot(const ISize& size, const SVGLayerStruct& root);
    void WriteLayer(const SVGLayerStruct& s);
    void WriteGroup(const SVGLayerStruct& s);
    void WriteImage(const SVGLayerStruct& s);
    void WriteShapes(const SVGLayerStruct& s);
    // One "text" element with a tspan per run of equal format.
    void WriteText(const SVGLayerStruct& s);
    // The guide as a "path" in the definitions and the text along it
    // through "textPath".
    void WriteTextOnPath(const SVGLayerStruct& s, const ISize& documentSize);

    // The element for an outline in document coordinates (offset added to
    // every point), or none.
    std::shared_ptr<SVG::Node> MakeShapeElement(const DataStorage::VPaths& paths, const DPoint& offset);

    // "id" when the name is a valid XML name not used before (and not of
    // the writer's own "SVG::" ids), else a generated id and the name as the
    // node's title. Empty names get nothing.
    void SetName(SVG::Node& node, const QString& name);

    std::shared_ptr<SVG::GroupNode> Root() const { return root_; }

private:
    void Pop();
    void Append(const std::shared_ptr<SVG::Node>& node);

    std::shared_ptr<SVG::GroupNode> root_;
    std::deque<std::shared_ptr<SVG::GroupNode>> open_;
    std::set<QString> usedIds_;
    int generatedIds_ = 0;
    int guideIds_ = 0;
    ISize documentSize_{0, 0};
};

// Outline points (type 0 move, 1 line, 2 and 3 cubic) of a path set.
struct OutlinePoint {
    double x = 0;
    double y = 0;
    int type = 0;
};
std::vector<OutlinePoint> CollectOutline(const DataStorage::VPaths& paths, bool& closed);

// Transform writers: each appends its function to the element's "transform"
// text, or nothing when the function is the identity in its written form.
void AppendTranslate(SVG::Node& node, double tx, double ty);
void AppendRotateAbout(SVG::Node& node, double angle, double cx, double cy);
void AppendRotate(SVG::Node& node, double angle);
void AppendSkew(SVG::Node& node, double ax, double ay);
void AppendScale(SVG::Node& node, double sx, double sy);

// The gradient paint of a fill over a box in document pixels (see
// SvgWriterExport.cpp), or a colour when it cannot be written.
QVariant GradientPaint(const FillData& fill, double x0, double y0, double x1, double y1, bool keepCentre,
                       DPoint* centre);
// display="none" for a hidden layer.
void MarkHidden(SVG::Node& node, const SVGLayerStruct& s);

// The "font-weight" keyword of a Qt weight.
const char* WeightKeyword(int weight);
// The "d" text of an outline with offset added to every point.
QByteArray PathDataText(const std::vector<OutlinePoint>& points, const DPoint& offset, bool closed);

} // namespace Ilvex::Document::FileFormat

// Images to embed are held as shared planes.
Q_DECLARE_METATYPE(Ilvex::DataStorage::PixelPlane::ptr_t)
