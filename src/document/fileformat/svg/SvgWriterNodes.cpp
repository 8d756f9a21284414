// The SVG writer's node tree, the text forms of values and the written form
// of elements.

#include "document/fileformat/svg/SvgWriter.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/png/FileFormatPNG.h"
#include "document/fileformat/svg/SvgBase64.h"
#include "document/fileformat/svg/SvgColors.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLength.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageWriter>
#include <QPointF>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Ilvex::Document::FileFormat {

namespace SVG {

// Each thread keeps its own table, so no lock is needed. The reference stays valid while the
// thread lives, because an unordered_map does not move its elements on a rehash. For an array
// whose text changes, the same entry is overwritten, so an earlier reference then shows the new
// text too.
const QByteArray& LiteralName(const char* literal)
{
    // By address: a literal keeps its text; the check below covers arrays
    // that are not literals.
    thread_local std::unordered_map<const char*, QByteArray> names;
    QByteArray& name = names[literal];
    // A new entry is a null QByteArray, which tells it apart from one already filled, even when
    // the literal is an empty string.
    if (name.isNull() || qstrcmp(name.constData(), literal) != 0)
        name = QByteArray(literal);
    return name;
}

Node::~Node() = default;
GroupNode::~GroupNode() = default;

// An absent attribute comes back as an invalid QVariant, so a caller can tell it from one stored
// with an empty value.
QVariant Node::Attribute(const QByteArray& name) const
{
    const auto it = attributes.find(name);
    return it == attributes.end() ? QVariant() : it->second;
}

// The colour is stored as a QColor, not as text. ColorText picks the written form later, and an
// invalid colour comes out as "none".
void Node::SetStroke(const QColor& color)
{
    SetAttribute("stroke", QVariant::fromValue(color));
}

// A null child is dropped here, which matters because the write functions dereference children
// without a check.
void GroupNode::AddChild(const std::shared_ptr<Node>& child)
{
    if (!child)
        return;
    // Definitions go to the front so that they precede the elements that use them. Adding defs to
    // [a, b] gives [defs, a, b], and a second defs would land before the first. Other children
    // keep the order of the calls, which in SVG is the painting order.
    if (child->elementName == "defs")
        children.insert(children.begin(), child);
    else
        children.push_back(child);
}

} // namespace SVG

namespace {

QByteArray Escape(const QString& raw, bool attribute);

[[noreturn]] void ThrowWriteError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// Buffered output with every write to the device checked.
class Output {
public:
    // The device is borrowed and must outlive this object. The destructor writes nothing, so
    // whatever is still in the buffer is lost unless Flush is called last.
    explicit Output(QIODevice* device) : device_(device) { buffer_.reserve(kChunk); }
    ~Output() = default;

    void Put(const QByteArray& bytes) { Put(bytes.constData(), bytes.size()); }
    void Put(const char* text) { Put(text, int(std::strlen(text))); }
    // The bytes are appended whole before the size is tested, so one large value may take the
    // buffer past kChunk. It then goes out in a single write.
    void Put(const char* data, int size)
    {
        buffer_.append(data, size);
        if (buffer_.size() >= kChunk)
            Flush();
    }
    void Indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            Put("   ", 3);
    }
    void Flush()
    {
        if (buffer_.isEmpty())
            return;
        // A short write counts as a failure, just like an error. A null device is noticed only
        // here, once there are bytes to write.
        if (!device_ || device_->write(buffer_) != buffer_.size())
            ThrowWriteError();
        buffer_.clear();
    }
    // Code that writes to the device directly must call Flush first, or its bytes would come
    // before text still in the buffer.
    QIODevice* Device() const { return device_; }

private:
    static constexpr int kChunk = 1 << 16;
    QIODevice* device_;
    QByteArray buffer_;
};

