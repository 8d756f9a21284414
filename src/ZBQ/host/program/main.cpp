// zbq_host: the project's own host for the filter process. It reads an image,
// starts the filter with "--master-link=<shared file>", runs it once on the
// image, writes the image the filter returned and prints the filter's reply.
// See usage() for the options.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <sys/wait.h>
#include <unistd.h>

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQDataPad.h"
#include "ZBQ/ZBQLog.h"
#include "ZBQ/ZBQRequests.h"
#include "ZBQ/host/HostDocument.h"
#include "ZBQ/host/HostSession.h"
#include "ZBQ/host/program/HostOutput.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/profile/Profile.h"
#include "document/fileformat/framework/InputFile.h"
#include "document/fileformat/framework/InputImage.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "datastorage/plane/PlaneAccess.h"
#include "kernel/DisplayCheck.h"
#include "kernel/Logger.h"
#include "kernel/OutOfMemory.h"

using namespace Ilvex;
using namespace Ilvex::ZBQHost;

namespace {

using Ilvex::Document::FileFormat::InputImageFacts;
using Ilvex::Document::FileFormat::ReadInputImage;
using Ilvex::Document::FileFormat::ReadSmallInput;

// The bound of a parameter text or a profile read whole, and of a
// selection image's file.
constexpr qint64 kSmallInputLimit = qint64(64) << 20;

enum ExitCode {
    Exit_Replied = 0,
    Exit_NoArguments = 1,
    Exit_NoDisplay = 1,
    Exit_Usage = 2,
    Exit_Violation = 3,
    Exit_FilterGone = 4,
    Exit_LinkFailed = 5,
};

void usage(FILE* to)
{
    std::fprintf(to,
        "usage: zbq_host [options] INPUT [OUTPUT.png]\n"
        "\n"
        "Starts the filter, hands it the picture INPUT as the host document, waits for\n"
        "the filter's reply and prints it (result, error text, parameter text). INPUT\n"
        "is read as imgconv reads it: PNG, JPEG, TIFF, BMP, WebP, TGA, a project (its\n"
        "composite), a camera RAW file or an SVG drawing through the format library,\n"
        "other formats (GIF, ...) through Qt's readers; a damaged file is refused or its partial load\n"
        "said, a photo stands as its EXIF orientation says. When the result is 0\n"
        "(applied) the returned image is written to OUTPUT (the mask the filter wrote\n"
        "is its alpha; gray with alpha for a gray document, else RGB with alpha; 16-bit\n"
        "where the document is 16-bit or float), with the document's profile (sRGB for\n"
        "a Lab or CMYK document, whose result is converted to sRGB); a format that\n"
        "holds no profile (BMP, TGA) gets sRGB numbers, untagged. OUTPUT's suffix\n"
        "names its format: .png or none for PNG, .tif, .jpg, .bmp, .webp or .tga\n"
        "through the format library; another suffix, a missing or unwritable folder\n"
        "or file is refused before the filter starts. A write that still fails puts\n"
        "the result into the temporary folder and says where.\n"
        "\n"
        "Document:\n"
        "  --mode MODE          colour mode and sample type of the document, built from\n"
        "                       INPUT: rgb8 rgba8 rgb16 rgba16 rgbf rgbaf, gray8 gray16\n"
        "                       grayf (also gray-float), graya8 ..., lab8 lab16 labf,\n"
        "                       laba16 ..., cmyk8 cmyk16 cmykf, cmyka8 ...; gray, Lab and\n"
        "                       CMYK documents are converted from INPUT's colours (in\n"
        "                       its own profile, else sRGB) by the colour engine (a\n"
        "                       gray INPUT, with or without alpha, stays as it is in a\n"
        "                       gray document of its own profile).\n"
        "                       Default: from INPUT, always with alpha (an editor hands\n"
        "                       the filter a layer with transparency; an image without\n"
        "                       alpha gets an opaque one), by its kind (a PNG's here;\n"
        "                       other formats alike):\n"
        "                         RGB, palette, RGB with alpha (8-bit)   -> rgba8\n"
        "                         RGB, RGB with alpha (16-bit)           -> rgba16\n"
        "                         gray, gray with alpha (1 to 8 bits)    -> graya8\n"
        "                         gray, gray with alpha (16-bit)         -> graya16\n"
        "                       The filter refuses a document without alpha (--mode\n"
        "                       rgb8 ...).\n"
        "  --profile FILE       ICC profile of the document; sent to the filter and\n"
        "                       written with the result. Without it: INPUT's own profile\n"
        "                       where the document keeps INPUT's samples (RGB, gray from\n"
        "                       a gray INPUT, CMYK from a CMYK one, Lab from a Lab one;\n"
        "                       for an untagged gray INPUT gray gamma 2.2, as every\n"
        "                       program reads it), else the host's own profile of the\n"
        "                       colour space (sRGB, gray gamma 2.2 ...; for gray, Lab\n"
        "                       and CMYK its bytes are sent). The samples are taken as\n"
        "                       they are where INPUT is in that profile already (CMYK\n"
        "                       and Lab too: the file's inks as they are), or has none\n"
        "                       (an RGB or gray INPUT's numbers are then taken in this\n"
        "                       profile); else INPUT's colours (in its own profile; sRGB\n"
        "                       for a CMYK or Lab one; without --profile gray gamma 2.2\n"
        "                       for an untagged gray one) are converted into it.\n"
        "  --selection FILE     gray image of INPUT's size: the document's selection.\n"
        "  --alpha-locked       the host forbids writing the alpha channel.\n"
        "  --file-name NAME     the document's file name sent (default: INPUT).\n"
        "  --params TEXT        the parameter text (INFO format).\n"
        "  --params-file FILE   the parameter text from a file.\n"
        "\n"
        "Filter:\n"
        "  --filter PATH        the filter program (default: ilvex-zbq beside zbq_host).\n"
        "  --filter-name NAME   the filter the request names (default: Velistrom).\n"
        "  --auto apply|cancel  close the filter window at once, and answer the box of a\n"
        "                       refused image at once (sets ILVEX_TEST_AUTOCLOSE for the\n"
        "                       filter).\n"
        "  --repeat N           run N times on the same document in one filter process;\n"
        "                       with OUTPUT, each applied run's image is also written to\n"
        "                       OUTPUT with \"-<run>\" before its suffix (out-1.png ...).\n"
        "  --link-log PATH      host-link log file of the host and the filter (default\n"
        "                       ilvex_zbq.log in the log folder; empty: none).\n"
        "\n"
        "Malformed requests, for testing the filter:\n"
        "  --test-width N, --test-height N, --test-sample-size N, --test-color-mode N\n"
        "  --test-name-length N, --test-profile-length N, --test-param-length N\n"
        "                       send these header fields instead of the true ones\n"
        "  --test-message-size N send the request with this message size\n"
        "  --test-command ID    send this message id instead of M2S_Run\n"
        "  --test-die-at-request N   end the host at once at the filter's N-th request\n"
        "  --test-die-after-request N   end the host right after answering it\n"
        "  --test-shutdown-at-request N   set the link's shutdown bit there instead\n"
        "\n"
        "The filter opens a window: it needs a display (run under xvfb-run -a without\n"
        "one, with --auto apply).\n"
        "\n"
        "Exit codes: 0 the filter replied (whatever the result; a refused run replies\n"
        "with result 2 and the reason as its error text), 1 started without arguments\n"
        "(this text on standard error) or no display for the filter,\n"
        "2 usage or file error, 3 the filter broke the protocol, 4 the filter ended\n"
        "without a reply, 5 the filter could not be started or connected.\n");
}

int fail(const QString& text, int code = Exit_Usage)
{
    std::fprintf(stderr, "zbq_host: %s\n", qPrintable(text));
    return code;
}

bool toUInt(const QString& s, uint64_t max, uint64_t& out)
{
    bool ok = false;
    const qulonglong v = s.startsWith(QLatin1String("0x")) ? s.mid(2).toULongLong(&ok, 16) : s.toULongLong(&ok);
    if (!ok || v > max)
        return false;
    out = v;
    return true;
}

bool toInt(const QString& s, int64_t min, int64_t max, int64_t& out)
{
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

void printText(const char* label, const QByteArray& text)
{
    std::printf("%s: %d bytes\n", label, int(text.size()));
    if (!text.isEmpty()) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        if (!text.endsWith('\n'))
            std::fputc('\n', stdout);
    }
}

QString describeStatus(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

} // namespace

int main(int argc, char** argv)
{
    // Out of memory anywhere (a huge picture, the document built from it):
    // one line and the host's failure code, as every failure it says.
    ExitOnOutOfMemory(Exit_Usage);
    // As every tool of the project: the usage for a bare start.
    if (argc < 2) {
        usage(stderr);
        return Exit_NoArguments;
    }
    // The host shows no window, but an SVG's text is laid out with the font
    // database of a GUI application, as imgconv lays it out: one on the
    // offscreen platform, named on its own command line (read last), so that
    // the environment the filter inherits keeps the user's platform.
    Logger::applyRules();
    std::vector<char*> qtArgv(argv, argv + argc);
    static char platformFlag[] = "-platform";
    static char offscreen[] = "offscreen";
    qtArgv.push_back(platformFlag);
    qtArgv.push_back(offscreen);
    qtArgv.push_back(nullptr);
    int qtArgc = argc + 2;
    QGuiApplication app(qtArgc, qtArgv.data());
    // The libraries' messages follow the program log's rules, as in every
    // program of the project (ILVEX_LOG_RULES, one line each).
    Logger::init();
    QStringList args = app.arguments();
    args.removeFirst();

    QString modeText, profilePath, selectionPath, fileName, filterPath, autoClose;
    std::optional<QString> linkLog;
    bool fileNameGiven = false;
    bool alphaLocked = false;
    RunOptions options;
    int repeat = 1;
    int dieAt = 0;
    QStringList positional;

    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&](QString& v) {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        QString v;
        uint64_t u = 0;
        int64_t n = 0;
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage(stdout);
            return 0;
        } else if (a == QLatin1String("--alpha-locked")) {
            alphaLocked = true;
            continue;
        } else if (a.startsWith(QLatin1String("--")) && !next(v)) {
            return fail(QStringLiteral("%1 needs a value (or is unknown; see --help)").arg(a));
        }
        if (a == QLatin1String("--mode")) modeText = v;
        else if (a == QLatin1String("--profile")) profilePath = v;
        else if (a == QLatin1String("--selection")) selectionPath = v;
        else if (a == QLatin1String("--file-name")) { fileName = v; fileNameGiven = true; }
        else if (a == QLatin1String("--params")) options.params = v.toUtf8();
        else if (a == QLatin1String("--params-file")) {
            if (QString why; !ReadSmallInput(v, kSmallInputLimit, options.params, why))
                return fail(QStringLiteral("cannot read %1: %2").arg(v, why));
        }
        else if (a == QLatin1String("--filter")) filterPath = v;
        else if (a == QLatin1String("--filter-name")) options.filterName = v.toLatin1();
        else if (a == QLatin1String("--auto")) {
            if (v != QLatin1String("apply") && v != QLatin1String("cancel"))
                return fail(QStringLiteral("--auto takes apply or cancel"));
            autoClose = v;
        }
        else if (a == QLatin1String("--repeat")) {
            if (!toInt(v, 1, 1000, n)) return fail(QStringLiteral("--repeat: 1 to 1000"));
            repeat = int(n);
        }
        else if (a == QLatin1String("--link-log")) linkLog = v;
        else if (a == QLatin1String("--test-width") || a == QLatin1String("--test-height")) {
            if (!toInt(v, INT32_MIN, INT32_MAX, n)) return fail(QStringLiteral("%1: a 32-bit integer").arg(a));
            (a == QLatin1String("--test-width") ? options.width : options.height) = int32_t(n);
        }
        else if (a == QLatin1String("--test-sample-size") || a == QLatin1String("--test-color-mode")) {
            if (!toUInt(v, 255, u)) return fail(QStringLiteral("%1: 0 to 255").arg(a));
            (a == QLatin1String("--test-sample-size") ? options.sampleSize : options.colorMode) = uint8_t(u);
        }
        else if (a == QLatin1String("--test-name-length") || a == QLatin1String("--test-profile-length")
                 || a == QLatin1String("--test-param-length") || a == QLatin1String("--test-message-size")
                 || a == QLatin1String("--test-command")) {
            if (!toUInt(v, UINT32_MAX, u)) return fail(QStringLiteral("%1: a 32-bit unsigned number").arg(a));
            if (a == QLatin1String("--test-name-length")) options.fileNameLength = uint32_t(u);
            else if (a == QLatin1String("--test-profile-length")) options.profileLength = uint32_t(u);
            else if (a == QLatin1String("--test-param-length")) options.paramLength = uint32_t(u);
            else if (a == QLatin1String("--test-message-size")) options.messageSize = uint32_t(u);
            else {
                if (!ZBQ::msg_in_range(uint32_t(u), true))
                    return fail(QStringLiteral("--test-command: the host sends ids 256 to 263 only"));
                options.command = uint32_t(u);
            }
        }
        else if (a == QLatin1String("--test-die-at-request")) {
            if (!toInt(v, 1, INT32_MAX, n)) return fail(QStringLiteral("%1: a positive number").arg(a));
            dieAt = int(n);
        }
        else if (a == QLatin1String("--test-die-after-request")) {
            if (!toInt(v, 1, INT32_MAX, n)) return fail(QStringLiteral("%1: a positive number").arg(a));
            options.abandonAfterRequest = int(n);
        }
        else if (a == QLatin1String("--test-shutdown-at-request")) {
            if (!toInt(v, 1, INT32_MAX, n)) return fail(QStringLiteral("%1: a positive number").arg(a));
            options.shutdownAtRequest = int(n);
        }
        else if (a.startsWith(QLatin1String("--"))) return fail(QStringLiteral("unknown option %1 (see --help)").arg(a));
        else positional << a;
    }

    if (positional.isEmpty() || positional.size() > 2) {
        usage(stderr);
        return Exit_Usage;
    }
    const QString inPath = positional[0];
    const QString outPath = positional.size() > 1 ? positional[1] : QString();

    if (linkLog)
        ZBQ::test_hooks::set_log_path(QFile::encodeName(*linkLog).toStdString());
    // The filter writes its half of the link log where the host writes its
    // own: one file of the run.
    ::setenv(ZBQ::LinkLogVariable, ZBQ::detail::broker_log_path().c_str(), 1);
    if (filterPath.isEmpty())
        filterPath = QCoreApplication::applicationDirPath() + QStringLiteral("/ilvex-zbq");
    if (!QFileInfo(filterPath).isExecutable())
        return fail(QStringLiteral("filter program %1 not found (use --filter)").arg(filterPath));
    // Every output is checked before any work, so that no masking is lost
    // to a name the host cannot write: with --repeat each run's file too.
    const auto runOutput = [&outPath](int run) {
        const QFileInfo out(outPath);
        const QString suffix = out.suffix().isEmpty() ? QString() : QLatin1Char('.') + out.suffix();
        const QString base = outPath.left(outPath.size() - suffix.size());
        return QStringLiteral("%1-%2%3").arg(base).arg(run).arg(suffix);
    };
    if (!outPath.isEmpty()) {
        QStringList outputs;
        for (int r = 1; repeat > 1 && r <= repeat; ++r)
            outputs << runOutput(r);
        outputs << outPath;
        for (const QString& output : outputs)
            if (const QString why = checkOutput(output); !why.isEmpty())
                return fail(QStringLiteral("cannot write %1: %2").arg(output, why));
    }
    if (!autoClose.isEmpty())
        ::setenv("ILVEX_TEST_AUTOCLOSE", autoClose.toLatin1().constData(), 1);
    // The filter's window needs a display; without one Qt would abort the
    // filter before it connects. It loads the platform this environment
    // names (the host passes it no -platform).
    if (!displayAvailable("zbq_host", 1, argv))
        return Exit_NoDisplay;

    // The document.
    // Every file the host reads goes through the one input check: a FIFO or
    // a device is refused instead of waited for or read without end.
    // It is read as every program reads a picture: through the format
    // library, so that a damaged file is refused or said as imgconv says
    // it and a photo stands as its orientation tells.
    QString why;
    InputImageFacts facts;
    const QImage image = ReadInputImage(inPath, why, facts, kPngHeadBytes);
    if (image.isNull())
        return fail(QStringLiteral("cannot read %1: %2").arg(inPath, why));
    // Grey with alpha comes as RGBA; the reader, or a PNG's header, says it
    // is grey.
    const QImage::Format f = image.format();
    const bool grayImage = f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16 || facts.gray
                           || isGrayPng(facts.head);
    DocumentMode mode;
    if (!modeText.isEmpty()) {
        if (!parseMode(modeText, mode))
            return fail(QStringLiteral("unknown --mode %1 (see --help)").arg(modeText));
    } else {
        const bool wide = f == QImage::Format_RGBA64 || f == QImage::Format_RGBX64
                          || f == QImage::Format_RGBA64_Premultiplied || f == QImage::Format_Grayscale16;
        mode.colorMode = grayImage ? ZBQ::HostMode_Gray : ZBQ::HostMode_RGB;
        mode.sampleSize = wide ? 2 : 1;
        // As an editor hands the filter a layer: with transparency, opaque
        // where the image has no alpha of its own.
        mode.alpha = true;
    }
    CMM::cProfile::ptr_t profile;
    QByteArray profileBytes;
    if (!profilePath.isEmpty()) {
        if (!ReadSmallInput(profilePath, kSmallInputLimit, profileBytes, why))
            return fail(QStringLiteral("cannot read %1: %2").arg(profilePath, why));
        profile = new CMM::cProfile;
        if (!profile->LoadFromMemory(profileBytes.constData(), unsigned(profileBytes.size())))
            return fail(profile->LoadFault().isEmpty()
                            ? QStringLiteral("%1 is not a readable ICC profile").arg(profilePath)
                            : QStringLiteral("%1 is not a readable ICC profile: %2").arg(profilePath, profile->LoadFault()));
    }
    // The document's profile: --profile, else the input's own where the
    // document keeps the input's samples (RGB, grey from a grey image, CMYK
    // from a CMYK one, Lab from a Lab one), else the host's default of the
    // mode. The input's colours are in its own profile (sRGB for an untagged
    // RGB input, and for a CMYK or Lab one, which the reader turned into
    // sRGB beside its own samples); the document is built in its profile
    // from them, converted where the two differ.
    const bool samplesAsTheyAre =
        mode.colorMode == ZBQ::HostMode_RGB || (mode.colorMode == ZBQ::HostMode_Gray && grayImage);
    const int documentSpace = ZBQ::hostColorSpace(mode.colorMode);
    // An untagged grey file's numbers are in the profile every program of
    // the system reads such a file in (imgconv's readers too): the
    // document that keeps them says so, and one of another kind converts
    // from it. With --profile they are taken in the profile given.
    CMM::cProfile::ptr_t own = facts.profile;
    if (!own && !profile && grayImage)
        own = Document::FileFormat::UntaggedProfile(ColorSpace_Gray);
    const int ownSpace = own ? DataStorage::ColorSpaceFromICC(own->colorSpace) : ColorSpace_Unknown;
    if (!profile && samplesAsTheyAre && own && ownSpace == documentSpace)
        profile = own;
    // A CMYK or Lab file's own samples, in the profile the reader read them
    // in (the file's, else its default for the model).
    ZBQHost::OwnSamples ownSamples;
    if (facts.samples.channelCount() > 0 && facts.samples.width() == image.width()
        && facts.samples.height() == image.height()) {
        ownSamples.colorSpace = Document::FileFormat::PlaneColorModel(facts.samples);
        ownSamples.profile = facts.samplesProfile;
        ownSamples.row = [&facts](int y, const DataStorage::PixelFormat& layout, void* pixels) {
            DataStorage::tGetData(facts.samples, IRect(0, y, facts.samples.width(), y + 1), pixels, 0, layout);
        };
    }
    if (!profile && ownSamples.row && ownSamples.colorSpace == documentSpace)
        profile = ownSamples.profile;
    if (profile && mode.colorMode == ZBQ::HostMode_RGB
        && DataStorage::ColorSpaceFromICC(profile->colorSpace) != ColorSpace_RGB)
        return fail(QStringLiteral("%1 is not an RGB profile").arg(profilePath));
    HostDocument doc;
    QString error;
    if (!documentFromImage(image, grayImage, mode, profile, doc, error, own, &ownSamples))
        return fail(QStringLiteral("%1: %2").arg(inPath, error));
    // The document holds what it needs of them.
    ownSamples = {};
    facts.samples = DataStorage::PixelPlane();
    // An RGB profile given is sent as the file holds it.
    if (!profileBytes.isEmpty() && mode.colorMode == ZBQ::HostMode_RGB)
        doc.icc = profileBytes;
    if (!selectionPath.isEmpty()) {
        if (QFileInfo(selectionPath).size() > kSmallInputLimit)
            return fail(
                QStringLiteral("cannot read %1: larger than %2 bytes").arg(selectionPath).arg(kSmallInputLimit));
        const QImage sel = ReadInputImage(selectionPath, why);
        if (sel.isNull())
            return fail(QStringLiteral("cannot read %1: %2").arg(selectionPath, why));
        if (!setSelectionFromImage(doc, sel, error))
            return fail(QStringLiteral("%1: %2").arg(selectionPath, error));
    }
    doc.alphaLocked = alphaLocked;
    doc.fileName = (fileNameGiven ? fileName : QFileInfo(inPath).absoluteFilePath()).toUtf8();

    if (dieAt > 0) {
        options.onRequest = [dieAt](int n) {
            if (n == dieAt) {
                std::printf("host: ending at request %d\n", n);
                std::fflush(stdout);
                ::_exit(9);
            }
        };
    }

    std::printf("document: %d x %d %s, selection: %s, alpha locked: %s\n", doc.width, doc.height,
                qPrintable(modeName(doc.mode())), doc.hasSelection ? "yes" : "no", doc.alphaLocked ? "yes" : "no");
    std::fflush(stdout);

    std::optional<HostSession> session;
    try {
        session.emplace(filterPath.toStdString());
    } catch (const std::exception& e) {
        return fail(QStringLiteral("could not start the filter %1: %2").arg(filterPath, QString::fromUtf8(e.what())),
                    Exit_LinkFailed);
    }
    std::printf("filter pid: %d\n", int(session->filterPid()));
    std::fflush(stdout);

    // The document as the filter left it, in the format of the suffix (PNG
    // without one); a gray document stays gray, with its alpha. A write that fails after the check puts the result into
    // the temporary folder instead, so that the work is not lost.
    const auto writeResult = [&doc](const QString& path) {
        QString problem;
        const QImage result = documentToImage(doc, problem);
        if (result.isNull())
            return fail(QStringLiteral("cannot build the result image: %1").arg(problem));
        const bool gray = doc.colorMode == ZBQ::HostMode_Gray;
        const CMM::cProfile::ptr_t profile = resultProfile(doc);
        if (const QString why = writeOutput(result, path, gray, profile); !why.isEmpty()) {
            QString also;
            const QString kept = writeOutputToTemporaryFolder(result, path, also, gray, profile);
            if (kept.isEmpty())
                return fail(QStringLiteral("cannot write %1: %2; nor into the temporary folder: %3")
                                .arg(path, why, also));
            return fail(QStringLiteral("cannot write %1: %2; the result is in %3").arg(path, why, kept));
        }
        std::printf("output: %s\n", qPrintable(path));
        return int(Exit_Replied);
    };

    RunOutcome outcome;
    int code = Exit_Replied;
    for (int r = 0; r < repeat; ++r) {
        try {
            outcome = session->run(doc, options);
        } catch (const std::exception& e) {
            return fail(QStringLiteral("link failure: %1").arg(QString::fromUtf8(e.what())), Exit_LinkFailed);
        }
        if (outcome.status == RunOutcome::Abandoned) {
            // A host that dies with the turn handed over: no cleanup at all.
            std::printf("host: ending after request %d\n", options.abandonAfterRequest);
            std::fflush(stdout);
            ::_exit(9);
        }
        if (outcome.status != RunOutcome::Replied)
            break;
        std::printf("result: %u\n", outcome.result);
        printText("error", outcome.errorText);
        printText("parameters", outcome.paramText);
        std::printf("transfers: %d get, %d put\n", outcome.getRequests, outcome.putRequests);
        if (repeat > 1 && !outPath.isEmpty() && outcome.result == ZBQ::RunResult_Applied) {
            if (const int rc = writeResult(runOutput(r + 1)); rc != 0)
                return rc;
        }
        std::fflush(stdout);
    }
    switch (outcome.status) {
    case RunOutcome::Replied: break;
    case RunOutcome::ProtocolViolation:
        fail(QStringLiteral("protocol violation: %1").arg(outcome.problem));
        code = Exit_Violation;
        break;
    default:
        fail(QStringLiteral("%1: %2").arg(statusName(outcome.status), outcome.problem));
        code = outcome.status == RunOutcome::NotSent ? Exit_Usage : Exit_FilterGone;
        break;
    }

    std::optional<int> status = outcome.filterStatus;
    if (session->usable())
        status = session->quit();
    if (status)
        std::printf("filter ended: %s\n", qPrintable(describeStatus(*status)));

    if (code == Exit_Replied && !outPath.isEmpty()) {
        if (outcome.result != ZBQ::RunResult_Applied) {
            std::printf("not applied: %s not written\n", qPrintable(outPath));
        } else if (const int rc = writeResult(outPath); rc != 0) {
            return rc;
        }
    }
    std::fflush(stdout);
    return code;
}
