/*
 * Shifts what a scroller shows by its scroll offset. The inherited subview origin and the inset
 * given to the free-spot search both have the offset subtracted, so drawing and placing agree on
 * where the content lies. Setting a new offset is left to the inherited operation; the code here
 * measures how far the content moved and tells the subviews. The operations reach the class
 * through ScrollerOperations and the native routine tables through EnterScrollerRoutines, tied
 * together by the slots of ScrollerCode.
 */
#include "ViewSystem/ViewFramework/Scroller.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ScrollingCodeWords.h"

#define TAVEL_GENERATED_HEADER "Scroller.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kScrollerClass == Scroller_);

void Scroller_SubviewOrigin(RAMReference self, Dot* origin) {
  // The inherited answer has to be in the dot before the offset is taken off. An inherited origin
  // of (10, 20) with an offset of (0, 50) gives (10, -30).
  InheritedObjectMethod(kScrollerClass, self.Value(), operation_SubviewOrigin, Arguments(HostWord(origin)));
  const Dot offset = ScrollOffsetOf(self);
  origin->h -= offset.h;
  origin->v -= offset.v;
}

void Scroller_SetScrollOffset(RAMReference self, const Dot& offset) {
  const Dot before = ScrollOffsetOf(self);
  InheritedObjectMethod(kScrollerClass, self.Value(), operation_SetScrollOffset, Arguments(HostWord(&offset)));
  // The offset is read back because the inherited setter may limit the request. Asking for -30
  // from 10 with a minimum of 0 leaves 0, and the subviews are told (0, 10), not (0, 40).
  const Dot after = ScrollOffsetOf(self);
  const Dot moved{before.h - after.h, before.v - after.v};
  if (moved == Dot{}) return;
  ObjectMethod(self.Value(), operation_SubviewOriginChanged, Arguments(HostWord(&moved)));
}

namespace {

using namespace graphics_routines;
using scrolling_code_words::ScrollerCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_SubviewOrigin.Value(), ScrollerCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scroller_SubviewOrigin(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_FindContainerPosition.Value(), ScrollerCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The search runs over the scrolled content: the inset less the
       // offset.
       const Dot offset = ScrollOffsetOf(Ref(s));
       const Dot* given = P<const Dot>(a.words[0]);
       // The shifted inset is a local copy, so the caller's dot is left as it was.
       const Dot inset{given->h - offset.h, given->v - offset.v};
       return InheritedObjectMethod(kScrollerClass, s, operation_FindContainerPosition,
                                    Arguments(HostWord(&inset), a.words[1], a.words[2], a.words[3], a.words[4],
                                              a.words[5]));
     }},
    {operation_SetScrollOffset.Value(), ScrollerCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scroller_SetScrollOffset(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Scroller_SubviewOrigin", ScrollerCode(0)},
    {"Scroller_FindContainerPosition", ScrollerCode(1)},
    {"Scroller_SetScrollOffset", ScrollerCode(2)},
};

}  // namespace

std::span<const SystemMethod> ScrollerOperations() { return kOperationMethods; }

void EnterScrollerRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