// Keeps the stored PNG settings as they were whatever the embedding sets.
void EmbedPlane(Output& out, const DataStorage::PixelPlane& given)
{
    // An alpha channel that is opaque throughout is left out of the file.
    const std::uint32_t alpha = 0x2000;
    DataStorage::PixelPlane opaque;
    // The pixels are copied only when the plane has an alpha channel and that channel is opaque
    // throughout. Otherwise "opaque" stays without channels, and the choice of plane below falls
    // back to the given one.
    if ((given.channelMask() & alpha) && PlaneIsOpaqueLayer(given)) {
        const std::uint32_t mask = given.channelMask(0x7ffffffe) & ~alpha;
        opaque = DataStorage::PixelPlane(mask, given.channelType(ChannelId(0)), given.size(), given.profile());
        opaque.copyFrom(given, mask, given.rect(), IPoint(0, 0));
    }
    const DataStorage::PixelPlane& plane = opaque.channelCount() > 0 ? opaque : given;
    out.Put("data:image/png;base64,");
    // The encoder writes straight to the device, past the buffer. Without this flush the base64
    // text would land before the "data:" prefix and the markup that leads up to it. Nothing may be
    // Put until the encoder is closed.
    out.Flush();
    const int model = PlaneColorModel(plane);
    const int type = plane.channelType(ChannelId(0));
    FileFormatPNG png;
    std::uint32_t present = 0;
    std::uint32_t lost = 0;
    png.GetPlaneLosses(plane, plane.profile(), MetaData::ptr_t(), present, lost);
    Base64Data encoder(out.Device());
    encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    SaveOptionsRef options = png.CreateSaveOptions(model, type, plane.size(), present, lost, QString());
    auto* pngOptions = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    if (!pngOptions)
        ThrowWriteError();
    // These three values are remembered because the options may share the stored settings. They
    // are put back as soon as Save returns, before its result is looked at, so a save that returns
    // false restores them too.
    const bool interlaced = pngOptions->interlaced;
    const bool resolution = pngOptions->writeResolution;
    const int compression = pngOptions->compressionLevel;
    pngOptions->interlaced = false;
    pngOptions->writeResolution = false;
    pngOptions->compressionLevel = 6;
    pngOptions->plane = plane;
    pngOptions->device = &encoder;
    const bool saved = png.Save(options, nullptr);
    pngOptions->interlaced = interlaced;
    pngOptions->writeResolution = resolution;
    pngOptions->compressionLevel = compression;
    // The encoder is a local object, so its address must not stay behind in options that may live
    // longer than this call.
    pngOptions->device = nullptr;
    options = SaveOptionsRef();
    if (!saved || encoder.failed())
        ThrowWriteError();
    // Base64 turns three bytes into four characters, so the end of the data may need padding that
    // can be settled only at the end. That is why failed() is asked again after close.
    encoder.close();
    if (encoder.failed())
        ThrowWriteError();
}

// The same steps as for a plane, but Qt's own PNG writer does the encoding. The flush must again
// come before the encoder's first byte.
void EmbedImage(Output& out, const QImage& image)
{
    out.Put("data:image/png;base64,");
    out.Flush();
    Base64Data encoder(out.Device());
    encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QImageWriter writer(&encoder, "PNG");
    writer.write(image);
    encoder.close();
    if (encoder.failed())
        ThrowWriteError();
}

// The value's type picks the form. Planes and images are streamed to the device as data URIs and
// never held as one string, point lists and colours are formatted here, and the rest goes through
// ValueText and is escaped. Names are written as they are, so they must already be valid XML
// names.
void WriteAttributes(Output& out, const SVG::Node& node)
{
    for (const auto& [name, value] : node.attributes) {
        out.Put(" ", 1);
        out.Put(name);
        out.Put("=\"", 2);
        const int type = value.userType();
        if (type == qMetaTypeId<DataStorage::PixelPlane::ptr_t>()) {
            // A null plane still gives the attribute, with an empty value.
            const auto plane = value.value<DataStorage::PixelPlane::ptr_t>();
            if (plane)
                EmbedPlane(out, *plane);
        } else if (type == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            // The first entry alone decides whether the list holds points. An empty list, or one
            // that starts with another type, gives an empty value. The points (0, 0) and (10, 5.5)
            // become "0,0 10,5.5".
            if (!list.isEmpty() && list.front().userType() == QMetaType::QPointF) {
                QByteArray text;
                for (int i = 0; i < list.size(); ++i) {
                    const QPointF p = list[i].toPointF();
                    if (i)
                        text += ' ';
                    AppendNumber(text, p.x());
                    text += ',';
                    AppendNumber(text, p.y());
                }
                out.Put(text);
            }
        } else if (type == QMetaType::QImage) {
            EmbedImage(out, value.value<QImage>());
        } else if (type == QMetaType::QColor) {
            // No escaping is needed, as the result is a keyword or a "#" with hex digits.
            out.Put(ColorText(value.value<QColor>()));
        } else {
            out.Put(EscapeAttribute(ValueText(value)));
        }
        out.Put("\"", 1);
    }
}

