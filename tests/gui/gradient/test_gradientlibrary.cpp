// The gradient library panel on the application's settings store: entry
// names, the stored groups, the match of an edited gradient, export through
// xmllint and Python's xml.etree and back, files that must change nothing,
// repaired values, the built-in file, and two panels kept in step.

#include "gui/gradient/GradientLibrary.h"
#include "gui/gradient/GradientLibraryFile.h"
#include "support/SaveTargetCases.h"

#include "document/gradient/GradientData.h"
#include "kernel/Locations.h"
#include "kernel/Logger.h"
#include "kernel/Settings.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <utility>

using namespace Ilvex;
using Document::GradientData;
using Document::GradientPoint;
using GUI::GradientLibrary;

namespace {

// Registration runs while globals are initialised, because the environment has to be known to
// googletest before RUN_ALL_TESTS. googletest takes ownership of the object, so nothing here
// deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_gradientlibrary_test"));

// The path of the built-in gradient file that a panel reads in load(). A test that wants built-in
// entries has to write this file before it calls load().
QString PresetsPath()
{
    return Locations::join(Locations::dirs(Locations::IlvexPresets).front(), QStringLiteral("gradient.presets"));
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves just this helper, not the
// calling test. The directory is created first, since the presets folder may not exist yet.
// WriteOnly truncates, so a second write to the same path replaces the first, and the destructor
// of f closes the file before the caller reads it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The attribute text goes in unchecked, which lets a test pass values such as "nan", "500" or
// ";;7". A caller has to escape XML characters itself.
QByteArray Point(const char* position, const char* colour = "0;0;0", const char* opacity = "100")
{
    return QByteArray("<Point Position=\"") + position + "\" ColorEnabled=\"1\" OpacityEnabled=\"1\" Opacity=\""
           + opacity + "\" Color=\"" + colour + "\"/>";
}

// The name is not escaped either: an ampersand has to be given as "&amp;amp;", as the export test
// does with "Built &amp;amp; in".
QByteArray Gradient(const char* name, int id, const QByteArray& points, const char* smooth = "100")
{
    return QByteArray("<Gradient Name=\"") + name + "\" Id=\"" + QByteArray::number(id) + "\" Smooth=\"" + smooth
           + "\">" + points + "</Gradient>";
}

QByteArray Library(const QByteArray& gradients)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GradientLibrary>" + gradients + "</GradientLibrary>\n";
}

// Runs each test against an emptied settings group, with no built-in file and with the panel's
// dialogs replaced by lambdas. The lambdas answer from openPath, savePath and answer, and record
// what the user would have been shown in questions and criticals.
struct GradientLibraryTest : ::testing::Test {
    QTemporaryDir folder;
    QString openPath;
    QString savePath;
    QStringList criticals;
    QStringList questions;
    // Yes by default, so a delete goes through unless the test sets No first.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The settings and the built-in file both outlive a panel. Left in place, the gradients of
        // one test would be loaded by the next and shift its ids and names.
        app().settingsGroup(QStringLiteral("Gradient")).remove(QString());
        QFile::remove(PresetsPath());
        // dialogs() hands out one shared object by reference, so the replacements act on panels
        // created before or after this point.
        GUI::GradientLibraryDialogs& d = GradientLibrary::dialogs();
        // The path is read when the dialog is asked for, not when the lambda is made, so a test
        // can change openPath between two imports.
        d.getOpenFileName = [this](QWidget*, const QString&, const QString&, const QString&) { return openPath; };
        d.getSaveFileName = [this](QWidget*, const QString&, const QString&, const QString&) { return savePath; };
        d.question = [this](QWidget*, const QString&, const QString& text) {
            questions << text;
            return answer;
        };
        d.critical = [this](QWidget*, const QString&, const QString& text) { criticals << text; };
    }
    void TearDown() override
    {
        // The lambdas hold a pointer to this fixture, so they have to be gone before it is
        // destroyed.
        GradientLibrary::dialogs() = GradientLibrary::defaultDialogs();
        QFile::remove(PresetsPath());
    }

    static IlvexApplication& app() { return StyleTest::application(); }
    SettingsGroupRW group() { return app().settingsGroup(QStringLiteral("Gradient")); }

