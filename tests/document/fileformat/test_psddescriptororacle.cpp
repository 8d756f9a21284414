// psd-tools as an independent reader and writer of descriptors and engine
// data: it parses the bytes we write to the same tree our parser builds, and
// we parse the bytes it writes back to that tree again.

#include "PsdDescriptorTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace PsdDescriptorTest;
using FF::PsdCode;

namespace {

// Each early return leaves ok false, so tests assert it before comparing anything. An output file
// that can't be opened leaves written empty while ok is still true.
struct OracleRun {
    std::string dump;        // psd-tools' tree
    QByteArray written;      // psd-tools' own bytes of what it read
    bool ok = false;
};

// The script gets the mode and two paths; the tree comes back on standard output and the bytes
// through the second file. Both are read into memory before dir goes out of scope and deletes the
// files.
OracleRun RunOracle(const char* mode, const QByteArray& bytes)
{
    OracleRun run;
    QTemporaryDir dir;
    const QString in = dir.filePath("in.bin"), out = dir.filePath("out.bin");
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly))
        return run;
    f.write(bytes);
    // Closing flushes the buffered bytes, so the Python process finds the whole input on disk.
    f.close();
    QProcess p;
    p.start("/usr/bin/python3", {PSD_DESCRIPTOR_ORACLE, mode, in, out});
    // waitForFinished also returns false when the process can't start or runs past 60 seconds.
    // ADD_FAILURE is used because the fatal gtest macros can't return from a function that has a
    // result.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return run;
    }
    run.dump = p.readAllStandardOutput().toStdString();
    QFile o(out);
    if (o.open(QIODevice::ReadOnly))
        run.written = o.readAll();
    run.ok = true;
    return run;
}

// The root's own name and data are left out, because the oracle's "descriptor" dump starts at the
// root's child containers.
std::string DumpChildren(const FF::ContainerNodePtr& root)
{
    std::string out;
    for (const auto& c : root->containers)
        out += Dump(c);
    return out;
}

TEST(PsdDescriptorOracle, EveryItemTypeBothWays)
{
    const QByteArray bytes = WriteDescriptorBytes(EveryTypeTree());
    const FF::ContainerNodePtr ours = ParseDescriptorBytes(bytes);
    const OracleRun run = RunOracle("descriptor", bytes);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.dump, DumpChildren(ours));
    // psd-tools' serialisation (its engine-data writer included) reads to
    // the same tree.
    ASSERT_FALSE(run.written.isEmpty());
    std::int64_t pos = 0;
    const FF::ContainerNodePtr theirs = ParseDescriptorBytes(run.written, -1, &pos);
    EXPECT_EQ(DumpChildren(theirs), DumpChildren(ours));
    // The parse must end exactly at the last byte, so leftover or overrun bytes fail even when the
    // trees agree.
    EXPECT_EQ(pos, run.written.size());
}

TEST(PsdDescriptorOracle, StrokeStyleAndColours)
{
    Ilvex::Document::StrokeData stroke;
    stroke.Style = 6;
    stroke.DashPattern = {2.5f, 0.75f};
    stroke.Width = 5;
    stroke.Color = Ilvex::DataStorage::ColorExchange(3);
    stroke.Color.values[2] = 0.5f;
    const QByteArray bytes = WriteDescriptorBytes(FF::MakePsdStrokeStyle(stroke, 1, 300.0));
    const FF::ContainerNodePtr ours = ParseDescriptorBytes(bytes);
    const OracleRun run = RunOracle("descriptor", bytes);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.dump, DumpChildren(ours));
    EXPECT_EQ(DumpChildren(ParseDescriptorBytes(run.written)), DumpChildren(ours));
}

TEST(PsdDescriptorOracle, EngineDataStrings)
{
    FF::ContainerNodePtr item = FF::MakePsdContainerItem("root", PsdCode("tdta"));
    // In UTF-16 either byte of a unit can equal a parenthesis or a backslash: U+2934 has 0x29 as
    // its high byte, U+4E29 as its low byte, and U+285C is 0x28 followed by 0x5C.
    const QString texts[] = {
        QString::fromUtf16(u"\u0029"), QString::fromUtf16(u"\u2934"), QString::fromUtf16(u"\u5c71"),
        QString::fromUtf16(u"\u4e29"), QString("(\\)"), QString::fromUtf16(u"a\u285c(b)\u5c28c"),
    };
    FF::ContainerNodePtr runs = FF::MakeNamedContainerNode("Runs");
    FF::SetContainerNodeAttribute(runs, "Type", QString("Array"));
    int i = 0;
    for (const QString& t : texts) {
        // The increment happens here, so "Index" below is one more than the name: "[0]" holds 1
        // and "[5]" holds 6.
        FF::ContainerNodePtr run = FF::MakeNamedContainerNode("[" + QByteArray::number(i++) + "]");
        FF::PutChildData(run, FF::MakeDataNode("Text", t));
        FF::PutChildData(run, FF::MakeDataNode("Size", 12.5));
        FF::PutChildData(run, FF::MakeDataNode("Index", i));
        FF::PutChildContainer(runs, run);
    }
    FF::PutChildContainer(item, runs);
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(item); }).mid(4);
    const FF::ContainerNodePtr ours = FF::GetChildContainer(ParseEngineDataBytes(bytes), "EngineData");
    // The dump contains the node's name, so both parsed trees are renamed to the oracle's "root"
    // before comparing.
    ours->name = "root";
    const OracleRun run = RunOracle("engine", bytes);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.dump, Dump(ours));
    FF::ContainerNodePtr theirs = FF::GetChildContainer(ParseEngineDataBytes(run.written), "EngineData");
    theirs->name = "root";
    EXPECT_EQ(Dump(theirs), Dump(ours));
    // Both sides escape the same bytes.
    EXPECT_EQ(run.written.mid(run.written.indexOf("<<")).trimmed(), bytes.mid(bytes.indexOf("<<")).trimmed());
}

} // namespace
