// Fuzz target: the byte stream of the file formats.
//
// The first byte picks the byte order (bit 0) and the length of a script
// (bits 1 to 5, up to 31 steps of two bytes each) that follows it; the rest
// of the input is the file, a read-only QBuffer. The steps are typed reads,
// reads at offsets, array reads with counts and offsets taken from the file,
// byte arrays of a size taken from the file, skips, seeks and codec reads,
// as format readers make them; the last step repeats until the file is used
// up. Every value read is written back through a second stream of the same
// order, and after each step the stream must keep its promises: reads at an
// offset leave the position alone and move the offset by what they read
// (by nothing after a failure), array reads deliver no more than asked and
// than the file holds, byte arrays are no larger than what is left, and
// what was written back equals the bytes the plain reads consumed.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what, int step)
{
    std::fprintf(stderr, "step %d: %s\n", step, what);
    std::abort();
}

// Arrays are made no larger than what is left of the file, plus one element
// to see short reads: a count from the file is checked before it allocates.
std::int64_t BoundedCount(std::int64_t wanted, std::int64_t left, int width)
{
    const std::int64_t cap = std::max<std::int64_t>(0, left) / width + 1;
    return std::clamp<std::int64_t>(wanted, 0, std::min<std::int64_t>(cap, 1 << 20));
}

class Run {
public:
    Run(const QByteArray& file, std::uint16_t order)
        : file_(file)
        , out_(&written_)
    {
        in_.setBuffer(&file_);
        in_.open(QIODevice::ReadOnly);
        out_.open(QIODevice::WriteOnly);
        stream_ = std::make_unique<BaseReadWrite>(&in_, order);
        echo_ = std::make_unique<BaseReadWrite>(&out_, order);
    }

    // One step; false when nothing more can be read.
    bool Step(int op, std::uint8_t arg, int step)
    {
        BaseReadWrite& s = *stream_;
        const std::int64_t before = s.Pos();
        const std::int64_t left = s.Size() - before;
        consumedFrom_ = before;
        bool plain = false; // whether the step's bytes went to the echo stream
        try {
            switch (op % 16) {
            case 0: echo_->WriteByte(s.ReadByte()); plain = true; break;
            case 1: echo_->WriteWord(s.ReadWord()); plain = true; break;
            case 2: echo_->WriteDword(s.ReadDword()); plain = true; break;
            case 3: echo_->WriteQword(s.ReadQword()); plain = true; break;
            case 4: echo_->WriteFloat(s.ReadFloat()); plain = true; break;
            case 5: echo_->WriteDouble(s.ReadDouble()); plain = true; break;
            case 6: ReadAt(arg, step); break;
            case 7: ReadArray(arg, step); plain = true; break;
            case 8: ReadArrayAt(arg, step); break;
            case 9: {
                // A size from the file, as a length field gives it.
                const std::int64_t wanted = std::int64_t(std::uint64_t(s.ReadDword()) << (arg % 33));
                const std::int64_t at = s.Pos();
                const QByteArray bytes = s.ReadByteArray(wanted);
                if (bytes.size() > std::max<std::int64_t>(0, s.Size() - at) ||
                    bytes.size() > std::max<std::int64_t>(wanted, 0))
                    Fail("byte array larger than asked or than the file", step);
                if (bytes != file_.mid(int(at), bytes.size()))
                    Fail("byte array differs from the file", step);
                break;
            }
            case 10: s.Skip(std::int64_t(std::int8_t(arg)) * 3); break;
            case 11: s.Seek(std::int64_t(s.ReadWord()) * (1 + arg % 4)); break;
            case 12: {
                const std::uint8_t b = s.ReadByte();
                s.UngetByte(b);
                if (s.ReadByte() != b)
                    Fail("unget byte lost", step);
                break;
            }
            case 13: Decode(arg, step); plain = true; break;
            default: echo_->WriteByte(s.ReadByte()); plain = true; break;
            }
        } catch (const FileFormatError& e) {
            if (e.Message().isEmpty())
                Fail("an error without a message", step);
            plain = false;
        }
        if (plain)
            CheckEcho(step);
        else
            Resync();
        return left > 0;
    }

private:
    void ReadAt(std::uint8_t arg, int step)
    {
        BaseReadWrite& s = *stream_;
        std::int64_t offset = std::int64_t(s.ReadWord()) + (arg & 0x80 ? -std::int64_t(arg & 0x7f) : 0);
        const std::int64_t start = offset;
        const std::int64_t after = s.Pos();
        static const int widths[] = {1, 2, 4, 8, 4, 8};
        const int kind = arg % 6;
        try {
            switch (kind) {
            case 0: (void)s.ReadByteAt(&offset); break;
            case 1: (void)s.ReadWordAt(&offset); break;
            case 2: (void)s.ReadDwordAt(&offset); break;
            case 3: (void)s.ReadQwordAt(&offset); break;
            case 4: (void)s.ReadFloatAt(&offset); break;
            default: (void)s.ReadDoubleAt(&offset); break;
            }
            if (offset != start + widths[kind])
                Fail("offset not advanced by the width", step);
        } catch (const FileFormatError&) {
            if (offset != start)
                Fail("offset moved by a failed read", step);
        }
        if (s.Pos() != after)
            Fail("a read at an offset moved the position", step);
    }

