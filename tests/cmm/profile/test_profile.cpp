// The profile object: header and tag directory as read and written, checked
// against lcms2; round trips; refusal of malformed profiles.

#include "IccTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/tables/LUT.h"
#include "cmm/profile/TagTypes.h"
#include "cmm/tables/ToneCurve.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <set>

using namespace Ilvex::CMM;
using namespace IccTest;

namespace {

// Exercises reading and writing of profiles at the level of bytes. The sample tests read
// lcms2-made and built-in profiles, compare header and tag list with lcms2, and write them out
// again. The refusal tests start from the small valid profile of ValidGray, damage it in one way
// and expect a message and no load. Many checks turn on the bytes kept with a tag that was read:
// they are written back unchanged until the value is replaced or DropSourceBytes is called, and
// only then is the tag encoded from its value. Byte offsets in the tests follow the ICC layout: a
// 128-byte header, a tag count, then 12-byte directory entries.
struct Sample {
    const char* name;
    std::function<QByteArray()> make;
};

QString SigText(std::uint32_t sig)
{
    QString t;
    // Takes the high byte first, the order in which signatures stand in the file: 0x64657363 gives
    // "desc".
    for (int i = 0; i < 4; ++i)
        t += QChar(char((sig >> (24 - 8 * i)) & 0xFF));
    return t;
}

std::vector<Sample> Samples()
{
    // The entries are functions, so listing the samples builds no profile; the bytes are made when
    // a test calls make().
    return {
        {"sRGB_v4", [] { return LcmsSRGB(); }},
        {"sRGB_v2", [] { return LcmsSRGB(2.1); }},
        {"Gray22_v4", [] { return LcmsGray22(); }},
        {"Gray22_v2", [] { return LcmsGray22(2.1); }},
        {"Lab_v4", [] { return LcmsLab4(); }},
        {"Lab_v2", [] { return LcmsLab2(); }},
        {"CmykLut_v2", [] { return LcmsCmykLut(2.1); }},
        {"CmykLut_v4", [] { return LcmsCmykLut(4.3); }},
        {"CmykResource", [] { return ResourceCmyk(); }},
    };
}

class LcmsSamples : public ::testing::TestWithParam<Sample> {};

TEST_P(LcmsSamples, HeaderAndTagListMatchLcms)
{
    const QByteArray bytes = GetParam().make();
    // A profile must be longer than its 128-byte header to have any tags; an empty result from a
    // sample's maker stops the test here.
    ASSERT_GT(bytes.size(), 128);
    cProfile p;
    const ReadResult r = ReadProfile(p, bytes);
    ASSERT_TRUE(r.ok) << r.messages.join(QString()).toStdString();
    LcmsProfile h = LcmsOpen(bytes);
    ASSERT_TRUE(h);

    EXPECT_EQ(p.deviceClass, std::uint32_t(cmsGetDeviceClass(h.get())));
    EXPECT_EQ(p.colorSpace, std::uint32_t(cmsGetColorSpace(h.get())));
    EXPECT_EQ(p.pcs, std::uint32_t(cmsGetPCS(h.get())));
    // cmsGetEncodedICCversion returns the field as stored, such as 0x04300000, and not a decimal
    // number like 4.3.
    EXPECT_EQ(p.version, cmsGetEncodedICCversion(h.get()));
    EXPECT_EQ(p.renderingIntent, cmsGetHeaderRenderingIntent(h.get()));
    EXPECT_EQ(p.flags, cmsGetHeaderFlags(h.get()));
    EXPECT_EQ(p.manufacturer, cmsGetHeaderManufacturer(h.get()));
    EXPECT_EQ(p.model, cmsGetHeaderModel(h.get()));
    EXPECT_EQ(p.creator, cmsGetHeaderCreator(h.get()));
    cmsUInt64Number attributes = 0;
    cmsGetHeaderAttributes(h.get(), &attributes);
    // The header field is 64 bits wide and big-endian. Our attributes hold its upper half, the
    // first four bytes in the file; the lower half is not compared.
    EXPECT_EQ(p.attributes, std::uint32_t(attributes >> 32));
    std::uint8_t id[16];
    cmsGetHeaderProfileID(h.get(), id);
    EXPECT_TRUE(std::equal(id, id + 16, p.profileId));

    struct tm when {};
    ASSERT_TRUE(cmsGetHeaderCreationDateTime(h.get(), &when));
    // struct tm counts years from 1900 and months from 0, so 2020 is stored as 120 and January as
    // 0.
    EXPECT_EQ(p.created.date().year(), when.tm_year + 1900);
    EXPECT_EQ(p.created.date().month(), when.tm_mon + 1);
    EXPECT_EQ(p.created.date().day(), when.tm_mday);
    EXPECT_EQ(p.created.time().hour(), when.tm_hour);
    EXPECT_EQ(p.created.time().minute(), when.tm_min);
    EXPECT_EQ(p.created.time().second(), when.tm_sec);

    std::set<std::uint32_t> theirs;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(h.get()); ++i)
        theirs.insert(std::uint32_t(cmsGetTagSignature(h.get(), cmsUInt32Number(i))));
    const std::vector<std::uint32_t> ours = p.TagSignatures();
    // Compared as sets, because the two lists need not be in the same order. A missing or an extra
    // tag still shows.
    EXPECT_EQ(std::set<std::uint32_t>(ours.begin(), ours.end()), theirs);
}

