// Tag types: values read from profiles compared with lcms2's reading of the
// same data, our encodings read back by lcms2, and the file forms of each
// handler.
//
// Tolerances: XYZ, matrix and chromaticity values are s15Fixed16 numbers
// that both engines decode exactly (ours in single precision: 1e-6). Curves
// are compared as 16-bit evaluations over all 65536 inputs: both engines
// interpolate linearly in tables, each with its own rounding, and a
// parametric curve is tabulated by us with 4096 samples where lcms2 keeps its
// own table, so one unit of 65535 is allowed (the measured maxima are
// printed as "figures").

#include "IccTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/tables/LUT.h"
#include "cmm/profile/TagTypes.h"
#include "cmm/tables/ToneCurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

using namespace Ilvex::CMM;
using namespace IccTest;

namespace {

// Takes the bytes from the highest down, so a signature prints in the order it is read: shift 24
// gives the first character, shift 0 the last.
std::string IccIOSig(std::uint32_t sig)
{
    std::string t;
    for (int i = 0; i < 4; ++i)
        t += char((sig >> (24 - 8 * i)) & 0xFF);
    return t;
}

// Packs four characters with the first in the top byte, so "desc" becomes 0x64657363. The string
// must hold at least four characters. The cast to uint8_t keeps a character above 0x7F from being
// sign-extended into the bytes above it.
std::uint32_t Sig(const char* s)
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
           | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// Largest difference of the 16-bit evaluations of our curve and lcms2's.
int CurveDifference(const sToneCurve& ours, const cmsToneCurve* theirs)
{
    int worst = 0;
    // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (int v = 0; v <= 0xFFFF; ++v) {
        const int a = ours.Eval(std::uint16_t(v));
        const int b = cmsEvalToneCurve16(theirs, cmsUInt16Number(v));
        worst = std::max(worst, std::abs(a - b));
    }
    return worst;
}

// A missing tag gives an empty string, which compares equal to an empty result of FindText. The
// cmsMLU belongs to the profile handle, so it is not freed here and must not be used after the
// handle is closed.
QString LcmsText(cmsHPROFILE h, cmsTagSignature sig)
{
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, sig));
    if (!mlu)
        return QString();
    // lcms2 fills at most the size passed, including the final zero, so longer text comes back cut
    // to 1023 characters and would then differ from ours.
    char buf[1024] = {};
    cmsMLUgetASCII(mlu, "en", "US", buf, sizeof buf);
    return QString::fromLatin1(buf);
}