// Writes the name that SetName put in the title. In-line mode leaves out both the indentation and
// the line break, since either would become text inside a text element.
void WriteTitle(Output& out, const SVG::Node& node, int depth, bool inLine = false)
{
    if (!inLine)
        out.Indent(depth);
    // White space through references: readers may drop it at the ends of
    // character data, and a name keeps it.
    QByteArray text = Escape(node.title, true);
    int lead = 0;
    while (lead < text.size() && text[lead] == ' ')
        ++lead;
    int trail = 0;
    // The limit leaves out spaces already counted as leading, so a title of three spaces gives
    // lead 3 and trail 0, not six references. The title " a  " becomes "&#32;a&#32;&#32;".
    while (trail < text.size() - lead && text[text.size() - 1 - trail] == ' ')
        ++trail;
    text = QByteArray("&#32;").repeated(lead) + text.mid(lead, text.size() - lead - trail) +
           QByteArray("&#32;").repeated(trail);
    out.Put("<title>");
    out.Put(text);
    out.Put(inLine ? "</title>" : "</title>\n");
}

void WriteNode(Output& out, const SVG::Node& node, int depth, DataStorage::ProgressData* progress);

void WriteLeaf(Output& out, const SVG::Node& node, int depth, DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    out.Indent(depth);
    out.Put("<", 1);
    out.Put(node.elementName);
    WriteAttributes(out, node);
    // Without a title the element closes itself. With one it needs an end tag, as the title is
    // written as a child element.
    if (node.title.isEmpty()) {
        out.Put("/>\n", 3);
    } else {
        out.Put(">\n", 2);
        WriteTitle(out, node, depth + 1);
        out.Indent(depth);
        out.Put("</", 2);
        out.Put(node.elementName);
        out.Put(">\n", 2);
    }
    StepProgress(progress);
}

// Inside a text element white space is text: a line break and indentation
// between two runs would read back as a space between them. The content is
// written on the text element's line.
void WriteInLine(Output& out, const SVG::Node& node)
{
    const auto* tspan = dynamic_cast<const SVG::Tspan*>(&node);
    // A run without attributes needs no element of its own, so its text is written bare. No name
    // is lost by this when it came from SetName, which sets an id along with each title.
    if (tspan && node.attributes.empty()) {
        out.Put(EscapeText(tspan->text));
        return;
    }
    out.Put("<", 1);
    out.Put(node.elementName);
    WriteAttributes(out, node);
    const auto* group = dynamic_cast<const SVG::GroupNode*>(&node);
    // Only a plain node without a title may close itself here. A run or a group gets an end tag
    // even when it has no content.
    if (!tspan && !group && node.title.isEmpty()) {
        out.Put("/>", 2);
        return;
    }
    out.Put(">", 1);
    if (!node.title.isEmpty())
        WriteTitle(out, node, 0, true);
    if (tspan)
        out.Put(EscapeText(tspan->text));
    // The recursion stays in this function, so nested runs and text paths also get no line breaks,
    // however deep they lie.
    if (group)
        for (const std::shared_ptr<SVG::Node>& child : group->children)
            WriteInLine(out, *child);
    out.Put("</", 2);
    out.Put(node.elementName);
    out.Put(">", 1);
}

void WriteContainer(Output& out, const SVG::GroupNode& node, int depth, DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    // A text element is a group too, so it must be caught before the general form below, which
    // would put a line break and indentation around each child.
    if (dynamic_cast<const SVG::Text*>(&node)) {
        CheckCanceled(progress);
        out.Indent(depth);
        WriteInLine(out, node);
        out.Put("\n", 1);
        return;
    }
    out.Indent(depth);
    out.Put("<", 1);
    out.Put(node.elementName);
    WriteAttributes(out, node);
    out.Put(">\n", 2);
    if (!node.title.isEmpty())
        WriteTitle(out, node, depth + 1);
    // The weights of the children add up to one: with four children each counts 0.25. An empty
    // group uses 1.0 to avoid dividing by zero.
    const double weight = node.children.empty() ? 1.0 : 1.0 / double(node.children.size());
    for (const std::shared_ptr<SVG::Node>& child : node.children) {
        if (progress)
            progress->setStepWeight(weight);
        CheckCanceled(progress);
        WriteNode(out, *child, depth + 1, progress);
    }
    out.Indent(depth);
    out.Put("</", 2);
    out.Put(node.elementName);
    out.Put(">\n", 2);
}

