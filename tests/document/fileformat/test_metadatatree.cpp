// The metadata tree: look-ups that never attach anything, unique sibling
// names, path look-up, and the two conversions into and out of the
// document's MetaData, with random trees both ways.

#include "document/fileformat/metadata/MetadataTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// The names come in stored order, so comparing the result with a literal vector checks which
// children there are and also their order.
std::vector<QByteArray> ContainerNames(const ContainerNodePtr& node)
{
    std::vector<QByteArray> out;
    for (const auto& c : node->containers)
        out.push_back(c->name);
    return out;
}

} // namespace

TEST(MetadataTree, NodesValuesAndAttributes)
{
    DataNodePtr d = MakeDataNode("Make", QStringLiteral("Cam"));
    EXPECT_EQ(d->name, "Make");
    ASSERT_EQ(d->values.size(), 1u);
    EXPECT_FALSE(d->IsEmpty());
    // The new value goes behind "Cam" at index 1, so 2 is the first index past the end. A look-up
    // outside the range, negative ones included, gives an invalid QVariant and does not grow the
    // list.
    AddDataNodeValue(d, 2);
    EXPECT_EQ(GetDataNodeValue(d, 1), QVariant(2));
    for (int outside : {-1, 2, 100})
        EXPECT_FALSE(GetDataNodeValue(d, outside).isValid()) << outside;
    // Setting differs from adding: both earlier values go and 9 is left alone at index 0.
    SetDataNodeValue(d, 9);
    ASSERT_EQ(d->values.size(), 1u);
    EXPECT_EQ(GetDataNodeValue(d, 0), QVariant(9));

    EXPECT_FALSE(GetDataNodeAttribute(d, "Type").isValid());
    // Setting a key a second time overwrites it, so one attribute with the value 4 remains.
    SetDataNodeAttribute(d, "Type", 3);
    SetDataNodeAttribute(d, "Type", 4);
    EXPECT_EQ(GetDataNodeAttribute(d, "Type"), QVariant(4));
    EXPECT_EQ(d->attributes.size(), 1);

    ContainerNodePtr c = MakeContainerNode();
    EXPECT_TRUE(c->name.isEmpty());
    EXPECT_TRUE(c->IsEmpty());
    // One attribute is enough to make a container count as filled, even with no name and no
    // children.
    SetContainerNodeAttribute(c, "Offset", 8);
    EXPECT_FALSE(c->IsEmpty());
    EXPECT_EQ(GetContainerNodeAttribute(c, "Offset"), QVariant(8));
    EXPECT_FALSE(GetContainerNodeAttribute(c, "offset").isValid()); // keys are case-sensitive
    EXPECT_EQ(MakeNamedContainerNode("EXIF")->name, "EXIF");
    // A data node with a name but nothing else counts as empty.
    auto bare = std::make_shared<DataNode>();
    bare->name = "X";
    EXPECT_TRUE(bare->IsEmpty());
}

TEST(MetadataTree, MissesGiveFreshUnattachedNodes)
{
    ContainerNodePtr root = MakeContainerNode();
    // A miss returns a usable empty node and never null, so callers can chain look-ups without a
    // test. The price is that a hit must be told from a miss by what the node holds.
    ContainerNodePtr std_ = GetChildContainer(root, "STD");
    ASSERT_TRUE(std_);
    EXPECT_TRUE(std_->IsEmpty());
    PutChildData(std_, MakeDataNode("Width", 10));
    // Filled but not put: the parent is unchanged.
    EXPECT_TRUE(root->containers.empty());
    EXPECT_TRUE(GetChildContainer(root, "STD")->IsEmpty());
    // Two misses in a row give two separate objects. If they shared one, values filled in by one
    // caller would show up in the next caller's miss.
    EXPECT_NE(GetChildContainer(root, "STD"), GetChildContainer(root, "STD"));

    // The get-or-add idiom.
    std_->name = "STD";
    // The name is set before the put, because the parent finds and replaces children by the name
    // they carry. From here on the look-up returns this very object, with the "Width" put into it
    // earlier.
    PutChildContainer(root, std_);
    EXPECT_EQ(GetChildContainer(root, "STD"), std_);
    EXPECT_TRUE(GetChildContainer(root, "std")->IsEmpty()); // names compare exactly

    // The root holds one container and std_ one data node, so 1 is the first index past the end of
    // both lists.
    for (int outside : {-1, 1, 5}) {
        EXPECT_TRUE(GetChildContainerAt(root, outside)->IsEmpty()) << outside;
        EXPECT_TRUE(GetChildDataAt(std_, outside)->IsEmpty()) << outside;
    }
    EXPECT_EQ(GetChildContainerAt(root, 0), std_);
    EXPECT_EQ(GetChildDataAt(std_, 0)->name, "Width");
    EXPECT_TRUE(GetChildData(std_, "Height")->IsEmpty());
    // After all the misses above, both lists still have one entry: looking up by name or by index
    // attached nothing.
    EXPECT_EQ(root->containers.size(), 1u);
    EXPECT_EQ(std_->data.size(), 1u);
}

