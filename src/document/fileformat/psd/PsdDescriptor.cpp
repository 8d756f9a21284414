// Tree helpers of the descriptor code, colour descriptors, the solid-fill
// colour and the "strokeStyle" descriptor of shape layers.

#include "document/fileformat/psd/PsdDescriptor.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerRecord.h"

#include <QLoggingCategory>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Ilvex::Document::FileFormat {

// The emptiness test that the lookups in ReadPsdColor, ReadPsdStrokeStyle and PsdLengthInPixels go
// through. The null check has to come first, because the && then keeps IsEmpty from being called
// through a null pointer.
bool IsPsdNodePresent(const ContainerNodePtr& node)
{
    return node && !node->IsEmpty();
}

bool IsPsdNodePresent(const DataNodePtr& node)
{
    return node && !node->IsEmpty();
}

ContainerNodePtr MakePsdContainerItem(const QByteArray& name, std::uint32_t code)
{
    ContainerNodePtr node = MakeNamedContainerNode(name);
    // The code is wrapped explicitly as uint, so the attribute holds that type whatever
    // std::uint32_t is an alias of. MakePsdDataItem stores its code the same way.
    SetContainerNodeAttribute(node, "Type", QVariant::fromValue<uint>(code));
    return node;
}

DataNodePtr MakePsdDataItem(const QByteArray& name, std::uint32_t code, const QVariant& value)
{
    DataNodePtr node = MakeDataNode(name, value);
    SetDataNodeAttribute(node, "Type", QVariant::fromValue<uint>(code));
    return node;
}

// The type code goes on the outer container only. The inner data node comes from MakeDataNode and
// gets no "Type", since its name already carries the unit.
ContainerNodePtr MakePsdUnitFloat(const QByteArray& name, const QByteArray& unit, double value)
{
    ContainerNodePtr node = MakePsdContainerItem(name, PsdCode("UntF"));
    PutChildData(node, MakeDataNode(unit, value));
    return node;
}

// The same two-level shape as MakePsdUnitFloat, with the enumeration type as the inner name. The
// readers therefore need two lookups, first the item and then the type name inside it.
ContainerNodePtr MakePsdEnum(const QByteArray& name, const QByteArray& type, const QByteArray& value)
{
    ContainerNodePtr node = MakePsdContainerItem(name, PsdCode("enum"));
    PutChildData(node, MakeDataNode(type, value));
    return node;
}

ContainerNodePtr MakePsdObject(const QByteArray& name, const ContainerNodePtr& descriptor)
{
    ContainerNodePtr node = MakePsdContainerItem(name, PsdCode("Objc"));
    // With a null descriptor the item is still returned, holding only its "Type" attribute and no
    // class node.
    if (descriptor)
        PutChildContainer(node, descriptor);
    return node;
}

double GetDataNodeDouble(const DataNodePtr& node, int index)
{
    if (!node)
        return 0.0;
    return GetDataNodeValue(node, index).toDouble();
}

QByteArray GetDataNodeBytes(const DataNodePtr& node, int index)
{
    if (!node)
        return QByteArray();
    return GetDataNodeValue(node, index).toByteArray();
}

int PsdDoubleToInt(double value, int fallback, int low, int high)
{
    // Infinities take the fallback too, not the nearer limit. A NaN would pass through the clamp
    // unchanged, and converting it to int is undefined.
    if (!std::isfinite(value))
        return fallback;
    // Clamping happens in double before the cast, because casting a double outside the int range
    // is undefined. With the full int range 1e12 becomes 2147483647, while -3.9 is simply cut to
    // -3.
    const double clamped = std::clamp(value, double(low), double(high));
    return int(clamped);
}

int PsdRoundDoubleToInt(double value, int fallback, int low, int high)
{
    if (!std::isfinite(value))
        return fallback;
    const double clamped = std::clamp(value, double(low), double(high));
    // The half is added after clamping, and the truncation takes it off again at the limits:
    // 2147483647.5 still gives 2147483647. In between, 2.5 gives 3 and -2.5 gives -3.
    return int(clamped < 0.0 ? clamped - 0.5 : clamped + 0.5);
}

