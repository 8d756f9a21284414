#include "gui/CommonTexts.h"
#include "kernel/ProductInfo.h"
#include "style/StyleCatalogue.h"
#include "style/StyleTestApp.h"
#include "style/icons/StyleIcons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <string>
#include <utility>

using namespace Ilvex;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_commontexts_test"));

struct KindCase {
    int kind;
    const char* toolTip;   // source text; "%1" stands for the product name
    const char* statusTip; // source text
};

// Every kind the function knows, both ends of the range and two unknown
// kinds above it, in the untranslated form.
const KindCase kSourceTexts[] = {
    {0, "", ""},
    {1, "Load image from file", "LoadImage_HINT"},
    {2, "Save result image into file", "SaveImage_HINT"},
    {3, "Print result image on printer", "Print_HINT"},
    {4, "Help", "Help_HINT"},
    {5, "About the program", "Info_HINT"},
    {6, "Apply the result to the image", "Apply_HINT"},
    {7, "Preferences", "BTN_OPTION_HINT"},
    {8, "Run", "Run_HINT"},
    {9, "Cancel the result", "Cancel_HINT"},
    {10, "Undo", "BTN_UNDO_HINT"},
    {11, "Redo", "BTN_REDO_HINT"},
    {12, "%1 home page...", ""},
    {13, "Batch processing", "BTN_BATCH_HINT"},
    {14, "Share", "BTN_SHARE_HINT"},
    {15, "", ""},
    {-1, "", ""},
    {1000, "", ""},
};

QString withProduct(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("%1"), GetProductName());
}

QString richTip(const char* title, const char* body)
{
    return QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>%2")
        .arg(QString::fromUtf8(title), QString::fromUtf8(body));
}

// A button that carries texts of an earlier call, so that a kind that leaves
// a text alone instead of clearing it shows.
void fillWithStaleTexts(QToolButton& button)
{
    button.setText(QStringLiteral("stale text"));
    button.setToolTip(QStringLiteral("stale tip"));
    button.setStatusTip(QStringLiteral("stale status"));
}

class CommonTexts : public ::testing::Test {
protected:
    void TearDown() override { StyleTest::application().switchLanguage(QStringLiteral("en")); }
};

