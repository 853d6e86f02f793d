/*
 * Holds four small method overrides that keep the memory window's views in place.
 * CurrentToolMovesViews is the switch they share: it lets CannotLeaveContainerBox change
 * containers and lifts the limit on ScrollerBox's drags, so both agree on when a view is being
 * moved rather than scrolled. A drag of the column reaches ConstrainMove with a proposed place,
 * which is rewritten in the caller's Dot with the help of ConstrainScrollerTop.
 */
#include "Testing/MemoryWindow/MemoryWindowBoxes.h"

#include <algorithm>

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Testing/MemoryWindow/MemoryWindowCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"

using namespace memory_window_code_words;

bool CurrentToolMovesViews() {
  const RAMReference tool = IndexicalByName("iCurrentTool");
  if (!Exists(tool)) return false;
  return tool == IndexicalByName("iMoveTool") || tool == IndexicalByName("iCopyTool");
}

// With base 40, a box 300 high and a container 200 high, half is 50 and the result lies from -10
// to 90. A box 100 high gives half -50, and min and max put the ends back in the order std::clamp
// needs.
int32_t ConstrainScrollerTop(int32_t proposed, int32_t base, int32_t boxHeight, int32_t containerHeight) {
  const int32_t half = (boxHeight - containerHeight) / 2;
  const int32_t low = std::min(base - half, base + half);
  const int32_t high = std::max(base - half, base + half);
  return std::clamp(proposed, low, high);
}

namespace {

using namespace native_routine_table;

Box BoxOf(RAMReference view) {
  Box box{};
  Send(view, operation_ContentBox, HostWord(&box));
  return box;
}
Dot DotOf(RAMReference view, OperationNumber operation) {
  Dot dot{};
  Send(view, operation, HostWord(&dot));
  return dot;
}

const NamedMethod kMethods[] = {
    {operation_KeepFrontmost.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "FrontmostGadgetWindow_KeepFrontmost"},
    {operation_CanChangeContainers.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CurrentToolMovesViews() ? 1 : 0; },
     "CannotLeaveContainerBox_CanChangeContainers"},
    {operation_AutoMove.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "ScrollerBox_AutoMove"},
    {operation_ConstrainMove.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Dot* proposed = P<Dot>(a.words[0]);
       if (proposed == nullptr || CurrentToolMovesViews()) return 0;
       const RAMReference container = Ask(Ref(s), operation_Superview);
       if (!Exists(container)) return 0;
       const Box box = BoxOf(Ref(s));
       const Box outer = BoxOf(container);
       const int32_t base = DotOf(Ref(s), operation_Origin).v - DotOf(Ref(s), operation_RelativeOrigin).v;
       // The present h replaces the proposed one, so a sideways drag has no effect.
       proposed->h = DotOf(Ref(s), operation_Origin).h;
       proposed->v = ConstrainScrollerTop(proposed->v, base, box.bottom - box.top, outer.bottom - outer.top);
       return 0;
     },
     "ScrollerBox_ConstrainMove"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMemoryWindowBoxesFirst);

}  // namespace

std::span<const SystemMethod> MemoryWindowBoxesOperations() { return kEntries; }
void InstallMemoryWindowBoxesRoutines() { InstallMethods(kMethods, kMemoryWindowBoxesFirst); }
