#pragma once

// The base of every document object: a QObject (class name, casts, object
// name), an intrusive reference count and a serial. Document objects are
// never changed while shared: a holder keeps one through a Scriptable::ptr
// and calls detach() before a change, which swaps a shared object for its
// Clone(). The history keeps the old versions untouched that way.

#include "datastorage/base/RefCounted.h"

#include <QObject>

#include <cstdint>

namespace Ilvex {

class SettingsGroupRO;
class SettingsGroupRW;

namespace Document {

class BaseAutomationUI;

// What a property panel is made for: the object it edits (a layer, an effect
// owner) and an index inside it.
struct UIContext {
    const void* object = nullptr;
    std::uint32_t index = 0;
};

class Scriptable : public QObject, public RefCounted<MultiThreadedLocks>, public Tagged {
    Q_OBJECT

public:
    // Clone policy of SharedPtr for document objects: the private copy is
    // made by the object's own Clone(), so a pointer to a base class copies
    // the whole object.
    // Document objects have no QObject parent: a clone would get the same
    // parent and be deleted with it while pointers still hold it.
    template <class T>
    struct CloneViaClone {
        static T* clone(const T& obj)
        {
            Q_ASSERT(obj.parent() == nullptr);
            return static_cast<T*>(obj.Clone());
        }
    };
    template <class T>
    using ptr = SharedPtr<T, CloneViaClone<T>>;

    // No parent, count 0, a new serial.
    Scriptable();
    // Same parent and object name as src, count 0, a new serial; nothing
    // else of the QObject (children, properties, connections) is carried.
    Scriptable(const Scriptable& src);
    Scriptable& operator=(const Scriptable&) = delete;
    ~Scriptable() override;

    // A new heap object copy-constructed from this one (count 0).
    virtual Scriptable* Clone() const = 0;
    // The object's property panel, or null (the default: no panel).
    virtual BaseAutomationUI* CreateUI(const UIContext& context);
    // Parameters into and out of settings; the defaults do nothing.
    virtual void WriteParams(SettingsGroupRW& parent) const;
    virtual void ReadParams(const SettingsGroupRO& parent);
};

// Thumbnail keys. A thumbnail of a layer, layer mask, selection or path
// carries "Thumbnail_<document serial>:<object serial>:<id>@<stamp>" as its
// image text "Thumbnail" (serials in lower-case hexadecimal, signed; the id
// as unsigned decimal). The stamp comes from one process-wide counter, so a
// larger stamp is a newer thumbnail of the same object.

// Advances the thumbnail counter and returns the new value (the first is 1).
// Keys are made on the GUI thread and on a project-loading thread at once, so
// the counter is atomic.
int NextThumbnailStamp();
// A fresh key for the object; each call advances the counter.
QString MakeThumbnailKey(int documentSerial, int objectSerial, int id);
// The number after the key's last at sign; 0 for an empty key, a key without
// an at sign, or one whose rest is not a number.
int ThumbnailKeyStamp(const QString& key);

} // namespace Document
} // namespace Ilvex
