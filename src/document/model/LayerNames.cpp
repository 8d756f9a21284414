/*
 * Derives names for new and duplicated layers by reading the numbers already present in the layer
 * tree's names. Each public query starts a fresh walk from the document's root, so nothing is
 * cached between calls and a document without a root counts as empty. New names take the largest
 * trailing number of their kind plus one, while duplicates take the largest copy number found for
 * the same base text.
 */
#include "document/model/LayerNames.h"

#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"

#include <QCoreApplication>

namespace Ilvex::Document {

LayerNameCounter::LayerNameCounter()
    : copySuffix(QLatin1Char(' ') + QCoreApplication::translate("Document", "copy")),
      suffixLength(copySuffix.size())
{
}

void LayerNameCounter::CountName(const QString& name)
{
    QString base = name;
    const int suffixAt = base.lastIndexOf(copySuffix, -1, Qt::CaseSensitive);
    if (suffixAt >= 0)
        base.truncate(suffixAt);
    // Trimming keeps a blank left before the suffix from being taken as the separator; "Layer 12
    // copy 3" is cut to "Layer 12" and counts as 12.
    base = base.trimmed();
    const int blank = base.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    bool ok = false;
    const int number = base.mid(blank + 1).toInt(&ok, 10);
    // Text that is no number or does not fit an int leaves ok false, and since largest starts at 0
    // negative numbers never count.
    if (ok && number > largest)
        largest = number;
}

FindMaxLayerNameId::FindMaxLayerNameId(LayerNameCounter& c, int k) : LayerVisitor(true, true), counter(c), kind(k) {}

void FindMaxLayerNameId::VisitLayer(Layer* layer)
{
    const bool isGroup = layer->GetLayerType() == Layer::Type_Group;
    if (isGroup == (kind == LayerNameKind_Group))
        counter.CountName(layer->name);
}

int MaxLayerNameId(const DocumentData& doc, int kind)
{
    LayerNameCounter counter;
    if (doc.root) {
        FindMaxLayerNameId walk(counter, kind);
        doc.root->Accept(walk);
    }
    return counter.largest;
}

QString NewLayerName(const DocumentData& doc, int kind)
{
    // In 64 bits: a layer already named with the largest 32-bit number must
    // not wrap the next one around to a negative number.
    const qint64 next = qint64(MaxLayerNameId(doc, kind)) + 1;
    if (kind == LayerNameKind_Group)
        return QCoreApplication::translate("Document", "Group %1").arg(next);
    return QCoreApplication::translate("Document", "Layer %1").arg(next);
}

int CopyNumberOf(const QString& name, const QString& base, const LayerNameCounter& counter)
{
    const int at = name.lastIndexOf(counter.copySuffix, -1, Qt::CaseSensitive);
    if (at < 0)
        return -1;
    const int p = at + counter.suffixLength;
    // base includes the suffix: for "Sky copy 3" p is 8, and the first 8 characters must equal
    // "Sky copy".
    if (!base.isEmpty() && name.left(p) != base)
        return -1;
    if (p >= name.size())
        return 1;
    if (!name.at(p).isSpace())
        return -1;
    bool ok = false;
    const int number = name.mid(p + 1).toInt(&ok, 10);
    return ok ? number : 1;
}

namespace {

// Offers the copy number of every layer's name, groups included.
class FindNextDuplicateName : public LayerVisitor {
public:
    FindNextDuplicateName(const QString& b, const LayerNameCounter& c, int start)
        : LayerVisitor(true, true), number(start), base(b), counter(c)
    {
    }
    void VisitGroup(LayerGroup* group) override { offer(group); }
    void VisitLayer(Layer* layer) override { offer(layer); }

    int number;

private:
    void offer(const Layer* layer)
    {
        // The root group has no name of its own.
        if (layer->id == 0)
            return;
        const int c = CopyNumberOf(layer->name, base, counter);
        if (c > number)
            number = c;
    }
    // Held by reference, so the caller's string and counter must outlive the walk.
    const QString& base;
    const LayerNameCounter& counter;
};

class FnMaxLayerId : public LayerVisitor {
public:
    FnMaxLayerId() : LayerVisitor(true, true) {}
    void VisitGroup(LayerGroup* group) override { offer(group); }
    void VisitLayer(Layer* layer) override { offer(layer); }
    std::uint32_t largest = 0;

private:
    void offer(const Layer* layer)
    {
        // A negative id compares as a huge value: -1 beats every other id and comes back from
        // MaxLayerId as -1.
        if (std::uint32_t(layer->id) > largest)
            largest = std::uint32_t(layer->id);
    }
};

} // namespace

QString DuplicateLayerName(const DocumentData& doc, const QString& name)
{
    const LayerNameCounter counter;
    int c = CopyNumberOf(name, QString(), counter);
    QString base;
    if (c < 0) {
        c = 0;
        base = name + counter.copySuffix;
    } else {
        base = name.left(name.lastIndexOf(counter.copySuffix, -1, Qt::CaseSensitive) + counter.suffixLength);
    }
    if (doc.root) {
        // Starting from the name's own copy number keeps the result above it even when no layer in
        // the tree matches.
        FindNextDuplicateName walk(base, counter, c);
        doc.root->Accept(walk);
        c = walk.number;
    }
    // Still 0 means no numbered or bare copy was found, so "Sky" gives "Sky copy"; an existing
    // bare "Sky copy" counts as 1 and leads to "Sky copy 2".
    if (c < 1)
        return base;
    return QStringLiteral("%1 %2").arg(base).arg(qint64(c) + 1);
}

int MaxLayerId(const DocumentData& doc)
{
    FnMaxLayerId walk;
    if (doc.root)
        doc.root->Accept(walk);
    return int(walk.largest);
}

} // namespace Ilvex::Document
