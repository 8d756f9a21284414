/*
 * Writes and reads the vector records of the native format field by field, with no tags between
 * fields, so each writer and its reader must keep the same order and widths. Path lists carry no
 * revision of their own: it is worked out from the payloads when writing, expressed through the
 * record's key, and turned back into a revision when reading. Counts are checked against the bytes
 * left in the window before memory is reserved, and most stored numbers are brought into range as
 * they are read. Document path records build on the path lists and finish by painting the mask
 * from the placement and paths just read.
 */
#include "document/fileformat/native/NativePaths.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/objects/DocPath.h"

#include "datastorage/plane/BufferMgr.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat::Native {

using DataStorage::ColorExchange;
using DataStorage::VPath;
using DataStorage::VPaths;

namespace {

// Two reserved doubles of revisions 3 and up: written as this, dropped on
// reading.
constexpr double kReserved = 0.5;

[[noreturn]] void ThrowShort()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

// A count of items of at least itemBytes each that cannot fit into what is
// left of the window fails before anything is reserved for it.
std::uint32_t ReadCount(BlockFileStruct& block, std::int64_t itemBytes)
{
    const std::uint32_t count = block.ReadDword();
    // Dividing the bytes left avoids a product that could overflow. With 40 bytes left and items
    // of 17, 40 / 17 gives 2, so a count of 3 fails while 2 passes.
    if (std::int64_t(count) > block.Left() / itemBytes)
        ThrowShort();
    return count;
}

int Clamp(int v, int lo, int hi)
{
    return std::clamp(v, lo, hi);
}

// Callers apply this before std::clamp, because a NaN compares false with both limits and would
// come out of the clamp unchanged.
double FiniteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// The index of the alpha component: after the colour space's components.
int AlphaIndex(const ColorExchange& c)
{
    switch (c.colorSpace) {
    case ColorSpace_Gray:
        return 1;
    case ColorSpace_CMYK:
        return 4;
    case ColorSpace_RGB:
    case ColorSpace_LAB:
        return 3;
    default:
        // No known alpha position: the fill record code then leaves the colour as it is and
        // neither stores nor restores the opacity through it.
        return -1;
    }
}

// Fill and stroke records share this mapping; a mode other than 1 or 2 is stored as 0.
std::uint8_t ModeByte(int mode)
{
    return mode == 2 ? 2 : (mode == 1 ? 1 : 0);
}

// Unknown bytes give mode 0, so a damaged mode byte turns the fill or stroke off instead of
// failing the record.
int ModeOfByte(std::uint8_t b)
{
    return b == 2 ? 2 : (b == 1 ? 1 : 0);
}

} // namespace

FillSettings::FillSettings()
    : color(QColor(Qt::black))
{
}

StrokeSettings::StrokeSettings()
    : color(QColor(Qt::black))
{
}

std::uint32_t ReadFittingCount(BlockFileStruct& block, std::int64_t itemBytes)
{
    return ReadCount(block, itemBytes);
}

int PathRevisionFor(const VPath& path)
{
    // Looks only at the bytes the array counts, so an empty payload stays at revision 4.
    return path.data().contains('\0') ? PathRevisionSized : PathRevisionTerminated;
}

int PathListRevisionFor(const VPaths& paths)
{
    // Starting at the lower revision gives an empty list, or one holding only null entries,
    // revision 4. One payload with a zero byte lifts the whole list to 5, since the revision
    // applies to the list and not to single records.
    int revision = PathRevisionTerminated;
    for (const VPaths::PathPtr& p : paths.paths())
        if (p)
            revision = std::max(revision, PathRevisionFor(*p));
    return revision;
}

std::int64_t WritePathRecord(BaseReadWrite& stream, const VPath& path, int revision)
{
    std::int64_t bytes = 0;
    // The signed values travel as their 32-bit patterns: a subpath start of -1 is written as
    // 0xFFFFFFFF and the reader's cast to int gives -1 again.
    bytes += stream.WriteDword(std::uint32_t(path.extraValue()));
    bytes += stream.WriteDword(std::uint32_t(path.subpathStart()));
    bytes += stream.WriteDouble(kReserved);
    bytes += stream.WriteDouble(kReserved);
    // The byte is not written for an operation a reader would not take.
    if (path.operation() >= 0 && path.operation() < PathOperationCount)
        bytes += stream.WriteByte(std::uint8_t(path.operation()));
    bytes += stream.WriteByte(path.isClosed() ? 1 : 0);
    bytes += stream.WriteByte(path.isWindingFill() ? 1 : 0);
    bytes += stream.WriteDword(std::uint32_t(path.elements().size()));
    for (const VPath::Element& e : path.elements()) {
        bytes += stream.WriteDouble(e.x);
        bytes += stream.WriteDouble(e.y);
        if (e.type >= 0 && e.type <= 3)
            bytes += stream.WriteByte(std::uint8_t(e.type));
    }
    const QByteArray& payload = path.data();
    // The terminated form would end at the first zero byte inside the payload, so the revision
    // passed in must be at least what PathRevisionFor gives for this path.
    if (revision >= PathRevisionSized) {
        bytes += stream.WriteDword(std::uint32_t(payload.size()));
        bytes += stream.WriteBytes(payload.constData(), payload.size());
    } else {
        bytes += WriteByteString(stream, payload);
    }
    return bytes;
}

