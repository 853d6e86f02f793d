// Test support: a text world with a class whose objects carry a full
// contact's two fixed words, and helpers that read a contact's extra data
// as the stored words.
#pragma once

#include <string>
#include <vector>

#include "../Text/TextWorld.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class ContactWorld : public TextWorld {
 protected:
  static constexpr ClassNumber kContactClass = kFullContactClass;
  static constexpr ClassNumber kFormatterClass = kSystemNameFormatterClass;

  ContactWorld() { DefineContactClasses(); }
  explicit ContactWorld(uint32_t heapSize) : TextWorld(heapSize) { DefineContactClasses(); }
  void DefineContactClasses() {
    world.classes.DefineClass(kContactClass, {.precedence = {1}});
    world.SetFixedWords(kContactClass, kFullContactFixedWords);
    world.classes.DefineClass(kFormatterClass, {.precedence = {1}});
    world.SetFixedWords(kFormatterClass, kSystemNameFormatterFixedWords);
    // The address classes are texts with fields of their own.
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    for (auto [number, words] : {std::pair{kTelephoneAddressInfoClass, kAddressInfoFixedWords},
                                 {kPostalAddressInfoClass, kPostalAddressInfoFixedWords},
                                 {kEMailAddressInfoClass, kAddressInfoFixedWords},
                                 {kDataAddressInfoClass, kDataAddressInfoFixedWords},
                                 {kSimpleContactClass, kSimpleContactFixedWords}}) {
      world.classes.DefineClass(number, {.precedence = {kTextClass.Value(), 1}, .operations = textOperations});
      world.SetFixedWords(number, words);
    }
  }
  ~ContactWorld() {
    iDefaultNameFormatter = iContactsMasterList = iDefaultPostalAddressFormatter = nilObject;
    ClearMatchedContactPair();
  }

  // A name formatter with the built-in templates.
  static RAMReference NewFormatter(uint32_t flags = kBuiltInNameFormatterFlags) {
    RAMReference made = Object_New(kFormatterClass, 0);
    WriteWordField(made, kNameFormatterFlagsOffset, flags);
    // A kept copy: a new text is ephemeral, given back when ephemerals are.
    WriteReferenceField(made, kNameFormatTextsOffset, CopyTextNear(Text(BuiltInNameFormatTexts()), made));
    return made;
  }
  // The built-in formatter and the USA sort order bound, as the locale
  // binds them.
  void BindLocale() {
    EnterSortOrderClasses(world);
    iDefaultSortOrder = MakeUSSortOrder();
    iDefaultNameFormatter = NewFormatter();
  }
  static RAMReference Person(const std::u16string& given, const std::u16string& surname) {
    RAMReference contact = NewContact();
    FullContact_SetNamePart(contact, contact_blocks::kRomanGivenName, given);
    FullContact_SetNamePart(contact, contact_blocks::kRomanSurname, surname);
    return contact;
  }
  SortOrderBinding sortOrderBinding;

  static RAMReference NewContact() {
    RAMReference contact = Object_New(kContactClass, 0);
    FullContact_Init(contact);
    return contact;
  }
  static std::vector<uint32_t> Words(RAMReference contact) {
    std::vector<uint32_t> words(Object_ExtraSize(contact) / 4);
    Address extra = Object_PeekExtra(contact);
    for (uint32_t i = 0; i < words.size(); ++i) words[i] = Board::Load32(extra + 4 * i);
    return words;
  }
  // The words of block n.
  static std::vector<uint32_t> BlockWords(RAMReference contact, uint32_t n) {
    std::vector<uint8_t> bytes = contact_blocks::BlockBytes(contact, n);
    std::vector<uint32_t> words;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
      words.push_back(uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    return words;
  }
  // The sum of the block lengths, which must be the extra data's size.
  static uint32_t WalkEnd(RAMReference contact) {
    uint32_t end = 0;
    for (uint32_t n = 0; contact_blocks::AddressOffset(contact, n); ++n) {
      uint32_t at = *contact_blocks::AddressOffset(contact, n);
      end = at + contact_blocks::BlockLengthAt(contact, at);
    }
    return end;
  }
};
