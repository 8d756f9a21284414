/*
 * Builds sample windows from the program's widgets with fixed values and returns them as images. A
 * page function puts a window or dialog on the stack, fills it with widgets and hands it to
 * pictureOf, which scales, shows, lays out and grabs it; dialogs that run a modal loop of their
 * own go through pictureOfModal instead. Callers reach the page functions through the table that
 * pages() returns, and the pages share constant sample data but no changing state. Widgets are
 * mostly created without a parent and belong to the window once a layout takes them, so the
 * picture has to be taken before the page function returns. An application object must exist
 * before a page is called, since widgets, timers and event processing depend on it.
 */
#include "WidgetsGalleryPages.h"

#include "gui/FileOptionsDialog.h"
#include "gui/GrayMixer.h"
#include "gui/HueSaturationWidget.h"
#include "gui/RangeGradientSlider.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSpaceSliders.h"
#include "gui/ColorSwatch.h"
#include "gui/RecentColors.h"
#include "gui/IlvexMessageBox.h"
#include "gui/IlvexAngleParam.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexStyledPushBTab.h"
#include "gui/Param.h"
#include "gui/PopupDialog.h"
#include "gui/PopupSlider.h"
#include "gui/IlvexParam.h"
#include "gui/IlvexSlider.h"
#include "gui/IlvexSpinBox.h"
#include "gui/QuitQuestion.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/RoundedShadowdedDialog.h"
#include "gui/WarningDlg.h"
#include "gui/gradient/GradientBar.h"
#include "gui/gradient/GradientEdit.h"
#include "gui/gradient/GradientLibrary.h"
#include "gui/gradient/GradientLibraryFile.h"
#include "gui/SkinnedSlider.h"
#include "gui/WidgetHelpers.h"
#include "gui/history/HistoryComponent.h"
#include "gui/ColorDelegate.h"
#include "gui/histogram/HistogramImage.h"
#include "document/adjust/Histogram.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <string_view>
#include <functional>
#include <iterator>

using Ilvex::GUI::SkinnedSlider;

