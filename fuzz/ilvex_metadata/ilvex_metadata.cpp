// Fuzz target: the native format's metadata block.
//
// The input is a native file (magic first) or a bare top-level record: its
// index is read from the end and the tile table built from its tile runs,
// then every other entry (at most 32) is read as a metadata block against
// that one table. FileFormatError is the reader's only exception; the
// allocation limit catches counts trusted too far, the stack limit nesting
// without a bound.
//
// What reads without an error must survive the writer: written again (all
// sections kept) and read back, every value that has a written code is
// there again, of the same type and, except channels, the same value.

#include "../FuzzQuiet.h"
#include "document/fileformat/NativeFileSupport.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeMetadata.h"

#include "datastorage/base/channel/DataChannel.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::DataChannel;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what, const QByteArray& name)
{
    std::fprintf(stderr, "%s: %s\n", what, name.constData());
    std::abort();
}

bool EmptyChannel(const QVariant& v)
{
    if (v.userType() != qMetaTypeId<DataChannel::shared_ptr_t>())
        return false;
    const DataChannel* c = v.value<DataChannel::shared_ptr_t>().get();
    return !c || c->tileCount() == 0;
}

// Values the writer has no code for come back missing, and so do channels
// without tiles (a 0 x 0 channel has nothing to store).
bool Written(const QVariant& v)
{
    const QVariantList elements = v.userType() == QMetaType::QVariantList ? v.toList() : QVariantList{v};
    if (elements.isEmpty() || !elements.front().isValid() || elements.front().userType() == QMetaType::Float)
        return false;
    return std::none_of(elements.begin(), elements.end(), EmptyChannel);
}

bool SameElement(const QVariant& a, const QVariant& b)
{
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == qMetaTypeId<DataChannel::shared_ptr_t>()) {
        const DataChannel* x = a.value<DataChannel::shared_ptr_t>().get();
        const DataChannel* y = b.value<DataChannel::shared_ptr_t>().get();
        return x && y && x->width() == y->width() && x->height() == y->height() && x->type() == y->type();
    }
    if (a.userType() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.userType() == QMetaType::QColor)
        return a.value<QColor>().rgba64() == b.value<QColor>().rgba64();
    return a == b;
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.userType() != QMetaType::QVariantList)
        return SameElement(a, b);
    const QVariantList x = a.toList(), y = b.toList();
    if (b.userType() != QMetaType::QVariantList || x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i)
        if (!SameElement(x[i], y[i]))
            return false;
    return true;
}

void ExpectKept(const MetaDataSection& first, const MetaDataSection* again, int depth)
{
    if (depth > kMaxSectionDepth + 1)
        Fail("sections nested beyond the limit", first.sectionName());
    // The block's own values and "TMP" are never written.
    for (const MetaDataSection::Value& v : first.values()) {
        if (depth == 0 || !Written(v.value))
            continue;
        const QVariant* back = again ? again->FindValue(v.valueName.constData()) : nullptr;
        if (!back || !SameValue(v.value, *back))
            Fail("value changed by writing and reading again", v.valueName);
    }
    for (const MetaDataSection::ptr& sub : first.subsections()) {
        if (!sub || (depth == 0 && sub->sectionName().compare("TMP", Qt::CaseInsensitive) == 0))
            continue;
        const MetaDataSection::ptr& other = again ? again->FindSubsection(sub->sectionName().constData())
                                                  : MetaDataSection::Null();
        ExpectKept(*sub, other.get(), depth + 1);
    }
}

// Writes the metadata into a file of its own (with the tile runs its
// channels need) and reads it back.
MetaData::ptr_t WriteAndRead(const MetaData& meta)
{
    QByteArray bytes;
    {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadWrite);
        IlvexFileStruct file(&device);
        file.WriteBytes(kFileMagic, 8);
        file.WriteWord(0);
        BlockList top;
        AddBlock(top, Keys::FileMetadata, WriteMetadataBlock(file, meta, true));
        WriteTileRuns(file, top, nullptr);
        WriteBlockIndex(file, top);
    }
    MetaData::ptr_t back(new MetaData());
    NativeTest::OpenedFile opened(bytes);
    if (const BlockIndexEntry* e = FindBlock(opened.index, Keys::FileMetadata))
        ReadMetadataBlock(*opened.Window(*e), *opened.table, back);
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    try {
        NativeTest::OpenedFile opened(QByteArray(reinterpret_cast<const char*>(data), int(size)));
        int read = 0;
        for (const BlockIndexEntry& e : opened.index) {
            if (e.key == Keys::TileRun || e.key == Keys::TileBlockOld || e.length == 0)
                continue;
            if (++read > 32)
                break;
            MetaData::ptr_t meta(new MetaData());
            try {
                ReadMetadataBlock(*opened.Window(e), *opened.table, meta);
            } catch (const FileFormatError&) {
                continue;
            }
            try {
                const MetaData::ptr_t again = WriteAndRead(*meta);
                ExpectKept(*meta->root(), again->root().get(), 0);
            } catch (const FileFormatError& error) {
                Fail("what was read cannot be written and read again", error.Message().toUtf8());
            }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
