// The defaults every format shares: the one-layer document built from a
// flattened image, the loss checks of a plane and of a document, the
// conversion of a save request's image (with the composite over white that
// drops its alpha), and the mapping of file profiles back to the built-in
// ones, checked with profiles that lcms2 makes.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/SaveConversion.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"
#include "support/TinyFormats.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>

#include <lcms2.h>

#include <cmath>
#include <random>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TestSupport;

namespace {

// Both objects are set up before main runs, in the order they stand here, so the sandbox exists
// before the environment is registered. GoogleTest takes ownership of the environment and deletes
// it, so the pointer must not be deleted here.
TestSandbox sandbox({.prefix = "ilvex-saveconversion-test", .untranslated = true});
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<QGuiApplication>("doc_saveconversion_test"));

using Plane = DataStorage::PixelPlane;

// The values are packed row by row with no padding, hence the stride of width times sizeof(T)
// bytes. T must be the plane's sample type, the vector must hold width times height values, and
// the id must be a channel of the plane, because the pointer is dereferenced unchecked.
template <class T>
void Fill(Plane& plane, ChannelId id, const std::vector<T>& values)
{
    DataStorage::setData(*plane.channelForWrite(id), plane.rect(), values.data(), unsigned(plane.width() * sizeof(T)));
}

// The counterpart of Fill with the same packing: the pixel at column x of row y is found at index
// y * width + x of the result. It goes through the const channel access, so reading asks for no
// writable channel.
template <class T>
std::vector<T> Read(const Plane& plane, ChannelId id)
{
    std::vector<T> values(size_t(plane.width()) * size_t(plane.height()));
    DataStorage::getData(*plane.channel(id), plane.rect(), values.data(), unsigned(plane.width() * sizeof(T)));
    return values;
}

// T must match the given sample type, because Fill copies raw values. The alpha argument counts
// just when the mask has the alpha bit 0x2000. That is why the calls with 0x1c (red, green, blue)
// or 0x1e0 (the four CMYK channels) pass 0 for it without effect.
template <class T>
Plane Uniform(std::uint32_t mask, DataStorage::ChannelType type, ISize size, T colour, T alpha)
{
    Plane plane(mask, type, size);
    for (int id = 1; id <= 13; ++id)
        if (mask & channelBit(id)) {
            std::vector<T> v(size_t(size.width) * size_t(size.height), id == ChannelId_Alpha ? alpha : colour);
            Fill(plane, ChannelId(id), v);
        }
    return plane;
}

// A format that keeps what its capabilities say and writes the colour
// model, sample type and channels the test sets.
class Writer : public TinyFormat {
public:
    // A type or channel mask of 0 means "no override": the two getters below then hand back what
    // they were asked about. For example, Writer(0x7, 1, 0, 0x2002) keeps the sample type but
    // turns any mask into grey plus alpha.
    Writer(std::uint32_t caps, int model = 0, int type = 0, std::uint32_t channels = 0)
        : TinyFormat({"WRTR", "wrt", "Writer (*.wrt)", FormatId_PNG, caps}), type_(type), channels_(channels)
    {
        // This member belongs to the base class, so it is assigned in the body and cannot stand in
        // the initializer list.
        saveColorModel = model;
    }
    int GetSaveSampleType(int type) override { return type_ ? type_ : type; }
    std::uint32_t GetSaveChannels(std::uint32_t mask) override { return channels_ ? channels_ : mask; }

private:
    int type_;
    std::uint32_t channels_;
};

// Tests compare the result by address with the profile a conversion or replacement delivers. They
// therefore rely on the registry handing out the same object each time it is asked for a name.
CMM::cProfile::ptr_t Registered(const char* name)
{
    return DataStorage::cManagerCMM_Profile::Instance()->GetProfile(QString::fromLatin1(name));
}

} // namespace

// ---- loading

