/*
 * Walks the linked directories of a TIFF stream and copies their entries into a metadata tree.
 * ReadDirectories reads the header and starts the main chain; from there, tags that hold offsets
 * lead into further chains, the EXIF and GPS directories and the private ones. The readers share
 * one DirectoryVisits, which refuses repeated offsets and limits depth, directories, entries and
 * value bytes over the whole walk. Entries pass through ReadEntryValue, where an unreadable value
 * costs just that entry, while any other error ends the reader's chain. The reader then returns
 * false, what it stored stays in the tree, and the calling directory goes on.
 */
#include "document/fileformat/metadata/TagsFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/metadata/TagDictionary.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace Ilvex::Document::FileFormat {

// The value budget is four times the stream's size, capped at MaxValueBytes: a 1000-byte stream
// may yield 4000 bytes of values, a 20 MiB one stops at 64 MiB. The sum can exceed the stream's
// size because entries may point at the same bytes. A negative size counts as 0.
DirectoryVisits::DirectoryVisits(std::int64_t streamSize)
    : valueBytesLeft(std::min<std::int64_t>(MaxValueBytes, std::max<std::int64_t>(0, streamSize) * 4))
{
}

bool DirectoryVisits::Enter(std::uint32_t offset)
{
    // Bytes 0 to 7 are the header, so no directory starts there. The same test ends an ordinary
    // chain, whose last link is 0. A refused offset is neither marked nor counted.
    if (offset < 8 || directories >= MaxDirectories || visited.count(offset))
        return false;
    visited.insert(offset);
    ++directories;
    return true;
}

bool DirectoryVisits::Spend(std::int64_t bytes)
{
    // Tested before subtracting, so the budget cannot drop below 0, and a small value may still
    // fit after a large one was refused.
    if (bytes > valueBytesLeft)
        return false;
    valueBytesLeft -= bytes;
    return true;
}

ContainerNodePtr GetOrAddContainer(const ContainerNodePtr& parent, const QByteArray& name)
{
    ContainerNodePtr child = GetChildContainer(parent, name);
    if (child->IsEmpty()) {
        child->name = name;
        PutChildContainer(parent, child);
    }
    return child;
}

void ReadXmpPacket(const ContainerNodePtr& root, const QByteArray& packet)
{
    PutChildData(GetOrAddContainer(root, "XMP"), MakeDataNode("XMLPacket", packet));
}

