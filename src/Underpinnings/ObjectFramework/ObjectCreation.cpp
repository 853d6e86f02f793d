/*
 * Makes, flat-copies and moves objects, with gCurrentCluster deciding where each new object lands.
 * Creation near another object switches that cluster for the length of a scope, then goes either
 * through the class's New operation, the copy intrinsic or straight to NewOrFlatCopy.
 * NewOrFlatCopy asks the class for its extra size, has the current cluster add the object, clears
 * and formats the memory, and sends Init. Two globals follow the running Init chain so that the
 * root Init can tell a proper call from a stray one. The tables at the end expose the operations
 * to the dispatcher by code and by name.
 */
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Utilities/ByteCopying.h"

namespace {

// Puts the current cluster back however the scope is left: a failure
// passing through a creation must not leave the actor creating objects in
// the cluster the creation chose.
class CurrentClusterScope {
 public:
  // A nil cluster leaves the scope inactive: the current cluster stays as it is and the destructor
  // restores nothing. Without that test, creating near an object that has no cluster would make
  // nil the current cluster.
  explicit CurrentClusterScope(RAMReference cluster)
      : active_(!cluster.IsNil()), previous_(active_ ? SetCurrentCluster(cluster) : nilObject) {}
  ~CurrentClusterScope() {
    if (active_) SetCurrentCluster(previous_);
  }
  CurrentClusterScope(const CurrentClusterScope&) = delete;
  CurrentClusterScope& operator=(const CurrentClusterScope&) = delete;

 private:
  // Must stay declared before previous_: members are initialised in declaration order, and the
  // initialiser of previous_ reads active_ to decide whether to switch clusters.
  bool active_;
  RAMReference previous_;
};

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }

// A cluster that answers no object (its class damaged, so that the send
// found no method) has made none: nothing may be stored through nil.
RAMReference AddObject(uint32_t size, ClassNumber classNumber) {
  // Sent to the cluster as a method, so the cluster's own class decides how the memory is found.
  const RAMReference object(uint32_t(
      ObjectMethod(gCurrentCluster.Value(), kAddObjectOperation, Arguments(size, classNumber.Value()))));
  if (object.IsNil()) Fail(iCannotAllocateMemory);
  return object;
}

RAMReference FlatCopy(ClassNumber classNumber, RAMReference source) {
  // The size is read first, but the source's address only after AddObject, because making an
  // object may move blocks and an earlier address could be stale.
  uint32_t size = Object_ObjectSize(source);
  RAMReference copy = AddObject(size, classNumber);
  Address from = Locator::Of(source).DereferenceIfIndirect();
  CopyBytesWithoutDispatching(from, Locator::Of(copy).BlockPointer(), size);
  // The list flag lives in the block header, which the byte copy of the fields does not set, so it
  // is carried over separately. Without it the copy's format word would not be known as one.
  if (CommonHeader::OfData(from).ExtraIsListBlock()) HeaderOf(copy).SetExtraIsListBlock(true);
  FlatCopyName(copy, source);
  // Left Incomplete and without Init: the caller finishes the copy.
  return copy;
}

// The object whose Init chain runs, and whether the chain reached the root.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gObjectBeingInitialized;
TAVEL_SYSTEM_GLOBAL constinit bool gRootInitReached = false;

// The format must hold exactly one %s. The name is kept in a local so that its text outlives the
// call to DebugNote.
void NoteAbout(const char* format, RAMReference object) {
  DebugObjectNameText name = DebugObjectName(object);
  DebugNote(format, name.text);
}

}  // namespace

// Saves the outer creation's state before replacing it. If the Init of A makes B, B's scope keeps
// A and A's reached flag, starts again at false, and its destructor puts both back, so B's root
// Init never counts for A.
InitFromNewScope::InitFromNewScope(RAMReference object)
    : previousObject_(gObjectBeingInitialized), previousReached_(gRootInitReached) {
  gObjectBeingInitialized = object;
  gRootInitReached = false;
}

