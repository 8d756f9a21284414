/*
 * Translates between Qt fonts and PostScript names using two sources: Qt's font database for
 * families, styles and sizes, and fontconfig for the PostScript name of a face.
 * FontToPostScriptName settles on a style and hands it with the family to postScriptNameOf.
 * FontFromPostScriptName goes the other way by trial: it builds fonts from the database, names
 * them through FontToPostScriptName and picks the best match. Both need the shared database and so
 * a QGuiApplication, while postScriptNameOf and SubstituteFamilyOf ask fontconfig alone.
 */
#include "document/fileformat/psd/PsdFonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// Guards the pointer below, both when it is made and when the post routine drops it.
std::mutex databaseMutex;
QFontDatabase* database = nullptr;

// Runs in the application object's destructor, so the database never
// outlives the Qt font machinery it reads.
void dropDatabase()
{
    std::lock_guard<std::mutex> lock(databaseMutex);
    delete database;
    // Back to null, so that the next SharedFontDatabase call can build a new database and register
    // this routine again.
    database = nullptr;
}

QString withoutFoundry(const QString& family)
{
    // Qt names a family found at several foundries "Family [Foundry]".
    const int open = family.lastIndexOf(QLatin1String(" ["));
    // Asking for open > 0 keeps a name that starts with the bracket from becoming empty; without a
    // closing bracket at the very end the name stays whole.
    if (open > 0 && family.endsWith(QLatin1Char(']')))
        return family.left(open);
    return family;
}

struct FontCandidate {
    int score = 0;
    QString postScriptName;
    QFont font;
};

// Leading positions at which the two names agree, hyphens not counted.
int sharedPrefixScore(const QString& wanted, const QString& found)
{
    // Case counts, and a hyphen must agree like a letter although it scores nothing:
    // "Arial-BoldMT" against "Arial-BoldItalicMT" agrees for the ten characters "Arial-Bold" and
    // scores 9.
    const int n = std::min(wanted.size(), found.size());
    int score = 0;
    for (int i = 0; i < n; ++i) {
        if (wanted[i] != found[i])
            break;
        if (wanted[i] != QLatin1Char('-'))
            ++score;
    }
    return score;
}

} // namespace

QFontDatabase* SharedFontDatabase()
{
    std::lock_guard<std::mutex> lock(databaseMutex);
    if (!database) {
        // The cast is null both without an application object and with a plain QCoreApplication;
        // nothing is stored then, so a later call can still succeed.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return nullptr;
        database = new QFontDatabase;
        qAddPostRoutine(dropDatabase);
    }
    return database;
}

QString postScriptNameOf(const QString& family, const QString& style)
{
    const QByteArray familyUtf8 = withoutFoundry(family).toUtf8();
    const QByteArray styleUtf8 = style.toUtf8();
    if (familyUtf8.isEmpty())
        return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.constData()));
    // Without a style the pattern leaves it open, and faces of any style of the family are listed.
    if (!styleUtf8.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(styleUtf8.constData()));
    // FcFontList returns only the properties named here, so the ranking below needs family and
    // style in the set as well as the PostScript name.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    QString name;
    if (objects) {
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            // The list holds every face that has the family and the style
            // among its names ("DejaVu Sans Condensed" is also "Book").
            // Qt names a face by its first family and first style: prefer
            // the face whose first names are the ones asked for.
            int bestRank = -1;
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* value = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &value) != FcResultMatch || !value)
                    continue;
                FcChar8* firstFamily = nullptr;
                FcChar8* firstStyle = nullptr;
                // Runs from 0 to 3, the style weighing more than the family: a face with only its
                // first style right (2) beats one with only its first family right (1).
                int rank = 0;
                if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &firstStyle) == FcResultMatch && firstStyle
                    && styleUtf8 == reinterpret_cast<const char*>(firstStyle))
                    rank += 2;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &firstFamily) == FcResultMatch && firstFamily
                    && familyUtf8 == reinterpret_cast<const char*>(firstFamily))
                    rank += 1;
                // Starting from -1 lets a face of rank 0 win when there is nothing better, and the
                // strict comparison keeps the first of equals. The name is copied into a QString
                // because value belongs to the set destroyed below.
                if (rank > bestRank) {
                    bestRank = rank;
                    name = QString::fromUtf8(reinterpret_cast<const char*>(value));
                }
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
    }
    FcPatternDestroy(pattern);
    return name;
}

