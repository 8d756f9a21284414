#include "document/fileformat/svg/SvgWalker.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgTransform.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/XmlData.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// Fuzz builds allow fewer records, so that a slow input shows up as a real
// fault, not as a legitimately large tree under the sanitizers. A small file
// may expand (through chains of use) to this many records at most: each
// drawn record becomes a layer of some 0.1 MB, so 200,000 of them are past
// what a load can hold, while a walk that far takes a fraction of a second
// (a million took 0.3 to 1.5 s before it failed).
#ifdef ILVEX_SMALL_IMAGE_LIMIT
constexpr std::uint64_t kMinimumRecordBudget = 100000;
#else
constexpr std::uint64_t kMinimumRecordBudget = 200000;
#endif
constexpr std::uint64_t kRecordsPerElement = 100;

// One level of a nested walk or resolution.
class DepthGuard {
public:
    explicit DepthGuard(SvgFileStruct& context) : context_(context)
    {
        if (++context_.walkDepth > SvgMaxNestingDepth) {
            --context_.walkDepth;
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "The drawing nests too deep!"));
        }
    }
    ~DepthGuard() { --context_.walkDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    SvgFileStruct& context_;
};

// The walked svg element's viewport, as it was before the element, back
// when the element's walk ends.
class ViewportGuard {
public:
    explicit ViewportGuard(SvgFileStruct& context)
        : context_(context), width_(context.viewportWidth), height_(context.viewportHeight)
    {
    }
    ~ViewportGuard()
    {
        context_.viewportWidth = width_;
        context_.viewportHeight = height_;
    }
    ViewportGuard(const ViewportGuard&) = delete;
    ViewportGuard& operator=(const ViewportGuard&) = delete;

private:
    SvgFileStruct& context_;
    double width_;
    double height_;
};

// An id taken into the set of those being resolved for the guard's life;
// false when it is already there (a cycle).
class ResolvingGuard {
public:
    ResolvingGuard(SvgFileStruct& context, const QByteArray& id) : context_(context), id_(id)
    {
        taken_ = context_.resolving.insert(id).second;
    }
    ~ResolvingGuard()
    {
        if (taken_)
            context_.resolving.erase(id_);
    }
    ResolvingGuard(const ResolvingGuard&) = delete;
    ResolvingGuard& operator=(const ResolvingGuard&) = delete;
    bool Taken() const { return taken_; }

private:
    SvgFileStruct& context_;
    QByteArray id_;
    bool taken_ = false;
};

std::uint64_t CountElements(const XmlData& root)
{
    std::uint64_t count = 0;
    std::vector<const XmlData*> pending{&root};
    while (!pending.empty()) {
        const XmlData* node = pending.back();
        pending.pop_back();
        ++count;
        for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
            if (const auto child = node->GetChildAt(i))
                pending.push_back(child.get());
    }
    return count;
}

bool IsIdentity(const QTransform& t)
{
    return t.m11() == 1 && t.m12() == 0 && t.m13() == 0 && t.m21() == 0 && t.m22() == 1 && t.m23() == 0 &&
           t.m31() == 0 && t.m32() == 0 && t.m33() == 1;
}

QByteArray Bytes(const XmlData& element, const char* name)
{
    return element.GetAttribute(name).toByteArray();
}

// A length attribute read by the walker itself, 0 when absent.
double LengthAttribute(SvgFileStruct& context, const XmlData& element, const char* name, double percentBase,
                       double emBase)
{
    const QVariant value = element.GetAttribute(name);
    if (!value.isValid())
        return 0.0;
    return LengthToUser(context, ParseLengthList(ReadValueBytes(context, value)), percentBase, emBase);
}

// A point moved by (x, y) first, then by the matrix.
QTransform TranslatedFirst(const QTransform& matrix, double x, double y)
{
    QTransform result = matrix;
    result.translate(x, y);
    return result;
}