// Compares every tag both engines decode to values.
void CompareTagValues(const cProfile& p, cmsHPROFILE h, int curveTolerance, const char* what)
{
    // Adds the profile's name to each failure below, since the assertions themselves show only
    // values.
    SCOPED_TRACE(what);
    int worstCurve = 0;
    // The list of tags comes from our reading, so a tag that only lcms2 sees is not compared.
    // TagKindOf picks the type that both casts rely on: a kind that did not match the stored value
    // would make the pointers wrong.
    for (const std::uint32_t sig : p.TagSignatures()) {
        const auto lsig = cmsTagSignature(sig);
        switch (TagKindOf(sig)) {
        case TagKind::XYZ: {
            const auto* ours = p.FindTagAs<sCIEXYZ>(sig);
            const auto* theirs = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, lsig));
            // A failed ASSERT leaves only this function: the remaining tags of this profile are
            // skipped, but the caller goes on with its next profile.
            ASSERT_TRUE(ours && theirs);
            EXPECT_NEAR(ours->X, theirs->X, 1e-6);
            EXPECT_NEAR(ours->Y, theirs->Y, 1e-6);
            EXPECT_NEAR(ours->Z, theirs->Z, 1e-6);
            break;
        }
        case TagKind::Matrix: {
            const auto* ours = p.FindTagAs<sMatrix3>(sig);
            const auto* theirs = static_cast<const double*>(cmsReadTag(h, lsig));
            ASSERT_TRUE(ours && theirs);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(ours->m[i], theirs[i], 1e-6);
            break;
        }
        case TagKind::Chromaticity: {
            const auto* ours = p.FindTagAs<sChromaticity>(sig);
            const auto* theirs = static_cast<const cmsCIExyYTRIPLE*>(cmsReadTag(h, lsig));
            ASSERT_TRUE(ours && theirs);
            EXPECT_NEAR(ours->red.x, theirs->Red.x, 1e-6);
            EXPECT_NEAR(ours->red.y, theirs->Red.y, 1e-6);
            EXPECT_NEAR(ours->green.x, theirs->Green.x, 1e-6);
            EXPECT_NEAR(ours->blue.y, theirs->Blue.y, 1e-6);
            break;
        }
        case TagKind::Text:
            EXPECT_EQ(p.FindText(sig), LcmsText(h, lsig)) << IccIOSig(sig);
            break;
        case TagKind::Curve: {
            const auto* ours = p.FindTagAs<sToneCurve>(sig);
            const auto* theirs = static_cast<const cmsToneCurve*>(cmsReadTag(h, lsig));
            ASSERT_TRUE(ours && theirs);
            // The maximum is recorded before the check, so the printed figure also covers a curve
            // that fails.
            const int d = CurveDifference(*ours, theirs);
            worstCurve = std::max(worstCurve, d);
            EXPECT_LE(d, curveTolerance) << IccIOSig(sig);
            break;
        }
        // Other kinds, such as lookup tables and raw data, pass through here without being
        // compared.
        default:
            break;
        }
    }
    // A profile without curve tags prints 0 here, which then means that nothing was compared.
    std::printf("[ figures  ] %s: largest curve difference %d\n", what, worstCurve);
}

} // namespace

TEST(TagsAgainstLcms, ValuesOfLcmsProfiles)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // The limit for curves only, in units of 65535; 0 demands identical evaluations. Numbers
        // and text have fixed limits in CompareTagValues.
        int tolerance;
    };
    const Case cases[] = {
        {"sRGB v4 (para curves)", LcmsSRGB(), 1},
        {"sRGB v2 (curv tables)", LcmsSRGB(2.1), 1},
        {"Gray 2.2 v4", LcmsGray22(), 1},
        {"Gray 2.2 v2 (curv gamma)", LcmsGray22(2.1), 1},
        {"Lab v4", LcmsLab4(), 0},
    };
    for (const auto& c : cases) {
        cProfile p;
        const ReadResult r = ReadProfile(p, c.bytes);
        ASSERT_TRUE(r.ok) << c.name;
        LcmsProfile h = LcmsOpen(c.bytes);
        ASSERT_TRUE(h);
        CompareTagValues(p, h.get(), c.tolerance, c.name);
    }
}