TEST(MetadataTree, PutReplacesTheSameNamedChildAndAppends)
{
    ContainerNodePtr parent = MakeContainerNode();
    ContainerNodePtr oldA = MakeNamedContainerNode("A");
    PutChildContainer(parent, oldA);
    PutChildContainer(parent, MakeNamedContainerNode("B"));
    ContainerNodePtr newA = MakeNamedContainerNode("A");
    // The old A leaves its place at index 0 and the new one goes to the end, so A, B becomes B, A.
    // A put therefore changes the order of siblings, and code that keeps an index across a put may
    // reach another child.
    PutChildContainer(parent, newA);
    EXPECT_EQ(ContainerNames(parent), (std::vector<QByteArray>{"B", "A"}));
    EXPECT_EQ(parent->containers[1], newA);

    PutChildData(parent, MakeDataNode("A", 1));
    PutChildData(parent, MakeDataNode("C", 2));
    // The data list follows the same rule: A=1, C=2 and then A=3 leave C, A with A holding 3.
    PutChildData(parent, MakeDataNode("A", 3));
    ASSERT_EQ(parent->data.size(), 2u);
    EXPECT_EQ(parent->data[0]->name, "C");
    EXPECT_EQ(GetDataNodeValue(GetChildData(parent, "A"), 0), QVariant(3));
    // Data and container children with one name live side by side.
    EXPECT_EQ(GetChildContainer(parent, "A"), newA);

    // A node may hang in several trees and outlives each of them.
    std::weak_ptr<ContainerNode> watch = newA;
    {
        // The second parent shares ownership of newA and dies at the end of this block, which must
        // not take the node with it.
        ContainerNodePtr other = MakeContainerNode();
        PutChildContainer(other, newA);
    }
    // With both parents gone, the local pointer is the last owner. That the weak pointer expires
    // right after newA.reset() shows that no tree left a hidden reference behind.
    parent.reset();
    EXPECT_FALSE(watch.expired());
    newA.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(MetadataTree, FindByAttribute)
{
    // The tags are pushed straight into the list and named by its size before the push: Tag0 with
    // 256, Tag1 with 257, Tag2 with 256. The search for 256 must give Tag0, the first match in
    // list order.
    ContainerNodePtr ifd = MakeNamedContainerNode("IFD0");
    for (int id : {256, 257, 256}) {
        DataNodePtr tag = MakeDataNode("Tag" + QByteArray::number(int(ifd->data.size())), id);
        SetDataNodeAttribute(tag, "Id", id);
        ifd->data.push_back(tag);
    }
    EXPECT_EQ(FindDataNodeByAttribute(ifd, "Id", 256)->name, "Tag0");
    EXPECT_EQ(FindDataNodeByAttribute(ifd, "Id", 257)->name, "Tag1");
    EXPECT_TRUE(FindDataNodeByAttribute(ifd, "Id", 258)->IsEmpty());
    // The value 256 exists, but under "Id"; key and value must both match.
    EXPECT_TRUE(FindDataNodeByAttribute(ifd, "Type", 256)->IsEmpty());
}

TEST(MetadataTree, PathLookUp)
{
    ContainerNodePtr root = MakeContainerNode();
    ContainerNodePtr tmp = MakeNamedContainerNode("TMP");
    ContainerNodePtr ifd0 = MakeNamedContainerNode("IFD0");
    PutChildContainer(tmp, ifd0);
    PutChildContainer(root, tmp);
    // Slashes in front and doubled slashes between names are skipped, so all four spellings reach
    // the same node.
    for (const char* path : {"/TMP/IFD0", "TMP/IFD0", "///TMP/IFD0", "TMP//IFD0"})
        EXPECT_EQ(GetContainerByPath(root, path), ifd0) << path;
    EXPECT_EQ(GetContainerByPath(root, "/TMP"), tmp);
    // A slash at the end is not skipped: "TMP/" misses although TMP exists, and so does the empty
    // path. A path that fails halfway, such as "TMP/IFD1", must not return the deepest node it
    // reached.
    for (const char* path : {"TMP/", "/TMP/IFD0/", "TMP/IFD1", "EXIF/IFD0", ""}) {
        const ContainerNodePtr got = GetContainerByPath(root, path);
        EXPECT_TRUE(got->IsEmpty()) << path;
        // IsEmpty alone proves little here, since ifd0 itself has no content and would pass.
        // Comparing the pointers is what tells a miss from that node.
        EXPECT_NE(got, tmp) << path;
        EXPECT_NE(got, ifd0) << path;
    }
}

TEST(MetadataTree, TreeToMetaData)
{
    // The name of the top container has no counterpart in the metadata: its children become
    // sections right under the root, and its data become values of the root section.
    ContainerNodePtr tree = MakeNamedContainerNode("ignored");
    ContainerNodePtr std_ = MakeNamedContainerNode("STD");
    DataNodePtr list = MakeDataNode("List", 1);
    AddDataNodeValue(list, 2);
    AddDataNodeValue(list, 3);
    SetDataNodeAttribute(list, "Type", 3);
    SetContainerNodeAttribute(std_, "Offset", 12);
    PutChildData(std_, list);
    PutChildData(std_, MakeDataNode("Single", 7));
    // A data node without values is built by hand, because MakeDataNode puts one in. It must
    // arrive as a name that exists with an invalid value, not vanish.
    auto none = std::make_shared<DataNode>();
    none->name = "None";
    PutChildData(std_, none);
    PutChildContainer(tree, std_);
    PutChildContainer(tree, MakeNamedContainerNode("Outer/Inner"));
    // This look-up is a hit, so it returns the attached node, and pushing into its list changes
    // the tree itself. After a miss the same line would fill a node that nobody keeps.
    GetChildContainer(tree, "Outer/Inner")->data.push_back(MakeDataNode("Deep", true));
    PutChildData(tree, MakeDataNode("RootValue", QStringLiteral("r")));

    MetaData::ptr_t meta(new MetaData());
    meta->GetSectionForWrite("STD")->SetValue("Kept", 1);
    // The key is written in lower case on purpose, to meet "Single" from the tree.
    meta->GetSectionForWrite("STD")->SetValue("single", 0);
    MetaData::ptr_t before = meta; // another holder of the same object
    TreeToMetaData(meta, tree);

    // The conversion writes through a reference to a shared pointer. As `before` also holds the
    // object, meta must move to a copy of its own, and the other holder must not see the new
    // sections.
    EXPECT_NE(meta.get(), before.get());
    EXPECT_FALSE(before->HasSection("Outer"));
    const MetaDataSection::ptr& s = meta->GetSection("/STD");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetValue("List"), QVariant(QVariantList{1, 2, 3}));
    // Names compare without case: the tree's value replaced the old one.
    EXPECT_EQ(s->GetValue("Single"), QVariant(7));
    // The four are Kept from before, and List, Single and None from the tree. A fifth would mean
    // that "single" and "Single" were stored side by side.
    EXPECT_EQ(s->values().size(), 4u);
    EXPECT_EQ(s->GetValue("Kept"), QVariant(1));
    EXPECT_TRUE(s->HasValue("None"));
    EXPECT_FALSE(s->GetValue("None").isValid());
    EXPECT_EQ(meta->root()->GetValue("RootValue"), QVariant(QStringLiteral("r")));
    // A name holding a slash makes nested sections.
    const MetaDataSection::ptr& inner = meta->GetSection("Outer/Inner");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GetValue("Deep"), QVariant(true));
    EXPECT_EQ(meta->GetSection("Outer")->subsections().size(), 1u);
    // Attributes are not carried anywhere.
    for (const char* name : {"Type", "Offset"})
        EXPECT_FALSE(s->HasValue(name));

    // Two containers whose names differ only in case end in one section.
    ContainerNodePtr twice = MakeContainerNode();
    // The tree compares names exactly, so Exif and EXIF stay two siblings there, and they meet
    // during the conversion. The later container wins value by value: V=1, then v=2 and W=3 give
    // one section with V=2 and W=3.
    ContainerNodePtr a = MakeNamedContainerNode("Exif");
    PutChildData(a, MakeDataNode("V", 1));
    ContainerNodePtr b = MakeNamedContainerNode("EXIF");
    PutChildData(b, MakeDataNode("v", 2));
    PutChildData(b, MakeDataNode("W", 3));
    PutChildContainer(twice, a);
    PutChildContainer(twice, b);
    MetaData::ptr_t merged;
    TreeToMetaData(merged, twice); // a null reference gets a new object
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->root()->subsections().size(), 1u);
    EXPECT_EQ(merged->GetSection("exif")->GetValue("V"), QVariant(2));
    EXPECT_EQ(merged->GetSection("exif")->values().size(), 2u);
}

