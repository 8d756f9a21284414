/*
 * Keeps the source texts of the command buttons in a constant table whose row number is the
 * command kind, and writes one row's texts into a button on request. The table holds untranslated
 * strings and the lookup runs afresh at each call, so a repeated call after a language change
 * picks up the new translations. A kind without texts still goes through the setters with empty
 * strings, which wipes whatever tips the button had before.
 */
#include "gui/CommonTexts.h"

#include "kernel/ProductInfo.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QString>

namespace Ilvex::GUI {

namespace {

struct CommandTexts {
    const char* toolTip;
    const char* statusTip;
};

// Source texts by kind; the hints are keys that the translation files turn
// into sentences. Kind 12 is built apart (another context, a placeholder).
constexpr CommandTexts kCommands[] = {
    {nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "LoadImage_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Save result image into file"), QT_TRANSLATE_NOOP("CommonText", "SaveImage_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "Print_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "Help_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "Info_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "Apply_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "Run_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Cancel the result"), QT_TRANSLATE_NOOP("CommonText", "Cancel_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT")},
    {nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT")},
};

// The table has 15 rows, so kinds 1 to 14 pass the range test; a new kind needs its row at the
// matching index.
constexpr int kCommandCount = static_cast<int>(sizeof(kCommands) / sizeof(kCommands[0]));

QString commonText(const char* source)
{
    // A null source never reaches translate(); it gives a null string, which clears the tip.
    return source ? QCoreApplication::translate("CommonText", source) : QString();
}

} // namespace

void setCommonButtonTexts(QAbstractButton* button, int kind)
{
    if (!button)
        return;
    QString toolTip;
    QString statusTip;
    // Tested ahead of the range check, because 12 also lies inside it and would select a row of
    // nulls, leaving the tool tip empty.
    if (kind == CommonHomePage) {
        toolTip = QCoreApplication::translate("MacMenu", "%1 home page...").arg(GetProductName());
    } else if (kind > 0 && kind < kCommandCount) {
        toolTip = commonText(kCommands[kind].toolTip);
        statusTip = commonText(kCommands[kind].statusTip);
    }
    button->setText(QString());
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
}

} // namespace Ilvex::GUI
