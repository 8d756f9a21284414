/*
 * Checks the styles' image resources in two forms: the files committed in the source tree and the
 * copies compiled into the program under ":/" paths. The committed side is compared with a fresh
 * run of the generator and its SVGs go through xmllint, rsvg-convert and Qt's own renderer. The
 * compiled-in side is checked for presence, sizes and pixel format. The fixture builds a style
 * before each test, because the ":/" paths resolve only once the resources are registered. The
 * folder and state tables at the top are shared, and some loops depend on their order.
 */
#include "StyleTestApp.h"

#include "style/base/IlvexStyle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the global
// namespace beside QString. Inside the unnamed namespace below it would not be found.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Registering in a static initializer puts the environment in place before the tests run.
// GoogleTest takes ownership of the object, so the pointer must not be deleted; it exists to give
// the call a place to run.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_resources_test"));

// ILVEX_SOURCE_DIR must be a string literal, since it is joined to the rest at compile time. This
// is the folder on disk, not the compiled-in copy.
const QString committedFolder = QStringLiteral(ILVEX_SOURCE_DIR "/src/style/resources");

const char* const styleFolders[] = {"IlvexStyle", "DarkStyle", "MidStyle", "ModernStyle", "ModernGray",
                                    "ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"};
const char* const modernFolders[] = {"ModernStyle", "ModernGray", "ModernDarkShadow", "ModernLightShadow",
                                     "ModernMidShadow"};
// The folders that carry nearly every skin of their own.
const char* const nearlyFullFolders[] = {"IlvexStyle", "DarkStyle", "MidStyle", "ModernDarkShadow",
                                         "ModernLightShadow", "ModernMidShadow"};

// The order matters: the first eight entries are the normal and checked states, and the partial
// ones come last. Radio buttons have no partial state, so their loop below stops at index 8.
const char* const checkStates[] = {"normal", "normal-hovered", "normal-clicked", "normal-disabled",
                                   "checked", "checked-hovered", "checked-clicked", "checked-disabled",
                                   "partial", "partial-hovered", "partial-clicked", "partial-disabled"};

// Returns paths relative to the root, so that lists taken from two different roots can be compared
// directly. The sort is needed because QDirIterator promises no order.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A file that cannot be opened reads as empty, the same as a file without content. Callers that
// must tell the two apart need a check of their own.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The style object dies at the end of SetUp, so the tests rely on the registration outlasting it.
class ResourcesTest : public ::testing::Test {
protected:
    // The first program style registers the compiled-in resources.
    void SetUp() override { Ilvex::Style::IlvexStyle registering; }
};

// The committed files are exactly what the generator writes.
TEST_F(ResourcesTest, GeneratorRerunMatchesTheCommittedFiles)
{
    // The generator writes into a temporary folder that is removed with this object, so the
    // committed files are not touched.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    run.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(ILVEX_SOURCE_DIR "/tools/style-resources/generate.py"), out.path()});
    // This is also false when the interpreter could not be started, so the exit code is read only
    // after a real run.
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QStringList written = filesBelow(out.path());
    // Without this, a generator that wrote nothing would match an empty committed folder.
    ASSERT_FALSE(written.isEmpty());
    // Comparing the lists also catches committed files that the generator no longer writes; the
    // loop below walks just the written ones.
    EXPECT_EQ(written, filesBelow(committedFolder));
    for (const QString& file : written)
        EXPECT_TRUE(contents(out.path() + '/' + file) == contents(committedFolder + '/' + file)) << file.toStdString();
}

