/*
 * Keeps a text store in step with an attribute of a target object and carries edits back to it.
 * Opening sets the owner, starts observing and thaws; Closing freezes and then drops the owner.
 * Notices from the target lead to Refresh, which reads the attribute afresh and replaces the store
 * only if the characters differ. One word holds both the flags and the thaw count, and its flags
 * decide whether the store is stale, edited or observed. Reading and writing the attribute go
 * through the dispatcher, so a subclass can replace either.
 */
#include "BuildingBlocks/Text/AttributeText.h"

#include <algorithm>
#include <iterator>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;
using text_code_words::AttributeTextCode;
using text_code_words::P;

// The typing target's intrinsic, answered by the input layer.
constexpr IntrinsicNumber kCurrentTypingTarget{0xd4};


RAMReference Owner(RAMReference self) { return ReadReferenceField(self, AttributeTextFields::textOwnerOffset); }
RAMReference Store(RAMReference self) { return ReadReferenceField(self, AttributeTextFields::textOffset); }
// The reference as stored, with an indexical left unresolved; AttributeText_Target gives the
// object it stands for.
RAMReference StoredTarget(RAMReference self) { return ReadReferenceField(self, AttributeTextFields::targetOffset); }

bool Has(RAMReference self, uint32_t flag) { return (AttributeText_Flags(self) & flag) != 0; }
// Works on the whole word, so the count in the low half is kept, and writes only when the flag
// really changes.
void Set(RAMReference self, uint32_t flag, bool on) {
  const uint32_t word = ReadWordField(self, AttributeTextFields::flagsOffset);
  const uint32_t changed = on ? word | flag : word & ~flag;
  if (changed != word) WriteWordField(self, AttributeTextFields::flagsOffset, changed);
}
// The sum is masked to 16 bits before it is merged back, so a carry or borrow cannot reach the
// flags: 0xFFFF plus 1 becomes 0 and the upper half stays as it was.
void AddToRefCount(RAMReference self, int delta) {
  const uint32_t word = ReadWordField(self, AttributeTextFields::flagsOffset);
  const uint32_t count = (word + uint32_t(delta)) & kAttributeTextRefCountMask;
  WriteWordField(self, AttributeTextFields::flagsOffset, (word & ~kAttributeTextRefCountMask) | count);
}

void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Observing is recorded under the attribute text's class, whatever the
// subclass: its Notice is the one that refreshes.
void ObserveTarget(RAMReference self, bool start) {
  Object_Observe(self, kAttributeTextClass, StoredTarget(self), start);
}

// A closed text has no owner, and its store can still change; the notification is then simply
// skipped.
void TellOwner(RAMReference owner, OperationNumber notification, const ArgumentWords& arguments = kNoArguments) {
  if (!owner.IsNil()) ObjectMethod(owner.Value(), notification, arguments);
}

// Dispatched rather than called directly, so that AttributeMappedText's override is used. Refresh
// and Thaw destroy the text they get from here.
RAMReference CopyTextFromTarget(RAMReference self) {
  return Ref(ObjectMethod(self.Value(), kCopyTextFromTargetOperation));
}

// The store's characters become the new text's, the owner told around the
// change; a store is made near the attribute text when there is none, so
// that a thawed text always has one to edit.
void ReplaceStore(RAMReference self, RAMReference owner, RAMReference fresh, bool destroyed) {
  TellOwner(owner, kReplacingContentsOperation, Arguments(uint32_t(destroyed)));
  RAMReference store = Store(self);
  if (store.IsNil()) {
    store = Object_NewNear(kTextClass, self, 0);
    WriteReferenceField(self, AttributeTextFields::textOffset, store);
  }
  ReplaceText(store, fresh);
  TellOwner(owner, kReplacedContentsOperation);
}

// Changes go unnoticed from here on, so the cache is marked as possibly wrong and the next Thaw
// reads the attribute again. A destroyed target leaves nothing to read again, so the mark is not
// set for it.
void StopObserving(RAMReference self, bool destroyed) {
  Set(self, kObserving, false);
  if (!destroyed) Set(self, kCacheMayBeWrong, true);
  ObserveTarget(self, false);
}