    template <class T, class Read>
    void Array(std::int64_t count, Read read, int step)
    {
        std::vector<T> buffer(static_cast<size_t>(count));
        const std::int64_t left = stream_->Size() - stream_->Pos();
        const std::int64_t got = read(buffer.data(), count);
        if (got < 0 || got > count || got * std::int64_t(sizeof(T)) > std::max<std::int64_t>(left, 0))
            Fail("array read delivered more than asked or than the file", step);
        // Echo what was read; a partial element was consumed but not counted.
        for (std::int64_t i = 0; i < got; ++i)
            Echo(buffer[size_t(i)]);
        const std::int64_t partial = std::min<std::int64_t>(left - got * std::int64_t(sizeof(T)),
                                                            (count - got) * std::int64_t(sizeof(T)));
        if (partial > 0)
            echo_->WriteBytes(file_.constData() + stream_->Pos() - partial, partial);
    }

    void Echo(std::uint16_t v) { echo_->WriteWord(v); }
    void Echo(std::int16_t v) { echo_->WriteWord(std::uint16_t(v)); }
    void Echo(std::uint32_t v) { echo_->WriteDword(v); }
    void Echo(std::uint64_t v) { echo_->WriteQword(v); }
    void Echo(float v) { echo_->WriteFloat(v); }
    void Echo(double v) { echo_->WriteDouble(v); }
    void Echo(const Triple& t)
    {
        // Triples come swapped when big-endian: swap them back by hand.
        const bool big = !stream_->IsLittleEndian();
        echo_->WriteByte(t.bytes[big ? 2 : 0]);
        echo_->WriteByte(t.bytes[1]);
        echo_->WriteByte(t.bytes[big ? 0 : 2]);
    }
    void Echo(const SignedTriple& t) { Echo(reinterpret_cast<const Triple&>(t)); }

    void ReadArray(std::uint8_t arg, int step)
    {
        BaseReadWrite& s = *stream_;
        const std::int64_t wanted = s.ReadByte();
        // The count field's bytes go to the echo as well.
        echo_->WriteByte(std::uint8_t(wanted));
        const std::int64_t left = s.Size() - s.Pos();
        switch (arg % 8) {
        case 0: Array<std::uint16_t>(BoundedCount(wanted, left, 2), [&](auto* b, std::int64_t n) { return s.ReadWords(b, n); }, step); break;
        case 1: Array<Triple>(BoundedCount(wanted, left, 3), [&](auto* b, std::int64_t n) { return s.ReadTriples(b, n); }, step); break;
        case 2: Array<std::uint32_t>(BoundedCount(wanted, left, 4), [&](auto* b, std::int64_t n) { return s.ReadDwords(b, n); }, step); break;
        case 3: Array<std::uint64_t>(BoundedCount(wanted, left, 8), [&](auto* b, std::int64_t n) { return s.ReadQwords(b, n); }, step); break;
        case 4: Array<std::int16_t>(BoundedCount(wanted, left, 2), [&](auto* b, std::int64_t n) { return s.ReadShorts(b, n); }, step); break;
        case 5: Array<SignedTriple>(BoundedCount(wanted, left, 3), [&](auto* b, std::int64_t n) { return s.ReadSignedTriples(b, n); }, step); break;
        case 6: Array<float>(BoundedCount(wanted, left, 4), [&](auto* b, std::int64_t n) { return s.ReadFloats(b, n); }, step); break;
        default: Array<double>(BoundedCount(wanted, left, 8), [&](auto* b, std::int64_t n) { return s.ReadDoubles(b, n); }, step); break;
        }
    }

