#pragma once

// What the BMP and TGA tests share: files in memory loaded and saved through
// a format, planes compared as RGBA bytes, a 16-colour picture that every
// image tool keeps exactly, and the external programs (ImageMagick, netpbm)
// run on files in a private folder. Programs that are missing make their
// tests skip.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "kernel/IlvexApplication.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace BmpTga {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using Plane = DataStorage::PixelPlane;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t GrayAlpha = channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha);
constexpr std::uint32_t RGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t RGBA = RGB | channelBit(ChannelId_Alpha);

inline std::uint16_t Le16(const QByteArray& d, int at)
{
    return std::uint16_t(std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8);
}

inline std::uint32_t Le32(const QByteArray& d, int at)
{
    return std::uint32_t(Le16(d, at)) | std::uint32_t(Le16(d, at + 2)) << 16;
}

inline void Put16(QByteArray& d, int at, std::uint32_t v)
{
    d[at] = char(v);
    d[at + 1] = char(v >> 8);
}

inline void Put32(QByteArray& d, int at, std::uint32_t v)
{
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}

inline QByteArray Raw(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// Every pixel as red, green, blue, alpha; a grey plane gives its grey three
// times; a missing alpha reads 255.
inline Bytes Rgba(const Plane& plane)
{
    Bytes out(std::size_t(plane.width()) * std::size_t(plane.height()) * 4, 0);
    const bool gray = plane.channelMask(ColorChannelsMask) == channelBit(ChannelId_Gray);
    const DataStorage::PixelFormat format =
        gray ? DataStorage::PixelFormat({ChannelId_Gray, ChannelId_Gray, ChannelId_Gray, ChannelId_Alpha},
                                        DataStorage::ChannelType_UInt8)
             : DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                        DataStorage::ChannelType_UInt8);
    if (!out.empty())
        DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

// A plane of the channels whose samples come from value(x, y, channel
// index in ascending id order).
inline Plane MakePlane(std::uint32_t mask, int width, int height, const std::function<int(int, int, int)>& value)
{
    Plane plane(mask, DataStorage::ChannelType_UInt8, ISize(width, height));
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_UInt8);
    const int n = format.count();
    Bytes pixels(std::size_t(width) * std::size_t(height) * std::size_t(n));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < n; ++c)
                pixels[(std::size_t(y) * width + x) * n + c] = std::uint8_t(value(x, y, c));
    DataStorage::tSetData(plane, plane.rect(), pixels.data(), 0, format);
    return plane;
}

// Random samples (with long equal stretches in some rows, so that run-length
// coding has something to do).
inline Plane NoisePlane(std::uint32_t mask, int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    return MakePlane(mask, width, height, [&](int x, int y, int c) {
        if (y % 3 == 1)
            return (x / 5) * 40 + c * 17;
        return int(rng() % 256);
    });
}

struct Loaded {
    bool ok = false;
    QString error;
    Plane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData;
    QImage thumbnail;
    Bytes Pixels() const { return Rgba(plane); }
};

// LoadPlane over the bytes, with metadata and, when asked, the thumbnail.
inline Loaded Load(FileFormatBase& format, const QByteArray& file, bool thumbnail = false)
{
    Loaded out;
    QByteArray copy = file;
    QBuffer device(&copy);
    out.metaData = MetaData::ptr_t(new MetaData);
    out.ok = format.LoadPlane(&device, out.plane, out.profile, out.metaData, thumbnail ? &out.thumbnail : nullptr,
                              nullptr);
    out.error = format.ErrorText();
    return out;
}

// Saves the plane through a request of the format (without page) that
// adjust may change; an empty result when the save fails. Every request
// starts from the default options: what an earlier one stored is removed.
inline QByteArray Save(FileFormatBase& format, const Plane& plane, std::uint32_t present,
                       const std::function<void(FileSaveOptionsBase&)>& adjust = {},
                       const MetaData::ptr_t& metaData = MetaData::ptr_t())
{
    const int model = plane.channelMask(ColorChannelsMask) == channelBit(ChannelId_Gray) ? ColorSpace_Gray
                                                                                           : ColorSpace_RGB;
    if (IlvexApplication* app = IlvexApplication::instance())
        app->settings().remove(app->settingsRoot.isEmpty() ? QStringLiteral("FileOptions")
                                                           : app->settingsRoot + QStringLiteral("/FileOptions"));
    SaveOptionsRef options =
        format.CreateSaveOptions(model, DataStorage::ChannelType_UInt8, plane.size(), present, 0, QString());
    if (adjust)
        adjust(*options);
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    options->plane = plane;
    options->metaData = metaData;
    options->device = &device;
    if (!format.Save(options, nullptr))
        return QByteArray();
    return out;
}

