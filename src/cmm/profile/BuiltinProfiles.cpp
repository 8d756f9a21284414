/*
 * Builds RGB, gray, XYZ and Lab profiles in memory by setting their tags, loads the CMYK one from
 * a resource, and composes the text that describes a profile. CreateRGBProfile is the common base:
 * the sRGB version feeds it constants, while the XYZ and Lab versions call it without primaries or
 * curves and then replace class, colour spaces and texts. Names of white points come from a table
 * of chromaticities, or failing that from an estimated colour temperature. The factories return an
 * empty pointer when input is not finite or a step fails, so the result must be tested.
 */
#include "cmm/profile/BuiltinProfiles.h"

#include "cmm/tables/LUT.h"
#include "cmm/tables/ToneCurve.h"

#include <QFile>

#include <cmath>
#include <vector>

// The CMYK profile is a Qt resource of this static library; its
// registration must be referenced from library code or the linker drops it.
// Q_INIT_RESOURCE has to be used outside any namespace.
static void InitBuiltinProfileResources()
{
    Q_INIT_RESOURCE(cmmprofiles);
}

static void EnsureBuiltinProfileResources()
{
    // A function-local static is initialised once, even with several threads; the comma expression
    // makes the registration part of that initialisation.
    static const bool registered = (InitBuiltinProfileResources(), true);
    (void)registered;
}

