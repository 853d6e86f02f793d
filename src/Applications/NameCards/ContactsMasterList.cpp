/*
 * Holds full contacts in a list of alphabetical section lists and keeps the things tied to them in
 * step: the cached count, the groups, the displayed card and the package install entries. A
 * contact's letter, clamped to the number of sections, picks its section, and a global table
 * remembers where a contact was last found. Adding and removing go through that section and then
 * adjust the count, while lookups walk the sections in order until a callback answers non-zero. A
 * rename is bracketed by a begin call, which returns the groups holding the contact, and an end
 * call, which puts it back into them. The tables at the end bind these functions to operation
 * numbers for the object dispatcher.
 */
#include "Applications/NameCards/ContactsMasterList.h"

#include <algorithm>

#include "Applications/NameCards/NameCardsAsking.h"
#include "Applications/NameCards/NameCardsCodeWords.h"
#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "SystemNumbers.h"

// These texts start out empty, so each use in this code tests Exists first and goes without the
// text, or takes a fallback, when it is not there.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingNamecards;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingUnusedNamecards;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnknownPersonText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGenericPhoneDescription;

using namespace contacts_master_list_fields;
using namespace name_cards_code_words;
using namespace name_cards_asking;

namespace {

// The value operation_Category answers for a contact that is itself a group; such contacts are
// also entered in iGroups when added and taken out again when removed.
constexpr uint32_t kCategoryOfGroups = 5;
// Address types: telephone (and its fax form) and electronic mail.
constexpr uint32_t kTelephoneType = 1, kFaxType = 6, kEMailType = 3;

// Looks at the low byte alone, since a boolean answer may leave other bits in the word: 0x101
// reads as yes, 0x100 as no.
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }
void DestroyIfExists(RAMReference object) {
  if (Exists(object)) Object_Destroy(object);
}

// The gate for everything kept here. Existence is tested first, so the class test is not put to a
// nil or vanished reference.
bool AllowedInMasterList(RAMReference object) {
  return Exists(object) && Object_Implements(object, kFullContactClass);
}

// The section lists are made when first needed: one section until the sort
// order says how many it keeps.
RAMReference Sections(RAMReference self) {
  // Making the lists on demand means that a mere question, such as the number of sections, can
  // create and store them. Read the field through this function, or the first use finds nothing
  // there.
  RAMReference sections = ReadReferenceField(self, kComponentLists);
  if (Exists(sections)) return sections;
  sections = Object_NewNear(kObjectListClass, self, 0);
  WriteReferenceField(self, kComponentLists, sections);
  // The new list of sections gets its first alphabetical list at once, so later code can count on
  // section 1 being there.
  ObjectMethod(sections.Value(), operation_AddLast,
               Arguments(Object_NewNear(ClassNumber(AlphabeticalList_), self, 0).Value()));
  return sections;
}
// A list that is nil or gone counts as empty, which lets the loops below run zero times without a
// test of their own.
uint32_t CountOf(RAMReference list) { return Exists(list) ? Ask(list, operation_Count) : 0; }
RAMReference AtOf(RAMReference list, uint32_t index) { return AskObject(list, operation_At, Arguments(index)); }
// Positions run from 1, so 0 is free to mean that the object is not in the list or that there is
// no list.
uint32_t PositionIn(RAMReference list, RAMReference object) {
  return Exists(list) ? Ask(list, operation_Search, Arguments(object.Value())) : 0;
}
RAMReference SectionList(RAMReference self, uint32_t section) { return AtOf(Sections(self), section); }

// The field is read as signed because kCountNotKnown is compared as a signed value. Code that
// wants a real count goes through ContactsMasterList_Count, which resolves that marker.
int32_t CachedCount(RAMReference self) { return int32_t(ReadWordField(self, kCount)); }
void SetCachedCount(RAMReference self, int32_t count) { WriteWordField(self, kCount, uint32_t(count)); }

// The count after an addition or a removal: recounted when it was never
// counted, else moved by one.
void KeepCount(RAMReference self, int32_t delta) {
  // Call this after the list has changed, not before. With a cached 12 and a delta of -1 the
  // result is 11, but with an unknown count the sections are counted as they stand and the delta
  // is not applied, so the change must already be in them.
  const int32_t cached = CachedCount(self);
  SetCachedCount(self, cached == kCountNotKnown ? int32_t(ConcatenatedList_Count(self)) : cached + delta);
  // Simulator builds pay for a full count on each change, to catch any path that alters a section
  // without adjusting the cache.
  if constexpr (kSimulatorBuild) {
    const int32_t slow = int32_t(ConcatenatedList_Count(self));
    if (CachedCount(self) != slow) DebugWarning("cached count is %d, but counting the slow way yields %d", CachedCount(self), slow);
  }
}

// Where contacts were last found, a small table keyed by list and contact:
// the section a contact's letter names takes formatting its sort name, far
// dearer than searching the section itself. A remembered section is only a
// first place to look, believed when the section's own search finds the
// contact there, so a stale entry (a contact renamed, destroyed, or its
// reference reused) costs one search and never a wrong answer. A restart
// empties the table, as it does every system global.
constexpr uint32_t kRememberedSections = 1024;  // a power of two
// The slot is taken with a bit mask instead of a remainder, which covers the whole table only when
// its size is a power of two.
static_assert((kRememberedSections & (kRememberedSections - 1)) == 0);

