/*
 * Implements the nodes of the XML tree in two layers. The base class answers queries with an empty
 * result and drops changes, so a value node overrides just its value and comment flag, while a
 * named node overrides the name, attribute and child operations. Attribute lookup by name rests on
 * one invariant, kept by both setters: the array is sorted by ByteArrayLess and holds each name
 * once. Children are shared pointers, and a named node's destructor takes its subtree apart with a
 * loop.
 */
#include "document/fileformat/svg/XmlData.h"

#include <algorithm>
#include <iterator>

namespace Ilvex::Document::FileFormat {

XmlData::~XmlData() = default;

QByteArray XmlData::GetName() const
{
    return {};
}

std::uint32_t XmlData::GetAttributeCount() const
{
    return 0;
}

bool XmlData::HasAttribute(const QByteArray&) const
{
    return false;
}

QVariant XmlData::GetAttribute(const QByteArray&) const
{
    return {};
}

QByteArray XmlData::GetAttributeName(std::uint32_t) const
{
    return {};
}

// On a node without attributes the call has no effect and reports nothing.
void XmlData::SetAttribute(const QByteArray&, const QVariant&) {}

void XmlData::SetAttributes(std::vector<std::pair<QByteArray, QVariant>>) {}

std::uint32_t XmlData::GetChildCount() const
{
    return 0;
}

// The child is not kept: if the argument was its last owner, it is destroyed on return.
void XmlData::AddChild(std::shared_ptr<XmlData>) {}

bool XmlData::HasChild(const QByteArray&) const
{
    return false;
}

std::shared_ptr<XmlData> XmlData::GetChild(const QByteArray&) const
{
    return {};
}

std::shared_ptr<XmlData> XmlData::GetChildAt(std::uint32_t) const
{
    return {};
}

QVariant XmlData::GetValue() const
{
    return {};
}

bool XmlData::IsComment() const
{
    return false;
}

XmlNodeData::XmlNodeData(const QByteArray& name) : name_(name) {}

XmlNodeData::~XmlNodeData()
{
    // A deep tree would recurse once per level while its children go; take
    // the grandchildren over first so that the destruction runs flat.
    std::vector<std::shared_ptr<XmlData>> pending = std::move(children_);
    while (!pending.empty()) {
        std::shared_ptr<XmlData> node = std::move(pending.back());
        pending.pop_back();
        // A node with another owner keeps its children, since that owner can still reach them. A
        // null child has a count of 0 and is skipped too.
        if (node.use_count() == 1)
            if (auto* named = dynamic_cast<XmlNodeData*>(node.get())) {
                // With its children moved to the list, the node is destroyed childless at the end
                // of this pass, so its own destructor finds nothing to descend into.
                for (auto& child : named->children_)
                    pending.push_back(std::move(child));
                named->children_.clear();
            }
    }
}

QByteArray XmlNodeData::GetName() const
{
    return name_;
}

std::uint32_t XmlNodeData::GetAttributeCount() const
{
    return std::uint32_t(attributes_.size());
}

namespace {

using Attribute = std::pair<QByteArray, QVariant>;

std::vector<Attribute>::const_iterator Find(const std::vector<Attribute>& attributes, const QByteArray& name)
{
    // The search yields the first name not less than the wanted one, which may be a different
    // name, hence the equality test below. Among "cx", "cy" and "r", a search for "d" stops at "r"
    // and so returns the end.
    const auto at = std::lower_bound(attributes.begin(), attributes.end(), name,
                                     [](const Attribute& a, const QByteArray& n) { return ByteArrayLess()(a.first, n); });
    return at != attributes.end() && at->first == name ? at : attributes.end();
}

} // namespace

bool XmlNodeData::HasAttribute(const QByteArray& name) const
{
    return Find(attributes_, name) != attributes_.end();
}

QVariant XmlNodeData::GetAttribute(const QByteArray& name) const
{
    // An attribute stored with an invalid QVariant gives the same result as an absent one;
    // HasAttribute tells them apart.
    const auto found = Find(attributes_, name);
    return found == attributes_.end() ? QVariant() : found->second;
}

QByteArray XmlNodeData::GetAttributeName(std::uint32_t index) const
{
    if (index >= attributes_.size())
        return {};
    return attributes_[index].first;
}

void XmlNodeData::SetAttribute(const QByteArray& name, const QVariant& value)
{
    // The position found is also where a new name must go to keep the order. Inserting shifts the
    // later attributes, so indexes obtained earlier may then name others.
    const auto at = std::lower_bound(attributes_.begin(), attributes_.end(), name,
                                     [](const Attribute& a, const QByteArray& n) { return ByteArrayLess()(a.first, n); });
    if (at != attributes_.end() && at->first == name)
        at->second = value;
    else
        attributes_.insert(at, Attribute(name, value));
}

void XmlNodeData::SetAttributes(std::vector<Attribute> attributes)
{
    // Attributes already stored go in front, so that values given now win over them: with x=1
    // stored and x=2, x=3 given, the sorted run is 1, 2, 3 and x=3 remains.
    attributes.insert(attributes.begin(), std::make_move_iterator(attributes_.begin()),
                      std::make_move_iterator(attributes_.end()));
    // Stable: of equal names the later stays, after the unique pass below
    // keeps the last of each run.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const Attribute& a, const Attribute& b) { return ByteArrayLess()(a.first, b.first); });
    attributes_.clear();
    attributes_.reserve(attributes.size());
    for (Attribute& attribute : attributes) {
        // Sorting has made equal names adjacent, so comparing with the last kept entry is enough
        // to find duplicates.
        if (!attributes_.empty() && attributes_.back().first == attribute.first)
            attributes_.back().second = std::move(attribute.second);
        else
            attributes_.push_back(std::move(attribute));
    }
}

std::uint32_t XmlNodeData::GetChildCount() const
{
    return std::uint32_t(children_.size());
}

void XmlNodeData::AddChild(std::shared_ptr<XmlData> child)
{
    // A null child is stored and counted as well; GetChild skips it, but GetChildAt returns it for
    // a valid index.
    children_.push_back(std::move(child));
}

bool XmlNodeData::HasChild(const QByteArray& name) const
{
    return bool(GetChild(name));
}

std::shared_ptr<XmlData> XmlNodeData::GetChild(const QByteArray& name) const
{
    // Value nodes report an empty name, so an empty `name` matches the first of them.
    for (const auto& child : children_)
        if (child && child->GetName() == name)
            return child;
    return {};
}

std::shared_ptr<XmlData> XmlNodeData::GetChildAt(std::uint32_t index) const
{
    if (index >= children_.size())
        return {};
    return children_[index];
}

XmlSimpleData::XmlSimpleData(const QVariant& value, bool comment) : value_(value), comment_(comment) {}

XmlSimpleData::~XmlSimpleData() = default;

QVariant XmlSimpleData::GetValue() const
{
    return value_;
}

bool XmlSimpleData::IsComment() const
{
    return comment_;
}

} // namespace Ilvex::Document::FileFormat
