// The metadata tree: path walks (case, separators, white space, unusable
// paths and their messages), values, the pre-order search, and copy on
// write through shared sections.

#include "document/layers/MetaData.h"
#include "DocCriticals.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

using Ilvex::Document::Testing::DocCriticals;

QStringList SubsectionPaths(const MetaDataSection& s)
{
    QStringList out;
    for (const auto& sub : s.subsections())
        out << QString::fromLatin1(sub->path());
    return out;
}

TEST(MetaData, NewObjectsAndNames)
{
    MetaData md;
    EXPECT_EQ(md.objectName(), "MetaData");
    ASSERT_TRUE(md.root());
    EXPECT_EQ(md.root()->objectName(), "MetaDataSection");
    EXPECT_TRUE(md.root()->path().isEmpty());
    EXPECT_TRUE(md.root()->sectionName().isNull());
    EXPECT_TRUE(md.root()->subsections().empty());
    EXPECT_TRUE(MetaDataSection::Null().isNull());
}

TEST(MetaData, BlankPathsAddressTheRoot)
{
    MetaData md;
    for (const char* p : {"", "/", " / ", "//", "\t/\n"}) {
        EXPECT_TRUE(md.HasSection(p)) << p;
        EXPECT_EQ(md.GetSection(p), md.root()) << p;
        EXPECT_FALSE(md.RemoveSection(p)) << p;
        EXPECT_FALSE(md.root()->HasSubsection(p)) << p;
    }
    EXPECT_TRUE(md.HasSection(nullptr));
    EXPECT_EQ(md.GetSectionForWrite("/").get(), md.root().get());
}

TEST(MetaData, WriteWalkCreatesEverySectionOnTheWay)
{
    MetaData md;
    MetaDataSection::ptr& gps = md.GetSectionForWrite("/EXIF/GPS");
    ASSERT_TRUE(gps);
    EXPECT_EQ(gps->path(), "/EXIF/GPS");
    EXPECT_EQ(gps->sectionName(), "GPS");
    EXPECT_EQ(SubsectionPaths(*md.root()), QStringList{"/EXIF"});
    EXPECT_EQ(md.GetSection("/EXIF")->sectionName(), "EXIF");

    // Case, missing leading "/", trailing "/" and outer white space ignored.
    for (const char* p : {"exif/gps/", " Exif/Gps ", "/EXIF/GPS//", "EXIF/gps"})
        EXPECT_TRUE(md.HasSection(p)) << p;
    // White space inside a path is part of the names.
    EXPECT_FALSE(md.HasSection("EXIF /GPS"));
    EXPECT_FALSE(md.HasSection("/EXIF/GPS/Sub"));
    EXPECT_FALSE(md.HasSection("/GPS"));

    // Again with other spelling: the same section, nothing new.
    EXPECT_EQ(md.GetSectionForWrite("exif/gps").get(), md.GetSection("/EXIF/GPS").get());
    EXPECT_EQ(SubsectionPaths(*md.root()), QStringList{"/EXIF"});
    md.GetSectionForWrite("/TMP");
    md.GetSectionForWrite("/EXIF/Maker");
    EXPECT_EQ(SubsectionPaths(*md.root()), (QStringList{"/EXIF", "/TMP"}));
    EXPECT_EQ(SubsectionPaths(*md.GetSection("EXIF")), (QStringList{"/EXIF/GPS", "/EXIF/Maker"}));
}

