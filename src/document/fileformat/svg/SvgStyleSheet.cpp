/*
 * Reads style sheet bytes into a flat list of rules, each one selector word with its declarations.
 * ParseStyleSheet opens the source and runs ReadStyleRules, a loop that takes one token at a time
 * from NextStyleToken, which gets its bytes through GetByte with the comments already gone. Reader
 * and tokenizer share the state field: the reader moves it on, the tokenizer uses it to decide
 * which bytes end a word, so it has to be set before the next token is asked for. What was left
 * out gathers in the tokenizer and is reported at the end.
 */
#include "document/fileformat/svg/SvgStyleSheet.h"

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgValues.h"

#include <memory>

namespace Ilvex::Document::FileFormat {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool IsAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Bytes put back are read first, last in first out, so two of them have to go back in reverse
// order: returning "/a" pushes 'a', then '/'.
bool RawGet(StyleTokenizer& t, char* c)
{
    if (!t.pushback.isEmpty()) {
        *c = t.pushback.back();
        t.pushback.chop(1);
        return true;
    }
    return t.source.GetChar(c);
}

// The next byte with every comment read as one blank.
bool GetByte(StyleTokenizer& t, char* c)
{
    if (!RawGet(t, c))
        return false;
    if (*c != '/')
        return true;
    char next = 0;
    if (!RawGet(t, &next))
        return true;
    if (next != '*') {
        t.pushback.append(next);
        return true;
    }
    char previous = 0;
    while (RawGet(t, &next)) {
        if (previous == '*' && next == '/')
            break;
        previous = next;
    }
    *c = ' ';
    return true;
}

void PutBack(StyleTokenizer& t, char c)
{
    t.pushback.append(c);
}

struct SelectorGroup {
    QByteArray word;
    bool unusable = false;
};

} // namespace

bool IsStyleDelimiter(const StyleTokenizer& tokenizer, char c)
{
    if (IsAlnum(c))
        return false;
    switch (tokenizer.state) {
    case StyleTokenizer::Selectors:
        // Keeps "rect.a#b" and "a:hover" as one word each; the ':' stays in so that closeBlock can
        // recognise the pseudo-class.
        return !(c == '-' || c == '.' || c == '_' || c == '#' || c == ':' || c == '@' || c == '*');
    case StyleTokenizer::Property:
        // Here ':' has to end the word, since it parts the property's name from its value.
        return !(c == '-' || c == '_');
    default:
        // A value runs to the end of its declaration.
        return c == ';' || c == '{' || c == '}' || c == ',';
    }
}

// Only what follows the last '!' is tested. "red ! IMPORTANT" gives "red" and true, "red !x" comes
// back whole with false, and a lone "!important" gives an empty value, which closeDeclaration
// drops.
QByteArray WithoutImportant(const QByteArray& value, bool* important)
{
    *important = false;
    const int bang = value.lastIndexOf('!');
    if (bang < 0 || value.mid(bang + 1).trimmed().toLower() != "important")
        return value;
    *important = true;
    return value.left(bang).trimmed();
}

namespace {

// An at-rule after its '@': a statement to its ';', or a prelude and its
// block with everything nested in it. Quotes and parentheses are passed
// over whole. "@import" records the sheet it names.
void SkipAtRule(StyleTokenizer& t)
{
    QByteArray prelude;
    // Open braces so far: "media print{a{b:c}}" counts 1, 2, 1, 0 and stops at the last '}'. A ';'
    // ends the rule only at depth 0, so those inside a block are passed over.
    int depth = 0;
    char quote = 0;
    char c = 0;
    bool block = false;
    while (GetByte(t, &c)) {
        // Between quotes only the matching mark counts, so a ';' or brace in a sheet's name ends
        // nothing. Both marks stay in the prelude and are stripped at the end.
        if (quote) {
            if (c == quote)
                quote = 0;
            if (!block)
                prelude.append(c);
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            block = true;
            ++depth;
        } else if (c == '}') {
            if (--depth <= 0)
                break;
        } else if (c == ';' && depth == 0) {
            break;
        }
        if (!block)
            prelude.append(c);
    }
    prelude = prelude.simplified();
    if (!prelude.startsWith("import"))
        return;
    // @import url("a.css") media; @import 'a.css';
    QByteArray name = prelude.mid(6).trimmed();
    // For url("a.css") media the ')' is at index 11, so mid(4, 7) is the quoted name and the
    // medium falls away.
    if (name.startsWith("url(")) {
        const int close = name.indexOf(')');
        name = name.mid(4, close < 0 ? -1 : close - 4).trimmed();
    } else if (!name.isEmpty() && (name[0] == '"' || name[0] == '\'')) {
        const int close = name.indexOf(name[0], 1);
        name = name.mid(0, close < 0 ? -1 : close + 1);
    } else {
        name = name.left(name.indexOf(' '));
    }
    if (name.size() >= 2 && (name[0] == '"' || name[0] == '\'') && name.endsWith(name[0]))
        name = name.mid(1, name.size() - 2);
    t.imports.append(name);
}

} // namespace

