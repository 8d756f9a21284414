// The profile registry without a display: built-in and working profiles, the
// user's profile folder and external list, look-up rules, replacement and
// its signal, settings, and the screen profiles of a platform without X11.

#include "RegistryTestSupport.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/NativeScreen.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/SettingsXML.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using CMM::cProfile;
using RegistryTest::grayProfile;
using RegistryTest::iccBytes;
using RegistryTest::rgbProfile;
using RegistryTest::writeFile;

namespace {

// Static initialisation builds the sandbox before main, so it exists when
// RegistryEnvironment::SetUp writes its files. SetUp lays down profiles and settings and then asks
// for the registry, whose first use reads them. The tests share that one registry and do not take
// entries out again, so those that register profiles use descriptions of their own. Outcomes show
// in return values, ProfileChanged signals, captured messages and boxes. RegistrySettings tests
// rewrite the settings and restore them afterwards.
RegistryTest::Sandbox sandbox("offscreen");

QString presetsDir()
{
    return Locations::dirs(Locations::UserPresets).front();
}

struct RecordedBox {
    QString title;
    QString text;
};
// Filled by the hook that SetUp installs and emptied before each fixture test, so a test counts
// only its own messages.
std::vector<RecordedBox> boxes;

// One application and one registry for the whole program, as in the
// process: files and settings are in place before the first use.
class RegistryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            // Written and synced to storage before the application object exists, under the same
            // application name, so the value is there from its start.
            QSettings pre(QSettings::UserScope, "ILVEX", "RegistryTest");
            pre.setValue("NoInternet", true);
            pre.sync();
        }
        static int argc = 1;
        static char arg0[] = "cmm_registry_test";
        static char* argv[] = {arg0, nullptr};
        app = std::make_unique<IlvexApplication>(argc, argv, "RegistryTest");
        RegistryTest::startCapture();
        SetProfileMessageHook([](const QString& title, const QString& text) { boxes.push_back({title, text}); });

        const QString profiles = presetsDir() + "/Profiles/";
        ASSERT_TRUE(writeFile(profiles + "alpha.icc", iccBytes(rgbProfile("Alpha Monitor"))));
        ASSERT_TRUE(writeFile(profiles + "gray.icc", iccBytes(grayProfile("Gray Press"))));
        ASSERT_TRUE(writeFile(profiles + "broken.icc", "not a profile at all"));
        // Right contents, wrong extension: a loadable profile that only its file name keeps out.
        ASSERT_TRUE(writeFile(profiles + "notes.txt", iccBytes(rgbProfile("Not A Profile File"))));
        const QString external = sandbox.path("/files/external.icc");
        ASSERT_TRUE(writeFile(external, iccBytes(rgbProfile("External Monitor"))));
        {
            SettingsXML list(profiles + "external.db", false);
            list.setValue("profiles/first", external);
            list.setValue("profiles/gone", sandbox.path("/files/missing.icc"));
            list.sync();
            ASSERT_EQ(list.status(), 0);
        }
        {
            QFile list(profiles + "external.db");
            ASSERT_TRUE(list.open(QIODevice::ReadOnly));
            // The raw bytes are kept to show later that importing did not rewrite the list.
            externalList = list.readAll();
        }

        SettingsGroupRW working(app->settingsGroup("Profiles/Working"));
        SettingsGroupRW rgb(working, "ColorSpace_RGB");
        // The prefix tells where an entry came from: + for the user folder, : for the external
        // list, * for built-in ones. This key becomes valid only once alpha.icc has been imported,
        // so the folder must be read before the working names are settled.
        rgb.setValue("Key", "+Alpha Monitor");
        rgb.setValue("Action", "ConvertToWorking");
        SettingsGroupRW gray(working, "ColorSpace_Gray");
        // No such profile is registered. The key must be dropped while the Action beside it still
        // counts; the two are judged separately.
        gray.setValue("Key", "+Unregistered Profile");
        gray.setValue("Action", "ConvertToWorking");
        // LAB has no slot and the next group names no colour space at all; both must be passed
        // over without disturbing the others.
        SettingsGroupRW(working, "ColorSpace_LAB").setValue("Key", "*sRGB");
        SettingsGroupRW(working, "ColorSpace_Bogus").setValue("Key", "*sRGB");
        working.setValue("Ask", "Missing|MismatchesInGroup");
        app->settingsGroup("Profiles").setValue("LastDir", "/some/where");
        SettingsGroupRW xform(app->settingsGroup("Profiles/XFrom"));
        // Together these give intent 2 and flags 16 | 256 = 272, with bit 4 off because UseBBC is
        // false.
        xform.setValue("Intent", "icSaturation");
        xform.setValue("UseBBC", false);
        xform.setValue("PreserveBlack", 16);
        xform.setValue("Precalc", 256);

        // Taken in two steps, covering application start and the registry's first use. They are
        // stored here because the fixture discards captured messages before each test.
        firstUseMessages = RegistryTest::takeCaptured();
        registry = cManagerCMM_Profile::Instance();
        firstUseMessages += RegistryTest::takeCaptured();
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<IlvexApplication> app;
    static inline cManagerCMM_Profile* registry = nullptr;
    static inline QStringList firstUseMessages;
    static inline QByteArray externalList;
};

