// Validation, rendering on the job and delivery to the pyramids.

#include "document/scene/SceneGraph.h"

#include <QTimer>

#include "document/Logging.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <QDebug>

#include "document/scene/SceneGraphRules.h"

namespace Ilvex::Document::Detail {

using namespace SceneGraphRules;

void cSceneGraph::Validate()
{
    // Touch nothing while another thread runs a transaction on the
    // workspace: the document, this graph's state and the workspace's
    // views all belong to that transaction until it ends.
    constexpr int kRetryMs = 20;
    if (transactionGate && !transactionGate->try_lock()) {
        QTimer::singleShot(kRetryMs, this, qOverload<>(&cSceneGraph::Validate));
        return;
    }
    Validate(SGValidateView);
    if (transactionGate)
        transactionGate->unlock();
}

void cSceneGraph::Validate(int vmode)
{
    (void)vmode;
    if (state < StatePending)
        return;
    validatePosted = false;
    if (state == StateValidated && restartRequests == 0)
        return;
    // Nothing is rendered yet: a validation only records the version it
    // stands for and announces it.
    restartRequests = 0;
    state = StateValidated;
    DocumentData* doc = document.data();
    validatedDocSerial = doc ? doc->serial() : 0;
    validatedRootSerial = doc && doc->root ? doc->root->serial() : 0;
    emit Validated(doc);
}

void cSceneGraph::ViewportZoomed(double imageZoom)
{
    (void)imageZoom;
}

void cSceneGraph::ViewportPanned()
{
}

void cSceneGraph::SignalFromWorkThread(int tag, const void* userData)
{
    (void)tag;
    (void)userData;
}

void cSceneGraph::SetEnabled(bool enable)
{
    WorkJobContext::SetEnabled(enable);
}

void cSceneGraph::OnLockedCall(void* arg)
{
    (void)arg;
    SetEnabledLocked(true);
}

bool cSceneGraph::HasWork()
{
    return renderPasses != -1;
}

void cSceneGraph::DoWork()
{
}

// ---- thumbnail queue

} // namespace Ilvex::Document::Detail
