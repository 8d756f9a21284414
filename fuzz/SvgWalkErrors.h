#pragma once

// The words an SVG walk or parse may end with: a read error, or what made a
// hostile file too costly (nesting, references repeated).

#include <QString>

inline bool IsSvgWalkError(const QString& message)
{
    return message == QLatin1String("Read error!") || message == QLatin1String("The drawing nests too deep!") ||
           message == QLatin1String("The drawing repeats its references too often!");
}
