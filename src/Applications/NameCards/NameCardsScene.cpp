/*
 * Keeps the scene's place as a section number and a card number, where card 0 means an index page,
 * and puts the matching card on screen. Moves by page number, contact or section end in
 * SetUpCurrentCard, which records the place, then points the index card at the section or loads
 * the contact into the one working name card. Pages run in order: an index page, the contacts of
 * the sections it covers, the next index page. Section and contact counts are asked of the master
 * list each time, not kept here. The table at the end binds operations to these functions.
 */
#include "Applications/NameCards/NameCardsScene.h"

#include <algorithm>

#include "Applications/NameCards/NameCard.h"
#include "Applications/NameCards/NameCardsAsking.h"
#include "Applications/NameCards/NameCardsCodeWords.h"
#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

using namespace name_cards_scene_fields;
using namespace name_cards_code_words;
using namespace name_cards_asking;

namespace {

constexpr uint32_t kEMailType = 3;

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

uint32_t Word(RAMReference self, uint32_t field) { return ReadWordField(self, field); }
void SetWord(RAMReference self, uint32_t field, uint32_t value) { WriteWordField(self, field, value); }
RAMReference RefField(RAMReference self, uint32_t field) { return ReadReferenceField(self, field); }
void SetReference(RAMReference self, uint32_t field, RAMReference value) { WriteReferenceField(self, field, value); }

// Answers nil while the master list does not exist, so that callers can test the result and fall
// back to zero sections, zero contacts or no match.
RAMReference Master() { return Exists(iContactsMasterList) ? iContactsMasterList : nilObject; }
uint32_t NumberOfSections() {
  const RAMReference master = Master();
  return Exists(master) ? Ask(master, operation_NumberOfComponentLists) : 0;
}
// A missing list and a missing section both count as empty, which lets the page arithmetic add the
// result without a test.
uint32_t SectionCount(uint32_t section) {
  const RAMReference master = Master();
  if (!Exists(master)) return 0;
  const RAMReference list = AskObject(master, operation_LetterList, Arguments(section));
  return Exists(list) ? Ask(list, operation_Count) : 0;
}
RAMReference ContactAt(uint32_t section, uint32_t card) {
  const RAMReference list = AskObject(Master(), operation_LetterList, Arguments(section));
  return Exists(list) ? AskObject(list, operation_At, Arguments(card)) : nilObject;
}

// Sections per index page; a scene that says none shows one a page.
uint32_t PerIndexCard(RAMReference self) { return std::max<uint32_t>(Word(self, kSectionsPerIndexCard), 1); }

bool EditMode(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_NameCardsScene_editMode_fixedOffset_)) != 0;
}

// The working name card shows the contact: the current card is taken off,
// the card gets the contact, becomes current and is put on.
void SetUpNameCard(RAMReference self, RAMReference contact) {
  // The removal has to come before SetContact: when the name card is already the current card,
  // this scene's RemoveCurrentCard sets its contact to nil, and a contact given earlier would be
  // lost.
  Ask(self, operation_RemoveCurrentCard);
  const RAMReference card = RefField(self, kNameCard);
  if (Exists(card)) Ask(card, operation_SetContact, Arguments(contact.Value()));
  SetReference(self, kCurrentCard, card);
  Ask(self, operation_InstallCurrentCard);
}

// Records the place first, then brings the card into line with it. With card 0 the section must be
// the first of an index page, since PageNumber and the index card both take it as such. With
// install false and a card above 0, only the two numbers change and the card on screen stays.
void SetUpCurrentCard(RAMReference self, uint32_t section, uint32_t card, bool install) {
  SetWord(self, kSectionNumber, section);
  SetWord(self, kCardNumber, card);
  if (card == 0) {
    const RAMReference index = RefField(self, kIndexCard);
    if (Exists(index)) Ask(index, operation_SetFirstSectionIndex, Arguments(section));
    // The index card serves every index page, so when it is already up the new first section is
    // enough and it is not taken off and put on again.
    if (RefField(self, kCurrentCard) != index) {
      Ask(self, operation_RemoveCurrentCard);
      SetReference(self, kCurrentCard, index);
      Ask(self, operation_InstallCurrentCard);
    }
  } else if (install) {
    SetUpNameCard(self, ContactAt(section, card));
  }
}

// The first section of the index page that covers the section.
uint32_t IndexPageSection(RAMReference self, uint32_t section) {
  const uint32_t per = PerIndexCard(self);
  // With three sections a page, section 5 gives 5 - (4 % 3) = 4, the start of the page covering 4
  // to 6. Section 0 is answered apart because section - 1 would wrap round in unsigned arithmetic.
  return section == 0 ? 1 : section - (section - 1) % per;
}

