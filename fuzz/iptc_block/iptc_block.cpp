// Fuzz target: IPTC blocks. The input is parsed, the datasets copied into a
// document's metadata, written back and parsed again: no value may be longer
// (in UTF-16 units) than the input, and a block of our own parses
// completely.

#include "../FuzzQuiet.h"
#include "document/fileformat/metadata/IptcBlock.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

using FuzzSupport::QuietHandler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    const QByteArray block(reinterpret_cast<const char*>(data), int(size));
    ContainerNodePtr root = MakeNamedContainerNode("/");
    ParseIptcBlock(root, block);
    const ContainerNodePtr iptc = GetChildContainer(root, "IPTC");
    for (const DataNodePtr& node : iptc->data)
        for (const QVariant& v : node->values)
            if (v.toString().size() > block.size()) {
                std::fprintf(stderr, "value longer than the block\n");
                std::abort();
            }
    MetaData::ptr_t md;
    TreeToMetaData(md, root);
    const QByteArray again = BuildIptcBlock(md);
    ContainerNodePtr second = MakeNamedContainerNode("/");
    if (!ParseIptcBlock(second, again)) {
        std::fprintf(stderr, "own block ends inside a dataset\n");
        std::abort();
    }
    return 0;
}
