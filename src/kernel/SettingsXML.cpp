/*
 * Loads settings from an XML file into the ordered map and writes them back, turning values into
 * attribute text and text into values. load() walks the elements with a stack of open frames; the
 * names on the stack form the front of each key, and textToValue() decodes the value. sync() goes
 * the other way: it walks the sorted map, opens and closes group elements as the key path changes,
 * and calls valueToText(). A text form added to one of the two converters needs its counterpart in
 * the other. load() clears modified_, and sync() writes nothing while it is false.
 */
#include "kernel/SettingsXML.h"

#include "kernel/Logger.h"
#include "kernel/SafeSave.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLine>
#include <QLoggingCategory>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTime>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <climits>

namespace Ilvex {

namespace {

// Preset and profile-list files are small; anything far larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// Upper bound of the Base64 text of one "@Variant(" value.
constexpr int kMaxVariantText = 16 * 1024 * 1024;

QString& threadLastError()
{
    thread_local QString text;
    return text;
}

void ensureTypesRegistered()
{
    static const bool registered = [] {
        qRegisterMetaType<AdobeEnumerated>("AdobeEnumerated");
        qRegisterMetaType<AdobeUntF>("AdobeUntF");
        return true;
    }();
    (void)registered;
}

// Fixed-point with 6 digits, trailing zeros dropped but one kept after the point.
QString doubleText(double v, int digits)
{
    // 3 becomes "3.000000", is cut to "3." and gets one zero back, giving "3.0"; 2.5 gives "2.5".
    // The point must stay, because readNumber() takes a text without one for an integer.
    QString s = QString::number(v, 'f', digits);
    if (s.contains(QLatin1Char('.'))) {
        int end = s.size();
        while (end > 0 && s.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end > 0 && !s.at(end - 1).isDigit())
            ++end;
        s.truncate(end);
    }
    return s;
}

QString variantText(const QVariant& v)
{
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        // The version must be the one decodeVariant() sets. In the Qt 4.0 format a 4-byte type
        // number is followed directly by the data; from Qt 4.2 on a null flag stands between them.
        out.setVersion(QDataStream::Qt_4_0);
        out << v;
    }
    return QStringLiteral("@Variant(") + QString::fromLatin1(data.toBase64()) + QLatin1Char(')');
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the text can stand in an XML 1.0 attribute (no control characters,
// no unpaired surrogates).
bool isXmlSafe(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            // A high surrogate must be followed by a low one. The pair is then skipped as a whole,
            // since every code point a pair can form lies in 0x10000 to 0x10FFFF, which XML
            // allows.
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
            continue;
        }
        if (c.isLowSurrogate() || !isXmlChar(c.unicode()))
            return false;
    }
    return true;
}

// Whether the text can be written as an attribute name. Names with a colon or
// beginning with "xmlns" are left out: a namespace-aware reader would not see
// them as plain attributes.
bool isAttributeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1String("xmlns")))
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Digits, "-" and "." may not come first. A refused name is not lost: sync() writes "1x"
        // as the key of an entry element.
        const bool ok = i == 0 ? (c.isLetter() || c == QLatin1Char('_'))
                               : (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                                  c == QLatin1Char('.'));
        if (!ok)
            return false;
    }
    return true;
}

// ---- @Variant( values ------------------------------------------------------

template <class T>
QVariant readPlain(QDataStream& in)
{
    T v{};
    in >> v;
    if (in.status() != QDataStream::Ok)
        return QVariant();
    return QVariant::fromValue(v);
}

// A string list read element by element: the stored count is checked against
// the bytes that are left, so a forged count cannot reserve memory.
QVariant readStringList(QDataStream& in, qint64 remainingBytes)
{
    quint32 n = 0;
    in >> n;
    // Each string takes at least the 4 bytes of its length, so 40 remaining bytes hold no more
    // than 10 strings. A count within the bound can still be too high; the status check after each
    // string catches that.
    if (in.status() != QDataStream::Ok || qint64(n) > remainingBytes / 4)
        return QVariant();
    QStringList list;
    for (quint32 i = 0; i < n; ++i) {
        QString s;
        in >> s;
        if (in.status() != QDataStream::Ok)
            return QVariant();
        list.append(s);
    }
    return list;
}

