// The adjustment type table and what the base derives from it: which colour
// models a kind takes, the frame of every adjustment panel, and the channel
// names that adjustments store in their settings.

#include "document/adjust/Adjustment.h"
#include "document/effects/ChannelNames.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// Qt allows widgets only while a QApplication exists, and the panel tests build real ones.
// GoogleTest sets up global environments before the first test runs and owns the registered
// object, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_adjustmenttype_test"));

// A kind that keeps every base answer but its type.
class OfType : public Adjustment {
public:
    // Takes a plain int so that the table loop can pass its index; GetType casts it to the
    // enumeration.
    explicit OfType(int type) : type_(type) {}
    // Naming the base here matters: a hand-written copy constructor that left it out would
    // default-construct Adjustment, and Clone would lose the base's state.
    OfType(const OfType& o) : Adjustment(o), type_(o.type_) {}
    Scriptable* Clone() const override { return new OfType(*this); }
    void SetDefaults() override {}
    AdjustmentType GetType() const override { return AdjustmentType(type_); }
    // Empty on purpose, since the compatibility test asks about colour spaces and processes no
    // pixels.
    void Process(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const DataStorage::ChannelRegions&, int,
                 DataStorage::ProgressData*, PrecalcCache*) const override
    {
    }

private:
    int type_;
};

} // namespace

TEST(AdjustmentType, TableRowsAreIndexedByIdAndOnlyInvertHasNoParameters)
{
    for (int id = 0; id < AdjustmentTypeCount; ++id) {
        // Holds the table to enumeration order: a row inserted out of place shifts the ids after
        // it and fails here, before a lookup by type could fetch the wrong row.
        EXPECT_EQ(AdjustmentTypeTable[id].id, id);
        // The expected flag is computed, so another kind without parameters needs this condition
        // widened.
        EXPECT_EQ(AdjustmentTypeTable[id].hasParameters, id != AdjustmentType_Invert) << id;
    }
    EXPECT_STREQ(AdjustmentTypeTable[AdjustmentType_BlackAndWhite].name, "Black && White");
    // The key drops the spaces of the name but keeps both ampersands.
    EXPECT_STREQ(AdjustmentTypeTable[AdjustmentType_BlackAndWhite].hintKey, "Black&&White_HINT");
    EXPECT_STREQ(AdjustmentTypeTable[AdjustmentType_LUT3D].hintKey, "3DLUT_HINT");
    EXPECT_STREQ(AdjustmentTypeTable[AdjustmentType_Exposure].name, "Exposure");
}

// Every type against every colour-space id: unknown refuses all; Gray
// refuses the seven kinds that mix colours; the rest take everything.
TEST(AdjustmentType, BaseCompatibilityOverTypesAndColourSpaces)
{
    // Indexed by type id; the seven true entries are 3, 4, 5, 9, 10, 13 and 14. If the type count
    // grows, the missing initialisers silently become false, meaning that the new kind accepts
    // Gray.
    const bool refusesGray[AdjustmentTypeCount] = {false, false, false, true,  true,  true,  false, false,
                                                   false, true,  true,  false, false, true,  true,  false};
    for (int type = 0; type < AdjustmentTypeCount; ++type) {
        const OfType adj(type);
        for (int space = 0; space <= 5; ++space) {
            // Space 0 is the unknown one and 1 is Gray. Type 3 is thus expected to refuse 0 and 1
            // and take 2 to 5, while type 0 refuses 0 alone.
            const bool want = space != 0 && !(space == 1 && refusesGray[type]);
            EXPECT_EQ(adj.IsCompatible(space), want) << "type " << type << ", colour space " << space;
        }
    }
}

namespace {

// Builds a panel holding a one-label form, then has MakeAdjustmentPanel frame it. The label and
// box are raw pointers because the panel, as their Qt ancestor, deletes them.
struct Framed {
    QWidget panel;
    QLabel* label = nullptr;
    QGroupBox* box = nullptr;

    Framed(AdjustmentType type, const char* slot, bool modern)
    {
        // Passing the panel installs this as its layout, so the form is already in place when the
        // frame is made.
        auto* form = new QVBoxLayout(&panel);
        label = new QLabel(QStringLiteral("form"));
        form->addWidget(label);
        // EXPECT is needed here because the ASSERT macros return from the function, which does not
        // compile in a constructor.
        EXPECT_EQ(MakeAdjustmentPanel(&panel, type, slot, modern), &panel);
        // Stays null when no group box was made, so tests assert it before use.
        box = panel.findChild<QGroupBox*>();
    }
};

} // namespace

