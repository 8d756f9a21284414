// The text layer builder. Its input is the type tree the layer reader made
// of a record's "TySh" block: the data node "Transform", the text
// descriptor "TxLr" with its parsed engine data under "EngineData", and the
// warp descriptor "warp".
//
// Run lengths, sizes and transforms come from the file unchecked, so every
// run is clamped to the text that is left (sums in 64 bits, empty runs
// skipped), sizes and lengths that are not finite keep their defaults, and
// a transform without a usable first column becomes the identity.

#include "document/fileformat/psd/PsdTextBuild.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdFonts.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerBuild.h"
#include "document/layers/LayerTransform.h"
#include "document/model/DocumentData.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Ilvex::Document::FileFormat {

namespace {

// The bytes are UTF-8, so the prefix has to pass through QString::fromUtf8 before it joins a layer
// name.
constexpr char kWarningPrefix[] = "\xe2\x9a\xa0 ";

// Gives null both for a missing node and for one without values, so a caller that has tested the
// result may read value 0 without checking the count. Nodes of which several values are needed
// still have their count tested where they are used.
DataNodePtr Value(const ContainerNodePtr& container, const char* name)
{
    const DataNodePtr d = GetChildData(container, QByteArray(name));
    return d && !d->values.empty() ? d : DataNodePtr();
}

// A null node or an index past the end reads as 0.0, so a "BoxBounds" with fewer than four values
// gets zero sides and the layer becomes point text. NaN and infinity pass through unchanged;
// callers test for them.
double DoubleOf(const DataNodePtr& d, int index = 0)
{
    if (!d || index < 0 || std::size_t(index) >= d->values.size())
        return 0.0;
    return GetDataNodeValue(d, index).toDouble();
}

// A file length in points: value x 72 / vertical resolution, rounded half
// away from zero; false when the result is not finite.
bool Length(double raw, double resolution, double& out)
{
    // A raw 25 at 300 dpi gives 6 points; a raw 10 gives 2.4, rounded to 2. The test for a finite
    // result follows the arithmetic, so it also catches a product that overflowed.
    const double v = std::round(raw * 72.0 / resolution);
    if (!std::isfinite(v))
        return false;
    out = std::clamp(v, -1.0e6, 1.0e6);
    return true;
}

// The file keeps alpha first: values 1, 0.5, 0, 0 are an opaque half red. Callers make sure there
// are four values before they call this.
QBrush BrushOf(const DataNodePtr& values)
{
    auto unit = [&](int i) {
        const double v = DoubleOf(values, i);
        return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    };
    QColor c;
    // setRgbF takes red, green, blue and then alpha, hence index 0 comes last. It expects parts
    // between 0 and 1, which the clamp in unit ensures; a part that is not finite becomes 0.
    c.setRgbF(unit(1), unit(2), unit(3), unit(0));
    return QBrush(c);
}

// What a run gets where its own style sheet is silent. ReadDefaults fills it once and CharFormatOf
// falls back on it for each run. The numbers for capitalization and vertical alignment are already
// Qt's enum values: 0 and 1 for mixed case and all uppercase; 0, 1 and 2 for normal, superscript
// and subscript.
struct CharDefaults {
    unsigned font = 0;
    double pointSize = 12.0;
    // The size as the file gives it, for tracking.
    double rawSize = 12.0;
    bool underline = false;
    bool strikeOut = false;
    int capitalization = 0;
    int verticalAlignment = 0;
    QBrush brush{QColor(0, 0, 0, 255)};
};

// The point size of a raw size, or fallback when it is not usable.
double PointSize(double raw, double resolution, double fallback)
{
    // A raw 50 at 300 dpi gives 12 points. Zero, negative and infinite sizes take the fallback;
    // only a finite size that is too large is lowered to the maximum. QFont accepts positive point
    // sizes only.
    const double v = raw * 72.0 / resolution;
    if (!std::isfinite(v) || v <= 0.0)
        return fallback;
    return std::min(v, PsdMaxTextPointSize);
}

// Needs the final font count, so the font list has to be complete before this runs. A missing
// sheet leaves the built-in defaults: 12 points, black, the first font.
CharDefaults ReadDefaults(const ContainerNodePtr& sheet, std::size_t fontCount, double resolution)
{
    CharDefaults d;
    // Twelve points expressed in the file's units, so that tracking matches the default point
    // size: at 300 dpi this is 50.
    d.rawSize = 12.0 * resolution / 72.0;
    if (!IsPsdNodePresent(sheet))
        return d;
    if (const DataNodePtr v = Value(sheet, "Font")) {
        const unsigned index = GetDataNodeValue(v, 0).toUInt();
        // An index past the font list falls back to the first font, which keeps defaults.font
        // usable as an index as long as the list is not empty.
        d.font = index < fontCount ? index : 0;
    }
    if (const DataNodePtr v = Value(sheet, "FontSize")) {
        const double raw = DoubleOf(v);
        d.pointSize = PointSize(raw, resolution, 12.0);
        if (std::isfinite(raw))
            d.rawSize = raw;
    }
    if (const DataNodePtr v = Value(sheet, "Underline"))
        d.underline = GetDataNodeValue(v, 0).toBool();
    if (const DataNodePtr v = Value(sheet, "Strikethrough"))
        d.strikeOut = GetDataNodeValue(v, 0).toBool();
    // Value 2 maps to 1, which is QFont::AllUppercase; other values map to mixed case.
    if (const DataNodePtr v = Value(sheet, "FontCaps"))
        d.capitalization = GetDataNodeValue(v, 0).toUInt() == 2 ? 1 : 0;
    if (const DataNodePtr v = Value(sheet, "FontBaseline")) {
        const int b = GetDataNodeValue(v, 0).toInt();
        d.verticalAlignment = b == 1 ? 1 : b == 2 ? 2 : 0;
    }
    if (const DataNodePtr v = Value(GetChildContainer(sheet, "FillColor"), "Values"); v && v->values.size() >= 4)
        d.brush = BrushOf(v);
    return d;
}

// Turns one paragraph property set into a block format. Properties that are missing or not finite
// are left unset, so Qt's own defaults apply. The justification pointer may be null; when the key
// is missing, its target keeps the caller's value.
QTextBlockFormat BlockFormatOf(const ContainerNodePtr& properties, double resolution, int* justification)
{
    QTextBlockFormat format;
    if (const DataNodePtr v = Value(properties, "Justification")) {
        const int j = GetDataNodeValue(v, 0).toInt();
        if (justification)
            *justification = j;
        // The raw number has already gone to the caller, even when it matches no case here. Such a
        // number sets no alignment, and the block follows the document's default text option.
        switch (j) {
        case 0:
            format.setProperty(QTextFormat::BlockAlignment, int(Qt::AlignLeft));
            break;
        case 1:
            format.setProperty(QTextFormat::BlockAlignment, int(Qt::AlignRight));
            break;
        case 2:
            format.setProperty(QTextFormat::BlockAlignment, int(Qt::AlignHCenter));
            break;
        case 6:
            format.setProperty(QTextFormat::BlockAlignment, int(Qt::AlignJustify));
            break;
        default:
            break;
        }
    }
    // Pairs each engine data key with the QTextFormat property id that receives it, so that one
    // loop can convert all the lengths in the same way.
    static const std::pair<const char*, int> kLengths[] = {
        {"FirstLineIndent", QTextFormat::TextIndent},   {"StartIndent", QTextFormat::BlockLeftMargin},
        {"EndIndent", QTextFormat::BlockRightMargin},   {"SpaceBefore", QTextFormat::BlockTopMargin},
        {"SpaceAfter", QTextFormat::BlockBottomMargin},
    };
    for (const auto& [key, property] : kLengths) {
        double length = 0.0;
        if (const DataNodePtr v = Value(properties, key); v && Length(DoubleOf(v), resolution, length))
            format.setProperty(property, length);
    }
    return format;
}

// Collects the parts of one text layer before they enter the text document. The caller must set
// the resolution, text, fonts and defaults first, then read the paragraph and style runs, and call
// Insert last. CharFormatOf needs at least one font. Run lengths count UTF-16 units of text, and
// each list may cover one unit more than the text has, for the closing return that was dropped.
struct Build {
    Build(PsdFileStruct& s, const ContainerNodePtr& r) : stream(s), root(r) {}

