/*
 * Builds documents with predictable pixels, runs them through the PSD or PSB writer and reads the
 * result back. The path runs from NewDocument through AddRaster and AddGroup, which both end in
 * AddLayer, to SaveDocument; the saved bytes then go to LoadDocument, or through WriteTemp to the
 * external reader in Oracle. Layers and the merged image share the formula in PatternValue, so an
 * expected sample follows from position, channel id and seed. The channel set and type given to
 * NewDocument decide the planes made later.
 */
#pragma once

// Documents for the PSD writer's tests, built layer by layer, saved as PSD
// or PSB into memory or through a format manager, loaded back, and
// psd-tools' reading of a saved file (psd_save_oracle.py).

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace PsdSaveTest {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

// Every option a PSD save request offers.
constexpr std::uint32_t kAllFeatures = FormatCapability_Alpha | FormatCapability_Profile | FormatCapability_Exif |
                                       FormatCapability_Layers | FormatCapability_Paths;

// channels is a bit mask indexed by channel id: id 3 is the bit of value 8. The document starts
// without layers, so set everything here before adding rasters, which copy the channel set and
// type into their planes.
inline DocumentData::ptr_t NewDocument(std::uint32_t channels, DataStorage::ChannelType type, const ISize& size)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(channels);
    document->SetChannelType(type);
    document->SetSize(size);
    return document;
}

// Sample (x, y) of channel id: a pattern that differs per channel, as the
// full-scale fraction v / 255.
inline int PatternValue(int x, int y, int id, int seed)
{
    // The mask wraps the sum into 0..255. For x = 10, y = 10, id = 3, seed = 5 the sum is 70 + 130
    // + 93 + 5 = 298, which gives 42.
    return (x * 7 + y * 13 + id * 31 + seed) & 0xff;
}

// Every colour channel of the plane gets the pattern; Alpha is opaque
// inside opaque (plane coordinates) and 0 elsewhere.
inline void FillPlane(DataStorage::PixelPlane& plane, int seed, const IRect& opaque)
{
    const int w = plane.width(), h = plane.height();
    for (int id = 1; id <= 17; ++id) {
        // Ids the plane lacks are skipped, so the same loop serves every channel set.
        DataStorage::DataChannel* channel = plane.hasChannel(ChannelId(id)) ? plane.channelForWrite(ChannelId(id)) : nullptr;
        if (!channel)
            continue;
        const DataStorage::ChannelType type = channel->type();
        // Four bytes per sample fit the widest type written here, float; narrower types use only
        // the front of the row.
        std::vector<std::uint8_t> row(std::size_t(w) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int v = PatternValue(x, y, id, seed);
                if (id == ChannelId_Alpha)
                    v = (x >= opaque.left && x < opaque.right && y >= opaque.top && y < opaque.bottom) ? 255 : 0;
                // The factor 257 maps 0..255 exactly onto 0..65535: 255 becomes 65535 and 42
                // becomes 10794.
                if (type == DataStorage::ChannelType_UInt16)
                    reinterpret_cast<std::uint16_t*>(row.data())[x] = std::uint16_t(v * 257);
                else if (type == DataStorage::ChannelType_Float)
                    reinterpret_cast<float*>(row.data())[x] = float(v) / 255.0f;
                else
                    row[std::size_t(x)] = std::uint8_t(v);
            }
            // Writes one full row at a time; the stride is the width in bytes of the channel's own
            // type, not the size of the row buffer.
            DataStorage::setData(*channel, IRect(0, y, w, y + 1), row.data(),
                                 unsigned(w * DataStorage::elementSizeOf(type)));
        }
    }
}

// Takes over the raw pointer made, which the caller must not delete. The combiner, visibility and
// blend channels are set before the layer joins the document; the Mask bit is left out of the
// blend channels.
inline Layer::ptr_t AddLayer(DocumentData& document, Layer* made, int parent = 0, int mode = 2, float opacity = 1.0f)
{
    Layer::ptr_t layer(made);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(mode);
    combiner->SetOpacity(opacity);
    layer->SetCombiner(combiner);
    layer->SetVisible(true);
    layer->SetBlendChannels(document.channelSet & ~(1u << ChannelId_Mask));
    document.AddLayer(layer, parent, 0, 1);
    return layer;
}