TEST(AdjustmentPanel, FrameHoldsTheFormUnderTheTitleInEitherLook)
{
    struct Case {
        bool modern;
        QMargins outer;
    };
    // QMargins lists left, top, right, bottom: the modern look has no left margin and 1 on the
    // right, the classic one has 4 on each side.
    for (const Case& c : {Case{true, QMargins(0, 4, 1, 4)}, Case{false, QMargins(4, 4, 4, 4)}}) {
        SCOPED_TRACE(c.modern ? "modern" : "classic");
        Framed f(AdjustmentType_Threshold, nullptr, c.modern);
        ASSERT_NE(f.box, nullptr);
        EXPECT_EQ(f.box->title(), QStringLiteral("Threshold"));
        ASSERT_NE(f.panel.layout(), nullptr);
        // One item means that the box has replaced the form in the panel's layout instead of being
        // added beside it.
        EXPECT_EQ(f.panel.layout()->count(), 1);
        EXPECT_EQ(f.panel.layout()->itemAt(0)->widget(), f.box);
        EXPECT_EQ(f.panel.layout()->contentsMargins(), c.outer);
        // The form moved into the box, its widget with it.
        EXPECT_EQ(f.label->parentWidget(), f.box);
        ASSERT_NE(f.box->layout(), nullptr);
        // indexOf gives -1 for a widget that is not a direct item, so 0 also shows that the label
        // was not buried in a nested layout.
        EXPECT_EQ(f.box->layout()->indexOf(f.label), 0);
        EXPECT_TRUE(f.box->findChildren<QPushButton*>().isEmpty()) << "no slot, no Defaults button";
    }
}

// Receives the button's signal through a slot named by string. That lookup needs the meta-object
// generated for Q_OBJECT, which the .moc include at the end of the file supplies.
class DefaultsTarget : public QWidget {
    Q_OBJECT
public:
    int restored = 0;
public slots:
    void OnRestoreDefaults() { ++restored; }
};

TEST(AdjustmentPanel, DefaultsButtonSitsLastAndCallsTheSlot)
{
    DefaultsTarget panel;
    auto* form = new QVBoxLayout(&panel);
    form->addWidget(new QLabel(QStringLiteral("form")));
    // SLOT turns the name into text that is resolved at run time, so a misspelt slot still
    // compiles and shows up only in the click count below.
    MakeAdjustmentPanel(&panel, AdjustmentType_Exposure, SLOT(OnRestoreDefaults()), true);
    auto* box = panel.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    const auto buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Defaults"));
    QLayout* boxLayout = box->layout();
    // The button sits in a row widget of its own, so the last item of the box must be a widget and
    // not a bare layout.
    QWidget* row = boxLayout->itemAt(boxLayout->count() - 1)->widget();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(buttons[0]->parentWidget(), row);
    EXPECT_EQ(row->layout()->contentsMargins(), QMargins(7, 6, 7, 0));
    EXPECT_EQ(row->layout()->itemAt(0)->alignment(), Qt::AlignLeft);
    // click() calls the slot directly, with no event loop. Two clicks must count exactly 2; a slot
    // connected twice would give 4.
    buttons[0]->click();
    buttons[0]->click();
    EXPECT_EQ(panel.restored, 2);
}

// The doubled ampersand is Qt's escape of one: the title then shows a
// single ampersand and takes no mnemonic, where a lone one would.
TEST(AdjustmentPanel, BlackAndWhiteTitleShowsOneAmpersand)
{
    Framed f(AdjustmentType_BlackAndWhite, nullptr, true);
    ASSERT_NE(f.box, nullptr);
    EXPECT_EQ(f.box->title(), QStringLiteral("Black && White"));
    // The parser skips a doubled ampersand, but after a single one it takes the next character,
    // here the space, as the shortcut.
    EXPECT_TRUE(QKeySequence::mnemonic(f.box->title()).isEmpty());
    EXPECT_FALSE(QKeySequence::mnemonic(QStringLiteral("Black & White")).isEmpty());
}