    PsdFileStruct& stream;
    // A reference to the record's own tree pointer, not a copy: the record must outlive the build
    // and keep its tree meanwhile.
    const ContainerNodePtr& root;
    double resolution = 72.0;
    bool exact = true;
    // ReadParagraphRuns swaps break characters in place, one for one, so the length stays the same
    // and the style runs' positions still hold.
    QString text;
    std::vector<QFont> fonts;
    CharDefaults defaults;
    // Each entry is a run length and the format of the block that run fills, in text order.
    std::vector<std::pair<int, QTextBlockFormat>> blocks;
    int firstJustification = 0;
    // Runs parallel to formats: both grow together in ReadStyleRuns, and Insert uses one index for
    // the two.
    std::vector<int> styleLengths;
    std::vector<QTextCharFormat> formats;
    // Set only when a run brings its own style sheet. Runs that got the defaults do not count, so
    // formats can be filled while this stays false.
    bool anyFormat = false;
    // The first shift found stands for the whole layer, because it is applied once, to the
    // baseline offset in the transform step. Later runs are only compared with it.
    bool haveBaselineShift = false;
    double firstBaselineShift = 0.0;
    double firstLineHeight = 0.0;

    // Marks the layer as not exact but lets the build go on; the caller then gets a hidden layer
    // instead of none.
    void Inexact(const char* message)
    {
        qCWarning(FileFormatLog()) << message;
        exact = false;
    }

