// The PSD reading slots around type layers: a layered load with text layers
// on a worker thread (text layout runs on the load thread; also under
// ThreadSanitizer), cancelling, and the plane and metadata slots, which
// read the layer section as the layered load does.

#include "PsdTextTestSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/LayerGroup.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <thread>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdTextTest::Fixture;

namespace {

// Registering during static initialisation puts the environment in place before the tests run.
// GoogleTest takes ownership of the pointer, so nothing here may delete it. Qt's fonts and text
// layout need a live QGuiApplication.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdtextload_test"));

// Holds one fixture and a device open on it. The buffer refers to bytes and does not copy it, so
// the two must live together; bytes is declared first and therefore destroyed last. QBuffer cannot
// be copied, so neither can an Input.
struct Input {
    explicit Input(const char* name) : bytes(Fixture(name))
    {
        // The order matters: QBuffer ignores setBuffer once it is open.
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray bytes;
    QBuffer buffer;
};

TEST(PsdTextLoad, TextLayersLoadOnAWorkerThread)
{
    // Two loads at once, each on its own thread, as two open requests would.
    DocumentList lists[2];
    // Each worker writes its own element. Separate bools in an array are separate memory
    // locations, so no lock is needed; the packed bits of a std::vector<bool> would not allow
    // this.
    bool loaded[2] = {false, false};
    // The fixture files are written on this thread, before the loads.
    Input inputs[2] = {Input("text_group.psd"), Input("text_group.psd")};
    {
        std::thread workers[2];
        // The loop counter is captured by value because it changes while the threads run; the rest
        // is shared by reference and outlives them.
        for (int i = 0; i < 2; ++i)
            workers[i] = std::thread([&, i] {
                Input& in = inputs[i];
                FileFormatPSD format;
                format.SetOptionWord(0x2);
                loaded[i] = format.LoadData(&in.buffer, lists[i], nullptr);
            });
        // Joining makes the workers' writes visible to this thread, and a std::thread destroyed
        // while still joinable would end the program. The checks wait until here, since a failed
        // ASSERT inside a worker would leave just its lambda.
        for (auto& w : workers)
            w.join();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(loaded[i]);
        ASSERT_EQ(lists[i].items.size(), 1u);
        const DocumentData& doc = *lists[i].items[0].document;
        ASSERT_EQ(doc.root->children.size(), 1u);
        const auto* group = dynamic_cast<const LayerGroup*>(doc.root->children[0].get());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->name, "Texts");
        ASSERT_EQ(group->children.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto* t = dynamic_cast<const TextLayer*>(group->children[k].get());
            ASSERT_TRUE(t);
            // The names run down as the index goes up: child 0 is "Line3" and child 3 is "Line0".
            EXPECT_EQ(t->name, QString("Line%1").arg(3 - int(k)));
            EXPECT_EQ(t->data->TextDocument->toPlainText(), "Hello");
            EXPECT_GT(t->data->Pixels.width(), 0);
        }
    }
}

TEST(PsdTextLoad, SlotsReadTheLayerSection)
{
    // Each slot on a good and on a damaged layer section, and cancelled.
    enum Slot { Data, Plane, Meta };
    struct Case {
        const char* file;
        Slot slot;
        bool cancel;
        bool ok;
        const char* error;
    };
    // LoadMetaInfo takes no progress object, so the Meta slot has no cancelled row.
    const Case cases[] = {
        {"text_group.psd", Data, false, true, ""},
        {"text_group.psd", Plane, false, true, ""},
        {"text_group.psd", Meta, false, true, ""},
        {"text_damaged.psd", Data, false, false, "Damaged file!"},
        {"text_damaged.psd", Plane, false, false, "Damaged file!"},
        {"text_damaged.psd", Meta, false, false, "Damaged file!"},
        {"text_group.psd", Data, true, false, "Canceled by user"},
        {"text_group.psd", Plane, true, false, "Canceled by user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " slot " + std::to_string(int(c.slot)) + (c.cancel ? " cancelled" : ""));
        Input in(c.file);
        FileFormatPSD format;
        format.SetOptionWord(0x2);
        DataStorage::BaseProgressData progress;
        // The flag is set before the load starts, so the cancelled rows do not depend on timing.
        progress.cancel = c.cancel;
        bool ok = false;
        DocumentList list;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        switch (c.slot) {
        case Data:
            ok = format.LoadData(&in.buffer, list, &progress);
            EXPECT_EQ(list.items.size(), ok ? 1u : 0u);
            break;
        case Plane:
            ok = format.LoadPlane(&in.buffer, plane, profile, meta, nullptr, &progress);
            if (ok)
                EXPECT_EQ(plane.width(), 64);
            break;
        case Meta:
            ok = format.LoadMetaInfo(&in.buffer, meta);
            break;
        }
        EXPECT_EQ(ok, c.ok);
        // The text is compared for failing rows alone; the empty strings in the good rows are
        // placeholders.
        if (!c.ok)
            EXPECT_EQ(format.ErrorText(), c.error);
        // LoadData is not given meta, so the hint is looked up just for the other two slots.
        if (ok && c.slot != Data)
            EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "PSD");
    }
}

// A buffer that counts the bytes read through it.
class CountingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = QBuffer::readData(data, maxSize);
        // Zero at the end and -1 on an error add nothing. Bytes read again after a seek count
        // again, so the total can exceed the furthest position reached.
        if (n > 0)
            bytesRead += n;
        return n;
    }
};

// Reads four bytes, highest first: 00 00 01 02 gives 258. The unsigned view keeps bytes from 0x80
// up from turning negative, and widening before the shift keeps the top byte out of int's sign
// bit. at + 4 must lie within b.
std::uint32_t Be32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

TEST(PsdTextLoad, LayeredLoadLeavesTheMergedImageUnread)
{
    QByteArray bytes = Fixture("text_group.psd");
    // Header, colour mode data, resources, layer section: then the merged image.
    int at = 26;
    // Each section is a four-byte length followed by that many bytes, so one step is 4 plus the
    // length.
    at += 4 + int(Be32(bytes, at));
    at += 4 + int(Be32(bytes, at));
    const int merged = at + 4 + int(Be32(bytes, at));
    // At least 6144 bytes, three uncompressed 64 x 32 channels, must follow, so that reading them
    // would show clearly in the count.
    ASSERT_LT(merged, bytes.size() - 64 * 32 * 3);
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered);
        CountingBuffer buffer(&bytes);
        // Without Unbuffered, QIODevice reads ahead in blocks, and the count would include bytes
        // the loader did not ask for.
        buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        FileFormatPSD format;
        format.SetOptionWord(0x2);
        bool ok = false;
        if (layered) {
            DocumentList list;
            ok = format.LoadData(&buffer, list, nullptr);
            EXPECT_LE(buffer.bytesRead, merged);
        } else {
            // The flattened load reads it, as a check of the counting.
            DataStorage::PixelPlane plane;
            ProfileRef profile;
            MetaData::ptr_t meta;
            ok = format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr);
            // Two channels' worth, 4096 bytes, beyond the start of the merged image is enough to
            // show that the counter notices when it is read.
            EXPECT_GT(buffer.bytesRead, merged + 64 * 32 * 2);
        }
        EXPECT_TRUE(ok);
    }
}

} // namespace