// The "display" the element was given (its style over its attribute) is
// "none".
bool DisplaysNone(SvgFileStruct& context, const SvgNodeData& node)
{
    const QVariant sheet = FindSheetAttribute(node, QByteArrayLiteral("display"));
    if (sheet.isValid())
        return sheet.toByteArray().trimmed() == "none";
    const auto found = node.attributes.find(QByteArrayLiteral("display"));
    return found != node.attributes.end() && ReadValueBytes(context, found->second).trimmed() == "none";
}

// A viewport clips what it holds unless its "overflow" lets it show.
bool Clips(SvgFileStruct& context, const SvgNodeData& node)
{
    const QByteArray overflow = ReadValueBytes(context, GetAttribute(node, QByteArrayLiteral("overflow"))).trimmed();
    return overflow != "visible" && overflow != "auto";
}

struct Viewport {
    QTransform matrix;
    // The size of the user space its content sees.
    double width = 0.0;
    double height = 0.0;
};

// The placement of a viewport element's content (a nested svg, or a symbol
// or svg drawn by a use), after its own transform: moved to (x, y), its
// view box fitted into width x height as its preserveAspectRatio says (when
// fit is asked for and both are positive), the view box's origin at the
// corner. The root's own size and fitting are the document's, so its view
// box is only moved to the origin.
Viewport PlaceViewport(SvgFileStruct& context, const XmlData& element, const QTransform& own, double x, double y,
                       double width, double height, bool fit)
{
    Viewport v;
    v.matrix = TranslatedFirst(own, x, y);
    v.width = width > 0 ? width : 0.0;
    v.height = height > 0 ? height : 0.0;
    std::optional<SvgViewBox> box;
    if (element.HasAttribute("viewBox"))
        box = ParseViewBox(ReadValueBytes(context, element.GetAttribute("viewBox")));
    if (box && box->x0 < box->x1 && box->y0 < box->y1) {
        const double boxWidth = box->x1 - box->x0;
        const double boxHeight = box->y1 - box->y0;
        if (fit && width > 0 && height > 0) {
            const QVariant aspectValue = element.GetAttribute("preserveAspectRatio");
            const SvgFit f = FitAspectRatio(
                ParseAspectRatio(aspectValue.isValid() ? ReadValueBytes(context, aspectValue) : QByteArray()),
                boxWidth, boxHeight, width, height);
            if (std::isfinite(f.sx) && std::isfinite(f.sy) && std::isfinite(f.tx) && std::isfinite(f.ty))
                v.matrix = QTransform(f.sx, 0, 0, f.sy, f.tx, f.ty) * v.matrix;
        }
        v.matrix = TranslatedFirst(v.matrix, -box->x0, -box->y0);
        v.width = boxWidth;
        v.height = boxHeight;
    }
    return v;
}

bool IsSkippedUseAttribute(const QByteArray& name)
{
    static const char* const names[] = {"id",        "x",          "y",    "width", "height", "class",
                                        "style",     "transform",  "xlink:href", "href"};
    for (const char* skipped : names)
        if (name == skipped)
            return true;
    return false;
}

