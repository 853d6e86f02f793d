/*
 * Turns an object reference into a raw address of its fields, of a mixin's fields or of its extra
 * part, so that native code can read or write many values without an accessor call for each. A
 * request first follows indexicals, then deals with the hitch of the locator reached, and only
 * then takes the address, since handling a write hitch can move the fields. Modify calls come in
 * pairs: the begin call makes the object writable and the end call sends the change notice that
 * raw stores cannot send. A modify-multiple pair marks the block header so that the end calls
 * between leave the notice to its own end. The simulator build also counts open brackets in one
 * shared state and warns when they do not match. The last part enters the routines in the native
 * code table.
 */
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

#include <iterator>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

// One state serves all objects, so a bracket open on one object conflicts with a write bracket on
// another. It is touched here only in the simulator build.
TAVEL_SYSTEM_GLOBAL constinit BracketState gBracketState;

namespace {

constexpr uint32_t kReadHitch = Locator::readHitchMask;
constexpr uint32_t kWriteHitch = Locator::writeHitchMask;

// The two kinds that HandleWriteHitch accepts. Callers test this before they ask it, or before
// they take the data word for a block address.
bool IsFastKind(uint32_t flags) {
  Locator::ObjectKind kind = Locator::KindOf(flags);
  return kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM;
}

// Only for a locator reached by a walk: in an indexical the data word is a reference to the next
// locator, not the address of fields.
Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }
// Reads the flags word anew, so after a write hitch has been handled it answers from the locator
// as it now stands. Kind 7 does not come through here; its class is a selector that may need
// converting.
ClassNumber ClassOf(RAMReference object) {
  return ClassNumber(Locator::Of(object).FlagsAndClass() & Locator::classMask);
}

// Being noreturn, it lets address routines end in this call without a return value.
[[noreturn]] void FailCannotFindObject() { Fail(iCannotFindObject); }

// Follows indexicals while the hitch is set; a walk that ends at nil is
// reported in the simulator build with the verb phrase.
bool Reach(RAMReference& object, uint32_t& flags, uint32_t hitchMask, const char* verb) {
  // The walk moves `object` along the chain, so the reference the caller gave is kept to name the
  // indexical in the report.
  RAMReference given = object;
  if (FollowIndexicals(object, flags, hitchMask)) return true;
  if constexpr (kSimulatorBuild) {
    // The reference is tested before its locator is read, as nil has none. The second message also
    // covers an over-long chain, because FollowIndexicals answers false for that as well.
    if (!IsUsableReference(given) || Locator::Of(given).Kind() != Locator::kIndirect)
      DebugWarning("tried to %s nil", verb);
    else
      DebugWarning("tried to %s indexical %s that has value nil", verb, DebugObjectName(given).text);
  }
  // After false, `flags` must not be used; callers either fail or leave at once.
  return false;
}

// Expects the object the walk reached, not the indexical that led to it.
void NoticeChange(RAMReference object) { Intrinsic(kDoNoticeChangeIntrinsic, object.Value()); }

// The brackets of the simulator build.
void OpenReadBracket() {
  if constexpr (kSimulatorBuild) ++gBracketState.readBrackets;
}
void CloseReadBracket() {
  if constexpr (kSimulatorBuild) {
    // Returning here keeps the count at zero, so one surplus close does not spoil the balance of
    // later brackets.
    if (gBracketState.readBrackets == 0) {
      DebugWarning("trying to unlock memory for read when nothing is locked for read");
      return;
    }
    --gBracketState.readBrackets;
  }
}
// Inside BeginModifyMultiple a modify bracket counts as a read bracket.
void OpenModifyBracket(Address fields) {
  // Needs the start of the fields, because the block header is found from that address. A mixin or
  // extra address would lead to the wrong header.
  if constexpr (kSimulatorBuild) {
    // The write bracket is a single flag and cannot nest, while read brackets are counted. Two
    // overlapping modify brackets inside a multiple thus take the count from 0 to 2 without a
    // warning.
    if (CommonHeader::OfData(fields).ModifyingBlock()) {
      OpenReadBracket();
      return;
    }
    // A write bracket wants nothing else open, neither read nor write. The warning does not stop
    // it from opening.
    if (gBracketState.readBrackets != 0 || gBracketState.writeBracket)
      DebugWarning("trying to lock memory for write when memory is already locked");
    gBracketState.writeBracket = true;
  }
}
void CloseModifyBracket(Address fields) {
  if constexpr (kSimulatorBuild) {
    // Takes the same branch as the open only if the header mark is unchanged. A bracket opened
    // inside a modify-multiple must therefore be closed before Object_EndModifyMultiple clears the
    // mark, or the read count stays raised.
    if (CommonHeader::OfData(fields).ModifyingBlock()) {
      CloseReadBracket();
      return;
    }
    if (gBracketState.readBrackets != 0)
      DebugWarning("trying to unlock memory for write when memory is already locked");
    if (!gBracketState.writeBracket)
      DebugWarning("trying to unlock memory for write when nothing is locked for write");
    gBracketState.writeBracket = false;
  }
}