// Values of other files are decoded only for plain value types; lists of
// variants, maps, images and types named by text are refused.
QVariant decodeVariant(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 typeId = 0;
    in >> typeId;
    if (in.status() != QDataStream::Ok)
        return QVariant();
    // The stream format of Qt 4 numbered the extended core types from 128.
    if (typeId == 127)
        return QVariant();
    // Float, for example, is stored as 135 and becomes 38, the number of QMetaType::Float in Qt 5.
    if (typeId >= 128)
        typeId -= 97;
    const qint64 remaining = data.size() - 4;
    switch (typeId) {
    case QMetaType::Bool: return readPlain<bool>(in);
    case QMetaType::Int: return readPlain<qint32>(in);
    case QMetaType::UInt: return readPlain<quint32>(in);
    case QMetaType::LongLong: return readPlain<qint64>(in);
    case QMetaType::ULongLong: return readPlain<quint64>(in);
    case QMetaType::Double: return readPlain<double>(in);
    case QMetaType::Float: return readPlain<float>(in);
    case QMetaType::QChar: return readPlain<QChar>(in);
    case QMetaType::QString: return readPlain<QString>(in);
    case QMetaType::QStringList: return readStringList(in, remaining);
    case QMetaType::QByteArray: return readPlain<QByteArray>(in);
    case QMetaType::QDate: return readPlain<QDate>(in);
    case QMetaType::QTime: return readPlain<QTime>(in);
    case QMetaType::QDateTime: return readPlain<QDateTime>(in);
    case QMetaType::QRect: return readPlain<QRect>(in);
    case QMetaType::QRectF: return readPlain<QRectF>(in);
    case QMetaType::QSize: return readPlain<QSize>(in);
    case QMetaType::QSizeF: return readPlain<QSizeF>(in);
    case QMetaType::QPoint: return readPlain<QPoint>(in);
    case QMetaType::QPointF: return readPlain<QPointF>(in);
    case QMetaType::QLine: return readPlain<QLine>(in);
    case QMetaType::QLineF: return readPlain<QLineF>(in);
    case QMetaType::QColor: return readPlain<QColor>(in);
    default: return QVariant();
    }
}

// ---- typed forms -----------------------------------------------------------

struct TypedForm {
    // Set as soon as a known prefix is found, even if the value proves invalid, so that
    // textToValue() takes the result as final and does not go on to the number tests.
    bool matched = false;
    QVariant value;
};