namespace {

// For damage that leaves the rest of the directory unusable, such as an unknown type or a cut-off
// entry. ReadEntryValue does not catch it, so it travels on to the catch of the directory reader.
[[noreturn]] void BadTag() { ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad TIFF tag!")); }

// "Bad TIFF tag!" for an entry whose own 12 bytes are sound but whose value
// lies outside the stream or beyond the walk's budget: the walks skip that
// entry alone and keep the rest of its directory.
class UnreadableValue : public FileFormatError {
public:
    UnreadableValue()
        : FileFormatError(QCoreApplication::translate("FileFormat", "Bad TIFF tag!"))
    {
    }
};

[[noreturn]] void BadValue() { throw UnreadableValue(); }

// The entry at the stream's position into the node; false when its value
// cannot be read. The entry is then skipped with a warning, and the stream
// stands at the next entry either way.
bool ReadEntryValue(TagsFileStruct& tags, const DataNodePtr& node, DirectoryVisits& visits)
{
    // Kept because a failed value read may leave the stream elsewhere; the next entry starts 12
    // bytes after this one.
    const std::int64_t at = tags.Pos();
    try {
        tags.ReadDirectoryEntry(node, &visits);
        return true;
    } catch (const UnreadableValue&) {
        // The Id attribute can be used here: ReadDirectoryEntry sets it before any point that
        // throws UnreadableValue.
        qCWarning(FileFormatLog()).nospace() << "TIFF entry at " << at << ": the value of tag "
                                             << GetDataNodeAttribute(node, "Id").toUInt()
                                             << " cannot be read; tag ignored";
        if (!tags.Seek(at + 12))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
        return false;
    }
}

// Keeps the id of an entry whose value could not be read on its directory,
// so that the readers of its image can tell a tag they need (or one whose
// loss they must say, as a profile) from one it lacks.
void NoteUnreadable(const ContainerNodePtr& directory, const DataNodePtr& node)
{
    // The list is taken out, extended and stored back; without the attribute it starts empty. A
    // tag that fails twice in one directory is listed twice.
    QVariantList unreadable = GetContainerNodeAttribute(directory, "UnreadableTags").toList();
    unreadable.append(GetDataNodeAttribute(node, "Id"));
    SetContainerNodeAttribute(directory, "UnreadableTags", unreadable);
}

// Restores the stream position on every way out of a reader; keeps the
// nesting count of the walk.
class WalkScope {
public:
    // The position is taken here, so a reader must create its scope before its first Seek. The
    // depth is raised even when TooDeep then turns the reader away, which keeps it balanced with
    // the destructor.
    WalkScope(BaseReadWrite& stream, DirectoryVisits& visits)
        : stream_(stream), visits_(visits), start_(stream.Pos())
    {
        ++visits_.depth;
    }
    ~WalkScope()
    {
        --visits_.depth;
        stream_.Seek(start_);
    }
    // The depth already includes the asking reader: with MaxDepth 16, the 16th nested reader still
    // runs and the 17th returns at once.
    bool TooDeep() const { return visits_.depth > DirectoryVisits::MaxDepth; }

private:
    BaseReadWrite& stream_;
    DirectoryVisits& visits_;
    std::int64_t start_;
};

// Builds the number from its most significant byte down; for little-endian data the index
// therefore runs backwards. The bytes 34 12 with width 2 give 0x12 first, then 0x1234. At least
// width bytes must be readable at p.
std::uint64_t Element(const unsigned char* p, int width, bool little)
{
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) {
        const int at = little ? width - 1 - i : i;
        v = (v << 8) | p[at];
    }
    return v;
}

// A zero denominator does not fail: 0/0 gives 0, 5/0 gives plus infinity and -5/0 minus infinity.
double Ratio(double n, double d)
{
    if (d == 0)
        return n == 0 ? 0.0 : std::copysign(std::numeric_limits<double>::infinity(), n);
    return n / d;
}

// One entry's decoded values from its raw bytes.
void StoreValues(const DataNodePtr& node, unsigned type, std::int64_t count, const QByteArray& raw, bool little)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    const int width = TiffFieldSize(type);
    node->values.reserve(std::size_t(std::min<std::int64_t>(count, raw.size())));
    // The caller sizes raw to count times width, which keeps e inside it for each i.
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned char* e = p + i * width;
        switch (type) {
        case TIFF_SHORT:
            AddDataNodeValue(node, int(Element(e, 2, little)));
            break;
        case TIFF_SSHORT:
            // The step through 16 signed bits restores the sign: 0xFFFE would be 65534 as a plain
            // int and becomes -2.
            AddDataNodeValue(node, int(std::int16_t(Element(e, 2, little))));
            break;
        case TIFF_LONG:
        case TIFF_IFD:
            AddDataNodeValue(node, unsigned(Element(e, 4, little)));
            break;
        case TIFF_SLONG:
            AddDataNodeValue(node, int(std::int32_t(Element(e, 4, little))));
            break;
        case TIFF_FLOAT: {
            // The bits are put together as an integer first, which settles the byte order, and
            // then copied into the float; reading them through a cast pointer would break the
            // aliasing rules.
            const auto bits = std::uint32_t(Element(e, 4, little));
            float f;
            std::memcpy(&f, &bits, 4);
            AddDataNodeValue(node, f);
            break;
        }
        case TIFF_DOUBLE: {
            const std::uint64_t bits = Element(e, 8, little);
            double d;
            std::memcpy(&d, &bits, 8);
            AddDataNodeValue(node, d);
            break;
        }
        case TIFF_RATIONAL:
            // The numerator comes first, the denominator four bytes later. A double holds each
            // 32-bit integer exactly, so only the division can round.
            AddDataNodeValue(node, Ratio(double(std::uint32_t(Element(e, 4, little))),
                                         double(std::uint32_t(Element(e + 4, 4, little)))));
            break;
        case TIFF_SRATIONAL:
            AddDataNodeValue(node, Ratio(double(std::int32_t(Element(e, 4, little))),
                                         double(std::int32_t(Element(e + 4, 4, little)))));
            break;
        default:
            break;
        }
    }
}

} // namespace

