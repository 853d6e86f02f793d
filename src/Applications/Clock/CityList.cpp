/*
 * Turns the position that the inherited list search finds into the city at that position, so
 * whoever asks for a match gets an object back. The routine is reached as SearchForMatch through
 * the method table, which supplies both the list of entries and the installer.
 */
#include "Applications/Clock/CityList.h"

#include "Applications/Clock/ClockCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CityList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCityListClass == CityList_);

RAMReference CityList_SearchForMatch(RAMReference self, RAMReference key) {
  const uint32_t index = uint32_t(InheritedObjectMethod(kCityListClass, self.Value(), operation_SearchForMatch,
                                                        Arguments(key.Value())));
  // Positions count from 1, which leaves 0 to mean no match; it is caught here because At needs a
  // real position.
  if (index == 0) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_At, Arguments(index))));
}

namespace {

using namespace native_routine_table;
using clock_code_words::ContactMethod;

const ContactMethod kMethods[] = {
    {operation_SearchForMatch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CityList_SearchForMatch(Ref(s), Ref(a.words[0])).Value(); },
     "CityList_SearchForMatch"},
};

}  // namespace

std::span<const SystemMethod> CityListOperations() {
  static constexpr auto entries = clock_code_words::MethodEntries(kMethods, clock_code_words::kCityListFirst);
  return entries;
}

void InstallCityListRoutines() { clock_code_words::InstallMethods(kMethods, clock_code_words::kCityListFirst); }
