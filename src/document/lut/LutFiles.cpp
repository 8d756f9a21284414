/*
 * Chooses a LUT format by file suffix and supplies the text handling for reading and writing such
 * files. Reading passes through a suffix check to the format's reader; writing goes to a
 * SafeSaveFile that is committed only after the format writer succeeds. The helpers below split
 * lines into tokens, recognize header comments and parse numbers independently of the locale. The
 * header and editor block writers produce comment lines that RecognizeHeaderComment and
 * EditorBlockReader can take apart again, so a change on one side must be matched on the other.
 */
#include "document/lut/LutFiles.h"

#include "document/lut/LutFileSupport.h"
#include "kernel/SafeSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstring>

namespace Ilvex::Document {

namespace {

// Shared by EditorBlockReader and WriteEditorBlock; changing it would make blocks in existing
// files unrecognizable.
const QString kEditorMarkerKey = QStringLiteral("Lumenweaver_Preset3D");

// Everything outside this set separates tokens, including commas, '#' and all non-ASCII bytes.
// Explicit ranges keep the test independent of the locale.
bool isTokenByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.' || c == '_';
}

} // namespace

QString LutReadFailureMessage(int line)
{
    if (line > 0)
        return QCoreApplication::translate("DocumentFilters", "Error parsing file, line: %1").arg(line);
    return QCoreApplication::translate("DocumentFilters", "Error parsing file");
}

namespace {

enum class LutSuffix { None, Cube, ThreeDl };

LutSuffix SuffixOf(const QString& path)
{
    // Only the part after the last dot counts, so "a.cube.3dl" is a .3dl file.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("cube"), Qt::CaseInsensitive) == 0)
        return LutSuffix::Cube;
    if (suffix.compare(QLatin1String("3dl"), Qt::CaseInsensitive) == 0)
        return LutSuffix::ThreeDl;
    return LutSuffix::None;
}

} // namespace

LutReadResult ReadLutFile(QIODevice& device, const QString& path, Lut3DParams& record)
{
    switch (SuffixOf(path)) {
    case LutSuffix::Cube:
        return ReadCubeFile(device, record);
    case LutSuffix::ThreeDl:
        return Read3dlFile(device, record);
    case LutSuffix::None:
        break;
    }
    return {};
}

LutReadResult ReadLutFileAt(const QString& path, Lut3DParams& record)
{
    // Checked before opening, so a file with another suffix is never touched.
    if (SuffixOf(path) == LutSuffix::None)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LutReadResult r;
        r.attempted = true;
        return r;
    }
    return ReadLutFile(file, path, record);
}

bool WriteLutFile(const Lut3DParams& record, const QString& path, QString* why)
{
    const bool cube = path.endsWith(QLatin1String(".cube"), Qt::CaseInsensitive);
    const bool threeDl = path.endsWith(QLatin1String(".3dl"), Qt::CaseInsensitive);
    // Any other ending writes nothing: committing an empty file would
    // replace whatever lay there.
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!cube && !threeDl)
        return fail(QStringLiteral("a LUT file is written only as .cube or .3dl"));
    SafeSaveFile file(path);
    if (!file.open())
        return fail(file.Reason());
    if (!(cube ? WriteCubeFile(file, record) : Write3dlFile(file, record))) {
        // The cause is fetched while the save is still open, before cancelWriting abandons it.
        const QString cause = file.RefusalCauseOr(QStringLiteral("the format does not hold this LUT"));
        file.cancelWriting();
        return fail(cause);
    }
    // fail returns false, so a refused commit both records its reason and gives the right result.
    return file.commit() || fail(file.Reason());
}

// Separators are skipped only while the token is empty, so an empty result means the line is used
// up. The text TITLE "My LUT" gives TITLE, then "My LUT" with its quotes, then an empty token. A
// quote that is never closed takes the rest of the line.
QByteArray NextLutToken(LutLineCursor& cursor)
{
    QByteArray token;
    bool quoted = false;
    while (cursor.p < cursor.end) {
        const char c = *cursor.p;
        if (quoted) {
            token += c;
            ++cursor.p;
            if (c == '"')
                return token;
            continue;
        }
        // A quote directly after other characters ends that token instead; the next call then
        // opens the quoted string.
        if (c == '"' && token.isEmpty()) {
            quoted = true;
            token += c;
            ++cursor.p;
            continue;
        }
        if (isTokenByte(c)) {
            token += c;
            ++cursor.p;
            continue;
        }
        if (!token.isEmpty())
            return token; // the separator stays for the next call
        ++cursor.p;
    }
    return token;
}