TagsFileStruct::TagsFileStruct(QIODevice* device, std::uint16_t byteOrder)
    : BaseReadWrite(device, byteOrder)
{
}

TagsFileStruct::~TagsFileStruct() = default;

void TagsFileStruct::ReadMakerNote(const ContainerNodePtr&, std::uint32_t, std::uint32_t, DirectoryVisits&) {}

void TagsFileStruct::ReadDngPrivateData(const ContainerNodePtr&, std::uint32_t) {}

void TagsFileStruct::GetTagInfo(const DataNodePtr& node) { NameTagEntry(node, IsLittleEndian()); }

void TagsFileStruct::GetLayerTagInfo(const DataNodePtr& node) { NameLayerTagEntry(node, IsLittleEndian()); }

bool TagsFileStruct::ReadDirectories(const ContainerNodePtr& root)
{
    std::uint32_t first = 0;
    try {
        if (!Seek(0))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
        // Both marks read the same in either order.
        byteOrder_ = ReadWord() == LittleEndian ? LittleEndian : BigEndian;
        // Steps over the version word. Its value is not tested, so TIFF-like headers with another
        // number are read as well.
        ReadWord();
        first = ReadDword();
    } catch (...) {
        return false;
    }
    // The directories of the main chain go below "TMP", whereas XMP, EXIF and GPS data are put
    // directly below the root.
    const ContainerNodePtr tmp = GetOrAddContainer(root, "TMP");
    DirectoryVisits visits(Size());
    // The result is left aside on purpose of the contract: once the header is read, a broken chain
    // still counts as success, with whatever entries it gave.
    ReadDirectoryChain(root, tmp, first, "IFD", visits);
    Seek(8);
    return true;
}