namespace WidgetsGallery {

// The order matters: scaling comes first so that the layout works with the final sizes, then the
// window is shown so that its widgets are polished, and only then is it measured and grabbed. The
// returned image holds its own pixels and stays valid after the window is destroyed.
QImage pictureOf(QWidget& window)
{
    // As when the scale changes while a window is open: sizes and margins
    // from the values they were given. The modern styles' polish does the
    // same again; kept values make that repetition harmless.
    Ilvex::Style::scaleWidgetNow(&window, true);
    // Must be set before show(): the window then counts as visible, with polish and layout done,
    // but is not put on the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // show() returns at once, unlike a dialog's exec(), so even a dialog passed in here does not
    // wait for an answer.
    window.show();
    // Layout requests posted while the window was polished and shown.
    QApplication::processEvents();
    // Qt sets WA_Resized when a window is given a size explicitly. A page that called resize()
    // keeps that size; the others are fitted to their size hint again, because polishing during
    // show() can change the hints.
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    // adjustSize() may post new resize and layout events; without this pass the grab could catch
    // children at their former places.
    QApplication::processEvents();
    return window.grab().toImage();
}

namespace {

// The label has no parent; the layout that the caller adds it to gives it one, and with that an
// owner.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    // A changed copy of the label's own font, so family and size stay those of the interface and
    // only the weight differs.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// ---------------------------------------------------------------------------
// Sliders: the program's slider over positions 0..100 and the skinned slider
// over a real range, each enabled and disabled.

struct SliderRow {
    // Without a real range the slider is an IlvexSlider moved to `position`;
    // with one (realMinimum < realMaximum) a SkinnedSlider over 0..1000 moved
    // to the real value `value`.
    int position;
    // Equal bounds such as 0.0 and 0.0 fail the test realMinimum < realMaximum and select the
    // plain slider, for which value is not read. With a real range it is position that is not
    // read, hence the 0 in those rows.
    double realMinimum;
    double realMaximum;
    double value;
};

// The first four rows put the plain slider at its start, at 30, in the middle and at its end. The
// other three are real ranges: two across zero, and one standing exactly on its maximum, 255 of
// 0..255.
const SliderRow kSliderRows[] = {
    {0, 0.0, 0.0, 0.0},   {30, 0.0, 0.0, 0.0},   {50, 0.0, 0.0, 0.0},   {100, 0.0, 0.0, 0.0},
    {0, -1.0, 1.0, -0.5}, {0, -1.0, 1.0, 0.75},  {0, 0.0, 255.0, 255.0},
};

// Slider width before scaling; polish scales it with the interface.
constexpr int kSliderWidth = 180;

// Gives a new slider on each call, because slidersPage needs two per row and a widget can sit in
// one layout cell only. The caller's layout becomes the owner.
SkinnedSlider* makeSlider(const SliderRow& row)
{
    SkinnedSlider* slider = nullptr;
    // In both branches the range is set before the value, since a Qt slider clamps a value to the
    // range in force: a position of 100 set first could be cut to a smaller default maximum.
    if (row.realMinimum < row.realMaximum) {
        slider = new SkinnedSlider;
        slider->setRange(0, 1000);
        slider->realMinimum = row.realMinimum;
        slider->realMaximum = row.realMaximum;
        // Comes after the integer range and both real bounds, so that the real value is set
        // against the final scale and not against the defaults.
        slider->setDoubleValue(row.value);
    } else {
        slider = new IlvexSlider;
        slider->setRange(0, 100);
        slider->setValue(row.position);
    }
    slider->setOrientation(Qt::Horizontal);
    // The unscaled width; pictureOf scales it later together with the rest of the window, so it
    // must not be scaled here as well.
    slider->setFixedWidth(kSliderWidth);
    return slider;
}

// Reads the numbers back from the slider instead of the SliderRow, so the caption shows what the
// slider really holds after clamping and rounding.
QString sliderCaption(const SkinnedSlider& slider)
{
    // The more special type has to be tested first: an IlvexSlider is a SkinnedSlider too, and
    // would otherwise be captioned with real bounds that makeSlider never set for it.
    if (qobject_cast<const IlvexSlider*>(&slider))
        return QStringLiteral("IlvexSlider %1 of %2..%3")
            .arg(slider.value())
            .arg(slider.minimum())
            .arg(slider.maximum());
    // The real value is followed by the integer position on 0..1000 that the slider keeps for it,
    // so the mapping between the two can be read from the picture.
    return QStringLiteral("SkinnedSlider %1 of %2..%3 (position %4)")
        .arg(slider.doubleValue())
        .arg(slider.realMinimum)
        .arg(slider.realMaximum)
        .arg(slider.value());
}

QImage slidersPage()
{
    // Lives on the stack and owns the widgets added through its layout, so they are deleted on
    // return, after pictureOf has made the image.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sliders"));
    auto* grid = new QGridLayout(&window);
    grid->addWidget(heading(QStringLiteral("Slider")), 0, 0);
    grid->addWidget(heading(QStringLiteral("Enabled")), 0, 1);
    grid->addWidget(heading(QStringLiteral("Disabled")), 0, 2);
    // Grid row 0 holds the headings, so the samples start in row 1.
    int line = 1;
    for (const SliderRow& row : kSliderRows) {
        // Two separate sliders from the same row: enabled or disabled is a state of the whole
        // widget, so one slider cannot show both.
        SkinnedSlider* enabled = makeSlider(row);
        SkinnedSlider* disabled = makeSlider(row);
        disabled->setEnabled(false);
        grid->addWidget(new QLabel(sliderCaption(*enabled)), line, 0);
        grid->addWidget(enabled, line, 1);
        grid->addWidget(disabled, line, 2);
        ++line;
    }
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// Message box: a question with Yes and No, shown without a modal loop.

QImage messageBoxPage()
{
    IlvexMessageBox box(4, QStringLiteral("Refine edge"),
                        QStringLiteral("Apply the refined edge to the whole mask?\nThe current mask is replaced."),
                        QDialogButtonBox::Yes | QDialogButtonBox::No);
    return pictureOf(box);
}

// ---------------------------------------------------------------------------
// Helpers: the interface font, the captions parameter rows make of their
// texts, and the soft shadow of frameless windows.

const char* const kCaptionSamples[] = {
    "Size (px)", "Radius, px", "A (b), c", "(px)", "Feather",
};

// One shadow to draw. size and radius are lengths at scale 1, while opacity is a fraction from 0
// to 1 that the swatch prints as a percentage.
struct ShadowSample {
    int size;
    int radius;
    double opacity;
};

const ShadowSample kShadowSamples[] = {
    {4, 6, 0.3}, {8, 6, 0.3}, {16, 6, 0.3}, {8, 0, 0.6}, {8, 12, 0.6},
};

// Rounded boxes in the base colour with their soft shadows, lengths scaled
// with the interface.
class ShadowSwatches : public QWidget {
public:
    // Distance from one swatch to the next at scale 1. A box starts 16 into its cell and is 76
    // wide, so it ends at 92 and the next begins at 126, which leaves 34 between them for both
    // shadows.
    static constexpr int kCell = 110;

    ShadowSwatches()
    {
        // Size at scale 1, here 5 x 110 = 550 by 96. pictureOf scales the widget and paintEvent
        // scales its lengths by the same factor, so the two have to stay in step. The width
        // follows the sample table when a row is added.
        setFixedSize(kCell * int(std::size(kShadowSamples)), 96);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double s = Ilvex::Style::scaleFactor();
        // Cuts to whole pixels instead of rounding, so the cells cannot outgrow the widget: at
        // factor 1.25 a cell is 137 and five take 685, below the 687.5 of the exact width.
        const auto scaled = [s](int v) { return int(std::trunc(v * s)); };
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        int x = 0;
        for (const ShadowSample& sample : kShadowSamples) {
            const QRect box(x + scaled(16), scaled(16), scaled(76), scaled(60));
            // Drawn before the box, whose fill then covers the middle and leaves the shadow
            // visible around the edges only.
            Ilvex::GUI::drawSoftShadow(&p, box, scaled(sample.size), scaled(sample.radius), sample.opacity);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(palette().color(QPalette::Midlight));
            p.setBrush(palette().color(QPalette::Base));
            // The half-pixel inset puts the one-pixel outline on pixel centres. At scale 1 the
            // first box spans 16 to 92, so its outline runs from 16.5 to 91.5 and stays sharp and
            // inside the box.
            p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), scaled(sample.radius), scaled(sample.radius));
            // Switched off again because the painter is shared by the whole loop; otherwise the
            // next sample's shadow would be drawn with a different setting from the first.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(palette().color(QPalette::Text));
            // The texts show the values at scale 1, not the scaled lengths used for drawing. In
            // the last line %3 is replaced and the lone % after it stays as a percent sign, so 0.3
            // reads "30 %".
            p.drawText(box, Qt::AlignCenter,
                       QStringLiteral("shadow %1\nradius %2\n%3 %")
                           .arg(sample.size)
                           .arg(sample.radius)
                           .arg(qRound(sample.opacity * 100)));
            x += scaled(kCell);
        }
    }
};

QImage helpersPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Helpers"));
    auto* column = new QVBoxLayout(&window);

    column->addWidget(heading(QStringLiteral("Interface font")));
    QFont font = getRobotoFont();
    // Taken through QFontInfo, which reports the size in use: QFont::pixelSize() gives -1 for a
    // font set in points, and setPixelSize() needs a size above zero.
    font.setPixelSize(QFontInfo(QApplication::font()).pixelSize());
    auto* sample = new QLabel(QStringLiteral("%1: Feather 12 px, Radius 3.5, Strength 80 %").arg(font.family()));
    sample->setFont(font);
    column->addWidget(sample);

    column->addWidget(heading(QStringLiteral("Captions")));
    auto* captions = new QGridLayout;
    int line = 0;
    for (const char* text : kCaptionSamples) {
        const QString source = QString::fromUtf8(text);
        // The quotation marks show where a text begins and ends, so a blank left over at the end
        // or an empty result can be seen in the picture.
        captions->addWidget(new QLabel(QStringLiteral("\u201c%1\u201d").arg(source)), line, 0);
        captions->addWidget(new QLabel(QStringLiteral("\u2192")), line, 1);
        captions->addWidget(new QLabel(QStringLiteral("\u201c%1\u201d").arg(Ilvex::GUI::stripCaptionSuffix(source))),
                            line, 2);
        ++line;
    }
    // Column 3 holds nothing and takes the spare width, which keeps the source, the arrow and the
    // result close together on the left.
    captions->setColumnStretch(3, 1);
    column->addLayout(captions);

