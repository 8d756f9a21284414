#pragma once

// The TIFF format's options page: the feature boxes (transparency, profile,
// EXIF/IPTC), byte order, pixel order, compression with its JPEG quality.

#include "document/fileformat/ui/SimpleSaveOptionsPages.h"

#include <memory>

namespace Ilvex::Document::FileFormat {

class FileSaveOptionsTiff;

struct Ui_SaveOptionsTiffClass;

class SaveOptionsTiff : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsTiff(FileSaveOptionsTiff* request);
    ~SaveOptionsTiff() override;

private slots:
    void OnCompression(bool checked);
    void OnCompressionJpeg(bool checked);
    void OnEndianChanged(bool checked);
    void OnPlanarChanged(bool checked);
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_jpegQuality_valueChanged(int value);

private:
    void ApplyAllowedCompressions();
    FileSaveOptionsTiff* request_;
    std::unique_ptr<Ui_SaveOptionsTiffClass> ui_;
};

} // namespace Ilvex::Document::FileFormat
