// Contact sheets of the styles' resources, for looking at them all at once.
//
// usage: style-gallery OUTDIR [--scale S] [--switch]
//
// OUTDIR/resources.png: every authored icon (the window-title buttons and the
// standard icons) in its 8 states at scales 1, 1.5 and 2; every skin and
// cursor of each style folder at scale S (default 1); the standard and
// extended palette of each style as colour swatches.
// OUTDIR/IlvexOldStyle.png: horizontal sliders of the legacy style, plain and
// with tick marks, at several values.
// OUTDIR/IlvexStyle.png, DarkStyle.png, MidStyle.png: the base style with
// each folder's palettes and skins at scale S; OUTDIR/ModernStyle.png,
// ModernGray.png, ModernDarkShadow.png, ModernLightShadow.png and
// ModernMidShadow.png: the modern and shadow styles at scale S. Every sheet
// is drawn by the style class of its name. Each shows buttons,
// indicators, combo and spin boxes, line edits, sliders (ticks, a groove
// brush of the widget's own), scroll bars (also with nothing to scroll), tool
// buttons (a glowing text-only one), tab-bar scroll arrows, progress bars,
// tabs, menus, headers, tool bars, group boxes, frames, branches, grips, the
// program's own elements and its own complex controls (icon button, dock
// separators, line, floating and panel-group docks, colour swatches, colour
// and range sliders), each row in the normal, hovered, pressed, checked,
// focused and disabled states where the element has them, drawn with
// hand-built options through the style; a few real widgets beside them.
//
// With --switch it writes instead OUTDIR/switch-<name>.png for every style of
// the catalogue: one window of real widgets that stays open while each style
// in turn is put into force for the whole application at scale S, as the
// preferences do, pictured after each change.

#include "GalleryWindow.h"
#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolOutput.h"
#include "style/StyleCatalogue.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/icons/StyleIcons.h"
#include "style/legacy/IlvexOldStyle.h"
#include "style/modern/ModernStyle.h"
#include "style/scale/Scaling.h"
#include "style/shadow/ShadowStyle.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLayoutItem>
#include <QLinearGradient>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Ilvex::Style;

namespace {

// Draws styles into PNG contact sheets, or with --switch pictures one live window under each
// catalogue style in turn. The arguments and the full list of output names are checked first. Each
// drawing routine then works on application-wide state (style, palette, scale), so the order of
// the steps in main matters. For a style sheet, the row functions fill style options by hand,
// SheetPainter turns them into cell images using host widgets, and StyleSheet lays out the
// collected rows once at the end. Sheet is a simpler collector for icons, files and palettes that
// places pictures as they arrive.
void usage(std::FILE* to)
{
    std::fputs("usage: style-gallery OUTDIR [--scale S] [--switch]\n"
               "Writes OUTDIR/resources.png (icons in their 8 states at scales 1, 1.5 and 2, skins and\n"
               "cursors of every style folder at scale S, palettes as swatches) and\n"
               "OUTDIR/IlvexOldStyle.png (sliders of the legacy style), OUTDIR/IlvexStyle.png,\n"
               "DarkStyle.png and MidStyle.png (widgets, complex controls and the program's own\n"
               "elements drawn by the base style with each folder's palettes and skins, in their\n"
               "states, at scale S), and OUTDIR/ModernStyle.png, ModernGray.png,\n"
               "ModernDarkShadow.png, ModernLightShadow.png and ModernMidShadow.png (the same drawn\n"
               "by the modern and shadow styles).\n"
               "--switch: writes only OUTDIR/switch-NAME.png, one window of real widgets after\n"
               "each style of the catalogue in turn was put into force at scale S.\n",
               to);
}

// Gives back the exit code 1, so callers can report and leave in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "style-gallery: %s\n", qUtf8Printable(message));
    return 1;
}

// The program style of the name at the scale, put into force.
IlvexStyle* useStyle(const QString& name, double scale)
{
    // The name must be that of a program style, since the result is used as an IlvexStyle straight
    // away. The callers pass names from styleNames() or the base style's own name.
    auto* style = qobject_cast<IlvexStyle*>(createStyle(name));
    // The scale is set before the style is installed, so the application is already polished at
    // the right size.
    style->setScaleFactor(scale);
    // The application takes ownership of the style and deletes the one it replaces. The returned
    // pointer is therefore good only until the next style is set.
    QApplication::setStyle(style);
    return style;
}

// Rows of pictures drawn one after the other onto a growing sheet.
class Sheet {
public:
    void heading(const QString& text)
    {
        // Ends a half-filled row first, so the heading never lands beside pictures. On a sheet
        // whose last row is already closed this moves nothing.
        newRow();
        // A heading is an item with text and no picture, and render() tells the two kinds apart by
        // the text. The y value is the text's baseline, 14 pixels down in a band of 20.
        items_.push_back({QPixmap(), text, QPoint(8, y_ + 14)});
        y_ += 20;
    }
    void add(const QPixmap& pixmap)
    {
        // The row breaks before a picture that would pass x = 1600: at x_ = 1500 a picture 120
        // wide gives 1620 and starts the next row, while one 100 wide still fits.
        if (x_ + pixmap.width() > 1600)
            newRow();
        items_.push_back({pixmap, QString(), QPoint(x_, y_)});
        x_ += pixmap.width() + 6;
        // The row is as high as its tallest picture. The height has to be updated after the
        // possible row break, which resets it.
        rowHeight_ = std::max(rowHeight_, pixmap.height());
    }
    void newRow()
    {
        // The gap of 6 is added only when the row holds something, so calling this twice in a row
        // leaves y_ where the first call put it.
        y_ += rowHeight_ + (rowHeight_ ? 6 : 0);
        x_ = 8;
        rowHeight_ = 0;
    }
    QImage render()
    {
        // Closes the last row so that y_ lies below all pictures; without it the image would end
        // at the top of that row.
        newRow();
        // The width is the 1600 at which rows break plus 16 for the right edge. Height follows
        // from the rows collected so far.
        QImage image(1616, y_ + 8, QImage::Format_ARGB32);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        // A checkerboard behind each picture shows its transparent parts.
        for (const Item& item : items_) {
            if (!item.text.isEmpty()) {
                painter.setPen(Qt::white);
                painter.drawText(item.at, item.text);
                // Headings need neither checkerboard nor picture, so the loop goes straight on to
                // the next item.
                continue;
            }
            const QRect r(item.at, item.pixmap.size());
            // Squares of 4 pixels alternate by the parity of column plus row: offset (4, 0) is odd
            // and grey, (4, 4) is even and white. Clipping to the picture's rectangle keeps the
            // last squares from spilling into the gaps between pictures.
            for (int y = r.top(); y <= r.bottom(); y += 4)
                for (int x = r.left(); x <= r.right(); x += 4)
                    painter.fillRect(QRect(x, y, 4, 4).intersected(r),
                                     ((x - r.left()) / 4 + (y - r.top()) / 4) % 2 ? QColor(200, 200, 200) : Qt::white);
            painter.drawPixmap(item.at, item.pixmap);
        }
        return image;
    }

private:
    // Holds either a heading or a picture, with its place already fixed when it was added. For
    // text the point is the start of the baseline, for a picture its top left corner.
    struct Item
    {
        QPixmap pixmap;
        QString text;
        QPoint at;
    };
    std::vector<Item> items_;
    // The place of the next picture. Together with rowHeight_ these two describe the open row.
    int x_ = 8;
    int y_ = 8;
    // Height of the tallest picture in the open row; 0 means that nothing has been placed in it
    // yet.
    int rowHeight_ = 0;
};

