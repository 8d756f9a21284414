#pragma once

// A flat, checkable push button drawn by the program's styles as a tab
// (control element CE_CustomBase + 4). The tabs of one parent form an
// exclusive group; a tab never takes the keyboard focus and keeps a fixed
// height of 20 pixels. GUI thread only.

#include <QPushButton>

class StyledTabStyleOption;

class IlvexStyledPushBTab : public QPushButton {
    Q_OBJECT

public:
    explicit IlvexStyledPushBTab(QWidget* parent = nullptr);

    // The option the style paints from.
    void initStyleOption(StyledTabStyleOption* option) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool reserved_ = false;
};
