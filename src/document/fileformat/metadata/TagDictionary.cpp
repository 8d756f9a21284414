/*
 * Names TIFF directory entries by their 16-bit ids and turns some raw values into text or dates.
 * An entry is a DataNode whose Id attribute must be set before it comes here; the functions read
 * it, set the name and, for a few ids, replace the value. Ids mean different things in different
 * directories, so the caller has to pick the function: id 1 is InteroperabilityIndex for
 * NameTagEntry but GPSLatitudeRef for GetGpsTagInfo. NameLayerTagEntry tries its own table and
 * then falls back to NameTagEntry. The tables are constant, so the node passed in is the only
 * thing changed.
 */
#include "document/fileformat/metadata/TagDictionary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace Ilvex::Document::FileFormat {

namespace {

// One id and its name, for the search in TagName. Names are not unique: FlashEnergy stands at
// 37387 and 41483, CFAPattern at 33422 and 41730, so a name alone does not lead back to one id.
struct TagNameRow {
    // Sixteen bits are the width of a TIFF tag id; the last row uses the highest value, 65535.
    std::uint16_t id;
    // Points to a string literal, which lives for the whole run and is not freed.
    const char* name;
};

// Ascending by id: found by binary search.
const TagNameRow TagNames[] = {
    {1, "InteroperabilityIndex"},
    {2, "InteroperabilityVersion"},
    {254, "NewSubfileType"},
    {255, "SubfileType"},
    {256, "ImageWidth"},
    {257, "ImageLength"},
    {258, "BitsPerSample"},
    {259, "Compression"},
    {262, "PhotometricInterpretation"},
    {263, "Thresholding"},
    {264, "CellWidth"},
    {265, "CellLength"},
    {266, "FillOrder"},
    {269, "DocumentName"},
    {270, "ImageDescription"},
    {271, "Make"},
    {272, "Model"},
    {273, "StripOffsets"},
    {274, "Orientation"},
    {277, "SamplesPerPixel"},
    {278, "RowsPerStrip"},
    {279, "StripByteCounts"},
    {280, "MinSampleValue"},
    {281, "MaxSampleValue"},
    {282, "XResolution"},
    {283, "YResolution"},
    {284, "PlanarConfiguration"},
    {285, "PageName"},
    {286, "XPosition"},
    {287, "YPosition"},
    {288, "FreeOffsets"},
    {289, "FreeByteCounts"},
    {290, "GrayResponseUnit"},
    {291, "GrayResponseCurve"},
    {292, "T4Options"},
    {293, "T6Options"},
    {296, "ResolutionUnit"},
    {297, "PageNumber"},
    {300, "ColorResponseUnit"},
    {301, "TransferFunction"},
    {305, "Software"},
    {306, "DateTime"},
    {315, "Artist"},
    {316, "HostComputer"},
    {317, "Predictor"},
    {318, "WhitePoint"},
    {319, "PrimaryChromaticities"},
    {320, "ColorMap"},
    {321, "HalftoneHints"},
    {322, "TileWidth"},
    {323, "TileLength"},
    {324, "TileOffsets"},
    {325, "TileByteCounts"},
    {326, "BadFaxLines"},
    {327, "CleanFaxData"},
    {328, "ConsecutiveBadFaxLines"},
    {330, "SubIFDs"},
    {332, "InkSet"},
    {333, "InkNames"},
    {334, "NumberOfInks"},
    {336, "DotRange"},
    {337, "TargetPrinter"},
    {338, "ExtraSamples"},
    {339, "SampleFormat"},
    {340, "SMinSampleValue"},
    {341, "SMaxSampleValue"},
    {342, "TransferRange"},
    {343, "ClipPath"},
    {344, "XClipPathUnits"},
    {345, "YClipPathUnits"},
    {346, "Indexed"},
    {347, "JPEGTables"},
    {351, "OPIProxy"},
    {400, "GlobalParametersIFD"},
    {401, "ProfileType"},
    {434, "DefaultImageColor"},
    {512, "JPEGProc"},
    {513, "JPEGInterchangeFormat"},
    {514, "JPEGInterchangeFormatLength"},
    {515, "JPEGRestartInterval"},
    {517, "JPEGLosslessPredictors"},
    {518, "JPEGPointTransforms"},
    {519, "JPEGQTables"},
    {520, "JPEGDCTables"},
    {521, "JPEGACTables"},
    {529, "YCbCrCoefficients"},
    {530, "YCbCrSubSampling"},
    {531, "YCbCrPositioning"},
    {532, "ReferenceBlackWhite"},
    {559, "StripRowCounts"},
    {700, "XMLPacket"},
    {4096, "RelatedImageFileFormat"},
    {4097, "RelatedImageWidth"},
    {4098, "RelatedImageLength"},
    {18246, "Rating"},
    {18249, "RatingPercent"},
    {28688, "SonyCurve"},
    {32781, "ImageID"},
    {32953, "RefPts"},
    {32954, "RegionTackPoint"},
    {32955, "RegionWarpCorners"},
    {32956, "RegionAffine"},
    {32995, "Matteing"},
    {32996, "DataType"},
    {32997, "ImageDepth"},
    {32998, "TileDepth"},
    {33300, "ImageFullWidth"},
    {33301, "ImageFullLength"},
    {33302, "TextureFormat"},
    {33303, "WrapModes"},
    {33304, "FovCot"},
    {33305, "WorldToScreen"},
    {33306, "WorldToCamera"},
    {33405, "WriterSerialNumber"},
    {33421, "CFARepeatPatternDIM"},
    {33422, "CFAPattern"},
    {33423, "BatteryLevel"},
    {33424, "KodakDCRPrivateIFD"},
    {33432, "Copyright"},
    {33434, "ExposureTime"},
    {33437, "FNumber"},
    {33723, "IPTCNAA"},
    {34016, "IT8Site"},
    {34017, "IT8ColorSequence"},
    {34018, "IT8Header"},
    {34019, "IT8RasterPading"},
    {34020, "IT8BitsPerRunLength"},
    {34021, "IT8BitsPerExtendedRunLength"},
    {34022, "IT8ColorTable"},
    {34023, "IT8ImageColorIndicator"},
    {34024, "IT8BkgColorIndicator"},
    {34025, "IT8ImageColorValue"},
    {34026, "IT8BkgColorValue"},
    {34027, "IT8PixelIntensityRange"},
    {34028, "IT8TransparencyIndicator"},
    {34029, "IT8ColorCharacterization"},
    {34030, "IT8HCUsage"},
    {34031, "IT8TrapIndicator"},
    {34032, "IT8CMYKEquivalent"},
    {34232, "FrameCount"},
    {34310, "LeafPKTS"},
    {34377, "ImageResources"},
    {34665, "Exif IFD Pointer"},
    {34675, "InterColorProfile"},
    {34732, "ImageLayer"},
    {34750, "JBIGOptions"},
    {34850, "ExposureProgram"},
    {34852, "SpectralSensitivity"},
    {34853, "GPSIFD"},
    {34855, "ISOSpeedRatings"},
    {34856, "OECF"},
    {34857, "Interlace"},
    {34858, "TimeZoneOffset"},
    {34859, "SelfTimerMode"},
    {34864, "SensitivityType"},
    {34865, "StandardOutputSensitivity"},
    {34866, "RecommendedExposureIndex"},
    {34867, "ISOSpeed"},
    {34868, "ISOSpeedLatitudeyyy"},
    {34869, "ISOSpeedLatitudezzz"},
    {34908, "FaxRecvParams"},
    {34909, "FaxSubAddress"},
    {34910, "FaxRecvTime"},
    {34911, "FaxDCS"},
    {34929, "FedexEDR"},
    {36864, "ExifVersion"},
    {36867, "DateTimeOriginal"},
    {36868, "DateTimeDigitized"},
    {36880, "OffsetTime"},
    {36881, "OffsetTimeOriginal"},
    {36882, "OffsetTimeDigitized"},
    {37121, "ComponentsConfiguration"},
    {37122, "CompressedBitsPerPixel"},
    {37377, "ShutterSpeedValue"},
    {37378, "ApertureValue"},
    {37379, "BrightnessValue"},
    {37380, "ExposureBiasValue"},
    {37381, "MaxApertureValue"},
    {37382, "SubjectDistance"},
    {37383, "MeteringMode"},
    {37384, "LightSource"},
    {37385, "Flash"},
    {37386, "FocalLength"},
    {37387, "FlashEnergy"},
    {37388, "SpatialFrequencyResponse"},
    {37389, "Noise"},
    {37390, "FocalPlaneXResolution"},
    {37391, "FocalPlaneYResolution"},
    {37392, "FocalPlaneResolutionUnit"},
    {37393, "ImageNumber"},
    {37394, "SecurityClassification"},
    {37395, "ImageHistory"},
    {37396, "SubjectArea"},
    {37397, "ExposureIndex"},
    {37398, "TIFFEPStandardID"},
    {37399, "SensingMethod"},
    {37439, "StoNits"},
    {37500, "MakerNote"},
    {37510, "UserComment"},
    {37520, "SubSecTime"},
    {37521, "SubSecTimeOriginal"},
    {37522, "SubSecTimeDigitized"},
    {37724, "ImageSourceData"},
    {40091, "XPTitle"},
    {40092, "XPComment"},
    {40093, "XPAuthor"},
    {40094, "XPKeywords"},
    {40095, "XPSubject"},
    {40960, "FlashpixVersion"},
    {40961, "ColorSpace"},
    {40962, "PixelXDimension"},
    {40963, "PixelYDimension"},
    {40964, "RelatedSoundFile"},
    {40965, "InteroperabilityIFD"},
    {41483, "FlashEnergy"},
    {41484, "SpatialFrequencyResponse"},
    {41486, "FocalPlaneXResolution"},
    {41487, "FocalPlaneYResolution"},
    {41488, "FocalPlaneResolutionUnit"},
    {41492, "SubjectLocation"},
    {41493, "ExposureIndex"},
    {41495, "SensingMethod"},
    {41728, "FileSource"},
    {41729, "SceneType"},
    {41730, "CFAPattern"},
    {41985, "CustomRendered"},
    {41986, "ExposureMode"},
    {41987, "WhiteBalance"},
    {41988, "DigitalZoomRatio"},
    {41989, "FocalLengthIn35mmFilm"},
    {41990, "SceneCaptureType"},
    {41991, "GainControl"},
    {41992, "Contrast"},
    {41993, "Saturation"},
    {41994, "Sharpness"},
    {41995, "DeviceSettingDescription"},
    {41996, "SubjectDistanceRange"},
    {42016, "ImageUniqueID"},
    {42032, "CameraOwnerName"},
    {42033, "BodySerialNumber"},
    {42034, "LensSpecification"},
    {42035, "LensMake"},
    {42036, "LensModel"},
    {42037, "LensSerialNumber"},
    {42240, "Gamma"},
    {50341, "PrintIM"},
    {50706, "DNGVersion"},
    {50707, "DNGBackwardVersion"},
    {50708, "UniqueCameraModel"},
    {50709, "LocalizedCameraModel"},
    {50710, "CFAPlaneColor"},
    {50711, "CFALayout"},
    {50712, "LinearizationTable"},
    {50713, "BlackLevelRepeatDim"},
    {50714, "BlackLevel"},
    {50715, "BlackLevelDeltaH"},
    {50716, "BlackLevelDeltaV"},
    {50717, "WhiteLevel"},
    {50718, "DefaultScale"},
    {50719, "DefaultCropOrigin"},
    {50720, "DefaultCropSize"},
    {50721, "ColorMatrix1"},
    {50722, "ColorMatrix2"},
    {50723, "CameraCalibration1"},
    {50724, "CameraCalibration2"},
    {50725, "ReductionMatrix1"},
    {50726, "ReductionMatrix2"},
    {50727, "AnalogBalance"},
    {50728, "AsShotNeutral"},
    {50729, "AsShotWhiteXY"},
    {50730, "BaselineExposure"},
    {50731, "BaselineNoise"},
    {50732, "BaselineSharpness"},
    {50733, "BayerGreenSplit"},
    {50734, "LinearResponseLimit"},
    {50735, "CameraSerialNumber"},
    {50736, "LensInfo"},
    {50737, "ChromaBlurRadius"},
    {50738, "AntiAliasStrength"},
    {50739, "ShadowScale"},
    {50740, "DNGPrivateData"},
    {50741, "MakerNoteSafety"},
    {50752, "RawImageSegmentation"},
    {50778, "CalibrationIlluminant1"},
    {50779, "CalibrationIlluminant2"},
    {50780, "BestQualityScale"},
    {50781, "RawDataUniqueID"},
    {50827, "OriginalRawFileName"},
    {50828, "OriginalRawFileData"},
    {50829, "ActiveArea"},
    {50830, "MaskedAreas"},
    {50831, "AsShotICCProfile"},
    {50832, "AsShotPreprofileMatrix"},
    {50833, "CurrentICCProfile"},
    {50834, "CurrentPreProfileMatrix"},
    {50879, "ColorimetricReference"},
    {50931, "CameraCalibrationSignature"},
    {50932, "ProfileCalibrationSignature"},
    {50933, "ExtraCameraProfiles"},
    {50934, "AsShotProfileName"},
    {50935, "NoiseReductionApplied"},
    {50936, "ProfileName"},
    {50937, "ProfileHueSatMapDims"},
    {50938, "ProfileHueSatMapData1"},
    {50939, "ProfileHueSatMapData2"},
    {50940, "ProfileToneCurve"},
    {50941, "ProfileEmbedPolicy"},
    {50942, "ProfileCopyright"},
    {50964, "ForwardMatrix1"},
    {50965, "ForwardMatrix2"},
    {50966, "PreviewApplicationName"},
    {50967, "PreviewApplicationVersion"},
    {50968, "PreviewSettingsName"},
    {50969, "PreviewSettingsDigest"},
    {50970, "PreviewColorSpace"},
    {50971, "PreviewDateTime"},
    {50972, "RawImageDigest"},
    {50973, "OriginalRawFileDigest"},
    {50974, "SubTileBlockSize"},
    {50975, "RowInterleaveFactor"},
    {50981, "ProfileLookTableDims"},
    {50982, "ProfileLookTableData"},
    {51008, "OpcodeList1"},
    {51009, "OpcodeList2"},
    {51022, "OpcodeList3"},
    {51041, "NoiseProfile"},
    {51043, "TimeCodes"},
    {51044, "FrameRate"},
    {51058, "TStop"},
    {51071, "IlvexPrivateDirectory"},
    {51081, "ReelName"},
    {51089, "OriginalDefaultFinalSize"},
    {51090, "OriginalBestQualityFinalSize"},
    {51091, "OriginalDefaultCropSize"},
    {51105, "CameraLabel"},
    {51107, "ProfileHueSatMapEncoding"},
    {51108, "ProfileLookTableEncoding"},
    {51109, "BaselineExposureOffset"},
    {51110, "DefaultBlackRender"},
    {51111, "NewRawImageDigest"},
    {51112, "RawToPreviewGain"},
    {51113, "CacheBlob"},
    {51114, "CacheVersion"},
    {51125, "DefaultUserCrop"},
    {65024, "KodakKDCPrivateIFD"},
    {65535, "DCSHueShiftValues"},
};

} // namespace

