// Keeping an edited LUT: the name cleaning, OK into the user's library with
// its refusals and questions, Export to a chosen path, and the Hald image
// (its layout and rounding, ImageMagick's identity Hald as the reference,
// and a cube size changed just before the write).

#include "LutDialogAnswers.h"
#include "support/SaveTargetCases.h"

#include "document/lut/LutFiles.h"
#include "document/lut/LutLibrary.h"
#include "document/lut/editor/ui/LutEditorSaving.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/ProductInfo.h"
#include "style/StyleTestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;
using LutTest::DialogAnswers;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_luteditorsaving_test"));

// A LUT of n nodes whose grid is the identity with red and blue swapped.
LutPtr SwappedLut(int n)
{
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Reset3D(n);
    for (std::size_t i = 0; i + 2 < lut->grid.data.size(); i += 3)
        std::swap(lut->grid.data[i], lut->grid.data[i + 2]);
    lut->apply3D = true;
    return lut;
}

QString UserFolder()
{
    return Locations::locate(Locations::UserPresets, QStringLiteral("LUTs"));
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Saving : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(UserFolder()));
        ASSERT_TRUE(GetLutLibrary());
        params.lut = SwappedLut(5);
        save.params = &params;
        save.isNew = true;
        save.form.fileName = QStringLiteral("Untitled");
        save.form.formatText = QStringLiteral(".cube (Ir)");
        save.form.title = QStringLiteral("Swap");
        save.form.comments = QStringLiteral("first\n\nsecond\n");
        save.form.copyright = QStringLiteral("(c) nobody");
        save.form.createdBy = QStringLiteral("tests");
        save.form.editorData = QByteArrayLiteral("{\"cs\":1}");
        save.showName = [this](const QString& n) { shown = n; };
        save.editLut = [this] { return params.lut; };
    }

    Lut3DParams params;
    LutEditorSave save;
    QString shown;
    DialogAnswers answers;
};

} // namespace

TEST(LutNameCleaning, Table)
{
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {"  my/LUT?.cube  ", "myLUT"},
        {"a\\b<c>d|e!f%g@h:i*j?k.3DL", "abcdefghijk"},
        {"two   words .Cube", "two words "},
        {"x.cube.cube", "x.cube"},
        {"x.3dl.cube", "x.3dl"},
        {"film.look", "film.look"},
        {".hidden", ".hidden"},
        {"Untitled", "Untitled"},
        {"Untitled.3dl", "Untitled"},
        {"Untitled.3dl.cube", ""}, // still the default name after the cut
        {"untitled.3dl.cube", "untitled.3dl"},
        {"  ?*:  ", ""},
        {".cube", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanLutFileName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned)) << c.typed;
    EXPECT_EQ(LutFormatExtension(QStringLiteral(".3dl")), QStringLiteral(".3dl"));
    EXPECT_EQ(LutFormatExtension(QStringLiteral(".cube (Re)")), QStringLiteral(".cube"));
    EXPECT_EQ(LutCommentLines(QStringLiteral("a\n\nb\n")), QStringList({"a", "b"}));
}

TEST_F(Saving, OkWritesTheCleanedNameWithTheFormatsExtensionAndTakesTheRecord)
{
    save.form.fileName = QStringLiteral("  my/LUT?.cube ");
    save.form.formatText = QStringLiteral(".3dl");
    int flushed = 0;
    save.flushUpdate = [&] { ++flushed; };
    ASSERT_TRUE(SaveLutFromEditor(save)) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(flushed, 1);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(shown, QStringLiteral("myLUT.3dl"));
    EXPECT_EQ(params.name, QStringLiteral("myLUT.3dl"));
    EXPECT_EQ(params.title, QStringLiteral("Swap"));
    EXPECT_EQ(params.comments, QStringList({"first", "second"}));
    EXPECT_EQ(params.editorData, QByteArrayLiteral("{\"cs\":1}"));
    const QString path = UserFolder() + QStringLiteral("/myLUT.3dl");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(GetLutLibrary()->Contains(QStringLiteral("myLUT.3dl")));

    // What the library reads back is the swapped cube (3dl keeps 12 bits).
    Lut3DParams back;
    back.lut = std::make_shared<cLUT_1D3_3D>();
    ASSERT_TRUE(ReadLutFileAt(path, back).ok);
    ASSERT_EQ(back.lut->grid.size(), 5);
    for (std::size_t i = 0; i < back.lut->grid.data.size(); ++i)
        EXPECT_NEAR(back.lut->grid.data[i], params.lut->grid.data[i], 1.0 / 4095 + 1e-6) << i;
}