void InstallIndexCardIntoCurrentCard(RAMReference self, uint32_t section) {
  SetUpCurrentCard(self, IndexPageSection(self, section), 0, true);
}

void SetNascentContact(RAMReference self, RAMReference contact) {
  SetReference(self, kNascentContact, contact);
}

void SetEditMode(RAMReference self, bool on) {
  // Setting the mode it already has does nothing, so the current card is marked for redrawing only
  // on a real change.
  if (EditMode(self) == on) return;
  WriteBitField(self, TAVEL_BIT_FIELD(_NameCardsScene_editMode_fixedOffset_), on ? 1 : 0);
  if (const RAMReference card = RefField(self, kCurrentCard); Exists(card)) Ask(card, operation_DirtyContent);
}

}  // namespace

bool NameCardsScene_SectionStartsWithIndexCard(RAMReference self, uint32_t section) {
  // With three sections a page this holds for 1, 4, 7 and so on. Section 0 is refused before the
  // subtraction can wrap.
  return section >= 1 && (section - 1) % PerIndexCard(self) == 0;
}

uint32_t NameCardsScene_NumberOfIndexPages(RAMReference self) {
  const uint32_t per = PerIndexCard(self);
  // Rounds up so that a last, partly filled page counts: 7 sections at 3 a page give (7 + 2) / 3 =
  // 3. No sections give no pages.
  return (NumberOfSections() + per - 1) / per;
}

uint32_t NameCardsScene_PageCount(RAMReference self) {
  const RAMReference master = Master();
  return NameCardsScene_NumberOfIndexPages(self) + (Exists(master) ? Ask(master, operation_Count) : 0);
}

// The inverse of SetPageNumber. It adds the index pages up to and including the one covering the
// section, the contacts of all lower sections, and the card number. With two sections a page and
// section counts 3, 0, 5, 1, section 3 card 2 is 2 index pages + 2 + 3 contacts = page 7.
uint32_t NameCardsScene_PageNumber(RAMReference self) {
  const uint32_t section = Word(self, kSectionNumber);
  // Section 0 means that no place has been set yet; the answer 0 is outside the range
  // SetPageNumber accepts.
  if (section == 0) return 0;
  uint32_t page = (section - 1) / PerIndexCard(self) + 1 + Word(self, kCardNumber);
  for (uint32_t k = 1; k < section; ++k) page += SectionCount(k);
  return page;
}

// Walks the book from the front, using up the pages that lie before the wanted one. With two
// sections a page and counts 3, 0, 5, 1, page 7 starts with 6 remaining: section 1 takes 3,
// section 2 none, the second index page 1, and the 2 left fall within section 3, giving its card
// 2.
void NameCardsScene_SetPageNumber(RAMReference self, uint32_t page) {
  const uint32_t count = NameCardsScene_PageCount(self);
  // A page out of range leaves the place and the card as they were; the warning exists in
  // simulator builds only.
  if (page < 1 || page > count) {
    if constexpr (kSimulatorBuild) DebugWarning("SetPageNumber %u is outside 1 to %u", page, count);
    return;
  }
  const uint32_t per = PerIndexCard(self), sections = NumberOfSections();
  uint32_t remaining = page - 1;
  for (uint32_t first = 1; first <= sections; first += per) {
    // Nothing left to pass over means that the page is this index page itself.
    if (remaining == 0) {
      SetUpCurrentCard(self, first, 0, true);
      return;
    }
    for (uint32_t s = first; s < first + per && s <= sections; ++s) {
      const uint32_t inSection = SectionCount(s);
      // Remaining is at least 1 here, so it serves directly as the 1-based card number, and an
      // empty section can never match.
      if (inSection >= remaining) {
        SetUpCurrentCard(self, s, remaining, true);
        return;
      }
      remaining -= inSection;
    }
    // Each section passed over held fewer contacts than remaining, so at least 1 is left and the
    // subtraction cannot wrap.
    --remaining;  // the next index page
  }
}

RAMReference NameCardsScene_DisplayedContact(RAMReference self) {
  const RAMReference card = RefField(self, kCurrentCard);
  // The class test tells a name card from the index card, which has no contact to answer; on an
  // index page the result is nil.
  if (!Exists(card) || !Object_Implements(card, kNameCardClass)) return nilObject;
  return AskObject(card, operation_Contact);
}

