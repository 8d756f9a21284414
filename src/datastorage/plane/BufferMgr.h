#pragma once

// The pool of named scratch planes of one rendering operation. Its owner
// makes one per operation and hands it down to every compositing and effect
// step; a step asks for a plane by name and gets the same plane back on later
// calls, adapted to the size and channels it needs. The pool is a cache
// table, so the path caches of the same operation live in it beside the
// planes.
//
// Beside the planes it keeps named raw buffers: plain memory blocks that a
// step grows to the element count it needs (rasterisers read mode switches
// from them, effects keep row buffers in them).
//
// Not guarded: one pool is used by one thread at a time.

#include "datastorage/base/CacheTable.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ChannelTypes.h"

#include <QString>

#include <cstdint>
#include <map>

namespace Ilvex::DataStorage {

class PixelPlane;

template <class Plane>
class tBufferMgr;

template <>
class tBufferMgr<PixelPlane> : public CacheTable {
public:
    // The plane stored under name and type: the 8-bit, 16-bit and float
    // planes of one name are kept apart under the keys name + "_8bit",
    // "_16bit" and "_Float"; any other type uses the bare name. A missing
    // plane is created with the channel set, type and size.
    //
    // Size: with exactSize the plane is resized to exactly size when it
    // differs; otherwise it only grows, to the larger width and the larger
    // height, so that alternating sizes do not reallocate. A resize drops the
    // content. Channels: those not in the set are removed, missing ones are
    // added empty with the type. Surviving channels keep what the last user
    // wrote: users that need defined content write it themselves.
    //
    // Never null; the plane lives as long as the pool.
    PixelPlane* GetPlane(const QString& name, ChannelType type, const ISize& size, unsigned channels,
                         bool exactSize);

    // The key GetPlane stores a plane of the name and type under.
    static QString PlaneKey(const QString& name, ChannelType type);

    // A raw buffer: capacity bytes of realloc'ed memory, freed with the
    // buffer.
    struct sBuffer : RefCounted<MultiThreadedLocks> {
        sBuffer() = default;
        sBuffer(const sBuffer&) = delete;
        sBuffer& operator=(const sBuffer&) = delete;
        ~sBuffer() override;

        uint64_t capacity = 0;
        void* memory = nullptr;
    };

    // The memory of the raw buffer of the name, holding at least count
    // 32-bit values. An absent name gives null unless create is set, which
    // registers an empty buffer first. The buffer only grows (contents kept,
    // never cleared); null for a new buffer asked with count 0. A grown block
    // may move: a pointer holds until the next request for the same name.
    // When the heap cannot give the grown block (or the byte count does not
    // fit a size_t) std::bad_alloc is thrown and the buffer keeps its old
    // block and capacity.
    uint32_t* GetRawBuffer(const QString& name, size_t count, bool create);
    // The same buffers with 8-bit, 16-bit and float elements; one name is
    // one block whatever the element type, sized in bytes.
    uint8_t* GetRawBuffer8(const QString& name, size_t count, bool create);
    uint16_t* GetRawBuffer16(const QString& name, size_t count, bool create);
    float* GetRawBufferFloat(const QString& name, size_t count, bool create);

    // The names the effects use for the same blocks.
    uint8_t* GetBuffer(const QString& name, size_t count, bool create) { return GetRawBuffer8(name, count, create); }
    uint16_t* GetWordBuffer(const QString& name, size_t count, bool create)
    {
        return GetRawBuffer16(name, count, create);
    }
    float* GetFloatBuffer(const QString& name, size_t count, bool create)
    {
        return GetRawBufferFloat(name, count, create);
    }

    // The registered buffer of the name, or null (creates nothing).
    const sBuffer* FindRawBuffer(const QString& name) const;
    int RawBufferCount() const { return int(rawBuffers_.size()); }

private:
    void* rawBuffer(const QString& name, size_t count, size_t elementSize, bool create);

    std::map<QString, SharedPtr<sBuffer>> rawBuffers_;
};

} // namespace Ilvex::DataStorage
