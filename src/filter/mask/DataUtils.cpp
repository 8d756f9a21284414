/*
 * Sets up the strokes pyramid with its four-colour palette when the object is created, and
 * forwards Denoise to denoisePlane.
 */
#include "filter/mask/DataUtils.h"

#include "filter/Logging.h"
#include "filter/mask/Denoise.h"

#include "cmm/profile/Profile.h"

#include <QtGlobal>

namespace Ilvex {

namespace {

DataStorage::DataPalette::ptr_t makeStrokePalette()
{
    DataStorage::DataPalette::ptr_t palette(new DataStorage::DataPalette);
    // Entry i colours stroke value i, so sample 1 shows as opaque red.
    palette->count = 4;
    for (int i = 0; i < 4; ++i)
        palette->entries[i] = kStrokePalette[i];
    return palette;
}

} // namespace

DataUtils::DataUtils(Document::WorkSpace* workspace) : workspace_(workspace)
{
    // The indexed form substitutes 64 x 64 for an empty size.
    DataStorage::DataPyramid strokes(makeStrokePalette(), ISize{0, 0}, DataStorage::ProfilePtr());
    strokesPyramid.assign(strokes);
}

// The workspace is not deleted here; it must outlive its use through this object.
DataUtils::~DataUtils()
{
    qCDebug(lcFilter, "~DataUtils()");
}

bool DataUtils::Denoise(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    return denoisePlane(plane, progress);
}

} // namespace Ilvex