    // False when a run has no properties: the whole build is abandoned.
    bool ReadParagraphRuns()
    {
        const ContainerNodePtr runs = GetContainerByPath(root, "/TxLr/EngineData/EngineDict/ParagraphRun");
        const DataNodePtr lengths = Value(runs, "RunLengthArray");
        if (!IsPsdNodePresent(runs) || !lengths)
            return true;
        // The last paragraph's closing return was dropped from the text;
        // runs may still count it.
        const std::int64_t textLength = text.size();
        // For the text "ab", a return and "cd", which has 5 units, the file may give runs of 3 and
        // 3. Room for 6 lets the second run keep its full length.
        const std::int64_t room = textLength + 1;
        std::int64_t consumed = 0;
        bool continuation = false;
        for (std::size_t i = 0; i < lengths->values.size(); ++i) {
            const std::int64_t declared = GetDataNodeValue(lengths, int(i)).toLongLong();
            // Negative lengths become 0 and long ones are cut to what is left. Because of this,
            // consumed cannot pass room and the upper bound of the clamp stays at 0 or more, as
            // std::clamp requires.
            const std::int64_t length = std::clamp<std::int64_t>(declared, 0, room - consumed);
            // Skipping comes before the lookup of properties, so an empty run without properties
            // does not abandon the build. The index i still advances, which keeps RunArray entries
            // matched to their lengths.
            if (length == 0)
                continue;
            const QByteArray index = QByteArray::number(qulonglong(i));
            ContainerNodePtr properties =
                GetContainerByPath(runs, "RunArray/[" + index + "]/ParagraphSheet/Properties");
            // A run without properties of its own takes the sheet with the same index from the
            // shared resource set.
            if (!IsPsdNodePresent(properties))
                properties = GetContainerByPath(root, "/TxLr/EngineData/ResourceDict/ParagraphSheetSet/[" + index +
                                                          "]/Properties");
            if (!IsPsdNodePresent(properties))
                return false;
            // Only run 0 reports its justification; the transform step uses it to find the
            // horizontal origin of point text.
            QTextBlockFormat format = BlockFormatOf(properties, resolution, i == 0 ? &firstJustification : nullptr);
            const std::int64_t end = consumed + length - 1;
            consumed += length;
            // The run reaches the place of the dropped return, where there is no character to look
            // at. It also uses up all the room, so it has to be the last one.
            if (end >= textLength) {
                if (continuation) {
                    format.setTextIndent(0.0);
                    format.setTopMargin(0.0);
                    format.setBottomMargin(0.0);
                }
                blocks.emplace_back(int(length), format);
                break;
            }
            const QChar c = text.at(int(end));
            // The last character of the run decides how the block ends. A return becomes a line
            // feed, which QTextCursor::insertText turns into a new block, so the next run's format
            // lands on a block of its own.
            if (c.unicode() == 13) {
                text[int(end)] = QChar(10);
                if (continuation) {
                    format.setTextIndent(0.0);
                    format.setTopMargin(0.0);
                }
                // A real paragraph end: the next run starts a new paragraph and keeps its indent
                // and top margin.
                continuation = false;
            } else if (c.unicode() == 3) {
                text[int(end)] = QChar(QChar::ParagraphSeparator);
                if (continuation) {
                    format.setTextIndent(0.0);
                    format.setTopMargin(0.0);
                }
                // Character 3 breaks the line inside a paragraph, but Qt gets a separate block for
                // it. To make the blocks look like one paragraph, this one loses its bottom margin
                // and the next loses its indent and top margin. With "a", character 3, "b" and a
                // return, the first block keeps the space before and the second the space after.
                format.setBottomMargin(0.0);
                continuation = true;
            } else if (continuation) {
                // The run ends without a break, so the flag stays set and the following run is
                // treated as part of the same paragraph too.
                format.setTextIndent(0.0);
                format.setTopMargin(0.0);
            }
            blocks.emplace_back(int(length), format);
        }
        return true;
    }