uint32_t RememberedSlot(RAMReference self, RAMReference contact) {
  // Multiplication binds before the exclusive or, so the list's value is scrambled first and then
  // mixed with the contact's. For one list, contacts whose values differ by 4096 share a slot:
  // shifted right by 2 they differ by 1024, which the mask drops.
  const uint32_t key = (contact.Value() >> 2) ^ (self.Value() >> 4) * 0x9E3779B1u;
  return key & (kRememberedSections - 1);
}

}  // namespace

// One slot of the table. List and contact together are the key, kept in full because different
// pairs can share a slot; an untouched slot has section 0, which reads as nothing remembered.
struct ContactsMasterListRememberedSection {
  uint32_t list;
  uint32_t contact;
  uint32_t section;
};
TAVEL_SYSTEM_GLOBAL constinit ContactsMasterListRememberedSection
    gContactsMasterListRememberedSections[kRememberedSections] = {};

namespace {

// Answers 0 unless both halves of the key match. Sections are numbered from 1, so 0 cannot be
// mistaken for one; a non-zero answer is still just a hint that the caller must check.
uint32_t RememberedSectionOf(RAMReference self, RAMReference contact) {
  const auto& entry = gContactsMasterListRememberedSections[RememberedSlot(self, contact)];
  return entry.list == self.Value() && entry.contact == contact.Value() ? entry.section : 0;
}
// Overwrites whatever pair held the slot before. The loser is not lost, it merely has to be found
// through its letter the next time.
void RememberSection(RAMReference self, RAMReference contact, uint32_t section) {
  gContactsMasterListRememberedSections[RememberedSlot(self, contact)] = {self.Value(), contact.Value(), section};
}

// The format must contain exactly one %s for the object's name. Outside simulator builds this does
// nothing, so the calls that refuse an object return silently there.
void Trace(const char* format, RAMReference object) {
  if constexpr (kSimulatorBuild) DebugWarning(format, DebugObjectName(object).text);
}

// With no name cards scene there is no displayed contact, and the nil answer makes the callers
// skip their work on the display.
RAMReference DisplayedContact() {
  return Exists(iNameCardsScene) ? AskObject(iNameCardsScene, operation_DisplayedContact) : nilObject;
}
void SetDisplayedContact(RAMReference contact) {
  if (Exists(iNameCardsScene)) Ask(iNameCardsScene, operation_SetDisplayedContact, Arguments(contact.Value()));
}

uint32_t CategoryOf(RAMReference contact) { return Ask(contact, operation_Category); }
// The class test comes first, so operation_Category is put to full contacts and not to whatever
// else a list may contain.
bool IsGroup(RAMReference contact) { return AllowedInMasterList(contact) && CategoryOf(contact) == kCategoryOfGroups; }

// Turns a reference to a vanished list into nil, so callers have one case to test for.
RAMReference Groups() { return Exists(iGroups) ? iGroups : nilObject; }

// Every stamp of the contact's card that is not a button files the contact
// under the stamp's picture (its group).
void CategorizeByStamps(RAMReference contact) {
  const RAMReference view = AskObject(contact, operation_DisplayView);
  // A contact without a view has no stamps to go by and is left uncategorized.
  if (!Exists(view)) return;
  const uint32_t count = Ask(view, operation_Count);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = AtOf(view, i);
    // Buttons are tested for separately because an object can pass the stamp test and the button
    // test both; one that does is passed over.
    if (Object_Implements(subview, ClassNumber(Stamp_)) && !Object_Implements(subview, ClassNumber(Button_)))
      Ask(contact, operation_CategorizeByImage, Arguments(AskObject(subview, operation_Image).Value(), 1));
  }
}

// Walks the contacts of one section until the function answers non-zero.
template <class Function>
uint32_t EachInSection(RAMReference list, Function&& function) {
  // The count is taken once, before the walk. A callback must therefore not add or remove contacts
  // in the section it is being walked through, or entries would be skipped or read past the end.
  const uint32_t count = CountOf(list);
  for (uint32_t i = 1; i <= count; ++i)
    if (const uint32_t stop = function(AtOf(list, i))) return stop;
  return 0;
}
// Hands the same callback to section after section, so state it captures carries over. The first
// non-zero answer ends the whole walk and becomes the result, which is how the lookups return a
// reference through a plain number.
template <class Function>
uint32_t EachContact(RAMReference self, Function&& function) {
  const RAMReference sections = Sections(self);
  const uint32_t n = CountOf(sections);
  for (uint32_t k = 1; k <= n; ++k)
    if (const uint32_t stop = EachInSection(AtOf(sections, k), function)) return stop;
  return 0;
}

