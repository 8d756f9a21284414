#pragma once

// The options pages of the native and simple raster formats. Each page is
// built without parent from its hand-written form (top object name: the
// class name followed by "Class", also the translation context of its
// texts), keeps a plain pointer to its request, which outlives it, and
// writes every change straight into the request.
//
// Feature check boxes follow one rule: enabled exactly when the document
// has the feature, checked when enabled and kept, and marked with the
// warning icon while the feature is lost. Each click emits Attention with
// the request's new lost word.

#include <QWidget>

#include <cstdint>
#include <memory>

class QCheckBox;

namespace Ilvex::Document::FileFormat {

class FileSaveOptionsBase;
class FileSaveOptionsIlvex;
class FileSaveOptionsBMP;
class FileSaveOptionsJpeg;
class FileSaveOptionsPNG;
class FileSaveOptionsTGA;
class FileSaveOptionsWebp;

// The loss bit of one of the seven features a user can keep or drop, by
// its capability bit; 0 for other bits.
std::uint32_t LossBitOf(std::uint32_t capability);

// What every page shares: the feature check boxes.
class SaveOptionsPage : public QWidget {
    Q_OBJECT

public:
    explicit SaveOptionsPage(FileSaveOptionsBase* request);

signals:
    void Attention(int lostFeatures);

protected:
    // The rule above, for the feature of a capability bit.
    void ApplyFeature(QCheckBox* box, std::uint32_t capability);
    // A click on a feature box: the used bit, the loss bit, the icon, Attention.
    void FeatureClicked(QCheckBox* box, std::uint32_t capability, bool used);

private:
    FileSaveOptionsBase* request_;
};

// The forms, complete in the source only.
struct Ui_SaveOptionsIlvexClass;
struct Ui_SaveOptionsBMPClass;
struct Ui_SaveOptionsJpegClass;
struct Ui_SaveOptionsPNGClass;
struct Ui_SaveOptionsTGAClass;
struct Ui_SaveOptionsWebpClass;

class SaveOptionsIlvex : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsIlvex(FileSaveOptionsIlvex* request);
    ~SaveOptionsIlvex() override;

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);

private:
    FileSaveOptionsIlvex* request_;
    std::unique_ptr<Ui_SaveOptionsIlvexClass> ui_;
};

class SaveOptionsBMP : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsBMP(FileSaveOptionsBMP* request);
    ~SaveOptionsBMP() override;

private slots:
    void on_chFlip_clicked(bool checked);
    void on_chCompress_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chAlpha_clicked(bool used);

private:
    FileSaveOptionsBMP* request_;
    std::unique_ptr<Ui_SaveOptionsBMPClass> ui_;
};

class SaveOptionsJpeg : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* request);
    ~SaveOptionsJpeg() override;

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_Quality_valueChanged(int value);

private:
    FileSaveOptionsJpeg* request_;
    std::unique_ptr<Ui_SaveOptionsJpegClass> ui_;
};

class SaveOptionsPNG : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsPNG(FileSaveOptionsPNG* request);
    ~SaveOptionsPNG() override;

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chInterlaced_clicked(bool checked);
    void on_chProfile_clicked(bool used);
    void on_chResolution_clicked(bool checked);
    void on_Compression_valueChanged(int value);

private:
    FileSaveOptionsPNG* request_;
    std::unique_ptr<Ui_SaveOptionsPNGClass> ui_;
};

class SaveOptionsTGA : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsTGA(FileSaveOptionsTGA* request);
    ~SaveOptionsTGA() override;

private slots:
    void on_chCompress_clicked(bool checked);
    void on_chAlpha_clicked(bool used);
    void on_chFlip_clicked(bool checked);
    void on_chPacked_clicked(bool checked);

private:
    // chPacked enabled and showing packed only while packed pixels are offered.
    void ApplyPackedRule();

    FileSaveOptionsTGA* request_;
    std::unique_ptr<Ui_SaveOptionsTGAClass> ui_;
};

class SaveOptionsWebp : public SaveOptionsPage {
    Q_OBJECT

public:
    explicit SaveOptionsWebp(FileSaveOptionsWebp* request);
    ~SaveOptionsWebp() override;

private slots:
    void OnChbEXIFClicked(bool used);
    void OnChbICCClicked(bool used);
    void OnChbLosslessClicked(bool checked);
    void OnQualityValueChanged(int value);

private:
    FileSaveOptionsWebp* request_;
    std::unique_ptr<Ui_SaveOptionsWebpClass> ui_;
};

} // namespace Ilvex::Document::FileFormat