    // Builds a full character format from the defaults overlaid with one sheet. It also has side
    // effects on exact and on the baseline shift, so it must be called once per run and in run
    // order. An empty container yields the plain defaults.
    QTextCharFormat CharFormatOf(const ContainerNodePtr& sheet)
    {
        for (const auto& [key, message] : {std::pair{"HorizontalScale", "Detected Horizontal Scale: "},
                                          std::pair{"VerticalScale", "Detected Vertical Scale: "}}) {
            if (const DataNodePtr v = Value(sheet, key)) {
                const double scale = DoubleOf(v);
                // Scaling is not carried over, so only a deviation of up to 0.1 is accepted: 1.05
                // passes, 1.25 makes the layer inexact. The negated comparison also catches NaN,
                // for which a plain "greater than" would be false.
                if (!(std::fabs(scale - 1.0) <= 0.1)) {
                    qCWarning(FileFormatLog()).nospace() << message << scale;
                    exact = false;
                }
            }
        }
        unsigned index = defaults.font;
        if (const DataNodePtr v = Value(sheet, "Font")) {
            const unsigned i = GetDataNodeValue(v, 0).toUInt();
            // An index outside the font list keeps the default font of the layer.
            if (i < fonts.size())
                index = i;
        }
        QFont font = fonts[std::min<std::size_t>(index, fonts.size() - 1)];
        const DataNodePtr size = Value(sheet, "FontSize");
        // Tracking is measured against the size in file units, so this value is kept apart from
        // the point size set on the font.
        const double rawSize = size && std::isfinite(DoubleOf(size)) ? DoubleOf(size) : defaults.rawSize;
        font.setPointSizeF(size ? PointSize(DoubleOf(size), resolution, defaults.pointSize) : defaults.pointSize);
        // The flag only raises the weight. When it is false, a font that was found as bold by its
        // name stays bold.
        if (const DataNodePtr v = Value(sheet, "FauxBold"); v && GetDataNodeValue(v, 0).toBool())
            font.setWeight(QFont::Bold);
        const DataNodePtr italic = Value(sheet, "FauxItalic");
        // Oblique fonts count as slanted as well and come out as italic.
        const bool slanted = (italic && GetDataNodeValue(italic, 0).toBool()) || font.style() != QFont::StyleNormal;
        font.setStyle(slanted ? QFont::StyleItalic : QFont::StyleNormal);

        QTextCharFormat format;
        // Has to come before the property calls below: setFont writes the font's own underline,
        // strike-out, capitalization and letter spacing into the format and would overwrite them
        // if it came later.
        format.setFont(font);
        bool underline = defaults.underline;
        if (const DataNodePtr v = Value(sheet, "Underline"); v && GetDataNodeValue(v, 0).toBool())
            underline = true;
        // The value 1 is QTextCharFormat::SingleUnderline, 0 is no underline.
        format.setProperty(QTextFormat::TextUnderlineStyle, underline ? 1 : 0);
        bool strikeOut = defaults.strikeOut;
        if (const DataNodePtr v = Value(sheet, "Strikethrough"); v && GetDataNodeValue(v, 0).toBool())
            strikeOut = true;
        format.setProperty(QTextFormat::FontStrikeOut, strikeOut);
        int caps = defaults.capitalization;
        if (const DataNodePtr v = Value(sheet, "FontCaps")) {
            const unsigned c = GetDataNodeValue(v, 0).toUInt();
            // Here 1 returns to mixed case and 2 asks for all uppercase; any other value keeps the
            // layer's default.
            caps = c == 1 ? 0 : c == 2 ? 1 : caps;
        }
        format.setProperty(QTextFormat::FontCapitalization, caps);
        int alignment = defaults.verticalAlignment;
        if (const DataNodePtr v = Value(sheet, "FontBaseline")) {
            const int b = GetDataNodeValue(v, 0).toInt();
            alignment = b == 1 ? 1 : b == 2 ? 2 : alignment;
        }
        format.setProperty(QTextFormat::TextVerticalAlignment, alignment);
        const DataNodePtr fill = Value(GetChildContainer(sheet, "FillColor"), "Values");
        // A fill with fewer than four values cannot give a colour, so the default brush stands in.
        format.setProperty(QTextFormat::ForegroundBrush, fill && fill->values.size() >= 4 ? BrushOf(fill)
                                                                                           : defaults.brush);

        if (const DataNodePtr v = Value(sheet, "BaselineShift")) {
            const double shift = DoubleOf(v);
            // The first shift seen is stored, with 0 in place of one that is not finite. Runs
            // without the key take no part in the comparison.
            if (!haveBaselineShift) {
                haveBaselineShift = true;
                firstBaselineShift = std::isfinite(shift) ? shift : 0.0;
            } else if (!(std::fabs(firstBaselineShift - shift) <= 0.0001)) {
                qCWarning(FileFormatLog()) << "BaselineShift is different";
                exact = false;
            }
        }
        if (const DataNodePtr v = Value(sheet, "Tracking")) {
            // Tracking is in thousandths of the font size: a raw size of 24 with tracking 50 gives
            // a spacing of 1.2.
            const double spacing = rawSize * DoubleOf(v) / 1000.0;
            if (std::isfinite(spacing)) {
                format.setProperty(QTextFormat::FontLetterSpacingType, int(QFont::AbsoluteSpacing));
                format.setProperty(QTextFormat::FontLetterSpacing, std::clamp(spacing, -1.0e4, 1.0e4));
            }
        }
        return format;
    }

