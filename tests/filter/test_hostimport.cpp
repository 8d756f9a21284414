// The host image as the window's first document, with an in-memory host
// behind the bridge: the four working layers, the foreground's mask made of
// the host alpha and the host selection (checked against the inverse
// multiply kernel run on its own and, for 8-bit, against its formula), the
// stroke map and the image pyramid; the three refusals with their boxes
// (answered through ILVEX_TEST_MODAL), log lines, status and exception; and
// the profile a request without ICC bytes leaves on the image.

#include "filter/ui/HostImport.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQMemoryHost.h"
#include "ZBQ/ZBQRequests.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "gui/history/HistoryComponent.h"

#include "WarningLog.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Ilvex::GUI {

// Gives the tests a way to read the workspace_ member of HistoryComponent. It stands in Ilvex::GUI
// and not in the anonymous namespace below, because a friend declaration can only name a class by
// its real enclosing namespace.
class HistoryComponentTestAccess {
public:
    static Document::WorkSpace* Workspace(const HistoryComponent& c) { return c.workspace_; }
};

} // namespace Ilvex::GUI

using namespace Ilvex;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using HistoryAccess = GUI::HistoryComponentTestAccess;

namespace {

// File-scope objects of one translation unit are constructed in the order they are written, so the
// sandbox exists before the application environment below is registered, and both exist before
// main runs a test.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-filter-hostimport", .untranslated = true});
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_hostimport_test"));

// Not a multiple of the 64-sample tiles: edge tiles are partial.
constexpr int W = 150;
// With 64-sample tiles, 150 leaves a last column of tiles 22 samples wide (2 x 64 + 22) and 90 a
// last row 26 high (64 + 26).
constexpr int H = 90;
// Values for RunRequest::colorMode. colourMask and the expected channel sets depend on them; a
// mode outside the known ones is tried separately in LoadHostImageFollowsTheRequest.
constexpr std::uint8_t ModeRGB = 1, ModeGray = 3, ModeCMYK = 4;
// Three different components, so swapped channels would show. As fractions they are 0.2, 0.4 and
// 0.8, which 8-bit and 16-bit samples both hold exactly (51 / 255 = 13107 / 65535).
const QColor kBackground(51, 102, 204);

// Maps bytes per sample to the storage type. Any size other than 1 or 2 becomes float, so pass
// only 1, 2 or 4 here.
ChannelType typeOfSize(int sampleSize)
{
    return sampleSize == 1 ? DataStorage::ChannelType_UInt8
           : sampleSize == 2 ? DataStorage::ChannelType_UInt16
                             : DataStorage::ChannelType_Float;
}

// A channel whose samples are the fractions f(x, y) in its own type.
DataChannel makeChannel(ChannelType type, const std::function<double(int, int)>& f)
{
    DataChannel ch(ISize(W, H), type);
    // Rows are packed without padding, so the sample at (x, y) starts at (y * W + x) *
    // elementSize.
    std::vector<unsigned char> buf(std::size_t(W) * H * std::size_t(ch.elementSize()));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Must lie in 0..1 for the integer types: the rounded result is cast to the sample
            // width, and a larger fraction would wrap instead of saturating.
            const double v = f(x, y);
            unsigned char* p = &buf[(std::size_t(y) * W + std::size_t(x)) * std::size_t(ch.elementSize())];
            if (type == DataStorage::ChannelType_UInt8) {
                *p = std::uint8_t(std::lround(v * 255));
            } else if (type == DataStorage::ChannelType_UInt16) {
                const auto s = std::uint16_t(std::lround(v * 65535));
                // Copied bytewise because the buffer is an array of unsigned char and must not be
                // accessed through a uint16_t or float pointer.
                std::memcpy(p, &s, 2);
            } else {
                const float s = float(v);
                std::memcpy(p, &s, 4);
            }
        }
    // The last argument is the row stride in bytes, for example 300 for a 16-bit channel of width
    // 150.
    DataStorage::setData(ch, IRect(0, 0, W, H), buf.data(), unsigned(W * ch.elementSize()));
    return ch;
}

// Flattens a channel into packed rows so that two channels can be compared with ==. The type is
// not part of the result: an 8-bit and a 16-bit channel of equal size differ by the length of
// their vectors.
std::vector<unsigned char> bytes(const DataChannel& ch)
{
    std::vector<unsigned char> buf(std::size_t(ch.width()) * std::size_t(ch.height()) * std::size_t(ch.elementSize()));
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), buf.data(), unsigned(ch.width() * ch.elementSize()));
    return buf;
}