TEST(MetadataTree, MetaDataToTree)
{
    ContainerNodePtr tree = MakeContainerNode();
    // A null section is accepted and leaves the tree as it was.
    MetaDataToTree(tree, MetaDataSection::ptr_t());
    EXPECT_TRUE(tree->IsEmpty());

    MetaData::ptr_t meta(new MetaData());
    meta->GetSectionForWrite("EXIF/GPS")->SetValue("Lat", QVariantList{1.5, 2.5});
    meta->GetSectionForWrite("EXIF")->SetValue("One", QVariantList{4});
    meta->GetSectionForWrite("EXIF")->SetValue("Empty", QVariantList{});
    // Asking for a section to write to creates it, even if no value follows. It must come out as
    // an empty container and not be dropped.
    meta->GetSectionForWrite("TMP");
    meta->root()->SetValue("Top", QStringLiteral("t"));
    // The values of the section passed in land directly in the given tree node, and its
    // subsections become child containers. No extra container for the root is made.
    MetaDataToTree(tree, meta->root());

    EXPECT_EQ(ContainerNames(tree), (std::vector<QByteArray>{"EXIF", "TMP"}));
    ASSERT_EQ(tree->data.size(), 1u);
    EXPECT_EQ(GetDataNodeValue(tree->data[0], 0), QVariant(QStringLiteral("t")));
    const ContainerNodePtr exif = GetChildContainer(tree, "EXIF");
    const DataNodePtr lat = GetChildData(GetChildContainer(exif, "GPS"), "Lat");
    // A list is spread out, one node value per element: two elements give two values, one gives
    // one and an empty list gives none. The node thus no longer shows whether a single value came
    // from a list.
    EXPECT_EQ(lat->values, (std::vector<QVariant>{1.5, 2.5}));
    EXPECT_EQ(GetChildData(exif, "One")->values, (std::vector<QVariant>{4}));
    EXPECT_TRUE(GetChildData(exif, "Empty")->values.empty());
    EXPECT_TRUE(GetChildContainer(tree, "TMP")->IsEmpty());

    // Back into metadata: a list of one comes back as a plain value, an
    // empty list as an invalid value.
    MetaData::ptr_t again;
    TreeToMetaData(again, tree);
    EXPECT_EQ(again->GetSection("EXIF")->GetValue("One"), QVariant(4));
    EXPECT_FALSE(again->GetSection("EXIF")->GetValue("Empty").isValid());
    EXPECT_EQ(again->GetSection("EXIF/GPS")->GetValue("Lat"), QVariant(QVariantList{1.5, 2.5}));
}