    column->addWidget(heading(QStringLiteral("Soft shadow")));
    column->addWidget(new ShadowSwatches);
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// Spin boxes: integer and real, with a suffix, with the popup arrow, disabled.

QImage spinBoxesPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Spin boxes"));
    auto* grid = new QGridLayout(&window);
    grid->addWidget(heading(QStringLiteral("Spin box")), 0, 0);
    grid->addWidget(heading(QStringLiteral("Enabled")), 0, 1);
    grid->addWidget(heading(QStringLiteral("Disabled")), 0, 2);
    // The range is set before the value because a spin box clamps to the range in force: a plain
    // QSpinBox stops at 99, which would cut 125.
    const auto integerBox = [](bool popup, const QString& suffix) {
        auto* box = new IlvexSpinBox;
        box->spinBox()->setRange(0, 500);
        box->spinBox()->setSuffix(suffix);
        box->setValue(125);
        box->setPopupArrow(popup);
        return box;
    };
    // Decimals come first, as a QDoubleSpinBox rounds its bounds and its value to them; 3.75 needs
    // both places.
    const auto realBox = [](bool popup) {
        auto* box = new IlvexSpinBoxDbl;
        box->spinBox()->setDecimals(2);
        box->spinBox()->setRange(-10.0, 10.0);
        box->setValue(3.75);
        box->setPopupArrow(popup);
        return box;
    };
    // A caption with a factory instead of a finished widget, because the loop below needs two
    // equal boxes per row. The lambdas hold references to integerBox and realBox, so rows must not
    // outlive this function.
    struct Row {
        const char* caption;
        std::function<QWidget*()> make;
    };
    const Row rows[] = {
        {"Integer", [&] { return integerBox(false, QString()); }},
        {"Integer, suffix", [&] { return integerBox(false, QStringLiteral(" px")); }},
        {"Integer, popup arrow", [&] { return integerBox(true, QStringLiteral(" %")); }},
        {"Real", [&] { return realBox(false); }},
        {"Real, popup arrow", [&] { return realBox(true); }},
    };
    int line = 1;
    for (const Row& row : rows) {
        // The factory runs here for the disabled box and again below for the enabled one;
        // disabling the first therefore leaves the second untouched.
        QWidget* disabled = row.make();
        disabled->setEnabled(false);
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption)), line, 0);
        grid->addWidget(row.make(), line, 1);
        grid->addWidget(disabled, line, 2);
        ++line;
    }
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// Parameter rows: caption, spin box and slider of the integer, real and power
// rows.

QImage parameterRowsPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Parameter rows"));
    auto* column = new QVBoxLayout(&window);

    auto* radius = new IlvexParam;
    radius->setText(QStringLiteral("Radius"));
    radius->setRange(0, 100);
    radius->setSteps(5);
    radius->setIntValue(35);
    column->addWidget(radius);

    auto* feather = new IlvexParamDouble;
    feather->setText(QStringLiteral("Feather"));
    feather->setRealRange(2, 0.0, 10.0);
    // The slider's positions are the row's resolution: 0.01 over 0..10.
    feather->setRange(0, 1000);
    // Set after the real range and the slider range, so that neither clamps it. With 0.01 per
    // position, 2.5 falls exactly on position 250.
    feather->setDoubleValue(2.5);
    column->addWidget(feather);

    auto* size = new PowerParam;
    size->setText(QStringLiteral("Brush size"));
    size->setRange(1, 1000, 100);
    size->setValue(150);
    column->addWidget(size);

    auto* quiet = new IlvexParam;
    quiet->setText(QStringLiteral("Disabled"));
    quiet->setRange(0, 100);
    quiet->setIntValue(70);
    // Disables the whole row, so caption, spin box and slider are all pictured in their disabled
    // look.
    quiet->setEnabled(false);
    column->addWidget(quiet);
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// Dialogs: the rounded shadowed dialog with all three title buttons, the
// warning dialog and the quit question (both modal: pictured from inside
// their own event loop, then closed), and the frameless option dialog.

// A window size given at scale 1, in the interface scale in force.
QSize scaledSize(int width, int height)
{
    // Cuts to whole pixels as the paint functions do: 340 x 170 at factor 1.25 becomes 425 x 212.
    // Meant for lengths that are handed over already scaled, such as the image made in
    // histogramLabel.
    const double s = Ilvex::Style::scaleFactor();
    return QSize(int(std::trunc(width * s)), int(std::trunc(height * s)));
}

// Runs a modal dialog through `run` and pictures the modal window once it is
// up, then closes it with reject().
QImage pictureOfModal(const std::function<void()>& run)
{
    QImage picture;
    QTimer poll;
    poll.setInterval(10);
    // Capturing by reference is sound because the timer fires only while run() is executing, when
    // poll and picture still exist.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The dialog object is created inside run and not known here, so it is looked up as the
        // active modal widget. Ticks that come before it is visible return and leave the next try
        // to the following tick, 10 ms later.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before processEvents(), which could otherwise deliver another tick and enter
        // this function a second time while the first is still at work.
        poll.stop();
        // Lets pending layout and paint events finish, so the grab shows the completed dialog.
        QApplication::processEvents();
        picture = dialog->grab().toImage();
        // Ends the dialog's loop, so that run() returns. It must come after the grab, because the
        // dialog may be gone once its function has returned.
        dialog->reject();
    });
    poll.start();
    // Blocks until the timer function has closed the dialog; by then picture is filled.
    run();
    return picture;
}

