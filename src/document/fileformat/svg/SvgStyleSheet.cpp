#include "document/fileformat/svg/SvgStyleSheet.h"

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
        return !(c == '-' || c == '.' || c == '_' || c == '#' || c == ':' || c == '@' || c == '*');
    case StyleTokenizer::Property:
        return !(c == '-' || c == '_');
    default:
        return !(c == '-' || c == '.' || c == '_' || c == '#' || c == ':' || c == '/' || c == '"' || c == '\'' ||
                 c == '(' || c == ')' || c == '%' || c == '+' || IsSpace(c));
    }
}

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
    if (t.state == StyleTokenizer::Selectors && (c == '>' || c == '+' || c == '~' || c == '[')) {
        if (c == '[')
            while (GetByte(t, &c) && c != ']') {
            }
        return t.kind = StyleTokenizer::Combinator;
    }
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

    auto closeDeclaration = [&] {
        if (!name.isEmpty() && !value.isEmpty())
            declarations.append({name, value});
        name.clear();
        value.clear();
    };
    auto closeBlock = [&] {
        if (!declarations.isEmpty())
            for (const SelectorGroup& group : selectors)
                if (!group.unusable && !group.word.isEmpty())
                    rules.append(StyleRule{group.word, declarations});
        selectors.clear();
        declarations.clear();
    };
    auto group = [&]() -> SelectorGroup& {
        if (selectors.isEmpty())
            selectors.append(SelectorGroup{});
        return selectors.back();
    };

    for (;;) {
        const std::int32_t kind = NextStyleToken(t);
        if (kind == StyleTokenizer::End)
            return rules;
        switch (t.state) {
        case StyleTokenizer::Selectors:
            if (kind == StyleTokenizer::Word) {
                SelectorGroup& current = group();
                // A second word without a comma is a descendant selector.
                if (!current.word.isEmpty())
                    current.unusable = true;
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
}

} // namespace Ilvex::Document::FileFormat
