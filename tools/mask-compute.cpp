// The mask computation from a command line: an image and its strokes in,
// the foreground mask (and the decontaminated foreground) out. The run is
// the filter's own: the document with the source and foreground layers, the
// calculation thread started in its computation mode, both steps in one
// transaction, and the messages of the run answered as the window would.
//
//   mask-compute IMAGE STROKES OUT_MASK [--foreground OUT_FG] [--param NAME=VALUE]...
//
// See usage() for the details.

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/MaskRun.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "filter/ui/RunController.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: mask-compute IMAGE STROKES OUT_MASK [--foreground OUT_FG] [--param NAME=VALUE]...\n"
                 "\n"
                 "Computes the foreground mask of IMAGE (as imgconv reads it; its alpha is\n"
                 "ignored; more than 8 bits per component are kept as 16-bit RGB, anything\n"
                 "else is read as 8-bit RGB) from the strokes in STROKES, an 8-bit gray or\n"
                 "indexed image of IMAGE's size whose gray level or palette index is per\n"
                 "pixel 0 (no stroke), 1 (drop), 2 (keep) or 3 (transition). Both steps run\n"
                 "as the filter runs them, on its calculation thread and in one transaction.\n"
                 "OUT_MASK receives the mask as an 8-bit gray image of IMAGE's size.\n"
                 "\n"
                 "--foreground OUT_FG  also writes the decontaminated foreground with the\n"
                 "                     mask as alpha (RGBA, 16 bits per component for a\n"
                 "                     16-bit IMAGE, else 8).\n"
                 "--param NAME=VALUE   sets a parameter of the computation (repeatable):\n"
                 "                     energyLambda (0..1, default 0.5), eliminateHoles\n"
                 "                     (true/false, default true), alphaBlur (0..15, default 2),\n"
                 "                     alphaContrast (-100..100, default 0), gamma (0.02..50,\n"
                 "                     default 1). Values outside a range are clamped as the\n"
                 "                     filter's settings are.\n"
                 "\n"
                 "Prints the time of each step on standard error. Exit code 0 on success; 1\n"
                 "on any error, with the computation's own message when the run stopped.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "mask-compute: %s\n", qPrintable(message));
    return 1;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// The filter's calculation thread with each step timed; the run itself is
// the one the thread's computation mode performs.
class TimedThread : public CalcThread
{
public:
    explicit TimedThread(DataUtils& data) : CalcThread(&data) {}
    ~TimedThread() override { wait(); }

    std::atomic<qint64> step1Msec{-1}, step2Msec{-1};

protected:
    bool runSteps() override
    {
        auto timed = [](MaskRun::StepFunction step, std::atomic<qint64>& msec) {
            return [step = std::move(step), &msec](DataUtils& d, CalcThread* t) {
                QElapsedTimer timer;
                timer.start();
                struct Stop
                {
                    QElapsedTimer& timer;
                    std::atomic<qint64>& msec;
                    ~Stop() { msec = timer.elapsed(); }
                } stop{timer, msec};
                return step(d, t);
            };
        };
        return MaskRun::RunSteps(*data, *this, timed(&Step1::Run, step1Msec), timed(&Step2::Run, step2Msec));
    }
};

// The parameters by their settings names, in the lists the filter's presets
// and projects use; a name neither step knows, or a value of the wrong
// kind, is an error.
bool applyParams(const QStringList& assignments, QString& error)
{
    QStringList names1, names2;
    QList<QVariant> defaults1, defaults2;
    step1Params().ToLists(names1, defaults1);
    step2Params().ToLists(names2, defaults2);
    const QStringList names = names1 + names2;
    const QList<QVariant> defaults = defaults1 + defaults2;

    QStringList keys;
    QList<QVariant> values;
    for (const QString& assignment : assignments) {
        const int eq = int(assignment.indexOf(QLatin1Char('=')));
        const QString name = eq < 0 ? assignment : assignment.left(eq);
        const int at = int(names.indexOf(name));
        if (eq <= 0 || at < 0) {
            error = eq < 0 ? QStringLiteral("--param %1: expected NAME=VALUE").arg(assignment)
                           : QStringLiteral("--param %1: unknown name (known: %2)").arg(name, names.join(QStringLiteral(", ")));
            return false;
        }
        const QString text = assignment.mid(eq + 1).trimmed();
        QVariant value;
        if (defaults[at].userType() == QMetaType::Bool) {
            const QString t = text.toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1"))
                value = true;
            else if (t == QLatin1String("false") || t == QLatin1String("0"))
                value = false;
        } else {
            // Integers go in as numbers too: the parameters round them.
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (ok)
                value = d;
        }
        if (!value.isValid()) {
            error = QStringLiteral("--param %1: %2 is not a %3")
                        .arg(name, text.isEmpty() ? QStringLiteral("''") : text,
                             defaults[at].userType() == QMetaType::Bool ? QStringLiteral("boolean (true or false)")
                                                                        : QStringLiteral("number"));
            return false;
        }
        keys << name;
        values << value;
    }
    step1Params().FromLists(keys, values);
    step2Params().FromLists(keys, values);
    return true;
}