// Brings the store up to date after a change, or empties it when the target is destroyed. A text
// without an owner is not read at all: it stops observing, is marked stale, and waits for the next
// Thaw.
void Refresh(RAMReference self, bool destroyed) {
  const RAMReference owner = Owner(self);
  if (destroyed || owner.IsNil()) StopObserving(self, destroyed);
  RAMReference fresh;
  if (destroyed) {
    // This must follow StopObserving, which still needs the stored target to end the observing. An
    // indexical is kept because it may designate another object later.
    if (!Object_IsIndexical(StoredTarget(self))) WriteReferenceField(self, AttributeTextFields::targetOffset, nilObject);
  } else {
    if (owner.IsNil() || Object_DirectID(owner) == Ref(Intrinsic(kCurrentTypingTarget))) return;
    fresh = CopyTextFromTarget(self);
    // When nothing visible changed, the owner gets no notifications; the fresh copy must still be
    // destroyed on this path.
    if (IsTextIdentical(fresh, Store(self))) {
      Destroy(fresh);
      return;
    }
  }
  ReplaceStore(self, owner, fresh, destroyed);
  Destroy(fresh);
}

RAMReference AttributeText_CopyTextFromTarget(RAMReference self) {
  RAMReference target = AttributeText_Target(self);
  // An indexical may designate nothing at the moment; the result is then nil, and Thaw still makes
  // a store for it.
  if (Object_DirectID(target).IsNil()) return nilObject;
  RAMReference value = Object_ObjectAttribute(target, ReadWordField(self, AttributeTextFields::targetAttributeOffset));
  // With useName the attribute holds an object (not a new text), whose name is shown.
  if (!Has(self, kUseName) || value.IsNil()) return value;
  return Ref(ObjectMethod(value.Value(), kNameOperation));
}

void AttributeText_CopyTextIntoTarget(RAMReference self, RAMReference text) {
  if (!Has(self, kSetAttribute)) return;
  RAMReference target = AttributeText_Target(self);
  if (Object_DirectID(target).IsNil()) return;
  // Both early returns lie above this line, so each suspended level is resumed with the value the
  // suspension returned.
  const ArgumentWord level = Intrinsic(kSuspendDontDirtyLevelIntrinsic);
  Object_SetObjectAttribute(target, ReadWordField(self, AttributeTextFields::targetAttributeOffset), text);
  Intrinsic(kResumeDontDirtyLevelIntrinsic, level);
}

// A copy made by the copy engine starts closed to notices and owns a store
// of its own.
void AttributeText_Copying(RAMReference self, RAMReference source) {
  // If the flag were copied as set, Opening would take the copy for one already observing and
  // never register it with the target.
  Set(self, kObserving, false);
  RAMReference store = Store(self);
  // Only a store still shared with the source is copied. Finalize destroys the store, so two texts
  // holding the same one would destroy it twice.
  if (!store.IsNil() && !source.IsNil() && store == Store(source))
    WriteReferenceField(self, AttributeTextFields::textOffset, CopyTextNear(store, self));
}

void AttributeText_Finalize(RAMReference self) {
  // Observing ends while the target field is still intact, since ObserveTarget reads it.
  if (Has(self, kObserving)) ObserveTarget(self, false);
  Destroy(Store(self));
  WriteReferenceField(self, AttributeTextFields::textOffset, nilObject);
}

}  // namespace

RAMReference NewAttributeText(RAMReference target, OperationNumber attribute, uint32_t flags) {
  RAMReference text = Object_NewTransient(kAttributeTextClass, 0);
  WriteReferenceField(text, AttributeTextFields::targetOffset, target);
  WriteWordField(text, AttributeTextFields::targetAttributeOffset, attribute.Value());
  // The low half is cleared so that the thaw count starts at 0: flags given as 0x08000003 are
  // stored as 0x08000000, which is kSetAttribute alone.
  WriteWordField(text, AttributeTextFields::flagsOffset, flags & ~kAttributeTextRefCountMask);
  return text;
}

