#pragma once

// An object's place in its window, for test messages: the object names (or
// class names where an object has none) from the window down to it.

#include <QObject>
#include <QString>
#include <QWidget>

namespace FilterTest {

inline QString objectPath(const QObject* o)
{
    QString path;
    for (const QObject* p = o; p; p = p->parent()) {
        const QString name = p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                       : p->objectName();
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
        if (p->isWidgetType() && static_cast<const QWidget*>(p)->isWindow())
            break;
    }
    return path;
}

} // namespace FilterTest
