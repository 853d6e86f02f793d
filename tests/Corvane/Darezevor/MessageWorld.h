// Test support: a contact world with the message classes entered (Message,
// PersonalMessage, DeliveryChoice and their addressing mixin, the object
// lists and times they make), the contact classes with their operations,
// and small name cards: people and groups of one test class that keeps
// each group's member list, the one system-wide selected member index, and
// records the name-card operations the message classes send (remembering a
// choice, going to the card, adding an address).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Contacts/ContactWorld.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Time/Time.h"
#include "Corvane/Darezevor/DeliveryChoice.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace message_world {

// The maps in this file are keyed by this direct ID and not by the reference's own value, so a new
// lookup must go through it too.
inline uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }
// Nil is ruled out first, so the object runtime is asked about a value only when there is one.
// This is how a reference to a destroyed object is told from a live one.
inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// A name card: a full contact that also answers the group and delivery
// operations name cards will have.
inline constexpr ClassNumber kNameCardClass{2324};  // provisional test class
// DefineNameCards gives its rows the codes from this one up, by position: seven rows take 41270 to
// 41276. The next code, 41277, is kNameCode below, so an eighth row would need another range.
inline constexpr CodeWord kNameCardCode = SystemCode(41270);  // to 41279: free in the message model's block

// The object names of simple contacts (the object runtime's names are not
// in this world).
inline constexpr CodeWord kNameCode = SystemCode(41277), kSetNameCode = SystemCode(41278);
// Keyed by the simple contact's direct ID. An entry may be nil, which means a contact without a
// name. The map outlives a test, so the constructor clears it before it makes any contact.
inline std::map<uint32_t, RAMReference> gNames;

// Simple contacts made of a contact: its category, its name and (asked for)
// its address, not made shared (the clusters' shared-object tables are not
// in this world).
inline constexpr CodeWord kMakeSimpleCode = SystemCode(41290), kMakeSimpleWithoutAddressCode = SystemCode(41291);
// The contact each simple contact was made of: the simple contacts' full
// contact (finding it again is the contacts list's work).
inline constexpr CodeWord kFullContactCode = SystemCode(41292), kSimpleGoToCode = SystemCode(41296);
// The value is the full contact itself, never a simple contact between: MakeSimple passes an
// origin on when it starts from a simple contact. A contact made by Stranger has no entry.
inline std::map<uint32_t, RAMReference> gOrigins;
// Works from either kind of contact. For example, a simple contact made of a card has the card as
// origin, and a second one made of the first is given that same card, with the name taken from
// gNames and no longer from the card.
inline RAMReference MakeSimple(RAMReference contact, RAMReference near, bool withAddress) {
  const RAMReference made = NewSimpleContactNear(near);
  if (Object_Implements(contact, kFullContactClass))
    gOrigins[Id(made)] = contact;
  else if (auto found = gOrigins.find(Id(contact)); found != gOrigins.end())
    gOrigins[Id(made)] = found->second;
  // The kind decides where category and name are read: a full contact has its own accessors, while
  // a simple contact's name lives in gNames.
  const bool full = Object_Implements(contact, kFullContactClass);
  SimpleContact_SetCategory(made, full ? FullContact_Category(contact) : SimpleContact_Category(contact));
  RAMReference name = full ? FullContact_DisplayName(contact) : nilObject;
  // A simple contact that was never given a name leaves the name nil here.
  if (!full)
    if (auto found = gNames.find(Id(contact)); found != gNames.end()) name = found->second;
  // The entry is written even when there is no name, so an earlier entry under the same ID cannot
  // show through. A name text that no longer exists is entered as nil and is not handed to
  // CopyText.
  gNames[Id(made)] = Exists(name) ? CopyText(name) : nilObject;
  // An address comes only from another simple contact. One made of a full contact gets none, even
  // when withAddress is true. The type is set together with the text, so a contact without an
  // address text keeps the type it was created with.
  if (withAddress && !full && Exists(SimpleContact_AddressText(contact))) {
    SimpleContact_SetAddressText(made, CopyText(SimpleContact_AddressText(contact)));
    SimpleContact_SetAddressType(made, SimpleContact_AddressType(contact));
  }
  return made;
}

