// Style normalisation of the written tree and the gradient definitions.
//
// The layer export sets every style property on the element it makes, so
// siblings repeat the same values. The written copy first makes inherited
// values explicit and drops values equal to their defaults (CopyResolved),
// then moves, group by group from the leaves up, the value that saves the
// most text onto the group (HoistStyles). Opacity is not inherited in SVG:
// it is never copied into descendants and never moved onto a group.

#include "document/fileformat/svg/SvgWriter.h"

#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLength.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Ilvex::Document::FileFormat {

namespace {

// Widening the float 1e-6f gives the double comparisons here the same limit as the float
// comparison of stop positions in GradientsEqual.
constexpr double kEpsilon = double(1e-6f);

using AttributeMap = std::map<QByteArray, QVariant, ByteArrayLess>;

// The table of defaults doubles as the list of style properties. Adding an entry there also makes
// CopyResolved hand that property down to children and makes HoistStyles consider it.
bool IsStyleProperty(const QByteArray& name)
{
    return WriterDefaults().count(name) != 0;
}

// The types must agree before the values are looked at. A stroke-width held as the double 1.0 does
// not equal its default, the int 1, and so stays written. Lengths must also share their unit,
// since nothing is converted here.
bool EqualsDefault(const QVariant& value, const QVariant& def)
{
    if (value.userType() != def.userType())
        return false;
    if (value.userType() == LengthTypeId()) {
        const SVG::Length a = LengthFromVariant(value);
        const SVG::Length b = LengthFromVariant(def);
        return a.unit == b.unit && std::abs(a.value - b.value) <= kEpsilon;
    }
    if (value.userType() == QMetaType::Double)
        return std::abs(value.toDouble() - def.toDouble()) <= kEpsilon;
    // Colours, keywords and integers have no tolerance and must match exactly.
    return value == def;
}

// Makes an empty node of the same kind, carrying over the element name, a tspan's text and the
// title, but no attributes or children. Whatever is a GroupNode must come back as one, because
// CopyResolved casts the copy without a check. Text and TextOnPath are therefore tried before
// GroupNode, which would otherwise claim them if they derive from it.
std::shared_ptr<SVG::Node> NewLike(const SVG::Node& node)
{
    std::shared_ptr<SVG::Node> copy;
    if (dynamic_cast<const SVG::Text*>(&node))
        copy = std::make_shared<SVG::Text>();
    else if (dynamic_cast<const SVG::TextOnPath*>(&node))
        copy = std::make_shared<SVG::TextOnPath>();
    else if (dynamic_cast<const SVG::GroupNode*>(&node))
        copy = std::make_shared<SVG::GroupNode>(node.elementName);
    else if (const auto* tspan = dynamic_cast<const SVG::Tspan*>(&node))
        copy = std::make_shared<SVG::Tspan>(tspan->text);
    else if (dynamic_cast<const SVG::Path*>(&node))
        copy = std::make_shared<SVG::Path>();
    else
        copy = std::make_shared<SVG::Node>(node.elementName);
    copy->title = node.title;
    return copy;
}

// Returns a new subtree and leaves the source as it was. Each node starts from its parent's
// resolved values and lays its own over them, so after this step a node no longer depends on its
// ancestors for a style value, and HoistStyles may change a group without altering how its
// children look.
std::shared_ptr<SVG::Node> CopyResolved(const SVG::Node& node, const AttributeMap& inherited)
{
    AttributeMap resolved;
    // Attributes that are not style properties, such as an id, belong to one element and stay
    // there. A group's opacity already applies to the group as a whole, so repeating it on the
    // children would fade them twice.
    for (const auto& [name, value] : inherited)
        if (name != "opacity" && IsStyleProperty(name))
            resolved[name] = value;
    for (const auto& [name, value] : node.attributes) {
        const auto def = WriterDefaults().find(name);
        // A default may be dropped only when nothing is inherited. Under a group with a red fill,
        // a child's explicit black has to replace the red, so it is kept. Under a group without a
        // fill the same black is left out.
        if (def == WriterDefaults().end() || resolved.count(name) != 0 || !EqualsDefault(value, def->second))
            resolved[name] = value;
    }
    std::shared_ptr<SVG::Node> copy = NewLike(node);
    if (const auto* group = dynamic_cast<const SVG::GroupNode*>(&node)) {
        auto* target = static_cast<SVG::GroupNode*>(copy.get());
        for (const std::shared_ptr<SVG::Node>& child : group->children)
            target->AddChild(CopyResolved(*child, resolved));
    }
    for (const auto& [name, value] : resolved)
        copy->SetAttribute(name, value);
    return copy;
}

// One distinct text that the children of a group hold for a property, with the number of children
// that hold it. defaultMark says that the group gets this value without writing it.
struct Candidate {
    QByteArray text;
    int nameWidth;
    int count;
    bool defaultMark;
    long long Score() const
    {
        // Moving a value up removes count copies and adds one on the group, except that a default
        // costs the group nothing. For "fill" and "red" on three children this is (3 - 1) * (5 + 3
        // + 2) = 20 characters. The cast comes before the product, so the product is formed in
        // long long.
        return (long long)(count + (defaultMark ? 1 : 0) - 1) * (nameWidth + text.size() + 2);
    }
};

// Ranks the children's values, best saving first, but also changes the children: each value
// present is replaced by its written text, and gradients met on the way enter the registry.
// HoistStyles relies on both effects, even when it ignores the list.
std::vector<Candidate> RankGroupValues(SVG::GroupNode& group, const QByteArray& name, GradientRegistry& registry,
                                       bool noHoist)
{
    QByteArray groupText;
    bool groupDefault = false;
    if (group.HasAttribute(name)) {
        groupText = StyleValueText(group.Attribute(name), registry);
    } else {
        // at() throws for a name without a default, so callers may pass style properties only.
        groupText = ValueText(WriterDefaults().at(name));
        groupDefault = true;
    }
    const int nameWidth = name.size() + 1;
    std::vector<Candidate> list;
    // Candidate by text, so that wide groups of distinct values stay linear.
    QHash<QByteArray, int> index;
    int missing = 0;
    for (const std::shared_ptr<SVG::Node>& child : group.children) {
        const auto it = child->attributes.find(name);
        if (it != child->attributes.end()) {
            // Grouping goes by the written text, so two values that are stored differently but are
            // written alike count as one candidate.
            const QByteArray text = StyleValueText(it->second, registry);
            it->second = text;
            const auto found = index.constFind(text);
            if (found != index.constEnd()) {
                ++list[std::size_t(*found)].count;
            } else {
                index.insert(text, int(list.size()));
                list.push_back({text, nameWidth, 1, false});
            }
        } else if (!noHoist) {
            // A child without the value shows the group's one, so that is spelled out before
            // another value can take its place on the group. Take a default written as black, two
            // red children and one without a fill: red scores 10 and black 12, so black wins and
            // the reds stay put. With three reds, red scores 20 and moves up, and the last child
            // keeps its black.
            child->SetAttribute(name, groupText);
            ++missing;
        }
    }
    if (missing > 0) {
        // The default mark is set only if no child stated the same text itself. Otherwise the
        // children are added to the existing entry, and the winner is written on the group like
        // other values.
        const auto found = index.constFind(groupText);
        if (found != index.constEnd())
            list[std::size_t(*found)].count += missing;
        else
            list.push_back({groupText, nameWidth, missing, groupDefault});
    }
    // Being stable, the sort leaves equal scores in order of first appearance among the children,
    // so the same tree gives the same output.
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Score() > b.Score(); });
    return list;
}

