#pragma once

// Icons, pixmaps and cursors of the program's styles. An image name is a
// path without state suffix and extension ("tools/brush"), relative to the
// current style's folder, or an absolute resource or disk path. Names come
// from program code, never from documents or presets.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace Ilvex::Style {

// An icon with every state image; a relative name gives an icon that follows
// later changes of style and scale by itself. Null when no folder has it.
QIcon iconByName(const QString& name, const QSize& size = QSize());
// The icon built from the state files beside prefix (SVG set, raster set or
// plain raster set), at size and the current scale factor.
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn);
// The icon of a relative name in the current style's folder or, when absent
// there, in the folders of the related styles.
QIcon loadIconForEngine(const QString& name, const QSize& size);
// Whether the name is absolute: empty, starting with '$', '/', ':' or a
// backslash, or with a drive letter.
bool isAbsoluteImageName(const QString& name);
// The name unchanged when absolute, else the current style's folder + name.
QString resolveResourcePath(const QString& name);
// The current style's "ResourcePath" property.
QString currentResourcePath();
// A copy of the pixmap painted at the opacity on a transparent background.
QPixmap fadedPixmap(const QPixmap& pixmap, double opacity);
// The cursor image ":/cursors/" + name with the hot spot as given (-1 for the
// centre); the arrow cursor when the image cannot be loaded.
QCursor cursorByName(const QString& name, int hotX = -1, int hotY = -1, const QSize& size = QSize());
// The application's icon at the width (times the scale factor when scaled).
QPixmap appIconPixmap(int width, bool scaled);

} // namespace Ilvex::Style
