#include "datastorage/plane/PlaneImage.h"

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

// The cursor images are a Qt resource of this static library; their
// registration has to be referenced from library code or the linker drops
// it. Q_INIT_RESOURCE must be used outside any namespace.
static void initCursorResources()
{
    Q_INIT_RESOURCE(cursors);
}

namespace Ilvex::DataStorage {

void registerCursorResources()
{
    static const bool registered = (initCursorResources(), true);
    (void)registered;
}

QCursor loadCursor(const char* name, int hotX, int hotY)
{
    registerCursorResources();
    const char* utf8 = name ? name : "";
    const QString file = QString::fromUtf8(utf8);
    QPixmap pixmap(QStringLiteral(":/cursors/") + file);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/cursors/Resources/") + file);
    if (pixmap.isNull()) {
        qCritical("Resource '%s' not found (searched: :/cursors and :/cursors/Resources)\n", utf8);
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

} // namespace Ilvex::DataStorage
