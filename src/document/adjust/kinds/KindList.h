// The registered adjustment kinds, one line each:
//   ADJUSTMENT_KIND(Name, area, sampleTypes, "sample settings")
// Name is the class suffix (Adjustment_<Name>) and the settings group; the
// kind's .cpp defines the factory with ILVEX_ADJUSTMENT_FACTORY(Name). See
// AdjustmentKinds.h for the fields. New kinds go at the end.
//
// Deliberately without an include guard: AdjustmentKinds.cpp reads it twice.

ADJUSTMENT_KIND(Invert, ColourRegion, IntegerAndFloatTypes, "")
ADJUSTMENT_KIND(BrightnessContrast, Union, IntegerAndFloatTypes, "Brightness=30,Contrast=45")
ADJUSTMENT_KIND(Threshold, Union, IntegerAndFloatTypes, "Threshold=45")
ADJUSTMENT_KIND(Posterize, ColourRegion, IntegerAndFloatTypes, "Levels=5")
