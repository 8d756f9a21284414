// The development parameters of a RAW load: which keys the set
// "FILTER_Raw" holds, in which order, with which value types, and how a
// second write into the same tree replaces them.

#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/RawParameters.h"

#include "document/layers/MetaData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using Ilvex::DataStorage::RawMatrix;

namespace {

// Fills the baseline sensor that each test starts from. Tests change single fields after this
// call, since a later call would overwrite them. It leaves rawCount and isGMCY alone, so the
// baseline key lists hold neither "ShutterCount" nor "WhiteBalance3".
void Bayer(CameraSensor& s)
{
    s.flip = 6;
    s.bitsPerSample = 14;
    // The fourth factor reaches the set only when isGMCY is set; the baseline expects just
    // "WhiteBalance0" to "WhiteBalance2".
    s.whiteBalance = {2.0f, 1.0f, 1.5f, 1.0f};
    s.exposureTime = 0.01f;
    s.colorTempAsShot = 6502;
    s.tintAsShot = -7;
    s.iso = 400;
    s.focalLength = 35;
    s.apertureValue = 4;
    s.fNumber = 8.75f;
    s.make = QStringLiteral("Maker");
    s.model = QStringLiteral("Model");
    s.mosaicType = 0;
    // The first pair becomes "DefaultCropOrigin" and the second "DefaultCropSize". With two
    // entries only the origin is written, with none neither key.
    s.defaultCrop = {8, 8, 6000, 4000};
    s.colorMatrix1 = DataStorage::IdentityMatrix(3);
    s.colorMatrix2 = DataStorage::IdentityMatrix(3);
    // Scaling gives 0.5 on the diagonal and 0.0 elsewhere, so the first two written elements
    // already differ.
    s.cameraToPCS = DataStorage::MatrixScale(0.5, DataStorage::IdentityMatrix(3));
    s.colorTempAuto = 5000;
    s.tintAuto = 3;
}

ContainerNodePtr Set(const ContainerNodePtr& tree) { return GetChildContainer(GetChildContainer(tree, "TMP"), "FILTER_Raw"); }

// Keeps the stored order, so comparing the result with a list checks the sequence as well as the
// presence of keys.
std::vector<std::string> Keys(const ContainerNodePtr& set)
{
    std::vector<std::string> keys;
    for (const auto& d : set->data)
        keys.push_back(d->name.toStdString());
    return keys;
}

// The key must exist in the set, because the node found is dereferenced without a check. Compare
// Keys() first when presence is itself in question.
std::vector<QVariant> Values(const ContainerNodePtr& set, const char* key) { return GetChildData(set, key)->values; }

// The 18 keys written for every sensor in these tests, in write order. Conditional keys are
// appended by Join, except "WhiteBalance3", which belongs in the middle.
const std::vector<std::string> kShooting{
    "Type",         "Orientation", "BitsPerSample", "WhiteBalance0", "WhiteBalance1",  "WhiteBalance2",
    "ExposureTime", "ColorTempAsShot", "TintAsShot", "ISO",          "FocalLength",   "ApertureValue",
    "FNumber",      "Make",        "Model",         "DefaultScaleH", "DefaultScaleV", "MosaicType"};

// Takes the first list by value, so appending to it leaves kShooting unchanged for the other
// tests.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(RawParameters, BayerWithoutRawData)
{
    CameraSensor s;
    Bayer(s);
    const ContainerNodePtr tree = MakeContainerNode();
    WriteRawParameters(s, tree, false);
    ASSERT_EQ(tree->containers.size(), 1u);
    EXPECT_EQ(tree->containers[0]->name, "TMP");
    const ContainerNodePtr set = Set(tree);
    EXPECT_EQ(set->name, "FILTER_Raw");
    EXPECT_EQ(Keys(set),
              Join(kShooting, {"DefaultCropOrigin", "DefaultCropSize", "CameraToPCS_Size", "CameraToPCS"}));

    struct Expect {
        const char* key;
        QVariant value;
    };
    // The literal suffixes are part of the expectation: 14u makes an unsigned QVariant, 6 a signed
    // one and 2.0f a float.
    const Expect expects[] = {
        {"Type", QStringLiteral("Ilvex::Document::Filters::PostProcessing")},
        {"Orientation", 6},
        {"BitsPerSample", 14u},
        {"WhiteBalance0", 2.0f},
        {"WhiteBalance2", 1.5f},
        {"ExposureTime", 0.01f},
        {"ColorTempAsShot", 6502},
        {"TintAsShot", -7},
        {"ISO", 400u},
        {"FNumber", 8.75f},
        {"Make", QStringLiteral("Maker")},
        {"DefaultScaleH", 1.0f},
        {"MosaicType", 0},
    };
    for (const Expect& e : expects) {
        const auto v = Values(set, e.key);
        ASSERT_EQ(v.size(), 1u) << e.key;
        // The type is compared separately because QVariant equality converts between numeric
        // types: a signed 400 would equal 400u and hide a changed type.
        EXPECT_EQ(v[0].userType(), e.value.userType()) << e.key;
        EXPECT_EQ(v[0], e.value) << e.key;
    }
    EXPECT_EQ(Values(set, "DefaultCropOrigin"), (std::vector<QVariant>{8u, 8u}));
    EXPECT_EQ(Values(set, "DefaultCropSize"), (std::vector<QVariant>{6000u, 4000u}));
    EXPECT_EQ(Values(set, "DefaultCropSize")[0].userType(), QMetaType::UInt);
    EXPECT_EQ(Values(set, "CameraToPCS_Size"), (std::vector<QVariant>{3, 3}));
    const auto pcs = Values(set, "CameraToPCS");
    ASSERT_EQ(pcs.size(), 9u);
    EXPECT_EQ(pcs[0], QVariant(0.5));
    EXPECT_EQ(pcs[1], QVariant(0.0));
    // Element 4 is the centre of the 3x3 matrix. The elements are stored as doubles, unlike the
    // float white balance and exposure values.
    EXPECT_EQ(pcs[4].userType(), QMetaType::Double);

    // Copied into the document metadata, the set is "/TMP/FILTER_Raw".
    MetaData::ptr_t meta(new MetaData());
    TreeToMetaData(meta, tree);
    ASSERT_TRUE(meta->HasSection("/TMP/FILTER_Raw"));
    EXPECT_EQ(meta->GetSection("/TMP/FILTER_Raw")->GetValue("Model"), QVariant(QStringLiteral("Model")));
}

TEST(RawParameters, ConditionalKeys)
{
    CameraSensor gmcy;
    Bayer(gmcy);
    gmcy.isGMCY = true;
    gmcy.whiteBalance[3] = 1.25f;
    gmcy.rawCount = 1234;
    // An origin without a size, so "DefaultCropSize" must be missing from the keys below.
    gmcy.defaultCrop = {8, 8};
    gmcy.cameraToPCS = RawMatrix(4, 3, 0.25);
    const ContainerNodePtr tree = MakeContainerNode();
    WriteRawParameters(gmcy, tree, false);
    const ContainerNodePtr set = Set(tree);
    std::vector<std::string> keys = kShooting;
    // Index 6 is the place of "ExposureTime", so the new key lands directly after "WhiteBalance2".
    keys.insert(keys.begin() + 6, "WhiteBalance3");
    EXPECT_EQ(Keys(set), Join(keys, {"ShutterCount", "DefaultCropOrigin", "CameraToPCS_Size", "CameraToPCS"}));
    EXPECT_EQ(Values(set, "WhiteBalance3"), (std::vector<QVariant>{1.25f}));
    EXPECT_EQ(Values(set, "ShutterCount"), (std::vector<QVariant>{1234u}));
    // The size key holds the second constructor argument first: RawMatrix(4, 3) is written as 3,
    // 4, with 12 elements. The square baseline matrix can't show this order.
    EXPECT_EQ(Values(set, "CameraToPCS_Size"), (std::vector<QVariant>{3, 4}));
    EXPECT_EQ(Values(set, "CameraToPCS").size(), 12u);

    // A monochrome sensor: no crop; no matrix yet: no camera-to-PCS keys.
    CameraSensor mono;
    Bayer(mono);
    mono.defaultCrop.clear();
    mono.cameraToPCS = RawMatrix();
    const ContainerNodePtr monoTree = MakeContainerNode();
    WriteRawParameters(mono, monoTree, false);
    EXPECT_EQ(Keys(Set(monoTree)), kShooting);
}

TEST(RawParameters, WithRawData)
{
    CameraSensor s;
    Bayer(s);
    // The table must be filled before the write, as its samples are what "ToneCurve" is compared
    // with below.
    s.toneTable.Fill(*s.toneFunction);
    // A 3x4 shape gives 12 elements against the 9 of "ColorMatrix1", so mixing up the two matrices
    // would show in the sizes.
    s.colorMatrix2 = RawMatrix(3, 4, 0.125);
    s.temperature1 = 2850;
    s.temperature2 = 7500;
    const ContainerNodePtr tree = MakeContainerNode();
    WriteRawParameters(s, tree, true);
    const ContainerNodePtr set = Set(tree);
    EXPECT_EQ(Keys(set), Join(kShooting, {"DefaultCropOrigin", "DefaultCropSize", "ToneCurve", "ColorMatrix1",
                                          "ColorMatrix2", "Temperature1", "Temperature2", "ColorTempAuto", "TintAuto",
                                          "CameraToPCS_Size", "CameraToPCS"}));
    const auto tone = Values(set, "ToneCurve");
    // Stops the test on a wrong size, since the lines below index up to 4095 and call back().
    ASSERT_EQ(tone.size(), 4096u);
    for (int i = 0; i < 4096; i += 97) {
        EXPECT_EQ(tone[i].userType(), QMetaType::Float);
        EXPECT_EQ(tone[i].toFloat(), s.toneTable.Values()[i]) << i;
    }
    // The sample for 1.0 is not written.
    EXPECT_LT(tone.back().toFloat(), 1.0f);
    // Index 2048 of 4096 steps is the curve at input 0.5.
    EXPECT_FLOAT_EQ(tone[2048].toFloat(), 0.80486f);
    EXPECT_EQ(Values(set, "ColorMatrix1").size(), 9u);
    EXPECT_EQ(Values(set, "ColorMatrix1")[4], QVariant(1.0));
    EXPECT_EQ(Values(set, "ColorMatrix2").size(), 12u);
    EXPECT_EQ(Values(set, "Temperature1"), (std::vector<QVariant>{2850.0}));
    EXPECT_EQ(Values(set, "Temperature2")[0].userType(), QMetaType::Double);
    EXPECT_EQ(Values(set, "ColorTempAuto"), (std::vector<QVariant>{5000}));
    EXPECT_EQ(Values(set, "TintAuto"), (std::vector<QVariant>{3}));
}

TEST(RawParameters, SecondWriteReplacesKeysAndKeepsOthers)
{
    CameraSensor first;
    Bayer(first);
    first.rawCount = 99;
    const ContainerNodePtr tree = MakeContainerNode();
    // Something of the caller's already in "TMP".
    const ContainerNodePtr tmp = MakeNamedContainerNode("TMP");
    PutChildData(tmp, MakeDataNode("LensInfo", QStringLiteral("lens")));
    // "TMP" is in the tree before the first write, so the writer has to add its set to this
    // container instead of making a second one.
    PutChildContainer(tree, tmp);
    WriteRawParameters(first, tree, true);

    CameraSensor second;
    Bayer(second);
    second.iso = 800;
    // Without raw data this write skips the tone curve, colour matrices and temperatures, and with
    // rawCount not set it skips "ShutterCount" too.
    WriteRawParameters(second, tree, false);

    ASSERT_EQ(tree->containers.size(), 1u);
    // Checked through the caller's own pointer: the set went into that very node, and the second
    // write added no second "FILTER_Raw".
    ASSERT_EQ(tmp->containers.size(), 1u);
    EXPECT_EQ(GetChildData(tmp, "LensInfo")->values[0], QVariant(QStringLiteral("lens")));
    const ContainerNodePtr set = Set(tree);
    EXPECT_EQ(Values(set, "ISO"), (std::vector<QVariant>{800u}));
    // Keys not written the second time keep their first values.
    EXPECT_EQ(Values(set, "ShutterCount"), (std::vector<QVariant>{99u}));
    EXPECT_EQ(Values(set, "ToneCurve").size(), 4096u);
    // Names stay unique.
    const auto keys = Keys(set);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ISO"), 1);
    // 18 shooting keys, 1 shutter count, 2 crop keys, 7 raw data keys from "ToneCurve" to
    // "TintAuto" and 2 camera-to-PCS keys make 30. A new key in the writer changes this sum.
    EXPECT_EQ(keys.size(), kShooting.size() + 1 + 2 + 7 + 2);
}
