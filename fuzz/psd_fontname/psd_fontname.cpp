// Fuzz target: the font look-up by PostScript name. The input is the name
// (UTF-8, at most 64 bytes); the font found is named back, and the name of
// a font built from the input's first bytes as weight and slant is asked.

#include "../FuzzQuiet.h"
#include "document/fileformat/psd/PsdFonts.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdint>

using namespace Ilvex::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    static int argc = 1;
    static char name[] = "fuzz_psd_fontname";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    if (size > 64)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QFont font = FontFromPostScriptName(text);
    QString back;
    int flags = -1;
    FontToPostScriptName(font, back, &flags);
    if (size >= 2) {
        QFont asked(text.mid(2), 12, data[0] % 100);
        asked.setStyle(QFont::Style(data[1] % 3));
        asked.setStyleName(text.left(3));
        FontToPostScriptName(asked, back, &flags);
        postScriptNameOf(text, text.mid(1));
    }
    return 0;
}