// The fields of an object reached with its write hitch set, made writable:
// kinds 2 and 3 through HandleWriteHitch, the address read again after it.
Address ModifiableFields(RAMReference object, uint32_t flags) {
  // `flags` must come from a walk on the write hitch. A clear hitch needs no handling, and the
  // address is final.
  if ((flags & kWriteHitch) == 0) return FieldsOf(object);
  if (!IsFastKind(flags)) FailCannotFindObject();
  // A refusal raises its own exception, apart from that for an object not found, so that callers
  // can tell a protected object from a missing one.
  if (HandleWriteHitch(object) == Locator::actionDontWrite) Fail(iTryingToModifyUnmodifiableObject);
  return FieldsOf(object);
}

// The extra part: after the class's fixed part and an extra-list header.
[[gnu::always_inline]] inline Address ExtraOf(Address fields, ClassNumber classNumber) {
  // With a fixed part of 12 bytes, the extra part starts at fields + 12, or at fields + 16 when
  // the block is a list block and its 4-byte header comes first.
  uint32_t listHeader = CommonHeader::OfData(fields).ExtraIsListBlock() ? 4 : 0;
  return fields + Object_FixedSizeByClassNumber(classNumber) + listHeader;
}

// The fields and class of an object for reading its extra part; kind 7 is
// read where its ROM volume holds it.
[[gnu::always_inline]] inline Address ReadableFieldsForExtra(RAMReference object, ClassNumber& classNumber) {
  // An object read without a hitch (the common case) is its own target:
  // the walk below would answer its own fields and class.
  // A locator without a block (a word that only looks like a reference)
  // has no extra part: its header would be read from below address 0.
  if (IsUsableReference(object.Value())) {
    uint32_t flags = Locator::Of(object).FlagsAndClass();
    if ((flags & kReadHitch) == 0) [[likely]] {
      classNumber = ClassNumber(flags & Locator::classMask);
      const Address fields = FieldsOf(object);
      // Checked here because the callers go on to read the block header, which lies before the
      // fields.
      if (fields.IsNil()) [[unlikely]] FailCannotFindObject();
      return fields;
    }
  }
  uint32_t flags;
  if (!Reach(object, flags, kReadHitch, "read extra of")) FailCannotFindObject();
  // Tested again because the walk may have left a hitched indexical and ended at a target that can
  // be read directly.
  if ((flags & kReadHitch) == 0) {
    classNumber = ClassNumber(flags & Locator::classMask);
    const Address fields = FieldsOf(object);
    if (fields.IsNil()) FailCannotFindObject();
    return fields;
  }
  // Of the objects still hitched after the walk, only this kind has fields that can be read in
  // place; the others count as not found.
  if (Locator::KindOf(flags) != Locator::kFastDispatchedROMSlow) FailCannotFindObject();
  Address fields = Locator::Of(object).ROMSlowBlock();
  if (fields.IsNil()) FailCannotFindObject();
  // A selector of zero or more is already a class number. A negative one is relative to ROM data
  // and is made usable from the locator's own address: -5 is passed on as 0xFFFFFFFB.
  int32_t selector = Locator::ClassSelectorOf(flags);
  classNumber = selector >= 0 ? ClassNumber(uint32_t(selector))
                              : MakeClassIDUsable(LocatorAddressOf(object), ClassID(uint32_t(selector)));
  return fields;
}