// The header grows with the revision: 1 starts directly at the operation byte, 2 puts the subpath
// start before it, and 3 and up add the extra value, the reserved doubles and the winding byte.
// The path is a new object, so a record that throws part way leaves nothing behind for the caller.
VPath::shared_ptr_t ReadPathRecord(BlockFileStruct& block, int revision)
{
    VPath::shared_ptr_t path(new VPath);
    int extra = 0;
    // Used as they stand for revisions that do not store them: 1 lacks both values, 2 lacks only
    // the extra value.
    int subpathStart = -1;
    if (revision >= 3) {
        extra = int(block.ReadDword());
        subpathStart = int(block.ReadDword());
        block.ReadDouble();
        block.ReadDouble();
    } else if (revision == 2) {
        subpathStart = int(block.ReadDword());
    }
    const std::uint8_t operation = block.ReadByte();
    const std::uint8_t closed = block.ReadByte();
    const std::uint8_t winding = revision >= 3 ? block.ReadByte() : 0;

    // With 100 bytes left at most 5 elements pass, as 5 x 17 is 85 and 6 x 17 is 102.
    const std::uint32_t count = ReadCount(block, PathElementBytes);
    std::vector<VPath::Element> elements;
    elements.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VPath::Element e;
        e.x = block.ReadDouble();
        e.y = block.ReadDouble();
        const std::uint8_t type = block.ReadByte();
        e.type = type <= 3 ? std::int32_t(type) : std::int32_t(VPath::MoveTo);
        elements.push_back(e);
    }
    path->setElements(std::move(elements), subpathStart);

    // Revisions 1 to 3 end after the elements, so neither branch may run for them; reading a
    // payload there would eat into the next record.
    if (revision == PathRevisionTerminated) {
        path->setData(ReadByteString(block));
    } else if (revision >= PathRevisionSized) {
        // An item size of 1 makes the count a plain byte length, which is therefore no more than
        // what the window still holds.
        const std::uint32_t size = ReadCount(block, 1);
        QByteArray payload(int(size), Qt::Uninitialized);
        if (block.ReadBytes(payload.data(), size) != std::int64_t(size))
            ThrowShort();
        path->setData(payload);
    }
    path->setExtraValue(extra);
    // A byte of 4 or more is dropped and the new path keeps the operation it was constructed with.
    if (operation < PathOperationCount)
        path->setOperation(operation);
    path->setClosed(closed != 0);
    // Older records say nothing about the fill rule, so the path's initial one stays.
    if (revision >= 3)
        path->setWindingFill(winding != 0);
    path->setModified(true);
    return path;
}

std::int64_t WritePathList(BaseReadWrite& stream, const VPaths& paths, int revision)
{
    // Null entries are left out of the count as well as of the records; both loops must skip the
    // same entries or the reader would lose its place.
    std::uint32_t count = 0;
    for (const VPaths::PathPtr& p : paths.paths())
        count += p ? 1 : 0;
    std::int64_t bytes = stream.WriteDword(count);
    for (const VPaths::PathPtr& p : paths.paths())
        if (p)
            bytes += WritePathRecord(stream, *p, revision);
    return bytes;
}

// Paths are appended one by one, so when a later record throws, the set keeps those read before
// it.
void ReadPathList(BlockFileStruct& block, int revision, VPaths::shared_ptr_t& paths)
{
    if (!paths)
        paths = new VPaths;
    else
        paths.detach();
    // The smallest record is the operation and closed bytes and a count.
    const std::uint32_t count = ReadCount(block, 6);
    for (std::uint32_t i = 0; i < count; ++i)
        paths->append(ReadPathRecord(block, revision));
}