TEST_F(Saving, OkMakesTheUserFolderWhenItIsMissing)
{
    ASSERT_TRUE(QDir(UserFolder()).removeRecursively());
    save.form.fileName = QStringLiteral("First of all");
    ASSERT_TRUE(SaveLutFromEditor(save)) << answers.texts().join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(UserFolder() + QStringLiteral("/First of all.cube")));
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(Saving, OkRefusesAndAsksBeforeWriting)
{
    // A new LUT named like one on disk: refused with the full path.
    save.form.fileName = QStringLiteral("Taken");
    const QString taken = UserFolder() + QStringLiteral("/Taken.cube");
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n");
    }
    const QByteArray before = FileBytes(taken);
    EXPECT_FALSE(SaveLutFromEditor(save));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, QStringLiteral("information"));
    EXPECT_EQ(answers.boxes[0].title, GetProductName());
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("Preset already exist\n") + taken);
    EXPECT_EQ(FileBytes(taken), before);

    // The same LUT edited (not new): asked first; No leaves everything.
    save.isNew = false;
    answers.boxes.clear();
    answers.answers = {QMessageBox::No};
    const Lut3DParams kept = params;
    EXPECT_FALSE(SaveLutFromEditor(save));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, QStringLiteral("question"));
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("Overwrite preset?"));
    EXPECT_EQ(FileBytes(taken), before);
    EXPECT_EQ(params.name, kept.name);

    // Yes writes it.
    answers.answers = {QMessageBox::Yes};
    EXPECT_TRUE(SaveLutFromEditor(save));
    EXPECT_NE(FileBytes(taken), before);
    EXPECT_EQ(params.name, QStringLiteral("Taken.cube"));
}

TEST_F(Saving, RefusalsOfEachOperationAsATable)
{
    ASSERT_TRUE(AddLutToLibrary([] {
        Lut3DParams product;
        product.name = QStringLiteral(".Film.cube");
        product.lut = SwappedLut(2);
        return product;
    }()));
    const struct {
        const char* name;
        bool noData;
        int operation; // 0 OK, 1 Export
        const char* kind;
        const char* text;
    } cases[] = {
        {"Fine", true, 0, "critical", "No data to save"},
        {"Fine", true, 1, "warning", "No data to save"},
        {" ?? ", false, 0, "critical", "Preset name not specified"},
        {"Untitled.3dl.cube", false, 0, "critical", "Preset name not specified"},
        {" ?? ", false, 1, "warning", "File name not specified"},
        {".dot", false, 0, "critical", "Invalid preset name"},
        // The user file does not exist, but the library holds the product
        // LUT of that name and refuses it.
        {"Film", false, 0, "warning",
         "Error during saving of file\nUSER/Film.cube: the library holds a LUT of this name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.boxes.clear();
        Lut3DParams p;
        p.lut = SwappedLut(3);
        if (c.noData)
            p.lut->apply3D = false;
        LutEditorSave s = save;
        s.params = &p;
        s.form.fileName = QString::fromUtf8(c.name);
        const bool done = c.operation == 0 ? SaveLutFromEditor(s) : ExportLutFromEditor(s);
        EXPECT_FALSE(done);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].kind, QLatin1String(c.kind));
        EXPECT_EQ(answers.boxes[0].text, QString::fromUtf8(c.text).replace(QStringLiteral("USER"), UserFolder()));
        EXPECT_TRUE(p.name.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(UserFolder() + QStringLiteral("/Film.cube")));
}

