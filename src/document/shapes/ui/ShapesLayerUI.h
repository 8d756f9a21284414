#pragma once

// The property panels of shape and text-on-path layers: two tabs, "Fill"
// and "Stroke", over the layer's fill and stroke records. The panel edits one
// layer inside one workspace transaction:
//
//   construct -> start(ws) -> show -> edits (each one applied, rendered and
//   shown at once) -> accept(keep) -> destroy
//
// accept(true) keeps the edit as one undo step "Shapes Layer Property" when
// the records differ from what start found; anything else rolls it back.
// When the layer has gone (or is of another kind) by start, the transaction
// is rolled back at once, the panel disabled and a warning logged; accept
// then does nothing. GUI thread only.

#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"
#include "document/ui/BaseAutomationUI.h"

#include "datastorage/plane/BufferMgr.h"

class QTabWidget;
class QVBoxLayout;

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::Document {

class ShapesFillUI;
class ShapesStrokeUI;
class WorkSpace;

// What both panels share; the two kinds differ in how they take the layer
// and apply the records to its data.
class ShapeLayerPanel : public BaseAutomationUI {
    Q_OBJECT

public:
    ~ShapeLayerPanel() override;

    // The records as the user is editing them.
    const FillData& LiveFill() const { return liveFill_; }
    const StrokeData& LiveStroke() const { return liveStroke_; }
    ShapesFillUI* FillPanel() const { return fillUI_; }
    ShapesStrokeUI* StrokePanel() const { return strokeUI_; }
    QTabWidget* Tabs() const { return tabs_; }

public slots:
    void start(Ilvex::Document::WorkSpace* ws);
    void accept(bool ok);

protected:
    explicit ShapeLayerPanel(int layerId);

    // Takes the layer and its data for writing inside the open transaction;
    // false when the id names no layer of the panel's kind.
    virtual bool TakeForWrite(DocumentData::ptr_t& doc) = 0;
    virtual FillData& DataFill() = 0;
    virtual StrokeData& DataStroke() = 0;
    // The live records are in the data: brings bounds and raster up to date.
    // before receives the covered area before, rendered the re-rendered one
    // (both in document pixels).
    virtual void Apply(bool strokeChanged, RectRegion& before, RectRegion& rendered, const StrokeData& oldStroke) = 0;

    // The write layer's content bounds in document pixels.
    RectRegion CoveredArea() const;
    ISize DocumentSize() const;

    WorkSpace* ws_ = nullptr;
    int layerId_ = 0;
    Layer* writeLayer_ = nullptr;
    ScratchBuffers scratch_;
    FillData liveFill_;
    StrokeData liveStroke_;

private slots:
    void OnLayerInvalidateFS();
    void Retranslate();

private:
    void InitUI();

    ShapesFillUI* fillUI_ = nullptr;
    ShapesStrokeUI* strokeUI_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* fillPage_ = nullptr;
    QWidget* strokePage_ = nullptr;
    bool disabled_ = false;
};

class ShapesLayerUI : public ShapeLayerPanel {
    Q_OBJECT

public:
    explicit ShapesLayerUI(ShapesLayer* layer);
    ~ShapesLayerUI() override;

protected:
    bool TakeForWrite(DocumentData::ptr_t& doc) override;
    FillData& DataFill() override { return data_->fill; }
    StrokeData& DataStroke() override { return data_->stroke; }
    void Apply(bool strokeChanged, RectRegion& before, RectRegion& rendered, const StrokeData& oldStroke) override;

private:
    ShapesLayer::sDataHolder* data_ = nullptr;
};

class TextOnPathLayerUI : public ShapeLayerPanel {
    Q_OBJECT

public:
    explicit TextOnPathLayerUI(TextOnPathLayer* layer);
    ~TextOnPathLayerUI() override;

protected:
    bool TakeForWrite(DocumentData::ptr_t& doc) override;
    FillData& DataFill() override { return data_->TextStyle.Fill; }
    StrokeData& DataStroke() override { return data_->TextStyle.Stroke; }
    void Apply(bool strokeChanged, RectRegion& before, RectRegion& rendered, const StrokeData& oldStroke) override;

private:
    TextOnPathLayer::sDataHolder* data_ = nullptr;
};

// Makes the layers' CreateUI give these panels.
void RegisterShapePanels();

} // namespace Ilvex::Document
