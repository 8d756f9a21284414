#pragma once

// The byte stream that knows TIFF image file directories: reads a TIFF
// header and every directory reachable from it (the main chain, sub-
// directories, EXIF, GPS, Interoperability, Kodak and the program's private
// directories) into a metadata tree, one tag entry node per entry. Formats
// place it on a whole file or on an in-memory TIFF block; every offset counts
// from stream position 0.
//
// Outside bytes bound the work: a directory offset is read at most once, and
// beyond that the walk limits its nesting, the directories and entries it
// reads and the value bytes it copies, so that crafted links cannot make it
// recurse, loop or allocate in proportion to anything but the stream's size.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <cstdint>
#include <functional>
#include <set>

namespace Ilvex::Document::FileFormat {

// What one ReadDirectories call has visited and may still spend.
struct DirectoryVisits {
    static constexpr int MaxDepth = 16;
    static constexpr int MaxDirectories = 1024;
    static constexpr std::int64_t MaxEntries = 200000;
    static constexpr std::int64_t MaxValueBytes = std::int64_t(64) << 20;

    explicit DirectoryVisits(std::int64_t streamSize);

    // Offset at least 8, not seen before, within the limits; marks it seen.
    bool Enter(std::uint32_t offset);
    // Takes bytes from the value budget; false (nothing taken) when spent.
    bool Spend(std::int64_t bytes);

    std::set<std::uint32_t> visited;
    int depth = 0;
    int directories = 0;
    std::int64_t entries = 0;
    std::int64_t valueBytesLeft = 0;
};

class TagsFileStruct : public BaseReadWrite {
public:
    TagsFileStruct(QIODevice* device, std::uint16_t byteOrder);
    ~TagsFileStruct() override;

    // Header and all directories into the tree; false only when the 8-byte
    // header cannot be read. Leaves the position at 8.
    virtual bool ReadDirectories(const ContainerNodePtr& root);
    // Hooks for embedded blocks; nothing to read here.
    virtual void ReadMakerNote(const ContainerNodePtr& root, std::uint32_t offset, std::uint32_t length,
                               DirectoryVisits& visits);
    virtual void ReadDngPrivateData(const ContainerNodePtr& directory, std::uint32_t offset);
    // Names an entry node and converts its few text and date-time values.
    virtual void GetTagInfo(const DataNodePtr& node);
    void GetLayerTagInfo(const DataNodePtr& node);

    // Each reader seeks back to where it started before it returns; a
    // failure drops the rest of the directory and of its chain. An entry
    // whose value alone cannot be read (outside the stream, beyond the
    // budget) is skipped with a warning in the format log, and the rest of
    // its directory is kept; the directories (EXIF and GPS ones too) list
    // the ids of such entries in their container attribute "UnreadableTags".
    bool ReadDirectoryChain(const ContainerNodePtr& root, const ContainerNodePtr& parent, std::uint32_t offset,
                            const QByteArray& prefix, DirectoryVisits& visits);
    bool ReadExifDirectory(const ContainerNodePtr& root, std::uint32_t offset, DirectoryVisits& visits);
    bool ReadGpsDirectory(const ContainerNodePtr& root, std::uint32_t offset, DirectoryVisits& visits);
    bool ReadPrivateDirectory(const ContainerNodePtr& directory, std::uint32_t offset, DirectoryVisits& visits);
    // One 12-byte entry at the current position into the node; throws
    // "Bad TIFF tag!" for an unknown type or data outside the stream. Without
    // visits the value bytes are bounded by the stream alone.
    void ReadDirectoryEntry(const DataNodePtr& node, DirectoryVisits* visits = nullptr);

private:
    bool ReadPlainChain(std::uint32_t offset, DirectoryVisits& visits,
                        const std::function<ContainerNodePtr(int)>& target,
                        void (TagsFileStruct::*name)(const DataNodePtr&));
    void GetGpsInfo(const DataNodePtr& node);
};

// Puts the packet bytes, unchanged, into "XMP"/"XMLPacket" below the root.
void ReadXmpPacket(const ContainerNodePtr& root, const QByteArray& packet);

// The child container of that name, created and put into the parent when
// missing or empty.
ContainerNodePtr GetOrAddContainer(const ContainerNodePtr& parent, const QByteArray& name);

} // namespace Ilvex::Document::FileFormat
