#pragma once

// What the panels' forms share: the opening layouts (preset bar, line, box
// of the rows) and small helpers for building and reading the forms.

#include "document/adjust/Adjustment.h"

#include <QCoreApplication>
#include <QMargins>
#include <QSize>
#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace Ilvex::Document {

class PresetsUI;

// The layouts every panel form starts with: the preset bar in its own box,
// a line, then the box of the parameter rows.
struct AdjustPanelForm {
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* presetsLayout = nullptr;
    PresetsUI* Presets = nullptr;
    QFrame* line = nullptr;
    QVBoxLayout* paramsLayout = nullptr;
};

// The form's opening part: the panel's object name (unless it has one),
// size and policy; the outer box "verticalLayout" (spacing 0, margins 0, 2,
// 0, 0); the preset bar's box; the line; the box of the rows (spacing 2).
AdjustPanelForm setupCommon(QWidget* panel, const char* className, QSize size, const char* presetsBox,
                            QMargins presetsMargins, const char* paramsBox, QMargins paramsMargins);

// Qt's default layout margin where the form leaves one unset.
constexpr int Unset = 9;

inline QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// A new child widget with its object name.
template <class W>
W* named(QWidget* parent, const char* name)
{
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

template <class A>
A& as(Adjustment& a)
{
    return static_cast<A&>(a);
}

template <class A>
const A& as(const Adjustment& a)
{
    return static_cast<const A&>(a);
}

} // namespace Ilvex::Document
