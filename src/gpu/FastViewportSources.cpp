// The data sources of a fast viewport: one owned draw item per connected
// pyramid, kept in stacking order, and the reactions to the sources' own
// signals.

#include "gpu/FastViewport.h"

#include "gpu/Decoration.h"
#include "gpu/Logging.h"
#include "gpu/items/DrawItem.h"
#include "gpu/items/SelectionDI.h"
#include "gpu/widget/GPUWidget.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <algorithm>

namespace Ilvex::GPU {

namespace {

// Keeps one draw item per connected pyramid in sources_, ordered by stack class, and turns source
// changes into texture updates and repaint requests. Connecting picks a place, creates the item
// through the factory and hooks up the pyramid's signals; the slots find the item again from the
// signal's sender. The add, show and relayer paths look up the base image (kind 0) already shown,
// so that a second one does not appear beside it. Most changes set fullRepaint_ before calling
// Repaint, and UpdateBaseImage follows when the visible base changes. Items are raw pointers
// deleted here, so removal from the list and deletion belong together.
FastViewport::SourceItemFactory itemFactory = nullptr;

} // namespace

// The factory is shared by all viewports and affects items created afterwards; existing ones stay
// as they are. Passing nullptr brings back CreateSourceItem.
void FastViewport::SetSourceItemFactory(SourceItemFactory factory) { itemFactory = factory; }

DrawItemWO* FastViewport::createItem(DataStorage::DataPyramid* source, const DPoint& offset, int kind,
                                     float opacity)
{
    return itemFactory ? itemFactory(this, source, offset, kind, opacity)
                       : CreateSourceItem(this, source, offset, kind, opacity);
}

int FastViewport::findSource(const QObject* source) const
{
    // Without this test a null argument would match an item whose GetSource() returns null.
    if (!source)
        return -1;
    for (size_t i = 0; i < sources_.size(); ++i)
        if (static_cast<const QObject*>(sources_[i]->GetSource()) == source)
            return int(i);
    return -1;
}

DrawItemWO* FastViewport::FindSourceItem(const QObject* source) const
{
    const int i = findSource(source);
    return i < 0 ? nullptr : sources_[size_t(i)];
}

bool FastViewport::IsConnected(const DataStorage::DataPyramid* source) const
{
    if (!source) {
        qCWarning(lcLibDV, "FastViewport::IsConnected(DataPyramid==nullptr)\n");
        return false;
    }
    return findSource(source) >= 0;
}

// Gives the index of the lowest visible kind 0 item, or -1. Code that shows or adds a base asks
// this before changing the list or the item's visibility, since afterwards the answer could be the
// item itself.
int FastViewport::firstVisibleBase() const
{
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i]->GetKind() == 0 && sources_[i]->IsVisible())
            return int(i);
    return -1;
}

// Finds the index at which to insert so that sources_ stays sorted by stack class; a later index
// is drawn later, hence on top. Only above == 1 means above, any other value means below. A
// referencePlace of -1 means no reference.
size_t FastViewport::sourceInsertPlace(int stackClass, int above, int referencePlace) const
{
    bool aboveSet = above == 1;
    if (referencePlace >= 0) {
        const int refClass = StackClass(sources_[size_t(referencePlace)]->GetKind());
        if (refClass == stackClass)
            return size_t(referencePlace) + (aboveSet ? 1 : 0);
        // Another class: the entry cannot sit next to the reference, so it
        // goes to the side of its own group that faces it.
        aboveSet = stackClass < refClass;
    }
    // The first entry at or past the threshold marks the end of the own group when going above,
    // its start when going below. With classes 0, 1, 1, 2 and stackClass 1, above gives threshold
    // 2 and index 3, below gives threshold 1 and index 1. A reference of class 0 forces index 1,
    // one of class 2 index 3.
    const int threshold = aboveSet ? stackClass + 1 : stackClass;
    for (size_t i = 0; i < sources_.size(); ++i)
        if (StackClass(sources_[i]->GetKind()) >= threshold)
            return i;
    return sources_.size();
}

