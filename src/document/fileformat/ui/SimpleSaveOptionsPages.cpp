/*
 * Lets the user edit a save request through one page per format, with no separate apply step: the
 * slots write to the request as soon as a control changes. A form struct creates the widgets, the
 * page constructor fills them from the request, and only then are the slots connected. Features
 * that a format may keep or drop share one table and the pair ApplyFeature and FeatureClicked,
 * which keep box, used bit, loss bit and warning icon in step. Format-specific switches are plain
 * request fields and carry no warning.
 */
#include "document/fileformat/ui/SimpleSaveOptionsPages.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/ui/PageForms.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "gui/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The library's resources are linked in only when something refers to
// them; Q_INIT_RESOURCE must be used outside any namespace.
static void InitFileFormatResources()
{
    Q_INIT_RESOURCE(fileformat_resources);
}

namespace Ilvex::Document::FileFormat {

namespace {

// The seven features a user can keep or drop: capability bit, loss bit and
// the request's setter.
struct Feature {
    std::uint32_t capability;
    std::uint32_t loss;
    // A pointer to the setter lets FeatureClicked handle all features with the same code and
    // without a switch.
    void (FileSaveOptionsBase::*setUsed)(bool);
};

// The rows join a capability to the loss it causes when dropped. Colour space and bit depth have
// loss flags but no row, as the user cannot switch them on a page. A new feature box needs a row
// here, otherwise its clicks are ignored.
constexpr Feature kFeatures[] = {
    {FormatCapability_Alpha, LossFlag_Alpha, &FileSaveOptionsBase::SetUsedAlpha},
    {FormatCapability_Profile, LossFlag_Profile, &FileSaveOptionsBase::SetUsedProfile},
    {FormatCapability_Exif, LossFlag_Exif, &FileSaveOptionsBase::SetUsedExif},
    {FormatCapability_Layers, LossFlag_Layers, &FileSaveOptionsBase::SetUsedLayers},
    {FormatCapability_Paths, LossFlag_Paths, &FileSaveOptionsBase::SetUsedDocPaths},
    {FormatCapability_Selections, LossFlag_Selections, &FileSaveOptionsBase::SetUsedSelections},
    {FormatCapability_NativeExtras, LossFlag_NativeExtras, &FileSaveOptionsBase::SetUsedNativeExtras},
};

// Compares for equality, not by mask, so the argument has to be a single capability bit. A
// combination of bits finds nothing and gives null.
const Feature* FeatureOf(std::uint32_t capability)
{
    for (const Feature& f : kFeatures)
        if (f.capability == capability)
            return &f;
    return nullptr;
}

// The icon is built at the first use and shared by all pages. The resources have to be registered
// before the path is looked up, or the icon would come out empty.
const QIcon& WarningIcon()
{
    static const QIcon icon = [] {
        InitFileFormatResources();
        return QIcon(QStringLiteral(":/png/Warning.png"));
    }();
    return icon;
}

// The parts every form shares: the top object, its size and the bold title.
QLabel* BeginForm(QWidget* page, const char* objectName, const char* title, int width, int height)
{
    page->setObjectName(QString::fromLatin1(objectName));
    page->resize(width, height);
    // The object name doubles as the translation context, so changing it also loses the
    // translation of the title.
    return BoldLabel(page, "label", QCoreApplication::translate(objectName, title));
}

// The text arrives untranslated, marked by QT_TRANSLATE_NOOP at the caller, and is translated
// here. The context has to be the same one the marker names, or the lookup falls back to the
// source text.
QCheckBox* Box(QWidget* page, const char* context, const char* objectName, const char* text)
{
    return NamedCheckBox(page, objectName, QCoreApplication::translate(context, text));
}

GUI::Param* Row(QWidget* page, const char* objectName)
{
    auto* row = new GUI::Param(page);
    row->setObjectName(QString::fromLatin1(objectName));
    return row;
}

} // namespace

// ---- forms

struct Ui_SaveOptionsIlvexClass {
    QLabel* label;
    QCheckBox* chProfile;
    QCheckBox* chExif;

    // Only creates and places the widgets. Which boxes are enabled or ticked depends on the
    // request and is left to the page's constructor.
    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsIlvexClass";
        label = BeginForm(page, context, QT_TRANSLATE_NOOP("SaveOptionsIlvexClass", "Save as Ilvex format:"), 243, 46);
        page->setWindowTitle(QCoreApplication::translate("SaveOptionsIlvexClass", "SaveOptionsIlvex"));
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(label);
        auto* row = new QHBoxLayout;
        chProfile = Box(page, context, "chProfile", QT_TRANSLATE_NOOP("SaveOptionsIlvexClass", "Profile"));
        chExif = Box(page, context, "chExif", QT_TRANSLATE_NOOP("SaveOptionsIlvexClass", "Exif/IPTC"));
        row->addWidget(chProfile);
        row->addWidget(chExif);
        layout->addLayout(row);
    }
};