void TagsFileStruct::ReadDirectoryEntry(const DataNodePtr& node, DirectoryVisits* visits)
{
    const unsigned id = ReadWord();
    const unsigned declaredType = ReadWord();
    const std::uint32_t declaredCount = ReadDword();
    if (declaredType > 13)
        BadTag();
    // These attributes keep what the file declares, even where type and count are replaced below.
    // The walks rely on that: they pass Length on to ReadMakerNote and compare Type with TIFF_IFD.
    SetDataNodeAttribute(node, "Id", int(id));
    SetDataNodeAttribute(node, "Type", int(declaredType));
    SetDataNodeAttribute(node, "Length", unsigned(declaredCount));

    unsigned type = declaredType;
    // A count of 0 is read as one element, so the node still gets a value; Length goes on saying
    // 0.
    std::int64_t count = declaredCount == 0 ? 1 : declaredCount;
    // The maker note is located, not copied. 500 UNDEFINED bytes at 1200 turn into a single
    // four-byte field with the value 1200, which ends up in Offset, while Length stays 500.
    // Nothing is taken from the budget.
    if (id == 37500) {
        type = TIFF_IFD;
        count = 1;
    } else if (id == 50740 || id == 29264 || id == 29217) {
        // Here too only the field's four bytes are kept, as one number; for 50740
        // ReadDirectoryChain passes it to ReadDngPrivateData as an offset.
        type = TIFF_LONG;
        count = 1;
    } else if (id == 33723 && type == TIFF_LONG) {
        // IPTC data declared in 32-bit units is plain bytes: 10 LONGs become 40 bytes. Decoded as
        // LONGs they would be swapped in little-endian files, and ParseIptcBlock needs one byte
        // array.
        type = TIFF_UNDEFINED;
        count *= 4;
    }

    unsigned char field[4];
    if (ReadBytes(field, 4) != 4)
        BadTag();
    const bool little = IsLittleEndian();
    if (type == 0) {
        // Type 0 has no element width to compute with, so the field is kept as one 32-bit number.
        AddDataNodeValue(node, unsigned(Element(field, 4, little)));
        return;
    }
    const int width = TiffFieldSize(type);
    const std::int64_t bytes = count * width; // at most 2^32 x 8: no overflow in 64 bits
    // Two SHORTs take 4 bytes and sit in the field itself; three take 6, so the field holds their
    // offset instead.
    const bool inlineValue = bytes <= 4 && type != TIFF_RATIONAL && type != TIFF_SRATIONAL && type != TIFF_DOUBLE;
    QByteArray raw;
    std::uint32_t offset = 0;
    if (inlineValue) {
        // Short values fill the field from its first byte in either byte order; a single SHORT is
        // bytes 0 and 1.
        raw = QByteArray(reinterpret_cast<const char*>(field), int(bytes));
    } else {
        offset = std::uint32_t(Element(field, 4, little));
        // Checked before anything is reserved: the data must lie inside the
        // stream and fit the walk's budget.
        if (std::int64_t(offset) + bytes > Size())
            BadValue();
        // Charged after the range test, so a value outside the stream uses up no budget.
        if (visits && !visits->Spend(bytes))
            BadValue();
        raw.resize(int(bytes));
        std::int64_t at = offset;
        if (ReadBytesAt(raw.data(), bytes, &at) != bytes)
            BadValue();
    }
    switch (type) {
    case TIFF_BYTE:
    case TIFF_ASCII:
    case TIFF_UNDEFINED:
        // The whole run becomes one value, not one per byte; value 0 is therefore the complete
        // text or packet.
        AddDataNodeValue(node, raw);
        if (!inlineValue)
            SetDataNodeAttribute(node, "Offset", qulonglong(offset));
        break;
    case TIFF_SBYTE:
        AddDataNodeValue(node, raw);
        break;
    default:
        StoreValues(node, type, count, raw, little);
        // Such a field can be a number or a link, so it is also kept as Offset. ReadExifDirectory
        // takes the maker note's position from here.
        if (inlineValue && (type == TIFF_LONG || type == TIFF_IFD))
            SetDataNodeAttribute(node, "Offset", unsigned(Element(field, 4, little)));
        break;
    }
}

