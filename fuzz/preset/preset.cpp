// Fuzz target: the product's preset files (the colour-list presets a user
// loads, or any XML file picked by mistake).
//
// The input is read as a preset document. Whatever it holds, the reader must
// end, the three lists must stay paired (one name list and one value list per
// group, one value per name), and a set that was read must write and read
// back to the same names and value types. Packed byte arrays go through the
// LZW unpacker with the sizes the file claims; images through the image
// readers behind the side cap.

#include "filter/ui/PresetFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;

namespace {

void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qUtf8Printable(message));
        std::abort();
    }
}

// Pixmap values need a GUI application.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_preset";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(QuietHandler);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Set {
    QStringList groups;
    QList<QStringList> names;
    QList<QVariantList> values;
};

bool Read(const QByteArray& bytes, Set& s)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader;
    return PresetFile::Read(reader, &buffer, s.groups, s.names, s.values);
}

void CheckPaired(const Set& s)
{
    if (s.names.size() != s.groups.size() || s.values.size() != s.groups.size())
        Fail("group lists differ in length");
    for (int j = 0; j < s.groups.size(); ++j)
        if (s.names[j].size() != s.values[j].size())
            Fail("names and values differ in length");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureApplication();
    Set first;
    const bool ok = Read(QByteArray(reinterpret_cast<const char*>(data), int(size)), first);
    CheckPaired(first);
    if (!ok)
        return 0;

    QByteArray written;
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer;
        if (!PresetFile::Write(writer, &buffer, first.groups, first.names, first.values))
            Fail("writing to memory failed");
    }
    Set second;
    if (!Read(written, second))
        Fail("what was written does not read");
    CheckPaired(second);
    if (second.groups != first.groups || second.names != first.names)
        Fail("groups or names changed on the way back");
    for (int j = 0; j < first.groups.size(); ++j)
        for (int i = 0; i < first.values[j].size(); ++i) {
            const QVariant& a = first.values[j][i];
            const QVariant& b = second.values[j][i];
            // Sizes and integer points have no written form; everything
            // else keeps its type.
            const int t = a.userType();
            const bool dropped = t == QMetaType::QSize || t == QMetaType::QSizeF || t == QMetaType::QPoint;
            if (!dropped && a.isValid() != b.isValid())
                Fail("a value's validity changed on the way back");
            if (!dropped && a.isValid() && t != b.userType())
                Fail("a value's type changed on the way back");
            if ((t == QMetaType::Bool || t == QMetaType::Int || t == QMetaType::QString ||
                 t == QMetaType::QByteArray || t == QMetaType::QColor) &&
                a != b)
                Fail("a value changed on the way back");
        }
    return 0;
}
