// The transform cache: one transform per key, defaults in the key,
// failures not cached, cleanup, rebuilding and dropping on profile changes,
// and conversions on several threads while profiles change.

#include "RegistryTestSupport.h"

#include "cmm/transform/ColorFormat.h"
#include "cmm/transform/Processing.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/transform/XForm.h"
#include "cmm/registry/XFormCache.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using CMM::cProfile;
using CMM::cXForm;
using RegistryTest::grayProfile;
using RegistryTest::rgbProfile;
namespace Formats = Ilvex::CMM::Formats;

namespace {

RegistryTest::Sandbox sandbox("offscreen");

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("cmm_xformcache_test", [](QCoreApplication& app) {
        RegistryTest::startCapture();
        // The first use from a worker thread that ends at once: the registry
        // and its cache must still belong to a thread that delivers events.
        cManagerCMM_Profile* registry = nullptr;
        std::thread([&] { registry = cManagerCMM_Profile::Instance(); }).join();
        ASSERT_NE(registry, nullptr);
        EXPECT_EQ(registry->thread(), app.thread());
        EXPECT_EQ(registry->GetXFormManager()->thread(), app.thread());
        EXPECT_EQ(cManagerCMM_Profile::Instance(), registry);
    }));

// A transform argument of a recorded XFormChanged.
cXForm::ptr_t xformArg(const QVariant& v)
{
    EXPECT_EQ(v.userType(), QMetaType::type("Ilvex::CMM::cXForm::ptr_t"));
    return *static_cast<const cXForm::ptr_t*>(v.constData());
}

// Cheap transforms: every pixel runs through the profile stages.
sXFormOptions quick()
{
    sXFormOptions o;
    o.intent = 0;
    o.flags = CMM::XFormFlag_BlackPointCompensation | CMM::XFormFlag_NoPrecalc;
    return o;
}

// A ramp of RGB pixels converted by the transform.
std::vector<std::uint8_t> convert(const cXForm::ptr_t& xform)
{
    std::vector<std::uint8_t> in(3 * 256), out(3 * 256, 0);
    for (int i = 0; i < 256; ++i) {
        in[3 * i] = std::uint8_t(i);
        in[3 * i + 1] = std::uint8_t(255 - i);
        in[3 * i + 2] = std::uint8_t((i * 7) & 255);
    }
    const CMM::cInternalProcessing processing(xform);
    processing.Convert(in.data(), out.data(), 256);
    return out;
}

class XFormCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = cManagerCMM_Profile::Instance();
        cache = registry->GetXFormManager();
        cache->Cleanup(); // nobody holds what earlier tests left
        ASSERT_EQ(cache->Count(), 0);
        RegistryTest::takeCaptured();
        output = rgbProfile("Cache Output", 2.2f);
        ASSERT_TRUE(output);
    }
    void TearDown() override { cache->Cleanup(); }

    cXForm::ptr_t get(const cProfile::ptr_t& in, const sXFormOptions& o = quick())
    {
        return cache->GetXForm(in, Formats::RGB8, output, Formats::RGB8, o);
    }

    cManagerCMM_Profile* registry = nullptr;
    cManagerCMM_XForm* cache = nullptr;
    cProfile::ptr_t output;
};

TEST_F(XFormCache, SameKeyGivesTheSameObject)
{
    const cProfile::ptr_t a = rgbProfile("Key A");
    const cXForm::ptr_t x1 = get(a);
    ASSERT_TRUE(x1);
    EXPECT_TRUE(x1->IsValid());
    EXPECT_EQ(get(a), x1);
    EXPECT_EQ(cache->Count(), 1);

    // Every field of the key counts: formats, options, profile objects.
    const cXForm::ptr_t other[] = {
        cache->GetXForm(a, Formats::RGB16, output, Formats::RGB8, quick()),
        cache->GetXForm(a, Formats::RGB8, output, Formats::RGBA8, quick()),
        get(cProfile::ptr_t(new cProfile(*a))), // equal contents, another object
        [&] {
            sXFormOptions o = quick();
            o.intent = 1;
            return get(a, o);
        }(),
    };
    for (const cXForm::ptr_t& x : other) {
        ASSERT_TRUE(x);
        EXPECT_NE(x, x1);
    }
    EXPECT_EQ(cache->Count(), 5);
}

