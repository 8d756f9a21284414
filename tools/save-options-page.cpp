// Renders the options page of a format's save request offscreen into a PNG:
//   save-options-page --format ilvex|bmp|jpeg|png|tga|tiff|webp OUT.png
//                     [--present BITS --lost BITS]
// BITS are the feature words the request is built with (decimal or 0x...;
// by default every feature present and nothing lost); a feature whose loss
// bit is given counts as one the user switched off, so its box shows the
// warning. The image is an
// 8-bit RGB one. The picture is written through the one safe save.

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolOutput.h"

#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/ui/SimpleSaveOptionsPages.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/ui/TiffSaveOptionsPage.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <cstdio>

using namespace Ilvex::Document::FileFormat;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: save-options-page --format ilvex|bmp|jpeg|png|tga|tiff|webp OUT.png [--present BITS --lost BITS]\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "save-options-page: %s\n", message.toLocal8Bit().constData());
    return 1;
}

bool parseBits(const QString& text, std::uint32_t& out)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 0);
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    out = std::uint32_t(value);
    return true;
}

template <class Request>
Request* makeBare(std::uint32_t present, std::uint32_t lost)
{
    return new Request(nullptr, 2, -1, present, lost, QString(), false);
}

// The TIFF request also takes the image size: a small 8-bit RGB image.
template <>
FileSaveOptionsTiff* makeBare<FileSaveOptionsTiff>(std::uint32_t present, std::uint32_t lost)
{
    return new FileSaveOptionsTiff(nullptr, 2, -1, QSize(640, 480), present, lost, QString(), false);
}

template <class Request, class Page>
FileSaveOptionsBase* build(std::uint32_t present, std::uint32_t lost)
{
    auto* request = makeBare<Request>(present, lost);
    // The features given as lost are dropped before the page reads them.
    for (std::uint32_t capability = 1; capability; capability <<= 1)
        if (const std::uint32_t loss = LossBitOf(capability); loss && (lost & loss))
            request->usedFeatures &= ~capability;
    request->page = new Page(request);
    return request;
}

FileSaveOptionsBase* makeRequest(const QString& format, std::uint32_t present, std::uint32_t lost)
{
    if (format == QLatin1String("ilvex"))
        return build<FileSaveOptionsIlvex, SaveOptionsIlvex>(present, lost);
    if (format == QLatin1String("bmp"))
        return build<FileSaveOptionsBMP, SaveOptionsBMP>(present, lost);
    if (format == QLatin1String("jpeg"))
        return build<FileSaveOptionsJpeg, SaveOptionsJpeg>(present, lost);
    if (format == QLatin1String("png"))
        return build<FileSaveOptionsPNG, SaveOptionsPNG>(present, lost);
    if (format == QLatin1String("tga"))
        return build<FileSaveOptionsTGA, SaveOptionsTGA>(present, lost);
    if (format == QLatin1String("tiff"))
        return build<FileSaveOptionsTiff, SaveOptionsTiff>(present, lost);
    if (format == QLatin1String("webp"))
        return build<FileSaveOptionsWebp, SaveOptionsWebp>(present, lost);
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolApplication::Offscreen<QApplication> app(argc, argv);
    ToolArgs args;
    if (const auto code = startTool({"--format", "--present", "--lost"}, usage, fail, args))
        return *code;
    if (args.files.size() != 1)
        return fail(QStringLiteral("one output file is needed"));
    if (const QString refused = OutputsRefusal({args.files.front()}); !refused.isEmpty())
        return fail(refused);
    std::uint32_t present = 0x3DC;
    std::uint32_t lost = 0;
    if (args.values.contains("--present") && !parseBits(args.value("--present"), present))
        return fail(QStringLiteral("bad --present value"));
    if (args.values.contains("--lost") && !parseBits(args.value("--lost"), lost))
        return fail(QStringLiteral("bad --lost value"));
    if (args.values.contains("--present") != args.values.contains("--lost"))
        return fail(QStringLiteral("--present and --lost go together"));

    FileSaveOptionsBase::ptr_t request(makeRequest(args.value("--format"), present, lost));
    if (!request)
        return fail(QStringLiteral("unknown format '%1'").arg(args.value("--format")));
    QWidget* page = request->page.data();
    if (!page)
        return fail(QStringLiteral("the request has no page"));
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    const QImage picture = page->grab().toImage();

    if (const QString error = saveToolImage(picture, args.files.front(), "PNG"); !error.isEmpty())
        return fail(error);
    return 0;
}
