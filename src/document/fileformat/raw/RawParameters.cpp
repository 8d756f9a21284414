/*
 * Records a CameraSensor as one set of named values in the metadata tree, so that the settings of
 * a RAW load can be read back from it. WriteRawParameters finds or creates the containers "TMP"
 * and "FILTER_Raw", then adds single values with its put helper, and lists and matrices as one
 * data node with several values. Nothing is computed here, so the sensor must already hold its
 * final values, among them the scales that ScaleRaw may change.
 */
#include "document/fileformat/raw/RawParameters.h"

#include "document/fileformat/raw/CameraSensor.h"

namespace Ilvex::Document::FileFormat {

namespace {

ContainerNodePtr ChildContainer(const ContainerNodePtr& parent, const QByteArray& name)
{
    // A result that is both empty and unnamed counts as "not found"; it is then named and
    // attached. A child that exists keeps its content, so entries already under "TMP" survive.
    ContainerNodePtr child = GetChildContainer(parent, name);
    if (child->IsEmpty() && child->name.isEmpty()) {
        child->name = name;
        PutChildContainer(parent, child);
    }
    return child;
}

void PutList(const ContainerNodePtr& set, const QByteArray& key, const QVariantList& values)
{
    auto node = std::make_shared<DataNode>();
    node->name = key;
    // An empty list still creates the node, just without values.
    for (const QVariant& v : values)
        AddDataNodeValue(node, v);
    PutChildData(set, node);
}

void PutMatrix(const ContainerNodePtr& set, const QByteArray& key, const MatrixDynamic<double>& m)
{
    auto node = std::make_shared<DataNode>();
    node->name = key;
    // The values go in as the matrix stores them, without its shape.
    const std::int64_t n = m.width() * m.height();
    for (std::int64_t i = 0; i < n; ++i)
        AddDataNodeValue(node, m.data()[i]);
    PutChildData(set, node);
}

} // namespace

void WriteRawParameters(const CameraSensor& sensor, const ContainerNodePtr& tree, bool withRawData)
{
    const ContainerNodePtr set = ChildContainer(ChildContainer(tree, "TMP"), "FILTER_Raw");
    const auto put = [&set](const char* key, const QVariant& value) { PutChildData(set, MakeDataNode(key, value)); };

    put("Type", QStringLiteral("Ilvex::Document::Filters::PostProcessing"));
    // The flip code is stored unchanged, not as an EXIF orientation.
    put("Orientation", int(sensor.flip));
    put("BitsPerSample", unsigned(sensor.bitsPerSample));
    put("WhiteBalance0", sensor.whiteBalance[0]);
    put("WhiteBalance1", sensor.whiteBalance[1]);
    put("WhiteBalance2", sensor.whiteBalance[2]);
    // Only a four-colour sensor uses the fourth multiplier, so the key is left out for the others.
    if (sensor.isGMCY)
        put("WhiteBalance3", sensor.whiteBalance[3]);
    put("ExposureTime", sensor.exposureTime);
    put("ColorTempAsShot", int(sensor.colorTempAsShot));
    put("TintAsShot", int(sensor.tintAsShot));
    put("ISO", unsigned(sensor.iso));
    put("FocalLength", sensor.focalLength);
    put("ApertureValue", sensor.apertureValue);
    put("FNumber", sensor.fNumber);
    put("Make", sensor.make);
    put("Model", sensor.model);
    put("DefaultScaleH", sensor.defaultScaleH);
    put("DefaultScaleV", sensor.defaultScaleV);
    put("MosaicType", sensor.mosaicType);
    if (sensor.rawCount != 0)
        put("ShutterCount", unsigned(sensor.rawCount));
    // The crop holds the origin first and the size second: {8, 6, 4000, 3000} gives origin 8, 6
    // and size 4000, 3000. A list of two or three entries yields the origin only, an empty one
    // neither.
    const auto& crop = sensor.defaultCrop;
    if (crop.size() >= 2)
        PutList(set, "DefaultCropOrigin", {unsigned(crop[0]), unsigned(crop[1])});
    if (crop.size() >= 4)
        PutList(set, "DefaultCropSize", {unsigned(crop[2]), unsigned(crop[3])});
    if (withRawData) {
        QVariantList tone;
        tone.reserve(int(sensor.toneTable.Count()));
        for (unsigned i = 0; i < sensor.toneTable.Count(); ++i)
            tone.append(sensor.toneTable.Values()[i]);
        PutList(set, "ToneCurve", tone);
        PutMatrix(set, "ColorMatrix1", sensor.colorMatrix1);
        PutMatrix(set, "ColorMatrix2", sensor.colorMatrix2);
        put("Temperature1", sensor.temperature1);
        put("Temperature2", sensor.temperature2);
        put("ColorTempAuto", int(sensor.colorTempAuto));
        put("TintAuto", int(sensor.tintAuto));
    }
    const auto& pcs = sensor.cameraToPCS;
    if (pcs.height() >= 1 && pcs.width() >= 1) {
        // Height comes first, so a four-colour camera's matrix is recorded as 3, 4; readers need
        // it to split the flat list that follows.
        PutList(set, "CameraToPCS_Size", {int(pcs.height()), int(pcs.width())});
        PutMatrix(set, "CameraToPCS", pcs);
    }
}

} // namespace Ilvex::Document::FileFormat
