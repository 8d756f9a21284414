/*
 * Turns gradient libraries from XML bytes into entry lists and back. Reading runs from a path
 * through a size-limited byte array into one streaming pass, which gathers the stops of a
 * gradient, repairs them and only then adds the entry to the result. A failure at any point
 * empties the entries gathered so far. The writer emits the same element and attribute names that
 * the reader looks up as literals, so both sides must change together.
 */
#include "gui/gradient/GradientLibraryFile.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::GUI {

namespace {

// Well above what a real library needs; a document that expands entities
// further is refused by the reader.
constexpr qint64 EntityExpansionLimit = 4096;

QString Translate(const char* text)
{
    return QCoreApplication::translate("GradientLibrary", text);
}

int ClampedInt(float value, int lo, int hi, int notNumber)
{
    // The check comes first because std::clamp passes a NaN through and converting that to int is
    // undefined. Clamping before the conversion does the same service for huge values. The
    // fraction is cut off, so 99.7 gives 99. A missing or unreadable attribute arrives here as 0,
    // not as NaN, and so does not get notNumber.
    if (std::isnan(value))
        return notNumber;
    return int(std::clamp(value, float(lo), float(hi)));
}

// "r;g;b" with empty parts skipped; missing numbers are 0, the rest held to
// 0..255.
QColor ReadColor(const QString& text)
{
    // Skipping empty parts moves later numbers forward: "255;;300" splits into 255 and 300 and
    // gives (255, 255, 0).
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    int rgb[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        rgb[i] = std::clamp(parts[i].toInt(), 0, 255);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

Document::GradientPoint ReadPoint(const QXmlStreamAttributes& a)
{
    Document::GradientPoint point;
    // Absent attributes read as 0, so a Point without any becomes a black stop at position 0 with
    // both flags off and opacity 0.
    const float position = a.value(QLatin1String("Position")).toFloat();
    point.position = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
    point.colorEnabled = a.value(QLatin1String("ColorEnabled")).toInt() != 0;
    point.opacityEnabled = a.value(QLatin1String("OpacityEnabled")).toInt() != 0;
    point.opacity = std::clamp(a.value(QLatin1String("Opacity")).toInt(), 0, 100);
    point.color = DataStorage::ColorExchange(ReadColor(a.value(QLatin1String("Color")).toString()));
    return point;
}

// The invariants the painter and the editor rely on.
void Repair(Document::GradientData& gradient)
{
    // Needs at least two points, which the caller checks: front() of an empty list is undefined,
    // and a single point would end up at 1.
    auto& points = gradient.points;
    // The comparison is a valid ordering only without NaN, which ReadPoint has already replaced.
    // Stops at equal positions keep their file order, which decides the sides of a hard colour
    // edge. Positions 0.9, 0.2, 0.5 become 0, 0.5, 1 after the ends are set.
    std::stable_sort(points.begin(), points.end(),
                     [](const Document::GradientPoint& a, const Document::GradientPoint& b) {
                         return a.position < b.position;
                     });
    points.front().position = 0.0f;
    points.back().position = 1.0f;
}

} // namespace

QString GradientLibraryFileResult::describe() const
{
    if (line <= 0)
        return error;
    QString text = error;
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("%1 (line %2)").arg(text).arg(line);
}

GradientLibraryFileResult readGradientLibrary(const QByteArray& bytes)
{
    GradientLibraryFileResult result;
    // Checked before any parsing; line stays 0, so describe() gives the error alone.
    if (bytes.size() > GradientLibraryMaxBytes) {
        result.error = Translate("The file is larger than 16 MiB.");
        return result;
    }
    // Clears gradients that were already complete, so an error in the third one does not hand out
    // the first two.
    const auto fail = [&](const QString& error, qint64 line) {
        result.ok = false;
        result.entries.clear();
        result.error = error;
        result.line = line;
        return result;
    };

    QXmlStreamReader reader(bytes);
    reader.setEntityExpansionLimit(int(EntityExpansionLimit));
    int gradients = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // An error also makes atEnd() true, so both loops stop here and the check after them
        // reports it.
        if (reader.hasError())
            break;
        if (!reader.isStartElement() || reader.name() != QLatin1String("Gradient"))
            continue;

        // Counts each Gradient element taken up here, including those later skipped for too few
        // stops, so skipped ones use up the limit as well.
        if (++gradients > GradientLibraryMaxGradients)
            return fail(Translate("The file holds more than 10000 gradients."), reader.lineNumber());
        const QXmlStreamAttributes a = reader.attributes();
        GradientLibraryFileEntry entry;
        entry.name = a.value(QLatin1String("Name")).toString();
        entry.id = a.value(QLatin1String("Id")).toInt();
        entry.gradient.smooth = ClampedInt(a.value(QLatin1String("Smooth")).toFloat(), 0, 100, 100);
        // Makes the stop count below depend on the file alone, whatever points a new GradientData
        // starts with.
        entry.gradient.points.clear();
        // To the end of this gradient, the end of the text or an error.
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.hasError())
                break;
            if (reader.isEndElement() && reader.name() == QLatin1String("Gradient"))
                break;
            if (reader.isStartElement() && reader.name() == QLatin1String("Point")) {
                // Tested before the stop is added: the 1000th is accepted, the 1001st fails the
                // read.
                if (int(entry.gradient.points.size()) >= GradientLibraryMaxPoints)
                    return fail(Translate("A gradient holds more than 1000 stops."), reader.lineNumber());
                entry.gradient.points.push_back(ReadPoint(reader.attributes()));
            }
        }
        // Leaves before the append, so a gradient cut off in the middle is never taken for a
        // finished one.
        if (reader.hasError())
            break;
        if (entry.gradient.points.size() < 2)
            continue;
        Repair(entry.gradient);
        result.entries.push_back(std::move(entry));
    }
    // Text that ends too early counts as a reader error too. A well-formed document without usable
    // gradients passes and gives an empty list with ok set.
    if (reader.hasError())
        return fail(reader.errorString(), reader.lineNumber());
    result.ok = true;
    return result;
}

