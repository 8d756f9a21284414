// The text engine data of a type layer as a dictionary tree: the text, its
// paragraph and style runs with their settings, the shape of the text and
// the shared resources (fonts, style and paragraph sheets, kinsoku and
// mojikumi sets). PsdFileStruct::WriteEngineData turns it into text; every
// string goes there as a QString, so its one escaping writer serves all.

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include "document/fileformat/psd/PsdFonts.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

namespace Ilvex::Document::FileFormat {

namespace {

// ---- tree helpers ----

ContainerNodePtr Dict(const QByteArray& name)
{
    return MakeNamedContainerNode(name);
}

// The "Type" attribute "Array" is what tells this node from a plain dictionary, which carries no
// such attribute. PutArray marks its data nodes in the same way.
ContainerNodePtr DictArray(const QByteArray& name)
{
    ContainerNodePtr node = MakeNamedContainerNode(name);
    SetContainerNodeAttribute(node, "Type", QString("Array"));
    return node;
}

// Appends a dictionary to an array of dictionaries, named by its index.
ContainerNodePtr AddEntry(const ContainerNodePtr& array)
{
    // The size is read before the entry is appended, so the first entry is named "0", the second
    // "1". Code that refers to an entry by number, such as "Font", relies on this order of
    // insertion.
    ContainerNodePtr entry = MakeNamedContainerNode(QByteArray::number(int(array->containers.size())));
    array->containers.push_back(entry);
    return entry;
}

// Returns the new child after it is attached, so that calls can be nested to build a path and the
// caller can go on filling it in place.
ContainerNodePtr PutDict(const ContainerNodePtr& parent, const QByteArray& name)
{
    ContainerNodePtr node = Dict(name);
    PutChildContainer(parent, node);
    return node;
}

ContainerNodePtr PutDictArray(const ContainerNodePtr& parent, const QByteArray& name)
{
    ContainerNodePtr node = DictArray(name);
    PutChildContainer(parent, node);
    return node;
}

// A finite real: anything else prints as 0.0, which every reader takes.
double Real(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The variant keeps the type of the argument, so 0, 0.0 and false are three different values here.
// Reals computed from the document go through PutReal or Doubles instead, which replace NaN and
// infinity.
void Put(const ContainerNodePtr& parent, const QByteArray& name, const QVariant& value)
{
    PutChildData(parent, MakeDataNode(name, value));
}
void PutReal(const ContainerNodePtr& parent, const QByteArray& name, double value)
{
    Put(parent, name, Real(value));
}

void PutArray(const ContainerNodePtr& parent, const QByteArray& name, const QVariantList& values)
{
    DataNodePtr node = MakeDataNode(name, QVariant());
    // Drops whatever the node was created with, so that it holds exactly the values of the list.
    // An empty list therefore gives an array with no values.
    node->values.clear();
    for (const QVariant& v : values)
        AddDataNodeValue(node, v);
    // Set whatever the number of values, so a list of one, such as the run lengths of a text with
    // a single run, is still marked as an array.
    SetDataNodeAttribute(node, "Type", QString("Array"));
    PutChildData(parent, node);
}

// The values stay single precision inside the variants and are not checked for being finite, so
// this suits constants only; measured values belong in Doubles.
QVariantList Floats(std::initializer_list<float> values)
{
    QVariantList list;
    for (const float v : values)
        list.append(v);
    return list;
}

QVariantList Doubles(std::initializer_list<double> values)
{
    QVariantList list;
    for (const double v : values)
        list.append(Real(v));
    return list;
}

// {"Type" 1, "Values" a, b, c, d}
void PutColor(const ContainerNodePtr& parent, const QByteArray& name, std::initializer_list<double> values)
{
    // The four values go out in the order given. RunValues supplies alpha first, then red, green
    // and blue, so opaque black text is 1, 0, 0, 0.
    ContainerNodePtr color = PutDict(parent, name);
    Put(color, "Type", 1);
    PutArray(color, "Values", Doubles(values));
}

// Half-away rounding into the int range; NaN gives 0.
int RoundToInt(double v)
{
    // NaN has to go first: std::clamp would let it through, and converting it to int is undefined.
    if (std::isnan(v))
        return 0;
    // Limiting comes before the conversion because a double outside the int range has no defined
    // int value. Both bounds are exact in a double.
    v = std::clamp(v, double(INT_MIN), double(INT_MAX));
    // 2.5 becomes 3 and -2.5 becomes -3, while -2.4 goes through ceil(-2.9) and becomes -2.
    return int(v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// ---- runs ----

struct StyleRun {
    // Counted in UTF-16 units, block separators included, the same unit PsdScanText uses for its
    // paragraph runs.
    int length = 0;
    // Kept as found in the document: ScanStyleRuns compares it to decide whether a run goes on,
    // and RunValues takes the vertical alignment and the colour from it.
    QTextCharFormat format;
    // Already resolved against the document's default font, unlike the format above, so its size,
    // weight and decorations can be read directly.
    QFont font;
    int fontIndex = 0;
};

// One distinct pair of name and synthesis flags. Its position in the list is the number that a
// style run writes as "Font", so entries must not be reordered or removed once a run refers to
// them.
struct FontEntry {
    QString name;
    int flags = 0;
};

// The font of a format as the layout sees it: what the format leaves open
// comes from the document's default font.
QFont FormatFont(const QTextCharFormat& format, const QTextDocument& document)
{
    return format.font().resolve(document.defaultFont());
}

// Finds the entry of the font or appends a new one. Since the list only grows at its end, indexes
// handed out earlier stay valid.
int FontIndex(std::vector<FontEntry>& fonts, const QFont& font)
{
    QString name;
    int flags = 0;
    // Every font without a PostScript name ends up in one shared entry with an empty name and no
    // flags. Both are reset in case the failed call left something in them.
    if (!FontToPostScriptName(font, name, &flags)) {
        name.clear();
        flags = 0;
    }
    // The flags are part of the identity: the same name once with and once without synthesized
    // bold takes two entries.
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].name == name && fonts[i].flags == flags)
            return int(i);
    fonts.push_back({name, flags});
    return int(fonts.size() - 1);
}

// Fragments of equal format share a run, across blocks too; each block's
// separator joins the run it ends. A block without fragments (an empty
// paragraph) continues the run before it, or starts the first run with the
// block's own character format.
std::vector<StyleRun> ScanStyleRuns(const QTextDocument& document, std::vector<FontEntry>& fonts)
{
    std::vector<StyleRun> runs;
    // All runs are created here, which registers the font before the run is stored, so each run's
    // fontIndex points to an existing entry.
    auto start = [&](const QTextCharFormat& format, int length) {
        StyleRun run;
        run.length = length;
        run.format = format;
        run.font = FormatFont(format, document);
        run.fontIndex = FontIndex(fonts, run.font);
        runs.push_back(run);
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Counts what the block's fragments account for. The block's own length also includes its
        // separator, so "abc" has length 4 with 3 covered, and the 1 left over is added below.
        int covered = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Only the last run is compared, so a format that returns after a different one starts
            // a new run. Without the check for an empty list, back() would be undefined on the
            // first fragment.
            if (!runs.empty() && runs.back().format == format)
                runs.back().length += fragment.length();
            else
                start(format, fragment.length());
            covered += fragment.length();
        }
        // Keeps the run lengths adding up to the lengths of all blocks. With "ab" and "c" in two
        // formats followed by an empty paragraph, the runs are 2 and 1, then 2 and 2, and finally
        // 2 and 3.
        if (block.length() > covered) {
            if (runs.empty())
                start(block.charFormat(), block.length() - covered);
            else
                runs.back().length += block.length() - covered;
        }
    }
    return runs;
}

// The size a run is written at: pixels as they stand, points scaled by s.
double RunFontSize(const QFont& font, double s)
{
    // Qt reports a pixel size of -1 for a font sized in points. At 144 dpi s is 2, so 12 points
    // give 24, whereas a font set to 24 pixels stays 24.
    if (font.pixelSize() >= 0)
        return double(font.pixelSize());
    return font.pointSizeF() * s;
}

// Letter spacing in thousandths of the font size: a spacing of 1.2 at size 24 gives 50.
int Tracking(const QFont& font, double size)
{
    // Written as a negation so that NaN is caught along with zero and negative sizes; none of them
    // may reach the division.
    if (!(size > 0.0))
        return 0;
    return RoundToInt(font.letterSpacing() * 1000.0 / size);
}

int Justification(Qt::Alignment alignment)
{
    // The mask keeps the left, right, centre and justify bits and drops the vertical ones, so
    // right combined with vertically centred still matches AlignRight. Left, no horizontal bit or
    // a mixture of them falls to the default.
    switch (int(alignment) & 0xF) {
    case Qt::AlignRight:
        return 1;
    case Qt::AlignHCenter:
        return 2;
    case Qt::AlignJustify:
        return 6;
    default:
        return 0;
    }
}

// ---- dictionaries ----

struct ParagraphMeasures {
    // The measures are expected to be scaled by the caller already. A default-constructed object
    // is what the shared "Normal RGB" paragraph sheet is written from.
    int justification = 0;
    double firstLineIndent = 0.0;
    double startIndent = 0.0;
    double endIndent = 0.0;
    double spaceBefore = 0.0;
    double spaceAfter = 0.0;
};

// Serves both the paragraph runs and the shared paragraph sheet. Only the first six items depend
// on the paragraph; a change to one of the constants below affects both places.
void FillParagraphProperties(const ContainerNodePtr& p, const ParagraphMeasures& m)
{
    Put(p, "Justification", m.justification);
    PutReal(p, "FirstLineIndent", m.firstLineIndent);
    PutReal(p, "StartIndent", m.startIndent);
    PutReal(p, "EndIndent", m.endIndent);
    PutReal(p, "SpaceBefore", m.spaceBefore);
    PutReal(p, "SpaceAfter", m.spaceAfter);
    Put(p, "AutoHyphenate", false);
    Put(p, "HyphenatedWordSize", 6);
    Put(p, "PreHyphen", 2);
    Put(p, "PostHyphen", 2);
    Put(p, "ConsecutiveHyphens", 8);
    Put(p, "Zone", 36.0f);
    Put(p, "AutoLeading", 1.2f);
    Put(p, "LeadingType", 0);
    Put(p, "Hanging", false);
    Put(p, "Burasagari", false);
    Put(p, "KinsokuOrder", 0);
    Put(p, "EveryLineComposer", false);
    PutArray(p, "WordSpacing", Floats({0.8f, 1.0f, 1.33f}));
    PutArray(p, "LetterSpacing", Floats({0.0f, 0.0f, 0.0f}));
    PutArray(p, "GlyphSpacing", Floats({1.0f, 1.0f, 1.0f}));
}

// The parent is the run entry or the default run data, so that "Adjustments" stands beside
// "ParagraphSheet" and not within it.
void FillAdjustments(const ContainerNodePtr& parent)
{
    ContainerNodePtr a = PutDict(parent, "Adjustments");
    PutArray(a, "Axis", Floats({1.0f, 0.0f, 1.0f}));
    PutArray(a, "XY", Floats({0.0f, 0.0f}));
}

// The defaults are those of a style run. NormalSheetValues replaces leading and baselineDirection
// with its own numbers, so changing these two defaults alters the runs but not the shared sheet.
struct CharacterValues {
    int font = 0;
    double fontSize = 0.0;
    bool fauxBold = false;
    bool fauxItalic = false;
    double leading = 0.01;
    int tracking = 0;
    int fontCaps = 0;
    int fontBaseline = 0;
    bool underline = false;
    bool strikethrough = false;
    int baselineDirection = 1;
    // Alpha, red, green, blue, each from 0 to 1; the default is opaque black.
    std::array<double, 4> fill{1.0, 0.0, 0.0, 0.0};
};

// Writes the same set of items for a run and for the shared style sheet, so a new item added here
// appears in both. What varies comes in through the values; the rest is constant.
void FillCharacterProperties(const ContainerNodePtr& c, const CharacterValues& v)
{
    Put(c, "Font", v.font);
    PutReal(c, "FontSize", v.fontSize);
    Put(c, "FauxBold", v.fauxBold);
    Put(c, "FauxItalic", v.fauxItalic);
    Put(c, "AutoLeading", true);
    PutReal(c, "Leading", v.leading);
    PutReal(c, "HorizontalScale", 1.0);
    PutReal(c, "VerticalScale", 1.0);
    Put(c, "Tracking", v.tracking);
    Put(c, "AutoKerning", true);
    Put(c, "Kerning", 0);
    PutReal(c, "BaselineShift", 0.0);
    Put(c, "FontCaps", v.fontCaps);
    Put(c, "FontBaseline", v.fontBaseline);
    Put(c, "Underline", v.underline);
    Put(c, "Strikethrough", v.strikethrough);
    Put(c, "Ligatures", true);
    Put(c, "DLigatures", false);
    Put(c, "BaselineDirection", v.baselineDirection);
    PutReal(c, "Tsume", 0.0);
    Put(c, "StyleRunAlignment", 2);
    Put(c, "Language", 0);
    Put(c, "NoBreak", false);
    Put(c, "FillFlag", true);
    Put(c, "StrokeFlag", false);
    Put(c, "FillFirst", false);
    Put(c, "YUnderline", 1);
    PutReal(c, "OutlineWidth", 1.0);
    PutColor(c, "FillColor", {v.fill[0], v.fill[1], v.fill[2], v.fill[3]});
    PutColor(c, "StrokeColor", {1.0, 0.0, 0.0, 0.0});
}

// The font list must be the one ScanStyleRuns filled for this run, since fontIndex is used on it
// without a range check.
CharacterValues RunValues(const StyleRun& run, const std::vector<FontEntry>& fonts, double s)
{
    CharacterValues v;
    const QFont& f = run.font;
    const int flags = fonts[std::size_t(run.fontIndex)].flags;
    v.font = run.fontIndex;
    v.fontSize = RunFontSize(f, s);
    // The weight alone does not decide: the font lookup must also have set the synthesis flag. A
    // font of weight 75 whose entry lacks that flag is written with FauxBold false. Italic follows
    // the same pattern.
    v.fauxBold = f.weight() >= 58 && (flags & FontSynthesizeBold) != 0;
    v.fauxItalic = f.style() != QFont::StyleNormal && (flags & FontSynthesizeItalic) != 0;
    // Needs the size set above, because tracking is relative to the size as written, not to the
    // point size.
    v.tracking = Tracking(f, v.fontSize);
    v.fontCaps = f.capitalization() == QFont::AllUppercase ? 2 : f.capitalization() == QFont::SmallCaps ? 1 : 0;
    const auto valign = run.format.verticalAlignment();
    v.fontBaseline = valign == QTextCharFormat::AlignSuperScript ? 1
                     : valign == QTextCharFormat::AlignSubScript ? 2
                                                                  : 0;
    v.underline = f.underline();
    v.strikethrough = f.strikeOut();
    // A format without a foreground brush yields Qt's default brush colour, opaque black, which
    // gives 1, 0, 0, 0.
    const QColor color = run.format.foreground().color();
    v.fill = {color.alphaF(), color.redF(), color.greenF(), color.blueF()};
    return v;
}

// Describes the document's default font for the shared style sheet. Unlike RunValues it sees no
// font entry, so bold and italic follow from weight and style alone, and font 0 is simply the
// first entry the scan registered.
CharacterValues NormalSheetValues(const QFont& f, double s)
{
    CharacterValues v;
    v.font = 0;
    // The fractional point size; a font sized in pixels as a run is.
    v.fontSize = f.pointSizeF() > 0.0 ? f.pointSizeF() * s : double(std::max(0, f.pixelSize()));
    v.fauxBold = f.weight() >= 58;
    v.fauxItalic = f.style() != QFont::StyleNormal;
    v.leading = 0.0;
    v.baselineDirection = 2;
    v.underline = f.underline();
    v.strikethrough = f.strikeOut();
    return v;
}

// Each value becomes one UTF-16 unit, so a character above 0xFFFF would have to be given as its
// two surrogates.
QString CodePoints(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t u : units)
        text.append(QChar(u));
    return text;
}

void FillKinsoku(const ContainerNodePtr& array)
{
    const QString keep = CodePoints({0x2015, 0x2025});
    const QString hanging = CodePoints({0x3001, 0x3002, 0x002E, 0x002C});
    ContainerNodePtr hard = AddEntry(array);
    Put(hard, "Name", QString("PhotoshopKinsokuHard"));
    Put(hard, "NoStart",
        CodePoints({0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC, 0x2015,
                    0x2019, 0x201D, 0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
                    0x30FD, 0x30FE, 0x309D, 0x309E, 0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063,
                    0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3,
                    0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x309B, 0x309C, 0x003F, 0x0021, 0x0029, 0x005D,
                    0x007D, 0x002C, 0x002E, 0x003A, 0x003B, 0x2103, 0x2109, 0x00A2, 0xFF05, 0x2030}));
    Put(hard, "NoEnd",
        CodePoints({0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
                    0x0028, 0x005B, 0x007B, 0xFFE5, 0xFF04, 0x00A3, 0xFF20, 0x00A7, 0x3012, 0xFF03}));
    Put(hard, "Keep", keep);
    Put(hard, "Hanging", hanging);

    // The soft set's NoStart and NoEnd are subsets of the hard ones: it leaves out the small kana
    // and the ASCII punctuation, among others. Keep and Hanging are shared by both.
    ContainerNodePtr soft = AddEntry(array);
    Put(soft, "Name", QString("PhotoshopKinsokuSoft"));
    Put(soft, "NoStart",
        CodePoints({0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x2019, 0x201D,
                    0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE,
                    0x309D, 0x309E, 0x3005}));
    Put(soft, "NoEnd",
        CodePoints({0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010}));
    Put(soft, "Keep", keep);
    Put(soft, "Hanging", hanging);
}

void FillRendered(const ContainerNodePtr& rendered, double width, double height, bool boxText)
{
    // Written at three levels below, for the child, its "Photoshop" cookie and the cookie's
    // "Base"; taking it from one variable keeps them in agreement.
    const int shapeType = boxText ? 1 : 0;
    Put(rendered, "Version", 1);
    ContainerNodePtr shapes = PutDict(rendered, "Shapes");
    Put(shapes, "WritingDirection", 0);
    ContainerNodePtr child = AddEntry(PutDictArray(shapes, "Children"));
    Put(child, "ShapeType", shapeType);
    Put(child, "Procession", 0);
    ContainerNodePtr lines = PutDict(child, "Lines");
    Put(lines, "WritingDirection", 0);
    PutDictArray(lines, "Children");
    ContainerNodePtr own = PutDict(PutDict(child, "Cookie"), "Photoshop");
    Put(own, "ShapeType", shapeType);
    // The box starts at the origin, so width and height serve directly as its far corner. Doubles
    // turns a size that is not finite into 0.
    PutArray(own, "BoxBounds", Doubles({0.0, 0.0, width, height}));
    PutArray(own, "PointBase", Doubles({0.0, 0.0}));
    ContainerNodePtr base = PutDict(own, "Base");
    Put(base, "ShapeType", shapeType);
    // The three points are the two unit axes and the origin, which together describe an identity
    // transform.
    PutArray(base, "TransformPoint0", Doubles({1.0, 0.0}));
    PutArray(base, "TransformPoint1", Doubles({0.0, 1.0}));
    PutArray(base, "TransformPoint2", Doubles({0.0, 0.0}));
}

void FillGridInfo(const ContainerNodePtr& grid)
{
    Put(grid, "GridIsOn", false);
    Put(grid, "ShowGrid", false);
    PutReal(grid, "GridSize", 18.0);
    PutReal(grid, "GridLeading", 22.0);
    Put(grid, "AlignLineHeightToGridFlags", false);
    PutColor(grid, "GridColor", {0.0, 0.0, 0.0, 1.0});
    PutColor(grid, "GridLeadingFillColor", {0.0, 0.0, 0.0, 1.0});
}

QVariantList Lengths(const std::vector<int>& lengths)
{
    QVariantList list;
    for (const int n : lengths)
        list.append(n);
    return list;
}

} // namespace