bool MatchCommentKey(QStringView line, QStringView key, QString& field)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i].isSpace() || line[i] == QLatin1Char('#')))
        ++i;
    const QStringView rest = line.mid(i);
    // At least one character must follow the key, so a bare "#Title" does not match.
    if (rest.isEmpty() || key.size() >= rest.size())
        return false;
    if (rest.left(key.size()).compare(key, Qt::CaseInsensitive) != 0)
        return false;
    // For "# Title:  Warm   Sky" this leaves ": Warm Sky", and the loop below drops the colon and
    // space. The field is assigned only when something remains.
    QString value = rest.mid(key.size()).toString().simplified();
    int start = 0;
    while (start < value.size() && (value[start] == QLatin1Char(':') || value[start] == QLatin1Char(' ')))
        ++start;
    value = value.mid(start);
    if (value.isEmpty())
        return false;
    field = value;
    return true;
}

bool MatchCommentKey(const QByteArray& line, QStringView key, QString& field)
{
    // Latin-1 keeps every byte one character, so 0x85 and 0xA0 are the
    // white space the byte form skips.
    return MatchCommentKey(QStringView(QString::fromLatin1(line)), key, field);
}

bool WriteLutLine(QIODevice& out, const QString& line)
{
    return WriteLutLine(out, line.toUtf8());
}

bool WriteLutLine(QIODevice& out, const QByteArray& line)
{
    QByteArray bytes = line;
    bytes += '\n';
    return out.write(bytes) == bytes.size();
}