// The icon names of one folder: file names without their state suffix.
QStringList iconPrefixes(const QString& folder)
{
    QStringList prefixes;
    // Looks for the normal picture of each icon, so an icon with several state files is listed
    // once. Subfolders are not entered.
    QDirIterator it(folder, {QStringLiteral("*-normal.svg")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        // sizeof counts the closing zero of the literal, hence the + 1: the suffix has 11
        // characters and sizeof gives 12. A path ending in "open-normal.svg" is cut to one ending
        // in "open", folder included.
        prefixes << path.left(path.size() - int(sizeof("-normal.svg")) + 1);
    }
    // The iterator promises no order; sorting makes two runs place the icons alike.
    prefixes.sort();
    return prefixes;
}

void drawIcons(Sheet& sheet)
{
    // Four modes with the state off, then the same four with it on: the eight pictures follow this
    // order for each icon.
    const std::vector<std::pair<QIcon::Mode, QIcon::State>> states = {
        {QIcon::Normal, QIcon::Off}, {QIcon::Active, QIcon::Off}, {QIcon::Selected, QIcon::Off},
        {QIcon::Disabled, QIcon::Off}, {QIcon::Normal, QIcon::On}, {QIcon::Active, QIcon::On},
        {QIcon::Selected, QIcon::On}, {QIcon::Disabled, QIcon::On}};
    for (const QString& name : styleNames()) {
        for (const char* area : {"skin", "std"}) {
            const QStringList prefixes =
                iconPrefixes(QStringLiteral(":/Styles/%1/%2").arg(name, QLatin1String(area)));
            // A style folder without icons in this area gets no headings at all.
            if (prefixes.isEmpty())
                continue;
            for (double scale : {1.0, 1.5, 2.0}) {
                // Has to come before the icons are made: the call that makes them takes no scale,
                // so the style in force is the one place where this loop's scale enters.
                useStyle(name, scale);
                sheet.heading(QStringLiteral("%1 %2 icons, scale %3").arg(name, QLatin1String(area)).arg(scale));
                for (const QString& prefix : prefixes) {
                    // Indicator skins are single pictures, not icon sets.
                    if (prefix.contains(QLatin1String("checkbox")) || prefix.contains(QLatin1String("radiobutton")))
                        continue;
                    const QIcon icon = iconByPrefixAbs(prefix, QSize(), false);
                    // Asks for the size the icon really has, up to 256 x 256, and then uses it for
                    // all eight states, so the pictures of one icon are comparable.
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
    // One style at the requested scale is in force while the files of all folders are loaded, so
    // the headings can name the same scale throughout.
    useStyle(QStringLiteral("IlvexStyle"), scale);
    QStringList folders;
    for (const QString& name : styleNames())
        folders << QStringLiteral(":/Styles/%1/").arg(name);
    // These two folders lie outside the per-style folders and are listed after them.
    folders << QStringLiteral(":/OldStyle/") << QStringLiteral(":/cursors/");
    for (const QString& folder : folders) {
        sheet.heading(QStringLiteral("%1 at scale %2").arg(folder).arg(scale));
        QStringList files;
        // Subfolders are included here, so the state pictures of icons show up again as single
        // files beside the skins.
        QDirIterator it(folder, {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& file : files) {
            QPixmap pixmap;
            // A file that cannot be loaded is left out and the sheet goes on without it.
            if (loadPixmapAnySize(pixmap, file))
                sheet.add(pixmap);
        }
    }
}

QPixmap swatches(const std::vector<QColor>& colours)
{
    const int columns = 16;
    // At least one row, because a pixmap of height 0 could not be painted on. For 20 colours this
    // gives 35 / 16 = 2 rows, a picture of 224 x 28.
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
    for (const QString& name : styleNames()) {
        // The returned style is asked for both palettes before the next round replaces and deletes
        // it.
        IlvexStyle* style = useStyle(name, 1.0);
        sheet.heading(QStringLiteral("%1: standard and extended palette").arg(name));
        const QPalette palette = style->standardPalette();
        std::vector<QColor> standard;
        // The roles of the active group come first, then inactive, then disabled. The swatches run
        // on without a break, so a group can begin in the middle of a row.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                standard.push_back(palette.color(group, QPalette::ColorRole(role)));
        sheet.add(swatches(standard));
        std::vector<QColor> extended;
        // Here the colour keeps its alpha, so a translucent entry lets the sheet's checkerboard
        // show through.
        for (const auto& entry : style->extendedPalette())
            extended.push_back(QColor::fromRgba(entry.second));
        sheet.add(swatches(extended));
    }
}

QImage legacySliders()
{
    // The style is local and is not installed in the application. A widget does not own the style
    // it is given, so the sliders, created further in, are gone before the style is.
    IlvexOldStyle style;
    const int width = 220;
    // Two tick settings with four values make eight sliders, one every 40 pixels, plus a border:
    // 236 x 328.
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
            // Asked after the tick position is set, as ticks can change the height a slider wants.
            const QSize hint = slider.sizeHint();
            slider.resize(width, hint.height());
            QStyleOptionSlider option;
            // Takes font, palette and state from the widget. The slider's own fields are then
            // filled by hand, because the widget's function for that is protected; they must
            // repeat the values set on the widget above.
            option.initFrom(&slider);
            option.orientation = Qt::Horizontal;
            option.minimum = 0;
            option.maximum = 100;
            option.sliderPosition = option.sliderValue = value;
            option.tickPosition = ticks;
            option.tickInterval = 10;
            option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
            // The rectangle starts at the origin, and the painter is moved to the slider's place
            // instead. Saving and restoring keeps those moves from adding up.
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

// ---- The style sheets: widgets and elements in their states ----

// A program style, with a way to show the busy progress bar at a chosen
// moment of its animation.
template <class Base>
class SheetStyleOf : public Base {
public:
    // The step is a member of the style's base class, reachable from a derived class. The explicit
    // this-> is needed because the base is a template parameter and its names are not looked up
    // otherwise.
    void setAnimationStep(int step) { this->animationStep_ = step; }
};

// The columns of a state row. Values are turned into option bits by SheetPainter::prepare, and
// some rows give Checked a meaning of their own, such as a selected tab.
enum class CellState { Normal, Hovered, Pressed, Checked, Focused, Disabled };
// Fixes the column order of every row made by SheetPainter::states. All such rows thus have the
// same captions, which lets StyleSheet print them once for neighbouring rows.
const CellState allStates[] = {CellState::Normal,  CellState::Hovered, CellState::Pressed,
                               CellState::Checked, CellState::Focused, CellState::Disabled};

QString stateName(CellState state)
{
    // The names become the captions above the cells. A new state needs a name here, or it would
    // fall through to the empty string.
    switch (state) {
    case CellState::Normal:
        return QStringLiteral("normal");
    case CellState::Hovered:
        return QStringLiteral("hovered");
    case CellState::Pressed:
        return QStringLiteral("pressed");
    case CellState::Checked:
        return QStringLiteral("checked");
    case CellState::Focused:
        return QStringLiteral("focused");
    case CellState::Disabled:
        return QStringLiteral("disabled");
    }
    return QString();
}

bool enabled(CellState state)
{
    // Five of the six states draw an enabled control; hovered, pressed, checked and focused all
    // imply it.
    return state != CellState::Disabled;
}

// One labelled row of pictures, each with a caption.
struct SheetRow {
    // The text at the left of the row, or the heading itself when the row has no cells.
    QString label;
    // Caption and picture of each cell, in drawing order. An empty list is what marks a heading,
    // so a row added without cells would come out as one.
    std::vector<std::pair<QString, QImage>> cells;
};

// Rows drawn one below the other: the label at the left, the cells in
// columns of one width (a wider cell takes several), captions above a row
// whenever they differ from the row before.
class StyleSheet {
public:
    // The column width is in final pixels: the caller applies the scale before passing it.
    StyleSheet(const QPalette& palette, int columnWidth)
        : palette_(palette)
        , columnWidth_(columnWidth)
    {
    }
    // Headings share the list with the rows, which keeps them in the order in which they were
    // added.
    void heading(const QString& text) { rows_.push_back({text, {}}); }
    void add(SheetRow row) { rows_.push_back(std::move(row)); }

    QImage render() const
    {
        // Everything is measured with the application font, so the style has to be in force before
        // rendering. The same font draws the labels and captions below.
        const QFontMetrics metrics{QApplication::font()};
        const int line = metrics.height() + 2;
        int labelWidth = 0;
        // Headings are skipped because they run across the columns; a long one must not push all
        // cells to the right.
        for (const SheetRow& row : rows_)
            if (!row.cells.empty())
                labelWidth = std::max(labelWidth, metrics.horizontalAdvance(row.label));
        labelWidth += 32;
        const int gap = 8;
        // Enough for the six states side by side. Longer variant rows, such as the 16 tool bar
        // lines, continue below.
        const int columns = 8;
        // Lay out first, to know the size.
        struct Placed {
            QPoint at;
            // Points into rows_, which this const method does not change, so the pointers stay
            // valid until the drawing is done.
            const QImage* image;
            QString caption;
        };
        std::vector<Placed> placed;
        std::vector<std::pair<QPoint, QString>> labels;
        std::vector<std::pair<QPoint, QString>> headings;
        int y = gap;
        int width = 0;
        QStringList previousCaptions;
        for (const SheetRow& row : rows_) {
            if (row.cells.empty()) {
                // Half a line of space sets the heading apart from what is above it.
                y += line / 2;
                headings.push_back({QPoint(gap, y + metrics.ascent()), row.label});
                y += line + gap / 2;
                // Forgetting the last captions makes the first row under a heading print its own
                // again, even if they are the same.
                previousCaptions.clear();
                continue;
            }
            QStringList captions;
            for (const auto& cell : row.cells)
                captions << cell.first;
            // Rows of states repeat the same six captions, so they are printed for the first one
            // and left out until a row differs. The space for them is left out as well.
            const bool showCaptions = captions != previousCaptions;
            previousCaptions = captions;
            // The label beside the middle of the first cell.
            const int firstHeight = std::min(row.cells.front().second.height(), 3 * line);
            labels.push_back({QPoint(gap + 8, y + (showCaptions ? line : 0) + (firstHeight + metrics.ascent()) / 2 - 1),
                              row.label});
            int column = 0;
            int rowHeight = 0;
            int captionHeight = showCaptions ? line : 0;
            for (const auto& [caption, image] : row.cells) {
                // Rounds up to whole columns: with columns of 160, a picture of 160 takes one and
                // a picture of 260 takes (260 + 159) / 160 = 2.
                const int span = std::max(1, (image.width() + columnWidth_ - 1) / columnWidth_);
                // Continues on a new line when the cell does not fit in the eight columns. The
                // test for column > 0 lets a cell wider than all of them stay at the start of its
                // line instead of leaving an empty one above.
                if (column > 0 && column + span > columns) {
                    y += captionHeight + rowHeight + gap;
                    column = 0;
                    rowHeight = 0;
                }
                const int x = labelWidth + column * (columnWidth_ + gap);
                // The picture sits below the caption line, if there is one. An empty caption tells
                // the drawing loop to skip the text.
                placed.push_back({QPoint(x, y + captionHeight), &image, showCaptions ? caption : QString()});
                rowHeight = std::max(rowHeight, image.height());
                // Records the right edge of the widest line, from which the image width is taken.
                width = std::max(width, x + image.width());
                column += span;
            }
            y += captionHeight + rowHeight + gap;
        }
        // Headings were not measured for the width, so 600 pixels is the least the sheet gets,
        // even with a few narrow cells.
        QImage sheet(std::max(width + gap, 600), y + gap, QImage::Format_ARGB32);
        sheet.fill(palette_.color(QPalette::Active, QPalette::Window));
        QPainter painter(&sheet);
        painter.setPen(palette_.color(QPalette::Active, QPalette::WindowText));
        // Headings are drawn in bold, and the plain font is set again afterwards because the
        // labels and captions were measured with it.
        QFont bold = QApplication::font();
        bold.setBold(true);
        painter.setFont(bold);
        for (const auto& [at, text] : headings)
            painter.drawText(at, text);
        painter.setFont(QApplication::font());
        for (const auto& [at, text] : labels)
            painter.drawText(at, text);
        // A mix of text and background colour makes captions fainter than labels in light and dark
        // palettes alike.
        const QColor captionColour = mixColors(palette_.color(QPalette::Active, QPalette::WindowText),
                                               palette_.color(QPalette::Active, QPalette::Window), 60);
        for (const Placed& p : placed) {
            if (!p.caption.isEmpty()) {
                painter.setPen(captionColour);
                // The baseline is placed so that letters reaching below it still end 2 pixels
                // above the picture.
                painter.drawText(QPoint(p.at.x(), p.at.y() - metrics.descent() - 2), p.caption);
            }
            painter.drawImage(p.at, *p.image);
        }
        return sheet;
    }

private:
    QPalette palette_;
    int columnWidth_;
    std::vector<SheetRow> rows_;
};

// What one style's sheet is drawn with: the style, its scale, host widgets
// of each shape, enabled and disabled.
class SheetPainter {
public:
    // A template only so that it can accept any sheet style. The concrete type is kept in the
    // function that sets the animation step, and the rest of the class works with the plain
    // IlvexStyle pointer.
    template <class Base>
    SheetPainter(SheetStyleOf<Base>* style, double scale)
        : style_(style)
        , setStep_([style](int step) { style->setAnimationStep(step); })
        , scale_(scale)
    {
    }

    // Converts a size at scale 1 to pixels and never gives less than 1, so a cell cannot vanish at
    // a small scale. At scale 1.5, 160 becomes 240; at 0.25, 1 becomes 0.25, rounds to 0 and is
    // raised to 1.
    int px(double v) const { return std::max(1, int(std::lround(v * scale_))); }
    QSize size(int w, int h) const { return QSize(px(w), px(h)); }

    // A widget with the shape, enabled or not, sized as the cell.
    QWidget* host(const QString& shape, bool on, const QSize& cellSize)
    {
        // Hosts are kept and reused: there is at most one per shape name and enabled state. A
        // widget without the property reads as an empty string and so matches an empty shape.
        // Linear search is enough for the handful of shapes.
        for (const auto& w : hosts_)
            if (w->property("ilvexShape").toString() == shape && w->isEnabled() == on) {
                // A reused host still has the size of the last cell. It must be resized, since a
                // style may read its geometry from the widget instead of the option.
                w->resize(cellSize);
                return w.get();
            }
        auto widget = std::make_unique<QWidget>();
        // An unnamed shape leaves the property unset, so the widget looks like any ordinary one to
        // the style.
        if (!shape.isEmpty())
            widget->setProperty("ilvexShape", shape);
        widget->setEnabled(on);
        widget->resize(cellSize);
        hosts_.push_back(std::move(widget));
        // The list owns the widgets through pointers, so a widget stays at its address when the
        // list grows, and pointers handed out earlier remain good.
        return hosts_.back().get();
    }

    // The option's common fields for the state: palette, fonts, direction and
    // rectangle from the widget, then the state bits.
    static void prepare(QStyleOption& option, CellState state, const QWidget* widget, const QRect& rect)
    {
        // The state bits set by this call are replaced as a whole further down. Callers must
        // therefore add their own bits, such as State_Horizontal, after prepare() and not before.
        option.initFrom(widget);
        // The widget's own rectangle would fill the cell; callers pass a smaller one to leave room
        // for glows, focus frames and the like.
        option.rect = rect;
        // The hosts are never shown and so have no active window. Without this bit the controls
        // would be drawn as in a window in the background.
        QStyle::State bits = QStyle::State_Active;
        if (enabled(state))
            bits |= QStyle::State_Enabled;
        switch (state) {
        case CellState::Hovered:
            bits |= QStyle::State_MouseOver;
            break;
        case CellState::Pressed:
            // A pressed control has the pointer on it, so the hover bit goes with it.
            bits |= QStyle::State_Sunken | QStyle::State_MouseOver;
            break;
        case CellState::Checked:
            bits |= QStyle::State_On;
            break;
        case CellState::Focused:
            // Both bits are needed for a focus frame that appears only when focus came from the
            // keyboard.
            bits |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            break;
        default:
            break;
        }
        // Raised is the state of a control that is neither pressed nor on. Frames that choose
        // their own shadow take this bit off again.
        if (!(bits & (QStyle::State_Sunken | QStyle::State_On)))
            bits |= QStyle::State_Raised;
        option.state = bits;
        // Set by hand for the same reason as the active bit: the colour group must follow the
        // cell's state and not the hidden window.
        option.palette.setCurrentColorGroup(enabled(state) ? QPalette::Active : QPalette::Disabled);
    }

    using Draw = std::function<void(QPainter&, const QRect&, CellState, QWidget*)>;

    QImage cell(const QSize& cellSize, CellState state, const QString& shape, const Draw& draw)
    {
        QImage image(cellSize, QImage::Format_ARGB32_Premultiplied);
        // The background comes from the application palette, which styleSheet() has to set before
        // any cell is drawn. StyleSheet fills its sheet from the same palette, so cell borders do
        // not show.
        image.fill(QApplication::palette().color(QPalette::Active, QPalette::Window));
        QPainter painter(&image);
        painter.setFont(QApplication::font());
        // The drawing function is called at once and not kept, so it may refer to things that live
        // as long as the row function. Its rectangle starts at (0, 0), as each cell is an image of
        // its own.
        draw(painter, QRect(QPoint(0, 0), cellSize), state, host(shape, enabled(state), cellSize));
        return image;
    }

    // A row with one cell per state.
    SheetRow states(const QString& label, QSize base, const Draw& draw, const QString& shape = QString())
    {
        // The base size is at scale 1 and is scaled here: {120, 34} gives cells of 180 x 51 at
        // scale 1.5. The same drawing function runs six times, once per state.
        SheetRow row{label, {}};
        for (CellState state : allStates)
            row.cells.push_back({stateName(state), cell(size(base.width(), base.height()), state, shape, draw)});
        return row;
    }

    // A row of variants, each drawn normal or disabled.
    struct Variant {
        // The fields are filled by position in the lists below, so their order matters. Shape and
        // state may be left out; to give a state alone, an empty shape has to stand before it.
        QString caption;
        Draw draw;
        QString shape = QString();
        CellState state = CellState::Normal;
    };
    SheetRow variants(const QString& label, QSize base, const std::vector<Variant>& list)
    {
        // Like states(), but the cells differ in what they draw, and the state comes from the
        // variant instead of the column.
        SheetRow row{label, {}};
        for (const Variant& v : list)
            row.cells.push_back({v.caption, cell(size(base.width(), base.height()), v.state, v.shape, v.draw)});
        return row;
    }

    IlvexStyle* style() const { return style_; }
    // Changes the style and not this object, so the method can be const. The step stays in force
    // for later drawings until it is set again.
    void setAnimationStep(int step) const { setStep_(step); }

private:
    // Not owned: the application deletes the style when the next one is set, and this painter must
    // not be used after that.
    IlvexStyle* style_;
    // Wraps the call on the concrete sheet style, whose type is no longer known here.
    std::function<void(int)> setStep_;
    double scale_;
    // Owned here and deleted with the painter, so a new sheet starts without the hosts of the last
    // one.
    std::vector<std::unique_ptr<QWidget>> hosts_;
};

QIcon sheetIcon(QStyle* style)
{
    // The icon comes from the style being drawn, so the same rows show each style's own picture.
    return style->standardIcon(QStyle::SP_DialogOpenButton);
}

// A real widget drawn offscreen, as a picture.
QImage renderWidget(QWidget* widget, const QSize& size)
{
    // With this attribute show() runs the normal polish and layout but puts no window on the
    // screen.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(size);
    widget->show();
    // Layout and polish requests are posted as events; they have to be delivered before the
    // picture is taken, or children could still have their old places.
    QApplication::processEvents();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image);
    // The caller keeps the widget. Hiding it ends its part in later event handling until it is
    // deleted.
    widget->hide();
    return image;
}

void buttonRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Buttons"));
    // Returns a drawing function with its own copies of the arguments, which is needed because it
    // runs after this call has returned. The other row functions build theirs in the same way.
    auto push = [st](QStyleOptionButton::ButtonFeatures features, const QString& text, bool icon) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionButton o;
            // The margin of 4 pixels is not scaled; it only keeps the edge of the control off the
            // cell border.
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.features = features;
            o.text = text;
            if (icon) {
                o.icon = sheetIcon(st);
                // The icon grows with the style: 16 pixels become 24 at scale 1.5.
                o.iconSize = QSize(16, 16) * scaleFactor();
            }
            st->drawControl(QStyle::CE_PushButton, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Push button"), {120, 34}, push(QStyleOptionButton::None, "&Push", false)));
    sheet.add(sp.states(QStringLiteral("Push button, icon, default"), {120, 34},
                        push(QStyleOptionButton::DefaultButton, "&Open", true)));
    sheet.add(sp.states(QStringLiteral("Push button, flat"), {120, 34}, push(QStyleOptionButton::Flat, "Flat", false)));
    sheet.add(sp.states(QStringLiteral("Push button, menu"), {120, 34}, push(QStyleOptionButton::HasMenu, "Menu", false)));
    // The shape name reaches the style as the property on the host widget. The taller cell leaves
    // room for the text to break.
    sheet.add(sp.states(QStringLiteral("Push button \"PushWrapText\""), {120, 48},
                        push(QStyleOptionButton::None, "Wrapped button text", true), QStringLiteral("PushWrapText")));

    auto tool = [st](Qt::ToolButtonStyle look, bool menu, bool autoRaise) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionToolButton o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.text = QStringLiteral("Tool");
            o.icon = sheetIcon(st);
            o.iconSize = QSize(16, 16) * scaleFactor();
            o.toolButtonStyle = look;
            o.subControls = QStyle::SC_ToolButton;
            if (menu) {
                // A separate menu part needs both the feature flags and the sub-control below; the
                // flags describe the button, and the sub-control asks for the part to be drawn.
                o.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
                o.subControls |= QStyle::SC_ToolButtonMenu;
            }
            // Added after prepare(), which would otherwise overwrite it.
            if (autoRaise)
                o.state |= QStyle::State_AutoRaise;
            // Names the part under the pointer. The state bits say that the control is hovered or
            // pressed, this says where.
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_ToolButton;
            st->drawComplexControl(QStyle::CC_ToolButton, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Tool button"), {120, 34}, tool(Qt::ToolButtonTextBesideIcon, false, false)));
    sheet.add(sp.states(QStringLiteral("Tool button, auto-raise, menu"), {120, 34},
                        tool(Qt::ToolButtonTextBesideIcon, true, true)));
    // The same icon-only button on four differently named hosts, so differences between these rows
    // come from the shape name.
    for (const char* shape : {"ToolButton", "ToolType", "ToolBar", "None"})
        sheet.add(sp.states(QStringLiteral("Tool button \"%1\"").arg(QLatin1String(shape)), {60, 34},
                            tool(Qt::ToolButtonIconOnly, false, false), QLatin1String(shape)));

    auto check = [st](QStyle::ControlElement element, QStyle::State extra, const QString& text) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionButton o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 2, -4, -2));
            o.text = text;
            // The fixed check state wins over the Checked column: a partial box there loses
            // State_On and gets State_NoChange, so it does not claim to be both.
            if (extra && s == CellState::Checked)
                o.state = (o.state & ~QStyle::State_On) | extra;
            else if (extra)
                o.state |= extra;
            // A check box is on, partial or off, and off has a bit of its own. In the plain row
            // the Checked column is on and the other five get State_Off.
            if (!(o.state & (QStyle::State_On | QStyle::State_NoChange)))
                o.state |= QStyle::State_Off;
            st->drawControl(element, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Check box"), {120, 26}, check(QStyle::CE_CheckBox, {}, "&Check")));
    sheet.add(sp.states(QStringLiteral("Check box, checked"), {120, 26},
                        check(QStyle::CE_CheckBox, QStyle::State_On, "Checked")));
    sheet.add(sp.states(QStringLiteral("Check box, partial"), {120, 26},
                        check(QStyle::CE_CheckBox, QStyle::State_NoChange, "Partial")));
    sheet.add(sp.states(QStringLiteral("Radio button"), {120, 26}, check(QStyle::CE_RadioButton, {}, "&Radio")));
    sheet.add(sp.states(QStringLiteral("Radio button, on"), {120, 26},
                        check(QStyle::CE_RadioButton, QStyle::State_On, "On")));
}

void inputRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Input"));
    sheet.add(sp.states(QStringLiteral("Combo box"), {130, 30}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionComboBox o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
        o.currentText = QStringLiteral("Combo item");
        // Frame, arrow and edit field are all asked for, as a real combo box does.
        o.subControls = QStyle::SC_All;
        o.frame = true;
        if (s == CellState::Hovered || s == CellState::Pressed)
            o.activeSubControls = QStyle::SC_ComboBoxArrow;
        // A combo box is drawn in two calls, the control first and its label over it; in the other
        // order the control would cover the text.
        st->drawComplexControl(QStyle::CC_ComboBox, &o, &p, w);
        // The label takes the painter's pen, which a combo box sets to Text.
        p.setPen(o.palette.color(QPalette::Text));
        st->drawControl(QStyle::CE_ComboBoxLabel, &o, &p, w);
    }));
    sheet.add(sp.states(QStringLiteral("Spin box"), {110, 30}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionSpinBox o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
        o.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown |
                        QStyle::SC_SpinBoxEditField;
        o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        o.frame = true;
        if (s == CellState::Hovered || s == CellState::Pressed)
            o.activeSubControls = QStyle::SC_SpinBoxUp;
        st->drawComplexControl(QStyle::CC_SpinBox, &o, &p, w);
        // In a real spin box the number belongs to a line edit inside it, so drawing the control
        // leaves the field empty. The text is put into the rectangle the style reports for that
        // field.
        const QRect edit = st->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxEditField, w);
        st->drawItemText(&p, edit, Qt::AlignLeft | Qt::AlignVCenter, o.palette, enabled(s), QStringLiteral("1000"),
                         QPalette::Text);
    }));
    sheet.add(sp.states(QStringLiteral("Line edit"), {130, 28}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionFrame o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
        // The style decides how wide its frame is; a line width of 0 would tell many styles to
        // draw no frame.
        o.lineWidth = st->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, w);
        st->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, w);
        st->drawItemText(&p, o.rect.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, o.palette, enabled(s),
                         QStringLiteral("Line edit"), QPalette::Text);
    }));
    auto slider = [st](Qt::Orientation orientation, QSlider::TickPosition ticks) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionSlider o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.orientation = orientation;
            // Orientation is given twice, in the field and as a state bit, since code in a style
            // may look at either. The bit has to follow prepare().
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            // The minimum is left at its default of 0, so the value 35 stands at 35 percent, and
            // an interval of 10 gives marks from 0 to 100.
            o.maximum = 100;
            o.sliderPosition = o.sliderValue = 35;
            o.pageStep = 10;
            o.tickPosition = ticks;
            o.tickInterval = 10;
            o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_SliderHandle;
            st->drawComplexControl(QStyle::CC_Slider, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Slider"), {130, 30}, slider(Qt::Horizontal, QSlider::NoTicks)));
    sheet.add(sp.states(QStringLiteral("Slider, ticks"), {130, 40}, slider(Qt::Horizontal, QSlider::TicksBothSides)));
    // Vertical sliders get a tall cell, since the direction of the groove comes from the option
    // and not from the shape of the cell.
    sheet.add(sp.states(QStringLiteral("Slider, vertical"), {40, 100}, slider(Qt::Vertical, QSlider::TicksRight)));
}

void scrollRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Scroll bars"));
    auto bar = [st](Qt::Orientation orientation, Qt::LayoutDirection direction) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionSlider o;
            // The thickness is asked for with the host widget, so a style can answer differently
            // for the named shapes below.
            const int thickness = st->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
            const QRect inner = r.adjusted(4, 4, -4, -4);
            // The bar is centred across the cell and runs its whole inner length. In a 140 x 30
            // cell the inner area is 132 x 22; a bar 10 thick then starts at y = 14 - 5 = 9.
            SheetPainter::prepare(o, s, w,
                                  orientation == Qt::Horizontal
                                      ? QRect(inner.left(), inner.center().y() - thickness / 2, inner.width(), thickness)
                                      : QRect(inner.center().x() - thickness / 2, inner.top(), thickness, inner.height()));
            // Set after prepare(), which takes the direction from the host widget.
            o.direction = direction;
            o.orientation = orientation;
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            o.maximum = 100;
            o.pageStep = 25;
            o.singleStep = 1;
            o.sliderPosition = o.sliderValue = 30;
            o.subControls = QStyle::SC_All;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_ScrollBarSlider;
            // A scroll bar cannot be checked, so that column shows the forward arrow as the active
            // part instead of the slider.
            if (s == CellState::Checked)
                o.activeSubControls = QStyle::SC_ScrollBarAddLine;
            st->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, w);
        };
    };
    // The empty name stands for an ordinary scroll bar: its label gets no suffix, and its host
    // gets no property.
    for (const char* shape : {"", "ScrollMini", "ScrollMidi", "ScrollOver"}) {
        const QString name = *shape ? QStringLiteral(" \"%1\"").arg(QLatin1String(shape)) : QString();
        sheet.add(sp.states(QStringLiteral("Scroll bar") + name, {140, 30}, bar(Qt::Horizontal, Qt::LeftToRight),
                            QLatin1String(shape)));
        sheet.add(sp.states(QStringLiteral("Scroll bar, vertical") + name, {30, 110}, bar(Qt::Vertical, Qt::LeftToRight),
                            QLatin1String(shape)));
    }
    sheet.add(sp.states(QStringLiteral("Scroll bar, right to left"), {140, 30}, bar(Qt::Horizontal, Qt::RightToLeft)));
}

