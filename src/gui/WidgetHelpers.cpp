#include "gui/WidgetHelpers.h"

#include "kernel/ProductInfo.h"

#include <algorithm>

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

Q_LOGGING_CATEGORY(lcLibGui, "lib.gui")

QByteArray str_Robot("Roboto");

// Q_INIT_RESOURCE has to be used outside any namespace. The font bundle lives
// in a static library, so its registration is pulled in explicitly.
static void initFontResources()
{
    Q_INIT_RESOURCE(gui_fonts);
}

QFont getRobotoFont()
{
    if (QFontDatabase().styles(QString::fromLatin1(str_Robot)).isEmpty()) {
        initFontResources();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Regular.ttf"));
        qCDebug(lcLibGui) << "getRobotoFont(): add font, id0" << id;
        if (id < 0) {
            const QString family = QFontDatabase().font(QStringLiteral("Verdana"), QString(), 10).family();
            if (!family.isEmpty()) {
                str_Robot = family.toLatin1();
                qCDebug(lcLibGui) << "getRobotoFont(): fallback, str_Robot set to" << str_Robot;
            }
        } else {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            const QString family = families.value(0);
            qCDebug(lcLibGui) << "getRobotoFont(): family" << family;
            str_Robot = family.toLatin1();
            qCDebug(lcLibGui) << "getRobotoFont(): str_Robot set to" << str_Robot;
        }
    }
    return QFont(QString::fromLatin1(str_Robot), -1, -1, false);
}

namespace Ilvex::GUI {

QPixmap loadPngResource(const QString& fileName)
{
    QPixmap pixmap(QStringLiteral(":/png/Resources/") + fileName);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/png/") + fileName);
    return pixmap;
}

QIcon skinIcon(const QString& prefix)
{
    QIcon icon;
    if (const QPixmap p = loadPngResource(prefix + QLatin1String("-normal.png")); !p.isNull())
        icon.addPixmap(p, QIcon::Normal, QIcon::Off);
    if (const QPixmap p = loadPngResource(prefix + QLatin1String("-pressed.png")); !p.isNull()) {
        icon.addPixmap(p, QIcon::Normal, QIcon::On);
        icon.addPixmap(p, QIcon::Active, QIcon::On);
    }
    if (const QPixmap p = loadPngResource(prefix + QLatin1String("-hot.png")); !p.isNull())
        icon.addPixmap(p, QIcon::Active, QIcon::Off);
    if (const QPixmap p = loadPngResource(prefix + QLatin1String("-disabled.png")); !p.isNull())
        icon.addPixmap(p, QIcon::Disabled, QIcon::Off);
    if (const QPixmap p = loadPngResource(prefix + QLatin1String("-pressed-disabled.png")); !p.isNull())
        icon.addPixmap(p, QIcon::Disabled, QIcon::On);
    return icon;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int n : {16, 24, 32, 48, 64, 96, 128, 256}) {
        const QString file = QStringLiteral(":/appicon/Resources/%1_%2x%2.png").arg(GetProductName()).arg(n);
        if (!QFile::exists(file))
            break;
        icon.addFile(file, QSize(n, n), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

QString stripCaptionSuffix(const QString& text)
{
    const int cut = std::max({text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('(')),
                              text.lastIndexOf(QChar(0x3001))});
    return cut < 0 ? text : text.left(cut);
}

QLinearGradient titleBandGradient(int height, int band, const QColor& title, const QColor& body)
{
    const double t = height > 0 ? double(band) / height : 0.0;
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, title);
    gradient.setColorAt(qBound(0.0, t - 0.001, 1.0), title);
    gradient.setColorAt(qBound(0.0, t + 0.001, 1.0), body);
    gradient.setColorAt(1, body);
    return gradient;
}

} // namespace Ilvex::GUI
