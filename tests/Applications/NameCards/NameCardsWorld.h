// Test support: the contacts world (texts, the USA sort order, the built-in
// name formatter, a number formatter) with the full contacts and their
// address classes dispatching their own operations, the contacts master
// list entered, and a small contacts fixture: a dozen people in four
// sections and two nested groups.
//
// What the master list asks of services not built here is answered by
// fixture methods on the full contacts, kept in tables of this file: the
// groups' members (AddMember, RemoveMember, HasCorrespondent by identity)
// and the card's picture hooks (recorded). The name-cards scene is a fixture that
// keeps its card as a section and a position there, its pages being the
// contacts in master-list order.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Contacts/ContactWorld.h"
#include "Applications/NameCards/ContactsMasterList.h"
#include "Applications/NameCards/NameCardsCodeWords.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/FullContactGroups.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "ClassWorldFixture/USNumberFormatter.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "SystemNumbers.h"

namespace name_cards_world {

using A = const ArgumentWords&;
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
inline bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
// Dispatches the operation on the receiver and keeps the low 32 bits of the result word, which is
// enough for counts, positions and references. A caller after a Boolean masks the result further,
// as the scene tests do with 0xFF.
template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}
template <class... Values>
RAMReference SendForRef(RAMReference receiver, OperationNumber operation, Values... values) {
  return RAMReference(Send(receiver, operation, values...));
}

// The page the scene's fixture shows: the position of its section's card.
inline uint32_t PageOf();

// The provisional test class: the name-cards scene's fixture.
inline constexpr ClassNumber kSceneFixtureClass{2325};

// The fixture's tables.
struct Tables {
  // Keyed by the group's reference word, so it identifies the object and not its name. AddMember
  // keeps a member from appearing twice.
  std::map<uint32_t, std::vector<uint32_t>> members;  // group -> members, in order
  std::vector<std::string> calls;                     // the picture hooks and the scene's
  // Both count from 1, and card is a position within the section, not within the whole list. They
  // are plain numbers: adding a contact ahead of the shown one leaves them as they are until a
  // routine sets them again.
  uint32_t section = 0, card = 0;                     // what the scene shows (0: nothing)
  RAMReference master;
};
// One instance serves the whole process, because the fixture routines below capture nothing and
// have no other way to reach test state. The world's constructor and destructor both reset it, so
// nothing carries over between tests.
inline Tables& Fixture() {
  static Tables tables;
  return tables;
}

// Adds the counts of the sections before the shown one to the card's position. With sections of 3,
// 0 and 2 contacts, section 3 and card 1 give 1 + 3 + 0 = page 4; an empty section adds nothing.
inline uint32_t PageOf() {
  const Tables& t = Fixture();
  if (t.section == 0) return 0;
  uint32_t page = t.card;
  for (uint32_t k = 1; k < t.section; ++k)
    page += Send(SendForRef(t.master, operation_LetterList, k), operation_Count);
  return page;
}