TEST(DefaultLoading, OneLayerNamedByItsAlpha)
{
    struct Case {
        int code;
        std::uint8_t value;
        const char* name;
        std::uint32_t channels;
    };
    // An alpha channel at 255 is what makes the layer a "Background". One step below, at 254, it
    // is "Layer 1", and so is an image with no alpha channel at all, although that is just as
    // opaque.
    const Case cases[] = {
        {3, 10, "Layer 1", 0x1c},
        {4, 255, "Background", 0x201c},
        {4, 254, "Layer 1", 0x201c},
        {1, 0, "Layer 1", 0x2},
    };
    for (const Case& c : cases) {
        TinyFormat format(PngLike());
        QByteArray bytes = TinyFile(QByteArray("\x89PNG", 4), 70, 3, c.code, c.value);
        // The buffer works on the byte array through its address, so the array is declared first
        // and outlives it.
        QBuffer device(&bytes);
        // Loading starts anywhere: the check rewinds.
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        device.seek(bytes.size());
        DocumentList documents;
        ASSERT_TRUE(format.LoadData(&device, documents, nullptr));
        // This has to stop the test on failure, since the next line indexes the list. The same
        // holds for the child count below.
        ASSERT_EQ(documents.items.size(), 1u);
        const DocumentData& doc = *documents.items[0].document;
        EXPECT_EQ(doc.channelSet, c.channels);
        EXPECT_EQ(doc.size, ISize(70, 3));
        ASSERT_EQ(doc.root->children.size(), 1u);
        const Layer& layer = *doc.root->children[0];
        EXPECT_EQ(layer.name, QString::fromLatin1(c.name)) << c.code << " " << int(c.value);
        EXPECT_EQ(layer.blendChannels, c.channels);
        ASSERT_TRUE(layer.combiner);
        // The selection is stored as layer ids, not as positions in the group, so it is compared
        // with the id the layer was given.
        EXPECT_EQ(doc.editState.selectedLayers, std::vector<int>{layer.id});
        EXPECT_TRUE(documents.items[0].name.isEmpty());
    }
}

TEST(DefaultLoading, FailedPlaneFailsWithItsText)
{
    TinyFormat format(PngLike());
    QByteArray bytes("NOTPNG");
    QBuffer device(&bytes);
    DocumentList documents;
    EXPECT_FALSE(format.LoadData(&device, documents, nullptr));
    EXPECT_EQ(format.ErrorText(), "Bad File Format");
    // A failed load must leave the list as it was, so that a caller never finds a half-built
    // document in it.
    EXPECT_TRUE(documents.items.empty());
}

// ---- loss checks