// The stroke values of an 8-bit gray or indexed image (gray level or palette
// index), each 0 to 3; empty with the reason in error otherwise.
std::vector<std::uint8_t> strokeValues(const QImage& image, QString& error)
{
    const int w = image.width(), h = image.height();
    const QImage::Format f = image.format();
    const bool gray = f == QImage::Format_Grayscale8;
    if (!gray && f != QImage::Format_Indexed8 && f != QImage::Format_Mono && f != QImage::Format_MonoLSB) {
        error = QStringLiteral("the strokes must be an 8-bit gray or indexed image");
        return {};
    }
    const QImage indexed = gray ? image : image.convertToFormat(QImage::Format_Indexed8);
    std::vector<std::uint8_t> values(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = indexed.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (row[x] > StrokeTransition) {
                error = QStringLiteral("stroke value %1 at %2,%3 (the values are 0 to 3)").arg(row[x]).arg(x).arg(y);
                return {};
            }
            values[std::size_t(y) * std::size_t(w) + std::size_t(x)] = row[x];
        }
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // The steps' diagnostic log stays out of the output; the run's message
    // comes through the answerer.
    qInstallMessageHandler(quiet);
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);

    // --param may repeat: those pairs are taken out before the common parser
    // reads the rest.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QStringList assignments, rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--param")) {
            rest << args[i];
        } else if (i + 1 < args.size()) {
            assignments << args[++i];
        } else {
            return fail(QStringLiteral("--param needs a value"));
        }
    }
    const ToolArgs parsed = parseToolArgs(rest, {QStringLiteral("--foreground")});
    if (!parsed.error.isEmpty()) {
        if (parsed.unknownOption)
            usage(stderr);
        return fail(parsed.error);
    }
    if (parsed.files.size() != 3) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IMAGE, STROKES and OUT_MASK"));
    }
    if (const QString refused = OutputsRefusal({parsed.files[2], parsed.value(QStringLiteral("--foreground"))});
        !refused.isEmpty())
        return fail(refused);

    QString error;
    const QImage image = ToolImages::readImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();
    if (std::int64_t(w) * h > (std::int64_t(1) << 26))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));
    // The strokes are labels: a palette's indices count, which the format
    // library would give as the palette's colours.
    QString why;
    const QImage strokesImage = Ilvex::Document::FileFormat::ReadInputLabels(parsed.files[1], why);
    if (strokesImage.isNull())
        return fail(QStringLiteral("cannot read %1: %2").arg(parsed.files[1], why));
    if (strokesImage.size() != image.size())
        return fail(QStringLiteral("the strokes are %1x%2, the image %3x%4")
                        .arg(strokesImage.width())
                        .arg(strokesImage.height())
                        .arg(w)
                        .arg(h));
    const std::vector<std::uint8_t> strokes = strokeValues(strokesImage, error);
    if (strokes.empty())
        return fail(error);

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    OpenMaskDocument(workspace, data, ToolImages::sourcePlane(image));
    DataStorage::setData(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), IRect(0, 0, w, h), strokes.data(),
                         unsigned(w));

    // What the window does before a run: the working object and both steps'
    // defaults, then the parameters the user set.
    Step1::Create(data);
    Step2::Create();
    if (!applyParams(assignments, error)) {
        Step1::Destroy();
        return fail(error);
    }

    auto owned = std::make_unique<TimedThread>(data);
    TimedThread& thread = *owned;
    RunController ui(std::move(owned));
    QStringList messages;
    ui.setAnswerer([&messages](const QString& text, const QString&, bool, bool) {
        messages << text;
        return CalcThread::kDefaultReply;
    });
    if (!ui.startRun(1)) {
        Step1::Destroy();
        return fail(QStringLiteral("the computation could not start"));
    }
    // The window's part: answer the thread's messages until its end is seen.
    while (ui.runInProgress())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    Step1::Destroy();

    if (thread.step1Msec >= 0)
        std::fprintf(stderr, "step 1: %lld ms\n", static_cast<long long>(thread.step1Msec.load()));
    if (thread.step2Msec >= 0)
        std::fprintf(stderr, "step 2: %lld ms\n", static_cast<long long>(thread.step2Msec.load()));
    if (!thread.result.load())
        return fail(messages.isEmpty() ? QStringLiteral("the computation stopped") : messages.join(QStringLiteral("; ")));

    const Document::Layer::ptr_t foreground = workspace.GetDocument()->FindLayer(kMaskForegroundLayerId);
    if (!foreground || !foreground->mask || !foreground->GetPixels())
        return fail(QString::fromLatin1(MaskRun::kNoMaskMessage));
    const DataStorage::DataChannel& mask = *foreground->mask;
    QImage maskImage(w, h, QImage::Format_Grayscale8);
    if (maskImage.isNull())
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
    for (int y = 0; y < h; ++y)
        DataStorage::getData(mask, IRect(0, y, w, y + 1), maskImage.scanLine(y), unsigned(w));
    QString written = ToolImages::writeImage(maskImage, parsed.files[2]);
    if (!written.isEmpty())
        return fail(written);

    const QString foregroundFile = parsed.value(QStringLiteral("--foreground"));
    if (!foregroundFile.isEmpty()) {
        const QImage out = ToolImages::foregroundImage(*foreground->GetPixels(), mask);
        if (out.isNull())
            return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
        written = ToolImages::writeImage(out, foregroundFile);
        if (!written.isEmpty())
            return fail(written);
    }
    return 0;
}