// Keeps the order of the table it is given; sorting is left to Merged or to the caller.
inline std::vector<MethodEntry> Entries(std::span<const SystemMethod> methods) {
  std::vector<MethodEntry> entries;
  for (const SystemMethod& m : methods) entries.push_back(m.Entry());
  return entries;
}
// Merges methods, the earlier tables winning, sorted by number.
inline std::vector<MethodEntry> Merged(std::initializer_list<std::vector<MethodEntry>> tables) {
  std::vector<MethodEntry> merged;
  for (const auto& table : tables)
    for (const MethodEntry& entry : table)
      if (std::none_of(merged.begin(), merged.end(), [&](const MethodEntry& m) { return m.Number() == entry.Number(); }))
        merged.push_back(entry);
  std::sort(merged.begin(), merged.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return merged;
}

// Pairs an operation with the routine that answers it; the code word that links the two is handed
// out at setup.
struct FixtureMethod {
  OperationNumber number;
  NativeRoutine routine;
};

class NameCardsWorld : public ContactWorld {
 protected:
  NameCardsWorld() { SetUpNameCards(); }
  explicit NameCardsWorld(uint32_t heapSize) : ContactWorld(heapSize) { SetUpNameCards(); }
  // The order matters: routines are installed first, then classes are defined with their field
  // sizes, and only then are the master list and the scene created as instances of those classes.
  void SetUpNameCards() {
    BindLocale();
    InstallContactsRoutines();
    InstallContactsMasterListRoutines();
    // Runs on through both fixture calls below, so each routine gets a code of its own. The eight
    // contact methods and five scene methods use offsets 0 to 12; the scene test starts its own
    // codes at offset 40, and growth here has to stay below that.
    uint32_t code = name_cards_code_words::kFirstTestCode;
    auto fixture = [&](std::initializer_list<FixtureMethod> methods) {
      std::vector<MethodEntry> entries;
      for (const FixtureMethod& m : methods) {
        // Registration and the method entry must use the same code, so the increment waits until
        // the entry has been made.
        NativeCodeTable::RegisterSystemRoutine(SystemCode(code), m.routine);
        entries.push_back(NativeEntry(m.number.Value(), SystemCode(code++)));
      }
      // The lists below are written in reading order. The scene's entries go to DefineClass
      // without passing through Merged, so they have to be put in number order here.
      std::sort(entries.begin(), entries.end(),
                [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
      return entries;
    };
    const auto contactFixture = fixture({
        {operation_AddMember, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
           auto& list = Fixture().members[uint32_t(s)];
           // Adding a member a second time changes nothing, and the first position is kept.
           if (std::find(list.begin(), list.end(), uint32_t(a.words[0])) == list.end()) list.push_back(uint32_t(a.words[0]));
           return 0;
         }},
        {operation_RemoveMember, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
           auto& list = Fixture().members[uint32_t(s)];
           // Removing something that is not a member leaves the list as it was.
           list.erase(std::remove(list.begin(), list.end(), uint32_t(a.words[0])), list.end());
           return 0;
         }},
        {operation_HasCorrespondent, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
           // Looks at direct members only. In the dozen, "Friends" holds "Family" and "Family"
           // holds Ann Adams, yet "Friends" asked about Ann answers 0.
           const auto& list = Fixture().members[uint32_t(s)];
           return std::find(list.begin(), list.end(), uint32_t(a.words[0])) != list.end();
         }},
        {operation_PutDefaultImageOnContact, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           Fixture().calls.push_back("default image");
           return 0;
         }},
        {operation_SetNeedsInstallEntry, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // Only the low byte of the argument word counts as the flag, so the recorded text does
           // not depend on the bits above it.
           Fixture().calls.push_back("needs install entry " + std::to_string(uint32_t(a.words[0]) & 0xFF));
           return 0;
         }},
        {operation_DisplayView, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
        {operation_Image, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
        {operation_CanDeleteDeep, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    });
    world.classes.DefineClass(kFullContactClass,
                              {.precedence = {::kContactClass.Value(), 1},
                               .operations = Merged({contactFixture, Entries(FullContactGroupOperations()),
                                                     Entries(FullContactOperations()), Entries(ContactOperations())})});
    world.SetFixedWords(kFullContactClass, kFullContactFixedWords);
    world.classes.DefineClass(::kContactClass, {.precedence = {1}, .operations = Entries(ContactOperations())});
    world.SetFixedWords(::kContactClass, 0);
    const std::vector<MethodEntry> text = Entries(TextClassOperations());
    const std::vector<MethodEntry> address = Entries(AddressInfoOperations());
    // Each row gives a class, its own methods and its number of fixed words; the postal class has
    // a field size of its own.
    for (auto [number, own, words] :
         {std::tuple{kTelephoneAddressInfoClass, TelephoneAddressInfoOperations(), kAddressInfoFixedWords},
          {kPostalAddressInfoClass, PostalAddressInfoOperations(), kPostalAddressInfoFixedWords},
          {kEMailAddressInfoClass, EMailAddressInfoOperations(), kAddressInfoFixedWords}}) {
      // The class's own methods win over the general address methods, and those win over the text
      // methods.
      world.classes.DefineClass(number, {.precedence = {kAddressInfoClass.Value(), kTextClass.Value(), 1},
                                         .operations = Merged({Entries(own), address, text})});
      world.SetFixedWords(number, words);
    }
    world.classes.DefineClass(kAddressInfoClass,
                              {.precedence = {kTextClass.Value(), 1}, .operations = Merged({address, text})});
    world.SetFixedWords(kAddressInfoClass, kAddressInfoFixedWords);
    world.classes.DefineClass(kFormatterClass,
                              {.precedence = {1}, .operations = Entries(SystemNameFormatterOperations())});
    // The master list: its own methods over the concatenated list's.
    world.classes.DefineClass(kContactsMasterListClass,
                              {.precedence = {kConcatenatedListClass.Value(), 81, 65, 42, 1},
                               .operations = Entries(ContactsMasterListOperations())});
    world.SetFixedWords(kContactsMasterListClass, kContactsMasterListFixedWords);
    // These lists carry no fixed fields. The sizes have to be set before NewMasterList creates the
    // sections.
    for (ClassNumber k : {kObjectListClass, kAlphabeticalListClass}) world.SetFixedWords(k, 0);
    world.classes.DefineClass(
        kSceneFixtureClass,
        {.precedence = {1},
         .operations = fixture({
             {operation_DisplayedContact, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
                const Tables& t = Fixture();
                // With nothing shown the answer is 0, the nil reference, and no section is asked.
                if (t.section == 0) return 0;
                return Send(SendForRef(t.master, operation_LetterList, t.section), operation_At, t.card);
              }},
             {operation_SetDisplayedContact, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
                Tables& t = Fixture();
                // The master list writes the position straight into the fixture's tables through
                // the two pointers, so this one call moves the scene.
                Send(t.master, operation_FindSectionAndCardIndex, uint32_t(a.words[0]), &t.section, &t.card);
                return 0;
              }},
             {operation_PageNumber, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return PageOf(); }},
             {operation_SetPageNumber, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
                Tables& t = Fixture();
                t.calls.push_back("page " + std::to_string(uint32_t(a.words[0])));
                // A page is simply a position in the master list. The contact found there is
                // turned back into a section and card, so with sections of 3, 0 and 2, page 4
                // becomes section 3, card 1.
                const RAMReference shown = SendForRef(t.master, operation_At, uint32_t(a.words[0]));
                Send(t.master, operation_FindSectionAndCardIndex, shown.Value(), &t.section, &t.card);
                return 0;
              }},
             {operation_PageCount, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
                // One page for each contact: this scene has no index pages, so its page numbers
                // differ from those of the scene that interleaves them.
                return Send(Fixture().master, operation_Count);
              }},
         })});
    world.SetFixedWords(kSceneFixtureClass, 0);

    iDefaultNumberFormatter = NewUSFormatter(world);
    // Must come before the master list is stored below, since the reset would otherwise clear that
    // reference again.
    Fixture() = Tables{};
    master = NewMasterList(kUSSections);
    // The same list is reachable through the member, the fixture's tables and the global. A test
    // that puts another list in place has to set all three, or the helpers and the scene will work
    // on different lists.
    Fixture().master = master;
    iContactsMasterList = master;
    iNameCardsScene = Object_NewTransient(kSceneFixtureClass, 0);
    iGroups = ObjectList_NewNonOwningList();
    iFiledOriginals = ObjectList_NewNonOwningList();
    iUnknownPersonText = Text(u"Unknown person");
    iGenericPhoneDescription = Text(u"phone");
  }
  // Runs before the base class takes its part of the world down, so the globals and tables, which
  // outlive the test, keep no references to this test's objects.
  ~NameCardsWorld() {
    iNameCardsScene = iGroups = iFiledOriginals = iUnknownPersonText = iGenericPhoneDescription = nilObject;
    iDefaultNumberFormatter = iDefaultSortOrder = nilObject;
    Fixture() = Tables{};
  }

  // The USA sort order's letter lists.
  static constexpr uint32_t kUSSections = 27;

  // A master list of n empty sections, not yet counted.
  static RAMReference NewMasterList(uint32_t sections) {
    RAMReference list = Object_NewTransient(kContactsMasterListClass, 0);
    RAMReference components = ObjectList_NewList();
    // The loop only counts. The sections are later asked for by numbers from 1 to n through
    // LetterList.
    for (uint32_t k = 0; k < sections; ++k)
      Send(components, operation_AddLast, Object_NewTransient(kAlphabeticalListClass, 0).Value());
    WriteReferenceField(list, contacts_master_list_fields::kComponentLists, components);
    // Contacts may be filed straight into a section without going through the master list, so the
    // total is marked unknown instead of being stored as 0.
    WriteWordField(list, contacts_master_list_fields::kCount, uint32_t(kCountNotKnown));
    return list;
  }

  // Creates the contact without listing it; a test that wants it in the master list calls Add.
  // This lets tests make strangers and namesakes that stay outside.
  static RAMReference Named(const std::u16string& given, const std::u16string& surname, uint32_t category = 1) {
    RAMReference contact = Person(given, surname);
    FullContact_SetCategory(contact, category);
    return contact;
  }
  // The group's name goes into the company name part, not into a given name or surname. Members
  // are added separately with AddMember.
  static RAMReference Group(const std::u16string& name) {
    RAMReference group = NewContact();
    FullContact_SetCategory(group, kCategoryGroup);
    FullContact_SetNamePart(group, contact_blocks::kRomanCompanyName, name);
    return group;
  }
  static void AddPhone(RAMReference contact, const std::u16string& number) {
    RAMReference info = NewAddressInfoNear(kTelephoneAddressInfoClass, nilObject);
    AddressInfo_SetAddressType(info, contact_blocks::kTelephoneAddressType);
    AddressInfo_SetDescription(info, u"work");
    AddressInfo_SetAddressPart(info, 2, number);
    FullContact_AddAddress(contact, info);
    // The info object serves only this call and may be destroyed only after it has been handed to
    // the contact.
    Object_Destroy(info);
  }
  static void AddEMail(RAMReference contact, const std::u16string& text) {
    RAMReference info = NewAddressInfoNear(kEMailAddressInfoClass, nilObject);
    AddressInfo_SetAddressType(info, 3);
    EMailAddressInfo_SetAddressText(info, text);
    FullContact_AddAddress(contact, info);
    Object_Destroy(info);
  }
  void Add(RAMReference contact) { Send(master, operation_AddToMasterList, contact.Value()); }
  // With keepDisplayed true, removing the shown contact does not turn the scene's page; the flag
  // travels as the word 0 or 1.
  void Remove(RAMReference contact, bool keepDisplayed = false) {
    Send(master, operation_RemoveFromMasterList, contact.Value(), uint32_t(keepDisplayed));
  }
  uint32_t Count() { return Send(master, operation_Count); }
  // Gives the contact's position counted from 1; a listed contact never gives 0.
  uint32_t Search(RAMReference object) { return Send(master, operation_Search, object.Value()); }
  RAMReference At(uint32_t index) { return SendForRef(master, operation_At, index); }
  uint32_t SectionCount(uint32_t k) { return Send(SendForRef(master, operation_LetterList, k), operation_Count); }
  uint32_t SectionOf(RAMReference contact) { return ContactsMasterList_SectionOf(master, contact); }
  std::u16string NameOf(RAMReference contact) { return Of(FullContact_Name(contact)); }
  // The master list's contacts by name, in order.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    // Positions run from 1 up to and including the count, so an empty list gives no names.
    for (uint32_t i = 1; i <= Count(); ++i) names.push_back(NameOf(At(i)));
    return names;
  }
  // Returns the live list, creating an empty one for a group not seen before, so changes made
  // through it are seen by the fixture's routines.
  static std::vector<uint32_t>& MembersOf(RAMReference group) { return Fixture().members[group.Value()]; }
  // Goes through the global, so it reaches whichever scene is installed at the time, including one
  // a derived test has put there.
  void Display(RAMReference contact) { Send(iNameCardsScene, operation_SetDisplayedContact, contact.Value()); }
  RAMReference Displayed() { return SendForRef(iNameCardsScene, operation_DisplayedContact); }

  // The fixture: three people in each of four sections (A, B, M, W), the
  // group "Family" holding two of them and the group "Friends", which holds
  // another two and "Family" in turn.
  struct Dozen {
    // In the order of creation, three to a section: 0 to 2 for A, 3 to 5 for B, 6 to 8 for M and 9
    // to 11 for W. This is not the sorted order: Avery is people[1] and Ames people[2], though
    // Ames sorts first.
    std::vector<RAMReference> people;
    RAMReference family, friends;
  };
  Dozen AddDozen() {
    Dozen d;
    for (auto [given, surname] : std::initializer_list<std::pair<const char16_t*, const char16_t*>>{
             {u"Ann", u"Adams"}, {u"Al", u"Avery"}, {u"Amy", u"Ames"},
             {u"Bob", u"Baker"}, {u"Bea", u"Brown"}, {u"Ben", u"Bell"},
             {u"Mia", u"Moore"}, {u"Max", u"Miller"}, {u"Meg", u"Mason"},
             {u"Wes", u"Wood"}, {u"Wil", u"West"}, {u"Wu", u"Wong"}}) {
      d.people.push_back(Named(given, surname));
      Add(d.people.back());
    }
    d.family = Group(u"Family");
    d.friends = Group(u"Friends");
    // The groups are listed like the people, so fourteen contacts in all are passed to Add. Both
    // are added while they still have no members.
    Add(d.family);
    Add(d.friends);
    for (RAMReference m : {d.people[0], d.people[3]}) Send(d.family, operation_AddMember, m.Value());
    // Mia Moore, Wes Wood and the "Family" group itself. Family's two people are not entered here,
    // so they belong to "Friends" only through the nesting.
    for (RAMReference m : {d.people[6], d.people[9], d.family}) Send(d.friends, operation_AddMember, m.Value());
    return d;
  }

  RAMReference master;

};

}  // namespace name_cards_world