// Each row gives an id, a mask of field types, a count and a name. The names repeat those in
// TagNames for the same ids, so change both together, or a node named by TagName no longer matches
// its row. The rows are not strictly ascending (33723 stands before 33432), so a search here
// cannot bisect as TagName does. DateTime has the count 20 because yyyy:MM:dd HH:mm:ss is nineteen
// characters long and a closing zero follows.
const TagDefinition TiffTagTable[] = {
    {254, TypeMask(TIFF_LONG), 1, "NewSubfileType"},
    {256, TypeMask(TIFF_LONG), 1, "ImageWidth"},
    {257, TypeMask(TIFF_LONG), 1, "ImageLength"},
    {258, TypeMask(TIFF_SHORT), 0, "BitsPerSample"},
    {259, TypeMask(TIFF_SHORT), 1, "Compression"},
    {262, TypeMask(TIFF_SHORT), 1, "PhotometricInterpretation"},
    {263, TypeMask(TIFF_SHORT), 1, "Thresholding"},
    {264, TypeMask(TIFF_SHORT), 1, "CellWidth"},
    {265, TypeMask(TIFF_SHORT), 1, "CellLength"},
    {266, TypeMask(TIFF_SHORT), 1, "FillOrder"},
    {269, TypeMask(TIFF_ASCII), 0, "DocumentName"},
    {270, TypeMask(TIFF_ASCII), 0, "ImageDescription"},
    {271, TypeMask(TIFF_ASCII), 0, "Make"},
    {272, TypeMask(TIFF_ASCII), 0, "Model"},
    {273, TypeMask(TIFF_LONG), 0, "StripOffsets"},
    {274, TypeMask(TIFF_SHORT), 1, "Orientation"},
    {277, TypeMask(TIFF_SHORT), 1, "SamplesPerPixel"},
    {278, TypeMask(TIFF_LONG), 1, "RowsPerStrip"},
    {279, TypeMask(TIFF_LONG), 0, "StripByteCounts"},
    {280, TypeMask(TIFF_SHORT), 0, "MinSampleValue"},
    {281, TypeMask(TIFF_SHORT), 0, "MaxSampleValue"},
    {282, TypeMask(TIFF_RATIONAL), 0, "XResolution"},
    {283, TypeMask(TIFF_RATIONAL), 0, "YResolution"},
    {284, TypeMask(TIFF_SHORT), 1, "PlanarConfiguration"},
    {285, TypeMask(TIFF_ASCII), 0, "PageName"},
    {286, TypeMask(TIFF_RATIONAL), 0, "XPosition"},
    {287, TypeMask(TIFF_RATIONAL), 0, "YPosition"},
    {290, TypeMask(TIFF_SHORT), 1, "GrayResponseUnit"},
    {296, TypeMask(TIFF_SHORT), 1, "ResolutionUnit"},
    {305, TypeMask(TIFF_ASCII), 0, "Software"},
    {306, TypeMask(TIFF_DATETIME), 20, "DateTime"},
    {315, TypeMask(TIFF_ASCII), 0, "Artist"},
    {316, TypeMask(TIFF_ASCII), 0, "HostComputer"},
    {318, TypeMask(TIFF_RATIONAL), 2, "WhitePoint"},
    {319, TypeMask(TIFF_RATIONAL), 6, "PrimaryChromaticities"},
    {321, TypeMask(TIFF_SHORT), 2, "HalftoneHints"},
    {322, TypeMask(TIFF_LONG), 1, "TileWidth"},
    {323, TypeMask(TIFF_LONG), 1, "TileLength"},
    {324, TypeMask(TIFF_LONG), 0, "TileOffsets"},
    {325, TypeMask(TIFF_LONG), 0, "TileByteCounts"},
    {332, TypeMask(TIFF_SHORT), 1, "InkSet"},
    {333, TypeMask(TIFF_ASCII), 0, "InkNames"},
    {334, TypeMask(TIFF_SHORT), 1, "NumberOfInks"},
    {336, ByteOrShort, 0, "DotRange"},
    {337, TypeMask(TIFF_ASCII), 0, "TargetPrinter"},
    {338, TypeMask(TIFF_SHORT), 0, "ExtraSamples"},
    {339, TypeMask(TIFF_SHORT), 0, "SampleFormat"},
    {347, TypeMask(TIFF_UNDEFINED), 0, "JPEGTables"},
    {530, TypeMask(TIFF_SHORT), 2, "YCbCrSubSampling"},
    {532, TypeMask(TIFF_RATIONAL), 6, "ReferenceBlackWhite"},
    {700, TypeMask(TIFF_BYTE), 0, "XMLPacket"},
    {33723, TypeMask(TIFF_UNDEFINED), 0, "IPTCNAA"},
    {33432, TypeMask(TIFF_ASCII), 0, "Copyright"},
    {34665, TypeMask(TIFF_LONG), 1, "Exif IFD Pointer"},
    {34675, TypeMask(TIFF_UNDEFINED), 0, "InterColorProfile"},
    {34853, TypeMask(TIFF_LONG), 1, "GPSIFD"},
};
// std::size needs the complete array type, which the initializer above supplies; the count then
// follows when rows are added or removed.
const int TiffTagTableSize = int(std::size(TiffTagTable));

