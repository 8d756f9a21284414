#pragma once

// Whole TIFF files laid out from field lists, for the structure tests and
// the directory fuzz seeds: a chain of directories, each with sub-directories
// (written as tag 330), values placed inline or after the directory as TIFF
// places them, in either byte order, and pixel bytes appended where a field
// asks for their offset.

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace TiffTest {

enum FieldType : std::uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7 };

struct Field {
    std::uint16_t tag;
    std::uint16_t type;
    // Numbers of Short and Long fields; numerator, denominator pairs of
    // Rational ones.
    std::vector<std::uint32_t> values;
    // Bytes of Byte, Ascii and Undefined fields.
    QByteArray bytes;
};

inline Field Num(std::uint16_t tag, std::vector<std::uint32_t> values, std::uint16_t type = Long)
{
    return {tag, type, std::move(values), {}};
}
inline Field Text(std::uint16_t tag, const QByteArray& text, std::uint16_t type = Ascii)
{
    return {tag, type, {}, text};
}

struct Ifd {
    std::vector<Field> fields;
    std::vector<Ifd> subIfds;
};

class TiffBuilder {
public:
    explicit TiffBuilder(bool little = true)
        : little_(little)
    {
        out_.append(little ? "II" : "MM", 2);
        Append(42, 2);
        Append(0, 4);
    }

    // The chain at the end of what is written so far; returns the file.
    QByteArray Build(const std::vector<Ifd>& chain)
    {
        std::uint32_t linkAt = 4;
        for (const Ifd& ifd : chain) {
            const std::uint32_t at = WriteIfd(ifd);
            Patch(linkAt, at, 4);
            linkAt = nextLink_;
        }
        return out_;
    }
    // Bytes at the end (pixel data); returns their offset.
    std::uint32_t AppendData(const QByteArray& data)
    {
        Align();
        const auto at = std::uint32_t(out_.size());
        out_.append(data);
        return at;
    }
    std::uint32_t Size() const { return std::uint32_t(out_.size()); }

private:
    void Append(std::uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            out_.append(char(v >> (8 * (little_ ? i : width - 1 - i))));
    }
    void Patch(std::uint32_t at, std::uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            out_[int(at) + i] = char(v >> (8 * (little_ ? i : width - 1 - i)));
    }
    void Align()
    {
        if (out_.size() % 2)
            out_.append('\0');
    }
    QByteArray Encode(const Field& f) const
    {
        QByteArray data;
        const auto put = [&](std::uint64_t v, int width) {
            for (int i = 0; i < width; ++i)
                data.append(char(v >> (8 * (little_ ? i : width - 1 - i))));
        };
        switch (f.type) {
        case Short:
            for (std::uint32_t v : f.values)
                put(v, 2);
            break;
        case Long:
        case Rational:
            for (std::uint32_t v : f.values)
                put(v, 4);
            break;
        default:
            data = f.bytes;
            break;
        }
        return data;
    }
    static std::uint32_t Count(const Field& f)
    {
        if (f.type == Short || f.type == Long)
            return std::uint32_t(f.values.size());
        if (f.type == Rational)
            return std::uint32_t(f.values.size() / 2);
        return std::uint32_t(f.bytes.size());
    }
    std::uint32_t WriteIfd(const Ifd& ifd)
    {
        std::vector<Field> fields = ifd.fields;
        if (!ifd.subIfds.empty())
            fields.push_back(Num(330, std::vector<std::uint32_t>(ifd.subIfds.size(), 0), Long));
        std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
        Align();
        const auto at = std::uint32_t(out_.size());
        Append(fields.size(), 2);
        std::vector<std::uint32_t> valueAt(fields.size());
        std::uint32_t subFieldAt = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Append(fields[i].tag, 2);
            Append(fields[i].type, 2);
            Append(Count(fields[i]), 4);
            valueAt[i] = std::uint32_t(out_.size());
            if (fields[i].tag == 330)
                subFieldAt = valueAt[i];
            Append(0, 4);
        }
        const std::uint32_t link = std::uint32_t(out_.size());
        Append(0, 4);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QByteArray data = Encode(fields[i]);
            if (data.size() <= 4 && fields[i].type != Rational) {
                for (int k = 0; k < data.size(); ++k)
                    out_[int(valueAt[i]) + k] = data[k];
            } else {
                Align();
                Patch(valueAt[i], std::uint32_t(out_.size()), 4);
                out_.append(data);
            }
        }
        std::vector<std::uint32_t> subs;
        for (const Ifd& sub : ifd.subIfds)
            subs.push_back(WriteIfd(sub));
        if (subs.size() == 1) {
            Patch(subFieldAt, subs[0], 4);
        } else if (subs.size() > 1) {
            Align();
            Patch(subFieldAt, std::uint32_t(out_.size()), 4);
            for (std::uint32_t s : subs)
                Append(s, 4);
        }
        nextLink_ = link;
        return at;
    }

    bool little_;
    QByteArray out_;
    std::uint32_t nextLink_ = 4;
};

} // namespace TiffTest
