/*
 * Keeps one master image at the front of a list and adds sizes scaled from it on request, while
 * the key is held beside the images and written into them.
 */
#include "document/base/ThumbnailSet.h"

#include "datastorage/plane/PlaneImage.h"

#include <algorithm>

namespace Ilvex::Document {

namespace {

constexpr int ThumbnailSide = 256;
const QString KeyText = QStringLiteral("Thumbnail");

} // namespace

bool ThumbnailSet::Get(QImage& out, int size)
{
    if (images_.empty()) {
        out = QImage();
        return false;
    }
    if (size < 1) {
        out = images_.front();
        return true;
    }
    for (const QImage& image : images_) {
        // A null image answers every size, as it has nothing to scale.
        if (image.isNull() || std::max(image.width(), image.height()) == size) {
            out = image;
            return true;
        }
    }
    // Scaled from the first image, not from an earlier reduction, so losses do not add up.
    const QImage first = images_.front();
    QImage scaled = DataStorage::scaleImageToFit(first, size);
    scaled.setText(KeyText, key_);
    images_.push_back(scaled);
    out = scaled;
    return true;
}

void ThumbnailSet::Set(const QImage& image, const QString& key)
{
    images_.clear();
    key_ = QString();
    // A null image with a key goes on to be stored, and Get then returns true with a null image.
    if (image.isNull() && key.isEmpty())
        return;
    key_ = key;
    // The limit itself is allowed: 1000 x 500 is reduced, 256 x 100 is kept as it is.
    QImage stored = std::max(image.width(), image.height()) > ThumbnailSide
                        ? DataStorage::scaleImageToFit(image, ThumbnailSide)
                        : image;
    stored.setText(KeyText, key);
    images_.push_back(stored);
}

bool ThumbnailSet::NeedsKey() const
{
    return !images_.empty() && key_.isEmpty();
}

void ThumbnailSet::SetKey(const QString& key)
{
    if (images_.empty())
        return;
    key_ = key;
    for (QImage& image : images_)
        image.setText(KeyText, key);
}

} // namespace Ilvex::Document
