#pragma once

#include <QObject>

#include <vector>

namespace Ilvex::GPU {

class Decoration;

// The object through which everything on the OpenGL image view is drawn. It
// is a QObject, not a widget: it draws into a rectangle of one GPU widget,
// and one widget may carry several viewports.
//
// Decorations are owned by whoever created them; the viewport only keeps
// them in its drawing list while they are connected, ordered by their layer
// (drawn after all data sources, later entries over earlier ones). A
// connected decoration asks for repaints through its Repaint signal. A
// decoration must be disconnected before it is destroyed: destroying a
// connected one is a broken invariant and ends the process. Destroying the
// viewport first is fine; the decorations then simply lose the connection.
//
// GUI thread only.
class FastViewport : public QObject {
    Q_OBJECT

public:
    explicit FastViewport(QObject* parent = nullptr);
    ~FastViewport() override;

    FastViewport(const FastViewport&) = delete;
    FastViewport& operator=(const FastViewport&) = delete;

    // False when the decoration's connected mark is clear, otherwise whether
    // it is in this viewport's drawing list. A null decoration is logged and
    // answers false.
    bool IsConnected(const Decoration* decoration) const;

    // Adds the decoration to the drawing list, as close to the reference as
    // its layer allows: directly above the reference (above == 1) or below
    // it (any other value) when both share a layer; without a reference on
    // top of its layer's group (above == 1) or at its bottom. Connects the
    // decoration's repaint requests and marks it connected; a shown
    // decoration makes the viewport repaint in full. A decoration that is
    // already connected here is logged and left alone; a null one is refused.
    void ConnectDecoration(Decoration* decoration, int above, const Decoration* reference);
    // Removes the decoration from the drawing list, drops its connections to
    // the viewport and clears its connected mark; a shown decoration makes the
    // viewport repaint in full. One that is not in the list is only logged.
    void DisconnectDecoration(Decoration* decoration);

    // The drawing list, in drawing order (ascending layer).
    const std::vector<Decoration*>& GetDecorations() const { return decorations_; }

    // Whether the next frame repaints the whole viewport.
    bool IsFullRepaintPending() const { return fullRepaint_; }
    // Number of repaint requests the viewport has received since it was
    // constructed (its own and those of its decorations).
    int GetRepaintRequests() const { return repaintRequests_; }

public slots:
    // Asks for a frame about deferMS milliseconds from now. Without a widget
    // there is nothing to ask, so the request is only counted.
    void Repaint(int deferMS = 0);

private slots:
    void DecorationDestroyed(QObject* pObject);
    void DecorationUpdated(bool fullRepaint);

private:
    // Where a new decoration of the given layer goes in the drawing list.
    size_t decorationInsertPlace(int layer, int above, const Decoration* reference) const;

    std::vector<Decoration*> decorations_;
    bool fullRepaint_ = true;
    int repaintRequests_ = 0;
};

} // namespace Ilvex::GPU
