// The purging list view's rows of one package: over a stand-in checkbox
// list view that records which rows are checked, a package (this world's
// cluster) with a pristine and a changed object, an object of another
// cluster, its two package proxies and two contents proxies of it, one of
// pristine objects only.
#include "Applications/Storeroom/PurgingListView.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LowMemoryWorld.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"

using namespace low_memory_world;

namespace {

// The view under test names this class ahead of the root class in its precedence, so a check or
// uncheck that the view passes up lands in the recording methods below.
constexpr ClassNumber kCheckboxListViewStandIn{530};

// Both of these are globals because the fixture methods are lambdas without captures and cannot
// reach the test object. The constructor therefore has to empty the set, and the destructor has to
// drop the list.
std::set<uint32_t> checkedRows;
RAMReference shownList;

// Each method finds its row number in the first argument word. The comma expressions do the set
// operation and then answer 0. As a set is used, checking a row twice or unchecking a clear one
// leaves no trace, so the tests judge the final state and not the number of calls.
const FixtureMethod kCheckboxMethods[] = {
    {operation_CheckRow.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return checkedRows.insert(uint32_t(a.words[0])), 0; }},
    {operation_UncheckRow.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return checkedRows.erase(uint32_t(a.words[0])), 0; }},
    {operation_List.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return shownList.Value(); }},
};

class PurgingListViewTest : public ::testing::Test, public LowMemoryWorld {
 protected:
  PurgingListViewTest() {
    DefineFixtureClass(kCheckboxListViewStandIn, {1}, kCheckboxMethods, kFirstTestCode + 86, 0);
    InstallPurgingListViewRoutines();
    world.classes.DefineClass(kPurgingListViewClass, {.precedence = {kCheckboxListViewStandIn.Value(), 1},
                                                      .operations = Entries(PurgingListViewOperations())});
    world.SetFixedWords(kPurgingListViewClass, 0);
    view = world.AddObject(cluster, 8, kPurgingListViewClass);
    // The cluster itself serves as the package, so an object counts as part of the package when it
    // was allocated in this cluster.
    const RAMReference package = cluster;
    RAMReference whole = PackageProxy(kPurgeablePackageProxyClass, package);
    RAMReference changes = PackageProxy(kPurgeablePackageChangesProxyClass, package);
    RAMReference pristine = world.AddObject(cluster, 8, ClassNumber(1));
    // The generation is a bit field inside the word that also holds the class and other flags. It
    // is masked out before the pristine value is put in, since OR alone would blend the old
    // generation with the new one, and writing the whole word would lose the class.
    const Locator locator = Locator::Of(pristine);
    locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::generationMask) |
                             (uint32_t(Locator::kGenerationPristine) << Locator::generationPos));
    // It has the same class and size as the pristine object and differs only in keeping the
    // generation it was created with, so only that can tell the two rows apart.
    RAMReference changed = world.AddObject(cluster, 8, ClassNumber(1));
    // A fresh cluster puts this object outside the package, though it is otherwise made like the
    // two before it.
    RAMReference elsewhere = world.AddObject(world.NewCluster(), 8, ClassNumber(1));
    RAMReference changedContents = ContentsProxy(package, false), pristineContents = ContentsProxy(package, true);
    shownList = ObjectList_NewNonOwningList();
    // The order here fixes the row numbers used by the test table, counted from 1. Inserting or
    // moving an element means renumbering every case.
    for (RAMReference row : {whole, changes, pristine, changed, elsewhere, changedContents, pristineContents})
      Send(shownList, operation_AddTo, row.Value());
    checkedRows.clear();
  }
  // This runs before the world's own destructor, so the global does not go on referring to a list
  // of a world that is gone.
  ~PurgingListViewTest() override { shownList = nilObject; }

  // Both package proxy classes are written at the offset of their common abstract class, so one
  // helper makes either.
  static RAMReference PackageProxy(ClassNumber k, RAMReference package) {
    RAMReference proxy = Object_NewTransient(k, 0);
    WriteReferenceField(proxy, _AbstractPurgeablePackageProxy_purgeablePackage_fixedOffset_, package);
    return proxy;
  }
  // The pristineOnly bit is the one difference between rows 6 and 7. It decides whether unchecking
  // the contents also clears the changes row.
  static RAMReference ContentsProxy(RAMReference package, bool pristineOnly) {
    RAMReference proxy = Object_NewTransient(kPurgeableSubviewsClassNumber, 0);
    WriteReferenceField(proxy, purgeable_contents_fields::kBelongsToPackage, package);
#define kPristineOnlyField _PurgeableContents_pristineOnly_fixedOffset_
    WriteBitField(proxy, TAVEL_BIT_FIELD(kPristineOnlyField), pristineOnly);
#undef kPristineOnlyField
    return proxy;
  }

  RAMReference view;
};

using Rows = std::set<uint32_t>;

// Rows: 1 whole package, 2 its changes, 3 pristine, 4 changed, 5 another
// cluster's, 6 contents with changes, 7 pristine contents.
TEST_F(PurgingListViewTest, RowsOfOnePackageAreCheckedAndUncheckedTogether) {
  struct Case {
    const char* what;
    OperationNumber operation;
    uint32_t row;
    Rows before, after;
  };
  const Rows all{1, 2, 3, 4, 5, 6, 7};
  // The ties are not symmetric. Checking a package row spreads to its members, but checking a
  // member leaves the package rows alone. Unchecking a member clears each package row that would
  // no longer be wholly checked: row 3 is pristine, so from all seven only 1 and 3 go, while row 4
  // is changed and takes 1 and 2 with it.
  const Case cases[] = {
      {"the whole package checks all its rows", operation_CheckRow, 1, {}, {1, 2, 3, 4, 6, 7}},
      {"its changes check the changed ones", operation_CheckRow, 2, {}, {2, 4, 6}},
      {"an item checks only itself", operation_CheckRow, 4, {}, {4}},
      {"a pristine item unchecks the whole package", operation_UncheckRow, 3, all, {2, 4, 5, 6, 7}},
      {"a changed item unchecks both package rows", operation_UncheckRow, 4, all, {3, 5, 6, 7}},
      {"pristine contents uncheck the whole package", operation_UncheckRow, 7, all, {2, 3, 4, 5, 6}},
      {"changed contents uncheck both", operation_UncheckRow, 6, all, {3, 4, 5, 7}},
      {"the changes row unchecks both", operation_UncheckRow, 2, all, {3, 4, 5, 6, 7}},
      {"the whole package unchecks nothing else", operation_UncheckRow, 1, all, {2, 3, 4, 5, 6, 7}},
      {"another cluster's item ties to nothing", operation_UncheckRow, 5, all, {1, 2, 3, 4, 6, 7}},
  };
  for (const Case& c : cases) {
    // The starting state is put straight into the set, so it does not depend on the code being
    // tested. Comparing the whole set afterwards catches a row touched by mistake as well as one
    // missed.
    checkedRows = c.before;
    Send(view, c.operation, c.row);
    EXPECT_EQ(checkedRows, c.after) << c.what;
  }
}

}  // namespace
