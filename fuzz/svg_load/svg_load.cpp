// Fuzz target: the SVG format's check and layered load on a file in memory
// (offscreen). A load either fails with an error text or gives exactly one
// document of a size within the image limit whose layers all have names,
// combiners and, for shape layers, shape data.

#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/shapes/ShapesLayer.h"

#include "../FuzzQuiet.h"

#include "cmm/registry/ProfileRegistry.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Ends the process through abort, which the fuzzer reports as a crash of the current input. As it
// never returns, the checks below need no return after it.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// QGuiApplication keeps references to argc and argv, so both are members of an object that lives
// until the process ends. Their initialisers run before the constructor body, so they are ready
// when it creates the application.
struct Setup {
    Setup()
    {
        // Qt picks the platform while the application is created, so the variable must be set
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        app = new QGuiApplication(argc, argv);
        DataStorage::cManagerCMM_Profile::Instance();
    }
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QGuiApplication* app = nullptr;
};

// Walks the loaded tree. A shape layer passes its own test and then the general one in VisitLayer,
// which groups below the root go to directly.
class Check : public LayerVisitor {
public:
    explicit Check(const Layer* root) : root_(root) {}
    void VisitGroup(LayerGroup* group) override
    {
        // The root is the container of the tree and need not have a combiner or an id above 0.
        if (group != root_)
            VisitLayer(group);
    }
    void VisitShapesLayer(Layer* layer) override
    {
        if (!static_cast<ShapesLayer*>(layer)->data)
            Fail("shape layer without data");
        VisitLayer(layer);
    }
    void VisitLayer(Layer* layer) override
    {
        if (!layer->combiner || layer->id <= 0)
            Fail("layer without combiner or id");
    }

private:
    const Layer* root_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    FileFormatSVG format;
    // A refusal is a normal result for random bytes, but it must leave a text.
    if (!format.CheckFile(&buffer)) {
        if (format.ErrorText().isEmpty())
            Fail("check failed without a text");
        return 0;
    }
    // LoadData gets the buffer closed, the state in which CheckFile got it.
    buffer.close();
    DocumentList documents;
    if (!format.LoadData(&buffer, documents, nullptr)) {
        if (format.ErrorText().isEmpty() || !documents.items.empty())
            Fail("failed load without a text, or with a document");
        return 0;
    }
    if (documents.items.size() != 1 || !documents.items[0].document)
        Fail("not one document");
    const DocumentData& document = *documents.items[0].document;
    if (!IsImageSizeAllowed(document.size.width, document.size.height) || document.size.width < 1 ||
        document.size.height < 1)
        Fail("document size beyond the limit");
    Check check(document.root.get());
    if (document.root)
        document.root->Accept(check);
    return 0;
}