// Our encodings, read by lcms2: built-ins in version 2 and version 4.
TEST(TagsAgainstLcms, OurEncodingsReadByLcms)
{
    // The temporary array lives only to the end of this declaration, so its pointer is valid just
    // for the constructor call.
    const sToneCurve gamma22(4096, 1, std::array<float, 1>{2.2f}.data());
    sCIExyY d50;
    ASSERT_TRUE(WhitePointFromTemp(d50, 5003));
    std::vector<std::pair<const char*, cProfile::ptr_t>> profiles = {
        {"sRGB", CreateSRGBProfile()},
        {"Gray", CreateGrayProfile(&d50, &gamma22)},
        {"Lab", CreateLabProfile(&d50)},
    };
    for (auto& [name, p] : profiles) {
        ASSERT_TRUE(p) << name;
        // The same object is written twice with only its version changed, so the second pass also
        // shows that the first write left the values usable.
        for (const std::uint32_t version : {0x02300000u, 0x04300000u}) {
            p->version = version;
            const QByteArray bytes = p->ToByteArray();
            LcmsProfile h = LcmsOpen(bytes);
            ASSERT_TRUE(h) << name;
            cProfile back;
            // Both engines now read the written bytes, so the comparison below tests the encoding
            // and not the values still held in p.
            ASSERT_TRUE(ReadProfile(back, bytes).ok);
            const std::string what = std::string(name) + (version >= 0x04000000u ? " v4" : " v2");
            CompareTagValues(back, h.get(), 1, what.c_str());
            // Values survive our own round trip within the s15Fixed16 step.
            if (const auto* w = p->FindTagAs<sCIEXYZ>(SigOf("wtpt"))) {
                // Rounding to the nearest 1/65536 moves a value by at most half a step, so a whole
                // step leaves room for the single precision of our side.
                EXPECT_NEAR(back.FindTagAs<sCIEXYZ>(SigOf("wtpt"))->X, w->X, 1.0 / 65536);
                EXPECT_NEAR(back.FindTagAs<sCIEXYZ>(SigOf("wtpt"))->Z, w->Z, 1.0 / 65536);
            }
        }
    }
}

// ---- file forms -------------------------------------------------------------------

namespace {

// Builds a profile around one tag and reads it back. The check is an EXPECT because ASSERT cannot
// be used in a function that returns a value, so a profile comes back even after a failure.
// Pointers from FindTagAs point into that profile, so callers keep it in a named variable.
cProfile ReadOne(std::uint32_t sig, const QByteArray& data, std::uint32_t version = 0x02100000)
{
    HeaderSpec h;
    h.version = version;
    cProfile p;
    const ReadResult r = ReadProfile(p, BuildIcc(h, {{sig, data}}));
    EXPECT_TRUE(r.ok) << r.messages.join(QString()).toStdString();
    return p;
}

// The tag's bytes as our writer encodes its value.
QByteArray Encoded(cProfile& p, std::uint32_t sig)
{
    // Makes the writer encode the decoded value afresh; with the source bytes kept, equality with
    // the input would prove nothing about the encoder. This changes p, hence the non-const
    // reference.
    p.DropSourceBytes();
    return TagBytes(p.ToByteArray(), sig);
}

// Builds a multiLocalizedUnicode tag: all records first, then all strings as big-endian UTF-16.
// Lengths are in bytes and offsets count from the start of the tag. Record sizes above 12 are
// padded with zeros, which lets a test make records of an unusual size.
QByteArray MlucTag(const std::vector<std::tuple<const char*, const char*, QString>>& records, int recordSize = 12)
{
    Bytes b;
    b.base("mluc").u32(std::uint32_t(records.size())).u32(std::uint32_t(recordSize));
    // The 16 bytes are type signature, reserved field, record count and record size. Three 12-byte
    // records put the first string at 16 + 36 = 52; if it is "Bonjour" (14 bytes), the second
    // starts at 66.
    int offset = 16 + recordSize * int(records.size());
    QByteArray strings;
    for (const auto& [lang, country, text] : records) {
        b.u16((unsigned(lang[0]) << 8) | unsigned(lang[1])).u16((unsigned(country[0]) << 8) | unsigned(country[1]));
        b.u32(std::uint32_t(2 * text.size())).u32(std::uint32_t(offset + strings.size()));
        if (recordSize > 12)
            b.zeros(recordSize - 12);
        for (const QChar c : text) {
            strings.append(char(c.unicode() >> 8));
            strings.append(char(c.unicode() & 0xFF));
        }
    }
    return b.raw(strings).b;
}

} // namespace