    // Finds the button by its object name. click() runs the connected slots before it returns, so
    // the result can be checked on the next line, and it does nothing on a disabled button.
    static void Click(GradientLibrary& panel, const char* button)
    {
        panel.findChild<QToolButton*>(QLatin1String(button))->click();
    }
    static QListWidget* List(GradientLibrary& panel) { return panel.findChild<QListWidget*>("gradientList"); }
    static QLineEdit* NameEdit(GradientLibrary& panel) { return panel.findChild<QLineEdit*>("nameEdit"); }
    // The names come in the order of the ids, since entries() is keyed by id. Built-in entries
    // have negative ids and therefore come first.
    static QStringList Names(const GradientLibrary& panel)
    {
        QStringList names;
        for (const auto& [id, item] : panel.entries())
            names << item.name;
        return names;
    }

    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // Both layers are synced before the file is read, as values still held in memory would be
    // missing from the bytes. BadFilesChangeNothing compares two such snapshots.
    QByteArray SettingsBytes()
    {
        app().settingsStore()->sync();
        app().settings().sync();
        return ReadAll(app().settings().fileName());
    }

    // openPath has to be set before the click, because the replaced dialog returns it while the
    // click is still running.
    void Import(GradientLibrary& panel, const QString& path)
    {
        openPath = path;
        Click(panel, "btnImport");
    }
};

TEST_F(GradientLibraryTest, NewNamesCountUpFromTheCurrentName)
{
    GradientLibrary panel;
    panel.load(group());
    EXPECT_TRUE(panel.entries().empty());
    EXPECT_EQ(panel.nextId(), 0);
    EXPECT_EQ(NameEdit(panel)->text(), QStringLiteral("New Gradient"));

    QSignalSpy changed(&panel, &GradientLibrary::LibraryChanged);
    Click(panel, "btnNew");
    Click(panel, "btnNew");
    Click(panel, "btnNew");
    // The first click uses the name in the edit as it is. The following clicks find it taken and
    // count up from the name shown, which is why the edit ends on "(2)".
    EXPECT_EQ(Names(panel), (QStringList{"New Gradient", "New Gradient (1)", "New Gradient (2)"}));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(NameEdit(panel)->text(), QStringLiteral("New Gradient (2)"));

    // A typed name is taken as it stands.
    NameEdit(panel)->setText(QStringLiteral("Dusk (7)x"));
    Click(panel, "btnNew");
    EXPECT_EQ(panel.entries().at(3).name, QStringLiteral("Dusk (7)x"));
    // A number in brackets counts only at the end of the name. "Dusk (7)x" ends in x, so it gains
    // a new " (1)" and the 7 stays.
    Click(panel, "btnNew");
    EXPECT_EQ(panel.entries().at(4).name, QStringLiteral("Dusk (7)x (1)"));
    // Here the number is at the end. The first click stores "Dusk (9)" as typed under id 5, the
    // second raises it to "Dusk (10)" under id 6, so the count is numeric and not by digit.
    NameEdit(panel)->setText(QStringLiteral("Dusk (9)"));
    Click(panel, "btnNew");
    Click(panel, "btnNew");
    EXPECT_EQ(panel.entries().at(6).name, QStringLiteral("Dusk (10)"));
    // The tool tip shows the name as text.
    NameEdit(panel)->setText(QStringLiteral("<img src=\"/dev/zero\">"));
    Click(panel, "btnNew");
    // The markup has to arrive escaped inside the qt tags. Otherwise the rich text tool tip would
    // treat the name as an image to load.
    EXPECT_EQ(List(panel)->currentItem()->data(Qt::ToolTipRole).toString(),
              QStringLiteral("<qt>&lt;img src=&quot;/dev/zero&quot;&gt;</qt>"));
}

