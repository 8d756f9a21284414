// Fuzz target, structure-aware: the input becomes a rich text (characters
// with the engine data's escaped bytes in either half of a unit, character
// formats, paragraph and line separators, block formats) and a text
// resolution; the engine data built from it is written, parsed back, and
// the parsed text must equal the scanned text while the paragraph runs sum
// to its length and the style runs to its length plus the final block end.

#include "../../tests/document/fileformat/PsdDescriptorTestSupport.h"
#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include <QColor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace PsdDescriptorTest;

namespace {

// Drives a QTextCursor with the input's bytes to make a document, turns it into engine data, and
// compares the parsed result with PsdScanText's view of the same document. Setup must run first,
// since fonts and text documents need the application object. Format, BlockFormat and Number draw
// from the one ByteReader, so the order of the calls decides what each byte means. Fail ends the
// run at the first mismatch.
void Setup()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // static storage gives them that.
    static int argc = 1;
    static char name[] = "fuzz_psd_engine_data_roundtrip";
    static char* argv[] = {name, nullptr};
    // Built on the first call only and kept for the whole process. The message handler and the
    // platform variable must be set before the constructor, which already reads the platform and
    // may log.
    static QGuiApplication* app = [] {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        return a;
    }();
    (void)app;
}

// Hex, because the texts can hold 0 units, control characters and lone surrogates that would not
// print: "a(" gives "61 28 ".
QByteArray Units(const QString& s)
{
    QByteArray hex;
    for (const QChar c : s)
        hex += QByteArray::number(c.unicode(), 16) + ' ';
    return hex;
}

[[noreturn]] void Fail(const char* what, const QString& a = {}, const QString& b = {})
{
    std::fprintf(stderr, "%s\n%s\n----\n%s\n", what, Units(a).constData(), Units(b).constData());
    std::abort();
}

// Characters the writer must escape or that end runs, beside plain ones.
constexpr char16_t kChars[] = {u'a', u'(', u')', u'\\', 0x2928, 0x2929, 0x5C5C, 0x285C, u' ', 0x00E9,
                               0x4E29, 0x2028, 0x2029, 13, 3, 0xFEFF, 0xD83D, 0xDE00, u'\n', 0};

double Number(FuzzSupport::ByteReader& in)
{
    // Four of the six cases are edge values (not a number, negative, zero, huge); the other two
    // give 0 to 4095.9375 in steps of 1/16.
    switch (in.get<std::uint8_t>() % 6) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return -72.0;
    case 2: return 0.0;
    case 3: return 1e300;
    default: return double(in.get<std::uint16_t>()) / 16.0;
    }
}

QTextCharFormat Format(FuzzSupport::ByteReader& in)
{
    QTextCharFormat f;
    const std::uint8_t bits = in.get<std::uint8_t>();
    QFont font(QStringLiteral("DejaVu Sans"));
    // A font sized in pixels reports no point size and the reverse, so both kinds reach the
    // builder. The ranges are 1 to 256 pixels or 0.5 to 64.25 points, never zero.
    if (bits & 1)
        font.setPixelSize(1 + in.get<std::uint8_t>());
    else
        font.setPointSizeF(0.5 + in.get<std::uint8_t>() / 4.0);
    font.setBold(bits & 2);
    font.setItalic(bits & 4);
    font.setUnderline(bits & 8);
    font.setStrikeOut(bits & 16);
    font.setLetterSpacing(QFont::AbsoluteSpacing, double(in.get<std::int8_t>()) / 2.0);
    // The remainders keep the casts on declared enumerators: 5 capitalizations here, 7 vertical
    // alignments below.
    font.setCapitalization(QFont::Capitalization(in.get<std::uint8_t>() % 5));
    f.setFont(font);
    f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(in.get<std::uint8_t>() % 7));
    if (bits & 32)
        f.setForeground(QColor(in.get<std::uint8_t>(), in.get<std::uint8_t>(), in.get<std::uint8_t>()));
    return f;
}

QTextBlockFormat BlockFormat(FuzzSupport::ByteReader& in)
{
    QTextBlockFormat b;
    // The whole byte is used, so contradictory flags such as left with right occur too. The margin
    // and indent may be negative, huge or not a number.
    b.setAlignment(Qt::Alignment(in.get<std::uint8_t>()));
    b.setLeftMargin(Number(in));
    b.setTextIndent(Number(in));
    b.setTopMargin(double(in.get<std::uint8_t>()));
    return b;
}

