// Fuzz target: the XML settings file reader and its value texts.
//
// Every input goes three ways:
//  - as a settings file: written to a private temporary file and loaded;
//    what loaded is written back with the store's own writer, which must
//    give a file that loads again with the same keys (those XML can carry);
//  - as one value text (UTF-8) through textToValue and back through
//    valueToText;
//  - as the binary payload of a "@Variant(" value (Base64-encoded here), the
//    stream decoding of foreign values;
//  - as the application's INI settings file before QSettings reads it: the
//    check that drops unreadable "@Variant(" values must leave a text it
//    would not drop more from, and a payload it calls readable must be read
//    by Qt's own stream operators; as a file of the store's chain, checked
//    and then read by QSettings as the store reads it, no read of what the
//    check let through may throw.

#include "../FuzzQuiet.h"
#include "../XmlText.h"
#include "kernel/SettingsFileCheck.h"
#include "kernel/SettingsXML.h"
#include "kernel/UserSettings.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <unistd.h>

using namespace Ilvex;

namespace {

using FuzzSupport::QuietHandler;

struct Paths {
    QString input;
    QString output;
    QString ini;
};

const Paths& Files()
{
    static const Paths paths = [] {
        qInstallMessageHandler(QuietHandler);
        const QString base = QDir::tempPath() + QStringLiteral("/ilvex-fuzz-settings-%1").arg(::getpid());
        return Paths{base + QStringLiteral("-in.xml"), base + QStringLiteral("-out.xml"),
                     base + QStringLiteral("-in.conf")};
    }();
    static const bool cleanup = (std::atexit([] {
                                     QFile::remove(Files().input);
                                     QFile::remove(Files().output);
                                     QFile::remove(Files().ini);
                                 }),
                                 true);
    (void)cleanup;
    return paths;
}

using FuzzSupport::XmlCanCarry;

void RoundTripValue(const QVariant& value)
{
    const QString text = SettingsXML::valueToText(value);
    (void)SettingsXML::textToValue(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Paths& paths = Files();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    // As a file.
    {
        QFile file(paths.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(paths.input));
            std::abort();
        }
    }
    QStringList keys;
    {
        SettingsXML store(paths.input, true);
        keys = store.allKeys();
        // (A store without keys is never written: nothing changed.)
        if (store.status() == 0 && !keys.isEmpty()) {
            QFile::remove(paths.output);
            {
                SettingsXML copy(paths.output, false);
                for (const QString& key : keys) {
                    const QVariant value = store.value(key);
                    copy.setValue(key, value);
                    RoundTripValue(value);
                }
                copy.sync();
                if (copy.status() != 0) {
                    std::fprintf(stderr, "settings loaded from a file cannot be written\n");
                    std::abort();
                }
            }
            SettingsXML reread(paths.output, true);
            if (reread.status() != 0) {
                std::fprintf(stderr, "a written settings file does not load: %s\n",
                             qUtf8Printable(SettingsXML::lastError()));
                std::abort();
            }
            // Every key XML can carry comes back. The marker of an empty
            // group may go where the file also gave the group keys (the
            // same name opened twice): the group itself must stay.
            const QString nil = QLatin1Char('/') + SettingsNilValue();
            QStringList expected;
            for (const QString& key : keys) {
                if (!XmlCanCarry(key))
                    continue;
                if (key.endsWith(nil)) {
                    const QString group = key.left(key.size() - nil.size());
                    if (!reread.contains(group)) {
                        std::fprintf(stderr, "written settings lose the group %s\n", qUtf8Printable(group));
                        std::abort();
                    }
                    if (!reread.contains(key))
                        continue;
                }
                expected.append(key);
            }
            if (reread.allKeys() != expected) {
                std::fprintf(stderr, "written settings lose or change keys: %d before, %d after\n",
                             int(expected.size()), int(reread.allKeys().size()));
                std::abort();
            }
        }
    }

    // As one value text.
    RoundTripValue(SettingsXML::textToValue(QString::fromUtf8(bytes)));

    // As the payload of a "@Variant(" value.
    const QString variant = QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
    RoundTripValue(SettingsXML::textToValue(variant));

    // As an INI settings file, and as one "@Variant(" payload of it.
    QStringList dropped;
    const QByteArray cleaned = WithoutUnreadableSettingsValues(bytes, dropped);
    if (cleaned.size() > bytes.size() || dropped.isEmpty() != (cleaned == bytes)) {
        std::fprintf(stderr, "the settings check changed what it did not drop\n");
        std::abort();
    }
    QStringList again;
    (void)WithoutUnreadableSettingsValues(cleaned, again);
    if (!again.isEmpty()) {
        std::fprintf(stderr, "the settings check left an unreadable value: %s\n", qUtf8Printable(again.first()));
        std::abort();
    }
    // As a settings file of the store's chain: checked (and rewritten
    // without its damaged values), then read by QSettings.
    {
        const QString& ini = Files().ini;
        QFile::remove(ini);
        QFile out(ini);
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) {
            out.close();
            CheckSettingsFile(ini, kMaxSettingsFileSize, true);
            try {
                const QSettings read(ini, QSettings::NativeFormat);
                for (const QString& key : read.allKeys())
                    (void)read.value(key);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "a settings file the check let through throws: %s\n", e.what());
                std::abort();
            }
            (void)ReadSettingsFiles({ini}, 0);
        }
    }
    if (IsReadableSettingsVariant(bytes)) {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        in >> value;
        if (in.status() != QDataStream::Ok || !value.isValid()) {
            std::fprintf(stderr, "a payload called readable does not read\n");
            std::abort();
        }
    }
    return 0;
}
