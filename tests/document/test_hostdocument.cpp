/*
 * Runs CreateDocumentFromHostImage on small images and checks the document, layer, plane and
 * metadata that come out. HostImage supplies a plane without alpha and IniSettings a settings
 * source backed by a temporary INI file; the tests pass these to the call and read the result from
 * the DocumentList. The plane pointer goes in by reference, so host.plane may name another plane
 * after the call. The returned layer is a bare pointer into the list's document, so the list has
 * to outlive it. The last test compares GetUserFullName with the system's account record.
 */
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/combine/LayerCombiner.h"
#include "document/host/HostDocument.h"
#include "document/host/UserName.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <memory>

#include <pwd.h>
#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// A small RGB host image that went through a PNG file, as the host's pixels
// would, read into a plane of the given sample type (without alpha).
class HostImage {
public:
    // Draws the image, sends it through the PNG and converts its samples to the requested type.
    // The checks are EXPECT because gtest's ASSERT macros return from the function and cannot be
    // used in a constructor.
    explicit HostImage(ChannelType type)
    {
        QImage image(37, 21, QImage::Format_RGB888);
        // At 37 by 21 pixels red reaches at most 216 and green 240, but x * y reaches 720 and has
        // to wrap to stay a valid colour. Pixel (5, 7), which a test reads back, is (30, 84, 35).
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor(x * 6, y * 12, (x * y) % 256));
        const QString path = dir.filePath(QStringLiteral("host.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        QImage read(path);
        EXPECT_FALSE(read.isNull());
        // The PNG reader chooses its own QImage format. Converting ensures three bytes per pixel
        // in the order red, green, blue, which the layout below relies on.
        read = read.convertToFormat(QImage::Format_RGB888);
        const std::uint32_t rgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
        plane = PixelPlane::ptr_t(new PixelPlane(rgb, type, ISize(read.width(), read.height())));
        const PixelFormat layout(rgb, DataStorage::ChannelType_UInt8);
        // The stride has to come from bytesPerLine because QImage pads its rows to four bytes: 37
        // pixels need 111 bytes, but a row takes 112.
        DataStorage::tSetData(*plane, plane->rect(), read.constBits(), unsigned(read.bytesPerLine()), layout);
        pixels = read;
    }

    QTemporaryDir dir;
    PixelPlane::ptr_t plane;
    QImage pixels;
};

// An INI file as the settings store, empty until a test writes into it.
class IniSettings {
public:
    // The members are built in declaration order, and that order matters: ini needs the
    // directory's path, store points at ini and root at store. Destruction runs backwards, so ini
    // is closed before its directory is removed.
    IniSettings() : ini(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat), store(&ini), root(&store, QString()) {}
    void set(const char* key, const QVariant& value)
    {
        ini.setValue(QLatin1String(key), value);
        // Writes the value to the file now instead of leaving it among QSettings' pending changes.
        ini.sync();
    }

