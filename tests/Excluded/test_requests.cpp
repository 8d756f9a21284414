// The checks the process entry makes on what the host sends before it acts on
// it: run request lengths and sizes, the filter name, the parameter text, and
// the layout of the reply.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "EntryTestSupport.h"
#include "Excluded/RunParams.h"
#include "Excluded/RunRequestCheck.h"

using namespace Ilvex;
using namespace Ilvex::ZBQ;
using EntryTest::RunOrder;

namespace {

constexpr uint64_t Area = ZBQDataPad::MaxDataSize;

std::string checkText(const RunRequest& h, uint64_t payloadSize, uint64_t capacity = Area)
{
    try {
        checkRunRequest(h, payloadSize, capacity);
        return "ok";
    } catch (const RunRequestError& e) {
        return e.what();
    }
}

std::string paramText(const std::string& text)
{
    try {
        ParamsFromInfoText(text);
        return "ok";
    } catch (const RunRequestError& e) {
        return e.what();
    }
}

} // namespace

TEST(RunRequestCheck, HeaderMustBeComplete)
{
    const std::string payload = EntryTest::runPayload(RunOrder{});
    EXPECT_NO_THROW(readRunRequestHeader(reinterpret_cast<const unsigned char*>(payload.data()), 80));
    try {
        readRunRequestHeader(reinterpret_cast<const unsigned char*>(payload.data()), 79);
        FAIL() << "a 79-byte request was accepted";
    } catch (const RunRequestError& e) {
        EXPECT_STREQ(e.what(), "Malformed run request: the message holds 79 bytes, fewer than the 80-byte "
                               "request header");
    }
}