// read, write, read and write again: the same bytes; lcms2 opens what we
// write and sees the same header and tags.
TEST_P(LcmsSamples, WriteReadWriteIsStable)
{
    const QByteArray original = GetParam().make();
    // The first pass writes the tags back from the bytes kept on reading; the second drops those
    // bytes and so tests the encoder for each tag type in the samples.
    for (const bool reencode : {false, true}) {
        SCOPED_TRACE(reencode ? "tags encoded from their values" : "tags as read");
        cProfile first;
        ASSERT_TRUE(ReadProfile(first, original).ok);
        if (reencode)
            first.DropSourceBytes();
        const QByteArray once = first.ToByteArray();
        ASSERT_FALSE(once.isEmpty());

        cProfile second;
        const ReadResult r = ReadProfile(second, once);
        ASSERT_TRUE(r.ok) << r.messages.join(QString()).toStdString();
        // The second object was filled from the bytes just written and has kept them. Unless they
        // are dropped as well, it would hand them back as they are and the comparison would hold
        // without encoding anything.
        if (reencode)
            second.DropSourceBytes();
        const QByteArray twice = second.ToByteArray();
        EXPECT_EQ(once, twice);
        EXPECT_EQ(first.TagSignatures(), second.TagSignatures());

        LcmsProfile h = LcmsOpen(once);
        ASSERT_TRUE(h);
        EXPECT_EQ(std::uint32_t(cmsGetColorSpace(h.get())), first.colorSpace);
        EXPECT_EQ(std::uint32_t(cmsGetDeviceClass(h.get())), first.deviceClass);
        EXPECT_EQ(cmsGetTagCount(h.get()), first.TagCount());
        // An encoder may write the same value in other bytes than the program that made the
        // original, so the comparison with the original applies only to the first pass.
        if (!reencode) {
            // Unchanged tags go back byte for byte.
            for (const std::uint32_t sig : first.TagSignatures())
                EXPECT_EQ(TagBytes(once, sig), TagBytes(original, sig)) << SigText(sig).toStdString();
        }
    }
}

// GoogleTest builds the test names from this, so sample names must be unique and made of letters,
// digits and underscores.
std::string SampleName(const ::testing::TestParamInfo<Sample>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Profiles, LcmsSamples, ::testing::ValuesIn(Samples()), SampleName);

} // namespace

// ---- the written layout ------------------------------------------------------------

TEST(ProfileWrite, LayoutOfDirectoryAndTags)
{
    // The tags are set out of signature order, so that the directory below shows the sorting. The
    // text makes a tag of 106 bytes, which is not a multiple of four and therefore needs padding
    // before the next one.
    cProfile p;
    p.SetTag(SigOf("desc"), QStringLiteral("odd length text"));
    p.SetTag(SigOf("wtpt"), D50XYZ);
    p.SetTag(SigOf("A2B0"), cLUT(0, 3, 3));
    p.SetTag(SigOf("cprt"), QStringLiteral("x"));
    const QByteArray bytes = p.ToByteArray();
    // The count follows the 128-byte header. It is asserted because the fixed offsets below hold
    // only with four entries.
    ASSERT_EQ(int(Get32(bytes, 128)), 4);
    EXPECT_EQ(int(Get32(bytes, 0)), bytes.size());
    EXPECT_EQ(Get32(bytes, 36), SigOf("acsp"));
    // Signature order: upper case before lower case; first data at 132 + 12 n.
    EXPECT_EQ(Get32(bytes, 132), SigOf("A2B0"));
    // The first data block comes straight after the directory: 132 + 12 * 4 = 180.
    EXPECT_EQ(Get32(bytes, 136), 132u + 12u * 4u);
    EXPECT_EQ(Get32(bytes, 144), SigOf("cprt"));
    EXPECT_EQ(Get32(bytes, 156), SigOf("desc"));
    EXPECT_EQ(Get32(bytes, 168), SigOf("wtpt"));
    std::uint32_t expectedOffset = 132 + 48;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t offset = Get32(bytes, 132 + 12 * i + 4);
        const std::uint32_t size = Get32(bytes, 132 + 12 * i + 8);
        EXPECT_EQ(offset % 4, 0u);
        EXPECT_EQ(offset, expectedOffset);
        // Rounds the end up to the next multiple of four. A block of 106 bytes at 180 ends at 286,
        // and (286 + 3) & ~3 gives 288. Blocks must follow each other with no other gap.
        expectedOffset = (offset + size + 3) & ~3u; // sizes exclude the padding
    }
    // The size field of the 'desc' entry: 8 bytes of type and reserved space, 4 for the count, 16
    // for the text with its zero, and 78 for the empty Unicode and script parts of a version 2
    // description.
    EXPECT_EQ(Get32(bytes, 156 + 8), 8u + 4u + 16u + 78u); // "odd length text" + zero
}