// noHoist concerns this group alone. Nested groups are always hoisted.
void HoistStyles(SVG::GroupNode& group, GradientRegistry& registry, bool noHoist)
{
    // Nested groups go first, so that a value which has reached a child group can compete here and
    // move up another level.
    for (const std::shared_ptr<SVG::Node>& child : group.children)
        if (auto* container = dynamic_cast<SVG::GroupNode*>(child.get()))
            HoistStyles(*container, registry, false);
    // The names are gathered before the loop below because ranking adds attributes to the
    // children. A group without children yields no names and keeps its own attributes.
    std::set<QByteArray, ByteArrayLess> names;
    for (const std::shared_ptr<SVG::Node>& child : group.children)
        for (const auto& [name, value] : child->attributes)
            if (name != "opacity" && IsStyleProperty(name))
                names.insert(name);
    for (const QByteArray& name : names) {
        const std::vector<Candidate> list = RankGroupValues(group, name, registry, noHoist);
        // With noHoist the ranking has been run only to turn the children's values into text and
        // to register their gradients.
        if (noHoist || list.empty())
            continue;
        const Candidate& best = list.front();
        // The winner is the default and the group had no value of its own, so nothing needs to be
        // written here.
        if (best.defaultMark)
            group.RemoveAttribute(name);
        else
            group.SetAttribute(name, best.text);
        // Children with a different text keep it, and it overrides the value now on the group.
        for (const std::shared_ptr<SVG::Node>& child : group.children)
            if (child->HasAttribute(name) && child->Attribute(name).toByteArray() == best.text)
                child->RemoveAttribute(name);
    }
}

