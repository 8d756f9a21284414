// Contact sheets of the styles' resources, for looking at them all at once.
//
// usage: style-gallery OUTDIR [--scale S]
//
// OUTDIR/resources.png: every authored icon (the window-title buttons and the
// standard icons) in its 8 states at scales 1, 1.5 and 2; every skin and
// cursor of each style folder at scale S (default 1); the standard and
// extended palette of each style as colour swatches.
// OUTDIR/IlvexOldStyle.png: horizontal sliders of the legacy style, plain and
// with tick marks, at several values.

#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/icons/StyleIcons.h"
#include "style/legacy/IlvexOldStyle.h"
#include "ToolArgs.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Ilvex::Style;

namespace {

void usage()
{
    std::fputs("usage: style-gallery OUTDIR [--scale S]\n"
               "Writes OUTDIR/resources.png (icons in their 8 states at scales 1, 1.5 and 2, skins and\n"
               "cursors of every style folder at scale S, palettes as swatches) and\n"
               "OUTDIR/IlvexOldStyle.png (sliders of the legacy style).\n",
               stdout);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "style-gallery: %s\n", qUtf8Printable(message));
    return 1;
}

const char* const styleNames[] = {"IlvexStyle", "MidStyle", "DarkStyle", "ModernStyle", "ModernGray",
                                  "ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"};

// A program style with the given folder and scale, put into force.
IlvexStyle* useStyle(const QString& name, double scale)
{
    auto* style = new IlvexStyle;
    style->setObjectName(name);
    style->setProperty("ResourcePath", QStringLiteral(":/Styles/%1/").arg(name));
    style->setScaleFactor(scale);
    QApplication::setStyle(style);
    return style;
}

// Rows of pictures drawn one after the other onto a growing sheet.
class Sheet {
public:
    void heading(const QString& text)
    {
        newRow();
        items_.push_back({QPixmap(), text, QPoint(8, y_ + 14)});
        y_ += 20;
    }
    void add(const QPixmap& pixmap)
    {
        if (x_ + pixmap.width() > 1600)
            newRow();
        items_.push_back({pixmap, QString(), QPoint(x_, y_)});
        x_ += pixmap.width() + 6;
        rowHeight_ = std::max(rowHeight_, pixmap.height());
    }
    void newRow()
    {
        y_ += rowHeight_ + (rowHeight_ ? 6 : 0);
        x_ = 8;
        rowHeight_ = 0;
    }
    QImage render()
    {
        newRow();
        QImage image(1616, y_ + 8, QImage::Format_ARGB32);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        // A checkerboard behind each picture shows its transparent parts.
        for (const Item& item : items_) {
            if (!item.text.isEmpty()) {
                painter.setPen(Qt::white);
                painter.drawText(item.at, item.text);
                continue;
            }
            const QRect r(item.at, item.pixmap.size());
            for (int y = r.top(); y <= r.bottom(); y += 4)
                for (int x = r.left(); x <= r.right(); x += 4)
                    painter.fillRect(QRect(x, y, 4, 4).intersected(r),
                                     ((x - r.left()) / 4 + (y - r.top()) / 4) % 2 ? QColor(200, 200, 200) : Qt::white);
            painter.drawPixmap(item.at, item.pixmap);
        }
        return image;
    }

private:
    struct Item
    {
        QPixmap pixmap;
        QString text;
        QPoint at;
    };
    std::vector<Item> items_;
    int x_ = 8;
    int y_ = 8;
    int rowHeight_ = 0;
};

