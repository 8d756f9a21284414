#pragma once

// The value records of vector content in the native format: vector paths and
// path lists, gradients, the gradient placement of a fill, and the fill and
// stroke settings of vector layers. None of them has sub-blocks or an index.

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"

#include "cmm/converters/ColorExchange.h"
#include "document/gradient/GradientData.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {
class DocPath;
}

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;

// Path record revisions. 1 to 3 are read only (older shape geometry). 4 ends
// with the payload and one zero byte, so it cannot hold a payload with a zero
// byte inside; such payloads are written under revision 5, which stores the
// payload as a uint32 length and the bytes. A record holding a revision-5
// list goes under its own key: older readers skip it instead of misreading.
inline constexpr int PathRevisionMin = 1;
inline constexpr int PathRevisionTerminated = 4;
inline constexpr int PathRevisionSized = 5;
// Largest mask a path record is rendered into while it is read (16384^2).
inline constexpr std::int64_t kMaxReadMaskSamples = std::int64_t(1) << 28;
// The smallest record of one element: x, y and the type byte.
inline constexpr std::int64_t PathElementBytes = 17;
// The operations a stored path holds: 0 add, 1 subtract, 2 intersect,
// 3 exclude. The byte is written only for these; a reader takes no other.
inline constexpr int PathOperationCount = 4;

// The fill of shape and text-on-path layers, with the defaults of a new layer.
struct FillSettings {
    enum Mode { Mode_None = 0, Mode_Solid = 1, Mode_Gradient = 2 };
    static constexpr double MinScale = 0.1;
    static constexpr double MaxScale = 1.5;

    FillSettings();

    int mode = Mode_Solid;
    DataStorage::ColorExchange color;      // black
    GradientData gradient;                 // black to white
    int gradientType = 0;                  // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
    int opacity = 100;                     // percent
    int gradientMode = 2;                  // kept and handed to the gradient fill unchanged
    bool reverse = false;
    bool dither = true;
    double offsetX = 0.0;                  // gradient centre, fraction of the box width
    double offsetY = 0.0;                  // and of its height
    double angle = 0.0;                    // degrees
    double scale = 1.0;
    double aspect = 1.0;                   // radial: the ellipse's second axis over its first
    bool alignWithLayer = true;
};

// The outline of shape and text-on-path layers, with defaults.
struct StrokeSettings {
    static constexpr int MaxWidth = 1000;
    static constexpr float MaxDash = 1000.0f;

    StrokeSettings();

    int mode = 0;                          // 0 none, 1 solid colour, 2 kept as it is
    int penStyle = 1;                      // Qt::PenStyle; 6 custom dash pattern
    std::vector<float> dashPattern;
    int capStyle = 0;                      // Qt::PenCapStyle: 0 flat, 16 square, 32 round
    int joinStyle = 0;                     // Qt::PenJoinStyle: 0 miter, 64 bevel, 128 round
    int width = 1;                         // pixels, 0 to MaxWidth
    DataStorage::ColorExchange color;      // black
    int opacity = 100;                     // percent
};

// A uint32 count of items of itemBytes each, "Read beyond of file!" when
// the block's bytes left cannot hold them (checked before any allocation).
std::uint32_t ReadFittingCount(BlockFileStruct& block, std::int64_t itemBytes);

// Revision 4 when the payload holds no zero byte, else revision 5.
int PathRevisionFor(const DataStorage::VPath& path);
// The revision a list of these paths is written with: the highest of theirs.
int PathListRevisionFor(const DataStorage::VPaths& paths);

// One path record of revision 4 or 5. Returns the bytes written.
std::int64_t WritePathRecord(BaseReadWrite& stream, const DataStorage::VPath& path, int revision);
// One path record of revision 1 to 5 from the window. An element count
// beyond the bytes left in the window (PathElementBytes each), like a
// payload length beyond them, is "Read beyond of file!" before anything is
// allocated. Elements go through VPath::setElements, so a broken structure
// is repaired; unknown element types are read as moves.
DataStorage::VPath::shared_ptr_t ReadPathRecord(BlockFileStruct& block, int revision);