// A 45 x 13 picture of 16 colours: runs, single pixels and long stretches.
struct Picture {
    int width = 45, height = 13;
    Bytes rgb;
    Picture()
    {
        static const int palette[16][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},    {0, 255, 0},
                                           {0, 0, 255},   {255, 255, 0},   {0, 255, 255},  {255, 0, 255},
                                           {128, 128, 128}, {64, 32, 16},  {16, 64, 32},   {200, 100, 50},
                                           {50, 100, 200}, {100, 200, 50}, {240, 16, 128}, {8, 8, 8}};
        std::mt19937 rng(3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int c = y % 3 == 0 ? (x / 6) % 16 : y % 3 == 1 ? int(rng() % 16) : (x < 30 ? 5 : int(rng() % 3));
                for (int k = 0; k < 3; ++k)
                    rgb.push_back(std::uint8_t(palette[c][k]));
            }
    }
    QByteArray Ppm() const
    {
        return QByteArray("P6\n") + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n" + Raw(rgb);
    }
    // The same picture in grey levels (the red sample).
    QByteArray Pgm() const
    {
        QByteArray out = QByteArray("P5\n") + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            out.append(char(rgb[i]));
        return out;
    }
    Bytes Rgba(bool gray = false) const
    {
        Bytes out;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            for (int k = 0; k < 3; ++k)
                out.push_back(gray ? rgb[i] : rgb[i + std::size_t(k)]);
            out.push_back(255);
        }
        return out;
    }
};

// External programs on files in a private folder.
struct Tools {
    QTemporaryDir dir;
    static QString Find(const QString& program)
    {
        // ImageMagick's own binary, not whatever stands in for it on the PATH.
        if (program == QLatin1String("convert") && QFile::exists(QStringLiteral("/usr/bin/convert")))
            return QStringLiteral("/usr/bin/convert");
        return QStandardPaths::findExecutable(program);
    }
    static bool Have(const QString& program) { return !Find(program).isEmpty(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    bool Run(const QString& program, const QStringList& args, const QString& stdoutFile = QString(),
             const QString& stdinFile = QString())
    {
        QProcess p;
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        if (!stdinFile.isEmpty())
            p.setStandardInputFile(stdinFile);
        p.start(Find(program), args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void Write(const QString& name, const QByteArray& data) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // ImageMagick's decode of a file as 8-bit RGBA.
    Bytes MagickRgba(const QString& name)
    {
        const QString out = Path(name + ".rgba");
        QFile::remove(out);
        if (!Run("convert", {Path(name), "-depth", "8", "rgba:" + out}))
            return {};
        const QByteArray bytes = Read(name + ".rgba");
        return Bytes(bytes.begin(), bytes.end());
    }
    // The pixels of a binary PPM or PGM as RGBA (opaque).
    static Bytes PnmRgba(const QByteArray& pnm)
    {
        if (pnm.size() < 2)
            return {};
        const bool gray = pnm[1] == '5';
        // Four white-space separated fields: magic, width, height, maximum.
        int at = 0, fields = 0;
        while (fields < 4 && at < pnm.size()) {
            while (at < pnm.size() && std::isspace(static_cast<unsigned char>(pnm[at])))
                ++at;
            while (at < pnm.size() && !std::isspace(static_cast<unsigned char>(pnm[at])))
                ++at;
            ++fields;
        }
        ++at;
        Bytes out;
        for (int i = at; i < pnm.size(); i += gray ? 1 : 3) {
            for (int k = 0; k < 3; ++k)
                out.push_back(std::uint8_t(pnm[gray ? i : std::min(i + k, int(pnm.size()) - 1)]));
            out.push_back(255);
        }
        return out;
    }
};

// The colour samples of RGBA pixels, alpha dropped (for readers that give none).
inline Bytes ColorOnly(const Bytes& rgba)
{
    Bytes out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.insert(out.end(), rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i + 3));
    return out;
}

} // namespace BmpTga