QImage roundedDialogPage()
{
    Ilvex::GUI::RoundedShadowdedDialog dialog(
        nullptr, Ilvex::GUI::RoundedShadowdedDialog::MinimizeButton |
                     Ilvex::GUI::RoundedShadowdedDialog::MaximizeButton |
                     Ilvex::GUI::RoundedShadowdedDialog::CloseButton);
    dialog.setWindowTitle(QStringLiteral("Export mask"));
    auto* form = new QFormLayout;
    auto* width = new QSpinBox;
    // Needed before setValue(): a QSpinBox starts with a maximum of 99 and would turn 1920 into
    // 99.
    width->setRange(1, 10000);
    width->setValue(1920);
    form->addRow(QStringLiteral("Width"), width);
    auto* smooth = new QDoubleSpinBox;
    smooth->setValue(1.5);
    form->addRow(QStringLiteral("Smoothing"), smooth);
    form->addRow(new QCheckBox(QStringLiteral("Keep transparency")));
    dialog.setContentLayout(form);
    // An explicit size, so pictureOf does not shrink the dialog to its size hint.
    dialog.resize(scaledSize(320, 160));
    return pictureOf(dialog);
}

QImage warningPage()
{
    // The answer is ignored: closing by reject() is only the way out of the question, and nothing
    // is saved or replaced.
    return pictureOfModal([] {
        WarningDlg::askYesNoCancel(nullptr,
                                   QStringLiteral("The mask has unsaved changes. Keep them before the picture is "
                                                  "replaced by the new one?"),
                                   QStringLiteral("Replace picture"));
    });
}

QImage quitQuestionPage()
{
    // The file name is sample text for the question; no such file is opened here.
    return pictureOfModal([] { Ilvex::GUI::askSaveChanges(nullptr, QStringLiteral("coffee.png")); });
}

QImage optionsDialogPage()
{
    Ilvex::GUI::FileOptionsDialog dialog(nullptr, Ilvex::GUI::FileOptionsDialog::DefaultOptions |
                                                      Ilvex::GUI::FileOptionsDialog::Resizable |
                                                      Ilvex::GUI::FileOptionsDialog::MaximizeButton);
    dialog.setWindowTitle(QStringLiteral("Save options"));
    // The form is installed on the dialog itself here, whereas the rounded dialog receives its
    // form through setContentLayout(). addTitleMargin() is then given this same layout.
    auto* form = new QFormLayout(&dialog);
    Ilvex::GUI::FileOptionsDialog::addTitleMargin(form, 0x20);
    auto* quality = new IlvexParam;
    quality->setText(QStringLiteral("Quality"));
    quality->setRange(0, 100);
    quality->setIntValue(90);
    form->addRow(quality);
    form->addRow(new QCheckBox(QStringLiteral("Embed the colour profile")));
    dialog.resize(scaledSize(340, 170));
    return pictureOf(dialog);
}

// ---------------------------------------------------------------------------
// Roll-up bar and box: a bar expanded and collapsed on the left and at the
// top, and boxes expanded, collapsed and checked.

QWidget* rollupContent(const QString& caption)
{
    // Made anew for each bar and box, as a widget can have one parent only. It is returned without
    // a parent and handed straight to the RollupBar or RollupBox.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel(caption));
    auto* radius = new IlvexParam;
    radius->setText(QStringLiteral("Radius"));
    radius->setRange(0, 100);
    radius->setIntValue(40);
    column->addWidget(radius);
    return content;
}

QImage rollupPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Roll-up bar and box"));
    auto* grid = new QGridLayout(&window);
    grid->addWidget(heading(QStringLiteral("Bar, expanded")), 0, 0);
    grid->addWidget(heading(QStringLiteral("Bar, collapsed")), 0, 1);
    grid->addWidget(heading(QStringLiteral("Boxes")), 0, 2);
    // side is one of 1, 2, 4 and 8, passed to the bar as it is and also used as an index into
    // sideNames.
    struct BarCase {
        int side;
        bool expanded;
    };
    // Every side expanded and collapsed, and a bar without its own button.
    const BarCase bars[] = {{1, true}, {1, false}, {2, true}, {2, false}, {4, true},
                            {4, false}, {8, true}, {8, false}, {1, true}};
    // Indexed by the side value itself, so 4 gives "Top side" and 8 the last of the nine entries.
    // The empty texts fill the indexes that no bar uses; a new side value needs its text at that
    // place.
    const char* const sideNames[] = {"", "Left side", "Right side", "", "Top side", "", "", "", "Bottom side"};
    int index = 0;
    for (const BarCase& c : bars) {
        // The ninth bar repeats the first case, but is captioned "No button" and has its button
        // hidden.
        const bool last = index == int(std::size(bars)) - 1;
        auto* bar = new Ilvex::GUI::RollupBar(
            nullptr, c.side,
            rollupContent(last ? QStringLiteral("No button") : QString::fromLatin1(sideNames[c.side])));
        bar->setExpanded(c.expanded);
        if (last)
            bar->setButtonVisible(false);
        // Two bars to a grid row below the headings: index 5 goes to row 3, column 1, and index 8
        // to row 5, column 0. The entries of bars must keep alternating expanded and collapsed, or
        // they land under the wrong heading.
        grid->addWidget(bar, 1 + index / 2, index % 2, Qt::AlignTop | Qt::AlignLeft);
        ++index;
    }
    auto* boxes = new QVBoxLayout;
    struct BoxCase {
        const char* text;
        bool expanded;
        bool checked;
    };
    const BoxCase boxCases[] = {
        {"Edge", true, true}, {"Colour", false, false}, {"Feather", true, false}, {"Smooth", false, true}};
    for (const BoxCase& c : boxCases) {
        auto* box = new Ilvex::GUI::RollupBox;
        box->setText(QString::fromUtf8(c.text));
        box->setContent(rollupContent(QString::fromUtf8(c.text)), true);
        box->setChecked(c.checked);
        // Comes after setContent(), so the box already has its content when it is opened or
        // closed.
        box->doExpand(c.expanded, false);
        boxes->addWidget(box);
    }
    // Takes up the remaining height, so the boxes stay together at the top instead of spreading
    // over the column.
    boxes->addStretch(1);
    // Spans the five grid rows that nine bars fill two by two, rows 1 to 5. More bars need a
    // larger span.
    grid->addLayout(boxes, 1, 2, 5, 1);
    // Only the width of the scaled size is used, so the height of 0 has no effect.
    grid->setColumnMinimumWidth(2, scaledSize(240, 0).width());
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// History panel over a scripted workspace: a run of three equal states
// (expanded), the current position moved back so that later states are
// redo rows, a checkpoint and the history-brush marker.