// Reached for a run outside a text element; runs inside one go through WriteInLine. Here a line
// break may follow the run, but its own text still stays tight between the tags.
void WriteTspan(Output& out, const SVG::Tspan& node, int depth)
{
    out.Indent(depth);
    if (node.attributes.empty()) {
        out.Put(EscapeText(node.text));
        out.Put("\n", 1);
        return;
    }
    out.Put("<", 1);
    out.Put(node.elementName);
    WriteAttributes(out, node);
    out.Put(">", 1);
    out.Put(EscapeText(node.text));
    out.Put("</", 2);
    out.Put(node.elementName);
    out.Put(">\n", 2);
}

// Each element's form follows from its C++ type, not from its element name. Groups recurse back
// here through WriteContainer, one level deeper each time.
void WriteNode(Output& out, const SVG::Node& node, int depth, DataStorage::ProgressData* progress)
{
    if (const auto* group = dynamic_cast<const SVG::GroupNode*>(&node))
        WriteContainer(out, *group, depth, progress);
    else if (const auto* tspan = dynamic_cast<const SVG::Tspan*>(&node))
        WriteTspan(out, *tspan, depth);
    else
        WriteLeaf(out, node, depth, progress);
}

// XML 1.0's Char production.
bool IsXmlChar(char32_t c)
{
    // The gaps leave out most control characters, the surrogates and U+FFFE and U+FFFF. XML 1.0
    // does not allow these even as character references, so they can only be dropped, not escaped.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Escapes in the UTF-8 form; attribute values also keep their white space
// (tab, line feed, carriage return) through character references.
QByteArray Escape(const QString& raw, bool attribute)
{
    // Lone surrogates are removed first, so toUcs4 sees only whole characters and each code below
    // stands for one of them.
    const QString text = XmlSafeText(raw);
    QByteArray out;
    out.reserve(text.size() + 8);
    const QVector<uint> codes = text.toUcs4();
    for (const uint code : codes) {
        const char32_t c = char32_t(code);
        if (!IsXmlChar(c))
            continue;
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        // Escaping ">" as well keeps the sequence "]]>" out of character data, where XML forbids
        // it.
        case '>':
            out += "&gt;";
            continue;
        case '"':
            // Values are written between double quotes, so a raw quote would end them early. In
            // text it is an ordinary character.
            if (attribute) {
                out += "&quot;";
                continue;
            }
            break;
        case '\t':
        case '\n':
            // A parser turns a raw tab or line feed in an attribute value into a space, but leaves
            // a reference alone. In text both survive as they are.
            if (attribute) {
                out += c == '\t' ? "&#9;" : "&#10;";
                continue;
            }
            break;
        // Both modes need the reference, because parsers turn a raw carriage return into a line
        // feed in text as well.
        case '\r':
            out += "&#13;";
            continue;
        default:
            break;
        }
        if (c < 0x80) {
            out += char(c);
        } else {
            const char32_t one[1] = {c};
            out += QString::fromUcs4(one, 1).toUtf8();
        }
    }
    return out;
}

// Lets plain ASCII values skip the decoding. Non-ASCII bytes also count as needing work, since
// they may decode to characters XML does not allow, such as U+FFFE.
bool NeedsEscape(const QByteArray& bytes)
{
    for (const char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative, so the comparisons need the
        // unsigned value.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f || c == '&' || c == '<' || c == '>' || c == '"')
            return true;
    }
    return false;
}

} // namespace

QByteArray EscapeAttribute(const QByteArray& utf8)
{
    if (!NeedsEscape(utf8))
        return utf8;
    return Escape(QString::fromUtf8(utf8), true);
}

QByteArray EscapeText(const QString& text)
{
    return Escape(text, false);
}

// Drops what XML 1.0 cannot hold and escapes nothing, so the result must still be escaped before
// it is written. The order of the remaining characters is kept, and the result may be empty.
QString XmlSafeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied whole and the index moves past its second half. Such a pair
        // stands for U+10000 to U+10FFFF, all of which XML allows.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c.isSurrogate() || !IsXmlChar(c.unicode()))
            continue;
        out += c;
    }
    return out;
}

