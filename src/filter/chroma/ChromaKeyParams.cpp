#include "filter/chroma/ChromaKeyParams.h"

namespace Ilvex::ns_ChromaKey {

bool ChromaKeyParams::operator==(const ChromaKeyParams& o) const
{
    return ChromaKey0 == o.ChromaKey0 && ChromaKey1 == o.ChromaKey1 && ChromaKey2 == o.ChromaKey2 &&
           Threshold == o.Threshold && Transition == o.Transition && Decontame == o.Decontame &&
           Desaturate == o.Desaturate && BlurRadius == o.BlurRadius && SmartBlur == o.SmartBlur &&
           UseLumen == o.UseLumen;
}

bool ChromaKeyParams::correctsColors() const
{
    return Decontame > 0 || Desaturate > 0;
}

bool ChromaKeyParams::alphaUnchangedFrom(const ChromaKeyParams& other) const
{
    ChromaKeyParams q = other;
    q.Decontame = Decontame;
    q.Desaturate = Desaturate;
    return *this == q;
}

bool isEmptyKeySet(const QColor& key0, const QColor& key1, const QColor& key2)
{
    const QColor unset(Qt::transparent);
    return key0 == unset && key1 == unset && key2 == unset;
}

} // namespace Ilvex::ns_ChromaKey
