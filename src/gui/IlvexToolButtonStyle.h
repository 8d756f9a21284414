#pragma once

// A minimal style that draws a tool button from the program's own
// tool-button option: the icon centred, the drop-down arrow of the menu part
// and the text. Other complex controls go to the application's style; a
// tool button with an option of another type or version draws nothing.

#include <QCommonStyle>

class IlvexToolButtonStyle : public QCommonStyle {
    Q_OBJECT

public:
    // The option type of the tool-button option, 0xf0003 (the toolkit's
    // SO_ToolButton): the program's styles copy a QStyleOptionToolButton
    // into a complex option of this type (version 1) before a tool button
    // is drawn.
    static constexpr int OptionType = 0xf0003;

    IlvexToolButtonStyle() = default;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
