#pragma once

// Layered PSD fixtures loaded as the program loads them (shape and text
// layers built, the partial-load notices caught), their scene-graph
// composite, and psd-tools' reading of the same file as the oracle
// (psd_layerkind_oracle.py): its layer tree and its composite.

#include "PythonFixtures.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <vector>

namespace PsdComposite {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

// What a load tells the user (the notice lines of its partial-load report).
inline std::mutex& WarningMutex()
{
    static std::mutex mutex;
    return mutex;
}

inline QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

inline void Capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtWarningMsg || !context.category || QByteArray(context.category) != "notice")
        return;
    const std::lock_guard<std::mutex> lock(WarningMutex());
    Warnings().append(message);
}

struct Loaded {
    Loaded(const char* generator, const char* name)
        : data(PythonFixtures::Bytes(generator, name))
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // Shape and text layers built, as the program and imgconv load.
        format.SetOptionWord(0x2);
        Warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(Capture);
        ok = format.LoadData(&buffer, list, nullptr);
        qInstallMessageHandler(previous);
        warnings = Warnings();
        if (ok && !list.items.empty())
            document = list.items.at(0).document;
    }
    // Top first.
    const std::vector<Layer::ptr_t>& Root() const { return document->root->children; }
    QByteArray data;
    FileFormatPSD format;
    DocumentList list;
    DocumentData::ptr_t document;
    QStringList warnings;
    bool ok = false;
};

// The scene graph's composite as RGB samples, row by row (a grey
// document's grey three times, as psd-tools converts it).
inline std::vector<int> Composite(const DocumentData::ptr_t& document)
{
    Ilvex::Document::Detail::cSceneGraph graph(QThread::NormalPriority, false);
    graph.SyncDocument(document, 0, {}, 1);
    graph.Validate(2);
    DataStorage::DataPyramid& shown = graph.GetCompositePyramid();
    std::vector<int> out;
    if (graph.IsValidated() && shown.levelCount() > 0) {
        const DataStorage::DataPyramidLevel& level = shown.level(0);
        DataStorage::PixelPlane plane(document->channelSet & 0x3fffe, document->channelType,
                                      ISize(level.width(), level.height()), document->profile);
        plane.convertFromLevel(level, level.rect(), IPoint(0, 0));
        const bool grey = plane.hasChannel(ChannelId_Gray);
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
                    if (grey)
                        id = ChannelId_Gray;
                    std::uint8_t v = 0;
                    DataStorage::getData(*plane.channel(id), IRect(x, y, x + 1, y + 1), &v, 1);
                    out.push_back(v);
                }
    }
    graph.StopThread();
    return out;
}

// psd-tools' layers (bottom first) and its composite without the layers
// named in hidden.
inline QJsonObject Oracle(const char* script, const char* generator, const char* name, const QStringList& hidden = {})
{
    QProcess p;
    p.start("/usr/bin/python3", QStringList{script, PythonFixtures::Path(generator, name)} + hidden);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline std::vector<int> Samples(const QJsonArray& values)
{
    std::vector<int> out;
    for (const QJsonValue& v : values)
        out.push_back(v.toInt());
    return out;
}

// Our layers in psd-tools' order: bottom first, a group before its
// contents.
inline void Flatten(const LayerGroup& group, std::vector<const Layer*>& out)
{
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        out.push_back(it->get());
        if (const auto* inner = qobject_cast<const LayerGroup*>(it->get()))
            Flatten(*inner, out);
    }
}

// psd-tools' kind as ours.
inline const char* KindOf(const QString& kind)
{
    if (kind == "pixel")
        return "Ilvex::Document::RasterLayer";
    if (kind == "group")
        return "Ilvex::Document::LayerGroup";
    if (kind == "solidcolorfill" || kind == "gradientfill" || kind == "patternfill" || kind == "shape")
        return "Ilvex::Document::ShapesLayer";
    return "Ilvex::Document::AdjustLayer";
}

// The tree against psd-tools': names, kinds, visibility and clipping, one
// to one.
inline void ExpectTreeAsPsdTools(const Loaded& loaded, const QJsonObject& oracle)
{
    std::vector<const Layer*> ours;
    Flatten(*loaded.document->root, ours);
    const QJsonArray theirs = oracle["layers"].toArray();
    ASSERT_EQ(int(ours.size()), theirs.size());
    for (int i = 0; i < theirs.size(); ++i) {
        const QJsonObject t = theirs[i].toObject();
        SCOPED_TRACE(t["name"].toString().toStdString());
        EXPECT_EQ(ours[i]->name, t["name"].toString());
        EXPECT_STREQ(ours[i]->metaObject()->className(), KindOf(t["kind"].toString()));
        EXPECT_EQ(bool(ours[i]->flags & Layer::Flag_Visible), t["visible"].toBool());
        EXPECT_EQ(ours[i]->IsClipped(), t["clipping"].toBool());
    }
}

} // namespace PsdComposite