namespace {

// Random trees whose names are unique among siblings without regard to case
// (sections merge names that differ only in case), with one value or two or
// more per data node (the forms that survive the round trip).
struct TreeMaker {
    // Draws are reduced with % and not with the standard distributions, whose results may differ
    // between libraries. A seed therefore gives the same tree everywhere, and a reported failure
    // can be repeated.
    std::mt19937 rng;

    QVariant Value()
    {
        // No case returns a list, because a lone list value would be spread into several values on
        // the way back.
        switch (rng() % 5) {
        case 0: return int(rng() % 2000) - 1000;
        // Multiples of one eighth, from 0 to 124.875, are exact in binary, so comparing them for
        // equality is sound.
        case 1: return double(rng() % 1000) / 8.0;
        case 2: return QString::number(quint32(rng()), 36);
        case 3: return QByteArray::number(quint32(rng()), 16);
        default: return bool(rng() & 1);
        }
    }
    // Draws until the lower-case form is new in `used`: after "n7", both "n7" and "N7" are
    // refused. There are 50 forms and a node asks for at most 3 data and 2 container names, so the
    // loop finds a free one.
    QByteArray Name(std::set<QByteArray>& used)
    {
        for (;;) {
            QByteArray name = "n" + QByteArray::number(int(rng() % 50));
            if (rng() & 1)
                name = name.toUpper();
            if (used.insert(name.toLower()).second)
                return name;
        }
    }
    // Each level has up to three data nodes and up to two containers, and depth 0 has no
    // containers, so Tree(4) is at most five levels deep. Data and containers draw from one set of
    // names.
    ContainerNodePtr Tree(int depth)
    {
        ContainerNodePtr node = MakeContainerNode();
        std::set<QByteArray> used;
        const int data = int(rng() % 4);
        for (int i = 0; i < data; ++i) {
            DataNodePtr d = MakeDataNode(Name(used), Value());
            // About one node in three gets one to three further values, so two to four in all.
            // None is left without a value, as it would come back holding one invalid value.
            if (rng() % 3 == 0) {
                const int more = 1 + int(rng() % 3);
                for (int k = 0; k < more; ++k)
                    AddDataNodeValue(d, Value());
            }
            PutChildData(node, d);
        }
        const int containers = depth > 0 ? int(rng() % 3) : 0;
        for (int i = 0; i < containers; ++i) {
            ContainerNodePtr c = Tree(depth - 1);
            // The name must be set before the put. Two subtrees put while still nameless would
            // count as the same child, and the second would replace the first.
            c->name = Name(used);
            PutChildContainer(node, c);
        }
        return node;
    }
};

// Compares names, values and order by position, and walks down the containers. Attributes are left
// out because the conversion drops them. The sizes are asserted first, so that the loops never
// index past the end of b; the assertion leaves just this call, not the whole test.
void ExpectSameTree(const ContainerNodePtr& a, const ContainerNodePtr& b, const QByteArray& where)
{
    ASSERT_EQ(a->data.size(), b->data.size()) << where.constData();
    for (size_t i = 0; i < a->data.size(); ++i) {
        EXPECT_EQ(a->data[i]->name, b->data[i]->name) << where.constData();
        EXPECT_EQ(a->data[i]->values, b->data[i]->values) << where.constData() << "/" << a->data[i]->name.constData();
    }
    ASSERT_EQ(a->containers.size(), b->containers.size()) << where.constData();
    for (size_t i = 0; i < a->containers.size(); ++i) {
        EXPECT_EQ(a->containers[i]->name, b->containers[i]->name) << where.constData();
        ExpectSameTree(a->containers[i], b->containers[i], where + "/" + a->containers[i]->name);
    }
}

} // namespace

