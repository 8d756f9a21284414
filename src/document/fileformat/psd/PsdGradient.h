#pragma once

// Gradients in PSD descriptors: the item "Grad" holding an object of class
// "Grdn" with the colour stops "Clrs" (objects "Clrt": colour "Clr ",
// location "Lctn") and the opacity stops "Trns" (objects "TrnS": "Opct" in
// "#Prc", "Lctn"). Locations lie on an integer scale, normally 0 to 4096
// ("Intr"); midpoints, the name, the form and the colour kind are not read.

#include "document/fileformat/metadata/MetadataTree.h"

namespace Ilvex::Document {
class GradientData;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat {

// Replaces the stops of gradient (its smoothness stays) by the gradient
// object at "Grad/Grdn" below owner, the class node of the object that
// holds the "Grad" item. Without such an object the gradient is left with
// no stops. Fewer than two colour stops give white at 0 and black at the
// end; fewer than two opacity stops give 100 % at both ends; each list gets
// stops at both ends copied from its outermost ones. The stops are merged
// by location, positions being location / scale, where the scale is the
// larger of the truncated "Intr" and every location read (4096 when that is
// not positive). Only the first GradientData::MaxLoadedPoints elements of
// each list are read. Nothing is reported.
void ReadPsdGradient(GradientData& gradient, const ContainerNodePtr& owner);

} // namespace Ilvex::Document::FileFormat
