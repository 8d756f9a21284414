#pragma once

// The list of adjustment kinds that tools, tests, benchmarks and the fuzz
// target walk: each kind's name (its settings group), a way to make one at
// its defaults, and what the shared checks need to know about it.
//
// A kind joins with one line at the end of kinds/KindList.h and one
// ILVEX_ADJUSTMENT_FACTORY line in its own .cpp.

#include "document/adjust/Adjustment.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex {

class ISettings;

namespace Document {

// Over which area of a change set a kind recomputes the colour channels.
enum class AdjustmentArea {
    Union,        // every region of the set together (MergeChangeRegions)
    ColourRegion, // the colour channels' region alone
};

// Bits of the sample types a kind computes: bit k for type code -k.
constexpr std::uint32_t SampleTypeBit(DataStorage::ChannelType type) { return 1u << unsigned(-int(type)); }
constexpr std::uint32_t IntegerAndFloatTypes = SampleTypeBit(DataStorage::ChannelType_UInt8) |
                                               SampleTypeBit(DataStorage::ChannelType_UInt16) |
                                               SampleTypeBit(DataStorage::ChannelType_Float);

struct AdjustmentKind {
    // The settings group ("BrightnessContrast"), also the kind's name in
    // the tool.
    const char* name;
    // A new adjustment at its defaults (count 0).
    Adjustment* (*create)();
    AdjustmentArea area;
    // The sample types Process computes in; any other leaves the
    // destination as it was.
    std::uint32_t sampleTypes;
    // Settings, "key=value,key=value", under which the kind visibly changes
    // an ordinary photograph (the tool's sheet, the shared tests).
    const char* sample;
};

// Every registered kind, in list order.
const std::vector<AdjustmentKind>& AdjustmentKinds();
// The kind of that name (case-insensitive); null when there is none.
const AdjustmentKind* FindAdjustmentKind(const QString& name);

// Reads "key=value,key=value" into the kind's settings group of a fresh
// in-memory store and hands it to adjustment.ReadParams. Values stay texts
// (the kinds convert them as they convert any stored value). Keys may hold
// "/" for subgroups and arrays. False, with nothing read, when a pair has
// no "=" or an empty key.
bool ReadKindSettings(Adjustment& adjustment, const AdjustmentKind& kind, const QString& keyValues);

// A new adjustment of the kind with keyValues read; null when they do not
// parse.
Adjustment::ptr_t MakeAdjustment(const AdjustmentKind& kind, const QString& keyValues = QString());

} // namespace Document
} // namespace Ilvex

// Defines the factory the list refers to, for class Adjustment_<Name>; write
// it once in the kind's .cpp, inside namespace Ilvex::Document.
#define ILVEX_ADJUSTMENT_FACTORY(Name)                                                                           \
    Adjustment* CreateAdjustment_##Name() { return new Adjustment_##Name; }
