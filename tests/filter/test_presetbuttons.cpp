// The preset buttons of the main window: the dialogs start in the remembered
// folder with a name made from the current file, the save completes the
// typed name, the lists travel through the file and back, a preset changes
// only the lists it holds, every failure ends with its one warning naming the
// file and the reason, and the question before a file is replaced is about
// the file written. The file dialogs are answered in the process.

#include "filter/mask/DataUtils.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIPrivate.h"
#include "filter/ui/PresetFile.h"

#include "SaveRefusals.h"
#include "WindowHarness.h"

#include "document/fileformat/ui/FileDialogs.h"
#include "kernel/Locations.h"
#include "kernel/ProductInfo.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// The boxes' texts in a failure message, one a line.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral("] [")).toStdString() << ']';
}

using namespace Ilvex;
using Document::FileFormat::FileDialogs;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-filter-presetbuttons", .untranslated = true});
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_presetbuttons_test"));

// A window over a host document of the given file name.
struct NamedWindow {
    explicit NamedWindow(const std::string& name = "/tmp/host-document.tif")
        : host(WindowHarness::rgbaPicture(ISize(32, 24)))
    {
        host.fileName = name;
        ZBQ::setRunHostData(host.fileName.data(), host.fileName.size(), nullptr, 0);
        ui = std::make_unique<PluginUI>(nullptr, &status);
    }
    Ui::PluginUIClass& form() const { return ui->form(); }

    WindowHarness::Host host;
    std::uint16_t status = 0;
    std::unique_ptr<PluginUI> ui;
};

// Answers the dialogs and records what they were asked.
struct Dialogs {
    struct Call {
        QString title, path, filter;
    };
    Dialogs()
    {
        FileDialogs().getOpenFileName = [this](QWidget* parent, const QString& t, const QString& p, const QString& f) {
            parents.push_back(parent);
            calls.push_back({t, p, f});
            return answer;
        };
        FileDialogs().getSaveFileName = FileDialogs().getOpenFileName;
        FileDialogs().getSaveFileNameUnconfirmed = FileDialogs().getOpenFileName;
    }
    ~Dialogs()
    {
        const auto real = Document::FileFormat::DefaultFileDialogs();
        FileDialogs().getOpenFileName = real.getOpenFileName;
        FileDialogs().getSaveFileName = real.getSaveFileName;
        FileDialogs().getSaveFileNameUnconfirmed = real.getSaveFileNameUnconfirmed;
    }
    QString answer;
    std::vector<Call> calls;
    std::vector<QWidget*> parents;
};

QString lastUsedFolder()
{
    return PluginUIDetail::settingsRoot().value(QStringLiteral("LastUsedFolder")).toString();
}

void setLastUsedFolder(const QString& folder)
{
    PluginUIDetail::settingsRoot().setValue(QStringLiteral("LastUsedFolder"), folder);
}

// The boxes the modal hook answered, as "title | text".
QStringList boxes(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts)
        if (t.startsWith(QStringLiteral("test-modal: ")))
            out.append(t.mid(12).section(QStringLiteral(" -> "), 0, 0));
    return out;
}

std::vector<QRgb> colors(const QList<ColorEntry>& list)
{
    std::vector<QRgb> out;
    for (const ColorEntry& e : list)
        out.push_back(e.color.rgba());
    return out;
}

TEST(PresetButtons, SuggestedPath)
{
    const QString userData = Locations::writable(Locations::UserData);
    struct Case {
        std::string current;
        QString folder; // remembered
        QString path;
    };
    const std::vector<Case> cases = {
        {"", QString(), userData + QStringLiteral("/noname.xml")},
        {"/tmp/host-document.tif", QString(), userData + QStringLiteral("/host-document.xml")},
        {"portrait.final.ilvex", QStringLiteral("/data/presets"), QStringLiteral("/data/presets/portrait.final.xml")},
        {".hidden", QStringLiteral("/p"), QStringLiteral("/p/.hidden.xml")},
        {"name.", QStringLiteral("/p"), QStringLiteral("/p/name.xml")},
    };
    for (const Case& c : cases) {
        setLastUsedFolder(c.folder);
        NamedWindow w(c.current);
        Dialogs d;
        w.form().btnLoadColors->click();
        w.form().btnSaveColors->click();
        ASSERT_EQ(d.calls.size(), 2u) << c.current;
        EXPECT_EQ(d.calls[0].title, QStringLiteral("Load preset from"));
        EXPECT_EQ(d.calls[1].title, QStringLiteral("Save current preset as"));
        for (const Dialogs::Call& call : d.calls) {
            EXPECT_EQ(call.path, c.path) << c.current;
            EXPECT_EQ(call.filter, QStringLiteral("Velistrom preset (*.xml)"));
        }
        EXPECT_EQ(d.parents[0], w.ui.get());
        // Cancelled: nothing remembered.
        EXPECT_EQ(lastUsedFolder(), c.folder) << c.current;
    }
}

