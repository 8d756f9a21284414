// cmm-iccinfo: prints what the colour engine reads from an ICC profile, and
// writes the engine's built-in profiles as ICC files.
//
//   cmm-iccinfo FILE
//   cmm-iccinfo --builtin NAME --out FILE.icc
//
// Exit code 0 on success, 1 on any error, usage errors included (message on
// stderr).

#include "ToolInput.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

// Shows the contents of an ICC file or writes a built-in profile to one, depending on the
// arguments main finds. ShowProfile reads the bytes twice: first by hand, for the sizes and the
// tag directory, then through cProfile for the interpreted values. WriteBuiltin checks the name,
// builds the profile, encodes it in memory and saves the bytes. The small text helpers turn raw
// header words into readable form, and errors end in exit code 1.
const char* const ToolName = "cmm-iccinfo";

// Returns 1 so that callers can report and leave in one statement. The text is converted to the
// local 8-bit encoding, as a file name in it may hold non-ASCII characters.
int Fail(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", ToolName, message.toLocal8Bit().constData());
    return 1;
}

void Usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: %s FILE\n"
                 "       %s --builtin NAME --out FILE.icc\n"
                 "built-in names: sRGB, XYZ, Lab, LabD65, Gray_1.8, Gray_2.2, CMYK\n",
                 ToolName, ToolName);
}

int UsageError()
{
    Usage(stderr);
    return 1;
}

// Reads a word in the byte order of ICC files, whatever the machine's own order. The caller must
// make sure that at + 4 bytes exist, for nothing is checked here. The unsigned bytes prevent sign
// extension: 00 00 02 0C gives 524.
std::uint32_t BigEndian32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// 'abcd' for printable signatures, else the hexadecimal word.
QString SigName(std::uint32_t sig)
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        // The highest byte comes first, so 0x52474220 reads as 'RGB '.
        const char c = char((sig >> (24 - 8 * i)) & 0xFF);
        // One unprintable byte turns the whole word into hexadecimal. Where char is signed, bytes
        // from 0x80 up are negative and fail the first test; where it is unsigned, they fail the
        // second.
        if (c < 0x20 || c > 0x7E)
            return QString("0x%1").arg(sig, 8, 16, QChar('0'));
        text += QChar(c);
    }
    return "'" + text + "'";
}

// An empty result means an unknown class; ShowProfile then prints the bare signature.
QString ClassName(std::uint32_t cls)
{
    switch (cls) {
    case SigOf("scnr"):
        return "input device";
    case SigOf("mntr"):
        return "display";
    case SigOf("prtr"):
        return "output device";
    case SigOf("link"):
        return "device link";
    case SigOf("spac"):
        return "colour space conversion";
    case SigOf("abst"):
        return "abstract";
    case SigOf("nmcl"):
        return "named colour";
    default:
        return QString();
    }
}

QString IntentName(std::uint32_t intent)
{
    static const char* const names[] = {"perceptual", "relative colorimetric", "saturation",
                                        "absolute colorimetric"};
    // The value comes from the file and may be anything, so it is checked before it indexes the
    // four names. Being unsigned, it needs no lower bound.
    return intent < 4 ? QString(names[intent]) : QString("unknown");
}

// The major version is the top byte, and the next two half-bytes are the minor and bug-fix
// numbers: 0x04400000 gives "4.4.0 (0x04400000)".
QString VersionText(std::uint32_t v)
{
    return QString("%1.%2.%3 (0x%4)")
        .arg(v >> 24)
        .arg((v >> 20) & 0xF)
        .arg((v >> 16) & 0xF)
        .arg(v, 8, 16, QChar('0'));
}

// One 12-byte entry of the tag directory, in the order of its fields in the file. The offset
// counts from the start of the file.
struct DirEntry {
    std::uint32_t sig;
    std::uint32_t offset;
    std::uint32_t size;
};

// Labels are padded to 19 columns so that the values line up; a longer label would push its value
// to the right.
void PrintLine(const char* label, const QString& value)
{
    std::printf("%-19s %s\n", label, value.toLocal8Bit().constData());
}