TypedForm readTypedForm(const QString& text)
{
    // The position in this list is what the switch below tests: 0 is "@Rect(", 4 is "@UntF(" and 5
    // is "@Variant(". A new prefix needs a higher loop count and a case of its own.
    static const QLatin1String prefixes[] = {QLatin1String("@Rect("), QLatin1String("@Size("),
                                             QLatin1String("@Point("), QLatin1String("@Enum("),
                                             QLatin1String("@UntF("), QLatin1String("@Variant(")};
    int which = -1;
    for (int i = 0; i < 6; ++i) {
        if (text.startsWith(prefixes[i])) {
            which = i;
            break;
        }
    }
    if (which < 0)
        return {};
    TypedForm form;
    form.matched = true;
    const int start = prefixes[which].size();
    // This form returns before the fallback at the end: a payload that is too long or cannot be
    // decoded gives an invalid QVariant, not its own text. fromBase64() skips characters outside
    // its alphabet, so the closing parenthesis may stay in its input.
    if (which == 5) {
        if (text.size() > kMaxVariantText)
            return form;
        form.value = decodeVariant(QByteArray::fromBase64(text.mid(start).toLatin1()));
        return form;
    }
    int close = text.indexOf(QLatin1Char(')'), start);
    if (close < 0)
        close = text.size();
    const QStringList parts = text.mid(start, close - start).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    auto num = [&](int i) { return parts.at(i).toInt(); };
    switch (which) {
    case 0:
        if (parts.size() == 4) {
            // QRect keeps the last column and row (x + width - 1): a rectangle
            // whose edge lies beyond the int range is no rectangle.
            const qint64 x = num(0), y = num(1), w = num(2), h = num(3);
            // The sums are taken in 64 bits so that they cannot overflow before the test: x 10 and
            // w 30 give right 39, while x 2147483647 and w 2 give 2147483648, past INT_MAX, and
            // the text stays a string.
            const qint64 right = x + w - 1, bottom = y + h - 1;
            if (right >= INT_MIN && right <= INT_MAX && bottom >= INT_MIN && bottom <= INT_MAX)
                form.value = QRect(QPoint(int(x), int(y)), QPoint(int(right), int(bottom)));
        }
        break;
    case 1:
        if (parts.size() == 2)
            form.value = QSize(num(0), num(1));
        break;
    case 2:
        if (parts.size() == 2)
            form.value = QPoint(num(0), num(1));
        break;
    case 3: {
        if (parts.size() == 2) {
            form.value = QVariant::fromValue(AdobeEnumerated{FourCharCode(parts.at(0)), FourCharCode(parts.at(1))});
            break;
        }
        // Codes padded with blanks ("Rd  ") split into more parts: take the
        // split where both sides are codes of 1 to 4 characters.
        const QString inner = text.mid(start, close - start);
        // For type "Rd  " and value "Enum" the text is "Rd   Enum", 9 characters. The blanks at 2
        // and 3 leave more than 4 characters on the right; the one at 4 leaves exactly "Enum", so
        // it is the separator.
        for (int i = 1; i < inner.size() - 1; ++i) {
            if (inner.at(i) == QLatin1Char(' ') && i <= 4 && inner.size() - i - 1 <= 4 &&
                inner.at(i + 1) != QLatin1Char(' ')) {
                form.value = QVariant::fromValue(
                    AdobeEnumerated{FourCharCode(inner.left(i)), FourCharCode(inner.mid(i + 1))});
                break;
            }
        }
        break;
    }
    case 4: {
        if (parts.size() == 2) {
            form.value = QVariant::fromValue(AdobeUntF{FourCharCode(parts.at(0)), parts.at(1).toDouble()});
            break;
        }
        // A unit padded with blanks: the value is the text after the last blank.
        const QString inner = text.mid(start, close - start);
        const int blank = inner.lastIndexOf(QLatin1Char(' '));
        if (blank >= 1 && blank <= 4 && blank < inner.size() - 1)
            form.value = QVariant::fromValue(AdobeUntF{FourCharCode(inner.left(blank)), inner.mid(blank + 1).toDouble()});
        break;
    }
    }
    if (!form.value.isValid())
        form.value = text; // a wrong number of parts: the whole text is a string
    return form;
}