InitFromNewScope::~InitFromNewScope() {
  gObjectBeingInitialized = previousObject_;
  gRootInitReached = previousReached_;
}

bool InitFromNewScope::Reached() const { return gRootInitReached; }

void Object_Init(RAMReference self) {
  if constexpr (!kSimulatorBuild) return;
  // Outside a creation the marked object is nil, so a nil self would match it; the second test
  // keeps that case among the reported ones.
  if (gObjectBeingInitialized == self && !self.IsNil()) {
    gRootInitReached = true;
    return;
  }
  NoteAbout("called Init on %s, but not from New - not allowed", self);
}

// A result of 0 makes the list clearing in NewOrFlatCopy cover no bytes, as for formats 2, 3 and
// 6.
uint32_t ExtraListElementSize(uint32_t wordsFormat) {
  if (wordsFormat == 1) return 2;
  if (wordsFormat == 4 || (wordsFormat >= 7 && wordsFormat <= 14)) return 4;
  if (wordsFormat == 5) return 8;
  return 0;
}

// Stores nil as readily as a cluster. Callers that switch only for a while must put the answered
// value back, which CurrentClusterScope does.
RAMReference SetCurrentCluster(RAMReference cluster) {
  RAMReference previous = gCurrentCluster;
  gCurrentCluster = cluster;
  return previous;
}

RAMReference NewOrFlatCopy(ClassNumber classNumber, RAMReference source, ArgumentWord parameters) {
  bool callInit = !IsNoInitParameters(parameters);
  // The no-Init marker is replaced by 0 here, so a class's InitialExtraSize sees 0 and never the
  // marker itself.
  if (!callInit) parameters = 0;
  if (!source.IsNil()) return FlatCopy(classNumber, source);

  uint32_t fixed = Object_FixedSizeByClassNumber(classNumber);
  ExtraBehest behest;
  // The class fills behest through the pointer and answers the extra bytes. The root class answers
  // 0 and leaves behest all zero, which means no list and no clearing.
  uint32_t extra = uint32_t(ClassMethod(classNumber, kInitialExtraSizeClassOperation,
                                        Arguments(&behest, parameters)));
  TAVEL_CHECK_TEXT(behest.format.wordsFormat <= ObjectExtraListFormat::wordsFormatMask,
                   "behest.format.wordsFormat <= extraListWordsFormatMask");
  TAVEL_CHECK_TEXT(behest.format.classSpecificBits <= ObjectExtraListFormat::classSpecificBitsMask,
                   "behest.format.classSpecificBits <= extraListClassSpecificBitsMask");
  if (behest.extraIsList) {
    // A list keeps a 4-byte format word between the fixed fields and the elements. With 12 fixed
    // bytes and 20 extra, fixed becomes 16, the object takes 36 bytes, the format word sits at
    // offset 12 and the elements start at 16.
    fixed += 4;
    // Word format 0 has no element size to multiply by, so a request to clear the list becomes one
    // to clear the whole extra part.
    if (behest.clearExtraList && behest.format.wordsFormat == 0) behest.clearExtra = 1;
  }
  RAMReference object = AddObject(fixed + extra, classNumber);
  Address data = Locator::Of(object).BlockPointer();
  ZeroMem(data, fixed);
  if (behest.clearExtra) {
    ZeroMem(data + fixed, extra);
    behest.clearExtraList = 0;
  }
  if (behest.extraIsList) {
    const ObjectExtraListFormat& format = behest.format;
    // Two bytes per element is only a lower bound, as elements may take 4 or 8.
    TAVEL_CHECK_TEXT(extra >= format.numElements * 2, "extraSize >= behest.format.numElements * 2");
    Board::Store32(data + fixed - 4,
                   (format.classSpecificBits << ObjectExtraListFormat::classSpecificBitsPos) |
                       ((format.wordsFormat & ObjectExtraListFormat::wordsFormatMask)
                        << ObjectExtraListFormat::wordsFormatPos) |
                       (format.numElements & ObjectExtraListFormat::numElementsMask));
    if (behest.clearExtraList) {
      // Clears the elements but not any spare room after them, and never beyond the extra part: 5
      // elements of 4 bytes in 12 extra bytes pass the check above, yet only 12 of the 20 bytes
      // are cleared.
      uint32_t bytes = format.numElements * ExtraListElementSize(format.wordsFormat);
      ZeroMem(data + fixed, bytes < extra ? bytes : extra);
    }
    HeaderOf(object).SetExtraIsListBlock(true);
  }
  // Cleared before Init is sent, so Init already works on an object without the Incomplete flag.
  HeaderOf(object).SetIncomplete(false);
  if (callInit) {
    InitFromNewScope scope(object);
    ObjectMethod(object.Value(), kInitOperation, Arguments(parameters));
    if (kSimulatorBuild && !scope.Reached()) NoteAbout("did not inherit to Init from New on %s", object);
  }
  return object;
}

