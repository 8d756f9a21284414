// Fuzz target: the input as the text of a "tdta" item, followed by a "long"
// item that must read after it whatever the text holds; every string value
// of the parsed tree is then written as engine data and must read back
// unchanged.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Wraps the input in a hand-built descriptor, parses it, then sends the strings found one at a
// time through WriteEngineData and ParseEngineData. CollectStrings takes those strings from the
// parsed tree. A broken expectation ends in Fail, which aborts so that the fuzzer keeps the input
// as a crash.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Append32(QByteArray& b, std::uint32_t v)
{
    // High byte first, as PSD stores numbers: 0x12345678 becomes 12 34 56 78.
    for (int s = 24; s >= 0; s -= 8)
        b.append(char((v >> s) & 0xFF));
}

void CollectStrings(const ContainerNodePtr& node, std::vector<QString>& out)
{
    // A node's own strings come before those of its children. The cap of 64 bounds the write and
    // read rounds one input can cost.
    for (const DataNodePtr& d : node->data)
        for (const QVariant& v : d->values)
            if (v.userType() == QMetaType::QString && out.size() < 64)
                out.push_back(v.toString());
    for (const ContainerNodePtr& c : node->containers)
        CollectStrings(c, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes;
    // The name is one unit (the 0), the class id "null", the item count 2. A length of 0 means a
    // key of exactly four characters follows, so "Txt tdta" is the key "Txt " and the type "tdta".
    // All but the input makes 50 bytes.
    Append32(bytes, 1);
    bytes.append(QByteArray(2, '\0'));
    Append32(bytes, 0);
    bytes.append("null");
    Append32(bytes, 2);
    Append32(bytes, 0);
    bytes.append("Txt tdta");
    Append32(bytes, std::uint32_t(size));
    bytes.append(reinterpret_cast<const char*>(data), int(size));
    Append32(bytes, 0);
    bytes.append("nextlong");
    Append32(bytes, 0x12345678);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct stream(&buffer, 1);
    ContainerNodePtr root = MakeContainerNode();
    try {
        stream.ParseDescriptor(root, bytes.size());
    } catch (const FileFormatError&) {
        Fail("engine data failed the descriptor");
    }
    const ContainerNodePtr cls = GetChildContainer(root, "null");
    // A text item that consumed too much or too little would shift this one, so both its value and
    // the end position, 50 + size, are checked.
    if (GetDataNodeValue(GetChildData(cls, "next"), 0).toUInt() != 0x12345678u || stream.Pos() != bytes.size())
        Fail("the item after the engine data was not read");

    std::vector<QString> strings;
    CollectStrings(GetChildContainer(cls, "Txt "), strings);
    for (const QString& s : strings) {
        QString text = s;
        const int nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul); // a 0 unit ends a string
        ContainerNodePtr item = MakePsdContainerItem("E", PsdCode("tdta"));
        PutChildData(item, MakeDataNode("S", text));
        QByteArray out;
        QBuffer target(&out);
        // One stream writes and then reads, hence ReadWrite here and the Seek(0) before parsing.
        target.open(QIODevice::ReadWrite);
        PsdFileStruct writer(&target, 1);
        writer.WriteEngineData(item);
        writer.Seek(0);
        ContainerNodePtr back = MakeContainerNode();
        writer.ParseEngineData("E", back);
        if (GetDataNodeValue(GetChildData(GetChildContainer(back, "E"), "S"), 0).toString() != text)
            Fail("a string did not read back");
    }
    return 0;
}