TEST(RunRequestCheck, AnnouncedTextsMustLieInsideTheMessage)
{
    struct Case
    {
        const char* what;
        uint32_t name, profile, params;
        uint64_t payload;
        bool ok;
    };
    const Case cases[] = {
        {"no texts", 0, 0, 0, 80, true},
        {"texts fill the message", 5, 7, 9, 80 + 21, true},
        {"spare bytes after the texts", 1, 1, 1, 200, true},
        {"one byte beyond", 5, 7, 9, 80 + 20, false},
        {"file name alone beyond", 1, 0, 0, 80, false},
        {"sum wraps in 32 bits", 0xFFFFFFFFu, 2, 0, 81, false},
        {"three large lengths", 0x80000000u, 0x80000000u, 0x80000000u, Area, false},
        {"profile beyond the data area", 0, uint32_t(Area), 0, Area, false},
        {"message larger than the data area", 0, 0, 0, Area + 1, false},
        {"whole data area", 0, 0, uint32_t(Area - 80), Area, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOrder order;
        order.fileNameLength = c.name;
        order.profileLength = c.profile;
        order.paramLength = c.params;
        const std::string result = checkText(EntryTest::makeHeader(order), c.payload);
        if (c.ok)
            EXPECT_EQ(result, "ok");
        else
            EXPECT_EQ(result.rfind("Malformed run request: ", 0), 0u) << result;
    }
    RunOrder order;
    order.fileNameLength = 10;
    EXPECT_EQ(checkText(EntryTest::makeHeader(order), 85),
              "Malformed run request: the header announces 10 bytes of file name, profile and parameters, "
              "but the message holds only 5 bytes after the header");
}

TEST(RunRequestCheck, ImageSizeAndSampleSize)
{
    struct Case
    {
        int32_t width, height;
        uint8_t sampleSize;
        bool ok;
    };
    const Case cases[] = {
        {1, 1, 1, true},
        {0, 10, 1, false},
        {10, 0, 1, false},
        {-5, 10, 1, false},
        {10, INT32_MIN, 2, false},
        {300000, 1, 4, true},
        {300001, 1, 1, false},
        {1, 300001, 1, false},
        {INT32_MAX, INT32_MAX, 1, false},
        {65536, 65536, 1, true},  // exactly 4 GiB per channel
        {65536, 65537, 1, false},
        {46340, 46340, 2, true},
        {46341, 46341, 2, false},
        {32768, 32768, 4, true},
        {32769, 32768, 4, false},
        {10, 10, 0, false},
        {10, 10, 3, false},
        {10, 10, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x "
                     + std::to_string(c.sampleSize));
        RunOrder order;
        order.width = c.width;
        order.height = c.height;
        order.sampleSize = c.sampleSize;
        const std::string result = checkText(EntryTest::makeHeader(order), 80);
        if (c.ok)
            EXPECT_EQ(result, "ok");
        else
            EXPECT_NE(result, "ok");
    }
    RunOrder order;
    order.width = 400000;
    EXPECT_EQ(checkText(EntryTest::makeHeader(order), 80),
              "Unsupported run request: image size 400000 x 6 exceeds 300000 pixels on a side");
}

TEST(RunRequestCheck, TextsAreTakenInOrder)
{
    RunOrder order;
    order.fileName = "/pictures/caf\xc3\xa9.tif";
    order.profile = std::string("\0\1\2ICC", 6);
    order.params = "a 1";
    const std::string payload = EntryTest::runPayload(order) + "trailing bytes are ignored";
    const RunRequest h = EntryTest::makeHeader(order);
    ASSERT_EQ(checkText(h, payload.size()), "ok");
    const RunTexts texts = extractRunTexts(h, reinterpret_cast<const unsigned char*>(payload.data()));
    EXPECT_EQ(texts.fileName, order.fileName);
    EXPECT_EQ(texts.profile, order.profile);
    EXPECT_EQ(texts.params, order.params);
}

TEST(RunRequestCheck, FilterNameIgnoresCaseAndBlanksOnly)
{
    struct Case
    {
        std::string name;
        bool match;
    };
    const Case cases[] = {
        {"Velistrom", true},
        {"velistrom", true},
        {"VELISTROM", true},
        {"veli strom", true},
        {"  V e l i s t r o m  ", true},
        {"Velistrom2", false},
        {"Velistro", false},
        {"Veli\tstrom", false}, // only character 32 counts as a blank
        {"", false},
        {std::string("Velistrom\0junk", 14), true}, // the name ends at the zero byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOrder order;
        order.filterName = c.name;
        EXPECT_EQ(filterNameMatches(EntryTest::makeHeader(order), "Velistrom"), c.match);
    }
    // A name that fills the whole field has no terminator.
    RunOrder full;
    full.filterName = std::string(35, ' ') + "Velistrom";
    ASSERT_EQ(full.filterName.size(), 44u);
    EXPECT_TRUE(filterNameMatches(EntryTest::makeHeader(full), "Velistrom"));
    full.filterName = std::string(34, ' ') + "Velistrom2";
    EXPECT_FALSE(filterNameMatches(EntryTest::makeHeader(full), "Velistrom"));
}

TEST(RunParams, DirectiveLinesAreRefusedBeforeAnyFileIsRead)
{
    LinkTest::TempDir dir;
    const std::string secret = dir.file("secret.info");
    {
        std::ofstream out(secret);
        out << "leaked yes\n";
    }
    // Without the check the reader would pull the file in.
    {
        boost::property_tree::ptree tree;
        std::istringstream in("#include \"" + secret + "\"\n");
        boost::property_tree::read_info(in, tree);
        ASSERT_EQ(tree.get<std::string>("leaked", ""), "yes");
    }
    const std::string include = "#include \"" + secret + "\"";
    const std::string cases[] = {
        include,
        "a 1\n" + include + "\nb 2",
        "   " + include,
        "\t\t" + include,
        "\r" + include,
        "\v\f " + include,
        "a \"x\" \\\n" + include, // inside a string continuation
        "#unknown",
        "   #",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string result = paramText(text);
        EXPECT_EQ(result.rfind("Refused parameter text: line ", 0), 0u) << result;
    }
    EXPECT_EQ(paramText("a 1\n  #include \"x\""),
              "Refused parameter text: line 2 is a directive ('#' first on the line); directives are not "
              "accepted");
    // '#' elsewhere on a line is ordinary text.
    EXPECT_EQ(paramText("colour #ff0000\nnote \"#include\"\nk v ; #include \"x\""), "ok");
    // Behind a zero byte the reader sees nothing of the line.
    EXPECT_EQ(paramText(std::string("a 1\n\0#include \"x\"", 18)), "ok");
}

TEST(RunParams, DeepNestingIsRefusedWithoutCrashing)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "k {\n";
        for (int i = 0; i < depth; ++i)
            text += "}\n";
        return text;
    };
    EXPECT_EQ(paramText(nested(MaxParamDepth)), "ok");
    EXPECT_EQ(paramText(nested(MaxParamDepth + 1)), "Refused parameter text: braces nest deeper than 256 levels");
    // Deep enough to overflow the stack in the tree's recursive destructor.
    EXPECT_NE(paramText(nested(2000000)), "ok");
    // Unbalanced openers alone count as well (the reader builds them before it
    // notices the missing closers).
    EXPECT_NE(paramText(std::string(3000000, '{')), "ok");
    EXPECT_NE(paramText("k " + std::string(3000000, '{')), "ok");
    // Braces inside quoted strings and words do not nest.
    EXPECT_EQ(paramText("k \"" + std::string(1000, '{') + "\"\nw a{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"), "ok");
}