// Replaces one unit with exactly one unit, so the result is as long as the raw text and offsets
// into one are valid in the other. PsdBuildEngineData depends on this when it looks up blocks by
// run offsets.
PsdTextScan PsdScanText(const QString& raw)
{
    PsdTextScan scan;
    scan.text.reserve(raw.size());
    int runStart = 0;
    for (int i = 0; i < raw.size(); ++i) {
        const QChar ch = raw[i];
        // Both separators end a paragraph run, the paragraph separator as 13 and the line
        // separator as 3.
        if (ch == QChar(0x2029) || ch == QChar(0x2028)) {
            scan.text.append(QChar(ch == QChar(0x2029) ? 13 : 3));
            // The separator counts towards the run it ends. For "ab", a separator and "c", it sits
            // at index 2, so the first run is 2 + 1 - 0 = 3 and the remaining "c" adds a run of 1.
            scan.paragraphRuns.push_back(i + 1 - runStart);
            runStart = i + 1;
        } else if (ch.isNull()) {
            // Readers end a string at a 0 unit; the replacement character
            // keeps the text and its runs whole.
            scan.text.append(QChar(QChar::ReplacementCharacter));
        } else {
            scan.text.append(ch);
        }
    }
    // Only text after the last separator makes a further run. An empty text, or one that ends in a
    // separator, adds none here.
    if (raw.size() > runStart)
        scan.paragraphRuns.push_back(raw.size() - runStart);
    return scan;
}

