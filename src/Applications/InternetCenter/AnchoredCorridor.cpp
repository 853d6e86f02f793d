/*
 * Stops a corridor from being dragged by a touch that begins at or left of its anchor item.
 * MoveTouch asks RefusesTouch first and goes on to the inherited scrolling only when the touch is
 * not refused. The anchor is held in a field of the corridor, and without one the corridor scrolls
 * as usual.
 */
#include "Applications/InternetCenter/AnchoredCorridor.h"

#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

using namespace internet_center_code_words;

namespace {

// The offset just past this class's own fields, which is the least fixed size an object needs to
// hold them.
constexpr uint32_t kFieldsEnd = _AnchoredCorridor_fixedOffset_ + _AnchoredCorridor_leafSize_;

bool HasFields(RAMReference corridor) {
  // The class alone is not trusted: an object too short for the fields reads as having no anchor,
  // and setting one on it does nothing.
  return Is(corridor, kAnchoredCorridorClass) && Object_FixedSize(Object_DirectID(corridor)) >= kFieldsEnd;
}

}  // namespace

RAMReference AnchoredCorridor_AnchorItem(RAMReference corridor) {
  return HasFields(corridor) ? ReadReferenceField(corridor, _AnchoredCorridor_anchorItem_fixedOffset_) : nilObject;
}

void AnchoredCorridor_SetAnchorItem(RAMReference corridor, RAMReference item) {
  if (HasFields(corridor)) WriteReferenceField(corridor, _AnchoredCorridor_anchorItem_fixedOffset_, item);
}

bool AnchoredCorridor_RefusesTouch(RAMReference corridor, RAMReference touch) {
  const RAMReference anchor = AnchoredCorridor_AnchorItem(corridor);
  if (!Exists(anchor)) return false;
  Dot start{};
  // The touch writes its start point into this local through the host address.
  Send(touch, kStartPointOperation, Arguments(HostWord(&start)));
  Box bounds{};
  Viewable_BoundsBox(anchor, &bounds);
  // Only the horizontal position counts. With a right edge of 40, a touch starting at 40 is
  // refused and one starting at 41 scrolls.
  if (start.h > bounds.right) return false;
  Honk();
  return true;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_MoveTouch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Leaving without the inherited call is what keeps the corridor still.
       if (AnchoredCorridor_RefusesTouch(Ref(s), Ref(a.words[0]))) return 0;
       return InheritedObjectMethod(kAnchoredCorridorClass, s, operation_MoveTouch, a);
     },
     "AnchoredCorridor_MoveTouch"},
    {operation_AnchorItem.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AnchoredCorridor_AnchorItem(Ref(s)).Value(); },
     "AnchoredCorridor_AnchorItem"},
    {operation_SetAnchorItem.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AnchoredCorridor_SetAnchorItem(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "AnchoredCorridor_SetAnchorItem"},
};
constexpr auto kEntries = MethodEntries(kMethods, kAnchoredCorridorFirst);

}  // namespace

std::span<const SystemMethod> AnchoredCorridorOperations() { return kEntries; }
void InstallAnchoredCorridorRoutines() { InstallMethods(kMethods, kAnchoredCorridorFirst); }