// Rows of the Exif directory, to which tag 34665 in TiffTagTable points; no id stands in both
// tables. The two dates have the count 20 for the same reason as DateTime, and ImageUniqueID has
// 33 for 32 hexadecimal characters and the closing zero. PixelXDimension and PixelYDimension may
// be either SHORT or LONG.
const TagDefinition ExifTagTable[] = {
    {33434, TypeMask(TIFF_RATIONAL), 1, "ExposureTime"},
    {33437, TypeMask(TIFF_RATIONAL), 1, "FNumber"},
    {34850, TypeMask(TIFF_SHORT), 1, "ExposureProgram"},
    {34852, TypeMask(TIFF_ASCII), 0, "SpectralSensitivity"},
    {34855, TypeMask(TIFF_SHORT), 0, "ISOSpeedRatings"},
    {34856, TypeMask(TIFF_UNDEFINED), 0, "OECF"},
    {36864, TypeMask(TIFF_UNDEFINED), 4, "ExifVersion"},
    {36867, TypeMask(TIFF_DATETIME), 20, "DateTimeOriginal"},
    {36868, TypeMask(TIFF_DATETIME), 20, "DateTimeDigitized"},
    {37377, TypeMask(TIFF_SRATIONAL), 1, "ShutterSpeedValue"},
    {37378, TypeMask(TIFF_RATIONAL), 1, "ApertureValue"},
    {37379, TypeMask(TIFF_SRATIONAL), 1, "BrightnessValue"},
    {37380, TypeMask(TIFF_SRATIONAL), 1, "ExposureBiasValue"},
    {37381, TypeMask(TIFF_RATIONAL), 1, "MaxApertureValue"},
    {37382, TypeMask(TIFF_RATIONAL), 1, "SubjectDistance"},
    {37383, TypeMask(TIFF_SHORT), 1, "MeteringMode"},
    {37384, TypeMask(TIFF_SHORT), 1, "LightSource"},
    {37385, TypeMask(TIFF_SHORT), 1, "Flash"},
    {37386, TypeMask(TIFF_RATIONAL), 1, "FocalLength"},
    {37396, TypeMask(TIFF_SHORT), 0, "SubjectArea"},
    {37510, TypeMask(TIFF_UNDEFINED), 0, "UserComment"},
    {37520, TypeMask(TIFF_ASCII), 0, "SubSecTime"},
    {37521, TypeMask(TIFF_ASCII), 0, "SubSecTimeOriginal"},
    {37522, TypeMask(TIFF_ASCII), 0, "SubSecTimeDigitized"},
    {40960, TypeMask(TIFF_UNDEFINED), 4, "FlashpixVersion"},
    {40961, TypeMask(TIFF_SHORT), 1, "ColorSpace"},
    {40962, ShortOrLong, 1, "PixelXDimension"},
    {40963, ShortOrLong, 1, "PixelYDimension"},
    {40964, TypeMask(TIFF_ASCII), 13, "RelatedSoundFile"},
    {40965, TypeMask(TIFF_IFD), 1, "InteroperabilityIFD"},
    {41483, TypeMask(TIFF_RATIONAL), 1, "FlashEnergy"},
    {41484, TypeMask(TIFF_UNDEFINED), 0, "SpatialFrequencyResponse"},
    {41486, TypeMask(TIFF_RATIONAL), 1, "FocalPlaneXResolution"},
    {41487, TypeMask(TIFF_RATIONAL), 1, "FocalPlaneYResolution"},
    {41488, TypeMask(TIFF_SHORT), 1, "FocalPlaneResolutionUnit"},
    {41492, TypeMask(TIFF_SHORT), 2, "SubjectLocation"},
    {41493, TypeMask(TIFF_RATIONAL), 1, "ExposureIndex"},
    {41986, TypeMask(TIFF_SHORT), 1, "ExposureMode"},
    {41987, TypeMask(TIFF_SHORT), 1, "WhiteBalance"},
    {41988, TypeMask(TIFF_RATIONAL), 1, "DigitalZoomRatio"},
    {41989, TypeMask(TIFF_SHORT), 1, "FocalLengthIn35mmFilm"},
    {41990, TypeMask(TIFF_SHORT), 1, "SceneCaptureType"},
    {41991, TypeMask(TIFF_RATIONAL), 1, "GainControl"},
    {41992, TypeMask(TIFF_SHORT), 1, "Contrast"},
    {41993, TypeMask(TIFF_SHORT), 1, "Saturation"},
    {41994, TypeMask(TIFF_SHORT), 1, "Sharpness"},
    {41995, TypeMask(TIFF_UNDEFINED), 0, "DeviceSettingDescription"},
    {41996, TypeMask(TIFF_SHORT), 1, "SubjectDistanceRange"},
    {42016, TypeMask(TIFF_ASCII), 33, "ImageUniqueID"},
};
const int ExifTagTableSize = int(std::size(ExifTagTable));