QImage historyPage()
{
    using namespace Ilvex::Document;
    // Declared before the window and therefore destroyed after it, so the workspace outlives the
    // panel that shows it.
    WorkSpace ws(QThread::NormalPriority, false);
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = Ilvex::ISize(3000, 2000);
    doc->channelType = Ilvex::DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    DocumentList list;
    list.items.push_back({doc, QString()});
    ws.Open(list, QString(), false);
    // Adds one history step. Nothing in the document is altered; it is only detached between the
    // begin and the commit, and the name and icon are what tells the steps apart.
    const auto commit = [&ws](const char* name, const char* icon) {
        ws.BeginTransaction(QString::fromUtf8(name), QString::fromLatin1(icon), 0);
        ws.GetDocumentForWrite().detach();
        ws.CommitTransaction();
    };
    commit("Brush", "tools/history_brush");
    ws.CreateCheckpoint(ws.NextCheckpointName(), -1, false);
    // Three steps with the same name and icon, one after another, make the run that the panel
    // groups under one row.
    for (int i = 0; i < 3; ++i)
        commit("Levels", "components/redo");
    commit("Curves && Levels", "components/undo");
    commit("Blur", "components/undo");
    commit("Sharpen", "components/undo");
    // Reads entry 1 of the current node, so at least one step must have been committed before this
    // line.
    ws.SetHistoryBrushSource(ws.GetHistory().GetCurrentNode()->entries[1].document);
    // Back to the second member of the run: the rows after it are redo rows.
    ws.SetHistoryPosition(0, 4);

    QWidget window;
    window.setWindowTitle(QStringLiteral("History"));
    auto* column = new QVBoxLayout(&window);
    auto* panel = new Ilvex::GUI::HistoryComponent;
    panel->GetButton(3)->hide();
    column->addWidget(panel);
    // Connected only when the script is complete, so the panel is filled from the finished history
    // and position.
    panel->ConnectToWS(&ws);
    window.resize(scaledSize(260, 360));
    // Also shows and polishes the window, which the second grab below relies on. This first
    // picture is the result if the tree is not found by its name.
    QImage picture = pictureOf(window);
    // Expanding the run is the user's doing; the picture shows it open.
    if (auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("treeHistory"))) {
        // Rows with children are the grouped runs; single steps have none and are left alone.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->childCount() > 0)
                tree->topLevelItem(i)->setExpanded(true);
        // Opening rows changes the tree's layout; the events are handled before the window is
        // grabbed again.
        QApplication::processEvents();
        picture = window.grab().toImage();
    }
    // Detaches the panel while both it and the workspace still exist, before either is destroyed.
    panel->ConnectToWS(nullptr);
    return picture;
}

// ---------------------------------------------------------------------------
// Value widgets: scaled parameter rows (linear, power curve, real), a popup
// slider with its popup open below it, angle dials (full and half circle,
// disabled), range rows (plain and inverted with a gap) and a row of styled
// tabs. The popup is a window of its own; it is drawn into the picture at
// its place below the spin box.