// The native routines are lambdas without captures and cannot reach the fixture, so what they
// share with the tests sits in this one global record. Constructor and destructor both reset it.
struct NameCardRecord {
  // Holds the lists made by Group. A card without an entry is a person, and its member list is
  // answered as nil; a group of no members has an empty list instead.
  std::map<uint32_t, RAMReference> members;  // by the group's direct ID
  // Starts at 0 and is stored as given, with no check against a group's member count. Selecting in
  // one group changes what another group answers.
  uint32_t selectedMember = 0;               // one system-wide value
  // In order of sending, as short words such as "remember" or "go to". The card that was asked is
  // not noted, so a test that uses several cards can't tell them apart here.
  std::vector<std::string> said;             // what name cards were sent
  std::map<uint32_t, RAMReference> remembered;  // the last choice remembered, by card
};
inline NameCardRecord gCards;


// Where two tables hold the same operation number, the entry from the earlier table stays, so the
// more specific class must be passed first. With the full contact's table before the contact's, an
// operation found in both runs the full contact's routine.
inline std::vector<MethodEntry> Merged(std::initializer_list<std::span<const SystemMethod>> tables) {
  std::vector<MethodEntry> entries;
  for (auto table : tables)
    for (const SystemMethod& m : table) {
      // The entries are not yet in order while the tables are being joined, so this is a plain
      // search from the front.
      auto same = std::find_if(entries.begin(), entries.end(), [&](const MethodEntry& e) { return e.Number() == m.number; });
      if (same == entries.end()) entries.push_back(m.Entry());
    }
  // The result is ordered by operation number. StandIn and AddToNameCards sort again after they
  // append, to keep this order.
  std::sort(entries.begin(), entries.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return entries;
}

}  // namespace message_world

// A test derives from this fixture, makes cards with Person and Group, puts them into a message
// with Fill, sends operations with Ask or AskRef, and compares the outcome as strings from Names
// and Labels or through the global gCards. The constructor does all the setup, so a derived
// fixture finds the classes and the current user ready.
class MessageWorld : public ContactWorld {
 protected:
  using A = const ArgumentWords&;

