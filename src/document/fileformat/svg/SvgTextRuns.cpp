#include "document/fileformat/svg/SvgTextRuns.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/psd/PsdFonts.h"
#include "document/fileformat/svg/SvgAttributeText.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgShapeElements.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Characters of one text element beyond this are dropped: a text layer of
// more would only stall the layout.
constexpr std::size_t kMaxTextCharacters = std::size_t(1) << 20;
// Point sizes are kept where text layout stays sane.
constexpr double kMinPointSize = 0.1;
constexpr double kMaxPointSize = 4000.0;

struct TextCharacter {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> dx;
    std::optional<double> dy;
    QChar character;
    QVariant fill;
    QColor strokeColor;
    QByteArray fontFamily;
    double fontSize = 0.0;
    double fontWeight = 50.0;
    double letterSpacing = 0.0;
    int strokeWidth = 0;
    int fontStyle = 0;
    int fontStretch = 100;
    bool underline = false;
    bool overline = false;
    bool lineThrough = false;
    bool onPath = false;
    QByteArray pathReference;
    int alignment = 1;
};

struct TextPositionFrame {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> dx;
    std::vector<double> dy;
    std::size_t first = 0;
};

// The characters of one element that carries "textLength": their advance,
// from the first one's place to the pen after the last, is the length.
struct DeclaredLength {
    std::size_t first = 0;
    std::size_t end = 0;
    double length = 0.0;
};

// What the walk of one text element shares.
struct TextWalk {
    SvgFileStruct& context;
    const SvgNodeData& text;
    std::vector<TextCharacter> characters;
    std::vector<TextPositionFrame> frames;
    bool pendingSpace = false;
    // The style of the first of the collapsed white space: the space keeps
    // the style of the element it stood in.
    TextCharacter pendingStyle;
    double startOffset = 0.0;
    // Inner elements before the ones holding them.
    std::vector<DeclaredLength> declared;

    void SetPending(const TextCharacter& style)
    {
        if (!pendingSpace)
            pendingStyle = style;
        pendingSpace = true;
    }
};

bool HasAttribute(const SvgNodeData& node, const QByteArray& name)
{
    return node.attributes.count(name) != 0 || node.sheetAttributes.count(name) != 0;
}

QByteArray ValueBytes(SvgFileStruct& context, const QVariant& value)
{
    if (SVG::HoldsFileDataRef(value))
        return ReadValueBytes(context, value);
    return value.toByteArray();
}

double FontSizeOf(SvgFileStruct& context, const SvgNodeData& node)
{
    return LengthToUser(context, GetFontSize(node), context.documentHeight, 0.0);
}

std::vector<double> ReadPositionList(SvgFileStruct& context, const SvgNodeData& node, const QByteArray& name,
                                     double percentBase, double emBase)
{
    std::vector<double> out;
    if (!HasAttribute(node, name))
        return out;
    const QVariant value = GetAttribute(node, name);
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        out.reserve(std::size_t(list.size()));
        for (const QVariant& item : list)
            out.push_back(LengthToUser(context, item, percentBase, emBase));
    } else {
        out.push_back(LengthToUser(context, value, percentBase, emBase));
    }
    return out;
}

TextPositionFrame ReadTextPositions(SvgFileStruct& context, const SvgNodeData& node, std::size_t first)
{
    TextPositionFrame frame;
    frame.first = first;
    const double em = FontSizeOf(context, node);
    frame.x = ReadPositionList(context, node, "x", context.documentWidth, em);
    frame.dx = ReadPositionList(context, node, "dx", context.documentWidth, em);
    frame.y = ReadPositionList(context, node, "y", context.documentHeight, em);
    frame.dy = ReadPositionList(context, node, "dy", context.documentHeight, em);
    return frame;
}

int MapWeight(int weight)
{
    switch (weight) {
    case 100:
        return 0;
    case 200:
        return 12;
    case 300:
        return 25;
    case 500:
        return 57;
    case 600:
        return 63;
    case 700:
        return 75;
    case 800:
        return 81;
    case 900:
        return 87;
    default:
        return 50;
    }
}

int MapStretch(int stretch)
{
    static const int stretches[] = {50, 62, 75, 87, 100, 112, 125, 150, 200};
    return stretch >= 1 && stretch <= 9 ? stretches[stretch - 1] : 100;
}

