// The PNG save request is the one that works without an application
// object (the OpenDocument writer builds it for its image members): it keeps
// its built-in defaults and writes nothing.

#include "document/fileformat/options/SimpleSaveOptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace Ilvex::Document::FileFormat;

TEST(PngOptionsWithoutApplication, BuiltInDefaults)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    FileSaveOptionsPNG png(nullptr, 2, -2, 0x1C, 0, QString(), false);
    EXPECT_EQ(png.compressionLevel, 6);
    EXPECT_FALSE(png.interlaced);
    EXPECT_TRUE(png.writeResolution);
    EXPECT_EQ(png.bitDepth, 16);
    EXPECT_EQ(png.usedFeatures, 0xCu);
    EXPECT_EQ(png.groupName, "FileOptions");
}