// A "use" is a group around a copy of what it references: its transform
// and position are the group's, and so are its attributes and style, which
// the copy inherits where it says nothing itself. A symbol, or an svg, is
// drawn as a nested viewport of the use's width and height (else the
// element's own, else the whole viewport).
std::shared_ptr<SvgNodeData> ParseUse(SvgFileStruct& context, const std::shared_ptr<XmlData>& element,
                                      StyleSheet* sheet, const QByteArray& id, const QTransform& matrix)
{
    const QByteArray href = Bytes(*element, "xlink:href").mid(1);
    std::shared_ptr<SvgNodeData> instance = ResolveReference(context, href);
    const auto target = context.idMap.find(href);
    if (!instance) {
        if (target != context.idMap.end()) {
            // Parsed again in place of the "use"; a reference back into it
            // (self-use, use inside its own target) resolves to nothing.
            ResolvingGuard guard(context, href);
            if (guard.Taken())
                instance = ParseElement(context, target->second, sheet);
        }
    }
    if (!instance)
        return {};
    instance->id.clear();

    context.CountNodeRecords(1);
    auto use = std::make_shared<SvgNodeData>(QByteArrayLiteral("use"));
    use->id = id;
    const QVariant classValue = element->GetAttribute("class");
    if (classValue.isValid())
        AddClassNames(*use, classValue.toByteArray());
    for (std::uint32_t i = 0; i < element->GetAttributeCount(); ++i) {
        const QByteArray name = element->GetAttributeName(i);
        if (!IsSkippedUseAttribute(name))
            StoreAttribute(context, use, name, element->GetAttribute(name));
    }
    std::list<StyleDeclaration> declarations;
    const QVariant styleValue = element->GetAttribute("style");
    if (styleValue.isValid())
        declarations = ParseStyleAttribute(ReadValueBytes(context, styleValue));
    ApplyStyleRules(context, *use, *sheet, declarations);
    use->hidden = DisplaysNone(context, *use);

    const double fontSize = LengthToUser(context, GetFontSizeOrDefault(instance), context.documentHeight, 0);
    const double x = LengthAttribute(context, *element, "x", context.viewportWidth, fontSize);
    const double y = LengthAttribute(context, *element, "y", context.viewportHeight, fontSize);
    const std::shared_ptr<XmlData> xml = target != context.idMap.end() ? target->second : nullptr;
    if (xml && (xml->GetName() == "symbol" || xml->GetName() == "svg")) {
        const auto side = [&](const char* attribute, double whole) {
            if (element->HasAttribute(attribute))
                return LengthAttribute(context, *element, attribute, whole, fontSize);
            if (xml->HasAttribute(attribute))
                return LengthAttribute(context, *xml, attribute, whole, fontSize);
            return whole;
        };
        const double width = side("width", context.viewportWidth);
        const double height = side("height", context.viewportHeight);
        const double vx = LengthAttribute(context, *xml, "x", context.viewportWidth, fontSize);
        const double vy = LengthAttribute(context, *xml, "y", context.viewportHeight, fontSize);
        QTransform own;
        const QVariant transformValue = xml->GetAttribute("transform");
        if (transformValue.isValid())
            ParseTransformList(own, transformValue.toByteArray());
        instance->transform = PlaceViewport(context, *xml, own, vx, vy, width, height, true).matrix;
        instance->tag = QByteArrayLiteral("svg");
        instance->viewport.reset();
        if (Clips(context, *instance))
            instance->viewport = QRectF(vx, vy, width, height);
    }
    const QTransform placement = TranslatedFirst(matrix, x, y);
    if (IsIdentity(placement) && context.pathInstances.find(href) == context.pathInstances.end())
        context.pathInstances[href] = instance;
    use->transform = placement;
    AppendChild(*use, instance);
    return use;
}

// A "text" child: the text, and before it the path its "textPath" follows.
void ParseTextChild(SvgFileStruct& context, SvgNodeData& parent, const std::shared_ptr<XmlData>& text,
                    StyleSheet* sheet)
{
    const std::shared_ptr<SvgNodeData> node = ParseElement(context, text, sheet);
    if (!node)
        return;
    const std::shared_ptr<XmlData> textPath = text->GetChild("textPath");
    if (textPath) {
        node->transform = QTransform();
        if (textPath->HasAttribute("xlink:href")) {
            const QByteArray href = Bytes(*textPath, "xlink:href").mid(1);
            if (std::shared_ptr<SvgNodeData> path = ResolveReference(context, href)) {
                static const char* const skipped[] = {"id",      "x",          "y",       "class", "style",
                                                      "transform", "xlink:href", "display", "fill",  "stroke"};
                for (std::uint32_t i = 0; i < text->GetAttributeCount(); ++i) {
                    const QByteArray name = text->GetAttributeName(i);
                    if (std::none_of(std::begin(skipped), std::end(skipped),
                                     [&](const char* s) { return name == s; }))
                        StoreAttribute(context, path, name, text->GetAttribute(name));
                }
                QTransform transform;
                const QVariant list = text->GetAttribute("transform");
                if (list.isValid())
                    ParseTransformList(transform, list.toByteArray());
                const auto shared = context.pathInstances.find(href);
                const bool hadInstance = shared != context.pathInstances.end();
                if (hadInstance)
                    node->textPathNode = shared->second.get();
                if (!(IsIdentity(transform) && hadInstance)) {
                    if (!IsIdentity(transform))
                        MultiplyTransform(path->transform, transform);
                    path->id.clear();
                    path->properties["fill"] = QVariant::fromValue(QColor());
                    path->properties["stroke"] = QVariant::fromValue(QColor());
                    AppendChild(parent, path);
                    node->textPathNode = path.get();
                    if (IsIdentity(transform))
                        context.pathInstances[href] = path;
                }
            }
        }
    }
    AppendChild(parent, node);
}

} // namespace

