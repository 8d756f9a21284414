/*
 * Compares the pixel count of a shape's raster with the limit for its canvas and refuses the shape
 * by an exception if it is larger. It has to be called before the shape is rendered, or the memory
 * is already spent.
 */
#include "document/fileformat/framework/ShapeLimits.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/shapes/VectorRender.h"

namespace Ilvex::Document::FileFormat {

void CheckShapeRaster(ShapesLayer::sDataHolder& shape, const ISize& canvas, ScratchBuffers& scratch,
                      const QString& what)
{
    const std::int64_t pixels = shape.RasterPixels(scratch);
    const std::int64_t limit = VectorRasterLimit(&canvas);
    if (pixels <= limit)
        return;
    // The sizes go to the log because the text thrown below names none of them.
    qCWarning(FileFormatLog()).noquote() << what << "refused: its raster of" << pixels << "pixels passes the limit of"
                                         << limit << "for a canvas of" << canvas.width << "x" << canvas.height;
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace Ilvex::Document::FileFormat
