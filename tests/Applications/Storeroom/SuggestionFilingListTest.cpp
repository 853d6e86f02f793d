// Filing a purge handler's suggestions: a fixture handler whose list view
// answers a suggestion list and a checked list, and a fixture container that
// records what is filed into it.
#include "Applications/Storeroom/SuggestionFilingList.h"

#include <gtest/gtest.h>

#include <vector>

#include "LowMemoryWorld.h"
#include "Underpinnings/ObjectFramework/FilingChoice.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

using namespace low_memory_world;

namespace {

constexpr ClassNumber kHandlerClass{2546};
constexpr ClassNumber kContainerClass{2547};
constexpr uint32_t kCode = 43260;
constexpr ClassNumber kFilingChoiceClass = FilingChoice_;

// The fixture methods capture nothing, so they answer through these globals. The constructor makes
// both lists anew for each test.
RAMReference suggestions, checked, handlerView;
std::vector<uint32_t> filed;  // the lists filed into the container

// The first method hands back its own first argument, so the handler stands as its own list view
// and the other two methods answer for that view.
const FixtureMethod kHandlerMethods[] = {
    {operation_PurgingListView.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
    {operation_List.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return suggestions.Value(); }},
    {operation_CheckedItems.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return checked.Value(); }},
};
// push_back yields no value, so the comma operator supplies the method's answer of 1.
const FixtureMethod kContainerMethods[] = {
    {kFileInContainerOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return filed.push_back(uint32_t(a.words[0])), 1; }},
};

class SuggestionFilingListTest : public ::testing::Test, public LowMemoryWorld {
 protected:
  SuggestionFilingListTest() {
    DefineFixtureClass(kHandlerClass, {1}, kHandlerMethods, kCode, 0);
    // The handler's three methods take the codes from 43260 on, so the container's start at 43263
    // to keep the two tables apart.
    DefineFixtureClass(kContainerClass, {1}, kContainerMethods, kCode + std::size(kHandlerMethods), 0);
    InstallSuggestionFilingListRoutines();
    // What every object list files by: the list itself into the container.
    InstallFilingChoiceRoutines();
    world.classes.DefineClass(kFilingChoiceClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(operation_FileTo.Value(), SystemRoutineCode::kFilingChoice_FileTo)}});
    world.SetFixedWords(kFilingChoiceClass, 0);
    world.classes.DefineClass(kSuggestionFilingListClass, {.precedence = {20, 81, 65, 486, 42, kFilingChoiceClass.Value(), 1},
                                                           .operations = Entries(SuggestionFilingListOperations())});
    // Turns the byte offset of a field into a count of four-byte words that takes in the field
    // itself: an offset of 8 would give 3 words.
    world.SetFixedWords(kSuggestionFilingListClass, kSuggestionFilingListPurgeHandler / 4 + 1);
    // The vector outlives the fixture, so what an earlier test filed would otherwise still be in
    // it.
    filed.clear();
    suggestions = NewKeySortedList();
    checked = ObjectList_NewNonOwningList();
    handler = Object_NewTransient(kHandlerClass, 0);
    container = Object_NewTransient(kContainerClass, 0);
    for (int i = 0; i < 4; ++i) items.push_back(world.AddObject(cluster, 8, ClassNumber(1)));
    for (RAMReference item : items) Send(suggestions, operation_AddTo, item.Value());
    for (int i : {1, 3}) Send(checked, operation_AddTo, items[i].Value());
  }
  // This body runs before the world base is destroyed, so the globals drop their lists while the
  // world is still there.
  ~SuggestionFilingListTest() override { suggestions = checked = nilObject; }

  RAMReference handler, container;
  std::vector<RAMReference> items;
};

TEST_F(SuggestionFilingListTest, MovingTakesTheItemsOffBothListsCopyingLeavesThem) {
  struct Case {
    bool move;
    std::vector<size_t> suggestionsLeft, checkedLeft;
  };
  // Items 1 and 3 are filed in both cases. Copying leaves all four suggestions and both checks;
  // moving leaves suggestions 0 and 2 and nothing checked.
  const Case cases[] = {{false, {0, 1, 2, 3}, {1, 3}}, {true, {0, 2}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    // A moving case empties places in both lists, so each case refills them and does not depend on
    // the one before.
    Send(suggestions, operation_Clear);
    Send(checked, operation_Clear);
    for (RAMReference item : items) Send(suggestions, operation_AddTo, item.Value());
    for (int i : {1, 3}) Send(checked, operation_AddTo, items[i].Value());
    filed.clear();
    const RAMReference list = SuggestionFilingList_New(cluster, handler);
    // Only the low byte of the answer is compared. The list must not own its elements, because the
    // same items also stand on the suggestion and checked lists.
    EXPECT_EQ(Send(list, operation_OwnsElements) & 0xFF, 0u);
    for (int i : {1, 3}) Send(list, operation_AddTo, items[i].Value());
    Send(list, operation_FileTo, container.Value(), 0u, c.move);
    std::vector<uint32_t> left, checkedLeft;
    for (size_t i : c.suggestionsLeft) left.push_back(items[i].Value());
    for (size_t i : c.checkedLeft) checkedLeft.push_back(items[i].Value());
    EXPECT_EQ(Elements(suggestions), left);
    EXPECT_EQ(Elements(checked), checkedLeft);
    // One entry is expected, the list itself, and not one for each item in it.
    EXPECT_EQ(filed, std::vector<uint32_t>{list.Value()}) << "then filed as any list is";
    EXPECT_EQ(Elements(list), (std::vector<uint32_t>{items[1].Value(), items[3].Value()}));
  }
}

}  // namespace