  // The order matters at the end: the name-card class must be defined before the first card is
  // made, and the contacts list must exist before Person adds to it.
  MessageWorld() {
    using namespace message_world;
    using namespace native_routine_table;
    // The record is global and would otherwise still hold lists and choices of an earlier world's
    // objects.
    gCards = NameCardRecord{};
    InstallContactsRoutines();
    InstallMessageRoutines();
    InstallPersonalMessageRoutines();
    InstallDeliveryChoiceRoutines();
    InstallTimeRoutines();
    EnterPersonalMessageIntrinsics(IntrinsicList());
    BindLocale();
    // Lists: the object list's precedence.
    world.SetFixedWords(kObjectListClass, 0);
    // The superclasses of an object list in order. withList below puts them behind a message
    // class's own superclasses.
    const std::vector<uint32_t> list = {20, 81, 65, 486, 42, 329, 1};
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    // Texts are HasText holders, as in the system.
    world.classes.DefineClass(ClassNumber(249), {.precedence = {1}});
    world.SetFixedWords(ClassNumber(249), 0);
    world.classes.DefineClass(kTextClass, {.precedence = {249, 1}, .operations = textOperations});
    world.classes.DefineClass(kFormatterClass, {.precedence = {1}, .operations = Merged({SystemNameFormatterOperations()})});
    world.SetFixedWords(kFormatterClass, kSystemNameFormatterFixedWords);
    world.classes.DefineClass(::kContactClass, {.precedence = {1}, .operations = Merged({ContactOperations()})});
    world.SetFixedWords(::kContactClass, 0);
    // The full contact's operations are merged ahead of the contact's, matching the precedence, so
    // its overrides win.
    world.classes.DefineClass(kFullContactClass,
                              {.precedence = {::kContactClass.Value(), 1},
                               .operations = Merged({FullContactOperations(), ContactOperations()})});
    world.SetFixedWords(kFullContactClass, kFullContactFixedWords);
    gNames.clear();
    // Answers 0, the nil reference, both for a contact that was never named and for one whose name
    // was set to nil.
    NativeCodeTable::RegisterSystemRoutine(kNameCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      auto found = gNames.find(Id(Ref(s)));
      return found == gNames.end() ? 0 : found->second.Value();
    });
    // A nil or vanished text clears the name by storing nil, and does not remove the entry.
    NativeCodeTable::RegisterSystemRoutine(kSetNameCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gNames[Id(Ref(s))] = Exists(Ref(a.words[0])) ? CopyText(Ref(a.words[0])) : nilObject;
      return 0;
    });
    std::vector<MethodEntry> simple = Merged({SimpleContactOperations(), ContactOperations(), TextClassOperations()});
    // The receiver is the contact to copy from, and the first argument is the object to create the
    // new one near. The next routine differs only in leaving out the address.
    NativeCodeTable::RegisterSystemRoutine(kMakeSimpleCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return MakeSimple(Ref(s), Ref(a.words[0]), true).Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kMakeSimpleWithoutAddressCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return MakeSimple(Ref(s), Ref(a.words[0]), false).Value();
    });
    gOrigins.clear();
    NativeCodeTable::RegisterSystemRoutine(kFullContactCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      // The origin is checked at the time of asking, so a card destroyed since then is answered as
      // nil and not as a dangling reference.
      auto found = gOrigins.find(Id(Ref(s)));
      return found == gOrigins.end() || !Exists(found->second) ? 0 : found->second.Value();
    });
    // Going to a simple contact (its name card) is recorded as the name
    // cards' going is.
    NativeCodeTable::RegisterSystemRoutine(kSimpleGoToCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gCards.said.push_back("go to");
      return 0;
    });
    // These four replace the routines that came with the merged tables, since names, origins and
    // visits are kept in this world's globals.
    StandIn(simple, {{kNameOperation, kNameCode},
                     {kSetNameOperation, kSetNameCode},
                     {operation_FullContact, kFullContactCode},
                     {operation_GoTo, kSimpleGoToCode}});
    StandInForMaking(simple);
    world.classes.DefineClass(kSimpleContactClass,
                              {.precedence = {kTextClass.Value(), 249, ::kContactClass.Value(), 1}, .operations = simple});
    world.SetFixedWords(kSimpleContactClass, kSimpleContactFixedWords);
    world.classes.DefineClass(kTimeClass, {.precedence = {1}, .operations = Merged({TimeOperations()})});
    world.SetFixedWords(kTimeClass, kTimeFixedWords);
    world.classes.DefineClass(kHasMailAddressingClass, {.precedence = {1}});
    world.SetFixedWords(kHasMailAddressingClass, 0);
    // The parameter is taken by value and extended, so the shared tail stays unchanged. For a
    // message the result is the mail addressing class followed by 20, 81, 65, 486, 42, 329, 1.
    auto withList = [&](std::vector<uint32_t> front) {
      front.insert(front.end(), list.begin(), list.end());
      return front;
    };
    world.classes.DefineClass(kMessageClass, {.precedence = withList({kHasMailAddressingClass.Value()}),
                                              .operations = Merged({MessageOperations()})});
    world.SetFixedWords(kMessageClass, kMessageFixedWords);
    // A personal message lists the message class before the addressing mixin and the list classes,
    // and its own operations are merged first, so they take the place of the message's where both
    // have one.
    world.classes.DefineClass(
        kPersonalMessageClass,
        {.precedence = withList({kMessageClass.Value(), kHasMailAddressingClass.Value()}),
         .operations = Merged({PersonalMessageOperations(), MessageOperations()})});
    world.SetFixedWords(kPersonalMessageClass, kPersonalMessageFixedWords);
    world.classes.DefineClass(kDeliveryChoiceClass,
                              {.precedence = {kHasMailAddressingClass.Value(), 1},
                               .operations = Merged({DeliveryChoiceOperations()})});
    world.SetFixedWords(kDeliveryChoiceClass, kDeliveryChoiceFixedWords);
    DefineNameCards();
    iContactsMasterList = ObjectList_NewNonOwningList();
    // The current user is an ordinary card and so is the first entry of the contacts list. A test
    // that counts or indexes that list must allow for it.
    iCurrentUser = Person(u"Owen", u"Owner");
  }
  // The indexicals and the reader are global. They are reset here, while the base world still
  // stands, since this body runs before the base destructor. Some of them are not set by this
  // class; they are cleared for the tests that set them.
  ~MessageWorld() {
    iContactsMasterList = iCurrentUser = iCurrentMailLabel = nilObject;
    iSalutationMarkerForNoRecipient = iSalutationSeparator = iSalutationWithOthersTemplate = nilObject;
    SetMailLabelEntriesReader(nullptr);
    message_world::gCards = message_world::NameCardRecord{};
  }

  // A person's name card, held by the contacts list.
  RAMReference Person(const std::u16string& given, const std::u16string& surname) {
    const RAMReference card = NewCard();
    FullContact_SetNamePart(card, contact_blocks::kRomanGivenName, given);
    FullContact_SetNamePart(card, contact_blocks::kRomanSurname, surname);
    // This comes after both name parts are in place; code that changes a card's name later needs
    // the same step again.
    FullContact_UpdateNameChecksum(card);
    return card;
  }
  // A group's name card of the name, with the members (contacts) in order.
  RAMReference Group(const std::u16string& name, const std::vector<RAMReference>& members) {
    const RAMReference card = NewCard();
    FullContact_SetCategory(card, kCategoryGroup);
    FullContact_SetName(card, Text(name));
    FullContact_UpdateNameChecksum(card);
    // The list does not own its members, so they must be kept by someone else; cards from Person
    // are held by the contacts list.
    const RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference m : members) list_support::Send(list, kAddLastOperation, Arguments(m.Value()));
    // The list is not stored in the card. It is found through this entry, which is what
    // operation_MemberList reads.
    message_world::gCards.members[message_world::Id(card)] = list;
    return card;
  }
  // The group must come from Group: for another card the lookup would enter a new reference
  // without a list, and the send would have no list to go to.
  static void AddMember(RAMReference group, RAMReference member) {
    list_support::Send(message_world::gCards.members[message_world::Id(group)], kAddLastOperation,
                       Arguments(member.Value()));
  }

  // A simple contact of no name card: a name and an e-mail address.
  RAMReference Stranger(RAMReference near, const std::u16string& name, const std::u16string& address) {
    // No origin is entered, unlike in MakeSimple, so asking this contact for its full contact
    // gives nil.
    const RAMReference made = NewSimpleContactNear(near);
    message_world::gNames[message_world::Id(made)] = Text(name);
    SimpleContact_SetAddressText(made, Text(address));
    SimpleContact_SetAddressType(made, contact_blocks::kEMailAddressType);
    return made;
  }
  RAMReference NewMessage() { return Object_NewTransient(kPersonalMessageClass, 0); }
  // A delivery choice near the message with a label text and the recipient.
  RAMReference Choice(const std::u16string& label, RAMReference recipient = nilObject) {
    const RAMReference choice = Object_NewTransient(kDeliveryChoiceClass, 0);
    // Both fields are written directly, without the delivery choice's own operations, so a test
    // can set up a label and recipient that do not belong together. The recipient may be nil.
    WriteReferenceField(choice, delivery_choice_fields::kAddressLabel, Text(label));
    WriteReferenceField(choice, delivery_choice_fields::kRecipient, recipient);
    return choice;
  }

  // The result is cut to 32 bits, which holds a reference or a small number. AskRef reads the same
  // bits as a reference.
  static uint32_t Ask(RAMReference object, OperationNumber op, const ArgumentWords& a = kNoArguments) {
    return uint32_t(ObjectMethod(object.Value(), op, a));
  }
  static RAMReference AskRef(RAMReference object, OperationNumber op, const ArgumentWords& a = kNoArguments) {
    return RAMReference(Ask(object, op, a));
  }
  // A nil list counts as empty, so the loops in Names and Labels simply do nothing for one.
  static uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : list_support::CountOf(list); }
  // Indexes run from 1 to Count, not from 0.
  static RAMReference At(RAMReference list, uint32_t i) { return list_support::AtOf(list, i); }
  static RAMReference List(RAMReference message, uint32_t kind) { return Message_MailList(message, kind); }
  // A list of the message's kind filled with simple contacts of the
  // contacts, through the message's own insertion (choices nil).
  void Fill(RAMReference message, uint32_t kind, const std::vector<RAMReference>& contacts) {
    // The list is fetched once and used for the whole loop, so the insertion must go on working on
    // this same list object.
    const RAMReference l = List(message, kind);
    for (RAMReference c : contacts) {
      const RAMReference simple = AskRef(c, operation_MakeSimpleContactNear, Arguments(l.Value()));
      // The position after the last entry appends: with two entries present, the next goes in at
      // 3. The count is read again in each round because the list has grown.
      Message_InsertRecipient(message, kind, Count(l) + 1, simple, nilObject, false);
    }
  }
  // The names of a list's entries ("-" for nil).
  std::string Names(RAMReference list) {
    std::string names;
    for (uint32_t i = 1; i <= Count(list); ++i) {
      const RAMReference e = At(list, i);
      // A nil entry is not sent the name operation. Three entries named Ann, nil and Bob give
      // "Ann,-,Bob".
      std::u16string n = e.IsNil() ? u"-" : Of(AskRef(e, operation_Name));
      if (!names.empty()) names += ",";
      // Each character is narrowed to one byte, so the names used in tests should be plain ASCII.
      names += std::string(n.begin(), n.end());
    }
    return names;
  }
  // The label texts of the delivery choices ("-" for nil, [..] for a
  // nested list).
  std::string Labels(RAMReference list) {
    // Calls itself for nested lists. A choice labelled home, a nil entry and a list of two choices
    // labelled work and fax give "home,-,[work,fax]"; an empty nested list gives "[]".
    std::string labels;
    for (uint32_t i = 1; i <= Count(list); ++i) {
      const RAMReference e = At(list, i);
      std::string one;
      if (e.IsNil()) {
        one = "-";
      } else if (Object_Implements(e, kDeliveryChoiceClass)) {
        const std::u16string l = Of(ReadReferenceField(e, delivery_choice_fields::kAddressLabel));
        one = std::string(l.begin(), l.end());
      } else {
        // Anything that is neither nil nor a delivery choice is taken to be a list, so no other
        // kind of object may be put into the list.
        one = "[" + Labels(e) + "]";
      }
      if (!labels.empty()) labels += ",";
      labels += one;
    }
    return labels;
  }
  static std::string Str(const std::u16string& s) { return std::string(s.begin(), s.end()); }

 private:
  // Removes an entry with the same operation number before adding the new one, so a number never
  // appears twice, and an operation the table lacked is added. The rows' codes must be registered
  // separately.
  static void StandIn(std::vector<MethodEntry>& entries, std::initializer_list<std::pair<OperationNumber, CodeWord>> rows) {
    for (auto [op, code] : rows) {
      std::erase_if(entries, [op = op](const MethodEntry& e) { return e.Number() == op.Value(); });
      entries.push_back(NativeEntry(op.Value(), code));
    }
    std::sort(entries.begin(), entries.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  }
  static void StandInForMaking(std::vector<MethodEntry>& entries) {
    using namespace message_world;
    StandIn(entries, {{operation_MakeSimpleContactNear, kMakeSimpleCode},
                      {operation_MakeSimpleContactWithNoAddressNear, kMakeSimpleWithoutAddressCode}});
  }
  // Every card of this world is made here, so the contacts list holds people and groups in the
  // order they were made. The card enters the list before its caller has named it.
  RAMReference NewCard() {
    const RAMReference card = Object_New(message_world::kNameCardClass, 0);
    FullContact_Init(card);
    list_support::Send(iContactsMasterList, kAddLastOperation, Arguments(card.Value()));
    return card;
  }
  void DefineNameCards() {
    using namespace message_world;
    using namespace native_routine_table;
    struct Row {
      OperationNumber op;
      NativeRoutine routine;
    };
    // A row's position gives its code, and the loop below uses the same index for registering and
    // for the entry, so rows may be reordered freely.
    static const Row rows[] = {
        {operation_MemberList,
         [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
           auto found = gCards.members.find(Id(Ref(s)));
           return found == gCards.members.end() ? 0 : found->second.Value();
         }},
        {operation_SelectedMemberIndex, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gCards.selectedMember; }},
        {operation_SetSelectedMemberIndex,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           gCards.selectedMember = W(a.words[0]);
           return 0;
         }},
        {operation_RememberDeliveryChoice,
         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
           // The word and the choice are both kept: the word shows when it happened among the
           // other operations, the map which choice the card was given last.
           gCards.said.push_back("remember");
           gCards.remembered[Id(Ref(s))] = Ref(a.words[0]);
           return 0;
         }},
        {operation_PreferredDeliveryChoice,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // The answer is simple to foresee: the first choice of the offered list, or nil when
           // the list is empty. The list itself must not be nil.
           gCards.said.push_back("preferred");
           const RAMReference list = Ref(a.words[0]);
           return list_support::CountOf(list) > 0 ? list_support::AtOf(list, 1).Value() : 0;
         }},
        {operation_GoTo,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           // The same word as for a simple contact's going, so a test sees that a card was visited
           // but not through which kind of contact.
           gCards.said.push_back("go to");
           return 0;
         }},
        {operation_CreateMailLabel,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gCards.said.push_back("create mail label");
           return 0;
         }},
    };
    std::vector<MethodEntry> own;
    for (uint32_t i = 0; i < std::size(rows); ++i) {
      NativeCodeTable::RegisterSystemRoutine(kNameCardCode + i, rows[i].routine);
      own.push_back(NativeEntry(rows[i].op.Value(), kNameCardCode + i));
    }
    std::vector<MethodEntry> all = Merged({FullContactOperations(), ContactOperations()});
    for (const MethodEntry& e : own) {
      // An inherited entry with the same number is dropped first, so the card runs the recording
      // routine and not the full contact's.
      all.erase(std::remove_if(all.begin(), all.end(), [&](const MethodEntry& x) { return x.Number() == e.Number(); }),
                all.end());
      all.push_back(e);
    }
    // The sort inside StandIn also brings the entries appended just above into order, so this call
    // must stay after the loop.
    StandInForMaking(all);
    // Kept so that AddToNameCards can extend the complete table later.
    nameCardEntries = all;
    world.classes.DefineClass(kNameCardClass, {.precedence = {kFullContactClass.Value(), ::kContactClass.Value(), 1},
                                               .operations = all});
    world.SetFixedWords(kNameCardClass, kFullContactFixedWords);
  }
  std::vector<MethodEntry> nameCardEntries;

 protected:
  // Name cards also answer these (the recording objects of other worlds).
  void AddToNameCards(const std::vector<MethodEntry>& more) {
    for (const MethodEntry& e : more) {
      // A later entry replaces an earlier one of the same number, whether it came from the setup,
      // a previous call or this same vector. Additions therefore add up over several calls.
      std::erase_if(nameCardEntries, [&](const MethodEntry& x) { return x.Number() == e.Number(); });
      nameCardEntries.push_back(e);
    }
    std::sort(nameCardEntries.begin(), nameCardEntries.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    // The class is defined anew with the whole table, not just the additions, and its fixed words
    // are then set again as after the first definition.
    world.classes.DefineClass(message_world::kNameCardClass,
                              {.precedence = {kFullContactClass.Value(), ::kContactClass.Value(), 1},
                               .operations = nameCardEntries});
    world.SetFixedWords(message_world::kNameCardClass, kFullContactFixedWords);
  }
};
