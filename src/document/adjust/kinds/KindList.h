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
ADJUSTMENT_KIND(HueSaturation, ColourRegion, IntegerAndFloatTypes, "Params/size=2,Params/1/Model=0,Params/1/Saturation=0.35,Params/1/Lightness=0.05,Params/2/Model=1,Params/2/Hue=0.6")
ADJUSTMENT_KIND(ColorBalance, ColourRegion, IntegerAndFloatTypes, "Shadows_Magenta_Green=20,Midtones_Cyan_Red=40,Highlights_Yellow_Blue=-30")
ADJUSTMENT_KIND(PhotoFilter, ColourRegion, IntegerAndFloatTypes, "coef_lightness=70,filterColor=3")
