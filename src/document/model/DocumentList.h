#pragma once

// The list of document versions handed between the project loader, the
// start from the host image, the workspace and the history: named items are
// checkpoints ("$AUTO_SAVE$" marks the auto-save checkpoint), an unnamed
// last item is the document to work on. Loading a file produces one and
// saving reads one: formats that store several documents in a file also keep
// the metadata of the whole file beside the items.

#include "document/layers/MetaData.h"
#include "document/model/DocumentData.h"

#include <QString>

#include <memory>
#include <utility>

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
    MetaData::ptr_t metadata;       // of the whole file; null in a new list

    // The item at current, the last one when current is negative; null when
    // there is no such item.
    const Item* currentItem() const
    {
        if (current < 0)
            return items.empty() ? nullptr : &items.back();
        return size_t(current) < items.size() ? &items[size_t(current)] : nullptr;
    }

    void clear()
    {
        items.clear();
        current = -1;
        extra.reset();
        metadata.reset();
    }
};

// Named document versions handed to a new document window: the versions
// with their names, the one to show (-1: none) and an optional object the
// receiver keeps alive with them.
struct snapshots_t {
    std::vector<std::pair<DocumentData::ptr_t, QString>> items;
    int index = -1;
    std::shared_ptr<void> shared;
};

} // namespace Ilvex::Document