bool isUniformMax(const DataChannel* ch)
{
    return IsChannelFullyOpaque(ch);
}

// True only for a channel that exists and holds one value whose bytes are all zero; a null pointer
// gives false, so a missing channel fails the expectation instead of crashing it.
bool isUniformZero(const DataChannel* ch)
{
    // Starts as ones so that a zero found afterwards must have been written by isUniform. Eight
    // aligned bytes have room for a sample of each type used here, and the comparison looks only
    // at the bytes of one sample.
    alignas(8) unsigned char v[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    return ch && ch->isUniform(v) && std::memcmp(v, "\0\0\0\0", std::size_t(ch->elementSize())) == 0;
}

enum class Alpha { Opaque, Partial };
// None and Unreadable leave the host in the same state, without a selection channel. They differ
// in the request: for Unreadable the selection flag is set although the host cannot deliver one.
enum class Selection { None, Partial, Full, EmptyUniform, Unreadable };

// Builds a fresh request and replaces the global one as a whole, so no flag survives from the
// previous case.
void setRequest(std::uint8_t mode, int sampleSize, bool alpha, bool selection, bool locked)
{
    ZBQ::RunRequest r{};
    r.width = W;
    r.height = H;
    r.colorMode = mode;
    r.sampleSize = std::uint8_t(sampleSize);
    r.hasAlpha = alpha;
    r.hasSelection = selection;
    r.alphaLocked = locked;
    ZBQ::currentRunRequest = r;
}

// Bit n stands for channel id n: gray is id 1 (0x2), RGB ids 2 to 4 (0x1C), CMYK ids 5 to 8
// (0x1E0). Alpha, id 13 or 0x2000, is left out and has to be added by the caller.
std::uint32_t colourMask(std::uint8_t mode)
{
    return mode == ModeGray ? 0x2u : mode == ModeCMYK ? 0x1E0u : 0x1Cu;
}

// The host image: distinct patterns per colour channel, the alpha as asked.
void fillHost(ZBQ::test_hooks::MemoryHost& host, std::uint8_t mode, int sampleSize, Alpha alpha, Selection sel)
{
    const ChannelType type = typeOfSize(sampleSize);
    // Starting from a new host drops the channels and the read and write records of the case
    // before; otherwise the CMYK planes of one case could still be delivered in the next.
    host = ZBQ::test_hooks::MemoryHost{};
    for (int id = 1; id <= 12; ++id)
        if (colourMask(mode) & (1u << id))
            host.channel(ChannelId(id)) = makeChannel(type, [id](int x, int y) {
                // Slope and offset both depend on the id, so a mix-up of channels changes the
                // bytes. At (0, 0) ids 2, 3 and 4 give 82, 123 and 164. The values are multiples
                // of 1/255 and so survive 8-bit storage exactly.
                return double((x * (id + 2) + y * 5 + id * 41) % 256) / 255.0;
            });
    // The partial ramp is 0 at (0, 0) and reaches 1 at (42, 2), where 42 * 7 + 2 * 3 = 300. At (1,
    // 0) it is 7/300, stored as 6 in 8 bits but as 1529 in 16, which is not 6 * 257 = 1542.
    host.channel(ChannelId_Alpha) = makeChannel(type, [alpha](int x, int y) {
        // 0 and the maximum occur, and values that do not land on 8-bit
        // steps in the wider types.
        return alpha == Alpha::Opaque ? 1.0 : double((x * 7 + y * 3) % 301) / 300.0;
    });
    // A reference into the host, so the assignments below replace the host's own selection
    // channel.
    DataChannel& selection = host.channel(ChannelId_Selection);
    switch (sel) {
    // Three vertical bands: unselected up to x = 49, mixed values from 50 to 109, fully selected
    // from 110 on. The selection is 8-bit whatever the sample size of the image.
    case Selection::Partial:
        selection = makeChannel(DataStorage::ChannelType_UInt8, [](int x, int y) {
            return x < 50 ? 0.0 : x >= 110 ? 1.0 : double((x * 11 + y * 13) % 256) / 255.0;
        });
        break;
    case Selection::Full:
        selection = DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8);
        DataStorage::fillRectMax(selection, IRect(0, 0, W, H));
        break;
    // Not filled on purpose: a newly made channel reads as zero throughout, which here means that
    // a selection exists but selects nothing.
    case Selection::EmptyUniform:
        selection = DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8);
        break;
    case Selection::None:
    case Selection::Unreadable: break; // the host has none to give
    }
}