TEST_F(XFormCache, DefaultsTakenAndDefaultsGivenAreDifferentKeys)
{
    const cProfile::ptr_t a = rgbProfile("Defaults A");
    sXFormOptions byDefault;
    byDefault.flags = quick().flags;
    sXFormOptions explicitly = byDefault;
    explicitly.intent = cache->DefaultIntent();

    const cXForm::ptr_t x1 = get(a, byDefault);
    const cXForm::ptr_t x2 = get(a, explicitly);
    ASSERT_TRUE(x1 && x2);
    EXPECT_NE(x1, x2);
    EXPECT_EQ(get(a, byDefault), x1);
    EXPECT_EQ(cache->Count(), 2);
    EXPECT_EQ(x1->Intent, cache->DefaultIntent());
    EXPECT_EQ(x1->Flags, quick().flags);
}

TEST_F(XFormCache, FailedTransformsAreNotCached)
{
    const cProfile::ptr_t gray = grayProfile("Cache Gray");
    // A gray profile cannot read RGB pixels.
    EXPECT_FALSE(get(gray));
    EXPECT_FALSE(get(gray));
    EXPECT_EQ(cache->Count(), 0);
    EXPECT_FALSE(RegistryTest::takeCaptured().isEmpty());

    // Missing profiles are a refused request, not the end of the process.
    EXPECT_FALSE(get(cProfile::ptr_t()));
    EXPECT_FALSE(cache->GetXForm(gray, Formats::Gray8, cProfile::ptr_t(), Formats::RGB8, quick()));
    EXPECT_EQ(cache->Count(), 0);
}

TEST_F(XFormCache, AMissOnAFullCacheCleansUpFirst)
{
    cXForm::ptr_t held;
    for (int i = 0; i < 51; ++i) {
        const cXForm::ptr_t x = get(rgbProfile(QStringLiteral("Fill %1").arg(i)));
        ASSERT_TRUE(x);
        if (i == 7)
            held = x;
    }
    EXPECT_EQ(cache->Count(), 51);
    const cXForm::ptr_t next = get(rgbProfile("Fill next"));
    ASSERT_TRUE(next);
    EXPECT_EQ(cache->Count(), 2); // the held one and the new one
    held.reset();
    cache->Cleanup();
    EXPECT_EQ(cache->Count(), 1);
}

TEST_F(XFormCache, ChangeToAnotherColourSpaceDropsTheEntries)
{
    const cProfile::ptr_t a = rgbProfile("Drop A");
    registry->SetProfile("-cache drop", a);
    const cXForm::ptr_t x = get(a);
    const cXForm::ptr_t y = get(a, [] {
        sXFormOptions o = quick();
        o.intent = 1;
        return o;
    }());
    ASSERT_TRUE(x && y);
    const std::vector<std::uint8_t> before = convert(x);
    QSignalSpy spy(cache, &cManagerCMM_XForm::XFormChanged);

    registry->SetProfile("-cache drop", grayProfile("Drop Gray"));
    ASSERT_EQ(spy.count(), 2);
    for (const QList<QVariant>& args : spy) {
        EXPECT_FALSE(xformArg(args.at(0)));
        const cXForm::ptr_t old = xformArg(args.at(1));
        EXPECT_TRUE(old == x || old == y);
    }
    EXPECT_EQ(cache->Count(), 0);
    // Holders keep a working transform.
    EXPECT_TRUE(x->IsValid());
    EXPECT_EQ(convert(x), before);
    // The old profile asks anew.
    const cXForm::ptr_t again = get(a);
    ASSERT_TRUE(again);
    EXPECT_NE(again, x);
}

TEST_F(XFormCache, CompatibleChangeAnnouncesANewObject)
{
    const cProfile::ptr_t a = rgbProfile("Swap A");
    const cProfile::ptr_t b = rgbProfile("Swap B", 1.0f);
    registry->SetProfile("-cache swap", a);
    const cXForm::ptr_t x = get(a);
    ASSERT_TRUE(x);
    const std::vector<std::uint8_t> asA = convert(x);
    const cXForm::ptr_t fresh = get(cProfile::ptr_t(new cProfile(*b)));
    const std::vector<std::uint8_t> asB = convert(fresh);
    ASSERT_NE(asA, asB);
    QSignalSpy spy(cache, &cManagerCMM_XForm::XFormChanged);

    registry->SetProfile("-cache swap", b);
    ASSERT_EQ(spy.count(), 1);
    const cXForm::ptr_t y = xformArg(spy.at(0).at(0));
    ASSERT_TRUE(y);
    EXPECT_NE(y, x);
    EXPECT_EQ(xformArg(spy.at(0).at(1)), x);
    // The rebuilt entry answers for the new profile and converts with it;
    // the transform handed out before is left exactly as it was.
    EXPECT_EQ(get(b), y);
    EXPECT_EQ(convert(y), asB);
    EXPECT_EQ(convert(x), asA);
}