// EndModifyFields and EndModifyExtra.
void EndModify(RAMReference object, const char* verb) {
  // An object without either hitch (the common case) is its own target and
  // sends no notice: only the bracket closes.
  if (IsUsableReference(object)) {
    const uint32_t flags = Locator::Of(object).FlagsAndClass();
    if ((flags & Locator::hitchesMask) == 0 && IsFastKind(flags)) [[likely]] {
      CloseModifyBracket(FieldsOf(object));
      return;
    }
  }
  uint32_t flags;
  // Unlike the begin calls, an end call raises nothing for an object it cannot reach; it returns
  // before the bracket or the header is touched.
  if (!Reach(object, flags, kReadHitch, verb) || !IsFastKind(flags)) return;
  Address fields = FieldsOf(object);
  // The bracket closes before the notice goes out, so code that the notice runs can open brackets
  // of its own without a warning.
  CloseModifyBracket(fields);
  CommonHeader header = CommonHeader::OfData(fields);
  // Inside a modify-multiple the notice is held back; Object_EndModifyMultiple sends one for the
  // whole group.
  if (header.ModifyingBlock()) return;
  // The write hitch alone does not prove an observer, since ROM objects waiting to be shadowed
  // carry it too; hence the look at the header. Nothing is compared here, so the notice goes out
  // even if the stores changed no byte.
  if ((flags & kWriteHitch) != 0 && header.Observed()) NoticeChange(object);
}

// The lock is asked of the cluster that the intrinsic answers for the object; `locked` is 1 to
// lock and 0 to unlock.
void SetLocked(RAMReference object, uint32_t locked) {
  RAMReference cluster(uint32_t(Intrinsic(kShallowClusterIntrinsic, object.Value())));
  TAVEL_OBJECT_METHOD(cluster.Value(), kSetObjectLockedInClusterOperation, Arguments(object.Value(), locked));
}

}  // namespace

// Flavors --------------------------------------------------------------------------------------

namespace {

// The fields an internal flavor intrinsic answers. An object's fields are
// never nil and always word-aligned: any other answer (the intrinsic list
// of a damaged image calling some other routine) has not found the object,
// and is never read or written through.
Address AnsweredFields(ArgumentWord answer) {
  // An answer of 0x1004 passes, as its low two bits are 0; 0x1006 leaves 2 and fails just as nil
  // does.
  const Address fields{uint32_t(answer)};
  if (fields.IsNil() || (fields.Value() & 3) != 0) FailCannotFindObject();
  return fields;
}

}  // namespace

// Settles locally what the walk can settle and calls the intrinsic only for a target that is still
// read-hitched. The intrinsic gets the object reached, so the chain is not walked a second time
// from its start.
Address FieldFlavorsDetail::PeekFlavorWalk(RAMReference object) {
  uint32_t flags;
  if (!Reach(object, flags, kReadHitch, "read fields of")) FailCannotFindObject();
  if ((flags & kReadHitch) == 0) return FieldsOf(object);
  return AnsweredFields(Intrinsic(kInternalPeekFlavorIntrinsic, object.Value()));
}

// Does its own walk because it is also entered in the native code table, where the argument may be
// any reference.
Address Object_InternalPeekFlavor(RAMReference object) {
  uint32_t flags;
  if (!Reach(object, flags, kReadHitch, "read fields of")) FailCannotFindObject();
  if ((flags & kReadHitch) == 0) return FieldsOf(object);
  if (Locator::KindOf(flags) == Locator::kFastDispatchedROMSlow) {
    // No ROM volume holding the locator means no data to answer.
    Address fields = Locator::Of(object).ROMSlowBlock();
    // A nil block falls through to the failure below.
    if (!fields.IsNil()) return fields;
  }
  FailCannotFindObject();
}

