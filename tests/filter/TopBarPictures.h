#pragma once

// Every skinned button of a top bar has its picture in the dark and the
// light icon sets, and every shown one a text that names it: a button
// without either shows blank and cannot be found.

#include "style/icons/StyleIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>
#include <QWidget>

namespace TopBarPictures {

inline int opaquePixels(const QIcon& icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

// Returns the number of skinned buttons checked.
inline int expectEveryButtonPictured(const QWidget* bar)
{
    int checked = 0;
    for (const QToolButton* b : bar->findChildren<QToolButton*>()) {
        const QString name = b->property("ilvexIcon").toString();
        if (name.isEmpty())
            continue;
        ++checked;
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(b->icon().isNull());
        // A button the product hides needs no text; a shown one a tool tip
        // or the hint the hints panel shows.
        if (!b->isHidden())
            EXPECT_FALSE(b->toolTip().isEmpty() && b->statusTip().isEmpty()) << b->objectName().toStdString();
        for (const char* set : {":/Styles/DarkStyle/", ":/Styles/IlvexStyle/"}) {
            const QIcon icon = Ilvex::Style::iconByPrefixAbs(QLatin1String(set) + name, QSize(), false);
            EXPECT_FALSE(icon.isNull()) << set;
            if (!icon.isNull())
                EXPECT_GT(opaquePixels(icon), 8) << set;
        }
    }
    return checked;
}

} // namespace TopBarPictures