// Rows of the directory that tag 40965 in ExifTagTable points to. Its ids 1 and 2 also occur in
// GpsTagTable with other names and types, so the directory must be known before an id can be
// looked up.
const TagDefinition InteroperabilityTagTable[] = {
    {1, TypeMask(TIFF_ASCII), 0, "InteroperabilityIndex"},
    {2, TypeMask(TIFF_UNDEFINED), 4, "InteroperabilityVersion"},
    {4096, TypeMask(TIFF_ASCII), 0, "RelatedImageFileFormat"},
    {4097, ShortOrLong, 1, "RelatedImageWidth"},
    {4098, ShortOrLong, 1, "RelatedImageLength"},
};
const int InteroperabilityTagTableSize = int(std::size(InteroperabilityTagTable));

// GetGpsTagInfo uses the id itself as the index into this table, so the rows must run from 0
// upward without a gap and in order. A row left out or put in the wrong place would give every id
// after it a wrong name. GPSDateStamp has the count 11: ten characters of date and the closing
// zero.
const TagDefinition GpsTagTable[] = {
    {0, TypeMask(TIFF_BYTE), 4, "GPSVersionID"},
    {1, TypeMask(TIFF_ASCII), 2, "GPSLatitudeRef"},
    {2, TypeMask(TIFF_RATIONAL), 3, "GPSLatitude"},
    {3, TypeMask(TIFF_ASCII), 2, "GPSLongitudeRef"},
    {4, TypeMask(TIFF_RATIONAL), 3, "GPSLongitude"},
    {5, TypeMask(TIFF_BYTE), 1, "GPSAltitudeRef"},
    {6, TypeMask(TIFF_RATIONAL), 1, "GPSAltitude"},
    {7, TypeMask(TIFF_RATIONAL), 3, "GPSTimeStamp"},
    {8, TypeMask(TIFF_ASCII), 0, "GPSSatellites"},
    {9, TypeMask(TIFF_ASCII), 2, "GPSStatus"},
    {10, TypeMask(TIFF_ASCII), 2, "GPSMeasureMode"},
    {11, TypeMask(TIFF_RATIONAL), 1, "GPSDOP"},
    {12, TypeMask(TIFF_ASCII), 2, "GPSSpeedRef"},
    {13, TypeMask(TIFF_RATIONAL), 1, "GPSSpeed"},
    {14, TypeMask(TIFF_ASCII), 2, "GPSTrackRef"},
    {15, TypeMask(TIFF_RATIONAL), 1, "GPSTrack"},
    {16, TypeMask(TIFF_ASCII), 2, "GPSImgDirectionRef"},
    {17, TypeMask(TIFF_RATIONAL), 1, "GPSImgDirection"},
    {18, TypeMask(TIFF_ASCII), 0, "GPSMapDatum"},
    {19, TypeMask(TIFF_ASCII), 2, "GPSDestLatitudeRef"},
    {20, TypeMask(TIFF_RATIONAL), 3, "GPSDestLatitude"},
    {21, TypeMask(TIFF_ASCII), 2, "GPSDestLongitudeRef"},
    {22, TypeMask(TIFF_RATIONAL), 3, "GPSDestLongitude"},
    {23, TypeMask(TIFF_ASCII), 2, "GPSDestBearingRef"},
    {24, TypeMask(TIFF_RATIONAL), 1, "GPSDestBearing"},
    {25, TypeMask(TIFF_ASCII), 2, "GPSDestDistanceRef"},
    {26, TypeMask(TIFF_RATIONAL), 1, "GPSDestDistance"},
    {27, TypeMask(TIFF_UNDEFINED), 0, "GPSProcessingMethod"},
    {28, TypeMask(TIFF_UNDEFINED), 0, "GPSAreaInformation"},
    {29, TypeMask(TIFF_ASCII), 11, "GPSDateStamp"},
    {30, TypeMask(TIFF_SHORT), 1, "GPSDifferential"},
    {31, TypeMask(TIFF_RATIONAL), 1, "GPSHPositioningError"},
};
// Also the bound that GetGpsTagInfo checks before it indexes, 32 with the rows above, so it must
// stay the true row count.
const int GpsTagTableSize = int(std::size(GpsTagTable));

