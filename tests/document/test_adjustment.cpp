// The adjustment base as the adjustment-layer node uses it: the answers of
// the base operations, equality by class and parameters, Process through the
// base interface over change regions (in place and into another plane), and
// the store of precomputed records that Process keeps between calls.
//
// The adjustments here are test kinds: an invert of the colour channels (or
// one named channel) with an 8-bit table kept in the store, a variant that
// asks to work in float RGB, and one that scales alpha.

#include "datastorage/DataStorageTestSupport.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/Adjustment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace DataStorageTest;

// Bits 1 to 12 are set, the same ids that the loop in TestInvert::Process walks, so the two have
// to change together. Alpha is not among them, which is why an invert leaves alpha alone.
constexpr std::uint32_t ColorBits = 0x1ffeu;
constexpr std::uint32_t LabBits = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);

// Counts records made and destroyed, to see what the store creates, shares
// and releases.
struct Counted : Adjustment::sPrecalcParams {
    // The counters are shared by every record type derived from Counted, so a count covers
    // InvertTable and OtherRecord together. A test that reads them calls reset() first, because
    // other tests also create records.
    static inline int made = 0;
    static inline int destroyed = 0;
    // Call this only while no record is alive. A record that outlives the reset would later count
    // as destroyed but not as made, and alive() would give 0 - 1 = -1.
    static void reset() { made = destroyed = 0; }
    Counted() { ++made; }
    ~Counted() override { ++destroyed; }
    static int alive() { return made - destroyed; }
};

// The 8-bit table of the invert, built once per store.
struct InvertTable : Counted {
    std::uint8_t lut[256];
    InvertTable()
    {
        // The table maps 0 to 255, 200 to 55 and 255 to 0. The Counted constructor has already run
        // at this point, so every table built shows up in made.
        for (int i = 0; i < 256; ++i)
            lut[i] = std::uint8_t(255 - i);
    }
};

// Another record type, stored by the alpha adjustment.
struct OtherRecord : Counted {};

template <class T>
std::vector<T> readRect(const DataChannel& ch, const IRect& r)
{
    // The buffer is packed row after row without padding, so the row stride handed on is width
    // times sample size: 60 samples of 16 bits give 120 bytes. T has to be the channel's own
    // sample type, since nothing here checks it.
    std::vector<T> v(size_t(r.width()) * size_t(r.height()));
    getData(ch, r, v.data(), unsigned(r.width() * sizeof(T)));
    return v;
}

template <class T>
void writeRect(DataChannel& ch, const IRect& r, const std::vector<T>& v)
{
    // Expects the packed layout that readRect returns, with exactly width times height samples for
    // the same rectangle; a shorter vector would be read past its end.
    setData(ch, r, v.data(), unsigned(r.width() * sizeof(T)));
}

// Runs f on every sample of the channel's region, reading from source and
// writing to destination.
template <class T, class F>
void mapRegion(const PixelPlane& source, PixelPlane& destination, ChannelId id, const RectRegion& region, F f)
{
    // Each rectangle is read completely into a buffer before it is written back, so source and
    // destination may be the same plane. In place, a sample lying in two rectangles would go
    // through f twice, so the rectangles of the region must not overlap.
    for (const IRect& r : region) {
        std::vector<T> v = readRect<T>(*source.channel(id), r);
        for (T& s : v)
            s = f(s);
        writeRect(*destination.channelForWrite(id), r, v);
    }
}

class TestInvert : public Adjustment {
public:
    TestInvert() = default;
    explicit TestInvert(int onlyChannel) : channel(onlyChannel) {}
    TestInvert(const TestInvert& o) : Adjustment(o), channel(o.channel) {}
    // Returns a new object that nobody owns yet; the tests put it into an Adjustment::ptr_t at
    // once.
    Scriptable* Clone() const override { return new TestInvert(*this); }
    bool IsCompatible(int) const override { return true; }
    void SetDefaults() override { channel = 0; }
    AdjustmentType GetType() const override { return AdjustmentType_Invert; }
    bool IsEqual(const Adjustment& other) const override
    {
        // The base comparison has to come first: when it says no, the cast is never evaluated.
        // Without it, an AlphaScale passed as other would be read as if it were a TestInvert.
        return Adjustment::IsEqual(other) && channel == static_cast<const TestInvert&>(other).channel;
    }