    // Unlike the paragraph runs, nothing here abandons the build. Without any runs the lists stay
    // empty, Insert puts in no text, and the caller marks the layer as inexact because anyFormat
    // is still false.
    void ReadStyleRuns()
    {
        const ContainerNodePtr runs = GetContainerByPath(root, "/TxLr/EngineData/EngineDict/StyleRun");
        const DataNodePtr lengths = Value(runs, "RunLengthArray");
        if (!IsPsdNodePresent(runs) || !lengths)
            return;
        const std::int64_t room = std::int64_t(text.size()) + 1;
        std::int64_t consumed = 0;
        for (std::size_t i = 0; i < lengths->values.size(); ++i) {
            const std::int64_t declared = GetDataNodeValue(lengths, int(i)).toLongLong();
            const std::int64_t length = std::clamp<std::int64_t>(declared, 0, room - consumed);
            if (length == 0)
                continue;
            consumed += length;
            // Every length pushed here is followed by exactly one format, on both paths below. A
            // length without its format would shift the formats of all later runs.
            styleLengths.push_back(int(length));
            const ContainerNodePtr sheet = GetContainerByPath(
                runs, "RunArray/[" + QByteArray::number(qulonglong(i)) + "]/StyleSheet/StyleSheetData");
            if (!IsPsdNodePresent(sheet)) {
                // The run keeps its place with the default attributes.
                qCWarning(FileFormatLog()) << "Char's formats not found";
                // An empty node makes CharFormatOf fall back on the defaults throughout. anyFormat
                // is left alone on purpose of the check after this step.
                formats.push_back(CharFormatOf(MakeContainerNode()));
                continue;
            }
            anyFormat = true;
            formats.push_back(CharFormatOf(sheet));
        }
    }

    // Estimates how far the first baseline lies below the top for one font, measured on the
    // layer's own paint device. Box text sits higher by the height of a "^". BaselineOffset in
    // PsdTypeDescriptor.cpp takes off the same height, so both directions agree on where box text
    // starts.
    double LineHeight(const QFont& font, const TextLayer::sDataHolder& holder, bool box) const
    {
        const QFontMetricsF metrics(font, const_cast<QImage*>(&holder.PaintDevice));
        double h = metrics.ascent() + metrics.leading();
        if (box)
            h -= metrics.tightBoundingRect(QStringLiteral("^")).height();
        return h;
    }

    // Walks the paragraph runs and the style runs side by side and inserts the text in pieces that
    // end at whichever run ends first. With 5 units of text, blocks of 3 and 3 and styles of 4 and
    // 2, the pieces are units 0 to 2, unit 3 and unit 4. It also measures the first line, which
    // the transform step needs.
    void Insert(TextLayer::sDataHolder& holder, bool box)
    {
        QTextDocument& document = *holder.TextDocument;
        // Without both lists there is nothing to pair, so no text is inserted. The line height of
        // the default font still gives the transform a baseline.
        if (blocks.empty() || formats.empty()) {
            firstLineHeight = std::max(0.0, LineHeight(document.defaultFont(), holder, box));
            return;
        }
        const std::int64_t textLength = text.size();
        QTextCursor cursor(&document);
        std::size_t s = 0;
        std::int64_t pos = 0;
        std::int64_t blockEnd = 0;
        std::int64_t styleEnd = styleLengths.front();
        firstLineHeight = 0.0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            // Applies to the block the cursor is in: the document's initial one at first, later
            // the one opened by the break that ended the previous piece. It therefore has to
            // precede the insertion of this block's text.
            cursor.setBlockFormat(blocks[b].second);
            // Gives the block itself a character format, which is what sets the height of a
            // paragraph that holds no characters.
            if (s < formats.size())
                cursor.setBlockCharFormat(formats[s]);
            blockEnd += blocks[b].first;
            while (pos < std::min(styleEnd, blockEnd)) {
                const std::int64_t stop = std::min(styleEnd, blockEnd);
                const QTextCharFormat format = s < formats.size() ? formats[s] : QTextCharFormat();
                // The runs may reach one unit past the text. The copy stops at the text's end
                // while pos still moves on to stop, so the last piece can be empty and the loop
                // still finishes.
                const std::int64_t to = std::min(stop, textLength);
                if (to > pos)
                    cursor.insertText(text.mid(int(pos), int(to - pos)), format);
                // The tallest style within the first block sets the line height; since the maximum
                // starts at 0, a negative measure has no effect.
                if (b == 0)
                    firstLineHeight = std::max(firstLineHeight, LineHeight(format.font(), holder, box));
                pos = stop;
                // Moves to the next style only when the current one ends inside this block. A
                // style that reaches beyond stays current and carries on in the next block. After
                // the last style, styleEnd stays put.
                if (styleEnd <= blockEnd && s < styleLengths.size()) {
                    ++s;
                    if (s < styleLengths.size())
                        styleEnd += styleLengths[s];
                }
            }
        }
    }
};

} // namespace