// The style fields of the characters of one element.
TextCharacter ReadCharacterStyle(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    TextCharacter c;
    const SvgNodeData& n = *node;
    c.fontSize = FontSizeOf(context, n);
    c.fontWeight = MapWeight(GetFontWeight(n));
    c.fontStyle = GetFontStyle(n);
    c.fontStretch = MapStretch(GetFontStretch(n));
    c.fill = GetProperty(n, "fill");
    // Text is drawn at its fill's own alpha, never fainter.
    if (!IsOutOfSight(n)) {
        bool ok = false;
        const double fillOpacity = GetProperty(n, "fill-opacity").toDouble(&ok);
        if (ok && fillOpacity < 1.0)
            context.NotDrawn(QStringLiteral("text fill opacity"));
    }
    // No colour at all (an unresolved reference) strokes nothing, as the
    // invalid colour of "none" does.
    const QVariant stroke = ResolveStrokePaint(context, node);
    if (stroke.userType() == QMetaType::QColor)
        c.strokeColor = stroke.value<QColor>();
    const double width = LengthToUser(context, GetProperty(n, "stroke-width"), context.documentWidth, c.fontSize);
    c.strokeWidth = std::clamp(RoundHalfAway(width * context.scale), 0, 1000);
    c.fontFamily = ValueBytes(context, GetProperty(n, "font-family"));
    const QByteArray decoration = ValueBytes(context, GetProperty(n, "text-decoration"));
    c.underline = decoration == "underline";
    c.overline = decoration == "overline";
    c.lineThrough = decoration == "line-through";
    const QByteArray anchor = ValueBytes(context, GetProperty(n, "text-anchor"));
    c.alignment = anchor == "middle" ? 4 : anchor == "end" ? 2 : 1;
    c.letterSpacing = LengthToUser(context, GetProperty(n, "letter-spacing"), context.documentWidth, c.fontSize);
    return c;
}

bool SameCharacterStyle(const TextCharacter& a, const TextCharacter& b)
{
    return a.fill == b.fill && a.strokeColor == b.strokeColor && a.fontFamily == b.fontFamily &&
           std::fabs(a.fontSize - b.fontSize) <= kEpsilon && std::fabs(a.fontWeight - b.fontWeight) <= kEpsilon &&
           std::fabs(a.letterSpacing - b.letterSpacing) <= kEpsilon && a.strokeWidth == b.strokeWidth &&
           a.fontStyle == b.fontStyle && a.fontStretch == b.fontStretch && a.underline == b.underline &&
           a.overline == b.overline && a.lineThrough == b.lineThrough && a.onPath == b.onPath &&
           (!a.onPath || a.pathReference == b.pathReference);
}

// The positions of the character with the next index, from the innermost
// frame outwards: relative shifts add up until a frame gives the absolute
// position.
void LookUpPositions(const TextWalk& walk, std::size_t index, TextCharacter& c)
{
    auto look = [&](std::vector<double> TextPositionFrame::*absolute, std::vector<double> TextPositionFrame::*relative,
                    std::optional<double>& at, std::optional<double>& shift) {
        double sum = 0.0;
        bool any = false;
        for (auto frame = walk.frames.rbegin(); frame != walk.frames.rend(); ++frame) {
            if (index < frame->first)
                continue;
            const std::size_t j = index - frame->first;
            const std::vector<double>& rel = (*frame).*relative;
            const std::vector<double>& abs = (*frame).*absolute;
            if (j < rel.size()) {
                sum += rel[j];
                any = true;
            }
            if (j < abs.size()) {
                at = abs[j];
                break;
            }
        }
        if (any)
            shift = sum;
    };
    look(&TextPositionFrame::x, &TextPositionFrame::dx, c.x, c.dx);
    look(&TextPositionFrame::y, &TextPositionFrame::dy, c.y, c.dy);
}

void Produce(TextWalk& walk, const TextCharacter& style, QChar character, const std::optional<double>& x,
             const TextCharacter& positions)
{
    if (walk.characters.size() >= kMaxTextCharacters)
        return;
    TextCharacter c = style;
    c.character = character;
    c.x = x;
    c.y = positions.y;
    c.dx = positions.dx;
    c.dy = positions.dy;
    walk.characters.push_back(std::move(c));
}

