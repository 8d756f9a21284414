/*
 * Checks in one forward pass whether a text is well-formed XML, building no tree, and collects the
 * general entities its internal subset declares. CheckXmlText clears the caller's table and runs a
 * Checker, whose methods share one cursor with its line and column. The first problem is thrown as
 * a Fault and turned into a message in Run, so an empty string means the text passed. Entity texts
 * are stored as declared and only measured when first referenced. The measured lengths add up over
 * the document and may not exceed XmlExpansionBound.
 */
#include "document/fileformat/svg/XmlCheck.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// An expansion longer than this is only counted as this long.
constexpr std::int64_t kSaturated = std::int64_t(1) << 40;

// Entities that refer to entities multiply quickly: thirteen levels of ten references each stand
// for 10^13 bytes. Capping each sum at 2^40 keeps such totals far from the range of 64 bits while
// they still exceed the largest bound.
std::int64_t AddSaturating(std::int64_t a, std::int64_t b)
{
    return std::min(kSaturated, a + b);
}

// Also asked for characters written as numeric references, so "&#0;" is turned down like a raw
// zero byte.
bool IsXmlChar(std::int64_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The colon is an ordinary name character here: xlink:href is read as one name, and its prefix is
// not looked up.
bool IsNameStartChar(std::int64_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// -1, which Peek() gives at the end of the text, is in none of the ranges and so ends a name.
bool IsNameChar(std::int64_t c)
{
    return IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// These five work without a declaration. References to them are settled before the entity table is
// consulted, so a declaration of the same name has no effect on them.
bool IsPredefined(const QByteArray& name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// The code point at bytes[i] and its length in bytes; -1 for bytes that are
// not well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
std::int64_t DecodeAt(const std::uint8_t* b, std::int64_t n, std::int64_t i, int& length)
{
    // The first byte is read without a test, so callers must make sure that i lies inside the
    // text.
    const std::uint8_t c = b[i];
    length = 1;
    if (c < 0x80)
        return c;
    // Limits for the second byte only; later bytes may take the full range 80 to BF. E0 needs at
    // least A0, since less would be an overlong form. ED stops at 9F, before the surrogates, and
    // F4 at 8F, the end of Unicode.
    std::uint8_t low = 0x80, high = 0xBF;
    std::int64_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        // Covers stray continuation bytes as well as C0, C1 and F5 upwards, which start no valid
        // sequence.
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= n)
            return -1;
        const std::uint8_t t = b[i + k];
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
            return -1;
        // Each further byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (t & 0x3F);
    }
    return code;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// Carries the message but no position. Run() takes line and column from the checker when it
// catches the fault, so code that wants another place reported has to set them back before the
// fault leaves it.
struct Fault {
    QString text;
    // A limit of the reader (a bound, what it does not expand), not a fault
    // of the XML.
    bool refusal = false;
};

// Serves for one run over one text, since the cursor, the counters and the entity total are never
// reset.
class Checker {
public:
    // Neither the text nor the table is copied, so both must outlive the checker.
    Checker(const QByteArray& text, XmlEntityTable& entities)
        : b_(reinterpret_cast<const std::uint8_t*>(text.constData())), n_(text.size()), entities_(entities),
          bound_(XmlExpansionBound(text.size()))
    {
    }

    QString Run()
    {
        try {
            Document();
        } catch (const Fault& fault) {
            // A refusal must not call the file malformed, so it gets a wording of its own.
            if (fault.refusal)
                return Tr("%1 (at line %2, column %3)").arg(fault.text).arg(line_).arg(column_);
            return Tr("Not well-formed XML at line %1, column %2: %3").arg(line_).arg(column_).arg(fault.text);
        }
        return QString();
    }

private:
    // Where a reference stands. An external entity is a fault of the XML in an attribute value but
    // only a refusal in content.
    enum class Place { Content, Attribute };

    [[noreturn]] void Fail(const QString& text) { throw Fault{text}; }
    [[noreturn]] void Refuse(const QString& text) { throw Fault{text, true}; }
    [[noreturn]] void Premature() { Fail(Tr("Premature end of document.")); }

    // The code point at the cursor, -1 at the end.
    std::int64_t Peek()
    {
        if (i_ >= n_)
            return -1;
        int length = 1;
        const std::int64_t c = DecodeAt(b_, n_, i_, length);
        // Bad bytes are reported here, so a -1 returned by this method can only mean the end of
        // the text.
        if (c < 0)
            Fail(Tr("a byte that is not UTF-8"));
        // Kept for Advance(), which has to pass over exactly the bytes decoded here.
        peekLength_ = length;
        return c;
    }

    // Passes over the code point Peek() gave.
    void Advance(std::int64_t c)
    {
        // The length falls back to 1 after each step, because SkipSpace advances over plain ASCII
        // without calling Peek() first.
        i_ += peekLength_;
        peekLength_ = 1;
        // A line ends at LF, CR LF or a lone CR.
        if (c == '\n' || (c == '\r' && (i_ >= n_ || b_[i_] != '\n'))) {
            ++line_;
            column_ = 1;
        } else if (c != '\r') {
            ++column_;
        }
    }

    // The next character, checked to be one XML allows.
    std::int64_t NextChar()
    {
        const std::int64_t c = Peek();
        // Loops that look for a closing mark depend on this: at the end of the text the fault ends
        // them.
        if (c < 0)
            Premature();
        if (!IsXmlChar(c))
            Fail(Tr("a character that XML does not allow"));
        Advance(c);
        return c;
    }

    // Only looks and moves nothing. Near the end it returns false instead of reading past the
    // text.
    bool At(const char* s) const
    {
        const std::size_t length = std::strlen(s);
        return i_ + std::int64_t(length) <= n_ && std::memcmp(b_ + i_, s, length) == 0;
    }

    // Passes over ASCII bytes on one line.
    void Skip(const char* s)
    {
        // Only the length of s is used and the bytes are not compared, so callers must have tested
        // them already. That is why Skip("'") also passes over a double quote and Skip("0") over
        // other digits. s must not cover a line break, as the line is not counted.
        const std::size_t length = std::strlen(s);
        i_ += std::int64_t(length);
        column_ += std::int64_t(length);
    }

    // A text that has run out is reported as ending too early, not as holding the wrong character.
    void Expect(const char* s, const char* fault)
    {
        if (!At(s)) {
            if (i_ >= n_)
                Premature();
            Fail(Tr(fault));
        }
        Skip(s);
    }

    static bool IsSpace(std::uint8_t c) { return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD; }

    // Tells whether there was white space at all, for the places where XML demands it between two
    // parts.
    bool SkipSpace()
    {
        bool any = false;
        while (i_ < n_ && IsSpace(b_[i_])) {
            Advance(b_[i_]);
            any = true;
        }
        return any;
    }

    QString Shown(std::int64_t c)
    {
        if (c < 0)
            return QString();
        const char32_t one[1] = {char32_t(c)};
        return QString::fromUcs4(one, 1);
    }

    // Returns the raw UTF-8 bytes, so names are later compared byte by byte. A name may reach
    // right to the end of the text; what has to follow it is for the caller to check.
    QByteArray Name()
    {
        const std::int64_t c = Peek();
        if (c < 0)
            Premature();
        if (!IsNameStartChar(c))
            Fail(Tr("Expected a name, but got '%1'.").arg(Shown(c)));
        const std::int64_t start = i_;
        Advance(c);
        for (std::int64_t d = Peek(); d >= 0 && IsNameChar(d); d = Peek())
            Advance(d);
        return QByteArray(reinterpret_cast<const char*>(b_ + start), int(i_ - start));
    }

    // Takes a position and leaves the cursor alone. Malformed bytes give false here rather than a
    // fault.
    bool NameStartsAt(std::int64_t at)
    {
        if (at >= n_)
            return false;
        int length = 1;
        const std::int64_t c = DecodeAt(b_, n_, at, length);
        return c >= 0 && IsNameStartChar(c);
    }

    // Takes the parts in their fixed order. The document type has to be read before the root
    // element, because references in the content look up the entities declared there.
    void Document()
    {
        // The byte order mark is no character of the text.
        if (At("\xEF\xBB\xBF"))
            i_ += 3;
        // The byte after "<?xml" decides: "<?xml-stylesheet" is an ordinary instruction and is
        // left to Misc().
        if (At("<?xml") && i_ + 5 < n_ && (IsSpace(b_[i_ + 5]) || b_[i_ + 5] == '?'))
            XmlDeclaration();
        Misc();
        if (At("<!DOCTYPE")) {
            Doctype();
            Misc();
        }
        if (i_ >= n_)
            Premature();
        if (!(At("<") && NameStartsAt(i_ + 1)))
            Fail(Tr("Start tag expected."));
        Element();
        Misc();
        // After the root only white space, comments and instructions may follow, and Misc() has
        // passed over those.
        if (i_ < n_)
            Fail(Tr("Extra content at end of document."));
    }

    void Misc()
    {
        for (;;) {
            SkipSpace();
            if (At("<!--"))
                Comment();
            else if (At("<?"))
                Instruction();
            else
                return;
        }
    }

    // value may be null when the literal only has to be checked. Otherwise it gets the bytes
    // between the quotes, with references left as they stand.
    void Quoted(QByteArray* value)
    {
        const std::uint8_t quote = i_ < n_ ? b_[i_] : 0;
        if (quote != '"' && quote != '\'') {
            if (i_ >= n_)
                Premature();
            Fail(Tr("Expected ''' or '\"', but got '%1'.").arg(Shown(Peek())));
        }
        Skip(quote == '"' ? "\"" : "'");
        const std::int64_t start = i_;
        // NextChar moves by whole code points and a quote is ASCII, so this byte test cannot match
        // in the middle of a character.
        while (i_ < n_ && b_[i_] != quote)
            NextChar();
        if (i_ >= n_)
            Premature();
        if (value)
            *value = QByteArray(reinterpret_cast<const char*>(b_ + start), int(i_ - start));
        Skip("'");
    }

    // The checker decodes UTF-8 whatever encoding is named here, so the caller has to pass UTF-8
    // bytes.
    void XmlDeclaration()
    {
        Skip("<?xml");
        const char* const names[] = {"version", "encoding", "standalone"};
        int next = 0;
        for (;;) {
            const bool space = SkipSpace();
            if (At("?>")) {
                Skip("?>");
                break;
            }
            if (!space)
                Fail(Tr("The XML declaration does not read."));
            const QByteArray name = Name();
            // next only moves forward, which enforces the order and rules out repeats. version
            // followed by standalone passes, with encoding skipped. After standalone, encoding
            // finds no match, next reaches 3 and the declaration fails.
            while (next < 3 && name != names[next])
                ++next;
            if (next == 3 || (next > 0 && name == "version"))
                Fail(Tr("The XML declaration does not read."));
            ++next;
            SkipSpace();
            Expect("=", "The XML declaration does not read.");
            SkipSpace();
            QByteArray value;
            Quoted(&value);
            // "1.0" and "1.1" pass, while "1." is too short.
            if (name == "version" && !(value.startsWith("1.") && value.size() > 2))
                Fail(Tr("The XML declaration does not read."));
            if (name == "standalone" && value != "yes" && value != "no")
                Fail(Tr("The XML declaration does not read."));
        }
    }

    void Comment()
    {
        Skip("<!--");
        for (;;) {
            // Two hyphens may only appear as part of the closing mark, so a comment ending in
            // "--->" fails as well.
            if (At("--")) {
                if (At("-->")) {
                    Skip("-->");
                    return;
                }
                Fail(Tr("'--' inside a comment."));
            }
            NextChar();
        }
    }

    void Instruction()
    {
        Skip("<?");
        const QByteArray target = Name();
        // The name xml is reserved in upper and lower case alike, so a second or late declaration
        // ends up here.
        if (target.toLower() == "xml")
            Fail(Tr("XML declaration not at start of document."));
        // An instruction may consist of its target alone; only data needs the white space tested
        // below.
        if (At("?>")) {
            Skip("?>");
            return;
        }
        if (!SkipSpace())
            Fail(Tr("Expected white space after the target of a processing instruction."));
        while (!At("?>"))
            NextChar();
        Skip("?>");
    }

    // '<' and '&' are plain characters in here, so nothing is looked up or added to the expansion
    // total.
    void CData()
    {
        Skip("<![CDATA[");
        while (!At("]]>"))
            NextChar();
        Skip("]]>");
    }

    // The caller must have seen SYSTEM or PUBLIC, as whatever is not PUBLIC is passed over as
    // SYSTEM. The literals are checked for their characters only, and nothing is fetched.
    void ExternalId()
    {
        const bool isPublic = At("PUBLIC");
        Skip(isPublic ? "PUBLIC" : "SYSTEM");
        if (!SkipSpace())
            Fail(Tr("Expected white space after SYSTEM or PUBLIC."));
        Quoted(nullptr);
        if (isPublic) {
            if (!SkipSpace())
                Fail(Tr("Expected white space before the system literal."));
            Quoted(nullptr);
        }
    }

    void Doctype()
    {
        Skip("<!DOCTYPE");
        if (!SkipSpace())
            Fail(Tr("Expected white space after DOCTYPE."));
        // The name is not compared with the root element, which would be a matter of validity and
        // not of well-formedness.
        Name();
        const bool space = SkipSpace();
        if (At("SYSTEM") || At("PUBLIC")) {
            if (!space)
                Fail(Tr("Expected white space before the external identifier."));
            ExternalId();
            SkipSpace();
        }
        if (At("[")) {
            Skip("[");
            InternalSubset();
            SkipSpace();
        }
        Expect(">", "Expected '>' at the end of the document type declaration.");
    }

    void InternalSubset()
    {
        for (;;) {
            SkipSpace();
            if (i_ >= n_)
                Premature();
            if (At("]")) {
                Skip("]");
                return;
            }
            if (At("%")) {
                // A parameter entity reference: not expanded.
                Skip("%");
                Name();
                Expect(";", "Expected ';' after a parameter entity name.");
            } else if (At("<!--")) {
                Comment();
            } else if (At("<?")) {
                Instruction();
            } else if (At("<!ENTITY")) {
                EntityDeclaration();
            } else if (At("<!ELEMENT") || At("<!ATTLIST") || At("<!NOTATION")) {
                OtherDeclaration();
            } else {
                Fail(Tr("Unexpected content in the document type declaration."));
            }
        }
    }

    // An element, attribute list or notation declaration: its literals
    // passed over, up to its '>'.
    void OtherDeclaration()
    {
        Skip("<!");
        for (;;) {
            if (i_ >= n_)
                Premature();
            const std::uint8_t c = b_[i_];
            if (c == '>') {
                Skip(">");
                return;
            }
            // Literals are read as a unit so that a '>' inside quotes does not end the declaration
            // early.
            if (c == '"' || c == '\'')
                Quoted(nullptr);
            else
                NextChar();
        }
    }

    // "&#...;" at the cursor, "&" read; the character.
    std::int64_t CharacterReference()
    {
        Skip("#");
        const bool hex = At("x");
        if (hex)
            Skip("x");
        std::int64_t code = 0;
        int digits = 0;
        while (i_ < n_ && b_[i_] != ';') {
            const std::uint8_t c = b_[i_];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                Fail(Tr("Invalid character reference."));
            // The cap is the first value past Unicode. However many digits follow, the value
            // returns to this cap, so it cannot overflow and is still rejected at the end.
            code = std::min<std::int64_t>(code * (hex ? 16 : 10) + digit, 0x110000);
            ++digits;
            Skip("0");
        }
        if (i_ >= n_)
            Premature();
        // "&#;" has no digits and fails here, as does a code that XML does not allow.
        if (digits == 0 || !IsXmlChar(code))
            Fail(Tr("Invalid character reference."));
        Skip(";");
        return code;
    }

    void EntityDeclaration()
    {
        Skip("<!ENTITY");
        if (!SkipSpace())
            Fail(Tr("Expected white space after ENTITY."));
        bool parameter = false;
        // Parameter entities are checked for their form but not stored, so they cannot be mistaken
        // for a general entity of the same name.
        if (At("%")) {
            Skip("%");
            if (!SkipSpace())
                Fail(Tr("Expected white space after '%'."));
            parameter = true;
        }
        const QByteArray name = Name();
        if (!SkipSpace())
            Fail(Tr("Expected white space after the entity name."));
        XmlEntity entity;
        if (At("SYSTEM") || At("PUBLIC")) {
            ExternalId();
            // Such an entity has no text to measure. It is still stored, so that a reference to it
            // can be told from one to an undeclared name.
            entity.external = true;
            const bool space = SkipSpace();
            if (At("NDATA")) {
                if (!space)
                    Fail(Tr("Expected white space before NDATA."));
                Skip("NDATA");
                if (!SkipSpace())
                    Fail(Tr("Expected white space after NDATA."));
                Name();
            }
        } else {
            EntityValue(entity.text);
        }
        SkipSpace();
        Expect(">", "Expected '>' at the end of the entity declaration.");
        // The first declaration of a name binds.
        if (!parameter)
            entities_.emplace(name, std::move(entity));
    }

    // Numeric references are replaced while the declaration is read, but references to entities
    // stay as text until they are used. "&#38;#60;" is therefore stored as "&#60;", and Expansion
    // deals with the rest.
    void EntityValue(QByteArray& text)
    {
        const std::uint8_t quote = i_ < n_ ? b_[i_] : 0;
        if (quote != '"' && quote != '\'') {
            if (i_ >= n_)
                Premature();
            Fail(Tr("Expected ''' or '\"', but got '%1'.").arg(Shown(Peek())));
        }
        Skip("'");
        for (;;) {
            if (i_ >= n_)
                Premature();
            const std::uint8_t c = b_[i_];
            if (c == quote) {
                Skip("'");
                return;
            }
            if (c == '%')
                Fail(Tr("A parameter entity reference inside a declaration of the internal subset."));
            if (c == '&') {
                Skip("&");
                if (At("#")) {
                    text += Utf8OfCodePoint(std::uint32_t(CharacterReference()));
                } else {
                    // Only the form is checked. The named entity may be declared further down, so
                    // it is looked up at its first use.
                    const QByteArray name = Name();
                    Expect(";", "Expected ';' after an entity name.");
                    text += '&' + name + ';';
                }
                continue;
            }
            const std::int64_t start = i_;
            NextChar();
            text.append(reinterpret_cast<const char*>(b_ + start), int(i_ - start));
        }
    }

    // The bytes one reference to the entity expands to, its text checked on
    // first use.
    std::int64_t Expansion(const QByteArray& name, XmlEntity& entity)
    {
        // Each entity is measured once and its length kept, negative until then. Further
        // references cost only a lookup, however deeply the entities are nested.
        if (entity.expandedLength >= 0)
            return entity.expandedLength;
        // The flag is set while the entity's own text is being walked. If a refers to b and b to
        // a, the walk comes back to a with the flag still set. A fault leaves flags set, but it
        // also ends the run.
        if (entity.checking)
            Fail(Tr("Entity '%1' refers to itself.").arg(QString::fromUtf8(name)));
        entity.checking = true;
        const QByteArray& text = entity.text;
        std::int64_t total = 0;
        for (int j = 0; j < text.size();) {
            const char c = text[j];
            // Catches a '<' written through "&#60;" in the declaration too, since that has already
            // been replaced in the stored text.
            if (c == '<')
                Refuse(Tr("Entity '%1' holds markup, which the reader does not expand").arg(QString::fromUtf8(name)));
            if (c != '&') {
                // The unit is bytes, not characters, matching the bound that the total is held
                // against.
                total = AddSaturating(total, 1);
                ++j;
                continue;
            }
            const int end = text.indexOf(';', j + 1);
            if (end < 0)
                Fail(Tr("Entity '%1' holds an '&' that starts no reference.").arg(QString::fromUtf8(name)));
            const QByteArray body = text.mid(j + 1, end - j - 1);
            j = end + 1;
            if (body.startsWith('#')) {
                // Written as "&#38;#...;" in the declaration: a character
                // reference of the replacement text.
                bool ok = false;
                const uint code = body.startsWith("#x") ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
                if (!ok || !IsXmlChar(code))
                    Fail(Tr("Invalid character reference in entity '%1'.").arg(QString::fromUtf8(name)));
                total += Utf8OfCodePoint(code).size();
                continue;
            }
            if (IsPredefined(body)) {
                // Each of the five stands for a character of one byte.
                ++total;
                continue;
            }
            // Lengths are added up without building the expanded text. If a holds 4 bytes, b is
            // "&a;&a;" and c is "&b;&b;", then b counts 8 and c counts 16.
            total = AddSaturating(total, Use(body, Place::Content));
        }
        entity.checking = false;
        entity.expandedLength = total;
        return total;
    }

    // A reference to a general entity; the bytes it expands to.
    std::int64_t Use(const QByteArray& name, Place place)
    {
        const auto found = entities_.find(name);
        if (found == entities_.end())
            Fail(Tr("Entity '%1' not declared.").arg(QString::fromUtf8(name)));
        if (found->second.external) {
            if (place == Place::Attribute)
                Fail(Tr("External entity '%1' referenced in an attribute value.").arg(QString::fromUtf8(name)));
            Refuse(Tr("External entity '%1' is not read").arg(QString::fromUtf8(name)));
        }
        return Expansion(name, found->second);
    }

    void Reference(Place place)
    {
        // Remembered before the '&' is passed, so that a problem inside the entity is reported
        // where the document refers to it.
        const std::int64_t line = line_, column = column_;
        Skip("&");
        if (At("#")) {
            // A numeric reference stands for a single character and is not added to the expansion
            // total.
            CharacterReference();
            return;
        }
        const QByteArray name = Name();
        Expect(";", "Expected ';' after an entity name.");
        if (IsPredefined(name))
            return;
        std::int64_t length = 0;
        try {
            length = Use(name, place);
        } catch (const Fault&) {
            // Said at the reference's '&'.
            line_ = line;
            column_ = column;
            // Rethrows the same fault, so a refusal stays a refusal.
            throw;
        }
        // The sum runs over the whole document, so many references to a small entity reach the
        // bound just as one to a large entity does.
        expanded_ = AddSaturating(expanded_, length);
        if (expanded_ > bound_) {
            line_ = line;
            column_ = column;
            Refuse(Tr("Entity references expand to more than %1 bytes, the bound for a file of %2 bytes")
                       .arg(bound_)
                       .arg(n_));
        }
    }

    // A start tag, "<" at the cursor; true for an empty-element tag.
    bool StartTag(QByteArray& name)
    {
        Skip("<");
        name = Name();
        // One set serves all tags and is emptied for each, as names must be unique only within a
        // tag.
        attributes_.clear();
        for (;;) {
            const bool space = SkipSpace();
            if (At("/>")) {
                Skip("/>");
                return true;
            }
            if (At(">")) {
                Skip(">");
                return false;
            }
            if (i_ >= n_)
                Premature();
            // White space is needed before an attribute but not before '>' or '/>', which is why
            // this test comes after those two.
            if (!space)
                Fail(Tr("Expected white space, '>' or '/>', but got '%1'.").arg(Shown(Peek())));
            const QByteArray attribute = Name();
            if (attributes_.contains(attribute))
                Fail(Tr("Attribute '%1' redefined.").arg(QString::fromUtf8(attribute)));
            attributes_.insert(attribute);
            SkipSpace();
            if (!At("=")) {
                if (i_ >= n_)
                    Premature();
                Fail(Tr("Expected '=' after an attribute name, but got '%1'.").arg(Shown(Peek())));
            }
            Skip("=");
            SkipSpace();
            const std::uint8_t quote = i_ < n_ ? b_[i_] : 0;
            if (quote != '"' && quote != '\'') {
                if (i_ >= n_)
                    Premature();
                Fail(Tr("Expected ''' or '\"', but got '%1'.").arg(Shown(Peek())));
            }
            Skip("'");
            for (;;) {
                if (i_ >= n_)
                    Premature();
                const std::uint8_t c = b_[i_];
                // Only the kind of quote that opened the value closes it; the other kind is
                // ordinary data.
                if (c == quote) {
                    Skip("'");
                    break;
                }
                if (c == '<')
                    Fail(Tr("'<' in an attribute value."));
                if (c == '&') {
                    Reference(Place::Attribute);
                } else if (c >= 0x20 && c < 0x7F) {
                    // Printable ASCII, most of a long value (embedded
                    // pictures): no decoding needed.
                    ++i_;
                    ++column_;
                } else {
                    // Line breaks, control characters and non-ASCII text come this way, to be
                    // decoded, checked and counted in lines.
                    NextChar();
                }
            }
        }
    }

    // Stops in front of '<' or '&' without consuming it and leaves it to the loop in Element().
    // That loop calls this only on another character, so each call moves the cursor or fails.
    void CharacterData()
    {
        while (i_ < n_) {
            const std::uint8_t c = b_[i_];
            if (c == '<' || c == '&')
                return;
            if (c == ']' && At("]]>"))
                Fail(Tr("Sequence ']]>' not allowed in content."));
            if (c >= 0x20 && c < 0x7F) {
                ++i_;
                ++column_;
            } else {
                NextChar();
            }
        }
    }

    // The root element and everything in it, without recursion.
    void Element()
    {
        // The names of the elements not yet closed, innermost last. Deep nesting thus grows this
        // list and not the call stack. An empty-element root leaves it empty, and the loop is
        // never entered.
        std::vector<QByteArray> open;
        QByteArray name;
        if (!StartTag(name))
            open.push_back(name);
        while (!open.empty()) {
            if (i_ >= n_)
                Premature();
            const std::uint8_t c = b_[i_];
            if (c == '&') {
                Reference(Place::Content);
            } else if (c != '<') {
                CharacterData();
            } else if (At("</")) {
                Skip("</");
                const QByteArray end = Name();
                // Tags must close in reverse order of opening, so only the innermost name is
                // compared.
                if (end != open.back())
                    Fail(Tr("Opening and ending tag mismatch."));
                SkipSpace();
                Expect(">", "Expected '>' at the end of an end tag.");
                // Closing the root empties the list and ends the loop. What follows is up to
                // Document().
                open.pop_back();
            } else if (At("<!--")) {
                Comment();
            } else if (At("<![CDATA[")) {
                CData();
            } else if (At("<?")) {
                Instruction();
            } else if (NameStartsAt(i_ + 1)) {
                if (!StartTag(name))
                    open.push_back(name);
            } else {
                // Steps past the '<' so that the message shows the character after it, with its
                // position.
                Skip("<");
                Fail(Tr("Expected a name, but got '%1'.").arg(Shown(Peek())));
            }
        }
    }

    // Points into the caller's text and is not owned.
    const std::uint8_t* b_;
    const std::int64_t n_;
    XmlEntityTable& entities_;
    const std::int64_t bound_;
    std::int64_t expanded_ = 0;
    // A byte offset that stays on the boundary between two characters.
    std::int64_t i_ = 0;
    int peekLength_ = 1;
    std::int64_t line_ = 1;
    std::int64_t column_ = 1;
    QSet<QByteArray> attributes_;
};

} // namespace

// Eight times the size of the text, but at least 1 MiB and at most 64 MiB. A file of 1,000 bytes
// gets 1,048,576, one of 1,000,000 gets 8,000,000, and one of 10,000,000 is held to 67,108,864.
std::int64_t XmlExpansionBound(std::int64_t textBytes)
{
    constexpr std::int64_t kFloor = std::int64_t(1) << 20;
    constexpr std::int64_t kCeiling = std::int64_t(64) << 20;
    return std::clamp(8 * textBytes, kFloor, kCeiling);
}

// The table is emptied first, so entries from an earlier text cannot be used. If the check fails,
// it holds the entities declared up to that point.
QString CheckXmlText(const QByteArray& text, XmlEntityTable& entities)
{
    entities.clear();
    return Checker(text, entities).Run();
}

// The code must be a valid character, which the calls here make sure of through IsXmlChar. The
// result is one to four bytes long: 0xE9 gives C3 A9.
QByteArray Utf8OfCodePoint(std::uint32_t code)
{
    const char32_t one[1] = {char32_t(code)};
    return QString::fromUcs4(one, 1).toUtf8();
}

} // namespace Ilvex::Document::FileFormat
