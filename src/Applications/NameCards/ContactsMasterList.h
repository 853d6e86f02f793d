// ContactsMasterList: the one system-wide list of every full contact (the
// object named by iContactsMasterList). It is a concatenated list whose
// component lists are alphabetical section lists, one per index letter: a
// contact lives in the section its LetterIndex numbers (bounded to the
// sections there are, so that a contact sorted under another order is found
// where it was put) and occurs once in the whole list. Positions are 1-based:
// a contact's position is its position in its section plus the counts of the
// lower sections.
//
// Fields after the component lists: count (the cached number of contacts,
// -1 until counted, then kept by every addition and removal) and storedSize
// (the storage-size cache, reset after every removal).
//
// Additions and removals keep the name-cards scene's displayed contact on
// screen (iNameCardsScene's DisplayedContact), group contacts in iGroups,
// and group memberships across a rename; the list answers the lookups of
// mail, phone and hot text by address (FindContactFromInfo), by telephone
// number (the last seven digits) and by name, offers purging suggestions and
// files every contact.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ContactsMasterList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContactsMasterListClass = ContactsMasterList_;  // provisional
// The fixed words: the component lists, count, storedSize.
inline constexpr uint32_t kContactsMasterListFixedWords = 3;
inline constexpr int32_t kCountNotKnown = -1;

// The texts the list uses, objects of the system image (nil until bound).
// It also reads iGroups, iNameCardsScene, iFiledOriginals and
// iDefaultDialingCountry, and, by name, iCurrentContact and
// iPreferredDeliveryChoices (contact -> its remembered delivery choice).
extern RAMReference iCheckingNamecards;        // the storeroom's status line while searching
extern RAMReference iCheckingUnusedNamecards;  // the same, for unedited cards only
extern RAMReference iUnknownPersonText;        // the name of a contact made without one
extern RAMReference iGenericPhoneDescription;  // the description of its telephone entry

namespace contacts_master_list_fields {
// The component lists are the concatenated list's one field, first.
inline constexpr uint32_t kComponentLists = 0;
static_assert(_ContactsMasterList_fixedOffset_ == 4);
inline constexpr uint32_t kCount = _ContactsMasterList_count_fixedOffset_;
inline constexpr uint32_t kStoredSize = _ContactsMasterList_storedSize_fixedOffset_;
}  // namespace contacts_master_list_fields

// The walk parameters, passed by address.
struct FindByAttributeParameters {
  RAMReference textToFind;
  uint32_t operation;
  uint32_t addressType;
};
struct MatchInfoParameters {
  RAMReference info;
  uint32_t operation;
  uint32_t addressType;
  uint32_t* index;
  int32_t mainNumber;
};
struct ContactParameters {
  RAMReference contact;
  bool doRemoves;
};

// Telephone numbers are matched by the contacts' ParsePhoneNumber (the
// last seven digits, FullContact.h).

uint32_t ContactsMasterList_Count(RAMReference self);
uint32_t ContactsMasterList_Search(RAMReference self, RAMReference object);
bool ContactsMasterList_FindSectionAndCardIndex(RAMReference self, RAMReference contact, uint32_t* section,
                                                uint32_t* cardIndex);
void ContactsMasterList_AddToMasterList(RAMReference self, RAMReference contact);
RAMReference ContactsMasterList_AddCopyToMasterList(RAMReference self, RAMReference contact);
void ContactsMasterList_RemoveFromMasterList(RAMReference self, RAMReference contact, bool keepDisplayed);
RAMReference ContactsMasterList_BeginContactNameChange(RAMReference self, RAMReference contact);
void ContactsMasterList_EndContactNameChange(RAMReference self, RAMReference contact, RAMReference groups);
RAMReference ContactsMasterList_FindContactFromInfo(RAMReference self, uint32_t addressType, RAMReference text,
                                                    uint32_t* index);
RAMReference ContactsMasterList_FindOrCreateContact(RAMReference self, RAMReference name, RAMReference number,
                                                    uint32_t* index);
void ContactsMasterList_ResetStorageSizeCache(RAMReference self);
uint32_t ContactsMasterList_NumberOfComponentLists(RAMReference self);
void ContactsMasterList_SetNumberOfComponentLists(RAMReference self, uint32_t n);
// Section list number `index`, bounded to 1 ... the number of sections.
RAMReference ContactsMasterList_LetterList(RAMReference self, uint32_t index);
// The section a contact is filed under: its LetterIndex bounded the same way.
uint32_t ContactsMasterList_SectionOf(RAMReference self, RAMReference contact);
// Calls the function with each contact, first to last, until it answers
// non-zero; answers that value.
uint32_t ContactsMasterList_Each(RAMReference self, uint32_t (*function)(RAMReference, void*), void* parameters);

std::span<const SystemMethod> ContactsMasterListOperations();
void InstallContactsMasterListRoutines();
