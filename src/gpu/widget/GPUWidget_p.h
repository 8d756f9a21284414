#pragma once

// The widget's private part: Qt's widget private plus the context the widget
// owns. Only the GPU library includes this header.

#include "gpu/widget/GPUWidget.h"

#include <QtWidgets/private/qwidget_p.h>

namespace Ilvex::GPU {

class GPUWidgetPrivate : public QWidgetPrivate {
    Q_DECLARE_PUBLIC(GPUWidget)

public:
    // Installs `context` (owned from now on) in place of the old one; when
    // its creation fails the widget is left without a context.
    void SetContext(OGL* context);
    void DestroyContext();

    OGL* context = nullptr;
    // Set while SetContext re-creates the native window: Qt hides and shows
    // the widget around it, which must not touch the context being installed.
    bool recreatingWindow = false;
};

} // namespace Ilvex::GPU
