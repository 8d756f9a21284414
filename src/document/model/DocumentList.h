#pragma once

// The list of document versions handed between the project loader, the
// start from the host image, the workspace and the history: named items are
// checkpoints ("$AUTO_SAVE$" marks the auto-save checkpoint), an unnamed
// last item is the document to work on.

#include "document/model/DocumentData.h"

#include <QString>

#include <vector>

namespace Ilvex::Document {

struct DocumentList {
    struct Item {
        DocumentData::ptr_t document;
        QString name;
    };
    std::vector<Item> items;
    int current = -1;               // -1: the last item
    DocumentData::ptr_t extra;      // one further document reference

    void clear()
    {
        items.clear();
        current = -1;
        extra.reset();
    }
};

} // namespace Ilvex::Document