// gtest takes ownership and returns the base pointer; the cast brings back the type through which
// RegistrySettings reaches app.
RegistryEnvironment* env =
    static_cast<RegistryEnvironment*>(::testing::AddGlobalTestEnvironment(new RegistryEnvironment));

cManagerCMM_Profile& reg()
{
    return *RegistryEnvironment::registry;
}

class RegistryTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistryTest::takeCaptured();
        boxes.clear();
    }
};

using Registry = RegistryTestBase;

TEST_F(Registry, InstanceIsOneObjectAndOwnsTheCache)
{
    EXPECT_EQ(cManagerCMM_Profile::Instance(), &reg());
    ASSERT_NE(reg().GetXFormManager(), nullptr);
}

TEST_F(Registry, BuiltInProfilesAreRegisteredWithTheirDescriptions)
{
    for (const char* name : {"*XYZ", "*sRGB", "*CMYK", "*Lab", "*LabD65", "*Gray_1.8", "*Gray_2.2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(reg().Contains(name));
        EXPECT_TRUE(reg().GetProfile(name));
    }
    EXPECT_EQ(reg().GetProfile("*Gray_1.8")->GetDescription(), "Gray Gamma 1.8");
    EXPECT_EQ(reg().GetProfile("*Gray_2.2")->GetDescription(), "Gray Gamma 2.2");
    EXPECT_EQ(reg().GetProfile("*sRGB")->colorSpace, CMM::SigOf("RGB "));
    EXPECT_EQ(reg().GetProfile("*CMYK")->colorSpace, CMM::SigOf("CMYK"));
    EXPECT_EQ(reg().GetProfile("*Gray_2.2")->colorSpace, CMM::SigOf("GRAY"));

    // The two Lab identities differ in their white: D50 and 6504 K daylight.
    const CMM::sCIEXYZ lab = reg().GetProfile("*Lab")->mediaWhite;
    const CMM::sCIEXYZ labD65 = reg().GetProfile("*LabD65")->mediaWhite;
    // The two whites are told apart mostly by Z: 1.0888 - 0.8249 is about 0.26, far beyond the
    // tolerances, so swapped profiles would fail.
    EXPECT_NEAR(lab.X, 0.9642, 2e-3);
    EXPECT_NEAR(lab.Z, 0.8249, 2e-3);
    EXPECT_NEAR(labD65.X, 0.9504, 3e-3);
    EXPECT_NEAR(labD65.Z, 1.0888, 3e-3);
}

TEST_F(Registry, EveryScreenWithoutX11GetsTheSRGBProfile)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    // Comparing pointers shows that the screen entries share the sRGB object rather than hold
    // copies.
    for (int i = 0; i < screens.size(); ++i)
        EXPECT_EQ(reg().GetProfile(QStringLiteral("*SCREEN%1").arg(i)), reg().GetProfile("*sRGB"));
    EXPECT_EQ(NativeScreenDisplay(screens.front()), nullptr);
}

