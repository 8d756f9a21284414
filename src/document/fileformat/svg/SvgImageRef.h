#pragma once

// The picture of an SVG "image" element: its "xlink:href" is embedded data
// (everything after the first comma, always taken as Base64, whatever media
// type it announces) or the name of an image file; PNG is tried first, then
// JPEG. Embedded data left in the file by the XML parser are decoded straight
// from it.
//
// Linked files are a way for any SVG to pull a private file (or a FIFO that
// blocks the load) into a layer, so they are read only when the context
// allows it, and then only the file of the name's last part in the SVG
// file's own folder: never the current folder, never a path that resolves
// outside the folder, only a regular file of at most MaxLinkedImageBytes.

#include "datastorage/plane/PixelPlane.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QFile;

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

constexpr std::int64_t MaxLinkedImageBytes = std::int64_t(256) << 20;

// Fills the slot with the decoded picture (its profile set on the plane);
// leaves it untouched when there is none. Only a stretch of the file that
// cannot be read before its comma raises "Read error!".
void LoadImageReference(SvgFileStruct& context, DataStorage::PixelPlane::ptr_t& slot,
                        const SvgNodeData& node);

// The linked file a name may stand for, opened for reading, or null: the
// rules above, with svgPath the SVG file's path.
std::unique_ptr<QFile> OpenLinkedImage(const QString& svgPath, const QByteArray& name);

} // namespace Ilvex::Document::FileFormat
