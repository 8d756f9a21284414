/*
 * Turns a document's layer tree into nested records of the native format and back. For saving,
 * MakeLayerStruct takes a snapshot of the tree and WriteLayerRecord writes it recursively: each
 * record is a header, its sub-blocks and then the index that locates them. For loading,
 * ReadGroupRecord reads the index first, builds the group and hands each layer block to the reader
 * its key selects, which may be ReadGroupRecord again. The shared LayerReadContext carries the
 * nesting depth and the key of the current record through that recursion. Links between text and
 * shapes name layers by id, so they are resolved once, after the whole tree is in the document.
 */
#include "document/fileformat/native/NativeLayers.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeEffects.h"
#include "document/fileformat/native/NativeAdjustLayers.h"
#include "document/fileformat/native/NativeRasterLayers.h"
#include "document/fileformat/native/NativeVectorLayers.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/BufferMgr.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat::Native {

namespace {

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

[[noreturn]] void ThrowWriteError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// Null for a null progress and for one that is not a ProgressData, so callers test the result
// before they set step weights.
DataStorage::ProgressData* Stages(DataStorage::BaseProgressData* progress)
{
    return dynamic_cast<DataStorage::ProgressData*>(progress);
}

// A non-finite opacity is the full one; the rest limited to 0..1.
float SafeOpacity(float opacity)
{
    return std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
}

// Rounds down rather than towards zero, so that positions on both sides of the origin move the
// same way: (-0.5, 2.7) gives (-1, 2).
IPoint FloorPoint(const DPoint& p)
{
    return IPoint(FloorToInt32(p.x), FloorToInt32(p.y));
}

void WriteRange(BaseReadWrite& stream, const BlendIfRange& r, std::int64_t& bytes)
{
    bytes += stream.WriteByte(r.MinBeg);
    bytes += stream.WriteByte(r.MinEnd);
    bytes += stream.WriteByte(r.MaxBeg);
    bytes += stream.WriteByte(r.MaxEnd);
}

BlendIfRange ReadRange(BlockFileStruct& record)
{
    BlendIfRange r;
    r.MinBeg = record.ReadByte();
    r.MinEnd = record.ReadByte();
    r.MaxBeg = record.ReadByte();
    r.MaxEnd = record.ReadByte();
    return r;
}

// Depth counts from 0 at the root, as LayerReadContext::depth does on loading, so both sides
// measure nesting against the same kMaxGroupDepth. MakeLayerStruct already leaves out children of
// unwritten kinds; the kind test here stops a root of such a kind or a struct built in another
// way.
std::int64_t WriteRecordAt(IlvexFileStruct& file, const IlvexLayerStruct& layer, int depth)
{
    if (!IsWrittenKind(layer.typeCode) || depth > kMaxGroupDepth)
        ThrowWriteError();
    // Groups and raster layers have no header extension.
    std::int64_t bytes = WriteLayerHeader(file, layer);
    bytes += WriteVectorExtension(file, layer);
    bytes += WriteAdjustExtension(file, layer);
    // Each level has its own list. AddBlock gets a length but no position, so blocks have to be
    // added in the order in which their bytes go to the file.
    BlockList list;
    bytes += WriteLayerMasks(file, layer, list);
    // A full fill opacity gets no block; on reading, a missing block leaves the combiner as
    // ApplyLayerHeader made it.
    if (layer.fillOpacity < 1.0f)
        bytes += AddBlock(list, LayerKeys::FillOpacity, file.WriteFloat(layer.fillOpacity));
    bytes += AddBlock(list, EffectsListKey, WriteEffectsList(file, layer.effects));
    bytes += WriteLayerPlane(file, layer, list);
    bytes += WriteVectorBlocks(file, layer, list);
    bytes += WriteAdjustBlocks(file, layer, list);
    // A child's whole record, its own index included, is one block of its parent, so the length
    // returned by the recursive call has to cover every byte the child wrote.
    for (const IlvexLayerStruct& child : layer.children)
        bytes += AddBlock(list, child.typeCode, WriteRecordAt(file, child, depth + 1));
    return bytes + WriteBlockIndex(file, list);
}

// The readers by type code; records of other codes are skipped.
struct KindReader {
    std::uint32_t typeCode;
    LayerRecordReader read;
};

// Wider than the set IsWrittenKind accepts: the texture code and the old text codes can be loaded
// but are not saved again under those codes. Several codes share one reader, which can learn the
// code from context.typeCode.
constexpr KindReader kKindReaders[] = {
    {LayerKeys::Group, &ReadGroupRecord},
    {LayerKeys::Raster, &ReadRasterLayerRecord},
    {LayerKeys::Texture, &ReadTextureLayerRecord},
    {LayerKeys::Adjust, &ReadAdjustLayerRecord},
    {LayerKeys::Shapes, &ReadShapesLayerRecord},
    {LayerKeys::Text, &ReadTextLayerRecord},
    {LayerKeys::TextOld, &ReadTextLayerRecord},
    {LayerKeys::TextOld2, &ReadTextLayerRecord},
    {LayerKeys::TextOnPath, &ReadTextOnPathLayerRecord},
    {LayerKeys::TextOnPathOld, &ReadTextOnPathLayerRecord},
    {LayerKeys::TextOnPathOld2, &ReadTextOnPathLayerRecord},
};

// Opens one group level for the time of a child's read.
class DepthGuard {
public:
    explicit DepthGuard(LayerReadContext& c) : c_(c) { ++c_.depth; }
    // Runs also when the child's read throws, so the depth in the shared context stays balanced.
    ~DepthGuard() { --c_.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    LayerReadContext& c_;
};

// Text that is not a number, a number too large for int, and ids of 0 or below all count as
// damage.
int ParseLayerId(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id <= 0)
        ThrowDamaged();
    return id;
}

} // namespace