// Walks on the write hitch although the caller only reads: a ROM object with that hitch may first
// have to be shadowed. A RAM object already has its own fields, so its write hitch does not matter
// for reading.
Address FieldFlavorsDetail::PeekUsableFlavorWalk(RAMReference object) {
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "read fields of")) FailCannotFindObject();
  if ((flags & kWriteHitch) == 0 || Locator::KindOf(flags) == Locator::kFastDispatchedRAM) return FieldsOf(object);
  return AnsweredFields(Intrinsic(kInternalPeekUsableFlavorIntrinsic, object.Value()));
}

Address Object_InternalPeekUsableFlavor(RAMReference object) {
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "read fields of")) FailCannotFindObject();
  if ((flags & kWriteHitch) == 0 || Locator::KindOf(flags) == Locator::kFastDispatchedRAM) return FieldsOf(object);
  // Only write-hitched objects that are not in RAM get this far. HandleWriteHitch takes fast kinds
  // only, so anything but fast ROM fails first.
  if (Locator::KindOf(flags) != Locator::kFastDispatchedROM) FailCannotFindObject();
  // The action it answers is ignored, because a refused write still leaves fields that can be
  // read.
  HandleWriteHitch(object);  // shadows a ROM object whose generation calls for it
  return FieldsOf(object);
}

Address FieldFlavorsDetail::BeginModifyFlavorWalk(RAMReference object) {
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "modify fields of")) FailCannotFindObject();
  // The bracket is opened only on this branch. On the other one Object_InternalBeginModifyFlavor
  // opens it, and a second opening here would draw a false warning.
  if ((flags & kWriteHitch) == 0) {
    Address fields = FieldsOf(object);
    OpenModifyBracket(fields);
    return fields;
  }
  return AnsweredFields(Intrinsic(kInternalBeginModifyFlavorIntrinsic, object.Value()));
}

Address Object_InternalBeginModifyFlavor(RAMReference object) {
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "modify fields of")) FailCannotFindObject();
  // Comes before the bracket for two reasons: a refusal raises with no bracket left open, and the
  // bracket must look at the header of the block the fields finally lie in.
  Address fields = ModifiableFields(object, flags);
  OpenModifyBracket(fields);
  return fields;
}

void Object_EndModifyFields(RAMReference object) { EndModify(object, "end modify fields of"); }

// Mixin flavors ---------------------------------------------------------------------------------

Address Object_PeekMixin(RAMReference object, ClassNumber mixinClass) {
  uint32_t flags;
  if (!Reach(object, flags, kReadHitch, "read fields of") || (flags & kReadHitch) != 0) FailCannotFindObject();
  // The offset depends on the object's class as well as on the mixin. With fields at 0x2000 and an
  // offset of 8 the answer is 0x2008.
  return FieldsOf(object) + UncheckedMixinFieldsOffset(ClassOf(object), mixinClass);
}

Address Object_PeekUsableMixin(RAMReference object, ClassNumber mixinClass) {
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "read fields of")) FailCannotFindObject();
  // The same rule as in Object_InternalPeekUsableFlavor: no write hitch, or a RAM object whatever
  // its hitch.
  bool usable = (flags & kWriteHitch) == 0 || Locator::KindOf(flags) == Locator::kFastDispatchedRAM;
  if (!usable) {
    if (Locator::KindOf(flags) != Locator::kFastDispatchedROM) FailCannotFindObject();
    HandleWriteHitch(object);
  }
  // Both the address and the class are read after the hitch is handled, since a shadow changes
  // where the fields lie.
  return FieldsOf(object) + UncheckedMixinFieldsOffset(ClassOf(object), mixinClass);
}

Address Object_BeginModifyMixin(RAMReference object, ClassNumber mixinClass) {
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "modify fields of")) FailCannotFindObject();
  // Kept apart from the address, because ModifiableFields may move the fields; the sum is formed
  // from the address it answers. The bracket below also needs the bare start of the fields.
  uint32_t mixinOffset = UncheckedMixinFieldsOffset(ClassNumber(flags & Locator::classMask), mixinClass);
  Address fields = ModifiableFields(object, flags);
  OpenModifyBracket(fields);
  return fields + mixinOffset;
}

