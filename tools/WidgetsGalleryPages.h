#pragma once

// The pages of the widgets gallery: each is one function that builds real
// widgets of the widget library under the style and scale in force, shows
// them off screen and returns their picture, and one entry in the table that
// names its file. A new page is a new function plus a new table entry.

#include <QImage>

#include <span>
#include <vector>

class QWidget;

namespace Ilvex::GUI {
struct GradientLibraryFileEntry;
}

namespace WidgetsGallery {

struct Page {
    // The picture is written as OUTDIR/<file>.png.
    const char* file;
    QImage (*render)();
};

// Every page, in the order they are written.
std::span<const Page> pages();

// Shows the window without putting it on a screen, lets it lay itself out
// under the current style and scale (which polish applies to its sizes and
// margins) and returns what it paints, transparency included.
QImage pictureOf(QWidget& window);

// The bars of a gradient library file's gradients (enabled and disabled)
// under their names.
QImage gradientLibraryPicture(const std::vector<Ilvex::GUI::GradientLibraryFileEntry>& gradients);

} // namespace WidgetsGallery
