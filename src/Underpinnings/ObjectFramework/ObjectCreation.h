// Making objects: every new object is made in the current cluster, which
// the creation covers point at the cluster of an object to be near for the
// length of one creation. NewOrFlatCopy sizes, allocates, clears and
// initialises a new object (or lays out a flat copy of one); NearCommon is
// the common path of creating or copying near an object.
//
// A new object stays Incomplete from the cluster's AddObject until its
// construction ends (a flat copy: until its caller clears the flag).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassOperationNumber kNewClassOperation{0x14};
inline constexpr ClassOperationNumber kInitialExtraSizeClassOperation{0x15};
inline constexpr IntrinsicNumber kNewNearIntrinsic{0x2};
inline constexpr IntrinsicNumber kNewTransientIntrinsic{0x4};
inline constexpr IntrinsicNumber kNewSystemPersistentIntrinsic{0xc6};
inline constexpr IntrinsicNumber kCopyObjectIntrinsic{0x391};
inline constexpr IntrinsicNumber kFlatMoveNearIntrinsic{0x235};

// Parameters that ask for no Init: -1 as a script's 32-bit word (or as a
// host-width one). Parameters are otherwise passed on unchanged, a host
// pointer to a creation record among them.
inline constexpr ArgumentWord kNoInitParameters = 0xFFFFFFFF;
constexpr bool IsNoInitParameters(ArgumentWord parameters) {
  return parameters == kNoInitParameters || parameters == ~ArgumentWord(0);
}

enum CopySelector : uint8_t { newObject = 0, copyObject = 1, flatCopyObject = 2 };

// What a class asks for the extra part of a new instance (filled by its
// InitialExtraSize); all zero to begin with.
struct ExtraBehest {
  uint8_t extraIsList = 0;
  uint8_t clearExtraList = 0;
  uint8_t clearExtra = 0;
  ObjectExtraListFormat format;
};

// Stores the current cluster and answers the one before.
RAMReference SetCurrentCluster(RAMReference cluster);

// A new object of the class (source nil) or a flat copy of the source in
// the current cluster. Fails with iCannotAllocateMemory.
RAMReference NewOrFlatCopy(ClassNumber classNumber, RAMReference source, ArgumentWord parameters);

// Creates (newObject: thing is a class number) or copies (thing is an
// object) near `near`: the cluster of `near`, when it has one, is current
// for the length of the call. The current cluster is the same afterwards,
// whether the creation returned or failed.
RAMReference NearCommon(uint32_t thing, RAMReference near, uint8_t copyFlag, uint32_t copyArgument,
                        ArgumentWord parameters, CopySelector selector);

// The simulator build checks that Init is sent only while an object is
// being made: the making marks the object for the length of its Init chain,
// and the root class's Init notes that the chain reached it. Scopes nest
// (an Init may make objects).
class InitFromNewScope {
 public:
  explicit InitFromNewScope(RAMReference object);
  ~InitFromNewScope();
  InitFromNewScope(const InitFromNewScope&) = delete;
  InitFromNewScope& operator=(const InitFromNewScope&) = delete;
  // Whether the root class's Init ran for the object.
  bool Reached() const;

 private:
  RAMReference previousObject_;
  bool previousReached_;
};

// The root class's Init: nothing, but the simulator build reports an Init
// sent outside the making of its object.
void Object_Init(RAMReference self);

// The root class's class operations: New makes an instance in the current
// cluster; InitialExtraSize asks for no extra part.
RAMReference Object_New(ClassNumber classNumber, ArgumentWord parameters);
uint32_t Object_InitialExtraSize(ClassNumber classNumber, ExtraBehest& behest, ArgumentWord parameters);

RAMReference Object_NewNear(ClassNumber classNumber, RAMReference near, ArgumentWord parameters);
RAMReference Object_NewTransient(ClassNumber classNumber, ArgumentWord parameters);
RAMReference Object_NewSystemPersistent(ClassNumber classNumber, ArgumentWord parameters);

// Moves the object near `near`: within one volume its block goes to a new
// locator of near's cluster (the old reference holds nothing any more) and
// the new reference is answered; into another volume the object is copied
// there and removed. The object itself when it already is in near's
// cluster; nil for nil or an unattached reference. Fails with
// iCannotAllocateMemory when no locator can be had.
RAMReference Object_FlatMoveNear(RAMReference object, RAMReference near);

// The bytes each element of a list of the word format takes: 2, 4 or 8;
// 0 for formats whose elements are not zeroed.
uint32_t ExtraListElementSize(uint32_t wordsFormat);

void InstallObjectCreationRoutines();