// Returns a borrowed pointer, to be used only while the document keeps the layer.
const Document::Layer* layerById(const Document::DocumentData& doc, int id)
{
    return doc.FindLayer(id).get();
}

// The request, the run data and the memory host are global state of the bridge. The fixture sets
// them up before each test and clears them afterwards, so tests do not depend on their order.
class HostImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZBQ::hostBroker = nullptr; // nothing here may reach a host
        // The bridge keeps a pointer to this fixture's member, so TearDown has to take it back
        // before the fixture is destroyed.
        ZBQ::test_hooks::setMemoryHost(&host);
        // The null pointer with size 0 means a run without ICC bytes, the situation
        // ImageWithoutIccBytesKeepsTheBridgeProfile relies on.
        ZBQ::setRunHostData(fileName.data(), fileName.size(), nullptr, 0);
        // Removes a value inherited from the calling shell; only the refusal test sets its own
        // answer.
        unsetenv("ILVEX_TEST_MODAL");
    }
    void TearDown() override
    {
        ZBQ::test_hooks::setMemoryHost(nullptr);
        ZBQ::clearRunHostData();
        ZBQ::currentRunRequest = ZBQ::RunRequest{};
        unsetenv("ILVEX_TEST_MODAL");
    }

    // The window's parts the import fills in.
    struct Window
    {
        // Has to stay the first member: the data object and the history both receive its address,
        // and members are destroyed in reverse order, so the workspace outlives them.
        Document::WorkSpace ws{QThread::NormalPriority, false};
        DataUtils data{&ws};
        GUI::HistoryComponent history;
        // A marker value that shows whether the import wrote the status: success must leave it
        // alone, a refusal must replace it.
        std::uint16_t status = 0x1234;
        QString hostFileName;

        // Connected from the start, so the tests can tell a history that stays connected (success)
        // from one that was disconnected (refusal).
        Window() { history.ConnectToWS(&ws); }
        // The target refers to the members of this window, through which the tests read the
        // results, so it must not outlive the window.
        HostImportTarget target()
        {
            return HostImportTarget{nullptr, data, ws, &history, kBackground, &status, hostFileName};
        }
    };

    // Holds a two-byte UTF-8 character, so a name decoded as Latin-1 somewhere on the way would
    // fail the comparison with fromUtf8.
    std::string fileName = "/photos/caf\xc3\xa9.tif";
    ZBQ::test_hooks::MemoryHost host;
};

struct ImportCase
{
    const char* what;
    std::uint8_t mode;
    int sampleSize;
    Alpha alpha;
    Selection selection;
};

