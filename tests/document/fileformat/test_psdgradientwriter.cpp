// The "GdFl" body of a shape layer with a gradient fill: which settings are
// written and how they round, the stop maps, the unknown gradient type, the
// returned size; our reader and psd-tools read the bytes back.

#include "PsdWriterTestSupport.h"

#include "document/fileformat/psd/PsdLayerInfo.h"
#include "document/fileformat/psd/PsdLayerRecord.h"
#include "document/fileformat/psd/PsdWriterDescriptors.h"
#include "document/gradient/GradientData.h"

#include <QColor>
#include <QLoggingCategory>

#include <cmath>
#include <limits>
#include <vector>

using namespace Ilvex::Document;
using namespace PsdWriterTest;
using FF::ContainerNodePtr;

namespace {

// One write seen from three sides: the raw bytes, the size the writer claims, and the tree our
// parser makes of the bytes. The object stays null when the body is shorter than four bytes.
struct Written {
    QByteArray body;
    std::uint32_t returned = 0;
    ContainerNodePtr object; // the parsed "null"
};

Written Write(const FillData& fill)
{
    // The record carries nothing but shape data, and that data only the given fill, so a
    // difference between two bodies comes from the fill.
    FF::PsdLayerRecord record;
    record.shapeData = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder);
    record.shapeData->fill = fill;
    Written w;
    std::int64_t n = 0;
    // The lambda's result comes back through n, so the claimed size and the bytes belong to the
    // same call.
    w.body = WriteWith([&](FF::PsdFileStruct& s) { return std::int64_t(s.WriteGradientFill(record)); }, &n);
    w.returned = std::uint32_t(n);
    // The descriptor follows a four-byte version, the 16 that the psd-tools test reads, so the
    // parser starts at the fifth byte.
    if (w.body.size() >= 4)
        w.object = FF::GetChildContainer(ParseDescriptorBytes(w.body.mid(4)), "null");
    return w;
}

// Plain values come first and containers after them, whatever their order in the bytes. A boolean
// such as "Rvrs" is a data node; a number with a unit, an enumeration or a list is a container.
// Expected lists must follow this grouping.
std::vector<std::string> Names(const ContainerNodePtr& node)
{
    std::vector<std::string> names;
    for (const auto& d : node->data)
        names.push_back(d->name.toStdString());
    for (const auto& c : node->containers)
        names.push_back(c->name.toStdString());
    return names;
}

// A number with a unit is parsed as a container named by its key, holding a data node named by the
// unit: "Angl" holds "#Ang", "Scl " holds "#Prc".
double Unit(const ContainerNodePtr& node, const char* key, const char* unit)
{
    return FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(node, key), unit), 0).toDouble();
}

// The position is a fraction of the gradient's length, the opacity a whole percentage. The two
// flags decide which stop map the point goes into. A position outside 0 to 1 is passed on
// unchanged, for the writer to limit.
GradientPoint Stop(float position, bool color, bool opacity, int percent, const QColor& c)
{
    GradientPoint p;
    p.position = position;
    p.colorEnabled = color;
    p.opacityEnabled = opacity;
    p.opacity = percent;
    p.color = Ilvex::DataStorage::ColorExchange(c);
    return p;
}

