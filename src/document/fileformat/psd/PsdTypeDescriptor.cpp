// The type-tool tree of "TySh" built from a text layer's data: the text's
// placement ("Transform", "Rectangle"), the text descriptor "TxLr" with the
// engine data and the warp descriptor "warp".

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerRecord.h"
#include "document/shapes/SafeTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// Font metrics and text layout in Qt need a QGuiApplication; under a plain QCoreApplication the
// cast fails, and callers then skip measuring.
bool CanLayOut()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Keeps NaN and infinity out of the written values, where one bad number would spread through the
// whole matrix.
double Finite(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// The character format of the first style run: that of the document's
// first fragment, or of the first block when it has none.
QTextCharFormat FirstRunFormat(const QTextDocument& document)
{
    // An empty first paragraph has no fragments, and the block's own character format is then the
    // only one to ask.
    const QTextBlock first = document.begin();
    for (QTextBlock::iterator it = first.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid())
            return it.fragment().charFormat();
    return first.charFormat();
}

// The distance from the top of the text to the first baseline.
double BaselineOffset(const TextLayer::sDataHolder& data, const QTextDocument& document, bool boxText)
{
    if (!CanLayOut())
        return 0.0;
    // Lays the document out when it is not yet.
    (void)data.TextDocument->size();
    const QTextBlock first = document.begin();
    const QTextLayout* layout = first.isValid() ? first.layout() : nullptr;
    double ascent = 0.0, leading = 0.0;
    // Follows the measure that LineHeight in PsdTextBuild.cpp uses when reading a box. The run's
    // font is resolved against the default font, so attributes it does not set itself are filled
    // in first.
    if (boxText) {
        const QFont font = FirstRunFormat(document).font().resolve(document.defaultFont());
        QImage device = data.PaintDevice;
        const QFontMetricsF metrics(font, device.isNull() ? nullptr : &device);
        ascent = metrics.ascent();
        leading = metrics.leading();
        return std::max(0.0, ascent + leading - metrics.tightBoundingRect(QStringLiteral("^")).height());
    }
    // Point text takes the ascent from the laid-out first line, which covers all the fonts on that
    // line.
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        ascent = line.ascent();
        leading = line.leading();
    }
    return std::max(0.0, ascent + leading);
}

// The orientation is written as horizontal, the one value MakePsdTextLayer accepts as exact. That
// function reads the text back from the engine data, not from "Txt ".
ContainerNodePtr MakeTextDescriptor(const TextLayer::sDataHolder& data, const QTextDocument& document,
                                    const QString& text, double w, double h, bool boxText)
{
    ContainerNodePtr d = MakeNamedContainerNode("TxLr");
    PutChildData(d, MakePsdDataItem("Txt ", PsdCode("TEXT"), text));
    PutChildData(d, MakePsdDataItem("TextIndex", PsdCode("long"), 0));
    PutChildContainer(d, MakePsdEnum("textGridding", "textGridding", "None"));
    PutChildContainer(d, MakePsdEnum("Ornt", "Ornt", "Hrzn"));
    PutChildContainer(d, MakePsdEnum("AntA", "Annt", "antiAliasSharp"));
    PutChildContainer(d, PsdBuildEngineData(data, document, w, h, boxText));
    return d;
}

ContainerNodePtr MakeWarpDescriptor(const TextWarp& warp)
{
    ContainerNodePtr d = MakeNamedContainerNode("warp");
    PutChildData(d, MakePsdDataItem("warpValue", PsdCode("doub"), warp.Bend));
    PutChildData(d, MakePsdDataItem("warpPerspective", PsdCode("doub"), warp.HorizontalDistortion));
    PutChildData(d, MakePsdDataItem("warpPerspectiveOther", PsdCode("doub"), warp.VerticalDistortion));
    // Styles above 15 have no name to write and become 0. On reading, style 0 makes the
    // percentages be ignored.
    const int style = warp.Style <= 15 ? int(warp.Style) : 0;
    PutChildContainer(d, MakePsdEnum("warpStyle", "warpStyle", PsdWarpIndexToStyle(style)));
    PutChildContainer(d, MakePsdEnum("warpRotate", "Ornt", warp.Vertical == 1 ? "Vrtc" : "Hrzn"));
    return d;
}

DataNodePtr Values(const QByteArray& name, std::initializer_list<double> values)
{
    DataNodePtr node = MakeDataNode(name, QVariant());
    // Drops whatever MakeDataNode put in, so that the first number lands at index 0. Readers
    // address "Transform" by position.
    node->values.clear();
    for (const double v : values)
        AddDataNodeValue(node, v);
    return node;
}

} // namespace