// The extra part --------------------------------------------------------------------------------

Address Object_PeekExtra(RAMReference object) {
  ClassNumber classNumber;
  Address fields = ReadableFieldsForExtra(object, classNumber);
  return ExtraOf(fields, classNumber);
}

Address Object_PeekExtraList(RAMReference object) {
  ClassNumber classNumber;
  Address fields = ReadableFieldsForExtra(object, classNumber);
  // Nil tells the caller that the extra part is not a list. Otherwise the answer lies past the
  // 4-byte list header and equals that of Object_PeekExtra.
  if (!CommonHeader::OfData(fields).ExtraIsListBlock()) return kNilAddress;
  return ExtraOf(fields, classNumber);
}

Address Object_BeginModifyExtra(RAMReference object) {
  // An object without either hitch (the common case) is its own target and
  // writable as it stands: the walk and the hitch's handling would change
  // nothing.
  if (IsUsableReference(object)) {
    const uint32_t flags = Locator::Of(object).FlagsAndClass();
    // Both hitches must be clear here; with either one set, the walk below decides.
    if ((flags & Locator::hitchesMask) == 0) [[likely]] {
      const Address fields = FieldsOf(object);
      OpenModifyBracket(fields);
      return ExtraOf(fields, ClassNumber(flags & Locator::classMask));
    }
  }
  uint32_t flags;
  if (!Reach(object, flags, kWriteHitch, "modify extra of")) FailCannotFindObject();
  Address fields = ModifiableFields(object, flags);
  OpenModifyBracket(fields);
  // The class is read from the locator after ModifiableFields, not from the flags of the walk.
  return ExtraOf(fields, ClassOf(object));
}

// Fields and extra part end alike, with one bracket and one notice for the object; only the phrase
// for the report differs.
void Object_EndModifyExtra(RAMReference object) { EndModify(object, "end modify extra of"); }

// Gives code elsewhere the two bracket functions that are local to this file. `fields` must be the
// start of the fields, not a mixin or extra address.
void FieldFlavorsDetail::OpenModifyBracketFully(Address fields) { OpenModifyBracket(fields); }
void FieldFlavorsDetail::CloseModifyBracketFully(Address fields) { CloseModifyBracket(fields); }

// One notice for many writes ---------------------------------------------------------------------

void Object_BeginModifyMultiple(RAMReference object) {
  uint32_t flags;
  // Calls FollowIndexicals directly, so an object that cannot be reached is passed over with
  // neither a report nor an exception.
  if (!FollowIndexicals(object, flags, kWriteHitch)) return;
  if ((flags & kWriteHitch) != 0) {
    // A refused object is left unmarked. The kind is tested first because HandleWriteHitch accepts
    // only fast objects.
    if (!IsFastKind(flags) || HandleWriteHitch(object) == Locator::actionDontWrite) return;
  }
  // Looked up after the hitch is handled, so that the mark lands in the header of a shadow made
  // just now and not in that of the ROM original.
  CommonHeader header = CommonHeader::OfData(FieldsOf(object));
  if constexpr (kSimulatorBuild) {
    if (header.ModifyingBlock())
      DebugWarning("BeginModifyMultiple called twice on the same object %s", DebugObjectName(object).text);
  }
  // A single mark, not a count: after two begins the first end clears it, and later end calls send
  // their own notices again.
  header.SetModifyingBlock(true);
}