// A raster layer of size at position, its pattern seeded, opaque inside
// opaque (layer coordinates; the whole layer by default).
inline Layer::ptr_t AddRaster(DocumentData& document, const QString& name, const ISize& size, const DPoint& position,
                              int seed, int parent = 0, IRect opaque = IRect(0, 0, 1 << 20, 1 << 20))
{
    auto* raster = new RasterLayer;
    raster->SetName(name);
    // The plane takes its channels and type from the document as they are now, without Mask. The
    // default opaque rectangle reaches 1048576 in each direction, so it covers any layer up to
    // that size.
    DataStorage::PixelPlane::ptr_t plane(
        new DataStorage::PixelPlane(document.channelSet & ~(1u << ChannelId_Mask), document.channelType, size));
    FillPlane(*plane, seed, opaque);
    raster->SetPixels(plane);
    // The position does not enter the pattern: a moved layer keeps the same samples at the same
    // plane coordinates.
    raster->SetPosition(position);
    return AddLayer(document, raster, parent);
}

inline Layer::ptr_t AddGroup(DocumentData& document, const QString& name, int parent = 0, bool closed = false)
{
    auto* group = new LayerGroup;
    group->SetName(name);
    // Or-ing the flag in keeps the flags the group already has.
    if (closed)
        group->SetFlags(group->flags | Layer::Flag_Collapsed);
    return AddLayer(document, group, parent, 1);
}

// The merged plane a save hands to the writer: the document's channels
// with the pattern and an opaque Alpha.
inline DataStorage::PixelPlane Flattened(const DocumentData& document, int seed = 5)
{
    // The mask 0x3fffe keeps bits 1 to 17, the same ids FillPlane visits. The pixels come from the
    // seed and not from the document's layers, so this is no composite of them.
    DataStorage::PixelPlane plane(document.channelSet & 0x3fffe & ~(1u << ChannelId_Mask), document.channelType,
                                  document.size, document.profile);
    FillPlane(plane, seed, IRect(0, 0, document.size.width, document.size.height));
    return plane;
}

struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// The document saved by PSD (version 1) or PSB (2) into memory.
inline Saved SaveDocument(const DocumentData::ptr_t& document, std::uint16_t version = 1,
                          std::uint32_t features = kAllFeatures, int optionWord = 0x2,
                          const DataStorage::PixelPlane* flattened = nullptr)
{
    // Both formats are constructed and the reference picks one; any version other than 2 saves as
    // PSD.
    FileFormatPSD psd;
    FileFormatPSB psb;
    FileFormatPSD& format = version == 2 ? psb : psd;
    format.SetOptionWord(optionWord);
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    documents.current = 0;
    // A caller's merged plane replaces the patterned one, for tests that need known merged pixels.
    const DataStorage::PixelPlane plane = flattened ? *flattened : Flattened(*document);
    SaveOptionsRef options = format.CreateSaveOptions(2, int(document->channelType), document->size, features, 0,
                                                      QString());
    // Both masks get the same value, so a feature left out of features is neither present nor used
    // in this request.
    options->presentFeatures = features;
    options->usedFeatures = features;
    format.AttachDocument(options, documents, plane);
    format.ConvertForSave(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    Saved saved;
    saved.ok = format.Save(options, nullptr);
    saved.error = format.ErrorText();
    // Copied out whether or not the save succeeded, so check ok before using the bytes.
    saved.bytes = buffer.data();
    return saved;
}

// A failed load returns null and fills error when it is given. A load that succeeds without a
// current item also returns null but leaves error untouched.
inline DocumentData::ptr_t LoadDocument(const QByteArray& bytes, int optionWord = 0x2, QString* error = nullptr)
{
    FileFormatPSD format;
    format.SetOptionWord(optionWord);
    // QBuffer needs a non-const array that outlives it, hence a local copy declared before the
    // buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    DocumentList documents;
    if (!format.LoadData(&buffer, documents, nullptr)) {
        if (error)
            *error = format.ErrorText();
        return {};
    }
    const DocumentList::Item* item = documents.currentItem();
    return item ? item->document : DocumentData::ptr_t();
}

// The file is closed when f goes out of scope, so another process can read it in full after the
// return. It lasts only as long as dir, which removes its folder when destroyed.
inline QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// psd-tools' view of a saved file.
inline QJsonObject Oracle(const QString& path)
{
    // The expectations don't stop the function: after a failure the test goes on, and output that
    // is not JSON gives an empty object.
    QProcess p;
    p.start("/usr/bin/python3", {QString(PSD_SAVE_ORACLE), path});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The standard output of a command (stderr folded in), and its exit code.
inline QByteArray RunTool(const QString& program, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    // The channel mode has to be set before start to take effect.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    // An exit code means something only after a normal exit, so a crash is reported as -1. No test
    // failure is raised here; the caller judges the result.
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAll();
}

} // namespace PsdSaveTest