TEST(CurveTag, CurvCountsZeroAndOne)
{
    // A count of 0 means identity, held as a two-entry table from 0 to 0xFFFF with no formula
    // type.
    cProfile identity = ReadOne(SigOf("kTRC"), Bytes().base("curv").u32(0).b);
    const auto* c0 = identity.FindTagAs<sToneCurve>(SigOf("kTRC"));
    ASSERT_NE(c0, nullptr);
    EXPECT_EQ(c0->type, 0);
    EXPECT_EQ(c0->table, (std::vector<std::uint16_t>{0, 0xFFFF}));

    // A count of 1 is a u8Fixed8 gamma: 563 / 256 = 2.19921875. It is tabulated with 4096 samples
    // in memory, yet must be written back as the single number.
    cProfile gamma = ReadOne(SigOf("kTRC"), Bytes().base("curv").u32(1).u16(563).b);
    const auto* c1 = gamma.FindTagAs<sToneCurve>(SigOf("kTRC"));
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->type, 1);
    EXPECT_FLOAT_EQ(c1->params[0], 563.0f / 256.0f);
    EXPECT_EQ(c1->table.size(), 4096u);
    EXPECT_EQ(Encoded(gamma, SigOf("kTRC")), Bytes().base("curv").u32(1).u16(563).b);
}

TEST(CurveTag, ParametricByVersion)
{
    const QByteArray para = Bytes().base("para").u16(3).u16(0).s15(2.4).s15(1 / 1.055).s15(0.055 / 1.055)
                                .s15(1 / 12.92).s15(0.04045).b;
    // Version 2 has no parametric type, so the samples are written instead: 12 bytes of header and
    // count plus 4096 two-byte entries, 8204 bytes in all.
    cProfile v2 = ReadOne(SigOf("rTRC"), para, 0x02100000);
    const QByteArray asTable = Encoded(v2, SigOf("rTRC"));
    EXPECT_EQ(asTable.left(4), QByteArray("curv"));
    EXPECT_EQ(Get32(asTable, 8), 4096u);
    EXPECT_EQ(asTable.size(), 12 + 2 * 4096);

    cProfile v4 = ReadOne(SigOf("rTRC"), para, 0x04300000);
    EXPECT_EQ(Encoded(v4, SigOf("rTRC")), para);

    // A table changed after it was built from its formula is written as a table.
    sToneCurve changed = *v4.FindTagAs<sToneCurve>(SigOf("rTRC"));
    // Flips the lowest bit of one sample while type and parameters stay as they were, so only a
    // look at the table itself can tell that the formula no longer describes the curve.
    changed.table[100] ^= 1;
    v4.SetTag(SigOf("rTRC"), changed);
    EXPECT_EQ(Encoded(v4, SigOf("rTRC")).left(4), QByteArray("curv"));
}

// A pure gamma that u8Fixed8 cannot hold keeps its precision in version 4.
TEST(CurveTag, GammaForms)
{
    // 1.3 * 256 = 332.8, so u8Fixed8 has to round to 333, which reads back as about 1.3008.
    // Version 2 accepts that loss; version 4 uses a parametric curve of type 0.
    const float g13 = 1.3f;
    // Exactly representable in u8Fixed8, so both versions write the short one-entry form.
    const float g563 = 563.0f / 256.0f;
    for (const std::uint32_t version : {0x02100000u, 0x04300000u}) {
        cProfile p;
        p.version = version;
        p.SetTag(SigOf("rTRC"), sToneCurve(4096, 1, &g13));
        p.SetTag(SigOf("gTRC"), sToneCurve(4096, 1, &g563));
        const QByteArray bytes = p.ToByteArray();
        EXPECT_EQ(TagBytes(bytes, SigOf("gTRC")), Bytes().base("curv").u32(1).u16(563).b);
        if (version >= 0x04000000u)
            EXPECT_EQ(TagBytes(bytes, SigOf("rTRC")), Bytes().base("para").u16(0).u16(0).s15(1.3).b);
        else
            EXPECT_EQ(TagBytes(bytes, SigOf("rTRC")), Bytes().base("curv").u32(1).u16(333).b);
    }
}

