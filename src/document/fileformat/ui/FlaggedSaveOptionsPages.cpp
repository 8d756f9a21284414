/*
 * Builds the PSD page with its five feature boxes and the empty PDF page. The form creates the
 * widgets, the constructor fills them from the request, and each click goes through the shared
 * FeatureClicked, which updates the request and the warning icon. Nothing has to be collected when
 * the dialog closes, because the request is changed as the user clicks.
 */
#include "document/fileformat/ui/FlaggedSaveOptionsPages.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/ui/PageForms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

namespace Ilvex::Document::FileFormat {

// Holds plain pointers to the widgets. The page owns these as their parent, so destroying this
// struct frees none of them.
struct Ui_SaveOptionsPSDClass {
    QLabel* label;
    QCheckBox* chProfile;
    QCheckBox* chExif;
    QCheckBox* chAlpha;
    QCheckBox* chLayers;
    QCheckBox* chDocPath;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsPSDClass";
        page->setObjectName(QString::fromLatin1(context));
        page->resize(304, 121);
        page->setWindowTitle(QCoreApplication::translate("SaveOptionsPSDClass", "SaveOptionsPSD"));
        label = BoldLabel(page, "label", QCoreApplication::translate("SaveOptionsPSDClass", "Save as PSD:"));
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(label);
        // The grid is created without a parent and gets its owner from addLayout below.
        auto* grid = new QGridLayout;
        chProfile = NamedCheckBox(page, "chProfile", QCoreApplication::translate("SaveOptionsPSDClass", "Profile"));
        chExif = NamedCheckBox(page, "chExif", QCoreApplication::translate("SaveOptionsPSDClass", "Exif/IPTC"));
        chAlpha = NamedCheckBox(page, "chAlpha", QCoreApplication::translate("SaveOptionsPSDClass", "Transparency"));
        chLayers = NamedCheckBox(page, "chLayers", QCoreApplication::translate("SaveOptionsPSDClass", "Layers"));
        chDocPath = NamedCheckBox(page, "chDocPath", QCoreApplication::translate("SaveOptionsPSDClass", "Paths"));
        grid->addWidget(chProfile, 0, 0);
        grid->addWidget(chExif, 0, 1);
        grid->addWidget(chAlpha, 1, 0);
        grid->addWidget(chLayers, 1, 1);
        grid->addWidget(chDocPath, 2, 0);
        layout->addLayout(grid);
    }
};

SaveOptionsPSD::SaveOptionsPSD(FileSaveOptionsPSD* request)
    : SaveOptionsPage(request)
    , ui_(new Ui_SaveOptionsPSDClass)
{
    // The boxes must exist before ApplyFeature can fill them, and must carry their object names
    // before connectSlotsByName looks for them.
    ui_->setupUi(this);
    ApplyFeature(ui_->chAlpha, FormatCapability_Alpha);
    ApplyFeature(ui_->chProfile, FormatCapability_Profile);
    ApplyFeature(ui_->chExif, FormatCapability_Exif);
    ApplyFeature(ui_->chLayers, FormatCapability_Layers);
    ApplyFeature(ui_->chDocPath, FormatCapability_Paths);
    // Connects by name: on_chLayers_clicked is joined to the clicked signal of the child called
    // "chLayers". Renaming a box or a slot alone breaks the connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// Defined here because the header only declares the form struct, and the unique_ptr needs the full
// type to delete it.
SaveOptionsPSD::~SaveOptionsPSD() = default;

void SaveOptionsPSD::on_chProfile_clicked(bool used)
{
    FeatureClicked(ui_->chProfile, FormatCapability_Profile, used);
}

void SaveOptionsPSD::on_chExif_clicked(bool used)
{
    FeatureClicked(ui_->chExif, FormatCapability_Exif, used);
}

void SaveOptionsPSD::on_chAlpha_clicked(bool used)
{
    FeatureClicked(ui_->chAlpha, FormatCapability_Alpha, used);
}

void SaveOptionsPSD::on_chLayers_clicked(bool used)
{
    FeatureClicked(ui_->chLayers, FormatCapability_Layers, used);
}

void SaveOptionsPSD::on_chDocPath_clicked(bool used)
{
    FeatureClicked(ui_->chDocPath, FormatCapability_Paths, used);
}

// Creates no child widgets, and that is what makes the save dialog skip this page and delete it
// unshown.
SaveOptionsPDF::SaveOptionsPDF(FileSaveOptionsPDF* request)
    : SaveOptionsPage(request)
{
}

} // namespace Ilvex::Document::FileFormat