// Every file the styles ask for by name is compiled in.
TEST_F(ResourcesTest, TheStylesFindEveryImageTheyNeed)
{
    // The names are collected first and tested at the end without stopping, so one run reports
    // every missing file. The first loop adds 12 check box, 8 radio button and 12 title button
    // images per folder, 256 for the 8 folders.
    QStringList needed;
    for (const char* folder : styleFolders) {
        const QString skin = QStringLiteral(":/Styles/%1/skin/").arg(QLatin1String(folder));
        for (const char* state : checkStates)
            needed << skin + QStringLiteral("checkbox-%1.svg").arg(QLatin1String(state));
        for (int i = 0; i < 8; ++i)
            needed << skin + QStringLiteral("radiobutton-%1.svg").arg(QLatin1String(checkStates[i]));
        for (const char* button : {"closew", "maxw", "minw", "restoresize"})
            for (const char* state : {"normal", "normal-hovered", "normal-clicked"})
                needed << skin + QStringLiteral("top-icon-%1-%2.svg").arg(QLatin1String(button), QLatin1String(state));
    }
    // The empty state stands for the plain image: it gives "statusbar-resizeico.png", the others
    // add their suffix before the extension.
    for (const char* folder : nearlyFullFolders)
        for (const char* state : {"", "-hover", "-clicked", "-disabled"})
            needed << QStringLiteral(":/Styles/%1/skin/statusbar-resizeico%2.png")
                          .arg(QLatin1String(folder), QLatin1String(state));
    needed << QStringLiteral(":/Styles/IlvexStyle/skin/toolbar-handle.png")
           << QStringLiteral(":/Styles/IlvexStyle/skin/toolbar-handle-simple.png")
           << QStringLiteral(":/Styles/ModernGray/skin/top-icon-help.png");
    for (const char* folder : modernFolders)
        for (const char* state : {"checked", "normal", "disabled"})
            needed << QStringLiteral(":/Styles/%1/components/arrow_down-%2.svg")
                          .arg(QLatin1String(folder), QLatin1String(state));
    for (const char* icon : {"MessageBoxInformation", "MessageBoxWarning", "MessageBoxCritical",
                             "MessageBoxQuestion", "to_parent", "new_folder", "view_detail", "view_thumb",
                             "view_list", "arrow_back", "arrow_forward"})
        needed << QStringLiteral(":/Styles/IlvexStyle/std/%1-normal.svg").arg(QLatin1String(icon));
    for (const char* part : {"slider_brush", "slider_blue_brush", "slider_grey_brush", "slider_left_brush",
                              "slider_right_brush"})
        needed << QStringLiteral(":/OldStyle/skin/%1.png").arg(QLatin1String(part));
    for (const char* cursor : {"copy", "copy_rotate", "move", "move_pivot", "rotate", "size_hor_copy", "size_hor",
                               "size_ver_copy", "size_ver", "slider", "split_hor_copy", "split_hor",
                               "split_ver_copy", "split_ver"})
        needed << QStringLiteral(":/cursors/%1_cursor.svg").arg(QLatin1String(cursor));
    // On a ":/" path QFile::exists looks into the registered resources, not at the disk.
    for (const QString& path : needed)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // The plain modern folders hold only indicator and title skins.
    for (const char* folder : {"ModernStyle", "ModernGray"})
        EXPECT_FALSE(QFile::exists(QStringLiteral(":/Styles/%1/skin/statusbar-resizeico.png").arg(QLatin1String(folder))));
    // The pen cursor belongs to the image library's own resources.
    EXPECT_FALSE(contents(committedFolder + "/style_resources.qrc").contains("pen_cursor"));
}

