#pragma once

// Small helpers for reading and writing ICC numbers through a big-endian
// QDataStream (internal to the profile reader and writer).

#include "cmm/math/ColorMath.h"
#include "cmm/Logging.h"

#include <QDataStream>
#include <QIODevice>

#include <cstdint>

namespace Ilvex::CMM::IccIO {

inline std::uint32_t U32(QDataStream& s)
{
    quint32 v = 0;
    s >> v;
    return v;
}
inline std::uint16_t U16(QDataStream& s)
{
    quint16 v = 0;
    s >> v;
    return v;
}
inline std::uint8_t U8(QDataStream& s)
{
    quint8 v = 0;
    s >> v;
    return v;
}
inline std::int32_t S32(QDataStream& s)
{
    qint32 v = 0;
    s >> v;
    return v;
}
// s15Fixed16Number as a float.
inline float S15(QDataStream& s) { return float(double(S32(s)) / 65536.0); }
inline void PutS15(QDataStream& s, double v) { s << qint32(RoundToInt(v * 65536.0)); }

inline bool Good(const QDataStream& s) { return s.status() == QDataStream::Ok; }

// Marks the stream as holding corrupt data (only while it is still good, so
// the first cause is kept).
inline void SetCorrupt(QDataStream& s)
{
    if (s.status() == QDataStream::Ok)
        s.setStatus(QDataStream::ReadCorruptData);
}

inline std::int64_t Pos(const QDataStream& s) { return s.device() ? s.device()->pos() : -1; }
inline bool Seek(QDataStream& s, std::int64_t pos) { return s.device() && pos >= 0 && s.device()->seek(pos); }

// Writes n zero bytes; false when fewer were written.
inline bool PutZeros(QDataStream& s, std::int64_t n)
{
    static const char zeros[1024] = {};
    while (n > 0) {
        const int piece = int(n < 1024 ? n : 1024);
        if (s.writeRawData(zeros, piece) != piece)
            return false;
        n -= piece;
    }
    return true;
}

// The four characters of a signature, for messages.
inline QByteArray SigText(std::uint32_t sig)
{
    QByteArray t(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = char((sig >> (24 - 8 * i)) & 0xFF);
        t[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return t;
}

} // namespace Ilvex::CMM::IccIO
