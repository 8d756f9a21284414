#pragma once

// The tree in which formats collect a file's metadata while they read, and
// which they build from the document's MetaData before they write: inner
// ContainerNodes and leaf DataNodes, each with a name and attributes, held
// through shared pointers so that a node can hang in several trees.
//
// Look-ups never create anything and never return null: a miss gives a
// fresh empty node that belongs to no tree, so callers read from it without
// checks. The get-or-add idiom: get the child by name; if it is empty, name
// it and put it into the parent; then fill it.

#include "document/layers/MetaData.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {

using NodeAttributes = QMap<QByteArray, QVariant>;

struct DataNode {
    NodeAttributes attributes;
    QByteArray name; // compared byte for byte
    std::vector<QVariant> values;

    // No attributes and no values; the name does not count.
    bool IsEmpty() const { return attributes.isEmpty() && values.empty(); }
};

// Where the first child of each name sits in one child list, so that the
// functions below put and find a child by name in about constant time: each
// child taken in gets a stamp that grows along the list (a removal keeps the
// order), and a name's stamp is found among them by bisection. It is brought
// up to date at each of their look-ups: children appended directly are taken
// in, and a list that became shorter, or whose last child taken in is no
// longer where it was, makes it anew. A child is not renamed or replaced in
// place while it is in a list.
struct ChildNameIndex {
    QHash<QByteArray, quint64> stampOf; // of the first child of each name
    std::vector<quint64> stamps;        // one per child taken in
    // The children taken in, held so that a new child never takes the
    // place of one removed behind the index.
    std::vector<std::shared_ptr<const void>> objects;
    quint64 next = 0;
    std::size_t repeats = 0; // children taken in whose name came before
};

struct ContainerNode {
    NodeAttributes attributes;
    QByteArray name;
    std::vector<std::shared_ptr<DataNode>> data;
    std::vector<std::shared_ptr<ContainerNode>> containers;
    mutable ChildNameIndex dataNames, containerNames;

    // No attributes and no children; the name does not count.
    bool IsEmpty() const { return attributes.isEmpty() && data.empty() && containers.empty(); }
};

using DataNodePtr = std::shared_ptr<DataNode>;
using ContainerNodePtr = std::shared_ptr<ContainerNode>;

ContainerNodePtr MakeContainerNode();
ContainerNodePtr MakeNamedContainerNode(const QByteArray& name);
DataNodePtr MakeDataNode(const QByteArray& name, const QVariant& value);

void SetDataNodeAttribute(const DataNodePtr& node, const QByteArray& key, const QVariant& value);
void SetContainerNodeAttribute(const ContainerNodePtr& node, const QByteArray& key, const QVariant& value);
// Invalid when the key is absent.
QVariant GetDataNodeAttribute(const DataNodePtr& node, const QByteArray& key);
QVariant GetContainerNodeAttribute(const ContainerNodePtr& node, const QByteArray& key);

// Drops every value, then appends the one.
void SetDataNodeValue(const DataNodePtr& node, const QVariant& value);
void AddDataNodeValue(const DataNodePtr& node, const QVariant& value);
// Invalid outside 0 .. count - 1.
QVariant GetDataNodeValue(const DataNodePtr& node, int index);

// Removes the first child of the same name, then appends the child: names
// among siblings stay unique. Data and container children are separate
// lists, so one of each may share a name.
void PutChildContainer(const ContainerNodePtr& parent, const ContainerNodePtr& child);
void PutChildData(const ContainerNodePtr& parent, const DataNodePtr& child);

// The first child of that name or at that index, else a fresh empty node.
ContainerNodePtr GetChildContainer(const ContainerNodePtr& parent, const QByteArray& name);
ContainerNodePtr GetChildContainerAt(const ContainerNodePtr& parent, int index);
DataNodePtr GetChildData(const ContainerNodePtr& parent, const QByteArray& name);
DataNodePtr GetChildDataAt(const ContainerNodePtr& parent, int index);
// The first data child whose attribute key equals value, else a fresh node.
DataNodePtr FindDataNodeByAttribute(const ContainerNodePtr& parent, const QByteArray& key, const QVariant& value);
// The container at a "/"-separated path below the given one; leading
// slashes are ignored, any other empty component names a child with an empty
// name (so a trailing slash yields an empty container).
ContainerNodePtr GetContainerByPath(const ContainerNodePtr& root, const QByteArray& path);

// Copies the tree into the document's metadata, below its root (the tree's
// own name is not used; attributes are not carried). Values merge into what
// the sections hold: same-named values are replaced, everything else kept.
// A node without values becomes an invalid value, one value itself, more a
// QVariantList. The metadata is detached first; a null reference gets a new
// MetaData.
void TreeToMetaData(MetaData::ptr_t& metaData, const ContainerNodePtr& tree);
// Copies a section with everything below it into the container: one child
// container per subsection, one data node per value (a QVariantList gives
// one value per element). Nothing happens for a null section.
void MetaDataToTree(const ContainerNodePtr& tree, const MetaDataSection::ptr_t& section);

} // namespace Ilvex::Document::FileFormat
