#pragma once

// The one reader of a picture that a program takes as a QImage (every tool
// but imgconv, the demos, the host's document and selection). It decodes
// through the format library as imgconv loads a file, so that a file gives
// the same pixels and the same answer in every program: a damaged file is
// refused with the format's reason, a partial load says so in its one
// notice line, a photo is turned by its EXIF orientation. Qt's image
// readers are kept only for the files no format of the library claims
// (GIF, ICO, the PNM family, XBM, XPM). An SVG file (its name ends in
// ".svg", or its first bytes hold an "svg" element) is read by the
// library's SVG reader and drawn by the scene graph, as imgconv --svg draws
// it; a program that reads SVG text needs a GUI application (on the
// offscreen platform) to lay it out. The file is opened through the one
// input check (InputFile.h) first.

#include "cmm/profile/Profile.h"
#include "datastorage/base/RefCounted.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentData.h"

#include <QByteArray>
#include <QImage>
#include <QString>


namespace Ilvex::Document::FileFormat {

class FileFormatBase;
class FileFormatManager;

// What a read gives besides the image.
struct InputImageFacts {
    // The file's first bytes (at most the headBytes asked for).
    QByteArray head;
    // The profile of the image's samples: the file's own, the colour
    // engine's sRGB for a CMYK or Lab file turned into RGB, null when the
    // file carries none (or Qt's reader read it).
    SharedPtr<CMM::cProfile> profile;
    // Grey samples: a Grayscale8 or Grayscale16 image, or, for grey with
    // alpha, which QImage cannot hold, an RGBA image whose red, green and
    // blue are the grey.
    bool gray = false;
    // For a CMYK or Lab file, whose image holds sRGB: the file's own
    // samples as read (its colour channels and alpha, the image's size),
    // in samplesProfile, the file's profile or the reader's default for the
    // model where it has none. Empty for the other kinds.
    DataStorage::PixelPlane samples;
    SharedPtr<CMM::cProfile> samplesProfile;
};

// The image in the file; null with the reason in `why`. Samples come as the
// file holds them: grey as Grayscale8 or Grayscale16, RGB as RGB32 or
// ARGB32 (not premultiplied), 16 bits and more as RGBX64 or RGBA64, grey with
// alpha as RGBA (see InputImageFacts::gray); a palette is expanded, CMYK and
// Lab are converted to sRGB through the colour engine.
QImage ReadInputImage(const QString& path, QString& why);
// The same, with the file's first bytes (at most headBytes), its profile
// and whether it is grey in `facts`.
QImage ReadInputImage(const QString& path, QString& why, InputImageFacts& facts, int headBytes);

// A map of values kept in an image (a stroke map's labels as palette indices
// or grey levels): read through the one input check by Qt's readers, which
// keep a palette's indices (Indexed8) where the format library gives the
// palette's colours. Null with the reason in `why`.
QImage ReadInputLabels(const QString& path, QString& why);

// The format whose content check accepts the file, in the manager's order;
// null when none does.
FileFormatBase* ContentFormat(FileFormatManager& manager, const QString& path);

// The flat image of a document the manager loaded from path, as imgconv
// converts it: a project's composite (loaded again through its format), else
// the pixels of its one raster layer, with the document's profile. False
// with the reason in `why` (a document of several layers names their count).
bool FlatPlaneOf(FileFormatManager& manager, const QString& path, const DocumentData& document,
                 DataStorage::PixelPlane& plane, SharedPtr<CMM::cProfile>& profile, QString& why);

// The document's composite as the scene graph draws it, a plane of the
// document's own channels (all transparent when no layer makes a node, as
// for a lone empty group); false when the graph gave none ("the scene graph
// gave no picture") or it failed (an allocation: "Not enough memory!"), the
// reason then in *why when given. No exception leaves it.
bool DocumentComposite(const DocumentData::ptr_t& document, DataStorage::PixelPlane& plane, QString* why = nullptr);

// Whether path's suffix is one of the RAW formats': such files are read
// through LibRaw (before TIFF, whose check a DNG passes too).
bool RawInputSuffix(const QString& path);

} // namespace Ilvex::Document::FileFormat