// A letter, "#", "%" or "_" rules a number out at once, so "1e5" and "12px" stay strings, as do
// "1.2.3" with two points and "3-4-5" with two minus signs. The caller goes by isNumber, not by
// the returned value.
QVariant readNumber(const QString& text, bool& isNumber)
{
    isNumber = false;
    bool digit = false;
    int minus = 0;
    int dots = 0;
    for (const QChar c : text) {
        if (c.isLetter() || c == QLatin1Char('#') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return QVariant();
        if (c.isDigit())
            digit = true;
        else if (c == QLatin1Char('-'))
            ++minus;
        else if (c == QLatin1Char('.'))
            ++dots;
    }
    if (!digit || minus > 1)
        return QVariant();
    bool ok = false;
    if (dots == 0) {
        // The first type that fits is taken: "42" gives an int, "2147483648" a qlonglong and
        // "9223372036854775808" a qulonglong.
        const int i = text.toInt(&ok);
        if (ok) {
            isNumber = true;
            return i;
        }
        // Wide integers stay wide instead of being lost.
        const qlonglong ll = text.toLongLong(&ok);
        if (ok) {
            isNumber = true;
            return ll;
        }
        const qulonglong ull = text.toULongLong(&ok);
        if (ok) {
            isNumber = true;
            return ull;
        }
        return QVariant();
    }
    if (dots == 1) {
        const double d = text.toDouble(&ok);
        if (ok) {
            isNumber = true;
            return d;
        }
    }
    return QVariant();
}

// ---- loading ----------------------------------------------------------------

enum class Kind { Group, Item, Array, AItem, Entry, Neutral };

// One open XML element. Only Group and Array carry a name; marked is set once an item, an entry or
// a marker key inside shows that a group is not empty.
struct Frame {
    Kind kind;
    QString name;
    bool marked = false;
};

// Groups "a" and "b" give "a/b/"; the other kinds add nothing. load() pushes an element after
// storing its key, so the path covers just its parents.
QString pathOf(const QVector<Frame>& stack)
{
    QString path;
    for (const Frame& f : stack) {
        if (f.kind == Kind::Group || f.kind == Kind::Array)
            path += f.name + QLatin1Char('/');
    }
    return path;
}

// Stopping at the first marked frame is enough: a frame is marked together with those around it,
// so the frames below a marked one are marked already.
void markAll(QVector<Frame>& stack)
{
    for (int i = stack.size() - 1; i >= 0 && !stack[i].marked; --i)
        stack[i].marked = true;
}

} // namespace

// The first character goes into the highest byte. A text of fewer than 4 characters is filled up
// with zero bytes, so "AB" gives 0x41420000; a longer one is cut.
quint32 FourCharCode(const QString& text)
{
    const QByteArray bytes = text.left(4).toLatin1();
    quint32 code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (i < bytes.size() ? quint8(bytes.at(i)) : 0u);
    return code;
}

QString FourCharText(quint32 code)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xff);
        // A zero byte is the filling of a short code, so 0x41420000 gives "AB" again. Blanks are
        // kept, which is why readTypedForm() has to cope with codes that hold them.
        if (c == 0)
            break;
        bytes.append(c);
    }
    return QString::fromUtf8(bytes);
}

