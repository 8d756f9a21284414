#pragma once

// A concrete layer effect for tests: its type and stage are whatever the
// test gives it, its one parameter a size that Scale multiplies.

#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerEffect.h"

namespace Ilvex::Document::Testing {

class TestEffect : public LayerEffect {
public:
    explicit TestEffect(int type = LayerEffect_ColorOverlay, int stage = Stage_Inside) : type_(type), stage_(stage) {}
    TestEffect(const TestEffect&) = default;

    Scriptable* Clone() const override { return new TestEffect(*this); }
    int GetStage() const override { return stage_; }
    void Scale(float factor) override { size *= factor; }
    CombinerPtr GetCombiner() const override { return combiner; }
    CombinerPtr& ModifyCombiner() override { return combiner; }
    int GetType() const override { return type_; }

    float size = 1.0f;
    CombinerPtr combiner;

private:
    int type_;
    int stage_;
};

inline LayerEffect::ptr_t MakeEffect(int type, int stage = LayerEffect::Stage_Inside)
{
    return LayerEffect::ptr_t(new TestEffect(type, stage));
}

} // namespace Ilvex::Document::Testing