// The order of the steps matters: fonts before the defaults, defaults before the style runs, all
// text inserted before the layout is measured for the transform, and the document touched only
// near the end. An early false therefore leaves the document without a new layer.
bool MakePsdTextLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                      std::vector<int>& selected, int parentId)
{
    const ContainerNodePtr& root = record.typeTree;
    if (!IsPsdNodePresent(root))
        return false;

    Build build(stream, root);
    // A resolution that is not finite or not positive counts as 72, where one file unit equals one
    // point. This also keeps zero out of the divisions by the resolution.
    build.resolution =
        std::isfinite(stream.resolutionY) && stream.resolutionY > 0.0 ? stream.resolutionY : 72.0;
    if (const DataNodePtr v = Value(GetContainerByPath(root, "/TxLr/EngineData/EngineDict/Editor"), "Text"))
        build.text = GetDataNodeValue(v, 0).toString();
    // One closing break at most is removed. Text that was only a return is then empty and makes no
    // layer.
    if (!build.text.isEmpty() && (build.text.back().unicode() == 13 || build.text.back().unicode() == 10))
        build.text.chop(1);
    if (build.text.isEmpty()) {
        qCWarning(FileFormatLog()) << "Text not found";
        return false;
    }

    TextLayer::DataPtr holder(new TextLayer::sDataHolder);
    QTextDocument& text = *holder->TextDocument;
    // Keeps the inserts and format changes of the build out of the undo history. It is switched on
    // again once the document is complete.
    text.setUndoRedoEnabled(false);
    // The starting value is the record's own position. The cookie below may replace or move it,
    // and a usable "Transform" replaces it altogether.
    DPoint anchor = record.positionF;

    if (const DataNodePtr v = Value(GetContainerByPath(root, "/TxLr/Ornt"), "Ornt");
        v && GetDataNodeValue(v, 0).toByteArray() != "Hrzn")
        build.Inexact("Orient != Horizontal");

    if (const DataNodePtr v = Value(GetContainerByPath(root, "/TxLr/EngineData/EngineDict"), "AntiAlias"))
        holder->Antialias = GetDataNodeValue(v, 0).toUInt() != 0;

    const ContainerNodePtr cookie =
        GetContainerByPath(root, "/TxLr/EngineData/EngineDict/Rendered/Shapes/Children/[0]/Cookie/Photoshop");
    const DataNodePtr boxBounds = Value(cookie, "BoxBounds");
    const DataNodePtr pointBase = Value(cookie, "PointBase");
    if (IsPsdNodePresent(cookie) && boxBounds) {
        anchor = DPoint(DoubleOf(boxBounds, 0), DoubleOf(boxBounds, 1));
        holder->BoxWidth = DoubleOf(boxBounds, 2);
        holder->BoxHeight = DoubleOf(boxBounds, 3);
    } else if (IsPsdNodePresent(cookie) && pointBase) {
        // For point text the base is an offset from the record's position, while the box above
        // gives its own corner.
        anchor = DPoint(anchor.x + DoubleOf(pointBase, 0), anchor.y + DoubleOf(pointBase, 1));
    } else {
        build.Inexact("BoxBounds or PointBase not found");
    }
    holder->MakeSafe();
    // A box far larger than the document would only cost its raster.
    const double maxWidth = std::max(PsdMaxTextBoxSide, 4.0 * document.size.width);
    const double maxHeight = std::max(PsdMaxTextBoxSide, 4.0 * document.size.height);
    if (holder->BoxWidth > maxWidth || holder->BoxHeight > maxHeight) {
        qCWarning(FileFormatLog()) << "Text box" << holder->BoxWidth << "x" << holder->BoxHeight << "lowered";
        holder->BoxWidth = std::min(holder->BoxWidth, maxWidth);
        holder->BoxHeight = std::min(holder->BoxHeight, maxHeight);
    }
    // Both sides have to be positive; otherwise the layer is point text. The line height, the text
    // width and the origin in the transform step depend on this one flag, so it is settled after
    // the sides are limited.
    const bool box = holder->BoxWidth > 0.0 && holder->BoxHeight > 0.0;
    // Makes the layout wrap at the box. Point text has no text width set, so its lines break only
    // where the text does.
    if (box)
        text.setTextWidth(holder->BoxWidth);
    holder->SetResolution(DPoint(stream.resolutionX, stream.resolutionY));

    // Fonts keep their FontSet positions: an entry without a name holds a
    // default font, so that the style runs' indices still point right.
    const ContainerNodePtr fontSet = GetContainerByPath(root, "/TxLr/EngineData/ResourceDict/FontSet");
    bool namedFont = false;
    for (std::size_t i = 0; i < fontSet->containers.size(); ++i) {
        const ContainerNodePtr entry = GetChildContainer(fontSet, "[" + QByteArray::number(qulonglong(i)) + "]");
        if (const DataNodePtr v = Value(entry, "Name")) {
            build.fonts.push_back(FontFromPostScriptName(GetDataNodeValue(v, 0).toString()));
            namedFont = true;
        } else {
            build.fonts.push_back(QFont());
        }
    }
    // When no entry had a name, a single default font replaces the list. Run indices above 0 are
    // then out of range and fall back to it, and CharFormatOf has the font it needs.
    if (!namedFont) {
        build.fonts.clear();
        qCWarning(FileFormatLog()) << "FontSet not found";
        build.fonts.push_back(QFont());
        build.exact = false;
    }

    build.defaults = ReadDefaults(
        GetContainerByPath(root, "/TxLr/EngineData/ResourceDict/StyleSheetSet/[0]/StyleSheetData"),
        build.fonts.size(), build.resolution);

    // The first font also becomes the document's default font, which Insert measures when there
    // are no runs.
    QFont defaultFont = build.fonts.front();
    const auto strategy = QFont::StyleStrategy(holder->Antialias ? QFont::PreferAntialias | QFont::PreferQuality
                                                                 : QFont::NoAntialias | QFont::PreferQuality);
    if (defaultFont.styleStrategy() != strategy)
        defaultFont.setStyleStrategy(strategy);
    text.setDefaultFont(defaultFont);

    // No layer exists yet at this point, so giving up only drops the text data built so far.
    if (!build.ReadParagraphRuns())
        return false;
    if (build.blocks.empty())
        build.Inexact("Block's formats not found");
    build.ReadStyleRuns();
    if (!build.anyFormat)
        build.Inexact("Char's formats not found");
    // Must run before the transform step, which takes its size from the laid-out text and its
    // baseline from firstLineHeight.
    build.Insert(*holder, box);

    // Transform: a text point (x, y) lands at (xx x + yx y + tx, xy x + yy y + ty).
    if (const DataNodePtr t = Value(root, "Transform"); t && t->values.size() >= 6) {
        // The file stores the matrix column by column: the image of the x axis first, then that of
        // the y axis, then the offset. PsdBuildTypeDescriptor writes the values in the same order.
        double xx = DoubleOf(t, 0), xy = DoubleOf(t, 1), yx = DoubleOf(t, 2), yy = DoubleOf(t, 3);
        double tx = DoubleOf(t, 4), ty = DoubleOf(t, 5);
        if (!std::isfinite(tx) || !std::isfinite(ty))
            tx = ty = 0.0;
        const bool finite = std::isfinite(xx) && std::isfinite(xy) && std::isfinite(yx) && std::isfinite(yy);
        // The length of the first column is a divisor below, so a zero column would spoil the
        // scale and shear. The offset is kept when the four matrix values are replaced.
        if (!finite || (xx == 0.0 && xy == 0.0)) {
            qCWarning(FileFormatLog()) << "Transform without first column";
            build.exact = false;
            xx = yy = 1.0;
            xy = yx = 0.0;
        }
        const DPoint size = holder->GetSize();
        double a = 0.0;
        // Point text is anchored at its right edge for justification 1 and at its centre for 2.
        // Centred text 200 wide has a = 100 and spans from -100 to 100 around the origin.
        if (!box)
            a = build.firstJustification == 1 ? size.x : build.firstJustification == 2 ? size.x / 2.0 : 0.0;
        // The transform's origin lies on the first baseline, so the top of the text is at -s and
        // its bottom at size.y - s.
        const double s = build.firstBaselineShift + build.firstLineHeight;
        double minX = 0.0, minY = 0.0;
        bool first = true;
        // Maps the four corners and keeps the smallest x and y, because the layer is placed by the
        // top left of the transformed text. With no rotation or scale, a = 0, s = 30 and an offset
        // of (50, 80), the minimum is (0, -30) and the anchor (50, 50).
        for (const auto& [cx, cy] : {std::pair{-a, -s}, std::pair{-a, size.y - s}, std::pair{size.x - a, -s},
                                     std::pair{size.x - a, size.y - s}}) {
            const double mx = xx * cx + yx * cy;
            const double my = xy * cx + yy * cy;
            minX = first ? mx : std::min(minX, mx);
            minY = first ? my : std::min(minY, my);
            first = false;
        }
        anchor = DPoint(tx + minX, ty + minY);
        TextPlacement& p = holder->Placement;
        const double ux = std::sqrt(xx * xx + xy * xy);
        // atan covers only -90 to 90 degrees, so a half turn shows up as negative scales instead:
        // xx = yy = -1 gives angle 0 with both scales at -1. When xx is 0 the quotient is infinite
        // and the angle is 90 or -90, since xy cannot be 0 as well.
        p.RotationAngle = float(std::atan(xy / xx) * 57.29577951308232);
        p.ScaleX = xx < 0.0 ? -ux : ux;
        // The determinant divided by the first column's length is the height left after the shear
        // is taken out. For xx = 2, xy = 0, yx = 1, yy = 3 this is 6 / 2 = 3.
        const double sy = std::fabs(xx * yy - yx * xy) / ux;
        p.ScaleY = yy < 0.0 ? -sy : sy;
        p.ShearX = 0.0;
        p.ShearY = 0.0;
        const double sum = std::hypot(xx + yx, xy + yy);
        const double diff = std::hypot(xx - yx, xy - yy);
        const double vx = std::hypot(yx, yy);
        // The two diagonals are equal when the columns are perpendicular, and then there is no
        // shear to find.
        if (std::fabs(sum - diff) > 0.00001 && vx > 0.0) {
            // The law of cosines gives the cosine of the angle between the columns, and the shear
            // is its cotangent. For xx = 2, xy = 0, yx = 1, yy = 3 the cosine is about 0.316 and
            // the shear 1/3; times the vertical scale 3 that gives back yx = 1.
            const double c = (ux * ux + vx * vx - diff * diff) / (2.0 * ux * vx);
            // At 1 or -1 the columns are parallel and the root would be zero; the shear then stays
            // 0.
            if (std::fabs(c) < 1.0)
                p.ShearX = c / std::sqrt(1.0 - c * c);
        }
        holder->MakeSafe();
        // Scales and shears beyond these make Qt draw huge glyphs squeezed
        // to a pixel, which its glyph cache does not survive.
        const auto usable = [](double v, double low) { return std::fabs(v) >= low && std::fabs(v) <= 100.0; };
        if (!usable(p.ScaleX, 0.01) || !usable(p.ScaleY, 0.01) || !(std::fabs(p.ShearX) <= 100.0)) {
            qCWarning(FileFormatLog()) << "Transform out of range";
            build.exact = false;
            // Only the placement is reset; the anchor keeps the position computed from the full
            // matrix.
            p = TextPlacement();
        }
    }

    const ContainerNodePtr warp = GetChildContainer(root, "warp");
    if (IsPsdNodePresent(warp)) {
        TextWarp& w = holder->Warp;
        if (const DataNodePtr v = Value(GetChildContainer(warp, "warpStyle"), "warpStyle"))
            w.Style = std::uint32_t(PsdWarpStyleToIndex(GetDataNodeValue(v, 0).toByteArray()));
        // Style 0 means no warp, and the percentages are then not read.
        if (w.Style != 0) {
            // Percentages beyond what the warp styles take are clamped.
            auto percent = [&](const char* key, int& field) {
                if (const DataNodePtr v = Value(warp, key)) {
                    const double d = DoubleOf(v);
                    // Clamping before the conversion keeps the value within what an int can hold:
                    // 250.7 becomes 100 and -33.9 becomes -33. A value that is not finite leaves
                    // the field as it was.
                    field = std::isfinite(d) ? int(std::clamp(std::trunc(d), -100.0, 100.0)) : field;
                }
            };
            percent("warpValue", w.Bend);
            percent("warpPerspective", w.HorizontalDistortion);
            percent("warpPerspectiveOther", w.VerticalDistortion);
        }
        const DataNodePtr rotate = Value(GetChildContainer(warp, "warpRotate"), "Ornt");
        w.Vertical = rotate && GetDataNodeValue(rotate, 0).toByteArray() == "Vrtc" ? 1 : 0;
    }

    auto* layer = new TextLayer;
    Layer::ptr_t keep(layer);
    layer->SetName(record.name);
    ApplyPsdRecordFlags(*layer, record.layerFlags);
    layer->SetLocks(record.locks);
    ApplyPsdLayerBlending(document, *layer, record);
    ApplyPsdRecordEffects(stream, *layer, record);

    text.setUndoRedoEnabled(true);
    // Far beyond any document side: kept within reach of integer pixels.
    holder->BoxPosition = DPoint(std::clamp(anchor.x, -1.0e7, 1.0e7), std::clamp(anchor.y, -1.0e7, 1.0e7));
    holder->MakeSafe();
    // An active warp changes the outline, so the layer's position is taken from the top left after
    // UpdateWarp. Without a warp the box position serves directly.
    if (holder->Warp.IsActive()) {
        holder->UpdateWarp();
        layer->SetPosition(holder->GetTopLeft());
    } else {
        layer->SetPosition(holder->BoxPosition);
    }

    holder->Pixels = DataStorage::PixelPlane(document.channelSet, document.channelType, ISize{0, 0},
                                             document.profile);
#ifdef ILVEX_SMALL_IMAGE_LIMIT
    // Fuzz builds leave text whose placed box holds more samples than the
    // image limit unrendered (the layer is built all the same), as they do
    // shape layers.
    const DPoint size = holder->GetSize();
    DRect placedBox(0.0, 0.0, size.x, size.y);
    if (!holder->Placement.IsIdentity()) {
        LayerTransform placed;
        holder->Placement.ToTransform(placed);
        placed.SetGeometry(DPoint{0.0, 0.0}, size.x, size.y);
        placedBox = placed.MapRect(placedBox);
    }
    const bool render = placedBox.width() * placedBox.height() <= double(kMaxImageSamples);
#else
    const bool render = true;
#endif
    QAbstractTextDocumentLayout::PaintContext context;
    if (render)
        holder->Render(RectRegion(), &document.size, context, nullptr);
    layer->SetData(holder);

    // Has to follow the earlier SetName and ApplyPsdRecordFlags calls, which would otherwise put
    // back the plain name and the visibility from the record.
    if (!build.exact) {
        layer->SetName(QString::fromUtf8(kWarningPrefix) + record.name);
        layer->SetVisible(false);
    }
    const int id = document.AddLayer(keep, parentId, 0, 0);
    // Needs the id that AddLayer returned. A layer that is not exact stays out of the selection.
    if (build.exact)
        ApplyPsdSelection(stream, record, id, selected);
    return build.exact;
}

} // namespace Ilvex::Document::FileFormat