bool PsdLengthInPixels(const ContainerNodePtr& item, double resolution, double& pixels)
{
    if (!IsPsdNodePresent(item))
        return false;
    // Units per inch for each unit name. The 0.0 of "#Pxl" is a marker for values that need no
    // conversion, and it is tested before the division below.
    static const struct {
        const char* unit;
        double perInch;
    } units[] = {{"#Pnt", 72.0}, {"#Pxl", 0.0}, {"#Mlm", 25.4}};
    // The first unit in table order with a value wins. At 144 pixels per inch, 36 in "#Pnt" gives
    // 144 * 36 / 72 = 72 pixels, and 25.4 in "#Mlm" gives 144.
    for (const auto& u : units) {
        const DataNodePtr node = GetChildData(item, u.unit);
        if (!IsPsdNodePresent(node))
            continue;
        const double value = GetDataNodeDouble(node, 0);
        pixels = u.perInch == 0.0 ? value : resolution * value / u.perInch;
        return true;
    }
    return false;
}

namespace {

// Ties a descriptor class to a colour space and its component keys. A key's position is also the
// index into ColorExchange::values, so reordering keys would swap components in both reading and
// writing. Only the first count keys are used; the rest are null.
struct ColorClass {
    const char* classId;
    int colorSpace;
    std::array<const char*, 4> keys;
    int count;
};

// Shared by ReadPsdColor and WritePsdColorNamed, so a class added here is both read and written.
// It also needs a scale in ToComponent and FromComponent unless the 0 to 100 default suits it.
constexpr std::array<ColorClass, 4> kColorClasses{{
    {"RGBC", ColorSpace_RGB, {"Rd  ", "Grn ", "Bl  ", nullptr}, 3},
    {"LbCl", ColorSpace_LAB, {"Lmnc", "A   ", "B   ", nullptr}, 3},
    {"CMYC", ColorSpace_CMYK, {"Cyn ", "Mgnt", "Ylw ", "Blck"}, 4},
    {"Grsc", ColorSpace_Gray, {"Gry ", nullptr, nullptr, nullptr}, 1},
}};

// Descriptor value to component and back, by colour space and index. A
// grey is stored as an ink percentage, 0 white and 100 black, the
// component as lightness; CMYK values are inks as the components are.
double ToComponent(int colorSpace, int index, double value)
{
    switch (colorSpace) {
    case ColorSpace_RGB:
        return value / 255.0;
    case ColorSpace_LAB:
        // Lightness runs from 0 to 100, while the other two axes are shifted from -128..127 to
        // 0..1: -128 gives 0, 0 gives about 0.502 and 127 gives 1.
        return index == 0 ? value / 100.0 : (value + 128.0) / 255.0;
    case ColorSpace_Gray:
        return 1.0 - value / 100.0;
    default:
        return value / 100.0;
    }
}

// The exact inverse of ToComponent, case by case, so a change to one needs the same change in the
// other. A grey component of 0.75 is written as 25, and 25 is read back as 0.75.
double FromComponent(int colorSpace, int index, double component)
{
    switch (colorSpace) {
    case ColorSpace_RGB:
        return component * 255.0;
    case ColorSpace_LAB:
        return index == 0 ? component * 100.0 : component * 255.0 - 128.0;
    case ColorSpace_Gray:
        return (1.0 - component) * 100.0;
    default:
        return component * 100.0;
    }
}

} // namespace

DataStorage::ColorExchange ReadPsdColor(const ContainerNodePtr& item)
{
    if (item) {
        for (const ColorClass& cls : kColorClasses) {
            const ContainerNodePtr node = GetChildContainer(item, cls.classId);
            if (!IsPsdNodePresent(node))
                continue;
            DataStorage::ColorExchange color(cls.colorSpace);
            // Clears all five slots first, so a component missing from the descriptor reads as 0
            // and no slot is left over from the constructor.
            for (int i = 0; i < 5; ++i)
                color.values[i] = 0.0f;
            for (int i = 0; i < cls.count; ++i) {
                const DataNodePtr component = GetChildData(node, cls.keys[size_t(i)]);
                if (IsPsdNodePresent(component))
                    color.values[i] = float(ToComponent(cls.colorSpace, i, GetDataNodeDouble(component, 0)));
            }
            // Alpha sits right after the last colour component: index 1 for grey, 3 for RGB and
            // Lab, 4 for CMYK.
            color.values[cls.count] = 1.0f;
            return color;
        }
    }
    return DataStorage::ColorExchange(ColorSpace_RGB);
}