TEST(MetaData, UnusablePathsLogAndChangeNothingBeyondTheWay)
{
    MetaData md;
    {
        DocCriticals log;
        MetaDataSection::ptr& bad = md.GetSectionForWrite("/EXIF//GPS");
        EXPECT_TRUE(bad.isNull());
        ASSERT_EQ(log.texts().size(), 1);
        EXPECT_EQ(log.texts()[0], "Invalid section path /GPS");
        // Writing into the null slot reaches no tree.
        bad = new MetaDataSection;
        EXPECT_TRUE(md.GetSectionForWrite("a//b").isNull());
    }
    EXPECT_TRUE(md.HasSection("/EXIF"));
    EXPECT_FALSE(md.HasSection("/EXIF/GPS"));
    EXPECT_EQ(SubsectionPaths(*md.root()), (QStringList{"/EXIF", "/a"}));

    {
        DocCriticals log;
        EXPECT_FALSE(md.HasSection("EXIF//x"));
        EXPECT_TRUE(md.GetSection("EXIF//x").isNull());
        EXPECT_FALSE(md.RemoveSection("EXIF//x"));
        EXPECT_EQ(log.texts().size(), 3);
    }
    {
        DocCriticals log;
        MetaDataSection& exif = *md.GetSectionForWrite("/EXIF");
        EXPECT_TRUE(exif.GetSubsectionForWrite(" / ").isNull());
        EXPECT_FALSE(exif.RemoveSubsection(nullptr));
        ASSERT_EQ(log.texts().size(), 2);
        EXPECT_EQ(log.texts()[0], "Invalid subsection path:  / ");
        EXPECT_EQ(log.texts()[1], "Invalid subsection path: ");
    }
}

TEST(MetaData, LongPathsNeedNoBuffer)
{
    MetaData md;
    std::string path;
    for (int i = 0; i < 800; ++i)
        path += "/Level" + std::to_string(i % 7);
    ASSERT_GT(path.size(), 4096u);
    MetaDataSection::ptr& deep = md.GetSectionForWrite(path.c_str());
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->path(), QByteArray::fromStdString(path));
    EXPECT_TRUE(md.HasSection(path.c_str()));
    deep->SetValue("Depth", 800);
    QStringList found;
    md.root()->FindSectionsWithValue("depth", found, true);
    EXPECT_EQ(found, QStringList{QString::fromStdString(path)});
}

TEST(MetaData, TenThousandBytePaths)
{
    // One name of 10 000 bytes, and a path of 10 000 bytes in two parts,
    // wrapped in separators and white space; looked up in another case.
    const std::string longName(10000, 'N');
    const std::string a(5000, 'a'), b(4999, 'b');
    const struct {
        std::string written, lookedUp, stored;
    } cases[] = {
        {"/" + longName, std::string(10000, 'n'), "/" + longName},
        {" //" + a + "/" + b + "/ \t", "/" + std::string(5000, 'A') + "/" + b, "/" + a + "/" + b},
    };
    for (const auto& c : cases) {
        MetaData md;
        ASSERT_EQ(c.stored.size(), 10001u); // the path without its leading "/": 10 000 bytes
        DocCriticals log;
        MetaDataSection::ptr& section = md.GetSectionForWrite(c.written.c_str());
        ASSERT_TRUE(section);
        EXPECT_EQ(section->path(), QByteArray::fromStdString(c.stored));
        EXPECT_TRUE(md.HasSection(c.lookedUp.c_str()));
        EXPECT_EQ(md.GetSection(c.lookedUp.c_str()).get(), section.get());
        EXPECT_TRUE(log.texts().isEmpty());
        EXPECT_TRUE(md.RemoveSection(c.lookedUp.c_str()));
        EXPECT_FALSE(md.HasSection(c.stored.c_str()));
    }
}

TEST(MetaData, RemoveKeepsTheOrderOfTheOthers)
{
    MetaData md;
    for (const char* p : {"/A", "/B", "/C", "/B/X"})
        md.GetSectionForWrite(p);
    EXPECT_FALSE(md.RemoveSection("/D"));
    EXPECT_FALSE(md.RemoveSection("/B/Y"));
    EXPECT_TRUE(md.RemoveSection("b"));
    EXPECT_EQ(SubsectionPaths(*md.root()), (QStringList{"/A", "/C"}));
    EXPECT_FALSE(md.HasSection("/B/X"));
    EXPECT_FALSE(md.RemoveSection("/B"));
}