    QTemporaryDir dir;
    QSettings ini;
    TSettings<QSettings> store;
    SettingsGroupRO root;
};

// True if a single value fills the channel, with that value left in out. T has to match the
// channel's sample type, so callers choose it from the type they expect.
template <class T>
bool uniformValue(const DataChannel& channel, T& out)
{
    return channel.isUniform(&out);
}

// The reference is good only while the document lives, so a test that creates another document in
// the same list fetches the section again. A missing section is recorded with EXPECT_TRUE because
// ASSERT macros do not work in a function that returns a value.
const MetaDataSection& stdSection(const DocumentData& doc)
{
    const MetaDataSection::ptr_t& section = doc.GetMetaDataSection("/STD");
    EXPECT_TRUE(section);
    return *section;
}

TEST(HostDocument, OpaqueAlphaInTheSampleType)
{
    // The field full is the sample value of complete opacity. A double holds the values of all
    // three sample types exactly, so one exact comparison serves every case.
    struct {
        ChannelType type;
        double full;
    } cases[] = {
        {DataStorage::ChannelType_UInt8, 255.0},
        {DataStorage::ChannelType_UInt16, 65535.0},
        {DataStorage::ChannelType_Float, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        HostImage host(c.type);
        // A bare pointer on purpose: a second ptr_t would count as another holder, and the call
        // would then copy the plane instead of changing it in place.
        const PixelPlane* before = host.plane.get();
        DocumentList list;
        IniSettings settings;
        Layer* layer = CreateDocumentFromHostImage(list, host.plane, QImage(), -1, &settings.root);
        ASSERT_NE(layer, nullptr);

        // A plane with one holder is changed in place, and the layer holds it.
        EXPECT_EQ(host.plane.get(), before);
        auto* raster = dynamic_cast<RasterLayer*>(layer);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(raster->pixels.get(), host.plane.get());

        const DataChannel* alpha = host.plane->channel(ChannelId_Alpha);
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->type(), c.type);
        EXPECT_EQ(alpha->size(), host.plane->size());
        double value = -1.0;
        switch (c.type) {
        case DataStorage::ChannelType_UInt8: {
            std::uint8_t v = 0;
            ASSERT_TRUE(uniformValue(*alpha, v));
            value = v;
            break;
        }
        case DataStorage::ChannelType_UInt16: {
            std::uint16_t v = 0;
            ASSERT_TRUE(uniformValue(*alpha, v));
            value = v;
            break;
        }
        default: {
            float v = 0;
            ASSERT_TRUE(uniformValue(*alpha, v));
            value = v;
            break;
        }
        }
        EXPECT_EQ(value, c.full);

        // The document takes the plane's description.
        const DocumentData& doc = *list.items[0].document;
        // The mask has one bit per channel id: red, green and blue are bits 2, 3 and 4, together
        // 0x1c, and the added alpha is bit 13, 0x2000.
        EXPECT_EQ(doc.channelSet, 0x201cu);
        EXPECT_EQ(doc.channelType, c.type);
        EXPECT_EQ(doc.size, ISize(37, 21));
        EXPECT_EQ(layer->blendChannels, 0x201cu);

        // The colour samples are the PNG's.
        std::uint8_t rgb[3] = {};
        // The rectangle covers the single pixel (5, 7), so three bytes with a stride of 3 are
        // enough. Reading as 8-bit also shows that 16-bit and float planes convert back to the
        // values they were filled from.
        DataStorage::tGetData(*host.plane, IRect(5, 7, 6, 8), rgb, 3,
                              PixelFormat((1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue),
                                          DataStorage::ChannelType_UInt8));
        const QColor expected = host.pixels.pixelColor(5, 7);
        EXPECT_EQ(rgb[0], expected.red());
        EXPECT_EQ(rgb[1], expected.green());
        EXPECT_EQ(rgb[2], expected.blue());
    }
}

TEST(HostDocument, AlphaOfTheHostIsKept)
{
    HostImage host(DataStorage::ChannelType_UInt8);
    DataChannel own(host.plane->size(), DataStorage::ChannelType_UInt8);
    // Neither 0 nor the opaque 255, so an alpha that the call cleared or filled would show up.
    const std::uint8_t seven = 7;
    for (int slot = 0; slot < own.tileCount(); ++slot)
        own.setTileValue(slot, &seven);
    host.plane->setChannel(ChannelId_Alpha, own);

    DocumentList list;
    CreateDocumentFromHostImage(list, host.plane, QImage(), 72, nullptr);
    std::uint8_t v = 0;
    ASSERT_TRUE(host.plane->channel(ChannelId_Alpha)->isUniform(&v));
    EXPECT_EQ(v, 7);
}

// Another holder of the plane keeps its plane without alpha; the new plane
// shares the colour tiles.
TEST(HostDocument, SharedPlaneIsCopiedFirst)
{
    HostImage host(DataStorage::ChannelType_UInt16);
    // The second ptr_t is what makes the plane shared; without it the call would add alpha to this
    // very plane.
    const PixelPlane::ptr_t other = host.plane;
    DocumentList list;
    Layer* layer = CreateDocumentFromHostImage(list, host.plane, QImage(), 72, nullptr);

    EXPECT_NE(host.plane.get(), other.get());
    EXPECT_FALSE(other->hasChannel(ChannelId_Alpha));
    EXPECT_TRUE(host.plane->hasChannel(ChannelId_Alpha));
    EXPECT_EQ(static_cast<RasterLayer*>(layer)->pixels.get(), host.plane.get());
    // Comparing the tiles in slot 0 is enough to tell shared colour channels from copied ones
    // here.
    for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        EXPECT_EQ(host.plane->channel(ChannelId(id))->tileAt(0), other->channel(ChannelId(id))->tileAt(0));
}

TEST(HostDocument, ListHoldsOneUnnamedDocument)
{
    HostImage host(DataStorage::ChannelType_UInt8);
    DocumentList list;
    list.items.push_back({DocumentData::ptr_t(new DocumentData), QStringLiteral("Open")});
    list.items.push_back({DocumentData::ptr_t(new DocumentData), QString()});
    list.current = 1;
    list.extra = DocumentData::ptr_t(new DocumentData);
    // Holding a reference keeps the old document alive, so the new one cannot be allocated at the
    // same address and the inequality below means something.
    const DocumentData::ptr_t stale = list.items[0].document;
    const DocumentData::ptr_t extra = list.extra;

    Layer* layer = CreateDocumentFromHostImage(list, host.plane, QImage(), 72, nullptr);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.current, -1);
    EXPECT_TRUE(list.items[0].name.isEmpty());
    EXPECT_NE(list.items[0].document, stale);
    // The extra reference is not one of the items.
    EXPECT_EQ(list.extra, extra);