TEST_F(Registry, UserFolderAndExternalListAreImported)
{
    EXPECT_TRUE(reg().Contains("+Alpha Monitor"));
    EXPECT_TRUE(reg().Contains("+Gray Press"));
    EXPECT_TRUE(reg().Contains(":External Monitor"));
    EXPECT_FALSE(reg().Contains("+Not A Profile File")); // only *.icc files
    EXPECT_FALSE(reg().Contains("+External Monitor"));
    // The broken file is reported; the missing list entry is skipped quietly.
    const QString broken = presetsDir() + "/Profiles/broken.icc";
    // QStringList::contains compares whole strings, so the text must match the message exactly,
    // with the path running straight into "not found" and the line end included.
    EXPECT_TRUE(RegistryEnvironment::firstUseMessages.contains("Profile: " + broken + "not found\n"))
        << RegistryEnvironment::firstUseMessages.join("|").toStdString();
    for (const QString& m : RegistryEnvironment::firstUseMessages)
        EXPECT_FALSE(m.contains("missing.icc")) << m.toStdString();
    // The list is only read.
    QFile list(presetsDir() + "/Profiles/external.db");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), RegistryEnvironment::externalList);
}

TEST_F(Registry, WorkingNamesComeFromSettingsWhenRegistered)
{
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_RGB), "+Alpha Monitor");
    // Indexed has no slot of its own and answers with the RGB one.
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_Indexed), "+Alpha Monitor");
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_CMYK), "*CMYK");
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_Gray), "*Gray_2.2"); // unregistered key ignored
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_LAB), "*LabD65");    // no slot
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_Unknown), "");
    EXPECT_EQ(reg().WorkingProfileName(6), "");
    EXPECT_EQ(reg().EmbeddedProfileAction(ColorSpace_RGB), cManagerCMM_Profile::ConvertToWorking);
    EXPECT_EQ(reg().EmbeddedProfileAction(ColorSpace_Gray), cManagerCMM_Profile::ConvertToWorking);
    EXPECT_EQ(reg().EmbeddedProfileAction(ColorSpace_CMYK), cManagerCMM_Profile::PreserveEmbedded);
    EXPECT_EQ(reg().AskFlags(), cManagerCMM_Profile::Missing | cManagerCMM_Profile::MismatchesInGroup);
    EXPECT_EQ(reg().LastDir(), "/some/where");

    cManagerCMM_XForm* cache = reg().GetXFormManager();
    EXPECT_EQ(cache->DefaultIntent(), 2);
    EXPECT_EQ(cache->DefaultFlags(), 16 | 256); // black-point compensation switched off
    EXPECT_EQ(cache->DefaultProofProfile(), cProfile::ptr_t());
    EXPECT_EQ(cache->DefaultProofIntent(), 3);
}

TEST_F(Registry, DefaultProfileNames)
{
    // A static function, independent of settings: RGB gives *sRGB here although the working
    // profile is +Alpha Monitor. Numbers without a default give an empty name.
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(ColorSpace_Gray), "*Gray_2.2");
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(ColorSpace_RGB), "*sRGB");
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(ColorSpace_Indexed), "*sRGB");
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(ColorSpace_CMYK), "*CMYK");
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(ColorSpace_LAB), "*LabD65");
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(0), "");
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(6), "");
}

TEST_F(Registry, LookUpRules)
{
    const cProfile::ptr_t screen0 = reg().GetProfile("*SCREEN0");
    ASSERT_TRUE(screen0);
    // A screen number without an entry, and the name without a number, fall back to screen 0 and
    // log nothing.
    EXPECT_EQ(reg().GetProfile("*SCREEN3"), screen0);
    EXPECT_EQ(reg().GetProfile("*SCREEN"), screen0);
    EXPECT_TRUE(RegistryTest::takeCaptured().isEmpty());

    EXPECT_FALSE(reg().GetProfile(""));
    EXPECT_FALSE(reg().Contains(""));
    EXPECT_TRUE(RegistryTest::takeCaptured().isEmpty());

    EXPECT_FALSE(reg().GetProfile("*Nothing"));
    EXPECT_EQ(RegistryTest::takeCaptured(), QStringList{"Profile: *Nothingnot found\n"});

    // "~": the external entry first, else "-" and "*" entries by description;
    // "+" entries are not searched, and a miss is quiet.
    EXPECT_EQ(reg().GetProfile("~External Monitor"), reg().GetProfile(":External Monitor"));
    EXPECT_EQ(reg().GetProfile("~Gray Gamma 1.8"), reg().GetProfile("*Gray_1.8"));
    EXPECT_FALSE(reg().GetProfile("~Alpha Monitor"));
    EXPECT_FALSE(reg().GetProfile("~No Such Description"));
    EXPECT_TRUE(RegistryTest::takeCaptured().isEmpty());

    // Of two "-"/"*" entries with one description, the first in name order.
    const cProfile::ptr_t a = rgbProfile("Twin Description");
    const cProfile::ptr_t b = rgbProfile("Twin Description");
    // b is registered first, so a look-up in insertion order would return it; name order puts
    // "-twin a" ahead.
    reg().SetProfile("-twin b", b);
    reg().SetProfile("-twin a", a);
    EXPECT_EQ(reg().GetProfile("~Twin Description"), a);
}