SVG::Gradient GradientOf(const QVariant& value)
{
    return GradientFromVariant(value);
}

} // namespace

// The table is built once, even with several threads calling, and is never freed, so references to
// it stay valid until the process ends. The stored type of each entry matters, because
// EqualsDefault compares types first.
const std::map<QByteArray, QVariant, ByteArrayLess>& WriterDefaults()
{
    static std::once_flag once;
    static std::map<QByteArray, QVariant, ByteArrayLess>* table = nullptr;
    std::call_once(once, [] {
        auto* t = new std::map<QByteArray, QVariant, ByteArrayLess>;
        auto& m = *t;
        m["opacity"] = 1.0;
        m["fill"] = QVariant::fromValue(QColor(Qt::black));
        m["fill-opacity"] = 1.0;
        m["fill-rule"] = QByteArray("nonzero");
        // An invalid colour stands for no paint, as it does for an empty fill in WriteTextOnPath.
        m["stroke"] = QVariant::fromValue(QColor());
        m["stroke-width"] = 1;
        m["stroke-opacity"] = 1.0;
        m["stroke-linecap"] = QByteArray("butt");
        m["stroke-linejoin"] = QByteArray("miter");
        m["flood-color"] = QVariant::fromValue(QColor(Qt::black));
        m["flood-opacity"] = 1.0;
        m["lighting-color"] = QVariant::fromValue(QColor(Qt::white));
        m["font-family"] = QStringLiteral("Times");
        // A sixth of an inch is 12 points. The text writers give font sizes in inches too, so the
        // units match when a size is compared with this one.
        m["font-size"] = LengthToVariant(SVG::Length{SVG::Length::Inch, 1.0 / 6.0});
        m["font-weight"] = QByteArray("normal");
        m["font-stretch"] = QByteArray("normal");
        m["font-style"] = QByteArray("normal");
        m["text-decoration"] = QByteArray("none");
        m["text-anchor"] = QByteArray("start");
        m["text-rendering"] = QByteArray("auto");
        m["text-indent"] = 0;
        m["text-transform"] = QByteArray("none");
        table = t;
    });
    return *table;
}

// Works on a copy, so the source tree keeps its typed values. The root has nothing to inherit, so
// its defaults can be dropped outright. The registry is filled during hoisting, so WriteGradients
// has to run after this.
std::shared_ptr<SVG::GroupNode> NormalizeTree(const SVG::GroupNode& root, GradientRegistry& registry)
{
    AttributeMap resolved;
    for (const auto& [name, value] : root.attributes) {
        const auto def = WriterDefaults().find(name);
        if (def == WriterDefaults().end() || !(value == def->second))
            resolved[name] = value;
    }
    auto copy = std::make_shared<SVG::GroupNode>(root.elementName);
    copy->title = root.title;
    for (const std::shared_ptr<SVG::Node>& child : root.children)
        copy->AddChild(CopyResolved(*child, resolved));
    for (const auto& [name, value] : resolved)
        copy->SetAttribute(name, value);
    // Nothing is moved onto the root itself, but its children's values still become text.
    HoistStyles(*copy, registry, true);
    return copy;
}

// Has a side effect: a gradient is entered in the registry. Equal gradients get the same id and
// thus the same text, which lets RankGroupValues count them as one value.
QByteArray StyleValueText(const QVariant& value, GradientRegistry& registry)
{
    if (value.userType() == GradientTypeId())
        return "url(#" + RegisterGradient(registry, GradientOf(value)) + ")";
    return ValueText(value);
}

// The comparisons are written so that a NaN makes them fail. A gradient holding one therefore does
// not even equal itself and gets a new entry each time it is registered. Stops are compared in
// order.
bool GradientsEqual(const SVG::Gradient& a, const SVG::Gradient& b)
{
    auto near = [](double x, double y) { return std::abs(x - y) <= kEpsilon; };
    if (a.Type != b.Type || !near(a.Scale, b.Scale) || !near(a.Angle, b.Angle) || !near(a.Aspect, b.Aspect) ||
        !near(a.OriginX, b.OriginX) || !near(a.OriginY, b.OriginY) || !near(a.VectorX, b.VectorX) ||
        !near(a.VectorY, b.VectorY) || a.Stops.size() != b.Stops.size())
        return false;
    for (std::size_t i = 0; i < a.Stops.size(); ++i) {
        const GradientPoint& p = a.Stops[i];
        const GradientPoint& q = b.Stops[i];
        if (!(std::abs(p.position - q.position) <= 1e-6f) || p.colorEnabled != q.colorEnabled ||
            p.opacityEnabled != q.opacityEnabled || p.opacity != q.opacity || !p.color.IsEqual(q.color, true))
            return false;
    }
    return true;
}