// Runs the whole import for each combination and derives the expectations from the host's own
// channels, so a new case needs only a new table row. Every row has an alpha channel that is not
// locked; the refusals have their own test.
TEST_F(HostImport, BuildsTheFourLayersAndTheMask)
{
    const ImportCase cases[] = {
        {"8-bit RGBA opaque", ModeRGB, 1, Alpha::Opaque, Selection::None},
        {"8-bit RGBA partial", ModeRGB, 1, Alpha::Partial, Selection::None},
        {"8-bit RGBA partial, partial selection", ModeRGB, 1, Alpha::Partial, Selection::Partial},
        {"8-bit RGBA partial, empty uniform selection", ModeRGB, 1, Alpha::Partial, Selection::EmptyUniform},
        {"8-bit RGBA partial, unreadable selection", ModeRGB, 1, Alpha::Partial, Selection::Unreadable},
        {"16-bit RGBA opaque, partial selection", ModeRGB, 2, Alpha::Opaque, Selection::Partial},
        {"16-bit RGBA partial, partial selection", ModeRGB, 2, Alpha::Partial, Selection::Partial},
        {"float RGBA partial", ModeRGB, 4, Alpha::Partial, Selection::None},
        {"float RGBA partial, full selection", ModeRGB, 4, Alpha::Partial, Selection::Full},
        {"16-bit gray partial, partial selection", ModeGray, 2, Alpha::Partial, Selection::Partial},
        {"8-bit CMYK partial, partial selection", ModeCMYK, 1, Alpha::Partial, Selection::Partial},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Also true for Unreadable: the request promises a selection, the host has none, and the
        // import must still succeed with a mask made of the alpha alone.
        const bool selected = c.selection != Selection::None;
        setRequest(c.mode, c.sampleSize, true, selected, false);
        fillHost(host, c.mode, c.sampleSize, c.alpha, c.selection);
        host.reads.clear();
        const ChannelType type = typeOfSize(c.sampleSize);
        const std::uint32_t channelSet = colourMask(c.mode) | 0x2000u;

        Window win;
        // Strokes of the same size stay through the resize: the import must
        // clear them itself.
        win.data.UpdateMaskPyramid(ISize(W, H));
        const std::uint8_t keep = StrokeKeep;
        DataStorage::fillRect(*win.data.strokesPyramid.channelForWrite(ChannelId_Indexed), IRect(0, 0, W, H), &keep);
        // Connected after the strokes were painted, so signals from that preparation are not
        // counted.
        int strokeUpdates = 0;
        QObject::connect(&win.data.strokesPyramid, &DataStorage::DataPyramid::Updated,
                         [&strokeUpdates](int) { ++strokeUpdates; });

        FilterTest::Traces log;
        HostImportTarget target = win.target();
        ASSERT_NO_THROW(ImportHostImage(target));

        // Every channel, lowest id first, then the selection when flagged.
        std::vector<ChannelId> expectedReads;
        for (int id = 1; id <= 13; ++id)
            if (channelSet & (1u << id))
                expectedReads.push_back(ChannelId(id));
        // An unreadable selection is missing from the list because the host records only what it
        // delivered.
        if (selected && c.selection != Selection::Unreadable)
            expectedReads.push_back(ChannelId_Selection);
        EXPECT_EQ(host.reads, expectedReads);
        EXPECT_EQ(win.status, 0x1234);
        EXPECT_EQ(win.hostFileName, QString::fromUtf8(fileName.c_str()));
        EXPECT_EQ(win.ws.GetFileName(), win.hostFileName);
        QStringList marks;
        // Other traces may come in between; only the progress marks count, and these must be
        // exactly two and in order.
        for (const QString& line : log.texts())
            if (line.startsWith(QLatin1String("UI.")))
                marks << line.trimmed();
        EXPECT_EQ(marks, (QStringList{QStringLiteral("UI.10"), QStringLiteral("UI.11")}));

        const Document::DocumentData::ptr_t& doc = win.ws.GetDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->channelSet, channelSet);
        EXPECT_EQ(doc->size, ISize(W, H));
        const auto& children = doc->root->children;
        ASSERT_EQ(children.size(), 4u);
        // Names and ids are listed in the order of root->children: index 1, the foreground, is the
        // only visible layer and the only one with a mask.
        const char* names[] = {kSourceLayerName, kForegroundLayerName, kBackgroundLayerName,
                               kBackgroundColorLayerName};
        const int ids[] = {win.data.sourceLayerId, win.data.foregroundLayerId, win.data.backgroundLayerId,
                           win.data.backgroundColorLayerId};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            const Document::Layer& layer = *children[i];
            EXPECT_EQ(layer.name, QString::fromLatin1(names[i]));
            // Zero is what the id holds when nothing was imported, as the refusal test checks, so
            // a real layer must have another value.
            EXPECT_NE(ids[i], 0);
            EXPECT_EQ(layer.id, ids[i]);
            EXPECT_EQ(bool(layer.flags & Document::Layer::Flag_Visible), i == 1);
            // Only the masked foreground layer carries the extra bit 14 on top of the document's
            // channels.
            EXPECT_EQ(layer.blendChannels, i == 1 ? channelSet | (1u << 14) : channelSet);
            EXPECT_EQ(bool(layer.mask), i == 1);
            ASSERT_TRUE(layer.combiner);
            // Compared with a default-constructed combiner, so the test follows the default mode
            // instead of repeating it.
            EXPECT_EQ(layer.combiner->GetMode(), Document::LayerCombiner().GetMode());
            EXPECT_EQ(layer.combiner->GetOpacity(), 1.0f);
            ASSERT_TRUE(qobject_cast<const Document::RasterLayer*>(&layer));
            const PixelPlane* px = layer.GetPixels();
            ASSERT_TRUE(px);
            EXPECT_EQ(px->channelMask(), channelSet);
            EXPECT_EQ(px->size(), ISize(W, H));
            EXPECT_EQ(px->commonType(), type);
        }
        const Document::Layer& original = *children[0];
        const Document::Layer& foreground = *children[1];
        EXPECT_TRUE(foreground.flags & Document::Layer::Flag_MaskLink); // mask enabled

        // Pixels: the original exactly as read, the foreground with opaque
        // alpha and unchanged colour channels; the image pyramid holds the
        // image as read.
        for (int id = 1; id <= 13; ++id) {
            if (!(channelSet & (1u << id)))
                continue;
            SCOPED_TRACE(id);
            // The byte comparisons below also demand the host's sample type; a conversion on the
            // way would change the length or the values.
            const auto hostBytes = bytes(host.channel(ChannelId(id)));
            EXPECT_EQ(bytes(*original.GetPixels()->channel(ChannelId(id))), hostBytes);
            EXPECT_EQ(bytes(*win.data.imagePyramid.channel(ChannelId(id))), hostBytes);
            if (id != ChannelId_Alpha)
                EXPECT_EQ(bytes(*foreground.GetPixels()->channel(ChannelId(id))), hostBytes);
        }
        // The transparency moves into the mask. Had the foreground kept its alpha as well, it
        // would apply twice.
        EXPECT_TRUE(isUniformMax(foreground.GetPixels()->channel(ChannelId_Alpha)));

        // The mask: the host alpha in 8 bits, times (max - selection) where
        // the selection could be read.
        const DataChannel& mask = *foreground.mask;
        // The mask is 8-bit even for 16-bit and float images. Type and size are asserted first
        // because the byte comparison below makes sense only when they match.
        ASSERT_EQ(mask.type(), DataStorage::ChannelType_UInt8);
        ASSERT_EQ(mask.size(), ISize(W, H));
        // The storage's channel copy is the reference conversion to 8 bits
        // (its converting constructor rounds float ties differently).
        DataChannel expected(ISize(W, H), DataStorage::ChannelType_UInt8);
        DataStorage::copyRect(expected, host.channel(ChannelId_Alpha), IRect(0, 0, W, H), IPoint(0, 0));
        // False for None and for Unreadable, where the mask is the plain alpha. The empty
        // selection counts as a cut, but multiplying by 255 - 0 leaves each value as it was: (a *
        // 255 + 127) / 255 = a.
        const bool cut = c.selection == Selection::Partial || c.selection == Selection::Full
                         || c.selection == Selection::EmptyUniform;
        if (cut) {
            auto kernel = DataStorage::createDataProcessing_invert_mul(
                DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt8);
            DataStorage::sProcessingTarget t;
            t.channel = &expected;
            t.region.add(IRect(0, 0, W, H));
            // Runs in place: the expected channel is both target and first source, and the
            // selection is the source that gets inverted.
            DataStorage::applyProcessing2(kernel.get(), t, {&expected, IPoint(0, 0)},
                                          {&host.channel(ChannelId_Selection), IPoint(0, 0)});
        }
        EXPECT_EQ(bytes(mask), bytes(expected));
        if (c.alpha == Alpha::Opaque && !cut)
            EXPECT_TRUE(isUniformMax(&mask));
        // With s = 255 the product is 0, and (0 + 127) / 255 is 0 in integer arithmetic, whatever
        // the alpha.
        if (c.selection == Selection::Full)
            EXPECT_TRUE(isUniformZero(&mask));
        // Only for 8-bit images, where the alpha bytes enter the multiplication unchanged. For
        // example a = 200 and s = 55 give (200 * 200 + 127) / 255 = 157. Without a cut, s is taken
        // as 0 and the formula returns a.
        if (c.sampleSize == 1) {
            // The kernel's 8-bit rounding: (a x (255 - s) + 127) / 255.
            const auto a = bytes(host.channel(ChannelId_Alpha));
            const auto s =
                cut ? bytes(host.channel(ChannelId_Selection)) : std::vector<unsigned char>(a.size(), 0);
            const auto m = bytes(mask);
            // Counted and checked once, so that an error gives one failure instead of up to 13500,
            // one per sample.
            int wrong = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                wrong += m[i] != (unsigned(a[i]) * (255u - s[i]) + 127u) / 255u;
            EXPECT_EQ(wrong, 0);
        }

        // The two background layers.
        const PixelPlane& empty = *children[2]->GetPixels();
        // The loop reaches id 13, so the alpha of this layer must be zero too: it is fully
        // transparent, not merely black.
        for (int id = 1; id <= 13; ++id)
            if (channelSet & (1u << id))
                EXPECT_TRUE(isUniformZero(empty.channel(ChannelId(id)))) << id;
        const PixelPlane& colour = *children[3]->GetPixels();
        EXPECT_TRUE(isUniformMax(colour.channel(ChannelId_Alpha)));
        for (int id = 1; id <= 12; ++id)
            if (channelSet & (1u << id)) {
                // For gray and CMYK only uniformity is checked, since their values come out of a
                // colour conversion; the RGB case below checks the numbers.
                alignas(8) unsigned char v[8] = {};
                EXPECT_TRUE(colour.channel(ChannelId(id))->isUniform(v)) << id;
            }
        if (c.mode == ModeRGB) {
            // The working RGB profile on both sides: the colour's own values.
            const int rgb[3] = {kBackground.red(), kBackground.green(), kBackground.blue()};
            for (int i = 0; i < 3; ++i) {
                alignas(8) unsigned char v[8] = {};
                // The result can be ignored because the loop above has already checked that the
                // channel is uniform; this call only fetches the value.
                colour.channel(ChannelId(ChannelId_Red + i))->isUniform(v);
                double f = 0;
                if (type == DataStorage::ChannelType_UInt8)
                    f = v[0] / 255.0;
                else if (type == DataStorage::ChannelType_UInt16)
                    f = (v[0] | (v[1] << 8)) / 65535.0;
                else {
                    float g;
                    std::memcpy(&g, v, 4);
                    f = g;
                }
                // The tolerance lies well above a 16-bit step (about 0.000015) and well below an
                // 8-bit step (about 0.0039), so a component that is off by one in 8 bits fails.
                EXPECT_NEAR(f, rgb[i] / 255.0, 1e-4) << i;
            }
        }

        // The stroke map is cleared over the document and announced.
        EXPECT_TRUE(isUniformZero(win.data.strokesPyramid.channel(ChannelId_Indexed)));
        EXPECT_EQ(win.data.strokesPyramid.channel(ChannelId_Indexed)->size(), ISize(W, H));
        // The number of signals is left open; what matters is that views of the stroke map hear of
        // the clearing at least once.
        EXPECT_GE(strokeUpdates, 1);
        EXPECT_EQ(HistoryAccess::Workspace(win.history), &win.ws);
        EXPECT_EQ(layerById(*doc, win.data.foregroundLayerId), &foreground);
    }
}