// Three calls on one name: new entry, same object, other object. Only the last changes the
// profile, and its signal carries the new profile first and the old one second.
TEST_F(Registry, SetProfileReplacesAndAnnounces)
{
    QSignalSpy spy(&reg(), &cManagerCMM_Profile::ProfileChanged);
    const cProfile::ptr_t first = rgbProfile("Set First");
    const cProfile::ptr_t second = rgbProfile("Set Second");

    reg().SetProfile("-set test", first);
    EXPECT_EQ(spy.count(), 0); // a new name announces nothing
    reg().SetProfile("-set test", first);
    EXPECT_EQ(spy.count(), 0); // the same object: nothing
    reg().SetProfile("-set test", second);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<cProfile::ptr_t>(), second);
    EXPECT_EQ(spy.at(0).at(1).value<cProfile::ptr_t>(), first);
    EXPECT_EQ(reg().GetProfile("-set test"), second);
}

TEST_F(Registry, ImportReplacesByDescriptionAndIgnoresTheSamePath)
{
    const QString one = sandbox.path("/files/import-one.icc");
    const QString two = sandbox.path("/files/import-two.icc");
    // Both files carry one description. An entry's name is prefix plus description, so both lead
    // to +Import Twin and only the path tells them apart.
    ASSERT_TRUE(writeFile(one, iccBytes(rgbProfile("Import Twin"))));
    ASSERT_TRUE(writeFile(two, iccBytes(rgbProfile("Import Twin"))));
    QSignalSpy spy(&reg(), &cManagerCMM_Profile::ProfileChanged);

    EXPECT_EQ(reg().ImportProfile(one, '+', 0), "+Import Twin");
    const cProfile::ptr_t fromOne = reg().GetProfile("+Import Twin");
    EXPECT_EQ(spy.count(), 0);

    // The path is already the entry's own, so the object stays the same and no signal goes out.
    EXPECT_EQ(reg().ImportProfile(one, '+', ColorSpace_RGB), "+Import Twin");
    EXPECT_EQ(reg().GetProfile("+Import Twin"), fromOne); // same path: kept
    EXPECT_EQ(spy.count(), 0);

    // A different path with the same description replaces the profile under the existing name and
    // announces the change once.
    EXPECT_EQ(reg().ImportProfile(two, '+', 0), "+Import Twin");
    ASSERT_EQ(spy.count(), 1);
    const cProfile::ptr_t fromTwo = reg().GetProfile("+Import Twin");
    EXPECT_NE(fromTwo, fromOne);
    EXPECT_EQ(spy.at(0).at(0).value<cProfile::ptr_t>(), fromTwo);
    EXPECT_EQ(spy.at(0).at(1).value<cProfile::ptr_t>(), fromOne);

    // SetProfile keeps the entry's path: importing that path again is a no-op.
    const cProfile::ptr_t manual = rgbProfile("Import Twin");
    reg().SetProfile("+Import Twin", manual);
    // manual would be replaced here if SetProfile had cleared the path stored by the import of
    // two.
    EXPECT_EQ(reg().ImportProfile(two, '+', 0), "+Import Twin");
    EXPECT_EQ(reg().GetProfile("+Import Twin"), manual);

    // Another prefix is another entry.
    EXPECT_EQ(reg().ImportProfile(one, ':', 0), ":Import Twin");
    EXPECT_NE(reg().GetProfile(":Import Twin"), manual);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Registry, ImportFailures)
{
    const QString gray = sandbox.path("/files/import-gray.icc");
    ASSERT_TRUE(writeFile(gray, iccBytes(grayProfile("Import Gray"))));

    // Returns an empty name and shows no box: the count of 1 below belongs to the next import.
    EXPECT_EQ(reg().ImportProfile("", '+', 0), "");
    // A gray profile against a required RGB space ends in one box and no entry, so the check has
    // to come before registration.
    EXPECT_EQ(reg().ImportProfile(gray, '+', ColorSpace_RGB), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Import profile");
    EXPECT_EQ(boxes[0].text, "Incompatible profile color space");
    EXPECT_FALSE(reg().Contains("+Import Gray"));

    const QString missing = sandbox.path("/files/no-such.icc");
    RegistryTest::takeCaptured();
    EXPECT_EQ(reg().ImportProfile(missing, '+', 0), "");
    EXPECT_TRUE(RegistryTest::takeCaptured().contains("Profile: " + missing + "not found\n"));

    // The same file passes once the requested space matches; the earlier refusal leaves no trace,
    // and no second box appears.
    EXPECT_EQ(reg().ImportProfile(gray, '+', ColorSpace_Gray), "+Import Gray");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Registry, ScreenProfileNameOfWidgets)
{
    EXPECT_EQ(reg().ScreenProfileName(nullptr), "*SCREEN0");
    QWidget hidden;
    EXPECT_EQ(reg().ScreenProfileName(&hidden), "*SCREEN0");
}

TEST_F(Registry, RegisteringScreensAgainWithoutX11KeepsSRGB)
{
    QSignalSpy spy(&reg(), &cManagerCMM_Profile::ProfileChanged);
    // A platform that claims screen 1 but has no display reads nothing.
    sNativeScreenAccess access;
    // Number 1 would select another property, but the offscreen platform has no display to read it
    // from. The entry keeps the same sRGB object, so no ProfileChanged is sent.
    access.screenNumber = [](QScreen*) { return 1; };
    SetNativeScreenAccess(&access);
    QMetaObject::invokeMethod(&reg(), "NotifyDisplayChanged");
    SetNativeScreenAccess(nullptr);
    EXPECT_EQ(reg().GetProfile("*SCREEN0"), reg().GetProfile("*sRGB"));
    EXPECT_EQ(spy.count(), 0);
}

// ---- settings read again ---------------------------------------------------------

class RegistrySettings : public RegistryTestBase {
protected:
    // gtest calls this after a failed assertion too, so one broken test does not spoil the
    // settings for the next.
    void TearDown() override
    {
        // Back to what the first use read.
        env->app->settingsGroup("Profiles").remove("");
        env->app->settingsGroup("Profiles").setValue("LastDir", "/some/where");
        SettingsGroupRW working(env->app->settingsGroup("Profiles/Working"));
        SettingsGroupRW(working, "ColorSpace_RGB").setValue("Key", "+Alpha Monitor");
        SettingsGroupRW(working, "ColorSpace_RGB").setValue("Action", "ConvertToWorking");
        // SetUp wrote an unregistered key here, which left *Gray_2.2 in force. Naming that profile
        // outright brings it back after a test that chose *Gray_1.8.
        SettingsGroupRW(working, "ColorSpace_Gray").setValue("Key", "*Gray_2.2");
        SettingsGroupRW(working, "ColorSpace_Gray").setValue("Action", "ConvertToWorking");
        working.setValue("Ask", "Missing|MismatchesInGroup");
        SettingsGroupRW xform(env->app->settingsGroup("Profiles/XFrom"));
        xform.setValue("Intent", "icSaturation");
        xform.setValue("UseBBC", false);
        xform.setValue("PreserveBlack", 16);
        xform.setValue("Precalc", 256);
        // Writing settings does not reach the registry by itself; it takes them over in this call.
        reg().LoadSettings();
    }
    SettingsGroupRW working() { return env->app->settingsGroup("Profiles/Working"); }
    SettingsGroupRW xform() { return env->app->settingsGroup("Profiles/XFrom"); }
};

TEST_F(RegistrySettings, AskFlagsParse)
{
    // Words are joined by | and must match exactly: 5 is bits 1 and 4, 2 is one bit, 7 all three.
    // One unknown word voids the whole value, so "Missing|Bogus" gives 0 and not the bit for
    // Missing.
    const struct {
        const char* text;
        int flags;
    } cases[] = {
        {"Missing|MismatchesInGroup", 5},
        {"Mismatches", 2},
        {"Missing|Mismatches|MismatchesInGroup", 7},
        {"Missing|Bogus", 0},
        {"missing", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        working().setValue("Ask", c.text);
        reg().LoadSettings();
        EXPECT_EQ(reg().AskFlags(), c.flags);
    }
    working().remove("Ask");
    reg().LoadSettings();
    EXPECT_EQ(reg().AskFlags(), 0);
}

TEST_F(RegistrySettings, ActionsAndKeys)
{
    SettingsGroupRW w = working();
    SettingsGroupRW(w, "ColorSpace_CMYK").setValue("Action", "converttoworking"); // letter case: ignored
    SettingsGroupRW(w, "ColorSpace_Gray").setValue("Action", "PreserveEmbedded");
    SettingsGroupRW(w, "ColorSpace_Gray").setValue("Key", "*Gray_1.8");
    SettingsGroupRW(w, "ColorSpace_RGB").setValue("Action", "Something");
    reg().LoadSettings();
    EXPECT_EQ(reg().EmbeddedProfileAction(ColorSpace_CMYK), cManagerCMM_Profile::PreserveEmbedded);
    EXPECT_EQ(reg().EmbeddedProfileAction(ColorSpace_Gray), cManagerCMM_Profile::PreserveEmbedded);
    EXPECT_EQ(reg().EmbeddedProfileAction(ColorSpace_RGB), cManagerCMM_Profile::ConvertToWorking); // unchanged
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_Gray), "*Gray_1.8");

    // Indexed shares the RGB slot.
    SettingsGroupRW(w, "ColorSpace_Indexed").setValue("Key", "*sRGB");
    // With the RGB group gone, only the Indexed key can fill the shared slot. Its *sRGB then shows
    // under both ids, where RGB gave +Alpha Monitor before.
    w.remove("ColorSpace_RGB");
    reg().LoadSettings();
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_RGB), "*sRGB");
    EXPECT_EQ(reg().WorkingProfileName(ColorSpace_Indexed), "*sRGB");
}