namespace Ilvex::CMM {

namespace {

bool Finite(const sCIExyY& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.Y);
}

bool Finite(const sMatrix3& m)
{
    for (const float v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

// "Name " for a white point with a name, else empty.
QString NamePart(const sCIExyY* white)
{
    // The trailing space lets the name drop into a title: "RGB D65 (daylight) virtual profile", or
    // "RGB virtual profile" when there is none.
    if (!white)
        return QString();
    const QString name = WhitePointName(*white);
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

struct sNamedWhite {
    QString name;
    double x;
    double y;
};

const std::vector<sNamedWhite>& NamedWhites()
{
    // The search takes the first match, so order matters: the named D65 stands ahead of the
    // generated entry for 6500 K.
    static const std::vector<sNamedWhite> table = [] {
        std::vector<sNamedWhite> t;
        t.push_back({QStringLiteral("D65 (daylight)"), 0.3127, 0.3291});
        t.push_back({QStringLiteral("CIE illuminant A"), 0.4476, 0.4074});
        t.push_back({QStringLiteral("CIE illuminant C"), 0.3101, 0.3162});
        // Daylight whites from 4000 K to 14900 K in steps of 100 K; 55 gives "D55" at 5500 K.
        // Temperatures that cannot be converted are left out.
        for (int n = 40; n <= 149; ++n) {
            sCIExyY w;
            if (WhitePointFromTemp(w, 100 * n))
                t.push_back({QStringLiteral("D%1").arg(n), double(w.x), double(w.y)});
        }
        return t;
    }();
    return table;
}

// Robertson's isotemperature lines: reciprocal megakelvin, u, v, slope.
struct sIsoTemp {
    double mired;
    double u;
    double v;
    double t;
};

// Must stay in ascending mired order, because Temperature interpolates between neighbouring rows.
// The last row, 600 mired, is about 1667 K.
constexpr sIsoTemp kIsoTemp[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

// Correlated colour temperature in kelvin by Robertson's method; 0 when the
// chromaticity lies outside the lines.
double Temperature(double x, double y)
{
    // CIE 1960 u and v, with numerator and denominator both halved. The chromaticity 0.3127,
    // 0.3291 gives u = 0.1978 and v = 0.3122.
    const double den = -x + 6.0 * y + 1.5;
    const double u = 2.0 * x / den;
    const double v = 3.0 * y / den;
    // Signed distance from an isotemperature line; the sign tells on which side the point lies.
    auto distance = [&](const sIsoTemp& l) { return ((v - l.v) - l.t * (u - l.u)) / std::sqrt(1.0 + l.t * l.t); };
    double previous = distance(kIsoTemp[0]);
    for (int i = 1; i < 31; ++i) {
        const double d = distance(kIsoTemp[i]);
        // A change of sign puts the point between two lines. For the example above the distances
        // are about 0.0014 at 150 mired and -0.0080 at 175, so the result is near 153.8 mired, or
        // 6500 K.
        if (previous / d < 0.0) {
            const double mired =
                kIsoTemp[i - 1].mired + (kIsoTemp[i].mired - kIsoTemp[i - 1].mired) * previous / (previous - d);
            const double T = 1.0e6 / mired;
            // Close to the 0 mired line the quotient can become infinite or negative, which is
            // reported as no temperature.
            return std::isfinite(T) && T > 0.0 ? T : 0.0;
        }
        previous = d;
    }
    return 0.0;
}

void SetBuiltinTexts(cProfile& p, const QString& desc, const QString& model)
{
    p.SetTag(SigOf("desc"), desc);
    p.SetTag(SigOf("dmdd"), model);
    p.SetTag(SigOf("cprt"), BuiltinCopyright());
}

} // namespace

QString BuiltinCopyright()
{
    return QStringLiteral("Built-in profile of the Ilvex colour engine, free to use");
}

QString WhitePointName(const sCIExyY& white)
{
    const double x = white.x;
    const double y = white.y;
    if (!std::isfinite(x) || !std::isfinite(y))
        return QString();
    for (const auto& w : NamedWhites()) {
        const double dx = x - w.x;
        const double dy = y - w.y;
        // The limit is a squared distance, a radius of about 0.0022. An offset of 0.001 in both x
        // and y (2e-6) matches; 0.002 in both (8e-6) does not.
        if (dx * dx + dy * dy <= 5e-6)
            return w.name;
    }
    const double T = Temperature(x, y);
    if (T > 0.0)
        return QStringLiteral("%1K").arg(qint64(std::floor(T + 0.5)));
    return QString();
}

// Each pointer may be null, and its tags are then left out. Curves must point to three entries.
// Primaries without a white give only the chrm tag, since colorants cannot be scaled without one.
cProfile::ptr_t CreateRGBProfile(const sCIExyY* white, const sChromaticity* primaries, const sToneCurve* curves)
{
    if (white && !Finite(*white))
        return {};
    if (primaries && !(Finite(primaries->red) && Finite(primaries->green) && Finite(primaries->blue)))
        return {};

    cProfile::ptr_t p(new cProfile());
    p->deviceClass = SigOf("mntr");
    p->colorSpace = SigOf("RGB ");
    p->pcs = SigOf("XYZ ");
    SetBuiltinTexts(*p, QStringLiteral("RGB %1virtual profile").arg(NamePart(white)), QStringLiteral("RGB built-in"));

    if (white) {
        sCIEXYZ w;
        if (!xyYToXYZ(*white, w))
            return {};
        p->SetTag(SigOf("wtpt"), w);
        if (primaries) {
            // Luminance is set to 1 so that the colorants do not depend on the Y of the given
            // white; the wtpt tag keeps that Y.
            const sCIExyY unit{white->x, white->y, 1.0f};
            sMatrix3 m;
            if (!PrimariesToXYZMatrix(m, unit, *primaries) || !Finite(m))
                return {};
            // The colorants are stored relative to D50, the white of the connection space. The
            // result is tested again because adaptation can itself produce values that are not
            // finite.
            AdaptMatrixToD50(m, unit);
            if (!Finite(m))
                return {};
            // Each column is one colorant, the layout that ColorantMatrix reads back.
            p->SetTag(SigOf("rXYZ"), sCIEXYZ{m.at(0, 0), m.at(1, 0), m.at(2, 0)});
            p->SetTag(SigOf("gXYZ"), sCIEXYZ{m.at(0, 1), m.at(1, 1), m.at(2, 1)});
            p->SetTag(SigOf("bXYZ"), sCIEXYZ{m.at(0, 2), m.at(1, 2), m.at(2, 2)});
        }
    }
    if (curves) {
        p->SetTag(SigOf("rTRC"), curves[0]);
        p->SetTag(SigOf("gTRC"), curves[1]);
        p->SetTag(SigOf("bTRC"), curves[2]);
    }
    // Stored as given, without adaptation to D50.
    if (primaries)
        p->SetTag(SigOf("chrm"), *primaries);
    return p;
}

cProfile::ptr_t CreateSRGBProfile()
{
    sCIExyY white;
    if (!WhitePointFromTemp(white, 6504))
        return {};
    const sChromaticity primaries{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    // The constants of the sRGB transfer function: a power of 2.4 above 0.04045 and a straight
    // line below. An input of 0.5 gives (0.5 * 0.9478673 + 0.0521327)^2.4, about 0.214.
    const float params[5] = {2.4f, 0.9478673f, 0.0521327f, 0.0773994f, 0.04045f};
    const sToneCurve curve(1024, 4, params);
    const sToneCurve curves[3] = {curve, curve, curve};
    cProfile::ptr_t p = CreateRGBProfile(&white, &primaries, curves);
    if (p) {
        // Replaces the generic texts set by CreateRGBProfile.
        p->SetTag(SigOf("desc"), QStringLiteral("sRGB IEC61966-2.1"));
        p->SetTag(SigOf("dmdd"), QStringLiteral("sRGB built-in"));
    }
    return p;
}

cProfile::ptr_t CreateGrayProfile(const sCIExyY* white, const sToneCurve* curve)
{
    if (white && !Finite(*white))
        return {};
    cProfile::ptr_t p(new cProfile());
    p->deviceClass = SigOf("mntr");
    p->colorSpace = SigOf("GRAY");
    p->pcs = SigOf("XYZ ");
    SetBuiltinTexts(*p, QStringLiteral("Gray %1virtual profile").arg(NamePart(white)),
                    QStringLiteral("Gray built-in"));
    if (white) {
        sCIEXYZ w;
        if (!xyYToXYZ(*white, w))
            return {};
        p->SetTag(SigOf("wtpt"), w);
    }
    // Without a curve there is no kTRC tag, and the gray shaper readers then return a stage
    // without evaluator.
    if (curve)
        p->SetTag(SigOf("kTRC"), *curve);
    return p;
}

cProfile::ptr_t CreateXYZProfile()
{
    const sCIExyY white = XYZToxyY(D50XYZ);
    cProfile::ptr_t p = CreateRGBProfile(&white, nullptr, nullptr);
    if (!p)
        return {};
    // The base call set the monitor class and RGB; both are replaced here, and only the D50 white
    // tag is kept as it was.
    p->deviceClass = SigOf("abst");
    p->colorSpace = SigOf("XYZ ");
    p->pcs = SigOf("XYZ ");
    SetBuiltinTexts(*p, QStringLiteral("XYZ identity"), QStringLiteral("XYZ built-in"));
    const cLUT identity(0, 3, 3);
    p->SetTag(SigOf("A2B0"), identity);
    p->SetTag(SigOf("B2A0"), identity);
    p->SetTag(SigOf("pre0"), identity);
    return p;
}

cProfile::ptr_t CreateLabProfile(const sCIExyY* white)
{
    // A null white is allowed and gives a profile without a wtpt tag; one that is not finite gives
    // an empty pointer.
    cProfile::ptr_t p = CreateRGBProfile(white, nullptr, nullptr);
    if (!p)
        return {};
    p->deviceClass = SigOf("abst");
    p->colorSpace = SigOf("Lab ");
    p->pcs = SigOf("Lab ");
    SetBuiltinTexts(*p, QStringLiteral("Lab %1identity").arg(NamePart(white)), QStringLiteral("Lab built-in"));
    const cLUT identity(0, 3, 3);
    p->SetTag(SigOf("A2B0"), identity);
    p->SetTag(SigOf("B2A0"), identity);
    return p;
}

cProfile::ptr_t CreateCMYKProfile()
{
    // Must run before the load, since the ":/" path can only be found once the resource is
    // registered.
    EnsureBuiltinProfileResources();
    cProfile::ptr_t p(new cProfile());
    if (!p->LoadFromFile(QStringLiteral(":/profile/cmyk.icc")))
        return {};
    // Texts already in the loaded profile win; these only fill gaps.
    if (!p->HasTag(SigOf("desc")))
        p->SetTag(SigOf("desc"), QStringLiteral("CMYK virtual profile"));
    if (!p->HasTag(SigOf("dmdd")))
        p->SetTag(SigOf("dmdd"), QStringLiteral("CMYK built-in"));
    return p;
}

QString cProfile::GetDescription() const
{
    QString desc = FindText(SigOf("desc"));
    if (desc.startsWith(QLatin1String("Copyrig")))
        desc.clear();
    QString mfg = FindText(SigOf("dmnd"));
    if (mfg.contains(QLatin1String("http"), Qt::CaseInsensitive))
        mfg.clear();
    if (!desc.isEmpty()) {
        // The manufacturer goes in front only when the description does not already contain it, in
        // any letter case.
        if (mfg.isEmpty() || desc.contains(mfg, Qt::CaseInsensitive))
            return desc;
        return QStringLiteral("%1 - %2").arg(mfg, desc);
    }
    QString model = FindText(SigOf("dmdd"));
    if (model.contains(QLatin1String("http"), Qt::CaseInsensitive))
        model.clear();
    if (model.isEmpty())
        return mfg;
    // A long model text, or one that begins with the first eight characters of the manufacturer,
    // stands alone. Otherwise the manufacturer follows the model, the reverse of the order used
    // with a description.
    if (mfg.isEmpty() || model.length() > 30 || model.startsWith(mfg.left(8)))
        return model;
    return QStringLiteral("%1 - %2").arg(model, mfg);
}

} // namespace Ilvex::CMM