TEST(TextTag, TypesByVersionAndSignature)
{
    cProfile p;
    p.deviceClass = SigOf("mntr");
    for (const char* sig : {"desc", "cprt", "targ", "dmnd"})
        p.SetTag(Sig(sig), QStringLiteral("Text"));
    // No version has been set up to this point, so the default version of a new profile must give
    // the version 2 forms.
    QByteArray v2 = p.ToByteArray();
    EXPECT_EQ(TagBytes(v2, SigOf("desc")).left(4), QByteArray("desc"));
    EXPECT_EQ(TagBytes(v2, SigOf("dmnd")).left(4), QByteArray("desc"));
    EXPECT_EQ(TagBytes(v2, SigOf("cprt")), TextTag("Text"));
    EXPECT_EQ(TagBytes(v2, SigOf("targ")), TextTag("Text"));

    p.version = 0x04300000;
    const QByteArray v4 = p.ToByteArray();
    const QByteArray desc = TagBytes(v4, SigOf("desc"));
    // One record of 12 bytes for language "en" and country "US"; the text is 4 characters * 2 = 8
    // bytes, starting at 16 + 12 = 28.
    EXPECT_EQ(desc, Bytes().base("mluc").u32(1).u32(12).u16(0x656E).u16(0x5553).u32(8).u32(28)
                        .u16('T').u16('e').u16('x').u16('t').b);
    EXPECT_EQ(TagBytes(v4, SigOf("cprt")).left(4), QByteArray("mluc"));
    // This tag stays plain text in version 4 too, so the form depends on the signature as well as
    // on the version.
    EXPECT_EQ(TagBytes(v4, SigOf("targ")), TextTag("Text"));
}

// The byte count of a textDescription is that of the bytes written, so
// non-ASCII text is neither cut nor followed by stray bytes.
TEST(TextTag, DescriptionCountIsTheBytesWritten)
{
    cProfile p;
    p.deviceClass = SigOf("mntr");
    const QString text = QStringLiteral("Gr\u00FCn \u20AC");
    p.SetTag(SigOf("desc"), text);
    const QByteArray bytes = p.ToByteArray();
    const QByteArray tag = TagBytes(bytes, SigOf("desc"));
    const QByteArray utf8 = text.toUtf8();
    // The text has 6 characters but 9 bytes in UTF-8, as the u-umlaut takes 2 and the euro sign 3.
    // With the final zero the count is 10; a count of characters would give 7 and cut the text.
    EXPECT_EQ(Get32(tag, 8), std::uint32_t(utf8.size() + 1));
    // The last 78 bytes are the Unicode and ScriptCode parts, present even when empty: 4 + 4 + 2 +
    // 1 + 67. Here the tag is 12 + 10 + 78 = 100 bytes.
    EXPECT_EQ(tag.size(), 12 + utf8.size() + 1 + 78);
    EXPECT_EQ(tag.mid(12, utf8.size() + 1), utf8 + QByteArray(1, '\0'));
    cProfile back;
    ASSERT_TRUE(ReadProfile(back, bytes).ok);
    EXPECT_EQ(back.FindText(SigOf("desc")), text);
    EXPECT_TRUE(LcmsOpen(bytes));
}

