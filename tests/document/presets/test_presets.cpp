// The presets collection over the sandbox's preset folders: what loads from
// the built-in and the user file, the user file the save rebuilds, look-ups,
// proposed names, import and export round trips, a user folder that cannot
// be written, and files beyond the limits.

#include "PresetsTestSupport.h"

#include "kernel/Logger.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace Ilvex;
using namespace PresetsTest;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_presets_test"));

const QString kName = QStringLiteral("Test");

struct PresetsTestBase : ::testing::Test {
    void SetUp() override { ClearPresetFolders(); }
    void TearDown() override { ClearPresetFolders(); }

    // A collection loaded as the program loads it: built-in file, then user file.
    static std::unique_ptr<TestPresets> Loaded()
    {
        auto p = std::make_unique<TestPresets>("Test");
        p->Load(true);
        p->Load(false);
        return p;
    }
};

using PresetsCollection = PresetsTestBase;

TEST_F(PresetsCollection, LoadsBothFilesFirstOfANameWins)
{
    WriteFile(BuiltInFile(kName), kName,
              {{"Soft", 1}, {"Hard", 2}, {"Soft", 9}, {"", 3}, {"Zero", 0}});
    WriteFile(UserFile(kName), kName, {{"Soft", 4}, {"mine", 5, false}, {"mine", 6}});
    auto p = Loaded();
    // Built-in names carry a "."; empty names and default parameters never enter.
    EXPECT_EQ(Names(*p), (std::vector<QString>{".Hard", ".Soft", "Soft", "mine"}));
    EXPECT_EQ(ValueOf(*p, ".Soft"), 1);
    EXPECT_EQ(ValueOf(*p, "Soft"), 4);
    // Parameters beside "Name" (an exported file) read as well.
    EXPECT_EQ(ValueOf(*p, "mine"), 5);
    EXPECT_FALSE(p->IsModified());
}

TEST_F(PresetsCollection, MissingFilesLeaveItEmpty)
{
    auto p = Loaded();
    EXPECT_TRUE(p->GetPresets().empty());
    EXPECT_EQ(p->FindName(TestPreset(0)), "Default");
    EXPECT_EQ(p->FindName(TestPreset(7)), "Custom");
    p->Flush(); // unchanged: writes nothing
    EXPECT_FALSE(QFile::exists(UserFile(kName)));
}

TEST_F(PresetsCollection, SaveRebuildsTheUserFileFromUserPresetsOnly)
{
    WriteFile(BuiltInFile(kName), kName, {{"Soft", 1}});
    {
        auto p = Loaded();
        QSignalSpy spy(p.get(), &Presets::changed);
        p->Add("b", Make(2, 0.5, "two"));
        p->Add("a", Make(3));
        p->Add("zero", Make(0)); // default parameters: never written
        p->Replace("a", Make(4));
        ASSERT_EQ(spy.count(), 4);
        EXPECT_EQ(spy.at(3).at(0).toString(), "a");
        EXPECT_EQ(spy.at(3).at(1).toInt(), int(Presets::Replaced));
        EXPECT_TRUE(p->IsModified());
        p->Flush();
        EXPECT_FALSE(p->IsModified());
    }
    const auto keys = FileKeys(UserFile(kName));
    EXPECT_EQ(keys.at("TestPreset/presets/size"), "2");
    EXPECT_EQ(keys.at("TestPreset/presets/1/Name"), "a");
    EXPECT_EQ(keys.at("TestPreset/presets/1/PresetData/Value"), "4");
    EXPECT_EQ(keys.at("TestPreset/presets/2/Name"), "b");
    EXPECT_EQ(keys.at("TestPreset/presets/2/PresetData/Label"), "two");
    EXPECT_FALSE(keys.count("TestPreset/presets/3/Name"));

    // And back: the same user presets beside the built-in one.
    auto again = Loaded();
    EXPECT_EQ(Names(*again), (std::vector<QString>{".Soft", "a", "b"}));
    EXPECT_EQ(ValueOf(*again, "a"), 4);
    EXPECT_TRUE(again->Find("b")->IsEqual(TestPreset(2, 0.5, "two")));
}

TEST_F(PresetsCollection, DeleteAndFlushLeavesNoArray)
{
    WriteFile(UserFile(kName), kName, {{"only", 1}});
    auto p = Loaded();
    QSignalSpy spy(p.get(), &Presets::changed);
    p->Remove("missing");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(p->IsModified());
    p->Remove("only");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), int(Presets::Removed));
    p->Flush();
    for (const auto& [key, value] : FileKeys(UserFile(kName)))
        EXPECT_FALSE(key.startsWith("TestPreset/presets")) << key.toStdString();
    EXPECT_TRUE(Loaded()->GetPresets().empty());
}