// Finds the class by colour space and writes its components in table order. Alpha has no key in
// the table, so it is not written, and ReadPsdColor sets it to 1 again.
ContainerNodePtr WritePsdColorNamed(const QByteArray& key, const DataStorage::ColorExchange& color)
{
    ContainerNodePtr item = MakePsdContainerItem(key, PsdCode("Objc"));
    for (const ColorClass& cls : kColorClasses) {
        if (cls.colorSpace != color.colorSpace)
            continue;
        ContainerNodePtr node = MakePsdContainerItem(cls.classId, PsdCode("Objc"));
        for (int i = 0; i < cls.count; ++i)
            PutChildData(node, MakePsdDataItem(cls.keys[size_t(i)], PsdCode("doub"),
                                               FromComponent(cls.colorSpace, i, double(color.values[i]))));
        PutChildContainer(item, node);
        break;
    }
    return item;
}

ContainerNodePtr WritePsdColor(const DataStorage::ColorExchange& color)
{
    return WritePsdColorNamed("Clr ", color);
}

void ReadPsdSolidColor(ShapesLayer::sDataHolder& holder, const ContainerNodePtr& fillTree)
{
    if (!fillTree)
        return;
    const ContainerNodePtr item = GetContainerByPath(fillTree, "/null/Clr ");
    // The check matters because ReadPsdColor returns a default RGB colour for an absent item,
    // which would overwrite the colour already in the holder.
    if (IsPsdNodePresent(item))
        holder.fill.Color = ReadPsdColor(item);
}

namespace {

struct DashStyle {
    int style;
    std::vector<float> pattern;
};

// The entries must stay in order of style without gaps, starting at 2: MakePsdStrokeStyle finds a
// pattern at index style - 2, while ReadPsdStrokeStyle searches by pattern and takes the style
// number from the entry.
const std::array<DashStyle, 4>& BuiltInDashes()
{
    static const std::array<DashStyle, 4> dashes{{
        {2, {4.0f, 2.0f}},
        {3, {1.0f, 2.0f}},
        {4, {4.0f, 2.0f, 1.0f, 2.0f}},
        {5, {4.0f, 2.0f, 1.0f, 2.0f, 1.0f, 2.0f}},
    }};
    return dashes;
}

bool Matches(const std::vector<float>& dashes, const std::vector<float>& pattern)
{
    if (dashes.size() != pattern.size())
        return false;
    // Written as a negated "less than" so that a NaN difference counts as a mismatch. The
    // tolerance lets 3.995 match 4 but not 3.98.
    for (size_t i = 0; i < dashes.size(); ++i)
        if (!(std::fabs(double(dashes[i]) - double(pattern[i])) < 0.01))
            return false;
    return true;
}

DataNodePtr ValueOf(const ContainerNodePtr& item, const char* name)
{
    return GetChildData(item, name);
}

} // namespace