TEST(MetadataTree, RandomTreesSurviveBothConversions)
{
    for (unsigned seed : {1u, 2u, 3u, 68u, 1000u}) {
        SCOPED_TRACE(seed);
        TreeMaker maker{std::mt19937(seed)};
        const ContainerNodePtr tree = maker.Tree(4);
        MetaData::ptr_t meta;
        TreeToMetaData(meta, tree);
        ContainerNodePtr back = MakeContainerNode();
        MetaDataToTree(back, meta->root());
        ExpectSameTree(tree, back, "");

        // And from the metadata: a second round changes nothing.
        MetaData::ptr_t again;
        // The second round starts from `back`, so it checks that the result of a conversion is
        // itself stable.
        TreeToMetaData(again, back);
        ContainerNodePtr third = MakeContainerNode();
        MetaDataToTree(third, again->root());
        ExpectSameTree(back, third, "");
    }
}

// The names are looked up through an index; every answer must be the one a
// look over the whole list gives (the model here), also when a list is
// changed directly between the calls: children appended (a repeated name
// among them), removed or cut short.
TEST(MetadataTree, PutAndFindByNameAgreeWithALookOverTheList)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        auto below = [&](int n) { return int(rng() % unsigned(n)); };
        ContainerNodePtr parent = MakeContainerNode();
        std::vector<DataNodePtr> model;
        // With repeated names the earliest child in the list is the right answer, so the model
        // scans from the front.
        auto firstOf = [&](const QByteArray& name) {
            for (const DataNodePtr& c : model)
                if (c->name == name)
                    return c;
            return DataNodePtr();
        };
        for (int step = 0; step < 120; ++step) {
            // Just 25 names over 120 steps make repeats frequent, which is where an index and the
            // list could disagree.
            const QByteArray name = "n" + QByteArray::number(below(25));
            const int kind = below(20);
            if (kind < 9) {
                DataNodePtr node = MakeDataNode(name, step);
                PutChildData(parent, node);
                // A put removes the first child of that name and leaves later repeats alone: n3,
                // n4, n3 followed by a put of n3 gives n4, n3 and the new node.
                if (const DataNodePtr same = firstOf(name))
                    model.erase(std::find(model.begin(), model.end(), same));
                model.push_back(node);
            } else if (kind < 15) {
                const DataNodePtr got = GetChildData(parent, name);
                const DataNodePtr want = firstOf(name);
                if (want)
                    ASSERT_EQ(got, want) << seed << " step " << step;
                else
                    ASSERT_TRUE(got->IsEmpty() && got->name.isEmpty()) << seed << " step " << step;
            } else if (kind < 17) {
                DataNodePtr node = MakeDataNode(name, step);
                // The push goes around PutChildData, so nothing tells the index about it. The next
                // look-up by name must still find the node, or an earlier one of the same name.
                parent->data.push_back(node);
                model.push_back(node);
            } else if (kind < 19 && !model.empty() && below(2)) {
                // One child is taken out at a random place, which moves all later ones down by
                // one. When the coin toss in the condition fails, the step falls through to the
                // cut below.
                const int at = below(int(model.size()));
                parent->data.erase(parent->data.begin() + at);
                model.erase(model.begin() + at);
            } else if (!model.empty()) {
                // Keeps from 0 to size - 1 children, so at least one goes and sometimes all of
                // them.
                const int keep = below(int(model.size()));
                parent->data.resize(std::size_t(keep));
                model.resize(std::size_t(keep));
            }
            // Shared pointers compare by address, so after each step both lists must hold the same
            // objects in the same order, not merely equal ones.
            ASSERT_EQ(parent->data, model) << seed << " step " << step;
        }
    }
}

