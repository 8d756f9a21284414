#pragma once

// What the tests of the libjpeg and libwebp formats share: the program's
// application (the profile registry and the settings), the command-line
// tools that make fixtures and decode them independently (cjpeg, djpeg,
// ImageMagick, exiftool, exiv2, cwebp, dwebp, webpmux), test images as PNM
// and the pixels of planes and PNM/PAM files as bytes.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "kernel/IlvexApplication.h"

#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace ImageTools {

using namespace Ilvex;

class AppEnvironment : public ::testing::Environment {
public:
    explicit AppEnvironment(const char* name) : name_(name) {}
    void SetUp() override
    {
        {
            QSettings settings(QSettings::UserScope, "ILVEX", QString::fromLatin1(name_));
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(name_));
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<IlvexApplication> app;

private:
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

inline bool Have(const char* program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// The program's standard output; empty (and a test failure) when it fails.
inline QByteArray RunTool(const QString& program, const QStringList& args, bool expectSuccess = true)
{
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QByteArray out = p.readAllStandardOutput();
    if (!ok && expectSuccess) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return QByteArray();
    }
    return out;
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A smooth pattern with some detail, so that subsampling and the scaled
// transforms have something to get wrong: P5 (channels 1) or P6 (3).
inline QByteArray Pnm(int width, int height, int channels, int seed = 0)
{
    QByteArray out = QByteArray(channels == 1 ? "P5\n" : "P6\n") + QByteArray::number(width) + ' '
                     + QByteArray::number(height) + "\n255\n";
    std::uint32_t state = 12345u + std::uint32_t(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                state = state * 1103515245u + 12345u;
                const int noise = int(state >> 27);
                const int v = (x * (3 + c) + y * (5 - c) + ((x / 7 + y / 5) % 2) * 60 + noise) & 0xFF;
                out.append(char(v));
            }
    return out;
}

// The pixel bytes of a P5, P6 or P7 (PAM) file; fills the size and channels.
inline QByteArray PnmPixels(const QByteArray& file, int* width = nullptr, int* height = nullptr,
                            int* channels = nullptr)
{
    int w = 0, h = 0, c = 0, pos = 0;
    if (file.startsWith("P7")) {
        const int end = file.indexOf("ENDHDR\n");
        if (end < 0)
            return QByteArray();
        for (const QByteArray& line : file.left(end).split('\n')) {
            if (line.startsWith("WIDTH "))
                w = line.mid(6).toInt();
            else if (line.startsWith("HEIGHT "))
                h = line.mid(7).toInt();
            else if (line.startsWith("DEPTH "))
                c = line.mid(6).toInt();
        }
        pos = end + 7;
    } else {
        c = file.startsWith("P5") ? 1 : file.startsWith("P6") ? 3 : 0;
        int fields[3] = {};
        pos = 2;
        for (int& f : fields) {
            while (pos < file.size() && (file[pos] == ' ' || file[pos] == '\n' || file[pos] == '\t' || file[pos] == '\r'))
                ++pos;
            while (pos < file.size() && file[pos] >= '0' && file[pos] <= '9')
                f = f * 10 + (file[pos++] - '0');
        }
        ++pos;
        w = fields[0];
        h = fields[1];
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (channels)
        *channels = c;
    return file.mid(pos, w * h * c);
}

// The plane's channels of the mask, interleaved 8-bit.
inline QByteArray PlaneBytes(const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_UInt8);
    QByteArray out(plane.width() * plane.height() * format.count(), 0);
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

} // namespace ImageTools