void CollectCharacterData(TextWalk& walk, const std::shared_ptr<SvgNodeData>& node, const QVariant& value,
                          const QByteArray& pathReference, bool onPath)
{
    const QString data = DecodeAttributeText(walk.context, value);
    if (data.isEmpty())
        return;
    const bool leading = data.front().isSpace();
    const bool trailing = data.back().isSpace();
    QString t = data.simplified();
    if (t.isEmpty()) {
        // White space alone: one space at most, pending until a character
        // follows.
        t = QStringLiteral(" ");
    } else if (walk.characters.empty()) {
        if (trailing)
            t += QLatin1Char(' ');
    } else {
        if (leading || walk.pendingSpace)
            t.prepend(QLatin1Char(' '));
        if (trailing)
            t += QLatin1Char(' ');
    }
    TextCharacter style = ReadCharacterStyle(walk.context, node);
    style.onPath = onPath;
    style.pathReference = pathReference;
    if (t.front().isSpace()) {
        walk.SetPending(style);
        t.remove(0, 1);
        if (t.isEmpty())
            return;
    } else {
        walk.pendingSpace = false;
    }
    if (walk.pendingSpace) {
        TextCharacter positions;
        LookUpPositions(walk, walk.characters.size(), positions);
        if (!positions.x)
            Produce(walk, walk.pendingStyle, QLatin1Char(' '), positions.x, positions);
        walk.pendingSpace = false;
    }
    if (t.back().isSpace()) {
        t.chop(1);
        walk.SetPending(style);
    }
    for (const QChar ch : qAsConst(t)) {
        if (walk.characters.size() >= kMaxTextCharacters)
            return;
        TextCharacter positions;
        LookUpPositions(walk, walk.characters.size(), positions);
        Produce(walk, style, ch, positions.x, positions);
    }
}

double PathLengthOf(const TextWalk& walk, const QByteArray& reference)
{
    const SvgFileStruct& context = walk.context;
    if (walk.text.textPathNode) {
        const auto found = context.structuresByNode.find(walk.text.textPathNode);
        if (found != context.structuresByNode.end() && found->second)
            return found->second->pathLength;
    }
    const auto byId = context.structuresById.find(reference);
    if (byId != context.structuresById.end() && byId->second)
        return byId->second->pathLength;
    return 100.0;
}

// "textLength" in user units (percentages of the document width), or
// nothing when the element has none or it is negative or not finite.
std::optional<double> ReadTextLength(TextWalk& walk, const SvgNodeData& node)
{
    if (!HasAttribute(node, "textLength"))
        return std::nullopt;
    const QVariant parsed = ParseLengthList(ValueBytes(walk.context, GetAttribute(node, "textLength")));
    if (parsed.userType() != LengthTypeId())
        return std::nullopt;
    const double length =
        LengthToUser(walk.context, parsed, walk.context.documentWidth, FontSizeOf(walk.context, node));
    if (!std::isfinite(length) || length < 0.0)
        return std::nullopt;
    return length;
}

void CollectTextCharacters(TextWalk& walk, const std::shared_ptr<SvgNodeData>& node, const QByteArray& pathReference,
                           bool onPath)
{
    const std::size_t first = walk.characters.size();
    const std::optional<double> declared = ReadTextLength(walk, *node);
    walk.frames.push_back(ReadTextPositions(walk.context, *node, walk.characters.size()));
    for (std::size_t i = 0; i < node->children.size(); ++i) {
        const std::shared_ptr<SvgNodeData> child = node->children[i];
        if (!child)
            continue;
        if (child->tag.isEmpty()) {
            CollectCharacterData(walk, node, child->value, pathReference, onPath);
        } else if (child->tag == "textPath" && HasAttribute(*child, "xlink:href")) {
            const QByteArray reference = ValueBytes(walk.context, GetAttribute(*child, "xlink:href")).mid(1);
            const QByteArray anchor = ValueBytes(walk.context, GetProperty(*child, "text-anchor"));
            const double length = PathLengthOf(walk, reference);
            double start = 0.0;
            if (HasAttribute(*child, "startOffset"))
                start = LengthToUser(walk.context, GetAttribute(*child, "startOffset"), length, 0.0);
            // The offset counts from the place the anchor aligns to: the
            // middle of the path or its end.
            if (anchor == "middle")
                start -= length / 2.0;
            else if (anchor == "end")
                start -= length;
            walk.startOffset = std::isfinite(start) ? start : 0.0;
            CollectTextCharacters(walk, child, reference, true);
        } else {
            CollectTextCharacters(walk, child, pathReference, onPath);
        }
    }
    walk.frames.pop_back();
    if (declared && walk.characters.size() > first)
        walk.declared.push_back({first, walk.characters.size(), *declared});
}