uint32_t AttributeText_Flags(RAMReference self) {
  return ReadWordField(self, AttributeTextFields::flagsOffset) & ~kAttributeTextRefCountMask;
}
uint32_t AttributeText_RefCount(RAMReference self) {
  return ReadWordField(self, AttributeTextFields::flagsOffset) & kAttributeTextRefCountMask;
}

RAMReference AttributeText_Target(RAMReference self) {
  RAMReference target = StoredTarget(self);
  return Object_IsIndexical(target) ? Object_DirectID(target) : target;
}

void AttributeText_Opening(RAMReference self, RAMReference owner) {
  // The owner must be set before Refresh runs, which with a nil owner would stop observing and
  // return without reading anything.
  WriteReferenceField(self, AttributeTextFields::textOwnerOffset, owner);
  RAMReference target = StoredTarget(self);
  if (!target.IsNil()) {
    // Only a direct reference is tested for a vanished object; an indexical is resolved when it is
    // used.
    if (!Object_IsIndexical(target) && !Object_HasObject(target.Value())) {
      Refresh(self, true);  // gone while closed: the text empties and forgets it
    } else if (!Has(self, kDontObserveOnscreen) && !Has(self, kObserving)) {
      Set(self, kObserving, true);
      Refresh(self, false);
      ObserveTarget(self, true);
    }
  }
  // Counts this opening and loads the text if that has not happened yet. With kDontObserveOnscreen
  // the refresh above is skipped, so this is where a missing or stale store gets its characters.
  ObjectMethod(self.Value(), kThawOperation);
}

void AttributeText_Closing(RAMReference self) {
  const bool stop = Has(self, kDontObserveOffscreen) && Has(self, kObserving);
  // Freezing comes first, so edits are written back while the owner is still known. Without
  // kDontObserveOffscreen the closed text goes on observing until the next notice, when Refresh
  // finds no owner, stops observing and marks the cache stale.
  ObjectMethod(self.Value(), kFreezeOperation);
  WriteReferenceField(self, AttributeTextFields::textOwnerOffset, nilObject);
  if (stop) StopObserving(self, false);
}

void AttributeText_Thaw(RAMReference self) {
  AddToRefCount(self, 1);
  const bool stale = Has(self, kCacheMayBeWrong);
  Set(self, kCacheMayBeWrong, false);
  // A store that exists and is not stale is reused, so a second thaw on top of the first only
  // raises the count.
  if (!stale && !Store(self).IsNil()) return;
  RAMReference fresh = CopyTextFromTarget(self);
  // A nil store is replaced even when the fresh text is nil as well, because ReplaceStore is what
  // creates the store.
  if (Store(self).IsNil() || !IsTextIdentical(Store(self), fresh)) ReplaceStore(self, Owner(self), fresh, false);
  Destroy(fresh);
}

void AttributeText_Freeze(RAMReference self) {
  AddToRefCount(self, -1);
  // The write-back depends on kDirty and not on the count. With two thaws outstanding, the first
  // freeze writes the edits back and clears the flag; the second writes only if the text was
  // edited in between.
  if (!Has(self, kDirty)) return;
  ObjectMethod(self.Value(), kCopyTextIntoTargetOperation, Arguments(Store(self).Value()));
  Set(self, kDirty, false);
}

void AttributeText_SetTarget(RAMReference self, RAMReference target) {
  // The comparison uses the stored reference, so an indexical and the object it now designates
  // count as different targets.
  if (Has(self, kDontSetTarget) || target == StoredTarget(self)) return;
  if (Has(self, kObserving)) {
    Refresh(self, false);
    // ObserveTarget acts on the stored target, so the old one must be released before the field is
    // overwritten.
    ObserveTarget(self, false);
  }
  WriteReferenceField(self, AttributeTextFields::targetOffset, target);
  if (Owner(self).IsNil()) {
    Set(self, kObserving, false);
    return;
  }
  Set(self, kObserving, true);
  ObserveTarget(self, true);
  // Now reads from the new target; the store is left alone if the characters are the same or the
  // owner is the typing target.
  Refresh(self, false);
}