QByteArray RegisterGradient(GradientRegistry& registry, const SVG::Gradient& gradient)
{
    for (const auto& [id, value] : registry)
        if (GradientsEqual(GradientOf(value), gradient))
            return id;
    // Only the two types that WriteGradients can write get an entry. Others yield an empty id.
    if (gradient.Type != 0 && gradient.Type != 1)
        return {};
    // The number is the count of entries so far, giving SVG::Gradient0, then SVG::Gradient1. It
    // stays unique as long as nothing is taken out of the registry.
    const QByteArray id = "SVG::Gradient" + QByteArray::number(qulonglong(registry.size()));
    registry[id] = GradientToVariant(gradient);
    return id;
}

void WriteGradients(GradientRegistry& registry, SVG::GroupNode& root)
{
    // Returning first avoids adding an empty definitions element.
    if (registry.empty())
        return;
    const std::shared_ptr<SVG::GroupNode> defs = FindOrCreateDefs(root);
    for (const auto& [id, value] : registry) {
        const SVG::Gradient g = GradientOf(value);
        std::shared_ptr<SVG::GroupNode> element;
        if (g.Type == 1) {
            element = std::make_shared<SVG::GroupNode>("radialGradient");
            element->SetAttribute("cx", g.OriginX);
            element->SetAttribute("cy", g.OriginY);
            element->SetAttribute("r", g.Scale);
            // The circle turned to the gradient's angle about its centre
            // and, for an ellipse, its second axis scaled.
            const QByteArray angle = NumberText(-g.Angle);
            // The tests below compare the written texts, so a number that rounds to 1 or 0 in
            // writing needs no transform either.
            const QByteArray aspect = NumberText(g.Aspect);
            const QByteArray x = NumberText(g.OriginX);
            const QByteArray y = NumberText(g.OriginY);
            const bool moved = x != "0" || y != "0";
            // A transform list acts on points from right to left: the centre goes to the origin, y
            // is scaled, the result is turned and then moved back. Centre (10, 20), angle 30 and
            // aspect 0.5 give "translate(10 20) rotate(-30) scale(1 0.5) translate(-10 -20)".
            if (aspect != "1") {
                QByteArray transform;
                if (moved)
                    transform += "translate(" + x + " " + y + ") ";
                if (angle != "0")
                    transform += "rotate(" + angle + ") ";
                transform += "scale(1 " + aspect + ")";
                if (moved)
                    transform += " translate(" + NumberText(-g.OriginX) + " " + NumberText(-g.OriginY) + ")";
                element->SetAttribute("gradientTransform", transform);
            } else if (angle != "0") {
                // Without scaling, rotate() can take the centre itself, as in "rotate(-30 10 20)".
                QByteArray transform = "rotate(" + angle;
                if (moved)
                    transform += " " + x + " " + y;
                element->SetAttribute("gradientTransform", transform + ")");
            }
        } else {
            element = std::make_shared<SVG::GroupNode>("linearGradient");
            element->SetAttribute("x1", g.OriginX);
            element->SetAttribute("y1", g.OriginY);
            // The vector is relative to the origin: origin 10 with vector 100 ends at 110.
            element->SetAttribute("x2", g.OriginX + g.VectorX);
            element->SetAttribute("y2", g.OriginY + g.VectorY);
        }
        element->SetAttribute("id", id);
        // Without this, SVG would read the coordinates as fractions of the painted shape's
        // bounding box.
        element->SetAttribute("gradientUnits", QByteArray("userSpaceOnUse"));
        for (const GradientPoint& stop : g.Stops) {
            auto node = std::make_shared<SVG::Node>("stop");
            node->SetAttribute("offset", NumberText(stop.position));
            // Black and full opacity are what SVG assumes for a stop, so neither is written.
            // Opacity is held in percent: 50 becomes 0.5, and 100 is left out.
            const QByteArray colour = ColorText(stop.color.ToQColor(CMM::cProfile::ptr_t()));
            if (colour != "black")
                node->SetAttribute("stop-color", colour);
            if (stop.opacityEnabled && stop.opacity <= 99)
                node->SetAttribute("stop-opacity", NumberText(stop.opacity / 100.0));
            element->AddChild(node);
        }
        defs->AddChild(element);
    }
}

} // namespace Ilvex::Document::FileFormat
