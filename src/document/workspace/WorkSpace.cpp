// Construction, destruction, tools and the window-free part of the views.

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

#include "dataview/guides/Guideline.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/GuideToolWS.h"
#include "dataview/window/ImageWindow.h"

#include "kernel/IlvexApplication.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <QMetaType>

#include <cmath>
#include <new>

namespace Ilvex::Document {

namespace {

constexpr double kResolutionTolerance = 9.999999974752427e-07;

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
        qRegisterMetaType<DPoint>("DPoint");
        qRegisterMetaType<ISize>("ISize");
        return true;
    }();
    (void)once;
}

} // namespace

WorkSpace::WorkSpace(QThread::Priority priority, bool thumbnails)
    : QObject(nullptr)
{
    editState_.Clear();
    guideTool_ = std::make_unique<GuideToolWS>(true);
    guideTool_->SetWorkSpace(this);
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
    SetImageWindow(nullptr);
    releaseViewTool();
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

// ---- views

DataView::ImageWindow* WorkSpace::GetImageWindow() const
{
    return static_cast<DataView::ImageWindow*>(imageWindow_.data());
}

std::uint32_t WorkSpace::GetWorkingChannels() const
{
    return sceneGraph_->GetWorkingChannels();
}

void WorkSpace::SetWorkingChannels(std::uint32_t channels)
{
    if (!sceneGraph_->SetWorkingChannels(channels))
        return;
    const int target = (sceneGraph_->GetWorkingChannels() & 0x4000) ? 1 : 0;
    if (target == editState_.editTarget) {
        NotifyChanges(0x100004);
        return;
    }
    editState_.editTarget = target;
    UpdateOverlays(false);
    NotifyChanges(0x1000C4);
}

namespace {

int channelSetColorSpace(std::uint32_t set)
{
    const std::uint32_t colour = set & 0x1FFE;
    if (colour == 0)
        return 0;
    if (!(set & 0x1FE2))
        return 2;
    if (!(set & 0x11FE))
        return 4;
    if (!(set & 0x1E1E))
        return 3;
    if (colour == 0x2)
        return 1;
    if (colour == 0x1000)
        return 5;
    return 0;
}

} // namespace

void WorkSpace::UpdateViewChannels(bool force)
{
    if (!document_ || sceneGraph_->GetState() == 1)
        return;
    const std::uint32_t w = sceneGraph_->GetWorkingChannels();
    const std::uint32_t k = w & 0x3C000;
    const std::uint32_t q = w & 0x1FFE;
    const std::uint32_t v = viewChannels_;
    const std::uint32_t docColour = document_->channelSet & 0x1FFE;
    std::uint32_t colour;
    if (q) {
        if (v == 0 || force || channelSetColorSpace(w) != channelSetColorSpace(v))
            colour = q;
        else
            colour = (v & 0x1FFE) ? (v & 0x1FFE) : docColour;
    } else {
        const DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
        const std::uint32_t first = composite.levelCount() > 0 ? composite.level(0).channelMask(0x3FFFE) : 0;
        if (channelSetColorSpace(first) == channelSetColorSpace(v) && (v & 0x1FFE))
            colour = v & 0x1FFE;
        else
            colour = docColour;
    }
    viewChannels_ = k | colour | 0x2000;
}

void WorkSpace::UpdateCompositeSource()
{
    viewUpdates_ &= ~3u;
    // The sources live on the image window's viewport; without one there is
    // nothing to refresh.
    if (!GetImageWindow())
        return;
    UpdateSelectionSource();
}

void WorkSpace::UpdateSelectionSource()
{
    viewUpdates_ &= ~2u;
}

void WorkSpace::UpdateOverlays(bool)
{
    // The path overlay is drawn on the image window's viewport only.
}

void WorkSpace::UpdateRulerResolution()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window || !document_)
        return;
    double x = 72.0, y = 72.0;
    document_->GetResolution(x, y);
    DataView::GuidesModel* model = window->GetGuidesModel();
    const DPoint held = model->GetResolution();
    if (std::fabs(held.x - x) > kResolutionTolerance || std::fabs(held.y - y) > kResolutionTolerance)
        model->SetResolution(DPoint(x, y));
}

void WorkSpace::UpdateLayerBounds()
{
    // Layer rectangles serve snapping in the image window only.
}

void WorkSpace::ReadGuidelines(QList<DataView::Guideline>& out) const
{
    if (!document_)
        return;
    const MetaDataSection::ptr_t& section = document_->GetMetaDataSection("/ILVEX");
    if (!section)
        return;
    const QString text = section->GetValue("Guidelines").toString();
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        DataView::Guideline g;
        if (g.FromString(part))
            out.append(g);
    }
}

void WorkSpace::WriteGuidelines(const QList<DataView::Guideline>& guides)
{
    QString text;
    for (const DataView::Guideline& g : guides)
        text += QStringLiteral("%1;").arg(g.ToString());
    MetaDataSection::ptr_t& section = GetMetaDataSectionForWrite("/ILVEX");
    if (!section)
        return;
    if (!text.isEmpty()) {
        section->SetValue("Guidelines", text);
        return;
    }
    if (section->HasValue("Guidelines"))
        section->RemoveValue("Guidelines");
    if (section->values().empty() && section->subsections().empty())
        document_->RemoveMetaDataSection("/ILVEX");
}

bool WorkSpace::HasGuidelines() const
{
    if (!document_)
        return false;
    const MetaDataSection::ptr_t& section = document_->GetMetaDataSection("/ILVEX");
    return section && section->HasValue("Guidelines");
}

// ---- image-window slots

void WorkSpace::ImageWindowEffectSchemeChanged(int) {}

void WorkSpace::ImageWindowSetBaseImage()
{
    UpdateOverlays(false);
}

void WorkSpace::ImageWindowZoomed(double imageZoom)
{
    sceneGraph_->ViewportZoomed(imageZoom);
}

void WorkSpace::ImageWindowMoved(DPoint)
{
    sceneGraph_->ViewportPanned();
}

void WorkSpace::ImageWindowSized(ISize)
{
    sceneGraph_->ViewportPanned();
}

void WorkSpace::Rescale() {}

} // namespace Ilvex::Document