TEST_F(Saving, ExportAcceptsDotNamesGainsTheExtensionAndStoresForwardSlashes)
{
    QTemporaryDir out;
    ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("sub"))));
    save.form.fileName = QStringLiteral(".dotted");
    save.form.formatText = QStringLiteral(".3dl");
    QString typed = out.path() + QStringLiteral("/sub\\exported");
    answers.savePaths = {typed};
    const Lut3DParams before = params;
    ASSERT_TRUE(ExportLutFromEditor(save)) << answers.texts().join(" | ").toStdString();
    ASSERT_EQ(answers.asks.size(), 1u);
    EXPECT_EQ(answers.asks[0].caption, QStringLiteral("Export LUT"));
    EXPECT_EQ(answers.asks[0].filter, QStringLiteral("3D LUTs (*.3dl)"));
    EXPECT_TRUE(answers.asks[0].start.endsWith(QStringLiteral("/.dotted.3dl")));
    const QString written = out.path() + QStringLiteral("/sub/exported.3dl");
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(IlvexApplication::instance()->settingsGroup().value(QStringLiteral("Filters/LastLUTsPath")).toString(),
              written);
    // The parameters keep their name; the next export starts in that folder.
    EXPECT_EQ(params.name, before.name);
    EXPECT_EQ(shown, QStringLiteral(".dotted.3dl"));
    answers.asks.clear();
    EXPECT_FALSE(ExportLutFromEditor(save)); // cancelled
    ASSERT_EQ(answers.asks.size(), 1u);
    EXPECT_EQ(answers.asks[0].start, out.path() + QStringLiteral("/sub/.dotted.3dl"));
    EXPECT_TRUE(answers.boxes.empty());

    // The file carries the form's texts and the grid description, as the
    // library reads them back.
    Lut3DParams back;
    back.lut = std::make_shared<cLUT_1D3_3D>();
    ASSERT_TRUE(ReadLutFileAt(written, back).ok);
    EXPECT_EQ(back.title, QStringLiteral("Swap"));
    EXPECT_EQ(back.copyright, QStringLiteral("(c) nobody"));
    EXPECT_EQ(back.createdBy, QStringLiteral("tests"));
    EXPECT_EQ(back.comments, QStringList({"first", "second"}));
    EXPECT_EQ(back.editorData, QByteArrayLiteral("{\"cs\":1}"));
}

