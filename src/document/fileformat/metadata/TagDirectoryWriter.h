#pragma once

// Writes a metadata container as a TIFF image file directory with its value
// data and sub-directories, in the target stream's byte order. A directory
// and its data are assembled in memory, every offset first relative to the
// block and patched to an absolute stream position at the end, and reach the
// target in one write at its end. Only tags the definition tables name are
// written.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/metadata/TagDictionary.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

class BaseReadWrite;

// Returns the entry count, 0 when nothing was written. positions receives
// the absolute positions of every offset field of the block; nextDirectory
// the position of its next-directory field (untouched for 0).
int WriteExifDirectories(const ContainerNodePtr& container, BaseReadWrite& target,
                         std::vector<std::uint32_t>& positions, std::uint32_t* nextDirectory);
// The same for a TIFF file's own directory, its entries (and those of its
// sub-directories) in ascending tag order; also returns where the strip (or
// tile) offsets and byte counts are to be written once the image is.
int WriteTiffExifDirectories(const ContainerNodePtr& container, BaseReadWrite& target,
                             std::vector<std::uint32_t>& positions, std::uint32_t* nextDirectory,
                             std::uint32_t* stripOffsets, std::uint32_t* stripByteCounts);

// Fills the entry node from the named source node by the first table row of
// that name; false when the name is not there or the type mask unknown.
bool MakeDirectoryEntry(const DataNodePtr& source, const DataNodePtr& entry, const TagDefinition* table,
                        int rows);
// Appends the entry to D (its data to A); returns the position in D of an
// offset value field, else 0.
std::uint32_t WriteDirectoryEntry(const DataNodePtr& entry, BaseReadWrite& directory, BaseReadWrite& data);
// The pointer entry of a finished sub-directory block; 0 when the name has
// no pointer tag (the block is dropped).
std::uint32_t WriteSubDirectoryPointer(const QByteArray& name, BaseReadWrite& block,
                                       const std::vector<std::uint32_t>& blockPositions, BaseReadWrite& directory,
                                       BaseReadWrite& data, std::vector<std::uint32_t>& dataPatches);

struct Rational32 {
    std::int32_t numerator;
    std::int32_t denominator;
};
// Continued fractions to within |x| / 1000000; 64-bit arithmetic, values
// saturated to the 32-bit range, at most 32 steps.
Rational32 ApproximateRational(double x);
std::int32_t GreatestCommonDivisor(std::int32_t a, std::int32_t b);

} // namespace Ilvex::Document::FileFormat