TEST(RunParams, RoundTripWithFourBlankIndentation)
{
    EXPECT_TRUE(ParamsFromInfoText("").empty());
    const boost::property_tree::ptree tree =
        ParamsFromInfoText("; comment\nradius 12.5\nmode \"soft edge\"\nlayer { opacity 80 name x }\n");
    EXPECT_EQ(tree.get<double>("radius"), 12.5);
    EXPECT_EQ(tree.get<std::string>("mode"), "soft edge");
    EXPECT_EQ(tree.get<int>("layer.opacity"), 80);
    EXPECT_EQ(ParamsToInfoText(tree),
              "radius 12.5\nmode \"soft edge\"\nlayer\n{\n    opacity 80\n    name x\n}\n");
    // A malformed text is the reader's error, not a refusal.
    EXPECT_THROW(ParamsFromInfoText("a {\n"), boost::property_tree::info_parser_error);
}

TEST(RunReply, LayoutAndTruncation)
{
    struct Case
    {
        const char* what;
        uint64_t capacity;
        std::string error, params;
        uint32_t errorLength, paramLength;
        bool cut, dropped;
    };
    const std::string e10 = "0123456789";
    const Case cases[] = {
        {"empty", 64, "", "", 0, 0, false, false},
        {"both fit exactly", 36, e10, e10, 10, 10, false, false},
        {"parameters dropped first", 35, e10, e10, 10, 0, false, true},
        {"error cut, parameters dropped", 20, e10, e10, 4, 0, true, true},
        {"error cut at a character boundary", 20, "abc\xc3\xa9", "", 3, 0, true, false},
        {"four-byte character not split", 20, "a\xf0\x9f\x98\x80", "", 1, 0, true, false},
        {"four-byte character kept whole", 20, "\xf0\x9f\x98\x80x", "", 4, 0, true, false},
        {"header only", 16, e10, "p", 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> area(c.capacity + 8, 0xAB);
        const RunReplyLayout layout = writeRunReply(area.data(), c.capacity, 2, c.error, c.params);
        EXPECT_EQ(layout.errorLength, c.errorLength);
        EXPECT_EQ(layout.paramLength, c.paramLength);
        EXPECT_EQ(layout.errorCut, c.cut);
        EXPECT_EQ(layout.paramsDropped, c.dropped);
        EXPECT_EQ(layout.size, 16 + c.errorLength + c.paramLength);
        RunReply header;
        std::memcpy(&header, area.data(), sizeof header);
        EXPECT_EQ(header.result, 2u);
        EXPECT_EQ(header.reserved, 0u);
        EXPECT_EQ(header.errorLength, c.errorLength);
        EXPECT_EQ(header.paramLength, c.paramLength);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data()) + 16, c.errorLength),
                  c.error.substr(0, c.errorLength));
        // Nothing past the capacity.
        for (uint64_t i = c.capacity; i < area.size(); ++i)
            ASSERT_EQ(area[i], 0xAB) << "byte " << i;
    }
}