void AttributeText_Notice(RAMReference self, RAMReference changed, bool destroyed) {
  // The notice may name the target by the stored reference or by another reference to the same
  // object, so the direct ID is compared too. With no target stored a nil reference would match,
  // hence the separate nil test before the refresh.
  const bool isTarget = changed == StoredTarget(self) || Object_DirectID(changed) == AttributeText_Target(self);
  if (!changed.IsNil() && isTarget) Refresh(self, destroyed);
  InheritedObjectMethod(kAttributeTextClass, self.Value(), kNoticeOperation,
                        Arguments(changed.Value(), uint32_t(destroyed)));
}

// ---- Routines --------------------------------------------------------------------------------

namespace {

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// An entry's index is its code slot, so the operation list and the registration must both run over
// this table in the same order.
const Operation kOperations[] = {
    {kNoticeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the second argument is the destroyed flag.
       AttributeText_Notice(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {kTargetAttributeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadWordField(Ref(s), AttributeTextFields::targetAttributeOffset);
     }},
    {kSetTargetAttributeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), AttributeTextFields::targetAttributeOffset, W(a.words[0]));
       return 0;
     }},
    {kCopyTextFromTargetOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeText_CopyTextFromTarget(Ref(s)).Value(); }},
    {kCopyTextIntoTargetOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeText_CopyTextIntoTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kDataStoreOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Store(Ref(s)).Value(); }},
    {kSetDataStoreOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), AttributeTextFields::textOffset, Ref(a.words[0]));
       return 0;
     }},
    {kTextOwnerOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Owner(Ref(s)).Value(); }},
    {kClosingOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeText_Closing(Ref(s));
       return 0;
     }},
    {kThawOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeText_Thaw(Ref(s));
       return 0;
     }},
    {kFreezeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeText_Freeze(Ref(s));
       return s;
     }},
    {kOpeningOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeText_Opening(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kTargetOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeText_Target(Ref(s)).Value(); }},
    {kSetTargetOperationOfText,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeText_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kReplaceTextDataOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Marks the text as edited; without this flag Freeze would not write the new characters
       // back.
       Set(Ref(s), kDirty, true);
       TextContainer_ReplaceTextData(Ref(s), P<const TextRange>(a.words[0]), P<const char16_t>(a.words[1]),
                                     W(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {kCopyingOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Separates the store from the source's before the inherited copying runs with the same
       // arguments.
       AttributeText_Copying(Ref(s), Ref(a.words[0]));
       return InheritedObjectMethod(kAttributeTextClass, s, kCopyingOperation, a);
     }},
    {kFinalizeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeText_Finalize(Ref(s));
       return InheritedObjectMethod(kAttributeTextClass, s, kFinalizeOperation);
     }},
};

// The 17 entries take 7100 to 7116. More than 20 would run into 7120, the first code of the mapped
// attribute text.
static_assert(std::size(kOperations) <= 20, "the attribute text's code words are 7100 to 7119");

}  // namespace

std::vector<SystemMethod> AttributeTextClassOperations() {
  std::vector<SystemMethod> made;
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    made.push_back({kOperations[i].number.Value(), kNativeMethodKind, AttributeTextCode(i)});
  // The container's operations are added after the text's own and only where the number is not yet
  // taken, so an override here wins. They keep their own code words.
  for (const SystemMethod& m : TextContainerClassOperations())
    if (std::none_of(made.begin(), made.end(), [&](const SystemMethod& own) { return own.number == m.number; }))
      made.push_back(m);
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

// Registers only the routines in this table; the container's operations merged into the list above
// are not registered here.
void InstallAttributeTextRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    NativeCodeTable::RegisterSystemRoutine(AttributeTextCode(i), kOperations[i].routine);
}