// Every SVG is well-formed XML, renders with an independent renderer at the
// size it declares, and that size is the one Qt's renderer reads.
TEST_F(ResourcesTest, EverySvgIsValidAndAgreesOnItsSize)
{
    // The result is empty when the tool is not on the search path. The test then fails instead of
    // being skipped, so a machine without the tools cannot pass unnoticed.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is needed";
    ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert (librsvg2-bin) is needed";

    QStringList svgs;
    for (const QString& file : filesBelow(committedFolder))
        if (file.endsWith(QLatin1String(".svg")))
            svgs << committedFolder + '/' + file;
    ASSERT_FALSE(svgs.isEmpty());

    QProcess lint;
    // One xmllint process takes the whole list; a single malformed file is enough to make its exit
    // code non-zero.
    lint.start(xmllint, QStringList{QStringLiteral("--noout")} + svgs);
    ASSERT_TRUE(lint.waitForFinished(120000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The pattern wants height directly after width, separated by one space, and both as whole
    // numbers without a unit. A file that declares "16px" or swaps the two fails at the match
    // below.
    const QRegularExpression declared(QStringLiteral("<svg [^>]*width=\"(\\d+)\" height=\"(\\d+)\""));
    // The renderings run a few at a time.
    const int batch = 6;
    // With 14 files the batches start at 0, 6 and 12 and hold 6, 6 and 2 renderings.
    for (int first = 0; first < svgs.size(); first += batch) {
        // QProcess can be neither copied nor moved, hence the pointers. They are destroyed at the
        // end of the batch, before the next one starts.
        std::vector<std::unique_ptr<QProcess>> renders;
        const int count = std::min<int>(batch, svgs.size() - first);
        for (int i = 0; i < count; ++i) {
            renders.push_back(std::make_unique<QProcess>());
            // The output is named by the position in the batch, so the next batch overwrites it.
            // The images must therefore be read before the next batch starts.
            renders.back()->start(rsvg, {svgs[first + i], QStringLiteral("-o"), out.filePath(QString::number(i) + ".png")});
        }
        // Waiting in start order loses no time, as the later processes keep running meanwhile.
        for (int i = 0; i < count; ++i) {
            const QString& path = svgs[first + i];
            SCOPED_TRACE(path.toStdString());
            QProcess& render = *renders[i];
            ASSERT_TRUE(render.waitForFinished(30000));
            ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();

            const QRegularExpressionMatch m = declared.match(QString::fromUtf8(contents(path)));
            ASSERT_TRUE(m.hasMatch());
            const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
            QSvgRenderer renderer(path);
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.defaultSize(), size);

            // A file that fails to load gives a null image of size 0 x 0. The size check then
            // fails, the loops below do not run and "drawn" stays false.
            const QImage image(out.filePath(QString::number(i) + ".png"));
            EXPECT_EQ(image.size(), size);
            // Something is drawn.
            bool drawn = false;
            // One known format with an alpha channel lets the loop read transparency the same way
            // whatever format the PNG loads as.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height() && !drawn; ++y)
                for (int x = 0; x < argb.width() && !drawn; ++x)
                    drawn = qAlpha(argb.pixel(x, y)) != 0;
            EXPECT_TRUE(drawn);
        }
    }
}

// Check boxes and radio buttons are 16 x 16: the indicator metrics are
// their size.
TEST_F(ResourcesTest, IndicatorSkinsAreSixteenSquare)
{
    for (const char* folder : styleFolders) {
        for (const char* kind : {"checkbox", "radiobutton"}) {
            for (const char* state : checkStates) {
                const QString path =
                    QStringLiteral(":/Styles/%1/skin/%2-%3.svg").arg(QLatin1String(folder), QLatin1String(kind), QLatin1String(state));
                // Skips the four partial states for radio buttons, which leaves 12 + 8 images per
                // folder.
                if (QLatin1String(kind) == QLatin1String("radiobutton") && QLatin1String(state).startsWith(QLatin1String("partial")))
                    continue;
                EXPECT_EQ(QSvgRenderer(path).defaultSize(), QSize(16, 16)) << path.toStdString();
            }
        }
    }
}

TEST_F(ResourcesTest, RasterSkinsHaveTheirSizesAndForms)
{
    const std::vector<std::pair<const char*, QSize>> legacy = {
        {"slider_brush.png", QSize(3, 8)},      {"slider_blue_brush.png", QSize(1, 8)},
        {"slider_grey_brush.png", QSize(1, 8)}, {"slider_left_brush.png", QSize(2, 8)},
        {"slider_right_brush.png", QSize(2, 8)},
    };
    // QImageReader takes the size from the file's header without decoding the pixels.
    for (const auto& [name, size] : legacy)
        EXPECT_EQ(QImageReader(QStringLiteral(":/OldStyle/skin/") + QLatin1String(name)).size(), size) << name;

    // The size grip is drawn 5 pixels above its place: the skins are taller.
    for (const char* folder : nearlyFullFolders)
        for (const char* state : {"", "-hover", "-clicked", "-disabled"}) {
            const QString path = QStringLiteral(":/Styles/%1/skin/statusbar-resizeico%2.png")
                                     .arg(QLatin1String(folder), QLatin1String(state));
            const QImage image(path);
            // A missing image has height 0 and fails here too.
            EXPECT_GT(image.height(), 5) << path.toStdString();
            EXPECT_GT(image.width(), 0) << path.toStdString();
        }

    // The grip handles are recoloured through colour-table entries 1 to 3,
    // so they must be indexed, hold at least four entries and use exactly 1-3
    // besides the transparent 0.
    for (const char* name : {"toolbar-handle.png", "toolbar-handle-simple.png"}) {
        SCOPED_TRACE(name);
        const QImage image(QStringLiteral(":/Styles/IlvexStyle/skin/") + QLatin1String(name));
        // This stops the test at once, because pixelIndex below is valid only for images with a
        // colour table.
        ASSERT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_GE(image.colorCount(), 4);
        std::set<int> used;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                used.insert(image.pixelIndex(x, y));
        // Index 0 may be used or not. The comparison then fails both when one of 1 to 3 is missing
        // and when a further index such as 4 appears.
        used.erase(0);
        EXPECT_EQ(used, (std::set<int>{1, 2, 3}));
        EXPECT_EQ(qAlpha(image.color(0)), 0);
    }
}

} // namespace