// Names and shapes of what the private layer directories hold; no writer
// selects this table.
const TagDefinition LayerTagTable[] = {
    {61441, TypeMask(TIFF_ASCII), 0, "Description"},
    {61442, TypeMask(TIFF_UNDEFINED), 0, "LayerName"},
    {61443, TypeMask(TIFF_LONG), 1, "LayerID"},
    {61444, TypeMask(TIFF_LONG), 1, "LayerOwnerId"},
    {61445, TypeMask(TIFF_LONG), 1, "LayerType"},
    {61446, TypeMask(TIFF_LONG), 1, "LayerState"},
    {61447, TypeMask(TIFF_LONG), 1, "LayerLocks"},
    {61448, TypeMask(TIFF_LONG), 1, "LayerBlendModeKey"},
    {61449, TypeMask(TIFF_BYTE), 0, "LayerBlendChannels"},
    {61450, TypeMask(TIFF_RATIONAL), 1, "LayerOpacity"},
    {61451, TypeMask(TIFF_BYTE), 4, "LayerBlendSourceRange"},
    {61452, TypeMask(TIFF_BYTE), 4, "LayerBlendDestinationRange"},
    {61453, TypeMask(TIFF_LONG), 1, "LayerSelected"},
    {61472, TypeMask(TIFF_LONG), 1, "ArtisticBackType"},
    {61473, TypeMask(TIFF_RATIONAL), 1, "ArtisticTextureScale"},
    {61474, TypeMask(TIFF_RATIONAL), 1, "ArtisticTextureRough"},
    {61475, TypeMask(TIFF_RATIONAL), 1, "ArtisticColorOpacity"},
    {61476, TypeMask(TIFF_RATIONAL), 1, "ArtisticColorTrans"},
    {61477, TypeMask(TIFF_SRATIONAL), 5, "ArtisticBackColor1"},
    {61478, TypeMask(TIFF_SRATIONAL), 5, "ArtisticBackColor2"},
    {61479, TypeMask(TIFF_BYTE), 0, "ArtisticPaintColor"},
    {61480, TypeMask(TIFF_BYTE), 0, "ArtisticPaintBump"},
    {61481, TypeMask(TIFF_BYTE), 0, "ArtisticPaintDamp"},
    {61482, TypeMask(TIFF_BYTE), 0, "ArtisticTextureBump"},
};
const int LayerTagTableSize = int(std::size(LayerTagTable));