// An item is left out when its setting is neutral: dither off, reverse off, aligned with the
// layer, angle 0, scale 1, both offsets 0. "Type" and "Grad" are expected in every row.
TEST(PsdGradientWriter, SettingsWrittenOnlyAwayFromTheirNeutralValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        bool dither, reverse, align;
        double angle, scale, ox, oy;
        int type;
        std::vector<std::string> items;
        // A zero means that the value is not compared; items already settles whether it was
        // written at all.
        double angleOut, scaleOut, hOut, vOut;
        const char* typeOut;
    };
    // Angles keep two decimals, scales become whole percents and offsets percents with three
    // decimals. So 0.004 degrees gives 0.00, a scale of 1.004 gives 100 % and an offset of
    // 0.000004 gives 0.000 %, all neutral and left out, while 0.00001 gives 0.001 % and is
    // written. Halves go away from zero: -0.125 becomes -0.13. A NaN counts as neutral.
    const std::vector<Row> rows{
        {"default", true, false, true, 0.0, 1.0, 0.0, 0.0, 0, {"Dthr", "Type", "Grad"}, 0, 0, 0, 0, "Lnr "},
        {"all off", false, true, false, 30.126, 0.5, 0.25, -0.5, 1,
         {"Rvrs", "Algn", "Angl", "Type", "Scl ", "Ofst", "Grad"}, 30.13, 50.0, 25.0, -50.0, "Rdl "},
        {"tiny", false, false, true, 0.004, 1.004, 0.000004, 0.0, 2, {"Type", "Grad"}, 0, 0, 0, 0, "Angl"},
        {"half away", false, false, true, -0.125, 1.256, 0.0, 0.00001, 3, {"Angl", "Type", "Scl ", "Ofst", "Grad"},
         -0.13, 126.0, 0.0, 0.001, "Rflc"},
        {"not numbers", false, false, true, nan, nan, nan, 0.0, 4, {"Type", "Grad"}, 0, 0, 0, 0, "Dmnd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FillData fill;
        fill.Mode = 2;
        fill.AlignWithLayer = row.align;
        fill.Params.Dither = row.dither;
        fill.Params.Reverse = row.reverse;
        fill.Params.Angle = row.angle;
        fill.Params.Scale = row.scale;
        fill.Params.OffsetX = row.ox;
        fill.Params.OffsetY = row.oy;
        fill.Params.Type = row.type;
        const Written w = Write(fill);
        // The claimed size includes the four version bytes, as it must equal the whole body.
        EXPECT_EQ(w.returned, std::uint32_t(w.body.size()));
        EXPECT_EQ(Names(w.object), row.items);
        // The type codes are four bytes long, so the trailing space of "Lnr " counts. The "Angl"
        // of the third row is such a code, not the angle item, which that row leaves out.
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(w.object, "Type"), "GrdT"), 0)
                      .toByteArray(),
                  row.typeOut);
        if (row.angleOut != 0)
            EXPECT_DOUBLE_EQ(Unit(w.object, "Angl", "#Ang"), row.angleOut);
        if (row.scaleOut != 0)
            EXPECT_EQ(Unit(w.object, "Scl ", "#Prc"), row.scaleOut);
        // One offset away from zero brings both coordinates: the fourth row moves only vertically,
        // yet its horizontal 0 is checked too.
        if (row.hOut != 0 || row.vOut != 0) {
            const ContainerNodePtr point = FF::GetContainerByPath(w.object, "Ofst/Pnt ");
            EXPECT_DOUBLE_EQ(Unit(point, "Hrzn", "#Prc"), row.hOut);
            EXPECT_DOUBLE_EQ(Unit(point, "Vrtc", "#Prc"), row.vOut);
        }
        const ContainerNodePtr grad = FF::GetContainerByPath(w.object, "Grad/Grdn");
        // The gradient itself does not depend on the settings, so these checks are the same for
        // each row.
        EXPECT_EQ(Names(grad), (std::vector<std::string>{"Nm  ", "Intr", "GrdF", "Clrs", "Trns"}));
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(grad, "Intr"), 0).toDouble(), 4096.0);
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(grad, "Nm  "), 0).toString(), "Custom");
    }
}

struct StopOut {
    int location;
    double value; // red x 255 for colours, percent for opacities
};

// Reads one stop map back in written order. The list name and the class of its elements go
// together: "Clrs" with "Clrt", "Trns" with "TrnS", where only the case of the last letter
// differs. The list is used without a null check, so it has to be present even for a gradient
// without stops.
std::vector<StopOut> Stops(const ContainerNodePtr& object, const char* list, const char* cls)
{
    std::vector<StopOut> out;
    const ContainerNodePtr l = FF::GetContainerByPath(object, QByteArray("Grad/Grdn/") + list);
    for (const auto& element : l->containers) {
        const ContainerNodePtr stop = FF::GetChildContainer(element, cls);
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(stop, "Mdpn"), 0).toUInt(), 50u);
        const int at = int(FF::GetDataNodeValue(FF::GetChildData(stop, "Lctn"), 0).toUInt());
        // Only the red component is read. It is enough to tell r51, r102 and r204 apart, as their
        // green and blue are 0.
        if (QByteArray(cls) == "Clrt") {
            EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(stop, "Type"), "Clry"), 0)
                          .toByteArray(),
                      "UsrS");
            out.push_back({at, FF::GetDataNodeValue(
                                   FF::GetChildData(FF::GetContainerByPath(stop, "Clr /RGBC"), "Rd  "), 0)
                                   .toDouble()});
        } else {
            out.push_back({at, Unit(stop, "Opct", "#Prc")});
        }
    }
    return out;
}

// Lets EXPECT_EQ compare whole vectors of stops. Locations must match exactly; values may differ
// by less than 0.001, since a colour has been converted on its way.
bool operator==(const StopOut& a, const StopOut& b)
{
    return a.location == b.location && std::fabs(a.value - b.value) < 1e-3;
}