TEST_F(GradientLibraryTest, SavedGroupsArePaddedIdsOfUserEntriesOnly)
{
    WriteFile(PresetsPath(), Library(Gradient("Built", 1, Point("0") + Point("1"))));
    const QString file = Path("ids.gradlib");
    // The ids are out of order and of different widths on purpose: 0, 12 and 3 need padding to
    // five digits, while 123456 is already wider and must not be cut.
    WriteFile(file, Library(Gradient("A", 0, Point("0") + Point("1")) + Gradient("B", 12, Point("0") + Point("1"))
                            + Gradient("C", 3, Point("0") + Point("1"))
                            + Gradient("D", 123456, Point("0") + Point("1"))));
    GradientLibrary panel;
    panel.load(group());
    Import(panel, file);
    ASSERT_TRUE(criticals.isEmpty()) << criticals.join('\n').toStdString();
    const SettingsGroupRO library(group(), QStringLiteral("GradientLibrary"));
    EXPECT_EQ(library.childGroups(),
              (QStringList{"Item_00000", "Item_00003", "Item_00012", "Item_123456"}));
    EXPECT_EQ(SettingsGroupRO(library, "Item_00003").value("Name").toString(), QStringLiteral("C"));
    // The next id is one past the largest user id, 123456 + 1, and the gaps between 3, 12 and
    // 123456 are not filled.
    EXPECT_EQ(panel.nextId(), 123457);
    EXPECT_EQ(group().value("lastGradientsLibraryFile").toString(), file);

    // A fresh panel reads the same library back, the built-in entry first.
    GradientLibrary other;
    other.load(group());
    // Sorted by id the library reads -999, 0, 3, 12, 123456, which puts C before B although the
    // file has them the other way round.
    EXPECT_EQ(Names(other), (QStringList{"Built", "A", "C", "B", "D"}));
    // A built-in entry is kept under its file id minus 1000, so id 1 becomes -999 and cannot
    // collide with user ids, which start at 0.
    EXPECT_EQ(other.entries().begin()->first, 1 - 1000);
}