RAMReference NearCommon(uint32_t thing, RAMReference near, uint8_t copyFlag, uint32_t copyArgument,
                        ArgumentWord parameters, CopySelector selector) {
  CurrentClusterScope scope(Object_Cluster(near));
  switch (selector) {
    case newObject:
      // Sent through the class rather than calling Object_New, so that a class with its own New is
      // honoured.
      return RAMReference(uint32_t(ClassMethod(ClassNumber(thing), kNewClassOperation, Arguments(parameters))));
    case copyObject:
      return RAMReference(
          uint32_t(Intrinsic(kCopyObjectIntrinsic, thing, Arguments(copyFlag, copyArgument, parameters))));
    case flatCopyObject:
      return NewOrFlatCopy(Object_ClassNumberOfObject(RAMReference(thing)), RAMReference(thing), parameters);
  }
  if constexpr (kSimulatorBuild) DebugWarning("unknown selector in NearCommon");
  return nilObject;
}

RAMReference Object_New(ClassNumber classNumber, ArgumentWord parameters) {
  return NewOrFlatCopy(classNumber, nilObject, parameters);
}

uint32_t Object_InitialExtraSize(ClassNumber, ExtraBehest&, ArgumentWord) { return 0; }

RAMReference Object_NewNear(ClassNumber classNumber, RAMReference near, ArgumentWord parameters) {
  return NearCommon(classNumber.Value(), near, 0, 0, parameters, newObject);
}

RAMReference Object_NewTransient(ClassNumber classNumber, ArgumentWord parameters) {
  // The cluster used is the one Object_Cluster answers for transientCluster, whereas
  // Object_NewSystemPersistent makes systemCluster itself current.
  return Object_NewNear(classNumber, transientCluster, parameters);
}

RAMReference Object_NewSystemPersistent(ClassNumber classNumber, ArgumentWord parameters) {
  CurrentClusterScope scope(systemCluster);
  return RAMReference(uint32_t(ClassMethod(classNumber, kNewClassOperation, Arguments(parameters))));
}