// The walk callbacks of the lookups: a non-zero answer stops the walk.
uint32_t MatchInfo(RAMReference contact, MatchInfoParameters* p) {
  if (!AllowedInMasterList(contact)) return 0;
  // The contact is asked for an address matching the wanted attribute; an existing answer means
  // this contact is the one sought.
  const RAMReference address = AskObject(contact, operation_FindAddressByAttribute,
                                         Arguments(p->operation, p->addressType, p->info.Value(), uint32_t(p->mainNumber)));
  if (!Exists(address)) return 0;
  // The index has to be read before the address is destroyed in the next step. The caller gets the
  // contact and this number, not the address object.
  if (p->index != nullptr) *p->index = Ask(address, operation_Index);
  Object_Destroy(address);
  return contact.Value();
}
// Unlike MatchInfo, the answer here is the address itself, so it is handed on to the caller of the
// search and not destroyed.
uint32_t SearchAddressesForAttribute(RAMReference contact, FindByAttributeParameters* p) {
  if (!AllowedInMasterList(contact)) return 0;
  return Ask(contact, operation_FindAddressByAttribute,
             Arguments(p->operation, p->addressType, p->textToFind.Value(), 0));
}
// Answers whether the contact was a member when asked, even if it has just been taken out. With
// doRemoves off this is a pure test that leaves the group as it was.
bool GroupIfMember(RAMReference group, ContactParameters* p) {
  if (!IsGroup(group) || !Yes(Ask(group, operation_HasCorrespondent, Arguments(p->contact.Value())))) return false;
  if (p->doRemoves) Ask(group, operation_RemoveMember, Arguments(p->contact.Value()));
  return true;
}

// A new full contact near the name with the name and one telephone entry of
// the number, told of the entry through ChangedAddress.
RAMReference MakeContactFromNameAndNumber(RAMReference name, RAMReference number) {
  const RAMReference contact = Object_NewNear(kFullContactClass, name, 0);
  Ask(contact, operation_SetName, Arguments(name.Value()));
  // The index answered for the new entry is what fetches its info just below, so the entry must be
  // added first.
  const uint32_t index = Ask(contact, operation_AddNewAddress, Arguments(kTelephoneType));
  const RAMReference info = AskObject(contact, operation_AddressInfoNear, Arguments(contact.Value(), index));
  if (Exists(info)) {
    if (Exists(iDefaultDialingCountry))
      Ask(info, operation_SetCountryCode, Arguments(AskObject(iDefaultDialingCountry, operation_CountryCode).Value()));
    // The entry is given a copy, so the caller's number text is neither handed over nor destroyed
    // here.
    const RAMReference telephone = CopyOfText(number);
    Ask(info, operation_SetTelephone, Arguments(telephone.Value()));
    DestroyIfExists(telephone);
    if (Exists(iGenericPhoneDescription)) Ask(info, operation_SetDescription, Arguments(iGenericPhoneDescription.Value()));
    // The info is edited apart from the contact, so this call must come after the last setter and
    // before the info is destroyed, or the changes would not reach the contact.
    Ask(contact, operation_ChangedAddress, Arguments(info.Value()));
    Object_Destroy(info);
  }
  return contact;
}

}  // namespace

uint32_t ContactsMasterList_NumberOfComponentLists(RAMReference self) { return CountOf(Sections(self)); }

// The low 16 bits of the letter index, held within 1 and the number of sections. With 27 sections
// letter 5 gives section 5; with a single section the same letter gives 1. The contact is asked
// directly, so callers make sure that it exists.
uint32_t ContactsMasterList_SectionOf(RAMReference self, RAMReference contact) {
  const uint32_t sections = ContactsMasterList_NumberOfComponentLists(self);
  const uint32_t letter = Ask(contact, operation_LetterIndex) & 0xFFFF;
  // The inner maximum keeps the upper bound from falling below the lower one when there are no
  // sections, a case std::clamp does not allow.
  return std::clamp<uint32_t>(letter, 1, std::max<uint32_t>(sections, 1));
}

// An index out of range is drawn to the nearest section instead of failing: with 27 sections, 0
// gives the first and 40 the last.
RAMReference ContactsMasterList_LetterList(RAMReference self, uint32_t index) {
  const uint32_t sections = ContactsMasterList_NumberOfComponentLists(self);
  if (sections == 0) return nilObject;
  return SectionList(self, std::clamp<uint32_t>(index, 1, sections));
}

uint32_t ContactsMasterList_Count(RAMReference self) {
  if (CachedCount(self) == kCountNotKnown) {
    // The sections must be there before the concatenated count goes over them, so a list that has
    // not been used yet is given its first section here.
    Sections(self);
    SetCachedCount(self, int32_t(ConcatenatedList_Count(self)));
  }
  return uint32_t(CachedCount(self));
}

// Both outputs are optional and are written even on failure. The card index is then 0, while the
// section may still name the one that was searched last, so callers should go by the answer and
// not by the section.
bool ContactsMasterList_FindSectionAndCardIndex(RAMReference self, RAMReference contact, uint32_t* section,
                                                uint32_t* cardIndex) {
  uint32_t s = 0, index = 0;
  if (AllowedInMasterList(contact)) {
    s = RememberedSectionOf(self, contact);
    // The number of sections may have shrunk since the entry was written, so the remembered
    // section is checked against the present number before it is used.
    if (s != 0 && s <= ContactsMasterList_NumberOfComponentLists(self)) index = PositionIn(SectionList(self, s), contact);
    if (index == 0) {
      // The dear way, taken when nothing was remembered or the hint proved stale: the contact's
      // letter names the section, and that section is searched.
      s = ContactsMasterList_SectionOf(self, contact);
      index = PositionIn(SectionList(self, s), contact);
    }
    if (index != 0) RememberSection(self, contact, s);
  }
  if (section != nullptr) *section = s;
  if (cardIndex != nullptr) *cardIndex = index;
  return index != 0;
}