TEST_F(GradientLibraryTest, SelectGradientMatchesWithinAMillionth)
{
    GradientLibrary panel;
    panel.load(group());
    GradientData g;
    // A default gradient already has its two end stops, so the new one goes between them and
    // becomes index 1.
    g.points.insert(g.points.begin() + 1, GradientPoint{});
    g.points[1].position = 0.25f;
    g.points[1].color = DataStorage::ColorExchange(QColor(10, 200, 30));
    // Selecting a gradient that is not in the library makes it the current one, and the New button
    // then stores it. This gives g the id 0 and the default gradient the id 1.
    panel.selectGradient(g);
    Click(panel, "btnNew");
    panel.selectGradient(GradientData());
    Click(panel, "btnNew");
    ASSERT_EQ(panel.entries().size(), 2u);

    GradientData near = g;
    // At 0.25 a float step is about 3e-8, so adding 1e-7 moves the position by about three steps.
    // The value really differs, yet stays inside the tolerance of 1e-6.
    near.points[1].position += 1e-7f;
    panel.selectGradient(near);
    ASSERT_NE(List(panel)->currentItem(), nullptr);
    EXPECT_EQ(List(panel)->currentItem()->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(NameEdit(panel)->text(), QStringLiteral("New Gradient"));

    // One step in smooth is enough to lose the match. The row is deselected and Delete switched
    // off, but the name stays and the panel keeps the unmatched gradient as its current one.
    GradientData smoother = g;
    smoother.smooth = 99;
    panel.selectGradient(smoother);
    EXPECT_EQ(List(panel)->currentItem(), nullptr);
    EXPECT_EQ(NameEdit(panel)->text(), QStringLiteral("New Gradient"));
    EXPECT_FALSE(panel.findChild<QToolButton*>("btnDelete")->isEnabled());
    EXPECT_EQ(panel.currentGradient().smooth, 99);

    // A look-up of a missing id gives the current gradient and adds nothing.
    EXPECT_EQ(&panel.gradientById(77), &panel.currentGradient());
    EXPECT_EQ(panel.entries().size(), 2u);
}

// The export writes the name as typed: an existing file is asked about by
// the panel (No: the dialog again on it, nothing written; Yes: replaced),
// and a file the safe save refuses is one box naming it and the reason,
// asked nothing, not a question and then the box.
TEST_F(GradientLibraryTest, TheExportsQuestionAndRefusalBoxAreAboutTheFileWritten)
{
    const TestSupport::SaveTargetCases cases{QString()};
    // The name the replaced dialog returns once. After that it is empty, so when the panel opens
    // the dialog again after No, that second dialog counts as cancelled and the export ends.
    QString typed;
    QStringList starts;
    GradientLibrary::dialogs().getSaveFileName = [&](QWidget*, const QString&, const QString& start,
                                                     const QString&) {
        // Records where each dialog opens, which is how the check can see that the dialog after No
        // starts on the file just refused.
        starts << start;
        return std::exchange(typed, QString());
    };
    GradientLibrary panel;
    panel.load(group());
    const TestSupport::SaveUnderTest run = TestSupport::RecordedSave(
        questions, criticals, starts,
        [&](const QString& name, bool yes) {
            // The name and the answer have to be in place before the click, since the dialog and
            // the question both run inside it.
            typed = name;
            answer = yes ? QMessageBox::Yes : QMessageBox::No;
            Click(panel, "btnExport");
        },
        [](const TestSupport::RefusedSaveCase& c) {
            return QStringLiteral("Cannot write file %1:\n%2.").arg(c.path, c.reason);
        });
    TestSupport::CheckSaveTargets(cases, run);
    // What Yes wrote is the library.
    EXPECT_TRUE(cases.oldBytes().contains("<GradientLibrary"));
}

TEST_F(GradientLibraryTest, ExportIsWellFormedXmlAndRoundTrips)
{
    WriteFile(PresetsPath(), Library(Gradient("Built &amp; in", 5, Point("0", "1;2;3") + Point("1", "4;5;6"))));
    GradientLibrary panel;
    panel.load(group());
    GradientData g;
    g.smooth = 42;
    GradientPoint mid;
    // Seven significant digits, one more than the export writes, so that the rounding to 0.123457
    // shows in the output below.
    mid.position = 0.1234567f;
    mid.opacity = 37;
    mid.colorEnabled = false;
    mid.color = DataStorage::ColorExchange(QColor(200, 100, 50));
    g.points.insert(g.points.begin() + 1, mid);
    panel.selectGradient(g);
    NameEdit(panel)->setText(QStringLiteral("Quote \" <and> 'apos'"));
    Click(panel, "btnNew");

    savePath = Path("out.gradlib");
    Click(panel, "btnExport");
    ASSERT_TRUE(criticals.isEmpty());
    ASSERT_TRUE(QFile::exists(savePath));

    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), savePath});
    // waitForFinished() also returns false when the program cannot be started, so a machine
    // without xmllint fails here.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // A second, unrelated parser reads the attributes back. This catches output that the
    // application's own reader would accept although the values or the escaping are off.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                                 "r = E.parse(sys.argv[1]).getroot()\n"
                                 "for g in r.iter('Gradient'):\n"
                                 "    print(g.get('Id'), g.get('Name'), g.get('Smooth'),\n"
                                 "          ' '.join(p.get('Position') + '/' + p.get('Color') + '/' + p.get('Opacity')\n"
                                 "                   + '/' + p.get('ColorEnabled') for p in g.iter('Point')))\n"),
                  savePath});
    ASSERT_TRUE(python.waitForFinished(30000));
    // Built-in entries are exported too, under their shifted id: 5 - 1000 = -995. The escaped
    // characters of both names have to come back as plain text.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              QStringLiteral("-995 Built & in 100 0/1;2;3/100/1 1/4;5;6/100/1\n"
                             "0 Quote \" <and> 'apos' 42 0/0;0;0/100/1 0.123457/200;100;50/37/0 1/255;255;255/100/1\n"));

    // Back in: the user entry comes back as it was (positions to six digits).
    const auto before = panel.entries();
    GUI::GradientLibraryFileResult read = GUI::readGradientLibraryFile(savePath);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.entries.size(), 2u);
    // The built-in entry is written first because of its negative id, so the user entry is the
    // second one in the file.
    const GradientData& back = read.entries[1].gradient;
    const GradientData& kept = before.at(0).gradient;
    ASSERT_EQ(back.points.size(), kept.points.size());
    EXPECT_EQ(back.smooth, kept.smooth);
    for (size_t i = 0; i < back.points.size(); ++i) {
        // The rounding of 0.1234567 to 0.123457 leaves a difference of about 3e-7, inside the
        // tolerance. The other values are whole numbers or flags and have to match exactly.
        EXPECT_NEAR(back.points[i].position, kept.points[i].position, 1e-6);
        EXPECT_EQ(back.points[i].opacity, kept.points[i].opacity);
        EXPECT_EQ(back.points[i].colorEnabled, kept.points[i].colorEnabled);
        EXPECT_EQ(back.points[i].color.ToQColor(nullptr), kept.points[i].color.ToQColor(nullptr));
    }
    Import(panel, savePath);
    ASSERT_TRUE(criticals.isEmpty());
    // The built-in entry is there twice (file and export) under one id.
    EXPECT_EQ(List(panel)->count(), 3);
    EXPECT_EQ(panel.entries().at(0).name, QStringLiteral("Quote \" <and> 'apos'"));
}