QString SettingsXML::valueToText(const QVariant& v)
{
    ensureTypesRegistered();
    if (!v.isValid())
        return QStringLiteral("@Invalid()");
    const int type = v.userType();
    QString text;
    switch (type) {
    case QMetaType::QString: {
        text = v.toString();
        // A string that the reader would change (taken for a number, or with
        // characters XML cannot carry) goes in the typed form instead.
        QString escaped = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
        // The string is read back as a trial, and the texts are compared, not the types. "12" is
        // written as it is and returns as an int with the same text; "007" would return as 7, so
        // it goes in the "@Variant(" form.
        if (!isXmlSafe(text) || textToValue(escaped).toString() != text)
            return variantText(v);
        return escaped;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: text = v.toString(); break;
    // No typed form exists for a key sequence: it is stored as its text and does not come back as
    // a QKeySequence.
    case QMetaType::QKeySequence: text = qvariant_cast<QKeySequence>(v).toString(); break;
    case QMetaType::Double: return doubleText(v.toDouble(), 6);
    case QMetaType::Float: return doubleText(double(v.value<float>()), 6);
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        // Width and height of a rectangle read from elsewhere may lie beyond
        // the int range; such a rectangle goes in the "@Variant(" form, which
        // keeps its corners.
        const qint64 w = qint64(r.right()) - r.left() + 1, h = qint64(r.bottom()) - r.top() + 1;
        if (w < INT_MIN || w > INT_MAX || h < INT_MIN || h > INT_MAX)
            return variantText(v);
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(w).arg(h);
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default:
        if (type == qMetaTypeId<AdobeEnumerated>()) {
            const auto e = v.value<AdobeEnumerated>();
            return QStringLiteral("@Enum(%1 %2)").arg(FourCharText(e.type), FourCharText(e.value));
        }
        if (type == qMetaTypeId<AdobeUntF>()) {
            const auto u = v.value<AdobeUntF>();
            return QStringLiteral("@UntF(%1 %2)").arg(FourCharText(u.unit)).arg(u.value, 0, 'f', 1);
        }
        // This test must follow the two types above, whose numbers also lie at or beyond
        // QMetaType::User. Another registered type gives an empty text, which reads back as an
        // empty string.
        if (type >= QMetaType::User)
            return QString();
        return variantText(v);
    }
    if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    return text;
}

// The "@@" test takes off the one "@" that valueToText() puts in front of a string: "@@Rect(1 2)"
// matches no typed prefix and returns as the string "@Rect(1 2)". A text that no test recognises
// is returned as a string.
QVariant SettingsXML::textToValue(const QString& text)
{
    ensureTypesRegistered();
    if (text.isEmpty())
        return QString(QLatin1String(""));
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    if (text.endsWith(QLatin1Char(')'))) {
        TypedForm form = readTypedForm(text);
        if (form.matched)
            return form.value;
    }
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    bool isNumber = false;
    QVariant number = readNumber(text, isNumber);
    if (isNumber)
        return number;
    return text;
}

// The text is kept per thread, so a load on another thread does not replace it. A parse that ends
// well clears it; a file that cannot be opened or is too large is only logged.
QString SettingsXML::lastError()
{
    return threadLastError();
}

SettingsXML::SettingsXML(const QString& path, bool load) : path_(path)
{
    if (load)
        this->load(path);
}

// Changes not yet saved are written here. The call reaches this class's own sync(), since any
// derived part is already gone.
SettingsXML::~SettingsXML()
{
    sync();
}

int SettingsXML::status() const
{
    return status_;
}

// Adds to what the map holds: keys from the file replace equal ones and the others stay. When the
// parse stops at an error, the keys read up to there are kept and status_ stays 1.
void SettingsXML::load(const QString& path)
{
    status_ = 1;
    path_ = path;
    QString openError;

    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            openError = file.errorString();
        } else if (file.size() > kMaxFileSize) {
            openError = QStringLiteral("file too large (%1 bytes)").arg(file.size());
        } else {
            QXmlStreamReader reader(&file);
            QVector<Frame> stack;
            // The number of aitem elements the open array may still take. An array that starts
            // while it is above 0 is refused.
            int arrayCounter = 0;
            const QString nil = SettingsNilValue();
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.hasError())
                    break;
                if (reader.isStartElement()) {
                    const QStringRef tag = reader.name();
                    const QXmlStreamAttributes attrs = reader.attributes();
                    // An element with an unknown name, such as the root, stays Neutral. It is
                    // pushed all the same, so that each end element takes its own frame off the
                    // stack.
                    Frame frame{Kind::Neutral, QString()};
                    if (tag == QLatin1String("group")) {
                        if (attrs.isEmpty()) {
                            // raiseError() puts the reader into its error state, so wrong
                            // structure is reported after the loop just like malformed XML, with
                            // line and column.
                            reader.raiseError(QStringLiteral("Expectied Attributes"));
                            break;
                        }
                        frame.kind = Kind::Group;
                        frame.name = attrs.value(QLatin1String("name")).toString();
                        if (frame.name.isEmpty()) {
                            reader.raiseError(QStringLiteral("Expectied Group Name"));
                            break;
                        }
                    } else if (tag == QLatin1String("item")) {
                        if (attrs.isEmpty()) {
                            reader.raiseError(QStringLiteral("Expectied Attributes"));
                            break;
                        }
                        frame.kind = Kind::Item;
                        const QXmlStreamAttribute& a = attrs.first();
                        entries_[pathOf(stack) + a.name().toString()] = textToValue(a.value().toString());
                    } else if (tag == QLatin1String("array")) {
                        if (attrs.isEmpty()) {
                            reader.raiseError(QStringLiteral("Expectied Attributes"));
                            break;
                        }
                        frame.kind = Kind::Array;
                        frame.name = attrs.value(QLatin1String("name")).toString();
                        if (frame.name.isEmpty()) {
                            reader.raiseError(QStringLiteral("Expectied Array Name"));
                            break;
                        }
                        bool ok = false;
                        const int size = attrs.value(QLatin1String("size")).toInt(&ok);
                        if (!ok || size <= 0 || arrayCounter > 0) {
                            reader.raiseError(QStringLiteral("Invalid Array Size"));
                            break;
                        }
                        arrayCounter = size;
                    } else if (tag == QLatin1String("aitem")) {
                        if (attrs.isEmpty()) {
                            reader.raiseError(QStringLiteral("Expectied Attributes"));
                            break;
                        }
                        // An aitem with idx="0" and x="5" in array "p" stores "p/0/x" as 5. The
                        // idx text is used as it stands, without a check that it is a number.
                        // sync() writes such a key back as nested groups.
                        if (attrs.size() != 2 || arrayCounter <= 0 || attrs.at(0).name() != QLatin1String("idx")) {
                            reader.raiseError(QStringLiteral("Invalid Array item"));
                            break;
                        }
                        --arrayCounter;
                        frame.kind = Kind::AItem;
                        const QXmlStreamAttribute& a = attrs.at(1);
                        entries_[pathOf(stack) + attrs.at(0).value().toString() + QLatin1Char('/') +
                                 a.name().toString()] = textToValue(a.value().toString());
                    } else if (tag == QLatin1String("entry")) {
                        // Keys that cannot be written as group names and
                        // attribute names: the rest of the key as text.
                        if (!attrs.hasAttribute(QLatin1String("key"))) {
                            reader.raiseError(QStringLiteral("Invalid Entry"));
                            break;
                        }
                        frame.kind = Kind::Entry;
                        // The key attribute may hold slashes: "/b" inside group "a" restores
                        // "a//b". A missing value attribute counts as an empty text.
                        entries_[pathOf(stack) + attrs.value(QLatin1String("key")).toString()] =
                            textToValue(attrs.value(QLatin1String("value")).toString());
                    }
                    stack.append(frame);
                } else if (reader.isEndElement() && !stack.isEmpty()) {
                    const Frame frame = stack.takeLast();
                    if (frame.kind == Kind::Item || frame.kind == Kind::Entry) {
                        if (!stack.isEmpty() && stack.last().kind == Kind::Group)
                            markAll(stack);
                    } else if (frame.kind == Kind::Group && !frame.marked) {
                        // A group without items still exists: keep it as its marker key.
                        entries_[pathOf(stack) + frame.name + QLatin1Char('/') + nil] = QString(QLatin1String(""));
                        // The marker counts as content of the outer groups: with an empty "b"
                        // inside "a", "a/b/@{nil}@" is stored and "a" gets no marker of its own.
                        markAll(stack);
                    } else if (frame.kind == Kind::Array) {
                        // An array may hold fewer elements than its size; the
                        // next array starts afresh.
                        arrayCounter = 0;
                    }
                }
            }
            if (!reader.hasError()) {
                status_ = 0;
                threadLastError().clear();
            } else {
                threadLastError() = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                                        .arg(int(reader.error()))
                                        .arg(reader.errorString())
                                        .arg(reader.lineNumber())
                                        .arg(reader.columnNumber());
                openError = threadLastError();
            }
        }
    }
    // A missing file is normal (nothing saved yet) and is not reported.
    if (status_ != 0 && !openError.isEmpty())
        qCWarning(lcLibKernel).noquote() << QStringLiteral("SettingsXML::load(%1): %2").arg(path, openError);
    // This holds after a failed load as well, so neither sync() nor the destructor replaces a file
    // that could not be read until something is changed.
    modified_ = false;
}

