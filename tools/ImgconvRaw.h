#pragma once

// imgconv's camera RAW input: the RAW format joins the registry when IN
// carries one of its 29 extensions (load only; saving to them finds no
// format). Loading, --thumbnail (the embedded preview) and --info (LibRaw's
// image info, then every metadata section with the "FILTER_Raw"
// development parameters) then go through the registry as for any format.

#include <QString>

// Whether IN's suffix is one of the RAW format's extensions (any case).
bool ImgconvRawInput(const QString& path);
