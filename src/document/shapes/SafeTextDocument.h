#pragma once

// The rich-text document of the text layers. Its HTML comes from project,
// PSD and SVG files, so it must never reach for outside resources: only
// images embedded as data: URLs are answered; files, network URLs and
// anything else give nothing.

#include <QTextDocument>

namespace Ilvex::Document {

class SafeTextDocument : public QTextDocument {
public:
    explicit SafeTextDocument(QObject* parent = nullptr) : QTextDocument(parent) {}

    // A copy of this document as a SafeTextDocument (QTextDocument::clone
    // would give a plain one that loads files).
    SafeTextDocument* cloneSafe(QObject* parent = nullptr) const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Decodes a data: URL holding an image (base64 or percent-encoded); a null
// image for anything else or undecodable bytes.
QImage DecodeDataUrlImage(const QUrl& url);

// Dots per metre for a resolution in dots per inch, rounded half away from
// zero; 0 for a value that is not finite or out of range.
int DotsPerMetre(double dpi);

} // namespace Ilvex::Document
