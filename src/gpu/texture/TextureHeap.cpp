#include "gpu/texture/Texture.h"

#include <QtGlobal>

namespace Ilvex::GPU {

namespace {

// Four buffers that grow to the working sizes of the uploads and are then
// reused, so steady-state uploads allocate nothing.
struct HeapSlots {
    struct sSlot {
        std::int64_t capacity = 0;
        std::uint8_t* buffer = nullptr;
        bool inUse = false;
    };
    sSlot slots[4];

    ~HeapSlots()
    {
        for (sSlot& s : slots)
            delete[] s.buffer;
    }
};

HeapSlots& heap()
{
    static HeapSlots instance;
    return instance;
}

} // namespace

std::uint8_t* TextureHeap::Alloc(std::int64_t bytes)
{
    HeapSlots& h = heap();
    HeapSlots::sSlot* chosen = nullptr;
    HeapSlots::sSlot* candidate = nullptr;
    for (HeapSlots::sSlot& s : h.slots) {
        if (s.inUse)
            continue;
        // First fit: the earliest free slot large enough, or one never used.
        if (s.buffer && s.capacity >= bytes) {
            chosen = &s;
            break;
        }
        if (!s.buffer) {
            s.buffer = new std::uint8_t[std::size_t(bytes > 0 ? bytes : 1)];
            s.capacity = bytes;
            chosen = &s;
            break;
        }
        if (!candidate || s.capacity < candidate->capacity)
            candidate = &s;
    }
    if (!chosen) {
        if (!candidate)
            qFatal("Heap is full\n");
        // The smallest free buffer is the cheapest to give up.
        delete[] candidate->buffer;
        candidate->buffer = new std::uint8_t[std::size_t(bytes > 0 ? bytes : 1)];
        candidate->capacity = bytes;
        chosen = candidate;
    }
    chosen->inUse = true;
    return chosen->buffer;
}

void TextureHeap::Free(void* buffer)
{
    for (HeapSlots::sSlot& s : heap().slots) {
        if (s.buffer && s.buffer == buffer) {
            s.inUse = false;
            return;
        }
    }
    qFatal("Invalid heap pointer\n");
}

} // namespace Ilvex::GPU