struct Ui_SaveOptionsBMPClass {
    QLabel* label;
    QCheckBox* chFlip;
    QCheckBox* chCompress;
    QCheckBox* chProfile;
    QCheckBox* chAlpha;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsBMPClass";
        label = BeginForm(page, context, QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Save as BMP:"), 375, 71);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(label);
        auto* grid = new QGridLayout;
        chFlip = Box(page, context, "chFlip", QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Flip row order"));
        chCompress = Box(page, context, "chCompress", QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Compress (RLE)"));
        chProfile = Box(page, context, "chProfile", QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Profile"));
        chAlpha = Box(page, context, "chAlpha", QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Transparency"));
        grid->addWidget(chFlip, 0, 0);
        grid->addWidget(chCompress, 0, 1);
        grid->addWidget(chProfile, 1, 0);
        grid->addWidget(chAlpha, 1, 1);
        layout->addLayout(grid);
    }
};

struct Ui_SaveOptionsJpegClass {
    QLabel* label;
    QCheckBox* chProfile;
    QCheckBox* chExif;
    // The form creates this row bare; the constructor gives it its text, range and value.
    GUI::Param* Quality;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsJpegClass";
        label = BeginForm(page, context, QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Save as Jpeg:"), 279, 57);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(label);
        auto* row = new QHBoxLayout;
        chProfile = Box(page, context, "chProfile", QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Profile"));
        chExif = Box(page, context, "chExif", QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Exif / IPTC"));
        row->addWidget(chProfile);
        row->addWidget(chExif);
        layout->addLayout(row);
        Quality = Row(page, "Quality");
        layout->addWidget(Quality);
    }
};

struct Ui_SaveOptionsPNGClass {
    QLabel* label;
    QCheckBox* chAlpha;
    QCheckBox* chInterlaced;
    QCheckBox* chProfile;
    QCheckBox* chResolution;
    GUI::Param* Compression;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsPNGClass";
        label = BeginForm(page, context, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Save as PNG:"), 333, 80);
        auto* layout = new QVBoxLayout(page);
        auto* grid = new QGridLayout;
        // The title spans both columns, so its width does not push the two columns of boxes apart.
        grid->addWidget(label, 0, 0, 1, 2);
        chAlpha = Box(page, context, "chAlpha", QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Transparency"));
        chInterlaced = Box(page, context, "chInterlaced", QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Interlaced"));
        chProfile = Box(page, context, "chProfile", QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Profile"));
        chResolution = Box(page, context, "chResolution", QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Resolution"));
        grid->addWidget(chAlpha, 1, 0);
        grid->addWidget(chInterlaced, 1, 1);
        grid->addWidget(chProfile, 2, 0);
        grid->addWidget(chResolution, 2, 1);
        layout->addLayout(grid);
        Compression = Row(page, "Compression");
        layout->addWidget(Compression);
    }
};

struct Ui_SaveOptionsTGAClass {
    QLabel* label;
    QCheckBox* chCompress;
    QCheckBox* chAlpha;
    QCheckBox* chFlip;
    QCheckBox* chPacked;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsTGAClass";
        label = BeginForm(page, context, QT_TRANSLATE_NOOP("SaveOptionsTGAClass", "Save as TGA:"), 375, 71);
        // One grid holds everything here: the title sits in the first column and the boxes fill
        // the two columns to its right.
        auto* grid = new QGridLayout(page);
        grid->addWidget(label, 0, 0);
        chCompress = Box(page, context, "chCompress", QT_TRANSLATE_NOOP("SaveOptionsTGAClass", "Compress (RLE)"));
        chAlpha = Box(page, context, "chAlpha", QT_TRANSLATE_NOOP("SaveOptionsTGAClass", "Transparency"));
        chFlip = Box(page, context, "chFlip", QT_TRANSLATE_NOOP("SaveOptionsTGAClass", "Flip row order"));
        chPacked = Box(page, context, "chPacked", QT_TRANSLATE_NOOP("SaveOptionsTGAClass", "Packed"));
        grid->addWidget(chCompress, 0, 1);
        grid->addWidget(chAlpha, 1, 1);
        grid->addWidget(chFlip, 0, 2);
        grid->addWidget(chPacked, 1, 2);
    }
};

// The box names start with "cb" and do not match the names of the page's slots, so the constructor
// connects them one by one.
struct Ui_SaveOptionsWebpClass {
    QLabel* label;
    QCheckBox* cbExif;
    QCheckBox* cbIcc;
    QCheckBox* cbLossless;
    GUI::Param* Quality;

    void setupUi(QWidget* page)
    {
        static const char* const context = "SaveOptionsWebpClass";
        label = BeginForm(page, context, QT_TRANSLATE_NOOP("SaveOptionsWebpClass", "Save as Webp:"), 301, 61);
        page->setMinimumWidth(289);
        page->setWindowTitle(QCoreApplication::translate("SaveOptionsWebpClass", "Form"));
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(label);
        auto* row = new QHBoxLayout;
        cbExif = Box(page, context, "cbExif", QT_TRANSLATE_NOOP("SaveOptionsWebpClass", "EXIF"));
        cbIcc = Box(page, context, "cbIcc", QT_TRANSLATE_NOOP("SaveOptionsWebpClass", "ICC"));
        row->addWidget(cbExif);
        row->addWidget(cbIcc);
        layout->addLayout(row);
        cbLossless = Box(page, context, "cbLossless", QT_TRANSLATE_NOOP("SaveOptionsWebpClass", "Lossless"));
        layout->addWidget(cbLossless);
        Quality = Row(page, "Quality");
        layout->addWidget(Quality);
    }
};

// ---- shared page behaviour

std::uint32_t LossBitOf(std::uint32_t capability)
{
    const Feature* feature = FeatureOf(capability);
    return feature ? feature->loss : 0;
}

// The page starts without a parent. It gets one when the save dialog puts it into a layout, and
// that is how the dialog later tells a shown page from one it must delete itself. The request is
// only pointed to and has to outlive the page.
SaveOptionsPage::SaveOptionsPage(FileSaveOptionsBase* request) : QWidget(nullptr), request_(request)
{
    // The loss bits must agree with the used bits the request read from the
    // settings before any box reads them.
    request_->UpdateLosses();
}

// Shows one feature in one of three states. Data without the feature gives a disabled, empty box,
// whatever the used bit says. A present and used feature is ticked, and a present but unused one
// is left empty and can be ticked. The icon follows the loss bit separately. setChecked does not
// emit clicked, so filling the box writes nothing back to the request.
void SaveOptionsPage::ApplyFeature(QCheckBox* box, std::uint32_t capability)
{
    const bool present = request_->presentFeatures & capability;
    box->setEnabled(present);
    box->setChecked(present && (request_->usedFeatures & capability));
    box->setIcon(request_->lostFeatures & LossBitOf(capability) ? WarningIcon() : QIcon());
}

// Applies a user's click to the request and then to the icon. Just the loss bit of this feature
// changes: with transparency and Exif both marked lost, ticking transparency leaves the Exif bit
// set. Losses the user cannot influence, such as bit depth, survive every click in the same way.
void SaveOptionsPage::FeatureClicked(QCheckBox* box, std::uint32_t capability, bool used)
{
    const Feature* feature = FeatureOf(capability);
    if (!feature)
        return;
    (request_->*feature->setUsed)(used);
    const std::uint32_t loss = feature->loss;
    if (used) {
        request_->lostFeatures &= ~loss;
        box->setIcon(QIcon());
    } else {
        request_->lostFeatures |= loss;
        box->setIcon(WarningIcon());
    }
    // Sends the whole word of remaining losses, not only the bit that changed, so a receiver needs
    // no memory of earlier clicks.
    emit Attention(int(request_->lostFeatures));
}

// ---- native

SaveOptionsIlvex::SaveOptionsIlvex(FileSaveOptionsIlvex* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsIlvexClass)
{
    ui_->setupUi(this);
    ApplyFeature(ui_->chProfile, FormatCapability_Profile);
    ApplyFeature(ui_->chExif, FormatCapability_Exif);
    // Finds the slots by the pattern on_<object name>_<signal>, so the names given in setupUi are
    // part of the wiring. It has to run after setupUi, when the children exist.
    QMetaObject::connectSlotsByName(this);
}

SaveOptionsIlvex::~SaveOptionsIlvex() = default;

void SaveOptionsIlvex::on_chProfile_clicked(bool used)
{
    FeatureClicked(ui_->chProfile, FormatCapability_Profile, used);
}

void SaveOptionsIlvex::on_chExif_clicked(bool used)
{
    FeatureClicked(ui_->chExif, FormatCapability_Exif, used);
}

// ---- BMP

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsBMPClass)
{
    ui_->setupUi(this);
    ui_->chFlip->setChecked(request_->flipped);
    ui_->chCompress->setEnabled(request_->compressAllowed);
    // The box is ticked only if compression is both allowed and wanted. The wish stored in the
    // request is not changed here when compression is not allowed.
    ui_->chCompress->setChecked(request_->compressAllowed && request_->compress);
    // The profile box is shown but stays disabled and empty for this format, whatever the request
    // holds.
    ui_->chProfile->setEnabled(false);
    ui_->chProfile->setChecked(false);
    ApplyFeature(ui_->chAlpha, FormatCapability_Alpha);
    QMetaObject::connectSlotsByName(this);
}

SaveOptionsBMP::~SaveOptionsBMP() = default;

void SaveOptionsBMP::on_chFlip_clicked(bool checked)
{
    request_->flipped = checked;
    // Run-length rows and top-down rows do not go together.
    if (checked && ui_->chCompress->isChecked()) {
        // The request is changed by hand because setChecked does not emit clicked and so would not
        // reach the other slot. With compression on, a click on the flip box leaves flipped true,
        // compress false and the compression box empty.
        request_->compress = false;
        const QSignalBlocker blocker(ui_->chCompress);
        ui_->chCompress->setChecked(false);
    }
}

// The counterpart of on_chFlip_clicked: the option clicked last wins and switches the other one
// off, so the two are not left ticked together by a click.
void SaveOptionsBMP::on_chCompress_clicked(bool checked)
{
    request_->compress = checked;
    if (checked && ui_->chFlip->isChecked()) {
        request_->flipped = false;
        const QSignalBlocker blocker(ui_->chFlip);
        ui_->chFlip->setChecked(false);
    }
}

void SaveOptionsBMP::on_chProfile_clicked(bool checked)
{
    request_->SetUsedProfile(checked);
}

void SaveOptionsBMP::on_chAlpha_clicked(bool used)
{
    FeatureClicked(ui_->chAlpha, FormatCapability_Alpha, used);
    // The pixel depth follows the alpha choice at once. With transparency it is 32 bits, even for
    // gray; without it, gray takes 8 and any other colour space 24.
    request_->bitsPerPixel = used ? 32 : request_->colorSpace == ColorSpace_Gray ? 8 : 24;
}

// ---- JPEG

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsJpegClass)
{
    ui_->setupUi(this);
    ApplyFeature(ui_->chProfile, FormatCapability_Profile);
    ApplyFeature(ui_->chExif, FormatCapability_Exif);
    ui_->Quality->setText(QCoreApplication::translate("SaveOptionsJpegClass", "Quality"));
    ui_->Quality->setRange(0, 100);
    ui_->Quality->setValue(int(request_->quality));
    // Connected after the row has its starting value, so filling the page does not call
    // on_Quality_valueChanged.
    QMetaObject::connectSlotsByName(this);
}

SaveOptionsJpeg::~SaveOptionsJpeg() = default;

void SaveOptionsJpeg::on_chProfile_clicked(bool used)
{
    FeatureClicked(ui_->chProfile, FormatCapability_Profile, used);
}

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{
    FeatureClicked(ui_->chExif, FormatCapability_Exif, used);
}

void SaveOptionsJpeg::on_Quality_valueChanged(int value)
{
    // Clamped while still signed: -5 becomes 0 and 130 becomes 100. Converting first would turn a
    // negative value into a huge unsigned one, which the upper limit would then make 100.
    request_->quality = std::uint32_t(std::min(std::max(value, 0), 100));
}

// ---- PNG

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsPNGClass)
{
    ui_->setupUi(this);
    ApplyFeature(ui_->chAlpha, FormatCapability_Alpha);
    ApplyFeature(ui_->chProfile, FormatCapability_Profile);
    // Interlacing and resolution are plain settings of the request. They have no capability bit,
    // so they bypass ApplyFeature and show no warning when switched off.
    ui_->chInterlaced->setChecked(request_->interlaced);
    ui_->chResolution->setChecked(request_->writeResolution);
    ui_->Compression->setText(QCoreApplication::translate("SaveOptionsPNGClass", "Compression"));
    ui_->Compression->setRange(0, 9);
    ui_->Compression->setValue(request_->compressionLevel);
    QMetaObject::connectSlotsByName(this);
}

SaveOptionsPNG::~SaveOptionsPNG() = default;

void SaveOptionsPNG::on_chAlpha_clicked(bool used)
{
    FeatureClicked(ui_->chAlpha, FormatCapability_Alpha, used);
}

void SaveOptionsPNG::on_chInterlaced_clicked(bool checked)
{
    request_->interlaced = checked;
}

void SaveOptionsPNG::on_chProfile_clicked(bool used)
{
    FeatureClicked(ui_->chProfile, FormatCapability_Profile, used);
}

void SaveOptionsPNG::on_chResolution_clicked(bool checked)
{
    request_->writeResolution = checked;
}

void SaveOptionsPNG::on_Compression_valueChanged(int value)
{
    // Limits the level to the top of the range set in the constructor, so 12 is stored as 9.
    const int level = std::min(value, 9);
    if (level != request_->compressionLevel)
        request_->compressionLevel = level;
}

// ---- TGA

SaveOptionsTGA::SaveOptionsTGA(FileSaveOptionsTGA* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsTGAClass)
{
    ui_->setupUi(this);
    ui_->chCompress->setChecked(request_->compress);
    ui_->chFlip->setChecked(request_->flipped);
    ApplyFeature(ui_->chAlpha, FormatCapability_Alpha);
    // Runs once for the starting state and again after each click on the transparency box, since
    // that is the other place on this page where the answer may change.
    ApplyPackedRule();
    QMetaObject::connectSlotsByName(this);
}

SaveOptionsTGA::~SaveOptionsTGA() = default;

// Asks the request, not the boxes, whether packed pixels are possible, so the request must be up
// to date before the call. When they are not, the box is disabled and emptied, but this method
// leaves request_->packed as it is. The tick can therefore return once the rule allows it again.
void SaveOptionsTGA::ApplyPackedRule()
{
    const bool allowed = request_->PackedAllowed();
    ui_->chPacked->setEnabled(allowed);
    ui_->chPacked->setChecked(allowed && request_->packed);
}

void SaveOptionsTGA::on_chCompress_clicked(bool checked)
{
    request_->compress = checked;
}

void SaveOptionsTGA::on_chAlpha_clicked(bool used)
{
    FeatureClicked(ui_->chAlpha, FormatCapability_Alpha, used);
    // Must follow FeatureClicked, which has just stored the new alpha choice in the request that
    // the rule reads.
    ApplyPackedRule();
}

void SaveOptionsTGA::on_chFlip_clicked(bool checked)
{
    request_->flipped = checked;
}

void SaveOptionsTGA::on_chPacked_clicked(bool checked)
{
    request_->packed = checked;
}

// ---- WebP

SaveOptionsWebp::SaveOptionsWebp(FileSaveOptionsWebp* request)
    : SaveOptionsPage(request), request_(request), ui_(new Ui_SaveOptionsWebpClass)
{
    ui_->setupUi(this);
    ApplyFeature(ui_->cbExif, FormatCapability_Exif);
    // The box labelled ICC is the ordinary profile feature under another caption, so it shares the
    // profile's used and loss bits.
    ApplyFeature(ui_->cbIcc, FormatCapability_Profile);
    ui_->cbLossless->setChecked(request_->lossless);
    ui_->Quality->setText(QCoreApplication::translate("SaveOptionsWebpClass", "Quality"));
    ui_->Quality->setRange(0, 100);
    ui_->Quality->setValue(int(request_->quality));
    // Quality can be changed only while lossless is off. The row keeps showing its value when
    // disabled.
    ui_->Quality->setEnabled(!request_->lossless);
    // These slots do not follow the on_<name>_<signal> pattern, so each needs its own connect. As
    // on the other pages, this comes after the starting values are set.
    connect(ui_->cbExif, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbEXIFClicked);
    connect(ui_->cbIcc, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbICCClicked);
    connect(ui_->cbLossless, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbLosslessClicked);
    connect(ui_->Quality, &GUI::Param::valueChanged, this, &SaveOptionsWebp::OnQualityValueChanged);
}

SaveOptionsWebp::~SaveOptionsWebp() = default;

void SaveOptionsWebp::OnChbEXIFClicked(bool used)
{
    FeatureClicked(ui_->cbExif, FormatCapability_Exif, used);
}

void SaveOptionsWebp::OnChbICCClicked(bool used)
{
    FeatureClicked(ui_->cbIcc, FormatCapability_Profile, used);
}

void SaveOptionsWebp::OnChbLosslessClicked(bool checked)
{
    request_->lossless = checked;
    // The stored quality is left alone, so switching lossless on and off again returns to the
    // earlier value.
    ui_->Quality->setEnabled(!checked);
}

void SaveOptionsWebp::OnQualityValueChanged(int value)
{
    // The same limits as on the JPEG page, again applied before the conversion to unsigned.
    request_->quality = std::uint32_t(std::min(std::max(value, 0), 100));
}

} // namespace Ilvex::Document::FileFormat
