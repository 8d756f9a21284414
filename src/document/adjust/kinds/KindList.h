// The registered adjustment kinds, one line each:
//   ADJUSTMENT_KIND(Name, area, sampleTypes, "sample settings")
// Name is the class suffix (Adjustment_<Name>) and the settings group; the
// kind's .cpp defines the factory with ILVEX_ADJUSTMENT_FACTORY(Name). See
// AdjustmentKinds.h for the fields. New kinds go at the end.
//
// Deliberately without an include guard: AdjustmentKinds.cpp reads it twice.

ADJUSTMENT_KIND(Invert, ColourRegion, IntegerAndFloatTypes, "")
ADJUSTMENT_KIND(GradientMapNoise, ColourRegion, IntegerAndFloatTypes, "Seed=7,Roughness=70,Channel2Min=1,Channel2Max=0.2")
ADJUSTMENT_KIND(GradientMapSolid, ColourRegion, IntegerAndFloatTypes,
                "Smoothness=60,gradientsPoints/size=3,"
                "gradientsPoints/1/color=RGB(0.1/0.05/0.4),gradientsPoints/1/position=0,gradientsPoints/1/colorEnabled=true,"
                "gradientsPoints/2/color=RGB(0.9/0.3/0.1),gradientsPoints/2/position=0.55,gradientsPoints/2/colorEnabled=true,"
                "gradientsPoints/3/color=RGB(1/0.95/0.6),gradientsPoints/3/position=1,gradientsPoints/3/colorEnabled=true")