QString DecodeFamily(const SvgFileStruct& context, const QByteArray& text)
{
    QByteArray entry = text;
    const int zero = entry.indexOf('\0');
    if (zero >= 0)
        entry.truncate(zero);
    QString family;
    switch (context.encoding) {
    case SvgFileStruct::Utf8:
        family = QString::fromUtf8(entry);
        break;
    case SvgFileStruct::Utf16:
    case SvgFileStruct::Ucs2:
        family = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()), entry.size() / 2);
        break;
    case SvgFileStruct::Ucs4:
        family = QString::fromUcs4(reinterpret_cast<const char32_t*>(entry.constData()), entry.size() / 4);
        break;
    default:
        family = QString::fromLatin1(entry);
        break;
    }
    return family;
}

bool IsGenericFamily(const QString& family)
{
    for (const char* generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"})
        if (family.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A family name as written in SVG ("DejaVu Sans") names an installed family
// directly; the PostScript-name look-up matches by prefix and would take the
// first family sharing the first word. Anything else goes through that
// look-up, which also understands "Family-Style" names.
QFont FamilyFont(const QString& family)
{
    if (QFontDatabase* db = SharedFontDatabase()) {
        const QStringList families = db->families();
        for (const QString& known : families)
            if (known.compare(family, Qt::CaseInsensitive) == 0)
                return QFont(known);
    }
    return FontFromPostScriptName(family);
}

// A font-family list: the first family the system has (installed, or known
// to its font configuration by another name) or the first generic family,
// whichever comes first; with neither, the first family as one name.
QFont ListFont(const QString& list)
{
    QStringList entries;
    for (QString entry : list.split(QLatin1Char(','))) {
        // Quotes around a family name with spaces, single or double.
        entry.replace(QLatin1Char('\''), QLatin1Char(' '));
        entry.replace(QLatin1Char('"'), QLatin1Char(' '));
        entry = entry.simplified();
        if (!entry.isEmpty())
            entries.append(entry);
    }
    if (entries.isEmpty())
        return QFont();
    QFontDatabase* db = SharedFontDatabase();
    const QStringList families = db ? db->families() : QStringList();
    for (const QString& entry : entries) {
        if (IsGenericFamily(entry))
            return FamilyFont(entry);
        for (const QString& known : families)
            if (known.compare(entry, Qt::CaseInsensitive) == 0)
                return QFont(known);
        const QString substitute = SubstituteFamilyOf(entry);
        if (!substitute.isEmpty())
            return QFont(substitute);
    }
    return FamilyFont(entries.front());
}

class RunBuilder {
public:
    RunBuilder(SvgFileStruct& context, const SvgNodeData& text) : context_(context), text_(text)
    {
        // The pen advances in user units: the fonts' point sizes are taken
        // at the context's resolution, so the measuring device has it too.
        const double dpi = context.resolutionY > 0 && std::isfinite(context.resolutionY) ? context.resolutionY : 96.0;
        device_ = QImage(1, 1, QImage::Format_Mono);
        const int dpm = int(std::lround(std::clamp(dpi, 1.0, 100000.0) / 0.0254));
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
        name_ = DecodeNodeName(context, text);
    }

    // The font of the last style asked for is kept: the characters of a
    // text share a few styles, and making a font is costly.
    QFont MakeFont(const TextCharacter& c)
    {
        if (made_ && SameFontFields(madeFrom_, c))
            return madeFont_;
        madeFont_ = MakeFontUncached(c);
        madeFrom_ = c;
        made_ = true;
        return madeFont_;
    }

    QFont MakeFontUncached(const TextCharacter& c)
    {
        QFont font;
        if (!c.fontFamily.isEmpty()) {
            auto found = fonts_.find(c.fontFamily);
            if (found == fonts_.end()) {
                const QString family = DecodeFamily(context_, c.fontFamily);
                found = fonts_.emplace(c.fontFamily, ListFont(family)).first;
            }
            font = found->second;
        }
        const double resolution = context_.resolutionY > 0 ? context_.resolutionY : 96.0;
        double points = c.fontSize * 72.0 / resolution;
        if (!std::isfinite(points))
            points = 12.0;
        font.setPointSizeF(std::clamp(points, kMinPointSize, kMaxPointSize));
        font.setWeight(int(c.fontWeight));
        font.setStyle(QFont::Style(std::clamp(c.fontStyle, 0, 2)));
        font.setStretch(c.fontStretch);
        font.setUnderline(c.underline);
        font.setOverline(c.overline);
        font.setStrikeOut(c.lineThrough);
        return font;
    }

    double Advance(const QFont& font, QChar character)
    {
        if (!metrics_ || metricsFont_ != font) {
            metricsFont_ = font;
            metrics_.emplace(font, &device_);
        }
        const double advance = metrics_->horizontalAdvance(character);
        return std::isfinite(advance) ? advance : 0.0;
    }

    double Width(const TextRun& run)
    {
        if (!metrics_ || metricsFont_ != run.font) {
            metricsFont_ = run.font;
            metrics_.emplace(run.font, &device_);
        }
        const double width = metrics_->horizontalAdvance(run.text);
        return std::isfinite(width) ? width : 0.0;
    }

    const QString& Name() const { return name_; }

private:
    SvgFileStruct& context_;
    const SvgNodeData& text_;
    QImage device_;
    QString name_;
    static bool SameFontFields(const TextCharacter& a, const TextCharacter& b)
    {
        return a.fontFamily == b.fontFamily && a.fontSize == b.fontSize && a.fontWeight == b.fontWeight &&
               a.fontStyle == b.fontStyle && a.fontStretch == b.fontStretch && a.underline == b.underline &&
               a.overline == b.overline && a.lineThrough == b.lineThrough;
    }

    std::map<QByteArray, QFont> fonts_;
    bool made_ = false;
    TextCharacter madeFrom_;
    QFont madeFont_;
    QFont metricsFont_;
    std::optional<QFontMetricsF> metrics_;
};

int TruncateToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

struct Decomposed {
    double angle = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shear = 0.0;
    double fifth = 0.0;
};

double Distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Rotation, scales and shear of a block placement, in the order the text
// layer applies them (scale, shear, rotation). A placement that collapses an
// axis or gives values that are not finite places nothing: the identity
// values are given.
Decomposed DecomposeTextPlacement(const QTransform& m)
{
    Decomposed d;
    const QPointF o = m.map(QPointF(0, 0));
    const QPointF x = m.map(QPointF(1, 0));
    const QPointF y = m.map(QPointF(0, 1));
    const QPointF q = m.map(QPointF(1, 1));
    const double xo = Distance(x, o);
    const double yo = Distance(y, o);
    if (!(xo > 1e-12) || !(yo > 1e-12) || !std::isfinite(xo) || !std::isfinite(yo))
        return d;
    Decomposed r;
    r.scaleX = m.m11() < 0 ? -xo : xo;
    const double det = std::fabs(m.m11() * m.m22() - m.m12() * m.m21());
    r.scaleY = m.m22() < 0 ? -det / xo : det / xo;
    const double yx = Distance(y, x);
    if (std::fabs(Distance(q, o) - yx) > 1e-5) {
        const double c = (yo * yo + xo * xo - yx * yx) / (2.0 * xo * yo);
        if (std::fabs(c) < 1.0)
            r.shear = c / std::sqrt(1.0 - c * c);
    }
    if (m.m11() != 0.0)
        r.angle = std::atan(m.m12() / m.m11()) * kDegreesPerRadian;
    else
        r.angle = m.m12() > 0 ? 90.0 : m.m12() < 0 ? -90.0 : 0.0;
    if (!std::isfinite(r.angle) || !std::isfinite(r.scaleX) || !std::isfinite(r.scaleY) || !std::isfinite(r.shear) ||
        r.scaleY == 0.0)
        return d;
    return r;
}

} // namespace

void CollectTextRuns(SvgFileStruct& context, std::list<TextRun>& runs, const std::shared_ptr<SvgNodeData>& text)
{
    if (!text)
        return;
    // Text is laid out with the font database of a GUI application; a
    // program without one draws the rest and says what it leaves out.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ReportPartialLoad(context.Device(), QStringLiteral("SVG text not drawn (no GUI application to lay it out)"));
        return;
    }
    TextWalk walk{context, *text, {}, {}, false, {}, 0.0, {}};
    CollectTextCharacters(walk, text, QByteArray(), false);
    std::vector<TextCharacter> characters = std::move(walk.characters);
    const std::vector<DeclaredLength> declared = std::move(walk.declared);
    walk.frames.clear();
    if (characters.empty())
        return;

    // The declared lengths by their first character and by their end (inner
    // elements first among equal ends, so the outer one has the last word).
    std::vector<std::size_t> byFirst(declared.size());
    for (std::size_t i = 0; i < byFirst.size(); ++i)
        byFirst[i] = i;
    std::vector<std::size_t> byEnd = byFirst;
    std::stable_sort(byFirst.begin(), byFirst.end(),
                     [&](std::size_t a, std::size_t b) { return declared[a].first < declared[b].first; });
    std::stable_sort(byEnd.begin(), byEnd.end(),
                     [&](std::size_t a, std::size_t b) { return declared[a].end < declared[b].end; });
    std::vector<double> declaredStart(declared.size(), 0.0);
    // A run whose characters are exactly those of an element with a declared
    // length is that long; the innermost such element counts.
    std::map<std::pair<std::size_t, std::size_t>, double> exactLengths;
    for (const DeclaredLength& d : declared)
        exactLengths.emplace(std::make_pair(d.first, d.end), d.length);

    RunBuilder builder(context, *text);
    const QTransform cumulative = GetCumulativeTransform(*text);
    const double k = std::isfinite(context.scale) ? context.scale : 1.0;
    // On a path the pen starts at the distance along it: the run's offset,
    // not a point of the page (the path is placed already).
    double penX = std::fabs(walk.startOffset) > kEpsilon ? walk.startOffset : 0.0;
    double penY = 0.0;
    bool jump = false;
    TextRun run;
    // Runs start as copies of this one: a new run would make a default font
    // each time.
    const TextRun emptyRun;
    bool open = false;
    std::size_t runFirst = 0;
    const TextCharacter* previous = nullptr;
    double previousPenY = 0.0;

    // Each block: its first run, the pen at its start and after its last
    // character.
    struct Block {
        std::size_t firstRun = 0;
        double startPen = 0.0;
        double endPen = 0.0;
    };
    std::vector<TextRun> made;
    std::vector<Block> blocks;
    auto finishRun = [&](std::size_t end) {
        const auto exact = exactLengths.find(std::make_pair(runFirst, end));
        run.width = exact != exactLengths.end() ? exact->second : builder.Width(run);
        made.push_back(run);
    };

    std::size_t nextFirst = 0;
    std::size_t nextEnd = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const TextCharacter& c = characters[i];
        if (c.x) {
            if (std::fabs(*c.x - penX) > kEpsilon)
                jump = true;
            penX = *c.x;
        }
        penY = previousPenY;
        if (c.y)
            penY = *c.y;
        if (c.dx) {
            if (std::fabs(*c.dx) > kEpsilon)
                jump = true;
            penX += *c.dx;
        }
        if (c.dy)
            penY += *c.dy;
        const bool newLine = previous && penY != previousPenY;
        if (!previous || jump || newLine || !SameCharacterStyle(*previous, c)) {
            if (open)
                finishRun(i);
            run = emptyRun;
            open = true;
            runFirst = i;
            // A change of path also starts a block: the text follows the
            // other path from its own start.
            const bool blockStart = !previous || jump || newLine || c.alignment != previous->alignment ||
                                    c.onPath != previous->onPath ||
                                    (c.onPath && c.pathReference != previous->pathReference);
            if (blockStart) {
                run.blockStart = true;
                run.name = builder.Name();
                run.alignment = c.alignment;
                run.onPath = c.onPath;
                run.pathReference = c.pathReference;
                run.letterSpacing = c.letterSpacing;
                run.offsetX = TruncateToInt(penX * k);
                run.offsetY = TruncateToInt(-penY * k);
                run.placement = QTransform::fromTranslate(0, -c.fontSize) * QTransform::fromTranslate(penX, penY) *
                                cumulative;
                jump = false;
                blocks.push_back({made.size(), penX, penX});
            }
            run.fill = c.fill;
            run.strokeColor = c.strokeColor;
            run.strokeWidth = c.strokeWidth;
            run.font = builder.MakeFont(c);
        }
        for (; nextFirst < byFirst.size() && declared[byFirst[nextFirst]].first == i; ++nextFirst)
            declaredStart[byFirst[nextFirst]] = penX;
        run.text += c.character;
        penX += builder.Advance(run.font, c.character);
        for (; nextEnd < byEnd.size() && declared[byEnd[nextEnd]].end == i + 1; ++nextEnd)
            penX = declaredStart[byEnd[nextEnd]] + declared[byEnd[nextEnd]].length;
        if (!std::isfinite(penX))
            penX = 0.0;
        blocks.back().endPen = penX;
        previousPenY = penY;
        previous = &c;
    }
    if (open)
        finishRun(characters.size());

    // Along a path the layer lays the block out in one piece, as long as the
    // widths of its runs say; the pen went as far as the advances (or the
    // declared lengths) took it. The offset from the aligned place makes up
    // for the difference, so the block's start stays where the pen put it.
    // The distance is rounded: it comes back from written digits.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        TextRun& head = made[blocks[b].firstRun];
        if (!head.onPath)
            continue;
        const std::size_t last = b + 1 < blocks.size() ? blocks[b + 1].firstRun : made.size();
        double width = 0.0;
        for (std::size_t r = blocks[b].firstRun; r < last; ++r)
            width += made[r].width;
        const double advance = blocks[b].endPen - blocks[b].startPen;
        double offset = blocks[b].startPen;
        if (head.alignment == 2)
            offset += width - advance;
        else if (head.alignment == 4)
            offset -= (advance - width) / 2.0;
        head.offsetX = RoundHalfAway(offset * k);
    }
    runs.insert(runs.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
}

