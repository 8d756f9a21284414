#pragma once

// The type layer fixtures (make_psd_text_fixtures.py, written once per test
// program into a private folder), their loading through the PSD format with
// the text and shape option bit, and psd-tools' reading of their type
// layers as JSON (psd_text_oracle.py).

#include "PythonFixtures.h"

#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace PsdTextTest {

inline QString FixturePath(const char* name)
{
    return PythonFixtures::Path(PSD_TEXT_FIXTURES, name);
}

inline QByteArray Fixture(const char* name)
{
    return PythonFixtures::Bytes(PSD_TEXT_FIXTURES, name);
}

// The document LoadData makes of a fixture; null (and a test failure) when
// the load fails.
inline Ilvex::Document::DocumentData::ptr_t Load(const char* name, int optionWord = 0x2)
{
    QByteArray bytes = Fixture(name);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Ilvex::Document::FileFormat::FileFormatPSD format;
    format.SetOptionWord(optionWord);
    Ilvex::Document::DocumentList list;
    const bool loaded = format.LoadData(&buffer, list, nullptr);
    EXPECT_TRUE(loaded) << name << ": " << format.ErrorText().toStdString();
    if (!loaded || list.items.size() != 1)
        return {};
    return list.items[0].document;
}

// psd-tools' view of the layers of a fixture, bottom first.
inline QJsonArray Oracle(const char* name)
{
    QProcess p;
    p.start("/usr/bin/python3", {QString(PSD_TEXT_ORACLE), FixturePath(name)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

} // namespace PsdTextTest
