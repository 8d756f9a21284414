/*
 * Keeps the one registered maker in a function-local static, so registering during another file's
 * static initialisation works, and wraps the maker's raw result in an owning pointer.
 */
#include "document/lut/editor/LutEditorBase.h"

#include <utility>

namespace Ilvex::Document {

namespace {

LutEditorMaker& maker()
{
    static LutEditorMaker instance;
    return instance;
}

} // namespace

LutEditorBase::~LutEditorBase() = default;

void SetLutEditorMaker(LutEditorMaker m)
{
    maker() = std::move(m);
}

std::unique_ptr<LutEditorBase> CreateLutEditor(bool isNew, QWidget* parent)
{
    if (!maker())
        return nullptr;
    return std::unique_ptr<LutEditorBase>(maker()(isNew, parent));
}

} // namespace Ilvex::Document