void Object_EndModifyMultiple(RAMReference object) {
  uint32_t flags;
  if (!FollowIndexicals(object, flags, kWriteHitch)) return;
  // Stays so when the write hitch is clear, and then no notice is sent.
  Locator::WriteHitchAction action = Locator::actionWrite;
  if ((flags & kWriteHitch) != 0) {
    if (!IsFastKind(flags)) return;
    // Asked again at the end, because its answer tells whether a notice is due.
    action = HandleWriteHitch(object);
    if (action == Locator::actionDontWrite) return;
  }
  CommonHeader header = CommonHeader::OfData(FieldsOf(object));
  if constexpr (kSimulatorBuild) {
    if (!header.ModifyingBlock())
      DebugWarning("EndModifyMultiple called without BeginModifyMultiple on %s", DebugObjectName(object).text);
  }
  // Cleared before the notice, so that code run by it finds the object outside the group. Three
  // modify pairs inside the group each skip their notice in EndModify, and the one below stands
  // for all three.
  header.SetModifyingBlock(false);
  if (action == Locator::actionWriteAndNoticeChange) NoticeChange(object);
}

// Read brackets ------------------------------------------------------------------------------------

Address Object_BeginReadFlavor(RAMReference object) {
  // The peek comes first: if it raises, no read bracket is left open.
  Address fields = PeekFlavor(object);
  OpenReadBracket();
  return fields;
}

Address Object_BeginReadMixin(RAMReference object, ClassNumber mixinClass) {
  Address fields = Object_PeekMixin(object, mixinClass);
  OpenReadBracket();
  return fields;
}

// The object is ignored because read brackets are only counted, so nested ones may end in any
// order.
void Object_EndReadFields(RAMReference) { CloseReadBracket(); }

Address Object_BeginReadExtra(RAMReference object) {
  Address extra = Object_PeekExtra(object);
  OpenReadBracket();
  return extra;
}

void Object_EndReadExtra(RAMReference) { CloseReadBracket(); }

// Locks ------------------------------------------------------------------------------------------------

namespace {
// Does not follow indexicals: a reference to an indexical answers false even when its target is in
// RAM.
bool IsFastRAMLocator(RAMReference object) {
  return IsUsableReference(object) && Locator::Of(object).Kind() == Locator::kFastDispatchedRAM;
}
}  // namespace

Address Object_LockReadExtra(RAMReference object) {
  // Locks before the address is taken, so the address answered is that of the locked object. Other
  // kinds get their address without a lock.
  if (IsFastRAMLocator(object)) SetLocked(object, 1);
  return Object_PeekExtra(object);
}

void Object_UnlockReadExtra(RAMReference object) {
  // The same test as when locking, so no unlock is sent for an object that the lock passed over.
  if (IsFastRAMLocator(object)) SetLocked(object, 0);
}

Address Object_LockModifyExtra(RAMReference object) {
  // A refusal is not reported: the caller gets the address for reading.
  if (IsUsableReference(object) && Locator::Of(object).WriteHitch()) Locator::Of(object).DereferenceForModification();
  // Follows the handling of the hitch, so a shadow, if one is made, exists before the object is
  // locked and its address is read.
  SetLocked(object, 1);
  return Object_PeekExtra(object);
}

// Only the lock is released here; no bracket is closed and no notice is sent, unlike
// Object_EndModifyExtra.
void Object_UnlockModifyExtra(RAMReference object) { SetLocked(object, 0); }

// Routines ---------------------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
ClassNumber Cls(ArgumentWord word) { return ClassNumber(uint32_t(word)); }

// Adapts a typed function to the one signature the routine table holds. The function is a template
// argument, so each instance is a plain function that can stand in a constant table.
template <Address (*F)(RAMReference)>
ArgumentWord AddressRoutine(ArgumentWord object, A, uint32_t) {
  return F(Ref(object)).Value();
}
template <Address (*F)(RAMReference, ClassNumber)>
ArgumentWord MixinRoutine(ArgumentWord object, A a, uint32_t) {
  // The object arrives as its own argument, so the mixin class is the first of the remaining
  // words.
  return F(Ref(object), Cls(a.words[0])).Value();
}
template <void (*F)(RAMReference)>
ArgumentWord VoidRoutine(ArgumentWord object, A, uint32_t) {
  F(Ref(object));
  // The table's signature demands an answer, though these functions have none.
  return 0;
}

