#pragma once

// Web addresses of the maker and of this product's page.

#include <QString>

namespace Ilvex {

// The maker's web site, without a trailing slash ("https://" followed by the
// organisation domain).
QString MakerSiteAddress();

// The language code of the web pages: the application's interface language
// while an IlvexApplication exists, else "en".
QString WebLanguage();

// The product's page on the maker's site:
// <site>/<language>/<slug>/index.php?utm_source=btn, where the slug is the
// product name in lower case with blanks turned into '-' and a trailing "-ai"
// removed.
QString MakeProductPageUrl();

// The slug of a product name as the product page and the tutorial use it.
QString ProductSlug(const QString& productName);

} // namespace Ilvex
