// Converts an image from one ICC profile to another through the colour
// engine.
//
//   cmm-convert IN OUT.png --from PROFILE --to PROFILE --intent N [--bpc] [--proof PROFILE]
//
// See Usage() for the details.

#include "ToolApplication.h"
#include "ToolInput.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

// Converts one image between two ICC profiles and saves the result as PNG. main passes the
// arguments to Run, which parses them, checks the output path, loads the profiles, reads the
// image, and only then builds transforms and converts row by row. LoadProfile turns a name into a
// profile through Builtin or a file, and Make turns a pair of profiles into a Transform ready to
// run. RGB and gray targets are converted in one step, while other spaces take a 16-bit detour and
// come back as sRGB. Failures surface as null or false in the helpers and become exit code 1 in
// Run.
void Usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: cmm-convert IN OUT.png --from PROFILE --to PROFILE --intent N [--bpc] [--proof PROFILE]\n"
                 "\n"
                 "Converts the colours of image IN (as imgconv reads it; RGB or gray) from the --from\n"
                 "profile to the --to profile and writes OUT as PNG.\n"
                 "\n"
                 "  PROFILE     a built-in profile name (*sRGB, *CMYK, *Lab, *LabD65, *Gray_1.8,\n"
                 "              *Gray_2.2, *XYZ; the '*' may be left out) or the path of an .icc file.\n"
                 "              The --from profile must be RGB or gray, as PNG pixels are.\n"
                 "  --intent N  0 perceptual, 1 relative colorimetric, 2 saturation, 3 absolute\n"
                 "              colorimetric.\n"
                 "  --bpc       black-point compensation.\n"
                 "  --proof P   soft proofing: show the colours as the device of profile P renders\n"
                 "              them (proofing intent: relative colorimetric).\n"
                 "\n"
                 "A PNG holds only RGB or gray. When the --to profile is of another colour space\n"
                 "(CMYK, Lab, ...), the image is converted into it and then converted back from it\n"
                 "to sRGB with the same intent, so OUT shows how the converted colours look.\n"
                 "Alpha is kept for RGB images. Exit code 1 on any error.\n");
}

// Returns 1 so that Run can report an error and leave with its exit code in one statement. The
// option parser ignores the result, because it still has to print the usage.
int Fail(const QString& message)
{
    std::fprintf(stderr, "cmm-convert: %s\n", qPrintable(message));
    return 1;
}

// Null when no white point comes out for 6504 or when the profile cannot be created, so callers
// must test the result.
cProfile::ptr_t GrayBuiltin(float gamma, const char* description)
{
    sCIExyY d65;
    // d65 is filled by this call and must not be used unless the call succeeds.
    if (!WhitePointFromTemp(d65, 6504))
        return {};
    const sToneCurve curve(256, 1, &gamma);
    cProfile::ptr_t p = CreateGrayProfile(&d65, &curve);
    if (p)
        p->SetTag(SigOf("desc"), QString(description));
    return p;
}

// The built-in profiles by the names the program registers them under.
cProfile::ptr_t Builtin(QString name)
{
    // Only one star is dropped: "*sRGB" and "sRGB" are the same name, but "**sRGB" matches
    // nothing.
    if (name.startsWith('*'))
        name.remove(0, 1);
    if (name.compare("sRGB", Qt::CaseInsensitive) == 0)
        return CreateSRGBProfile();
    if (name.compare("CMYK", Qt::CaseInsensitive) == 0)
        return CreateCMYKProfile();
    if (name.compare("XYZ", Qt::CaseInsensitive) == 0)
        return CreateXYZProfile();
    if (name.compare("Lab", Qt::CaseInsensitive) == 0) {
        // CreateLabProfile takes its white as xyY, so the D50 constant is converted from XYZ
        // first.
        const sCIExyY d50 = XYZToxyY(D50XYZ);
        return CreateLabProfile(&d50);
    }
    if (name.compare("LabD65", Qt::CaseInsensitive) == 0) {
        sCIExyY d65;
        if (!WhitePointFromTemp(d65, 6504))
            return {};
        return CreateLabProfile(&d65);
    }
    if (name.compare("Gray_1.8", Qt::CaseInsensitive) == 0)
        return GrayBuiltin(1.8f, "Gray Gamma 1.8");
    if (name.compare("Gray_2.2", Qt::CaseInsensitive) == 0)
        return GrayBuiltin(2.2f, "Gray Gamma 2.2");
    // Null stands both for an unknown name and for a built-in that could not be made. LoadProfile
    // goes on to look for a file in either case.
    return {};
}

