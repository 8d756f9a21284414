#include "document/fileformat/svg/SvgFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgLayerStruct.h"


#include <QIODevice>
#include <QList>

#include <cmath>
#include <cstring>

namespace Ilvex::Document::FileFormat {

SvgFileStruct::SvgFileStruct(QIODevice* device)
    : BaseReadWrite(device, BigEndian), root(std::make_shared<SVGLayerStruct>())
{
    Seek(0);
}

// The maps hold incomplete types in the header.
SvgFileStruct::~SvgFileStruct() = default;

std::uint8_t SvgFileStruct::ReadByte()
{
    char byte = 0;
    if (!device_ || !device_->getChar(&byte))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return std::uint8_t(byte);
}

void SvgFileStruct::CountNodeRecords(std::uint64_t count)
{
    nodeRecords += count;
    if (nodeRecordBudget != 0 && nodeRecords > nodeRecordBudget)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

std::optional<SvgViewBox> ParseViewBox(const QByteArray& text)
{
    const QByteArray cut(text.constData(), int(qstrnlen(text.constData(), uint(text.size()))));
    QByteArray simplified = cut.simplified();
    simplified.replace(' ', ',');
    const QList<QByteArray> pieces = simplified.split(',');
    double values[4];
    int count = 0;
    for (const QByteArray& piece : pieces) {
        if (piece.isEmpty())
            continue;
        bool ok = false;
        const double value = piece.toDouble(&ok);
        // A number that does not stay finite counts as not read.
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values[count++] = value;
        if (count == 4)
            break;
    }
    if (count < 4)
        return std::nullopt;
    const SvgViewBox box{values[0], values[1], values[0] + values[2], values[1] + values[3]};
    if (!std::isfinite(box.x1) || !std::isfinite(box.y1))
        return std::nullopt;
    return box;
}

} // namespace Ilvex::Document::FileFormat
