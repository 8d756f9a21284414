// The three-input factory table: every one of the 81 code sets builds the
// instantiation of exactly those codes, in argument order, and anything
// outside the three processing types gives null and the critical message.

#include "datastorage/processing/ProcessingFactory.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"
#include "DataStorageTestSupport.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace Ilvex::DataStorage {

// A family that only reports its codes.
template <int Out, int In1, int In2, int In3>
class ProbeProcessing : public BaseDataProcessing {
public:
    ChannelType getArgType(int index) const override
    {
        constexpr int codes[4] = {Out, In1, In2, In3};
        return unsigned(index) < 4 ? ChannelType(codes[index]) : ChannelType(0);
    }
};

ILVEX_INSTANTIATE_PROCESSING4_OUT(ProbeProcessing, ChannelType_UInt8);
ILVEX_INSTANTIATE_PROCESSING4_OUT(ProbeProcessing, ChannelType_UInt16);
ILVEX_INSTANTIATE_PROCESSING4_OUT(ProbeProcessing, ChannelType_Float);

namespace {

using DataStorageTest::CriticalLog;

BaseDataProcessing::ptr_t createProbe(int out, int in1, int in2, int in3)
{
    return createProcessing4<ProbeProcessing>(ChannelType(out), ChannelType(in1), ChannelType(in2),
                                              ChannelType(in3));
}

TEST(ProcessingFactory4, EveryCodeSetBuildsItsOwnInstantiation)
{
    const int codes[3] = {-1, -2, -3};
    for (int out : codes)
        for (int a : codes)
            for (int b : codes)
                for (int c : codes) {
                    SCOPED_TRACE(testing::Message() << out << ' ' << a << ' ' << b << ' ' << c);
                    auto p = createProbe(out, a, b, c);
                    ASSERT_TRUE(p);
                    EXPECT_EQ(int(p->getArgType(0)), out);
                    EXPECT_EQ(int(p->getArgType(1)), a);
                    EXPECT_EQ(int(p->getArgType(2)), b);
                    EXPECT_EQ(int(p->getArgType(3)), c);
                    EXPECT_EQ(p->refCount(), 1);
                }
}

TEST(ProcessingFactory4, UnsupportedCodesGiveNullAndTheFirstThreeCodes)
{
    const struct {
        int out, in1, in2, in3;
        const char* text;
    } cases[] = {
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, 0, -2, -3, "( -1, 0, -2 ) unsupported parameters type"},
        {-1, -2, 3, -1, "( -1, -2, 3 ) unsupported parameters type"},
        // The fourth code is checked but not named.
        {-1, -2, -3, -4, "( -1, -2, -3 ) unsupported parameters type"},
        {-3, -3, -3, 1, "( -3, -3, -3 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        CriticalLog log("lib.ds");
        EXPECT_FALSE(createProbe(k.out, k.in1, k.in2, k.in3));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
}

TEST(ProcessingFactory4, NoMessageWhenCriticalIsOff)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        CriticalLog log("lib.ds");
        EXPECT_FALSE(createProbe(-1, -1, -1, 5));
        EXPECT_TRUE(CriticalLog::texts().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
} // namespace Ilvex::DataStorage