namespace LutFileDetail {

LineReader::LineReader(QIODevice& device, int maxBytes)
    : device_(device)
{
    buffer_.resize(maxBytes);
}

bool LineReader::next(QByteArray& line)
{
    // readLine keeps one byte of the buffer for its terminating zero, so a longer physical line
    // arrives in pieces and each piece raises the line number.
    const qint64 n = device_.readLine(buffer_.data(), buffer_.size());
    if (n < 0)
        return false;
    ++number_;
    qint64 len = n;
    while (len > 0 && (buffer_[int(len - 1)] == '\n' || buffer_[int(len - 1)] == '\r'))
        --len;
    // A deep copy, because the next call overwrites the buffer.
    line = QByteArray(buffer_.constData(), int(len));
    return true;
}

bool IsCommentLine(const QByteArray& line)
{
    for (char c : line) {
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            continue;
        return c == '#';
    }
    return false;
}

// Expects a line that IsCommentLine accepted, since the first character is dropped unseen. Spaces
// after the '#' stay: "  # Warm " becomes " Warm".
QString CommentText(const QByteArray& line)
{
    const int len = int(::strnlen(line.constData(), std::size_t(line.size())));
    QString text = QString::fromUtf8(line.constData(), len).trimmed();
    return text.mid(1);
}

bool RecognizeHeaderComment(const QString& text, Lut3DParams& record)
{
    static const char* const titleKeys[] = {"Title", "Description"};
    static const char* const copyrightKeys[] = {"Copyright", "(C)"};
    // Longer keys stand before their own prefixes. Were "Created" tried first, "Created by:
    // Studio" would store "by: Studio".
    static const char* const creatorKeys[] = {"Created by", "Created", "Generated by", "Generate by", "Generated"};
    auto tryKeys = [&](const auto& keys, QString& field) {
        // A filled field is never overwritten; the text then moves on to the next group of keys.
        if (!field.isEmpty())
            return false;
        for (const char* key : keys)
            if (MatchCommentKey(QStringView(text), QStringView(QString::fromLatin1(key)), field))
                return true;
        return false;
    };
    return tryKeys(titleKeys, record.title) || tryKeys(copyrightKeys, record.copyright) ||
           tryKeys(creatorKeys, record.createdBy);
}

// The counter drives three states: -1 looks for the marker, a positive value counts the data lines
// still due, and 0 ignores everything after. A marker without a "Lines" entry leaves the search
// open.
void EditorBlockReader::feed(const QByteArray& commentLine, QByteArray& editorData)
{
    if (remaining_ < 0) {
        QString value;
        if (!MatchCommentKey(commentLine, QStringView(kEditorMarkerKey), value))
            return;
        const QStringList parts = value.split(QLatin1Char(','));
        for (const QString& part : parts) {
            const QStringList pieces = part.split(QLatin1Char('='));
            if (pieces.size() != 2)
                continue;
            const QString name = pieces[0].trimmed();
            if (name.compare(QLatin1String("Lines"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const int count = pieces[1].trimmed().toInt(&ok);
                // An unreadable or non-positive count ends the block at once, so no later comment
                // is taken for data.
                remaining_ = ok && count > 0 ? count : 0;
            }
            // "Format" is accepted and its value not looked at.
        }
        return;
    }
    if (remaining_ == 0)
        return;
    // Trimming comes first, and then one '#' is removed from each end. The closing '#' shields
    // spaces at the end of a data piece from the trim; data that itself ends in '#' loses only the
    // added one.
    QByteArray piece = commentLine.trimmed().mid(1);
    if (piece.endsWith('#'))
        piece.chop(1);
    editorData += piece;
    --remaining_;
}

bool ParseLutNumber(const QByteArray& token, double& value)
{
    if (token.isEmpty())
        return false;
    // from_chars would also accept words such as "inf" and "nan"; this filter refuses them
    // beforehand.
    for (char c : token)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    const char* first = token.constData();
    // from_chars does not take a leading plus sign, so it is stepped over.
    const char* last = first + token.size();
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // The whole token must be used: "1.5-2" stops at the minus and is refused, as is 1e999 for its
    // range. The output value is untouched on failure.
    if (ec != std::errc() || ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseLutInteger(const QByteArray& token, std::int64_t& value)
{
    if (token.isEmpty())
        return false;
    const char* first = token.constData();
    const char* last = first + token.size();
    if (*first == '+')
        ++first;
    std::int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v, 10);
    // "12.0" is refused, because parsing stops at the dot.
    if (ec != std::errc() || ptr != last || ptr == first)
        return false;
    value = v;
    return true;
}

QString Simplified(const QString& text)
{
    return text.simplified();
}

namespace {

// The length of the longest prefix of at most limit bytes that does not end
// inside a UTF-8 sequence.
int utf8Boundary(const QByteArray& bytes, int limit)
{
    // The byte at limit must exist, so callers pass more than limit bytes. If a two-byte character
    // occupies bytes 248 and 249, a limit of 249 moves back to 248.
    int cut = limit;
    while (cut > 0 && (std::uint8_t(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    // Never 0 for a positive limit, which keeps the caller's cutting loop moving forward.
    return cut > 0 ? cut : limit;
}

} // namespace

bool WriteHeaderComments(QIODevice& out, const Lut3DParams& record, bool withTitle, bool cutComments, bool& wrote)
{
    wrote = false;
    auto line = [&](const char* prefix, const QString& text) {
        const QString s = Simplified(text);
        if (s.isEmpty())
            return true;
        wrote = true;
        return WriteLutLine(out, QString::fromLatin1(prefix) + s);
    };
    if (withTitle && !line("#Title: ", record.title))
        return false;
    for (const QString& comment : record.comments) {
        const QString s = Simplified(comment);
        if (s.isEmpty())
            continue;
        wrote = true;
        QByteArray rest = s.toUtf8();
        if (cutComments) {
            constexpr int kLimit = 249;
            while (rest.size() > kLimit) {
                // The search starts at index 249, so a space just behind a full piece still
                // counts. With spaces at 240 and 260, the first line takes bytes 0 to 239 and the
                // rest starts at 241, the space itself being dropped.
                const int space = rest.lastIndexOf(' ', kLimit);
                const int cut = space >= 0 ? space : utf8Boundary(rest, kLimit);
                if (!WriteLutLine(out, QByteArray("#") + rest.left(cut)))
                    return false;
                rest = rest.mid(space >= 0 ? cut + 1 : cut);
            }
        }
        if (!WriteLutLine(out, QByteArray("#") + rest))
            return false;
    }
    return line("#Copyright: ", record.copyright) && line("#Created by: ", record.createdBy);
}

bool WriteEditorBlock(QIODevice& out, const QByteArray& editorData)
{
    if (editorData.isEmpty())
        return true;
    // Rounds up to pieces of 80 bytes: 200 bytes give 279 / 80 = 3 lines, holding 80, 80 and 40.
    const int lines = int((qint64(editorData.size()) + 79) / 80);
    if (!WriteLutLine(out, QByteArray()) ||
        !WriteLutLine(out, QStringLiteral("#%1: %2 = %3, %4 = %5")
                               .arg(kEditorMarkerKey, QStringLiteral("Format"), QStringLiteral("JSON"),
                                    QStringLiteral("Lines"))
                               .arg(lines)))
        return false;
    for (int i = 0; i < lines; ++i)
        if (!WriteLutLine(out, QByteArray("#") + editorData.mid(i * 80, 80) + '#'))
            return false;
    return true;
}

} // namespace LutFileDetail

} // namespace Ilvex::Document