void PlaceTextLayer(SVGLayerStruct& structure, const QTransform& placement, int alignment)
{
    if (!structure.textData)
        return;
    structure.textData.detach();
    TextLayer::sDataHolder& data = *structure.textData;
    const DPoint size = data.GetSize();
    const bool fixedBox = data.BoxWidth > 0 && data.BoxHeight > 0;
    double shift = 0.0;
    if (!fixedBox)
        shift = alignment == 4 ? size.x / 2.0 : alignment == 2 ? size.x : 0.0;
    double left = 0.0;
    double top = 0.0;
    bool first = true;
    for (const QPointF corner : {QPointF(-shift, 0), QPointF(-shift, size.y), QPointF(size.x - shift, 0),
                                 QPointF(size.x - shift, size.y)}) {
        const QPointF p = placement.map(corner);
        left = first ? p.x() : std::min(left, p.x());
        top = first ? p.y() : std::min(top, p.y());
        first = false;
    }
    structure.position = IPoint(RoundHalfAway(left), RoundHalfAway(top));
    const Decomposed d = DecomposeTextPlacement(placement);
    data.Placement.RotationAngle = float(d.angle);
    data.Placement.ScaleX = d.scaleX;
    data.Placement.ScaleY = d.scaleY;
    data.Placement.ShearX = d.shear;
    data.Placement.ShearY = d.fifth;
}

void ScaleTextOnPathResolution(SVGLayerStruct& structure, const QTransform& placement)
{
    if (!structure.textOnPathData)
        return;
    structure.textOnPathData.detach();
    TextOnPathLayer::sDataHolder& data = *structure.textOnPathData;
    const Decomposed d = DecomposeTextPlacement(placement);
    const double rx = data.Resolution[0] * std::fabs(d.scaleX);
    const double ry = data.Resolution[1] * std::fabs(d.scaleY);
    if (std::isfinite(rx) && rx > 0 && std::isfinite(ry) && ry > 0) {
        data.Resolution[0] = rx;
        data.Resolution[1] = ry;
    }
}

} // namespace Ilvex::Document::FileFormat