TEST_F(PresetsCollection, FindNameBuiltInWinsAndKeepsItsDot)
{
    WriteFile(BuiltInFile(kName), kName, {{"Soft", 5}});
    auto p = Loaded();
    p->Add("A user copy", Make(5));
    p->Add("other", Make(6));
    EXPECT_EQ(p->FindName(TestPreset(5)), ".Soft");
    EXPECT_EQ(p->FindName(TestPreset(6)), "other");
    EXPECT_EQ(p->FindName(TestPreset(0)), "Default");
    EXPECT_EQ(p->FindName(TestPreset(6, 0.1)), "Custom");
}

TEST_F(PresetsCollection, MakeCustomNameSkipsStoredNamesAndOnlyGrows)
{
    auto p = Loaded();
    p->Add("Custom_1", Make(1));
    p->Add("Custom_2", Make(2));
    EXPECT_EQ(p->MakeCustomName(), "Custom_3");
    EXPECT_EQ(p->GetCustomCounter(), 4);
    // An offered and abandoned name is not offered again.
    EXPECT_EQ(p->MakeCustomName(), "Custom_4");
    p->Remove("Custom_1");
    EXPECT_EQ(p->MakeCustomName(), "Custom_5");
}

TEST_F(PresetsCollection, UnwritableUserFolderKeepsModified)
{
    auto p = Loaded();
    p->Add("kept", Make(1));
    const QString folder = QFileInfo(UserFile(kName)).absolutePath();
    // The folder is made unusable: read-only for a normal user; as root
    // (which ignores permissions) a file stands in the folder's place.
    const bool root = geteuid() == 0;
    if (root) {
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    {
        Logger::parseRules("lib.doc=warning;lib.kernel=warning");
        QLoggingCategory::setFilterRules(QString());
        StyleTest::MessageCapture capture;
        p->Flush();
        EXPECT_TRUE(p->IsModified());
        const QString all = capture.captured().join('\n');
        EXPECT_TRUE(all.contains("SettingsXML::sync(")) << all.toStdString();
        EXPECT_TRUE(all.contains("kept for the next save")) << all.toStdString();
    }
    if (root)
        QFile::remove(folder);
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(folder);
    // The next save tries again and succeeds.
    p->Flush();
    EXPECT_FALSE(p->IsModified());
    EXPECT_EQ(ValueOf(*Loaded(), "kept"), 1);
}

TEST_F(PresetsCollection, ImportTable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("in.presets");
    WriteFile(file, kName,
              {{"Soft", 7, false}, {"New", 8}, {"Unlisted", 9}, {".Sneaky", 10}, {"Zero", 0}, {"", 11}});
    WriteFile(BuiltInFile(kName), kName, {{"Soft", 1}, {"Sneaky", 2}});

    struct Case {
        const char* what;
        bool replace;
        bool deleteAll;
        int imports; // how often the file is imported
        std::vector<std::pair<QString, int>> expected;
    };
    const Case cases[] = {
        {"rename twice", false, false, 2,
         {{" first", 3}, {".Sneaky", 2}, {".Soft", 1}, {"New", 8}, {"New1", 8}, {"Soft", 5}, {"Soft1", 7},
          {"Soft2", 7}}},
        {"replace in place", true, false, 2,
         {{" first", 3}, {".Sneaky", 2}, {".Soft", 1}, {"New", 8}, {"Soft", 7}}},
        // Every user preset goes, also one that sorts before "."; no built-in one.
        {"delete all", false, true, 1, {{".Sneaky", 2}, {".Soft", 1}, {"New", 8}, {"Soft", 7}}},
    };
    const std::vector<QString> listed{"Soft", "New", ".Sneaky", "Zero", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UserFile(kName)); // the last case's collection saved itself
        auto p = Loaded();
        p->Add("Soft", Make(5));
        p->Add(" first", Make(3));
        QSignalSpy spy(p.get(), &Presets::changed);
        for (int i = 0; i < c.imports; ++i) {
            auto store = Presets::OpenFile(file);
            ASSERT_TRUE(store);
            p->Import(*store, listed, c.replace, c.deleteAll);
        }
        std::vector<std::pair<QString, int>> got;
        for (const auto& [name, record] : p->GetPresets())
            got.emplace_back(name, static_cast<const TestPreset&>(*record).value);
        EXPECT_EQ(got, c.expected);
        ASSERT_EQ(spy.count(), c.imports);
        EXPECT_TRUE(spy.at(0).at(0).toString().isEmpty());
        EXPECT_EQ(spy.at(0).at(1).toInt(), 0);
        EXPECT_TRUE(p->IsModified());
    }
}

