// The font look-up by PostScript name against fontconfig's own answer
// (fc-match ':postscriptname=X'), the scoring and "-Regular" rules, the
// synthesis flags and concurrent first use of the shared database.

#include "document/fileformat/psd/PsdFonts.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>

#include <cstdlib>
#include <thread>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

const bool offscreen = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdfonts_test"));

// fontconfig's best match for a PostScript name: "family\tpostscriptname".
QStringList fcMatch(const QString& name)
{
    QProcess p;
    p.start("fc-match", {":postscriptname=" + name, "--format=%{family[0]}\t%{postscriptname}"});
    EXPECT_TRUE(p.waitForFinished(20000));
    return QString::fromUtf8(p.readAllStandardOutput()).split('\t');
}

QString psNameOf(const QFont& font)
{
    QString name;
    EXPECT_TRUE(FontToPostScriptName(font, name)) << font.family().toStdString();
    return name;
}

} // namespace

TEST(PsdFonts, InstalledNamesMatchFontconfig)
{
    // Names whose face is installed: the same face as fontconfig's match.
    for (const char* name : {"LiberationSans-Bold", "DejaVuSans", "LiberationSerif-Italic", "Arimo-BoldItalic",
                             "DejaVuSansMono-Bold"}) {
        SCOPED_TRACE(name);
        const QStringList oracle = fcMatch(name);
        ASSERT_EQ(oracle.size(), 2);
        ASSERT_EQ(oracle[1], QString(name)) << "font package missing";
        const QFont font = FontFromPostScriptName(name);
        EXPECT_EQ(font.family(), oracle[0]);
        EXPECT_EQ(psNameOf(font), oracle[1]);
        EXPECT_TRUE(font.styleName().isEmpty());
        EXPECT_GT(font.pointSize(), 0);
    }
}

TEST(PsdFonts, MissingFaceFallsBackToTheSameFamilyAsFontconfig)
{
    // ArialMT is not installed; its metric twin is the only family that
    // starts with "Ari", which is also fontconfig's substitute.
    const QStringList oracle = fcMatch("ArialMT");
    ASSERT_EQ(oracle.size(), 2);
    const QFont font = FontFromPostScriptName("ArialMT");
    EXPECT_EQ(font.family(), oracle[0]);
    EXPECT_TRUE(psNameOf(font).startsWith("Arimo"));
}

TEST(PsdFonts, UnknownNameGivesTheDefaultFont)
{
    const QStringList oracle = fcMatch("Xyzzy");
    ASSERT_EQ(oracle.size(), 2);
    for (const char* name : {"Xyzzy", "", "-", "Q"}) {
        SCOPED_TRACE(name);
        const QFont font = FontFromPostScriptName(name);
        EXPECT_EQ(font, QFont());
        // What the default resolves to is fontconfig's default face.
        EXPECT_EQ(QFontInfo(font).family(), oracle[0]);
    }
}

TEST(PsdFonts, ClosestCandidateAndRegularRule)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        // Longest shared prefix: 17 counted characters against 15.
        {"LiberationSerif-It", "LiberationSerif-Italic"},
        {"LiberationMono-BoldIt", "LiberationMono-BoldItalic"},
        // No hyphen: name + "-Regular" is taken.
        {"DejaVuMathTeXGyre", "DejaVuMathTeXGyre-Regular"},
        // The exact name wins over longer names sharing it as a prefix.
        {"Tinos", "Tinos"},
        {"Cousine-Bold", "Cousine-Bold"},
        // A key shorter than three characters is the whole name.
        {"Ti", "Tinos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = psNameOf(FontFromPostScriptName(c.name));
        if (QString(c.name) == "Ti")
            EXPECT_TRUE(got.startsWith(c.expected)) << got.toStdString();
        else
            EXPECT_EQ(got, QString(c.expected));
    }
}

TEST(PsdFonts, KeyIsCaseInsensitiveButExactMatchIsNot)
{
    // "liberationsans-bold" reaches the Liberation families (key "lib")
    // but its first letter already differs from every candidate's name:
    // no candidate scores, and the default font is returned.
    EXPECT_EQ(FontFromPostScriptName("liberationsans-bold"), QFont());
    EXPECT_EQ(psNameOf(FontFromPostScriptName("Liberationsans-bold")).left(10), QString("Liberation"));
}

TEST(PsdFonts, SynthesisFlags)
{
    QFontDatabase* db = SharedFontDatabase();
    ASSERT_NE(db, nullptr);
    struct Case {
        const char* style;
        int weight;
        QFont::Style slant;
        bool found;
        int flags;
    };
    const Case cases[] = {
        {"Regular", 50, QFont::StyleNormal, true, 0},
        // Demibold asked of a face that is not bold: bold is synthesised.
        {"Regular", 63, QFont::StyleNormal, true, FontSynthesizeBold},
        {"Regular", 57, QFont::StyleNormal, true, 0},
        {"Bold", 75, QFont::StyleNormal, true, 0},
        {"Italic", 50, QFont::StyleItalic, true, 0},
        {"Regular", 50, QFont::StyleItalic, true, FontSynthesizeItalic},
        {"Regular", 75, QFont::StyleOblique, true, FontSynthesizeItalic | FontSynthesizeBold},
        {"Bold Italic", 75, QFont::StyleItalic, true, 0},
        {"No Such Style", 50, QFont::StyleNormal, false, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.weight));
        QFont font("Liberation Sans", 12, c.weight);
        font.setStyle(c.slant);
        font.setStyleName(c.style);
        QString name = "stale";
        int flags = -7;
        EXPECT_EQ(FontToPostScriptName(font, name, &flags), c.found);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(name.isEmpty(), !c.found);
    }
}

TEST(PsdFonts, NamesOfEveryStyleMatchFontconfigList)
{
    // Every style Qt lists for the family names the face that fc-list
    // gives with that family and style as its first names (the names Qt
    // lists a face by).
    QFontDatabase* db = SharedFontDatabase();
    for (const QString& family : {QString("Liberation Sans"), QString("DejaVu Sans"), QString("Tinos")}) {
        for (const QString& style : db->styles(family)) {
            SCOPED_TRACE((family + " / " + style).toStdString());
            QProcess p;
            p.start("fc-list", {family + ":style=" + style, "--format=%{family[0]}|%{style[0]}|%{postscriptname}\n"});
            ASSERT_TRUE(p.waitForFinished(20000));
            QString expected;
            for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
                const QStringList f = line.split('|');
                if (f.size() == 3 && f[0] == family && f[1] == style)
                    expected = f[2];
            }
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(postScriptNameOf(family, style), expected);
            EXPECT_EQ(postScriptNameOf(family + " [Foundry]", style), expected);
        }
    }
    EXPECT_TRUE(postScriptNameOf("", "Regular").isEmpty());
    EXPECT_TRUE(postScriptNameOf("Xyzzy", "Regular").isEmpty());
}

TEST(PsdFonts, ConcurrentLookUps)
{
    const QString expected = psNameOf(FontFromPostScriptName("DejaVuSans-Bold"));
    std::vector<QString> got(4);
    std::vector<QFontDatabase*> dbs(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            dbs[i] = SharedFontDatabase();
            QString n;
            FontToPostScriptName(FontFromPostScriptName("DejaVuSans-Bold"), n);
            got[i] = n;
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dbs[i], SharedFontDatabase());
        EXPECT_EQ(got[i], expected);
    }
    EXPECT_EQ(expected, "DejaVuSans-Bold");
}
