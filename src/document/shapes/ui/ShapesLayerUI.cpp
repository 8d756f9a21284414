/*
 * Runs the fill and stroke tabs of one layer inside a single workspace transaction. start takes
 * the layer for writing and copies its records into liveFill_ and liveStroke_, the records the two
 * sub-panels write into. Each DefferedUpdate leads to OnLayerInvalidateFS, which copies the
 * records that differ into the layer's data, lets the subclass's Apply render again and
 * invalidates the old and new areas. writeLayer_ marks that the data may be touched: it is null
 * before start, after a failed start and after accept.
 */
#include "document/shapes/ui/ShapesLayerUI.h"

#include "document/Logging.h"
#include "document/model/DocumentData.h"
#include "document/shapes/TextOnPathCache.h"
#include "document/shapes/ui/ShapesFillUI.h"
#include "document/shapes/ui/ShapesStrokeUI.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/RectRegion.h"
#include "kernel/IlvexApplication.h"
#include "style/widgets/WidgetUtils.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace Ilvex::Document {

namespace {

constexpr char kContext[] = "ShapesFS_UIClass";
constexpr int kWidth = 235;
// The change flag the panels announce an edit with.
constexpr std::uint32_t kShapeChange = 0x40;

QVBoxLayout* pageLayout(QWidget* page, const char* name)
{
    auto* l = new QVBoxLayout(page);
    l->setObjectName(QString::fromLatin1(name));
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 5);
    return l;
}

IPoint flooredPosition(const Layer& layer)
{
    return IPoint{int(std::floor(layer.position.x)), int(std::floor(layer.position.y))};
}

void moveBy(RectRegion& region, const IPoint& by)
{
    if (by.x != 0 || by.y != 0)
        region.offset(by);
}

} // namespace

// The sub-panels get references to the live records while these still hold default values; start
// fills them later. They have no parent yet, so the destructor has to delete them if the form is
// never built.
ShapeLayerPanel::ShapeLayerPanel(int layerId) : layerId_(layerId)
{
    fillUI_ = new ShapesFillUI(liveFill_);
    strokeUI_ = new ShapesStrokeUI(liveStroke_);
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &ShapeLayerPanel::Retranslate);
}

ShapeLayerPanel::~ShapeLayerPanel()
{
    // Pages own the sub-panels once the form is built.
    if (!tabs_) {
        delete fillUI_;
        delete strokeUI_;
    }
}

void ShapeLayerPanel::start(WorkSpace* ws)
{
    ws_ = ws;
    if (!ws_)
        return;
    ws_->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Shapes Layer Property")), QString(), 18);
    DocumentData::ptr_t& doc = ws_->GetDocumentForWrite();
    if (!TakeForWrite(doc)) {
        // The layer went away or changed kind since the panel was made.
        qCWarning(GetDocumentLogCategory()) << "Shapes layer panel: no layer of its kind with id" << layerId_;
        // writeLayer_ stays null on this path and the sub-panels are not connected, so no edit can
        // reach a layer. The form is still built, to give the disabled panel something to show.
        ws_->RollbackTransaction();
        disabled_ = true;
        writeLayer_ = nullptr;
        InitUI();
        setEnabled(false);
        return;
    }
    // The copies must come before InitUI: it calls Init on both sub-panels, which take their
    // snapshots from the live records, and accept compares those snapshots with the data.
    liveFill_ = DataFill();
    liveStroke_ = DataStroke();
    InitUI();
    // Direct connections apply an edit before the sub-panel's emit returns, so the layer already
    // matches the record when the handler goes on.
    connect(fillUI_, &ShapesFillUI::DefferedUpdate, this, &ShapeLayerPanel::OnLayerInvalidateFS,
            Qt::DirectConnection);
    connect(strokeUI_, &ShapesStrokeUI::DefferedUpdate, this, &ShapeLayerPanel::OnLayerInvalidateFS,
            Qt::DirectConnection);
}