TEST_F(PresetsCollection, ImportWithReplaceRemovesAPresetThatBecomesDefault)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("zero.presets");
    WriteFile(file, kName, {{"Soft", 0}});
    auto p = Loaded();
    p->Add("Soft", Make(5));
    auto store = Presets::OpenFile(file);
    p->Import(*store, {"Soft"}, true, false);
    EXPECT_TRUE(p->GetPresets().empty());
}

TEST_F(PresetsCollection, ImportOfAFileThatFailsToLoadDoesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.presets");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Ilvex><group name=\"TestPreset\">");
    }
    auto p = Loaded();
    p->Add("keep", Make(1));
    p->Flush();
    QSignalSpy spy(p.get(), &Presets::changed);
    auto store = Presets::OpenFile(file);
    p->Import(*store, {"keep"}, true, true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(Names(*p), std::vector<QString>{"keep"});
    EXPECT_FALSE(p->IsModified());
}

TEST_F(PresetsCollection, ExportRoundTripThroughAnIndependentXmlReader)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("out.presets");
    WriteFile(BuiltInFile(kName), kName, {{"Soft", 1}});
    auto p = Loaded();
    p->Add("B", Make(2, 0.25, "<b>bold</b> & \"q\""));
    p->Add("A", Make(3));
    {
        SettingsXML store(file, false);
        // Given order, unknown names take no index.
        p->Export(store, {"B", "nope", "A"});
    }
    // Python's xml.etree walks the file: entries 1 and 2 with their keys
    // beside "Name", no "PresetData".
    const char* script = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def walk(node, path):
    for child in node:
        if child.tag == 'group':
            walk(child, path + [child.get('name')])
        elif child.tag == 'item':
            for k, v in child.attrib.items():
                print('/'.join(path + [k]) + '=' + v)
walk(root, [])
)PY";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, file});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("TestPreset/presets/size=2"));
    EXPECT_TRUE(lines.contains("TestPreset/presets/1/Name=B"));
    EXPECT_TRUE(lines.contains("TestPreset/presets/1/Value=2"));
    EXPECT_TRUE(lines.contains("TestPreset/presets/1/Label=<b>bold</b> & \"q\""));
    EXPECT_TRUE(lines.contains("TestPreset/presets/2/Name=A"));
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains("PresetData")) << l.toStdString();

    // The exported file imports into a fresh collection and is listed first.
    ClearPresetFolders();
    auto other = Loaded();
    auto store = Presets::OpenFile(file);
    std::vector<QString> names;
    ASSERT_TRUE(other->ReadNames(*store, names));
    EXPECT_EQ(names, (std::vector<QString>{"B", "A"}));
    other->Import(*store, names, false, false);
    EXPECT_TRUE(other->Find("B")->IsEqual(TestPreset(2, 0.25, "<b>bold</b> & \"q\"")));
    EXPECT_EQ(ValueOf(*other, "A"), 3);
}

TEST_F(PresetsCollection, ReadNamesRefusesOtherCollectionsAndBadFiles)
{
    QTemporaryDir dir;
    const QString otherKind = dir.filePath("curves.presets");
    WriteFile(otherKind, "Curves", {{"Soft", 1}});
    const QString notXml = dir.filePath("text.presets");
    {
        QFile f(notXml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text");
    }
    const QString empty = dir.filePath("empty.presets");
    QFile(empty).open(QIODevice::WriteOnly);
    auto p = Loaded();
    for (const QString& path : {otherKind, notXml, empty, dir.filePath("missing.presets")}) {
        SCOPED_TRACE(path.toStdString());
        auto store = Presets::OpenFile(path);
        ASSERT_TRUE(store);
        std::vector<QString> names;
        EXPECT_FALSE(p->ReadNames(*store, names));
        EXPECT_TRUE(names.empty());
    }
}

TEST_F(PresetsCollection, ExportIntoAReadOnlyStoreWritesNothing)
{
    auto p = Loaded();
    p->Add("A", Make(1));
    SettingsMap memory; // writable
    p->Export(memory, {"A"});
    EXPECT_TRUE(memory.contains("TestPreset/presets/1/Name"));

    struct ReadOnly : SettingsMap {
        bool isWritable() const override { return false; }
    } readOnly;
    p->Export(readOnly, {"A"});
    EXPECT_FALSE(readOnly.hasKeys());
}

TEST_F(PresetsCollection, FilesBeyondTheLimitsYieldNothing)
{
    QTemporaryDir dir;
    // A huge "size" costs nothing: only the entries that exist are read.
    WriteFile(UserFile(kName), kName, {{"a", 1}, {"b", 2}}, 2000000000);
    EXPECT_EQ(Names(*Loaded()), (std::vector<QString>{"a", "b"}));

    // One entry more than allowed: nothing at all, as from a malformed file.
    std::vector<Entry> many;
    for (int i = 0; i <= Presets::MaxPresets; ++i)
        many.push_back({QStringLiteral("p%1").arg(i), 1});
    WriteFile(UserFile(kName), kName, many);
    EXPECT_TRUE(Loaded()->GetPresets().empty());
    {
        auto p = Loaded();
        auto store = Presets::OpenFile(UserFile(kName));
        std::vector<QString> names;
        EXPECT_FALSE(p->ReadNames(*store, names));
        p->Import(*store, {"p1"}, false, false);
        EXPECT_TRUE(p->GetPresets().empty());
    }
    many.pop_back();
    WriteFile(UserFile(kName), kName, many);
    EXPECT_EQ(int(Loaded()->GetPresets().size()), Presets::MaxPresets);

    // A file over 16 MiB is not opened at all.
    const QString big = UserFile(kName);
    WriteFile(big, kName, {{"a", 1}});
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(Presets::MaxFileSize, ' '));
    }
    EXPECT_FALSE(Presets::OpenFile(big));
    EXPECT_TRUE(Loaded()->GetPresets().empty());
}