int ShowProfile(const QString& path)
{
    QByteArray data;
    if (QString why; !readToolInput(path, kToolSmallInputLimit, data, why))
        return Fail(QString("cannot read %1").arg(why));

    // The file's own structure first, so that the directory can be listed
    // with its offsets and the errors can say what is wrong.
    if (data.size() < 132)
        return Fail(QString("%1: not an ICC profile: %2 bytes, too short for a header and tag count")
                        .arg(path)
                        .arg(data.size()));
    // The length test above makes this read and those at 0 and 128 valid, the last of them ending
    // at byte 132.
    if (BigEndian32(data, 36) != SigOf("acsp"))
        return Fail(QString("%1: not an ICC profile: no 'acsp' signature in the header").arg(path));
    // Kept for the size line below, which shows both numbers when the header and the real length
    // disagree.
    const std::uint32_t declaredSize = BigEndian32(data, 0);
    const std::uint32_t count = BigEndian32(data, 128);
    // Dividing the space left avoids an overflow that count * 12 could have in 32 bits. A file of
    // 500 bytes has room for (500 - 132) / 12 = 30 entries, so a count of 31 is refused. The test
    // also bounds the vector allocated next.
    if (count > std::uint32_t((data.size() - 132) / 12))
        return Fail(QString("%1: malformed profile: the directory of %2 tags runs past the end of the file")
                        .arg(path)
                        .arg(count));
    std::vector<DirEntry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The index is widened before the multiplication, and the count test keeps all 12 bytes
        // inside the data.
        const qsizetype at = 132 + qsizetype(i) * 12;
        entries[i] = {BigEndian32(data, at), BigEndian32(data, at + 4), BigEndian32(data, at + 8)};
    }

    cProfile profile;
    if (!profile.LoadFromMemory(data.constData(), unsigned(data.size())))
        return Fail(QString("%1: malformed profile: %2").arg(path, profile.LoadFault()));

    PrintLine("File:", path);
    PrintLine("Size:", declaredSize == std::uint32_t(data.size())
                           ? QString("%1 bytes").arg(declaredSize)
                           : QString("%1 bytes (file has %2)").arg(declaredSize).arg(data.size()));
    PrintLine("Preferred CMM:", SigName(profile.cmmType));
    PrintLine("Version:", VersionText(profile.version));
    const QString cls = ClassName(profile.deviceClass);
    PrintLine("Device class:", cls.isEmpty() ? SigName(profile.deviceClass)
                                             : SigName(profile.deviceClass) + " (" + cls + ")");
    PrintLine("Colour space:", SigName(profile.colorSpace));
    PrintLine("PCS:", SigName(profile.pcs));
    PrintLine("Created:", profile.created.isValid() ? profile.created.toString("yyyy-MM-dd hh:mm:ss")
                                                    : QString("(invalid date)"));
    PrintLine("Rendering intent:",
              QString("%1 (%2)").arg(profile.renderingIntent).arg(IntentName(profile.renderingIntent)));
    PrintLine("Creator:", SigName(profile.creator));
    bool anyId = false;
    QString id;
    // An ID of all zeros means that none was computed, so it is shown as "none". Each byte is
    // padded to two digits, or 0x0A would shorten the text.
    for (std::uint8_t b : profile.profileId) {
        anyId = anyId || b != 0;
        id += QString("%1").arg(b, 2, 16, QChar('0'));
    }
    PrintLine("Profile ID:", anyId ? id : QString("none"));

    std::printf("Tags (%u):\n", count);
    std::printf("  %-10s %10s %10s  %s\n", "signature", "offset", "size", "type");
    for (const DirEntry& e : entries) {
        QString type;
        // The sum is made in 64 bits, because an offset near the 32-bit limit would wrap round and
        // pass. Only the four bytes of the type need to be present: in a file of 1000 bytes offset
        // 996 is accepted and 997 is not. The entry's size plays no part in this test.
        if (std::uint64_t(e.offset) + 4 <= std::uint64_t(data.size()))
            type = SigName(BigEndian32(data, qsizetype(e.offset)));
        else
            type = "(beyond the end of the file)";
        std::printf("  %-10s %10u %10u  %s\n", SigName(e.sig).toLocal8Bit().constData(), e.offset, e.size,
                    type.toLocal8Bit().constData());
    }

    const QString description = profile.GetDescription();
    PrintLine("Description:", description.isEmpty() ? QString("(none)") : description);
    const sCIEXYZ& w = profile.mediaWhite;
    PrintLine("Media white point:", QString("X %1  Y %2  Z %3%4")
                                        .arg(double(w.X), 0, 'f', 4)
                                        .arg(double(w.Y), 0, 'f', 4)
                                        .arg(double(w.Z), 0, 'f', 4)
                                        .arg(profile.HasTag(SigOf("wtpt")) ? "" : "  (no 'wtpt' tag: D50)"));
    // Version 4 stores the adapted white in 'wtpt'; show it beside the
    // actual media white when the two differ.
    if (const sCIEXYZ* tag = profile.FindTagAs<sCIEXYZ>(SigOf("wtpt"))) {
        // The comparison is exact but the output has four decimals, so two lines that look alike
        // can still appear.
        if (tag->X != w.X || tag->Y != w.Y || tag->Z != w.Z)
            PrintLine("  'wtpt' tag:", QString("X %1  Y %2  Z %3")
                                           .arg(double(tag->X), 0, 'f', 4)
                                           .arg(double(tag->Y), 0, 'f', 4)
                                           .arg(double(tag->Z), 0, 'f', 4));
    }
    return 0;
}