TEST(LossChecks, PlaneEdgeCases)
{
    const auto srgb = Registered("*sRGB");
    const auto cmyk = Registered("*CMYK");
    const auto gray = Registered("*Gray_2.2");
    // The expected words number their bits differently, so one cannot be compared with the other.
    // An alpha that is not opaque is 0x4 in present but 0x2 in lost, and the CMYK profile is 0x8
    // in present and 0x4 in lost.
    struct Case {
        const char* what;
        Plane plane;
        CMM::cProfile::ptr_t profile;
        std::function<void(MetaData&)> meta;
        std::uint32_t caps;
        int saveModel;
        std::uint32_t present;
        std::uint32_t lost;
    };
    // An empty std::function would throw when the loop calls it, so cases without metadata pass
    // this function that does nothing.
    const auto none = [](MetaData&) {};
    // The cases come in near pairs that fix a limit. Float alpha 1.0 counts as no alpha while
    // 0.9999 does. The sRGB profile on RGB is not reported, but the CMYK one is, although it too
    // is the working profile. In "/STD" a title is ignored and an author is not. With a changed
    // colour model the profile is no longer reported, and 0x200 in lost takes its place.
    Case cases[] = {
        {"opaque RGB, working profile", Uniform<std::uint8_t>(0x201c, DataStorage::ChannelType_UInt8, {8, 8}, 1, 255),
         srgb, none, 0x3, 0, 0, 0},
        {"transparent RGB to a format without alpha",
         Uniform<std::uint8_t>(0x201c, DataStorage::ChannelType_UInt8, {8, 8}, 0, 128), nullptr, none, 0x1B, 0, 0x4,
         0x2},
        {"float alpha exactly 1", Uniform<float>(0x201c, DataStorage::ChannelType_Float, {4, 4}, 0.5f, 1.0f), nullptr,
         none, 0x3, 0, 0, 0},
        {"float alpha 0.9999", Uniform<float>(0x201c, DataStorage::ChannelType_Float, {4, 4}, 0.5f, 0.9999f), nullptr,
         none, 0x3, 0, 0x4, 0x2},
        {"CMYK with its working profile", Uniform<std::uint8_t>(0x1e0, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0),
         cmyk, none, 0x3, 0, 0x8, 0x4},
        {"RGB with another profile", Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0), gray,
         none, 0xF, 0, 0x8, 0},
        {"model change hides the profile", Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0),
         gray, none, 0x3, 1, 0, 0x200},
        {"only TMP and STD", Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0), nullptr,
         [](MetaData& m) {
             m.GetSectionForWrite("/TMP")->SetValue("x", 1);
             m.GetSectionForWrite("/STD")->SetValue("Title", "t");
         },
         0x3, 0, 0, 0},
        {"STD author", Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0), nullptr,
         [](MetaData& m) { m.GetSectionForWrite("/STD")->SetValue("author", "me"); }, 0x3, 0, 0x10, 0x8},
        {"GPS and TEXT alone", Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0), nullptr,
         [](MetaData& m) {
             m.GetSectionForWrite("/GPS")->SetValue("x", 1);
             m.GetSectionForWrite("/TEXT")->SetValue("x", 1);
         },
         0x3, 0, 0, 0},
        {"own section in a PNG-like format", Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0),
         nullptr,
         [](MetaData& m) {
             m.GetSectionForWrite("/ILVEX")->SetValue("x", 1);
             m.GetSectionForWrite("/XMP")->SetValue("x", 1);
         },
         0xF, 0, 0x210, 0x18},
    };
    for (Case& c : cases) {
        Writer format(c.caps, c.saveModel);
        MetaData::ptr_t meta(new MetaData);
        c.meta(*meta);
        // The start value 99 is none of the expected results, so a check that forgets to write one
        // of its outputs fails, even in the cases that expect 0.
        std::uint32_t present = 99, lost = 99;
        format.GetPlaneLosses(c.plane, c.profile, meta, present, lost);
        EXPECT_EQ(present, c.present) << c.what;
        EXPECT_EQ(lost, c.lost) << c.what;
    }
}

TEST(LossChecks, DocumentCountsLayersUnlessTheOptionWordSkipsIt)
{
    DocumentList documents;
    DocumentData::ptr_t doc(new DocumentData);
    Layer::ptr_t group(new LayerGroup);
    Layer::ptr_t raster(new RasterLayer);
    // The raster goes inside the group: AddLayer returns the new layer's id, which serves as the
    // parent id in the next call, while 0 puts the group at the top. The document thus holds two
    // layers, one nested.
    const int groupId = doc->AddLayer(group, 0, 0, 0);
    doc->AddLayer(raster, groupId, 0, 0);
    documents.items.push_back({doc, QString()});
    const Plane flat = Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 0);

    Writer png(0xF);
    std::uint32_t present = 0, lost = 0;
    png.GetDocumentLosses(documents, flat, present, lost);
    EXPECT_EQ(present, 0x40u);
    EXPECT_EQ(lost, 0x40u);

    png.SetOptionWord(0x4);
    // Both variables still hold 0x40 from the call before, so the zeros expected below also prove
    // that the outputs are overwritten, not merely added to.
    png.GetDocumentLosses(documents, flat, present, lost);
    EXPECT_EQ(present, 0u);
    EXPECT_EQ(lost, 0u);

    // One layer alone is no layer loss; the chosen entry is.
    DocumentList single;
    DocumentData::ptr_t one(new DocumentData);
    Layer::ptr_t only(new RasterLayer);
    one->AddLayer(only, 0, 0, 0);
    single.items.push_back({one, QString()});
    single.current = 0;
    // A fresh writer is needed, because the first one still carries the option word that skips the
    // layer count.
    Writer plain(0xF);
    plain.GetDocumentLosses(single, flat, present, lost);
    EXPECT_EQ(present, 0x20u);
    EXPECT_EQ(lost, 0x20u);
}