void ShapeLayerPanel::accept(bool ok)
{
    if (!ws_ || disabled_ || !writeLayer_ || !ws_->IsTransactionOpen())
        return;
    // The end states are compared, not the edits made: a width changed from 3 to 5 and back to 3
    // leaves both records equal to their snapshots and is rolled back. The comparison reads the
    // layer's data, so it has to run before the transaction ends.
    if (!ok || (fillUI_->Snapshot() == DataFill() && strokeUI_->Snapshot() == DataStroke()))
        ws_->RollbackTransaction();
    else
        ws_->CommitTransaction();
    // The data belongs to the history (or is gone) from here on.
    writeLayer_ = nullptr;
}

void ShapeLayerPanel::InitUI()
{
    // tabs_ doubles as the mark that the form exists; the destructor and Retranslate test it too.
    if (tabs_)
        return;
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(kContext));
    resize(kWidth, 335);
    setMinimumWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 5);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tblMode"));
    tabs_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tabs_->setMinimumWidth(kWidth);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setUsesScrollButtons(false);
    tabs_->setProperty("offsetLeftTabBorder", true);
    tabs_->setProperty("AllTabs", true);
    fillPage_ = new QWidget();
    fillPage_->setObjectName(QStringLiteral("Fill"));
    fillPage_->setMinimumWidth(kWidth);
    strokePage_ = new QWidget();
    strokePage_->setObjectName(QStringLiteral("Stroke"));
    strokePage_->setMinimumWidth(kWidth);
    tabs_->addTab(fillPage_, QString());
    tabs_->addTab(strokePage_, QString());
    outer->addWidget(tabs_);

    fillUI_->Init();
    pageLayout(fillPage_, "mainLayout1")->addWidget(fillUI_);
    strokeUI_->Init();
    pageLayout(strokePage_, "mainLayout2")->addWidget(strokeUI_);
    tabs_->setTabShape(QTabWidget::Rounded);
    tabs_->setCurrentIndex(0);
    Style::setButtonShape(tabs_, "BorderNone");
    // The tabs were added with empty titles; this call gives them their text.
    Retranslate();
}

void ShapeLayerPanel::Retranslate()
{
    // The language can change before start has built the tabs.
    if (!tabs_)
        return;
    tabs_->setTabText(0, QCoreApplication::translate("ShapesFS_UIClass", "Fill"));
    tabs_->setTabText(1, QCoreApplication::translate("ShapesFS_UIClass", "Stroke"));
}

// Shifts the layer's bounds by its floored position. Dereferences writeLayer_ unchecked, so
// callers must hold the layer; Apply is reached only after OnLayerInvalidateFS has tested it.
RectRegion ShapeLayerPanel::CoveredArea() const
{
    RectRegion area;
    const IRect b = writeLayer_->GetBounds();
    if (!b.isEmpty())
        area.assign(b);
    moveBy(area, flooredPosition(*writeLayer_));
    return area;
}

// Gives 0 by 0 when there is no workspace or no document.
ISize ShapeLayerPanel::DocumentSize() const
{
    const DocumentData* doc = ws_ ? ws_->GetDocument().get() : nullptr;
    return doc ? doc->size : ISize{0, 0};
}

void ShapeLayerPanel::OnLayerInvalidateFS()
{
    // Only while the transaction that start opened holds the data.
    if (!writeLayer_ || !ws_ || !ws_->IsTransactionOpen())
        return;
    // The data still holds the last applied state, so an announcement that changed nothing ends
    // here without rendering or notifying.
    const bool fillChanged = !(DataFill() == liveFill_);
    const bool strokeChanged = !(DataStroke() == liveStroke_);
    if (!fillChanged && !strokeChanged)
        return;
    // Must be a copy: DataStroke returns a reference into the data, which is overwritten just
    // below, and Apply needs the old margin.
    const StrokeData oldStroke = DataStroke();
    if (fillChanged)
        DataFill() = liveFill_;
    if (strokeChanged)
        DataStroke() = liveStroke_;

    RectRegion before, rendered;
    Apply(strokeChanged, before, rendered, oldStroke);
    // Both areas need repainting. If a thinner stroke shrinks the area from x 0 to 100 down to 10
    // to 90, the strips at either end still show old pixels and are covered by before alone.
    if (!rendered.isEmpty()) {
        if (before.isEmpty())
            before = rendered;
        else
            before.unite(rendered);
    }
    for (const IRect& r : before)
        ws_->InvalidateLayerRect(writeLayer_->id, r, true);
    ws_->NotifyChanges(kShapeChange);
}