TEST(PresetButtons, TypedSaveNames)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/d/lists"), QStringLiteral("/d/lists.xml")},
        {QStringLiteral("/d/lists.xml"), QStringLiteral("/d/lists.xml")},
        {QStringLiteral("/d/lists.."), QStringLiteral("/d/lists.xml")},
        {QStringLiteral("  /d/lists.  \t"), QStringLiteral("/d/lists.xml")},
        {QStringLiteral("/d/lists.XML"), QStringLiteral("/d/lists.XML.xml")},
        {QStringLiteral("/d/lists.xml."), QStringLiteral("/d/lists.xml")},
    };
    for (const auto& [typed, path] : cases)
        EXPECT_EQ(PluginUI::presetSavePath(typed), path) << typed.toStdString();

    // Through the button: the file gets the completed name.
    QTemporaryDir dir;
    NamedWindow w;
    Dialogs d;
    d.answer = dir.filePath(QStringLiteral("mine.."));
    w.form().btnSaveColors->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("mine.xml"))));
    EXPECT_EQ(lastUsedFolder(), dir.path());
}

TEST(PresetButtons, ListsRoundTripAndPartialPresets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lists.xml"));
    {
        NamedWindow w;
        w.ui->addColor(true, QColor(255, 0, 0));
        w.ui->addColor(true, QColor(128, 128, 128));
        w.form().treeKeep->topLevelItem(1)->setData(1, Qt::EditRole, 40);
        w.form().treeKeep->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        w.ui->addColor(false, QColor(10, 10, 200));
        Dialogs d;
        d.answer = path;
        w.form().btnSaveColors->click();
    }
    // Drop first, then keep, in the file.
    QStringList groups;
    QList<QStringList> keys;
    QList<QVariantList> values;
    ASSERT_TRUE(LoadPresetFile(path, groups, keys, values));
    EXPECT_EQ(groups, (QStringList{"Drop Colors", "Keep Colors"}));
    EXPECT_EQ(values[1], (QVariantList{QStringLiteral("255/0/0;128/128/128"), QByteArray("\0\1", 2),
                                       QStringLiteral("100;40"), QStringLiteral("100;100")}));

    NamedWindow w;
    w.ui->readColorRecord({}, {}, true);
    w.ui->readColorRecord({}, {}, false);
    Dialogs d;
    d.answer = path;
    w.form().btnLoadColors->click();
    EXPECT_EQ(colors(w.ui->dataUtils().keepColors), (std::vector<QRgb>{qRgb(128, 128, 128)}));
    EXPECT_EQ(w.ui->dataUtils().keepColors[0].transition, 40);
    EXPECT_EQ(w.form().treeKeep->topLevelItemCount(), 2);
    EXPECT_EQ(colors(w.ui->dataUtils().dropColors), (std::vector<QRgb>{qRgb(10, 10, 200)}));
    EXPECT_TRUE(w.ui->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A preset with only the keep list (and a group of another name, and a
    // drop group of other case) leaves the drop list as it was.
    const QString partial = dir.filePath(QStringLiteral("partial.xml"));
    ASSERT_TRUE(SavePresetFile(partial, {"Other", "Keep Colors", "drop colors"},
                               {{"(value)"}, {"(value)"}, {"(value)"}},
                               {{QStringLiteral("1/1/1")}, {QStringLiteral("5/6/7")}, {QStringLiteral("9/9/9")}}));
    d.answer = partial;
    w.form().btnLoadColors->click();
    EXPECT_EQ(colors(w.ui->dataUtils().keepColors), (std::vector<QRgb>{qRgb(5, 6, 7)}));
    EXPECT_EQ(colors(w.ui->dataUtils().dropColors), (std::vector<QRgb>{qRgb(10, 10, 200)}));
}

TEST(PresetButtons, FailuresWarnAndChangeNothing)
{
    QTemporaryDir dir;
    NamedWindow w;
    w.ui->readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("1/2/3")}, true);
    w.ui->readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("4/5/6")}, false);
    Dialogs d;
    const auto unchanged = [&w] {
        EXPECT_EQ(colors(w.ui->dataUtils().keepColors), (std::vector<QRgb>{qRgb(1, 2, 3)}));
        EXPECT_EQ(colors(w.ui->dataUtils().dropColors), (std::vector<QRgb>{qRgb(4, 5, 6)}));
        EXPECT_TRUE(w.ui->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    };
    struct Case {
        const char* what;
        QByteArray contents; // written to the file first; null: no file
        QString detail;      // the file, and the line and column where the reader stopped
    };
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    const std::vector<Case> loads = {
        {"no such file", QByteArray(), missing + QStringLiteral(": No such file or directory")},
        {"not a preset", "<?xml version=\"1.0\"?><Other version=\"1.0\"/>",
         missing + QStringLiteral(", line 1, column 43: The file is not an 'Velistrom preset' file.")},
        {"broken after a group",
         "<Velistrom_Preset version=\"1.0\">\n<group_def name=\"Keep Colors\"><param_def type=\"10\" "
         "name=\"(value)\" value=\"9/9/9\"/></group_def><oops>",
         missing + QStringLiteral(", line 2, column 99: Premature end of document.")},
        {"larger than a preset may be", QByteArray(PresetFile::kMaxFileSize + 1, ' '),
         missing + QStringLiteral(": %1 bytes, more than the %2 a preset file may have")
                       .arg(PresetFile::kMaxFileSize + 1)
                       .arg(PresetFile::kMaxFileSize)},
    };
    for (const Case& c : loads) {
        if (!c.contents.isNull()) {
            QFile f(missing);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.contents);
        }
        d.answer = missing;
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        w.form().btnLoadColors->click();
        EXPECT_EQ(boxes(capture.texts()), QStringList{QStringLiteral("Warning | Error during preset loading")})
            << c.what;
        // Under it, and in the log, what was wrong.
        EXPECT_TRUE(capture.texts().contains(QStringLiteral("preset not loaded: ") + c.detail))
            << c.what << "\n" << capture.texts().join(QLatin1Char('\n')).toStdString();
        unchanged();
    }

    // A save that cannot open its file, and one that fails while writing:
    // one box each, naming the file and the reason.
    {
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        d.answer = dir.filePath(QStringLiteral("missing.xml/inside"));
        w.form().btnSaveColors->click();
        EXPECT_EQ(boxes(capture.texts()),
                  QStringList{QStringLiteral("Warning | Error during preset saving\n%1: %2: Not a directory")
                                  .arg(dir.filePath(QStringLiteral("missing.xml/inside.xml")), missing)});
    }
    {
        static std::unique_ptr<QIODevice> broken;
        test_hooks::setPresetDeviceWrapper([](QIODevice*) -> QIODevice* {
            broken = std::make_unique<QFile>(QStringLiteral("/nonexistent/never-open"));
            return broken.get(); // not open: every write fails
        });
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        d.answer = dir.filePath(QStringLiteral("written.xml"));
        w.form().btnSaveColors->click();
        test_hooks::setPresetDeviceWrapper(nullptr);
        broken.reset();
        const QStringList seen = boxes(capture.texts());
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Warning | Error during preset saving\n") +
                                       dir.filePath(QStringLiteral("written.xml: "))))
            << seen[0].toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("written.xml"))));
    }
    unchanged();
}