TEST_F(GradientLibraryTest, BadFilesChangeNothing)
{
    GradientLibrary panel;
    panel.load(group());
    Click(panel, "btnNew");
    // A value that differs from the imported path, so the byte comparison below would also notice
    // a refused import that stores its file name.
    group().setValue("lastGradientsLibraryFile", QStringLiteral("/earlier/choice.gradlib"));

    const QByteArray good = Gradient("G", 0, Point("0") + Point("1"));
    QByteArray many;
    // One gradient more than the limit of 10000.
    for (int i = 0; i < 10001; ++i)
        many += Gradient("G", i, Point("0") + Point("1"));
    QByteArray manyPoints;
    for (int i = 0; i < 1001; ++i)
        manyPoints += Point("0.5");
    QByteArray big = Library(good);
    // The padding is an XML comment between the declaration and the root element, where one is
    // allowed. The document stays well-formed, so its size is the one reason to refuse it.
    big.insert(big.indexOf("<GradientLibrary>"), "<!--" + QByteArray(17 * 1024 * 1024, 'x') + "-->");
    // Each entity repeats the one before ten times: a has 10 characters, b 100, c 1000, d 10000
    // and e 100000. The file itself is tiny, so the size limit cannot be what refuses it.
    const QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE l [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                              "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                              "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n]>\n"
                              "<GradientLibrary><Gradient Name=\"&e;\" Id=\"1\">"
                              + Point("0") + Point("1") + "</Gradient></GradientLibrary>";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message; // part of the error
    };
    // The first cut removes 40 bytes: 19 of the closing library tag and its newline, 11 of the
    // closing gradient tag and 10 of the last point. The first gradient is still complete there,
    // and it must not be taken over either.
    const Case cases[] = {
        {"truncated", Library(good + good).left(Library(good + good).size() - 40), "line"},
        {"truncated inside a gradient", Library(good).left(Library(good).indexOf("<Point") + 30), "line"},
        {"nested entities", laughs, "line"},
        {"10 001 gradients", Library(many), "10000 gradients"},
        {"1 001 stops", Library(Gradient("P", 0, Point("0") + manyPoints + Point("1"))), "1000 stops"},
        {"17 MiB", big, "16 MiB"},
        {"empty", QByteArray(), ""},
    };
    const auto entriesBefore = Names(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = Path("bad.gradlib");
        WriteFile(file, c.bytes);
        // Taken anew in each round, right before the import, so a change is put down to the case
        // that caused it.
        const QByteArray before = SettingsBytes();
        criticals.clear();
        Import(panel, file);
        // An ASSERT, because the next lines read criticals[0].
        ASSERT_EQ(criticals.size(), 1);
        EXPECT_TRUE(criticals[0].startsWith(QStringLiteral("Cannot read file ") + file + QStringLiteral(":\n")))
            << criticals[0].toStdString();
        EXPECT_TRUE(criticals[0].contains(QLatin1String(c.message))) << criticals[0].toStdString();
        EXPECT_EQ(SettingsBytes(), before);
        EXPECT_EQ(Names(panel), entriesBefore);
    }
    // A missing file: the file's own error.
    criticals.clear();
    Import(panel, Path("missing.gradlib"));
    ASSERT_EQ(criticals.size(), 1);
    // Only the path and the line break are checked, as the reason after them is the text of the
    // file error.
    EXPECT_TRUE(criticals[0].contains(QStringLiteral("missing.gradlib:\n"))) << criticals[0].toStdString();
}

