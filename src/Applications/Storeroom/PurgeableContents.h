// PurgeableContents (499): a suggestion that stands for the contents of one
// container, restricted to one class of object (classRestriction, 0 for
// none). A subclass defines the contents (its Each); this class collects
// them to size, describe, visit and discard them. Fields, in order:
// purgeableContainer, containerDevice, purgeHandler, destroySize,
// destroyCount (0 when the contents are the container itself),
// classRestriction, belongsToPackage (the one cluster holding every content,
// or nil) and the bit pristineOnly.
//
// AddPurgeableContents, sent to a subclass, makes one proxy per class of
// content (storage boxes and mini cards left out), the last-seen class
// first, and hands each to the purge handler; with no content the handler
// still gets AddSuggestion(nil). A proxy made for the out-of-memory window
// lives in the transient cluster, one made for another handler near it.
//
// Discarding from the out-of-memory window leaves pristine objects in place
// (OutOfMemoryDestroy); the user's discard eliminates them too (Eliminate).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PurgeableContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPurgeableContentsClass = PurgeableContents_;
inline constexpr uint32_t kPurgeableContentsFixedWords =
    (_PurgeableContents_fixedOffset_ + _PurgeableContents_leafSize_) / 4;
// The classes whose objects are never offered as contents.
inline constexpr ClassNumber kNeverOfferedMiniCardClass = MiniCard_;

namespace purgeable_contents_fields {
inline constexpr uint32_t kContainer = _PurgeableContents_purgeableContainer_fixedOffset_;
inline constexpr uint32_t kContainerDevice = _PurgeableContents_containerDevice_fixedOffset_;
inline constexpr uint32_t kPurgeHandler = _PurgeableContents_purgeHandler_fixedOffset_;
inline constexpr uint32_t kDestroySize = _PurgeableContents_destroySize_fixedOffset_;
inline constexpr uint32_t kDestroyCount = _PurgeableContents_destroyCount_fixedOffset_;
inline constexpr uint32_t kClassRestriction = _PurgeableContents_classRestriction_fixedOffset_;
inline constexpr uint32_t kBelongsToPackage = _PurgeableContents_belongsToPackage_fixedOffset_;
}  // namespace purgeable_contents_fields

// Whether the object is still exactly as its package installed it.
bool IsPristineObject(RAMReference object);

RAMReference PurgeableContents_Container(RAMReference self);
RAMReference PurgeableContents_ContainerDevice(RAMReference self);
RAMReference PurgeableContents_PurgeHandler(RAMReference self);
uint32_t PurgeableContents_DestroyCount(RAMReference self);
ClassNumber PurgeableContents_ClassRestriction(RAMReference self);
bool PurgeableContents_PristineOnly(RAMReference self);
RAMReference PurgeableContents_BelongsToPackage(RAMReference self);

// A new proxy of the class for the handler: transient when the handler
// serves the out-of-memory window, else near the handler.
RAMReference NewProxyForHandler(ClassNumber classNumber, RAMReference purgeHandler);

void PurgeableContents_AddPurgeableContents(ClassNumber classNumber, RAMReference container,
                                            RAMReference purgeHandler, RAMReference containerDevice);
uint32_t PurgeableContents_CalculateMemorySize(RAMReference self);
bool PurgeableContents_RepresentsSameContents(RAMReference self, RAMReference other);
void PurgeableContents_DestroyKeepContents(RAMReference self);
// The contents discarded: pristine objects kept when forOutOfMemory.
void PurgeableContents_DiscardContents(RAMReference self, bool forOutOfMemory);
bool PurgeableContents_CanGoTo(RAMReference self);
void PurgeableContents_GoToVia(RAMReference self, RAMReference via);
RAMReference PurgeableContents_TinyImage(RAMReference self);
RAMReference PurgeableContents_ContentDescription(RAMReference self);

std::span<const SystemMethod> PurgeableContentsOperations();
std::span<const SystemMethod> PurgeableContentsClassOperations();
void InstallPurgeableContentsRoutines();
