/*
 * Finds the X11 display, root window and screen number behind a QScreen, and turns a root-window
 * property into an ICC profile. The Native... helpers and ScreenNumberOf ask the functions held in
 * g_access first and fall back to Qt's platform interface. Their display and root window are what
 * ReadRootWindowProperty needs; it copies the property out of Xlib's memory into an
 * sRootWindowProperty. ScreenProfileFromProperty then works on that copy alone, without the X
 * server, and loads the profile from the bytes or from the file they name.
 */
#include "cmm/registry/NativeScreen.h"

#include "cmm/Logging.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

// Xlib last: its macros (None, Bool, Status, ...) must not reach Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace Ilvex::DataStorage {

namespace {

// The cast fails both when no application object exists and when it is a plain QCoreApplication,
// so callers get null instead of asking for a platform that was never loaded.
QPlatformNativeInterface* nativeInterface()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::platformNativeInterface();
}

void* platformDisplay()
{
    QPlatformNativeInterface* ni = nativeInterface();
    return ni ? ni->nativeResourceForIntegration(QByteArrayLiteral("display")) : nullptr;
}

void* platformScreenDisplay(QScreen* screen)
{
    QPlatformNativeInterface* ni = nativeInterface();
    return ni && screen ? ni->nativeResourceForScreen(QByteArrayLiteral("display"), screen) : nullptr;
}

unsigned long platformRootWindow(QScreen* screen)
{
    QPlatformNativeInterface* ni = nativeInterface();
    if (!ni || !screen)
        return 0;
    // The platform hands the window id out disguised as a pointer.
    return static_cast<unsigned long>(
        reinterpret_cast<quintptr>(ni->nativeResourceForScreen(QByteArrayLiteral("rootwindow"), screen)));
}

int platformScreenNumber(QScreen* screen)
{
    QPlatformNativeInterface* ni = nativeInterface();
    if (!ni || !screen)
        return 0;
    // The function is looked up by name and comes back untyped, so the cast below must match its
    // real signature. A platform that lacks it gives 0, which cannot be told from a real screen
    // number 0.
    const QFunctionPointer fn = ni->platformFunction(QByteArrayLiteral("XcbVirtualDesktopNumber"));
    if (!fn)
        return 0;
    return reinterpret_cast<int (*)(const QScreen*)>(fn)(screen);
}

// Starts with null members, which means that each helper uses the platform's call.
sNativeScreenAccess g_access;

} // namespace

void SetNativeScreenAccess(const sNativeScreenAccess* access)
{
    // The struct is copied, so the caller's need not outlive the call. It replaces the earlier set
    // as a whole: a member left null returns to the platform's call, not to a function installed
    // before.
    g_access = access ? *access : sNativeScreenAccess();
}

void* NativeDisplay()
{
    return g_access.display ? g_access.display() : platformDisplay();
}

void* NativeScreenDisplay(QScreen* screen)
{
    return g_access.screenDisplay ? g_access.screenDisplay(screen) : platformScreenDisplay(screen);
}

unsigned long NativeRootWindow(QScreen* screen)
{
    return g_access.rootWindow ? g_access.rootWindow(screen) : platformRootWindow(screen);
}

int ScreenNumberOf(QScreen* screen)
{
    return g_access.screenNumber ? g_access.screenNumber(screen) : platformScreenNumber(screen);
}