TEST(TextTag, MultiLocalizedChoice)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString expected;
    };
    // Used twice in one string, giving 30000 units, well above the limit of 10240 that the reader
    // keeps.
    const QString big(15000, QChar(u'x'));
    const Case cases[] = {
        {"english_us_wins",
         MlucTag({{"fr", "FR", QStringLiteral("Bonjour")}, {"de", "DE", QStringLiteral("Hallo")},
                  {"en", "US", QStringLiteral("Hello")}}),
         QStringLiteral("Hello")},
        {"first_when_no_english",
         MlucTag({{"de", "DE", QStringLiteral("Hallo")}, {"fr", "FR", QStringLiteral("Bonjour")}}),
         QStringLiteral("Hallo")},
        {"record_size_16", MlucTag({{"en", "US", QStringLiteral("Hello")}}, 16), QString()},
        {"string_cut_to_10240_units", MlucTag({{"en", "US", big + big}}), QString(10240, QChar(u'x'))},
        {"record_count_beyond_tag", [] {
             QByteArray b = MlucTag({{"en", "US", QStringLiteral("Hello")}});
             // Byte 8 holds the record count. At 12 bytes each, this many records would need about
             // 3 GB, more than a signed 32-bit size can hold.
             Put32(b, 8, 0x10000000);
             return b;
         }(), QString()},
        {"string_beyond_tag", [] {
             QByteArray b = MlucTag({{"en", "US", QStringLiteral("Hello")}});
             // The offset field follows the 16-byte header, language, country and length. 4000
             // lies far past the end of this 38-byte tag.
             Put32(b, 24, 4000); // offset
             return b;
         }(), QString()},
    };
    for (const auto& c : cases) {
        // ReadOne also expects the read to succeed, so a malformed text must yield an empty string
        // and not reject the profile. The profile is version 2 here: the form is recognised from
        // the data, not from the version.
        cProfile p = ReadOne(SigOf("desc"), c.data);
        EXPECT_EQ(p.FindText(SigOf("desc")), c.expected) << c.name;
    }
}

TEST(TextTag, PlainTextStopsAtZero)
{
    // The type signature here is "cprt" and not "text", and the content must still be read as
    // text, up to the zero.
    cProfile p = ReadOne(SigOf("cprt"), Bytes().base("cprt").raw("abc").u8(0).raw("junk").b);
    EXPECT_EQ(p.FindText(SigOf("cprt")), QStringLiteral("abc"));
    cProfile q = ReadOne(SigOf("cprt"), Bytes().base("text").b);
    EXPECT_EQ(q.FindText(SigOf("cprt")), QString());
}

TEST(NumberTags, XYZMatrixChromaticityDate)
{
    // A white point on a scale of 100 is brought to Y = 1 when read, so 96.42 becomes 0.9642.
    cProfile scaled = ReadOne(SigOf("wtpt"), XYZTag(96.42, 100.0, 82.49));
    const auto* w = scaled.FindTagAs<sCIEXYZ>(SigOf("wtpt"));
    EXPECT_NEAR(w->X, 0.9642, 1e-5);
    EXPECT_NEAR(w->Y, 1.0, 1e-5);
    EXPECT_NEAR(w->Z, 0.8249, 1e-5);
    // Y is 100 here as well, but X is only 1.5: a large Y alone must not trigger the scaling, and
    // the values are written back unchanged.
    cProfile kept = ReadOne(SigOf("wtpt"), XYZTag(1.5, 100.0, 82.49));
    EXPECT_NEAR(kept.FindTagAs<sCIEXYZ>(SigOf("wtpt"))->Y, 100.0, 1e-4);
    EXPECT_EQ(Encoded(kept, SigOf("wtpt")), XYZTag(1.5, 100.0, 82.49));

    {
        MessageCapture capture;
        HeaderSpec h;
        cProfile p;
        const ReadResult r = ReadProfile(p, BuildIcc(h, {{SigOf("chad"), Bytes().base("sf32").zeros(28).b}}));
        EXPECT_FALSE(r.ok);
        // contains on a string list matches whole entries, so the message must agree exactly,
        // including its line break.
        EXPECT_TRUE(r.messages.contains(QStringLiteral("Bad array size of 3 entries.\n")));
    }
    Bytes chad;
    chad.base("sf32");
    // The values run from -1.0 to 1.0 in steps of 0.25, all exact in s15Fixed16, so the bytes can
    // be compared for equality and negative numbers are covered.
    for (int i = 0; i < 9; ++i)
        chad.s15(0.25 * i - 1.0);
    cProfile m = ReadOne(SigOf("chad"), chad.b);
    EXPECT_FLOAT_EQ(m.FindTagAs<sMatrix3>(SigOf("chad"))->m[8], 1.0f);
    EXPECT_EQ(Encoded(m, SigOf("chad")), chad.b);

    const QByteArray chrm = Bytes().base("chrm").u16(3).u16(0).s15(0.64).s15(0.33).s15(0.3).s15(0.6).s15(0.15)
                                .s15(0.06).b;
    cProfile c = ReadOne(SigOf("chrm"), chrm);
    // The file stores only x and y for each colorant; Y is filled in as 1 by the reader.
    EXPECT_FLOAT_EQ(c.FindTagAs<sChromaticity>(SigOf("chrm"))->green.Y, 1.0f);
    EXPECT_EQ(Encoded(c, SigOf("chrm")), chrm);
    {
        HeaderSpec h;
        cProfile p;
        QByteArray two = chrm;
        // Byte 9 is the low half of the big-endian channel count. The three pairs of numbers are
        // still there, so the refusal comes from the count and not from a lack of data.
        two[9] = 2;
        const ReadResult r = ReadProfile(p, BuildIcc(h, {{SigOf("chrm"), two}}));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.messages.contains(QStringLiteral("Bad channels count 2.\n")));
    }

    const QByteArray dtim = Bytes().base("dtim").u16(2023).u16(7).u16(14).u16(10).u16(20).u16(30).b;
    cProfile d = ReadOne(SigOf("calt"), dtim);
    EXPECT_EQ(d.FindTagAs<QDateTime>(SigOf("calt"))->date(), QDate(2023, 7, 14));
    // The lines above check only the date; the time 10:20:30 is covered by this comparison of
    // bytes.
    EXPECT_EQ(Encoded(d, SigOf("calt")), dtim);
}

