#pragma once

// Whether XML 1.0 can carry a text. The XML settings reader takes some
// characters it cannot (a zero byte inside a name, for one), and its writer
// leaves keys with them out on purpose, with a warning; targets that check
// a round trip through a settings file skip such texts.

#include <QChar>
#include <QString>

namespace FuzzSupport {

inline bool XmlCanCarry(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const ushort u = c.unicode();
        if (c.isSurrogate() || (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace FuzzSupport