// Bytes taken by one value of a TIFF field type; a field's data length is this times its count.
// Three SHORT values take 3 * 2 = 6 bytes, one RATIONAL takes 8.
int TiffFieldSize(unsigned type)
{
    // The index is the TIFF type code: 5, RATIONAL, is two 4-byte numbers and so 8 bytes; 13, IFD,
    // is a 4-byte offset. Slot 0 has no type behind it and only keeps the codes aligned.
    static const int sizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    // Code 0 and codes from 14 up give 0, so a caller must test for 0 before dividing by the size.
    // As the parameter is unsigned, a negative code arrives as a huge number and also gives 0.
    return type < 14 ? sizes[type] : 0;
}

// The number stays in the name, so different unknown ids get different names and do not replace
// each other when put into one container.
static QByteArray UnknownName(unsigned id)
{
    return "Unknown (" + QByteArray::number(id) + ")";
}

// Binary search over TagNames, which works only while the rows ascend by id. The id is not cut to
// 16 bits here: 65792 does not turn into 256 but gives "Unknown (65792)". NameTagEntry masks the
// id before it calls.
QByteArray TagName(unsigned id)
{
    const auto* end = std::end(TagNames);
    // Yields the first row whose id is not below the key, which need not be the row wanted: for
    // 260 it stops at 262.
    const auto* it = std::lower_bound(std::begin(TagNames), end, id,
                                      [](const TagNameRow& row, unsigned key) { return row.id < key; });
    // The end test has to come first, since an id above the last row leaves nothing to read. The
    // second test turns near hits such as 262 for 260 into "Unknown (260)".
    if (it != end && it->id == id)
        return QByteArray(it->name);
    return UnknownName(id);
}

