/*
 * Checks how folders are derived from the environment and how files in them are found, listed and
 * created. A shared fixture points the home at a fresh temporary folder and swaps the system log
 * folder for one inside it, then asks Locations to detect again. Detection results outlive a
 * change of environment, so a test that sets a layout or base-directory variable must call
 * redetect() before it queries. Tests that need files in the installed folders first move the
 * layout into the temporary folder with useAppImage(), while the pure path checks use roots such
 * as /opt/app that nobody has to create.
 */
#include "kernel/Locations.h"
#include "kernel/ProductInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

using namespace Ilvex;

namespace {

// Any of these inherited from the session could change the detected layout, for example when the
// tests themselves run inside a container. They are cleared before each test and again before each
// case of the layout table.
const char* const kLayoutVariables[] = {"APPDIR", "container", "FLATPAK_ID", "FLATPAK_SANDBOX_DIR", "SNAP"};
const char* const kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME"};

// Every test runs with HOME and the XDG folders in a temporary folder and with
// none of the layout variables set; the environment is put back afterwards.
class LocationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp, and the test body is then skipped; TearDown still runs,
        // so it must cope with a partly filled saved_.
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.path() + "/home";
        ASSERT_TRUE(QDir().mkpath(home_));
        // The comma makes both calls one loop body. The save has to come first, since after
        // unsetenv the original value is gone.
        for (const char* name : kLayoutVariables)
            save(name), ::unsetenv(name);
        for (const char* name : kHomeVariables)
            save(name);
        set("HOME", home_);
        set("XDG_CONFIG_HOME", home_ + "/.config");
        set("XDG_DATA_HOME", home_ + "/.local/share");
        set("XDG_CACHE_HOME", home_ + "/.cache");
        ::unsetenv("XDG_STATE_HOME");
        // The system's log folder as root has it, whoever runs the test: the
        // user's own, which no one else may write.
        systemLog_ = tmp_.path() + "/var-log/ILVEX";
        ASSERT_TRUE(QDir().mkpath(systemLog_));
        // The mode is set explicitly because mkpath depends on the umask: with umask 002 the
        // folder would come out group-writable, and a folder that others may write is not taken as
        // the log folder, so the Log checks would fail.
        ASSERT_TRUE(QFile::setPermissions(systemLog_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                          | QFile::ExeOther));
        Locations::Testing::setSystemLogFolder(systemLog_);
        // Comes last, so that whatever is detected from here on sees the temporary home, the
        // cleared layout variables and the replaced log folder.
        Locations::Testing::reset();
    }

    void TearDown() override
    {
        Locations::Testing::setSystemLogFolder(QString());
        for (const auto& [name, value] : saved_) {
            // An empty optional means the variable was not set at all. A variable that was set to
            // an empty string is stored as a value and comes back as empty, not as unset.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // Runs after the environment is back, so that nothing derived from the temporary folder
        // stays behind for the next test in the same process.
        Locations::Testing::reset();
    }

    // Must run once per name and before the name is changed: a second call would overwrite the
    // original value with the test's own.
    void save(const char* name)
    {
        // The pointer refers to the environment itself and may become stale with the next setenv
        // or unsetenv, hence the copy into a std::string.
        const char* v = std::getenv(name);
        saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }

    static void set(const char* name, const QString& value)
    {
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    }

    // Re-runs the detection under the current environment; returns what it
    // wrote to standard output.
    static std::string redetect()
    {
        ::testing::internal::CaptureStdout();
        Locations::Testing::reset();
        return ::testing::internal::GetCapturedStdout();
    }

    // An AppImage rooted in the temporary folder: every folder of the layout
    // lies below it, so tests may create files anywhere in it.
    void useAppImage()
    {
        set("APPDIR", appDir());
        redetect();
    }

    QString appDir() const { return tmp_.path() + "/app"; }

    // Creates missing parent folders, then an empty file; an existing file would be truncated. The
    // ASSERTs return from this helper only, so the calling test carries on after a failure here.
    static void touch(const QString& path)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    // Removes its folder with everything in it when the fixture is destroyed, which is after
    // TearDown. Each test gets its own fixture object and so starts with an empty folder.
    QTemporaryDir tmp_;
    QString home_;
    QString systemLog_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// For results whose order is not under test. QString compares by code unit, so capitals sort
// before small letters: "X.ICC" comes before "a.icc".
std::vector<QString> sorted(std::vector<QString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(LocationsTest, InstallLayoutFollowsTheEnvironment)
{
    // The three roots probe a limit of 1023 characters for the prefix. A root of 1019 plus the 4
    // of "/usr" makes exactly 1023 and fits; a root of 1020 would make 1024, so it is expected
    // back without "/usr"; one of 1100 is expected cut to its first 1023.
    const std::string longRoot(1100, 'r');
    const std::string root1019 = "/" + std::string(1018, 'a');
    const std::string root1020 = "/" + std::string(1019, 'a');
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> env;
        // Whether the program counts as living under its own root. A snap does not: it is expected
        // to use plain /usr like a system install.
        bool appRoot;
        std::string prefix;
    };
    const Case cases[] = {
        {"nothing set", {}, false, "/usr"},
        {"AppImage", {{"APPDIR", "/opt/app"}}, true, "/opt/app/usr"},
        {"AppImage wins over flatpak", {{"APPDIR", "/opt/app"}, {"FLATPAK_ID", "org.x.Y"}}, true,
         "/opt/app/usr"},
        {"flatpak id", {{"FLATPAK_ID", "org.x.Y"}}, true, "/app"},
        {"flatpak container", {{"container", "flatpak"}}, true, "/app"},
        {"flatpak sandbox", {{"FLATPAK_SANDBOX_DIR", "/sandbox"}}, true, "/app"},
        {"other container", {{"container", "docker"}}, false, "/usr"},
        {"snap", {{"SNAP", "/snap/x/1"}}, false, "/usr"},
        {"root that just fits /usr", {{"APPDIR", root1019}}, true, root1019 + "/usr"},
        {"root too long for /usr", {{"APPDIR", root1020}}, true, root1020},
        {"root cut to 1023", {{"APPDIR", longRoot}}, true, longRoot.substr(0, 1023)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variables of the case before would otherwise leak in: a leftover APPDIR wins over
        // the flatpak variables and would decide the following cases.
        for (const char* name : kLayoutVariables)
            ::unsetenv(name);
        for (const auto& [name, value] : c.env)
            ::setenv(name, value.c_str(), 1);
        // The detection writes nothing on standard output, an AppImage's
        // root and a snap included: a program's output is its own.
        EXPECT_EQ(redetect(), "");

        const QString prefix = QString::fromStdString(c.prefix);
        EXPECT_EQ(Locations::installPrefix(), prefix);
        EXPECT_EQ(Locations::hasAppRoot(), c.appRoot);
        EXPECT_EQ(DetectInstallPrefix(), c.appRoot);
        // The detection runs once: asking again writes nothing more.
        ::testing::internal::CaptureStdout();
        Locations::installPrefix();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

        // The installed folders hang directly off the prefix, so "/app" gives
        // "/app/share/ILVEX/Velistrom", and a root too long for "/usr" has "share" right below it.
        EXPECT_EQ(Locations::dirs(Locations::InstalledData), std::vector<QString>{prefix + "/share/ILVEX/Velistrom"});
        EXPECT_EQ(Locations::dirs(Locations::Binaries), std::vector<QString>{prefix + "/libexec/ILVEX"});
        // With an application root the log goes into the home; without one it goes to the system
        // folder, which SetUp made writable by this user alone.
        EXPECT_EQ(Locations::dirs(Locations::Log),
                  std::vector<QString>{c.appRoot ? home_ + "/.local/log/ILVEX" : systemLog_});
        EXPECT_EQ(Locations::dirs(Locations::CommonDoc),
                  std::vector<QString>{c.appRoot ? home_ + "/.local/var/ILVEX" : "/var/lib/ILVEX"});
    }
}

TEST_F(LocationsTest, FoldersOfEveryKindInAnAppImage)
{
    ::setenv("APPDIR", "/opt/app", 1);
    redetect();
    const QString h = home_;
    const QString inst = "/opt/app/usr/share/ILVEX/Velistrom";
    const QString user = h + "/.local/share/ILVEX/Velistrom";
    const QString common = h + "/.local/var/ILVEX";
    using V = std::vector<QString>;
    // The order inside each list is part of the check, because searches go through the folders
    // from first to last: where a kind has both, the user's folder stands before the installed
    // one.
    const std::pair<Locations::Kind, V> table[] = {
        {Locations::InstalledData, V{inst}},
        {Locations::UserData, V{user}},
        {Locations::CommonData, V{common, inst}},
        {Locations::CommonDoc, V{common}},
        {Locations::Log, V{h + "/.local/log/ILVEX"}},
        {Locations::Binaries, V{"/opt/app/usr/libexec/ILVEX"}},
        {Locations::Help, V{inst + "/Help"}},
        {Locations::Config, V{h + "/.config/ILVEX", "/etc/xdg/ILVEX"}},
        {Locations::NN, V{"/opt/app/usr/share/ILVEX/nn"}},
        {Locations::Cache, V{h + "/.cache/ILVEX/Velistrom"}},
        {Locations::Textures, V{inst}},
        {Locations::Presets, V{user + "/Presets", inst + "/Presets"}},
        {Locations::UserPresets, V{user + "/Presets"}},
        {Locations::IlvexPresets, V{inst + "/Presets"}},
        {Locations::FramePacks, V{user, inst}},
        {Locations::IlvexActions, V{inst + "/Presets/Actions"}},
        {Locations::UserActions, V{user + "/Actions"}},
        {Locations::Plugins, V{"/opt/app/usr/libexec/ILVEX/plugins"}},
        {Locations::ColorProfiles, V{h + "/.color/icc", "/usr/share/color/icc"}},
        {Locations::UserDesktop, V{h + "/Desktop"}},
        {Locations::UserDocuments, V{h + "/Documents"}},
        {Locations::UserDownloads, V{h + "/Downloads"}},
    };
    for (const auto& [kind, expected] : table)
        EXPECT_EQ(Locations::dirs(kind), expected) << Locations::kindName(kind).toStdString();
}

// The user's data, cache and configuration follow the base-directory
// variables; an empty or relative value falls back to the folder in the home.
TEST_F(LocationsTest, UserFoldersFollowTheBaseDirectoryVariables)
{
    const QString elsewhere = tmp_.path() + "/elsewhere";
    struct Case {
        const char* name;
        // An engaged optional holding an empty QString sets the variable to an empty value, which
        // is a different case from nullopt, where the variable is removed. Both must end in the
        // home's default folder.
        std::optional<QString> data, cache, config; // unset when empty optional
        QString userData, cacheDir, configDir;
    };
    const QString h = home_;
    const Case cases[] = {
        {"absolute", elsewhere + "/data", elsewhere + "/cache", elsewhere + "/config",
         elsewhere + "/data/ILVEX/Velistrom", elsewhere + "/cache/ILVEX/Velistrom", elsewhere + "/config/ILVEX"},
        {"trailing slashes", elsewhere + "/data/", elsewhere + "/cache//", elsewhere + "/config/",
         elsewhere + "/data/ILVEX/Velistrom", elsewhere + "/cache/ILVEX/Velistrom", elsewhere + "/config/ILVEX"},
        {"unset", std::nullopt, std::nullopt, std::nullopt,
         h + "/.local/share/ILVEX/Velistrom", h + "/.cache/ILVEX/Velistrom", h + "/.config/ILVEX"},
        {"empty", QString(), QString(), QString(),
         h + "/.local/share/ILVEX/Velistrom", h + "/.cache/ILVEX/Velistrom", h + "/.config/ILVEX"},
        {"relative", QString("data"), QString("cache"), QString("config"),
         h + "/.local/share/ILVEX/Velistrom", h + "/.cache/ILVEX/Velistrom", h + "/.config/ILVEX"},
    };
    // Needs no capture because set() is a static member of the fixture. Each case applies all
    // three variables, set or unset, so nothing carries over from the case before.
    const auto apply = [](const char* variable, const std::optional<QString>& value) {
        if (value)
            set(variable, *value);
        else
            ::unsetenv(variable);
    };
    for (const Case& c : cases) {
        apply("XDG_DATA_HOME", c.data);
        apply("XDG_CACHE_HOME", c.cache);
        apply("XDG_CONFIG_HOME", c.config);
        redetect();
        EXPECT_EQ(Locations::dirs(Locations::UserData), std::vector<QString>{c.userData}) << c.name;
        // The user's presets must move along with the data folder, as they lie below it. In the
        // Config check, /etc/xdg/ILVEX stays second whatever the user's variable says.
        EXPECT_EQ(Locations::dirs(Locations::UserPresets), std::vector<QString>{c.userData + "/Presets"}) << c.name;
        EXPECT_EQ(Locations::dirs(Locations::Cache), std::vector<QString>{c.cacheDir}) << c.name;
        EXPECT_EQ(Locations::dirs(Locations::Config), (std::vector<QString>{c.configDir, "/etc/xdg/ILVEX"})) << c.name;
    }
}

TEST_F(LocationsTest, FlatpakAndSystemFolders)
{
    ::setenv("FLATPAK_ID", "org.x.Y", 1);
    redetect();
    EXPECT_EQ(Locations::dirs(Locations::Binaries), std::vector<QString>{"/app/libexec/ILVEX"});
    EXPECT_EQ(Locations::dirs(Locations::NN), std::vector<QString>{"/app/share/ILVEX/nn"});

    ::unsetenv("FLATPAK_ID");
    // Without this the flatpak layout detected above would still be in use, although its variable
    // is gone.
    redetect();
    EXPECT_EQ(Locations::dirs(Locations::CommonData),
              (std::vector<QString>{"/var/lib/ILVEX", "/usr/share/ILVEX/Velistrom"}));
    EXPECT_EQ(Locations::dirs(Locations::Cache), std::vector<QString>{home_ + "/.cache/ILVEX/Velistrom"});
}

TEST_F(LocationsTest, UnknownKindsAndReadOnlyKindsAreRefused)
{
    for (int value : {5, 23, -1, 1000}) {
        try {
            Locations::dirs(static_cast<Locations::Kind>(value));
            // Reached only when the call did not throw. An exception of another type is not caught
            // here, and GoogleTest reports it as a failure of the test.
            ADD_FAILURE() << "no exception for " << value;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unexpected Location::dirs() parameter: ");
        }
    }
    const std::pair<Locations::Kind, const char*> readOnly[] = {
        {Locations::InstalledData, "Locations::writable(InstalledData) called; it's RO"},
        {Locations::Binaries, "Locations::writable(Binaries) called; it's RO"},
    };
    // These kinds raise std::logic_error, whereas unknown kinds and refused duplicate policies
    // raise std::runtime_error; neither type derives from the other, so the catch clauses are not
    // interchangeable.
    for (const auto& [kind, text] : readOnly) {
        try {
            Locations::writable(kind);
            ADD_FAILURE() << "no exception for " << text;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
}

TEST_F(LocationsTest, WritableCreatesTheFirstFolder)
{
    useAppImage();
    const QString presets = Locations::writable(Locations::Presets);
    EXPECT_EQ(presets, home_ + "/.local/share/ILVEX/Velistrom/Presets");
    EXPECT_TRUE(QFileInfo(presets).isDir());
    // Presets has two folders, and only the first, the user's, may be created; the installed one
    // must stay untouched.
    EXPECT_FALSE(QFileInfo::exists(appDir() + "/usr/share/ILVEX/Velistrom/Presets"));

    // A file in the way: the path still comes back, the caller's own file
    // operation is what fails.
    touch(home_ + "/.cache");
    EXPECT_EQ(Locations::writable(Locations::Cache), home_ + "/.cache/ILVEX/Velistrom");
    EXPECT_FALSE(QFileInfo(home_ + "/.cache/ILVEX").exists());
}

TEST_F(LocationsTest, JoinAndEnsurePath)
{
    // Exactly one slash ends up between the parts, and none is added after an empty folder, which
    // keeps "a" relative. An empty name still gets the slash: "x" and "" give "x/".
    const std::tuple<QString, QString, QString> joins[] = {
        {"", "a", "a"}, {"/x/", "a", "/x/a"}, {"/x", "a", "/x/a"}, {"/", "a", "/a"}, {"x", "", "x/"},
    };
    for (const auto& [folder, name, expected] : joins)
        EXPECT_EQ(Locations::join(folder, name), expected) << folder.toStdString() << " + " << name.toStdString();

    const QString deep = tmp_.path() + "/e/f/g";
    EXPECT_EQ(Locations::ensurePath(deep), deep);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    const QString file = tmp_.path() + "/plain";
    touch(file);
    // A plain file already at the path is neither replaced nor reported; the path comes back as it
    // was given.
    EXPECT_EQ(Locations::ensurePath(file), file);
    EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST_F(LocationsTest, FindAndLocateWalkTheFoldersInOrder)
{
    useAppImage();
    const QString userPresets = home_ + "/.local/share/ILVEX/Velistrom/Presets";
    const QString instPresets = appDir() + "/usr/share/ILVEX/Velistrom/Presets";

    // When the file exists nowhere, find() returns an empty string, while locate() answers with
    // the path in the kind's first folder, ready for creating it.
    EXPECT_EQ(Locations::find(Locations::Presets, "curves.presets"), QString());
    EXPECT_EQ(Locations::locate(Locations::UserPresets, "curves.presets"), userPresets + "/curves.presets");
    EXPECT_EQ(Locations::locate(Locations::Presets, "curves.presets"), userPresets + "/curves.presets");

    touch(instPresets + "/curves.presets");
    EXPECT_EQ(Locations::find(Locations::Presets, "curves.presets"), instPresets + "/curves.presets");
    // Now that the installed copy exists, locate() prefers it to the path in the first folder that
    // does not exist. Once the user's copy is added below, that one wins.
    EXPECT_EQ(Locations::locate(Locations::Presets, "curves.presets"), instPresets + "/curves.presets");
    touch(userPresets + "/curves.presets");
    EXPECT_EQ(Locations::find(Locations::Presets, "curves.presets"), userPresets + "/curves.presets");

    // Folders count as found too.
    ASSERT_TRUE(QDir().mkpath(instPresets + "/Actions"));
    EXPECT_EQ(Locations::find(Locations::Presets, "Actions"), instPresets + "/Actions");
}

TEST_F(LocationsTest, PatternListing)
{
    const QString f = tmp_.path() + "/scan";
    for (const char* name : {"a.icc", "b.ICM", "X.ICC", "c.txt", ".hidden.icc", "Profiles/p.icc", "Profiles/q.icm",
                             "z.cube", "sub/y.cube", "sub/deep/z.cube", ".hid/h.cube", "Profiles/.h/p.icc"})
        touch(f + "/" + name);
    // A link back up the tree must not send "**" round in circles.
    ASSERT_EQ(::symlink(QFile::encodeName(f).constData(), QFile::encodeName(f + "/sub/loop").constData()), 0);

    using V = std::vector<QString>;
    const std::tuple<std::wstring, V> cases[] = {
        {L"*.icc;*.icm", V{"X.ICC", "a.icc", "b.ICM"}},
        {L"*.icc", V{"X.ICC", "a.icc"}},
        {L"*.icc,,;;*.txt", V{"X.ICC", "a.icc", "c.txt"}},
        {L"Profiles/*.icc", V{"Profiles/p.icc"}},
        {L"/Profiles/*.icc", V{"Profiles/p.icc"}},
        {L"//Profiles//*.icc", V{"Profiles/p.icc"}},
        {L"prof*/Q.*", V{"Profiles/q.icm"}},
        {L"**/*.cube", V{"sub/deep/z.cube", "sub/y.cube", "z.cube"}},
        {L"**/*.icc", V{"Profiles/p.icc", "X.ICC", "a.icc"}},
        {L"[ab].*", V{"a.icc", "b.ICM"}},
        {L"?.txt", V{"c.txt"}},
        {L"missing/*.icc", V{}},
        {L"", V{}},
        {L";,", V{}},
    };
    for (const auto& [patterns, names] : cases) {
        V expected;
        for (const QString& n : names)
            expected.push_back(f + "/" + n);
        EXPECT_EQ(sorted(Locations::entriesIn(f, patterns, Locations::KeepAll)), expected)
            << QString::fromStdWString(patterns).toStdString();
    }

    // KeepFirst keeps the first "z.cube": the folder itself is scanned before
    // the folders below it.
    EXPECT_EQ(Locations::entriesIn(f, L"**/z.cube", Locations::KeepFirst), V{f + "/z.cube"});
    // The same file reached by two patterns is listed once.
    EXPECT_EQ(Locations::entriesIn(f, L"*.txt;c.*", Locations::KeepAll), V{f + "/c.txt"});
    EXPECT_EQ(Locations::entriesIn(tmp_.path() + "/nowhere", L"*", Locations::KeepAll), V{});
}

TEST_F(LocationsTest, DuplicatesPolicy)
{
    using V = std::vector<QString>;
    // KeepAll still drops repeats of the same full path; what it keeps are equal file names in
    // different folders.
    EXPECT_EQ(Locations::applyDuplicates(V{"/p", "/p", "/p"}, Locations::KeepAll), V{"/p"});
    EXPECT_EQ(Locations::applyDuplicates(V{"/a/x", "/b/x", "/a/y", "/a/x"}, Locations::KeepAll),
              (V{"/a/x", "/b/x", "/a/y"}));
    // KeepFirst compares file names with case: "/b/x" goes because "/a/x" came earlier, but "/b/X"
    // stays.
    EXPECT_EQ(Locations::applyDuplicates(V{"/a/x", "/b/x", "/a/y", "/b/X"}, Locations::KeepFirst),
              (V{"/a/x", "/a/y", "/b/X"}));

    const std::pair<int, const char*> refused[] = {
        {Locations::KeepNewer, "Duplicates::KeepNewer -- not implemented yet"},
        {3, "Unexpected Locations::Duplicates value"},
        {-1, "Unexpected Locations::Duplicates value"},
    };
    for (const auto& [policy, text] : refused) {
        try {
            // A single path has no duplicates to resolve, so this also shows that the policy is
            // checked regardless of the list's contents.
            Locations::applyDuplicates(V{"/p"}, static_cast<Locations::Duplicates>(policy));
            ADD_FAILURE() << "no exception for " << policy;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
}

TEST_F(LocationsTest, EntriesAcrossFoldersPreferTheUsersFile)
{
    useAppImage();
    const QString userPresets = home_ + "/.local/share/ILVEX/Velistrom/Presets";
    const QString instPresets = appDir() + "/usr/share/ILVEX/Velistrom/Presets";
    touch(userPresets + "/a.presets");
    touch(instPresets + "/a.presets");
    touch(instPresets + "/b.presets");

    using V = std::vector<QString>;
    // Compared unsorted on purpose: the user's folder is scanned first, so its "a.presets" hides
    // the installed one, and "b.presets" follows from the installed folder.
    EXPECT_EQ(Locations::entries(Locations::Presets, L"*.presets", Locations::KeepFirst),
              (V{userPresets + "/a.presets", instPresets + "/b.presets"}));
    // This goes through the overload that takes a QString pattern. After sorting, the installed
    // paths come first because "/app" sorts before "/home".
    EXPECT_EQ(sorted(Locations::entries(Locations::Presets, QStringLiteral("*.presets"), Locations::KeepAll)),
              (V{instPresets + "/a.presets", instPresets + "/b.presets", userPresets + "/a.presets"}));
    EXPECT_THROW(Locations::entries(Locations::Presets, L"*.presets", Locations::KeepNewer), std::runtime_error);
}

} // namespace
