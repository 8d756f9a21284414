#pragma once

// The blending options of a layer: its blend mode, opacity, the colour
// channels it blends into and its Blend If ranges. The host calls start
// once, then the user edits (each edit shows at once), then accept once:
// everything happens in one workspace transaction "Blend Property", which
// accept commits (with the command record "SetLayerBlendParams" when
// recording) or rolls back. GUI thread only.
//
// The layer's combiner and filter are never changed while the compositing
// or the history can see them: the first change takes the layer for
// writing and gives it private copies.

#include "document/ui/BaseAutomationUI.h"

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace Ilvex {

namespace GUI {
class Param;
class RangeGradientSlider;
} // namespace GUI

namespace Document {

class Layer;
class LayerCombiner;
class LayerCombinerFilter;
struct BlendIfRange;

class CombinerUI : public BaseAutomationUI {
    Q_OBJECT

public:
    // The form "CombinerUIClass"; the widgets are children of the panel.
    struct Form {
        QGroupBox* groupBox_General = nullptr;
        QLabel* label = nullptr;
        QComboBox* cbBlendMode = nullptr;
        GUI::Param* slOpacity = nullptr;
        QFrame* line = nullptr;
        QLabel* label_3 = nullptr;
        std::array<QCheckBox*, 4> checkBoxCh{};
        QGroupBox* groupBoxBlendIf = nullptr;
        QLabel* label_4 = nullptr;
        QLabel* vThisLayerMin = nullptr;
        QLabel* vThisLayerMax = nullptr;
        GUI::RangeGradientSlider* slThisLayer = nullptr;
        QLabel* label_5 = nullptr;
        QLabel* vUnderLayerMin = nullptr;
        QLabel* vUnderLayerMax = nullptr;
        GUI::RangeGradientSlider* slUnderLayer = nullptr;
    };

    // layer stays owned by the document version it belongs to, which must
    // outlive the panel (the history keeps it).
    explicit CombinerUI(const Layer* layer, QWidget* parent = nullptr);
    ~CombinerUI() override;

    const Form& form() const { return *form_; }

    // The check-box label of a ChannelId ("Gray", "R", ... "?").
    static const char* ChannelLabel(int id);

public slots:
    void start(Ilvex::Document::WorkSpace* workspace);
    void accept(bool ok);
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();

private:
    bool CanEdit() const;
    int CurrentMode() const;
    void ensureEditableCombiner();
    void ensureEditableFilter();
    void showRangeLabels(QLabel* min, QLabel* max, const BlendIfRange& range);
    void setupSlider(GUI::RangeGradientSlider* slider, const BlendIfRange& range, QLabel* min, QLabel* max);

    std::unique_ptr<Form> form_;
    WorkSpace* workspace_ = nullptr;
    const Layer* given_ = nullptr;
    const Layer* shown_ = nullptr;
    Layer* writable_ = nullptr;
    const LayerCombiner* shownCombiner_ = nullptr;
    LayerCombiner* editedCombiner_ = nullptr;
    const LayerCombinerFilter* shownFilter_ = nullptr;
    LayerCombinerFilter* editedFilter_ = nullptr;
};

// Lets LayerCombiner::CreateUI make this panel. Safe to call more than
// once.
void RegisterCombinerPanel();

} // namespace Document
} // namespace Ilvex