uint32_t ContactsMasterList_Search(RAMReference self, RAMReference object) {
  uint32_t section = 0, index = 0;
  if (!ContactsMasterList_FindSectionAndCardIndex(self, object, &section, &index)) return 0;
  const RAMReference sections = Sections(self);
  // The position in the whole list is the position in the section plus the lengths of the sections
  // before it. With lengths 3, 0 and 5, the second contact of section 3 is at 2 + 3 + 0 = 5.
  for (uint32_t k = 1; k < section; ++k) index += CountOf(AtOf(sections, k));
  return index;
}

// Puts the contact into its section first and then brings the rest into line: count, display name,
// groups, image and install entry. The later steps are reached only when the contact was really
// inserted, so a repeated add does none of them twice.
void ContactsMasterList_AddToMasterList(RAMReference self, RAMReference contact) {
  if (!AllowedInMasterList(contact)) {
    Trace("AddToMasterList called on inappropriate object: %s", contact);
    return;
  }
  const uint32_t section = ContactsMasterList_SectionOf(self, contact);
  const RAMReference list = SectionList(self, section);
  if (!Exists(list)) return;
  // A contact occurs once: one reinstalled or added again stays where it is.
  if (PositionIn(list, contact) != 0) return;
  // Read before the insertion, which can shift the positions of other contacts in the section. If
  // the displayed contact is in that section it is set again afterwards, so the scene stays on the
  // same contact.
  const RAMReference displayed = DisplayedContact();
  const bool displayedHere =
      AllowedInMasterList(displayed) && ContactsMasterList_SectionOf(self, displayed) == section;
  Ask(list, operation_AddTo, Arguments(contact.Value()));
  if (displayedHere) SetDisplayedContact(displayed);
  KeepCount(self, 1);
  // Comes after the insertion, so the list handed over already includes the new contact among the
  // names to be told apart.
  FullContact_DisambiguateDisplayNameInList(contact, list);
  // A group contact lives in two places, its section and iGroups. AddUnique keeps it from being
  // entered in the latter twice.
  if (CategoryOf(contact) == kCategoryOfGroups && Exists(Groups()))
    Ask(Groups(), operation_AddUnique, Arguments(contact.Value()));
  CategorizeByStamps(contact);
  if (!Exists(AskObject(contact, operation_Image))) Ask(contact, operation_PutDefaultImageOnContact);
  // Contacts that are not near the built-in objects are marked as needing an install entry, and if
  // they belong to a package, that package is set up to reinstall them.
  if (!Object_NearBuiltIn(contact)) {
    Ask(contact, operation_SetNeedsInstallEntry, Arguments(1));
    if (const RAMReference contents = PackageContentsOf(contact); Exists(contents))
      PackageContents_SetUpReinstallEntry(contents, contact, contact);
  }
}

// A simple contact is first turned into a full one, since the list takes no other kind; anything
// else is copied near the list. The new object is returned even when the add turned it down.
RAMReference ContactsMasterList_AddCopyToMasterList(RAMReference self, RAMReference contact) {
  const RAMReference copy = Object_Implements(contact, kSimpleContactClass)
                                ? MakeFullContactFromSimpleContactNear(contact, self)
                                : Object_CopyNear(contact, self);
  ContactsMasterList_AddToMasterList(self, copy);
  return copy;
}

