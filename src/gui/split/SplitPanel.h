#pragma once

// Three tool buttons that let the user pick how an image window shows its
// views: a menu of split layouts, a button that exchanges the two halves of
// a split view, and a menu of view background colours. The panel keeps the
// buttons and the window in step both ways and stores the choices in the
// settings. A controller, not a widget: the menus and buttons belong to the
// host widget given to setup(). GUI thread only.

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QEvent;
class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Ilvex::DataView {
class ImageWindow;
}

namespace Ilvex::GUI {

class SplitPanel : public QObject {
    Q_OBJECT

public:
    // The colour dialog: the initial colour, the dialog's parent and its
    // title; an invalid colour when the user cancels.
    using ColorQuery = std::function<QColor(const QColor& initial, QWidget* parent, const QString& title)>;
    // Replaces the colour dialog of every panel; an empty function restores
    // QColorDialog::getColor.
    static void setColorQuery(ColorQuery query);

    // The layouts in menu order, and the background colours in menu order.
    enum ModeButton { Tabs, Vert1, Vert2, Hor1, Hor2, ModeButtonCount };
    enum ColorButton { White, Grey, Black, Custom, ColorButtonCount };

    explicit SplitPanel(QObject* parent = nullptr);
    ~SplitPanel() override;

    // Builds the menus and puts the three buttons into the host's layout;
    // the view is not owned and may be null. Call once.
    void setup(QWidget* host, DataView::ImageWindow* view, const QString& settingsGroup);
    // Reads the choices from the settings group and applies them to the view.
    void loadSettings();
    // Writes the choices; nothing before setup().
    void saveSettings();

    QToolButton* modeMenuButton() const { return modeMenuButton_; }
    QToolButton* swapButton() const { return swapButton_; }
    QToolButton* colorMenuButton() const { return colorMenuButton_; }
    QToolButton* modeButton(ModeButton which) const { return modeButtons_[which]; }
    QToolButton* colorButton(ColorButton which) const { return colorButtons_[which]; }
    QMenu* modeMenu() const { return modeMenu_; }
    QMenu* colorMenu() const { return colorMenu_; }
    QColor greyColor() const { return greyColor_; }
    QColor customColor() const { return customColor_; }

public slots:
    // The menu of the custom colour button at a global position.
    void customColorMenuExec(QPoint pt);

private slots:
    void setSplitMode();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int dir);
    void menuExec();
    void Retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setViewMode(int mode, int direction);
    void setViewSwapped(bool swapped);
    void setViewBackground(const QColor& color);
    void buildMenus(QWidget* host);
    QToolButton* makeButton(QLayout* layout, const char* icon, QButtonGroup* group);
    QToolButton* makeMenuButton(QLayout* layout, const QToolButton* shown);
    // The mode button that shows the view's mode and direction.
    QToolButton* modeButtonFor(int mode, int direction) const;
    void checkModeButton(QToolButton* button);
    void updateColorMenuButton(const QToolButton* from);
    void applyCustomColor(const QColor& color, bool touchView);
    void setCustomPalette();
    QColor colorOf(int which) const;
    int checkedIndex(const QToolButton* const* buttons, int count) const;

    DataView::ImageWindow* view_ = nullptr;
    QString group_;
    QColor greyColor_;
    QColor customColor_;
    QMenu* modeMenu_ = nullptr;
    QMenu* colorMenu_ = nullptr;
    QButtonGroup* modeGroup_ = nullptr;
    QButtonGroup* colorGroup_ = nullptr;
    std::array<QToolButton*, ModeButtonCount> modeButtons_{};
    std::array<QToolButton*, ColorButtonCount> colorButtons_{};
    QToolButton* modeMenuButton_ = nullptr;
    QToolButton* swapButton_ = nullptr;
    QToolButton* colorMenuButton_ = nullptr;
};

} // namespace Ilvex::GUI