    // Works channel by channel: the masks select the channels, the change set gives each one its
    // own region, and the destination's sample type selects the arithmetic. The level and progress
    // arguments are ignored, so a call runs to its end.
    void Process(const PixelPlane& source, PixelPlane& destination, const DataStorage::ChannelRegions& changed,
                 int, DataStorage::ProgressData*, PrecalcCache* cache) const override
    {
        const std::uint32_t wanted = channel ? channelBit(channel) : ColorBits;
        // A channel is processed only if the kind wants it, the change set lists it and the
        // destination has it. With channel at 0 and a change set of RGB and alpha, red, green and
        // blue remain; an invert of blue with only green changed leaves no bit, and nothing is
        // written.
        const std::uint32_t todo = wanted & changed.mask() & destination.channelMask();
        for (int id = 1; id < 13; ++id) {
            if (!(todo & channelBit(id)))
                continue;
            const ChannelId c = ChannelId(id);
            const RectRegion& region = changed.region(c);
            // The type is taken from the destination and used for reading the source too, so both
            // planes must hold this channel in the same type.
            switch (destination.channelType(c)) {
            case U8: {
                // The table is requested once per 8-bit channel, so an RGB call asks three times
                // and relies on the store to build it just once; with a null store each channel
                // gets a table of its own. The local pointer keeps the record alive while the
                // lambda uses it.
                const auto table = GetPrecalcParams<InvertTable>(cache, "TestInvert");
                mapRegion<std::uint8_t>(source, destination, c, region,
                                        [&](std::uint8_t v) { return table->lut[v]; });
                break;
            }
            case U16:
                // The subtraction is done in int and stays within 0 to 65535, so the cast back
                // loses nothing: 1000 becomes 64535.
                mapRegion<std::uint16_t>(source, destination, c, region,
                                         [](std::uint16_t v) { return std::uint16_t(65535 - v); });
                break;
            case F32:
                // There is no clamping, so values outside 0 to 1 stay outside: 1.25 becomes -0.25.
                mapRegion<float>(source, destination, c, region, [](float v) { return 1.0f - v; });
                break;
            // Any other sample type leaves the destination channel as it was.
            default:
                break;
            }
        }
    }

    // Zero means all colour channels, and any other value is the id of the single channel to
    // invert. An id of 0 can therefore not be named.
    int channel = 0;
};

// The invert computed in float RGB, whatever the document's format.
class FloatInvert : public TestInvert {
public:
    FloatInvert() = default;
    FloatInvert(const FloatInvert& o) = default;
    // Needed although the class adds no data: the inherited Clone would return a plain TestInvert,
    // and the copy would lose the float working format.
    Scriptable* Clone() const override { return new FloatInvert(*this); }
    void SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType& type,
                             SharedPtr<CMM::cProfile>& profile) const override
    {
        // Any set of colour channels is exchanged for RGB while the other bits stay, so Lab with
        // alpha becomes RGBA and RGB without alpha stays RGB. A mask without colour is left as it
        // is, so no colour channels are added to an alpha-only request.
        if (channels & ColorBits)
            channels = (channels & ~ColorBits) | RGB;
        // Type and profile are replaced whatever the mask holds. The reset drops only the caller's
        // pointer; a profile held elsewhere lives on.
        type = F32;
        profile.reset();
    }
};

