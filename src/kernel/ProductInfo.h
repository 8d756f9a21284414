#pragma once

// The fixed names and versions of this product. Header-only on purpose: any
// library (the widget styles need the product id) reads them with an include
// and no link dependency. Nothing computes or changes them at run time.

#include <QString>

namespace Ilvex {

inline constexpr char kProductName[] = "Velistrom";
inline constexpr char kProductVersion[] = "14.0";
inline constexpr char kBuildVersion[] = "14.0.2872.28960";
// Appended directly to the build version; the blank belongs to the suffix.
inline constexpr char kVersionSuffix[] = " zbq";
// Selects the default widget style.
inline constexpr int kProductId = 12;
// The kind of application the widget library runs in; the quit question
// words its buttons for saving only under kind 2.
inline constexpr int kApplicationKind = 1;
inline constexpr char kOrganizationName[] = "ILVEX";
// The filter keeps its settings in the store of the host product.
inline constexpr char kHostProductName[] = "Lumenweaver";
// During a run the settings root is this prefix followed by the product name.
inline constexpr char kSettingsRootPrefix[] = "Filters/ZBQ/";
// Web domain handed to Qt as the organisation domain. A reserved placeholder
// until the maker's real domain is settled.
inline constexpr char kOrganizationDomain[] = "ilvex.example";

constexpr int GetProductId()
{
    return kProductId;
}

inline QString GetProductName()
{
    return QString::fromLatin1(kProductName);
}

constexpr int GetApplicationKind()
{
    return kApplicationKind;
}

inline QString GetProductVersion()
{
    return QString::fromLatin1(kProductVersion);
}

// The build version followed by " zbq"; heads the program log.
inline QString GetVersionText()
{
    return QString::fromLatin1(kBuildVersion) + QLatin1String(kVersionSuffix);
}

inline QString GetOrganizationName()
{
    return QString::fromLatin1(kOrganizationName);
}

inline QString GetOrganizationDomain()
{
    return QString::fromLatin1(kOrganizationDomain);
}

inline QString GetHostProductName()
{
    return QString::fromLatin1(kHostProductName);
}

inline QString GetSettingsRootPrefix()
{
    return QString::fromLatin1(kSettingsRootPrefix);
}

} // namespace Ilvex