// With TagNameIdAt this lets a caller walk the known ids in ascending order while the table itself
// stays private.
int TagNameCount() { return int(std::size(TagNames)); }

// There is no range check: index must lie in 0 .. TagNameCount() - 1.
unsigned TagNameIdAt(int index) { return TagNames[index].id; }

namespace {

// TIFF ASCII data ends with a zero byte and may be padded after it. Everything from the first zero
// on is dropped, so "ab\0\0" gives "ab" and a leading zero gives an empty array; data without a
// zero is kept whole.
QByteArray CutAtZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Ids whose bytes NameTagEntry decodes as UTF-8 text. Being ASCII in TiffTagTable is not enough:
// 271 Make and 272 Model are not listed, so NameTagEntry gives them a name and leaves their values
// as they came. The date tag 306 must stay out too, because the text branch is tested first and
// would keep it from being parsed.
bool IsTextTag(unsigned id)
{
    switch (id) {
    case 269: case 270: case 285: case 305: case 315: case 316: case 333: case 337: case 33432:
        return true;
    default:
        return false;
    }
}

// An Exif user comment starts with eight bytes that name its character code, and the text follows.
// The two codes handled replace the value by a QString without that prefix; with any other code
// the value stays as the full bytes, prefix included, so a reader has to expect either kind.
void ConvertUserComment(const DataNodePtr& node, bool littleEndian)
{
    const QByteArray value = GetDataNodeValue(node, 0).toByteArray();
    // Covers a node without a value too, which reads as an empty array. With exactly eight bytes
    // the code is complete and the text is empty.
    if (value.size() < 8)
        return;
    const QByteArray code = value.left(8);
    const QByteArray rest = value.mid(8);
    // The length must be given because the literal contains zeros: built from the pointer alone,
    // the array would end after the five letters and could not equal an eight-byte code.
    if (code == QByteArray("ASCII\0\0\0", 8)) {
        const QByteArray text = CutAtZero(rest);
        // Decoded by the system's local encoding, so bytes above 127 may read differently from one
        // system to another.
        SetDataNodeValue(node, QString::fromLocal8Bit(text.constData(), text.size()));
    } else if (code == QByteArray("UNICODE\0", 8)) {
        QString text;
        text.reserve(rest.size() / 2);
        // Takes two bytes per UTF-16 unit, and the bound i + 1 drops an odd last byte: five bytes
        // give two units. Surrogate pairs need no special care, since QString holds UTF-16 as
        // well.
        for (int i = 0; i + 1 < rest.size(); i += 2) {
            // char may be signed, so the bytes are made unsigned before they are combined. Without
            // this, 0xE9 would widen to 0xFFFFFFE9 and its set bits would overwrite the other byte
            // in the OR.
            const auto b0 = std::uint8_t(rest[i]);
            const auto b1 = std::uint8_t(rest[i + 1]);
            // The bytes 41 00 give 0x0041, the letter A, in a little-endian file, but 0x4100 in a
            // big-endian one, so the flag must be the byte order of the file the entry came from.
            text.append(QChar(littleEndian ? char16_t(b0 | (b1 << 8)) : char16_t((b0 << 8) | b1)));
        }
        SetDataNodeValue(node, text);
    }
}

} // namespace

