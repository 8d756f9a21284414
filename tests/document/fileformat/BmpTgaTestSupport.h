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
#include <map>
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
    // A file made by ImageMagick (the arguments follow the input, "%1"
    // stands for the output) or by a netpbm program (the options, then the
    // input; the output on standard output).
    bool Produce(const QString& program, const QStringList& args, const QString& input, const QString& output)
    {
        QFile::remove(Path(output));
        if (program == QLatin1String("convert")) {
            QStringList all{Path(input)};
            for (const QString& a : args)
                all << QString(a).replace(QLatin1String("%1"), Path(output));
            return Run(program, all);
        }
        return Run(program, QStringList(args) << Path(input), Path(output));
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

#ifdef PILLOW_RGBA_ORACLE
// Pillow's RGBA pixels of each file, by name; no entry for a file Pillow
// refuses.
inline std::map<QString, Bytes> PillowRgba(const std::map<QString, QByteArray>& files)
{
    Tools t;
    for (const auto& [name, bytes] : files)
        t.Write(name, bytes);
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PILLOW_RGBA_ORACLE), t.dir.path()});
    EXPECT_TRUE(oracle.waitForFinished(300000));
    EXPECT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().constData();
    std::map<QString, Bytes> pixels;
    for (const QByteArray& line : oracle.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4) {
            const QByteArray rgba = QByteArray::fromHex(fields[3]);
            pixels[QString::fromUtf8(fields[0])] = Bytes(rgba.begin(), rgba.end());
        }
    }
    return pixels;
}
#endif

// The colour samples of RGBA pixels, alpha dropped (for readers that give none).
inline Bytes ColorOnly(const Bytes& rgba)
{
    Bytes out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.insert(out.end(), rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i + 3));
    return out;
}

// RGBA pixels from 0xRRGGBBAA values.
inline Bytes Pixels(std::initializer_list<std::uint32_t> rgba)
{
    Bytes out;
    for (std::uint32_t c : rgba)
        for (int k = 3; k >= 0; --k)
            out.push_back(std::uint8_t(c >> (8 * k)));
    return out;
}

// ---- files built here ----

struct Bmp {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1, height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t xppm = 2835, yppm = 2835;
    QByteArray masks;   // after the header (three-mask bit fields)
    QByteArray palette; // as stored
    QByteArray pixels;
    std::uint32_t colorSpace = 0, profileData = 0, profileSize = 0, intent = 0;
    QByteArray tail;    // after the pixels

    QByteArray File() const
    {
        QByteArray info(int(headerSize), '\0');
        Put32(info, 0, headerSize);
        if (headerSize == 12) {
            Put16(info, 4, std::uint32_t(width));
            Put16(info, 6, std::uint32_t(height));
            Put16(info, 8, 1);
            Put16(info, 10, bits);
        } else {
            Put32(info, 4, std::uint32_t(width));
            Put32(info, 8, std::uint32_t(height));
            Put16(info, 12, 1);
            Put16(info, 14, bits);
        }
        // The short OS/2 header ends with the depth.
        if (headerSize >= 40) {
            Put32(info, 16, compression);
            Put32(info, 20, std::uint32_t(pixels.size()));
            Put32(info, 24, xppm);
            Put32(info, 28, yppm);
            Put32(info, 32, colorsUsed);
        }
        if (headerSize >= 108)
            Put32(info, 56, colorSpace);
        if (headerSize >= 124) {
            Put32(info, 108, intent);
            Put32(info, 112, profileData);
            Put32(info, 116, profileSize);
        }
        const std::uint32_t offset = 14 + headerSize + std::uint32_t(masks.size() + palette.size());
        QByteArray head(14, '\0');
        head[0] = 'B';
        head[1] = 'M';
        Put32(head, 2, offset + std::uint32_t(pixels.size() + tail.size()));
        Put32(head, 10, offset);
        return head + info + masks + palette + pixels + tail;
    }
};

inline QByteArray Entries(std::initializer_list<std::uint32_t> rgb, int entryBytes = 4)
{
    QByteArray out;
    for (std::uint32_t c : rgb) {
        out.append(char(c & 0xFF)).append(char(c >> 8 & 0xFF)).append(char(c >> 16 & 0xFF));
        if (entryBytes == 4)
            out.append('\0');
    }
    return out;
}

inline QByteArray GrayPalette(int entries)
{
    QByteArray out;
    for (int i = 0; i < entries; ++i)
        out.append(char(i)).append(char(i)).append(char(i)).append('\0');
    return out;
}

// ---- TGA ----

inline QByteArray TgaHeader(int type, int width, int height, int depth, int descriptor, int mapType = 0,
                            int mapFirst = 0, int mapLength = 0, int mapEntry = 0, int idLength = 0)
{
    QByteArray h(18, '\0');
    h[0] = char(idLength);
    h[1] = char(mapType);
    h[2] = char(type);
    Put16(h, 3, std::uint32_t(mapFirst));
    Put16(h, 5, std::uint32_t(mapLength));
    h[7] = char(mapEntry);
    Put16(h, 12, std::uint32_t(width));
    Put16(h, 14, std::uint32_t(height));
    h[16] = char(depth);
    h[17] = char(descriptor);
    return h;
}

inline const QByteArray TgaFooter = QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);

// Stored rows of the image in the order and direction the descriptor asks,
// as raw pixels or as packets (runs where pixels repeat, raw packets of at
// most 3 otherwise, so that both kinds appear).
inline QByteArray TgaRows(const std::vector<QByteArray>& pixels, int width, int height, int descriptor, bool rle)
{
    QByteArray out;
    for (int k = 0; k < height; ++k) {
        const int y = descriptor & 0x20 ? k : height - 1 - k;
        std::vector<QByteArray> row;
        for (int i = 0; i < width; ++i)
            row.push_back(pixels[std::size_t(y * width + (descriptor & 0x10 ? width - 1 - i : i))]);
        if (!rle) {
            for (const QByteArray& p : row)
                out += p;
            continue;
        }
        for (int i = 0; i < width;) {
            int run = 1;
            while (i + run < width && run < 128 && row[std::size_t(i + run)] == row[std::size_t(i)])
                ++run;
            if (run > 1) {
                out.append(char(0x80 | (run - 1))).append(row[std::size_t(i)]);
                i += run;
                continue;
            }
            const int n = std::min(3, width - i);
            out.append(char(n - 1));
            for (int j = 0; j < n; ++j)
                out += row[std::size_t(i + j)];
            i += n;
        }
    }
    return out;
}

} // namespace BmpTga
