#pragma once

// A reading context over bytes in memory, for the SVG reader's tests.

#include "document/fileformat/svg/SvgFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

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

} // namespace SvgTestSupport