bool IsXmlName(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Code points are tested, not UTF-16 units, so a character above U+FFFF is judged as one.
    const QVector<uint> codes = text.toUcs4();
    for (int i = 0; i < codes.size(); ++i) {
        const uint c = codes[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // XML 1.0 fifth edition name characters outside ASCII.
        const bool wide = (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
                          (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
                          (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
                          (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
                          (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
        const bool wideOther = c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
        // Digits, "-", "." and the combining marks may follow but not begin a name: "a1" passes,
        // "1a" does not. A space fails at every position.
        if (i == 0 ? !(letter || wide) : !(letter || other || wide || wideOther))
            return false;
    }
    return true;
}

void AppendNumber(QByteArray& out, double value)
{
    // Negative zero equals 0.0 as well, so "-0" is never written.
    if (!std::isfinite(value) || value == 0.0) {
        out += '0';
        return;
    }
    // With six digits the longest result, such as "-1.23457e-100", takes 13 characters, so
    // to_chars cannot run out of room.
    char buffer[32];
    // to_chars writes the exponent with at least two digits, as %g does.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, int(result.ptr - buffer));
}

QByteArray NumberText(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QByteArrayLiteral("0");
    QByteArray text;
    AppendNumber(text, value);
    return text;
}

// Alpha is masked off, so two colours that differ only in opacity give the same text.
QByteArray ColorText(const QColor& color)
{
    if (!color.isValid())
        return QByteArrayLiteral("none");
    static const std::unordered_map<QRgb, QByteArray> keywords = [] {
        std::unordered_map<QRgb, QByteArray> table;
        for (const auto& [name, c] : NamedColors()) {
            // Some colours have two names. Skipping one spelling makes the choice fixed: cyan,
            // magenta and the "gray" forms are written. For other equal values emplace keeps the
            // first name found.
            if (name == "aqua" || name == "fuchsia" || name.contains("grey"))
                continue;
            table.emplace(c.rgb() & 0xffffffu, name);
        }
        return table;
    }();
    const QRgb rgb = color.rgb() & 0xffffffu;
    const auto it = keywords.find(rgb);
    if (it != keywords.end())
        return it->second;
    const int r = int((rgb >> 16) & 0xff);
    const int g = int((rgb >> 8) & 0xff);
    const int b = int(rgb & 0xff);
    static const char digits[] = "0123456789abcdef";
    QByteArray text("#");
    // The short form holds one digit per channel, which a reader doubles, so the two digits of
    // each channel must be equal: 0x112233 becomes "#123", while 0x123456 needs all six digits.
    if ((r >> 4) == (r & 15) && (g >> 4) == (g & 15) && (b >> 4) == (b & 15)) {
        text += digits[r & 15];
        text += digits[g & 15];
        text += digits[b & 15];
    } else {
        for (const int v : {r, g, b}) {
            text += digits[v >> 4];
            text += digits[v & 15];
        }
    }
    return text;
}

// Gives the unescaped text of a value. Planes, images and lists return empty, since
// WriteAttributes handles them before it would call this.
QByteArray ValueText(const QVariant& value)
{
    const int type = value.userType();
    if (type == qMetaTypeId<DataStorage::PixelPlane::ptr_t>() || type == QMetaType::QVariantList ||
        type == QMetaType::QImage)
        return {};
    if (type == LengthTypeId()) {
        const SVG::Length length = LengthFromVariant(value);
        switch (length.unit) {
        case SVG::Length::User:
            return NumberText(length.value);
        case SVG::Length::Inch:
            // A point is 1/72 inch, so 0.5 inch becomes "36pt".
            return NumberText(length.value * 72.0) + "pt";
        case SVG::Length::Percent:
            return NumberText(length.value) + "%";
        case SVG::Length::Em:
            return NumberText(length.value) + "em";
        default:
            return {};
        }
    }
    if (type == QMetaType::Double || type == QMetaType::Float)
        return NumberText(value.toDouble());
    if (type == QMetaType::QColor)
        return ColorText(value.value<QColor>());
    if (type == GradientTypeId())
        return {};
    // Strings come out as UTF-8 and integers as decimal digits. A type that Qt cannot convert
    // gives an empty result.
    return value.toByteArray();
}

SvgWriter::SvgWriter() = default;
SvgWriter::~SvgWriter() = default;

// Closes the innermost open group. The node stays in the tree, as its parent holds it too. A call
// on an empty stack does nothing.
void SvgWriter::Pop()
{
    if (!open_.empty())
        open_.pop_back();
}

void SvgWriter::Append(const std::shared_ptr<SVG::Node>& node)
{
    // Callers always open the document first; a node made on an empty stack
    // belongs to nothing and goes with its last reference.
    if (!open_.empty())
        open_.back()->AddChild(node);
}

std::shared_ptr<SVG::GroupNode> SvgWriter::BeginDocument()
{
    // A further call does not discard the tree. It only closes all open groups, so new nodes go to
    // the end of the same root.
    open_.clear();
    if (!root_) {
        root_ = std::make_shared<SVG::GroupNode>("svg");
        root_->SetAttribute("version", QStringLiteral("1.1"));
        root_->SetAttribute("xmlns", QStringLiteral("http://www.w3.org/2000/svg"));
        root_->SetAttribute("xmlns:xlink", QStringLiteral("http://www.w3.org/1999/xlink"));
    }
    open_.push_back(root_);
    return root_;
}

std::shared_ptr<SVG::GroupNode> SvgWriter::BeginGroup()
{
    auto group = std::make_shared<SVG::GroupNode>("g");
    // Append must come before the push, because it takes the top of the stack as the parent. The
    // other way round the group would become its own child, and writing it would never end.
    Append(group);
    open_.push_back(group);
    return group;
}

std::shared_ptr<SVG::Text> SvgWriter::BeginText()
{
    auto text = std::make_shared<SVG::Text>();
    Append(text);
    open_.push_back(text);
    return text;
}

std::shared_ptr<SVG::TextOnPath> SvgWriter::BeginTextPath()
{
    auto path = std::make_shared<SVG::TextOnPath>();
    Append(path);
    open_.push_back(path);
    return path;
}

// The defs group is opened without Append, as FindOrCreateDefs has already attached it to the
// root. It is found at the root whatever group is open, and one Pop returns to that group.
std::shared_ptr<SVG::GroupNode> SvgWriter::BeginDefs()
{
    if (!root_)
        BeginDocument();
    std::shared_ptr<SVG::GroupNode> defs = FindOrCreateDefs(*root_);
    open_.push_back(defs);
    return defs;
}

std::shared_ptr<SVG::Path> SvgWriter::AddPath()
{
    auto path = std::make_shared<SVG::Path>();
    Append(path);
    return path;
}

std::shared_ptr<SVG::Tspan> SvgWriter::AddTspan(const QString& text)
{
    auto tspan = std::make_shared<SVG::Tspan>(text);
    Append(tspan);
    return tspan;
}

// The node is not put on the stack, so nodes added later become its siblings, not its children.
std::shared_ptr<SVG::Node> SvgWriter::AddElement(const QByteArray& name)
{
    auto node = std::make_shared<SVG::Node>(name);
    Append(node);
    return node;
}

// A name becomes the id if it is a valid XML name and not yet taken. Otherwise the node gets a
// generated id and keeps the name as its title. Of two nodes named "Sky" the first gets the id
// "Sky" and the second a generated one, as does "My layer" because of its space.
void SvgWriter::SetName(SVG::Node& node, const QString& given)
{
    const QString name = XmlSafeText(given);
    if (name.isEmpty())
        return;
    // The insert comes last, so only a name that passed the other tests is reserved. Names that
    // begin like the generated ids are refused, which keeps a given name from taking one of them.
    if (IsXmlName(name) && !name.startsWith(QLatin1String("SVG::")) && usedIds_.insert(name).second) {
        node.SetAttribute("id", name.toUtf8());
        return;
    }
    QString id;
    do
        id = QStringLiteral("SVG::Layer%1").arg(generatedIds_++);
    while (!usedIds_.insert(id).second);
    node.SetAttribute("id", id.toUtf8());
    node.title = name;
}

std::shared_ptr<SVG::GroupNode> FindOrCreateDefs(SVG::GroupNode& root)
{
    for (const std::shared_ptr<SVG::Node>& child : root.children)
        if (child->elementName == "defs")
            if (auto group = std::dynamic_pointer_cast<SVG::GroupNode>(child))
                return group;
    auto defs = std::make_shared<SVG::GroupNode>("defs");
    root.AddChild(defs);
    return defs;
}

void SvgWriter::WriteDocument(QIODevice* device, DataStorage::ProgressData* progress)
{
    // The declaration is written even when there is no root.
    Output out(device);
    out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
    if (root_) {
        GradientRegistry registry;
        // Gradients are gathered in the registry while the tree is normalized, and are then added
        // to the copy, not to the writer's own tree. Both steps must come before WriteNode, since
        // ValueText gives no text for a gradient.
        const std::shared_ptr<SVG::GroupNode> copy = NormalizeTree(*root_, registry);
        WriteGradients(registry, *copy);
        WriteNode(out, *copy, 0, progress);
    }
    // Sends what is left in the buffer. A small document reaches the device only here, and a write
    // error at this point still throws.
    out.Flush();
}

} // namespace Ilvex::Document::FileFormat