void NameCardsScene_SetDisplayedContact(RAMReference self, RAMReference contact) {
  const RAMReference master = Master();
  if (!Exists(contact) || !Exists(master)) return;
  uint32_t section = 0, card = 0;
  // The master list writes the section and card through the two addresses. Its yes or no is a
  // bool, so only the low byte of the answer word is looked at.
  if ((Ask(master, operation_FindSectionAndCardIndex, Arguments(contact.Value(), HostWord(&section), HostWord(&card))) &
       0xFF) == 0) {
    if constexpr (kSimulatorBuild)
      DebugWarning("SetDisplayedContact called on %s, which is not in master list", DebugObjectName(contact).text);
    return;
  }
  if (section == Word(self, kSectionNumber) && card == Word(self, kCardNumber)) return;
  // When the contact is already on the card and only its position has moved, as after an addition
  // or removal before it, install is false: the numbers are corrected without taking the card off.
  SetUpCurrentCard(self, section, card, contact != NameCardsScene_DisplayedContact(self));
}

void NameCardsScene_GoToIndexCard(RAMReference self, uint32_t section) {
  InstallIndexCardIntoCurrentCard(self, section);
  Ask(self, operation_GoTo);
}

// The contact goes into the master list before it is displayed, because SetDisplayedContact
// ignores one it cannot find there. Without a master list the contact is still made, remembered as
// nascent and returned, but not shown.
RAMReference NameCardsScene_CreateNewContact(RAMReference self) {
  SetEditMode(self, false);
  const RAMReference master = Master();
  const RAMReference contact = Object_NewNear(kFullContactClass, master, 0);
  Ask(contact, operation_SetCategory, Arguments(Word(self, kCategory)));
  if (Exists(master)) Ask(master, operation_AddToMasterList, Arguments(contact.Value()));
  SetNascentContact(self, contact);
  NameCardsScene_SetDisplayedContact(self, contact);
  return contact;
}

// Tries the surest match first: the full contact itself if it is in the master list, then a
// contact of the same name, then one sharing an e-mail address. The first hit wins, and nil means
// that all three failed.
RAMReference NameCardsScene_FindMatchingContact(RAMReference, RAMReference contact) {
  const RAMReference master = Master();
  if (!Exists(contact) || !Exists(master)) return nilObject;
  const RAMReference full = AskObject(contact, operation_FullContact);
  if (!Exists(full)) return nilObject;
  if (Ask(master, operation_Search, Arguments(full.Value())) != 0) return full;
  if (const RAMReference name = AskObject(contact, kNameOperation); Exists(name))
    if (const RAMReference found = AskObject(master, operation_FindByName, Arguments(name.Value())); Exists(found))
      return found;
  // The address operations below are sent only to a real full contact; another kind of object ends
  // the search here.
  if (!Object_Implements(full, kFullContactClass)) return nilObject;
  const uint32_t addresses = Ask(full, operation_CountByType, Arguments(kEMailType));
  for (uint32_t i = 1; i <= addresses; ++i) {
    const RAMReference address =
        AskObject(full, operation_AddressInfoByTypeNear, Arguments(nilObject.Value(), i, kEMailType));
    if (!Exists(address)) continue;
    const RAMReference text = AskObject(address, operation_FullAddress);
    // The zero fills the place of the index address, as only the contact is wanted and not its
    // position.
    const RAMReference found = AskObject(master, operation_FindContactFromInfo,
                                         Arguments(kEMailType, text.Value(), ArgumentWord(0)));
    // The address info is destroyed on each pass, hit or miss, and only after the lookup has used
    // the text obtained from it.
    Object_Destroy(address);
    if (Exists(found)) return found;
  }
  return nilObject;
}