int Sum(const FF::DataNodePtr& node)
{
    long long sum = 0;
    for (const QVariant& v : node->values)
        sum += v.toLongLong();
    return int(sum);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Setup();
    FuzzSupport::ByteReader in(data, size);
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 1 + in.get<std::uint8_t>() % 40));
    QTextCursor cursor(&document);
    QTextCharFormat format = Format(in);
    // Ends with the input or after 64 steps; at 12 units a step the text stays within 768 inserted
    // units.
    for (int step = 0; step < 64 && in.left() > 0; ++step) {
        const std::uint8_t op = in.get<std::uint8_t>();
        // Remainders 3 to 7 insert text, so five of eight operation bytes do. Byte 10, for
        // example, leaves 2 and reformats the current block.
        switch (op % 8) {
        case 0:
            format = Format(in);
            break;
        case 1:
            cursor.insertBlock(BlockFormat(in), format);
            break;
        case 2:
            cursor.setBlockFormat(BlockFormat(in));
            break;
        default: {
            QString text;
            const int n = 1 + in.get<std::uint8_t>() % 12;
            // Units are picked singly, so the surrogates 0xD83D and 0xDE00 may form a pair or
            // stand alone. A line feed in the inserted text starts a new block, as case 1 does.
            for (int i = 0; i < n; ++i)
                text.append(QChar(kChars[in.get<std::uint8_t>() % (sizeof kChars / sizeof kChars[0])]));
            cursor.insertText(text, format);
            break;
        }
        }
    }

    Ilvex::Document::TextLayer::sDataHolder holder;
    // The resolution and the box sides also come from Number, so the builder must cope with zero,
    // negative and non-finite values.
    holder.ResolutionY = Number(in);
    holder.Antialias = in.get<std::uint8_t>() & 1;
    const double w = Number(in), h = Number(in);
    const FF::ContainerNodePtr engine = FF::PsdBuildEngineData(holder, document, w, h, in.get<std::uint8_t>() & 1);

    // The first four bytes written are dropped before the rest goes to the parsing helper.
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(engine); });
    const FF::ContainerNodePtr parsed = FF::GetChildContainer(ParseEngineDataBytes(bytes.mid(4)), "EngineData");

    // toRawText keeps the separators that toPlainText would convert, so the scan sees the
    // document's own units.
    const FF::PsdTextScan scan = FF::PsdScanText(document.toRawText());
    const QString text =
        FF::GetDataNodeValue(FF::GetChildData(FF::GetContainerByPath(parsed, "EngineDict/Editor"), "Text"), 0)
            .toString();
    if (text != scan.text)
        Fail("text differs", text, scan.text);
    const int paragraphs =
        Sum(FF::GetChildData(FF::GetContainerByPath(parsed, "EngineDict/ParagraphRun"), "RunLengthArray"));
    if (paragraphs != scan.text.size())
        Fail("paragraph runs do not cover the text");
    const int styles = Sum(FF::GetChildData(FF::GetContainerByPath(parsed, "EngineDict/StyleRun"), "RunLengthArray"));
    // The extra unit is the final block end: for a scanned text of 5 units the paragraph runs sum
    // to 5 and the style runs to 6; for an empty one, to 0 and 1.
    if (styles != scan.text.size() + 1)
        Fail("style runs do not cover the text");
    // RunArray and RunLengthArray run in parallel, entry i describing length i, so equal sums are
    // not enough and the counts must match too.
    const std::size_t styleEntries = FF::GetContainerByPath(parsed, "EngineDict/StyleRun/RunArray")->containers.size();
    if (styleEntries != FF::GetChildData(FF::GetContainerByPath(parsed, "EngineDict/StyleRun"), "RunLengthArray")
                            ->values.size())
        Fail("one style entry per run");
    const std::size_t paragraphEntries =
        FF::GetContainerByPath(parsed, "EngineDict/ParagraphRun/RunArray")->containers.size();
    if (paragraphEntries != scan.paragraphRuns.size())
        Fail("one paragraph entry per run");
    // Holds for an empty text as well, which still has the style run of its final block end.
    if (FF::GetContainerByPath(parsed, "ResourceDict/FontSet")->containers.empty())
        Fail("no font entry");
    return 0;
}
