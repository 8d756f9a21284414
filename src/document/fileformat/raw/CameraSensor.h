#pragma once

// The record that the steps of one RAW load share: what LibRaw reports about
// the sensor (kind, sizes, levels, colour data, shooting data) and what the
// steps find and decide (CFA pattern, neutrals, white point, camera-to-PCS
// matrix, tone table). One lives for one plane load or one metadata load and
// is handed to every step by reference; it is never copied.

#include "document/fileformat/raw/RawColor.h"
#include "document/fileformat/raw/Raw1DFunction.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class LibRaw;

namespace Ilvex::Document::FileFormat {

struct CameraSensor {
    CameraSensor();
    CameraSensor(const CameraSensor&) = delete;
    CameraSensor& operator=(const CameraSensor&) = delete;

    // Moves the origin of cfaPattern by the top and left margins (taken as
    // unsigned): the 8 x 2 form, or the 6 x 6 form of an X-Trans sensor.
    // Patterns of other sizes stay as they are.
    void ShiftCfaPattern();

    std::uint16_t flip = 1;
    int bitsPerSample = 0;
    std::array<float, 4> whiteBalance{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint16_t colorTempAsShot = 0;
    std::int16_t tintAsShot = 0;
    std::uint16_t colorTempAuto = 0;
    std::int16_t tintAuto = 0;
    float exposureTime = 0;
    int iso = 0;
    float focalLength = 0;
    float apertureValue = 0;
    float fNumber = 0;
    int rawCount = 0;
    int topMargin = 0;
    int leftMargin = 0;
    QString model;
    QString make;
    int camId = 0;
    bool isGMCY = false;
    int colors = 0;
    bool isXTrans = false;
    bool isEXR = false;
    double temperature1 = 5000;
    double temperature2 = 5000;
    float defaultScaleH = 1.0f;
    float defaultScaleV = 1.0f;
    unsigned maximum = 0;
    QByteArray cfaPattern;
    int mosaicType = 0;
    std::array<double, 2> whiteXY{0.3324, 0.3474};

    // One histogram of 65536 bins per colour channel, filled by the readers.
    std::vector<std::vector<int>> channelHistograms;
    // One entry per colour channel, in ascending channel-id order.
    std::vector<std::uint16_t> blackLevels;
    std::vector<double> asShotNeutral;
    std::vector<double> autoNeutral;
    std::vector<double> cameraWhite;
    std::vector<float> linearizationTable;
    // Origin x, origin y, width, height.
    std::vector<int> defaultCrop;

    MatrixDynamic<double> cameraToPCS;
    MatrixDynamic<double> colorMatrix1;
    MatrixDynamic<double> colorMatrix2;

    // A shared instance the record does not own.
    const DataStorage::raw_1d_function* toneFunction;
    DataStorage::raw_1d_table toneTable;

    bool isFullColor = false;
    int fujiWidth = 0;
    int width = 0;
    int height = 0;
    float pixelAspect = 0;
    bool isBayer = false;
    int dngVersion = 0;
    bool isRaf = false;
    bool isDirectRaf = false;
    bool isMonochrome = false;
};

// Camera ids whose Fuji files are read without the SuperCCD layout.
const std::vector<int>& DirectRafCameraIds();

// Copies LibRaw's sensor description (after unpack) into the record.
void FillCameraSensor(CameraSensor& sensor, const LibRaw& raw);

// The default crop and the colour matrices; an all-zero colour matrix
// becomes the identity (FillCameraSensorWithExtendedData).
void FillCameraSensorMatrices(CameraSensor& sensor, const LibRaw& raw);
void FillCameraSensorWithExtendedData(CameraSensor& sensor);

} // namespace Ilvex::Document::FileFormat