// The reverse of the transform step in MakePsdTextLayer: it finds the origin on the first
// baseline, builds the matrix, and chooses the offset so that reading gives the same top left
// again. Without a text document the record stays untouched.
void PsdBuildTypeDescriptor(PsdLayerRecord& record, const TextLayer::sDataHolder& data)
{
    if (!data.TextDocument)
        return;
    if (!record.typeTree)
        record.typeTree = MakeContainerNode();
    const QTextDocument& document = *data.TextDocument;
    // The same test as on reading: both sides must be positive for box text.
    const bool boxText = data.BoxWidth > 0.0 && data.BoxHeight > 0.0;
    // A style outside 1..15 bends nothing and is written as "warpNone".
    const bool warped = data.Warp.IsActive() && data.Warp.Style <= 15;
    const PsdTextScan scan = PsdScanText(document.toRawText());

    // The size of the text; with an active warp that of the unwarped layout.
    double w = 0.0, h = 0.0;
    // The layer's position and size follow the warped outline, but the transform describes the
    // text before the warp.
    if (warped) {
        const QSizeF size = CanLayOut() ? data.TextDocument->size() : QSizeF();
        w = size.width();
        h = size.height();
    } else {
        const DPoint size = data.GetSize();
        w = size.x;
        h = size.y;
    }
    w = Finite(w, 0.0);
    h = Finite(h, 0.0);

    const double a = BaselineOffset(data, document, boxText);
    double x0 = 0.0;
    if (!boxText) {
        // The horizontal bits alone, as "Justification" reads them: the HTML
        // import gives a right-aligned paragraph AlignRight | AlignAbsolute.
        const int alignment = int(document.begin().blockFormat().alignment()) & 0xF;
        // The horizontal origin as the reader expects it: for text 200 wide, 200 when
        // right-aligned, 100 when centred and 0 otherwise. Only the first paragraph counts.
        x0 = alignment == Qt::AlignRight ? w : alignment == Qt::AlignHCenter ? w / 2.0 : 0.0;
    }

    // M = R . S . K: rotation, shear, scale.
    const double theta = Finite(double(data.Placement.RotationAngle), 0.0) * 0.017453292519943295;
    const double c = std::cos(theta), sn = std::sin(theta);
    const double shx = Finite(data.Placement.ShearX, 0.0), shy = Finite(data.Placement.ShearY, 0.0);
    const double sx = Finite(data.Placement.ScaleX, 1.0), sy = Finite(data.Placement.ScaleY, 1.0);
    // With a turn of 90 degrees, scales of 1 and no shear, this gives m00 = 0, m01 = -1, m10 = 1
    // and m11 = 0. Reading that back yields 90 degrees and scales of 1.
    const double m00 = (c - sn * shy) * sx, m01 = (c * shx - sn) * sy;
    const double m10 = (sn + c * shy) * sx, m11 = (sn * shx + c) * sy;

    double minX = 0.0, minY = 0.0;
    bool firstCorner = true;
    // Corners are taken relative to the origin, as in the reader. Subtracting their minimum
    // cancels the reader's addition: at position (50, 50) with a = 30 and no rotation or scale,
    // minY is -30 and ty becomes 80, which reads back as 80 - 30 = 50.
    for (const double X : {-x0, w - x0}) {
        for (const double Y : {-a, h - a}) {
            const double px = m00 * X + m01 * Y, py = m10 * X + m11 * Y;
            minX = firstCorner ? px : std::min(minX, px);
            minY = firstCorner ? py : std::min(minY, py);
            firstCorner = false;
        }
    }
    // With a warp the record's position belongs to the bent outline, so the box position of the
    // unbent text is used.
    const DPoint reference = warped ? data.BoxPosition : record.positionF;
    const double tx = double(float(Finite(reference.x, 0.0))) - minX;
    const double ty = double(float(Finite(reference.y, 0.0))) - minY;

    // Written column by column, so m10 comes before m01. Swapping them would turn the text the
    // other way.
    PutChildData(record.typeTree, Values("Transform", {m00, m10, m01, m11, tx, ty}));
    if (warped) {
        const QSizeF raw = data.GetRawSize();
        PutChildData(record.typeTree,
                     Values("Rectangle", {0.0, 0.0, Finite(raw.width(), 0.0), Finite(raw.height(), 0.0)}));
    } else {
        PutChildData(record.typeTree, Values("Rectangle", {0.0, 0.0, 0.0, 0.0}));
    }
    PutChildContainer(record.typeTree, MakeTextDescriptor(data, document, scan.text, w, h, boxText));
    PutChildContainer(record.typeTree, MakeWarpDescriptor(data.Warp));
}

} // namespace Ilvex::Document::FileFormat