TEST_F(RegistrySettings, TransformDefaults)
{
    cManagerCMM_XForm* cache = reg().GetXFormManager();
    // Each row changes one key. UseBBC adds 4. PreserveBlack picks 8 or 16, replacing the other;
    // 24, both at once, is not accepted and clears them, leaving 256. Precalc replaces 256 with
    // 128, or with nothing for 0. The text "16" is read as the number.
    const struct {
        const char* key;
        QVariant value;
        int intent;
        int flags;
    } cases[] = {
        // Starting from intent 2, flags 16 | 256.
        {"Intent", "icAbsoluteColorimetric", 3, 16 | 256},
        {"Intent", "AbsoluteColorimetric", 2, 16 | 256}, // not one of the four texts
        {"Intent", "", 2, 16 | 256},
        {"UseBBC", true, 2, 4 | 16 | 256},
        {"PreserveBlack", 8, 2, 8 | 256},
        {"PreserveBlack", 24, 2, 256},
        {"PreserveBlack", "16", 2, 16 | 256},
        {"Precalc", 128, 2, 16 | 128},
        {"Precalc", 0, 2, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.toString().toStdString());
        SettingsGroupRW x = xform();
        x.setValue("Intent", "icSaturation");
        x.setValue("UseBBC", false);
        x.setValue("PreserveBlack", 16);
        x.setValue("Precalc", 256);
        // The first load puts intent 2 and flags 272 in force, so a value that is ignored shows as
        // no change after the second load.
        cache->LoadSettings();
        x.setValue(c.key, c.value);
        cache->LoadSettings();
        EXPECT_EQ(cache->DefaultIntent(), c.intent);
        EXPECT_EQ(cache->DefaultFlags(), c.flags);
    }
    // Absent keys leave the flags alone.
    xform().remove("");
    // The last row ended at intent 2 and flags 16, since Precalc 0 took 256 away. With no keys
    // left to read, both must stay that way.
    cache->LoadSettings();
    EXPECT_EQ(cache->DefaultIntent(), 2);
    EXPECT_EQ(cache->DefaultFlags(), 16);
}