void ReadPsdStrokeStyle(ShapesLayer::sDataHolder& holder, PsdLayerRecord& record)
{
    if (!record.strokeTree)
        return;
    const ContainerNodePtr style = GetChildContainer(record.strokeTree, "strokeStyle");
    if (!IsPsdNodePresent(style))
        return;
    StrokeData& stroke = holder.stroke;
    // Defaults for whatever the descriptor leaves out; values the holder had before do not
    // survive. Colour and dash pattern are not reset here and change only when the descriptor
    // supplies them.
    stroke.Width = 1;
    stroke.Style = 1;
    stroke.CapStyle = 0;
    stroke.JoinStyle = 0;
    stroke.Opacity = 100;

    const DataNodePtr resolutionNode = GetChildData(style, "strokeStyleResolution");
    // At the fallback of 72 pixels per inch a point equals a pixel, so point widths are taken over
    // unchanged.
    const double resolution = IsPsdNodePresent(resolutionNode) ? GetDataNodeDouble(resolutionNode, 0) : 72.0;

    const DataNodePtr strokeEnabled = GetChildData(style, "strokeEnabled");
    if (IsPsdNodePresent(strokeEnabled))
        record.strokeEnabled = GetDataNodeValue(strokeEnabled, 0).toBool();
    const DataNodePtr fillEnabled = GetChildData(style, "fillEnabled");
    if (IsPsdNodePresent(fillEnabled))
        record.fillEnabled = GetDataNodeValue(fillEnabled, 0).toBool();

    // The width in points or millimetres at the stroke's resolution, or in
    // pixels.
    double pixels = 0.0;
    if (PsdLengthInPixels(GetChildContainer(style, "strokeStyleLineWidth"), resolution, pixels)) {
        // Truncated, but a value within a millionth of a whole number is
        // that number: the writer's points (width x 72 / resolution) come
        // back a hair below the width for many widths at 150 or 300 ppi.
        const double nearest = std::round(pixels);
        if (std::isfinite(pixels) && std::fabs(pixels - nearest) < 1e-6)
            pixels = nearest;
        // A width that is not finite becomes 1, the same as a missing one.
        stroke.Width = PsdDoubleToInt(pixels, 1, INT_MIN, INT_MAX);
    }

    // The item and the enumeration type inside it share one name, hence the repeated string. The
    // same holds for the join type below.
    const DataNodePtr cap = ValueOf(GetChildContainer(style, "strokeStyleLineCapType"), "strokeStyleLineCapType");
    if (IsPsdNodePresent(cap)) {
        const QByteArray value = GetDataNodeBytes(cap, 0);
        // The numbers 16 and 32 here, and 64 and 128 for joins, are the ones MakePsdStrokeStyle
        // tests, so both places must change together. An unrecognised enumerator falls back to 0,
        // which is written as a butt cap or miter join.
        stroke.CapStyle = value == "strokeStyleSquareCap" ? 16 : value == "strokeStyleRoundCap" ? 32 : 0;
    }
    const DataNodePtr join =
        ValueOf(GetChildContainer(style, "strokeStyleLineJoinType"), "strokeStyleLineJoinType");
    if (IsPsdNodePresent(join)) {
        const QByteArray value = GetDataNodeBytes(join, 0);
        stroke.JoinStyle = value == "strokeStyleBevelJoin" ? 64 : value == "strokeStyleRoundJoin" ? 128 : 0;
    }

    const DataNodePtr opacity = ValueOf(GetChildContainer(style, "strokeStyleOpacity"), "#Prc");
    // The fraction is cut off, so 49.9 becomes 49. A value that is not finite gives 100.
    if (IsPsdNodePresent(opacity))
        stroke.Opacity = PsdDoubleToInt(GetDataNodeDouble(opacity, 0), 100, INT_MIN, INT_MAX);

    const ContainerNodePtr color = GetContainerByPath(style, "strokeStyleContent/solidColorLayer/Clr ");
    if (IsPsdNodePresent(color))
        stroke.Color = ReadPsdColor(color);

    const ContainerNodePtr dashSet = GetChildContainer(style, "strokeStyleLineDashSet");
    if (IsPsdNodePresent(dashSet)) {
        std::vector<float> dashes;
        // Elements are taken in stored order, not looked up by their number names. Those without a
        // "#Nne" value are skipped, which shortens the pattern.
        for (const ContainerNodePtr& element : dashSet->containers) {
            if (!IsPsdNodePresent(element))
                continue;
            const DataNodePtr value = GetChildData(element, "#Nne");
            if (!IsPsdNodePresent(value))
                continue;
            double d = GetDataNodeDouble(value, 0);
            // NaN is raised too, so the pattern stays finite-or-large.
            if (!(d >= 0.001))
                d = 0.001;
            dashes.push_back(float(d));
        }
        bool matched = false;
        // Built-in patterns are tried first, so 4, 2 comes back as style 2 and not as a custom
        // pattern. An empty list matches none of them and leaves style 1.
        for (const DashStyle& builtIn : BuiltInDashes()) {
            if (Matches(dashes, builtIn.pattern)) {
                stroke.Style = builtIn.style;
                matched = true;
                break;
            }
        }
        if (!matched && !dashes.empty()) {
            stroke.Style = 6;
            stroke.DashPattern = dashes;
        }
    }
}

