#pragma once

// The reading context of one SVG load: the byte stream over the file
// (big-endian, though the reader only ever takes single bytes), the size,
// resolution and pixel format of the document being made, the scale from
// user units to document pixels, the file's text encoding, the root of the
// layer structures, and the tables that tie the XML tree, the parsed node
// records and the layer structures together. One load owns one context on
// one thread; nothing in it is locked.

#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/svg/XmlCheck.h"
#include "document/fileformat/svg/XmlData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QIODevice;

namespace Ilvex::Document::FileFormat {

struct SVGLayerStruct;
class SvgNodeData;

// Every recursive pass of the reader (tokenizer, walker, and the passes over
// the parsed tree) stops with "Read error!" beyond this nesting depth.
constexpr int SvgMaxNestingDepth = 256;

class SvgFileStruct : public BaseReadWrite {
public:
    enum Encoding { Latin1 = 0, Utf8 = 1, Utf16 = 2, Ucs2 = 3, Ucs4 = 4 };

    // Leaves the device at position 0, so a check that read from it leaves
    // no trace.
    explicit SvgFileStruct(QIODevice* device);
    ~SvgFileStruct() override;

    // The parser takes single bytes, so the stream reads the file in large
    // blocks and hands bytes out of them; "Read error!" at the end of the
    // file as for every stream. Put-back bytes, positions, seeks and block
    // reads see the file as if it were read byte by byte; the device stands
    // where the stream says after every seek.
    std::uint8_t ReadByte() override;
    void UngetByte(std::uint8_t byte) override;
    std::int64_t Pos() override;
    bool Seek(std::int64_t position) override;
    std::int64_t ReadBytes(void* buffer, std::int64_t count) override;

    std::uint32_t documentWidth = 0;
    std::uint32_t documentHeight = 0;
    double resolutionX = 96.0;
    // Also the inch factor of lengths.
    double resolutionY = 96.0;
    int colorModel = 2;
    int channelType = -1;
    double scale = 1.0;
    std::shared_ptr<SVGLayerStruct> root;
    // The reader converts every file to UTF-8 before it parses
    // (SvgTextSource), so a load keeps Utf8 whatever the file declares.
    int encoding = Utf8;
    // The SVG file's path when it was opened from a file (else empty), and
    // whether images it links by file name may be read at all: only then,
    // and only from the SVG file's own folder.
    QString sourcePath;
    bool followLinkedFiles = false;
    // The general entities of the document type's internal subset, and the
    // prefixes bound to the xlink namespace where the parser stands.
    XmlEntityTable entities;
    std::vector<QByteArray> xlinkPrefixes;
    // XML element by "id", filled by the parser; a later id replaces.
    std::map<QByteArray, std::shared_ptr<XmlData>, ByteArrayLess> idMap;
    // Parsed children of "defs" by id.
    std::map<QByteArray, std::shared_ptr<SvgNodeData>, ByteArrayLess> definitions;
    std::map<QByteArray, std::shared_ptr<SVGLayerStruct>, ByteArrayLess> structuresById;
    // Keyed by the node's address only; never followed.
    std::map<const SvgNodeData*, std::shared_ptr<SVGLayerStruct>> structuresByNode;
    std::map<QByteArray, std::shared_ptr<SvgNodeData>, ByteArrayLess> pathInstances;
    // The first text structure rendered of each render key: a text
    // positioned character by character makes thousands of layers that
    // draw the same glyph.
    std::map<QByteArray, std::shared_ptr<SVGLayerStruct>, ByteArrayLess> renderedTexts;

    // Guards of the element walk. Node records made so far and the budget
    // for the whole load (0 until the walk starts); the depth of nested
    // walks and reference resolutions; the ids being resolved, so that a
    // reference back into one of them resolves to nothing.
    std::uint64_t nodeRecords = 0;
    std::uint64_t nodeRecordBudget = 0;
    int walkDepth = 0;
    // The viewport of the svg element being walked, in its user units
    // (0 where unknown): what a nested svg's percentages and missing width
    // or height are of.
    double viewportWidth = 0.0;
    double viewportHeight = 0.0;
    std::set<QByteArray, ByteArrayLess> resolving;

    // Counts records about to be made; "Read error!" beyond the budget.
    void CountNodeRecords(std::uint64_t count);

    // What the load leaves out, said once at its end (ReportLeftOut): a
    // kind of drawing that is not drawn ("clip paths"), each kind once, or
    // any other cause ("linked image a.png not read"), each once.
    void NotDrawn(const QString& kind);
    void LeftOut(const QString& cause);
    // One partial-load line on the device naming all of it; nothing when
    // nothing was left out.
    void ReportLeftOut();
    // The causes given to LeftOut so far, in order.
    QStringList LeftOutCauses() const { return QStringList(leftOut_.begin(), leftOut_.end()); }

private:
    std::vector<QString> notDrawn_;
    std::vector<QString> leftOut_;

    // Puts the device at the stream's position and drops the block.
    void Sync();

    std::vector<char> block_;
    // Next byte and end of the valid bytes of the block; the file offset of
    // its first byte. Valid only while buffered_.
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::int64_t blockStart_ = 0;
    bool buffered_ = false;
};

// A viewBox as (x, y, x + w, y + h): four numbers separated by white space or
// commas, a dot as decimal separator, pieces after the fourth ignored; the
// text is taken up to its first zero byte. Width and height are not tested.
struct SvgViewBox {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};
std::optional<SvgViewBox> ParseViewBox(const QByteArray& text);

// A preserveAspectRatio value: "none", or the alignment (xMinYMin to
// xMaxYMax, a leading "defer" passed over) and "meet" or "slice". The
// alignment is the share (0, 0.5 or 1) of the room left over that lies
// before the view box on each axis. A value that does not read is the
// default, "xMidYMid meet".
struct SvgAspectRatio {
    bool none = false;
    bool slice = false;
    double alignX = 0.5;
    double alignY = 0.5;
};
SvgAspectRatio ParseAspectRatio(const QByteArray& text);

// A box of boxWidth x boxHeight fitted into a viewport of viewWidth x
// viewHeight as the aspect ratio says: a point (u, v) of the box (from its
// top-left corner) goes to (sx u + tx, sy v + ty) of the viewport. "none"
// stretches each axis; otherwise one scale, the smaller (meet) or the
// larger (slice) of the two, with the room left over (negative for slice)
// shared by the alignment. The root's viewBox, a nested svg's viewBox and
// an image's picture are all placed by it.
struct SvgFit {
    double sx = 1.0;
    double sy = 1.0;
    double tx = 0.0;
    double ty = 0.0;
};
SvgFit FitAspectRatio(const SvgAspectRatio& aspect, double boxWidth, double boxHeight, double viewWidth,
                      double viewHeight);

} // namespace Ilvex::Document::FileFormat
