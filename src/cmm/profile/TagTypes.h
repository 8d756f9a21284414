#pragma once

// Tag types of ICC profiles: the binding of tag signatures to handlers that
// read a tag's data into a value, write a value back, free and duplicate it.

#include "cmm/profile/Profile.h"

#include <cstdint>

class QDataStream;

namespace Ilvex::CMM {

// The four operations of a tag type.
struct sTagTypeHandler {
    // A copy of value, or a default value when value is null (`extra`: the
    // byte count of a new raw block).
    void* (*Duplicate)(const void* value, std::uint64_t extra);
    void (*Free)(void* value);
    // A new value read from the stream positioned at the tag's data, or null
    // (ReadCorruptData set where the data is bad). `size` is the directory
    // size; the profile has checked that the data holds it.
    void* (*Read)(sTagIO& io, std::uint64_t size);
    // Writes io.value at the current position; `sig` is the tag signature.
    bool (*Write)(sTagIO& io, std::uint32_t sig);
};

enum TagOperation : int {
    TagOp_Duplicate = 0,
    TagOp_Free = 1,
    TagOp_Read = 2,
    TagOp_Write = 3,
};

const sTagTypeHandler& TagTypeHandlerOf(std::uint32_t sig);

// Calls operation `op` of the signature's handler: Duplicate(arg, extra),
// Free(arg), Read(*(sTagIO*)arg, extra), Write(*(sTagIO*)arg, sig). Read and
// Duplicate return the new value; Write returns arg on success; all return
// null on failure.
void* TagTypeHandlerFor(std::uint32_t sig, int op, void* arg, std::uint64_t extra);

// Reads the tag base (type signature and 4 reserved bytes); a type of 0 is
// corrupt ("Bad icTagBase") and gives 0.
std::uint32_t ReadTagBase(QDataStream& s);
bool WriteTagBase(QDataStream& s, std::uint32_t type);

// The table handler's file forms (lut8, lut16, lutAtoB, lutBtoA).
void* ReadTableTag(sTagIO& io, std::uint64_t size);
bool WriteTableTag(sTagIO& io, std::uint32_t sig);

} // namespace Ilvex::CMM