bool TagsFileStruct::ReadDirectoryChain(const ContainerNodePtr& root, const ContainerNodePtr& parent,
                                        std::uint32_t offset, const QByteArray& prefix, DirectoryVisits& visits)
{
    WalkScope scope(*this, visits);
    if (scope.TooDeep())
        return false;
    try {
        int directoryCounter = 0;
        // Numbering starts at the count of containers already below the parent and runs on through
        // the chain. With none there, three offsets in the first directory give SubIFD0 to
        // SubIFD2, and the next directory continues with SubIFD3.
        int subCounter = int(parent->containers.size());
        while (visits.Enter(offset)) {
            if (!Seek(offset))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
            const unsigned count = ReadWord();
            if (count != 0) {
                QByteArray name = prefix;
                // Only the main chain is numbered (IFD0, IFD1), and directories without entries
                // take no number. Other chains use the prefix as it is, so their later directories
                // share one name.
                if (prefix == "IFD")
                    name += QByteArray::number(directoryCounter++);
                ContainerNodePtr container = GetChildContainer(parent, name);
                // A container already filled under this name is reused: the new entries join it
                // and its "IFD" attribute keeps the first offset.
                if (container->IsEmpty()) {
                    container->name = name;
                    SetContainerNodeAttribute(container, "IFD", unsigned(offset));
                    PutChildContainer(parent, container);
                }
                std::uint32_t thumbOffset = 0;
                std::uint32_t thumbLength = 0;
                for (unsigned e = 0; e < count; ++e) {
                    // The count runs over the whole walk, not per directory. Once it is exceeded,
                    // the calling readers fail at their next entry too, and the walk winds down.
                    if (++visits.entries > DirectoryVisits::MaxEntries)
                        BadTag();
                    auto node = std::make_shared<DataNode>();
                    if (!ReadEntryValue(*this, node, visits)) {
                        NoteUnreadable(container, node);
                        continue;
                    }
                    GetTagInfo(node);
                    const unsigned id = GetDataNodeAttribute(node, "Id").toUInt();
                    const auto value0 = GetDataNodeValue(node, 0).toUInt();
                    switch (id) {
                    case 330: {
                        const int n = int(node->values.size());
                        for (int i = 0; i < n; ++i)
                            ReadDirectoryChain(root, container, node->values[std::size_t(i)].toUInt(),
                                               "SubIFD" + QByteArray::number(subCounter + i), visits);
                        // All n numbers are used up, even where a directory was refused or failed,
                        // so a name follows from the offset's place in the list.
                        subCounter += n;
                        break;
                    }
                    case 513:
                        // 513 and 514 may come in either order, so both only note their value; the
                        // thumbnail is fetched after the last entry.
                        SetDataNodeAttribute(node, "Offset", value0);
                        thumbOffset = value0;
                        PutChildData(container, node);
                        break;
                    case 514:
                        thumbLength = value0;
                        PutChildData(container, node);
                        break;
                    case 700:
                        ReadXmpPacket(root, GetDataNodeValue(node, 0).toByteArray());
                        break;
                    case 33424:
                        ReadDirectoryChain(root, container, value0, "KodakDCRPrivateIFD", visits);
                        break;
                    case 33723:
                        ParseIptcBlock(root, GetDataNodeValue(node, 0).toByteArray());
                        break;
                    case 34310:
                        ReadMakerNote(root, GetDataNodeAttribute(node, "Offset").toUInt(),
                                      GetDataNodeAttribute(node, "Length").toUInt(), visits);
                        break;
                    case 34665:
                        ReadExifDirectory(root, value0, visits);
                        break;
                    case 34853:
                        ReadGpsDirectory(root, value0, visits);
                        break;
                    case 50740:
                        ReadDngPrivateData(container, value0);
                        break;
                    case 51071:
                        ReadPrivateDirectory(container, value0, visits);
                        break;
                    case 65024:
                        ReadDirectoryChain(root, container, value0, "KodakKDCPrivateIFD", visits);
                        break;
                    default:
                        // Of a tag declared as IFD only the first value is followed. The tag
                        // itself is not stored; the container read through it takes its place.
                        if (GetDataNodeAttribute(node, "Type").toInt() == TIFF_IFD) {
                            ReadDirectoryChain(root, container, value0,
                                               "SubIFD" + QByteArray::number(subCounter++), visits);
                        } else {
                            PutChildData(container, node);
                        }
                        break;
                    }
                }
                // The range is tested by subtraction and the budget last, so a thumbnail that does
                // not fit costs nothing. In a 1000-byte stream, offset 900 allows a length of 100
                // but not 101. After a short read no node is added.
                const std::int64_t size = Size();
                if (thumbOffset > 0 && thumbLength != 0 && size > 0 && thumbOffset < size
                    && size - thumbOffset >= thumbLength && visits.Spend(thumbLength)) {
                    QByteArray thumb(int(thumbLength), Qt::Uninitialized);
                    std::int64_t at = thumbOffset;
                    if (ReadBytesAt(thumb.data(), thumbLength, &at) == thumbLength) {
                        DataNodePtr node = MakeDataNode("JPEGInterchangeFormatArray", thumb);
                        SetDataNodeAttribute(node, "Type", 0);
                        PutChildData(container, node);
                    }
                }
                // Back behind the last entry: the sub-directory walks moved
                // nothing, but reads at offsets must not be relied on.
                if (!Seek(std::int64_t(offset) + 2 + 12 * std::int64_t(count)))
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
            }
            // After an empty directory the stream already stands here, right behind the count. A
            // link of 0 or to a visited directory makes Enter end the loop, and the chain still
            // counts as read.
            offset = ReadDword();
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool TagsFileStruct::ReadExifDirectory(const ContainerNodePtr& root, std::uint32_t offset, DirectoryVisits& visits)
{
    WalkScope scope(*this, visits);
    // The depth is tested first, so an offset turned away for depth is not marked as visited. Only
    // this one directory is read; the link behind its entries is not followed.
    if (scope.TooDeep() || !visits.Enter(offset))
        return false;
    try {
        if (!Seek(offset))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
        const unsigned count = ReadWord();
        // Leaves before the container is made, so an empty directory adds no "EXIF" node.
        if (count == 0)
            return true;
        const ContainerNodePtr exif = GetOrAddContainer(root, "EXIF");
        int subCounter = 0;
        for (unsigned e = 0; e < count; ++e) {
            if (++visits.entries > DirectoryVisits::MaxEntries)
                BadTag();
            auto node = std::make_shared<DataNode>();
            if (!ReadEntryValue(*this, node, visits)) {
                NoteUnreadable(exif, node);
                continue;
            }
            GetTagInfo(node);
            const unsigned id = GetDataNodeAttribute(node, "Id").toUInt();
            if (id == 40965) {
                ReadDirectoryChain(root, exif, GetDataNodeValue(node, 0).toUInt(), "Interoperability", visits);
            } else if (id == 37500) {
                ReadMakerNote(root, GetDataNodeAttribute(node, "Offset").toUInt(),
                              GetDataNodeAttribute(node, "Length").toUInt(), visits);
            } else if (id == 330 || GetDataNodeAttribute(node, "Type").toInt() == TIFF_IFD) {
                // Unlike the default case of ReadDirectoryChain, this follows every value of the
                // tag, each into its own numbered container below "EXIF".
                for (const QVariant& v : std::vector<QVariant>(node->values))
                    ReadDirectoryChain(root, exif, v.toUInt(), "SubIFD" + QByteArray::number(subCounter++), visits);
            } else {
                PutChildData(exif, node);
            }
        }
    } catch (...) {
        return false;
    }
    return true;
}

// A chain whose entries are all kept: each directory with entries goes into
// the container that target makes for it (by its place among those), each
// entry named by name.
bool TagsFileStruct::ReadPlainChain(std::uint32_t offset, DirectoryVisits& visits,
                                    const std::function<ContainerNodePtr(int)>& target,
                                    void (TagsFileStruct::*name)(const DataNodePtr&))
{
    WalkScope scope(*this, visits);
    if (scope.TooDeep())
        return false;
    try {
        int counter = 0;
        while (visits.Enter(offset)) {
            if (!Seek(offset))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
            const unsigned count = ReadWord();
            if (count != 0) {
                // Called only for directories with entries, so the numbers given to target have no
                // gaps.
                const ContainerNodePtr container = target(counter++);
                for (unsigned e = 0; e < count; ++e) {
                    if (++visits.entries > DirectoryVisits::MaxEntries)
                        BadTag();
                    auto node = std::make_shared<DataNode>();
                    if (!ReadEntryValue(*this, node, visits)) {
                        NoteUnreadable(container, node);
                        continue;
                    }
                    (this->*name)(node);
                    PutChildData(container, node);
                }
            }
            offset = ReadDword();
        }
    } catch (...) {
        return false;
    }
    return true;
}

// Wraps the free function as a member, because ReadPlainChain takes its naming step as a member
// pointer.
void TagsFileStruct::GetGpsInfo(const DataNodePtr& node) { GetGpsTagInfo(node); }

bool TagsFileStruct::ReadGpsDirectory(const ContainerNodePtr& root, std::uint32_t offset, DirectoryVisits& visits)
{
    return ReadPlainChain(
        offset, visits, [&](int) { return GetOrAddContainer(root, "GPS"); }, &TagsFileStruct::GetGpsInfo);
}

bool TagsFileStruct::ReadPrivateDirectory(const ContainerNodePtr& directory, std::uint32_t offset,
                                          DirectoryVisits& visits)
{
    // Made before the walk, so "ILVEX" is put below the directory even if the offset is then
    // refused.
    const ContainerNodePtr ilvex = GetOrAddContainer(directory, "ILVEX");
    return ReadPlainChain(
        offset, visits, [&](int n) { return GetOrAddContainer(ilvex, "SubIFD" + QByteArray::number(n)); },
        &TagsFileStruct::GetLayerTagInfo);
}

} // namespace Ilvex::Document::FileFormat