bool ReadRootWindowProperty(void* displayPtr, unsigned long root, const QByteArray& name, sRootWindowProperty& out)
{
    out = sRootWindowProperty();
    Display* display = static_cast<Display*>(displayPtr);
    if (!display || !root)
        return false;

    // With True the server only looks the name up and does not create it. An unknown name means
    // that no window can have such a property.
    const Atom atom = XInternAtom(display, name.constData(), True);
    if (atom == None)
        return false;

    int count = 0;
    Atom* properties = XListProperties(display, root, &count);
    bool present = false;
    for (int i = 0; i < count && !present; ++i)
        present = properties[i] == atom;
    if (properties)
        XFree(properties);
    if (!present)
        return false;

    // Xlib counts this length in 32-bit units, so the first request covers up to 533504 bytes. It
    // also shows the total, which sets the length of the second. For 8-bit items the total is in
    // bytes, so a 3000-byte property is asked for again with 3000 units, four times what it needs.
    long length = 133376;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        data = nullptr;
        if (XGetWindowProperty(display, root, atom, 0, length, False, AnyPropertyType, &type, &format, &items,
                               &after, &data)
            != Success)
            return false;
        qCDebug(CMM::lcCMM(), "RegisterScreensProfile[%d] actualType: %lu, actualFormat: %d, nitems: %lu, bytesAfter: %lu",
                pass, static_cast<unsigned long>(type), format, items, after);
        // The buffer of the second pass is kept for the copy below and freed there; that of the
        // first is freed inside the loop.
        if (pass == 1)
            break;
        const unsigned long total = items + after;
        // A peer may put anything there: refuse what no profile needs
        // before asking the server for all of it.
        if (total > static_cast<unsigned long>(MaxScreenProfileBytes)) {
            if (data)
                XFree(data);
            qCCritical(CMM::lcCMM(), "Screen profile property %s is too large (%lu)\n", name.constData(), total);
            return false;
        }
        if (type != None && total != 0)
            length = static_cast<long>(total);
        if (data)
            XFree(data);
    }

    // Another client can change the property between the two requests, so type, format and size
    // are taken from the second, and the size limit is tested again before the copy. The limit
    // also keeps the item count within int.
    out.format = format;
    if (type != None) {
        char* typeName = XGetAtomName(display, type);
        if (typeName) {
            out.type = QByteArray(typeName);
            XFree(typeName);
        }
    }
    // Only 8-bit items are bytes as stored; Xlib widens 16- and 32-bit items
    // to longs, and no profile or path comes in that shape.
    if (data && format == 8 && items <= static_cast<unsigned long>(MaxScreenProfileBytes))
        out.data = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(items));
    if (data)
        XFree(data);
    return true;
}

CMM::cProfile::ptr_t ScreenProfileFromProperty(const sRootWindowProperty& property)
{
    if (property.format != 8 || property.data.isEmpty())
        return {};
    const QByteArray& data = property.data;

    // The usual convention stores the profile itself in the property.
    if (data.size() >= 128 && std::memcmp(data.constData() + 36, "acsp", 4) == 0) {
        // Once the header marker matches, a failed load gives null; the data is not tried as a
        // path afterwards.
        CMM::cProfile::ptr_t profile(new CMM::cProfile);
        if (!profile->LoadFromMemory(data.constData(), unsigned(data.size())))
            return {};
        return profile;
    }

    if (property.type != "STRING" && property.type != "UTF8_STRING")
        return {};
    // Works on a copy, as the property is const. "/a.icc\0\0" becomes "/a.icc", and a NUL still
    // present after the trimming lies inside the path and rejects it.
    QByteArray pathBytes = data;
    while (pathBytes.endsWith('\0'))
        pathBytes.chop(1);
    if (pathBytes.isEmpty() || pathBytes.size() > MaxScreenProfilePath || pathBytes.contains('\0'))
        return {};
    const QString path = QString::fromUtf8(pathBytes);
    qCDebug(CMM::lcCMM(), "profileName: '%s'", qUtf8Printable(path));
    // Tested before opening, because opening something like a FIFO could block. Directories and
    // devices are turned down too.
    if (!QFileInfo(path).isFile())
        return {};
    // Read at most the cap from the file actually opened, so a file that
    // changes after the check cannot make the read unbounded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(CMM::lcCMM(), "Failed to open file %s: %s\n", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return {};
    }
    QByteArray bytes = file.read(MaxScreenProfileBytes);
    // A result that fills the cap is refused even if the file ends there: 16777215 bytes can pass,
    // 16777216 cannot.
    if (bytes.size() >= MaxScreenProfileBytes || !file.atEnd())
        return {};
    file.close();
    // The profile is parsed from the bytes already read, not from the file. The buffer only points
    // at `bytes`, which must therefore outlive the stream.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    // ICC data is big-endian whatever the host's byte order.
    stream.setByteOrder(QDataStream::BigEndian);
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    if (!profile->Read(stream, path)) {
        qCDebug(CMM::lcCMM(), "Failed load profile: \"%s\"\n", qUtf8Printable(path));
        return {};
    }
    return profile;
}

} // namespace Ilvex::DataStorage