namespace {

using A = const ArgumentWords&;
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
inline uint32_t W(ArgumentWord word) { return uint32_t(word); }
inline bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
// Gives routines without a result the zero word the table's signature requires; the entries join
// it to a void call with the comma operator.
ArgumentWord Done() { return 0; }

const ContactMethod kMethods[] = {
    {operation_Category.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(Ref(s), kCategory); },
     "NameCardsScene_Category"},
    {operation_SetCategory.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetWord(Ref(s), kCategory, W(a.words[0])), Done(); },
     "NameCardsScene_SetCategory"},
    {operation_DisplayedContact.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameCardsScene_DisplayedContact(Ref(s)).Value(); },
     "NameCardsScene_DisplayedContact"},
    {operation_SetDisplayedContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return NameCardsScene_SetDisplayedContact(Ref(s), Ref(a.words[0])), Done();
     },
     "NameCardsScene_SetDisplayedContact"},
    {operation_CurrentCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RefField(Ref(s), kCurrentCard).Value(); },
     "NameCardsScene_CurrentCard"},
    {operation_SetCurrentCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s), card = Ref(a.words[0]);
       // The old card is removed while the field still names it, since RemoveCurrentCard reads the
       // field to learn which card is leaving. The section and card numbers are not touched by
       // this operation.
       Ask(self, operation_RemoveCurrentCard);
       SetReference(self, kCurrentCard, card);
       Ask(self, operation_InstallCurrentCard);
       return Done();
     },
     "NameCardsScene_SetCurrentCard"},
    {operation_RemoveCurrentCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The card is read before the inherited routine runs, so the test below concerns the card
       // that was up, whatever happens to the field meanwhile. Clearing the contact keeps a name
       // card that is off screen from holding on to it.
       const RAMReference self = Ref(s), card = RefField(self, kCurrentCard);
       InheritedObjectMethod(kNameCardsSceneClass, s, operation_RemoveCurrentCard);
       if (Exists(card) && card == RefField(self, kNameCard)) Ask(card, operation_SetContact, Arguments(nilObject.Value()));
       return Done();
     },
     "NameCardsScene_RemoveCurrentCard"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A contact counts as nascent only while the scene stays up; hiding forgets the reference
       // but leaves the contact in the master list.
       SetNascentContact(Ref(s), nilObject);
       InheritedObjectMethod(kNameCardsSceneClass, s, operation_AboutToHide);
       return Done();
     },
     "NameCardsScene_AboutToHide"},
    {operation_GoToContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference found = NameCardsScene_FindMatchingContact(Ref(s), Ref(a.words[0]));
       // Without a match the scene honks, stays where it is and answers 0; 1 means that the
       // contact was found and the scene was sent GoTo.
       if (!Exists(found)) return Honk(), 0;
       NameCardsScene_SetDisplayedContact(Ref(s), found);
       Ask(Ref(s), operation_GoTo);
       return 1;
     },
     "NameCardsScene_GoToContact"},
    {operation_EditMode.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditMode(Ref(s)); },
     "NameCardsScene_EditMode"},
    {operation_SetEditMode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetEditMode(Ref(s), B(a.words[0])), Done(); },
     "NameCardsScene_SetEditMode"},
    {operation_CreateNewContact.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameCardsScene_CreateNewContact(Ref(s)).Value(); },
     "NameCardsScene_CreateNewContact"},
    {operation_FindMatchingContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return NameCardsScene_FindMatchingContact(Ref(s), Ref(a.words[0])).Value();
     },
     "NameCardsScene_FindMatchingContact"},
    {operation_GoToIndexCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return NameCardsScene_GoToIndexCard(Ref(s), W(a.words[0])), Done();
     },
     "NameCardsScene_GoToIndexCard"},
    {operation_NascentContact.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RefField(Ref(s), kNascentContact).Value(); },
     "NameCardsScene_NascentContact"},
    {operation_SetNascentContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetNascentContact(Ref(s), Ref(a.words[0])), Done(); },
     "NameCardsScene_SetNascentContact"},
    {operation_PageNumber.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameCardsScene_PageNumber(Ref(s)); },
     "NameCardsScene_PageNumber"},
    {operation_SetPageNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return NameCardsScene_SetPageNumber(Ref(s), W(a.words[0])), Done(); },
     "NameCardsScene_SetPageNumber"},
    {operation_PageCount.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameCardsScene_PageCount(Ref(s)); },
     "NameCardsScene_PageCount"},
    {operation_NameCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RefField(Ref(s), kNameCard).Value(); },
     "NameCardsScene_NameCard"},
    {operation_IndexCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RefField(Ref(s), kIndexCard).Value(); },
     "NameCardsScene_IndexCard"},
    {operation_SectionsPerIndexCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(Ref(s), kSectionsPerIndexCard); },
     "NameCardsScene_SectionsPerIndexCard"},
};
constexpr auto kEntries = MethodEntries(kMethods, kNameCardsSceneFirst);
// The scene's block of code words runs from 42710 to 42749, forty in all; a longer table would run
// into the name card's block at 42750.
static_assert(std::size(kMethods) <= 40);

}  // namespace

std::span<const SystemMethod> NameCardsSceneOperations() { return kEntries; }
void InstallNameCardsSceneRoutines() { InstallMethods(kMethods, kNameCardsSceneFirst); }