std::int64_t WriteGradientRecord(BaseReadWrite& stream, const GradientData& gradient)
{
    std::int64_t bytes = stream.WriteDword(std::uint32_t(gradient.smooth));
    bytes += stream.WriteDword(std::uint32_t(gradient.points.size()));
    for (const GradientPoint& p : gradient.points) {
        bytes += stream.WriteFloat(p.position);
        bytes += stream.WriteByte(p.colorEnabled ? 1 : 0);
        bytes += stream.WriteByte(p.opacityEnabled ? 1 : 0);
        bytes += stream.WriteDword(std::uint32_t(p.opacity));
        bytes += WriteColorRecord(stream, p.color);
    }
    return bytes;
}

GradientData ReadGradientRecord(BlockFileStruct& block)
{
    GradientData gradient;
    // The cast comes before the clamp: 0xFFFFFFFF becomes -1 and ends as 0, while 250 ends as 100.
    gradient.smooth = Clamp(int(block.ReadDword()), 0, 100);
    // A stop is at least position, flags, opacity and a two-byte colour.
    const std::uint32_t count = ReadCount(block, 12);
    if (count <= 1)
        return gradient;
    gradient.points.clear();
    gradient.points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        GradientPoint p;
        p.color = ColorExchange(QColor(Qt::black));
        p.position = float(std::clamp(FiniteOr(block.ReadFloat(), 0.0), 0.0, 1.0));
        p.colorEnabled = block.ReadByte() != 0;
        p.opacityEnabled = block.ReadByte() != 0;
        p.opacity = Clamp(int(block.ReadDword()), 0, 100);
        p.color = ReadColorRecord(block);
        gradient.points.push_back(std::move(p));
    }
    return gradient;
}

std::int64_t WriteGradientPlacement(BaseReadWrite& stream, const FillSettings& fill)
{
    std::int64_t bytes = stream.WriteDword(std::uint32_t(fill.opacity));
    bytes += stream.WriteDword(std::uint32_t(fill.gradientMode));
    bytes += stream.WriteByte(fill.reverse ? 1 : 0);
    bytes += stream.WriteByte(fill.dither ? 1 : 0);
    if (fill.gradientType >= 0 && fill.gradientType <= 4)
        bytes += stream.WriteByte(std::uint8_t(fill.gradientType));
    bytes += stream.WriteDouble(fill.offsetX);
    bytes += stream.WriteDouble(fill.offsetY);
    bytes += stream.WriteDouble(fill.angle);
    bytes += stream.WriteDouble(fill.scale);
    return bytes;
}

void ReadGradientPlacement(BlockFileStruct& block, FillSettings& fill)
{
    fill.opacity = Clamp(int(block.ReadDword()), 0, 100);
    fill.gradientMode = int(block.ReadDword());
    fill.reverse = block.ReadByte() != 0;
    fill.dither = block.ReadByte() != 0;
    const std::uint8_t type = block.ReadByte();
    fill.gradientType = type <= 4 ? type : 0;
    fill.offsetX = FiniteOr(block.ReadDouble(), 0.0);
    fill.offsetY = FiniteOr(block.ReadDouble(), 0.0);
    fill.angle = FiniteOr(block.ReadDouble(), 0.0);
    // An infinite scale becomes 1 and not MaxScale, because the fallback is applied first; a
    // finite 0 is raised to 0.1.
    fill.scale = std::clamp(FiniteOr(block.ReadDouble(), 1.0), FillSettings::MinScale, FillSettings::MaxScale);
}

std::int64_t WriteFillRecord(BaseReadWrite& stream, const FillSettings& fill)
{
    std::int64_t bytes = stream.WriteByte(ModeByte(fill.mode));
    // A copy, so that putting the opacity into the alpha does not alter the caller's fill.
    ColorExchange color = fill.color;
    const int alpha = AlphaIndex(color);
    // A solid fill at 50 percent is stored with alpha 0.5. A gradient fill keeps the colour's own
    // alpha here, since its opacity is stored by WriteGradientPlacement.
    if (fill.mode != FillSettings::Mode_Gradient && alpha >= 0)
        color.values[alpha] = float(fill.opacity) / 100.0f;
    bytes += WriteColorRecord(stream, color);
    bytes += stream.WriteByte(fill.alignWithLayer ? 1 : 0);
    return bytes;
}

