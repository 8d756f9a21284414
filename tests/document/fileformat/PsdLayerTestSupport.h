#pragma once

// The layer reader and builder tests' fixtures (make_psd_layer_fixtures.py,
// written once per test program into a private folder), a stream opened up
// to the layer section, and psd-tools' reading of a file as JSON
// (psd_layers_oracle.py).

#include "PythonFixtures.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

namespace PsdLayerTest {

inline QString FixturePath(const char* name)
{
    return PythonFixtures::Path(PSD_LAYER_FIXTURES, name);
}

inline QByteArray Fixture(const char* name)
{
    return PythonFixtures::Bytes(PSD_LAYER_FIXTURES, name);
}

// Header, colour mode data and resources read; Read() reads the layer
// section.
struct Opened {
    explicit Opened(const QByteArray& bytes)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const std::uint16_t version = bytes.size() > 5 ? std::uint16_t(std::uint8_t(bytes[5])) : 1;
        file = std::make_unique<Ilvex::Document::FileFormat::PsdFileStruct>(&buffer, version);
        file->ReadHeader();
        file->ReadColorModeData(26);
        file->ReadImageResources(file->imageResourcesStart, Ilvex::Document::FileFormat::MakeContainerNode());
    }
    void Read() { file->ReadLayerAndMaskInfo(file->layerInfoStart); }
    // The error text of Read(), empty when it succeeds.
    QString ReadError()
    {
        try {
            Read();
        } catch (const Ilvex::Document::FileFormat::FileFormatError& e) {
            return e.Message();
        }
        return QString();
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<Ilvex::Document::FileFormat::PsdFileStruct> file;
};

// psd-tools' view of a fixture.
inline QJsonObject Oracle(const char* name)
{
    QProcess p;
    p.start("/usr/bin/python3", {QString(PSD_LAYER_ORACLE), FixturePath(name)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace PsdLayerTest
