#pragma once

// The style sheets of "style" elements: a small tokenizer and rule reader
// that understands selectors of single words, declaration blocks and
// comma-separated values, and nothing more. Comments are white space. A
// selector with a combinator (white space, '>', '+', '~') or an attribute
// part matches nothing here, so its rule is dropped rather than split into
// words that would match too much; the other selectors of its list stay.
// Any other byte that cannot begin a word ends the sheet quietly.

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
};

std::int32_t NextStyleToken(StyleTokenizer& tokenizer);
// Whether the byte ends a word in the tokenizer's current state.
bool IsStyleDelimiter(const StyleTokenizer& tokenizer, char byte);
QList<StyleRule> ReadStyleRules(StyleTokenizer& tokenizer);
// Appends the sheet's rules; "Read error!" when the value cannot be opened.
void ParseStyleSheet(SvgFileStruct& context, const QVariant& value, QList<StyleRule>& rules);

} // namespace Ilvex::Document::FileFormat