// ---- the composite over white

TEST(FlattenAlphaOnWhite, EveryEightBitPairMatchesTheFormula)
{
    // The plane holds each pair of 8-bit grey and alpha once: the row is the alpha and the column
    // the colour, so the pair (a, c) sits at index a * 256 + c.
    Plane plane(0x2002, DataStorage::ChannelType_UInt8, ISize(256, 256));
    std::vector<std::uint8_t> colour(65536), alpha(65536);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            colour[size_t(a * 256 + c)] = std::uint8_t(c);
            alpha[size_t(a * 256 + c)] = std::uint8_t(a);
        }
    Fill(plane, ChannelId_Gray, colour);
    Fill(plane, ChannelId_Alpha, alpha);
    // The plane is changed in place: the colours are blended and the alpha channel is then gone
    // from it.
    FlattenAlphaOnWhite(plane);
    EXPECT_FALSE(plane.hasChannel(ChannelId_Alpha));
    const auto out = Read<std::uint8_t>(plane, ChannelId_Gray);
    // Mismatches are counted and checked once, so that a broken formula gives one failure and not
    // up to 65536. The division truncates: colour 100 at alpha 128 is 12800 / 255 = 50, plus 127,
    // which makes 177. Alpha 255 returns the colour and alpha 0 gives 255.
    int wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            wrong += out[size_t(a * 256 + c)] != c * a / 255 + 255 - a;
    EXPECT_EQ(wrong, 0);
    // One value is written out as a number, independent of the loop's formula: black at alpha 128
    // is 0 + 255 - 128 = 127.
    EXPECT_EQ(out[size_t(128 * 256 + 0)], 127);
}

TEST(FlattenAlphaOnWhite, UniformAlphaTilesAndOtherTypes)
{
    // A uniform alpha of 128 over a whole RGB plane, black: 127 everywhere.
    Plane flat = Uniform<std::uint8_t>(0x201c, DataStorage::ChannelType_UInt8, {130, 70}, 0, 128);
    FlattenAlphaOnWhite(flat);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        for (std::uint8_t v : Read<std::uint8_t>(flat, id))
            ASSERT_EQ(v, 127);

    // The fixed seed yields the same numbers on every run and platform, so a failing index can be
    // reproduced.
    std::mt19937 random(7);
    Plane wide(0x2002, DataStorage::ChannelType_UInt16, ISize(100, 90));
    std::vector<std::uint16_t> c16(9000), a16(9000);
    for (size_t i = 0; i < c16.size(); ++i) {
        c16[i] = std::uint16_t(random());
        // One pixel in seven is fully opaque, so opaque and translucent pixels alternate closely
        // and a shortcut for opaque stretches cannot be applied to their neighbours.
        a16[i] = i % 7 == 0 ? 65535 : std::uint16_t(random());
    }
    Fill(wide, ChannelId_Gray, c16);
    Fill(wide, ChannelId_Alpha, a16);
    FlattenAlphaOnWhite(wide);
    // The expected value is computed in 64 bits. Two 16-bit factors would otherwise be promoted to
    // int, and 65535 * 65535 = 4294836225 does not fit there.
    const auto out16 = Read<std::uint16_t>(wide, ChannelId_Gray);
    for (size_t i = 0; i < c16.size(); ++i)
        ASSERT_EQ(out16[i], std::uint64_t(c16[i]) * a16[i] / 65535 + 65535 - a16[i]) << i;

    // A side of 65 leaves one row and one column over for any power-of-two block size up to 64,
    // which exercises the partial blocks at the edges.
    Plane real(0x2002, DataStorage::ChannelType_Float, ISize(65, 65));
    std::vector<float> cf(65 * 65), af(65 * 65);
    for (size_t i = 0; i < cf.size(); ++i) {
        cf[i] = float(random() % 1001) / 1000.0f;
        af[i] = float(random() % 1001) / 1000.0f;
    }
    Fill(real, ChannelId_Gray, cf);
    Fill(real, ChannelId_Alpha, af);
    FlattenAlphaOnWhite(real);
    // The floats are compared exactly, without a tolerance. The blend must therefore round as c *
    // a + (1 - a) does; an algebraically equal form such as 1 - a * (1 - c) can differ in the last
    // bit and fail.
    const auto outf = Read<float>(real, ChannelId_Gray);
    for (size_t i = 0; i < cf.size(); ++i)
        ASSERT_EQ(outf[i], af[i] < 1.0f ? cf[i] * af[i] + (1.0f - af[i]) : cf[i]) << i;
}

