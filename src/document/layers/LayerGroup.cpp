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

} // namespace Ilvex::Document
