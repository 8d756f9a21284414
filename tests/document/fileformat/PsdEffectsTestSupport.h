#pragma once

// Descriptor trees for the effects and gradient readers' tests, built by
// hand in the form the descriptor parser gives (no attributes): objects are
// a container named by the key holding the class node, lists hold elements
// named "0", "1" ..., unit floats and enumerations are containers holding
// one data node named by the unit or type.

#include "document/fileformat/metadata/MetadataTree.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace PsdFx {

using Ilvex::Document::FileFormat::ContainerNodePtr;
using Ilvex::Document::FileFormat::MakeDataNode;
using Ilvex::Document::FileFormat::MakeNamedContainerNode;
using Ilvex::Document::FileFormat::PutChildContainer;
using Ilvex::Document::FileFormat::PutChildData;

struct Tree {
    explicit Tree(const QByteArray& name) : node(MakeNamedContainerNode(name)) {}

    Tree& Data(const QByteArray& key, const QVariant& value)
    {
        PutChildData(node, MakeDataNode(key, value));
        return *this;
    }
    Tree& Bool(const QByteArray& key, bool value) { return Data(key, QVariant(value)); }
    // A "long" as the parser stores it: unsigned 32 bits.
    Tree& Long(const QByteArray& key, std::int32_t value) { return Data(key, QVariant(std::uint32_t(value))); }
    Tree& Double(const QByteArray& key, double value) { return Data(key, QVariant(value)); }
    Tree& Unit(const QByteArray& key, const QByteArray& unit, double value)
    {
        const ContainerNodePtr item = MakeNamedContainerNode(key);
        PutChildData(item, MakeDataNode(unit, QVariant(value)));
        PutChildContainer(node, item);
        return *this;
    }
    Tree& Enum(const QByteArray& key, const QByteArray& type, const QByteArray& value)
    {
        const ContainerNodePtr item = MakeNamedContainerNode(key);
        PutChildData(item, MakeDataNode(type, QVariant(value)));
        PutChildContainer(node, item);
        return *this;
    }
    Tree& Object(const QByteArray& key, const Tree& descriptor)
    {
        const ContainerNodePtr item = MakeNamedContainerNode(key);
        PutChildContainer(item, descriptor.node);
        PutChildContainer(node, item);
        return *this;
    }
    // A list of objects.
    Tree& List(const QByteArray& key, const std::vector<Tree>& elements)
    {
        const ContainerNodePtr list = MakeNamedContainerNode(key);
        for (size_t i = 0; i < elements.size(); ++i) {
            const ContainerNodePtr element = MakeNamedContainerNode(QByteArray::number(qulonglong(i)));
            PutChildContainer(element, elements[i].node);
            PutChildContainer(list, element);
        }
        PutChildContainer(node, list);
        return *this;
    }
    Tree& Rgb(const QByteArray& key, double r, double g, double b)
    {
        return Object(key, Tree("RGBC").Double("Rd  ", r).Double("Grn ", g).Double("Bl  ", b));
    }

    ContainerNodePtr node;
};

// A colour stop of class "Clrt" and an opacity stop of class "TrnS".
inline Tree ColorStop(int location, double r, double g, double b)
{
    return Tree("Clrt").Rgb("Clr ", r, g, b).Enum("Type", "Clry", "UsrS").Long("Lctn", location).Long("Mdpn", 50);
}
inline Tree OpacityStop(int location, double percent)
{
    return Tree("TrnS").Unit("Opct", "#Prc", percent).Long("Lctn", location).Long("Mdpn", 50);
}
// The "Grad" object of a gradient with these stops and smoothness.
inline Tree Gradient(const std::vector<Tree>& colors, const std::vector<Tree>& opacities, double interval = 4096.0)
{
    Tree g("Grdn");
    g.Data("Nm  ", QString("Custom")).Enum("GrdF", "GrdF", "CstS").Double("Intr", interval);
    g.List("Clrs", colors).List("Trns", opacities);
    return g;
}

} // namespace PsdFx