// The receiver is the viewport, not the item, so the connections survive when SetSourceLayer
// exchanges the item. They are cut together by disconnect(source, nullptr, this, nullptr).
void FastViewport::connectSourceSignals(DataStorage::DataPyramid* source)
{
    connect(source, &DataStorage::DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(source, &DataStorage::DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    connect(source, &DataStorage::DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &DataStorage::DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
}

void FastViewport::ConnectSource(DataStorage::DataPyramid* source, const DPoint& offset, int kind, int above,
                                 QObject* reference, float opacity)
{
    // IsConnected logs a null source and returns false, so the null test after it can leave
    // silently.
    if (IsConnected(source)) {
        qCWarning(lcLibDV, "Attempt connect data source twice\n");
        return;
    }
    if (!source)
        return;

    // Read before the insertion: a new base image joins hidden while another is visible, and the
    // one on screen stays.
    const bool startHidden = kind == 0 && firstVisibleBase() >= 0;
    const size_t place = sourceInsertPlace(StackClass(kind), above, findSource(reference));
    DrawItemWO* item = createItem(source, offset, kind, opacity);
    // Nothing has been inserted or connected yet, so a failed creation leaves the viewport
    // unchanged.
    if (!item)
        return;
    if (startHidden)
        item->SetVisible(false);
    sources_.insert(sources_.begin() + std::ptrdiff_t(place), item);
    connectSourceSignals(source);

    if (kind == 0 && !startHidden)
        UpdateBaseImage();
    if (item->IsVisible()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

// Releases the GPU side of an item already taken out of the list, bracketed by BeginGPU and
// EndGPU. It does not delete the item; the caller does that afterwards. Without a widget, or when
// BeginGPU fails, the release is skipped.
void FastViewport::releaseItem(DrawItemWO* item)
{
    if (!item->HasGPUResources() || !widget_ || !widget_->BeginGPU())
        return;
    item->ReleaseGPUResources(this);
    widget_->EndGPU();
}

void FastViewport::DisconnectSource(QObject* source)
{
    int i = findSource(source);
    if (i < 0) {
        qCWarning(lcLibDV, "Data source not connected to this viewport\n");
        return;
    }
    const bool visible = sources_[size_t(i)]->IsVisible();
    const bool base = sources_[size_t(i)]->GetKind() == 0;
    // Hiding a visible base image shows the next one first.
    if (visible && base) {
        // With repaint false this call neither updates the base image nor requests a frame. Both
        // happen further down, once the item has left the list; the visible flag saved above still
        // leads there although the item is hidden by now.
        SetSourceVisible(source, false, false);
        i = findSource(source);
    }
    disconnect(source, nullptr, this, nullptr);
    DrawItemWO* item = sources_[size_t(i)];
    sources_.erase(sources_.begin() + i);
    releaseItem(item);
    if (!visible) {
        delete item;
        return;
    }
    if (base)
        UpdateBaseImage();
    delete item;
    fullRepaint_ = true;
    Repaint(1);
}

void FastViewport::SetSourceVisible(QObject* source, bool visible, bool repaint)
{
    const int i = findSource(source);
    if (i < 0) {
        if (repaint)
            Repaint(1);
        return;
    }
    DrawItemWO* item = sources_[size_t(i)];
    const bool base = item->GetKind() == 0;
    if (visible) {
        if (item->IsVisible()) {
            if (repaint)
                Repaint(1);
            return;
        }
        if (base) {
            // Looked up before the item itself becomes visible, otherwise the search could return
            // this item and hide it.
            const int shown = firstVisibleBase();
            if (shown >= 0)
                sources_[size_t(shown)]->SetVisible(false);
        }
        fullRepaint_ = true;
        item->SetVisible(true);
    } else {
        if (!item->IsVisible())
            return;
        fullRepaint_ = true;
        item->SetVisible(false);
        // The lowest other base image takes over. If there is none, no base stays visible and
        // GetImageSize returns 0 by 0.
        if (base)
            for (DrawItemWO* other : sources_)
                if (other != item && other->GetKind() == 0) {
                    other->SetVisible(true);
                    break;
                }
    }
    // A caller passing false takes over the rest: fullRepaint_ is already set, but UpdateBaseImage
    // and the repaint request are left to it, as in DisconnectSource.
    if (!repaint)
        return;
    if (base)
        UpdateBaseImage();
    Repaint(1);
}

bool FastViewport::IsSourceVisible(QObject* source) const
{
    const DrawItemWO* item = FindSourceItem(source);
    return item && item->IsVisible();
}

void FastViewport::SetSourceChannelMask(DataStorage::DataPyramid* source, int mask, bool repaint)
{
    if (!source || source->levelCount() == 0)
        return;
    DrawItemWO* item = FindSourceItem(source);
    if (!item || item->GetChannelMask() == mask)
        return;
    item->SetChannelMask(mask);
    // Done for hidden items too; visibility decides only about the repaint. With repaint false
    // fullRepaint_ still stays set, so the next frame, whoever requests it, covers the whole view.
    item->InvalidateTextures(0);
    if (item->IsVisible()) {
        fullRepaint_ = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetSourceLayer(QObject* source, int kind, bool repaint)
{
    const int i = findSource(source);
    if (i < 0)
        return;
    DrawItemWO* item = sources_[size_t(i)];
    const int oldKind = item->GetKind();
    if (oldKind == kind)
        return;
    // Within one stack class the item keeps its place and only its kind changes. Otherwise it is
    // taken out first, so that the searches below see the list without it, and goes on top of its
    // new group.
    if (StackClass(oldKind) == StackClass(kind)) {
        item->SetKind(kind);
    } else {
        sources_.erase(sources_.begin() + i);
        bool baseChanged = false;
        if (oldKind == 0 && item->IsVisible()) {
            for (DrawItemWO* other : sources_)
                if (other->GetKind() == 0) {
                    other->SetVisible(true);
                    break;
                }
            baseChanged = true;
        }
        const bool mustHide = kind == 0 && firstVisibleBase() >= 0;
        // The index stays valid until the insertion because nothing in between adds to or removes
        // from sources_.
        const size_t place = sourceInsertPlace(StackClass(kind), 1, -1);
        auto* pyramid = item->GetSource();
        if (pyramid && (kind == 8 || oldKind == 8)) {
            // A selection outline and an image are different items.
            releaseItem(item);
            const DPoint offset = item->GetOffset();
            const float opacity = item->GetOpacity();
            const bool wasHidden = !item->IsVisible();
            delete item;
            item = createItem(pyramid, offset, kind, opacity);
            if (!item) {
                // The old item is deleted and already out of the list, so the pyramid's signals
                // must go too; the slots would find no item for them.
                disconnect(pyramid, nullptr, this, nullptr);
                return;
            }
            if (wasHidden || mustHide)
                item->SetVisible(false);
        } else {
            if (mustHide)
                item->SetVisible(false);
            item->SetKind(kind);
        }
        sources_.insert(sources_.begin() + std::ptrdiff_t(place), item);
        if (baseChanged || (kind == 0 && !mustHide))
            UpdateBaseImage();
    }
    if (item->IsVisible()) {
        fullRepaint_ = true;
        if (repaint)
            Repaint(1);
    }
}

// Removes and deletes all items and detaches the decorations without deleting them. The text
// decoration, if it was connected, is put back with its visibility.
void FastViewport::DisconnectAll()
{
    bool anyResources = false;
    for (DrawItemWO* item : sources_)
        anyResources = anyResources || item->HasGPUResources();
    for (Decoration* d : decorations_)
        anyResources = anyResources || d->HasGPUResources();
    // One BeginGPU and EndGPU pair serves the whole teardown, and it is skipped when nothing holds
    // GPU resources.
    const bool current = anyResources && widget_ && widget_->BeginGPU();

    bool baseRemoved = false;
    for (DrawItemWO* item : sources_) {
        if (auto* pyramid = item->GetSource())
            disconnect(pyramid, nullptr, this, nullptr);
        if (current && item->HasGPUResources())
            item->ReleaseGPUResources(this);
        if (item->GetKind() == 0 && item->IsVisible())
            baseRemoved = true;
        // The entries dangle from here until clear(), so nothing in this loop may search sources_.
        delete item;
    }
    sources_.clear();

    bool textConnected = false;
    bool textVisible = false;
    for (Decoration* d : decorations_) {
        disconnect(d, nullptr, this, nullptr);
        if (current && d->HasGPUResources())
            d->ReleaseGPUResources(this);
        d->SetConnected(false);
        if (d == textDecoration_.get()) {
            textConnected = true;
            textVisible = d->IsVisible();
        }
    }
    decorations_.clear();
    if (current)
        widget_->EndGPU();

    if (textConnected) {
        decorations_.push_back(textDecoration_.get());
        connectDecorationSignals(textDecoration_.get());
        textDecoration_->SetVisible(textVisible);
        textDecoration_->SetConnected(true);
    }
    fullRepaint_ = true;
    Repaint(1);
    // Runs with the list already empty, so GetImageSize reports 0 by 0.
    if (baseRemoved)
        UpdateBaseImage();
}

// Works only inside a slot invoked by a signal: sender() is null on a direct call, which logs the
// noSender text and returns nullptr.
DrawItemWO* FastViewport::senderItem(const char* noSender)
{
    auto* pyramid = qobject_cast<DataStorage::DataPyramid*>(sender());
    if (!pyramid) {
        qCWarning(lcLibDV, "%s", noSender);
        return nullptr;
    }
    DrawItemWO* item = FindSourceItem(pyramid);
    if (!item)
        qCWarning(lcLibDV, "Data source not connected to this viewport\n");
    return item;
}

void FastViewport::SourceUpdated(int transaction)
{
    DrawItemWO* item = senderItem("Can't determine updated source sender\n");
    if (!item)
        return;
    // fullRepaint_ is not touched, so unless something else asks for the whole view, the frame
    // repaints just the areas the items report in PrepareItem.
    item->UpdateTextures(transaction);
    // The navigator's small view need not follow every stroke.
    if (item->IsVisible())
        Repaint(objectName() == QLatin1String("NavigatorViewport") ? 500 : 1);
}

void FastViewport::SourceRecreated(int transaction)
{
    DrawItemWO* item = senderItem("Can't determine recreated source sender\n");
    if (!item)
        return;
    item->InvalidateTextures(transaction);
    if (!item->IsVisible())
        return;
    fullRepaint_ = true;
    // GetImageSize reads the size from the pyramid, which may differ after a recreation, so the
    // base image is updated before the frame is requested.
    if (item->GetKind() == 0)
        UpdateBaseImage();
    Repaint(1);
}

// Serves palette and profile changes alike. Textures are invalidated as in SourceRecreated, but
// the base image is not updated.
void FastViewport::SourceFullRepaint(int transaction)
{
    DrawItemWO* item = senderItem("Can't determine recreated source sender\n");
    if (!item)
        return;
    item->InvalidateTextures(transaction);
    if (item->IsVisible()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

// qFatal ends the program, since the item would go on holding a dangling source pointer. Owners
// must call DisconnectSource before deleting a pyramid; that also cuts this connection.
void FastViewport::SourceDestroyed(QObject* pObject)
{
    // The pyramid is past its own destructor: compare addresses only.
    for (DrawItemWO* item : sources_)
        if (static_cast<QObject*>(item->GetSource()) == pObject)
            qFatal("Data source destroyed before disconnect from viewport\n");
}

// Does not call BeginGPU itself, unlike releaseItem, so the caller has to bracket the call.
void FastViewport::releaseItemResources()
{
    for (DrawItemWO* item : sources_)
        if (item->HasGPUResources())
            item->ReleaseGPUResources(this);
}

// Returns true if at least one invalidated item is visible. No repaint is requested here; that is
// up to the caller.
bool FastViewport::invalidateProfileDependentItems()
{
    bool counted = false;
    for (DrawItemWO* item : sources_) {
        if (item->IsProfileIndependent())
            continue;
        item->InvalidateTextures(0);
        counted = counted || item->IsVisible();
    }
    return counted;
}

// Returns 0 by 0 without a visible base, without a source or with a source of no levels.
// OnTestPaintGPU then takes the view as having no image and prepares no source items.
ISize FastViewport::GetImageSize() const
{
    const int i = firstVisibleBase();
    if (i < 0)
        return ISize(0, 0);
    const DataStorage::DataPyramid* source = sources_[size_t(i)]->GetSource();
    if (!source || source->levelCount() == 0)
        return ISize(0, 0);
    return source->size();
}

DPoint FastViewport::GetScaledImageSize() const
{
    const ISize s = GetImageSize();
    return {s.width * zoom_.x, s.height * zoom_.y};
}

Detail::RectT<double> FastViewport::GetItemsBounds() const
{
    Detail::RectT<double> u(0, 0, 0, 0);
    bool any = false;
    for (DrawItemWO* item : sources_) {
        if (item->GetKind() != 8 || !item->IsVisible())
            continue;
        auto* selection = dynamic_cast<SelectionDI*>(item);
        // A custom factory may supply another class for kind 8; such an item has no outline to ask
        // for and is left out.
        if (!selection)
            continue;
        Detail::RectT<double> b = selection->GetOutlineBounds();
        if (b.isEmpty())
            continue;
        const DPoint o = item->GetOffset();
        b = Detail::RectT<double>(b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y);
        // The first outline replaces the zero rectangle instead of being joined with it, which
        // would stretch the result to the origin.
        if (!any) {
            u = b;
            any = true;
        } else {
            u = Detail::RectT<double>(std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
                                      std::max(u.bottom, b.bottom));
        }
    }
    if (u.isEmpty())
        return u;
    // Clipped to the image: an outline from 0 to 50 at offset 10 spans 10 to 60, and an image 40
    // wide cuts it to 10 to 40.
    const ISize s = GetImageSize();
    u.left = std::max(u.left, 0.0);
    u.top = std::max(u.top, 0.0);
    u.right = std::min(u.right, double(s.width));
    u.bottom = std::min(u.bottom, double(s.height));
    return u;
}

QTransform FastViewport::GetViewTransform(const DataStorage::DataPyramid* source) const
{
    // The mapped image origin supplies the translation, zoom_ the scale. With zoom 2 and the
    // origin at (30, 10), image point (5, 5) lands at (40, 20).
    const DPoint t = ImageToViewport(DPoint{0.0, 0.0}, source);
    return QTransform(zoom_.x, 0.0, 0.0, zoom_.y, t.x, t.y);
}

} // namespace Ilvex::GPU