// Names an entry from TagNames and, for text, date and user comment ids, replaces its values by
// one decoded value. Only value 0 is read and any further ones are dropped by SetDataNodeValue;
// for all other ids the values stay untouched. It expects value 0 as the raw bytes of the field.
// GPS entries belong to GetGpsTagInfo instead, as their low ids are missing here or mean something
// else.
void NameTagEntry(const DataNodePtr& node, bool littleEndian)
{
    // A missing Id attribute reads as 0, which TagNames does not hold, so the node is then called
    // "Unknown (0)". The mask keeps the 16 bits of a TIFF id.
    const unsigned id = GetDataNodeAttribute(node, "Id").toUInt() & 0xFFFFu;
    node->name = TagName(id);
    if (IsTextTag(id)) {
        // A text entry without a value leaves here with one, the empty string, so GetDataNodeValue
        // then finds a valid value at 0.
        SetDataNodeValue(node, QString::fromUtf8(CutAtZero(GetDataNodeValue(node, 0).toByteArray())));
    } else if (id == 306 || id == 36867 || id == 36868) {
        // Type and Length must go along with the value: the field came as 20 characters, but the
        // node now holds a single QDateTime, so the count becomes 1 and the type the one that
        // TiffTagTable and ExifTagTable give for these three ids.
        SetDataNodeAttribute(node, "Type", int(TIFF_DATETIME));
        SetDataNodeAttribute(node, "Length", 1u);
        const QString text = QString::fromLatin1(CutAtZero(GetDataNodeValue(node, 0).toByteArray()));
        // Text that does not fit the pattern, such as "0000:00:00 00:00:00" with its month 0,
        // gives an invalid QDateTime. Type and Length have been changed by then, so a reader has
        // to check the date itself.
        SetDataNodeValue(node, QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss")));
    } else if (id == 37510) {
        ConvertUserComment(node, littleEndian);
    }
}

// Counterpart of NameTagEntry for the GPS directory. Apart from id 0 it changes only the name: the
// values of the reference letters, positions and date stamp stay as they came.
void GetGpsTagInfo(const DataNodePtr& node)
{
    const unsigned id = GetDataNodeAttribute(node, "Id").toUInt() & 0xFFFFu;
    // The id is unsigned, so this one comparison is enough for the index. Id 31 takes the last
    // row, and 32 already becomes "Unknown (32)".
    if (id < unsigned(GpsTagTableSize)) // rows 0 .. 31, one per id
        node->name = GpsTagTable[id].name;
    else
        node->name = UnknownName(id);
    if (id == 0) {
        const QByteArray bytes = GetDataNodeValue(node, 0).toByteArray();
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << QString::number(i < bytes.size() ? int(std::int8_t(bytes[i])) : 0);
        SetDataNodeValue(node, parts.join(QLatin1Char('.')));
    }
}

// Looks through LayerTagTable row by row, so that table may be in any order. It has to come before
// the general names: its ids, 61441 to 61482, are not in TagNames and would all come out as
// unknown.
void NameLayerTagEntry(const DataNodePtr& node, bool littleEndian)
{
    const unsigned id = GetDataNodeAttribute(node, "Id").toUInt() & 0xFFFFu;
    for (int i = 0; i < LayerTagTableSize; ++i) {
        if (LayerTagTable[i].id == id) {
            node->name = LayerTagTable[i].name;
            // Leaves before any decoding, so an entry of the layer table keeps its value as it
            // came, ASCII ones included.
            return;
        }
    }
    // Ordinary tags in a layer directory get the general name and the same decoding of text, dates
    // and user comments as elsewhere; littleEndian is needed only on this way.
    NameTagEntry(node, littleEndian);
}

} // namespace Ilvex::Document::FileFormat
