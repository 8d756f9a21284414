#pragma once

// The pages of the flagged formats' save requests: PSD (also for PSB) with
// its five feature boxes, and PDF, a page without controls that the save
// dialog never shows.

#include "document/fileformat/ui/SimpleSaveOptionsPages.h"

#include <memory>

namespace Ilvex::Document::FileFormat {

class FileSaveOptionsPSD;
class FileSaveOptionsPDF;

struct Ui_SaveOptionsPSDClass;

class SaveOptionsPSD : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsPSD(FileSaveOptionsPSD* request);
    ~SaveOptionsPSD() override;

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_chAlpha_clicked(bool used);
    void on_chLayers_clicked(bool used);
    void on_chDocPath_clicked(bool used);

private:
    std::unique_ptr<Ui_SaveOptionsPSDClass> ui_;
};

class SaveOptionsPDF : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsPDF(FileSaveOptionsPDF* request);
};

} // namespace Ilvex::Document::FileFormat
