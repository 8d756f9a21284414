#pragma once

// One window of real widgets in their common states: push buttons (default,
// checked, disabled), check and radio boxes, a line edit, combo and spin
// boxes, sliders, a scroll bar, tool buttons (text only with the "None"
// shape, with an icon, with a menu), a progress bar, a checkable group box
// and a tab widget. The style gallery writes it under each style; the
// benchmarks time its grab() under the program's default style and the
// toolkit's Fusion style.

#include "style/icons/StyleIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace Gallery {

// The window, not yet shown; about 640 x 440 at scale 1.
inline std::unique_ptr<QWidget> makeGalleryWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Gallery"));
    auto* grid = new QGridLayout(window.get());

    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    apply->setDefault(true);
    auto* toggle = new QPushButton(QStringLiteral("Toggle"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    auto* off = new QPushButton(QStringLiteral("Disabled"));
    off->setEnabled(false);
    buttons->addWidget(apply);
    buttons->addWidget(toggle);
    buttons->addWidget(off);
    grid->addLayout(buttons, 0, 0, 1, 2);

    auto* checks = new QHBoxLayout;
    auto* checked = new QCheckBox(QStringLiteral("Checked"));
    checked->setChecked(true);
    auto* partial = new QCheckBox(QStringLiteral("Partial"));
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* first = new QRadioButton(QStringLiteral("First"));
    first->setChecked(true);
    checks->addWidget(checked);
    checks->addWidget(partial);
    checks->addWidget(first);
    checks->addWidget(new QRadioButton(QStringLiteral("Second")));
    grid->addLayout(checks, 1, 0, 1, 2);

    auto* edit = new QLineEdit(QStringLiteral("Refine edge"));
    grid->addWidget(edit, 2, 0);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Multiply"), QStringLiteral("Screen"), QStringLiteral("Overlay")});
    grid->addWidget(combo, 2, 1);
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(42);
    grid->addWidget(spin, 3, 0);
    auto* doubleSpin = new QDoubleSpinBox;
    doubleSpin->setValue(1.25);
    grid->addWidget(doubleSpin, 3, 1);

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(30);
    slider->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(slider, 4, 0);
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    scroll->setPageStep(20);
    scroll->setValue(60);
    grid->addWidget(scroll, 4, 1);

    auto* tools = new QHBoxLayout;
    auto* textOnly = new QToolButton;
    textOnly->setText(QStringLiteral("Text only"));
    textOnly->setToolButtonStyle(Qt::ToolButtonTextOnly);
    textOnly->setAutoRaise(true);
    textOnly->setProperty("ilvexShape", QStringLiteral("None"));
    auto* withIcon = new QToolButton;
    withIcon->setIcon(Ilvex::Style::iconByName(QStringLiteral("std/MessageBoxInformation")));
    withIcon->setText(QStringLiteral("Icon"));
    withIcon->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* withMenu = new QToolButton;
    withMenu->setText(QStringLiteral("Menu"));
    auto* menu = new QMenu(withMenu);
    menu->addAction(QStringLiteral("One"));
    withMenu->setMenu(menu);
    withMenu->setPopupMode(QToolButton::MenuButtonPopup);
    tools->addWidget(textOnly);
    tools->addWidget(withIcon);
    tools->addWidget(withMenu);
    tools->addStretch();
    grid->addLayout(tools, 5, 0, 1, 2);

    auto* progress = new QProgressBar;
    progress->setRange(0, 100);
    progress->setValue(40);
    grid->addWidget(progress, 6, 0, 1, 2);

    auto* group = new QGroupBox(QStringLiteral("Group"));
    group->setCheckable(true);
    auto* inGroup = new QVBoxLayout(group);
    auto* vertical = new QSlider(Qt::Vertical);
    vertical->setValue(70);
    inGroup->addWidget(new QLabel(QStringLiteral("Feather")));
    inGroup->addWidget(vertical);
    grid->addWidget(group, 0, 2, 7, 1);

    auto* tabs = new QTabWidget;
    for (const char* name : {"Layers", "Channels", "History"}) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(new QLabel(QLatin1String(name)));
        tabs->addTab(page, QLatin1String(name));
    }
    grid->addWidget(tabs, 7, 0, 1, 3);

    window->resize(640, 440);
    return window;
}

// Sets the style on the window and every widget inside it (menus too), so
// that it draws under that style while the application keeps its own.
inline void setStyleRecursively(QWidget* widget, QStyle* style)
{
    widget->setStyle(style);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setStyle(style);
}

} // namespace Gallery
