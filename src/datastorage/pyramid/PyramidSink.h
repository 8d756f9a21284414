#pragma once

// Where a renderer's pyramid is shown: the view that displays the levels a
// renderer fills (the image window's viewport). The renderer asks it which
// level matters (the zoom) and which part to render first (the visible
// rectangle); the view side implements it, so that the renderer needs no
// view library.
//
// A renderer holds a sink weakly, through the object SinkObject names: once
// that object is destroyed the sink is gone. GUI thread only.

#include "datastorage/base/Rect.h"

class QObject;

namespace Ilvex::DataStorage {

class PyramidSink {
public:
    // The zoom the image is shown at (1 full size, 0.5 half size).
    virtual double SinkZoom() const = 0;
    // The shown part of the image in image pixels, limited to the image.
    virtual Ilvex::Detail::RectT<double> SinkVisibleRect() const = 0;
    // The object whose destruction ends the sink.
    virtual QObject* SinkObject() = 0;

protected:
    ~PyramidSink() = default;
};

} // namespace Ilvex::DataStorage
