/*
 * Translates channel ids to fixed names and back, and writes a set of channels as text. One table
 * indexed by id serves both the name lookup and the set writer, so its order must follow the id
 * values. The reverse lookup does not search the table but decides by a few characters, so a
 * renamed or added channel needs a change there as well.
 */
#include "document/effects/ChannelNames.h"

#include "kernel/Settings.h"

#include <QString>

#include <cstring>

namespace Ilvex::Document {

namespace {

constexpr const char* Names[] = {
    "(None)",      "Gray",        "Red",         "Green",       "Blue",        "Cyan",        "Magenta",
    "Yellow",      "Black",       "L",           "A",           "B",           "Indexed",     "Alpha",
    "Mask",        "Selection",   "Extra",       "VMask",       "(UserType0)", "(UserType1)", "(UserType2)",
    "(UserType3)", "(UserType4)", "(UserType5)", "(UserType6)", "(UserType7)",
};
// Catches a missing or surplus entry, but not two entries in the wrong order.
static_assert(sizeof(Names) / sizeof(Names[0]) == ChannelId_UserLast + 1);

} // namespace

const char* ChannelIdName(int id)
{
    // The unsigned cast turns a negative id into a large number, so one test covers both ends.
    if (unsigned(id) > unsigned(ChannelId_UserLast))
        return "(wrong channel id)";
    return Names[id];
}

ChannelId ChannelIdFromName(const char* name)
{
    if (!name || !name[0])
        return ChannelId_None;
    // The third character decides between names that share the first one
    // ("Black"/"Blue", "Gray"/"Green", "Magenta"/"Mask"); it is read only
    // when the second one is there.
    const char third = name[1] ? name[2] : '\0';
    switch (name[0]) {
    case '(': {
        static constexpr char user[] = "(UserType";
        constexpr size_t n = sizeof(user) - 1;
        // Only the digit after the prefix counts: "(UserType3)" gives ChannelId_User0 + 3, while
        // "(None)" fails the comparison.
        if (std::strncmp(name, user, n) == 0 && name[n] >= '0' && name[n] <= '7')
            return ChannelId(ChannelId_User0 + (name[n] - '0'));
        return ChannelId_None;
    }
    case 'A': return name[1] ? ChannelId_Alpha : ChannelId_A;
    case 'B':
        if (!name[1])
            return ChannelId_B;
        return third == 'a' ? ChannelId_Black : ChannelId_Blue;
    case 'C': return ChannelId_Cyan;
    case 'E': return ChannelId_Extra;
    case 'G': return third == 'a' ? ChannelId_Gray : ChannelId_Green;
    case 'I': return ChannelId_Indexed;
    case 'L': return ChannelId_L;
    case 'M': return third == 'g' ? ChannelId_Magenta : ChannelId_Mask;
    case 'R': return ChannelId_Red;
    case 'S': return ChannelId_Selection;
    case 'V': return ChannelId_VMask;
    case 'Y': return ChannelId_Yellow;
    default: return ChannelId_None;
    }
}

void WriteChannelSet(SettingsGroupRW& group, std::uint32_t channels)
{
    QString text;
    for (int id = 0; id <= ChannelId_UserLast; ++id) {
        // Bit n stands for id n: a value of 28 has bits 2, 3 and 4 set and gives "Red|Green|Blue".
        // With no bits set, an empty string is written.
        if (!(channels & (std::uint32_t(1) << id)))
            continue;
        if (text.isEmpty())
            text = QString::fromLatin1(Names[id]);
        else
            text += QStringLiteral("|%1").arg(QString::fromLatin1(Names[id]));
    }
    group.setValue(QStringLiteral("Set"), text);
}

} // namespace Ilvex::Document