ContainerNodePtr PsdBuildEngineData(const TextLayer::sDataHolder& data, const QTextDocument& document,
                                    double width, double height, bool boxText)
{
    // A resolution that is zero, negative or not finite falls back to 72, which makes the scale 1
    // and leaves point values as they are.
    const double resolution = std::isfinite(data.ResolutionY) && data.ResolutionY > 0.0 ? data.ResolutionY : 72.0;
    const double s = resolution / 72.0;
    const PsdTextScan scan = PsdScanText(document.toRawText());
    std::vector<FontEntry> fonts;
    // Has to come before anything that uses the font list, because the scan fills it. A
    // QTextDocument has at least one block, so even an empty text yields one style run and one
    // font.
    const std::vector<StyleRun> styleRuns = ScanStyleRuns(document, fonts);

    ContainerNodePtr root = MakeNamedContainerNode("EngineData");
    SetContainerNodeAttribute(root, "Type", QVariant::fromValue<uint>(PsdCode("tdta")));

    ContainerNodePtr engine = PutDict(root, "EngineDict");
    Put(engine, "AntiAlias", data.Antialias ? 3 : 0);
    Put(engine, "UseFractionalGlyphWidths", true);
    Put(PutDict(engine, "Editor"), "Text", scan.text);

    ContainerNodePtr paragraphs = PutDict(engine, "ParagraphRun");
    PutArray(paragraphs, "RunLengthArray", Lengths(scan.paragraphRuns));
    Put(paragraphs, "IsJoinable", 1);
    {
        ContainerNodePtr defaults = PutDict(paragraphs, "DefaultRunData");
        ContainerNodePtr sheet = PutDict(defaults, "ParagraphSheet");
        Put(sheet, "DefaultStyleSheet", 0);
        PutDict(sheet, "Properties");
        FillAdjustments(defaults);
    }
    ContainerNodePtr paragraphArray = PutDictArray(paragraphs, "RunArray");
    // Start of the current paragraph run in the raw text, usable as a document position because
    // the scan keeps offsets unchanged.
    int at = 0;
    for (const int length : scan.paragraphRuns) {
        // Looked up before the offset moves on. A line separator splits runs but not blocks, so
        // the runs on either side of it find the same block and carry the same alignment, indents
        // and spacing.
        const QTextBlockFormat format = document.findBlock(at).blockFormat();
        at += length;
        ParagraphMeasures m;
        m.justification = Justification(format.alignment());
        // Indents and margins are scaled like point sizes: at 144 dpi an indent of 18 is written
        // as 36.
        m.firstLineIndent = format.textIndent() * s;
        m.startIndent = format.leftMargin() * s;
        m.endIndent = format.rightMargin() * s;
        m.spaceBefore = format.topMargin() * s;
        m.spaceAfter = format.bottomMargin() * s;
        ContainerNodePtr entry = AddEntry(paragraphArray);
        ContainerNodePtr sheet = PutDict(entry, "ParagraphSheet");
        Put(sheet, "DefaultStyleSheet", 0);
        FillParagraphProperties(PutDict(sheet, "Properties"), m);
        FillAdjustments(entry);
    }

    ContainerNodePtr styles = PutDict(engine, "StyleRun");
    std::vector<int> styleLengths;
    for (const StyleRun& run : styleRuns)
        styleLengths.push_back(run.length);
    PutArray(styles, "RunLengthArray", Lengths(styleLengths));
    Put(styles, "IsJoinable", 2);
    // The defaults are left as an empty dictionary; each run below writes its full set of
    // properties.
    PutDict(PutDict(PutDict(styles, "DefaultRunData"), "StyleSheet"), "StyleSheetData");
    ContainerNodePtr styleArray = PutDictArray(styles, "RunArray");
    for (const StyleRun& run : styleRuns) {
        ContainerNodePtr data = PutDict(PutDict(AddEntry(styleArray), "StyleSheet"), "StyleSheetData");
        FillCharacterProperties(data, RunValues(run, fonts, s));
    }

    FillGridInfo(PutDict(engine, "GridInfo"));
    FillRendered(PutDict(engine, "Rendered"), width, height, boxText);

    ContainerNodePtr resources = PutDict(root, "ResourceDict");
    Put(resources, "TheNormalStyleSheet", 0);
    Put(resources, "TheNormalParagraphSheet", 0);
    PutReal(resources, "SuperscriptSize", 0.583);
    PutReal(resources, "SuperscriptPosition", 0.333);
    PutReal(resources, "SubscriptSize", 0.583);
    PutReal(resources, "SubscriptPosition", 0.333);
    PutReal(resources, "SmallCapSize", 0.7);
    FillKinsoku(PutDictArray(resources, "KinsokuSet"));
    ContainerNodePtr mojikumi = PutDictArray(resources, "MojiKumiSet");
    // The names count from 1 to 4, whereas the entries themselves are named "0" to "3" by
    // AddEntry.
    for (int i = 1; i <= 4; ++i)
        Put(AddEntry(mojikumi), "InternalName", QString("Photoshop6MojiKumiSet%1").arg(i));
    {
        // The set holds a single entry, index 0, which is the number written for
        // "TheNormalParagraphSheet". The style sheet set below pairs with "TheNormalStyleSheet" in
        // the same way.
        ContainerNodePtr sheet = AddEntry(PutDictArray(resources, "ParagraphSheetSet"));
        Put(sheet, "Name", QString("Normal RGB"));
        Put(sheet, "DefaultStyleSheet", 0);
        FillParagraphProperties(PutDict(sheet, "Properties"), ParagraphMeasures());
    }
    {
        ContainerNodePtr sheet = AddEntry(PutDictArray(resources, "StyleSheetSet"));
        Put(sheet, "Name", QString("Normal RGB"));
        FillCharacterProperties(PutDict(sheet, "StyleSheetData"), NormalSheetValues(document.defaultFont(), s));
    }
    ContainerNodePtr fontSet = PutDictArray(resources, "FontSet");
    // The order must stay that of the list, since the "Font" numbers already written in the style
    // runs are positions in it.
    for (const FontEntry& f : fonts) {
        ContainerNodePtr entry = AddEntry(fontSet);
        Put(entry, "Name", f.name);
        Put(entry, "Script", 0);
        Put(entry, "FontType", 1);
        Put(entry, "Synthetic", f.flags);
    }
    return root;
}

} // namespace Ilvex::Document::FileFormat
