#include "document/fileformat/native/NativeMetadata.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/ValueRecords.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/channel/DataChannel.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Ilvex::Document::FileFormat::Native {

using DataStorage::DataChannel;

namespace {

constexpr int kMaxListCount = 0xFFFF;

[[noreturn]] void ThrowBeyond()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

[[noreturn]] void ThrowWriteError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// ---- writing ----

bool IsEmpty(const MetaDataSection& section)
{
    return section.values().empty() && section.subsections().empty();
}

// Top-level sections the block keeps.
bool KeepsTopLevel(const QByteArray& name, bool keepExifIptc)
{
    if (name.compare("TMP", Qt::CaseInsensitive) == 0)
        return false;
    for (const char* exifIptc : {"EXIF", "IPTC", "GPS", "XMP"})
        if (name.compare(exifIptc, Qt::CaseInsensitive) == 0)
            return keepExifIptc;
    return true;
}

std::uint16_t CodeOfType(int type)
{
    switch (type) {
    case QMetaType::Bool: return ValueCode_Bool;
    case QMetaType::QChar: return ValueCode_Int8;
    case QMetaType::Int: return ValueCode_Int32;
    case QMetaType::UInt: return ValueCode_UInt32;
    case QMetaType::LongLong: return ValueCode_Int64;
    case QMetaType::ULongLong: return ValueCode_UInt64;
    case QMetaType::Double: return ValueCode_Float64;
    case QMetaType::QByteArray: return ValueCode_ByteString;
    case QMetaType::QString: return ValueCode_Utf16String;
    case QMetaType::QColor: return ValueCode_Color;
    default: break;
    }
    return type == qMetaTypeId<DataChannel::shared_ptr_t>() ? ValueCode_TiledChannel : 0;
}

// The channel a code-16 element holds when it can be written; null for an
// element that is no channel, or one without tiles (nothing to refer to).
const DataChannel* WritableChannel(const QVariant& element)
{
    if (element.userType() != qMetaTypeId<DataChannel::shared_ptr_t>())
        return nullptr;
    const DataChannel* channel = element.value<DataChannel::shared_ptr_t>().get();
    return channel && channel->tileCount() > 0 ? channel : nullptr;
}

std::int64_t WriteElement(IlvexFileStruct& file, std::uint16_t code, const QVariant& element)
{
    switch (code) {
    case ValueCode_Bool: return file.WriteByte(element.toBool() ? 1 : 0);
    case ValueCode_Int8: return file.WriteByte(std::uint8_t(element.toChar().unicode() & 0xFF));
    case ValueCode_Int32: return file.WriteDword(std::uint32_t(element.toInt()));
    case ValueCode_UInt32: return file.WriteDword(element.toUInt());
    case ValueCode_Int64: return file.WriteQword(std::uint64_t(element.toLongLong()));
    case ValueCode_UInt64: return file.WriteQword(element.toULongLong());
    case ValueCode_Float64: return file.WriteDouble(element.toDouble());
    case ValueCode_ByteString: return WriteByteString(file, element.toByteArray());
    case ValueCode_ByteArray: {
        const QByteArray bytes = element.toByteArray();
        const std::int64_t written = file.WriteDword(std::uint32_t(bytes.size()));
        return written + file.WriteBytes(bytes.constData(), bytes.size());
    }
    case ValueCode_Utf16String: return WriteUtf16String(file, element.toString());
    case ValueCode_Color: return WriteColorRecord(file, DataStorage::ColorExchange(element.value<QColor>()));
    case ValueCode_TiledChannel: return WriteChannelRecord(file, *WritableChannel(element));
    default: break;
    }
    ThrowWriteError();
}

// ---- reading ----

// What one read of a block shares: the tile table, and what is left of the
// samples its channel values may have. A uniform channel record of a few
// bytes makes a channel of up to the image limit, whose tile slots take
// memory, so the channels of one block together get a bound of their own.
//
// It also keeps, for each container the read fills, where each named child
// sits, so that a section of many values or subsections reads in linear
// time rather than with a search of its children per record. A replaced
// value leaves a null slot in its container's list; Finish drops them and
// must run before anyone else sees the tree (the destructor runs it on the
// way out of a failed read).
struct Reading {
    explicit Reading(TileTable& tiles)
        : table(tiles)
    {
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    TileTable& table;
    std::uint64_t samplesLeft = kChannelSampleBudget;

    struct Places {
        ContainerNodePtr container; // kept alive until Finish
        QHash<QByteArray, std::size_t> at; // name -> place of the first child of that name
        bool usable = true; // false: the container came with two children of one name
    };
    std::unordered_map<const ContainerNode*, Places> data;
    std::unordered_map<const ContainerNode*, Places> sections;

    ~Reading() { Finish(); }
    void Finish()
    {
        for (auto& [key, places] : data) {
            auto& children = places.container->data;
            children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
        }
        data.clear();
        sections.clear();
    }
};

// The places of the children a container held before the read; not usable
// when two of them share a name (replacing would then have to find the next
// one).
template <class Node>
Reading::Places& PlacesOf(std::unordered_map<const ContainerNode*, Reading::Places>& all,
                          const ContainerNodePtr& container, const std::vector<std::shared_ptr<Node>>& children)
{
    auto [it, fresh] = all.try_emplace(container.get());
    Reading::Places& places = it->second;
    if (fresh) {
        places.container = container;
        for (std::size_t i = children.size(); i-- > 0;)
            places.at.insert(children[i]->name, i);
        places.usable = std::size_t(places.at.size()) == children.size();
    }
    return places;
}

// PutChildData: the first child of the same name goes, the node is appended.
void PutData(Reading& reading, const ContainerNodePtr& parent, DataNodePtr node)
{
    Reading::Places& places = PlacesOf(reading.data, parent, parent->data);
    if (!places.usable) {
        PutChildData(parent, node);
        return;
    }
    const auto found = places.at.find(node->name);
    if (found != places.at.end())
        parent->data[found.value()] = nullptr;
    places.at.insert(node->name, parent->data.size());
    parent->data.push_back(std::move(node));
}

// GetChildContainer: the first child container of that name, or null.
ContainerNodePtr FindSection(Reading& reading, const ContainerNodePtr& parent, const QByteArray& name)
{
    Reading::Places& places = PlacesOf(reading.sections, parent, parent->containers);
    const auto found = places.at.constFind(name);
    return found == places.at.constEnd() ? nullptr : parent->containers[found.value()];
}

// Appends a container whose name the parent does not hold yet.
void AddSection(Reading& reading, const ContainerNodePtr& parent, const ContainerNodePtr& child)
{
    Reading::Places& places = PlacesOf(reading.sections, parent, parent->containers);
    places.at.insert(child->name, parent->containers.size());
    parent->containers.push_back(child);
}

// Levels a section of that name adds below its parent: a name that is a
// path makes one section per component when copied into MetaData.
int Levels(const QByteArray& name)
{
    QByteArray trimmed = name.trimmed();
    while (trimmed.startsWith('/'))
        trimmed.remove(0, 1);
    while (trimmed.endsWith('/'))
        trimmed.chop(1);
    return 1 + int(trimmed.count('/'));
}

// The smallest number of bytes an element of the code takes.
std::int64_t MinimumBytes(std::uint16_t code)
{
    switch (code) {
    case ValueCode_Int16:
    case ValueCode_UInt16:
    case ValueCode_Utf16String: return 2;
    case ValueCode_Int32:
    case ValueCode_UInt32:
    case ValueCode_Float32:
    case ValueCode_ByteArray: return 4;
    case ValueCode_Int64:
    case ValueCode_UInt64:
    case ValueCode_Float64: return 8;
    case ValueCode_InlineChannel: return 9;
    case ValueCode_TiledChannel: return 10;
    default: return 1;
    }
}

QColor ReadColor(BlockFileStruct& record)
{
    DataStorage::ColorExchange color = ReadColorRecord(record);
    // No conversion is given a component it cannot take.
    for (float& v : color.values)
        if (!std::isfinite(v))
            v = 0.0f;
    return color.ToQColor(CMM::cProfile::ptr_t());
}

// A channel record at the position, as long as the rest of the record;
// returns where it ends.
std::int64_t ReadChannelElement(BlockFileStruct& record, Reading& reading, std::uint16_t code, QVariant& out)
{
    const std::int64_t start = record.Pos();
    if (record.Left() <= 0)
        ThrowBeyond();
    std::int64_t at = start;
    const std::uint64_t width = record.ReadDwordAt(&at);
    const std::uint64_t samples = width * record.ReadDwordAt(&at);
    if (samples > reading.samplesLeft)
        ThrowDamaged();
    reading.samplesLeft -= samples;
    BlockFileStruct element(record, std::uint64_t(start), std::uint64_t(record.Left()));
    DataChannel::shared_ptr_t channel(new DataChannel());
    const bool tiled = code == ValueCode_TiledChannel;
    if (tiled)
        ReadChannelRecord(element, reading.table, *channel, nullptr);
    else
        ReadInlineChannelRecord(element, reading.table, *channel, nullptr);
    out = QVariant::fromValue(channel);
    return start + ChannelRecordEnd(element, !tiled);
}

// One element; returns where it ends.
std::int64_t ReadElement(BlockFileStruct& record, Reading& reading, std::uint16_t code, QVariant& out)
{
    switch (code) {
    case ValueCode_Bool: out = QVariant(record.ReadByte() != 0); break;
    case ValueCode_Int8: out = QVariant(int(std::int8_t(record.ReadByte()))); break;
    case ValueCode_UInt8: out = QVariant(int(record.ReadByte())); break;
    case ValueCode_Int16: out = QVariant(int(std::int16_t(record.ReadWord()))); break;
    case ValueCode_UInt16: out = QVariant(int(record.ReadWord())); break;
    case ValueCode_Int32: out = QVariant(int(std::int32_t(record.ReadDword()))); break;
    case ValueCode_UInt32: out = QVariant(uint(record.ReadDword())); break;
    case ValueCode_Int64: out = QVariant(qlonglong(std::int64_t(record.ReadQword()))); break;
    case ValueCode_UInt64: out = QVariant(qulonglong(record.ReadQword())); break;
    case ValueCode_Float32: out = QVariant(record.ReadFloat()); break;
    case ValueCode_Float64: out = QVariant(record.ReadDouble()); break;
    case ValueCode_ByteString: out = QVariant(ReadByteString(record)); break;
    case ValueCode_Utf16String: out = QVariant(ReadUtf16String(record)); break;
    case ValueCode_Color: out = QVariant(ReadColor(record)); break;
    case ValueCode_ByteArray: {
        const std::uint32_t length = record.ReadDword();
        if (length > std::uint64_t(record.Left()))
            ThrowBeyond();
        const QByteArray bytes = record.ReadByteArray(std::int64_t(length));
        if (bytes.size() != std::int64_t(length))
            ThrowBeyond();
        out = QVariant(bytes);
        break;
    }
    case ValueCode_InlineChannel:
    case ValueCode_TiledChannel: return ReadChannelElement(record, reading, code, out);
    default: ThrowDamaged();
    }
    return record.Pos();
}

void SeekStart(BlockFileStruct& record)
{
    if (!record.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
}

StoredValue StoredValueOf(BlockFileStruct& record, Reading& reading)
{
    StoredValue value;
    value.name = ReadByteString(record);
    value.typeWord = record.ReadWord();
    const std::int64_t count = value.IsList() ? record.ReadWord() : 1;
    if (count == 0) {
        value.known = true;
        return value;
    }
    const std::uint16_t code = value.Code();
    if (code == 0 || code > ValueCode_ByteArray)
        return value;
    value.known = true;
    if (count * MinimumBytes(code) > record.Left())
        ThrowBeyond();
    value.elements.resize(std::size_t(count));
    std::int64_t next = record.Pos();
    for (QVariant& element : value.elements) {
        // A channel's tiles are read from elsewhere in the file: come back.
        if (next != record.Pos() && !record.Seek(next))
            ThrowBeyond();
        next = ReadElement(record, reading, code, element);
    }
    return value;
}

bool ValueInto(BlockFileStruct& record, Reading& reading, const ContainerNodePtr& parent)
{
    StoredValue value = StoredValueOf(record, reading);
    if (!value.known)
        return false;
    auto node = std::make_shared<DataNode>();
    node->name = value.name;
    node->values = std::move(value.elements);
    PutData(reading, parent, std::move(node));
    return true;
}

bool SectionInto(BlockFileStruct& record, Reading& reading, const ContainerNodePtr& parent, int depth);

bool ReadChildren(BlockFileStruct& record, Reading& reading, const std::vector<BlockIndexEntry>& index,
                  std::uint64_t base, const ContainerNodePtr& container, int depth)
{
    bool any = false;
    for (const BlockIndexEntry& entry : index) {
        if (entry.length == 0 || (entry.key != MetadataKeys::Value && entry.key != MetadataKeys::Section))
            continue;
        BlockFileStruct child(record, BlockStart(base, entry), entry.length);
        const bool read = entry.key == MetadataKeys::Value ? ValueInto(child, reading, container)
                                                           : SectionInto(child, reading, container, depth);
        any = read || any;
    }
    return any;
}

bool SectionInto(BlockFileStruct& record, Reading& reading, const ContainerNodePtr& parent, int depth)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    SeekStart(record);
    const QByteArray name = ReadByteString(record);
    const int below = depth + Levels(name);
    if (below - 1 > kMaxSectionDepth)
        ThrowDamaged();
    const std::uint64_t base = std::uint64_t(record.Pos());
    ContainerNodePtr container = FindSection(reading, parent, name);
    const bool attached = container != nullptr;
    if (!attached)
        container = MakeNamedContainerNode(name);
    const bool any = ReadChildren(record, reading, index, base, container, below);
    if (!attached && !container->IsEmpty())
        AddSection(reading, parent, container);
    return any;
}

} // namespace

// ---- writing ----

std::int64_t WriteValueRecord(IlvexFileStruct& file, const QByteArray& name, const QVariant& value)
{
    const bool isList = value.userType() == QMetaType::QVariantList;
    const QVariantList elements = isList ? value.toList() : QVariantList{value};
    if (elements.isEmpty())
        return 0;
    std::uint16_t code = CodeOfType(elements.front().userType());
    if (code == 0)
        return 0;
    if (code == ValueCode_ByteString &&
        std::any_of(elements.begin(), elements.end(), [](const QVariant& e) { return e.toByteArray().contains('\0'); }))
        code = ValueCode_ByteArray;
    if (code == ValueCode_TiledChannel && !std::all_of(elements.begin(), elements.end(), WritableChannel))
        return 0;
    // The count is a uint16: a longer list would be read back cut short.
    if (elements.size() > kMaxListCount)
        ThrowWriteError();
    std::int64_t written = WriteByteString(file, name);
    written += file.WriteWord(std::uint16_t(code | (isList ? ValueListBit : 0)));
    if (isList)
        written += file.WriteWord(std::uint16_t(elements.size()));
    for (const QVariant& element : elements)
        written += WriteElement(file, code, element);
    return written;
}

std::int64_t WriteSectionRecord(IlvexFileStruct& file, const MetaDataSection& section, int depth)
{
    if (IsEmpty(section))
        return 0;
    if (depth > kMaxSectionDepth)
        ThrowWriteError();
    std::int64_t written = WriteByteString(file, section.sectionName());
    BlockList list;
    for (const MetaDataSection::ptr& sub : section.subsections())
        if (sub)
            written += AddBlock(list, MetadataKeys::Section, WriteSectionRecord(file, *sub, depth + 1));
    for (const MetaDataSection::Value& v : section.values())
        written += AddBlock(list, MetadataKeys::Value, WriteValueRecord(file, v.valueName, v.value));
    return written + WriteBlockIndex(file, list);
}

std::int64_t WriteMetadataBlock(IlvexFileStruct& file, const MetaData& metaData, bool keepExifIptc)
{
    const MetaDataSection::ptr& root = metaData.root();
    if (!root)
        return 0;
    std::vector<const MetaDataSection*> kept;
    for (const MetaDataSection::ptr& section : root->subsections())
        if (section && !IsEmpty(*section) && KeepsTopLevel(section->sectionName(), keepExifIptc))
            kept.push_back(section.get());
    if (kept.empty())
        return 0;
    std::int64_t written = WriteByteString(file, QByteArray("/"));
    BlockList list;
    for (const MetaDataSection* section : kept)
        written += AddBlock(list, MetadataKeys::Section, WriteSectionRecord(file, *section, 1));
    return written + WriteBlockIndex(file, list);
}

// ---- reading ----

StoredValue ReadStoredValue(BlockFileStruct& record, TileTable& table)
{
    Reading reading{table};
    return StoredValueOf(record, reading);
}

bool ReadValueRecord(BlockFileStruct& record, TileTable& table, const ContainerNodePtr& parent)
{
    Reading reading{table};
    const bool read = ValueInto(record, reading, parent);
    reading.Finish();
    return read;
}

bool ReadSectionRecord(BlockFileStruct& record, TileTable& table, const ContainerNodePtr& parent, int depth)
{
    Reading reading{table};
    const bool read = SectionInto(record, reading, parent, depth);
    reading.Finish();
    return read;
}

bool ReadMetadataBlock(BlockFileStruct& record, TileTable& table, MetaData::ptr_t& metaData)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    SeekStart(record);
    const ContainerNodePtr root = MakeNamedContainerNode(ReadByteString(record));
    const std::uint64_t base = std::uint64_t(record.Pos());
    Reading reading{table};
    const bool any = ReadChildren(record, reading, index, base, root, 1);
    reading.Finish();
    if (any)
        TreeToMetaData(metaData, root);
    return any;
}

void MergeSection(MetaDataSection& target, const MetaDataSection& source)
{
    // A work list rather than recursion: the source may be as deep as any
    // MetaData built in memory.
    std::vector<std::pair<MetaDataSection*, const MetaDataSection*>> work{{&target, &source}};
    while (!work.empty()) {
        auto [to, from] = work.back();
        work.pop_back();
        for (const MetaDataSection::ptr& sub : from->subsections()) {
            if (!sub)
                continue;
            MetaDataSection::ptr& slot = to->GetSubsectionForWrite(sub->sectionName().constData());
            if (slot)
                work.emplace_back(slot.detach(), sub.get());
        }
        for (const MetaDataSection::Value& v : from->values())
            to->SetValue(v.valueName.constData(), v.value);
    }
}

} // namespace Ilvex::Document::FileFormat::Native
