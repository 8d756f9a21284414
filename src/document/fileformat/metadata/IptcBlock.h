#pragma once

// IPTC-IIM blocks: datasets of records 1 (envelope) and 2 (application) into
// the metadata tree's "IPTC" container, and the document's "IPTC" section
// back into a block.

#include "document/fileformat/metadata/MetadataTree.h"

#include <QByteArray>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

// Each dataset becomes (or joins, when repeated) a data node with "Id" =
// record << 16 | dataset; false when the block ended inside a dataset or
// is malformed. What was read stays in the tree.
bool ParseIptcBlock(const ContainerNodePtr& root, const QByteArray& block);
// Names a dataset node and turns the date and time datasets into QDate and
// QTime values.
void GetIptcDatasetInfo(const DataNodePtr& node);
// Empty when the section is missing or holds no values.
QByteArray BuildIptcBlock(const MetaData::ptr_t& metaData);
// Exact, case-sensitive; the character set dataset is not among the names.
bool IptcDatasetIdFromName(const QByteArray& name, std::uint32_t* id);

// The table's size and rows, for whoever lists the names.
int IptcDatasetNameCount();
std::uint32_t IptcDatasetIdAt(int index);
QByteArray IptcDatasetName(std::uint32_t id);

} // namespace Ilvex::Document::FileFormat