// The save completes the typed name, and the question before a file is
// replaced is about the completed one: "old" where old.xml exists asks
// about old.xml; No asks for a name again (on the completed one) and keeps
// the file, Yes replaces it. A name whose file does not exist asks nothing.
TEST(PresetButtons, TheReplaceQuestionIsAboutTheFileWritten)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.xml"));
    const auto writeOld = [&old] {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("the old preset");
    };
    const auto oldBytes = [&old] {
        QFile f(old);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    writeOld();
    NamedWindow w;
    w.ui->readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("1/2/3")}, true);
    const QString question =
        QStringLiteral("Save current preset as | old.xml already exists.\nDo you want to replace it?");

    // No: the dialog again, starting on old.xml; cancelled there.
    {
        QStringList starts;
        FileDialogs().getSaveFileNameUnconfirmed = [&](QWidget*, const QString&, const QString& start,
                                                       const QString&) {
            starts << start;
            return starts.size() == 1 ? dir.filePath(QStringLiteral("old")) : QString();
        };
        qputenv("ILVEX_TEST_MODAL", "reject:5");
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        w.form().btnSaveColors->click();
        qputenv("ILVEX_TEST_MODAL", "accept:5");
        FileDialogs().getSaveFileNameUnconfirmed =
            Document::FileFormat::DefaultFileDialogs().getSaveFileNameUnconfirmed;
        EXPECT_EQ(boxes(capture.texts()), QStringList{question});
        ASSERT_EQ(starts.size(), 2);
        EXPECT_EQ(starts[1], old);
        EXPECT_EQ(oldBytes(), QByteArray("the old preset"));
    }
    // Yes: replaced.
    for (const char* typed : {"old", "old.", "old.xml"}) {
        writeOld();
        Dialogs d;
        d.answer = dir.filePath(QLatin1String(typed));
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        w.form().btnSaveColors->click();
        EXPECT_EQ(boxes(capture.texts()), QStringList{question}) << typed;
        EXPECT_TRUE(oldBytes().contains("1/2/3")) << typed;
    }
    // A new name: no question.
    {
        Dialogs d;
        d.answer = dir.filePath(QStringLiteral("new"));
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        w.form().btnSaveColors->click();
        EXPECT_TRUE(boxes(capture.texts()).isEmpty()) << boxes(capture.texts()).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("new.xml"))));
    }
}