TEST(ChannelNames, EveryIdRoundTripsAndOthersAreWrong)
{
    // The position in the array is the channel id, 0 to 25.
    const char* want[] = {"(None)",      "Gray",        "Red",         "Green",       "Blue",        "Cyan",
                          "Magenta",     "Yellow",      "Black",       "L",           "A",           "B",
                          "Indexed",     "Alpha",       "Mask",        "Selection",   "Extra",       "VMask",
                          "(UserType0)", "(UserType1)", "(UserType2)", "(UserType3)", "(UserType4)", "(UserType5)",
                          "(UserType6)", "(UserType7)"};
    for (int id = 0; id <= 25; ++id) {
        EXPECT_STREQ(ChannelIdName(id), want[id]);
        // For id 0 this proves little, because unrecognised names also read as 0; the other ids
        // must really be recognised.
        EXPECT_EQ(ChannelIdFromName(ChannelIdName(id)), id) << want[id];
    }
    // 26 is the first id past the names, 31 the highest bit of a 32-bit channel set, and -1 checks
    // the lower end.
    for (int id : {26, 31, 100, -1})
        EXPECT_STREQ(ChannelIdName(id), "(wrong channel id)") << id;
    // An id out of range does not survive the round trip: 26 becomes this text and reads back as
    // 0.
    EXPECT_EQ(ChannelIdFromName("(wrong channel id)"), 0);
}

// Names are told apart by their first and third characters only, so
// near-misses land on the name they begin like.
TEST(ChannelNames, ReadingGoesByTheLeadingCharacters)
{
    struct Case {
        const char* name;
        int id;
    };
    // Matching is case-sensitive, so "red" gives 0. A lone "A" is 10 but "Ax" is 13, and "B" and
    // "Bx" differ likewise. User types need the full prefix and a digit up to 7 but no closing
    // bracket: "(UserType3" is 18 + 3 = 21.
    const Case cases[] = {
        {"", 0},           {nullptr, 0},       {"x", 0},          {"a", 0},         {"(UserType8)", 0},
        {"(UserType", 0},  {"(UserType3", 21}, {"(User3)", 0},    {"A", 10},        {"Ax", 13},
        {"B", 11},         {"Bx", 4},          {"Bla", 8},        {"Blu", 4},       {"Cy", 5},
        {"E", 16},         {"G", 3},           {"Gra", 1},        {"Gre", 3},       {"I", 12},
        {"Lightness", 9},  {"M", 14},          {"Mag", 6},        {"Mas", 14},      {"R", 2},
        {"S", 15},         {"V", 17},          {"Y", 7},          {"Z", 0},
        {"(", 0},          {"(UserTyp", 0},    {"(UserType8", 0}, {"(UserType0", 18}, {"Gr", 3},
        {"Bl", 4},         {"Ma", 14},         {"red", 0},        {"Re", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelIdFromName(c.name), c.id) << (c.name ? c.name : "(null)");
}

// A set is written as its names, lowest id first, joined by "|".
TEST(ChannelNames, ChannelSetIsWrittenAsNames)
{
    struct Case {
        std::uint32_t set;
        const char* text;
    };
    // Bit n stands for channel id n: 0x1C has bits 2, 3 and 4, hence Red, Green and Blue, and
    // 0x2001 has bits 0 and 13.
    const Case cases[] = {
        {0, ""},
        {0x2, "Gray"},
        {0x1C, "Red|Green|Blue"},
        {0x1E0, "Cyan|Magenta|Yellow|Black"},
        {0x1FFE, "Gray|Red|Green|Blue|Cyan|Magenta|Yellow|Black|L|A|B|Indexed"},
        {0x2001, "(None)|Alpha"},
        {0x2000000, "(UserType7)"},
        {0xFC000000, ""}, // no names above id 25
    };
    for (const Case& c : cases) {
        SettingsMap store;
        {
            // The nested groups form the path read below, and the inner block ends both of them
            // before the store is read.
            SettingsGroupRW root(&store, QStringLiteral("Root"));
            SettingsGroupRW group(root, QStringLiteral("BlendChannels"));
            WriteChannelSet(group, c.set);
        }
        const QVariant v = store.value(QStringLiteral("Root/BlendChannels/Set"));
        // The type check matters for the empty set: an invalid QVariant also converts to an empty
        // string, so the text alone could not tell a written empty value from a missing one.
        EXPECT_EQ(v.type(), QVariant::String) << c.set;
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.text)) << std::hex << c.set;
    }
}

#include "test_adjustmenttype.moc"