TEST(MetadataTree, ManyChildrenArePutAndFoundInTimeInProportion)
{
    // 100,000 children of distinct names, each looked for before it is
    // put (the get-or-add idiom), then the first 3,000 put again, each
    // moving to the end: with a look over the list for each, about a
    // minute; now well under a second.
    const auto cpuSeconds = [] {
        // Processor time of this process is measured instead of elapsed time, so other load on the
        // machine hardly counts.
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    const double started = cpuSeconds();
    ContainerNodePtr parent = MakeContainerNode();
    for (int i = 0; i < 100000; ++i) {
        const QByteArray name = QByteArray::number(i);
        ASSERT_TRUE(GetChildData(parent, name)->IsEmpty());
        PutChildData(parent, MakeDataNode(name, i));
    }
    for (int i = 0; i < 3000; ++i)
        PutChildData(parent, MakeDataNode(QByteArray::number(i), -i));
    // Putting 0 to 2999 again replaces and adds nothing: the size stays 100,000, 3000 moves to the
    // front and 2999 ends up last.
    ASSERT_EQ(parent->data.size(), 100000u);
    EXPECT_EQ(parent->data.front()->name, "3000");
    EXPECT_EQ(parent->data.back()->name, "2999");
    EXPECT_EQ(GetChildData(parent, "1234")->values.front(), QVariant(-1234));
    EXPECT_EQ(GetChildData(parent, "54321")->values.front(), QVariant(54321));
    // The limit lies far above the expected time and far below that of a scan per call, so a slow
    // machine passes and a return to scanning fails.
    EXPECT_LT(cpuSeconds() - started, 10.0);
}