QImage valuesPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Value widgets"));
    auto* grid = new QGridLayout(&window);
    // The next free grid row. The left cell of a pair uses row and the right one row++, so both
    // share a line: after the heading in row 0, Opacity and Size go to row 1 and Feather and the
    // popup slider to row 2.
    int row = 0;

    grid->addWidget(heading(QStringLiteral("Parameter rows")), row++, 0, 1, 2);
    auto* opacity = new Ilvex::GUI::Param;
    opacity->setText(QStringLiteral("Opacity"));
    opacity->setRange(0, 100);
    opacity->setSuffix(QStringLiteral("%"));
    opacity->setValue(37);
    grid->addWidget(opacity, row, 0);
    auto* size = new Ilvex::GUI::Param;
    size->setText(QStringLiteral("Size (middle 100)"));
    size->setNonLinearRange(0, 1000, 100);
    size->setSuffix(QStringLiteral("px"));
    size->setValue(237);
    grid->addWidget(size, row++, 1);
    auto* feather = new Ilvex::GUI::ParamDbl;
    feather->setText(QStringLiteral("Feather"));
    feather->setDecimals(2);
    feather->setRange(0.0, 1.5);
    feather->setValue(0.75);
    grid->addWidget(feather, row, 0);

    // Joins the label and the popup slider into one grid cell. Its margins are zero so that it
    // lines up with the parameter row beside it.
    auto* popupHolder = new QWidget;
    auto* popupRow = new QHBoxLayout(popupHolder);
    popupRow->setContentsMargins(0, 0, 0, 0);
    popupRow->addWidget(new QLabel(QStringLiteral("Tool size")));
    auto* popupSlider = new Ilvex::GUI::PopupSlider;
    popupSlider->setNonLinearRange(1, 500, 20);
    popupSlider->setValue(60);
    popupRow->addWidget(popupSlider);
    popupRow->addStretch(1);
    grid->addWidget(popupHolder, row++, 1);

    grid->addWidget(heading(QStringLiteral("Angles")), row++, 0, 1, 2);
    auto* angle = new IlvexAngleParam;
    angle->setText(QStringLiteral("Angle"));
    angle->setValue(135);
    grid->addWidget(angle, row, 0);
    auto* half = new IlvexAngleParam;
    half->setText(QStringLiteral("Half circle"));
    half->setHalfCircle(true);
    half->setValue(-30);
    grid->addWidget(half, row++, 1);
    auto* quietAngle = new IlvexAngleParam;
    quietAngle->setText(QStringLiteral("Disabled"));
    quietAngle->setValue(45);
    quietAngle->setEnabled(false);
    grid->addWidget(quietAngle, row++, 0);

    grid->addWidget(heading(QStringLiteral("Ranges")), row++, 0, 1, 2);
    auto* range = new IlvexDualParam;
    range->setTexts(QStringLiteral("Low"), QStringLiteral("High"), QStringLiteral("Tones"));
    range->setRange(0, 255);
    range->setGradientColors({Qt::black, Qt::white});
    range->setValues(40, 200);
    grid->addWidget(range, row, 0);
    auto* inverted = new IlvexDualParam;
    inverted->setTexts(QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Inverted, gap 10"));
    inverted->setRange(0, 100);
    // Gap and inversion are set before the values, so setValues() works under the final rules; 20
    // and 80 lie well over 10 apart.
    inverted->setMinGap(10);
    inverted->setMaxInverted(true);
    inverted->setValues(20, 80);
    grid->addWidget(inverted, row++, 1);

    grid->addWidget(heading(QStringLiteral("Tabs")), row++, 0, 1, 2);
    auto* tabs = new QWidget;
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    for (const char* text : {"Keep", "Drop", "Transition"}) {
        auto* tab = new IlvexStyledPushBTab;
        tab->setText(QString::fromLatin1(text));
        // string_view compares the characters; comparing the two char pointers would not reliably
        // find the tab. Only "Drop" ends up checked.
        tab->setChecked(std::string_view(text) == "Drop");
        tabRow->addWidget(tab);
    }
    tabRow->addStretch(1);
    grid->addWidget(tabs, row++, 0, 1, 2);
    grid->setColumnMinimumWidth(0, scaledSize(260, 0).width());
    grid->setColumnMinimumWidth(1, scaledSize(260, 0).width());

    // Taken first because the popup is placed relative to the spin box, which has its final
    // position only once the window has been shown and laid out.
    QImage picture = pictureOf(window);
    popupSlider->togglePopup();
    QApplication::processEvents();
    Ilvex::GUI::PopupDialog* popup = popupSlider->popup();
    // Without a visible popup the picture of the window alone is the result.
    if (!popup || !popup->isVisible())
        return picture;
    const QImage popupPicture = popup->grab().toImage();
    // The difference of two global positions gives the popup's corner in the window's coordinates.
    // It can be negative when the popup reaches out to the left or above.
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
    // Room below the window when the popup reaches past it.
    const QRect all = QRect(QPoint(0, 0), picture.size()).united(QRect(at, popupPicture.size()));
    // Example: a 540 x 400 window with a 200 x 40 popup at (300, 380) gives an image of 540 x 420.
    QImage composed(all.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners that neither picture covers would show
    // them.
    composed.fill(Qt::transparent);
    {
        // The popup is drawn last, so it lies over the window. Subtracting the top left corner of
        // all moves both into the image: with a popup at x = -10 the window is drawn at 10 and the
        // popup at 0. The block ends the painter before the image is returned.
        QPainter painter(&composed);
        painter.drawImage(-all.topLeft(), picture);
        painter.drawImage(at - all.topLeft(), popupPicture);
    }
    // Closes the popup again while its slider and the window still exist.
    popupSlider->togglePopup();
    return composed;
}

// ---------------------------------------------------------------------------
// Colour pickers: the gray mixer, the hue and saturation wheel and range
// gradient sliders (ordered, and paired with one pair on a point). Their
// minimum sizes are given at scale 1: the interface scaling scales them.

QImage colorPickersPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Colour pickers"));
    auto* grid = new QGridLayout(&window);

    grid->addWidget(heading(QStringLiteral("Gray mixer")), 0, 0);
    auto* mixer = new Ilvex::GUI::GrayMixer;
    mixer->setMinimumSize(140, 120);
    mixer->setValues({1.2f, -0.8f, 0.5f, 2.0f, 0.0f, 2.6f});
    grid->addWidget(mixer, 1, 0);

    grid->addWidget(heading(QStringLiteral("Hue and saturation")), 0, 1);
    auto* wheel = new Ilvex::GUI::HueSaturationWidget;
    wheel->setMinimumSize(120, 120);
    wheel->setValue({0.58f, 0.7f});
    grid->addWidget(wheel, 1, 1);

    grid->addWidget(heading(QStringLiteral("Range gradient sliders")), 2, 0, 1, 2);
    auto* ordered = new Ilvex::GUI::RangeGradientSlider;
    ordered->setMinimumSize(260, 22);
    ordered->setPositions({0.1f, 0.45f, 0.8f});
    ordered->setStopColors(1, QColor(255, 160, 0), Qt::black);
    ordered->setBarColors(QColor(20, 40, 120), QColor(250, 220, 120));
    grid->addWidget(ordered, 3, 0, 1, 2);
    auto* paired = new Ilvex::GUI::RangeGradientSlider;
    paired->setMinimumSize(260, 22);
    // Set before the positions, so that the four numbers are taken as pairs: 0.15 and 0.15 make
    // the pair that stands on a point, 0.6 and 0.9 the one with a width.
    paired->setPaired(true);
    paired->setPositions({0.15f, 0.15f, 0.6f, 0.9f});
    grid->addWidget(paired, 4, 0, 1, 2);

    grid->addWidget(heading(QStringLiteral("Colour spectrum palette")), 5, 0, 1, 2);
    auto* spectrum = new Ilvex::GUI::ColorPalette;
    spectrum->setMinimumSize(185, 53);
    grid->addWidget(spectrum, 6, 0, 1, 2);
    grid->addWidget(heading(QStringLiteral("Recent colours (one emptied)")), 7, 0, 1, 2);
    auto* recent = new Ilvex::GUI::RecentColors;
    recent->build(14);
    for (const QColor& c : {QColor(0, 0, 0), QColor(40, 16, 96), QColor(200, 40, 80), QColor(252, 140, 36),
                            QColor(255, 236, 150), QColor(20, 160, 120)})
        recent->PushColor(Ilvex::DataStorage::ColorExchange(c));
    // Done after the last PushColor(), so no later colour can fill the emptied swatch again.
    recent->swatches()[2]->clear();
    grid->addWidget(recent, 8, 0, 1, 2);

    // One orange in each colour space of the colour-space sliders.
    const int spaces[] = {Ilvex::ColorSpace_Gray, Ilvex::ColorSpace_RGB, Ilvex::ColorSpace_CMYK,
                          Ilvex::ColorSpace_LAB};
    // Runs parallel to spaces: the same index must name the same colour space.
    const char* spaceNames[] = {"Gray", "RGB", "CMYK", "Lab"};
    // Fills two columns, with a heading row above each slider row: i = 0 uses rows 9 and 10 in
    // column 0, i = 3 rows 11 and 12 in column 1.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(heading(QStringLiteral("Colour-space sliders: %1").arg(QLatin1String(spaceNames[i]))),
                        9 + (i / 2) * 2, i % 2);
        auto* sliders = new Ilvex::GUI::ColorSpaceSliders;
        sliders->setMinimumWidth(200);
        // Chosen before the colour, so the same orange is then shown in the components of this
        // space.
        sliders->setColorSpace(spaces[i]);
        sliders->setColor(Ilvex::DataStorage::ColorExchange(QColor(240, 140, 30)));
        grid->addWidget(sliders, 10 + (i / 2) * 2, i % 2);
    }
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// Gradients: bars of a few gradients (smooth, linear, translucent, a stop
// with its colour off) enabled and disabled, and the gradient library panel
// holding them.

