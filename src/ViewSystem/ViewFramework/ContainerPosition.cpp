/*
 * Looks for a place for a new subview by trying points of a grid inside a view's content box until
 * one is left uncovered. Each point is put to the direct subviews through a callback, and one
 * structure carries the point, the overlap and the filter to it. The search moves the point along
 * a row first and starts a new row when the row is used up. EnterContainerPositionRoutines enters
 * the search as a numbered operation and under its routine name.
 */
#include "ViewSystem/ViewFramework/ContainerPosition.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

struct Obstruction {
  Dot position;
  int32_t overlap;
  ContainerPositionFilter filter;
  void* filterParameters;
};

uint32_t Obstructs(RAMReference subview, void* parameters) {
  const Obstruction& o = *static_cast<const Obstruction*>(parameters);
  RAMReference counted = subview;
  if (o.filter != nullptr) counted = RAMReference(o.filter(subview, o.filterParameters));
  if (counted.IsNil()) return 0;
  Box border;
  ObjectMethod(counted.Value(), operation_BorderBox, Arguments(HostWord(&border)));
  // The overlap is taken off each side of the border box, so a new view may cover the outer strip:
  // a box from 0 to 100 with overlap 10 blocks points from about 10 to 90.
  const Box shrunk{border.left + o.overlap, border.top + o.overlap, border.right - o.overlap,
                   border.bottom - o.overlap};
  return BoxBoundsDot(shrunk, o.position) ? 1 : 0;
}

}  // namespace

void Viewable_FindContainerPosition(RAMReference self, const Dot& inset, const Dot& step, int32_t overlap,
                                    Dot* position, ContainerPositionFilter filter, void* filterParameters) {
  Box area;
  ObjectMethod(self.Value(), operation_ContentBox, Arguments(HostWord(&area)));
  area = {area.left + inset.h, area.top + inset.v, area.right - inset.h, area.bottom - inset.v};
  // The signs of the steps pick the starting corner: steps of -8 and 8 begin at the top right and
  // go left, then down.
  const Dot start{step.h > 0 ? area.left : area.right, step.v > 0 ? area.top : area.bottom};
  *position = start;
  if (step.h == 0) {
    DebugWarning("FindContainerPosition: the horizontal step is 0");
    return;
  }
  Obstruction o{start, overlap, filter, filterParameters};
  while (Viewable_ShallowEachSubview(self, Obstructs, &o) != 0) {
    o.position.h += step.h;
    // Rightward the far edge itself is still tried, leftward it ends the row. In an area from 0 to
    // 20, step 8 tries 0, 8 and 16, and step -10 tries 20 and 10.
    const bool pastRow = step.h > 0 ? o.position.h > area.right : o.position.h <= area.left;
    if (!pastRow) continue;
    // Without a vertical step every row is the same one: after one full row
    // there is no free spot to find.
    if (step.v == 0) {
      o.position = start;
      break;
    }
    o.position.h = start.h;
    o.position.v += step.v;
  }
  *position = o.position;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord ContainerPositionCode(uint32_t slot) { return SystemCode(10140 + slot); }

const GraphicsRoutine kOperations[] = {
    {operation_FindContainerPosition.Value(), ContainerPositionCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_FindContainerPosition(Ref(s), *P<const Dot>(a.words[0]), *P<const Dot>(a.words[1]),
                                      int32_t(W(a.words[2])), P<Dot>(a.words[3]),
                                      reinterpret_cast<ContainerPositionFilter>(uintptr_t(a.words[4])),
                                      P<void>(a.words[5]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_FindContainerPosition", ContainerPositionCode(0)},
};

}  // namespace

std::span<const GraphicsRoutine> ContainerPositionOperations() { return kOperations; }

void EnterContainerPositionRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