GradientLibraryFileResult readGradientLibraryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        GradientLibraryFileResult result;
        result.error = file.errorString();
        return result;
    }
    // One byte more than the limit tells a file at the limit from a larger one.
    const QByteArray bytes = file.read(GradientLibraryMaxBytes + 1);
    // A failed read can return few or no bytes, so the error state is asked before the bytes are
    // parsed as if they were the whole file.
    if (file.error() != QFileDevice::NoError) {
        GradientLibraryFileResult result;
        result.error = file.errorString();
        return result;
    }
    return readGradientLibrary(bytes);
}

QByteArray writeGradientLibrary(const std::vector<GradientLibraryFileEntry>& entries)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("GradientLibrary"));
    for (const GradientLibraryFileEntry& entry : entries) {
        writer.writeStartElement(QStringLiteral("Gradient"));
        writer.writeAttribute(QStringLiteral("Name"), entry.name);
        writer.writeAttribute(QStringLiteral("Id"), QString::number(entry.id));
        writer.writeAttribute(QStringLiteral("Smooth"), QString::number(entry.gradient.smooth));
        for (const Document::GradientPoint& point : entry.gradient.points) {
            writer.writeStartElement(QStringLiteral("Point"));
            // Six significant digits, with a point as decimal sign in every locale: a third is
            // written as 0.333333, less than 1e-6 off, which is the tolerance selectGradient
            // compares positions with.
            writer.writeAttribute(QStringLiteral("Position"), QString::number(point.position, 'g', 6));
            writer.writeAttribute(QStringLiteral("ColorEnabled"), point.colorEnabled ? QStringLiteral("1")
                                                                                     : QStringLiteral("0"));
            writer.writeAttribute(QStringLiteral("OpacityEnabled"), point.opacityEnabled ? QStringLiteral("1")
                                                                                         : QStringLiteral("0"));
            writer.writeAttribute(QStringLiteral("Opacity"), QString::number(point.opacity));
            // Only red, green and blue as 0..255 are stored, in the order ReadColor expects;
            // opacity travels in its own attribute.
            const QColor c = point.color.ToQColor(nullptr);
            writer.writeAttribute(QStringLiteral("Color"),
                                  QStringLiteral("%1;%2;%3").arg(c.red()).arg(c.green()).arg(c.blue()));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

} // namespace Ilvex::GUI