// Undoes what adding set up, in an order that matters: memberships and the display are dealt with
// while the contact is still in its section, the count afterwards. With keepDisplayed the scene is
// left alone, even if it shows this contact.
void ContactsMasterList_RemoveFromMasterList(RAMReference self, RAMReference contact, bool keepDisplayed) {
  if (!AllowedInMasterList(contact)) {
    Trace("RemoveFromMasterList called on non-FullContact %s", contact);
    return;
  }
  const uint32_t section = ContactsMasterList_SectionOf(self, contact);
  const RAMReference list = SectionList(self, section);
  const uint32_t position = PositionIn(list, contact);
  if (position == 0) return;
  // A contact being filed keeps its memberships: its original stays listed
  // in the groups until the filing is done.
  if (!Exists(iFiledOriginals) || PositionIn(iFiledOriginals, contact) == 0) {
    if (const RAMReference groups = Groups(); Exists(groups)) {
      // Counted downwards, so the groups still to be visited keep their indexes should one drop
      // out on the way. The loop ends when i reaches 0, which an unsigned counter can represent.
      for (uint32_t i = CountOf(groups); i >= 1; --i) {
        const RAMReference group = AtOf(groups, i);
        if (Exists(group) && group != contact && Yes(Ask(group, operation_HasCorrespondent, Arguments(contact.Value()))))
          Ask(group, operation_RemoveMember, Arguments(contact.Value()));
      }
    }
  }
  RAMReference displayed = DisplayedContact();
  // The scene is turned to a neighbouring card before the contact goes: from page 4 of 9 to page
  // 5, from page 9 of 9 back to page 8. The displayed contact is then read again, as it has
  // changed.
  if (Exists(iNameCardsScene) && displayed == contact && !keepDisplayed) {
    const uint32_t page = Ask(iNameCardsScene, operation_PageNumber);
    const uint32_t last = Ask(iNameCardsScene, operation_PageCount);
    Ask(iNameCardsScene, operation_SetPageNumber, Arguments(page == last ? page - 1 : page + 1));
    displayed = DisplayedContact();
  }
  // Removal can shift the contacts that follow in the same section. A different contact on display
  // from that section is therefore set again once the removal is done; one from another section is
  // not affected.
  const bool reset = !keepDisplayed && AllowedInMasterList(displayed) && displayed != contact &&
                     ContactsMasterList_SectionOf(self, displayed) == section;
  Ask(list, operation_RemoveAt, Arguments(position));
  if (reset) SetDisplayedContact(displayed);
  KeepCount(self, -1);
  if (CategoryOf(contact) == kCategoryOfGroups && Exists(Groups())) {
    if (const uint32_t at = PositionIn(Groups(), contact)) Ask(Groups(), operation_RemoveAt, Arguments(at));
  }
  if (!Object_NearBuiltIn(contact)) {
    if (const RAMReference contents = PackageContentsOf(contact); Exists(contents))
      PackageContents_RemoveInstallEntriesFor(contents, contact);
  }
  // The contact is also dropped from the delivery choices, and the object this gives back, if
  // there is one, is destroyed here.
  if (const RAMReference choices = IndexicalByName("iPreferredDeliveryChoices"); Exists(choices))
    DestroyIfExists(AskObject(choices, operation_SafeDrop, Arguments(contact.Value())));
  // Without this the current contact would go on naming one that is no longer in the list.
  if (IndexicalByName("iCurrentContact") == contact) SetIndexicalByName("iCurrentContact", nilObject);
  ContactsMasterList_ResetStorageSizeCache(self);
}

void ContactsMasterList_ResetStorageSizeCache(RAMReference self) { WriteWordField(self, kStoredSize, 0); }

// To be called before the name changes, since the contact and its memberships are looked up under
// the present name. The result lists the groups to restore and belongs to the caller, who passes
// it to the end call; nil means there is nothing to restore.
RAMReference ContactsMasterList_BeginContactNameChange(RAMReference self, RAMReference contact) {
  uint32_t section = 0, index = 0;
  if (!ContactsMasterList_FindSectionAndCardIndex(self, contact, &section, &index)) return nilObject;
  const RAMReference name = AskObject(contact, operation_Name);
  if (!Exists(name) || !Text_HasCharacters(name)) return nilObject;
  // Memberships are kept by correspondent: while another contact of the
  // section is the same correspondent, the groups still hold it through
  // that one and nothing is taken out.
  const bool namesake = EachInSection(SectionList(self, section), [&](RAMReference other) -> uint32_t {
                          return other != contact && Exists(other) &&
                                 Yes(Ask(other, operation_IsSameCorrespondent, Arguments(contact.Value())));
                        }) != 0;
  // Removal is switched on only when no namesake was found. With a namesake the groups are still
  // collected, so the end call adds the contact to them under its new name.
  ContactParameters parameters{contact, !namesake};
  // The list does not own its groups, so destroying it later leaves the groups themselves alone.
  RAMReference held = ObjectList_NewNonOwningList();
  if (const RAMReference groups = Groups(); Exists(groups)) {
    const uint32_t count = CountOf(groups);
    for (uint32_t i = 1; i <= count; ++i) {
      const RAMReference group = AtOf(groups, i);
      if (GroupIfMember(group, &parameters)) Ask(held, operation_AddLast, Arguments(group.Value()));
    }
  }
  if (CountOf(held) == 0) {
    Object_Destroy(held);
    return nilObject;
  }
  return held;
}

// Uses up the list from the begin call: it is emptied and destroyed here, and the caller must not
// touch it again. Nil is accepted, so the two calls can be paired without a test in between.
void ContactsMasterList_EndContactNameChange(RAMReference, RAMReference contact, RAMReference groups) {
  if (!Exists(groups)) return;
  const uint32_t count = CountOf(groups);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference group = AtOf(groups, i);
    // A group may have gone while the name was being changed, so each is tested before the contact
    // is added back.
    if (Exists(group)) Ask(group, operation_AddMember, Arguments(contact.Value()));
  }
  Ask(groups, operation_Clear);
  Object_Destroy(groups);
}

RAMReference ContactsMasterList_FindContactFromInfo(RAMReference self, uint32_t addressType, RAMReference text,
                                                    uint32_t* index) {
  // The full address is compared unless the type says otherwise. Telephone and fax searches also
  // carry the main number parsed from the text, and electronic mail compares the address text
  // instead.
  MatchInfoParameters parameters{text, operation_FullAddress.Value(), addressType, index, 0};
  if (addressType == kTelephoneType || addressType == kFaxType) parameters.mainNumber = ParsePhoneNumber(text);
  if (addressType == kEMailType) parameters.operation = operation_AddressText.Value();
  // MatchInfo answers with the contact's own reference value, so the number that stops the walk is
  // the result; a walk that finds nothing gives 0, the nil reference.
  return RAMReference(EachContact(self, [&](RAMReference contact) { return MatchInfo(contact, &parameters); }));
}