// uint32 count, then the records of one revision in path order.
std::int64_t WritePathList(BaseReadWrite& stream, const DataStorage::VPaths& paths, int revision);
// Appends the read paths after those the set already holds; a set shared
// with other holders is copied first.
void ReadPathList(BlockFileStruct& block, int revision, DataStorage::VPaths::shared_ptr_t& paths);

// Smoothness, stop count, stops (position, colour and opacity flags,
// opacity, colour record).
std::int64_t WriteGradientRecord(BaseReadWrite& stream, const GradientData& gradient);
// A count of 0 or 1 keeps the default stops; a count beyond the window is
// "Read beyond of file!" before allocating. A non-finite position takes 0,
// positions are limited to 0..1, opacities to 0..100 and the smoothness to
// 0..100.
GradientData ReadGradientRecord(BlockFileStruct& block);

// How a gradient fill lies over its area: opacity, gradient mode, reverse,
// dither, type, offsets, angle and scale.
std::int64_t WriteGradientPlacement(BaseReadWrite& stream, const FillSettings& fill);
// Changes those fields of fill. Non-finite offsets and angles take 0 and a
// non-finite scale 1; the scale is limited to MinScale..MaxScale, the
// opacity to 0..100; an unknown type byte gives linear.
void ReadGradientPlacement(BlockFileStruct& block, FillSettings& fill);

// Mode byte, colour (for modes 0 and 1 with the opacity as its alpha),
// align byte.
std::int64_t WriteFillRecord(BaseReadWrite& stream, const FillSettings& fill);
// Mode, colour, align with layer and, for modes 0 and 1, the opacity.
void ReadFillRecord(BlockFileStruct& block, FillSettings& fill);

// Mode, cap, join, width, colour, opacity, pen style and, for a custom
// pattern, the dash values.
std::int64_t WriteStrokeRecord(BaseReadWrite& stream, const StrokeSettings& stroke);
// Every field of the record. The width is limited to 0..MaxWidth and the
// opacity to 0..100; a non-finite dash value takes 1 and dash values are
// limited to 0..MaxDash; a dash count beyond the window is "Read beyond of
// file!" before allocating.
void ReadStrokeRecord(BlockFileStruct& block, StrokeSettings& stroke);

// Keys of a document path record inside a document record: the path with
// id 1, every other path, and the same two for a record whose path list
// needs the sized payloads (older readers skip these keys).
inline constexpr std::uint32_t DocPathKeyFirst = 40;
inline constexpr std::uint32_t DocPathKeyOther = 39;
inline constexpr std::uint32_t DocPathKeyFirstSized = 42;
inline constexpr std::uint32_t DocPathKeyOtherSized = 41;

// The key the record of the path is entered under.
std::uint32_t DocPathKeyFor(const DocPath& path);
// The path list revision of a record key; 0 for a key that is no document
// path record.
int DocPathRevisionOfKey(std::uint32_t key);

// Name (UTF-16), position x and y, angle (float32), scales, shears, the two
// perspective factors, then the path list in the revision its key names.
// No sub-blocks, no index. A null path writes nothing.
std::int64_t WriteDocPathRecord(BaseReadWrite& stream, const DocPath* path);
// Fills a path from a record of that key: name, placement and the stored
// paths appended to the holder's (detached) path set, then renders its
// mask. Non-finite placement values take the identity's. A mask that would
// span more than maxMaskSamples samples (right x bottom) is left unpainted.
void ReadDocPathRecord(BlockFileStruct& block, std::uint32_t key, DocPath& path,
                       DataStorage::tBufferMgr<DataStorage::PixelPlane>& context,
                       std::int64_t maxMaskSamples = kMaxReadMaskSamples);
// The same for a record whose path list revision (4 or 5) is known from
// elsewhere, such as a layer's vector mask.
void ReadDocPathRecordOfRevision(BlockFileStruct& block, int revision, DocPath& path,
                                 DataStorage::tBufferMgr<DataStorage::PixelPlane>& context,
                                 std::int64_t maxMaskSamples = kMaxReadMaskSamples);

} // namespace Ilvex::Document::FileFormat::Native