// googletest finds this by its name and argument type and prints a failing stop as numbers instead
// of raw bytes.
void PrintTo(const StopOut& s, std::ostream* os)
{
    *os << "{" << s.location << ", " << s.value << "}";
}

TEST(PsdGradientWriter, StopMaps)
{
    struct Row {
        const char* what;
        std::vector<GradientPoint> points;
        std::vector<StopOut> colors, opacities;
    };
    const QColor r51(51, 0, 0), r102(102, 0, 0), r204(204, 0, 0);
    // Locations run from 0 to 4096: a third is 1365.33 and becomes 1365. Positions 0.5 and 0.50001
    // both become 2048, so one stop is left, with the later point's colour and opacity. Positions
    // -0.5 and 1.5 are held at 0 and 4096, and the point given second moves to the front.
    const std::vector<Row> rows{
        {"default", GradientData().points, {{0, 0.0}, {4096, 255.0}}, {{0, 100.0}, {4096, 100.0}}},
        {"third", {Stop(1.0f / 3.0f, true, true, 40, r51)}, {{1365, 51.0}}, {{1365, 40.0}}},
        {"same location: the later wins",
         {Stop(0.5f, true, true, 10, r51), Stop(0.50001f, true, true, 90, r204)}, {{2048, 204.0}}, {{2048, 90.0}}},
        {"colour only and opacity only",
         {Stop(0.0f, true, false, 5, r102), Stop(1.0f, false, true, 60, r51)}, {{0, 102.0}}, {{4096, 60.0}}},
        {"sorted by location, ends held",
         {Stop(0.75f, true, true, 70, r204), Stop(-0.5f, true, true, 20, r51), Stop(1.5f, true, true, 30, r102)},
         {{0, 51.0}, {3072, 204.0}, {4096, 102.0}},
         {{0, 20.0}, {3072, 70.0}, {4096, 30.0}}},
        {"no stops", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FillData fill;
        fill.Gradient.points = row.points;
        const Written w = Write(fill);
        EXPECT_EQ(Stops(w.object, "Clrs", "Clrt"), row.colors);
        EXPECT_EQ(Stops(w.object, "Trns", "TrnS"), row.opacities);
    }
}

// A Qt message handler is a plain function without user data, so the previous handler and the
// caught messages have to be globals.
QtMessageHandler gPrevious = nullptr;
QStringList gMessages;
void Capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Messages of other categories go on to the handler that was there before, so they are not
    // lost or counted here.
    if (QByteArray(context.category) == "lib.ff")
        gMessages << text;
    else if (gPrevious)
        gPrevious(type, context, text);
}

TEST(PsdGradientWriter, UnknownTypeKeepsTheItemWithoutValue)
{
    // A debug message of a disabled category never reaches the handler, so the category is enabled
    // before the write.
    QLoggingCategory::setFilterRules("lib.ff.debug=true");
    gMessages.clear();
    gPrevious = qInstallMessageHandler(Capture);
    FillData fill;
    // The table above covers types 0 to 4; 7 lies outside them.
    fill.Params.Type = 7;
    const Written w = Write(fill);
    // The previous handler returns before the checks, so their own output does not pass through
    // Capture.
    qInstallMessageHandler(gPrevious);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(gMessages, QStringList{"Unknown Gradient Type: 7"});
    // These are the items of an untouched fill: an unknown type costs the value of "Type" but
    // neither the item nor what follows it.
    EXPECT_EQ(Names(w.object), (std::vector<std::string>{"Dthr", "Type", "Grad"}));
    // The enumeration is written with blank type and value.
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(w.object, "Type"), "    "), 0)
                  .toByteArray(),
              "    ");
    EXPECT_EQ(w.returned, std::uint32_t(w.body.size()));
}