TEST_F(GradientLibraryTest, ExtensionIsAddedOnlyToAMissingName)
{
    GradientLibrary panel;
    panel.load(group());
    // The three files use the same id 0, so the name is what tells which of them was read.
    const QByteArray bytes = Library(Gradient("X", 0, Point("0") + Point("1")));
    WriteFile(Path("plain"), Library(Gradient("Plain", 0, Point("0") + Point("1"))));
    WriteFile(Path("lib.gradlib"), bytes);
    WriteFile(Path("upper.GRADLIB"), Library(Gradient("Upper", 0, Point("0") + Point("1"))));
    Import(panel, Path("plain"));
    EXPECT_EQ(Names(panel), QStringList{"Plain"});
    // No file is called "lib", so the extension is added and lib.gradlib is opened. "plain" exists
    // and is opened as named, and so is the file with the upper-case extension.
    Import(panel, Path("lib"));
    EXPECT_EQ(Names(panel), QStringList{"X"});
    Import(panel, Path("upper.GRADLIB"));
    EXPECT_EQ(Names(panel), QStringList{"Upper"});
    EXPECT_TRUE(criticals.isEmpty());
}

TEST_F(GradientLibraryTest, FileValuesAreRepaired)
{
    using R = GUI::GradientLibraryFileResult;
    // A gradient with one stop is dropped without failing the file. With two or more, the outer
    // stops are moved to the ends: 0.2 becomes 0 and 0.9 becomes 1.
    const R one = GUI::readGradientLibrary(Library(Gradient("One", 0, Point("0.5")) +
                                                   Gradient("Two", 1, Point("0.2") + Point("0.9"))));
    ASSERT_TRUE(one.ok);
    ASSERT_EQ(one.entries.size(), 1u);
    EXPECT_EQ(one.entries[0].name, QStringLiteral("Two"));
    EXPECT_EQ(one.entries[0].gradient.points[0].position, 0.0f);
    EXPECT_EQ(one.entries[0].gradient.points[1].position, 1.0f);

    // The red values number the stops in file order, so the result shows where each one went after
    // sorting by position.
    const R unsorted = GUI::readGradientLibrary(Library(Gradient(
        "U", 0, Point("1", "1;0;0") + Point("0.5", "2;0;0") + Point("0.2", "3;0;0") + Point("0.5", "4;0;0")
                    + Point("0", "5;0;0"))));
    ASSERT_TRUE(unsorted.ok);
    std::vector<int> reds;
    std::vector<float> positions;
    for (const GradientPoint& p : unsorted.entries[0].gradient.points) {
        reds.push_back(p.color.ToQColor(nullptr).red());
        positions.push_back(p.position);
    }
    EXPECT_EQ(reds, (std::vector<int>{5, 3, 2, 4, 1})); // stable: 2 before 4
    EXPECT_EQ(positions, (std::vector<float>{0.0f, 0.2f, 0.5f, 0.5f, 1.0f}));

    struct Case {
        const char* what;
        QByteArray gradient;
        int smooth, opacity, r, g, b;
        float position;
    };
    // Numbers outside the range are clamped and empty colour parts skipped: ";;7;;300;-4" leaves
    // 7, 300 and -4, which become 7, 255 and 0. A missing part is 0. A NaN position becomes 0 and
    // sorts behind the stop already there, so index 1 is that stop and not the one with 9;9;9. A
    // NaN smooth becomes 100, and 55.9 is cut to 55.
    const Case cases[] = {
        {"opacity 500", Gradient("o", 0, Point("0") + Point("0.5", "1;2;3", "500") + Point("1")), 100, 100, 1, 2, 3,
         0.5f},
        {"opacity -5", Gradient("o", 0, Point("0") + Point("0.5", "1;2;3", "-5") + Point("1")), 100, 0, 1, 2, 3, 0.5f},
        {"two numbers", Gradient("c", 0, Point("0") + Point("0.5", "12;34") + Point("1")), 100, 100, 12, 34, 0, 0.5f},
        {"empty parts", Gradient("c", 0, Point("0") + Point("0.5", ";;7;;300;-4") + Point("1")), 100, 100, 7, 255, 0,
         0.5f},
        {"position NaN", Gradient("n", 0, Point("0") + Point("nan") + Point("0.5", "9;9;9") + Point("1")), 100, 100, 0,
         0, 0, 0.0f},
        {"position 7", Gradient("n", 0, Point("0") + Point("0.5", "1;1;1") + Point("7")), 100, 100, 1, 1, 1, 0.5f},
        {"smooth NaN", Gradient("s", 0, Point("0") + Point("0.5") + Point("1"), "nan"), 100, 100, 0, 0, 0, 0.5f},
        {"smooth 1e30", Gradient("s", 0, Point("0") + Point("0.5") + Point("1"), "1e30"), 100, 100, 0, 0, 0, 0.5f},
        {"smooth -3.7", Gradient("s", 0, Point("0") + Point("0.5") + Point("1"), "-3.7"), 0, 100, 0, 0, 0, 0.5f},
        {"smooth 55.9", Gradient("s", 0, Point("0") + Point("0.5") + Point("1"), "55.9"), 55, 100, 0, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const R r = GUI::readGradientLibrary(Library(c.gradient));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.entries.size(), 1u);
        const GradientData& g = r.entries[0].gradient;
        EXPECT_EQ(g.smooth, c.smooth);
        // The cases are built so that the stop to check is second after sorting.
        const GradientPoint& p = g.points[1];
        EXPECT_EQ(p.opacity, c.opacity);
        EXPECT_EQ(p.position, c.position);
        const QColor q = p.color.ToQColor(nullptr);
        EXPECT_EQ(q, QColor(c.r, c.g, c.b));
        EXPECT_EQ(g.points.front().position, 0.0f);
        EXPECT_EQ(g.points.back().position, 1.0f);
    }

    // Through the panel: a repaired library loads and stores.
    GradientLibrary panel;
    panel.load(group());
    const QString file = Path("repair.gradlib");
    // "One" has a single stop and is dropped. In "NaN" the first position becomes 0 and the last
    // is moved from 0.3 to 1.
    WriteFile(file, Library(Gradient("One", 4, Point("0.5")) + Gradient("NaN", 2, Point("nan") + Point("0.3", "12;34"))));
    Import(panel, file);
    ASSERT_TRUE(criticals.isEmpty());
    EXPECT_EQ(Names(panel), QStringList{"NaN"});
    // A second panel has to get its entry from the settings, so this shows that the repaired
    // values were stored and not those of the file.
    GradientLibrary fresh;
    fresh.load(group());
    ASSERT_EQ(fresh.entries().count(2), 1u);
    EXPECT_EQ(fresh.entries().at(2).gradient.points[1].position, 1.0f);
}

