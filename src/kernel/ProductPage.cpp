/*
 * Builds the product page's address from the constants in ProductInfo.h and the running
 * application's language, falling back to "en" without an application or a language.
 */
#include "kernel/ProductPage.h"

#include "kernel/IlvexApplication.h"
#include "kernel/ProductInfo.h"

namespace Ilvex {

QString MakerSiteAddress()
{
    return QStringLiteral("https://") + GetOrganizationDomain();
}

QString WebLanguage()
{
    if (IlvexApplication* app = IlvexApplication::instance()) {
        const QString language = app->language();
        if (!language.isEmpty())
            return language;
    }
    return QStringLiteral("en");
}

QString ProductSlug(const QString& productName)
{
    QString slug = productName.toLower();
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    return slug;
}

QString MakeProductPageUrl()
{
    QString slug = ProductSlug(GetProductName());
    // The slug is already lower case, so a name ending in "-AI" matches too.
    if (slug.endsWith(QLatin1String("-ai"), Qt::CaseSensitive))
        slug.chop(3);
    QString address = MakerSiteAddress() + QStringLiteral("/en/%1/index.php").arg(slug);
    // The "en" in the pattern is a placeholder: with language "de", "/en/velistrom/index.php"
    // becomes "/de/velistrom/index.php".
    address.replace(QLatin1String("/en/"), QLatin1Char('/') + WebLanguage() + QLatin1Char('/'), Qt::CaseSensitive);
    if (!address.contains(QLatin1Char('?')))
        address += QLatin1String("?utm_source=btn");
    return address;
}

} // namespace Ilvex