// An import without replace renames entries whose names are taken; it
// stops at the number of presets a file may hold, so that the saved user
// file still reads back.
TEST_F(PresetsCollection, ImportStopsAtWhatTheFileMayHold)
{
    std::vector<Entry> many;
    std::vector<QString> names;
    for (int i = 0; i < Presets::MaxPresets; ++i) {
        many.push_back({QStringLiteral("p%1").arg(i), 1 + i % 7});
        names.push_back(many.back().name);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("many.presets");
    WriteFile(file, kName, many);
    auto p = Loaded();
    p->Add("p0", Make(99));
    auto store = Presets::OpenFile(file);
    ASSERT_TRUE(store);
    p->Import(*store, names, false, false);
    EXPECT_EQ(int(p->GetPresets().size()), Presets::MaxPresets);
    EXPECT_EQ(p->GetPresets().count("p0"), 1u);
    // Replacing in place still takes the file's values when full.
    p->Import(*store, {"p0"}, true, false);
    EXPECT_EQ(int(p->GetPresets().size()), Presets::MaxPresets);
    p->Flush();
    const auto reloaded = Loaded();
    EXPECT_EQ(Names(*reloaded), Names(*p)) << "the saved file reads back";
}

TEST_F(PresetsCollection, InstanceIsMadeOnceAndLoaded)
{
    WriteFile(BuiltInFile("Inst"), "Inst", {{"Soft", 1}});
    TestPresets* first = Document::PresetsInstance<TestPresets>("Inst");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, Document::PresetsInstance<TestPresets>("Inst"));
    EXPECT_EQ(Names(*first), std::vector<QString>{".Soft"});
}

// At exit the collection saves itself, and the accessor answers null from
// then on (a panel destroyed late skips its preset work). The child process
// reports both from an object destroyed after the collection.
TEST_F(PresetsCollection, InstanceSavesAtExitAndIsNullAfterwards)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Made before the collection, so destroyed after it.
            struct Late {
                ~Late()
                {
                    TestPresets saved("Late");
                    saved.Load(false);
                    std::fprintf(stderr, "after exit: %s, saved %d\n",
                                 Document::PresetsInstance<TestPresets>("Late") ? "alive" : "null",
                                 ValueOf(saved, "kept"));
                    // The test's application object is still alive: skip
                    // the toolkit's own teardown at exit.
                    std::fflush(stderr);
                    std::_Exit(0);
                }
            };
            static Late late;
            Document::PresetsInstance<TestPresets>("Late")->Add("kept", Make(4));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "after exit: null, saved 4");
}

// The hint of every adjustment kind comes from the English catalogue (the
// keys are no texts to show).
TEST(AdjustmentHints, EnglishCatalogueHasOnePerKind)
{
    const char* const keys[] = {"Levels_HINT", "Curves_HINT", "Brightness/Contrast_HINT", "Vibrance/Saturation_HINT",
                                "HueSaturation_HINT", "ColorBalance_HINT", "Invert_HINT", "Threshold_HINT",
                                "Posterize_HINT", "Black&&White_HINT", "PhotoFilter_HINT", "GradientMapSolid_HINT",
                                "GradientMapNoise_HINT", "SelectiveColor_HINT", "3DLUT_HINT", "Exposure_HINT"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const QString text = QCoreApplication::translate("Adjustments", key);
        EXPECT_NE(text, QString::fromLatin1(key));
        EXPECT_TRUE(text.startsWith("<FONT COLOR=")) << text.toStdString();
    }
}

} // namespace