std::int32_t FloorToInt32(double v)
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(v))
        return 0;
    const double f = std::floor(v);
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined. 3e9 gives 2147483647, and both infinities end at their limit.
    if (f <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (f >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(f);
}

IlvexLayerStruct::IlvexLayerStruct(std::uint32_t code)
    : typeCode(code)
    , mode(std::uint32_t(blendModeInt(code == LayerKeys::Group ? BlendModeId::PassThrough : BlendModeId::Normal)))
{
}

// Gives current codes only, and 0 for a type without a record, which IsWrittenKind then refuses.
std::uint32_t LayerTypeCode(const Layer& layer)
{
    switch (layer.GetLayerType()) {
    case Layer::Type_Group: return LayerKeys::Group;
    case Layer::Type_Raster: return LayerKeys::Raster;
    case Layer::Type_Text: return LayerKeys::Text;
    case Layer::Type_Adjust: return LayerKeys::Adjust;
    case Layer::Type_Shapes: return LayerKeys::Shapes;
    case Layer::Type_TextOnPath: return LayerKeys::TextOnPath;
    default: return 0;
    }
}

bool IsWrittenKind(std::uint32_t typeCode)
{
    switch (typeCode) {
    case LayerKeys::Group:
    case LayerKeys::Raster:
    case LayerKeys::Adjust:
    case LayerKeys::Shapes:
    case LayerKeys::Text:
    case LayerKeys::TextOnPath: return true;
    default: return false;
    }
}

// Effects and masks are taken over from the layer as they are, while positions are rounded down to
// whole pixels. The struct also keeps the address of the source layer, so the layer must outlive
// it.
IlvexLayerStruct MakeLayerStruct(const Layer& layer, const EditState& state)
{
    IlvexLayerStruct s(LayerTypeCode(layer));
    s.id = std::uint32_t(layer.id);
    s.name = layer.name;
    s.flags = layer.flags;
    s.locks = layer.locks;
    s.position = FloorPoint(layer.position);
    s.maskOffset = FloorPoint(layer.maskOffset);
    s.blendChannels = layer.blendChannels;
    // Without a combiner, the mode the constructor chose for the type code stays: pass-through for
    // a group, normal for the others.
    if (layer.combiner) {
        s.mode = std::uint32_t(layer.combiner->GetMode());
        s.opacity = layer.combiner->GetOpacity();
        s.fillOpacity = layer.combiner->GetFillOpacity();
    }
    if (layer.combinerFilter) {
        s.thisLayer = layer.combinerFilter->thisLayer;
        s.underlying = layer.combinerFilter->underlying;
    }
    // A layer with id 0 is not marked as selected, even if the selection list holds a 0.
    s.selected = layer.id != 0 && std::find(state.selectedLayers.begin(), state.selectedLayers.end(), layer.id) !=
                                      state.selectedLayers.end();
    s.mask = layer.mask;
    s.vectorMask = layer.vectorMask;
    s.plane = layer.GetLayerType() == Layer::Type_Raster ? layer.GetPixels() : nullptr;
    s.effects = layer.effects;
    s.layer = &layer;
    if (const auto* group = qobject_cast<const LayerGroup*>(&layer)) {
        // Layers of kinds without a record are left out.
        for (auto child = group->children.rbegin(); child != group->children.rend(); ++child)
            if (*child && IsWrittenKind(LayerTypeCode(**child)))
                s.children.push_back(MakeLayerStruct(**child, state));
    }
    return s;
}

// The fields carry no tags, so ReadLayerHeader must take them in exactly this order and width.
// Besides the name the header has 49 bytes: nine uint32 values, the opacity float, eight range
// bytes and the selected byte. Fill opacity is not among them; it has a block of its own.
std::int64_t WriteLayerHeader(BaseReadWrite& stream, const IlvexLayerStruct& layer)
{
    std::int64_t bytes = stream.WriteDword(layer.id);
    bytes += WriteUtf16String(stream, layer.name);
    bytes += stream.WriteDword(layer.flags);
    bytes += stream.WriteDword(layer.locks);
    // Signed coordinates travel as their 32-bit pattern: -5 is stored as 0xFFFFFFFB and the
    // reader's cast to int32 makes it -5 again.
    bytes += stream.WriteDword(std::uint32_t(layer.position.x));
    bytes += stream.WriteDword(std::uint32_t(layer.position.y));
    bytes += stream.WriteDword(std::uint32_t(layer.maskOffset.x));
    bytes += stream.WriteDword(std::uint32_t(layer.maskOffset.y));
    bytes += stream.WriteDword(layer.blendChannels);
    bytes += stream.WriteDword(layer.mode);
    bytes += stream.WriteFloat(layer.opacity);
    WriteRange(stream, layer.thisLayer, bytes);
    WriteRange(stream, layer.underlying, bytes);
    bytes += stream.WriteByte(layer.selected ? 1 : 0);
    return bytes;
}

std::int64_t WriteLayerRecord(IlvexFileStruct& file, const IlvexLayerStruct& layer)
{
    return WriteRecordAt(file, layer, 0);
}

// Leaves the window right behind the header. ReadGroupRecord takes that position as the base of
// the block offsets, so a field added here or in WriteLayerHeader alone would shift every
// sub-block.
IlvexLayerStruct ReadLayerHeader(BlockFileStruct& record)
{
    IlvexLayerStruct h;
    h.id = record.ReadDword();
    h.name = ReadUtf16String(record);
    h.flags = record.ReadDword();
    h.locks = record.ReadDword();
    h.position.x = std::int32_t(record.ReadDword());
    h.position.y = std::int32_t(record.ReadDword());
    h.maskOffset.x = std::int32_t(record.ReadDword());
    h.maskOffset.y = std::int32_t(record.ReadDword());
    h.blendChannels = record.ReadDword();
    h.mode = record.ReadDword();
    h.opacity = SafeOpacity(record.ReadFloat());
    h.thisLayer = ReadRange(record);
    h.underlying = ReadRange(record);
    h.selected = record.ReadByte() != 0;
    return h;
}

// Has to run before ReadLayerFillOpacity, which does nothing on a layer without a combiner and
// sets its value on the one created here.
void ApplyLayerHeader(Layer& layer, const IlvexLayerStruct& header)
{
    layer.SetId(int(header.id));
    layer.SetName(header.name);
    layer.SetFlags(header.flags);
    layer.SetLocks(header.locks);
    layer.SetPositionInt(header.position);
    layer.SetMaskOffset(header.maskOffset);
    layer.SetBlendChannels(header.blendChannels);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(int(header.mode));
    combiner->SetOpacity(SafeOpacity(header.opacity));
    layer.SetCombiner(combiner);
    // Identity ranges change nothing, so a filter object is made only when at least one of the two
    // differs.
    if (!header.thisLayer.IsIdentity() || !header.underlying.IsIdentity()) {
        LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
        filter->thisLayer = header.thisLayer;
        filter->underlying = header.underlying;
        layer.SetCombinerFilter(filter);
    }
}

// Null also for the keys of masks, effects and fill opacity; this lets the group loop walk the
// whole index and pick out just the layers.
LayerRecordReader LayerReaderOf(std::uint32_t typeCode)
{
    for (const KindReader& k : kKindReaders)
        if (k.typeCode == typeCode)
            return k.read;
    return nullptr;
}

void ReadLayerFillOpacity(Layer& layer, BlockFileStruct& record, const std::vector<BlockIndexEntry>& index,
                          std::uint64_t base)
{
    const BlockIndexEntry* entry = FindBlock(index, LayerKeys::FillOpacity);
    if (!entry || !layer.combiner)
        return;
    BlockFileStruct block(record, BlockStart(base, *entry), entry->length);
    // Tested here so that a block too short for the float is reported as damage, before the window
    // is asked for more than it holds.
    if (block.Left() < 4)
        ThrowDamaged();
    const float fill = SafeOpacity(block.ReadFloat());
    // The combiner may be shared, so it is detached first and the change stays with this layer.
    layer.combiner.detach();
    layer.combiner->SetFillOpacity(fill);
}

void ReadLayerEffects(Layer& layer, BlockFileStruct& record, const std::vector<BlockIndexEntry>& index,
                      std::uint64_t base)
{
    const BlockIndexEntry* entry = FindBlock(index, EffectsListKey);
    if (!entry)
        return;
    BlockFileStruct list(record, BlockStart(base, *entry), entry->length);
    for (const LayerEffect::ptr_t& effect : ReadEffectsList(list))
        layer.InsertEffect(effect, -1);
}

// Returns the id the document gave, or 0 when it took no layer. That id, not header.id, goes into
// the selection: when two records both say 5, the second is added with id 0 and selected under
// whatever id AddLayer returns.
int InsertReadLayer(Layer::ptr_t& layer, const IlvexLayerStruct& header, DocumentData& document,
                    EditState& selected, int parentId)
{
    // Two layers of one id would make the later one unreachable by id (and
    // its children land in the earlier one): a used id is given up.
    if (layer->id <= 0 || document.FindLayer(layer->id))
        layer->SetId(0);
    const int id = document.AddLayer(layer, parentId, 0, 0);
    if (id != 0 && header.selected)
        selected.selectedLayers.push_back(id);
    return id;
}

// Reads one group and, through the reader table, everything below it. The depth test bounds the
// recursion, so a file of endlessly nested groups ends as damaged instead of using up the stack.
void ReadGroupRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document, EditState& selected,
                     int parentId, DataStorage::BaseProgressData* progress)
{
    if (context.depth > kMaxGroupDepth)
        ThrowDamaged();
    // The index stands behind the sub-blocks, so reading it moves the window; the seek to 0 brings
    // it back for the header.
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    if (!record.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    const IlvexLayerStruct header = ReadLayerHeader(record);
    // Taken before any sub-block is read: the entries' offsets count from the end of the header,
    // whose length varies with the name.
    const std::uint64_t base = std::uint64_t(record.Pos());

    // A group with id 0 is a mere container: no layer is made for it, its mask and effects are not
    // read, and its children are added under parent id 0.
    int groupId = 0;
    if (header.id != 0) {
        Layer::ptr_t group(new LayerGroup);
        ApplyLayerHeader(*group, header);
        ReadLayerMask(record, *group, context, index, base, nullptr, 0.0);
        ReadVectorMask(record, *group, index, base);
        ReadLayerFillOpacity(*group, record, index, base);
        ReadLayerEffects(*group, record, index, base);
        groupId = InsertReadLayer(group, header, document, selected, parentId);
        // Refused by the document: its children have no place either.
        if (groupId == 0)
            return;
    }

    DataStorage::ProgressStage stage(Stages(progress));
    for (const BlockIndexEntry& entry : index) {
        if (DataStorage::ProgressData* stages = Stages(progress))
            stages->setStepWeight(1.0 / double(index.size()));
        const LayerRecordReader read = LayerReaderOf(entry.key);
        if (!read)
            continue;
        // Cancelling takes effect between layers, before the next record is opened.
        CheckCanceled(progress);
        BlockFileStruct child(record, BlockStart(base, entry), entry.length);
        DepthGuard level(context);
        // The reader is not passed its key in any other way. A nested group overwrites this value
        // and nothing puts it back, so a reader that needs it must use it before it reads
        // children.
        context.typeCode = entry.key;
        read(child, context, document, selected, groupId, progress);
    }

    // Only the outermost group gets here with depth 0. By then every layer is in the document, so
    // a link may name layers from different groups.
    if (context.depth == 0)
        LinkTextOnPathLayers(document);
}

// The value lists pairs of text layer id and shape layer id: "12/7;15/9" puts text 12 on the
// outline of shape 7 and text 15 on that of shape 9. A malformed pair, or an id that is not a
// layer of the expected class, is damage and ends the load.
void LinkTextOnPathLayers(DocumentData& document)
{
    static const char kSection[] = "/TMP";
    static const char kValue[] = "PathLayerIds";
    if (!document.metadata)
        return;
    // Looked up before it is taken for writing: a load without the value
    // leaves the metadata as it was read.
    const MetaDataSection::ptr_t& section = document.GetMetaDataSection(kSection);
    if (!section)
        return;
    const QString value = section->GetValue(kValue).toString();
    if (value.isEmpty())
        return;

    ScratchBuffers scratch;
    for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char('/'));
        if (pair.size() != 2)
            ThrowDamaged();
        const int textId = ParseLayerId(pair[0]);
        const int shapeId = ParseLayerId(pair[1]);
        const auto* shape = qobject_cast<const ShapesLayer*>(document.FindLayer(shapeId).get());
        if (!shape || !qobject_cast<const TextOnPathLayer*>(document.FindLayer(textId).get()))
            ThrowDamaged();
        const DocPath::ptr_t path = document.MakePathFromLayer(*shape, scratch);

        // The pointer is taken from the slot after detach, since detaching may replace the object.
        // The static cast relies on the class test made above for the same id.
        Layer::ptr_t& textSlot = document.FindLayerForWrite(textId);
        textSlot.detach();
        auto* text = static_cast<TextOnPathLayer*>(textSlot.get());
        if (text->data)
            text->data.detach();
        else
            text->data = new TextOnPathLayer::sDataHolder;
        // The text's pixels are replaced by an empty plane in the document's format, and its
        // bounds are invalidated below, because both belonged to the text before it had this path.
        text->data->rendered =
            DataStorage::PixelPlane(document.channelSet, document.channelType, ISize{0, 0}, document.profile);
        text->data->path = path;
        text->InvalidateBounds();

        Layer::ptr_t& shapeSlot = document.FindLayerForWrite(shapeId);
        shapeSlot.detach();
        // The shape stays in the document, only hidden, so a later pair can still name it.
        shapeSlot->SetVisible(false);
    }
    // Removed only after all pairs are linked; it is load-time data and would otherwise remain in
    // the document's metadata.
    document.GetMetaDataSectionForWrite(kSection)->RemoveValue(kValue);
}

} // namespace Ilvex::Document::FileFormat::Native
