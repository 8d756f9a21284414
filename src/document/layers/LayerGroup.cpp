#include "document/layers/LayerGroup.h"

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
    if (wanted != 0) {
        for (Layer::ptr_t& child : children) {
            if (!child)
                continue;
            if (child->id == wanted)
                return child;
            if (child->FindLayer(wanted)) {
                child.detach();
                return child->FindLayerForWrite(wanted);
            }
        }
    }
    return Layer::FindLayerForWrite(wanted);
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
    if (anchorId != 0) {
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
