/*
 * Builds the options page for saving TIFF and keeps its controls and the save request in step. The
 * form creates the widgets and checks defaults; the constructor connects the radio buttons and
 * then restores the request's state through them, so its own setChecked calls run the same
 * handlers as a click. The feature boxes and the quality control are connected by object name at
 * the very end, so restoring them triggers none of these slots. The settings depend on each other:
 * JPEG forces interleaved pixels and a rounded strip height, and keeping transparency rules JPEG
 * out.
 */
#include "document/fileformat/ui/TiffSaveOptionsPage.h"

#include "document/fileformat/options/TiffSaveOptions.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/ui/PageForms.h"

#include "gui/Param.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Ilvex::Document::FileFormat {


// Plain pointers to the controls. Qt parentage makes the page own the widgets, so deleting this
// struct frees none of them.
struct Ui_SaveOptionsTiffClass {
    QLabel* label;
    QLabel* label_2;
    QRadioButton* rbNone;
    QRadioButton* rbLZW;
    QRadioButton* rbPackBits;
    QRadioButton* rbDeflate;
    QRadioButton* rbJPEG;
    QLabel* label_3;
    QRadioButton* rbIntel;
    QRadioButton* rbMotorola;
    QLabel* label_4;
    QRadioButton* rbContiguous;
    QRadioButton* rbPlanar;
    QFrame* line;
    QCheckBox* chProfile;
    QCheckBox* chExif;
    QCheckBox* chAlpha;
    GUI::Param* jpegQuality;
    QButtonGroup* buttonGroup;
    QButtonGroup* buttonGroup_2;
    QButtonGroup* buttonGroup_3;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsTiffClass";
        auto bold = [&](const char* name, const char* text) {
            return BoldLabel(page, name, QCoreApplication::translate("SaveOptionsTiffClass", text));
        };
        // Every radio button has the page as its parent, so without a QButtonGroup all nine would
        // exclude each other. The group passed in limits that to compression, byte order or pixel
        // order.
        auto radio = [&](const char* name, const char* text, QButtonGroup* group) {
            auto* r = new QRadioButton(page);
            r->setObjectName(QString::fromLatin1(name));
            r->setText(QCoreApplication::translate("SaveOptionsTiffClass", text));
            group->addButton(r);
            return r;
        };
        auto box = [&](const char* name, const QString& text) { return NamedCheckBox(page, name, text); };
        // connectSlotsByName looks up children by object name, so the names given in this function
        // are part of the wiring and not mere labels.
        page->setObjectName(QString::fromLatin1(context));
        page->resize(335, 205);
        buttonGroup = new QButtonGroup(page);
        buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
        buttonGroup_2 = new QButtonGroup(page);
        buttonGroup_2->setObjectName(QStringLiteral("buttonGroup_2"));
        buttonGroup_3 = new QButtonGroup(page);
        buttonGroup_3->setObjectName(QStringLiteral("buttonGroup_3"));

        label = bold("label", "Save as TIF:");
        label->setIndent(22);
        label_2 = bold("label_2", "Compression");
        rbNone = radio("rbNone", "None", buttonGroup);
        rbLZW = radio("rbLZW", "LZW", buttonGroup);
        rbPackBits = radio("rbPackBits", "Pack bits", buttonGroup);
        rbDeflate = radio("rbDeflate", "Deflate", buttonGroup);
        rbJPEG = radio("rbJPEG", "JPEG", buttonGroup);
        label_3 = bold("label_3", "Byte order");
        rbIntel = radio("rbIntel", "Intel (LSB)", buttonGroup_2);
        rbMotorola = radio("rbMotorola", "Motorola (MSB)", buttonGroup_2);
        label_4 = bold("label_4", "Pixel order");
        rbContiguous = radio("rbContiguous", "Interleaved (RGBRGB)", buttonGroup_3);
        rbPlanar = radio("rbPlanar", "Per channel (RRGGBB)", buttonGroup_3);
        line = new QFrame(page);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        chProfile = box("chProfile", QCoreApplication::translate("SaveOptionsTiffClass", "Profile"));
        chExif = box("chExif", QStringLiteral("EXIF / IPTC"));
        chAlpha = box("chAlpha", QCoreApplication::translate("SaveOptionsTiffClass", "Transparency"));
        jpegQuality = new GUI::Param(page);
        jpegQuality->setObjectName(QStringLiteral("jpegQuality"));

