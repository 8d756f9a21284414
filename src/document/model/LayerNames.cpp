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
    base = base.trimmed();
    const int blank = base.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    bool ok = false;
    const int number = base.mid(blank + 1).toInt(&ok, 10);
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

} // namespace Ilvex::Document
