#pragma once

// The style sheets of "style" elements: a small tokenizer and rule reader
// that understands selectors of single words (a type or "*" with classes
// and ids), declaration blocks, comma-separated values and "!important".
// Comments are white space. A selector with a combinator (white space, '>',
// '+', '~'), an attribute part or a pseudo-class is not read: its rule is
// dropped rather than split into words that would match too much, the other
// selectors of its list stay, and the reader counts it so the load can say
// so. At-rules are passed over whole: "@import" is listed as a linked sheet
// not read, the rules inside "@media" and the other block at-rules are not
// applied, as SVG renderers leave them. Any other byte that cannot begin a
// word ends the sheet quietly.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVariant>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class DataSource;
class SvgFileStruct;

struct StyleRule {
    // One selector word as written: "rect", ".cls", "#logo", "*".
    QByteArray selector;
    QList<QPair<QByteArray, QByteArray>> declarations;
    // Declarations marked "!important": over every other rule's, the style
    // attribute's included.
    bool important = false;
};

struct StyleTokenizer {
    enum Kind : std::int32_t { End = 0, Open = 1, Close = 2, Semicolon = 3, Colon = 4, Comma = 5, Word = 7,
                               Combinator = 8 };
    enum State : std::int32_t { Selectors = 1, Property = 2, Value = 3 };

    explicit StyleTokenizer(DataSource& source) : source(source) {}

    DataSource& source;
    QByteArray text;
    std::int32_t kind = End;
    std::int32_t state = Selectors;
    // Bytes read ahead by the comment test.
    QByteArray pushback;
    // Rules dropped for a selector this reader does not match.
    int droppedSelectors = 0;
    // The sheets "@import" names.
    QList<QByteArray> imports;
};

// A declaration value without its "!important" (in any case, blanks
// allowed after the '!'); *important says whether it had one.
QByteArray WithoutImportant(const QByteArray& value, bool* important);

std::int32_t NextStyleToken(StyleTokenizer& tokenizer);
// Whether the byte ends a word in the tokenizer's current state.
bool IsStyleDelimiter(const StyleTokenizer& tokenizer, char byte);
QList<StyleRule> ReadStyleRules(StyleTokenizer& tokenizer);
// Appends the sheet's rules; "Read error!" when the value cannot be opened.
void ParseStyleSheet(SvgFileStruct& context, const QVariant& value, QList<StyleRule>& rules);

} // namespace Ilvex::Document::FileFormat