Ilvex::Document::GradientPoint gradientStop(float position, QColor colour, int opacity = 100, bool colourOn = true)
{
    // position runs from 0 at the start of the gradient to 1 at its end, and opacity is a
    // percentage. The defaults give an opaque stop with its colour on.
    Ilvex::Document::GradientPoint p;
    p.position = position;
    p.color = Ilvex::DataStorage::ColorExchange(colour);
    p.opacity = opacity;
    p.colorEnabled = colourOn;
    return p;
}

std::vector<Ilvex::GUI::GradientLibraryFileEntry> sampleGradients()
{
    // The order matters to gradientsPage, which takes entry 1 for the editor and that entry's
    // second stop for the stop panel.
    std::vector<Ilvex::GUI::GradientLibraryFileEntry> samples(4);
    // Only the name is set; the gradient stays as a new entry is constructed.
    samples[0].name = QStringLiteral("Black, White");
    samples[1].name = QStringLiteral("Sunset, linear");
    samples[1].gradient.smooth = 0;
    samples[1].gradient.points = {gradientStop(0.0f, QColor(40, 16, 96)), gradientStop(0.35f, QColor(200, 40, 80)),
                                  gradientStop(0.7f, QColor(252, 140, 36)), gradientStop(1.0f, QColor(255, 236, 150))};
    samples[2].name = QStringLiteral("Red to transparent");
    // Both stops are red and only the opacity falls from 100 to 0, so the colour does not shift
    // towards another one while it fades.
    samples[2].gradient.points = {gradientStop(0.0f, Qt::red), gradientStop(1.0f, Qt::red, 0)};
    samples[3].name = QStringLiteral("Middle colour off, opacity 30");
    // The middle stop has its colour switched off but still carries an opacity of 30, between two
    // opaque ends.
    samples[3].gradient.points = {gradientStop(0.0f, Qt::blue), gradientStop(0.5f, Qt::green, 30, false),
                                  gradientStop(1.0f, Qt::yellow)};
    return samples;
}

// Each gradient's bar, enabled beside disabled, under its name.
class GradientBars : public QWidget {
public:
    // Lengths at scale 1. A row of 48 is split into 24 for the name and 24 for the bar below it.
    static constexpr int kBarWidth = 256;
    static constexpr int kBarHeight = 24;
    static constexpr int kRow = 48;

    // Takes its own copy of the entries. The body must read gradients_, since the parameter has
    // been moved from by then.
    explicit GradientBars(std::vector<Ilvex::GUI::GradientLibraryFileEntry> gradients)
        : gradients_(std::move(gradients))
    {
        // The width of 560 holds a margin of 8, a bar of 256, a gap of 24 and the second bar,
        // which ends at 544. Four entries give a height of 200; an empty list still gets the
        // height of one row, 56, so the widget never shrinks to almost nothing.
        setFixedSize(2 * kBarWidth + 48, std::max(1, int(gradients_.size())) * kRow + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double s = Ilvex::Style::scaleFactor();
        const auto scaled = [s](int v) { return int(std::trunc(v * s)); };
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        int y = scaled(4);
        for (const auto& entry : gradients_) {
            p.setPen(palette().color(QPalette::WindowText));
            // The name is aligned to the bottom of its strip and so sits just above its bar. The 2
            // pixels taken off here, and the 4 off the bar's height below, are device pixels that
            // do not grow with the scale.
            p.drawText(QRect(scaled(8), y, width(), scaled(kRow - kBarHeight) - 2), Qt::AlignLeft | Qt::AlignBottom,
                       entry.name);
            const int top = y + scaled(kRow - kBarHeight);
            for (int column = 0; column < 2; ++column) {
                // At scale 1 the left bar starts at 8 and the right one at 8 + 256 + 24 = 288. The
                // whole offset is scaled at once, which cuts off less than a pixel in total.
                const QRect bar(scaled(8 + column * (kBarWidth + 24)), top, scaled(kBarWidth), scaled(kBarHeight) - 4);
                // The last argument is the enabled state: column 0 is drawn enabled, column 1
                // disabled, although the widget itself stays enabled.
                Ilvex::GUI::drawGradientBar(&p, this, entry.gradient, bar, column == 0);
            }
            y += scaled(kRow);
        }
    }

private:
    std::vector<Ilvex::GUI::GradientLibraryFileEntry> gradients_;
};

QImage gradientsPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Gradients"));
    auto* column = new QVBoxLayout(&window);
    const auto samples = sampleGradients();
    column->addWidget(heading(QStringLiteral("Gradient bars, enabled and disabled")));
    column->addWidget(new GradientBars(samples));
    column->addWidget(heading(QStringLiteral("Gradient library")));
    auto* library = new Ilvex::GUI::GradientLibrary;
    // The samples stored as the user's entries (the settings of this run
    // live in a temporary folder).
    for (const auto& entry : samples) {
        // Entries are added the way a user does it: choose the gradient, type the name, press the
        // button. click() calls its handlers directly, so the entry has been dealt with before the
        // next round. Both object names must exist in the library panel, because findChild() gives
        // null for an unknown one and the result is used at once.
        library->selectGradient(entry.gradient);
        library->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(entry.name);
        library->findChild<QToolButton*>(QStringLiteral("btnNew"))->click();
    }
    library->setFixedSize(scaledSize(320, 200));
    column->addWidget(library);
    column->addWidget(heading(QStringLiteral("Gradient editor and its stop panel")));
    auto* editor = new Ilvex::GUI::GradientEdit;
    editor->setGradient(samples[1].gradient);
    editor->setFixedSize(scaledSize(320, 28));
    column->addWidget(editor);
    // The panel as the editor's popup holds it, showing the second stop.
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(3, 3, 7, 7);
    auto* stopPanel = new Ilvex::GUI::GradientContextUI;
    holderLayout->addWidget(stopPanel);
    // The stop at 0.35 of "Sunset, linear". point is a plain field, so assigning it changes
    // nothing on the panel until updateControls() is called.
    stopPanel->point = samples[1].gradient.points[1];
    stopPanel->updateControls();
    column->addWidget(holder, 0, Qt::AlignLeft);
    return pictureOf(window);
}

