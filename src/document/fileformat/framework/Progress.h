#pragma once

// Progress and cancel as every format checks them, and the settling of a
// freshly loaded plane's tiles.

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

// Throws FileFormatError "Canceled by user" when the progress object is set
// and asked to stop. Null is never cancelled.
void CheckCanceled(DataStorage::BaseProgressData* progress);
// CheckCanceled, then one step done. Called once per announced unit of work.
void StepProgress(DataStorage::BaseProgressData* progress);
// Makes every channel (ids 1 to 30) private to the plane and settles every
// tile whose uniformity is pending, so that uniform tiles become the shared
// ones. Loaders call it on the plane they have filled, before returning it.
void ExpandPlaneTiles(DataStorage::PixelPlane& plane);

} // namespace Ilvex::Document::FileFormat
