/*
 * Saves a document through the SVG format into memory, loads SVG bytes back and checks them with
 * an external XML parser. Save and Load each use a fresh format object, so no state passes between
 * them except the bytes. AppEnvironment holds the one application object, which exists from SetUp
 * to TearDown.
 */
#pragma once

// Whole documents saved through the SVG format into memory and loaded back,
// xmllint's verdict on written bytes, and the application the SVG tests run
// in (offline, with the pinned DejaVu Sans), for the SVG writer's tests.

#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "kernel/IlvexApplication.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace SvgTestSupport {

using Ilvex::Document::DocumentData;
using Ilvex::Document::DocumentList;
using Ilvex::Document::FileFormat::FileFormatSVG;
using Ilvex::Document::FileFormat::SaveOptionsRef;

// The application of a test program, kept offline, with the pinned font
// loaded (fontId is negative when it did not load).
class AppEnvironment : public ::testing::Environment {
public:
    AppEnvironment(const char* application, const char* program) : application_(application), name_(program) {}
    void SetUp() override
    {
        {
            // The inner scope destroys the settings object, which writes the value out, before the
            // application is constructed. The value stays in the user's settings under this
            // application name.
            QSettings settings(QSettings::UserScope, "ILVEX", application_);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, application_);
        // Qt's font database needs a running GUI application, so this follows the construction of
        // app.
        fontId = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    // app is declared before the argument storage, so plain member destruction would free name_
    // first. Resetting it here ends the application while its arguments still exist.
    void TearDown() override { app.reset(); }

    std::unique_ptr<IlvexApplication> app;
    int fontId = -1;

private:
    QString application_;
    QByteArray name_;
    int argc_ = 1;
    // Points into name_, which must stay declared above it and unchanged while app lives.
    char* argv_[2] = {name_.data(), nullptr};
};

// xmllint's verdict on the bytes: empty when well-formed.
inline std::string XmlLint(const QByteArray& bytes)
{
    // Failing to write the file or run the tool also gives a non-empty text, so an empty string
    // means that xmllint ran and accepted the bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return "cannot write the temporary file";
    // Closing flushes the data, so xmllint reads the complete file.
    file.close();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(30000))
        return "xmllint did not run";
    if (lint.exitCode() != 0)
        return lint.readAllStandardError().toStdString();
    return {};
}

struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// With a caller's device the output goes there and bytes stays empty; that device is not opened
// here.
inline Saved Save(const DocumentData::ptr_t& document, QIODevice* device = nullptr)
{
    FileFormatSVG format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    documents.current = 0;
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, document->size, 0, 0, QString());
    // SVG saving gets an empty merged plane here, unlike the PSD helper, which supplies pixels.
    format.AttachDocument(options, documents, Ilvex::DataStorage::PixelPlane());
    format.ConvertForSave(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->device = device ? device : &buffer;
    Saved saved;
    saved.ok = format.Save(options, nullptr);
    saved.error = format.ErrorText();
    saved.bytes = buffer.data();
    return saved;
}

// Null means a failed load, with error filled if given, or a load that left no current item, with
// error untouched.
inline DocumentData::ptr_t Load(const QByteArray& bytes, std::string* error = nullptr)
{
    FileFormatSVG format;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    DocumentList documents;
    if (!format.LoadData(&buffer, documents, nullptr)) {
        if (error)
            *error = format.ErrorText().toStdString();
        return {};
    }
    const DocumentList::Item* item = documents.currentItem();
    return item ? item->document : DocumentData::ptr_t();
}

} // namespace SvgTestSupport
