// End to end through the real processes: the project's host (in this
// process) starts the filter program, which shows its run window (offscreen)
// and is driven to Apply, Cancel or close through its test automation; the
// host checks the returned pixels and the reply. Malformed requests, the
// ends of the filter process and a filter that breaks the protocol are here
// too.

#include "E2ESupport.h"

#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQRequests.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace E2E;
using namespace Ilvex;
using namespace Ilvex::ZBQHost;
using ZBQ::HostChannel_Alpha;
using ZBQ::HostChannel_Mask;
using ZBQ::HostChannel_Selection;

namespace {

const std::string Filter = E2E_FILTER;
const std::string Probe = E2E_PROBE;

DocumentMode mode(const char* name)
{
    DocumentMode m;
    if (!parseMode(QString::fromLatin1(name), m))
        throw std::runtime_error(std::string("bad mode ") + name);
    return m;
}

struct ApplyCase
{
    const char* mode;
    bool selection;
};

std::string label(const ApplyCase& c)
{
    return std::string(c.mode) + (c.selection ? " with selection" : "");
}

// What the alpha plane holds after an applied run: the host's alpha, through
// the window's 8-bit layer mask, times the inverted selection.
double expectedAlpha(const HostDocument& before, int x, int y)
{
    const double alpha = std::clamp(before.sample(HostChannel_Alpha, x, y), 0.0, 1.0);
    if (!before.hasSelection)
        return alpha;
    return alpha * (1.0 - std::clamp(before.sample(HostChannel_Selection, x, y), 0.0, 1.0));
}

TEST(EndToEnd, ApplyReturnsTheImageWithTheMaskInEveryMode)
{
    const ApplyCase cases[] = {
        {"rgba8", false},   {"rgba8", true},  {"rgba16", false}, {"rgba16", true},
        {"grayaf", false},  {"grayaf", true}, {"laba8", true},   {"cmyka16", true},
    };
    // One filter process serves every run, whatever mode each has.
    auto session = startSession(Filter, "apply");
    uint32_t seed = 1;
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(label(c));
        // 150 x 70: tiles of 64 cut both ways, partial tiles at the edges.
        HostDocument doc = randomDocument(150, 70, mode(c.mode), seed++);
        if (c.selection)
            addSelection(doc);
        if (doc.colorMode != ZBQ::HostMode_RGB)
            doc.icc = defaultProfile(doc.colorMode)->ToByteArray();
        const HostDocument before = doc;

        RunOptions options;
        options.params = "name \"e2e run\"\nlevel\n{\n  depth 3\n}\n";
        const RunOutcome out = session->run(doc, options);
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        EXPECT_EQ(out.result, 0u);
        EXPECT_TRUE(out.errorText.isEmpty()) << out.errorText.toStdString();
        // The parameters come back, normalised by the writer.
        EXPECT_TRUE(out.paramText.contains("depth 3")) << out.paramText.toStdString();
        EXPECT_TRUE(out.paramText.contains("e2e run")) << out.paramText.toStdString();

        // Every channel read once (one band each), the selection included.
        std::set<uint8_t> read;
        for (uint8_t code : before.colorCodes())
            read.insert(code);
        read.insert(HostChannel_Alpha);
        if (before.hasSelection)
            read.insert(HostChannel_Selection);
        EXPECT_EQ(out.channelsRead, read);
        EXPECT_EQ(out.getRequests, int(read.size()));

        // The colour channels come back unchanged, floats beyond 0..1 too.
        for (uint8_t code : before.colorCodes())
            EXPECT_TRUE(doc.planes.at(code) == before.planes.at(code)) << "channel " << int(code);
        EXPECT_TRUE(!before.hasSelection || doc.planes.at(HostChannel_Selection) == before.planes.at(HostChannel_Selection));

        // The mask goes back as the alpha, in 8-bit steps.
        EXPECT_EQ(out.channelsWritten.count(HostChannel_Alpha), 1u);
        EXPECT_EQ(out.channelsWritten.count(HostChannel_Mask), 0u);
        ASSERT_TRUE(doc.hasPlane(HostChannel_Alpha));
        int wrong = 0;
        for (int y = 0; y < doc.height; ++y)
            for (int x = 0; x < doc.width; ++x)
                if (std::abs(doc.sample(HostChannel_Alpha, x, y) - expectedAlpha(before, x, y)) > 1.01 / 255.0)
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    const auto status = session->quit();
    EXPECT_EQ(describeStatus(status), exitText(0));
}

// The mask is an 8-bit channel, but an Apply without edits gives 16-bit and
// float images their own alpha back: every sample exactly (float clamped to
// 0..1), and with a selection the alpha times the inverted selection at the
// host's precision, not in 8-bit steps.
TEST(EndToEnd, ApplyWithoutEditsReturnsTheHostsOwnAlpha)
{
    const ApplyCase cases[] = {
        {"rgba16", false}, {"rgba16", true}, {"cmyka16", false}, {"grayaf", false},
        {"grayaf", true},  {"rgbaf", false}, {"laba16", false},
    };
    auto session = startSession(Filter, "apply");
    uint32_t seed = 40;
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(label(c));
        HostDocument doc = randomDocument(150, 70, mode(c.mode), seed++);
        if (c.selection)
            addSelection(doc);
        if (doc.colorMode != ZBQ::HostMode_RGB && doc.colorMode != ZBQ::HostMode_Gray)
            doc.icc = defaultProfile(doc.colorMode)->ToByteArray();
        const HostDocument before = doc;
        const RunOutcome out = session->run(doc, RunOptions{});
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        ASSERT_EQ(out.result, 0u);
        for (uint8_t code : before.colorCodes())
            EXPECT_TRUE(doc.planes.at(code) == before.planes.at(code)) << "channel " << int(code);

        const bool isFloat = doc.sampleSize == 4;
        int differing = 0;
        double worst = 0.0;
        for (int y = 0; y < doc.height; ++y)
            for (int x = 0; x < doc.width; ++x) {
                const double got = doc.sample(HostChannel_Alpha, x, y);
                const double want = expectedAlpha(before, x, y);
                if (before.hasSelection) {
                    worst = std::max(worst, std::abs(got - want));
                    continue;
                }
                // Bit for bit: the host's sample (in range) as it was.
                if (isFloat ? float(got) != float(want) : std::lround(got * 65535.0) != std::lround(want * 65535.0))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
        // One step of the host's type, where 8 bits would be off by 1/510.
        EXPECT_LE(worst, isFloat ? 1e-6 : 1.01 / 65535.0);
    }
    EXPECT_EQ(describeStatus(session->quit()), exitText(0));
}

// A float alpha that is no number comes back as 0 after an Apply without
// edits, infinities and values outside 0..1 clamped, with and without a
// selection; the colours as they were.
TEST(EndToEnd, NaNInAFloatAlphaComesBackAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                             inf, -inf, 7.0f, -3.0f, 0.25f};
    const float want[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.25f};
    auto session = startSession(Filter, "apply");
    for (const ApplyCase& c : {ApplyCase{"grayaf", false}, ApplyCase{"rgbaf", false}, ApplyCase{"grayaf", true}}) {
        SCOPED_TRACE(label(c));
        HostDocument doc = randomDocument(40, 20, mode(c.mode), 77);
        if (c.selection)
            addSelection(doc);
        // Each special value in a column of its own, where the selection is
        // none (its bands start at a third of the width).
        for (int y = 0; y < doc.height; ++y)
            for (int i = 0; i < 7; ++i)
                doc.setSample(HostChannel_Alpha, i, y, special[i]);
        const HostDocument before = doc;
        const RunOutcome out = session->run(doc, RunOptions{});
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        ASSERT_EQ(out.result, 0u);
        for (uint8_t code : before.colorCodes())
            EXPECT_TRUE(doc.planes.at(code) == before.planes.at(code)) << "channel " << int(code);
        int wrong = 0;
        for (int y = 0; y < doc.height; ++y)
            for (int i = 0; i < 7; ++i) {
                const float got = float(doc.sample(HostChannel_Alpha, i, y));
                if (!(got == want[i]))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(describeStatus(session->quit()), exitText(0));
}

// An image the window cannot mask: the message, answered at once by the
// run's automation (no test hook for boxes), fails only that run with the
// refusal's text; the filter serves the next run and quits with exit code 0.
TEST(EndToEnd, ImagesWithoutWritableAlphaFailOnlyThatRun)
{
    struct Case {
        const char* mode;
        bool locked;
        const char* error;
    };
    const Case cases[] = {
        {"rgb8", false, "Source image has no alpha channel"},
        {"rgba8", true, "Source image has read-only alpha channel"},
    };
    auto session = startSession(Filter, "apply");
    for (const Case& c : cases) {
        SCOPED_TRACE(label(ApplyCase{c.mode, false}) + (c.locked ? " locked" : ""));
        HostDocument doc = randomDocument(40, 30, mode(c.mode), 3);
        doc.alphaLocked = c.locked;
        const HostDocument before = doc;
        const RunOutcome out = session->run(doc, RunOptions{});
        ASSERT_EQ(out.status, RunOutcome::Replied) << statusName(out.status).toStdString() << ": "
                                                   << out.problem.toStdString();
        EXPECT_EQ(out.result, 2u);
        EXPECT_EQ(out.errorText.toStdString(), c.error);
        EXPECT_EQ(out.putRequests, 0);
        EXPECT_TRUE(doc.planes == before.planes);
    }
    HostDocument doc = randomDocument(40, 30, mode("rgba8"), 4);
    const RunOutcome out = session->run(doc, RunOptions{});
    ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(describeStatus(session->quit()), exitText(0));
}

TEST(EndToEnd, CancelAndCloseLeaveTheDocumentAlone)
{
    for (const char* how : {"cancel", "close"}) {
        SCOPED_TRACE(how);
        auto session = startSession(Filter, how);
        HostDocument doc = randomDocument(90, 40, mode("rgba16"), 7);
        addSelection(doc);
        const HostDocument before = doc;
        RunOptions options;
        options.params = "keep 1\n";
        const RunOutcome out = session->run(doc, options);
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        EXPECT_EQ(out.result, 1u);
        EXPECT_TRUE(out.paramText.isEmpty()); // only an applied run returns parameters
        EXPECT_EQ(out.putRequests, 0);
        EXPECT_TRUE(doc.planes == before.planes);
        EXPECT_EQ(describeStatus(session->quit()), exitText(0));
    }
}

// An inotify watch on a file: tells whether anything opened or read it.
class FileWatch
{
public:
    explicit FileWatch(const std::string& path)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FileWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    bool touched() const
    {
        alignas(inotify_event) char buf[4096];
        return read(fd_, buf, sizeof buf) > 0;
    }

private:
    int fd_ = -1;
};

TEST(EndToEnd, MalformedRequestsFailClearlyAndTheFilterKeepsServing)
{
    // A file the parameter text points at: it must never be opened.
    const std::string secret = sandbox().path("/files/secret.info");
    {
        QFile f(QString::fromStdString(secret));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stolen 1\n");
    }
    FileWatch watch(secret);
    ASSERT_TRUE(watch.valid());
    const QByteArray include = "#include \"" + QByteArray::fromStdString(secret) + "\"\n";

    struct Case
    {
        const char* what;
        RunOptions options;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* what, auto change) {
        Case c{what, {}};
        change(c.options);
        cases.push_back(std::move(c));
    };
    add("file-name length beyond the message", [](RunOptions& o) { o.fileNameLength = 0xFFFFFF00u; });
    add("lengths whose 32-bit sum wraps", [](RunOptions& o) {
        o.fileNameLength = 0x80000000u;
        o.profileLength = 0x80000000u;
        o.paramLength = 0x80000000u;
    });
    add("parameter length one byte too long", [](RunOptions& o) {
        o.params = "a 1\n";
        o.paramLength = 5;
    });
    add("message shorter than the header", [](RunOptions& o) { o.messageSize = 40; });
    add("empty message", [](RunOptions& o) { o.messageSize = 0; });
    add("huge width", [](RunOptions& o) { o.width = 1 << 30; });
    add("huge width and height", [](RunOptions& o) {
        o.width = 200000;
        o.height = 200000;
    });
    add("zero width", [](RunOptions& o) { o.width = 0; });
    add("negative height", [](RunOptions& o) { o.height = -5; });
    add("sample size 3", [](RunOptions& o) { o.sampleSize = 3; });
    add("unknown colour mode", [](RunOptions& o) { o.colorMode = 9; });
    add("#include line", [&include](RunOptions& o) { o.params = include; });
    add("indented #include after content", [&include](RunOptions& o) { o.params = "a 1\n   \t" + include; });
    add("#include inside a block", [&include](RunOptions& o) { o.params = "a\n{\n" + include + "}\n"; });
    add("unclosed brace", [](RunOptions& o) { o.params = "a {"; });
    add("unclosed quote", [](RunOptions& o) { o.params = "a 1\nname \"soft edge\n"; });
    add("text cut inside a string", [](RunOptions& o) { o.params = "keep { name \"ha"; });

    auto session = startSession(Filter, "apply");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostDocument doc = randomDocument(40, 30, mode("rgba8"), 3);
        const HostDocument before = doc;
        const RunOutcome out = session->run(doc, c.options);
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        EXPECT_EQ(out.result, 2u);
        EXPECT_FALSE(out.errorText.isEmpty());
        EXPECT_TRUE(out.paramText.isEmpty());
        // Refused before the image was touched (an unknown colour mode is
        // refused by the run itself, before it reads anything).
        EXPECT_EQ(out.getRequests + out.putRequests, 0);
        EXPECT_TRUE(doc.planes == before.planes);
    }
    EXPECT_FALSE(watch.touched()) << "the filter opened the file an #include named";

    // Still serving: a good run is applied.
    HostDocument doc = randomDocument(40, 30, mode("rgba8"), 4);
    RunOptions good;
    good.params = "ok 1\n";
    const RunOutcome out = session->run(doc, good);
    ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(describeStatus(session->quit()), exitText(0));
}

TEST(EndToEnd, TheFilterProcessEndsAsTheExitCodeTableSays)
{
    struct Case
    {
        const char* what;
        RunOptions options;
        RunOutcome::Status status;
        int exitCode;
    };
    std::vector<Case> cases;
    {
        RunOptions o;
        o.filterName = "Velistrom2";
        cases.push_back({"a request naming another filter", o, RunOutcome::FilterGone, 2});
    }
    {
        RunOptions o;
        o.command = ZBQ::M2S_DataStream;
        cases.push_back({"a command other than run or quit", o, RunOutcome::FilterGone, 2});
    }
    {
        RunOptions o;
        o.shutdownAtRequest = 2;
        cases.push_back({"the shutdown bit during a run", o, RunOutcome::ShutdownSent, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = startSession(Filter, "apply");
        HostDocument doc = randomDocument(20, 20, mode("rgba8"), 5);
        const RunOutcome out = session->run(doc, c.options);
        EXPECT_EQ(out.status, c.status) << statusName(out.status).toStdString() << ": " << out.problem.toStdString();
        EXPECT_EQ(describeStatus(out.filterStatus), exitText(c.exitCode));
    }

    // Names in other capitals or with blanks still name this filter.
    auto session = startSession(Filter, "apply");
    for (const char* name : {"VELISTROM", "veli strom"}) {
        HostDocument doc = randomDocument(20, 20, mode("rgba8"), 6);
        RunOptions o;
        o.filterName = name;
        const RunOutcome out = session->run(doc, o);
        ASSERT_EQ(out.status, RunOutcome::Replied) << name;
        EXPECT_EQ(out.result, 0u) << name;
    }
}

// ---- the bridge over the real link (probe filter) --------------------------

RunOutcome probe(HostSession& session, HostDocument& doc, const QByteArray& params)
{
    RunOptions o;
    o.params = params;
    return session.run(doc, o);
}

TEST(EndToEndBridge, ClippedRectanglesAndQuietAnswers)
{
    auto session = startSession(Probe, nullptr);

    HostDocument doc = randomDocument(200, 90, mode("rgb16"), 11);
    HostDocument before = doc;
    RunOutcome out = probe(*session, doc, "probe clip");
    ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
    EXPECT_EQ(out.result, 0u) << out.errorText.toStdString();
    // Only the 5 x 5 corner inside the image was written, to full scale.
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x) {
            const bool corner = x >= 195 && y >= 85;
            const double want = corner ? 1.0 : before.sample(ZBQ::HostChannel_Blue, x, y);
            ASSERT_EQ(doc.sample(ZBQ::HostChannel_Blue, x, y), want) << x << "," << y;
        }

    HostDocument plain = randomDocument(30, 30, mode("grayf"), 12);
    plain.alphaLocked = true;
    out = probe(*session, plain, "probe quiet");
    ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
    EXPECT_EQ(out.result, 0u) << out.errorText.toStdString();
    EXPECT_EQ(out.getRequests + out.putRequests, 0); // nothing went over the link
}

TEST(EndToEndBridge, SelectionBoundingBoxes)
{
    auto session = startSession(Probe, nullptr);
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> samples; // non-zero selection samples
        bool full;
        QByteArray params;
    };
    const Case cases[] = {
        {"one sample", {{100, 200}}, false,
         "probe mask\nexpect { left 100 top 200 right 101 bottom 201 }\n"},
        {"two samples in different tiles", {{5, 7}, {260, 130}}, false,
         "probe mask\nexpect { left 5 top 7 right 261 bottom 131 }\n"},
        {"nothing selected", {}, false, "probe mask\nexpect { left 0 top 0 right 0 bottom 0 }\n"},
        {"everything selected", {}, true, "probe mask\nexpect { left 0 top 0 right 300 bottom 250 }\n"},
        {"an area beyond the image", {{299, 249}}, false,
         "probe mask\narea { left -20 top -20 right 400 bottom 400 }\n"
         "expect { left 299 top 249 right 300 bottom 250 }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostDocument doc = randomDocument(300, 250, mode("gray16"), 13);
        doc.plane(HostChannel_Selection);
        doc.hasSelection = true;
        for (int y = 0; c.full && y < doc.height; ++y)
            for (int x = 0; x < doc.width; ++x)
                doc.setSample(HostChannel_Selection, x, y, 1.0);
        for (auto [x, y] : c.samples)
            doc.setSample(HostChannel_Selection, x, y, 0.5);
        const RunOutcome out = probe(*session, doc, c.params);
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        EXPECT_EQ(out.result, 0u) << out.errorText.toStdString();
    }
}

TEST(EndToEndBridge, LargeImagesMoveInBandsOfSeveralBlocks)
{
    auto session = startSession(Probe, nullptr);
    // 100,000 samples a row: 671 rows fit one message, raised to bands of 704
    // rows (70.4 MB, two blocks each way); 800 rows make bands of 704 and 96.
    HostDocument doc = HostDocument::blank(100000, 800, mode("gray8"));
    std::vector<uint8_t>& gray = doc.plane(ZBQ::HostChannel_Gray);
    for (size_t i = 0; i < gray.size(); ++i)
        gray[i] = uint8_t(i * 2654435761u >> 13);
    const std::vector<uint8_t> before = gray;
    const RunOutcome out = probe(*session, doc, "probe invert");
    ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
    EXPECT_EQ(out.result, 0u) << out.errorText.toStdString();
    EXPECT_EQ(out.getRequests, 2);
    EXPECT_EQ(out.putRequests, 2);
    size_t wrong = 0;
    for (size_t i = 0; i < gray.size(); ++i)
        wrong += gray[i] != uint8_t(255 - before[i]);
    EXPECT_EQ(wrong, 0u);
}

TEST(EndToEndBridge, EachRunHasItsOwnDocumentProfile)
{
    auto session = startSession(Probe, nullptr);
    struct Case
    {
        const char* mode;
        const char* description; // of the profile sent; null: none sent
        QByteArray params;
    };
    // One process: every run computes its own profile, none inherits the
    // profile of the run before.
    const Case cases[] = {
        {"gray8", "Scanner gray", "probe profile\nexpect \"Scanner gray\"\n"},
        {"lab16", nullptr, "probe profile\nexpect working\n"},
        {"rgb8", nullptr, "probe profile\nexpect null\n"},
        {"cmyk8", "Press proof", "probe profile\nexpect \"Press proof\"\n"},
        // The host's virtual profiles stand for the filter's working profiles.
        {"cmyk8", "CMYK virtual profile", "probe profile\nexpect working\n"},
        {"lab8", "Lab D50 identity", "probe profile\nexpect working\n"},
        {"gray8", nullptr, "probe profile\nexpect working\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.description ? c.description : "-"));
        HostDocument doc = randomDocument(10, 10, mode(c.mode), 14);
        doc.icc.clear();
        if (c.description) {
            CMM::cProfile::ptr_t own = defaultProfile(doc.colorMode);
            own->SetTag(CMM::SigOf("desc"), QString::fromLatin1(c.description));
            doc.icc = own->ToByteArray();
        }
        const RunOutcome out = probe(*session, doc, c.params);
        ASSERT_EQ(out.status, RunOutcome::Replied) << out.problem.toStdString();
        EXPECT_EQ(out.result, 0u) << out.errorText.toStdString();
    }
}

TEST(EndToEndBridge, TheHostStopsAFilterThatBreaksTheProtocol)
{
    struct Case
    {
        const char* how;
        const char* problem; // a part of the host's report
        bool alphaLocked;
    };
    const Case cases[] = {
        {"rect-outside", "outside the 20 x 10 image", false},
        {"rect-empty", "empty rectangle", false},
        {"code-zero", "channel code 0", false},
        {"alpha-missing", "without alpha", false},
        {"short-request", "of 16 bytes", false},
        {"alpha-locked-write", "while alpha is locked", true},
        {"unknown-id", "unexpected message 523", false},
        {"block-order", "numbered 1 where 0 was due", false},
        {"block-too-big", "where 1 bytes remained", false},
        {"reply-lengths", "announces 100 + 0 bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto session = startSession(Probe, nullptr);
        HostDocument doc = randomDocument(20, 10, mode("rgb8"), 15);
        doc.alphaLocked = c.alphaLocked;
        const RunOutcome out = probe(*session, doc, QByteArray("probe break\nhow ") + c.how + "\n");
        EXPECT_EQ(out.status, RunOutcome::ProtocolViolation) << statusName(out.status).toStdString();
        EXPECT_TRUE(out.problem.contains(QString::fromLatin1(c.problem))) << out.problem.toStdString();
        // Stopped through the shutdown bit: quietly, with code 1.
        EXPECT_EQ(describeStatus(out.filterStatus), exitText(1));
        EXPECT_FALSE(session->usable());
    }
}

} // namespace