TEST(MetaData, ValuesKeepFirstSpellingAndOrder)
{
    MetaData md;
    MetaDataSection& s = *md.GetSectionForWrite("/STD");
    EXPECT_FALSE(s.SetValue("Width", 10));
    EXPECT_TRUE(s.SetValue("WIDTH", 20));
    EXPECT_FALSE(s.SetValue("Height", 5));
    ASSERT_EQ(s.values().size(), 2u);
    EXPECT_EQ(s.values()[0].valueName, "Width");
    EXPECT_EQ(s.values()[0].value, QVariant(20));
    EXPECT_EQ(s.values()[1].valueName, "Height");

    EXPECT_TRUE(s.HasValue("width"));
    EXPECT_FALSE(s.HasValue("Depth"));
    EXPECT_FALSE(s.HasValue(nullptr));
    ASSERT_NE(s.FindValue("height"), nullptr);
    *s.FindValue("height") = 6;
    EXPECT_EQ(s.GetValue("HEIGHT"), QVariant(6));
    EXPECT_FALSE(s.GetValue("Depth").isValid());
    EXPECT_EQ(s.FindValue("Depth"), nullptr);

    // A replaced value drops its auxiliary value.
    const_cast<MetaDataSection::Value&>(s.values()[0]).auxValue = 1;
    s.SetValue("width", 30);
    EXPECT_FALSE(s.values()[0].auxValue.isValid());

    EXPECT_TRUE(s.RemoveValue("WIDTH"));
    EXPECT_FALSE(s.RemoveValue("Width"));
    ASSERT_EQ(s.values().size(), 1u);
    EXPECT_EQ(s.values()[0].valueName, "Height");
}

// Pre-order: with all false the first hit is the shallowest one on the
// first branch that has one, not the shallowest overall.
TEST(MetaData, FindSectionsWithValueWalksPreOrder)
{
    MetaData md;
    md.GetSectionForWrite("/A/Deep/Deeper")->SetValue("Key", 1);
    md.GetSectionForWrite("/A/Other")->SetValue("key", 2);
    md.GetSectionForWrite("/B")->SetValue("KEY", 3);
    md.GetSectionForWrite("/C");

    QStringList out{"stale"};
    md.root()->FindSectionsWithValue("key", out, false);
    EXPECT_EQ(out, QStringList{"/A/Deep/Deeper"});
    md.root()->FindSectionsWithValue("Key", out, true);
    EXPECT_EQ(out, (QStringList{"/A/Deep/Deeper", "/A/Other", "/B"}));

    md.root()->SetValue("Key", 0);
    md.root()->FindSectionsWithValue("key", out, false);
    EXPECT_EQ(out, QStringList{""});

    md.root()->FindSectionsWithValue("", out, true);
    EXPECT_TRUE(out.isEmpty());
    out << "x";
    md.root()->FindSectionsWithValue("Missing", out, true);
    EXPECT_TRUE(out.isEmpty());
}

// A copy shares the tree; writing through it copies only the sections on
// the written path and leaves the original unchanged.
TEST(MetaData, WritingThroughACopyLeavesTheOriginal)
{
    MetaData::ptr<MetaData> original(new MetaData);
    original->GetSectionForWrite("/EXIF/GPS")->SetValue("Lat", 1.5);
    original->GetSectionForWrite("/IPTC")->SetValue("Title", "a");
    const MetaDataSection* iptc = original->GetSection("/IPTC").get();
    const MetaDataSection* gps = original->GetSection("/EXIF/GPS").get();

    MetaData::ptr<MetaData> copy = original;
    copy.detach();
    ASSERT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->root(), original->root());

    copy->GetSectionForWrite("/EXIF/GPS")->SetValue("Lat", 2.5);
    copy->GetSectionForWrite("/EXIF/GPS/New");

    EXPECT_EQ(original->GetSection("/EXIF/GPS")->GetValue("lat"), QVariant(1.5));
    EXPECT_FALSE(original->HasSection("/EXIF/GPS/New"));
    EXPECT_EQ(original->GetSection("/EXIF/GPS").get(), gps);
    EXPECT_EQ(copy->GetSection("/EXIF/GPS")->GetValue("lat"), QVariant(2.5));
    EXPECT_NE(copy->root(), original->root());
    // The untouched branch is still shared.
    EXPECT_EQ(copy->GetSection("/IPTC").get(), iptc);
    // A remove walk detaches the sections it passes, even without a hit.
    EXPECT_FALSE(copy->RemoveSection("/IPTC/Nothing"));
    EXPECT_NE(copy->GetSection("/IPTC").get(), iptc);

    copy->RemoveSection("/IPTC");
    EXPECT_TRUE(original->HasSection("/IPTC"));
    EXPECT_EQ(original->GetSection("/IPTC")->GetValue("Title"), QVariant("a"));
}

