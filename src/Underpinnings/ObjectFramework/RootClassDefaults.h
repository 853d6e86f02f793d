// The root class's defaults: the behaviour every class inherits unless it
// overrides it. Sizes and appends go through the dispatched SetObjectSize,
// SetExtraSize and Resize, so that a subclass that overrides one of them
// changes the others; the queries that ask for nothing answer constants.
//
// Validate and its reporters write to the debug log in the simulator build
// only; in the device build they do nothing.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kResizeOperation{0x22};
inline constexpr OperationNumber kCanDeleteOperation{0x5e};
inline constexpr OperationNumber kSetCanDeleteOperation{0x5f};
inline constexpr OperationNumber kExtraSizeActuallyUsedOperation{0x7a};
inline constexpr OperationNumber kValidateOperation{0x7d};
inline constexpr OperationNumber kIsValidOperation{0x120};
inline constexpr OperationNumber kAppendLongOperation{0x13b};
inline constexpr OperationNumber kAppendExtraOperation{0x13c};
inline constexpr OperationNumber kValidateBadOperation{0x145};
inline constexpr OperationNumber kValidateBadObjectOperation{0x146};
inline constexpr OperationNumber kValidateImplementsOperation{0x147};
inline constexpr OperationNumber kValidateHaveSameElementsOperation{0xb0};
inline constexpr OperationNumber kZeroExtraOperation{0x275};
inline constexpr OperationNumber kValidateReservedFlagsOperation{0x8d1};
inline constexpr OperationNumber kCanDeleteAtWillOperation{0xe94};
inline constexpr OperationNumber kTargetOperation{0x1024};
inline constexpr OperationNumber kCallTestMachineOperation{0x119c};
inline constexpr OperationNumber kMakeActiveOperation{0x334};
inline constexpr OperationNumber kTinyImageOperation{0x753};
inline constexpr OperationNumber kMakeValidOperation{0x1037};
inline constexpr ClassOperationNumber kTinyClassImageClassOperation{0x18};
inline constexpr ClassOperationNumber kClassDescriptionClassOperation{0x19};
inline constexpr ClassOperationNumber kPluralClassDescriptionClassOperation{0x1a};
// The busy cursor's step (TouchInput's).
inline constexpr IntrinsicNumber kDriveBusyCursorIntrinsic{0x67};
// The same step at once, however recently the cursor moved.
inline constexpr IntrinsicNumber kDriveBusyCursorNowIntrinsic{0x40};
inline constexpr IntrinsicNumber kFlatSizeIntrinsic{0x8f};
inline constexpr IntrinsicNumber kSetClassNumberIntrinsic{0x395};
inline constexpr IntrinsicNumber kInternalFillSpaceWithDebugPatternIntrinsic{0x4b4};

// Changes the object size by delta (through SetObjectSize) and answers the
// size before.
uint32_t Object_Resize(RAMReference self, int32_t delta);
// Appends the host bytes after the current end (grown through Resize) and
// answers the size before; unlike AppendBytes of the class builders, the
// growth is dispatched and the stores are a modification of the object.
uint32_t Object_AppendBytesThroughResize(RAMReference self, const uint8_t* bytes, uint32_t count);
// Appends the 4 bytes of the value as memory holds them (most significant
// first) through the dispatched AppendBytes.
uint32_t Object_AppendLong(RAMReference self, uint32_t value);
// Appends up to `count` bytes of the source's extra part from `offset`
// (no more than the source has) and answers the extra size before. An
// offset beyond the source's extra part appends nothing.
uint32_t Object_AppendExtra(RAMReference self, RAMReference source, uint32_t offset, uint32_t count);
// Zeroes the extra part (a list header is not part of it).
void Object_ZeroExtra(RAMReference self);

// Checks the object and notes what is wrong in the debug log; fails with
// iCannotFindObject for a value that is not an object reference or leads
// to no object. `what`, `fieldName` are C texts.
void Object_Validate(RAMReference self);
void Object_ValidateBad(RAMReference self, const char* what);
void Object_ValidateBadObject(RAMReference self, const char* what, RAMReference object);
void Object_ValidateImplements(RAMReference self, const char* fieldName, RAMReference value, ClassNumber classNumber);
void Object_ValidateHaveSameElements(RAMReference list1, RAMReference list2);
void Object_ValidateReservedFlags(RAMReference self, const char* what, uint32_t flags, uint32_t mask);

// What describes a class to the user (nil until bound at bring-up): class
// number lists whose positions select, in the parallel lists, the lines of
// the description texts and the small images; the icon of everything else.
extern RAMReference iClassesWithDescriptions;
extern RAMReference iSingularClassDescriptions;
extern RAMReference iPluralClassDescriptions;
extern RAMReference iClassesWithSmallImages;
extern RAMReference iSmallImagesForClasses;
extern RAMReference iGenericObjectIcon;
// Set while packages fix their holes, the only time MakeActive and
// MakeValid are meant to be sent.
extern bool gFixingPackageHoles;
// Sets it for its own lifetime, and gives back what it was, also when an
// exception leaves the passes.
class FixingPackageHoles {
 public:
  FixingPackageHoles() : saved_(gFixingPackageHoles) { gFixingPackageHoles = true; }
  ~FixingPackageHoles() { gFixingPackageHoles = saved_; }
  FixingPackageHoles(const FixingPackageHoles&) = delete;
  FixingPackageHoles& operator=(const FixingPackageHoles&) = delete;

 private:
  bool saved_;
};

// The small image of the object's class (its class operation).
RAMReference Object_TinyImage(RAMReference self);
// The class's small image: the one of the first class in
// iClassesWithSmallImages that it implements, else iGenericObjectIcon.
RAMReference Object_TinyClassImage(ClassNumber classNumber);
// A new text: the line of the singular (or plural) descriptions at the
// first class of iClassesWithDescriptions that the class implements, or the
// line after the last class when it implements none.
RAMReference Object_ClassDescription(ClassNumber classNumber, bool plural);
// Both drive the busy cursor once.
void Object_MakeActive(RAMReference self);
void Object_MakeValid(RAMReference self);

// Replaces the object's 21-bit class selector (nothing when it is already
// that number); fails with iCannotFindObject for what leads to no object and
// like BeginModifyFlavor when the object may not change.
void Object_SetClassNumber(RAMReference object, ClassNumber classNumber);
// The bytes the object takes flattened: 0 for nil or no object; a flat
// name of n characters adds 10 + 2n.
uint32_t Object_FlatSize(RAMReference object);
// Fills whole words with 0xDEADBEEF and the remaining bytes with 0xEF.
void InternalFillSpaceWithDebugPattern(Address address, uint32_t length);

void InstallRootClassDefaultsRoutines();