    void Decode(std::uint8_t arg, int step)
    {
        BaseReadWrite& s = *stream_;
        const std::int64_t wanted = s.ReadByte();
        echo_->WriteByte(std::uint8_t(wanted));
        const std::int64_t left = s.Size() - s.Pos();
        auto count = [&](int width) { return BoundedCount(wanted, left, width); };
        switch (arg % 7) {
        case 0: Array<std::uint8_t>(count(1), [&](auto* b, std::int64_t n) { return s.DecodeBytes(b, std::int32_t(n)); }, step); break;
        case 1: Array<std::uint16_t>(count(2), [&](auto* b, std::int64_t n) { return s.DecodeWords(b, std::int32_t(n)); }, step); break;
        case 2: Array<Triple>(count(3), [&](auto* b, std::int64_t n) { return s.DecodeTriples(b, std::int32_t(n)); }, step); break;
        case 3: Array<std::uint32_t>(count(4), [&](auto* b, std::int64_t n) { return s.DecodeDwords(b, std::int32_t(n)); }, step); break;
        case 4: Array<std::uint64_t>(count(8), [&](auto* b, std::int64_t n) { return s.DecodeQwords(b, std::int32_t(n)); }, step); break;
        case 5: Array<float>(count(4), [&](auto* b, std::int64_t n) { return s.DecodeFloats(b, std::int32_t(n)); }, step); break;
        default: Array<double>(count(8), [&](auto* b, std::int64_t n) { return s.DecodeDoubles(b, std::int32_t(n)); }, step); break;
        }
    }

    void Echo(std::uint8_t v) { echo_->WriteByte(v); }

    void ReadArrayAt(std::uint8_t arg, int step)
    {
        BaseReadWrite& s = *stream_;
        std::int64_t offset = s.ReadDword() % std::uint32_t(std::max(1, file_.size() + 8));
        const std::int64_t start = offset;
        const std::int64_t position = s.Pos();
        const std::int64_t left = s.Size() - offset;
        const std::int64_t wanted = arg;
        int width = 1;
        auto readAt = [&](auto element, auto read) {
            using T = decltype(element);
            width = int(sizeof(T));
            std::vector<T> b(static_cast<size_t>(BoundedCount(wanted, left, width)));
            const std::int64_t n = read(b.data(), std::int64_t(b.size()));
            if (n > std::int64_t(b.size()))
                Fail("an array read at an offset delivered more than asked", step);
            return n;
        };
        std::int64_t got = 0;
        switch (arg % 3) {
        case 0: got = readAt(std::uint8_t(), [&](auto* b, std::int64_t n) { return s.ReadBytesAt(b, n, &offset); }); break;
        case 1: got = readAt(std::uint16_t(), [&](auto* b, std::int64_t n) { return s.ReadWordsAt(b, n, &offset); }); break;
        default: got = readAt(std::uint32_t(), [&](auto* b, std::int64_t n) { return s.ReadDwordsAt(b, n, &offset); }); break;
        }
        if (s.Pos() != position)
            Fail("an array read at an offset moved the position", step);
        if (offset < start || offset - start < got * width || offset - start > std::max<std::int64_t>(left, 0))
            Fail("array read at an offset moved the offset wrongly", step);
    }

    // After a plain step the echo stream holds exactly the bytes consumed.
    void CheckEcho(int step)
    {
        const std::int64_t now = stream_->Pos();
        const QByteArray consumed = file_.mid(int(consumedFrom_), int(now - consumedFrom_));
        if (written_ != consumed)
            Fail("the values written back differ from the bytes read", step);
        Resync();
    }

    void Resync()
    {
        written_.clear();
        out_.seek(0);
    }

    QByteArray file_;
    QBuffer in_;
    QByteArray written_;
    QBuffer out_;
    std::unique_ptr<BaseReadWrite> stream_;
    std::unique_ptr<BaseReadWrite> echo_;
    std::int64_t consumedFrom_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const std::uint16_t order = (data[0] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    const size_t steps = (data[0] >> 1) & 31;
    const size_t script = std::min(size - 1, steps * 2);
    const uint8_t* ops = data + 1;
    const size_t fileSize = std::min<size_t>(size - 1 - script, 1 << 20);
    const QByteArray file(reinterpret_cast<const char*>(data + 1 + script), int(fileSize));
    Run run(file, order);
    int step = 0;
    for (size_t i = 0; i + 1 < script; i += 2)
        run.Step(ops[i], ops[i + 1], step++);
    // The last step again and again until the file is used up (bounded).
    if (script >= 2)
        for (int k = 0; k < 4096 && run.Step(ops[script - 2], ops[script - 1], step); ++k)
            ++step;
    return 0;
}