TEST(MetaData, SectionCopySharesSubsectionsAndCopiesValues)
{
    MetaData md;
    MetaDataSection& exif = *md.GetSectionForWrite("/EXIF");
    exif.SetValue("Make", "x");
    md.GetSectionForWrite("/EXIF/GPS");
    MetaDataSection::ptr clone(static_cast<MetaDataSection*>(exif.Clone()));
    EXPECT_EQ(clone->path(), "/EXIF");
    EXPECT_EQ(clone->subsections()[0], exif.subsections()[0]);
    EXPECT_EQ(exif.subsections()[0]->refCount(), 2);
    clone->SetValue("Make", "y");
    EXPECT_EQ(exif.GetValue("Make"), QVariant("x"));
}

// Value names match exactly when qstricmp says they do: every pair of
// bytes, so Latin-1 letters fold and nothing else does.
TEST(MetaData, ValueNamesFoldLikeQstricmp)
{
    const auto equal = [](int a, int b) {
        const char x[] = {char(a), 0}, y[] = {char(b), 0};
        return qstricmp(x, y) == 0;
    };
    MetaDataSection s;
    for (int a = 1; a < 256; ++a) {
        const char name[] = {'v', char(a), 0};
        s.SetValue(name, a);
    }
    std::size_t classes = 0;
    for (int b = 1; b < 256; ++b) {
        int first = 1, last = 255;
        while (!equal(first, b))
            ++first;
        while (!equal(last, b))
            --last;
        classes += first == b;
        const char name[] = {'V', char(b), 0};
        const QVariant* found = s.FindValue(name);
        ASSERT_NE(found, nullptr) << b;
        // The record keeps the first spelling and the last value of its class.
        const auto record = std::find_if(s.values().begin(), s.values().end(),
                                         [&](const MetaDataSection::Value& v) { return &v.value == found; });
        ASSERT_NE(record, s.values().end());
        EXPECT_EQ(record->valueName, QByteArray("v") + char(first)) << b;
        EXPECT_EQ(found->toInt(), last) << b;
    }
    EXPECT_EQ(s.values().size(), classes);
}

// A null name is never found, so each appends a record named ""; looking
// up "" finds the first of them, and removing it makes the next one first.
TEST(MetaData, NullNamesAppendRecordsNamedEmpty)
{
    MetaDataSection s;
    EXPECT_FALSE(s.SetValue("a", 0));
    EXPECT_FALSE(s.SetValue(nullptr, 1));
    EXPECT_FALSE(s.SetValue(nullptr, 2));
    EXPECT_FALSE(s.HasValue(nullptr));
    EXPECT_FALSE(s.RemoveValue(nullptr));
    EXPECT_TRUE(s.SetValue("", 3)); // replaces the first
    EXPECT_FALSE(s.SetValue(nullptr, 4));
    ASSERT_EQ(s.values().size(), 4u);
    EXPECT_EQ(s.GetValue(""), QVariant(3));

    EXPECT_TRUE(s.RemoveValue(""));
    EXPECT_EQ(s.GetValue(""), QVariant(2));
    EXPECT_EQ(s.FindValue(""), &s.values()[1].value);
    EXPECT_TRUE(s.RemoveValue(""));
    EXPECT_EQ(s.GetValue(""), QVariant(4));
    EXPECT_TRUE(s.RemoveValue(""));
    EXPECT_FALSE(s.HasValue(""));
    EXPECT_FALSE(s.RemoveValue(""));
    ASSERT_EQ(s.values().size(), 1u);
    EXPECT_EQ(s.GetValue("A"), QVariant(0));
}

