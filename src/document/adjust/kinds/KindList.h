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
ADJUSTMENT_KIND(Curves, ColourRegion, IntegerAndFloatTypes, "Channels/Red/Points/size=3,Channels/Red/Points/2/X=0.4,Channels/Red/Points/2/Y=0.65,Channels/Red/Points/3/X=1,Channels/Red/Points/3/Y=1,Channels/Blue/Points/size=2,Channels/Blue/Points/1/Y=0.2,Channels/Blue/Points/2/X=1,Channels/Blue/Points/2/Y=0.8")
ADJUSTMENT_KIND(Levels, ColourRegion, IntegerAndFloatTypes, "Channels/Green/SrcDark=0.1,Channels/Green/SrcLight=0.85,Channels/Green/Gamma=1.6,Channels/Green/DstLight=1,Channels/Blue/SrcLight=1,Channels/Blue/Gamma=0.6,Channels/Blue/DstDark=0.1,Channels/Blue/DstLight=0.9")
ADJUSTMENT_KIND(GradientMapNoise, ColourRegion, IntegerAndFloatTypes, "Seed=7,Roughness=70,Channel2Min=1,Channel2Max=0.2")
ADJUSTMENT_KIND(GradientMapSolid, ColourRegion, IntegerAndFloatTypes,
                "Smoothness=60,gradientsPoints/size=3,"
                "gradientsPoints/1/color=RGB(0.1/0.05/0.4),gradientsPoints/1/position=0,gradientsPoints/1/colorEnabled=true,"
                "gradientsPoints/2/color=RGB(0.9/0.3/0.1),gradientsPoints/2/position=0.55,gradientsPoints/2/colorEnabled=true,"
                "gradientsPoints/3/color=RGB(1/0.95/0.6),gradientsPoints/3/position=1,gradientsPoints/3/colorEnabled=true")
ADJUSTMENT_KIND(HueSaturation, ColourRegion, IntegerAndFloatTypes, "Params/size=2,Params/1/Model=0,Params/1/Saturation=0.35,Params/1/Lightness=0.05,Params/2/Model=1,Params/2/Hue=0.6")
ADJUSTMENT_KIND(ColorBalance, ColourRegion, IntegerAndFloatTypes, "Shadows_Magenta_Green=20,Midtones_Cyan_Red=40,Highlights_Yellow_Blue=-30")
ADJUSTMENT_KIND(PhotoFilter, ColourRegion, IntegerAndFloatTypes, "coef_lightness=70,filterColor=3")
ADJUSTMENT_KIND(VibranceSaturation, Union, SampleTypeBit(DataStorage::ChannelType_Float), "Vibrance=45,Saturation=-20")
ADJUSTMENT_KIND(BlackAndWhite, Union, IntegerAndFloatTypes,
                "MixerParams/size=6,MixerParams/1/V=0.9,MixerParams/3/V=0.2,MixerParams/6/V=0.7,Hue=0.1,Saturation=0.25")
ADJUSTMENT_KIND(Exposure, ColourRegion, IntegerAndFloatTypes | SampleTypeBit(DataStorage::ChannelType_Double),
                "exposition=0.8,offset=0.05,gamma=1.3")
ADJUSTMENT_KIND(SelectiveColor, ColourRegion, IntegerAndFloatTypes,
                "Realtive=false,Reds/Cyan=0.4,Reds/Black=0.2,Blues/Yellow=-0.5,Neutrals/Magenta=0.3")
ADJUSTMENT_KIND(LUT3D, Union, IntegerAndFloatTypes | SampleTypeBit(DataStorage::ChannelType_Double), "Name=Sample.cube")