// An existing contact with the number wins over making a new one, whatever name was given. A
// missing or empty number gives nil, and the index is then left unwritten.
RAMReference ContactsMasterList_FindOrCreateContact(RAMReference self, RAMReference name, RAMReference number,
                                                    uint32_t* index) {
  if (!Exists(number) || !Text_HasCharacters(number)) return nilObject;
  if (const RAMReference found = ContactsMasterList_FindContactFromInfo(self, kTelephoneType, number, index);
      Exists(found))
    return found;
  const bool named = Exists(name);
  // A missing name is replaced by the unknown person text, and by an empty text if that is missing
  // too, so the new contact is given a name text in either case.
  const RAMReference source = named ? name : iUnknownPersonText;
  const RAMReference nameText = Exists(source) ? CopyOfText(source) : NewTextOfCharacters(u"");
  const RAMReference contact = MakeContactFromNameAndNumber(nameText, number);
  DestroyIfExists(nameText);
  // The new contact has just been given its one telephone entry, so that entry is reported as the
  // first.
  if (index != nullptr) *index = 1;
  // A contact made without a name is returned but not listed. It is then up to the caller to file
  // it or destroy it.
  if (named) ContactsMasterList_AddToMasterList(self, contact);
  return contact;
}

// Empties all sections into a holding list, changes their number and files the contacts afresh.
// Going from 1 section to 27, a contact of letter 5 moves from section 1 to section 5; going back,
// the clamp in ContactsMasterList_SectionOf sends it to section 1 again.
void ContactsMasterList_SetNumberOfComponentLists(RAMReference self, uint32_t n) {
  const RAMReference sections = Sections(self);
  if (!Exists(sections) || n == CountOf(sections)) return;
  // Has to be read before the sections are emptied; it is set again as the last step, when the
  // contacts are back in place.
  const RAMReference displayed = DisplayedContact();
  const RAMReference held = ObjectList_NewNonOwningList();
  for (uint32_t k = 1; k <= CountOf(sections); ++k) {
    const RAMReference list = AtOf(sections, k);
    // Taking out the first entry moves the next one into its place, so index 1 serves until the
    // section is empty.
    while (CountOf(list) != 0) {
      Ask(held, operation_AddLast, Arguments(AtOf(list, 1).Value()));
      Ask(list, operation_RemoveAt, Arguments(1));
    }
  }
  // Surplus sections can be dropped from the front because every one of them is empty by now, and
  // which ones remain makes no difference.
  while (CountOf(sections) > n) {
    const RAMReference list = AtOf(sections, 1);
    Ask(sections, operation_RemoveAt, Arguments(1));
    DestroyIfExists(list);
  }
  while (CountOf(sections) < n)
    Ask(sections, operation_AddLast, Arguments(Object_NewNear(ClassNumber(AlphabeticalList_), self, 0).Value()));
  const uint32_t count = CountOf(held);
  // Filing must wait until the number of sections is final, because the clamp depends on it. The
  // contacts go straight into their sections and not through ContactsMasterList_AddToMasterList,
  // as their groups and install entries have not changed.
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference contact = AtOf(held, i);
    const RAMReference list = SectionList(self, ContactsMasterList_SectionOf(self, contact));
    if (Exists(list)) Ask(list, operation_AddTo, Arguments(contact.Value()));
  }
  Ask(held, operation_Clear);
  Object_Destroy(held);
  // The cache is marked unknown and not adjusted, so the next question counts the sections anew.
  SetCachedCount(self, kCountNotKnown);
  if (Exists(displayed)) SetDisplayedContact(displayed);
}

// The plain function form of the walk, for callers that pass a pointer and a parameter block. The
// callback stops it with a non-zero answer and is bound by the same rule: it must not change the
// sections while they are being walked.
uint32_t ContactsMasterList_Each(RAMReference self, uint32_t (*function)(RAMReference, void*), void* parameters) {
  return EachContact(self, [&](RAMReference contact) { return function(contact, parameters); });
}