namespace {

// The family fontconfig matches first for a pattern with the family given,
// or with none.
QString MatchedFamily(const QByteArray& family)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    if (!family.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    // FcFontMatch expects both substitutions first: the configuration's rules, which bring in the
    // aliases, then the defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    QString name;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value)
            name = QString::fromUtf8(reinterpret_cast<const char*>(value));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return name;
}

} // namespace

QString SubstituteFamilyOf(const QString& family)
{
    const QByteArray utf8 = family.trimmed().toUtf8();
    if (utf8.isEmpty())
        return {};
    static std::mutex mutex;
    static QString fallback;
    static bool fallbackKnown = false;
    // Held to the end of the function, so the fallback is worked out once and concurrent callers
    // wait for it.
    std::lock_guard<std::mutex> lock(mutex);
    if (!fallbackKnown) {
        fallback = MatchedFamily({});
        fallbackKnown = true;
    }
    const QString matched = MatchedFamily(utf8);
    // An unknown name still gets a match, the default family, so a result equal to the fallback
    // says nothing about the name and counts as none.
    return matched.isEmpty() || matched == fallback ? QString() : matched;
}

bool FontToPostScriptName(const QFont& font, QString& name, int* flags)
{
    const QString family = font.family();
    bool wantBold = font.weight() > QFont::Medium;
    const bool wantItalic = font.style() != QFont::StyleNormal;
    try {
        QFontDatabase* db = SharedFontDatabase();
        if (!db) {
            name.clear();
            return false;
        }
        // A font without a style name is named by the face Qt resolves it
        // to: the database's synthetic style strings ("Normal", "Demi
        // Bold") often name no face, or a wrong one ("Normal" is also the
        // width of condensed faces).
        QString style = db->styleString(font);
        if (font.styleName().isEmpty()) {
            // The family check matters when the family is not installed: Qt then resolves to
            // another one, whose style name would say nothing about this font.
            const QFontInfo info(font);
            if (!info.styleName().isEmpty() && withoutFoundry(info.family()) == withoutFoundry(family))
                style = info.styleName();
        }
        name = postScriptNameOf(family, style);
        const bool found = !name.isEmpty();
        if (flags) {
            // Only what the face itself lacks is flagged: a bold italic font whose face is bold
            // but upright clears wantBold and gives 1, FontSynthesizeItalic. When no name was
            // found, flags is left untouched.
            if (db->bold(family, style))
                wantBold = false;
            const bool synthItalic = wantItalic && !db->italic(family, style);
            if (found)
                *flags = (wantBold ? FontSynthesizeBold : 0) | (synthItalic ? FontSynthesizeItalic : 0);
        }
        return found;
    } catch (...) {
        return false;
    }
}

QFont FontFromPostScriptName(const QString& name)
{
    QFontDatabase* db = SharedFontDatabase();
    if (!db || name.isEmpty())
        return QFont();
    const int hyphen = name.indexOf(QLatin1Char('-'));
    // Limits the costly naming of faces to families that start alike: "Times-Bold" gives "Tim".
    // Cutting at the hyphen first keeps it out of the key, so "Ab-Bold" gives "Ab".
    const QString key = (hyphen >= 0 ? name.left(hyphen) : name).left(3);

    std::vector<FontCandidate> candidates;
    const QStringList families = db->families();
    for (const QString& family : families) {
        if (!family.startsWith(key, Qt::CaseInsensitive))
            continue;
        const QStringList styles = db->styles(family);
        for (const QString& style : styles) {
            const QList<int> sizes = db->pointSizes(family, style);
            if (sizes.isEmpty())
                continue;
            QFont font = db->font(family, style, sizes.first());
            QString psName;
            if (!FontToPostScriptName(font, psName))
                continue;
            // Cleared only after the lookup above, which reads the style name; with one set, Qt
            // may ignore the font's weight and italic when matching.
            font.setStyleName(QString());
            const int score = sharedPrefixScore(name, psName);
            if (score > 0)
                candidates.push_back({score, psName, font});
        }
    }

    // Exact names go first because the score cannot single them out: for "Arial", both "Arial" and
    // "Arial-Bold" score 5.
    for (const FontCandidate& c : candidates)
        if (c.postScriptName == name)
            return c.font;
    if (hyphen < 0) {
        const QString regular = name + QLatin1String("-Regular");
        for (const FontCandidate& c : candidates)
            if (c.postScriptName == regular)
                return c.font;
    }
    if (candidates.empty())
        return QFont();
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FontCandidate& a, const FontCandidate& b) { return a.score > b.score; });
    return candidates.front().font;
}

} // namespace Ilvex::Document::FileFormat