// The text is what the message box must show, the log line what must follow it in the log; both
// are compared in full.
struct RefusalCase
{
    const char* what;
    bool alpha;
    bool locked;
    bool unreadable;
    const char* text;
    const char* logLine;
};

// Each refusal must leave the window without a document or layer ids, with its history
// disconnected, and must end in an exception.
TEST_F(HostImport, RefusesImagesItCannotMask)
{
    // The third row fixes the order of the checks: with alpha both missing and locked, the missing
    // alpha is reported.
    const RefusalCase cases[] = {
        {"no alpha", false, false, false, "Source image has no alpha channel", "hasAlphaChannel() == false"},
        {"locked alpha", true, true, false, "Source image has read-only alpha channel",
         "readonlyAlphaChannel() == true"},
        {"no alpha and locked", false, true, false, "Source image has no alpha channel",
         "hasAlphaChannel() == false"},
        {"unreadable image", true, false, true, "Source image load error", "Host2DataStorage() failed"},
    };
    // Has to be set before the import, because the box opens inside ImportHostImage and there is
    // no user to close it. TearDown removes it again.
    setenv("ILVEX_TEST_MODAL", "accept:5", 1);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        setRequest(ModeRGB, 1, c.alpha, false, c.locked);
        fillHost(host, ModeRGB, 1, Alpha::Partial, Selection::None);
        // The request stays valid, so the import passes both alpha checks and fails only while
        // reading, after red has been delivered.
        if (c.unreadable)
            host.channel(ChannelId_Green) = DataChannel(); // the host cannot deliver it
        host.reads.clear();

        Window win;
        FilterTest::Warnings log;
        HostImportTarget target = win.target();
        // Stays null when nothing is thrown. The import throws a plain C string, so only that type
        // is caught; an exception of another type leaves the test body and is reported by
        // GoogleTest as a failure.
        const char* thrown = nullptr;
        try {
            ImportHostImage(target);
        } catch (const char* e) {
            thrown = e;
        }
        ASSERT_TRUE(thrown);
        EXPECT_STREQ(thrown, "getFromHost");
        EXPECT_EQ(win.status, 0xFF80);
        EXPECT_EQ(HistoryAccess::Workspace(win.history), nullptr);
        EXPECT_FALSE(win.ws.GetDocument());
        EXPECT_EQ(win.data.foregroundLayerId, 0);
        // The name is set even on a refusal, so the import has to store it before it checks the
        // image.
        EXPECT_EQ(win.hostFileName, QString::fromUtf8(fileName.c_str()));
        // Reading stops at the first channel the host cannot deliver; a
        // refusal before reading asks the host for nothing.
        EXPECT_EQ(host.reads, c.unreadable ? std::vector<ChannelId>{ChannelId_Red} : std::vector<ChannelId>{});

        // One box, answered, then the log line.
        QStringList seen;
        // Collects every answered box but only the expected log line, so a second box or the
        // reverse order breaks the comparison below.
        for (const QString& line : log.texts())
            if (line.startsWith(QLatin1String("test-modal:")) || line.trimmed() == QLatin1String(c.logLine))
                seen << line.trimmed();
        const QString box = QStringLiteral("test-modal: ILVEX Velistrom | %1 -> accept").arg(QLatin1String(c.text));
        EXPECT_EQ(seen, (QStringList{box, QLatin1String(c.logLine)}));
    }
}