// ---------------------------------------------------------------------------
// Histogram: a colour list through the colour item delegate (the first
// swatch selected) and histogram images of made-up counts: the red,
// green and blue channels overlaid, cyan, magenta, yellow and black
// overlaid, the red channel alone and the overlay uncoloured.

std::vector<Ilvex::Document::Histogram> galleryHistograms()
{
    std::vector<Ilvex::Document::Histogram> set;
    // The bin on which each channel's hump is centred; the number of entries must match the loop
    // below.
    const double centres[7] = {80, 128, 176, 70, 120, 170, 215};
    for (int c = 0; c < 7; ++c) {
        Ilvex::Document::Histogram h;
        // Counts on from red, so the channel numbers have to follow one another in the same order
        // as centres.
        h.SetChannelId(Ilvex::ChannelId_Red + c);
        h.bins.resize(256);
        for (int i = 0; i < 256; ++i) {
            const double u = (i - centres[c]) / 36.0;
            // A bell curve up to 900 plus a ripple between 0 and 80, so no count is negative. For
            // channel 0 at bin 80, u is 0 and the sum is 900 + 3.8, stored as 903. Adding c shifts
            // the ripple, so the channels do not move in step.
            h.bins[std::size_t(i)] = std::int32_t(900 * std::exp(-u * u) + 40 * (1 + std::sin(i * 0.3 + c)));
        }
        set.push_back(std::move(h));
    }
    return set;
}

QLabel* histogramLabel(const std::vector<Ilvex::Document::Histogram>& set, int channel, bool colored)
{
    // Scaled here by hand, since the pixels of an image are not touched by the widget scaling. At
    // scale 1 there is one column for each of the 256 bins.
    QImage image(scaledSize(256, 80), QImage::Format_ARGB32);
    Ilvex::GUI::drawHistogramImage(image, set, channel, colored, QColor(38, 38, 38), QColor(200, 200, 200));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    return label;
}

QImage histogramPage()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Histogram"));
    auto* grid = new QGridLayout(&window);

    grid->addWidget(heading(QStringLiteral("Colour item delegate")), 0, 0);
    auto* list = new QListWidget;
    // The list is given as parent because setItemDelegate() does not take ownership.
    auto* delegate = new Ilvex::GUI::ColorDelegate(list);
    list->setItemDelegate(delegate);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(scaledSize(24, 24));
    list->setGridSize(scaledSize(30, 30));
    for (const QColor& c : {QColor(Qt::red), QColor(255, 160, 0), QColor(Qt::yellow), QColor(40, 180, 60),
                            QColor(0, 120, 220), QColor(120, 40, 200), QColor(0, 0, 0, 96), QColor(Qt::white)}) {
        // Passing the list to the constructor already inserts the item, so no addItem() follows.
        auto* item = new QListWidgetItem(c.name(), list);
        // The colour travels as item data. The text cannot stand in for it: name() leaves out the
        // alpha, so the translucent black reads "#000000" while its alpha of 96 survives only
        // here.
        item->setData(Qt::DecorationRole, c);
    }
    // Has to follow the loop, since item(0) is null while the list is empty.
    list->item(0)->setSelected(true);
    list->setFixedSize(256, 80); // widget sizes are scaled with the interface
    grid->addWidget(list, 1, 0);

    const auto set = galleryHistograms();
    const int all = Ilvex::GUI::kAllHistogramChannels;
    // Splits the seven curves by position, the first three to rgb and the other four to cmyk, and
    // so depends on the order in galleryHistograms.
    const std::vector<Ilvex::Document::Histogram> rgb(set.begin(), set.begin() + 3);
    const std::vector<Ilvex::Document::Histogram> cmyk(set.begin() + 3, set.end());
    grid->addWidget(heading(QStringLiteral("Red, green, blue")), 0, 1);
    grid->addWidget(histogramLabel(rgb, all, true), 1, 1);
    grid->addWidget(heading(QStringLiteral("Cyan, magenta, yellow, black")), 2, 0);
    grid->addWidget(histogramLabel(cmyk, all, true), 3, 0, Qt::AlignTop);
    grid->addWidget(heading(QStringLiteral("Red alone; overlay uncoloured")), 2, 1);
    auto* pair = new QVBoxLayout;
    // A single channel is picked by its channel number, not by its place in the vector.
    pair->addWidget(histogramLabel(rgb, Ilvex::ChannelId_Red, true));
    pair->addWidget(histogramLabel(rgb, all, false));
    grid->addLayout(pair, 3, 1);
    return pictureOf(window);
}

// Each page's file and the function that pictures it; a new page is one
// function above and one line here.
const Page kPages[] = {
    {"sliders", slidersPage},
    {"messagebox", messageBoxPage},
    {"helpers", helpersPage},
    {"spinboxes", spinBoxesPage},
    {"paramrows", parameterRowsPage},
    {"rounded-dialog", roundedDialogPage},
    {"warning", warningPage},
    {"quit-question", quitQuestionPage},
    {"options-dialog", optionsDialogPage},
    {"rollup", rollupPage},
    {"history", historyPage},
    {"color-pickers", colorPickersPage},
    {"gradients", gradientsPage},
    {"values", valuesPage},
    {"histogram", histogramPage},
};

} // namespace

// The span refers to the constant table, which exists for the whole run, so callers may keep it.
// It is the only way from outside to the page functions, which are local to this source.
std::span<const Page> pages()
{
    return kPages;
}

// Pictures entries supplied by the caller with the same bars as the gradients page. The entries
// are copied into the widget, and an empty vector gives a window with one blank row.
QImage gradientLibraryPicture(const std::vector<Ilvex::GUI::GradientLibraryFileEntry>& gradients)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Gradient library file"));
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new GradientBars(gradients));
    return pictureOf(window);
}

} // namespace WidgetsGallery
