#include "document/layers/LayerGroup.h"

#include <utility>
#include <vector>

namespace Ilvex::Document {

LayerGroup::LayerGroup()
{
    setObjectName(QStringLiteral("LayerGroup"));
}

LayerGroup::LayerGroup(const LayerGroup& src) : Layer(src), children(src.children) {}

LayerGroup::~LayerGroup() = default;

Scriptable* LayerGroup::Clone() const
{
    return new LayerGroup(*this);
}

bool LayerGroup::IsRendered() const
{
    if (!Layer::IsRendered())
        return false;
    for (const Layer::ptr_t& child : children)
        if (child && child->IsRendered())
            return true;
    return false;
}

void LayerGroup::UpdateBounds(const IRect*)
{
    SetBounds(IRect(0, 0, 0, 0), true);
}

const Layer::ptr_t& LayerGroup::FindLayer(int wanted) const
{
    if (wanted != 0) {
        for (const Layer::ptr_t& child : children) {
            if (!child)
                continue;
            if (child->id == wanted)
                return child;
            const Layer::ptr_t& found = child->FindLayer(wanted);
            if (found)
                return found;
        }
    }
    return Layer::FindLayer(wanted);
}

Layer::ptr_t& LayerGroup::FindLayerForWrite(int wanted)
{
    if (wanted == 0)
        return Layer::FindLayerForWrite(wanted);
    // One walk in FindLayer's order finds the way down (a child's own id
    // before its contents); only then are the groups on it detached. A walk
    // of its own, without recursion: groups may nest as deep as a file
    // makes them.
    std::vector<std::pair<const LayerGroup*, std::size_t>> open{{this, 0}};
    std::vector<std::size_t> way;
    bool found = false;
    while (!open.empty() && !found) {
        const LayerGroup* group = open.back().first;
        const std::size_t i = open.back().second++;
        if (i == group->children.size()) {
            open.pop_back();
            if (!way.empty())
                way.pop_back();
            continue;
        }
        const Layer* child = group->children[i].get();
        if (!child)
            continue;
        if (child->id == wanted) {
            way.push_back(i);
            found = true;
        } else if (const auto* inner = qobject_cast<const LayerGroup*>(child)) {
            way.push_back(i);
            open.emplace_back(inner, 0);
        }
    }
    if (!found)
        return Layer::FindLayerForWrite(wanted);
    LayerGroup* group = this;
    for (std::size_t k = 0; k + 1 < way.size(); ++k) {
        Layer::ptr_t& slot = group->children[way[k]];
        slot.detach();
        group = static_cast<LayerGroup*>(slot.get());
    }
    return group->children[way.back()];
}

void LayerGroup::Accept(LayerVisitor& visitor)
{
    if (visitor.stop)
        return;
    visitor.EnterGroup(this);
    const int n = int(children.size());
    if (visitor.topDown) {
        for (int i = 0; i < n && !visitor.stop; ++i)
            if (children[i])
                children[i]->Accept(visitor);
    } else {
        for (int i = n - 1; i >= 0 && !visitor.stop; --i)
            if (children[i])
                children[i]->Accept(visitor);
    }
    visitor.LeaveGroup(this);
}

int LayerGroup::InsertChild(const Layer::ptr_t& layer, int anchorId, int where)
{
    int at = 0;
    if (anchorId != 0 && where == 2 && !children.empty() && children.back() && children.back()->id == anchorId) {
        // After the last child: a reader appending its layers one by one
        // finds its anchor at once.
        at = int(children.size());
    } else if (anchorId != 0) {
        for (int i = 0; i < int(children.size()); ++i) {
            if (children[i] && children[i]->id == anchorId) {
                at = where == 2 ? i + 1 : i;
                break;
            }
        }
    }
    children.insert(children.begin() + at, layer);
    return at;
}

Layer::ptr_t LayerGroup::RemoveChild(int wanted)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it && (*it)->id == wanted) {
            Layer::ptr_t taken = *it;
            children.erase(it);
            return taken;
        }
    }
    return Layer::ptr_t();
}

namespace {

bool clippedAt(const std::vector<Layer::ptr_t>& children, int i)
{
    return children[i] && children[i]->IsClipped();
}

// The clipping stack of the child with that id as a range [first, base] of
// child positions: a run of clipped children and the unclipped child below
// them. False when the child is absent or in no stack.
bool clippingRange(const std::vector<Layer::ptr_t>& children, int id, int& first, int& base)
{
    const int n = int(children.size());
    int i = 0;
    while (i < n && !(children[i] && children[i]->id == id))
        ++i;
    if (i == n)
        return false;
    if (clippedAt(children, i)) {
        base = i + 1;
        while (base < n && clippedAt(children, base))
            ++base;
        if (base == n || !children[base])
            return false; // clipped to nothing: every later child is clipped
    } else {
        if (i == 0 || !clippedAt(children, i - 1))
            return false;
        base = i;
    }
    first = base;
    while (first > 0 && clippedAt(children, first - 1))
        --first;
    return true;
}

} // namespace

void LayerGroup::GetClippingGroupIds(int id, std::vector<int>& out) const
{
    out.clear();
    int first = 0, base = 0;
    if (clippingRange(children, id, first, base))
        for (int i = first; i <= base; ++i)
            out.push_back(children[i]->id);
}

void LayerGroup::GetClippingGroup(int id, std::vector<Layer*>& out) const
{
    out.clear();
    int first = 0, base = 0;
    if (clippingRange(children, id, first, base))
        for (int i = first; i <= base; ++i)
            out.push_back(children[i].get());
}

} // namespace Ilvex::Document