        auto* layout = new QVBoxLayout(page);
        layout->addWidget(label, 1);
        auto* grid = new QGridLayout;
        auto* left = new QVBoxLayout;
        for (QWidget* w : {static_cast<QWidget*>(label_2), static_cast<QWidget*>(rbNone), static_cast<QWidget*>(rbLZW),
                           static_cast<QWidget*>(rbPackBits), static_cast<QWidget*>(rbDeflate),
                           static_cast<QWidget*>(rbJPEG)})
            left->addWidget(w);
        left->addStretch();
        auto* right = new QVBoxLayout;
        for (QWidget* w : {static_cast<QWidget*>(label_3), static_cast<QWidget*>(rbIntel),
                           static_cast<QWidget*>(rbMotorola), static_cast<QWidget*>(label_4),
                           static_cast<QWidget*>(rbContiguous), static_cast<QWidget*>(rbPlanar)})
            right->addWidget(w);
        right->addStretch();
        grid->addLayout(left, 0, 0);
        grid->addLayout(right, 0, 1);
        grid->addWidget(line, 1, 0, 1, 2);
        grid->addWidget(chProfile, 3, 0);
        auto* boxes = new QVBoxLayout;
        boxes->addWidget(chExif);
        boxes->addWidget(chAlpha);
        grid->addLayout(boxes, 3, 1);
        grid->addWidget(jpegQuality, 4, 0, 1, 2);
        layout->addLayout(grid, 10);

        // One button per group is checked before any handler is connected, so these defaults never
        // reach the request. A later setChecked(true) on one of the three emits nothing while it
        // is still checked.
        rbNone->setChecked(true);
        rbIntel->setChecked(true);
        rbContiguous->setChecked(true);
    }
};