void progressRows(StyleSheet& sheet, SheetPainter& sp)
{
    IlvexStyle* st = sp.style();
    sheet.heading(QStringLiteral("Progress bars"));
    auto progress = [st](int minimum, int maximum, int value, Qt::Orientation orientation, bool inverted,
                         Qt::LayoutDirection direction) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionProgressBar o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.minimum = minimum;
            o.maximum = maximum;
            o.progress = value;
            o.orientation = orientation;
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            o.invertedAppearance = inverted;
            o.direction = direction;
            o.textVisible = true;
            // The guard avoids a division by zero when both ends are equal and shows 0% then. For
            // the range 0 to 200, the value 100 gives 50%.
            o.text = QStringLiteral("%1%").arg(maximum > minimum ? 100 * (value - minimum) / (maximum - minimum) : 0);
            st->drawControl(QStyle::CE_ProgressBar, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Progress bar, 40 %"), {150, 26},
                        progress(0, 100, 40, Qt::Horizontal, false, Qt::LeftToRight)));
    sheet.add(sp.states(QStringLiteral("Progress bar, 25 %, right to left"), {150, 26},
                        progress(0, 100, 25, Qt::Horizontal, false, Qt::RightToLeft)));
    sheet.add(sp.states(QStringLiteral("Progress bar, 70 %, vertical"), {34, 110},
                        progress(0, 100, 70, Qt::Vertical, false, Qt::LeftToRight)));
    std::vector<SheetPainter::Variant> busy;
    for (int step : {0, 20, 50, 80, 110, 140}) {
        // The function refers to sp itself, which is fine because variants() below draws all cells
        // before this function returns.
        busy.push_back({QStringLiteral("step %1").arg(step), [&sp, step, progress](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                            // The step is set on the shared style just before drawing and put back
                            // to 0 right after, so bars drawn later do not inherit it.
                            sp.setAnimationStep(step);
                            // Minimum and maximum both 0 is Qt's way of saying that the bar is
                            // busy and has no known length.
                            progress(0, 0, 0, Qt::Horizontal, false, Qt::LeftToRight)(p, r, s, w);
                            sp.setAnimationStep(0);
                        }});
    }
    sheet.add(sp.variants(QStringLiteral("Progress bar, busy"), {150, 26}, busy));
    SheetRow real{QStringLiteral("Progress bars"), {}};
    // The number selects what is different about the bar in the loop below; the other settings
    // stay as in the first one.
    const std::pair<const char*, int> bars[] = {{"40 %", 0}, {"40 %, right to left", 1}, {"40 %, inverted", 2},
                                                {"busy", 3}, {"40 %, disabled", 4}};
    for (const auto& [caption, kind] : bars) {
        QProgressBar bar;
        bar.setRange(0, kind == 3 ? 0 : 100);
        bar.setValue(40);
        bar.setLayoutDirection(kind == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        bar.setInvertedAppearance(kind == 2);
        bar.setEnabled(kind != 4);
        // Real widgets are measured and drawn at the same scale as the other cells. The bar is
        // local, so it is gone after its picture is taken.
        real.cells.push_back({QLatin1String(caption), renderWidget(&bar, sp.size(150, 24))});
    }
    sheet.add(std::move(real));
    // The first range is empty but not 0 to 0, which sets it apart from the busy bars above; its
    // text comes out as 0%.
    sheet.add(sp.variants(QStringLiteral("Progress bar, other ranges"), {150, 26},
                          {{QStringLiteral("7 to 7"), progress(7, 7, 7, Qt::Horizontal, false, Qt::LeftToRight)},
                           {QStringLiteral("0 to 200, 100"), progress(0, 200, 100, Qt::Horizontal, false, Qt::LeftToRight)},
                           {QStringLiteral("inverted 60 %"), progress(0, 100, 60, Qt::Horizontal, true, Qt::LeftToRight)},
                           {QStringLiteral("full"), progress(0, 100, 100, Qt::Horizontal, false, Qt::LeftToRight)},
                           {QStringLiteral("empty"), progress(0, 100, 0, Qt::Horizontal, false, Qt::LeftToRight)}}));
}

void tabRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Tabs"));
    auto tab = [st](QTabBar::Shape shape, QStyleOptionTab::TabPosition position, bool icon) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionTab o;
            const bool vertical = shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast ||
                                  shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
            // Upright tabs leave their space at the sides. Horizontal ones leave 6 pixels above
            // and none below, so the tab reaches the lower edge of the cell.
            SheetPainter::prepare(o, s, w, vertical ? r.adjusted(6, 2, -6, -2) : r.adjusted(2, 6, -2, 0));
            o.shape = shape;
            o.position = position;
            o.text = QStringLiteral("&Tab");
            if (icon) {
                o.icon = sheetIcon(st);
                o.iconSize = QSize(16, 16) * scaleFactor();
            }
            // For a tab, being the current one is expressed by State_Selected, so the Checked
            // column swaps the bits.
            if (s == CellState::Checked) {
                o.state &= ~QStyle::State_On;
                o.state |= QStyle::State_Selected;
            }
            st->drawControl(QStyle::CE_TabBarTab, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Tab, triangular north"), {100, 34},
                        tab(QTabBar::TriangularNorth, QStyleOptionTab::Middle, false)));
    sheet.add(sp.states(QStringLiteral("Tab, triangular north, first, icon"), {110, 34},
                        tab(QTabBar::TriangularNorth, QStyleOptionTab::Beginning, true)));
    sheet.add(sp.states(QStringLiteral("Tab, triangular south"), {100, 34},
                        tab(QTabBar::TriangularSouth, QStyleOptionTab::Middle, false)));
    sheet.add(sp.states(QStringLiteral("Tab, triangular west"), {40, 90},
                        tab(QTabBar::TriangularWest, QStyleOptionTab::Middle, false)));
    sheet.add(sp.states(QStringLiteral("Tab, rounded north"), {100, 34},
                        tab(QTabBar::RoundedNorth, QStyleOptionTab::Middle, true)));
    sheet.add(sp.states(QStringLiteral("Tab, rounded east"), {40, 90},
                        tab(QTabBar::RoundedEast, QStyleOptionTab::Middle, false)));

    // Real tab widgets, with "ActiveTabColor" on one.
    SheetRow real{QStringLiteral("Tab widgets"), {}};
    for (const auto shape : {QTabWidget::Triangular, QTabWidget::Rounded})
        for (const bool on : {true, false})
            for (const bool coloured : {false, true}) {
                // The coloured case is kept for the enabled triangular tabs: the loops could give
                // eight pictures, and this leaves five.
                if (coloured && (shape != QTabWidget::Triangular || !on))
                    continue;
                QTabWidget tabs;
                tabs.setTabShape(shape);
                // The tab widget takes ownership of the empty pages and deletes them with itself.
                for (const char* name : {"First", "Second", "Third"})
                    tabs.addTab(new QWidget, QLatin1String(name));
                // The middle tab is current, so the picture shows how it meets a neighbour on both
                // sides.
                tabs.setCurrentIndex(1);
                // The property goes on the tab bar inside the widget, not on the tab widget.
                if (coloured)
                    tabs.tabBar()->setProperty("ActiveTabColor", QColor(255, 220, 120));
                tabs.setEnabled(on);
                real.cells.push_back({QStringLiteral("%1%2%3")
                                          .arg(shape == QTabWidget::Triangular ? "triangular" : "rounded")
                                          .arg(on ? "" : ", disabled")
                                          .arg(coloured ? ", ActiveTabColor" : ""),
                                      renderWidget(&tabs, sp.size(260, 90))});
            }
    sheet.add(std::move(real));

    std::vector<SheetPainter::Variant> frames;
    for (const auto shape : {QTabBar::TriangularNorth, QTabBar::TriangularSouth, QTabBar::TriangularWest,
                             QTabBar::TriangularEast, QTabBar::RoundedNorth}) {
        for (const char* border : {"", "BorderNone", "BorderOver"}) {
            // The named borders are drawn for one tab position only, which gives three frames
            // there and one for each of the other four positions, seven in all.
            if (*border && shape != QTabBar::TriangularNorth)
                continue;
            // Indexed directly with the QTabBar::Shape value, so the order must be that of Qt's
            // enumeration: the four rounded shapes first, then the four triangular ones.
            const char* const shapeNames[] = {"rounded north", "rounded south", "rounded west", "rounded east",
                                              "triangular north", "triangular south", "triangular west",
                                              "triangular east"};
            frames.push_back({QStringLiteral("%1 %2").arg(QLatin1String(shapeNames[shape]), QLatin1String(border)),
                              [st, shape](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                                  QStyleOptionTabWidgetFrame o;
                                  SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
                                  o.shape = shape;
                                  o.lineWidth = 1;
                                  st->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, w);
                              },
                              QLatin1String(border)});
        }
    }
    sheet.add(sp.variants(QStringLiteral("Tab widget frames"), {90, 50}, frames));
}

void menuRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Menus"));
    auto item = [st](QStyleOptionMenuItem::MenuItemType type, const QString& text, bool checkable, bool icon,
                     QStyleOptionMenuItem::CheckType check, Qt::LayoutDirection direction) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionMenuItem o;
            SheetPainter::prepare(o, s, w, r);
            o.direction = direction;
            o.menuItemType = type;
            o.text = text;
            o.maxIconWidth = int(16 * scaleFactor());
            // Room for the shortcut, as a menu measures it.
            const int tab = text.indexOf(QLatin1Char('\t'));
            o.tabWidth = tab < 0 ? 0 : o.fontMetrics.horizontalAdvance(text.mid(tab + 1)) + 8;
            o.checkType = checkable ? check : QStyleOptionMenuItem::NotCheckable;
            // The check mark is a field of the option, so State_On is taken off below and the
            // highlight is given by State_Selected alone.
            o.checked = checkable && s == CellState::Checked;
            if (icon)
                o.icon = sheetIcon(st);
            o.state &= ~QStyle::State_On;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.state |= QStyle::State_Selected;
            st->drawControl(QStyle::CE_MenuItem, &o, &p, w);
        };
    };
    const auto normal = QStyleOptionMenuItem::Normal;
    const auto ltr = Qt::LeftToRight;
    sheet.add(sp.states(QStringLiteral("Menu item, shortcut"), {160, 26},
                        item(normal, "&Open\tCtrl+O", false, false, QStyleOptionMenuItem::NotCheckable, ltr)));
    sheet.add(sp.states(QStringLiteral("Menu item, checkable"), {160, 26},
                        item(normal, "&Check\tCtrl+K", true, false, QStyleOptionMenuItem::NonExclusive, ltr)));
    sheet.add(sp.states(QStringLiteral("Menu item, exclusive"), {160, 26},
                        item(normal, "E&xclusive", true, false, QStyleOptionMenuItem::Exclusive, ltr)));
    sheet.add(sp.states(QStringLiteral("Menu item, icon, checkable"), {160, 26},
                        item(normal, "&Icon", true, true, QStyleOptionMenuItem::NonExclusive, ltr)));
    sheet.add(sp.states(QStringLiteral("Menu item, sub-menu"), {160, 26},
                        item(QStyleOptionMenuItem::SubMenu, "&More", false, false, QStyleOptionMenuItem::NotCheckable, ltr)));
    // Joins a sub-menu arrow, a check column and a shortcut in one item, so that all three can be
    // seen on their mirrored sides.
    sheet.add(sp.states(QStringLiteral("Menu item, right to left"), {160, 26},
                        item(QStyleOptionMenuItem::SubMenu, "&Open\tCtrl+O", true, false,
                             QStyleOptionMenuItem::NonExclusive, Qt::RightToLeft)));
    sheet.add(sp.variants(QStringLiteral("Menu separators"), {160, 20},
                          {{QStringLiteral("plain"), item(QStyleOptionMenuItem::Separator, "", false, false,
                                                          QStyleOptionMenuItem::NotCheckable, ltr)},
                           {QStringLiteral("with text"), item(QStyleOptionMenuItem::Separator, "Section", false, false,
                                                              QStyleOptionMenuItem::NotCheckable, ltr)}}));
    sheet.add(sp.states(QStringLiteral("Menu bar item"), {80, 26}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionMenuItem o;
        SheetPainter::prepare(o, s, w, r.adjusted(2, 2, -2, -2));
        o.text = QStringLiteral("&File");
        o.menuItemType = QStyleOptionMenuItem::Normal;
        // The menu bar marks the item under the pointer, or the one with its menu open, as
        // selected.
        if (s == CellState::Hovered || s == CellState::Pressed)
            o.state |= QStyle::State_Selected;
        st->drawControl(QStyle::CE_MenuBarItem, &o, &p, w);
    }));

    SheetRow real{QStringLiteral("Menu"), {}};
    QMenu menu;
    menu.addAction(sheetIcon(st), QStringLiteral("&Open"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction* checked = menu.addAction(QStringLiteral("&Checked"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu.addAction(QStringLiteral("&Unchecked"))->setCheckable(true);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Disabled"))->setEnabled(false);
    menu.addSection(QStringLiteral("Section"));
    menu.addMenu(QStringLiteral("&More"))->addAction(QStringLiteral("Inside"));
    // Makes the checked entry the current one, so the picture shows highlight and check mark
    // together.
    menu.setActiveAction(checked);
    // The menu is drawn at the size it asks for under the present style, which already includes
    // the scale; sp.size() would apply it a second time.
    real.cells.push_back({QStringLiteral("normal"), renderWidget(&menu, menu.sizeHint())});
    sheet.add(std::move(real));
}

void barRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Headers, tool bars, group boxes"));
    auto header = [st](QStyleOptionHeader::SectionPosition position, Qt::Orientation orientation) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionHeader o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.text = QStringLiteral("Name");
            // The position tells the style whether the section has neighbours, which decides about
            // dividing lines at its ends.
            o.position = position;
            o.orientation = orientation;
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            o.sortIndicator = QStyleOptionHeader::SortDown;
            st->drawControl(QStyle::CE_Header, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Header section"), {110, 30}, header(QStyleOptionHeader::Middle, Qt::Horizontal)));
    sheet.add(sp.states(QStringLiteral("Header, only one section"), {110, 30},
                        header(QStyleOptionHeader::OnlyOneSection, Qt::Horizontal)));

    std::vector<SheetPainter::Variant> lines;
    // Four areas by four positions give 16 cells, which StyleSheet breaks into two lines of eight.
    const std::pair<Qt::ToolBarArea, const char*> areas[] = {
        {Qt::TopToolBarArea, "top"}, {Qt::BottomToolBarArea, "bottom"}, {Qt::LeftToolBarArea, "left"}, {Qt::RightToolBarArea, "right"}};
    const std::pair<QStyleOptionToolBar::ToolBarPosition, const char*> positions[] = {
        {QStyleOptionToolBar::Beginning, "beginning"}, {QStyleOptionToolBar::Middle, "middle"},
        {QStyleOptionToolBar::End, "end"}, {QStyleOptionToolBar::OnlyOne, "only one"}};
    for (const auto& [area, areaName] : areas)
        for (const auto& [position, positionName] : positions) {
            // Plain copies, because names from a structured binding cannot be captured by a lambda
            // before C++20.
            const Qt::ToolBarArea a = area;
            const QStyleOptionToolBar::ToolBarPosition pos = position;
            lines.push_back({QStringLiteral("%1, %2").arg(QLatin1String(areaName), QLatin1String(positionName)),
                             [st, a, pos](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                                 QStyleOptionToolBar o;
                                 SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
                                 o.toolBarArea = a;
                                 o.positionOfLine = pos;
                                 o.lineWidth = 1;
                                 st->drawControl(QStyle::CE_ToolBar, &o, &p, w);
                             }});
        }
    sheet.add(sp.variants(QStringLiteral("Tool bar lines"), {90, 36}, lines));
    std::vector<SheetPainter::Variant> lined;
    for (const char* shape : {"ToolBar", "TopBar"})
        lined.push_back({QStringLiteral("\"%1\"").arg(QLatin1String(shape)),
                         [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                             QStyleOptionToolBar o;
                             SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
                             o.toolBarArea = Qt::TopToolBarArea;
                             o.lineWidth = 1;
                             st->drawControl(QStyle::CE_ToolBar, &o, &p, w);
                         },
                         QLatin1String(shape)});
    for (const bool horizontal : {true, false}) {
        lined.push_back({horizontal ? QStringLiteral("handle") : QStringLiteral("handle, vertical"),
                         [st, horizontal](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                             QStyleOptionToolBar o;
                             // The flag means the direction of the tool bar, so the handle of a
                             // horizontal bar is a narrow upright strip 10 pixels wide, and that
                             // of a vertical bar lies flat.
                             SheetPainter::prepare(o, s, w, horizontal ? QRect(r.x() + 6, r.y() + 4, 10, r.height() - 8)
                                                                       : QRect(r.x() + 6, r.y() + 6, r.width() - 12, 10));
                             if (horizontal)
                                 o.state |= QStyle::State_Horizontal;
                             st->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &o, &p, w);
                         }});
        lined.push_back({horizontal ? QStringLiteral("separator") : QStringLiteral("separator, vertical"),
                         [st, horizontal](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                             QStyleOption o;
                             SheetPainter::prepare(o, s, w, horizontal ? QRect(r.x() + 6, r.y() + 4, 6, r.height() - 8)
                                                                       : QRect(r.x() + 6, r.y() + 6, r.width() - 12, 6));
                             if (horizontal)
                                 o.state |= QStyle::State_Horizontal;
                             st->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &o, &p, w);
                         }});
    }
    sheet.add(sp.variants(QStringLiteral("Tool bar shapes, handles"), {90, 36}, lined));

    SheetRow real{QStringLiteral("Tool bars"), {}};
    for (const bool on : {true, false}) {
        QMainWindow window;
        QToolBar* bar = window.addToolBar(QStringLiteral("Tools"));
        bar->addAction(sheetIcon(st), QStringLiteral("Open"));
        bar->addSeparator();
        // The check mark is set on the last action in the next line, so this button appears
        // pressed in while the first one does not.
        bar->addAction(st->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"))->setCheckable(true);
        bar->actions().last()->setChecked(true);
        // The main window deletes its central widget, its tool bar and their actions together with
        // itself.
        window.setCentralWidget(new QWidget);
        // Disabling the window disables its children too, so the whole tool bar is drawn disabled.
        window.setEnabled(on);
        real.cells.push_back({on ? QStringLiteral("normal") : QStringLiteral("disabled"),
                              renderWidget(&window, sp.size(200, 60))});
    }
    sheet.add(std::move(real));

    sheet.add(sp.states(QStringLiteral("Group box, checkable"), {150, 70}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionGroupBox o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
        o.text = QStringLiteral("&Group");
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
        o.lineWidth = 1;
        o.textAlignment = Qt::AlignLeft;
        if (s == CellState::Hovered || s == CellState::Pressed)
            o.activeSubControls = QStyle::SC_GroupBoxCheckBox;
        // The check box in the title reads the same bits as a free one, so a box that is not on
        // has to be marked as off.
        if (!(o.state & QStyle::State_On))
            o.state |= QStyle::State_Off;
        st->drawComplexControl(QStyle::CC_GroupBox, &o, &p, w);
    }));
    sheet.add(sp.states(QStringLiteral("Group box, flat"), {150, 50}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionGroupBox o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
        o.text = QStringLiteral("Flat");
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // Flat is a frame feature; the frame is still requested as a sub-control, and the style
        // decides what remains of it.
        o.features = QStyleOptionFrame::Flat;
        o.lineWidth = 1;
        o.textAlignment = Qt::AlignLeft;
        st->drawComplexControl(QStyle::CC_GroupBox, &o, &p, w);
    }));
}

void frameRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Frames, branches, grips"));
    std::vector<SheetPainter::Variant> shaped;
    const std::pair<QFrame::Shape, const char*> shapes[] = {{QFrame::Box, "Box"},         {QFrame::Panel, "Panel"},
                                                            {QFrame::WinPanel, "WinPanel"}, {QFrame::StyledPanel, "StyledPanel"},
                                                            {QFrame::HLine, "HLine"},     {QFrame::VLine, "VLine"}};
    // Six shapes with three shadows each give 18 cells, laid out as eight, eight and two.
    for (const auto& [shape, name] : shapes)
        for (const QStyle::State shadow : {QStyle::State_None, QStyle::State_Sunken, QStyle::State_Raised}) {
            const QFrame::Shape sh = shape;
            shaped.push_back({QStringLiteral("%1%2").arg(QLatin1String(name))
                                  .arg(shadow == QStyle::State_Sunken ? ", sunken" : shadow == QStyle::State_Raised ? ", raised" : ""),
                              [st, sh, shadow](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                                  QStyleOptionFrame o;
                                  SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
                                  // prepare() has set Raised for the normal state. Both shadow
                                  // bits are cleared first, so that the plain variant really has
                                  // neither and the sunken one does not have both.
                                  o.state &= ~(QStyle::State_Raised | QStyle::State_Sunken);
                                  o.state |= shadow;
                                  o.frameShape = sh;
                                  o.lineWidth = 1;
                                  o.midLineWidth = 1;
                                  st->drawControl(QStyle::CE_ShapedFrame, &o, &p, w);
                              }});
        }
    sheet.add(sp.variants(QStringLiteral("Shaped frames"), {90, 40}, shaped));

    std::vector<SheetPainter::Variant> primitives;
    const std::pair<QStyle::PrimitiveElement, const char*> frames[] = {
        {QStyle::PE_Frame, "Frame"},           {QStyle::PE_FrameLineEdit, "FrameLineEdit"},
        {QStyle::PE_FrameMenu, "FrameMenu"},   {QStyle::PE_FrameDockWidget, "FrameDockWidget"},
        {QStyle::PE_FrameStatusBarItem, "FrameStatusBarItem"}, {QStyle::PE_FrameGroupBox, "FrameGroupBox"},
        {QStyle::PE_PanelStatusBar, "PanelStatusBar"}, {QStyle::PE_FrameWindow, "FrameWindow"}};
    for (const auto& [element, name] : frames) {
        const QStyle::PrimitiveElement e = element;
        primitives.push_back({QLatin1String(name), [st, e](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                                  QStyleOptionFrame o;
                                  SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
                                  o.lineWidth = 1;
                                  st->drawPrimitive(e, &o, &p, w);
                              }});
    }
    sheet.add(sp.variants(QStringLiteral("Frame primitives"), {90, 64}, primitives));

    std::vector<SheetPainter::Variant> branches;
    // The bits describe the neighbourhood of a tree row: whether it has children, whether they are
    // open, whether an item stands here and whether a sibling follows below.
    const std::pair<QStyle::State, const char*> branchStates[] = {
        {QStyle::State_Children, "children"},
        {QStyle::State_Children | QStyle::State_Open, "open"},
        {QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling, "children, item, sibling"},
        {QStyle::State_Item | QStyle::State_Sibling, "item, sibling"},
        {QStyle::State_Item, "item"},
        {QStyle::State_Sibling, "sibling"}};
    for (const auto& [bits, name] : branchStates) {
        const QStyle::State b = bits;
        branches.push_back({QLatin1String(name), [st, b](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                                QStyleOption o;
                                // The branch is drawn in a square as wide as the cell is high,
                                // like one indentation step of a tree.
                                SheetPainter::prepare(o, s, w, QRect(r.x() + 4, r.y(), r.height(), r.height()));
                                o.state |= b;
                                st->drawPrimitive(QStyle::PE_IndicatorBranch, &o, &p, w);
                            }});
    }
    sheet.add(sp.variants(QStringLiteral("Tree branches"), {40, 24}, branches));
    SheetRow tree{QStringLiteral("Tree"), {}};
    for (const bool on : {true, false}) {
        QTreeWidget view;
        view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
        // Items made with the view or another item as parent belong to it and are deleted with the
        // view.
        auto* top = new QTreeWidgetItem(&view, {QStringLiteral("Folder"), QStringLiteral("3")});
        new QTreeWidgetItem(top, {QStringLiteral("Open child"), QStringLiteral("1")});
        auto* closed = new QTreeWidgetItem(top, {QStringLiteral("Closed child"), QStringLiteral("2")});
        new QTreeWidgetItem(closed, {QStringLiteral("Hidden"), QStringLiteral("0")});
        new QTreeWidgetItem(&view, {QStringLiteral("Second"), QStringLiteral("0")});
        // Just the first folder is opened. Its second child stays closed, so the picture has an
        // open and a closed branch mark, and the item named "Hidden" stays out of sight.
        top->setExpanded(true);
        view.setCurrentItem(top->child(0));
        view.setEnabled(on);
        tree.cells.push_back({on ? QStringLiteral("normal") : QStringLiteral("disabled"),
                              renderWidget(&view, sp.size(260, 120))});
    }
    sheet.add(std::move(tree));

    auto arrow = [st](QStyle::PrimitiveElement element) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOption o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            st->drawPrimitive(element, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Arrow down"), {24, 24}, arrow(QStyle::PE_IndicatorArrowDown)));
    sheet.add(sp.states(QStringLiteral("Arrow down \"ToolButton\""), {24, 24}, arrow(QStyle::PE_IndicatorArrowDown),
                        QStringLiteral("ToolButton")));
    sheet.add(sp.states(QStringLiteral("Arrows left, up, right"), {72, 24}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOption o;
        // One option serves for all three arrows: it covers a third of the cell and is moved on by
        // that much after each drawing. In a cell 72 wide the arrows start at 0, 24 and 48.
        SheetPainter::prepare(o, s, w, QRect(r.x(), r.y(), r.width() / 3, r.height()));
        for (const auto e : {QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowRight}) {
            st->drawPrimitive(e, &o, &p, w);
            o.rect.translate(r.width() / 3, 0);
        }
    }));

    sheet.add(sp.states(QStringLiteral("Size grip"), {30, 30}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionSizeGrip o;
        SheetPainter::prepare(o, s, w, r.adjusted(6, 10, -6, -2));
        // The grip's lines run towards this corner, so the corner has to match the side the
        // rectangle is set against.
        o.corner = Qt::BottomRightCorner;
        st->drawControl(QStyle::CE_SizeGrip, &o, &p, w);
    }));
    sheet.add(sp.states(QStringLiteral("Splitter, horizontal"), {20, 60}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOption o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 0, -4, 0));
        // The bit stands for a splitter that places its parts side by side, so its handle is
        // upright and the cell narrow and tall.
        o.state |= QStyle::State_Horizontal;
        st->drawControl(QStyle::CE_Splitter, &o, &p, w);
    }));
    sheet.add(sp.states(QStringLiteral("Splitter, vertical"), {60, 20}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOption o;
        SheetPainter::prepare(o, s, w, r.adjusted(0, 4, 0, -4));
        st->drawControl(QStyle::CE_Splitter, &o, &p, w);
    }));
    sheet.add(sp.states(QStringLiteral("Tool box tab"), {140, 28}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionToolBox o;
        SheetPainter::prepare(o, s, w, r.adjusted(2, 2, -2, -2));
        o.text = QStringLiteral("Page");
        // The open page of a tool box is marked by the selected bit, as with tabs.
        if (s == CellState::Checked)
            o.state |= QStyle::State_Selected;
        st->drawControl(QStyle::CE_ToolBoxTab, &o, &p, w);
    }));
}

