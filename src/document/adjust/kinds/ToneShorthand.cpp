/*
 * Rewrites a comma-separated settings text so that the short curve and levels keys become the
 * stored per-channel ones. Pairs first cuts the text into "key=value" pieces. A points list is
 * expanded where it stands, while levels values are collected and written out after all other
 * pairs, since missing ones must be filled in.
 */
#include "document/adjust/kinds/ToneShorthand.h"

#include <QStringList>

namespace Ilvex::Document {

namespace {

const char* const kChannels[] = {"Red", "Green", "Blue"};
const char* const kLevelsKeys[] = {"SrcDark", "SrcLight", "Gamma", "DstDark", "DstLight"};
// Runs parallel to kLevelsKeys: entry k is the value used when key k is missing or empty.
const char* const kLevelsIdentity[] = {"0", "1", "1", "0", "1"};

// Splits at the commas that start a new "key=" pair: a piece without "="
// belongs to the value before it.
QStringList Pairs(const QString& text)
{
    // "points=0,0.2;1,0.8" is cut into "points=0", "0.2;1" and "0.8"; the last two have no "=" and
    // are joined back with their commas. A first piece without "=" has nothing to join and stands
    // alone.
    QStringList pairs;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!piece.contains(QLatin1Char('=')) && !pairs.isEmpty())
            pairs.last() += QLatin1Char(',') + piece;
        else
            pairs << piece;
    }
    return pairs;
}

} // namespace

QString ExpandToneShorthand(const QString& kindName, const QString& keyValues)
{
    const bool curves = kindName.compare(QLatin1String("Curves"), Qt::CaseInsensitive) == 0;
    const bool levels = kindName.compare(QLatin1String("Levels"), Qt::CaseInsensitive) == 0;
    if (!curves && !levels)
        return keyValues;

    QStringList out;
    QString levelValues[5];
    bool anyLevel = false;
    for (const QString& pair : Pairs(keyValues)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) {
            out << pair; // refused by the reader of the settings
            continue;
        }
        const QString key = pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1).trimmed();
        if (curves && key.compare(QLatin1String("points"), Qt::CaseInsensitive) == 0) {
            // "0,0.2;1,0.8" gives size=2, then 1/X=0, 1/Y=0.2, 2/X=1 and 2/Y=0.8 for each channel;
            // the stored indices count from 1. An empty list gives size=0.
            const QStringList points = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const char* channel : kChannels) {
                const QString base = QStringLiteral("Channels/%1/Points/").arg(QLatin1String(channel));
                out << base + QStringLiteral("size=%1").arg(points.size());
                for (int i = 0; i < points.size(); ++i) {
                    const QStringList xy = points[i].split(QLatin1Char(','));
                    // value() returns an empty string past the end of the list, so a point without
                    // a comma yields an empty Y rather than an out-of-range access.
                    out << base + QStringLiteral("%1/X=%2").arg(i + 1).arg(xy.value(0).trimmed());
                    out << base + QStringLiteral("%1/Y=%2").arg(i + 1).arg(xy.value(1).trimmed());
                }
            }
            continue;
        }
        if (levels) {
            bool matched = false;
            for (int k = 0; k < 5; ++k)
                if (key.compare(QLatin1String(kLevelsKeys[k]), Qt::CaseInsensitive) == 0) {
                    // A key given twice keeps its last value.
                    levelValues[k] = value;
                    anyLevel = matched = true;
                }
            if (matched)
                continue;
        }
        out << pair;
    }
    // One levels key is enough to write all 15 pairs: "SrcDark=0.2" alone also yields SrcLight=1,
    // Gamma=1, DstDark=0 and DstLight=1 for each channel. With no such key nothing is added.
    if (anyLevel)
        for (const char* channel : kChannels)
            for (int k = 0; k < 5; ++k)
                out << QStringLiteral("Channels/%1/%2=%3")
                           .arg(QLatin1String(channel), QLatin1String(kLevelsKeys[k]),
                                levelValues[k].isEmpty() ? QLatin1String(kLevelsIdentity[k]) : levelValues[k]);
    return out.join(QLatin1Char(','));
}

} // namespace Ilvex::Document