// The base class and this class each hold the same request pointer: the base for the feature
// boxes, this one for the TIFF fields.
SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsTiffClass)
{
    ui_->setupUi(this);
    for (QRadioButton* b : {ui_->rbNone, ui_->rbLZW, ui_->rbPackBits, ui_->rbDeflate})
        connect(b, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompression);
    // JPEG has its own handler because choosing it also changes pixel order and strip height, and
    // leaving it must undo the lock on rbPlanar.
    connect(ui_->rbJPEG, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompressionJpeg);
    for (QRadioButton* b : {ui_->rbIntel, ui_->rbMotorola})
        connect(b, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    // Restoring the pixel order below already passes through this slot, so any planarConfig other
    // than 1 is written back as 2.
    for (QRadioButton* b : {ui_->rbContiguous, ui_->rbPlanar})
        connect(b, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);

    ui_->jpegQuality->setText(QCoreApplication::translate("SaveOptionsTiffClass", "JPEG Quality"));
    ui_->jpegQuality->setRange(0, 100);
    ApplyFeature(ui_->chAlpha, FormatCapability_Alpha);
    ApplyFeature(ui_->chProfile, FormatCapability_Profile);
    ApplyFeature(ui_->chExif, FormatCapability_Exif);
    (request_->byteOrder == 0x4D4D ? ui_->rbMotorola : ui_->rbIntel)->setChecked(true);
    (request_->planarConfig != 1 ? ui_->rbPlanar : ui_->rbContiguous)->setChecked(true);
    ApplyAllowedCompressions();
    ui_->jpegQuality->setValue(int(request_->quality));

    const std::uint8_t offered = request_->allowedCompressions;
    // Takes the button of the stored compression when its bit is offered. With offered 0x1F and
    // compression 5, 0x1F & 0x2 is nonzero, so rbLZW is checked and OnCompression writes the same
    // 5 back.
    auto select = [&](QRadioButton* button, std::uint8_t bit) {
        (offered & bit ? button : ui_->rbNone)->setChecked(true);
    };
    // Checking JPEG here runs OnCompressionJpeg at once, so it overrides a per-channel order
    // restored just above and adjusts the strip height before the user has touched anything.
    switch (request_->compression) {
    case 5: select(ui_->rbLZW, 0x2); break;
    case 8: select(ui_->rbDeflate, 0x8); break;
    case 32773: select(ui_->rbPackBits, 0x4); break;
    case 7:
        if (offered & 0x10) {
            ui_->rbJPEG->setChecked(true);
        } else {
            // None is already checked by the form, so this call emits no toggled signal and the
            // request has to be set by hand on the next line.
            ui_->rbNone->setChecked(true);
            request_->compression = 1;
        }
        break;
    default: ui_->rbNone->setChecked(true); break;
    }
    // Finds the slots named on_, object name, underscore, signal. Renaming a control in the form
    // without its slot still compiles but loses the connection at run time.
    QMetaObject::connectSlotsByName(this);
}

// Defined here because the unique_ptr needs the complete form struct to delete it, and the header
// only declares that struct.
SaveOptionsTiff::~SaveOptionsTiff() = default;

// Maps one bit to each compression button: with 0x0F the first four are enabled and JPEG is greyed
// out. It changes no selection; the constructor picks the button afterwards.
void SaveOptionsTiff::ApplyAllowedCompressions()
{
    const std::uint8_t offered = request_->allowedCompressions;
    ui_->rbNone->setEnabled(offered & 0x1);
    ui_->rbLZW->setEnabled(offered & 0x2);
    ui_->rbPackBits->setEnabled(offered & 0x4);
    ui_->rbDeflate->setEnabled(offered & 0x8);
    ui_->rbJPEG->setEnabled(offered & 0x10);
}

void SaveOptionsTiff::OnCompression(bool checked)
{
    // A change of choice emits toggled twice, off for the old button and on for the new one.
    // Acting on the second alone gives one write per change.
    if (!checked)
        return;
    if (ui_->rbNone->isChecked())
        request_->compression = 1;
    else if (ui_->rbLZW->isChecked())
        request_->compression = 5;
    else if (ui_->rbPackBits->isChecked())
        request_->compression = 32773;
    else if (ui_->rbDeflate->isChecked())
        request_->compression = 8;
}

// Runs for both directions of the JPEG button. On leaving, it merely unlocks rbPlanar, since the
// newly checked button writes its compression through OnCompression; planarConfig and the rounded
// strip height stay as JPEG set them.
void SaveOptionsTiff::OnCompressionJpeg(bool checked)
{
    if (!checked) {
        ui_->rbPlanar->setEnabled(true);
        return;
    }
    request_->compression = 7;
    request_->planarConfig = 1;
    ui_->rbContiguous->setChecked(true);
    ui_->rbPlanar->setEnabled(false);
    // JPEG strips hold whole 16-row blocks.
    const std::uint32_t rounded = (request_->rowsPerStrip + 8) / 16 * 16;
    // Rounds to the nearest multiple of 16, halves upward: 20 rows give 16, 24 give 32, and 5 give
    // 0, which is raised to 16. The cap comes after rounding, so a maximum of 1000 turns 1008 into
    // 1000.
    request_->rowsPerStrip = rounded == 0 ? 16 : std::min(rounded, request_->maxRowsPerStrip);
}

void SaveOptionsTiff::OnEndianChanged(bool checked)
{
    if (checked)
        request_->byteOrder = ui_->rbMotorola->isChecked() ? 0x4D4D : 0x4949;
}

void SaveOptionsTiff::OnPlanarChanged(bool checked)
{
    if (checked)
        request_->planarConfig = ui_->rbContiguous->isChecked() ? 1 : 2;
}

// Both masks hold the low four bits and differ in JPEG's 0x10, so rbJPEG is the one button
// switched here. Dropping transparency offers JPEG again for 8-bit samples alone; other sample
// types leave the offer as it is.
void SaveOptionsTiff::on_chAlpha_clicked(bool used)
{
    FeatureClicked(ui_->chAlpha, FormatCapability_Alpha, used);
    if (used) {
        request_->allowedCompressions = 0x0F;
        ui_->rbJPEG->setEnabled(false);
        // Checking Deflate does the whole switch through signals: rbJPEG goes off and unlocks
        // rbPlanar, then OnCompression stores 8.
        if (request_->compression == 7)
            ui_->rbDeflate->setChecked(true);
    } else if (request_->sampleType == DataStorage::ChannelType_UInt8) {
        request_->allowedCompressions = 0x1F;
        ui_->rbJPEG->setEnabled(true);
    }
}

void SaveOptionsTiff::on_chProfile_clicked(bool used) { FeatureClicked(ui_->chProfile, FormatCapability_Profile, used); }

void SaveOptionsTiff::on_chExif_clicked(bool used) { FeatureClicked(ui_->chExif, FormatCapability_Exif, used); }

void SaveOptionsTiff::on_jpegQuality_valueChanged(int value)
{
    // The clamp comes before the cast because a negative value would become a huge unsigned
    // quality.
    request_->quality = std::uint32_t(std::clamp(value, 0, 100));
}

} // namespace Ilvex::Document::FileFormat