    // One raster layer "Layer 1" at the top of the root group, selected,
    // with a default Normal combiner at full opacity.
    const DocumentData& doc = *list.items[0].document;
    ASSERT_EQ(doc.root->children.size(), 1u);
    EXPECT_EQ(doc.root->children[0].get(), layer);
    EXPECT_EQ(layer->name, QStringLiteral("Layer 1"));
    EXPECT_EQ(layer->GetLayerType(), Layer::Type_Raster);
    EXPECT_NE(layer->id, 0);
    // The selection is kept as layer ids, not pointers, and must contain exactly the new layer.
    EXPECT_EQ(doc.editState.selectedLayers, std::vector<int>{layer->id});
    ASSERT_TRUE(layer->combiner);
    EXPECT_EQ(layer->combiner->GetOpacity(), 1.0f);
    EXPECT_EQ(layer->combiner->GetMode(), 2);
}

TEST(HostDocument, SettingsDefaults)
{
    HostImage host(DataStorage::ChannelType_UInt8);
    DocumentList list;
    IniSettings settings;
    // The two clock readings bracket the call. The bounds are inclusive because all three times
    // may fall in the same millisecond, and a creation date cut to whole seconds could land before
    // the first one.
    const QDateTime before = QDateTime::currentDateTime();
    CreateDocumentFromHostImage(list, host.plane, QImage(), -1, &settings.root);
    const QDateTime after = QDateTime::currentDateTime();

    const MetaDataSection& std = stdSection(*list.items[0].document);
    EXPECT_EQ(std.GetValue("XResolution"), QVariant(72));
    EXPECT_EQ(std.GetValue("YResolution"), QVariant(72));
    EXPECT_EQ(std.GetValue("ResolutionUnit"), QVariant(2));
    EXPECT_FALSE(std.HasValue("Copyright"));
    const QDateTime created = std.GetValue("CreationDate").toDateTime();
    EXPECT_LE(before, created);
    EXPECT_LE(created, after);
    // Without an author setting the login name stands in, when there is one.
    const QString login = GetUserFullName();
    if (login.isEmpty())
        EXPECT_FALSE(std.HasValue("Author"));
    else
        EXPECT_EQ(std.GetValue("Author").toString(), login);
}