// A built-in name, else an ICC file; null with a message on failure.
cProfile::ptr_t LoadProfile(const QString& name, const char* option, QString& error)
{
    // Built-in names win over files. A file that is itself called sRGB can still be reached as
    // "./sRGB", which matches no built-in name.
    if (cProfile::ptr_t p = Builtin(name))
        return p;
    const QFileInfo info(name);
    if (!info.exists()) {
        error = QString("%1: '%2' is neither a built-in profile nor an existing file").arg(option, name);
        return {};
    }
    // A directory passes the existence test above, so it needs its own check to get a clear
    // message.
    if (info.isDir()) {
        error = QString("%1: '%2' is not a file").arg(option, name);
        return {};
    }
    QByteArray bytes;
    if (QString why; !readToolInput(name, kToolSmallInputLimit, bytes, why)) {
        error = QString("%1: %2").arg(option, why);
        return {};
    }
    cProfile::ptr_t p(new cProfile);
    // The object is kept after a failed load because LoadFault gives the reason.
    if (!p->LoadFromMemory(bytes.constData(), unsigned(bytes.size()))) {
        error = QString("%1: '%2' is not a readable ICC profile: %3").arg(option, name, p->LoadFault());
        return {};
    }
    return p;
}

// ICC signatures are four characters long, so the trailing space belongs to the value.
constexpr std::uint32_t SigRGB = SigOf("RGB ");
constexpr std::uint32_t SigGray = SigOf("GRAY");

bool IsRGBOrGray(std::uint32_t space) { return space == SigRGB || space == SigGray; }

// A transform with the processing made from it. Members are destroyed in reverse order, so the
// processing goes before this reference to its transform.
struct Transform {
    cXForm::ptr_t xform;
    std::unique_ptr<cInternalProcessing> processing;
};

// Fills t and returns whether it can convert pixels. After false, t may be half filled and its
// processing may be null, so it must not be used. A null proof means no soft proofing.
bool Make(Transform& t, const cProfile* in, CMMFormat inFormat, const cProfile* out, CMMFormat outFormat, int intent,
          int flags, const cProfile::ptr_t& proof)
{
    t.xform = new cXForm;
    // The proofing intent is fixed here; the intent argument applies only to the conversion
    // itself.
    CreateTransform(*t.xform, in, inFormat, out, outFormat, intent,
                    sXFormOptions{flags, proof, Intent_RelativeColorimetric});
    if (!t.xform->IsValid())
        return false;
    t.processing = std::make_unique<cInternalProcessing>(t.xform);
    return t.processing->CanProcess();
}

// Runs the processing over every row (rows may be padded).
void ConvertRows(const cInternalProcessing& p, const QImage& in, QImage& out)
{
    // Going through the scan lines respects Qt's alignment of rows to 4 bytes: an 8-bit gray image
    // 5 pixels wide uses 8 bytes per row. Both images must have the same size, since the height
    // and width come from the input alone.
    for (int y = 0; y < in.height(); ++y)
        p.Convert(in.constScanLine(y), out.scanLine(y), in.width());
}