TEST(HaldImage, LayoutAndRounding)
{
    // Identity of level 4 (cube 16): 64 x 64, black first, pure red at
    // pixel 15 of the first row.
    const QImage identity = MakeHaldImage(nullptr, 16, 4);
    ASSERT_EQ(identity.size(), QSize(64, 64));
    EXPECT_EQ(identity.format(), QImage::Format_RGB32);
    EXPECT_EQ(identity.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(identity.pixel(15, 0), qRgb(255, 0, 0));
    // Pixel 16 of row 0 starts the next green step: (0, 17, 0).
    EXPECT_EQ(identity.pixel(16, 0), qRgb(0, (255 + 8) / 15, 0));
    EXPECT_EQ(MakeHaldImage(nullptr, 64, 8).size(), QSize(512, 512));
    EXPECT_TRUE(MakeHaldImage(nullptr, 17, 4).isNull());
    EXPECT_TRUE(MakeHaldImage(nullptr, 0, 0).isNull());

    // A grid (level 2, cube 4): values beyond 0..1 are limited, halves
    // round away from zero, red is the fastest image axis.
    LutPtr lut = SwappedLut(4);
    float* node0 = lut->grid.data.data();
    node0[0] = 1.2f;
    node0[1] = -0.1f;
    node0[2] = 0.5f;
    const QImage grid = MakeHaldImage(lut.get(), 4, 2);
    ASSERT_EQ(grid.size(), QSize(8, 8));
    EXPECT_EQ(grid.pixel(0, 0), qRgb(255, 0, 128));
    // Node (r = 3, g = 0, b = 0) of the swapped grid is (0, 0, 1).
    EXPECT_EQ(grid.pixel(3, 0), qRgb(0, 0, 255));
    // Pixel 4 + 4·4 = 20 (row 2, column 4) is node (0, 1, 1): (1/3, 1/3, 0).
    EXPECT_EQ(grid.pixel(4, 2), qRgb(85, 85, 0));
}

TEST(HaldImage, IdentityMatchesImageMagicksHald)
{
    const QString convert = QStringLiteral("/usr/bin/convert");
    if (!QFileInfo(convert).isExecutable())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hald4.png"));
    QProcess p;
    p.start(convert, {QStringLiteral("hald:4"), QStringLiteral("-depth"), QStringLiteral("8"),
                      QStringLiteral("PNG24:") + path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage ours = MakeHaldImage(nullptr, 16, 4);
    ASSERT_EQ(reference.size(), ours.size());
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 1);
}

TEST_F(Saving, HaldWritesAPendingCubeSizeAfterItsUpdate)
{
    QTemporaryDir out;
    save.form.fileName = QStringLiteral("hald");
    save.form.cubeSize = 16; // changed in the form, not built yet
    save.form.haldLevel = 4;
    params.lut = SwappedLut(9);
    // The pending update builds the cube at the form's size.
    save.flushUpdate = [this] { params.lut = SwappedLut(16); };
    answers.savePaths = {out.filePath(QStringLiteral("h"))};
    ASSERT_TRUE(SaveHaldFromEditor(save)) << answers.texts().join(" | ").toStdString();
    ASSERT_EQ(answers.asks.size(), 1u);
    EXPECT_EQ(answers.asks[0].caption, QStringLiteral("Save to Hald image"));
    EXPECT_EQ(answers.asks[0].filter, QStringLiteral("Hald images (*.png)"));
    const QImage written(out.filePath(QStringLiteral("h.png")));
    ASSERT_EQ(written.size(), QSize(64, 64));
    // The swapped cube: node (15, 0, 0) is pure blue.
    EXPECT_EQ(written.pixel(15, 0), qRgb(0, 0, 255));

    // An update that cannot run leaves the cube at the old size: nothing is
    // written and nothing is said.
    save.flushUpdate = [] {};
    params.lut = SwappedLut(9);
    answers.savePaths = {out.filePath(QStringLiteral("stale.png"))};
    EXPECT_FALSE(SaveHaldFromEditor(save));
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("stale.png"))));
    EXPECT_TRUE(answers.boxes.empty());

    // A level that does not fit the cube is refused with a warning.
    params.lut = SwappedLut(16);
    save.form.haldLevel = 3;
    answers.savePaths = {out.filePath(QStringLiteral("odd.png"))};
    EXPECT_FALSE(SaveHaldFromEditor(save));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("Error: cube size is not the square of hald-level"));
}

