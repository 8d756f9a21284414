#pragma once

// A reading context over bytes in memory, for the SVG reader's tests.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>
#include <string>

namespace SvgTestSupport {

struct InMemory {
    explicit InMemory(const QByteArray& bytes = {}) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        context = std::make_unique<Ilvex::Document::FileFormat::SvgFileStruct>(&buffer);
    }
    InMemory(const InMemory&) = delete;
    InMemory& operator=(const InMemory&) = delete;

    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<Ilvex::Document::FileFormat::SvgFileStruct> context;
};

// The file parsed and its root element walked into node records.
struct Walk : InMemory {
    explicit Walk(const QByteArray& bytes) : InMemory(bytes) {}

    // The root record; error holds the text when the load failed.
    std::shared_ptr<Ilvex::Document::FileFormat::SvgNodeData> Run()
    {
        try {
            xml = Ilvex::Document::FileFormat::ParseXmlDocument(*context);
            return Ilvex::Document::FileFormat::ParseElement(*context, xml->GetChild("svg"), nullptr);
        } catch (const Ilvex::Document::FileFormat::FileFormatError& e) {
            error = e.Message().toStdString();
            return {};
        }
    }

    std::shared_ptr<Ilvex::Document::FileFormat::XmlData> xml;
    std::string error;
};

} // namespace SvgTestSupport