void ReadFillRecord(BlockFileStruct& block, FillSettings& fill)
{
    // The mode has to be known before the colour is interpreted: it decides whether the alpha is
    // the fill's opacity. For a gradient fill the opacity is left as the caller had it.
    fill.mode = ModeOfByte(block.ReadByte());
    ColorExchange color = ReadColorRecord(block);
    const int alpha = AlphaIndex(color);
    if (fill.mode != FillSettings::Mode_Gradient && alpha >= 0) {
        // Limiting to -2..2 first keeps the product small enough for the conversion to int. Adding
        // a half rounds to the nearest percent: 0.29 as a float lies slightly below 0.29, and
        // plain truncation would give 28 instead of 29.
        const double a = std::clamp(FiniteOr(color.values[alpha], 1.0), -2.0, 2.0) * 100.0;
        fill.opacity = Clamp(int(a < 0 ? a - 0.5 : a + 0.5), 0, 100);
        // The opacity now lives in fill.opacity alone, so the colour is made opaque;
        // WriteFillRecord puts it back into the alpha.
        color.values[alpha] = 1.0f;
    }
    fill.color = color;
    fill.alignWithLayer = block.ReadByte() != 0;
}

std::int64_t WriteStrokeRecord(BaseReadWrite& stream, const StrokeSettings& stroke)
{
    std::int64_t bytes = stream.WriteByte(ModeByte(stroke.mode));
    // The Qt values are stored as small codes: caps 0, 16, 32 as 1, 2, 3 and joins 0, 64, 128
    // likewise. An unlisted value is stored as 1, which reads back as flat or miter.
    bytes += stream.WriteByte(stroke.capStyle == 32 ? 3 : (stroke.capStyle == 16 ? 2 : 1));
    bytes += stream.WriteByte(stroke.joinStyle == 128 ? 3 : (stroke.joinStyle == 64 ? 2 : 1));
    bytes += stream.WriteDword(std::uint32_t(stroke.width));
    bytes += WriteColorRecord(stream, stroke.color);
    bytes += stream.WriteDword(std::uint32_t(stroke.opacity));
    // Styles 2 to 5 are stored as they are and 6 is followed by its dash count and values. The
    // rest, 0 included, go out as 1 and so read back as a solid line.
    if (stroke.penStyle >= 2 && stroke.penStyle <= 5) {
        bytes += stream.WriteByte(std::uint8_t(stroke.penStyle));
    } else if (stroke.penStyle == 6) {
        bytes += stream.WriteByte(6);
        bytes += stream.WriteDword(std::uint32_t(stroke.dashPattern.size()));
        for (const float v : stroke.dashPattern)
            bytes += stream.WriteFloat(v);
    } else {
        bytes += stream.WriteByte(1);
    }
    return bytes;
}

void ReadStrokeRecord(BlockFileStruct& block, StrokeSettings& stroke)
{
    stroke.mode = ModeOfByte(block.ReadByte());
    const std::uint8_t cap = block.ReadByte();
    stroke.capStyle = cap == 3 ? 32 : (cap == 2 ? 16 : 0);
    const std::uint8_t join = block.ReadByte();
    stroke.joinStyle = join == 3 ? 128 : (join == 2 ? 64 : 0);
    const std::uint32_t width = block.ReadDword();
    // Compared while still unsigned, so 0xFFFFFFFF becomes MaxWidth instead of a negative width.
    stroke.width = width > std::uint32_t(StrokeSettings::MaxWidth) ? StrokeSettings::MaxWidth : int(width);
    stroke.color = ReadColorRecord(block);
    stroke.opacity = Clamp(int(block.ReadDword()), 0, 100);
    const std::uint8_t style = block.ReadByte();
    if (style >= 2 && style <= 5) {
        stroke.penStyle = style;
    } else if (style == 6) {
        stroke.penStyle = 6;
        const std::uint32_t count = ReadCount(block, 4);
        // Collected in a local vector, so a read that fails among the dashes leaves the previous
        // pattern in place. Styles other than 6 do not touch the pattern either.
        std::vector<float> dashes;
        dashes.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const float v = block.ReadFloat();
            dashes.push_back(std::isfinite(v) ? std::clamp(v, 0.0f, StrokeSettings::MaxDash) : 1.0f);
        }
        stroke.dashPattern = std::move(dashes);
    } else {
        stroke.penStyle = 1;
    }
}

std::uint32_t DocPathKeyFor(const DocPath& path)
{
    const DocPath::sDataHolder& data = path.GetData();
    // A path without a path set counts as needing no sized payloads and gets key 40 or 39.
    const bool sized = data.paths && PathListRevisionFor(*data.paths) == PathRevisionSized;
    if (path.GetId() == 1)
        return sized ? DocPathKeyFirstSized : DocPathKeyFirst;
    return sized ? DocPathKeyOtherSized : DocPathKeyOther;
}