TEST_F(GradientLibraryTest, BuiltInEntriesStayOutOfTheSettingsAndABadFileIsLogged)
{
    // The ids 0 and 998 become -1000 and -2, both still below the user ids.
    WriteFile(PresetsPath(), Library(Gradient("Grey", 0, Point("0") + Point("1", "9;9;9"))
                                     + Gradient("Warm", 998, Point("0") + Point("1", "200;100;0"))));
    GradientLibrary panel;
    panel.load(group());
    ASSERT_EQ(panel.entries().size(), 2u);
    EXPECT_EQ(panel.entries().begin()->first, -1000);
    EXPECT_EQ(panel.entries().rbegin()->first, -2);
    // Built-in entries do not count, so the first user entry still gets id 0.
    EXPECT_EQ(panel.nextId(), 0);

    // Delete is off for a built-in entry; Return makes a user copy.
    QListWidget* list = List(panel);
    list->setCurrentRow(0);
    // Setting the current row does not emit itemClicked, so the signal is sent by hand to stand
    // for the user's click.
    emit list->itemClicked(list->item(0));
    EXPECT_FALSE(panel.findChild<QToolButton*>("btnDelete")->isEnabled());
    NameEdit(panel)->setText(QStringLiteral("My grey"));
    // With a built-in entry selected, Return does not rename it but adds an entry with the typed
    // name. That copy is selected afterwards, which is why Delete is on again.
    emit NameEdit(panel)->returnPressed();
    EXPECT_EQ(panel.entries().at(-1000).name, QStringLiteral("Grey"));
    EXPECT_EQ(panel.entries().at(0).name, QStringLiteral("My grey"));
    EXPECT_TRUE(panel.findChild<QToolButton*>("btnDelete")->isEnabled());
    const SettingsGroupRO library(group(), QStringLiteral("GradientLibrary"));
    EXPECT_EQ(library.childGroups(), QStringList{"Item_00000"});

    // Answering No keeps the entry; the question names it (in the wording
    // of the English translation in force).
    answer = QMessageBox::No;
    Click(panel, "btnDelete");
    EXPECT_EQ(questions, QStringList{"Delete My grey?"});
    EXPECT_EQ(panel.entries().count(0), 1u);

    // A broken built-in file: a warning with the path, no box, no entries.
    WriteFile(PresetsPath(), "<GradientLibrary><Gradient Id=\"1\">" + Point("0"));
    Logger::parseRules("lib.gui.gradient=warning");
    // Setting the filter rules makes Qt evaluate its logging categories again, so this follows the
    // new rule and comes before the load that should log.
    QLoggingCategory::setFilterRules(QString());
    // Has to exist before load(), as the warning is given during that call.
    StyleTest::MessageCapture capture;
    GradientLibrary other;
    other.load(group());
    EXPECT_TRUE(criticals.isEmpty());
    EXPECT_EQ(Names(other), QStringList{"My grey"});
    bool logged = false;
    for (const QString& text : capture.captured())
        logged = logged || text.contains(PresetsPath());
    EXPECT_TRUE(logged) << capture.captured().join('\n').toStdString();
}