TEST_F(XFormCache, ChangeOfAnUnusedProfileOnlyCleansUp)
{
    const cProfile::ptr_t a = rgbProfile("Unused A");
    const cXForm::ptr_t held = get(a);
    get(rgbProfile("Unused other")); // nobody holds this one
    EXPECT_EQ(cache->Count(), 2);
    QSignalSpy spy(cache, &cManagerCMM_XForm::XFormChanged);

    registry->SetProfile("-cache unused", rgbProfile("Unused C"));
    registry->SetProfile("-cache unused", rgbProfile("Unused D"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(cache->Count(), 1);
    EXPECT_EQ(get(a), held);
}

TEST_F(XFormCache, NullProfilesInChanges)
{
    const cProfile::ptr_t a = rgbProfile("Null A");
    const cXForm::ptr_t x = get(a);
    ASSERT_TRUE(x);
    QSignalSpy spy(cache, &cManagerCMM_XForm::XFormChanged);

    // A profile registered in place of a null one: entries without a
    // proofing profile do not use "null".
    registry->SetProfile("-cache was null", cProfile::ptr_t());
    registry->SetProfile("-cache was null", rgbProfile("Null B"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(get(a), x);

    // A registered profile replaced by null drops every entry.
    registry->SetProfile("-cache was null", cProfile::ptr_t());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(xformArg(spy.at(0).at(0)));
    EXPECT_EQ(xformArg(spy.at(0).at(1)), x);
    EXPECT_EQ(cache->Count(), 0);
}

TEST_F(XFormCache, ChangesFromAnotherThreadReachTheCacheQueued)
{
    const cProfile::ptr_t a = rgbProfile("Queued A");
    const cProfile::ptr_t b = rgbProfile("Queued B", 1.0f);
    registry->SetProfile("-cache queued", a);
    const cXForm::ptr_t x = get(a);
    ASSERT_TRUE(x);
    QSignalSpy spy(cache, &cManagerCMM_XForm::XFormChanged);

    std::thread([&] { registry->SetProfile("-cache queued", b); }).join();
    EXPECT_EQ(spy.count(), 0); // delivered on the cache's thread
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(xformArg(spy.at(0).at(1)), x);
    EXPECT_EQ(get(b), xformArg(spy.at(0).at(0)));
}

// Threads convert with whatever the registry holds while the main thread
// swaps the profile back and forth: every conversion must come out exactly as
// the profile it was asked for converts, never as a mixture.
TEST_F(XFormCache, ConversionsWhileProfilesChange)
{
    const cProfile::ptr_t a = rgbProfile("Hammer A");
    const cProfile::ptr_t b = rgbProfile("Hammer B", 1.0f);
    const std::vector<std::uint8_t> asA = convert(get(cProfile::ptr_t(new cProfile(*a))));
    const std::vector<std::uint8_t> asB = convert(get(cProfile::ptr_t(new cProfile(*b))));
    ASSERT_NE(asA, asB);
    registry->SetProfile("-cache hammer", a);

    std::atomic<int> announced{0};
    const QMetaObject::Connection connection =
        QObject::connect(cache, &cManagerCMM_XForm::XFormChanged, [&](cXForm::ptr_t, cXForm::ptr_t) { ++announced; });

    std::atomic<bool> stop{false};
    std::atomic<int> conversions{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            int n = 0;
            while (!stop.load() || n < 3) {
                const cProfile::ptr_t p = registry->GetProfile("-cache hammer");
                const cXForm::ptr_t x = get(p);
                if (!x || convert(x) != (p == a ? asA : asB))
                    ++wrong;
                ++conversions;
                if ((++n + t) % 5 == 0)
                    cache->Cleanup();
            }
        });
    }
    const cXForm::ptr_t firstA = get(a);
    for (int i = 0; i < 20; ++i) {
        registry->SetProfile("-cache hammer", i % 2 ? a : b);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    for (std::thread& t : threads)
        t.join();
    QObject::disconnect(connection);

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(conversions.load(), 12);
    EXPECT_GT(announced.load(), 0);
    EXPECT_EQ(convert(firstA), asA);
}

} // namespace
