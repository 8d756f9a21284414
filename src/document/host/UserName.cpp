#include "document/host/UserName.h"

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Ilvex::Document {

QString GetUserFullName()
{
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? size_t(hint) : size_t(1024));
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_gecos)
            return QString();
        break;
    }
    // The comment field is handed on whole: office and phone numbers after
    // commas are the account holder's own entry too.
    return QString::fromUtf8(found->pw_gecos);
}

} // namespace Ilvex::Document