// The icon names of one folder: file names without their state suffix.
QStringList iconPrefixes(const QString& folder)
{
    QStringList prefixes;
    QDirIterator it(folder, {QStringLiteral("*-normal.svg")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        prefixes << path.left(path.size() - int(sizeof("-normal.svg")) + 1);
    }
    prefixes.sort();
    return prefixes;
}

void drawIcons(Sheet& sheet)
{
    const std::vector<std::pair<QIcon::Mode, QIcon::State>> states = {
        {QIcon::Normal, QIcon::Off}, {QIcon::Active, QIcon::Off}, {QIcon::Selected, QIcon::Off},
        {QIcon::Disabled, QIcon::Off}, {QIcon::Normal, QIcon::On}, {QIcon::Active, QIcon::On},
        {QIcon::Selected, QIcon::On}, {QIcon::Disabled, QIcon::On}};
    for (const char* name : styleNames) {
        for (const char* area : {"skin", "std"}) {
            const QStringList prefixes =
                iconPrefixes(QStringLiteral(":/Styles/%1/%2").arg(QLatin1String(name), QLatin1String(area)));
            if (prefixes.isEmpty())
                continue;
            for (double scale : {1.0, 1.5, 2.0}) {
                useStyle(QLatin1String(name), scale);
                sheet.heading(QStringLiteral("%1 %2 icons, scale %3").arg(QLatin1String(name), QLatin1String(area)).arg(scale));
                for (const QString& prefix : prefixes) {
                    // Indicator skins are single pictures, not icon sets.
                    if (prefix.contains(QLatin1String("checkbox")) || prefix.contains(QLatin1String("radiobutton")))
                        continue;
                    const QIcon icon = iconByPrefixAbs(prefix, QSize(), false);
                    const QSize size = icon.actualSize(QSize(256, 256));
                    for (const auto& [mode, state] : states)
                        sheet.add(icon.pixmap(size, mode, state));
                }
            }
        }
    }
}

void drawFiles(Sheet& sheet, double scale)
{
    useStyle(QStringLiteral("IlvexStyle"), scale);
    QStringList folders;
    for (const char* name : styleNames)
        folders << QStringLiteral(":/Styles/%1/").arg(QLatin1String(name));
    folders << QStringLiteral(":/OldStyle/") << QStringLiteral(":/cursors/");
    for (const QString& folder : folders) {
        sheet.heading(QStringLiteral("%1 at scale %2").arg(folder).arg(scale));
        QStringList files;
        QDirIterator it(folder, {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& file : files) {
            QPixmap pixmap;
            if (loadPixmapAnySize(pixmap, file))
                sheet.add(pixmap);
        }
    }
}

QPixmap swatches(const std::vector<QColor>& colours)
{
    const int columns = 16;
    const int rows = std::max<int>(1, int((colours.size() + columns - 1) / columns));
    QPixmap pixmap(columns * 14, rows * 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (size_t i = 0; i < colours.size(); ++i)
        painter.fillRect(int(i % columns) * 14, int(i / columns) * 14, 13, 13, colours[i]);
    return pixmap;
}

void drawPalettes(Sheet& sheet)
{
    for (const char* name : styleNames) {
        IlvexStyle* style = useStyle(QLatin1String(name), 1.0);
        sheet.heading(QStringLiteral("%1: standard and extended palette").arg(QLatin1String(name)));
        const QPalette palette = style->standardPalette();
        std::vector<QColor> standard;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                standard.push_back(palette.color(group, QPalette::ColorRole(role)));
        sheet.add(swatches(standard));
        std::vector<QColor> extended;
        for (const auto& entry : style->extendedPalette())
            extended.push_back(QColor::fromRgba(entry.second));
        sheet.add(swatches(extended));
    }
}

QImage legacySliders()
{
    IlvexOldStyle style;
    const int width = 220;
    QImage image(width + 16, 8 * 40 + 8, QImage::Format_ARGB32);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    int y = 8;
    for (QSlider::TickPosition ticks : {QSlider::NoTicks, QSlider::TicksBothSides}) {
        for (int value : {0, 30, 70, 100}) {
            QSlider slider(Qt::Horizontal);
            slider.setStyle(&style);
            slider.setRange(0, 100);
            slider.setValue(value);
            slider.setTickPosition(ticks);
            slider.setTickInterval(10);
            const QSize hint = slider.sizeHint();
            slider.resize(width, hint.height());
            QStyleOptionSlider option;
            option.initFrom(&slider);
            option.orientation = Qt::Horizontal;
            option.minimum = 0;
            option.maximum = 100;
            option.sliderPosition = option.sliderValue = value;
            option.tickPosition = ticks;
            option.tickInterval = 10;
            option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
            option.rect = QRect(0, 0, width, hint.height());
            painter.save();
            painter.translate(8, y);
            style.drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
            painter.restore();
            y += 40;
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ToolArgs args;
    if (const auto code = startTool({QStringLiteral("--scale")}, usage, fail, args))
        return *code;
    if (args.files.size() != 1)
        return fail(QStringLiteral("one output folder is needed"));
    bool ok = false;
    const double scale = args.value(QStringLiteral("--scale"), QStringLiteral("1")).toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale <= 0.0 || scale > 8.0)
        return fail(QStringLiteral("--scale takes a number above 0 and at most 8"));
    const QString outdir = args.files.first();
    if (!QDir().mkpath(outdir))
        return fail(QStringLiteral("cannot make %1").arg(outdir));

    Sheet sheet;
    drawIcons(sheet);
    drawFiles(sheet, scale);
    drawPalettes(sheet);
    if (!sheet.render().save(outdir + QStringLiteral("/resources.png")))
        return fail(QStringLiteral("cannot write %1/resources.png").arg(outdir));
    QApplication::setStyle(QStringLiteral("fusion"));
    if (!legacySliders().save(outdir + QStringLiteral("/IlvexOldStyle.png")))
        return fail(QStringLiteral("cannot write %1/IlvexOldStyle.png").arg(outdir));
    return 0;
}