// ---- the save conversion

TEST(ConvertForSave, DroppedAlphaIsCompositedOnWhite)
{
    Writer jpeg(0x1B);
    // The pair 0x4 and 0x2 is what the loss checks expect for a transparent plane under these same
    // capabilities.
    SaveOptionsRef options = jpeg.CreateSaveOptions(2, -1, {4, 4}, 0x4, 0x2, QString());
    options->plane = Uniform<std::uint8_t>(0x201c, DataStorage::ChannelType_UInt8, {4, 4}, 0, 128);
    jpeg.ConvertForSave(options);
    EXPECT_EQ(options->plane.channelMask(), 0x1cu);
    EXPECT_EQ(Read<std::uint8_t>(options->plane, ChannelId_Green)[5], 127);
}

TEST(ConvertForSave, BitDepthAndColourSpace)
{
    const auto srgb = Registered("*sRGB");
    {
        // 16 to 8 bits, profile written: a copy keeping the profile.
        Writer eight(0xF, 0, DataStorage::ChannelType_UInt8);
        SaveOptionsRef options = eight.CreateSaveOptions(2, -2, {4, 4}, 0x8, 0x400, QString());
        // This is the bit the loss checks report as present for a profile that has to be embedded.
        // It must be set before the conversion, which reads the options.
        options->usedFeatures = 0x8;
        options->plane = Uniform<std::uint16_t>(0x1c, DataStorage::ChannelType_UInt16, {4, 4}, 65535, 0);
        options->plane.setProfile(srgb);
        eight.ConvertForSave(options);
        EXPECT_EQ(options->plane.colorChannelType(), DataStorage::ChannelType_UInt8);
        EXPECT_EQ(Read<std::uint8_t>(options->plane, ChannelId_Red)[0], 255);
        // Comparing addresses asks for the very same profile object, not for an equal copy.
        EXPECT_EQ(options->plane.profile().get(), srgb.get());
    }
    {
        // RGB with alpha to grey: white stays white, alpha is copied, the
        // profile is left to the working one.
        Writer grey(0x7, 1, 0, 0x2002);
        SaveOptionsRef options = grey.CreateSaveOptions(1, -1, {4, 4}, 0, 0x200, QString());
        options->plane = Uniform<std::uint8_t>(0x201c, DataStorage::ChannelType_UInt8, {4, 4}, 255, 200);
        grey.ConvertForSave(options);
        EXPECT_EQ(options->plane.channelMask(), 0x2002u);
        // The colour passes through a conversion between colour spaces, so one step of rounding is
        // allowed. Alpha takes no part in that and must match exactly.
        EXPECT_NEAR(Read<std::uint8_t>(options->plane, ChannelId_Gray)[3], 255, 1);
        EXPECT_EQ(Read<std::uint8_t>(options->plane, ChannelId_Alpha)[3], 200);
        EXPECT_FALSE(options->plane.profile());
    }
    {
        // Nothing to convert: the plane keeps its channel objects.
        Writer same(0xF);
        SaveOptionsRef options = same.CreateSaveOptions(2, -1, {4, 4}, 0, 0, QString());
        options->plane = Uniform<std::uint8_t>(0x1c, DataStorage::ChannelType_UInt8, {4, 4}, 9, 0);
        const DataStorage::DataChannel* before = options->plane.channel(ChannelId_Red);
        same.ConvertForSave(options);
        EXPECT_EQ(options->plane.channel(ChannelId_Red), before);
    }
}

