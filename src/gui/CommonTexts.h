#pragma once

// The tool tips and status tips of the standard command buttons (open, save,
// print, help, undo, ...), the same in every window. Windows call
// setCommonButtonTexts for each of their buttons at creation and again
// whenever the interface language changes.

class QAbstractButton;

namespace Ilvex::GUI {

// Command kinds of setCommonButtonTexts.
enum CommonCommand : int {
    CommonNone = 0,
    CommonOpen = 1,
    CommonSave = 2,
    CommonPrint = 3,
    CommonHelp = 4,
    CommonAbout = 5,
    CommonApply = 6,
    CommonPreferences = 7,
    CommonRun = 8,
    CommonCancel = 9,
    CommonUndo = 10,
    CommonRedo = 11,
    CommonHomePage = 12,
    CommonBatch = 13,
    CommonShare = 14,
};

// Gives the button the texts of the command kind: no text (the buttons show
// icons only), the translated command name as tool tip and the translated
// hint as status tip, both in context "CommonText". Kind 12 takes its tool
// tip from context "MacMenu" with the product name filled in, and has no
// status tip. Kind 0 and unknown kinds clear all three texts. A null button
// is left alone.
void setCommonButtonTexts(QAbstractButton* button, int kind);

} // namespace Ilvex::GUI