void customRows(StyleSheet& sheet, SheetPainter& sp)
{
    IlvexStyle* st = sp.style();
    // Element numbers from CE_CustomBase upwards are left by Qt to the application. The numbers
    // here have to be those the program's style draws, and each needs the option type that belongs
    // to it.
    const auto control = [](int n) { return QStyle::ControlElement(QStyle::CE_CustomBase + n); };
    sheet.heading(QStringLiteral("The program's own elements"));

    std::vector<SheetPainter::Variant> palettes;
    for (const bool movable : {true, false})
        for (const bool horizontal : {true, false})
            palettes.push_back({QStringLiteral("%1%2").arg(movable ? "movable" : "fixed").arg(horizontal ? ", horizontal" : ""),
                                [st, control, movable, horizontal](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                                    Ilvex::GUI::ToolPaletteStyleOption o;
                                    SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
                                    o.movable = movable;
                                    o.area = 1;
                                    if (horizontal)
                                        o.state |= QStyle::State_Horizontal;
                                    st->drawControl(control(1), &o, &p, w);
                                }});
    sheet.add(sp.variants(QStringLiteral("Tool palette (custom 1)"), {110, 40}, palettes));

    sheet.add(sp.states(QStringLiteral("Popup panel (custom 2)"), {110, 40}, [st, control](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionFrame o;
        SheetPainter::prepare(o, s, w, r);
        o.lineWidth = 1;
        st->drawControl(control(2), &o, &p, w);
    }));

    auto colourButton = [st, control](bool skinned, QColor colour, bool blinking) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            ColorButtonStyleOption o;
            SheetPainter::prepare(o, s, w, r.adjusted(2, 2, -2, -2));
            // Measured from the cell and not from the option's rectangle, which puts the colour 2
            // pixels inside the button on each side.
            o.swatchRect = r.adjusted(4, 4, -4, -4);
            o.skinned = skinned;
            o.color = colour;
            // The alpha is passed beside the colour, so the clear and half variants below give 0
            // and 128.
            o.alpha = colour.alpha();
            o.blinking = blinking;
            o.pen = QPen(Qt::black, 1, Qt::DashLine);
            o.phase = 2;
            st->drawControl(control(3), &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Colour button (custom 3), square"), {60, 30},
                        colourButton(true, QColor(40, 120, 220), false)));
    sheet.add(sp.states(QStringLiteral("Colour button, round"), {60, 30}, colourButton(false, QColor(40, 120, 220), false)));
    sheet.add(sp.variants(QStringLiteral("Colour button colours"), {60, 30},
                          {{QStringLiteral("square, clear"), colourButton(true, QColor(255, 0, 0, 0), false)},
                           {QStringLiteral("square, half"), colourButton(true, QColor(255, 0, 0, 128), false)},
                           {QStringLiteral("square, blink"), colourButton(true, QColor(255, 200, 0), true)},
                           {QStringLiteral("round, clear"), colourButton(false, QColor(255, 0, 0, 0), false)},
                           {QStringLiteral("round, half"), colourButton(false, QColor(255, 0, 0, 128), false)},
                           {QStringLiteral("round, blink"), colourButton(false, QColor(255, 200, 0), true)}}));

    auto styledTab = [st, control](bool checked, bool outline, bool on) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            StyledTabStyleOption o;
            SheetPainter::prepare(o, s, w, r.adjusted(2, 2, -2, -2));
            o.checked = checked;
            o.outline = outline;
            // A separate field next to the state bits. The disabled variants below must therefore
            // pass false here and CellState::Disabled as well, or the two would contradict each
            // other.
            o.enabled = on;
            o.text = QStringLiteral("Styled tab");
            st->drawControl(control(4), &o, &p, w);
        };
    };
    sheet.add(sp.variants(QStringLiteral("Styled tab (custom 4)"), {100, 30},
                          {{QStringLiteral("checked"), styledTab(true, false, true)},
                           {QStringLiteral("unchecked"), styledTab(false, false, true)},
                           {QStringLiteral("outline"), styledTab(false, true, true)},
                           {QStringLiteral("checked, disabled"), styledTab(true, false, false), QString(), CellState::Disabled},
                           {QStringLiteral("outline, disabled"), styledTab(false, true, false), QString(), CellState::Disabled}}));

    auto swatch = [st, control](QColor colour, Ilvex::GUI::SwatchFrame frame) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            Ilvex::GUI::ColorWidgetStyleOption o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.color = colour;
            o.enabled = enabled(s);
            o.frame = frame;
            st->drawControl(control(5), &o, &p, w);
        };
    };
    const QColor red(255, 0, 0);
    const QColor frameColour(60, 60, 60);
    // Frame width and radius follow the scale and are cut to whole pixels: 2 and 6 become 3 and 9
    // at scale 1.5. The width stays at least 1, so a frame does not disappear at small scales.
    const int fw = std::max(1, int(2 * scaleFactor()));
    const int radius = int(6 * scaleFactor());
    // The braces give frame colour, width, corner radius and then the two flags that the captions
    // call bevel and inner. Radius 0 makes the square variants, and width 0 the one without a
    // frame.
    sheet.add(sp.variants(QStringLiteral("Colour swatch (custom 5)"), {60, 36},
                          {{QStringLiteral("no frame"), swatch(red, {frameColour, 0, 0, false, false})},
                           {QStringLiteral("square"), swatch(red, {frameColour, fw, 0, false, false})},
                           {QStringLiteral("square, bevel"), swatch(red, {frameColour, fw, 0, true, false})},
                           {QStringLiteral("square, inner"), swatch(red, {frameColour, fw, 0, false, true})},
                           {QStringLiteral("round"), swatch(red, {frameColour, fw, radius, false, false})},
                           {QStringLiteral("round, bevel"), swatch(red, {frameColour, fw, radius, true, false})},
                           {QStringLiteral("round, inner"), swatch(red, {frameColour, fw, radius, false, true})},
                           {QStringLiteral("clear"), swatch(QColor(0, 0, 0, 0), {frameColour, fw, 0, false, false})}}));
    sheet.add(sp.variants(QStringLiteral("Colour swatch, disabled"), {60, 36},
                          {{QStringLiteral("red"), swatch(red, {frameColour, fw, 0, false, false}), QString(), CellState::Disabled},
                           {QStringLiteral("green, round"), swatch(QColor(0, 200, 0), {frameColour, fw, radius, true, false}), QString(),
                            CellState::Disabled},
                           {QStringLiteral("clear"), swatch(QColor(0, 0, 0, 0), {frameColour, fw, 0, false, false}), QString(),
                            CellState::Disabled}}));

    std::vector<SheetPainter::Variant> markers;
    for (const int pen : {0, 2, 5}) {
        markers.push_back({QStringLiteral("pen %1").arg(pen), [st, control, pen](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                               Ilvex::GUI::MarkerStyleOption o;
                               SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
                               o.penWidth = pen;
                               o.radius = 4;
                               // The fill colour is handed over through the painter, as the option
                               // gets pen width and radius only.
                               p.setBrush(QColor(255, 200, 80));
                               st->drawControl(control(6), &o, &p, w);
                           }});
    }
    sheet.add(sp.variants(QStringLiteral("Marker (custom 6)"), {60, 30}, markers));

    const auto primitive = [](int n) { return QStyle::PrimitiveElement(QStyle::PE_CustomBase + n); };
    // Each primitive gets the option type listed for its number; 3 and 4 share the tool button
    // option. A style usually casts the option and draws nothing if the type is another, so a new
    // number needs a look at this switch.
    auto custom = [st, primitive](int n) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            const QRect inner = r.adjusted(6, 6, -6, -6);
            switch (n) {
            case 1: {
                QStyleOptionViewItem o;
                SheetPainter::prepare(o, s, w, inner);
                st->drawPrimitive(primitive(n), &o, &p, w);
                break;
            }
            case 2: {
                QStyleOptionFrame o;
                SheetPainter::prepare(o, s, w, inner);
                st->drawPrimitive(primitive(n), &o, &p, w);
                break;
            }
            case 5: {
                Ilvex::GUI::ArrowPolygonStyleOption o;
                SheetPainter::prepare(o, s, w, inner);
                const int x = inner.x(), y = inner.y(), h = inner.height();
                // A triangle pointing right, inset by 2 in a square of the cell's inner height. At
                // scale 1 the 50 x 36 cell has its inner area at (6, 6) with height 24, which
                // gives (8, 8), (28, 18) and (8, 28).
                o.polygon = QPolygon({QPoint(x + 2, y + 2), QPoint(x + h - 2, y + h / 2), QPoint(x + 2, y + h - 2)});
                st->drawPrimitive(primitive(n), &o, &p, w);
                break;
            }
            default: {
                QStyleOptionToolButton o;
                SheetPainter::prepare(o, s, w, inner);
                st->drawPrimitive(primitive(n), &o, &p, w);
                break;
            }
            }
        };
    };
    for (int n = 1; n <= 5; ++n)
        sheet.add(sp.states(QStringLiteral("Custom primitive %1").arg(n), {50, 36}, custom(n)));
}

void complexRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    sheet.heading(QStringLiteral("Complex controls"));

    // Beyond the plain spin box of the input rows, this one varies which steps are possible, which
    // button is active and whether there is a frame.
    auto spin = [st](QAbstractSpinBox::StepEnabled steps, QStyle::SubControl active, bool frame) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionSpinBox o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown |
                            QStyle::SC_SpinBoxEditField;
            o.stepEnabled = steps;
            o.frame = frame;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = active;
            st->drawComplexControl(QStyle::CC_SpinBox, &o, &p, w);
            const QRect edit = st->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxEditField, w);
            st->drawItemText(&p, edit, Qt::AlignLeft | Qt::AlignVCenter, o.palette, enabled(s), QStringLiteral("42"),
                             QPalette::Text);
        };
    };
    const auto both = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    sheet.add(sp.states(QStringLiteral("Spin box, down button active"), {110, 30},
                        spin(both, QStyle::SC_SpinBoxDown, true)));
    // At the maximum only stepping down is possible, while the pointer is on the up button: the
    // hovered and pressed cells show an active but unavailable button.
    sheet.add(sp.states(QStringLiteral("Spin box, at the maximum"), {110, 30},
                        spin(QAbstractSpinBox::StepDownEnabled, QStyle::SC_SpinBoxUp, true)));
    sheet.add(sp.states(QStringLiteral("Spin box, at the minimum, no frame"), {110, 30},
                        spin(QAbstractSpinBox::StepUpEnabled, QStyle::SC_SpinBoxDown, false)));
    // A spin box showing one drop-down arrow, marked by a widget property.
    auto dropDown = std::make_shared<QWidget>();
    dropDown->setProperty("SpinBoxDownArrow", true);
    sheet.add(sp.states(QStringLiteral("Spin box \"SpinBoxDownArrow\""), {110, 30},
                        [dropDown, draw = spin(both, QStyle::SC_SpinBoxDown, true)](QPainter& p, const QRect& r, CellState s,
                                                                                    QWidget*) {
                            // This row ignores the host of the cell and draws with its own widget,
                            // so enabled state and size have to be brought in line with the cell
                            // here.
                            dropDown->setEnabled(enabled(s));
                            dropDown->resize(r.size());
                            draw(p, r, s, dropDown.get());
                        }));

    auto combo = [st](bool editable, bool frame) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionComboBox o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.currentText = QStringLiteral("Combo item");
            o.subControls = QStyle::SC_All;
            o.editable = editable;
            o.frame = frame;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_ComboBoxArrow;
            st->drawComplexControl(QStyle::CC_ComboBox, &o, &p, w);
            p.setPen(o.palette.color(QPalette::Text));
            st->drawControl(QStyle::CE_ComboBoxLabel, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Combo box, editable"), {130, 30}, combo(true, true)));
    sheet.add(sp.states(QStringLiteral("Combo box, no frame"), {130, 30}, combo(false, false)));

    // A scroll bar with nothing to scroll is drawn disabled, with an empty
    // slider.
    auto emptyBar = [st](Qt::Orientation orientation) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionSlider o;
            const int thickness = st->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
            const QRect inner = r.adjusted(4, 4, -4, -4);
            SheetPainter::prepare(o, s, w,
                                  orientation == Qt::Horizontal
                                      ? QRect(inner.left(), inner.center().y() - thickness / 2, inner.width(), thickness)
                                      : QRect(inner.center().x() - thickness / 2, inner.top(), thickness, inner.height()));
            o.orientation = orientation;
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            // Both ends are 10, so there is no distance to scroll. The state bits still follow the
            // cell and do not mark the bar as disabled.
            o.minimum = o.maximum = 10;
            o.sliderPosition = o.sliderValue = 10;
            o.pageStep = 10;
            o.singleStep = 1;
            o.subControls = QStyle::SC_All;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_ScrollBarSlider;
            st->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Scroll bar, minimum = maximum"), {140, 30}, emptyBar(Qt::Horizontal)));
    sheet.add(sp.states(QStringLiteral("Scroll bar, vertical, minimum = maximum"), {30, 110}, emptyBar(Qt::Vertical)));

    // Sliders over 0..100 with ticks every 10, and sliders whose widget
    // gives the groove a brush of its own.
    auto slider = [st](Qt::Orientation orientation, QSlider::TickPosition ticks, int value, std::optional<QBrush> groove) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            Ilvex::GUI::GeneralSliderStyleOption general;
            QStyleOptionSlider plain;
            // With a groove brush the option is the program's extended slider option, otherwise
            // the plain Qt one. Working through a reference fills either by the same code, and the
            // style can tell them apart by the option's type.
            QStyleOptionSlider& o = groove ? static_cast<QStyleOptionSlider&>(general) : plain;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.orientation = orientation;
            if (orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            o.maximum = 100;
            o.sliderPosition = o.sliderValue = value;
            o.pageStep = 10;
            o.tickPosition = ticks;
            o.tickInterval = 10;
            o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_SliderHandle;
            if (groove)
                general.grooveBrush = *groove;
            st->drawComplexControl(QStyle::CC_Slider, &o, &p, w);
        };
    };
    // The gradient is given in fractions of the painted shape, from 0 at its left to 1 at its
    // right, so the same brush fits a groove of any length and scale.
    QLinearGradient rainbow(0, 0, 1, 0);
    rainbow.setCoordinateMode(QGradient::ObjectBoundingMode);
    rainbow.setColorAt(0, QColor(255, 0, 0));
    rainbow.setColorAt(0.5, QColor(0, 255, 0));
    rainbow.setColorAt(1, QColor(0, 0, 255));
    sheet.add(sp.states(QStringLiteral("Slider, ticks above, at 100"), {130, 40},
                        slider(Qt::Horizontal, QSlider::TicksAbove, 100, std::nullopt)));
    sheet.add(sp.states(QStringLiteral("Slider, ticks below, at 0"), {130, 40},
                        slider(Qt::Horizontal, QSlider::TicksBelow, 0, std::nullopt)));
    sheet.add(sp.states(QStringLiteral("Slider, ticks left, vertical"), {40, 100},
                        slider(Qt::Vertical, QSlider::TicksLeft, 60, std::nullopt)));
    sheet.add(sp.states(QStringLiteral("Slider, groove brush"), {130, 40},
                        slider(Qt::Horizontal, QSlider::TicksBelow, 50, QBrush(rainbow))));
    // A transparent brush is not the same as no brush: the extended option is still passed, so
    // this row shows a groove brush that paints nothing.
    sheet.add(sp.states(QStringLiteral("Slider, transparent groove brush"), {130, 40},
                        slider(Qt::Horizontal, QSlider::NoTicks, 50, QBrush(Qt::transparent))));
    sheet.add(sp.states(QStringLiteral("Slider, groove brush, vertical"), {40, 100},
                        slider(Qt::Vertical, QSlider::TicksBothSides, 30, QBrush(QColor(40, 160, 220)))));

    // Text-only and arrow tool buttons; a text-only "None" button glows while
    // hovered.
    auto tool = [st](Qt::ToolButtonStyle look, Qt::ArrowType arrow, bool instantMenu) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            QStyleOptionToolButton o;
            SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
            o.text = QStringLiteral("None");
            o.icon = sheetIcon(st);
            o.iconSize = QSize(16, 16) * scaleFactor();
            o.toolButtonStyle = look;
            o.arrowType = arrow;
            // The arrow type counts only together with its feature flag, so the two are set as a
            // pair.
            if (arrow != Qt::NoArrow)
                o.features |= QStyleOptionToolButton::Arrow;
            o.subControls = QStyle::SC_ToolButton;
            // Here the button has a menu but no separate menu part is requested, unlike the menu
            // button in the first group.
            if (instantMenu)
                o.features |= QStyleOptionToolButton::HasMenu;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_ToolButton;
            st->drawComplexControl(QStyle::CC_ToolButton, &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Tool button \"None\", text only"), {120, 40},
                        tool(Qt::ToolButtonTextOnly, Qt::NoArrow, false), QStringLiteral("None")));
    sheet.add(sp.states(QStringLiteral("Tool button \"None\", icon and text"), {120, 40},
                        tool(Qt::ToolButtonTextBesideIcon, Qt::NoArrow, false), QStringLiteral("None")));
    sheet.add(sp.states(QStringLiteral("Tool button, text only, menu"), {120, 40},
                        tool(Qt::ToolButtonTextOnly, Qt::NoArrow, true)));
    sheet.add(sp.states(QStringLiteral("Tool button, arrow"), {40, 40}, tool(Qt::ToolButtonIconOnly, Qt::RightArrow, false)));

    // The scroll arrows of a tab bar are arrow tool buttons inside the bar.
    auto tabScroll = [st](Qt::ArrowType arrow) {
        // Created once per arrow and shared by the six cells of the row. The parent is what makes
        // the button recognisable as belonging to a tab bar, so an ordinary host would not do.
        auto bar = std::make_shared<QTabBar>();
        auto* button = new QToolButton(bar.get());
        button->setArrowType(arrow);
        // The bar keeps its button alive as long as the drawing function.
        return [st, bar, button, arrow](QPainter& p, const QRect& r, CellState s, QWidget*) {
            button->setEnabled(enabled(s));
            button->resize(r.adjusted(4, 4, -4, -4).size());
            QStyleOptionToolButton o;
            // Prepared from the button itself and not from the host, so font, palette and
            // direction are those of a child of the tab bar.
            SheetPainter::prepare(o, s, button, r.adjusted(4, 4, -4, -4));
            o.arrowType = arrow;
            o.features = QStyleOptionToolButton::Arrow;
            o.toolButtonStyle = Qt::ToolButtonIconOnly;
            o.subControls = QStyle::SC_ToolButton;
            if (s == CellState::Hovered || s == CellState::Pressed)
                o.activeSubControls = QStyle::SC_ToolButton;
            st->drawComplexControl(QStyle::CC_ToolButton, &o, &p, button);
        };
    };
    sheet.add(sp.states(QStringLiteral("Tab bar scroll arrow, left"), {30, 34}, tabScroll(Qt::LeftArrow)));
    sheet.add(sp.states(QStringLiteral("Tab bar scroll arrow, right"), {30, 34}, tabScroll(Qt::RightArrow)));

    sheet.add(sp.states(QStringLiteral("Group box"), {150, 70}, [st](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        QStyleOptionGroupBox o;
        SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
        o.text = QStringLiteral("Group");
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        o.lineWidth = 1;
        o.textAlignment = Qt::AlignHCenter;
        st->drawComplexControl(QStyle::CC_GroupBox, &o, &p, w);
    }));
}