namespace {

bool CanDeleteDeep(RAMReference contact) { return Yes(Ask(contact, operation_CanDeleteDeep)); }

void DestroySystemStorageContents(RAMReference self) {
  // Goes from the last contact to the first, since eliminating one may take it out of the list,
  // and the lower positions still to come are not shifted by that.
  for (uint32_t i = ContactsMasterList_Count(self); i >= 1; --i) {
    const RAMReference contact = ConcatenatedList_At(self, i);
    if (Exists(contact) && Object_NearBuiltIn(contact) && CanDeleteDeep(contact)) Ask(contact, operation_Eliminate);
  }
}

// Offers the window those contacts whose destruction would free memory for the given context. The
// tests for deletability and, if asked for, for user edits come first, so the memory question is
// put to fewer contacts.
void SearchForSuggestions(RAMReference self, RAMReference window, RAMReference context, bool uneditedOnly) {
  const uint32_t count = ContactsMasterList_Count(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference contact = ConcatenatedList_At(self, i);
    if (!Exists(contact) || !CanDeleteDeep(contact)) continue;
    if (uneditedOnly && Yes(Ask(contact, operation_UserEdited))) continue;
    if (!Object_DestroyWillFreeMemory(contact, context)) continue;
    Ask(window, operation_AddSuggestion, Arguments(contact.Value()));
  }
}

void FileTo(RAMReference self, RAMReference destination, RAMReference target, bool goToIndex) {
  // A container device is told the deep size of the whole list beforehand, and a yes from it calls
  // off the filing before anything has been touched.
  if (Object_Implements(destination, kContainerDeviceClass) &&
      Yes(Ask(destination, operation_PreflightAnnouncement, Arguments(Object_DeepSize(self)))))
    return;
  if (goToIndex && Exists(iNameCardsScene)) Ask(iNameCardsScene, operation_GoToIndexCard, Arguments(1));
  // Filing takes contacts out of the list: the walk goes over a copy.
  const uint32_t count = ContactsMasterList_Count(self);
  const RAMReference copy = ObjectList_NewNonOwningList();
  for (uint32_t i = 1; i <= count; ++i) Ask(copy, operation_AddLast, Arguments(ConcatenatedList_At(self, i).Value()));
  // The target's identity is taken once before the walk, so all contacts are filed with the same
  // one, whatever filing does to the target.
  const RAMReference identity = Object_DirectID(target);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference contact = AtOf(copy, i);
    // Filing one contact may make another vanish, so the copied references are tested again as
    // their turn comes.
    if (Exists(contact))
      Ask(contact, operation_FileTo, Arguments(destination.Value(), identity.Value(), uint32_t(goToIndex)));
  }
  Ask(copy, operation_Clear);
  Object_Destroy(copy);
}

// Returns a copy that the caller may alter or destroy without touching the system text, or nil
// when that text is missing.
RAMReference SuggestionSearchStatus(bool uneditedOnly) {
  const RAMReference text = uneditedOnly ? iCheckingUnusedNamecards : iCheckingNamecards;
  return Exists(text) ? CopyOfText(text) : nilObject;
}

// The object is told of its installation after it has been added, so it can already find itself in
// the list when InstallingInto reaches it.
void InstallInto(RAMReference self, RAMReference object) {
  if (!AllowedInMasterList(object)) {
    Trace("Cannot install %s into contacts master list", object);
    return;
  }
  ContactsMasterList_AddToMasterList(self, object);
  Ask(object, operation_InstallingInto, Arguments(self.Value()));
}

// The name search of the contacts, section by section (each an object list
// the search reads directly).
RAMReference FindByName(RAMReference self, RAMReference name) {
  // The lowest section with a match answers, so if several sections hold the name, the later ones
  // are not searched.
  const RAMReference sections = Sections(self);
  const uint32_t n = CountOf(sections);
  for (uint32_t k = 1; k <= n; ++k)
    if (const RAMReference found = FindFullContactByName(AtOf(sections, k), name); Exists(found)) return found;
  return nilObject;
}

// The inherited work runs first. The count is then marked unknown, so a number stored earlier is
// not trusted and the next question counts again.
void MakeValid(RAMReference self) {
  InheritedObjectMethod(kContactsMasterListClass, self.Value(), operation_MakeValid);
  SetCachedCount(self, kCountNotKnown);
  // The contacts' remembered pair (a simple contact and its full contact)
  // is forgotten when its full contact is gone.
  if (const RAMReference full = MatchedFullContact(); !full.IsNil() && !Exists(full)) ClearMatchedContactPair();
}

// Returns the first matching address found in section order, not the contact it belongs to; nil
// when no contact has one.
RAMReference FindAddressFromAttributeText(RAMReference self, RAMReference text, uint32_t attribute, uint32_t type) {
  FindByAttributeParameters parameters{text, attribute, type};
  return RAMReference(
      EachContact(self, [&](RAMReference contact) { return SearchAddressesForAttribute(contact, &parameters); }));
}

using A = const ArgumentWords&;
// These three unpack argument words for the table below. References and numbers use the low 32
// bits, booleans the low byte as in Yes.
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
inline uint32_t W(ArgumentWord word) { return uint32_t(word); }
inline bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
// Gives routines without a result a defined answer of 0; the table joins it to the call with a
// comma.
ArgumentWord Done() { return 0; }

