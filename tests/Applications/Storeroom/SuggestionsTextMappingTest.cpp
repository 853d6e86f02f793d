// The purging scene's texts through the suggestions' text mapping, over a
// fixture list view (its checked items) and fixture devices standing for
// the system object, built-in memory, the purging scene and its target.
#include "Applications/Storeroom/SuggestionsTextMapping.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LowMemoryWorld.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"

using namespace low_memory_world;

namespace {

constexpr ClassNumber kListViewClass{2315};  // provisional test class: answers its checked items
constexpr ClassNumber kStandInClass{2316};   // provisional test class: the scene, system and devices

struct State {
  RAMReference checked, target;
  bool low = false;
  uint32_t needed = 0, free = 0;
} state;

const FixtureMethod kListViewMethods[] = {
    {operation_CheckedItems.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return state.checked.Value(); }},
};
const FixtureMethod kStandInMethods[] = {
    {operation_PurgingTarget.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return state.target.Value(); }},
    {operation_LowOnMemory.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return state.low; }},
    {operation_BytesNeededToRecoverFromLowMemory.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return state.needed; }},
    {operation_DisplayedTotalFreeBytes.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return state.free; }},
};

class SuggestionsTextMappingTest : public ::testing::Test, public LowMemoryWorld {
 protected:
  SuggestionsTextMappingTest() {
    DefineFixtureClass(kListViewClass, {1}, kListViewMethods, kFirstTestCode + 80, 2);
    DefineFixtureClass(kStandInClass, {1}, kStandInMethods, kFirstTestCode + 81, 2);
    listView = world.AddObject(cluster, 8, kListViewClass);
    iPurgingScene = world.AddObject(cluster, 8, kStandInClass);
    iSystem = world.AddObject(cluster, 8, kStandInClass);
    iInternalMemory = world.AddObject(cluster, 8, kStandInClass);
    // In field order: an empty checked list, no target, memory not low, nothing needed, and 5120
    // bytes free, which the texts show as 5K.
    state = {ObjectList_NewNonOwningList(), nilObject, false, 0, 5120};
    mapping = NewTextMappingOfClass(kSuggestionsTextMappingClass,
                                    u"emptyOrTemplate\navailableMemory\ncheckedCount\nitemOrItems\n"
                                    u"Touch \u2018discard\u2019 to reclaim room used by the /checkedCount/ checked "
                                    u"/itemOrItems/.\n"
                                    u"neededOrAvailable\nneededMemory\nReclaim /neededMemory/ to get back to normal.\n"
                                    u"/availableMemory/ of built-in storage available.");
  }
  ~SuggestionsTextMappingTest() override { iPurgingScene = iSystem = iInternalMemory = nilObject; state = {}; }

  // A nil answer becomes a marker of its own, so that a case can tell no text from an empty text.
  std::u16string Value(uint32_t index) {
    RAMReference text(Send(mapping, operation_ValueFromIndex, listView.Value(), index));
    return text.IsNil() ? u"<nil>" : TextCharacters(text);
  }
  // Makes exactly `count` items checked, replacing those of the case before; it asserts nothing
  // itself.
  void Check(uint32_t count) {
    Send(state.checked, operation_Clear);
    for (uint32_t i = 0; i < count; ++i) Send(state.checked, operation_AddTo, Object_NewTransient(ClassNumber(1), 0).Value());
  }

  RAMReference listView, mapping;
};

TEST_F(SuggestionsTextMappingTest, TheScenesTextsByPlaceholder) {
  const RAMReference target = world.AddObject(cluster, 8, kStandInClass);
  struct Case {
    uint32_t checked;
    bool low;
    bool withTarget;
    uint32_t needed;
    uint32_t index;
    std::u16string value;
  };
  const Case cases[] = {
      {1, false, false, 0, 1, u"Touch \u2018discard\u2019 to reclaim room used by the 1 checked item."},
      {2, false, false, 0, 1, u"Touch \u2018discard\u2019 to reclaim room used by the 2 checked items."},
      {0, false, false, 0, 1, u"<nil>"},
      {2, false, false, 0, 3, u"2"},
      {1, false, false, 0, 4, u"item"},
      {0, false, false, 0, 4, u"items"},
      {0, true, true, 300, 6, u"Reclaim 1K to get back to normal."},
      {0, true, true, 300, 7, u"1K"},
      {0, true, true, 4096, 7, u"4K"},
      {0, false, true, 300, 6, u"5K of built-in storage available."},
      {0, true, false, 300, 6, u"5K of built-in storage available."},
      {0, false, false, 0, 2, u"5K"},
      // A template line itself, no index, past the last, and no target.
      {1, true, true, 300, 5, u"<nil>"},
      {1, true, true, 300, 0, u"<nil>"},
      {1, true, true, 300, 8, u"<nil>"},
      {0, true, false, 300, 7, u"<nil>"},
  };
  // The state must be complete before Value is called, since the mapping's questions are answered
  // from it. The free amount is not set here and stays at 5120 throughout.
  for (const Case& c : cases) {
    Check(c.checked);
    state.low = c.low;
    state.target = c.withTarget ? target : nilObject;
    state.needed = c.needed;
    EXPECT_EQ(Value(c.index), c.value) << c.checked << " " << c.low << " " << c.withTarget << " " << c.index;
  }
}

}  // namespace
