// A file's composite is made by a scene graph that renders once, at full
// size, and keeps no copies of its layers' pixels: it must give exactly
// the picture a scene graph that keeps them (as a view's does) gives, for
// drawings of every kind of layer nesting the reader makes.

#include "document/fileformat/framework/InputImage.h"
#include "document/model/DocumentData.h"
#include "document/scene/SceneGraph.h"

#include "support/TestSandbox.h"

#include "../CombineTestSupport.h"
#include "../SceneGraphTestSupport.h"
#include "SvgSaveSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QThread>

#include <cstdio>
#include <random>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-svgcomposite-test", .untranslated = true});

auto* const environment = static_cast<SvgTestSupport::AppEnvironment*>(::testing::AddGlobalTestEnvironment(
    new SvgTestSupport::AppEnvironment("SvgCompositeTest", "doc_svgcomposite_test")));

// Many small shapes anywhere on a canvas whose sides are no multiple of the
// tile size: whole-pixel and fractional strokes (a fractional one makes a
// group of fill and outline), shapes half off the canvas, overlaps.
QByteArray Shapes(int count, const char* wrapOpen, const char* wrapClose)
{
    std::mt19937 random{unsigned(count)};
    std::uniform_real_distribution<double> x(-30, 330), y(-30, 250), size(2, 70), width(0.3, 4);
    std::uniform_int_distribution<int> colour(0, 0xffffff), whole(0, 1);
    QByteArray text = "<svg xmlns='http://www.w3.org/2000/svg' width='317' height='229'>";
    char buffer[400];
    for (int i = 0; i < count; ++i) {
        const double left = x(random), top = y(random), w = size(random), h = size(random);
        const double stroke = whole(random) ? double(1 + i % 3) : width(random);
        std::snprintf(buffer, sizeof buffer,
                      "%s<path d='M%.2f %.2f l%.2f %.2f l%.2f %.2f z' fill='#%06x' stroke='#%06x' "
                      "stroke-width='%.2f'/>%s",
                      wrapOpen, left, top, w, h / 3, -w / 2, h, colour(random), colour(random), stroke, wrapClose);
        text += buffer;
    }
    text += "</svg>";
    return text;
}

struct Case {
    const char* name;
    QByteArray svg;
};

class SinglePassComposite : public ::testing::TestWithParam<int> {};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"flat", Shapes(120, "", "")},
        {"each in a group", Shapes(80, "<g>", "</g>")},
        {"each in a group with opacity", Shapes(80, "<g opacity='0.6'>", "</g>")},
        {"nested groups with opacity", Shapes(60, "<g opacity='0.8'><g opacity='0.7'>", "</g></g>")},
        {"translucent shapes", Shapes(80, "<g><g style='opacity:.5'>", "</g></g>")},
        {"a picture and text among shapes",
         "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='130'>"
         "<rect x='3.5' y='7.25' width='150' height='90' fill='#3a6' stroke='#123' stroke-width='2.5'/>"
         "<g opacity='0.5'><circle cx='100' cy='60' r='40' fill='#a36'/>"
         "<text x='20' y='60' font-size='20' fill='#024'>Tiles</text></g>"
         "<rect x='64' y='64' width='64' height='64' fill='#fc0' opacity='0.75'/></svg>"},
    };
    return cases;
}

TEST_P(SinglePassComposite, GivesThePictureOfAGraphThatKeepsItsCopies)
{
    const Case& c = Cases()[std::size_t(GetParam())];
    std::string error;
    const DocumentData::ptr_t document = SvgTestSupport::Load(c.svg, &error);
    ASSERT_TRUE(document) << c.name << ": " << error;

    DataStorage::PixelPlane once;
    QString why;
    ASSERT_TRUE(FileFormat::DocumentComposite(document, once, &why)) << c.name << ": " << why.toStdString();

    Ilvex::Document::Detail::cSceneGraph kept(QThread::NormalPriority, false);
    kept.SyncDocument(document, 0, {}, 1);
    kept.Validate(2);
    ASSERT_TRUE(kept.IsValidated());
    const DataStorage::PixelPlane view = CombineTest::snapshot(SceneTest::shownPlane(kept.GetCompositePyramid()));
    kept.StopThread();

    EXPECT_TRUE(CombineTest::samePlanes(once, view)) << c.name;
    // The drawing is not empty: the comparison compares something.
    std::uint8_t value = 0;
    EXPECT_FALSE(once.channel(ChannelId_Alpha)->isUniform(&value)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, SinglePassComposite, ::testing::Range(0, 6));

} // namespace