void StoreAttribute(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, const QByteArray& name,
                    const QVariant& value)
{
    // Event handlers ("onload", "onclick", ...) are code, never kept.
    if (node && !name.startsWith("on"))
        StoreValue(context, *node, name, value, SvgValueOrigin::XmlAttribute);
}

std::shared_ptr<SvgNodeData> ResolveReference(SvgFileStruct& context, const QByteArray& id)
{
    const auto found = context.definitions.find(id);
    if (found == context.definitions.end() || !found->second)
        return {};
    ResolvingGuard resolving(context, id);
    if (!resolving.Taken())
        return {};
    DepthGuard depth(context);
    std::shared_ptr<SvgNodeData> copy = SvgNodeData::DeepCopy(*found->second, &context);
    if (copy->attributes.find("xlink:href") == copy->attributes.end())
        return copy;
    const QByteArray ref = GetAttribute(*copy, "xlink:href").toByteArray().mid(1);
    const std::shared_ptr<SvgNodeData> base = ResolveReference(context, ref);
    if (!base)
        return copy;
    if (base->tag == copy->tag)
        for (const auto& [name, value] : base->attributes)
            if (name != "xlink:href" && copy->attributes.find(name) == copy->attributes.end())
                copy->attributes[name] = GetAttribute(*base, name);
    if (base->children.size() >= 2)
        for (const auto& child : base->children)
            AppendChild(*copy, child);
    return copy;
}

void ParseDefinitions(SvgFileStruct& context, const XmlData& defs, StyleSheet* sheet)
{
    for (std::uint32_t i = 0; i < defs.GetChildCount(); ++i)
        if (const std::shared_ptr<XmlData> child = defs.GetChildAt(i); child && child->GetName() == "style")
            ReadStyleElement(context, *sheet, *child);
    for (std::uint32_t i = 0; i < defs.GetChildCount(); ++i) {
        const std::shared_ptr<XmlData> child = defs.GetChildAt(i);
        if (!child || child->GetName() == "style")
            continue;
        const std::shared_ptr<SvgNodeData> node = ParseElement(context, child, sheet);
        if (node && !node->id.isEmpty())
            context.definitions[node->id] = node;
    }
}