// The position is the routine's code, counted from kFieldFlavorsFirst, and must agree with the
// name table below: Object_PeekMixin stands at index 9 and is named there with FieldFlavorCode(9).
// Add or move an entry in both tables together.
constexpr NativeRoutine kFlavorRoutines[] = {
    &VoidRoutine<Object_BeginModifyMultiple>,        &VoidRoutine<Object_EndModifyMultiple>,
    &AddressRoutine<Object_PeekExtraList>,           &AddressRoutine<Object_PeekExtra>,
    &AddressRoutine<Object_BeginReadExtra>,          &AddressRoutine<Object_BeginModifyExtra>,
    &VoidRoutine<Object_EndReadExtra>,               &VoidRoutine<Object_EndModifyExtra>,
    &AddressRoutine<Object_InternalPeekFlavor>,      &MixinRoutine<Object_PeekMixin>,
    &AddressRoutine<Object_InternalPeekUsableFlavor>, &MixinRoutine<Object_PeekUsableMixin>,
    &AddressRoutine<Object_BeginReadFlavor>,         &MixinRoutine<Object_BeginReadMixin>,
    &AddressRoutine<Object_InternalBeginModifyFlavor>, &MixinRoutine<Object_BeginModifyMixin>,
    &VoidRoutine<Object_EndReadFields>,              &VoidRoutine<Object_EndModifyFields>,
    &AddressRoutine<Object_LockReadExtra>,           &VoidRoutine<Object_UnlockReadExtra>,
    &AddressRoutine<Object_LockModifyExtra>,         &VoidRoutine<Object_UnlockModifyExtra>,
};
// Catches a missing or surplus entry, but not two entries that have changed places.
static_assert(std::size(kFlavorRoutines) == SystemRoutineCode::kFieldFlavorCount);

// The names the system image binds the flavour routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Object_BeginModifyMultiple", SystemRoutineCode::FieldFlavorCode(0)},
    {"Object_EndModifyMultiple", SystemRoutineCode::FieldFlavorCode(1)},
    {"Object_PeekExtraList", SystemRoutineCode::FieldFlavorCode(2)},
    {"Object_PeekExtra", SystemRoutineCode::FieldFlavorCode(3)},
    {"Object_BeginReadExtra", SystemRoutineCode::FieldFlavorCode(4)},
    {"Object_BeginModifyExtra", SystemRoutineCode::FieldFlavorCode(5)},
    {"Object_EndReadExtra", SystemRoutineCode::FieldFlavorCode(6)},
    {"Object_EndModifyExtra", SystemRoutineCode::FieldFlavorCode(7)},
    {"Object_InternalPeekFlavor", SystemRoutineCode::FieldFlavorCode(8)},
    {"Object_PeekMixin", SystemRoutineCode::FieldFlavorCode(9)},
    {"Object_InternalPeekUsableFlavor", SystemRoutineCode::FieldFlavorCode(10)},
    {"Object_PeekUsableMixin", SystemRoutineCode::FieldFlavorCode(11)},
    {"Object_BeginReadFlavor", SystemRoutineCode::FieldFlavorCode(12)},
    {"Object_BeginReadMixin", SystemRoutineCode::FieldFlavorCode(13)},
    {"Object_InternalBeginModifyFlavor", SystemRoutineCode::FieldFlavorCode(14)},
    {"Object_BeginModifyMixin", SystemRoutineCode::FieldFlavorCode(15)},
    {"Object_EndReadFields", SystemRoutineCode::FieldFlavorCode(16)},
    {"Object_EndModifyFields", SystemRoutineCode::FieldFlavorCode(17)},
    {"Object_LockReadExtra", SystemRoutineCode::FieldFlavorCode(18)},
    {"Object_UnlockReadExtra", SystemRoutineCode::FieldFlavorCode(19)},
    {"Object_LockModifyExtra", SystemRoutineCode::FieldFlavorCode(20)},
    {"Object_UnlockModifyExtra", SystemRoutineCode::FieldFlavorCode(21)},
};

}  // namespace

void InstallFieldFlavorRoutines() {
  // Entry 9, for example, is registered under kFieldFlavorsFirst + 9.
  for (uint32_t i = 0; i < std::size(kFlavorRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kFieldFlavorsFirst + i, kFlavorRoutines[i]);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
