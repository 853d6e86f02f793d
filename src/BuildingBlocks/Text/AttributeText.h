// AttributeText (186, a TextContainer): a container whose characters mirror
// one attribute of another object, its target. The store is read from the
// target's attribute getter when the text is thawed or refreshed, follows
// the target's changes while the text observes it (Notice), and is written
// back through the attribute's setter when an edited text is frozen and
// setAttribute is on. Text being typed is never overwritten: a refresh while
// the owner is the typing target leaves the store alone.
//
// The target may be an indexical; it is resolved at each use, and a
// destroyed target drops the reference only when it was not an indexical.
#pragma once

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAttributeTextClass{186};
// textOwner, text, the flag word (flags from the top bit, refCount in the
// low half), target, targetAttribute.
class AttributeTextFields {
 public:
  static constexpr RecordField<uint32_t> textOwnerOffset{0};
  static constexpr RecordField<uint32_t> textOffset{4};
  static constexpr RecordField<uint32_t> flagsOffset{8};
  static constexpr RecordField<uint32_t> targetOffset{12};
  static constexpr RecordField<uint32_t> targetAttributeOffset{16};
  static constexpr uint32_t size = 20;
};
static_assert(RecordFieldsFit(AttributeTextFields::size, AttributeTextFields::textOwnerOffset,
                              AttributeTextFields::textOffset, AttributeTextFields::flagsOffset,
                              AttributeTextFields::targetOffset, AttributeTextFields::targetAttributeOffset));

// The flag word's bits, in the order the fields are declared.
enum AttributeTextFlag : uint32_t {
  kDontObserveOffscreen = 1u << 31,
  kDontObserveOnscreen = 1u << 30,
  kDontSetTarget = 1u << 29,
  kZeroValueBlank = 1u << 28,
  kSetAttribute = 1u << 27,
  kCacheMayBeWrong = 1u << 26,
  kUseName = 1u << 25,
  kObserving = 1u << 24,
  kDirty = 1u << 23,
};
inline constexpr uint32_t kAttributeTextRefCountMask = 0xFFFF;

inline constexpr OperationNumber kTargetAttributeOperation{0x1e2};
inline constexpr OperationNumber kSetTargetAttributeOperation{0x1e3};
inline constexpr OperationNumber kCopyTextFromTargetOperation{0x1fb0};  // provisional
inline constexpr OperationNumber kCopyTextIntoTargetOperation{0x1fb1};  // provisional
inline constexpr OperationNumber kTextOwnerOperation{0x1fb2};           // provisional

// The view system's don't-dirty level, suspended around a write-back, and
// the typing target, reached by number from below the layers that own them.
inline constexpr IntrinsicNumber kSuspendDontDirtyLevelIntrinsic{0x121};
inline constexpr IntrinsicNumber kResumeDontDirtyLevelIntrinsic{0x122};

// A closed attribute text on the target's attribute (its getter's number).
RAMReference NewAttributeText(RAMReference target, OperationNumber attribute, uint32_t flags);

uint32_t AttributeText_Flags(RAMReference self);
uint32_t AttributeText_RefCount(RAMReference self);
// The target, an indexical resolved to what it designates now.
RAMReference AttributeText_Target(RAMReference self);
void AttributeText_Opening(RAMReference self, RAMReference owner);
void AttributeText_Closing(RAMReference self);
void AttributeText_Thaw(RAMReference self);
void AttributeText_Freeze(RAMReference self);
void AttributeText_SetTarget(RAMReference self, RAMReference target);
void AttributeText_Notice(RAMReference self, RAMReference changed, bool destroyed);

// AttributeText's operations with the container's and HasText's that it
// does not override.
std::vector<SystemMethod> AttributeTextClassOperations();
void InstallAttributeTextRoutines();