TEST(RawTag, UnknownTagsRoundTripByteForByte)
{
    // The nonzero word sits where standard types keep a reserved zero, and the 27 bytes are not a
    // multiple of four. Neither may be normalised: the reserved word must survive and alignment
    // padding must not count as data.
    const QByteArray data = Bytes().sig("zzzz").u32(0xDEADBEEF).raw("payload of any form").b;
    cProfile p = ReadOne(SigOf("priv"), data);
    const auto* raw = p.FindTagAs<sRawTag>(SigOf("priv"));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->size, std::uint64_t(data.size()));
    EXPECT_EQ(Encoded(p, SigOf("priv")), data);
}

TEST(TagHandlers, DuplicateAndFreeThroughTheDispatcher)
{
    // Duplicating a null source creates a default value. The result is a bare void pointer, so the
    // cast must match the signature's type, and the value must be freed under the same signature
    // to reach the right handler.
    void* text = TagTypeHandlerFor(SigOf("desc"), TagOp_Duplicate, nullptr, 0);
    EXPECT_TRUE(static_cast<QString*>(text)->isEmpty());
    TagTypeHandlerFor(SigOf("desc"), TagOp_Free, text, 0);
    // For a raw tag the last argument is the size in bytes, and without a source the buffer is
    // filled with zeros.
    void* raw = TagTypeHandlerFor(SigOf("priv"), TagOp_Duplicate, nullptr, 10);
    EXPECT_EQ(static_cast<sRawTag*>(raw)->data, std::vector<std::uint8_t>(10, 0));
    TagTypeHandlerFor(SigOf("priv"), TagOp_Free, raw, 0);
    void* lut = TagTypeHandlerFor(SigOf("A2B0"), TagOp_Duplicate, nullptr, 0);
    // A new lookup table starts out as the 16-bit table type, before any data has been read into
    // it.
    EXPECT_EQ(static_cast<cLUT*>(lut)->tagType, SigOf("mft2"));
    TagTypeHandlerFor(SigOf("A2B0"), TagOp_Free, lut, 0);
}