TEST(ProfileWrite, EmptyProfileIs132BytesAndIsRefusedOnReading)
{
    cProfile p;
    const QByteArray bytes = p.ToByteArray();
    // The 128-byte header and a four-byte tag count of zero. Writing allows a profile without
    // tags, but reading does not.
    EXPECT_EQ(bytes.size(), 132);
    cProfile q;
    const ReadResult r = ReadProfile(q, bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, QDataStream::ReadCorruptData);
    // contains() on a string list matches whole entries, so this pins the full message, its line
    // end included. Data from memory is named 'MemoryBlock' where a file would have its path.
    EXPECT_TRUE(r.messages.contains(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n")));
}

TEST(ProfileWrite, Version4ProfileIdIsTheMD5AndStable)
{
    cProfile p;
    p.deviceClass = SigOf("mntr");
    p.version = 0x04300000;
    // The flags and the intent are set to values other than zero because the ID is computed with
    // both fields zeroed; with zeros here the test could not tell whether that was done.
    p.flags = 3;
    p.renderingIntent = 1;
    p.SetTag(SigOf("desc"), QStringLiteral("v4 profile"));
    p.SetTag(SigOf("wtpt"), D50XYZ);
    const QByteArray a = p.ToByteArray();
    const QByteArray b = p.ToByteArray();
    // Two writes in a row must agree, so writing may not leave anything in the object that changes
    // the next result.
    EXPECT_EQ(a, b);

    QByteArray zeroed = a;
    // The fields left out of the hash: flags at 44 to 47, rendering intent at 64 to 67, and below
    // them the ID's own 16 bytes from 84.
    for (int i : {44, 45, 46, 47, 64, 65, 66, 67})
        zeroed[i] = 0;
    for (int i = 84; i < 100; ++i)
        zeroed[i] = 0;
    EXPECT_EQ(a.mid(84, 16), QCryptographicHash::hash(zeroed, QCryptographicHash::Md5));

    // lcms2 reads the same ID from the header.
    LcmsProfile h = LcmsOpen(a);
    ASSERT_TRUE(h);
    std::uint8_t id[16];
    cmsGetHeaderProfileID(h.get(), id);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), 16), a.mid(84, 16));

    // Version 2: zero ID, also when one was read.
    QByteArray v2 = a;
    // Changes only the version field at byte 8. The ID stays in the data, so the reader meets a
    // version 2 profile with a non-zero ID.
    Put32(v2, 8, 0x02100000);
    cProfile q;
    ASSERT_TRUE(ReadProfile(q, v2).ok);
    // One byte of an MD5 may happen to be zero, so three are combined; the result is zero only if
    // all three are.
    EXPECT_NE(q.profileId[0] | q.profileId[5] | q.profileId[15], 0);
    EXPECT_EQ(q.ToByteArray().mid(84, 16), QByteArray(16, '\0'));
}

// ---- reading --------------------------------------------------------------------

