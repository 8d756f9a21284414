#pragma once

// A settings store kept in an XML file (root element "Ilvex"): the panels'
// preset files and the list of added colour profiles. The map is filled from
// the file when the store is made and written back by sync(), which the
// destructor calls.

#include "kernel/SettingsStores.h"

#include <QMetaType>

namespace Ilvex {

// A pair of four-character codes (type, value).
struct AdobeEnumerated {
    quint32 type = 0;
    quint32 value = 0;
    bool operator==(const AdobeEnumerated& o) const { return type == o.type && value == o.value; }
};

// A four-character unit code and a value.
struct AdobeUntF {
    quint32 unit = 0;
    double value = 0.0;
    bool operator==(const AdobeUntF& o) const { return unit == o.unit && value == o.value; }
};

class SettingsXML : public SettingsMap {
public:
    // With load true the file is read at once; a file that is about to be
    // written from scratch is opened with load false.
    SettingsXML(const QString& path, bool load);
    // Writes a changed map (sync) before it goes.
    ~SettingsXML() override;

    // Reads the file into the map. Entries read before a parse error stay.
    void load(const QString& path);
    // Writes the file when the map was changed. The file is replaced
    // atomically; after a failed write the map stays marked as modified so
    // that the next sync tries again.
    void sync() override;
    // 0 when the last load or sync succeeded, 1 when it failed.
    int status() const override;
    // Why the last sync failed (the safe save's or the system's reason
    // alone), empty after one that wrote or had nothing to write.
    const QString& syncError() const { return syncError_; }

    const QString& path() const { return path_; }

    // The text of this thread's last failed parse ("Error[code]: text (L: line,
    // C: column)"); emptied by a successful load.
    static QString lastError();

    // Value <-> text conversions of the file format.
    static QString valueToText(const QVariant& value);
    static QVariant textToValue(const QString& text);

private:
    int status_ = 0;
    QString path_;
    QString syncError_;
    // The failure last said: the same one again (the destructor's sync after
    // a failed explicit one) is not said twice.
    QString saidError_;
};

// Builds a four-character code from the first four characters of a text.
quint32 FourCharCode(const QString& text);
// The code's bytes, most significant first, up to the first zero byte.
QString FourCharText(quint32 code);

} // namespace Ilvex

Q_DECLARE_METATYPE(Ilvex::AdobeEnumerated)
Q_DECLARE_METATYPE(Ilvex::AdobeUntF)