// Removing a record moves the later ones up: every look-up still reaches
// its own record, and names set again append at the end.
TEST(MetaData, LookUpsFollowRemovals)
{
    MetaDataSection s;
    const int n = 50;
    for (int i = 0; i < n; ++i)
        s.SetValue(("Key" + std::to_string(i)).c_str(), i);
    for (int i : {0, 17, 18, 49, 25})
        EXPECT_TRUE(s.RemoveValue(("KEY" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(s.SetValue("key17", 170));
    ASSERT_EQ(s.values().size(), std::size_t(n - 4));
    EXPECT_EQ(s.values().back().valueName, "key17");
    for (std::size_t k = 0; k < s.values().size(); ++k) {
        const MetaDataSection::Value& v = s.values()[k];
        EXPECT_EQ(s.FindValue(v.valueName.toLower().constData()), &v.value) << v.valueName.constData();
    }
    for (int i : {0, 18, 49, 25})
        EXPECT_FALSE(s.HasValue(("key" + std::to_string(i)).c_str())) << i;
    EXPECT_EQ(s.GetValue("Key17"), QVariant(170));
}

// A section copy looks its values up by itself: appends and removals on
// either side leave the other's look-ups alone.
TEST(MetaData, SectionCopiesLookUpOnTheirOwn)
{
    MetaDataSection original;
    for (const char* name : {"A", "B", "C"})
        original.SetValue(name, QByteArray(name));
    MetaDataSection::ptr copy(static_cast<MetaDataSection*>(original.Clone()));
    EXPECT_TRUE(copy->RemoveValue("a"));
    EXPECT_FALSE(copy->SetValue("D", "d"));
    EXPECT_TRUE(copy->SetValue("c", "c2"));
    EXPECT_FALSE(original.SetValue("E", "e"));

    EXPECT_EQ(original.GetValue("a"), QVariant(QByteArray("A")));
    EXPECT_EQ(original.GetValue("c"), QVariant(QByteArray("C")));
    EXPECT_FALSE(original.HasValue("d"));
    EXPECT_EQ(original.FindValue("e"), &original.values()[3].value);
    EXPECT_FALSE(copy->HasValue("a"));
    EXPECT_FALSE(copy->HasValue("e"));
    EXPECT_EQ(copy->FindValue("b"), &copy->values()[0].value);
    EXPECT_EQ(copy->GetValue("C"), QVariant("c2"));
    EXPECT_EQ(copy->FindValue("d"), &copy->values()[2].value);
}

// A file may put any number of values into one section: filling and
// replacing them stays linear (well under a second on one core, where a
// search through the section per value took close to a minute).
TEST(MetaData, HundredThousandValuesInOneSection)
{
    const int n = 100000;
    std::vector<QByteArray> names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.push_back("Value" + QByteArray::number(i));

    // Linear work is well under a second of CPU; the quadratic search took
    // tens of seconds.
    const double started = TestSupport::threadCpuMilliseconds();
    MetaData md;
    MetaDataSection& s = *md.GetSectionForWrite("/EXIF");
    for (int i = 0; i < n; ++i)
        ASSERT_FALSE(s.SetValue(names[std::size_t(i)].constData(), i));
    for (int i = n - 1; i >= 0; --i)
        ASSERT_TRUE(s.SetValue(names[std::size_t(i)].toUpper().constData(), -i));
    // A hostile file's worst case: every name null, so none is ever found.
    MetaDataSection nulls;
    for (int i = 0; i < n; ++i)
        nulls.SetValue(nullptr, i);
    if (TestSupport::kCpuBoundsApply)
        EXPECT_LT(TestSupport::threadCpuMilliseconds() - started, 1000.0);

    ASSERT_EQ(s.values().size(), std::size_t(n));
    for (int i = 0; i < n; i += 997) {
        EXPECT_EQ(s.values()[std::size_t(i)].valueName, names[std::size_t(i)]);
        EXPECT_EQ(s.values()[std::size_t(i)].value, QVariant(-i));
    }
    EXPECT_EQ(nulls.values().size(), std::size_t(n));
    EXPECT_EQ(nulls.GetValue(""), QVariant(0));
}

} // namespace