// In German every kind with texts gets German wordings: neither the source
// text nor the hint key shows, the status tip is the rich hint headed by the
// tip, and the kinds without texts stay empty.
TEST_F(CommonTexts, GermanWordingsByKind)
{
    StyleTest::application().switchLanguage(QStringLiteral("de"));
    QToolButton button;
    for (const KindCase& c : kSourceTexts) {
        fillWithStaleTexts(button);
        GUI::setCommonButtonTexts(&button, c.kind);
        EXPECT_TRUE(button.text().isEmpty()) << "kind " << c.kind;
        if (*c.toolTip == 0) {
            EXPECT_TRUE(button.toolTip().isEmpty()) << "kind " << c.kind;
        } else {
            EXPECT_FALSE(button.toolTip().isEmpty()) << "kind " << c.kind;
            EXPECT_NE(button.toolTip(), withProduct(c.toolTip)) << "kind " << c.kind;
        }
        if (*c.statusTip == 0) {
            EXPECT_TRUE(button.statusTip().isEmpty()) << "kind " << c.kind;
        } else {
            EXPECT_NE(button.statusTip(), QString::fromUtf8(c.statusTip)) << "kind " << c.kind;
            EXPECT_TRUE(button.statusTip().startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>")))
                << "kind " << c.kind;
        }
    }
    const std::pair<int, const char*> pinned[] = {{1, "Bild öffnen"}, {3, "Drucken"}, {4, "Hilfe"}};
    for (const auto& [kind, tip] : pinned) {
        GUI::setCommonButtonTexts(&button, kind);
        EXPECT_EQ(button.toolTip(), QString::fromUtf8(tip)) << "kind " << kind;
    }
}

struct EnglishCase {
    int kind;
    const char* toolTip;
    const char* title; // null: no status tip
    const char* body;
};

const EnglishCase kEnglishTexts[] = {
    {1, "Open Image", "Open Image",
     "The button opens an image for processing. Right mouse click on this button displays the list of recent "
     "files.<br>You can also drag the  image into the workspace of the program."},
    {2, "Save Image As", "Save Image As",
     "The button opens the <b>Save As</b> dialog to save the processed image."},
    {3, "Print", "Print", "The button opens the <b>Print</b> dialog."},
    {4, "Help", "Help",
     "The Help files are copied to your computer during the installation of the program.<br>Press this button to "
     "open the help files of the program. The hot key is <b>F1</b>."},
    {6, "Apply", "Apply", "The button applies the result to the image and closes the plugin."},
    {7, "Preferences", "Preferences",
     "The button opens the <b>Preferences</b> dialog box for changing the program's options."},
    {8, "Run", "Run ",
     "The button starts image processing with the current settings. <br>When you change other parameters, you "
     "have to press the button  to have the image processed once again with the new settings."},
    {9, "Cancel", "Cancel", "Click the button to close the plugin without saving the changes."},
    {10, "Undo", "Undo",
     "Use the button to cancel the last operation. It is possible to cancel several operations in a row."},
    {11, "Redo", "Redo",
     "Use the button to return the last cancelled operation. It is possible to return several operations in a "
     "row."},
    {12, "Go to %1 Home Page", nullptr, nullptr},
    {13, "Batch Processing", "Batch Processing",
     "The button opens the <b>Batch Processing</b> dialog to automatically process a series of images."},
    {14, "Share", "Share", "The button lets posting pictures from the program to the social networks."},
};

TEST_F(CommonTexts, EnglishWordingsAreRichTextTips)
{
    StyleTest::application().switchLanguage(QStringLiteral("en"));
    QToolButton button;
    for (const EnglishCase& c : kEnglishTexts) {
        fillWithStaleTexts(button);
        GUI::setCommonButtonTexts(&button, c.kind);
        EXPECT_TRUE(button.text().isEmpty()) << "kind " << c.kind;
        EXPECT_EQ(button.toolTip(), withProduct(c.toolTip)) << "kind " << c.kind;
        EXPECT_EQ(button.statusTip(), c.title ? richTip(c.title, c.body) : QString()) << "kind " << c.kind;
    }
    // The about command's description is our own; it has to be a rich tip
    // with its title, not the bare key.
    GUI::setCommonButtonTexts(&button, GUI::CommonAbout);
    EXPECT_EQ(button.toolTip(), QStringLiteral("About the Program"));
    EXPECT_TRUE(button.statusTip().startsWith(richTip("About the Program", ""))) << button.statusTip().toStdString();
    EXPECT_GT(button.statusTip().size(), richTip("About the Program", "").size());
}

TEST_F(CommonTexts, CallingAgainAfterALanguageChangeReplacesTheTexts)
{
    IlvexApplication& app = StyleTest::application();
    app.switchLanguage(QStringLiteral("en"));
    QToolButton button;
    GUI::setCommonButtonTexts(&button, GUI::CommonUndo);
    ASSERT_EQ(button.toolTip(), QStringLiteral("Undo"));
    ASSERT_TRUE(button.statusTip().startsWith(QStringLiteral("<FONT")));

    app.switchLanguage(QStringLiteral("de"));
    GUI::setCommonButtonTexts(&button, GUI::CommonSave);
    EXPECT_EQ(button.toolTip(), QString::fromUtf8("Bild speichern unter"));
    EXPECT_TRUE(button.statusTip().startsWith(richTip("Bild speichern unter", ""))) << button.statusTip().toStdString();

    app.switchLanguage(QStringLiteral("en"));
    GUI::setCommonButtonTexts(&button, GUI::CommonSave);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Save Image As"));
    EXPECT_EQ(button.statusTip(),
              richTip("Save Image As", "The button opens the <b>Save As</b> dialog to save the processed image."));
}

// Windows pass each of their buttons, some of which a layout may lack: a
// null one is passed over without a message, and the buttons after it
// still get their texts.
TEST_F(CommonTexts, NullButtonIsIgnored)
{
    StyleTest::application().switchLanguage(QStringLiteral("en"));
    QToolButton before, after;
    fillWithStaleTexts(before);
    fillWithStaleTexts(after);
    const StyleTest::MessageCapture messages;
    GUI::setCommonButtonTexts(&before, GUI::CommonUndo);
    for (int kind : {0, 1, 12, 15})
        GUI::setCommonButtonTexts(nullptr, kind);
    GUI::setCommonButtonTexts(&after, GUI::CommonRedo);
    EXPECT_TRUE(messages.captured().isEmpty()) << messages.captured().join('\n').toStdString();
    EXPECT_EQ(before.toolTip(), QStringLiteral("Undo"));
    EXPECT_EQ(after.toolTip(), QStringLiteral("Redo"));
    EXPECT_TRUE(after.text().isEmpty());
}

// ---------------------------------------------------------------- icons

// Icons of the command buttons and of the panels around them. Each style
// either has them in its own folder or reaches them through its fallback
// folders.
const char* const kPlainIcons[] = {
    "components/undo", "components/redo", "components/checkpoint", "components/newdoc", "components/delete",
    "components/undo_group_up", "components/undo_collapse", "tools/history_brush", "png/expand_to_left",
    "png/expand_to_right", "png/expand_to_top", "png/expand_to_bottom", "Docking/menu_c", "splitmodes/split_swap",
    "tools/pencil_red", "tools/pencil_green", "tools/pencil_blue", "tools/erase", "tools/smart_brush",
    "tools/magic_brush", "tools/blur", "tools/recolor_brush", "tools/rectangle_selection", "tools/ellipse_selection",
    "tools/freelines_selection", "tools/polylines_selection", "tools/brush_refine",
};
// Checkable buttons: their checked image has to differ from the plain one,
// and from the hovered one too, which is what a set without checked images
// shows for checked.
const char* const kCheckableIcons[] = {
    "Docking/expander", "splitmodes/split_tabs", "splitmodes/split_vert1", "splitmodes/split_vert2",
    "splitmodes/split_hor1", "splitmodes/split_hor2", "splitmodes/split_back_white",
    "splitmodes/split_back_gray", "splitmodes/split_back_black", "splitmodes/split_back_custom",
    "brush/magic_clear", "brush/magic_calc", "brush/magic_repair",
    "tools/new_select", "tools/add_select", "tools/sub_select",
};

int opaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

QImage imageOf(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(16, 16), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(CommandIcons, EveryStyleFindsThemWithTheirStates)
{
    for (const QString& styleName : Style::styleNames()) {
        SCOPED_TRACE(styleName.toStdString());
        QApplication::setStyle(Style::createStyle(styleName));
        StyleTest::MessageCapture capture;
        for (const char* name : kPlainIcons) {
            const QIcon icon = Style::iconByName(QString::fromLatin1(name));
            ASSERT_FALSE(icon.isNull()) << name;
            const QImage normal = imageOf(icon, QIcon::Normal, QIcon::Off);
            EXPECT_GT(opaquePixels(normal), 8) << name;
            EXPECT_NE(normal, imageOf(icon, QIcon::Disabled, QIcon::Off)) << name;
        }
        for (const char* name : kCheckableIcons) {
            const QIcon icon = Style::iconByName(QString::fromLatin1(name));
            ASSERT_FALSE(icon.isNull()) << name;
            const QImage plain = imageOf(icon, QIcon::Normal, QIcon::Off);
            const QImage checked = imageOf(icon, QIcon::Normal, QIcon::On);
            // Without a plate of its own, the plain image is the glyph alone.
            EXPECT_GT(opaquePixels(plain), 8) << name;
            EXPECT_NE(plain, checked) << name;
            EXPECT_NE(imageOf(icon, QIcon::Active, QIcon::Off), checked) << name;
        }
        EXPECT_TRUE(capture.captured().isEmpty()) << capture.captured().join(QLatin1Char('|')).toStdString();
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// A brush's mode buttons sit side by side as one choice: whatever the look,
// checked or not, no two of them may show the same picture.
void expectModesDiffer(const char* const (&modes)[3])
{
    for (const QString& styleName : Style::styleNames()) {
        SCOPED_TRACE(styleName.toStdString());
        QApplication::setStyle(Style::createStyle(styleName));
        for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            QImage images[3];
            for (int i = 0; i < 3; ++i) {
                const QIcon icon = Style::iconByName(QString::fromLatin1(modes[i]));
                ASSERT_FALSE(icon.isNull()) << modes[i];
                images[i] = imageOf(icon, QIcon::Normal, state);
            }
            for (int i = 0; i < 3; ++i)
                for (int j = i + 1; j < 3; ++j)
                    EXPECT_NE(images[i], images[j]) << modes[i] << " and " << modes[j] << " state " << state;
        }
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST(CommandIcons, MagicBrushModesDiffer)
{
    const char* const modes[] = {"brush/magic_clear", "brush/magic_calc", "brush/magic_repair"};
    expectModesDiffer(modes);
}

TEST(CommandIcons, QuickSelectionModesDiffer)
{
    const char* const modes[] = {"tools/new_select", "tools/add_select", "tools/sub_select"};
    expectModesDiffer(modes);
}

// Pixels in one of the three pure mark colours (0 red, 1 green, 2 blue),
// allowing for the edges' antialiasing.
int markPixels(const QImage& image, int channel)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            bool pure = qAlpha(p) > 200 && c[channel] > 200;
            for (int other = 0; other < 3; ++other)
                pure = pure && (other == channel || c[other] < 60);
            n += pure;
        }
    return n;
}

// The pencils stand for the drop, transition and keep marks, which the
// canvas shows in pure red, green and blue: whatever the look, a pencil
// shows its own mark's colour and neither of the others, plain or hovered.
TEST(CommandIcons, MarkPencilsKeepTheirColourInEveryStyle)
{
    const char* const pencils[] = {"tools/pencil_red", "tools/pencil_green", "tools/pencil_blue"};
    for (const QString& styleName : Style::styleNames()) {
        SCOPED_TRACE(styleName.toStdString());
        QApplication::setStyle(Style::createStyle(styleName));
        for (int mark = 0; mark < 3; ++mark) {
            const QIcon icon = Style::iconByName(QString::fromLatin1(pencils[mark]));
            ASSERT_FALSE(icon.isNull()) << pencils[mark];
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
                const QImage image = imageOf(icon, mode, QIcon::Off);
                for (int channel = 0; channel < 3; ++channel) {
                    if (channel == mark)
                        EXPECT_GE(markPixels(image, channel), 8) << pencils[mark] << " mode " << mode;
                    else
                        EXPECT_EQ(markPixels(image, channel), 0) << pencils[mark] << " shows mark " << channel;
                }
            }
        }
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
