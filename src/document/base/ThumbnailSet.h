#pragma once

// The thumbnails of a document object (a selection, a path, a layer): the
// first is the thumbnail itself, at most 256 pixels on its longer side; the
// others are sizes made from it on request and kept. Every image carries the
// object's key as its text "Thumbnail", which the workspace uses to tell a
// changed object from one it has already shown.

#include <QImage>
#include <QString>

#include <vector>

namespace Ilvex::Document {

class ThumbnailSet {
public:
    // The image whose longer side is size (made from the first one and kept
    // when missing), or the first one for a size below 1 (no image could
    // match it, so each call would add one). False and a null image when
    // there is no thumbnail.
    bool Get(QImage& out, int size);
    // Replaces every image by this one, scaled down to 256 pixels on its
    // longer side, labelled with the key; a null image without a key clears
    // the set.
    void Set(const QImage& image, const QString& key);
    // Whether there is a thumbnail whose key is still empty.
    bool NeedsKey() const;
    // Labels every image with the key.
    void SetKey(const QString& key);
    // The key of the thumbnails; null without any. It is kept beside the
    // images because a null image (a thumbnail known to be empty) cannot
    // carry a text.
    const QString& Key() const { return key_; }

    const std::vector<QImage>& Images() const { return images_; }

private:
    std::vector<QImage> images_;
    QString key_;
};

} // namespace Ilvex::Document