TEST(PsdGradientWriter, OurReaderGivesTheFillBack)
{
    // The numbers survive the writer's rounding: -45.5 degrees, 150 %, 12.5 % and -25 %, with
    // stops at 0, 1024, 2048 and 4096. That is why the settings can be compared for equality
    // afterwards.
    FillData fill;
    fill.Mode = 2;
    fill.AlignWithLayer = false;
    fill.Params.Type = 4;
    fill.Params.Angle = -45.5;
    fill.Params.Scale = 1.5;
    fill.Params.OffsetX = 0.125;
    fill.Params.OffsetY = -0.25;
    fill.Params.Reverse = true;
    fill.Params.Dither = false;
    // What the reader gives a stop without colour or opacity: black, 100.
    GradientPoint opacityOnly = Stop(0.25f, false, true, 30, QColor());
    opacityOnly.color = Ilvex::DataStorage::ColorExchange(Ilvex::ColorSpace_RGB);
    // The stop at 0.5 has its opacity switched off but holds 100, the value the reader fills in.
    fill.Gradient.points = {Stop(0.0f, true, true, 100, QColor(255, 0, 0)), opacityOnly,
                            Stop(0.5f, true, false, 100, QColor(0, 0, 255)), Stop(1.0f, true, true, 0, QColor(0, 255, 0))};
    const Written w = Write(fill);
    ShapesLayer::sDataHolder back;
    FF::ApplyPsdGradientFill(back, w.object);
    // No item of the descriptor holds the mode, so the 2 is not read from the bytes.
    EXPECT_EQ(back.fill.Mode, 2);
    EXPECT_FALSE(back.fill.AlignWithLayer);
    EXPECT_EQ(back.fill.Params, fill.Params);
    EXPECT_TRUE(SameGradient(back.fill.Gradient, fill.Gradient));
}

// The descriptor cannot hold an ellipse: an elliptical radial gradient is
// written as the circle of its first axis, byte for byte, and reads back as
// that circle.
TEST(PsdGradientWriter, AnEllipseIsWrittenAsItsFirstAxisCircle)
{
    FillData circle;
    circle.Mode = 2;
    circle.Params.Type = 1;
    circle.Params.Angle = 30;
    circle.Params.Scale = 0.75;
    FillData ellipse = circle;
    ellipse.Params.Aspect = 0.4;
    const Written w = Write(ellipse);
    EXPECT_EQ(w.body, Write(circle).body);
    ShapesLayer::sDataHolder back;
    FF::ApplyPsdGradientFill(back, w.object);
    // The comparison is with the circle, so the aspect read back must be the circle's default and
    // not 0.4.
    EXPECT_EQ(back.fill.Params, circle.Params);
}

TEST(PsdGradientWriter, PsdToolsReadsTheBody)
{
    FillData fill;
    fill.Params.Angle = 30.126;
    fill.Params.Scale = 0.5;
    fill.Params.OffsetX = 0.25;
    fill.Params.OffsetY = -0.5;
    fill.Params.Type = 1;
    fill.Gradient.points = {Stop(0.0f, true, true, 100, QColor(255, 0, 0)), Stop(1.0f, true, true, 25, QColor(0, 0, 255))};
    const Written w = Write(fill);
    // The oracle takes the whole body, version included, and returns text by path. "@class" gives
    // an object's class, "@count" a list's length, and list elements go by index from 0. A unit
    // number reads as unit and value, an enumeration as type and value with a colon between.
    const OracleValues v = RunWriterOracle("gradient", w.body);
    EXPECT_EQ(Get(v, "version"), "16");
    EXPECT_EQ(Get(v, "/@class"), "null");
    EXPECT_EQ(Get(v, "/Dthr"), "1");
    EXPECT_EQ(Get(v, "/Angl"), "#Ang 30.13");
    EXPECT_EQ(Get(v, "/Type"), "GrdT:Rdl ");
    EXPECT_EQ(Get(v, "/Scl "), "#Prc 50.0");
    EXPECT_EQ(Get(v, "/Ofst/@class"), "Pnt ");
    EXPECT_EQ(Get(v, "/Ofst/Hrzn"), "#Prc 25.0");
    EXPECT_EQ(Get(v, "/Ofst/Vrtc"), "#Prc -50.0");
    EXPECT_EQ(Get(v, "/Grad/@class"), "Grdn");
    EXPECT_EQ(Get(v, "/Grad/Intr"), "4096.0");
    EXPECT_EQ(Get(v, "/Grad/GrdF"), "GrdF:CstS");
    EXPECT_EQ(Get(v, "/Grad/Clrs@count"), "2");
    // Index 1 is the second stop, the blue one at position 1.0 with 25 % opacity.
    EXPECT_EQ(Get(v, "/Grad/Clrs/1/Lctn"), "4096");
    EXPECT_EQ(Get(v, "/Grad/Clrs/1/Clr /Bl  "), "255.0");
    EXPECT_EQ(Get(v, "/Grad/Clrs/0/Type"), "Clry:UsrS");
    EXPECT_EQ(Get(v, "/Grad/Trns/1/Opct"), "#Prc 25.0");
    EXPECT_EQ(Get(v, "/Grad/Trns/1/Mdpn"), "50");
}

} // namespace
