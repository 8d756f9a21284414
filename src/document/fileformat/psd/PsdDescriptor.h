#pragma once

// Descriptor trees of PSD and PSB files: the helpers that build the trees
// the writers hand to PsdFileStruct::WriteDescriptor (every item node with
// its type code in the attribute "Type"), the look-ups the readers use on
// parsed trees (which carry no attributes), and the colour, solid-fill and
// stroke-style descriptors.
//
// A parsed tree names every node by its item key or class ID: an object
// item "Clr " of class "RGBC" is the container "Clr " holding the container
// "RGBC" holding the "doub" data nodes. Lists are containers whose elements
// are named "0", "1" ...; "UntF" and "enum" items are containers holding one
// data node named by the unit or the enumeration type.
//
// Readers look values up by name or path and treat a missing node like an
// empty one; nothing here throws.

#include "cmm/converters/ColorExchange.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/shapes/ShapesLayer.h"

#include <QByteArray>
#include <QVariant>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

struct PsdLayerRecord;

// Nesting limits of the parser: objects and lists below the root
// descriptor, and dictionaries and arrays of engine data.
constexpr int PsdMaxDescriptorNesting = 64;
constexpr int PsdMaxEngineDataNesting = 256;

// The one emptiness test of every reader and writer: a node is present when
// it is not null and has an attribute or a child (a data node: a value).
bool IsPsdNodePresent(const ContainerNodePtr& node);
bool IsPsdNodePresent(const DataNodePtr& node);

// ---- building writer trees ----
// A container item (or descriptor node) named name with "Type" code.
ContainerNodePtr MakePsdContainerItem(const QByteArray& name, std::uint32_t code);
// A data item with "Type" code and one value.
DataNodePtr MakePsdDataItem(const QByteArray& name, std::uint32_t code, const QVariant& value);
// A "UntF" item: a container holding the data node named by the
// four-byte unit ("#Pnt", "#Prc", "#Ang", "#Pxl", "#Nne").
ContainerNodePtr MakePsdUnitFloat(const QByteArray& name, const QByteArray& unit, double value);
// An "enum" item: a container holding the data node named by the type
// with the enumerator as QByteArray.
ContainerNodePtr MakePsdEnum(const QByteArray& name, const QByteArray& type, const QByteArray& value);
// An "Objc" item holding descriptor (a class node, made with
// MakePsdContainerItem(classId, "Objc")).
ContainerNodePtr MakePsdObject(const QByteArray& name, const ContainerNodePtr& descriptor);

// A real number in the engine-data text: four decimals, trailing zeros
// dropped, "1.0", ".5", "-0.5", "12.25".
QByteArray PsdEngineDataReal(double value);

// ---- reading values ----
// The value at index as double; 0 when there is none.
double GetDataNodeDouble(const DataNodePtr& node, int index);
// The value at index as QByteArray; empty when there is none.
QByteArray GetDataNodeBytes(const DataNodePtr& node, int index);
// A double made an int: NaN and infinities give fallback, anything else is
// truncated toward zero after being clamped to [low, high] in double.
int PsdDoubleToInt(double value, int fallback, int low, int high);
// The same with half-away rounding (add 0.5, or subtract it for a negative
// value, then truncate).
int PsdRoundDoubleToInt(double value, int fallback, int low, int high);
// A length item ("UntF") in pixels: "#Pxl" as it is, "#Pnt" (1/72 inch)
// and "#Mlm" (millimetres) at resolution pixels per inch. False, with
// pixels untouched, when the item or a value in one of those units is not
// there.
bool PsdLengthInPixels(const ContainerNodePtr& item, double resolution, double& pixels);

// ---- colours ----
// A colour item ("Clr ", "hglC", "sdwC" ...) holding a class node "RGBC",
// "LbCl", "CMYC" or "Grsc" (looked for in that order): the colour without
// profile, alpha 1, components unclamped; opaque black RGB without a known
// class.
DataStorage::ColorExchange ReadPsdColor(const ContainerNodePtr& item);
// The writer tree of a colour item named "Clr " or key; colour spaces other
// than Gray, RGB, CMYK and Lab give an item without class node.
ContainerNodePtr WritePsdColor(const DataStorage::ColorExchange& color);
ContainerNodePtr WritePsdColorNamed(const QByteArray& key, const DataStorage::ColorExchange& color);

// ---- fills and strokes of shape layers ----
// The colour at "/null/Clr " of a solid-fill tree into the holder's fill
// colour; left alone when absent.
void ReadPsdSolidColor(ShapesLayer::sDataHolder& holder, const ContainerNodePtr& fillTree);
// The "strokeStyle" descriptor of the record's stroke tree into the
// holder's stroke and the record's stroke- and fill-enabled flags; nothing
// changes without it.
void ReadPsdStrokeStyle(ShapesLayer::sDataHolder& holder, PsdLayerRecord& record);
// The writer tree of the "strokeStyle" descriptor of a stroke; resolution
// in pixels per inch, fillMode the holder's fill mode.
ContainerNodePtr MakePsdStrokeStyle(const StrokeData& stroke, int fillMode, double resolution);

} // namespace Ilvex::Document::FileFormat