int DocPathRevisionOfKey(std::uint32_t key)
{
    switch (key) {
    case DocPathKeyFirst:
    case DocPathKeyOther:
        return PathRevisionTerminated;
    case DocPathKeyFirstSized:
    case DocPathKeyOtherSized:
        return PathRevisionSized;
    default:
        // Not a valid revision, so callers can test for it; ReadDocPathRecord turns it into an
        // error before anything in the path is changed.
        return 0;
    }
}

std::int64_t WriteDocPathRecord(BaseReadWrite& stream, const DocPath* path)
{
    if (!path)
        return 0;
    const DocPath::sDataHolder& data = path->GetData();
    std::int64_t bytes = WriteUtf16String(stream, path->GetName());
    bytes += stream.WriteDouble(data.position.x);
    bytes += stream.WriteDouble(data.position.y);
    bytes += stream.WriteFloat(data.angle);
    bytes += stream.WriteDouble(data.scaleX);
    bytes += stream.WriteDouble(data.scaleY);
    bytes += stream.WriteDouble(data.shear[0]);
    bytes += stream.WriteDouble(data.shear[1]);
    bytes += stream.WriteDouble(data.perspective[0]);
    bytes += stream.WriteDouble(data.perspective[1]);
    // Derived from the same function that gives the record's key, so key and contents agree as
    // long as the path does not change between entering the key and writing the record.
    const int revision = DocPathRevisionOfKey(DocPathKeyFor(*path));
    // A missing set is written as a count of 0, because the reader expects a list after the
    // placement in every record.
    if (data.paths)
        bytes += WritePathList(stream, *data.paths, revision);
    else
        bytes += stream.WriteDword(0);
    return bytes;
}

void ReadDocPathRecord(BlockFileStruct& block, std::uint32_t key, DocPath& path,
                       DataStorage::tBufferMgr<DataStorage::PixelPlane>& context, std::int64_t maxMaskSamples)
{
    const int revision = DocPathRevisionOfKey(key);
    if (revision == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    ReadDocPathRecordOfRevision(block, revision, path, context, maxMaskSamples);
}

// Fields are stored into the path as they are read, so if a read throws, the path may already hold
// the new name and part of the placement.
void ReadDocPathRecordOfRevision(BlockFileStruct& block, int revision, DocPath& path,
                                 DataStorage::tBufferMgr<DataStorage::PixelPlane>& context,
                                 std::int64_t maxMaskSamples)
{
    // Checked before the path is touched. Revisions 1 to 3, which ReadPathRecord accepts, are
    // refused for document paths.
    if (revision != PathRevisionTerminated && revision != PathRevisionSized)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    DocPath::DataPtr& data = path.GetDataForWrite();
    DocPath::DetachData(data);
    path.SetName(ReadUtf16String(block));
    data->position.x = FiniteOr(block.ReadDouble(), 0.0);
    data->position.y = FiniteOr(block.ReadDouble(), 0.0);
    data->angle = float(FiniteOr(block.ReadFloat(), 0.0));
    data->scaleX = FiniteOr(block.ReadDouble(), 1.0);
    data->scaleY = FiniteOr(block.ReadDouble(), 1.0);
    data->shear[0] = FiniteOr(block.ReadDouble(), 0.0);
    data->shear[1] = FiniteOr(block.ReadDouble(), 0.0);
    data->perspective[0] = FiniteOr(block.ReadDouble(), 0.0);
    data->perspective[1] = FiniteOr(block.ReadDouble(), 0.0);
    ReadPathList(block, revision, data->paths);
    // A placement that reaches far beyond any canvas keeps its geometry but
    // is not painted here: a damaged record must not cost minutes of
    // rasterising; the mask is made when the path is next placed.
    IRect extent;
    // Asked only after placement and paths are filled in, as the extent follows from them; without
    // an extent there is nothing to paint and the read still succeeds.
    if (!data->MaskExtent(context, extent))
        return;
    // Widened before multiplying, since 65536 x 65536 would not fit into 32 bits. The product
    // counts from the origin, so even a small shape ending at 20000 x 20000 is 400 million
    // samples, above the default limit of 268435456, and stays unpainted.
    if (std::int64_t(extent.right) * std::int64_t(extent.bottom) > maxMaskSamples)
        return;
    data->Rasterize(context, nullptr);
}

} // namespace Ilvex::Document::FileFormat::Native
