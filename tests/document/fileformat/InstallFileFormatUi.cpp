// Linked into the tests that show the file dialogs or the options pages: the
// widget side of the file formats is installed before any test runs, as a
// program installs it at start.

#include "document/fileformat/ui/FileFormatUi.h"

namespace {

const bool installed = (Ilvex::Document::FileFormat::installFileFormatUi(), true);

} // namespace
