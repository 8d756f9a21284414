#pragma once

// Where planes and channels leave the tiled world for Qt's painting and
// clipboard machinery, and where QImages come into it: full-size QImages of
// planes and planes of QImages, thumbnails of planes and channels, the fast
// 2 x 2 averaging scaler behind the thumbnails, the recolouring of an sRGB
// QImage into a screen's profile, and the mouse cursors compiled into the
// resources.
//
// Everything but loadCursor uses QImage only and may run on any thread;
// loadCursor builds a QPixmap and therefore belongs to the GUI thread.

#include "datastorage/base/RefCounted.h"

class QColor;
class QCursor;
class QImage;

namespace Ilvex {
namespace CMM {
class cProfile;
} // namespace CMM

namespace DataStorage {

class DataChannel;
class PixelPlane;
struct sXFormOptions; // cmm/registry/XFormCache.h

// The size of a thumbnail of a w x h source whose longer side may be at most
// maxSide: the longer side becomes maxSide, the other keeps the aspect ratio
// (at least 1). Callers only ask for sources larger than maxSide.
void thumbnailSize(int w, int h, int maxSide, int& outW, int& outH);

// A thumbnail of the plane, at most maxSide on its longer side and never
// enlarged. A plane with a single channel (ids 1..30) is shown black to
// white; others are rendered in RGB in the working profile. Sources larger
// than twice the limit are first reduced by nearest neighbour to twice the
// thumbnail size, so the final 2 x 2 averaging reads at most four times the
// thumbnail's pixels. An empty plane gives a null image. Always true.
bool planeThumbnail(QImage& out, const PixelPlane& plane, int maxSide);

// The plane planeThumbnail's nearest-neighbour step reduces this plane to:
// twice the thumbnail's size, the plane's channels of ids 1..30 with their
// sample types, its palette and profile, every sample zero. An empty plane
// when planeThumbnail takes no such step (a single channel, an empty plane,
// one within twice the limit). Code that holds every row of the plane anyway
// fills the channels of ids up to ChannelId_Extra with the samples
// resampleNearest would take (nearestSourceIndex), leaves the others zero,
// and finishes with thumbnailOfReduced: the same thumbnail, without a second
// pass over the plane.
PixelPlane thumbnailReductionPlane(const PixelPlane& plane, int maxSide);
// planeThumbnail's steps after that reduction. Always true.
bool thumbnailOfReduced(QImage& out, const PixelPlane& reduced, int maxSide);

// A thumbnail of one channel, mapped from black (0) to high (full scale);
// same size rules as planeThumbnail. Always true.
bool channelThumbnail(QImage& out, const DataChannel& channel, const QColor& high, int maxSide);

// Scales the image so that its longer side is maxSide (enlarging smaller
// ones); an image whose longer side already is maxSide is returned shared.
QImage scaleImageToFit(const QImage& src, int maxSide);

// Scales to width x height (each at least 1) by averaging two samples per
// axis at 8.8 fixed-point steps. The result is RGB32 or ARGB32 (other
// formats are converted first, keeping an alpha channel when there is one).
// A null source gives a null result.
QImage scaleImage(const QImage& src, int width, int height);

// An RGB32 image of the channel through a 256-entry table running from
// `from` (sample 0) to `to` (full scale). Float and double samples outside
// 0..1 are clamped, NaN shows as 0. An empty channel gives a null image; a
// channel of a user sample type leaves out unchanged.
void channelToImage(QImage& out, const DataChannel& channel, const QColor& from, const QColor& to);

// The whole plane as a QImage whose pixels are in the target profile (null:
// the working profile of the image's colour space). With forceRgb the result
// is RGB32 (ARGB32 with an Alpha channel); without it gray, indexed and
// single-channel planes give Indexed8 images (gray ramp or palette), and a
// gray plane whose alpha is the same everywhere drops that alpha. An empty
// plane gives a null image. Always true.
bool planeToImage(QImage& out, const SharedPtr<CMM::cProfile>& target, const PixelPlane& plane, bool forceRgb);

// Converts an image whose pixels are in sRGB into the target profile, in
// place (as RGB32 or ARGB32; other formats are converted to one of these
// first). Without a conversion to make, the pixels stay as they are.
void convertImageToProfile(QImage& image, const SharedPtr<CMM::cProfile>& target, const sXFormOptions& options);

// The cursor made of the image ":/cursors/<name>", else
// ":/cursors/Resources/<name>", with the hot spot (hotX, hotY) in pixels of
// that image; (-1, -1) is the image's centre. A missing image is logged and
// gives the arrow cursor. GUI thread only.
QCursor loadCursor(const char* name, int hotX, int hotY);

// Makes the compiled-in cursor images (":/cursors/...") available; loadCursor
// does it on its first call. Code that opens those images itself (such as a
// loupe frame) calls it first. Any thread; once per process.
void registerCursorResources();

} // namespace DataStorage

namespace GPU {

// Copies a QImage into dst (replacing its contents), without profile:
// 32-bit images as 8-bit blue, green, red and alpha; a grey indexed image
// as Gray plus an Alpha of 255; any other format converted to 32 bits first
// (with alpha when it has one, otherwise an alpha of 255).
void QImageToPixelPlane(DataStorage::PixelPlane& dst, const QImage& image);

} // namespace GPU
} // namespace Ilvex