int Run(const QStringList& args)
{
    QString inPath, outPath, from, to, proofArg, intentText;
    bool bpc = false;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Advances the loop's own index, so the value is not looked at again as an option or a
        // path. The next argument is taken whatever it looks like.
        auto value = [&](QString& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        if (a == "--from" || a == "--to" || a == "--intent" || a == "--proof") {
            // proofArg is the remaining case, because the condition above lets just four names
            // through. A new option added there needs its own branch here. A repeated option
            // overwrites its earlier value.
            QString& target = a == "--from" ? from : a == "--to" ? to : a == "--intent" ? intentText : proofArg;
            if (!value(target)) {
                Fail(QString("%1 needs a value").arg(a));
                Usage(stderr);
                return 1;
            }
        } else if (a == "--bpc") {
            bpc = true;
        } else if (a == "-h" || a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a.startsWith("--")) {
            Fail(QString("unknown option '%1'").arg(a));
            Usage(stderr);
            return 1;
        } else {
            // Anything without two leading dashes counts as a path, even "-x"; the count is
            // checked after the loop.
            positional << a;
        }
    }
    // An empty value is treated like a missing option. The intent has no default and must be
    // given.
    if (positional.size() != 2 || from.isEmpty() || to.isEmpty() || intentText.isEmpty()) {
        Usage(stderr);
        return 1;
    }
    inPath = positional[0];
    outPath = positional[1];
    bool ok = false;
    const int intent = intentText.toInt(&ok);
    // ok catches text such as "abc" or "1.5", and the range test catches numbers such as 4 or -1.
    if (!ok || intent < 0 || intent > 3)
        return Fail(QString("--intent: '%1' is not 0, 1, 2 or 3").arg(intentText));

    if (const QString refused = OutputsRefusal({outPath}); !refused.isEmpty())
        return Fail(refused);

    QString error;
    const cProfile::ptr_t inProfile = LoadProfile(from, "--from", error);
    if (!inProfile)
        return Fail(error);
    const cProfile::ptr_t outProfile = LoadProfile(to, "--to", error);
    if (!outProfile)
        return Fail(error);
    cProfile::ptr_t proofProfile;
    // Without --proof the pointer stays null, which also keeps the soft-proofing flag off below.
    if (!proofArg.isEmpty()) {
        proofProfile = LoadProfile(proofArg, "--proof", error);
        if (!proofProfile)
            return Fail(error);
    }
    // A device link describes a fixed conversion between devices, not one device's colours, so it
    // cannot serve as either end of a pair.
    if (inProfile->deviceClass == SigOf("link") || outProfile->deviceClass == SigOf("link"))
        return Fail("device-link profiles are not supported");
    if (!IsRGBOrGray(inProfile->colorSpace))
        return Fail("--from: the profile must be RGB or gray, as the image's pixels are");

    QString why;
    QImage image = readToolImage(inPath, why);
    if (image.isNull())
        return Fail(QString("cannot read image '%1': %2").arg(inPath, why));

    // Working layouts: 16 bits per value when the image has more than 8.
    const bool deep = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
    // The profile decides the layout, not the image: a colour image with a gray profile is reduced
    // to gray and loses its alpha, and a gray image with an RGB profile is expanded to RGBA.
    const bool gray = inProfile->colorSpace == SigGray;
    CMMFormat inFormat;
    if (gray) {
        image = image.convertToFormat(deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
        inFormat = deep ? Formats::Gray16 : Formats::Gray8;
    } else {
        image = image.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
        inFormat = deep ? Formats::RGBA16 : Formats::RGBA8;
    }
    // convertToFormat gives a null image when memory runs out, so one test covers both branches.
    if (image.isNull())
        return Fail("out of memory");
    const int extras = FormatExtras(inFormat);
    const int sampleType = deep ? CMMSample_UInt16 : CMMSample_UInt8;
    const int flags = (bpc ? int(XFormFlag_BlackPointCompensation) : 0)
                      | (proofProfile ? int(XFormFlag_SoftProofing) : 0);

    // The layout of the image written, and the space the colours are shown in.
    const bool direct = IsRGBOrGray(outProfile->colorSpace);
    // For a CMYK target direct is false, hence outGray is false too and the output is RGBA, which
    // is what the way back to sRGB writes.
    const bool outGray = direct && outProfile->colorSpace == SigGray;
    const QImage::Format outQt = outGray ? (deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)
                                         : (deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    // RGB is written with alpha: carried over from the input, opaque for gray.
    const CMMFormat outFormat = outGray ? MakeCMMFormat(CMMSpace_Gray, 1, 0, sampleType)
                                        : MakeCMMFormat(CMMSpace_RGB, 3, 1, sampleType);
    // The same size as the input, as the row loops below use one row number and one width for both
    // images.
    QImage result(image.size(), outQt);
    if (result.isNull())
        return Fail("out of memory");

    if (direct) {
        Transform t;
        if (!Make(t, inProfile.get(), inFormat, outProfile.get(), outFormat, intent, flags, proofProfile))
            return Fail("cannot build the transform between these profiles");
        ConvertRows(*t.processing, image, result);
    } else {
        // Into the destination space in 16 bits, then back to sRGB for display.
        const int n = ChannelsOfColorSpace(outProfile->colorSpace);
        // The intermediate layout keeps the input's extra channels, so alpha survives the detour.
        // RGBA into CMYK gives 4 + 1 = 5 values per pixel.
        const CMMFormat mid = MakeCMMFormat(ColorSpaceCode(outProfile->colorSpace), n, extras, CMMSample_UInt16);
        if (n + extras > 16)
            return Fail("the --to profile has too many channels");
        const cProfile::ptr_t srgb = CreateSRGBProfile();
        Transform there, back;
        if (!Make(there, inProfile.get(), inFormat, outProfile.get(), mid, intent, flags, proofProfile))
            return Fail("cannot build the transform between these profiles");
        // Black-point compensation and proofing belong to the way there; the way back gets
        // neither, so they are not applied twice.
        if (!Make(back, outProfile.get(), mid, srgb.get(), outFormat, intent, 0, {}))
            return Fail("cannot build the transform from the --to profile back to sRGB");
        // One row is reused for the whole image. Both factors are widened before multiplying, so
        // the product is not computed in int. With 5 values per pixel, a width of 1000 needs 5000
        // values.
        std::vector<std::uint16_t> row(std::size_t(image.width()) * std::size_t(n + extras));
        for (int y = 0; y < image.height(); ++y) {
            there.processing->Convert(image.constScanLine(y), row.data(), image.width());
            back.processing->Convert(row.data(), result.scanLine(y), image.width());
        }
    }

    if (const QString error = saveToolImage(result, outPath, "PNG"); !error.isEmpty())
        return Fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, Usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    // Qt's list is used instead of argv because it is already decoded and lacks the options Qt
    // took for itself. The program name comes first and is dropped, since Run would count it as a
    // path.
    QStringList args = app.arguments();
    args.removeFirst();
    return Run(args);
}
