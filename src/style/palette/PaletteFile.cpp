#include "style/palette/PaletteFile.h"

#include "style/palette/PaletteReader.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

#include <stdexcept>

namespace Ilvex::Style {

namespace {

// Both kinds of file log the same texts; the path tells them apart.
const char* const cannotFind = "Can not find standard palette file:";
const char* const cannotParse = "Can not parse standard palette file:";

// The whole file, or false (after its message) when it cannot be opened or
// is larger than the limit. Reading one byte past the limit also stops
// endless devices given as a disk path.
bool readLimited(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << cannotFind << path;
        return false;
    }
    if (file.size() > maxPaletteFileBytes) {
        qDebug().noquote() << cannotParse << path << "(larger than 1 MiB)";
        return false;
    }
    bytes = file.read(maxPaletteFileBytes + 1);
    if (bytes.size() > maxPaletteFileBytes) {
        qDebug().noquote() << cannotParse << path << "(larger than 1 MiB)";
        return false;
    }
    return true;
}

template <typename Result, typename Reader>
Result loadFile(const QString& path, Reader read)
{
    const Result initial{};
    QByteArray bytes;
    if (!readLimited(path, bytes))
        return initial;
    QXmlStreamReader reader(bytes);
    try {
        Result result = read(reader, initial);
        // Broken XML hands back the initial value; say where and why.
        if (reader.hasError()) {
            qDebug().noquote() << cannotParse << path
                               << QStringLiteral("(line %1, column %2: %3)")
                                      .arg(reader.lineNumber())
                                      .arg(reader.columnNumber())
                                      .arg(reader.errorString());
        }
        return result;
    } catch (const std::runtime_error& error) {
        qDebug().noquote() << cannotParse << path << QStringLiteral("(%1)").arg(QString::fromUtf8(error.what()));
        return initial;
    }
}

} // namespace

QPalette loadPaletteFile(const QString& path)
{
    return loadFile<QPalette>(path, readPalette);
}

ExtendedPalette loadExtendedPaletteFile(const QString& path)
{
    return loadFile<ExtendedPalette>(path, readExtendedPalette);
}

} // namespace Ilvex::Style
