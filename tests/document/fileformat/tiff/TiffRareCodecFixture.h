#pragma once

// Test support of the fax, ThunderScan and LogLuv decoders: files written by
// libtiff (test only) with the tags a test sets, their strips as libtiff
// decodes them, and our structure over the same bytes with the directory
// fields set as a decoded directory would leave them, so a codec class can
// be driven strip by strip.

#include "document/fileformat/tiff/TiffFileStruct.h"

#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace RareCodecTest {

// A file libtiff wrote: its bytes and the place of every strip.
struct LibtiffFile {
    QByteArray bytes;
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint64_t> counts;
    QString path;
};

class LibtiffScratch {
public:
    LibtiffScratch()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
    }

    // setTags sets the directory, writeData the strips (through the TIFF*).
    LibtiffFile Write(bool bigEndian, const std::function<void(TIFF*)>& setTags,
                      const std::function<void(TIFF*)>& writeData)
    {
        LibtiffFile file;
        file.path = dir_.path() + QStringLiteral("/f%1.tif").arg(next_++);
        const std::string name = file.path.toStdString();
        TIFF* tif = TIFFOpen(name.c_str(), bigEndian ? "wb" : "wl");
        if (!tif)
            throw std::runtime_error("libtiff cannot create the file");
        setTags(tif);
        writeData(tif);
        TIFFClose(tif);
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read back the file");
        file.bytes = f.readAll();
        tif = TIFFOpen(name.c_str(), "r");
        if (!tif)
            throw std::runtime_error("libtiff cannot open its own file");
        const tstrip_t strips = TIFFNumberOfStrips(tif);
        std::uint64_t* offsets = nullptr;
        std::uint64_t* counts = nullptr;
        TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets);
        TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts);
        file.offsets.assign(offsets, offsets + strips);
        file.counts.assign(counts, counts + strips);
        TIFFClose(tif);
        return file;
    }

    // The decoded strips, each into a buffer of size bytes pre-filled with
    // fill; an empty array for a strip libtiff refuses. before runs on the
    // opened file (pseudo-tags such as the LogLuv data format).
    static std::vector<QByteArray> Decode(const LibtiffFile& file, std::size_t size, char fill = 0,
                                          const std::function<void(TIFF*)>& before = {})
    {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        TIFF* tif = TIFFOpen(file.path.toStdString().c_str(), "r");
        if (!tif)
            throw std::runtime_error("libtiff cannot open the file");
        if (before)
            before(tif);
        std::vector<QByteArray> strips;
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            QByteArray out(int(size), fill);
            if (TIFFReadEncodedStrip(tif, s, out.data(), tmsize_t(size)) < 0)
                out.clear();
            strips.push_back(out);
        }
        TIFFClose(tif);
        return strips;
    }

private:
    QTemporaryDir dir_;
    int next_ = 0;
};

// The directory fields a codec reads, for a strip-based image.
struct Directory {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t rowsPerStrip = 1;
    std::uint32_t bits = 1;
    std::uint32_t samples = 1;
    std::uint32_t compression = 1;
    std::uint32_t photometric = 0;
    std::uint32_t fillOrder = 1;
    std::uint32_t t4Options = 0;
    bool bigEndian = false;
};

// Our structure over bytes, fields from the directory, and codec C on it.
template <class C>
struct OurSide {
    OurSide(const QByteArray& data, const Directory& d)
        : bytes(data)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        using Ilvex::Document::FileFormat::BaseReadWrite;
        tiff = std::make_unique<Ilvex::Document::FileFormat::TiffFileStruct>(
            &buffer, d.bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        tiff->imageWidth = d.width;
        tiff->imageLength = d.height;
        tiff->rowsPerStrip = d.rowsPerStrip;
        tiff->bitsPerSample = d.bits;
        tiff->samplesPerPixel = d.samples;
        tiff->planarConfig = 1;
        tiff->compression = d.compression;
        tiff->photometric = d.photometric;
        tiff->fillOrder = d.fillOrder;
        tiff->t4Options = d.t4Options;
        codec = std::make_shared<C>(tiff.get());
        tiff->SetCodec(codec);
    }
    // Seeks to the strip, resets the codec and reads count bytes into out
    // (pre-filled with fill); the codec's count.
    std::int64_t ReadStrip(std::uint64_t offset, QByteArray& out, int count, char fill = 0)
    {
        out = QByteArray(count, fill);
        tiff->Seek(std::int64_t(offset));
        codec->Reset();
        return codec->ReadBytes(out.data(), count);
    }
    std::int64_t ReadStripWords(std::uint64_t offset, std::vector<std::uint16_t>& out, int count)
    {
        out.assign(std::size_t(count), 0);
        tiff->Seek(std::int64_t(offset));
        codec->Reset();
        return codec->ReadWords(out.data(), count);
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<Ilvex::Document::FileFormat::TiffFileStruct> tiff;
    std::shared_ptr<C> codec;
};

// Bits appended first bit first, as a fax stream is transmitted.
class BitWriter {
public:
    void Put(const char* bits)
    {
        for (; *bits; ++bits) {
            if (*bits == ' ')
                continue;
            PutBit(*bits == '1');
        }
    }
    void PutBit(bool one)
    {
        if (count_ % 8 == 0)
            bytes_.append('\0');
        if (one)
            bytes_[bytes_.size() - 1] = char(std::uint8_t(bytes_[bytes_.size() - 1]) | (0x80 >> (count_ % 8)));
        ++count_;
    }
    // Zero bits up to the next multiple of width.
    void Align(int width)
    {
        while (count_ % width)
            PutBit(false);
    }
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    int count_ = 0;
};

} // namespace RareCodecTest