TEST(HostDocument, SettingsGiveResolutionAuthorAndCopyright)
{
    HostImage host(DataStorage::ChannelType_UInt8);
    IniSettings settings;
    settings.set("Units/ScreenResolution", 300);
    settings.set("UserInfo/Author", QStringLiteral("Ada Quill"));
    settings.set("UserInfo/Copyright", QStringLiteral("(c) Quill Studio"));

    DocumentList list;
    CreateDocumentFromHostImage(list, host.plane, QImage(), -1, &settings.root);
    const MetaDataSection& std = stdSection(*list.items[0].document);
    EXPECT_EQ(std.GetValue("XResolution"), QVariant(300));
    EXPECT_EQ(std.GetValue("YResolution"), QVariant(300));
    EXPECT_EQ(std.GetValue("Author").toString(), QStringLiteral("Ada Quill"));
    EXPECT_EQ(std.GetValue("Copyright").toString(), QStringLiteral("(c) Quill Studio"));

    // A resolution passed by the caller wins over the setting.
    CreateDocumentFromHostImage(list, host.plane, QImage(), 150, &settings.root);
    // The call has replaced the list's contents, so items[0] is the new document and the section
    // is fetched from it again.
    EXPECT_EQ(stdSection(*list.items[0].document).GetValue("XResolution"), QVariant(150));

    // An unreadable setting gives the default.
    settings.set("Units/ScreenResolution", QStringLiteral("lots"));
    // Zero from the caller counts as no resolution, just as -1 does. The lookup goes on to the
    // setting, which is no number, and ends at 72.
    CreateDocumentFromHostImage(list, host.plane, QImage(), 0, &settings.root);
    EXPECT_EQ(stdSection(*list.items[0].document).GetValue("XResolution"), QVariant(72));
}

TEST(HostDocument, Thumbnails)
{
    HostImage host(DataStorage::ChannelType_UInt8);
    DocumentList list;
    Layer* layer = CreateDocumentFromHostImage(list, host.plane, QImage(), 72, nullptr);
    // The second creation below drops this document from the list, so every check on bare and on
    // its layer has to come before it.
    const DocumentData& bare = *list.items[0].document;
    EXPECT_TRUE(bare.root->thumbnails.Images().empty());
    EXPECT_TRUE(bare.root->thumbnails.Key().isEmpty());
    EXPECT_TRUE(layer->thumbnails.Images().empty());
    EXPECT_TRUE(layer->thumbnails.Key().isEmpty());

    QImage thumb(64, 37, QImage::Format_RGB32);
    thumb.fill(QColor(10, 20, 30));
    layer = CreateDocumentFromHostImage(list, host.plane, thumb, 72, nullptr);
    const DocumentData& doc = *list.items[0].document;
    // The root group and the new layer both get the thumbnail. The casts give the two pointers one
    // type, which the braced list needs.
    for (const Layer* owner : {static_cast<const Layer*>(doc.root.get()), static_cast<const Layer*>(layer)}) {
        ASSERT_FALSE(owner->thumbnails.Images().empty());
        EXPECT_EQ(owner->thumbnails.Images().front().pixelColor(3, 3), QColor(10, 20, 30));
        EXPECT_FALSE(owner->thumbnails.Key().isEmpty());
    }
}

// The name is the account's comment field as it stands, commas and the
// fields after them included.
TEST(UserName, ComesFromTheAccount)
{
    // getpwuid returns static storage that a later call may overwrite, so the text is copied into
    // expected before GetUserFullName runs. With no record or no comment field, expected stays
    // empty.
    const passwd* entry = getpwuid(getuid());
    QString expected;
    if (entry && entry->pw_gecos)
        expected = QString::fromUtf8(entry->pw_gecos);
    EXPECT_EQ(GetUserFullName(), expected);
}

} // namespace
