#pragma once

// A stand-in for the colour dialog of the colour button and the swatch: it
// notes each call and answers through a real DefaultColorDialog, accepted
// with `answer`, or rejected when there is none.

#include "gui/ColorButton.h"

#include <QColor>
#include <QString>

#include <optional>

namespace GuiTest {

struct ColorDialogStub {
    static inline int calls = 0;
    static inline QColor initial;
    static inline QString title;
    static inline std::optional<QColor> answer;

    static void reset()
    {
        calls = 0;
        initial = QColor();
        title.clear();
        answer.reset();
    }

    static void run(const Ilvex::DataStorage::ColorExchange& color, QWidget* parent, const QString& t)
    {
        ++calls;
        initial = color.ToQColor(nullptr);
        title = t;
        Ilvex::GUI::DefaultColorDialog dialog(initial, parent, t);
        if (answer) {
            dialog.setCurrentColor(*answer);
            dialog.done(QDialog::Accepted);
        } else {
            dialog.done(QDialog::Rejected);
        }
    }
};

} // namespace GuiTest
