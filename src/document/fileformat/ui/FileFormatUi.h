#pragma once

// The start of the file-format widget library: installs the open and save
// dialogs behind the format manager and the makers of the save requests'
// options pages into the codec library, which declares both
// (InstallFileDialogRunners, InstallSaveOptionsPage). A program that shows
// the dialogs or the pages calls it once, on the GUI thread, before the
// first request is built.

namespace Ilvex::Document::FileFormat {

void installFileFormatUi();

} // namespace Ilvex::Document::FileFormat