namespace {

// The order of the tags matters: the mutations below address entry 0 as 'desc', 1 as 'wtpt' and 2
// as 'kTRC', and the expected messages count them from 1. Adding or moving a tag means changing
// both.
QByteArray ValidGray()
{
    HeaderSpec h;
    h.colorSpace = SigOf("GRAY");
    return BuildIcc(h, {{SigOf("desc"), TextTag("Gray test")},
                        {SigOf("wtpt"), XYZTag(0.9642, 1.0, 0.8249)},
                        {SigOf("kTRC"), GammaTag(2.2)}});
}

constexpr int kDir = 132; // first directory entry

// mutate edits the bytes of a valid profile in place, and message is looked for in the joined
// messages of the reader.
struct Malformed {
    const char* name;
    std::function<void(QByteArray&)> mutate;
    const char* message; // a fragment of the expected critical message
};

std::vector<Malformed> MalformedProfiles()
{
    // Byte position of a directory field: entry(1, 1), the offset of 'wtpt', is 132 + 12 + 4 =
    // 148. The mutations capture these helpers by value because they are called after this
    // function has returned.
    auto entry = [](int i, int field) { return kDir + 12 * i + 4 * field; }; // field 0 sig, 1 offset, 2 size
    auto tagOffset = [entry](const QByteArray& b, int i) { return int(Get32(b, entry(i, 1))); };
    return {
        {"empty", [](QByteArray& b) { b.clear(); }, "Invalid 'MemoryBlock' profile header"},
        {"short_header", [](QByteArray& b) { b.truncate(100); }, "Corrupted profile header"},
        {"header_only", [](QByteArray& b) { b.truncate(128); }, "profile structure"},
        {"directory_cut", [](QByteArray& b) { b.truncate(140); }, "profile structure"},
        {"size_field_127", [](QByteArray& b) { Put32(b, 0, 127); }, "Invalid 'MemoryBlock' profile header"},
        {"wrong_magic", [](QByteArray& b) { Put32(b, 36, SigOf("acsq")); }, "Corrupted profile header"},
        {"zero_tags", [](QByteArray& b) { Put32(b, 128, 0); }, "profile structure"},
        {"negative_count", [](QByteArray& b) { Put32(b, 128, 0x80000000u); }, "profile structure"},
        {"huge_count", [](QByteArray& b) { Put32(b, 128, 0x7FFFFFFFu); }, "profile structure"},
        {"count_beyond_data",
         [](QByteArray& b) {
             // The size field is raised along with the count, so that only the bytes actually
             // present can show that 100000 entries, 1.2 million bytes, do not fit.
             Put32(b, 0, 0x7FFFFFF0u);
             Put32(b, 128, 100000);
         },
         "profile structure"},
        {"offset_below_128", [entry](QByteArray& b) { Put32(b, entry(1, 1), 100); }, "Tag 2 of 3 ('wtpt') lies outside the profile's data"},
        {"offset_in_directory", [entry](QByteArray& b) { Put32(b, entry(0, 1), 136); }, "Tag 1 of 3 ('desc') lies outside the profile's data"},
        {"size_zero", [entry](QByteArray& b) { Put32(b, entry(2, 2), 0); }, "Tag 3 of 3 ('kTRC') lies outside the profile's data"},
        {"huge_tag_size", [entry](QByteArray& b) { Put32(b, entry(1, 2), 0xFFFFFFF0u); }, "Tag 2 of 3 ('wtpt') lies outside the profile's data"},
        {"huge_size_with_huge_size_field",
         [entry](QByteArray& b) {
             // With the largest possible size field the tag seems to fit by the header's account;
             // the length of the data has to refuse it.
             Put32(b, 0, 0xFFFFFFFFu);
             Put32(b, entry(0, 2), 0x7FFFFFF0u);
         },
         "Tag 1 of 3 ('desc') lies outside the profile's data"},
        {"offset_beyond_end", [entry](QByteArray& b) { Put32(b, entry(2, 1), std::uint32_t(b.size() + 64)); },
         "Tag 3 of 3 ('kTRC') lies outside the profile's data"},
        {"offset_plus_size_wraps",
         [entry](QByteArray& b) {
             // In 32 bits this offset and size add up to 0x100, which looks like an early end. The
             // check of the range must not be misled by that wrapped sum.
             Put32(b, entry(1, 1), 0xFFFFFF00u);
             Put32(b, entry(1, 2), 0x200);
         },
         "Tag 2 of 3 ('wtpt') lies outside the profile's data"},
        {"data_shorter_than_size_field", [](QByteArray& b) { b.truncate(b.size() - 8); }, "Tag 3 of 3 ('kTRC') lies outside the profile's data"},
        {"partly_overlapping_tags",
         [entry, tagOffset](QByteArray& b) { Put32(b, entry(2, 1), std::uint32_t(tagOffset(b, 1) + 8)); },
         "Tag 3 of 3 ('kTRC') overlaps tag 'wtpt' in part"},
        {"tag_type_zero", [tagOffset](QByteArray& b) { Put32(b, tagOffset(b, 1), 0); }, "Bad icTagBase"},
        {"xyz_wrong_type", [tagOffset](QByteArray& b) { Put32(b, tagOffset(b, 1), SigOf("curv")); },
         "Bad tag signature 63757276 found"},
        {"xyz_too_short", [entry](QByteArray& b) { Put32(b, entry(1, 2), 12); }, "too short"},
        {"curve_count_too_large", [tagOffset](QByteArray& b) { Put32(b, tagOffset(b, 2) + 8, 70000); },
         "Too large curve table: 70000 items."},
        {"curve_count_beyond_tag", [tagOffset](QByteArray& b) { Put32(b, tagOffset(b, 2) + 8, 1000); },
         "too short"},
        {"text_description_count_beyond_tag",
         [tagOffset](QByteArray& b) {
             // 'desc' type with a count larger than the tag.
             const int o = tagOffset(b, 0);
             // Writes the type explicitly, so that the four bytes at o + 8 are read as the length
             // of a description. 5000 characters are far more than the tag holds.
             Put32(b, o, SigOf("desc"));
             Put32(b, o + 8, 5000);
         },
         "Invalid TextDescriptionType structure"},
    };
}

class MalformedProfile : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedProfile, IsRefusedCleanly)
{
    QByteArray bytes = ValidGray();
    {
        // Shows first that the undamaged profile reads, so that the refusal below can only come
        // from the mutation.
        cProfile valid;
        ASSERT_TRUE(ReadProfile(valid, bytes).ok);
    }
    GetParam().mutate(bytes);
    cProfile p;
    const ReadResult r = ReadProfile(p, bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, QDataStream::ReadCorruptData);
    // Joined into one text, since the reader may give more than one message and the expected
    // fragment can be in any of them.
    const QString all = r.messages.join(QString());
    EXPECT_TRUE(all.contains(QLatin1String(GetParam().message))) << all.toStdString();
    for (const QString& m : r.messages) {
        EXPECT_TRUE(m.endsWith(QLatin1Char('\n'))) << m.toStdString();
        // A tag is named by its place and signature, never by an address.
        EXPECT_FALSE(m.contains(QRegularExpression(QStringLiteral("0x[0-9a-fA-F]{6,}")))) << m.toStdString();
    }

