// The text engine data of a type layer as a dictionary tree.

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include <QTextDocument>

namespace Ilvex::Document::FileFormat {

PsdTextScan PsdScanText(const QString& raw)
{
    PsdTextScan scan;
    scan.text = raw;
    return scan;
}

ContainerNodePtr PsdBuildEngineData(const TextLayer::sDataHolder& data, const QTextDocument& document,
                                    double width, double height, bool boxText)
{
    (void)data;
    (void)document;
    (void)width;
    (void)height;
    (void)boxText;
    return MakeContainerNode();
}

} // namespace Ilvex::Document::FileFormat