RAMReference Object_FlatMoveNear(RAMReference object, RAMReference near) {
  if (!IsUsableReference(object) || Locator::Of(object).Kind() == Locator::kUnattached) return nilObject;
  RAMReference target = Object_Cluster(near);
  RAMReference source = Object_Cluster(object);
  if (source == target) return object;
  object = Object_DirectID(object);
  if (Object_ObjectContainer(object) != Object_ObjectContainer(near)) {
    // Another volume: a copy there, and the object removed from its own.
    RAMReference copy = NearCommon(object.Value(), near, 0, 0, 0, flatCopyObject);
    // A flat copy arrives Incomplete, and finishing it falls to this caller. The original is
    // removed only afterwards, so a failed copy leaves it in place.
    HeaderOf(copy).SetIncomplete(false);
    ObjectMethod(source.Value(), kRemoveObjectOperation, Arguments(object.Value()));
    return copy;
  }
  Locator old = Locator::Of(object);
  // A committed or pristine object is shadowed first, and its locator read again because the
  // operation may change where it leads. The block pointer taken below must come from this second
  // reading.
  if (old.Generation() == Locator::kGenerationCommitted || old.Generation() == Locator::kGenerationPristine) {
    ObjectMethod(source.Value(), kShadowObjectOperation, Arguments(object.Value()));
    old = Locator::Of(object);
  }
  RAMHeap heap(Address(uint32_t(ObjectMethod(target.Value(), kTargetHeapOperation))));
  ClassNumber classNumber(uint32_t(Locator::ClassSelectorOf(old.FlagsAndClass())) & Locator::classMask);
  // A nil heap and a failed allocation both end as a nil locator, so one test covers them, before
  // either cluster's references are touched.
  Locator moved = heap.IsNil() ? Locator(kNilAddress) : heap.AllocateLocator(classNumber, target);
  if (moved.IsNil()) FailCannotAllocateMemoryIn(heap);
  Address block = old.BlockPointer();
  moved.SetData(block.Value());
  moved.SynchronizeWriteHitch();
  // The block itself stays where it is; the new locator takes its address and the header's handle
  // is turned to the new reference. Both directions must agree.
  CommonHeader::OfData(block).SetHandle(moved.Reference());
  ObjectMethod(target.Value(), kAddReferenceToClusterOperation, Arguments(moved.Reference().Value()));
  // The name is copied while the old reference still belongs to its cluster; the removal has to
  // come last.
  FlatCopyName(moved.Reference(), object);
  ObjectMethod(source.Value(), kRemoveReferenceFromClusterOperation, Arguments(object.Value()));
  return moved.Reference();
}

namespace {

using namespace native_routine_table;
ClassNumber Cls(ArgumentWord word) { return ClassNumber(uint32_t(word)); }

// Each entry unpacks argument words into a typed call, with the receiver or class first. The word
// order must match the senders: InitialExtraSize expects the host pointer to the behest in word 0
// and the parameters in word 1, as NewOrFlatCopy passes them.
const Routine kRoutines[] = {
    {SystemRoutineCode::kObject_New,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord { return Object_New(Cls(k), a.words[0]).Value(); }},
    {SystemRoutineCode::kObject_Init,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Object_Init(Ref(self));
       return 0;
     }},
    {SystemRoutineCode::kObject_InitialExtraSize,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return Object_InitialExtraSize(Cls(k), *reinterpret_cast<ExtraBehest*>(a.words[0]), a.words[1]);
     }},
    {SystemRoutineCode::kObject_NewNear,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return Object_NewNear(Cls(k), Ref(a.words[0]), a.words[1]).Value();
     }},
    {SystemRoutineCode::kObject_NewTransient,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord { return Object_NewTransient(Cls(k), a.words[0]).Value(); }},
    {SystemRoutineCode::kObject_FlatMoveNear,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       return Object_FlatMoveNear(Ref(object), Ref(a.words[0])).Value();
     }},
    {SystemRoutineCode::kObject_NewSystemPersistent,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return Object_NewSystemPersistent(Cls(k), a.words[0]).Value();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_Init", SystemRoutineCode::kObject_Init},
    {"Object_New", SystemRoutineCode::kObject_New},
    {"Object_InitialExtraSize", SystemRoutineCode::kObject_InitialExtraSize},
    {"Object_NewNear", SystemRoutineCode::kObject_NewNear},
    {"Object_NewTransient", SystemRoutineCode::kObject_NewTransient},
    {"Object_NewSystemPersistent", SystemRoutineCode::kObject_NewSystemPersistent},
    {"Object_FlatMoveNear", SystemRoutineCode::kObject_FlatMoveNear},
};

}  // namespace

void InstallObjectCreationRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
