// ContentStamp (1439): a stamp standing for one object of the Internet
// center (see ContentStamp.cdef), and the stamps of a window of prototypes.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ContentStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContentStampClass = ContentStamp_;
// The label sits below the picture; a stamp hopping to the trash has it
// at the picture's right.
inline constexpr uint32_t kContentStampLabelLoc = 8;
inline constexpr uint32_t kTrashStampLabelLoc = 5;

// The stamp's init parameters; nil parameters make a stamp with no target.
struct NewContentStampParameters {
  uint32_t target;
  uint32_t dispenser;
};

namespace content_stamp_fields {
inline constexpr uint32_t kTarget = _ContentStamp_target_fixedOffset_;
inline constexpr uint32_t kDispenser = _ContentStamp_dispenser_fixedOffset_;
}  // namespace content_stamp_fields

RAMReference ContentStamp_Target(RAMReference stamp);
void ContentStamp_SetTarget(RAMReference stamp, RAMReference target);
RAMReference ContentStamp_Dispenser(RAMReference stamp);
void ContentStamp_Init(RAMReference stamp, const NewContentStampParameters* parameters);
// A copy drops out of the dispenser while the stamp still sits in it.
void ContentStamp_Tap(RAMReference stamp, RAMReference touch);
// A target in a built-in cluster is copied as it moves; any other moves.
bool ContentStamp_SwitchContainersWithoutCopying(RAMReference stamp);
// The visible list of the current scene that takes the target's kind
// swallows the stamp.
void ContentStamp_DroppedFromWindow(RAMReference stamp);
// The stamp goes; its target stays.
void ContentStamp_SafeDestroy(RAMReference stamp);

// A new stamp for the object, made near the object, on no view.
RAMReference NewContentStamp(RAMReference target, RAMReference dispenser);
// A fixed stamp for the prototype in the window of prototypes.
void MakeContentStamp(RAMReference prototype, RAMReference window);
void RemoveContentStamp(RAMReference stamp);

std::span<const SystemMethod> ContentStampOperations();
void InstallContentStampRoutines();