// Scales alpha by a factor over the alpha region of the change set.
class AlphaScale : public Adjustment {
public:
    explicit AlphaScale(double f = 1.0) : factor(f) {}
    AlphaScale(const AlphaScale& o) : Adjustment(o), factor(o.factor) {}
    Scriptable* Clone() const override { return new AlphaScale(*this); }
    bool IsCompatible(int) const override { return true; }
    void SetDefaults() override { factor = 1.0; }
    AdjustmentType GetType() const override { return AdjustmentType_Levels; }
    bool AffectsAlpha() const override { return true; }
    bool IsEqual(const Adjustment& other) const override
    {
        // The factors are compared exactly, without a tolerance, and only after the base has
        // accepted the other object, as the cast requires.
        return Adjustment::IsEqual(other) && factor == static_cast<const AlphaScale&>(other).factor;
    }
    void Process(const PixelPlane& source, PixelPlane& destination, const DataStorage::ChannelRegions& changed,
                 int, DataStorage::ProgressData*, PrecalcCache* cache) const override
    {
        // The record is requested before the early return, so the store gains an entry even when
        // no sample is scaled. ARecordIsMadeOncePerNameAndSharedByEveryCall depends on this order:
        // it runs the kind on an 8-bit plane and still expects a second record.
        GetPrecalcParams<OtherRecord>(cache, "AlphaScale");
        // Only float alpha is scaled. The type test comes second, so a change set without alpha
        // returns before the destination's alpha type is asked for.
        if (!(changed.mask() & AlphaBit) || destination.channelType(ChannelId_Alpha) != F32)
            return;
        // The product is formed in double and then rounded to float. The expected value in the
        // test's table takes the same steps, because the results are compared exactly.
        mapRegion<float>(source, destination, ChannelId_Alpha, changed.region(ChannelId_Alpha),
                         [this](float v) { return float(v * factor); });
    }

    double factor;
};

// A kind with nothing of its own to compare.
class NoParams : public Adjustment {
public:
    // IsEqual is not overridden, so two objects of this kind are compared by the base's rule
    // alone.
    NoParams() = default;
    NoParams(const NoParams& o) = default;
    Scriptable* Clone() const override { return new NoParams(*this); }
    bool IsCompatible(int) const override { return true; }
    void SetDefaults() override {}
    AdjustmentType GetType() const override { return AdjustmentType_Invert; }
    void Process(const PixelPlane&, PixelPlane&, const DataStorage::ChannelRegions&, int,
                 DataStorage::ProgressData*, PrecalcCache*) const override
    {
    }
};

// Opens the store access to the tests.
struct StoreProbe : NoParams {
    using Adjustment::GetPrecalcParams;
};

// ---------------------------------------------------------------------------
// The base answers

