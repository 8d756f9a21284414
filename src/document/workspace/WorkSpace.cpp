// Construction and destruction; the views are in WorkSpaceViews.cpp.

#include "document/workspace/WorkSpace.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/scene/SceneGraph.h"
#include "document/scene/ThumbnailThread.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "document/workspace/WorkSpaceViewSide.h"

#include "kernel/IlvexApplication.h"

#include "datastorage/base/RectMetaTypes.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QMetaType>

#include <cmath>
#include <new>

namespace Ilvex::Document {

namespace {

// A document class as a meta-type: constructed as a copy of a given object
// (which shares its parts, as every copy of a document object does) or
// default-constructed. Document objects are QObjects, whose private part
// points back at them, so they are not registered as movable.
template <class T>
void registerDocumentType(const char* name)
{
    const QMetaType::Destructor destruct = [](void* p) { static_cast<T*>(p)->~T(); };
    const QMetaType::Constructor construct = [](void* where, const void* copy) -> void* {
        return copy ? new (where) T(*static_cast<const T*>(copy)) : new (where) T();
    };
    QMetaType::registerNormalizedType(QMetaObject::normalizedType(name), destruct, construct, int(sizeof(T)),
                                      QMetaType::TypeFlags(QMetaType::NeedsConstruction | QMetaType::NeedsDestruction),
                                      &T::staticMetaObject);
}

void registerMetaTypes()
{
    static const bool once = [] {
        registerDocumentType<MetaData>("Ilvex::Document::MetaData");
        registerDocumentType<MetaDataSection>("Ilvex::Document::MetaDataSection");
        registerDocumentType<LayerGroup>("Ilvex::Document::LayerGroup");
        registerDocumentType<AdjustLayer>("Ilvex::Document::AdjustLayer");
        registerDocumentType<RasterLayer>("Ilvex::Document::RasterLayer");
        registerDocumentType<ShapesLayer>("Ilvex::Document::ShapesLayer");
        registerDocumentType<TextLayer>("Ilvex::Document::TextLayer");
        registerDocumentType<TextOnPathLayer>("Ilvex::Document::TextOnPathLayer");
        registerDocumentType<Selection>("Ilvex::Document::Selection");
        registerDocumentType<DocPath>("Ilvex::Document::DocPath");
        registerDocumentType<DocumentData>("Ilvex::Document::DocumentData");
        registerDocumentType<LayerCombiner>("Ilvex::Document::LayerCombiner");
        qRegisterMetaType<IPoint>("Ilvex::IPoint");
        qRegisterMetaType<DocumentData::ptr_t>("Ilvex::Document::DocumentData::ptr_t");
        qRegisterMetaType<Selection::ptr_t>("Ilvex::Document::Selection::ptr_t");
        qRegisterMetaType<DocPath::ptr_t>("Ilvex::Document::DocPath::ptr_t");
        qRegisterMetaType<const DocumentData*>("const DocumentData*");
        DataStorage::RegisterGeometryMetaTypes();
        return true;
    }();
    (void)once;
}

} // namespace

WorkSpace::WorkSpace(QThread::Priority priority, bool thumbnails)
    : QObject(nullptr)
{
    editState_.Clear();
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->Created(*this);
    registerMetaTypes();
    sceneGraph_ = new Detail::cSceneGraph(priority, thumbnails);
    sceneGraph_->SetTransactionGate(&transactionGate_);
    thumbnailThread_ = new Detail::ThumbnailThread;
    thumbnailThread_->StartThread(this, SLOT(SignalFromThumbnailThread(int, const void*)), true,
                                  QThread::LowPriority);
    connect(sceneGraph_, &Detail::cSceneGraph::Validated, this, &WorkSpace::SG_Validated);
    if (auto* app = qobject_cast<IlvexApplication*>(QCoreApplication::instance()))
        connect(app, &IlvexApplication::styleScaleChanged, this, &WorkSpace::Rescale);
}

WorkSpace::~WorkSpace()
{
    // The window and the view tool must not keep pointers to this workspace.
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->Release(*this);
    // The threads read document versions this workspace still holds.
    thumbnailThread_->StopThread();
    sceneGraph_->StopThread();
    delete thumbnailThread_;
    delete sceneGraph_;
    disconnect(this, nullptr, this, nullptr);
    guideTool_.reset();
    filter_.reset();
    tool_.reset();
}

// ---- tools (the binding is in WorkSpaceTools.cpp)

void WorkSpace::EmitRemove_NIG_Filter()
{
    if (filter_) {
        WorkSpaceTool::ptr_t held;
        held.swap(filter_);
    }
    emit WorkSpaceChanges(int(Change_FilterReleased));
}

} // namespace Ilvex::Document