// ---- shape layers

ShapesLayerUI::ShapesLayerUI(ShapesLayer* layer) : ShapeLayerPanel(layer ? layer->id : 0) {}

ShapesLayerUI::~ShapesLayerUI() = default;

bool ShapesLayerUI::TakeForWrite(DocumentData::ptr_t& doc)
{
    ShapesLayer* layer = ws_->GetShapesLayerForWrite(doc, layerId_, 4);
    if (!layer || !layer->data)
        return false;
    layer->InvalidateBounds();
    // data_ is read after the detach, because detaching shared data can put a different object
    // behind layer->data.
    layer->data.detach();
    writeLayer_ = layer;
    data_ = layer->data.get();
    return true;
}

// The data already holds the new stroke, so its margin is compared with that of oldStroke, both
// cut to whole pixels. Going from 2.4 to 2.9 gives 2 both times and keeps the bounds; going from
// 2.9 to 3.1 gives 2 and 3 and updates them.
void ShapesLayerUI::Apply(bool strokeChanged, RectRegion& before, RectRegion& rendered, const StrokeData& oldStroke)
{
    // The bounds follow only a change of the whole-pixel stroke margin.
    const bool marginChanged = strokeChanged && int(StrokeMargin(oldStroke)) != int(data_->GetStrokeMargin());
    // Taken before UpdateBounds, which would otherwise replace the bounds of the pixels now on
    // screen.
    before = CoveredArea();
    if (marginChanged)
        data_->UpdateBounds(*writeLayer_, data_->GetLayerTransform(scratch_), scratch_);
    const ISize size = DocumentSize();
    data_->Render(&size, scratch_, &rendered);
    moveBy(rendered, flooredPosition(*writeLayer_));
    writeLayer_->InvalidateBounds();
}

// ---- text-on-path layers

TextOnPathLayerUI::TextOnPathLayerUI(TextOnPathLayer* layer) : ShapeLayerPanel(layer ? layer->id : 0) {}

TextOnPathLayerUI::~TextOnPathLayerUI() = default;

bool TextOnPathLayerUI::TakeForWrite(DocumentData::ptr_t& doc)
{
    TextOnPathLayer* layer = ws_->GetTextOnPathLayerForWrite(doc, layerId_, 4);
    if (!layer || !layer->data)
        return false;
    layer->ModifyData().detach();
    writeLayer_ = layer;
    data_ = layer->data.get();
    return true;
}

// Ignores which record changed: every edit syncs the cache as a paint change and lays the glyphs
// out again.
void TextOnPathLayerUI::Apply(bool, RectRegion& before, RectRegion& rendered, const StrokeData&)
{
    GetTextOnPathLayerCache(scratch_)->Sync(*data_, Private::sTextOnPathLayerCache::Change_Paint, scratch_);
    before = CoveredArea();
    const ISize size = DocumentSize();
    // The cast holds because this class's TakeForWrite stores nothing but a TextOnPathLayer in
    // writeLayer_.
    static_cast<TextOnPathLayer*>(writeLayer_)->LayoutGlyphs(*data_, &size, scratch_, &rendered);
    moveBy(rendered, flooredPosition(*writeLayer_));
}

void RegisterShapePanels()
{
    // The kind of layer picks the panel, and any other kind gives null. The new panel has no
    // parent and still needs start.
    SetShapePanelMaker([](Layer* layer) -> BaseAutomationUI* {
        if (auto* shapes = qobject_cast<ShapesLayer*>(layer))
            return new ShapesLayerUI(shapes);
        if (auto* text = qobject_cast<TextOnPathLayer*>(layer))
            return new TextOnPathLayerUI(text);
        return nullptr;
    });
}

} // namespace Ilvex::Document
