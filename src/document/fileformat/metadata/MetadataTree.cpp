/*
 * Builds and searches the metadata tree and copies it to and from the document's MetaData. Named
 * look-ups and PutChild share FirstNamed, which first brings the list's ChildNameIndex into step
 * with the list and then bisects for the stamp, so children appended directly are found as well.
 * PutChild changes list and index together, keeping stamps and objects parallel to the children.
 * Both converters recurse section by section: TreeToMetaData detaches before it writes, while
 * MetaDataToTree fills each child and then hangs it in through the put functions, so a later entry
 * replaces an earlier one of the same name.
 */
#include "document/fileformat/metadata/MetadataTree.h"

#include <algorithm>

namespace Ilvex::Document::FileFormat {

ContainerNodePtr MakeContainerNode()
{
    return std::make_shared<ContainerNode>();
}

ContainerNodePtr MakeNamedContainerNode(const QByteArray& name)
{
    auto node = std::make_shared<ContainerNode>();
    node->name = name;
    return node;
}

DataNodePtr MakeDataNode(const QByteArray& name, const QVariant& value)
{
    auto node = std::make_shared<DataNode>();
    node->name = name;
    node->values.push_back(value);
    return node;
}

void SetDataNodeAttribute(const DataNodePtr& node, const QByteArray& key, const QVariant& value)
{
    node->attributes.insert(key, value);
}

void SetContainerNodeAttribute(const ContainerNodePtr& node, const QByteArray& key, const QVariant& value)
{
    node->attributes.insert(key, value);
}

QVariant GetDataNodeAttribute(const DataNodePtr& node, const QByteArray& key)
{
    return node->attributes.value(key);
}

QVariant GetContainerNodeAttribute(const ContainerNodePtr& node, const QByteArray& key)
{
    return node->attributes.value(key);
}

void SetDataNodeValue(const DataNodePtr& node, const QVariant& value)
{
    // value must not refer to an element of node->values: clear destroys the elements before value
    // is copied.
    node->values.clear();
    node->values.push_back(value);
}

void AddDataNodeValue(const DataNodePtr& node, const QVariant& value)
{
    node->values.push_back(value);
}

QVariant GetDataNodeValue(const DataNodePtr& node, int index)
{
    if (index < 0 || size_t(index) >= node->values.size())
        return QVariant();
    return node->values[size_t(index)];
}

namespace {

constexpr std::size_t kNone = std::size_t(-1);

// Extends the index from the first child it has not seen to the end of the list. For the names a,
// b, a it stores the stamps 0, 1, 2, maps a to 0 and b to 1, and counts one repeat.
template <class Node>
void TakeIn(const std::vector<std::shared_ptr<Node>>& children, ChildNameIndex& index)
{
    while (index.stamps.size() < children.size()) {
        const auto& c = children[index.stamps.size()];
        const quint64 stamp = index.next++;
        index.stamps.push_back(stamp);
        index.objects.push_back(c);
        // A null child still gets a stamp and an object slot, since positions in both must equal
        // positions in the list; it just has no name to enter.
        if (!c)
            continue;
        if (index.stampOf.contains(c->name))
            ++index.repeats;
        else
            index.stampOf.insert(c->name, stamp);
    }
}

template <class Node>
void MakeAnew(const std::vector<std::shared_ptr<Node>>& children, ChildNameIndex& index)
{
    index = ChildNameIndex();
    TakeIn(children, index);
}

// Stamps ascend but have gaps after removals, so the stamp is bisected for instead of used as an
// index: among 0, 2, 3 the stamp 2 gives position 1. Needs stamps and children of equal length,
// which FirstNamed sees to first.
template <class Node>
std::size_t Located(const std::vector<std::shared_ptr<Node>>& children, const ChildNameIndex& index,
                    const QByteArray& name, bool& sound)
{
    sound = true;
    const auto found = index.stampOf.constFind(name);
    if (found == index.stampOf.constEnd())
        return kNone;
    const auto at = std::lower_bound(index.stamps.begin(), index.stamps.end(), *found);
    const std::size_t i = std::size_t(at - index.stamps.begin());
    // The end test must come first, as it guards the dereference. A different object or a changed
    // name at that place makes the index unsound, and FirstNamed then rebuilds it and looks once
    // more.
    sound = at != index.stamps.end() && *at == *found && children[i].get() == index.objects[i].get() &&
            children[i]->name == name;
    return i;
}

// The position of the first child of that name, or kNone.
template <class Node>
std::size_t FirstNamed(const std::vector<std::shared_ptr<Node>>& children, ChildNameIndex& index,
                       const QByteArray& name)
{
    // A list changed behind the index: shortened, or cut and filled again.
    const std::size_t taken = index.objects.size();
    // Only the last child taken in is compared, which keeps the check cheap on long lists; a
    // change further up can show only in Located.
    const bool sound = taken <= children.size() && (taken == 0 || children[taken - 1].get() == index.objects[taken - 1].get());
    if (!sound)
        MakeAnew(children, index);
    else
        TakeIn(children, index);
    bool located = true;
    std::size_t at = Located(children, index, name, located);
    if (!located) {
        MakeAnew(children, index);
        at = Located(children, index, name, located);
    }
    return at;
}

// Putting a name that exists moves it to the end: a new a put into a, b, c gives b, c, a, so
// indexes used with the At functions may shift.
template <class Node>
void PutChild(std::vector<std::shared_ptr<Node>>& children, ChildNameIndex& index, const std::shared_ptr<Node>& child)
{
    const std::size_t same = FirstNamed(children, index, child->name);
    if (same != kNone) {
        children.erase(children.begin() + std::ptrdiff_t(same));
        // Both vectors lose the same position as the list. The stamps left still ascend, so
        // nothing has to be renumbered.
        index.stamps.erase(index.stamps.begin() + std::ptrdiff_t(same));
        index.objects.erase(index.objects.begin() + std::ptrdiff_t(same));
        index.stampOf.remove(child->name);
        // A later child of the name (appended directly) is now the first.
        if (index.repeats != 0)
            MakeAnew(children, index);
    }
    children.push_back(child);
    TakeIn(children, index);
}

template <class Node>
std::shared_ptr<Node> FindChild(const std::vector<std::shared_ptr<Node>>& children, ChildNameIndex& index,
                                const QByteArray& name)
{
    const std::size_t at = FirstNamed(children, index, name);
    return at == kNone ? std::make_shared<Node>() : children[at];
}

template <class Node>
std::shared_ptr<Node> ChildAt(const std::vector<std::shared_ptr<Node>>& children, int index)
{
    if (index < 0 || size_t(index) >= children.size())
        return std::make_shared<Node>();
    return children[size_t(index)];
}

} // namespace

void PutChildContainer(const ContainerNodePtr& parent, const ContainerNodePtr& child)
{
    PutChild(parent->containers, parent->containerNames, child);
}

void PutChildData(const ContainerNodePtr& parent, const DataNodePtr& child)
{
    PutChild(parent->data, parent->dataNames, child);
}

// The look-up may rewrite the parent's mutable index, so look-ups on one parent must not run in
// several threads at once.
ContainerNodePtr GetChildContainer(const ContainerNodePtr& parent, const QByteArray& name)
{
    return FindChild(parent->containers, parent->containerNames, name);
}

ContainerNodePtr GetChildContainerAt(const ContainerNodePtr& parent, int index)
{
    return ChildAt(parent->containers, index);
}

DataNodePtr GetChildData(const ContainerNodePtr& parent, const QByteArray& name)
{
    return FindChild(parent->data, parent->dataNames, name);
}

DataNodePtr GetChildDataAt(const ContainerNodePtr& parent, int index)
{
    return ChildAt(parent->data, index);
}

DataNodePtr FindDataNodeByAttribute(const ContainerNodePtr& parent, const QByteArray& key, const QVariant& value)
{
    for (const auto& c : parent->data) {
        // constFind tells an absent key from one stored with an invalid value, which value(key)
        // would not.
        const auto at = c->attributes.constFind(key);
        if (at != c->attributes.constEnd() && at.value() == value)
            return c;
    }
    return std::make_shared<DataNode>();
}

// Walks one component per round: "/a/b" skips the slash, steps to a, then returns b below it.
// Slashes are skipped before each component, so "a//b" leads where "a/b" does. An empty path gives
// the child with the empty name, not root. A missing component puts a fresh empty node in its
// place, and the walk goes on to an empty result.
ContainerNodePtr GetContainerByPath(const ContainerNodePtr& root, const QByteArray& path)
{
    ContainerNodePtr node = root;
    int at = 0;
    for (;;) {
        while (at < path.size() && path.at(at) == '/')
            ++at;
        const int slash = path.indexOf('/', at);
        if (slash < 0)
            return GetChildContainer(node, path.mid(at));
        node = GetChildContainer(node, path.mid(at, slash - at));
        at = slash + 1;
        // What follows the slash: components left, or an empty last one.
        if (at >= path.size())
            return GetChildContainer(node, QByteArray());
    }
}

namespace {

void CopyIntoSection(MetaDataSection& section, const ContainerNode& node)
{
    for (const ContainerNodePtr& child : node.containers) {
        MetaDataSection::ptr& sub = section.GetSubsectionForWrite(child->name.constData());
        // An unusable name is reported by the section; nothing is copied.
        if (!sub)
            continue;
        // sub has to stay a reference: detach may replace the object pointed to, and with a local
        // copy of the pointer the section would keep the old one.
        CopyIntoSection(*sub.detach(), *child);
    }
    for (const DataNodePtr& child : node.data) {
        QVariant value;
        if (child->values.size() == 1) {
            value = child->values.front();
        } else if (child->values.size() > 1) {
            QVariantList list;
            list.reserve(int(child->values.size()));
            for (const QVariant& v : child->values)
                list.append(v);
            value = list;
        }
        section.SetValue(child->name.constData(), value);
    }
}

} // namespace

void TreeToMetaData(MetaData::ptr_t& metaData, const ContainerNodePtr& tree)
{
    if (!metaData)
        metaData = new MetaData();
    metaData.detach();
    MetaDataSection::ptr& root = metaData->GetSectionForWrite("/");
    if (root && tree)
        CopyIntoSection(*root.detach(), *tree);
}

void MetaDataToTree(const ContainerNodePtr& tree, const MetaDataSection::ptr_t& section)
{
    if (!section || !tree)
        return;
    for (const MetaDataSection::ptr& sub : section->subsections()) {
        if (!sub)
            continue;
        ContainerNodePtr child = MakeNamedContainerNode(sub->sectionName());
        MetaDataToTree(child, sub);
        PutChildContainer(tree, child);
    }
    for (const MetaDataSection::Value& v : section->values()) {
        auto node = std::make_shared<DataNode>();
        node->name = v.valueName;
        // A list of one element becomes one value, which TreeToMetaData writes back as the plain
        // element; an empty list leaves a node without values, written back as an invalid value.
        if (v.value.userType() == QMetaType::QVariantList) {
            for (const QVariant& element : v.value.toList())
                node->values.push_back(element);
        } else {
            node->values.push_back(v.value);
        }
        PutChildData(tree, node);
    }
}

} // namespace Ilvex::Document::FileFormat