std::shared_ptr<SvgNodeData> ParseElement(SvgFileStruct& context, const std::shared_ptr<XmlData>& element,
                                          StyleSheet* sheet)
{
    if (!element)
        return {};
    if (context.nodeRecordBudget == 0)
        context.nodeRecordBudget = std::max(kMinimumRecordBudget, kRecordsPerElement * CountElements(*element));
    DepthGuard depth(context);
    StyleSheet empty;
    if (!sheet)
        sheet = &empty;

    const QVariant idValue = element->GetAttribute("id");
    const QByteArray id = idValue.isValid() ? idValue.toByteArray() : QByteArray();
    QTransform matrix;
    const QVariant transformValue = element->GetAttribute("transform");
    if (transformValue.isValid())
        ParseTransformList(matrix, transformValue.toByteArray());
    const QByteArray name = element->GetName();
    // Scripts are never kept, wherever they stand or are referenced from.
    if (name == "script")
        return {};
    if (name == "use" && element->HasAttribute("xlink:href"))
        return ParseUse(context, element, sheet, id, matrix);

    context.CountNodeRecords(1);
    auto node = std::make_shared<SvgNodeData>(name);
    const double fontSize = LengthToUser(context, GetFontSizeOrDefault(node), context.documentHeight, 0);
    ViewportGuard viewport(context);
    bool clips = false;
    QRectF viewportRect;
    if (name == "svg") {
        // Only a nested svg is placed by its x and y; the root's are of no
        // use where it stands alone.
        const bool nested = context.walkDepth > 1;
        const double x = nested ? LengthAttribute(context, *element, "x", context.viewportWidth, fontSize) : 0.0;
        const double y = nested ? LengthAttribute(context, *element, "y", context.viewportHeight, fontSize) : 0.0;
        // The viewport: the parent's by default.
        const auto side = [&](const char* attribute, double parent) {
            if (nested && !element->HasAttribute(attribute))
                return parent;
            return LengthAttribute(context, *element, attribute, nested ? parent : 0.0, fontSize);
        };
        const double width = side("width", context.viewportWidth);
        const double height = side("height", context.viewportHeight);
        const Viewport v = PlaceViewport(context, *element, matrix, x, y, width, height, nested);
        matrix = v.matrix;
        context.viewportWidth = v.width;
        context.viewportHeight = v.height;
        clips = nested;
        viewportRect = QRectF(x, y, width, height);
    }
    if (!id.isEmpty())
        node->id = id;
    const QVariant classValue = element->GetAttribute("class");
    if (classValue.isValid())
        AddClassNames(*node, classValue.toByteArray());
    node->transform = matrix;
    std::list<StyleDeclaration> declarations;
    const QVariant styleValue = element->GetAttribute("style");
    if (styleValue.isValid())
        declarations = ParseStyleAttribute(ReadValueBytes(context, styleValue));
    // Every definitions block and every style element, wherever it stands
    // among the children: a second one (matplotlib puts its patterns in
    // a second block after the clip paths) counts as the first.
    for (std::uint32_t i = 0; i < element->GetChildCount(); ++i)
        if (const std::shared_ptr<XmlData> child = element->GetChildAt(i); child && child->GetName() == "defs")
            ParseDefinitions(context, *child, sheet);
    // The element's own style elements hold for it and what it holds: the
    // walk below adds to the sheet only above this scope's mark.
    const StyleSheet::Scope scope(*sheet);
    for (std::uint32_t i = 0; i < element->GetChildCount(); ++i)
        if (const std::shared_ptr<XmlData> child = element->GetChildAt(i); child && child->GetName() == "style")
            ReadStyleElement(context, *sheet, *child);

    for (std::uint32_t i = 0; i < element->GetAttributeCount(); ++i) {
        const QByteArray attribute = element->GetAttributeName(i);
        if (attribute == "id" || attribute == "class" || attribute == "style" || attribute == "transform")
            continue;
        StoreAttribute(context, node, attribute, element->GetAttribute(attribute));
    }
    ApplyStyleRules(context, *node, *sheet, declarations);
    // A hidden element still makes its layer, hidden.
    node->hidden = DisplaysNone(context, *node);
    if (clips && Clips(context, *node))
        node->viewport = viewportRect;

    for (std::uint32_t i = 0; i < element->GetChildCount(); ++i) {
        const std::shared_ptr<XmlData> child = element->GetChildAt(i);
        if (!child)
            continue;
        const QByteArray childName = child->GetName();
        if (childName == "style" || childName == "defs" || childName == "metadata")
            continue;
        if (childName == "title") {
            if (!node->title.isValid() && child->GetChildCount() > 0)
                if (const std::shared_ptr<XmlData> text = child->GetChildAt(0))
                    if (text->GetName().isEmpty() && !text->IsComment())
                        node->title = text->GetValue();
            continue;
        }
        if (childName.isEmpty()) {
            // Comments are no character data.
            if (!dynamic_cast<const XmlSimpleData*>(child.get()) || child->IsComment())
                continue;
            context.CountNodeRecords(1);
            auto text = std::make_shared<SvgNodeData>();
            text->value = child->GetValue();
            AppendChild(*node, text);
        } else if (childName == "text") {
            ParseTextChild(context, *node, child, sheet);
        } else if (std::shared_ptr<SvgNodeData> k = ParseElement(context, child, sheet)) {
            AppendChild(*node, k);
        }
    }
    return node;
}

} // namespace Ilvex::Document::FileFormat