// ---- profiles from files

namespace {

// An ICC profile of lcms2 of the colour model with the given description.
CMM::cProfile::ptr_t LcmsProfile(int model, const char* description)
{
    // The model must be 1 (grey), 2 (RGB), 3 (CMYK) or 4 (Lab). Any other value leaves the handle
    // null for the calls below.
    cmsHPROFILE handle = nullptr;
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    if (model == 1) {
        handle = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    } else if (model == 2) {
        cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        handle = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
    } else if (model == 4) {
        handle = cmsCreateLab4Profile(nullptr);
    } else if (model == 3) {
        cmsToneCurve* curves[4] = {gamma, gamma, gamma, gamma};
        handle = cmsCreateLinearizationDeviceLink(cmsSigCmykData, curves);
        // lcms2 creates this profile as a device link. Giving it the output class makes it pass as
        // the profile of a CMYK device.
        cmsSetDeviceClass(handle, cmsSigOutputClass);
    }
    // One curve serves all channels. The profile keeps its own copies, so the curve is freed once
    // here, also for Lab, which does not use it.
    cmsFreeToneCurve(gamma);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    // This replaces the description lcms2 has already put in, and it has to happen before the
    // profile is saved. The tag is copied, so the text can be freed right after.
    cmsWriteTag(handle, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    // The first call, without a buffer, just reports the size needed; the second one writes the
    // bytes.
    cmsSaveProfileToMem(handle, nullptr, &size);
    std::vector<char> bytes(size);
    cmsSaveProfileToMem(handle, bytes.data(), &size);
    cmsCloseProfile(handle);
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so a failed load is recorded and the profile is returned all the same.
    EXPECT_TRUE(profile->LoadFromMemory(bytes.data(), size)) << description;
    return profile;
}

} // namespace

TEST(ReplaceVirtualProfile, DescriptionsOfTheBuiltInsMapBack)
{
    struct Case {
        int model;
        const char* description;
        const char* replacement; // null: the file's profile stays
    };
    // The match goes by the exact text, including case: "srgb" and "Gray gamma 1.8" stay as they
    // are. The contents do not decide: the "sRGB" profile here has a plain 2.2 gamma, and both Lab
    // cases are made with the same default white point.
    const Case cases[] = {
        {2, "sRGB IEC61966-2.1", "*sRGB"},
        {2, "sRG", nullptr},
        {2, "srgb", nullptr},
        {3, "CMYK virtual profile", "*CMYK"},
        {4, "Lab D50 identity", "*Lab"},
        {4, "Lab D65 identity", "*LabD65"},
        {1, "Gray Gamma 2.2", "*Gray_2.2"},
        {1, "Gray Gamma 1.8", "*Gray_1.8"},
        {1, "Gray gamma 1.8", nullptr},
        {1, "Gray D50 virtual profile", nullptr},
        {2, "Display P3", nullptr},
    };
    for (const Case& c : cases) {
        CMM::cProfile::ptr_t profile = LcmsProfile(c.model, c.description);
        const CMM::cProfile* original = profile.get();
        // The result tells whether the file's profile was missing or unusable, not whether the
        // pointer changed. It is false here even when a built-in takes the place of the file's
        // profile.
        EXPECT_FALSE(ReplaceVirtualProfile(profile, c.model)) << c.description;
        if (c.replacement)
            EXPECT_EQ(profile.get(), Registered(c.replacement).get()) << c.description;
        else
            EXPECT_EQ(profile.get(), original) << c.description;
    }
    // The file's grey profile stays with its document: nothing is put into
    // the registry under the built-in name.
    EXPECT_FALSE(DataStorage::cManagerCMM_Profile::Instance()->Contains("-Gray D50 virtual profile"));
}

TEST(ReplaceVirtualProfile, NullAndMismatchedModelsTakeTheDefault)
{
    CMM::cProfile::ptr_t profile;
    EXPECT_TRUE(ReplaceVirtualProfile(profile, 2));
    EXPECT_EQ(profile.get(), Registered("*sRGB").get());

    // A profile of another colour space is none the image can use.
    profile = LcmsProfile(1, "Gray Gamma 2.2");
    // The description alone would map to "*Gray_2.2". The colour space is what counts first, so an
    // RGB image ends with "*sRGB".
    EXPECT_TRUE(ReplaceVirtualProfile(profile, 2));
    EXPECT_EQ(profile.get(), Registered("*sRGB").get());

    profile.reset();
    // Model 0 has no default profile: the profile is reported missing and the pointer stays null.
    EXPECT_TRUE(ReplaceVirtualProfile(profile, 0));
    EXPECT_FALSE(profile);
}

// The loads' one check of a file's profile: a profile that does not read or
// does not fit the image becomes the default, marks the profile missing and
// is said once, in one notice line naming the input and the fault.
TEST(ReplaceVirtualProfile, UnusableProfilesAreDroppedAndSaidOnce)
{
    const QByteArray rgb = LcmsProfile(2, "Some RGB")->ToByteArray();
    QByteArray noSignature = rgb;
    // The 'acsp' signature of an ICC header stands at bytes 36 to 39. Writing to this array
    // detaches it from the shared data, so rgb stays intact for the cut header case.
    noSignature[36] = 'x';
    struct Case {
        const char* name;
        CMM::cProfile::ptr_t profile;
        int model;
        const char* cause; // the fault said, or null for no line
        bool missing;
        const char* expected; // the registry's profile the image ends with, or null for the file's own
    };
    // Each input fails for one reason. The 300 equal bytes are long enough for a header, so the
    // signature is at fault; the 60 bytes still contain the signature, so the length is. The
    // "none" case counts as missing but gives no line, since there was nothing to drop.
    const Case cases[] = {
        {"random bytes", ProfileFromFileData(QByteArray(300, '\x5a')), 2,
         "it does not read (no 'acsp' signature in the header)", true, "*sRGB"},
        {"no 'acsp'", ProfileFromFileData(noSignature), 2, "it does not read (no 'acsp' signature in the header)",
         true, "*sRGB"},
        {"cut header", ProfileFromFileData(rgb.left(60)), 1,
         "it does not read (60 bytes, too short for a profile header)", true, "*Gray_2.2"},
        {"grey on RGB", LcmsProfile(1, "Some grey"), 2, "its colour space is grey, the image's is RGB", true, "*sRGB"},
        {"Lab on RGB", LcmsProfile(4, "Some Lab"), 2, "its colour space is Lab, the image's is RGB", true, "*sRGB"},
        {"RGB on grey", LcmsProfile(2, "Some RGB"), 1, "its colour space is RGB, the image's is grey", true,
         "*Gray_2.2"},
        {"RGB on CMYK", LcmsProfile(2, "Some RGB"), 3, "its colour space is RGB, the image's is CMYK", true, "*CMYK"},
        {"fitting", LcmsProfile(2, "Some RGB"), 2, nullptr, false, nullptr},
        {"none", CMM::cProfile::ptr_t(), 2, nullptr, true, "*sRGB"},
    };
    int index = 0;
    for (const Case& c : cases) {
        QBuffer device;
        device.setObjectName(QStringLiteral("picture-%1").arg(++index));
        // The call may overwrite the pointer it is given. Working on copies keeps the case's own
        // profile for the comparison below and for the later calls.
        CMM::cProfile::ptr_t profile = c.profile;
        MessageCapture capture({.category = "notice", .forwardOthers = false});
        EXPECT_EQ(ReplaceVirtualProfile(profile, c.model, &device), c.missing) << c.name;
        // The same load saying it again says nothing more.
        CMM::cProfile::ptr_t again = c.profile;
        ReplaceVirtualProfile(again, c.model, &device);
        // The lines are fetched after both calls, so the single line expected below shows that the
        // second call stayed silent.
        const QStringList lines = capture.texts();
        if (c.expected)
            EXPECT_EQ(profile.get(), Registered(c.expected).get()) << c.name;
        else
            EXPECT_EQ(profile.get(), c.profile.get()) << c.name;
        if (!c.cause) {
            EXPECT_TRUE(lines.isEmpty()) << c.name << ": " << lines.join('\n').toStdString();
            // The rest is for dropped profiles. The fitting one would fail the check without a
            // device, which expects true.
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << c.name << ": " << lines.join('\n').toStdString();
        // By now the profile is the replacement, so its description is the default's name. The
        // three arguments are put in by one call, which keeps a percent sign inside one of them
        // from being taken for a placeholder.
        EXPECT_EQ(lines[0], QStringLiteral("%1: loaded partially: ICC profile dropped: %2; the default profile (%3) is used")
                                .arg(device.objectName(), QLatin1String(c.cause), profile->GetDescription()))
            << c.name;
        // Without a device (thumbnails) the profile is dropped without a word.
        CMM::cProfile::ptr_t quiet = c.profile;
        MessageCapture silent({.category = "notice", .forwardOthers = false});
        EXPECT_TRUE(ReplaceVirtualProfile(quiet, c.model));
        EXPECT_TRUE(silent.texts().isEmpty()) << c.name;
    }
}

// What the writers store: a profile that reads back, as lcms2 opens it, and
// nothing for a profile that did not read or whose encoding would not.
TEST(ProfileFileData, OnlyProfilesThatReadBackAreWritten)
{
    EXPECT_TRUE(ProfileFileData(CMM::cProfile::ptr_t()).isEmpty());
    // 700 bytes are more than a header needs, so it is the content that makes this profile
    // unreadable, not its length.
    EXPECT_TRUE(ProfileFileData(ProfileFromFileData(QByteArray(700, 'x'))).isEmpty());
    // A profile without tags encodes as the 132 bytes no reader opens.
    CMM::cProfile::ptr_t empty(new CMM::cProfile);
    // The 132 bytes are the 128-byte header and a four-byte tag count of zero. The check makes
    // sure that the next line tests a profile that does encode, and not one that yields no bytes.
    ASSERT_EQ(empty->ToByteArray().size(), 132);
    EXPECT_TRUE(ProfileFileData(empty).isEmpty());
    const QByteArray data = ProfileFileData(LcmsProfile(2, "Some RGB"));
    ASSERT_FALSE(data.isEmpty());
    // The bytes are opened with lcms2 directly and not with the program's own reader, so an error
    // shared by its writer and reader would still show.
    cmsHPROFILE handle = cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size()));
    ASSERT_TRUE(handle);
    EXPECT_EQ(cmsGetColorSpace(handle), cmsSigRgbData);
    cmsCloseProfile(handle);
}