void SettingsXML::sync()
{
    syncError_.clear();
    if (!modified_)
        return;
    const QFileInfo info(path_);
    QDir().mkpath(info.absolutePath());

    SafeSaveFile file(path_);
    QString error;
    if (!file.open()) {
        error = file.Reason();
    } else {
        QXmlStreamWriter w(&file);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(4);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("Ilvex"));

        const QString nil = SettingsNilValue();
        QStringList open; // the names of the open group elements
        // The map's order keeps the keys of one group next to each other, so a group element that
        // has been closed need not be opened again.
        for (const auto& [key, value] : entries_) {
            if (!isXmlSafe(key)) {
                qCWarning(lcLibKernel).noquote()
                    << QStringLiteral("SettingsXML::sync(%1): key not stored: %2").arg(path_, key.toHtmlEscaped());
                continue;
            }
            const QStringList c = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
            const int n = c.size();
            // Groups need non-empty names: an empty component ends the groups
            // and the rest of the key goes into one entry element.
            int k = 0;
            // For "a//b" the components are "a", "" and "b", so k stops at 1: group "a" is opened
            // and the entry gets the key "/b".
            while (k < n - 1 && !c.at(k).isEmpty())
                ++k;
            int m = 0;
            // m counts the open groups that this key shares. From "a/b/c" to "a/d/e" it is 1: "b"
            // is closed, "a" stays open and "d" is opened.
            while (m < open.size() && m < k && open.at(m) == c.at(m))
                ++m;
            while (open.size() > m) {
                w.writeEndElement();
                open.removeLast();
            }
            for (int j = m; j < k; ++j) {
                w.writeStartElement(QStringLiteral("group"));
                w.writeAttribute(QStringLiteral("name"), c.at(j));
                open.append(c.at(j));
            }
            // The key's groups are open by now. If the marker is all a group holds, skipping it
            // leaves an empty element, from which load() makes the marker again.
            const QString last = c.at(n - 1);
            if (k == n - 1 && last == nil)
                continue; // an empty group: its element is all there is
            if (k == n - 1 && isAttributeName(last)) {
                w.writeEmptyElement(QStringLiteral("item"));
                w.writeAttribute(last, valueToText(value));
            } else {
                w.writeEmptyElement(QStringLiteral("entry"));
                w.writeAttribute(QStringLiteral("key"), QStringList(c.mid(k)).join(QLatin1Char('/')));
                w.writeAttribute(QStringLiteral("value"), valueToText(value));
            }
        }
        while (!open.isEmpty()) {
            w.writeEndElement();
            open.removeLast();
        }
        w.writeEndElement();
        w.writeEndDocument();
        // The writer's error has to be tested before commit(), or a text that was cut short would
        // be committed.
        if (w.hasError()) {
            error = file.RefusalCauseOr(QStringLiteral("write failed"));
            file.cancelWriting();
        } else if (!file.commit()) {
            error = file.Reason().isEmpty() ? QStringLiteral("write failed") : file.Reason();
        }
    }
    if (!error.isEmpty()) {
        status_ = 1;
        syncError_ = error;
        // The same failure is logged once, however often sync() is tried; a different reason is
        // logged again, and so is the same one after a write that went well.
        if (error != saidError_)
            qCWarning(lcLibKernel).noquote() << QStringLiteral("SettingsXML::sync(%1): %2").arg(path_, error);
        saidError_ = error;
        return; // still modified: the next sync writes again
    }
    status_ = 0;
    saidError_.clear();
    modified_ = false;
}

} // namespace Ilvex