// The files the editor saves seed the LUT file fuzz target (its first byte
// picks the reader: even ".cube", odd ".3dl"). The seeds must stay what the
// writer gives; ILVEX_WRITE_SEEDS=1 writes them anew.
TEST_F(Saving, SavedFilesAreTheFuzzSeeds)
{
    QTemporaryDir out;
    LutPtr lut = SwappedLut(3);
    lut->Reset1D(8);
    for (float& v : lut->curves[1])
        v = v * v;
    lut->apply1D = true;
    params.lut = lut;
    save.form.comments = QStringLiteral("made by the editor\nsecond line");
    const struct {
        const char* format;
        std::int32_t kind;
        const char* seed;
        char selector;
    } cases[] = {
        {".3dl", LutFileKind_3dl, "editor-saved.3dl", '\x01'},
        {".cube (Ir)", LutFileKind_CubeDomain, "editor-saved-domain.cube", '\x00'},
        {".cube (Re)", LutFileKind_CubeRange, "editor-saved-range.cube", '\x02'},
    };
    const bool write = qgetenv("ILVEX_WRITE_SEEDS") == "1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        lut->fileKind = c.kind;
        // The domain flavour holds one stage only.
        lut->apply1D = c.kind != LutFileKind_CubeDomain;
        save.form.formatText = QLatin1String(c.format);
        save.form.fileName = QStringLiteral("seed");
        const QString path = out.filePath(QStringLiteral("seed"));
        answers.savePaths = {path};
        // The two .cube flavours replace the same file, after the question.
        answers.answers = {QMessageBox::Yes};
        ASSERT_TRUE(ExportLutFromEditor(save)) << answers.texts().join(" | ").toStdString();
        const QByteArray written = QByteArray(1, c.selector) + FileBytes(path + LutFormatExtension(save.form.formatText));
        const QString seed = QStringLiteral(ILVEX_LUT_CORPUS) + QLatin1String(c.seed);
        if (write) {
            QFile f(seed);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(written);
        }
        EXPECT_EQ(FileBytes(seed), written) << "run with ILVEX_WRITE_SEEDS=1 to write the seeds";
    }
}

// Export and the Hald save write the name with the format's extension: a
// name typed without it where that file exists is asked about as that file
// (No: the dialog again on it, nothing written; Yes: replaced), and a file
// the safe save refuses is one box naming it and the reason, asked nothing.
TEST_F(Saving, TheQuestionAndTheRefusalBoxAreAboutTheFileWritten)
{
    params.lut = SwappedLut(4);
    save.form.fileName = QStringLiteral("Swap");
    save.form.cubeSize = 4;
    save.form.haldLevel = 2;
    const struct {
        const char* what;
        const char* format;
        const char* suffix;
        bool (*run)(const LutEditorSave&);
        const char* kind; // of the refusal box
    } saves[] = {
        {"export", ".cube (Ir)", ".cube", &ExportLutFromEditor, "warning"},
        {"hald", ".cube (Ir)", ".png", &SaveHaldFromEditor, "critical"},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.what);
        save.form.formatText = QLatin1String(s.format);
        const TestSupport::SaveTargetCases cases{QLatin1String(s.suffix)};
        TestSupport::CheckSaveTargets(cases, LutTest::LutSaveUnderTest(answers, [&] { s.run(save); }, s.kind));
    }
}

// OK into the library over a node the safe save refuses (a FIFO, a folder,
// a link to the FIFO at the LUT's user file): one box naming the file and
// the reason, not the question first.
TEST_F(Saving, AnOkOverARefusedFileIsOneBoxNamingItAndTheReason)
{
    const FilterTest::NodesThatAreNoFiles nodes(UserFolder(), QStringLiteral(".cube"));
    for (const TestSupport::RefusedSaveCase& c : TestSupport::NodeRefusals(nodes, QStringLiteral(".cube"))) {
        for (const bool isNew : {false, true}) {
            SCOPED_TRACE(c.path.toStdString() + (isNew ? " new" : " edited"));
            answers.boxes.clear();
            answers.answers = {QMessageBox::Yes};
            save.isNew = isNew;
            save.form.fileName = QFileInfo(c.typed).fileName();
            EXPECT_FALSE(SaveLutFromEditor(save));
            EXPECT_EQ(answers.texts(),
                      QStringList{QStringLiteral("Error during saving of file\n%1: %2").arg(c.path, c.reason)})
                << answers.texts().join(" | ").toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(nodes.link).isSymLink());
}
