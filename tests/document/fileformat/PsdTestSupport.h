#pragma once

// The PSD reader tests' fixtures: the standard-library generator
// (make_psd_fixtures.py) writes them once per test program into a private
// folder; the tests read them by name. Helpers read a merged image through
// the stream and take samples out of planes.

#include "PythonFixtures.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace PsdTest {

inline QString FixturePath(const char* name)
{
    return PythonFixtures::Path(PSD_FIXTURES, name);
}

inline QByteArray Fixture(const char* name)
{
    return PythonFixtures::Bytes(PSD_FIXTURES, name);
}

// A read-only buffer over its own copy of the bytes.
struct Device {
    explicit Device(const QByteArray& bytes) : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

// Header, colour mode data, resources and the layer section read; the
// stream stands ready for the merged reads.
struct Opened {
    explicit Opened(const QByteArray& bytes) : device(bytes), file(&device.buffer, 1)
    {
        file.ReadHeader();
        file.ReadColorModeData(26);
        file.ReadImageResources(file.imageResourcesStart, Ilvex::Document::FileFormat::MakeContainerNode());
        Ilvex::Document::FileFormat::PsdSkipLayerAndMaskInfo(file);
    }
    Device device;
    Ilvex::Document::FileFormat::PsdFileStruct file;
};

// Every sample of a plane channel as doubles (row by row).
inline std::vector<double> Samples(const Ilvex::DataStorage::PixelPlane& plane, Ilvex::ChannelId id)
{
    std::vector<double> out;
    const Ilvex::DataStorage::DataChannel* channel = plane.channel(id);
    if (!channel)
        return out;
    const int w = channel->width(), h = channel->height(), es = channel->elementSize();
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * es);
    Ilvex::DataStorage::getData(*channel, Ilvex::IRect(0, 0, w, h), bytes.data(), unsigned(w * es));
    out.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (es == 1)
            out[i] = bytes[i];
        else if (es == 2) {
            std::uint16_t v;
            std::memcpy(&v, &bytes[2 * i], 2);
            out[i] = v;
        } else {
            float v;
            std::memcpy(&v, &bytes[4 * i], 4);
            out[i] = v;
        }
    }
    return out;
}

} // namespace PsdTest