TEST_F(GradientLibraryTest, DuplicateIdRowsActAsNoRowAfterDelete)
{
    GradientLibrary panel;
    panel.load(group());
    const QString file = Path("dup.gradlib");
    // Both gradients get a row in the list, but entries() holds one value per id and the later
    // one, "Second", replaces the first.
    WriteFile(file, Library(Gradient("First", 7, Point("0") + Point("1"))
                            + Gradient("Second", 7, Point("0") + Point("1", "255;0;0"))));
    Import(panel, file);
    QListWidget* list = List(panel);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(panel.entries().at(7).name, QStringLiteral("Second"));
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    // This removes the entry with id 7 and the clicked row. The other row stays behind with an id
    // that no longer has an entry.
    Click(panel, "btnDelete");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(panel.entries().empty());
    // The remaining row's id has no entry: nothing to delete, select or rename.
    list->setCurrentRow(0);
    QSignalSpy selected(&panel, &GradientLibrary::GradientSelected);
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(NameEdit(panel)->text(), QStringLiteral("New Gradient"));
    EXPECT_FALSE(panel.findChild<QToolButton*>("btnDelete")->isEnabled());
    // The first delete asked its question, so the list is emptied to show that the second click
    // asks nothing.
    questions.clear();
    Click(panel, "btnDelete");
    EXPECT_TRUE(questions.isEmpty());
    emit NameEdit(panel)->returnPressed();
    EXPECT_TRUE(panel.entries().empty());
}

TEST_F(GradientLibraryTest, TwoPanelsSeeNewAndDeleteWithinOneSecond)
{
    GradientLibrary a;
    GradientLibrary b;
    a.load(group());
    b.load(group());
    Click(a, "btnNew");
    // The other panel is up to date as soon as the click returns; no event loop runs in between.
    ASSERT_EQ(b.entries().size(), 1u);
    Click(a, "btnDelete");
    EXPECT_TRUE(b.entries().empty());
    EXPECT_EQ(List(b)->count(), 0);
    // b's next save does not bring the deleted entry back.
    Click(b, "btnNew");
    EXPECT_EQ(a.entries().size(), 1u);
    const SettingsGroupRO library(group(), QStringLiteral("GradientLibrary"));
    EXPECT_EQ(library.childGroups().size(), 1);

    // Each save stamps past the stored one, even within one second.
    const unsigned int stamp = library.value("Timestamp").toUInt();
    // Dereferencing the pointer gives save() an lvalue, and the temporary group lives until the
    // end of the statement.
    a.save(*std::make_unique<SettingsGroupRW>(group()));
    EXPECT_GT(library.value("Timestamp").toUInt(), stamp);
}

} // namespace