void customComplexRows(StyleSheet& sheet, SheetPainter& sp)
{
    QStyle* st = sp.style();
    // The counterpart of the element numbers above for complex controls, counted from
    // CC_CustomBase. A number means one thing here and another among the elements.
    const auto control = [](int n) { return QStyle::ComplexControl(QStyle::CC_CustomBase + n); };
    sheet.heading(QStringLiteral("The program's own complex controls"));

    // The program's controls draw from their widget's origin: each cell
    // moves the painter to its inner rectangle.
    auto inset = [](QPainter& p, const QRect& r, int margin) {
        const QRect inner = r.adjusted(margin, margin, -margin, -margin);
        // The painter belongs to one cell image, so the shift need not be undone. With a margin of
        // 6, an 80 x 40 cell gives a rectangle of 68 x 28 at the origin.
        p.translate(inner.topLeft());
        return QRect(QPoint(0, 0), inner.size());
    };

    sheet.add(sp.states(QStringLiteral("Icon button (custom complex 2)"), {40, 40},
                        [st, control](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                            Ilvex::GUI::IconButtonStyleOption o;
                            SheetPainter::prepare(o, s, w, r.adjusted(6, 6, -6, -6));
                            o.icon = sheetIcon(st);
                            // Checked and pressed are fields of this option in addition to the
                            // state bits, and both must tell the same story.
                            o.checked = s == CellState::Checked;
                            o.pressed = s == CellState::Pressed;
                            st->drawComplexControl(control(2), &o, &p, w);
                        }));

    // Dock items on each side of a main window, with and without margins
    // toward their neighbours.
    auto dockAreas = [st, control](QPainter& p, const QRect& r, CellState s, QWidget* w) {
        // The widgets live for this one drawing. The frame is declared before its children, so the
        // children go first and take themselves off it, and it never tries to delete them.
        QWidget frame;
        frame.resize(r.size());
        // The cell is divided into a left and a right third with top and bottom halves in the
        // middle. At 120 x 60 the third is 40 and the half 30: left is at (4, 4) with 32 x 52,
        // right begins at x = 84, bottom at (44, 34).
        const int third = r.width() / 3, half = r.height() / 2;
        QWidget left(&frame), right(&frame), top(&frame), bottom(&frame);
        left.setGeometry(4, 4, third - 8, r.height() - 8);
        // The one-pixel margin is on the side facing the middle; right and top do likewise towards
        // their neighbours, while the bottom widget keeps none.
        left.setContentsMargins(0, 0, 1, 0);
        right.setGeometry(r.width() - third + 4, 4, third - 8, r.height() - 8);
        right.setContentsMargins(1, 0, 0, 0);
        top.setGeometry(third + 4, 4, third - 8, half - 8);
        top.setContentsMargins(0, 0, 0, 1);
        bottom.setGeometry(third + 4, half + 4, third - 8, half - 8);
        // Layout items only refer to their widgets and do not own them. The option in turn holds
        // pointers to these items, so they must outlive the drawing call below.
        QWidgetItem leftItem(&left), rightItem(&right), topItem(&top), bottomItem(&bottom);
        Ilvex::GUI::MainWindowStyleOption o;
        SheetPainter::prepare(o, s, w, r);
        o.left = {&leftItem};
        o.right = {&rightItem};
        o.top = {&topItem};
        o.bottom = {&bottomItem};
        st->drawComplexControl(control(3), &o, &p, w);
    };
    sheet.add(sp.states(QStringLiteral("Dock areas (custom complex 3)"), {120, 60}, dockAreas));

    auto lineDock = [st, control, inset](int area, QMargins margins) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            Ilvex::GUI::LineDockStyleOption o;
            SheetPainter::prepare(o, s, w, inset(p, r, 6));
            o.area = area;
            o.margins = margins;
            // The values are those of Qt::Horizontal and Qt::Vertical. Top and bottom docks give
            // 1, all others 2, including the variant with area 0.
            o.orientation = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea ? 1 : 2;
            st->drawComplexControl(control(4), &o, &p, w);
        };
    };
    sheet.add(sp.variants(QStringLiteral("Line dock (custom complex 4)"), {80, 40},
                          {{QStringLiteral("left"), lineDock(Qt::LeftDockWidgetArea, {})},
                           {QStringLiteral("left, margins"), lineDock(Qt::LeftDockWidgetArea, {1, 0, 1, 0})},
                           {QStringLiteral("top"), lineDock(Qt::TopDockWidgetArea, {})},
                           {QStringLiteral("top, margins"), lineDock(Qt::TopDockWidgetArea, {0, 1, 0, 1})},
                           {QStringLiteral("no area"), lineDock(0, {1, 1, 1, 1})}}));

    sheet.add(sp.states(QStringLiteral("Floating dock (custom complex 5)"), {80, 40},
                        [st, control](QPainter& p, const QRect& r, CellState s, QWidget* w) {
                            QStyleOptionComplex o;
                            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
                            p.setBrush(Qt::NoBrush);
                            st->drawComplexControl(control(5), &o, &p, w);
                        }));

    auto panelGroup = [st, control, inset](int tabs, bool minimized, bool blinking) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            Ilvex::GUI::DockPanelGroupStyleOption o;
            SheetPainter::prepare(o, s, w, inset(p, r, 4));
            // The header is 24 pixels at scale 1 and 36 at 1.5, but at least 8, so that it can
            // still be seen at small scales.
            o.headerHeight = std::max(8, int(24 * scaleFactor()));
            o.tabCount = tabs;
            o.minimized = minimized;
            o.blinking = blinking;
            o.text = QStringLiteral("Layers");
            o.blinkColor = QColor(255, 170, 40);
            st->drawComplexControl(control(6), &o, &p, w);
        };
    };
    sheet.add(sp.variants(QStringLiteral("Dock panel group (custom complex 6)"), {140, 50},
                          {{QStringLiteral("one tab"), panelGroup(1, false, false)},
                           {QStringLiteral("two tabs"), panelGroup(2, false, false)},
                           {QStringLiteral("blinking"), panelGroup(1, false, true)},
                           {QStringLiteral("closed"), panelGroup(1, true, false)}}));

    // Two controls take the same option, so the number is a parameter: 7 is the full form and 8
    // the compact one.
    auto swatches = [st, control](int n) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            Ilvex::GUI::ColorSwatchesStyleOption o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            o.foreground = QBrush(QColor(200, 40, 40));
            o.background = QBrush(QColor(40, 90, 200));
            p.setPen(o.palette.color(QPalette::Dark));
            st->drawComplexControl(control(n), &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Colour swatches (custom complex 7)"), {60, 60}, swatches(7)));
    sheet.add(sp.states(QStringLiteral("Compact colour swatches (custom complex 8)"), {50, 50}, swatches(8)));

    // The colour-component slider reads its contents rectangle from the
    // widget: the host is the cell.
    auto colourSlider = [st, control](double at) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            Ilvex::GUI::ColorSliderStyleOption o;
            SheetPainter::prepare(o, s, w, r);
            const int half = std::max(3, int(6 * scaleFactor()));
            // The gradient starts and ends half a handle inside the cell, the same stretch over
            // which the handle's centre moves, so the handle stands on the colour of its value.
            QLinearGradient g(half, 0, r.width() - half, 0);
            g.setColorAt(0, Qt::black);
            g.setColorAt(1, QColor(255, 60, 60));
            o.handleHalfLength = half;
            // Counted from the left end of that stretch. With a width of 150 and half = 6 there
            // are 138 pixels to move in: 0.4 gives 55 and 1 gives 138.
            o.handlePosition = qRound(at * (r.width() - 2 * half));
            o.grooveBrush = QBrush(g);
            st->drawComplexControl(control(9), &o, &p, w);
        };
    };
    sheet.add(sp.variants(QStringLiteral("Colour slider (custom complex 9)"), {150, 30},
                          {{QStringLiteral("0"), colourSlider(0)},
                           {QStringLiteral("0.4"), colourSlider(0.4)},
                           {QStringLiteral("1"), colourSlider(1)},
                           {QStringLiteral("0.4, disabled"), colourSlider(0.4), QString(), CellState::Disabled}}));

    // The range slider: the middle and each handle hovered or pressed.
    enum Part { Middle, Left, Right };
    auto range = [st, control](Part part) {
        return [=](QPainter& p, const QRect& r, CellState s, QWidget* w) {
            DualSliderStyleOption o;
            SheetPainter::prepare(o, s, w, r.adjusted(4, 4, -4, -4));
            const double scale = scaleFactor();
            o.handleLength = std::max(6, int(10 * scale));
            // The two parts are worked out so that they add up to the whole even for odd lengths:
            // at scale 1.5 the handle is 15 long, split into 7 and 8.
            o.halfHandle = o.handleLength / 2;
            o.otherHalf = o.handleLength - o.halfHandle;
            // The range covers the middle half of the slider: a width of 142 puts the handles at
            // 35 and 106.
            o.leftPosition = o.rect.width() / 4;
            o.rightPosition = o.rect.width() * 3 / 4;
            o.verticalInset = int(scale);
            // Pressed counts as hovered too, as in the state bits. The flags below go to the one
            // part this row is about, so the other parts stay at rest.
            const bool hovered = s == CellState::Hovered || s == CellState::Pressed;
            const bool pressed = s == CellState::Pressed;
            o.anyHovered = part == Middle && hovered;
            o.anyActive = part == Middle && pressed;
            o.leftHovered = part == Left && hovered;
            o.leftActive = part == Left && pressed;
            o.rightHovered = part == Right && hovered;
            o.rightActive = part == Right && pressed;
            st->drawComplexControl(control(10), &o, &p, w);
        };
    };
    sheet.add(sp.states(QStringLiteral("Range slider (custom complex 10), middle"), {150, 30}, range(Middle)));
    sheet.add(sp.states(QStringLiteral("Range slider, left handle"), {150, 30}, range(Left)));
    sheet.add(sp.states(QStringLiteral("Range slider, right handle"), {150, 30}, range(Right)));
}

// The sheet style of one class, with the painter that draws its sheet.
template <class Base>
IlvexStyle* makeSheetStyle(double scale, std::unique_ptr<SheetPainter>& sp)
{
    // The style has no owner yet; the caller has to install it in the application, which then
    // deletes it when it is replaced. The painter is made here because it needs the concrete type
    // for the animation step.
    auto* style = new SheetStyleOf<Base>;
    sp = std::make_unique<SheetPainter>(style, scale);
    return style;
}

// The styles with a sheet, each drawn by its own class.
using SheetMaker = IlvexStyle* (*)(double, std::unique_ptr<SheetPainter>&);
// The names serve as file names and as headings, and main goes through this table both to list the
// outputs beforehand and to draw them. A style added here is thus checked and written without
// further changes.
const std::pair<const char*, SheetMaker> sheetStyles[] = {
    {"IlvexStyle", &makeSheetStyle<IlvexStyle>},
    {"DarkStyle", &makeSheetStyle<DarkStyle>},
    {"MidStyle", &makeSheetStyle<MidStyle>},
    {"ModernStyle", &makeSheetStyle<ModernStyle>},
    {"ModernGray", &makeSheetStyle<ModernGray>},
    {"ModernDarkShadow", &makeSheetStyle<ModernDarkShadow>},
    {"ModernLightShadow", &makeSheetStyle<ModernLightShadow>},
    {"ModernMidShadow", &makeSheetStyle<ModernMidShadow>},
};

QImage styleSheet(const QString& name, SheetMaker make, double scale)
{
    // The pixmap cache is shared by the whole application, so pictures kept by the previous style
    // or scale must not turn up in this one.
    QPixmapCache::clear();
    std::unique_ptr<SheetPainter> sp;
    IlvexStyle* style = make(scale, sp);
    // Scale, style and palette come before the sheet is made, because its colours, its font
    // measurements and the cells all read the application's current settings.
    style->setScaleFactor(scale);
    QApplication::setStyle(style);
    // The hosts, the cell backgrounds and the sheet take their colours from the application
    // palette, so the style's own palette is made the general one.
    QApplication::setPalette(style->standardPalette());

    // The column width is scaled like the cells, so the number of columns a cell takes is about
    // the same at every scale.
    StyleSheet sheet(QApplication::palette(), sp->px(160));
    sheet.heading(QStringLiteral("%1 at scale %2").arg(name).arg(scale));
    // The order of these calls is the order on the sheet. Each function adds its own heading and
    // draws its cells at once, while the layout waits for render().
    buttonRows(sheet, *sp);
    inputRows(sheet, *sp);
    scrollRows(sheet, *sp);
    complexRows(sheet, *sp);
    progressRows(sheet, *sp);
    tabRows(sheet, *sp);
    menuRows(sheet, *sp);
    barRows(sheet, *sp);
    frameRows(sheet, *sp);
    customRows(sheet, *sp);
    customComplexRows(sheet, *sp);
    return sheet.render();
}

// One window kept open while every style of the catalogue in turn is put
// into force for the application at the scale; a picture after each.
int switchStyles(const QString& outdir, double scale)
{
    // The offscreen screen is a small fixed one that caps every scale at
    // 1.0: let the requested scale through.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        setScreenMetricsOverride(ScreenMetrics{QSize(3840, 2160), 72.0});
    // One window is used for the whole run, so the pictures also show whether widgets that already
    // exist follow a change of style.
    const std::unique_ptr<QWidget> window = Gallery::makeGalleryWindow();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    for (const QString& name : styleNames()) {
        // Replaces the style of the running application, so no style object is kept here from one
        // round to the next.
        applyStyleAndScale(createStyle(name), scale);
        // The new minimum sizes may ask for more room.
        window->resize(window->size().expandedTo(window->minimumSizeHint()));
        // A new style causes posted layout and polish events; they must be handled before the
        // window is pictured.
        QApplication::processEvents();
        const QString file = outdir + QStringLiteral("/switch-") + name + QStringLiteral(".png");
        // The first picture that cannot be saved ends the run; those written before it stay.
        if (const QString error = saveToolImage(window->grab().toImage(), file); !error.isEmpty())
            return fail(error);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // The platform is chosen when the application object is made, so this has to come first.
    ToolApplication::useOffscreenPlatform();
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const ToolArgs args = parseToolArgs(arguments, {QStringLiteral("--scale")}, {QStringLiteral("--switch")});
    if (!args.error.isEmpty()) {
        // The full usage text is printed for an unknown option only; for other errors the message
        // itself is enough.
        if (args.unknownOption)
            usage(stderr);
        return fail(args.error);
    }
    if (args.files.size() != 1)
        return fail(QStringLiteral("one output folder is needed"));
    bool ok = false;
    // Without the option the text "1" is parsed like any other value, so there is one path for
    // both cases.
    const double scale = args.value(QStringLiteral("--scale"), QStringLiteral("1")).toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale <= 0.0 || scale > 8.0)
        return fail(QStringLiteral("--scale takes a number above 0 and at most 8"));
    const QString outdir = args.files.first();
    // Every picture of the run before the first is drawn.
    QStringList files;
    // The two modes write different files, so the list checked below must follow the same choice:
    // one picture per catalogue style, or the ten sheets.
    if (args.flags.contains(QStringLiteral("--switch"))) {
        for (const QString& name : styleNames())
            files << QStringLiteral("switch-") + name + QStringLiteral(".png");
    } else {
        files << QStringLiteral("resources.png") << QStringLiteral("IlvexOldStyle.png");
        for (const auto& entry : sheetStyles)
            files << QLatin1String(entry.first) + QStringLiteral(".png");
    }
    // Comes before the folder is made and before the slow drawing, so a run that would be refused
    // does no work.
    if (const QString refused = FolderOutputsRefusal(outdir, files); !refused.isEmpty())
        return fail(refused);
    if (const QString why = Ilvex::MakeFolders(outdir); !why.isEmpty())
        return fail(why);

    if (args.flags.contains(QStringLiteral("--switch")))
        return switchStyles(outdir, scale);

    // Collects all three parts and is rendered once below. The drawing functions change the
    // application's style as they go, but finished pictures on the sheet are not affected.
    Sheet sheet;
    drawIcons(sheet);
    drawFiles(sheet, scale);
    drawPalettes(sheet);
    if (const QString error = saveToolImage(sheet.render(), outdir + QStringLiteral("/resources.png"));
        !error.isEmpty())
        return fail(error);
    // Each sheet installs its own style and palette, so the order here does not matter to the
    // result. The first failure to save stops the loop.
    for (const auto& [name, make] : sheetStyles) {
        const QString file = outdir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
        if (const QString error = saveToolImage(styleSheet(QLatin1String(name), make, scale), file);
            !error.isEmpty())
            return fail(error);
    }
    // The last sheet's palette and style are still in force. Going back to Qt's default palette
    // and a neutral style keeps them out of the legacy picture, whose sliders take palette and
    // font from the application.
    QApplication::setPalette(QPalette());
    QApplication::setStyle(QStringLiteral("fusion"));
    if (const QString error = saveToolImage(legacySliders(), outdir + QStringLiteral("/IlvexOldStyle.png"));
        !error.isEmpty())
        return fail(error);
    return 0;
}
