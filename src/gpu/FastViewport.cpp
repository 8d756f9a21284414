#include "gpu/FastViewport.h"

#include "gpu/Decoration.h"
#include "gpu/Logging.h"

#include <algorithm>

namespace Ilvex::GPU {

FastViewport::FastViewport(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FastViewport"));
}

// Decorations still in the list keep their connected mark; the QObject
// destructor drops their connections, so none of them can reach this object
// afterwards, and the viewport never touches them again.
FastViewport::~FastViewport() = default;

bool FastViewport::IsConnected(const Decoration* decoration) const
{
    if (!decoration) {
        qCWarning(lcLibDV, "FastViewport::IsConnected(Decoration==nullptr)\n");
        return false;
    }
    if (!decoration->IsConnected())
        return false;
    return std::find(decorations_.begin(), decorations_.end(), decoration) != decorations_.end();
}

size_t FastViewport::decorationInsertPlace(int layer, int above, const Decoration* reference) const
{
    const bool aboveSet = above == 1;
    const size_t end = decorations_.size();

    // t: the reference's place, one further when going above it; the end
    // without a reference (or with one that is not in this list).
    size_t t = end;
    if (reference) {
        const auto it = std::find(decorations_.begin(), decorations_.end(), reference);
        if (it != decorations_.end())
            t = size_t(it - decorations_.begin()) + (aboveSet ? 1 : 0);
    }

    if (t < end && decorations_[t]->GetLayer() == layer)
        return t;

    const bool goAboveGroup = (t < end && decorations_[t]->GetLayer() > layer) || (t == end && aboveSet);
    const int threshold = goAboveGroup ? layer + 1 : layer;
    for (size_t i = 0; i < end; ++i) {
        if (decorations_[i]->GetLayer() >= threshold)
            return i;
    }
    return end;
}

void FastViewport::ConnectDecoration(Decoration* decoration, int above, const Decoration* reference)
{
    if (IsConnected(decoration)) {
        qCWarning(lcLibDV, "Attempt connect decoration twice\n");
        return;
    }
    if (!decoration)
        return;

    const size_t place = decorationInsertPlace(decoration->GetLayer(), above, reference);
    decorations_.insert(decorations_.begin() + std::ptrdiff_t(place), decoration);

    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
    decoration->SetConnected(true);

    if (decoration->IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::DisconnectDecoration(Decoration* decoration)
{
    const auto it = std::find(decorations_.begin(), decorations_.end(), decoration);
    if (!decoration || it == decorations_.end()) {
        qCWarning(lcLibDV, "Decoration not connected to this viewport\n");
        return;
    }
    decorations_.erase(it);
    disconnect(decoration, nullptr, this, nullptr);
    decoration->SetConnected(false);

    if (decoration->IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::Repaint(int deferMS)
{
    Q_UNUSED(deferMS);
    ++repaintRequests_;
}

void FastViewport::DecorationDestroyed(QObject* pObject)
{
    // The decoration is already past its own destructor here: compare
    // addresses only, never look at the object.
    for (Decoration* d : decorations_) {
        if (static_cast<QObject*>(d) == pObject)
            qFatal("Decoration destroyed before disconnect from viewport\n");
    }
}

void FastViewport::DecorationUpdated(bool fullRepaint)
{
    if (fullRepaint)
        fullRepaint_ = true;
    Repaint(1);
}

} // namespace Ilvex::GPU