TEST(Adjustment, BaseAnswersThroughTheInterface)
{
    struct Row {
        const char* what;
        Adjustment::ptr_t adjustment;
        bool alwaysInvalidate;
        bool affectsAlpha;
    };
    const Row rows[] = {
        {"kind keeping the base", Adjustment::ptr_t(new NoParams), true, false},
        {"invert", Adjustment::ptr_t(new TestInvert), true, false},
        {"alpha scale", Adjustment::ptr_t(new AlphaScale(0.5)), true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Adjustment& a = *r.adjustment;
        EXPECT_EQ(a.AlwaysInvalidate(), r.alwaysInvalidate);
        EXPECT_EQ(a.AffectsAlpha(), r.affectsAlpha);
        // The test kinds declare no meta object of their own, so metaObject() answers with the one
        // of Adjustment for every row.
        EXPECT_STREQ(a.metaObject()->className(), "Ilvex::Document::Adjustment");
        EXPECT_TRUE(a.inherits("Ilvex::Document::Scriptable"));
    }
}

TEST(Adjustment, WorkingFormat)
{
    // The test keeps its own reference, so the profile stays alive when a kind resets the pointer
    // it was given, and its address can be compared afterwards.
    const SharedPtr<CMM::cProfile> docProfile(new CMM::cProfile);
    struct Row {
        const char* what;
        std::function<Adjustment*()> make;
        std::uint32_t channels;
        DataStorage::ChannelType type;
        bool keepsProfile;
        std::uint32_t wantChannels;
        DataStorage::ChannelType wantType;
    };
    const Row rows[] = {
        {"base, RGBA 8-bit", [] { return new TestInvert; }, RGBA, U8, true, RGBA, U8},
        {"base, Lab 16-bit", [] { return new NoParams; }, LabBits | AlphaBit, U16, true, LabBits | AlphaBit, U16},
        {"float RGB from Lab 8-bit", [] { return new FloatInvert; }, LabBits | AlphaBit, U8, false, RGBA, F32},
        {"float RGB from RGB 16-bit", [] { return new FloatInvert; }, RGB, U16, false, RGB, F32},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Adjustment::ptr_t a(r.make());
        // SelectWorkingFormat changes its arguments in place, so it gets copies and the row keeps
        // the input.
        std::uint32_t channels = r.channels;
        DataStorage::ChannelType type = r.type;
        SharedPtr<CMM::cProfile> profile = docProfile;
        a->SelectWorkingFormat(channels, type, profile);
        EXPECT_EQ(channels, r.wantChannels);
        EXPECT_EQ(type, r.wantType);
        // Compares identity, not content: a kind that keeps the profile must hand back the very
        // same object, and one that does not must leave null.
        EXPECT_EQ(profile.get(), r.keepsProfile ? docProfile.get() : nullptr);
    }
}

TEST(Adjustment, IsEqualByClassAndParameters)
{
    const Adjustment::ptr_t invert(new TestInvert);
    const Adjustment::ptr_t floatInvert(new FloatInvert);
    const Adjustment::ptr_t noParams(new NoParams);
    const Adjustment::ptr_t half(new AlphaScale(0.5));
    struct Row {
        const char* what;
        Adjustment::ptr_t a;
        Adjustment::ptr_t b;
        bool equal;
    };
    const Row rows[] = {
        {"same object", invert, invert, true},
        {"equal parameters", invert, Adjustment::ptr_t(new TestInvert), true},
        {"a clone", half, Adjustment::ptr_t(static_cast<Adjustment*>(half->Clone())), true},
        {"other parameter", invert, Adjustment::ptr_t(new TestInvert(ChannelId_Green)), false},
        {"other factor", half, Adjustment::ptr_t(new AlphaScale(0.25)), false},
        // A derived kind with the same parameters is another adjustment.
        {"base kind against derived kind", invert, floatInvert, false},
        {"derived kind against base kind", floatInvert, invert, false},
        {"kinds without parameters", noParams, Adjustment::ptr_t(new NoParams), true},
        {"kind without parameters against another kind", noParams, half, false},
        {"another kind against one without parameters", half, noParams, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Only a is asked, so a pair that has to differ in both directions needs a row for each
        // order.
        EXPECT_EQ(r.a->IsEqual(*r.b), r.equal);
    }
}

TEST(Adjustment, ParametersChangeOnADetachedCopyOnly)
{
    Adjustment::ptr_t kept(new TestInvert);
    Adjustment::ptr_t edited = kept;
    // Both pointers refer to one object until detach() gives edited a copy of its own. Writing
    // through edited without it would change kept as well.
    static_cast<TestInvert*>(edited.detach())->channel = ChannelId_Blue;
    EXPECT_NE(kept.get(), edited.get());
    EXPECT_EQ(static_cast<TestInvert&>(*kept).channel, 0);
    EXPECT_FALSE(kept->IsEqual(*edited));
    // Sets channel back to 0, the value kept still has, so the two compare equal again although
    // they are separate objects.
    edited->SetDefaults();
    EXPECT_TRUE(kept->IsEqual(*edited));
}

// ---------------------------------------------------------------------------
// Process over a change set

// Writes one random sample of the type (floats in [0, 1]).
void randomSample(std::mt19937& rng, DataStorage::ChannelType type, std::uint8_t* out)
{
    // The buffer is raw bytes, so multi-byte values are copied in with memcpy instead of being
    // written through a cast pointer. Every type other than F32 and U8 takes the two-byte path,
    // which therefore fits 16-bit samples only.
    if (type == F32) {
        const float f = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        std::memcpy(out, &f, sizeof f);
    } else {
        const std::uint16_t v = std::uint16_t(rng());
        if (type == U8)
            out[0] = std::uint8_t(v);
        else
            std::memcpy(out, &v, sizeof v);
    }
}

PixelPlane randomPlane(std::mt19937& rng, std::uint32_t channels, DataStorage::ChannelType type, ISize size)
{
    PixelPlane p(channels, type, size);
    // Channels that are not in the mask are skipped. The generator is passed by reference and
    // moves on, so each channel and each later plane gets different samples.
    for (int id = 0; id < 31; ++id)
        if (channels & channelBit(id))
            p.setChannel(ChannelId(id), randomTiledChannel(rng, size, type, randomSample));
    return p;
}

double sampleAt(const PixelPlane& p, ChannelId id, int x, int y)
{
    const IRect r(x, y, x + 1, y + 1);
    // Widening 8-bit, 16-bit and float samples to double is exact, so callers may compare the
    // results with ==. Any type not named here is read as float.
    switch (p.channelType(id)) {
    case U8: return readRect<std::uint8_t>(*p.channel(id), r)[0];
    case U16: return readRect<std::uint16_t>(*p.channel(id), r)[0];
    default: return readRect<float>(*p.channel(id), r)[0];
    }
}

bool inRegion(const RectRegion& region, int x, int y)
{
    for (const IRect& r : region)
        if (r.contains(IPoint(x, y)))
            return true;
    return false;
}

TEST(Adjustment, ProcessChangesOnlyTheChangedAreasOfItsChannels)
{
    // 150 x 100 crosses tile edges in both directions; the regions cut tiles.
    const ISize size(150, 100);
    // Alpha gets a different area than the colours. Its rectangle overlaps the first colour
    // rectangle only for x from 10 to 20 and y from 5 to 40, so a kind that used one channel's
    // region for another would be noticed.
    DataStorage::ChannelRegions colourAndAlpha;
    colourAndAlpha.add(RGB, IRect(10, 5, 70, 40));
    colourAndAlpha.add(RGB, IRect(100, 60, 150, 100));
    colourAndAlpha.add(AlphaBit, IRect(0, 0, 20, 90));
    DataStorage::ChannelRegions greenOnly;
    greenOnly.add(channelBit(ChannelId_Green), IRect(60, 30, 130, 70));

    struct Row {
        const char* what;
        std::function<Adjustment*()> make;
        DataStorage::ChannelRegions changed;
        std::vector<DataStorage::ChannelType> types;
        std::uint32_t computed; // the channels the kind computes
        // Gives the expected sample from the source sample and the full-scale value of the type:
        // for the invert, 200 at a full scale of 255 gives 55.
        std::function<double(double value, double full)> f;
    };
    // Floats are inverted in float.
    const auto invert = [](double v, double full) { return full == 1.0 ? double(1.0f - float(v)) : full - v; };
    // The alpha scale is listed with F32 only, since its Process returns early for other types and
    // the expected change would not happen.
    const Row rows[] = {
        {"invert of the colour channels", [] { return new TestInvert; }, colourAndAlpha, {U8, U16, F32}, RGB, invert},
        {"invert of one named channel", [] { return new TestInvert(ChannelId_Green); }, colourAndAlpha,
         {U8, U16, F32}, channelBit(ChannelId_Green), invert},
        {"named channel outside the change set", [] { return new TestInvert(ChannelId_Blue); }, greenOnly, {U8},
         channelBit(ChannelId_Blue), invert},
        {"alpha scale", [] { return new AlphaScale(0.5); }, colourAndAlpha, {F32}, AlphaBit,
         [](double v, double) { return double(float(float(v) * 0.5)); }},
    };
    // The fixed seed makes a failing case repeatable. One generator serves all rows, so adding or
    // moving a row changes the samples of those after it.
    std::mt19937 rng(26);
    for (const Row& r : rows) {
        for (DataStorage::ChannelType type : r.types) {
            for (bool inPlace : {true, false}) {
                SCOPED_TRACE(std::string(r.what) + ", " + sampleTypeName(type) + (inPlace ? ", in place" : ", into another plane"));
                const Adjustment::ptr_t a(r.make());
                const PixelPlane source = randomPlane(rng, RGBA, type, size);
                // For another plane the destination starts with random samples of its own, so
                // outside the regions an untouched sample can be told from one copied from the
                // source.
                const PixelPlane before = inPlace ? source : randomPlane(rng, RGBA, type, size);
                PixelPlane target = before;
                PrecalcCache cache;
                if (inPlace)
                    a->Process(target, target, r.changed, 0, nullptr, &cache);
                else
                    a->Process(source, target, r.changed, 0, nullptr, &cache);
                // The value 1.0 also tells the invert lambda to compute in float, so that it
                // rounds as the adjustment does.
                const double full = type == F32 ? 1.0 : type == U16 ? 65535.0 : 255.0;
                int wrong = 0;
                for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
                    const RectRegion& region = r.changed.region(id);
                    const bool listed = (r.changed.mask() & channelBit(id)) != 0;
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x) {
                            const double got = sampleAt(target, id, x, y);
                            const double s = sampleAt(source, id, x, y);
                            const double old = sampleAt(before, id, x, y);
                            // A sample keeps its old value unless its channel is listed, the kind
                            // computes that channel and the point lies in that channel's own
                            // region. The alpha scale at 15,10 halves alpha there, while red at
                            // the same point must stay although its region holds the point too.
                            double want = old;
                            if (listed && (r.computed & channelBit(id)) && inRegion(region, x, y))
                                want = r.f(s, full);
                            // The counter goes up only on a mismatch, because && skips the second
                            // operand otherwise. The first three mismatches of a case are
                            // described and the rest only counted, for the check after the loops.
                            if (got != want && ++wrong <= 3)
                                ADD_FAILURE() << "channel " << id << " at " << x << "," << y << ": " << got
                                              << " instead of " << want;
                        }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The store of precomputed records

TEST(PrecalcStore, ARecordIsMadeOncePerNameAndSharedByEveryCall)
{
    Counted::reset();
    // The samples are never looked at here; the planes only give Process something to run on while
    // records are counted.
    const PixelPlane source(RGBA, U8, ISize(40, 30));
    DataStorage::ChannelRegions changed;
    changed.add(RGBA, IRect(0, 0, 40, 30));
    {
        // The block makes the store and the local pointers go away before the final check that no
        // record is alive.
        PrecalcCache cache;
        const Adjustment::ptr_t invert(new TestInvert);
        const Adjustment::ptr_t clone(static_cast<Adjustment*>(invert->Clone()));
        // Three passes of two objects over three colour channels make 18 requests for the table,
        // of which only the first may build one. The pass number goes in as the level, which must
        // not lead to a separate record.
        for (int pass = 0; pass < 3; ++pass) {
            PixelPlane target = source;
            invert->Process(target, target, changed, pass, nullptr, &cache);
            clone->Process(target, target, changed, pass, nullptr, &cache);
        }
        // One table for every call and both objects, three colour channels each.
        EXPECT_EQ(Counted::made, 1);
        EXPECT_EQ(cache.Count(), 1);
        // Holding the record keeps its address from being reused, so the pointer comparisons
        // further down really tell one record from another.
        const auto table = cache.Find("TestInvert");
        ASSERT_TRUE(table);
        EXPECT_EQ(StoreProbe::GetPrecalcParams<InvertTable>(&cache, "TestInvert").get(), table.get());

        // A second kind keeps its own record beside it.
        PixelPlane target = source;
        AlphaScale(0.5).Process(target, target, changed, 0, nullptr, &cache);
        EXPECT_EQ(Counted::made, 2);
        EXPECT_EQ(cache.Count(), 2);
        EXPECT_EQ(cache.Find("TestInvert").get(), table.get());

        // Stores are separate: another node builds its own table.
        PrecalcCache other;
        invert->Process(target, target, changed, 0, nullptr, &other);
        EXPECT_EQ(Counted::made, 3);
        EXPECT_NE(other.Find("TestInvert").get(), table.get());
    }
    EXPECT_EQ(Counted::alive(), 0);
}

TEST(PrecalcStore, GetOrCreate)
{
    struct Row {
        const char* what;
        std::function<void(PrecalcCache&)> prepare;
        bool withCache;
        int wantMade;  // records made by the preparation and the call
        bool replaced; // the call's record is not what the preparation stored
    };
    // The rows cover the ways a lookup can end. With another type under the name, the stored
    // record cannot serve as an InvertTable, so a new one takes its place: one made by the
    // preparation plus one by the call gives 2.
    const Row rows[] = {
        {"empty store", [](PrecalcCache&) {}, true, 1, false},
        {"record present", [](PrecalcCache& c) { c.Store("K", Adjustment::sPrecalcParams::ptr_t(new InvertTable)); },
         true, 1, false},
        {"other type under the name", [](PrecalcCache& c) { c.Store("K", Adjustment::sPrecalcParams::ptr_t(new OtherRecord)); },
         true, 2, true},
        {"record under another name",
         [](PrecalcCache& c) { c.Store("L", Adjustment::sPrecalcParams::ptr_t(new InvertTable)); }, true, 2, false},
        {"no store", [](PrecalcCache&) {}, false, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Counted::reset();
        {
            PrecalcCache cache;
            r.prepare(cache);
            // Besides giving the address to compare with, this keeps a replaced record alive, so
            // its destruction is not counted inside the block. It is null in the rows that store
            // nothing under K.
            const auto before = cache.Find("K");
            const auto got = StoreProbe::GetPrecalcParams<InvertTable>(r.withCache ? &cache : nullptr, "K");
            ASSERT_TRUE(got);
            EXPECT_EQ(Counted::made, r.wantMade);
            if (before) {
                EXPECT_EQ(got.get() == before.get(), !r.replaced);
            }
            // With a store, the returned record must also be the one now kept under the name.
            // Without one, the caller's pointer is its only holder and the unused cache has
            // nothing under K.
            EXPECT_EQ(cache.Find("K").get(), r.withCache ? got.get() : nullptr);
            if (r.replaced) {
                EXPECT_EQ(Counted::destroyed, 0) << "the replaced record is still held by 'before'";
            }
        }
        EXPECT_EQ(Counted::alive(), 0);
    }
}

TEST(PrecalcStore, RecordsAreReleasedByTheirLastHolder)
{
    Counted::reset();
    using Ptr = Adjustment::sPrecalcParams::ptr_t;
    PrecalcCache cache;
    cache.Store("A", Ptr(new InvertTable));
    cache.Store("B", Ptr(new OtherRecord));
    cache.Store("C", Ptr(new OtherRecord));
    // A second reference to C, which lets the later steps separate leaving the store from being
    // destroyed.
    Ptr held = cache.Find("C");

    cache.Store("A", Ptr(new InvertTable)); // replacing releases the old one
    EXPECT_EQ(Counted::destroyed, 1);
    cache.Remove("B");
    EXPECT_EQ(Counted::destroyed, 2);
    cache.Store("missing", Ptr()); // storing null only removes
    // A and C remain. The null record must not leave an empty entry behind, which would make the
    // count 3.
    EXPECT_EQ(cache.Count(), 2);

    cache.Clear();
    EXPECT_TRUE(cache.IsEmpty());
    // The three are the first table under A, the record under B, and now the second table under A.
    EXPECT_EQ(Counted::destroyed, 3) << "C is still held outside the store";
    EXPECT_EQ(held->refCount(), 1);
    held.reset();
    EXPECT_EQ(Counted::alive(), 0);

    // Destroying a store releases what it held.
    {
        PrecalcCache scoped;
        scoped.Store("D", Ptr(new OtherRecord));
    }
    EXPECT_EQ(Counted::alive(), 0);
}

TEST(PrecalcStore, SwapAndMoveHandTheRecordsOver)
{
    // A rebuilt tree's node takes the store of the old node of its layer.
    Counted::reset();
    using Ptr = Adjustment::sPrecalcParams::ptr_t;
    PrecalcCache oldNode, newNode;
    oldNode.Store("TestInvert", Ptr(new InvertTable));
    // A raw pointer on purpose: it adds no reference, so the count of 1 checked after the move
    // speaks for the stores alone.
    const Counted* table = static_cast<const Counted*>(oldNode.Find("TestInvert").get());
    newNode.Store("Stale", Ptr(new OtherRecord));

    // The exchange goes both ways: the table reaches newNode and the stale record ends up in
    // oldNode, with no record made or destroyed on the way.
    swap(oldNode, newNode);
    EXPECT_EQ(newNode.Find("TestInvert").get(), table);
    EXPECT_FALSE(newNode.Find("Stale"));
    EXPECT_TRUE(oldNode.Find("Stale"));
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::destroyed, 0);

    PrecalcCache moved(std::move(newNode));
    EXPECT_EQ(moved.Find("TestInvert").get(), table);
    // A single reference shows that the store moved from did not keep one of its own.
    EXPECT_EQ(table->refCount(), 1);
    // The stores live to the end of the test, so they are emptied by hand before the count.
    // newNode is not cleared, so the count also requires that the move left nothing in it.
    oldNode.Clear();
    moved.Clear();
    EXPECT_EQ(Counted::alive(), 0);
}

} // namespace