// Each row pairs an operation number with a small adapter and a name. The adapters capture
// nothing, so they convert to plain function pointers, and they unpack words by position: the
// order of a.words must match what the operation's callers pass.
const ContactMethod kMethods[] = {
    {operation_Count.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContactsMasterList_Count(Ref(s)); },
     "ContactsMasterList_Count"},
    {operation_DestroySystemStorageContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DestroySystemStorageContents(Ref(s)), Done(); },
     "ContactsMasterList_DestroySystemStorageContents"},
    {operation_SearchForSuggestions.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SearchForSuggestions(Ref(s), Ref(a.words[0]), Ref(a.words[1]), B(a.words[2])), Done();
     },
     "ContactsMasterList_SearchForSuggestions"},
    {operation_FindSectionAndCardIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The last two words carry the addresses of the caller's variables and must not be cut to
       // 32 bits as references are. A zero word becomes a null pointer, which the function takes
       // as an output not wanted.
       return ContactsMasterList_FindSectionAndCardIndex(Ref(s), Ref(a.words[0]), reinterpret_cast<uint32_t*>(a.words[1]),
                                                         reinterpret_cast<uint32_t*>(a.words[2]));
     },
     "ContactsMasterList_FindSectionAndCardIndex"},
    {operation_AddToMasterList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_AddToMasterList(Ref(s), Ref(a.words[0])), Done();
     },
     "ContactsMasterList_AddToMasterList"},
    {operation_AddCopyToMasterList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_AddCopyToMasterList(Ref(s), Ref(a.words[0])).Value();
     },
     "ContactsMasterList_AddCopyToMasterList"},
    {operation_RemoveFromMasterList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_RemoveFromMasterList(Ref(s), Ref(a.words[0]), B(a.words[1])), Done();
     },
     "ContactsMasterList_RemoveFromMasterList"},
    {operation_EachStorageObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The callback and its parameter block travel as whole words and are turned back into
       // pointers here, so the caller must pass a function of exactly this signature.
       return ContactsMasterList_Each(Ref(s), reinterpret_cast<uint32_t (*)(RAMReference, void*)>(a.words[0]),
                                      reinterpret_cast<void*>(a.words[1]));
     },
     "ContactsMasterList_EachStorageObject"},
    {operation_StorageInstallIndexical.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iContactsMasterList.Value(); },
     "ContactsMasterList_StorageInstallIndexical"},
    {operation_BeginContactNameChange.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_BeginContactNameChange(Ref(s), Ref(a.words[0])).Value();
     },
     "ContactsMasterList_BeginContactNameChange"},
    {operation_EndContactNameChange.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_EndContactNameChange(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     },
     "ContactsMasterList_EndContactNameChange"},
    {operation_CanFileIntoFileCabinet.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "ContactsMasterList_CanFileIntoFileCabinet"},
    {operation_FileTo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FileTo(Ref(s), Ref(a.words[0]), Ref(a.words[1]), B(a.words[2])), Done();
     },
     "ContactsMasterList_FileTo"},
    {operation_FindContactFromInfo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_FindContactFromInfo(Ref(s), W(a.words[0]), Ref(a.words[1]),
                                                     reinterpret_cast<uint32_t*>(a.words[2]))
           .Value();
     },
     "ContactsMasterList_FindContactFromInfo"},
    {operation_FindOrCreateContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_FindOrCreateContact(Ref(s), Ref(a.words[0]), Ref(a.words[1]),
                                                     reinterpret_cast<uint32_t*>(a.words[2]))
           .Value();
     },
     "ContactsMasterList_FindOrCreateContact"},
    {operation_SuggestionSearchStatus.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return SuggestionSearchStatus(B(a.words[0])).Value(); },
     "ContactsMasterList_SuggestionSearchStatus"},
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InstallInto(Ref(s), Ref(a.words[0])), Done(); },
     "ContactsMasterList_InstallInto"},
    {operation_NumberOfComponentLists.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContactsMasterList_NumberOfComponentLists(Ref(s)); },
     "ContactsMasterList_NumberOfComponentLists"},
    {operation_SetNumberOfComponentLists.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_SetNumberOfComponentLists(Ref(s), W(a.words[0])), Done();
     },
     "ContactsMasterList_SetNumberOfComponentLists"},
    {operation_FindByName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FindByName(Ref(s), Ref(a.words[0])).Value(); },
     "ContactsMasterList_FindByName"},
    {operation_Search.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ContactsMasterList_Search(Ref(s), Ref(a.words[0])); },
     "ContactsMasterList_Search"},
    {operation_MakeValid.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MakeValid(Ref(s)), Done(); },
     "ContactsMasterList_MakeValid"},
    {operation_FindAddressFromAttributeText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindAddressFromAttributeText(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2])).Value();
     },
     "ContactsMasterList_FindAddressFromAttributeText"},
    {operation_LetterList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContactsMasterList_LetterList(Ref(s), W(a.words[0])).Value();
     },
     "ContactsMasterList_LetterList"},
};
constexpr auto kEntries = MethodEntries(kMethods, kContactsMasterListFirst);
// Stops the build when the table outgrows 40 rows. It has 24 now, so 16 more fit before the limit
// needs another look.
static_assert(std::size(kMethods) <= 40);

// Ties names to the variables that hold the references, so each variable can be reached by its
// name. A new system text needs a row here as well as its definition above.
const ImageIndexical kIndexicals[] = {
    {"iContactsMasterList", &iContactsMasterList},
    {"iCheckingNamecards", &iCheckingNamecards},
    {"iCheckingUnusedNamecards", &iCheckingUnusedNamecards},
    {"iUnknownPersonText", &iUnknownPersonText},
    {"iGenericPhoneDescription", &iGenericPhoneDescription},
};

}  // namespace

// The span points at a table with static storage, so it stays valid for the whole run and the
// caller has nothing to release.
std::span<const SystemMethod> ContactsMasterListOperations() { return kEntries; }

// Uses the same table and first number that kEntries is built from. Both places must go on
// agreeing, or an entry would no longer lead to its own routine.
void InstallContactsMasterListRoutines() {
  InstallMethods(kMethods, kContactsMasterListFirst);
  RegisterImageIndexicals(kIndexicals);
}
