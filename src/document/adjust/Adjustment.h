#pragma once

// The base of the adjustments an adjustment layer applies to everything
// beneath it. The adjustment framework adds the kinds; the document model
// only asks whether one suits a colour model and resets it.

#include "document/base/Scriptable.h"

namespace Ilvex::Document {

class Adjustment : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<Adjustment>;

    Adjustment();
    Adjustment(const Adjustment& src);
    ~Adjustment() override;

    // Whether the adjustment works in the colour model (0 unknown, 1 Gray,
    // 2 RGB, 3 CMYK, 4 Lab, 5 Indexed).
    virtual bool IsCompatible(int colorSpace) const = 0;
    // Resets the parameters to the adjustment's defaults.
    virtual void SetDefaults() = 0;
};

} // namespace Ilvex::Document