// ---- the screen property ----------------------------------------------------------

TEST(ScreenProperty, OnlyProfilesAndSafePathsLoad)
{
    // The properties are built by hand and passed to ScreenProfileFromProperty directly, so no X
    // server and no registry look-up take part.
    const QByteArray bytes = iccBytes(rgbProfile("Property Bytes"));
    const QString file = sandbox.path("/files/screen.icc");
    ASSERT_TRUE(writeFile(file, iccBytes(rgbProfile("Property File"))));
    const QString big = sandbox.path("/files/big.icc");
    {
        QByteArray data = iccBytes(rgbProfile("Property Big"));
        // The zeros alone reach the cap, so with the profile in front the file exceeds it by the
        // profile's own length.
        data.append(QByteArray(int(MaxScreenProfileBytes), '\0'));
        ASSERT_TRUE(writeFile(big, data));
    }
    const QByteArray path = file.toUtf8();
    // 128 bytes is the ICC header alone, without the tag table that must follow.
    QByteArray header = bytes.left(128);

    // Text needs type STRING or UTF8_STRING in format 8 to count as a path, while profile bytes
    // load under CARDINAL and STRING alike. NULs at the end are dropped, one inside refuses the
    // path. The over-long path has MaxScreenProfilePath + 1 characters with its slash. /dev/zero
    // exists but never ends, so reading it to the end would not return.
    const struct {
        const char* what;
        sRootWindowProperty property;
        const char* description; // empty: no profile
    } cases[] = {
        {"path STRING", {"STRING", 8, path}, "Property File"},
        {"path UTF8_STRING", {"UTF8_STRING", 8, path}, "Property File"},
        {"path with trailing NUL", {"STRING", 8, path + QByteArray(2, '\0')}, "Property File"},
        {"profile bytes CARDINAL", {"CARDINAL", 8, bytes}, "Property Bytes"},
        {"profile bytes STRING", {"STRING", 8, bytes}, "Property Bytes"},
        {"path of another type", {"CARDINAL", 8, path}, ""},
        {"path in format 32", {"STRING", 32, path}, ""},
        {"path with inner NUL", {"STRING", 8, path + QByteArray(1, '\0') + "x"}, ""},
        {"over-long path", {"STRING", 8, "/" + QByteArray(MaxScreenProfilePath, 'a')}, ""},
        {"folder", {"STRING", 8, sandbox.path("/files").toUtf8()}, ""},
        {"device", {"STRING", 8, "/dev/zero"}, ""},
        {"missing file", {"STRING", 8, sandbox.path("/files/none.icc").toUtf8()}, ""},
        {"file above the size cap", {"STRING", 8, big.toUtf8()}, ""},
        {"truncated profile bytes", {"CARDINAL", 8, header}, ""},
        {"empty", {"STRING", 8, ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const cProfile::ptr_t p = ScreenProfileFromProperty(c.property);
        // The first character decides: an empty description is just the terminating zero, so a
        // null result is expected.
        if (*c.description) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->GetDescription(), c.description);
        } else {
            EXPECT_FALSE(p);
        }
    }
}

TEST(ColorSpaceIds, FromICCSignatures)
{
    // ICC signatures have four characters, short ones padded with a space, and letter case counts,
    // so "rgb " is unknown. XYZ is a valid ICC space without an id here and also gives 0.
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("GRAY")), ColorSpace_Gray);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("RGB ")), ColorSpace_RGB);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("CMYK")), ColorSpace_CMYK);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("Lab ")), ColorSpace_LAB);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("XYZ ")), 0);
    EXPECT_EQ(ColorSpaceFromICC(CMM::SigOf("rgb ")), 0);
}

} // namespace
