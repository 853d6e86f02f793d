// AttributeStamp (class 534): a stamp that sets an attribute of the object
// it is put on. The target is chosen from the stamp's container by
// applyMode: 1 the container, 2 the card enclosing it, 3 the scene
// enclosing it, anything else none; it must implement targetClass (0: the
// stamp applies to nothing). Arriving sets the target's attribute to the
// stamp's coming value; leaving sets the old target's to the coming value
// of a like stamp still there, else to the stamp's going value. A drop or
// press where a like stamp of another coming value is shows both in the
// conflict window; RemoveConflicts keeps this one.
//
// The two kinds (BooleanAttributeStamp, IntegerAttributeStamp) differ only
// in how their values are held and set; the behaviour here serves both.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAttributeStampClass{534};
inline constexpr ClassNumber kIntegerAttributeStampClass{715};
inline constexpr ClassNumber kBooleanAttributeStampClass{716};

// The window that asks which of two conflicting stamps to keep: its first
// subview and the one after it stand for the stamp there and the new one.
extern RAMReference iStampConflictWindow;

inline constexpr uint32_t kApplyToNothing = 0, kApplyToContainer = 1, kApplyToEnclosingCard = 2,
                          kApplyToEnclosingScene = 3;

uint32_t AttributeStamp_TargetAttribute(RAMReference stamp);
void AttributeStamp_SetTargetAttribute(RAMReference stamp, uint32_t attribute);
uint32_t AttributeStamp_TargetClass(RAMReference stamp);
void AttributeStamp_SetTargetClass(RAMReference stamp, uint32_t classNumber);
uint32_t AttributeStamp_ApplyMode(RAMReference stamp);
void AttributeStamp_SetApplyMode(RAMReference stamp, uint32_t mode);
// The values: a bit of a Boolean stamp, a signed word of an integer one.
int32_t AttributeStamp_ComingValue(RAMReference stamp);
int32_t AttributeStamp_GoingValue(RAMReference stamp);
void AttributeStamp_SetValues(RAMReference stamp, int32_t coming, int32_t going);

RAMReference AttributeStamp_TargetFromContainer(RAMReference stamp, RAMReference container);
bool AttributeStamp_CanApplyAttributeStamp(RAMReference stamp, RAMReference target);
RAMReference AttributeStamp_FindMatchingAttributeStamp(RAMReference stamp, RAMReference target, bool useValue);
void AttributeStamp_ChangedContainers(RAMReference stamp, RAMReference oldContainer, RAMReference newContainer);
// Shows the conflict window when a like stamp of another value is on the
// stamp's target (and the window is not up already).
void AttributeStamp_CheckForConflict(RAMReference stamp);
void AttributeStamp_RemoveConflicts(RAMReference stamp);
bool AttributeStamp_CanPlaceOnLockedCard(RAMReference stamp);

std::span<const SystemMethod> AttributeStampOperations();
std::span<const SystemMethod> BooleanAttributeStampOperations();
std::span<const SystemMethod> IntegerAttributeStampOperations();
void EnterAttributeStampRoutines();
