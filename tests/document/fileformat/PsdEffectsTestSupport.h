#pragma once

// Descriptor trees for the effects and gradient readers' tests, built by
// hand in the form the descriptor parser gives (no attributes): objects are
// a container named by the key holding the class node, lists hold elements
// named "0", "1" ..., unit floats and enumerations are containers holding
// one data node named by the unit or type.

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/metadata/MetadataTree.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <string>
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

// A read-only buffer over bytes (or over nothing), opened before a file
// structure is made on it.
inline QBuffer* OpenBuffer(QBuffer& buffer)
{
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}
inline QBuffer* OpenBuffer(QBuffer& buffer, QByteArray& bytes)
{
    buffer.setBuffer(&bytes);
    return OpenBuffer(buffer);
}

// Two sets of items in one.
inline std::function<void(Tree&)> Both(std::function<void(Tree&)> a, std::function<void(Tree&)> b)
{
    return [=](Tree& t) {
        a(t);
        b(t);
    };
}

// A named value of an effect: the blending ("mode", "opacity"), the first
// component of the effect's main colour ("red") or of the bevel's shadow
// colour ("shadow red"), or one of its int and bool settings.
inline double Field(const Ilvex::Document::LayerEffect& e, const std::string& name)
{
    if (name == "mode")
        return e.GetCombiner()->GetMode();
    if (name == "opacity")
        return e.GetCombiner()->GetOpacity();
    if (const auto* d = qobject_cast<const Ilvex::Document::DropShadow*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.OverlayColor.values[0];
        if (name == "Distance") return p.Distance;
        if (name == "Angle") return p.Angle;
        if (name == "Spread") return p.Spread;
        if (name == "Size") return p.Size;
        if (name == "LayerKnocks") return p.LayerKnocks;
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::InnerShadow*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.OverlayColor.values[0];
        if (name == "Distance") return p.Distance;
        if (name == "Angle") return p.Angle;
        if (name == "Choke") return p.Choke;
        if (name == "Size") return p.Size;
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::OuterGlow*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.GlowColor.values[0];
        if (name == "green") return p.GlowColor.values[1];
        if (name == "Spread") return p.Spread;
        if (name == "Range") return p.Range;
        if (name == "Size") return p.Size;
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::InnerGlow*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.GlowColor.values[0];
        if (name == "Choke") return p.Choke;
        if (name == "Range") return p.Range;
        if (name == "Size") return p.Size;
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::BaseEmboss*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.HighlightColor.values[0];
        if (name == "shadow red") return p.ShadowColor.values[0];
        if (name == "HighlightOpacity") return p.HighlightOpacity;
        if (name == "ShadowOpacity") return p.ShadowOpacity;
        if (name == "Angle") return p.Angle;
        if (name == "Altitude") return p.Altitude;
        if (name == "Size") return p.Size;
        if (name == "Smooth") return p.Smooth;
        if (name == "Depth") return p.Depth;
        if (name == "Position") return p.Position;
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::ColorOverlay*>(&e)) {
        if (name == "red") return d->params.OverlayColor.values[0];
        if (name == "green") return d->params.OverlayColor.values[1];
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::Satin*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.OverlayColor.values[0];
        if (name == "Distance") return p.Distance;
        if (name == "Angle") return p.Angle;
        if (name == "Size") return p.Size;
        if (name == "Invert") return p.Invert;
    }
    if (const auto* d = qobject_cast<const Ilvex::Document::ColorStroke*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.OverlayColor.values[0];
        if (name == "blue") return p.OverlayColor.values[2];
        if (name == "Size") return p.Size;
        if (name == "Position") return p.Position;
    }
    ADD_FAILURE() << "no field " << name << " on type " << e.GetType();
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace PsdFx