    // The same through the public entry.
    cProfile q;
    // The public entry reports its messages instead of returning them, so a capture is in place
    // during the call.
    MessageCapture quiet;
    // The size passed is that of the damaged data, so the "empty" case calls this with 0 bytes.
    EXPECT_FALSE(q.LoadFromMemory(bytes.constData(), unsigned(bytes.size())));
}

std::string MalformedName(const ::testing::TestParamInfo<Malformed>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Structure, MalformedProfile, ::testing::ValuesIn(MalformedProfiles()), MalformedName);

} // namespace

TEST(ProfileRead, EveryTruncationIsRefusedWithoutCrash)
{
    const QByteArray valid = ValidGray();
    // 'kTRC' is the last block, so offset + size is the shortest length that still holds all the
    // data, and the first one the loop leaves out.
    const auto [offset, size] = FindTagData(valid, SigOf("kTRC"));
    MessageCapture quiet;
    // Cut anywhere before the end of the last tag's data (the padding after
    // it may go).
    for (int n = 0; n < offset + size; ++n) {
        // A new object for each length, so nothing from one attempt can affect the next. The
        // header's size field still gives the full length, which the shortened data contradicts.
        cProfile p;
        EXPECT_FALSE(p.LoadFromMemory(valid.constData(), unsigned(n))) << n;
    }
}

TEST(ProfileRead, SharedTagDataGivesIndependentValuesWrittenTwice)
{
    QByteArray bytes = ValidGray();
    // 'desc' and a second text tag share one block.
    HeaderSpec h;
    h.colorSpace = SigOf("GRAY");
    bytes = BuildIcc(h, {{SigOf("desc"), TextTag("Shared")}, {SigOf("kTRC"), GammaTag(1.8)},
                         {SigOf("dmdd"), TextTag("placeholder")}});
    const int descOffset = int(Get32(bytes, kDir + 4));
    // Entry 2, 'dmdd', starts at 132 + 24 = 156. Its offset and size are set to those of entry 0,
    // so both entries name one block and the placeholder text is no longer referred to.
    Put32(bytes, kDir + 24 + 4, std::uint32_t(descOffset));
    Put32(bytes, kDir + 24 + 8, Get32(bytes, kDir + 8));
    cProfile p;
    ASSERT_TRUE(ReadProfile(p, bytes).ok);
    EXPECT_EQ(p.FindText(SigOf("desc")), QStringLiteral("Shared"));
    EXPECT_EQ(p.FindText(SigOf("dmdd")), QStringLiteral("Shared"));
    // Two separate values, although they were read from one block: replacing one tag later must
    // not change the other.
    EXPECT_NE(p.FindTag(SigOf("desc")), p.FindTag(SigOf("dmdd")));
    const QByteArray out = p.ToByteArray();
    // The writer does not join equal tags again: each gets a block of its own, with the same
    // content.
    EXPECT_NE(FindTagData(out, SigOf("desc")).first, FindTagData(out, SigOf("dmdd")).first);
    EXPECT_EQ(TagBytes(out, SigOf("desc")), TagBytes(out, SigOf("dmdd")));
}

TEST(ProfileRead, DuplicateSignatureKeepsTheLaterValue)
{
    HeaderSpec h;
    h.colorSpace = SigOf("GRAY");
    const QByteArray bytes =
        BuildIcc(h, {{SigOf("desc"), TextTag("first")}, {SigOf("desc"), TextTag("second")}});
    cProfile p;
    ASSERT_TRUE(ReadProfile(p, bytes).ok);
    EXPECT_EQ(p.TagCount(), 1);
    EXPECT_EQ(p.FindText(SigOf("desc")), QStringLiteral("second"));
}

