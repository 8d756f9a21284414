// The body of the "GdFl" block of a shape layer with a gradient fill: the
// descriptor version and the object "null" with the fill's settings and
// the gradient "Grad" with its colour and opacity stops. Settings at their
// neutral values are left out; the reader starts from those values.

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdWriterDescriptors.h"
#include "document/gradient/GradientData.h"

#include <QLoggingCategory>

#include <climits>
#include <cmath>
#include <map>

namespace Ilvex::Document::FileFormat {

namespace {

// Stops are placed on a scale of 4096.
constexpr int kInterval = 4096;

int RoundHalfAway(double v, int fallback)
{
    return PsdRoundDoubleToInt(v, fallback, INT_MIN, INT_MAX);
}

double FiniteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// A list element: the "Objc" holding the class node, named by its index.
void AddListObject(const ContainerNodePtr& list, const ContainerNodePtr& object)
{
    ContainerNodePtr element = MakePsdObject(QByteArray::number(int(list->containers.size())), object);
    list->containers.push_back(element);
}

ContainerNodePtr MakeGradientObject(const GradientData& gradient)
{
    // One entry per location; a later stop at the same location wins.
    std::map<int, DataStorage::ColorExchange> colors;
    std::map<int, double> opacities;
    for (const GradientPoint& point : gradient.points) {
        // Positions outside the gradient are held at its ends.
        const int at = PsdRoundDoubleToInt(double(point.position) * kInterval, 0, 0, kInterval);
        if (point.colorEnabled)
            colors[at] = point.color;
        if (point.opacityEnabled)
            opacities[at] = double(point.opacity);
    }

    ContainerNodePtr g = MakePsdContainerItem("Grdn", PsdCode("Objc"));
    PutChildData(g, MakePsdDataItem("Nm  ", PsdCode("TEXT"), QStringLiteral("Custom")));
    PutChildData(g, MakePsdDataItem("Intr", PsdCode("doub"), double(kInterval)));
    PutChildContainer(g, MakePsdEnum("GrdF", "GrdF", "CstS"));

    ContainerNodePtr clrs = MakePsdContainerItem("Clrs", PsdCode("VlLs"));
    for (const auto& [at, color] : colors) {
        ContainerNodePtr stop = MakePsdContainerItem("Clrt", PsdCode("Objc"));
        PutChildData(stop, MakePsdDataItem("Lctn", PsdCode("long"), at));
        PutChildData(stop, MakePsdDataItem("Mdpn", PsdCode("long"), 50));
        PutChildContainer(stop, WritePsdColor(color));
        PutChildContainer(stop, MakePsdEnum("Type", "Clry", "UsrS"));
        AddListObject(clrs, stop);
    }
    PutChildContainer(g, clrs);

    ContainerNodePtr trns = MakePsdContainerItem("Trns", PsdCode("VlLs"));
    for (const auto& [at, opacity] : opacities) {
        ContainerNodePtr stop = MakePsdContainerItem("TrnS", PsdCode("Objc"));
        PutChildData(stop, MakePsdDataItem("Lctn", PsdCode("long"), at));
        PutChildData(stop, MakePsdDataItem("Mdpn", PsdCode("long"), 50));
        PutChildContainer(stop, MakePsdUnitFloat("Opct", "#Prc", opacity));
        AddListObject(trns, stop);
    }
    PutChildContainer(g, trns);
    return g;
}

} // namespace

ContainerNodePtr PsdMakeGradientFillDescriptor(const FillData& fill)
{
    const GradientFillParams& p = fill.Params;
    ContainerNodePtr root = MakePsdContainerItem("null", PsdCode("Objc"));
    if (p.Dither)
        PutChildData(root, MakePsdDataItem("Dthr", PsdCode("bool"), true));
    if (p.Reverse)
        PutChildData(root, MakePsdDataItem("Rvrs", PsdCode("bool"), true));
    if (!fill.AlignWithLayer)
        PutChildData(root, MakePsdDataItem("Algn", PsdCode("bool"), false));

    const int angle = RoundHalfAway(p.Angle * 100.0, 0);
    if (angle != 0)
        PutChildContainer(root, MakePsdUnitFloat("Angl", "#Ang", double(angle) / 100.0));

    static const char* const types[] = {"Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd"};
    if (p.Type >= 0 && p.Type <= 4) {
        PutChildContainer(root, MakePsdEnum("Type", "GrdT", types[p.Type]));
    } else {
        qCDebug(FileFormatLog()).noquote() << QStringLiteral("Unknown Gradient Type: %1").arg(p.Type);
        PutChildContainer(root, MakePsdContainerItem("Type", PsdCode("enum")));
    }

    // The descriptor has no second radius: an elliptical radial gradient
    // (Aspect) is written as the circle of its first axis.
    const int scale = RoundHalfAway(p.Scale * 100.0, 100);
    if (scale != 100)
        PutChildContainer(root, MakePsdUnitFloat("Scl ", "#Prc", double(scale)));

    const double ox = FiniteOr(p.OffsetX, 0.0), oy = FiniteOr(p.OffsetY, 0.0);
    if (RoundHalfAway(ox * 100000.0, 0) != 0 || RoundHalfAway(oy * 100000.0, 0) != 0) {
        ContainerNodePtr point = MakePsdContainerItem("Pnt ", PsdCode("Objc"));
        PutChildContainer(point, MakePsdUnitFloat("Hrzn", "#Prc", ox * 100.0));
        PutChildContainer(point, MakePsdUnitFloat("Vrtc", "#Prc", oy * 100.0));
        PutChildContainer(root, MakePsdObject("Ofst", point));
    }

    PutChildContainer(root, MakePsdObject("Grad", MakeGradientObject(fill.Gradient)));
    return root;
}

std::uint32_t PsdFileStruct::WriteGradientFill(const PsdLayerRecord& record)
{
    const std::int64_t version = WriteDword(16);
    const FillData fill = record.shapeData ? record.shapeData->fill : FillData();
    return std::uint32_t(version + WriteDescriptor(PsdMakeGradientFillDescriptor(fill)));
}

} // namespace Ilvex::Document::FileFormat