// Without ICC bytes the image carries the bridge's profile for the colour
// mode and the import leaves it; only the RGB mode, whose bridge profile is
// "none", gets the working RGB profile object.
TEST_F(HostImport, ImageWithoutIccBytesKeepsTheBridgeProfile)
{
    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_TRUE(registry);
    struct Case { std::uint8_t mode; int space; };
    const Case cases[] = {{ModeGray, ColorSpace_Gray}, {ModeCMYK, ColorSpace_CMYK}, {ModeRGB, ColorSpace_RGB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ZBQ::setRunHostData(fileName.data(), fileName.size(), nullptr, 0); // a new run
        setRequest(c.mode, 1, true, false, false);
        fillHost(host, c.mode, 1, Alpha::Opaque, Selection::None);
        // Asked only after the new request is in place, because the answer depends on its colour
        // mode.
        const CMM::cProfile::ptr_t bridge = ZBQ::DocumentProfile();
        const CMM::cProfile::ptr_t working = registry->GetProfile(registry->WorkingProfileName(c.space));
        ASSERT_TRUE(working);
        if (c.mode == ModeRGB)
            EXPECT_FALSE(bridge);
        else
            EXPECT_EQ(bridge.get(), working.get());

        Window win;
        HostImportTarget target = win.target();
        ASSERT_NO_THROW(ImportHostImage(target));
        const auto& children = win.ws.GetDocument()->root->children;
        ASSERT_EQ(children.size(), 4u);
        // The source layer and the image pyramid must both refer to that same object, in RGB too,
        // where the bridge had none to offer.
        EXPECT_EQ(children[0]->GetPixels()->profile().get(), working.get());
        EXPECT_EQ(win.data.imagePyramid.profile().get(), working.get());
    }
}

// LoadHostImage on its own: the rectangle is clipped to the host image, the
// layout follows the request (alpha added when asked, read opaque from a
// host without it), and an unknown colour mode or a failed read says false.
TEST_F(HostImport, LoadHostImageFollowsTheRequest)
{
    setRequest(ModeRGB, 2, false, false, false);
    fillHost(host, ModeRGB, 2, Alpha::Partial, Selection::None);
    // Makes the host agree with the request, which says that there is no alpha.
    host.channel(ChannelId_Alpha) = DataChannel();

    PixelPlane plane;
    // The rectangle is given by its edges, not by width and height: clipped to 150 x 90 it runs
    // from (100, 40) to (150, 90) and leaves 50 x 50 samples.
    ASSERT_TRUE(LoadHostImage(plane, IRect(100, 40, 400, 400), false));
    EXPECT_EQ(plane.size(), ISize(W - 100, H - 40));
    EXPECT_EQ(plane.channelMask(), 0x1Cu);
    EXPECT_EQ(plane.commonType(), DataStorage::ChannelType_UInt16);
    DataChannel part(ISize(W - 100, H - 40), DataStorage::ChannelType_UInt16);
    // Cuts the same region out of the host channel, so samples taken from the wrong origin would
    // show.
    DataStorage::copyRect(part, host.channel(ChannelId_Blue), IRect(100, 40, W, H), IPoint(0, 0));
    EXPECT_EQ(bytes(*plane.channel(ChannelId_Blue)), bytes(part));

    host.reads.clear();
    ASSERT_TRUE(LoadHostImage(plane, IRect(0, 0, W, H), true));
    EXPECT_EQ(plane.channelMask(), 0x201Cu);
    EXPECT_TRUE(isUniformMax(plane.channel(ChannelId_Alpha)));
    // The alpha is missing from the reads: it was filled in as opaque without asking the host.
    EXPECT_EQ(host.reads, (std::vector<ChannelId>{ChannelId_Red, ChannelId_Green, ChannelId_Blue}));

    // An unknown colour mode, with a sample size that is valid.
    setRequest(9, 2, false, false, false);
    EXPECT_FALSE(LoadHostImage(plane, IRect(0, 0, W, H), false));
    // The opposite: a known mode with a sample size that is none of 1, 2 and 4.
    setRequest(ModeRGB, 3, false, false, false);
    EXPECT_FALSE(LoadHostImage(plane, IRect(0, 0, W, H), false));
    // Alpha flagged in the request has to come from the host, even though the last argument does
    // not ask for it. It is not replaced by an opaque one as above, so the read fails.
    setRequest(ModeRGB, 2, true, false, false);
    EXPECT_FALSE(LoadHostImage(plane, IRect(0, 0, W, H), false)); // the host has no alpha to give
}

// The in-memory host answers as a host would: samples arrive in the host's
// sample size and then in the caller's type, the selection's uniform
// short-cut holds, and writes land converted to the host's sample size
// (alpha of a locked host not at all).
TEST_F(HostImport, MemoryHostAnswersLikeTheHost)
{
    // The request says 16-bit while the channels below are stored in 8 bits, so the conversion
    // through the request's sample size becomes visible. The alpha is locked for the write test at
    // the end.
    setRequest(ModeRGB, 2, true, true, true);
    host.channel(ChannelId_Red) =
        makeChannel(DataStorage::ChannelType_UInt8, [](int x, int y) { return double((x + y) % 256) / 255.0; });
    host.channel(ChannelId_Green) = DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8);
    host.channel(ChannelId_Alpha) = DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8);
    // Deliberately of the wrong size: the comparison with a full-size channel passes only if
    // getChannel resizes it.
    DataChannel asFloat(ISize(1, 1), DataStorage::ChannelType_Float);
    ASSERT_TRUE(ZBQ::getChannel(asFloat, ChannelId_Red, IRect(0, 0, W, H)));
    // The expected value takes the same two steps, 8-bit to 16-bit and then to float.
    EXPECT_EQ(bytes(asFloat),
              bytes(DataChannel(DataChannel(host.channel(ChannelId_Red), DataStorage::ChannelType_UInt16),
                                DataStorage::ChannelType_Float)));

    host.channel(ChannelId_Selection) = DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8);
    DataStorage::fillRectMax(host.channel(ChannelId_Selection), IRect(0, 0, W, H));
    DataChannel sel(ISize(W, H), DataStorage::ChannelType_UInt8);
    // Filled in by getMask with the bounds of the selection; for a full selection that is the
    // whole requested rectangle.
    IRect box;
    ASSERT_TRUE(ZBQ::getMask(sel, IRect(0, 0, W, H), box, false));
    EXPECT_EQ(box, IRect(0, 0, W, H));
    EXPECT_TRUE(isUniformMax(&sel));

    // Falls between two steps in both integer types (127.5 and 32767.5), so the result depends on
    // rounding. That is why the expected green below goes through 16 bits to 8 instead of
    // directly.
    const DataChannel half = makeChannel(DataStorage::ChannelType_Float, [](int, int) { return 0.5; });
    host.writes.clear();
    ASSERT_TRUE(ZBQ::putChannel(half, ChannelId_Green, IRect(0, 0, W, H)));
    // The locked alpha write still reports success, but it is not recorded in the writes and the
    // stored channel stays zero, so a caller cannot tell from the return value that nothing was
    // written.
    ASSERT_TRUE(ZBQ::putChannel(half, ChannelId_Alpha, IRect(0, 0, W, H)));
    EXPECT_EQ(host.writes, std::vector<ChannelId>{ChannelId_Green});
    EXPECT_EQ(bytes(host.channel(ChannelId_Green)),
              bytes(DataChannel(DataChannel(half, DataStorage::ChannelType_UInt16), DataStorage::ChannelType_UInt8)));
    EXPECT_TRUE(isUniformZero(&host.channel(ChannelId_Alpha)));
}

} // namespace
