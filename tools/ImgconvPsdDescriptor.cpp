/*
 * Prints a PSD descriptor or engine data blob from a file as an indented tree of names and values.
 * RunImgconvPsdDescriptor wraps the bytes in a buffer, lets PsdFileStruct parse them into a
 * container tree, and hands the top containers to Print, which formats through Name and Value. The
 * tree goes to stdout and errors to stderr.
 */
#include "ImgconvPsdDescriptor.h"
#include "ToolInput.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <string>

using namespace Ilvex::Document::FileFormat;

namespace {

// Printable bytes as they are, others as \xNN.
QString Name(const QByteArray& name)
{
    QString out;
    for (const char c : name) {
        // Unsigned, so that bytes from 0x80 up compare and print as 80 to ff. The backslash and
        // the quote are escaped too, which keeps an escape apart from the same characters in a
        // name; a newline becomes \x0a.
        const auto b = std::uint8_t(c);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"')
            out += QChar(b);
        else
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QChar('0'));
    }
    return out;
}

QString Value(const QVariant& v)
{
    // The notation shows the type: text in double quotes, bytes in single quotes, unsigned numbers
    // with a trailing u, so 5 and 5u differ.
    switch (v.userType()) {
    case QMetaType::QString: {
        QString s = v.toString();
        // The backslash goes first; later it would double the ones the other replacements add.
        s.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
        return '"' + s + '"';
    }
    case QMetaType::Double:
        // Seventeen digits restore the exact double: 0.1 prints as 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return '\'' + Name(v.toByteArray()) + '\'';
    case QMetaType::UInt:
        return QString::number(v.toUInt()) + 'u';
    default:
        return v.toString();
    }
}

void Print(const ContainerNodePtr& node, int depth)
{
    const QString indent(depth * 2, ' ');
    std::printf("%s[%s]\n", qPrintable(indent), qPrintable(Name(node->name)));
    for (const DataNodePtr& d : node->data) {
        QStringList values;
        for (const QVariant& v : d->values)
            values << Value(v);
        std::printf("%s  %s = %s\n", qPrintable(indent), qPrintable(Name(d->name)), qPrintable(values.join(", ")));
    }
    for (const ContainerNodePtr& c : node->containers)
        Print(c, depth + 1);
}

} // namespace

std::optional<int> RunImgconvPsdDescriptor(int argc, char** argv)
{
    QStringList files;
    bool wanted = false, engine = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--psd-descriptor"))
            wanted = true;
        else if (arg == QLatin1String("--engine-data"))
            engine = true;
        else
            files << arg;
    }
    if (!wanted)
        return std::nullopt;
    if (files.size() != 1 || files[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: imgconv --psd-descriptor BLOB [--engine-data]\n");
        return 2;
    }
    QFile file(files[0]);
    if (QString error; !openToolInput(file, error)) {
        std::fprintf(stderr, "imgconv: %s\n", qPrintable(error));
        return 1;
    }
    QByteArray bytes = file.readAll();
    if (engine) {
        // The text as the data of a "tdta" item.
        QByteArray item(4, '\0');
        const auto n = std::uint32_t(bytes.size());
        // Puts the length in front, high byte first: 258 gives 00 00 01 02.
        for (int i = 0; i < 4; ++i)
            item[i] = char(n >> (24 - 8 * i));
        bytes.prepend(item);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct stream(&buffer, 1);
    ContainerNodePtr root = MakeContainerNode();
    try {
        if (engine) {
            stream.ParseEngineData("EngineData", root);
            if (root->containers.empty()) {
                std::fprintf(stderr, "imgconv: no engine data\n");
                return 1;
            }
        } else {
            // Skips a leading four-byte 16 if present. The explicit size is needed because the
            // literal starts with zero bytes.
            if (bytes.size() >= 4 && bytes.left(4) == QByteArray("\0\0\0\x10", 4))
                stream.Seek(4);
            stream.ParseDescriptor(root, bytes.size());
        }
    } catch (...) {
        // What was parsed before the failure is still printed, then the error.
        for (const ContainerNodePtr& c : root->containers)
            Print(c, 0);
        std::fprintf(stderr, "imgconv: %s\n", qPrintable(CaughtExceptionText()));
        return 1;
    }
    for (const ContainerNodePtr& c : root->containers)
        Print(c, 0);
    if (!engine && stream.Pos() != bytes.size())
        std::printf("(%lld bytes after the descriptor)\n", static_cast<long long>(bytes.size() - stream.Pos()));
    return 0;
}