// A save refused by the one safe save (a FIFO or a folder at the completed
// name, behind a link too) or by the system (a full disk, where the
// superuser can make one): one box, naming the file that would have been
// written and the reason, and no question before it; the node stays.
TEST(PresetButtons, ARefusedSaveIsOneBoxNamingTheFileAndTheReason)
{
    QTemporaryDir dir;
    const FilterTest::NodesThatAreNoFiles nodes(dir, QStringLiteral(".xml"));
    const QString &fifo = nodes.fifo, &folder = nodes.folder, &link = nodes.link;
    FilterTest::FullDisk full;
    struct Case {
        QString typed;
        QString path; // the file the box names
        QString reason;
    };
    std::vector<Case> cases = {
        {dir.filePath(QStringLiteral("fifo")), fifo,
         QStringLiteral("Is a FIFO, not a regular file: a save replaces only a regular file")},
        {dir.filePath(QStringLiteral("folder")), folder,
         QStringLiteral("Is a folder, not a regular file: a save replaces only a regular file")},
        {link, link, QStringLiteral("Is a FIFO, not a regular file: a save replaces only a regular file")},
    };
    if (full.mounted)
        cases.push_back({full.filePath(QStringLiteral("full")), full.filePath(QStringLiteral("full.xml")),
                         QString::fromLocal8Bit(std::strerror(ENOSPC))});
    else
        std::printf("no tmpfs for the full disk case (needs the superuser)\n");
    NamedWindow w;
    w.ui->readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("1/2/3")}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Dialogs d;
        d.answer = c.typed;
        TestSupport::MessageCapture capture({.type = QtWarningMsg, .forwardOthers = false});
        w.form().btnSaveColors->click();
        EXPECT_EQ(boxes(capture.texts()),
                  QStringList{QStringLiteral("Warning | Error during preset saving\n%1: %2").arg(c.path, c.reason)});
        EXPECT_TRUE(w.ui->isEnabled());
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile() && !QFileInfo(fifo).isDir());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    if (full.mounted) {
        EXPECT_EQ(QDir(full.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("filler")});
    }
}

} // namespace
