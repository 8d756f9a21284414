#pragma once

// The SVG element walker: turns the root "svg" element of the XML tree and
// its subtree into parsed node records. On the way down it settles what must
// be settled before drawing is interpreted: "use" references (a group around
// a copy of the target, which inherits the use's attributes and style; a
// symbol or svg target a nested viewport of the use's size) and text paths,
// definitions, nested viewports, the style sheets in scope, "display" "none"
// (attribute, style or sheet) and element transforms. The outermost svg's x
// and y are not read. No element name is refused.
//
// References are guarded: an id that is being resolved resolves to nothing
// (which ends every cycle), nested walks and resolutions stop at the reader's
// nesting limit, and the load makes at most max(10^6, 100 x elements) node
// records; both limits end the load with "Read error!". Nothing is fetched;
// "script" elements and event attributes ("on...") are dropped.

#include "document/fileformat/svg/SvgCascade.h"

#include <QByteArray>
#include <QVariant>

#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
class XmlData;

// The record for the element, or null when it is dropped. The sheet may grow
// by the rules of a "defs" child's "style"; those of the element's own
// "style" children are in it only while its subtree is walked.
std::shared_ptr<SvgNodeData> ParseElement(SvgFileStruct& context, const std::shared_ptr<XmlData>& element,
                                          StyleSheet* sheet);
void ParseDefinitions(SvgFileStruct& context, const XmlData& defs, StyleSheet* sheet);
// A new deep copy of the definition with that id, completed from what its
// own "xlink:href" names; null when there is none.
std::shared_ptr<SvgNodeData> ResolveReference(SvgFileStruct& context, const QByteArray& id);
// One XML attribute by the storage rules; nothing for a null node.
void StoreAttribute(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, const QByteArray& name,
                    const QVariant& value);

} // namespace Ilvex::Document::FileFormat