// Builds the tree ReadPsdStrokeStyle reads back. The reader does not look at the version, miter
// limit, scale lock, stroke adjust, dash offset, alignment or blend mode, which are written as
// fixed values.
ContainerNodePtr MakePsdStrokeStyle(const StrokeData& stroke, int fillMode, double resolution)
{
    ContainerNodePtr node = MakePsdContainerItem("strokeStyle", PsdCode("Objc"));
    auto data = [&](const char* key, std::uint32_t code, const QVariant& value) {
        PutChildData(node, MakePsdDataItem(key, code, value));
    };
    data("strokeStyleVersion", PsdCode("long"), QVariant::fromValue<uint>(2));
    data("strokeEnabled", PsdCode("bool"), stroke.Mode != 0);
    data("fillEnabled", PsdCode("bool"), fillMode != 0);
    data("strokeStyleMiterLimit", PsdCode("doub"), 100.0);
    data("strokeStyleScaleLock", PsdCode("bool"), false);
    data("strokeStyleStrokeAdjust", PsdCode("bool"), false);
    data("strokeStyleResolution", PsdCode("doub"), resolution);

    // The width is stored in points, the inverse of PsdLengthInPixels: 3 pixels at 144 per inch
    // are written as 1.5 and come back as 3. The resolution is stored beside it because the reader
    // needs the same number.
    PutChildContainer(node, MakePsdUnitFloat("strokeStyleLineWidth", "#Pnt", double(stroke.Width) * 72.0 / resolution));
    PutChildContainer(node, MakePsdUnitFloat("strokeStyleLineDashOffset", "#Pnt", 0.0));
    PutChildContainer(node, MakePsdEnum("strokeStyleLineCapType", "strokeStyleLineCapType",
                                        stroke.CapStyle == 16   ? "strokeStyleSquareCap"
                                        : stroke.CapStyle == 32 ? "strokeStyleRoundCap"
                                                                : "strokeStyleButtCap"));
    PutChildContainer(node, MakePsdEnum("strokeStyleLineJoinType", "strokeStyleLineJoinType",
                                        stroke.JoinStyle == 64    ? "strokeStyleBevelJoin"
                                        : stroke.JoinStyle == 128 ? "strokeStyleRoundJoin"
                                                                  : "strokeStyleMiterJoin"));
    PutChildContainer(node,
                      MakePsdEnum("strokeStyleLineAlignment", "strokeStyleLineAlignment", "strokeStyleAlignCenter"));

    std::vector<float> pattern;
    bool withDashes = false;
    if (stroke.Style >= 2 && stroke.Style <= 5) {
        // Style 2 is the first table entry, so style 4 picks index 2, the pattern 4, 2, 1, 2.
        pattern = BuiltInDashes()[size_t(stroke.Style - 2)].pattern;
        withDashes = true;
    } else if (stroke.Style == 6) {
        for (const float v : stroke.DashPattern)
            pattern.push_back(v < 0.01f ? 0.0f : v);
        // A custom style with no lengths gets no dash set and is therefore read back as style 1.
        withDashes = !pattern.empty();
    } else if (stroke.Style != 1) {
        // An unknown style is only logged; the stroke is still written, without a dash set.
        qCDebug(FileFormatLog()).noquote() << QStringLiteral("Unknown Pen Style: %1").arg(stroke.Style);
    }
    if (withDashes) {
        ContainerNodePtr dashSet = MakePsdContainerItem("strokeStyleLineDashSet", PsdCode("VlLs"));
        for (size_t i = 0; i < pattern.size(); ++i) {
            ContainerNodePtr element = MakePsdContainerItem(QByteArray::number(qulonglong(i)), PsdCode("UntF"));
            PutChildData(element, MakeDataNode("#Nne", pattern[i]));
            // Appended directly: list elements keep their order and count.
            dashSet->containers.push_back(element);
        }
        PutChildContainer(node, dashSet);
    }

    PutChildContainer(node, MakePsdEnum("strokeStyleBlendMode", "BlnM", "Nrml"));
    PutChildContainer(node, MakePsdUnitFloat("strokeStyleOpacity", "#Prc", double(stroke.Opacity)));
    // The nesting has to give the path "strokeStyleContent/solidColorLayer/Clr " under which the
    // reader looks for the colour.
    ContainerNodePtr content = MakePsdContainerItem("solidColorLayer", PsdCode("Objc"));
    PutChildContainer(content, WritePsdColor(stroke.Color));
    PutChildContainer(node, MakePsdObject("strokeStyleContent", content));
    return node;
}

std::int64_t PsdFileStruct::WriteStrokeStyle(const PsdLayerRecord& record)
{
    // A record without shape data still gets a complete descriptor, built from a default
    // StrokeData and with "fillEnabled" false.
    const StrokeData stroke = record.shapeData ? record.shapeData->stroke : StrokeData();
    const int fillMode = record.shapeData ? record.shapeData->fill.Mode : 0;
    std::int64_t n = WriteDword(16);
    // The dword has to be written before the descriptor, and the result is the sum of what both
    // calls return. The horizontal resolution alone converts the width to points.
    return n + WriteDescriptor(MakePsdStrokeStyle(stroke, fillMode, resolutionX));
}

} // namespace Ilvex::Document::FileFormat
