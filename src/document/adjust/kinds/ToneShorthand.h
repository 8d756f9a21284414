#pragma once

// Short forms of the tone-curve and levels settings for command lines, where
// the stored layout (one group per channel, arrays of points) is long to
// type. Both apply one curve to Red, Green and Blue:
//
//   Curves:points=0,0.2;1,0.8        the points x,y separated by ";"
//   Levels:SrcDark=0.2,SrcLight=0.8,Gamma=1.5,DstDark=0,DstLight=1
//                                    the record's keys; missing ones keep
//                                    the identity's values
//
// Every other pair, and any text for other kinds, passes through as it is.

#include <QString>

namespace Ilvex::Document {

// keyValues in the "key=value,key=value" form of the kinds' sample settings
// (commas inside a points list belong to it); the result in that form with
// the short keys replaced by the stored ones.
QString ExpandToneShorthand(const QString& kindName, const QString& keyValues);

} // namespace Ilvex::Document