// Null when the white point or the profile cannot be made. The description is set here, before
// WriteBuiltin saves the profile and prints its description.
cProfile::ptr_t GrayBuiltin(float gamma, const char* description)
{
    sCIExyY d65;
    if (!WhitePointFromTemp(d65, 6504))
        return cProfile::ptr_t();
    const sToneCurve curve(256, 1, &gamma);
    cProfile::ptr_t p = CreateGrayProfile(&d65, &curve);
    if (p)
        p->SetTag(SigOf("desc"), QString(description));
    return p;
}

// The registry's built-in profiles, by their registered names without the
// leading '*'.
cProfile::ptr_t Builtin(QString name)
{
    if (name.startsWith('*'))
        name.remove(0, 1);
    // Names are compared with their exact case, so "srgb" is not found.
    if (name == "sRGB")
        return CreateSRGBProfile();
    if (name == "XYZ")
        return CreateXYZProfile();
    if (name == "Lab") {
        const sCIExyY d50 = XYZToxyY(D50XYZ);
        return CreateLabProfile(&d50);
    }
    if (name == "LabD65") {
        sCIExyY d65;
        if (!WhitePointFromTemp(d65, 6504))
            return cProfile::ptr_t();
        return CreateLabProfile(&d65);
    }
    if (name == "Gray_1.8")
        return GrayBuiltin(1.8f, "Gray Gamma 1.8");
    if (name == "Gray_2.2")
        return GrayBuiltin(2.2f, "Gray Gamma 2.2");
    if (name == "CMYK")
        return CreateCMYKProfile();
    return cProfile::ptr_t();
}

// Lets WriteBuiltin tell an unknown name from a profile that failed to build, as Builtin returns
// null for both. The list must match the branches of Builtin: a name only in the list would be
// reported as not buildable, and one only in Builtin would be refused as unknown.
bool IsBuiltinName(QString name)
{
    if (name.startsWith('*'))
        name.remove(0, 1);
    static const QStringList names = {"sRGB", "XYZ", "Lab", "LabD65", "Gray_1.8", "Gray_2.2", "CMYK"};
    return names.contains(name);
}

int WriteBuiltin(const QString& name, const QString& out)
{
    if (!IsBuiltinName(name))
        return Fail(QString("unknown built-in profile '%1' (known: sRGB, XYZ, Lab, LabD65, Gray_1.8, Gray_2.2, "
                            "CMYK)")
                        .arg(name));
    // The output path is checked before the profile is built, so a refusal costs no work and
    // writes nothing.
    if (const QString refused = OutputsRefusal({out}); !refused.isEmpty())
        return Fail(refused);
    const cProfile::ptr_t profile = Builtin(name);
    if (!profile)
        return Fail(QString("the built-in profile '%1' could not be built").arg(name));
    // The profile is made in memory, then saved through the one safe save:
    // a failed save leaves whatever was at OUT as it was.
    QByteArray bytes;
    // The buffer writes into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    if (!profile->Save(&buffer))
        return Fail(QString("cannot write %1: the profile could not be encoded").arg(out));
    buffer.close();
    if (const QString error = saveToolBytes(bytes, out); !error.isEmpty())
        return Fail(error);
    std::printf("%s: wrote %s (%s)\n", ToolName, out.toLocal8Bit().constData(),
                profile->GetDescription().toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, Usage))
        return *code;
    // The application object brings in the program log (ToolLog.cpp): the
    // colour engine's lines and Qt's follow the log rules, as in every tool.
    QCoreApplication app(argc, argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // A single argument is a file unless it starts with two dashes. A lone "--builtin" therefore
    // goes to the loop below and ends as a usage error.
    if (args.size() == 1 && !args[0].startsWith("--"))
        return ShowProfile(args[0]);

    QString builtin, out;
    for (int i = 0; i < args.size(); ++i) {
        // An option in last place has no value and falls through to the usage error, as does any
        // stray argument.
        if (args[i] == "--builtin" && i + 1 < args.size())
            builtin = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else
            return UsageError();
    }
    // Both options are required. A call without arguments also ends here, as the loop then has
    // nothing to read.
    if (builtin.isEmpty() || out.isEmpty())
        return UsageError();
    return WriteBuiltin(builtin, out);
}