std::int32_t NextStyleToken(StyleTokenizer& t)
{
    t.text.clear();
    char c = 0;
    do {
        if (!GetByte(t, &c))
            return t.kind = StyleTokenizer::End;
    } while (IsSpace(c));
    switch (c) {
    case '{':
        return t.kind = StyleTokenizer::Open;
    case '}':
        return t.kind = StyleTokenizer::Close;
    case ';':
        return t.kind = StyleTokenizer::Semicolon;
    case ':':
        return t.kind = StyleTokenizer::Colon;
    case ',':
        return t.kind = StyleTokenizer::Comma;
    default:
        break;
    }
    if (t.state == StyleTokenizer::Selectors && c == '@') {
        // The at-rule gives no token of its own; the caller gets the one that follows it.
        SkipAtRule(t);
        return NextStyleToken(t);
    }
    if (t.state == StyleTokenizer::Selectors && (c == '>' || c == '+' || c == '~' || c == '[')) {
        if (c == '[')
            while (GetByte(t, &c) && c != ']') {
            }
        return t.kind = StyleTokenizer::Combinator;
    }
    // Sends the first byte through the same delimiter test as the rest. If it is a delimiter
    // itself, the text stays empty and the result is End.
    PutBack(t, c);
    while (GetByte(t, &c)) {
        if (IsStyleDelimiter(t, c)) {
            PutBack(t, c);
            break;
        }
        t.text.append(c);
    }
    return t.kind = t.text.isEmpty() ? StyleTokenizer::End : StyleTokenizer::Word;
}

QList<StyleRule> ReadStyleRules(StyleTokenizer& t)
{
    QList<StyleRule> rules;
    QList<SelectorGroup> selectors;
    QList<QPair<QByteArray, QByteArray>> declarations;
    QByteArray name, value;
    t.state = StyleTokenizer::Selectors;

    QList<QPair<QByteArray, QByteArray>> important;
    // Runs at ';' and at '}', so a last declaration without its ';' counts too. One that lacks a
    // name or a value is dropped, and both are cleared for the next.
    auto closeDeclaration = [&] {
        bool marked = false;
        const QByteArray plain = WithoutImportant(value, &marked);
        if (!name.isEmpty() && !plain.isEmpty())
            (marked ? important : declarations).append({name, plain});
        name.clear();
        value.clear();
    };
    // Each selector of the list gets its own rules, ordinary and important declarations apart:
    // "rect,.a{fill:red;stroke:blue!important}" gives four.
    auto closeBlock = [&] {
        for (const SelectorGroup& group : selectors) {
            if (group.word.isEmpty() || (declarations.isEmpty() && important.isEmpty()))
                continue;
            // Pseudo-classes and pseudo-elements are not matched here.
            if (group.unusable || group.word.contains(':')) {
                ++t.droppedSelectors;
                continue;
            }
            if (!declarations.isEmpty())
                rules.append(StyleRule{group.word, declarations, false});
            if (!important.isEmpty())
                rules.append(StyleRule{group.word, important, true});
        }
        selectors.clear();
        declarations.clear();
        important.clear();
    };
    auto group = [&]() -> SelectorGroup& {
        if (selectors.isEmpty())
            selectors.append(SelectorGroup{});
        return selectors.back();
    };

    for (;;) {
        const std::int32_t kind = NextStyleToken(t);
        // Rules are filed at '}' only, so a block still open here adds none.
        if (kind == StyleTokenizer::End)
            return rules;
        switch (t.state) {
        case StyleTokenizer::Selectors:
            if (kind == StyleTokenizer::Word) {
                SelectorGroup& current = group();
                // A second word without a comma is a descendant selector.
                if (!current.word.isEmpty())
                    current.unusable = true;
                // Joined even when unusable: closeBlock skips empty words before it counts the
                // dropped ones.
                current.word += t.text;
            } else if (kind == StyleTokenizer::Combinator) {
                group().unusable = true;
            } else if (kind == StyleTokenizer::Comma) {
                selectors.append(SelectorGroup{});
            } else if (kind == StyleTokenizer::Open) {
                t.state = StyleTokenizer::Property;
            }
            break;
        case StyleTokenizer::Property:
            if (kind == StyleTokenizer::Word) {
                name = t.text;
            } else if (kind == StyleTokenizer::Colon) {
                t.state = StyleTokenizer::Value;
            } else if (kind == StyleTokenizer::Semicolon) {
                closeDeclaration();
            } else if (kind == StyleTokenizer::Close) {
                closeDeclaration();
                closeBlock();
                t.state = StyleTokenizer::Selectors;
            }
            break;
        default:
            if (kind == StyleTokenizer::Word) {
                // Value words end at commas and Comma tokens are ignored here, so the comma is put
                // back: "rgb(1, 2, 3)" arrives as three words and becomes "rgb(1,2,3)".
                if (!value.isEmpty())
                    value += ',';
                value += t.text.simplified();
            } else if (kind == StyleTokenizer::Semicolon) {
                closeDeclaration();
                t.state = StyleTokenizer::Property;
            } else if (kind == StyleTokenizer::Close) {
                closeDeclaration();
                closeBlock();
                t.state = StyleTokenizer::Selectors;
            }
            break;
        }
    }
}

void ParseStyleSheet(SvgFileStruct& context, const QVariant& value, QList<StyleRule>& rules)
{
    const std::unique_ptr<DataSource> source = OpenValueSource(context, value);
    StyleTokenizer tokenizer(*source);
    rules.append(ReadStyleRules(tokenizer));
    for (const QByteArray& name : tokenizer.imports)
        context.LeftOut(QStringLiteral("linked stylesheet %1 not read").arg(QString::fromUtf8(name)));
    // Said once per sheet, however many selectors were dropped.
    if (tokenizer.droppedSelectors > 0)
        context.LeftOut(QStringLiteral("style rules of selectors with combinators, attributes or pseudo-classes "
                                       "not read"));
}

} // namespace Ilvex::Document::FileFormat