namespace {

// A grey profile of `count` entries of the signatures `sigOf(i)`, all pointing
// at one tone curve of 65,535 entries (the first entry's own data), as a
// crafted directory writes them; entry `own` keeps a gamma block of its own.
QByteArray EntriesSharingOneCurve(int count, const std::function<std::uint32_t(int)>& sigOf, int own = -1)
{
    // A tone curve with the largest count used here: 8 bytes of type and reserved space, 4 for the
    // count and 65535 * 2 for the entries, 131082 bytes in all.
    Bytes curve;
    curve.base("curv").u32(65535);
    for (int i = 0; i < 65535; ++i)
        curve.u16(unsigned(i));
    std::vector<TagSpec> tags{{sigOf(0), curve.b}};
    // The other entries first get small gamma blocks, so that BuildIcc lays out a regular
    // directory; most of them are then redirected below.
    for (int i = 1; i < count; ++i)
        tags.push_back({sigOf(i), GammaTag(1.0)});
    HeaderSpec h;
    h.colorSpace = SigOf("GRAY");
    QByteArray bytes = BuildIcc(h, tags);
    const std::uint32_t offset = Get32(bytes, kDir + 4);
    const std::uint32_t size = Get32(bytes, kDir + 8);
    for (int i = 1; i < count; ++i) {
        // The default of -1 equals no index, so without that argument all the later entries share
        // the first block.
        if (i == own)
            continue;
        // Only the directory is changed. The file stays at about one curve plus a few bytes for
        // each entry, however much data the entries describe together.
        Put32(bytes, kDir + 12 * i + 4, offset);
        Put32(bytes, kDir + 12 * i + 8, size);
    }
    return bytes;
}

double CpuSeconds()
{
    // Processor time of this process, so that other programs running at the same time do not count
    // against the limit.
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

// Each entry used to decode and copy the shared block again: 10,000 entries
// on one 65,535-entry curve took about 28 s. A bound many times the cost of
// one decode, not a timing.
TEST(ProfileRead, EntriesSharingOneBlockDecodeItOnce)
{
    const QByteArray bytes = EntriesSharingOneCurve(10000, [](int) { return SigOf("kTRC"); });
    // Taken after the bytes are built, so that only reading is measured.
    const double start = CpuSeconds();
    cProfile p;
    ASSERT_TRUE(ReadProfile(p, bytes).ok);
    EXPECT_LT(CpuSeconds() - start, 3.0);
    EXPECT_EQ(p.TagCount(), 1);
    const sToneCurve* curve = p.FindTagAs<sToneCurve>(SigOf("kTRC"));
    ASSERT_TRUE(curve);

    // An earlier duplicate whose own block does not read still refuses the
    // profile, as before.
    QByteArray damaged = EntriesSharingOneCurve(1000, [](int) { return SigOf("kTRC"); }, 500);
    // Entry 500 has its offset field at 132 + 6000 + 4 = 6136, and the four bytes it points at are
    // the tag's type. The entries after it share the good curve and would replace its value, yet
    // the bad block must still be noticed.
    Put32(damaged, int(Get32(damaged, kDir + 12 * 500 + 4)), 0); // no tag type
    cProfile q;
    MessageCapture quiet;
    EXPECT_FALSE(q.LoadFromMemory(damaged.constData(), unsigned(damaged.size())));
}

// Distinct signatures on one block each need a value of their own: a
// directory of 1,000 of them on a 128 KiB block would hold 128 MiB. Real
// profiles share a block a few times (three tone curves, the tables of
// several intents); many times their own size is refused.
TEST(ProfileRead, SignaturesSharingFarMoreDataThanTheProfileHoldsAreRefused)
{
    // Adding i to the number gives 1000 different signatures; they need not be printable. Together
    // they describe about 131 MB, from a file that holds the curve once.
    const QByteArray bytes = EntriesSharingOneCurve(1000, [](int i) { return SigOf("zz00") + std::uint32_t(i); });
    cProfile p;
    const ReadResult r = ReadProfile(p, bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(p.LoadFault().contains(QLatin1String("more than a profile of"))) << p.LoadFault().toStdString();

    // The three curves of a matrix profile on one block read as ever.
    const QByteArray three = EntriesSharingOneCurve(3, [](int i) {
        // Three values of 131082 bytes from one block make some 393 KB, about three times the
        // file, and must stay within what the reader accepts.
        return std::array{SigOf("rTRC"), SigOf("gTRC"), SigOf("bTRC")}[std::size_t(i)];
    });
    cProfile q;
    EXPECT_TRUE(ReadProfile(q, three).ok);
    EXPECT_EQ(q.TagCount(), 3);
}

TEST(ProfileRead, Version4MediaWhiteIsAdaptedBackThroughChad)
{
    // Bradford D65 -> D50, as a version 4 display profile stores it.
    sMatrix3 chad;
    const sCIEXYZ d65{0.95047f, 1.0f, 1.08883f};
    // The matrix takes D65 to D50. The reader has to apply its inverse to get from the D50 in
    // 'wtpt' back to the display's own white.
    ASSERT_TRUE(AdaptationMatrix(chad, d65, D50XYZ));
    Bytes chadTag;
    chadTag.base("sf32");
    // The nine elements are stored as s15Fixed16 numbers, in steps of 1 / 65536. That rounding,
    // and the four decimals of the D50 values below, are part of why the white is compared within
    // 2e-3.
    for (const float v : chad.m)
        chadTag.s15(v);
    HeaderSpec h;
    h.version = 0x04300000;
    const QByteArray bytes =
        BuildIcc(h, {{SigOf("wtpt"), XYZTag(0.9642, 1.0, 0.8249)}, {SigOf("chad"), chadTag.b},
                     {SigOf("bkpt"), XYZTag(0.0, 0.0, 0.0)}});
    cProfile p;
    ASSERT_TRUE(ReadProfile(p, bytes).ok);
    EXPECT_NEAR(p.mediaWhite.X, 0.95047, 2e-3);
    EXPECT_NEAR(p.mediaWhite.Y, 1.0, 2e-3);
    EXPECT_NEAR(p.mediaWhite.Z, 1.08883, 2e-3);

    // Replacing 'chad' recomputes from the tags, never adapting twice.
    p.SetTag(SigOf("chad"), sMatrix3::Identity());
    // With an identity matrix there is nothing to undo, so the white must be the tag's value
    // itself.
    EXPECT_FLOAT_EQ(p.mediaWhite.X, p.FindTagAs<sCIEXYZ>(SigOf("wtpt"))->X);
    p.SetTag(SigOf("chad"), chad);
    EXPECT_NEAR(p.mediaWhite.X, 0.95047, 2e-3);
}

TEST(ProfileRead, Version2DisplayChadIsBradfordFromItsWhite)
{
    HeaderSpec h;
    const QByteArray bytes = BuildIcc(h, {{SigOf("wtpt"), XYZTag(0.95047, 1.0, 1.08883)}});
    cProfile p;
    ASSERT_TRUE(ReadProfile(p, bytes).ok);
    EXPECT_NEAR(p.mediaWhite.X, 0.95047, 1e-4); // version 2: the tag value
    sMatrix3 m;
    // The profile has no 'chad' tag, so the matrix must be worked out from its white and D50.
    ASSERT_TRUE(p.GetChad(m));
    // Published Bradford D65 -> D50 matrix.
    const float expected[9] = {1.0478112f, 0.0228866f, -0.0501270f, 0.0295424f, 0.9904844f,
                               -0.0170491f, -0.0092345f, 0.0150436f, 0.7521316f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m.m[i], expected[i], 1e-3) << i;

    // For the output class the same profile yields the identity, although its 'wtpt' is still far
    // from D50: the adaptation is derived only where the class calls for it.
    p.deviceClass = SigOf("prtr");
    ASSERT_TRUE(p.GetChad(m));
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(m.m[i], sMatrix3::Identity().m[i]);
}

// Degenerate colorimetry in file data loads with finite values: nothing is
// divided by zero into NaN and nothing converts NaN to an integer.
TEST(ProfileRead, DegenerateColorimetryStaysFinite)
{
    Bytes zeroChad;
    // Nine s15Fixed16 zeros, a matrix that can't be inverted, which a version 4 white would need.
    zeroChad.base("sf32").zeros(36);
    Bytes para;
    // Function type 4, the form with seven parameters, so 28 bytes of zeros follow the type and
    // the reserved field.
    para.base("para").u16(4).u16(0).zeros(7 * 4); // all parameters 0
    Bytes chrm;
    chrm.base("chrm").u16(3).u16(0).zeros(24); // y = 0 everywhere
    Bytes maxXYZ;
    // The largest s15Fixed16 value, just under 32768, for X, Y and Z alike.
    maxXYZ.base("XYZ ").u32(0x7FFFFFFF).u32(0x7FFFFFFF).u32(0x7FFFFFFF);
    // Both versions are needed, because version 4 takes 'chad' into the media white while version
    // 2 uses the tag's value directly.
    for (const std::uint32_t version : {0x02100000u, 0x04300000u}) {
        HeaderSpec h;
        h.version = version;
        const QByteArray bytes = BuildIcc(h, {{SigOf("wtpt"), XYZTag(0, 0, 0)}, {SigOf("chad"), zeroChad.b},
                                              {SigOf("rTRC"), para.b}, {SigOf("chrm"), chrm.b},
                                              {SigOf("bkpt"), maxXYZ.b}});
        cProfile p;
        ASSERT_TRUE(ReadProfile(p, bytes).ok);
        for (const float v : {p.mediaWhite.X, p.mediaWhite.Y, p.mediaWhite.Z, p.mediaBlack.X, p.mediaBlack.Y,
                              p.mediaBlack.Z})
            EXPECT_TRUE(std::isfinite(v));
        // Four divisions by ten bring 32768 to 3.28, still over the bound; it takes a fifth, which
        // gives 0.33.
        EXPECT_LT(p.mediaBlack.X, 2.01f); // scaled down by tens
        sMatrix3 m;
        EXPECT_TRUE(p.GetChad(m));
        const auto* curve = p.FindTagAs<sToneCurve>(SigOf("rTRC"));
        ASSERT_NE(curve, nullptr);
        // Parameters that are all zero still give a curve with its full table, not an empty one
        // that later code would have to allow for.
        EXPECT_EQ(curve->table.size(), 4096u);
        // And written again without trouble.
        p.DropSourceBytes();
        cProfile q;
        EXPECT_TRUE(ReadProfile(q, p.ToByteArray()).ok);
    }
}

TEST(ProfileLoad, FilesAndMessages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.icc"));
    {
        MessageCapture capture;
        cProfile p;
        EXPECT_FALSE(p.LoadFromFile(missing));
        EXPECT_TRUE(capture.contains(QStringLiteral("Failed to open file ") + missing));
    }
    const QString path = dir.filePath(QStringLiteral("gray.icc"));
    {
        // The inner block closes the file when f goes out of scope, so its data has reached the
        // disk before it is loaded below.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ValidGray());
    }
    cProfile p;
    ASSERT_TRUE(p.LoadFromFile(path));
    EXPECT_EQ(p.colorSpace, SigOf("GRAY"));
    EXPECT_EQ(p.FindText(SigOf("desc")), QStringLiteral("Gray test"));

    // Saved to a file and loaded again.
    QFile out(dir.filePath(QStringLiteral("saved.icc")));
    // out has not been opened: Save opens the device itself and leaves it open. The caller must
    // close it, as is done here, so that buffered data is written before the file is loaded again.
    ASSERT_TRUE(p.Save(&out));
    EXPECT_TRUE(out.isOpen());
    out.close();
    cProfile q;
    ASSERT_TRUE(q.LoadFromFile(out.fileName()));
    EXPECT_EQ(q.TagSignatures(), p.TagSignatures());
}

// ---- tags in memory ----------------------------------------------------------------

TEST(ProfileTags, SetTagChecksKindAndDropsReadBytes)
{
    cProfile p;
    {
        MessageCapture capture;
        // A description has to be text, so an XYZ value is refused with a message and nothing is
        // stored under the signature.
        EXPECT_FALSE(p.SetTag(SigOf("desc"), D50XYZ));
        EXPECT_FALSE(capture.messages().isEmpty());
    }
    EXPECT_FALSE(p.HasTag(SigOf("desc")));

    cProfile q;
    ASSERT_TRUE(ReadProfile(q, ValidGray()).ok);
    ASSERT_NE(q.SourceBytes(SigOf("desc")), nullptr);
    q.SetTag(SigOf("desc"), QStringLiteral("Replaced"));
    // The bytes that were read belong to the old value. If they stayed, the next write would put
    // out the old text, which the read back below would show.
    EXPECT_EQ(q.SourceBytes(SigOf("desc")), nullptr);
    cProfile r;
    ASSERT_TRUE(ReadProfile(r, q.ToByteArray()).ok);
    EXPECT_EQ(r.FindText(SigOf("desc")), QStringLiteral("Replaced"));

    // A copy is deep.
    cProfile copy(r);
    copy.SetTag(SigOf("desc"), QStringLiteral("Copy"));
    EXPECT_EQ(r.FindText(SigOf("desc")), QStringLiteral("Replaced"));
    EXPECT_EQ(copy.FindText(SigOf("desc")), QStringLiteral("Copy"));
    // The copy has tag objects of its own even for tags that nobody has changed since.
    EXPECT_NE(copy.FindTag(SigOf("wtpt")), r.FindTag(SigOf("wtpt")));

    EXPECT_TRUE(r.RemoveTag(SigOf("desc")));
    EXPECT_FALSE(r.HasTag(SigOf("desc")));
}

TEST(ProfileCapabilities, MatrixShaperAndIntents)
{
    cProfile::ptr_t srgb = CreateSRGBProfile();
    ASSERT_TRUE(srgb);
    EXPECT_TRUE(srgb->HasMatrixShaper());
    for (int intent = 0; intent < 4; ++intent)
        for (int direction = 0; direction < 3; ++direction)
            EXPECT_TRUE(srgb->SupportsIntent(intent, direction));
    {
        MessageCapture capture;
        EXPECT_FALSE(srgb->SupportsIntent(0, 3));
        EXPECT_TRUE(capture.contains(QStringLiteral("Unexpected direction 3")));
    }

    // This profile has no tags at all, so for a device link the answer can come only from the
    // class and the intent in the header, whatever the direction.
    cProfile link;
    link.deviceClass = SigOf("link");
    link.renderingIntent = 1;
    EXPECT_TRUE(link.SupportsIntent(1, 0));
    EXPECT_TRUE(link.SupportsIntent(1, 2));
    EXPECT_FALSE(link.SupportsIntent(0, 0));

    cProfile::ptr_t cmyk = CreateCMYKProfile();
    ASSERT_TRUE(cmyk);
    EXPECT_FALSE(cmyk->HasMatrixShaper());
    EXPECT_TRUE(cmyk->SupportsIntent(3, 0)); // through A2B1
    // Each intent has its own pair of tables here: intent 2 in direction 1 is answered by 'B2A2'.
    EXPECT_TRUE(cmyk->SupportsIntent(2, 1));
    EXPECT_FALSE(cmyk->SupportsIntent(0, 2)); // no preview tables
}
