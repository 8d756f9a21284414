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

template <class Node>
void PutChild(std::vector<std::shared_ptr<Node>>& children, const std::shared_ptr<Node>& child)
{
    const auto same = std::find_if(children.begin(), children.end(),
                                   [&](const std::shared_ptr<Node>& c) { return c->name == child->name; });
    if (same != children.end())
        children.erase(same);
    children.push_back(child);
}

template <class Node>
std::shared_ptr<Node> FindChild(const std::vector<std::shared_ptr<Node>>& children, const QByteArray& name)
{
    for (const auto& c : children)
        if (c->name == name)
            return c;
    return std::make_shared<Node>();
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
    PutChild(parent->containers, child);
}

void PutChildData(const ContainerNodePtr& parent, const DataNodePtr& child)
{
    PutChild(parent->data, child);
}

ContainerNodePtr GetChildContainer(const ContainerNodePtr& parent, const QByteArray& name)
{
    return FindChild(parent->containers, name);
}

ContainerNodePtr GetChildContainerAt(const ContainerNodePtr& parent, int index)
{
    return ChildAt(parent->containers, index);
}

DataNodePtr GetChildData(const ContainerNodePtr& parent, const QByteArray& name)
{
    return FindChild(parent->data, name);
}

DataNodePtr GetChildDataAt(const ContainerNodePtr& parent, int index)
{
    return ChildAt(parent->data, index);
}

DataNodePtr FindDataNodeByAttribute(const ContainerNodePtr& parent, const QByteArray& key, const QVariant& value)
{
    for (const auto& c : parent->data) {
        const auto at = c->attributes.constFind(key);
        if (at != c->attributes.constEnd() && at.value() == value)
            return c;
    }
    return std::make_shared<DataNode>();
}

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
