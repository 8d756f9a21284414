#pragma once

// Small pieces the code-built panel forms share: a widget made with its
// object name (the forms connect their slots by name), a horizontal
// separator line, and the OK / Cancel / default-values row at a panel's foot.

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMargins>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>

namespace Ilvex::FormWidgets {

template <class W, class P>
W* named(P* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = named<QFrame>(parent, name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// OK and Cancel at the left, the default-values button at the right; the
// row's layout is named "horizontalLayout", the buttons "btnBox" and
// "btnDefault".
inline QHBoxLayout* buttonRow(QWidget* dialog, const QMargins& margins, QDialogButtonBox*& box,
                              QPushButton*& defaults)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(margins);
    box = named<QDialogButtonBox>(dialog, "btnBox");
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(box);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    defaults = named<QPushButton>(dialog, "btnDefault");
    defaults->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addWidget(defaults);
    return row;
}

} // namespace Ilvex::FormWidgets
