/*
 * Keeps a contact that is itself a text, with its address and sort name in separated sections and
 * its address type and category packed into one word, and ties it to the full contacts. A lookup
 * goes by name to the contacts list, is checked against the address text, and leaves its answer in
 * one system-wide pair, so asking again about the same contact skips the search until the pair is
 * replaced or cleared. Conversions between the two kinds of contact work on address objects made
 * in the transient cluster and destroyed after use. New simple contacts are filled in before they
 * are made shared. The method table and the two intrinsics at the end unpack argument words for
 * these functions.
 */
#include "BuildingBlocks/Contacts/SimpleContact.h"

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

constexpr uint32_t kWordOffset = 0;

// The simple contact last asked about and, below, the answer found for it. A contact here with nil
// below means that the search ran and found nothing, which is remembered like any other answer.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCachedSimpleContact;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCachedFullContact;

// The object's own name, by the operation every object answers.
RAMReference NameOf(RAMReference self) { return RAMReference(uint32_t(ObjectMethod(self.Value(), kNameOperation))); }

uint32_t Word(RAMReference self) { return ReadWordField(self, kWordOffset); }
// Skips the write when the word would stay the same, so a setter given the value already stored
// leaves the object untouched.
void SetWord(RAMReference self, uint32_t word) {
  if (Word(self) != word) WriteWordField(self, kWordOffset, word);
}

// Tests for nil first, so a failed name lookup can be passed straight in. The comparison is by
// similarity with the display name, not by identity.
bool NamesMatch(RAMReference simple, RAMReference full) {
  return !full.IsNil() && HasText_IsTextSimilar(NameOf(simple), FullContact_DisplayName(full));
}

// Names match, and the address text is empty or one of the full contact's
// addresses of the type has a similar full text.
bool NameAndAddressMatch(RAMReference simple, RAMReference full) {
  if (!NamesMatch(simple, full)) return false;
  RAMReference text = SimpleContact_AddressText(simple);
  // Without an address text there is nothing to contradict the name, so the name alone decides.
  if (!Text_HasCharacters(text)) return true;
  uint32_t type = SimpleContact_AddressType(simple);
  // Addresses are numbered from 1 among those of this type, so one with the same text under
  // another type does not match.
  for (uint32_t i = 1, count = FullContact_CountByType(full, type); i <= count; ++i) {
    RAMReference address = FullContact_AddressInfoByTypeNear(full, InternalTransientCluster(), i, type);
    if (address.IsNil()) continue;
    // From here to the end of the loop body, full is the address's text and hides the contact
    // parameter. The text is taken before the address object is destroyed, because the comparison
    // still needs it.
    std::u16string full = AddressInfo_FullAddress(address);
    Object_Destroy(address);
    if (HasText_IsTextSimilar(text, NewTextFromCharacters(full.data(), uint32_t(full.size())))) return true;
  }
  return false;
}

RAMReference FindMatchingFullContact(RAMReference simple) {
  // The one contact that the name lookup returns is tested. If its addresses do not match, the
  // answer is nil and no second contact of that name is tried.
  RAMReference byName = FindFullContactByName(iContactsMasterList, NameOf(simple));
  if (NameAndAddressMatch(simple, byName)) return byName;
  // The list's search by address (FindContactFromInfo) belongs to the name
  // cards; without it only the name finds a contact.
  return nilObject;
}

}  // namespace

RAMReference NewSimpleContactNear(RAMReference near) {
  NewTextParameters empty;
  ArgumentWord parameters = ArgumentWord(&empty);
  // A nil neighbour cannot say where to create the object, so that case uses the plain creation
  // call. Both calls get the same empty text parameters, so the contact starts without an address
  // or a sort name.
  RAMReference made =
      near.IsNil() ? Object_New(kSimpleContactClass, parameters) : Object_NewNear(kSimpleContactClass, near, parameters);
  SimpleContact_Init(made);
  return made;
}

// Category 1 is the person category, which the name formatting below tests for. Callers that need
// another category set it afterwards.
void SimpleContact_Init(RAMReference self) { SimpleContact_SetCategory(self, 1); }

void SimpleContact_Finalize(RAMReference self) {
  // The pair is matched by reference, so a contact that goes away must not stay in it: a later
  // object with the same reference would be given the old answer.
  if (self == gCachedSimpleContact) ClearMatchedContactPair();
}

uint32_t SimpleContact_Category(RAMReference self) { return (Word(self) >> 8) & 0xF; }
void SimpleContact_SetCategory(RAMReference self, uint32_t category) {
  // Replaces bits 11-8 and keeps the rest. With the word 0x0103, category 2 gives 0x0203. A
  // category above 15 loses its higher bits, so 0x12 is stored as 2.
  SetWord(self, (Word(self) & ~0xF00u) | (category & 0xF) << 8);
}
uint32_t SimpleContact_AddressType(RAMReference self) { return Word(self) & 0xFF; }
void SimpleContact_SetAddressType(RAMReference self, uint32_t type) {
  // Replaces the low byte and keeps the category above it. A type above 255 is cut to its low
  // eight bits, so 0x103 is stored as 3.
  SetWord(self, (Word(self) & ~0xFFu) | (type & 0xFF));
}

RAMReference SimpleContact_AddressText(RAMReference self) {
  RAMReference section = CopyTextSection(self, 1, kSectionSeparator);
  // An empty section becomes nil, so callers see one form of "no address" whether the section is
  // missing characters or was emptied by the setter.
  return Text_HasCharacters(section) ? section : nilObject;
}

void SimpleContact_SetAddressText(RAMReference self, RAMReference text) {
  // Nil is turned into an empty text, so passing nil empties the address section.
  ReplaceTextSection(self, 1, kSectionSeparator, text.IsNil() ? NewText() : text);
}

RAMReference SimpleContact_SortName(RAMReference self) {
  RAMReference stored = CopyTextSection(self, 2, kSectionSeparator);
  // A stored sort name wins over the derived one. It is returned as it stands, whatever the
  // contact's name or category has become since.
  if (Text_HasCharacters(stored)) return stored;
  if (iDefaultNameFormatter.IsNil()) return nilObject;
  uint32_t category = SimpleContact_Category(self);
  RAMReference parts = SystemNameFormatter_ParseName(iDefaultNameFormatter, category, NameOf(self));
  // The name is split by the rules of the contact's category and put together again as a sort
  // name. Any category but 1 is formatted as a company name, without surname and given name.
  return SystemNameFormatter_FormatNameParts(iDefaultNameFormatter, parts, kSortNameKind, category == 1);
}

void SimpleContact_SetSimpleContactSortName(RAMReference self, RAMReference name) {
  // The comparison is with the effective sort name, stored or derived. A name equal to the derived
  // one is therefore not stored, and the contact goes on deriving it when its name changes. For
  // the same reason the category and name must be set before the sort name, or the comparison runs
  // against a derivation from the wrong values.
  if (IsTextIdentical(name, SimpleContact_SortName(self))) return;
  // Storing an empty text in place of nil takes the explicit sort name away, after which the
  // derived one shows again.
  ReplaceTextSection(self, 2, kSectionSeparator, name.IsNil() ? NewText() : name);
}

// Gives 0 whatever the address type is, a telephone address included.
uint32_t SimpleContact_PhoneCount(RAMReference) { return 0; }

RAMReference SimpleContact_FullContact(RAMReference self) {
  // The nil test keeps a nil receiver from being taken for the cleared pair, whose first field is
  // nil as well.
  if (!self.IsNil() && self == gCachedSimpleContact) return gCachedFullContact;
  RAMReference found = FindMatchingFullContact(self);
  // Both fields are set together after the search, so a contact is never paired with the answer
  // for another. As there is one pair, asking about two contacts in turn searches each time. A
  // remembered nil also hides a full contact that is added later, until the pair is cleared or
  // replaced.
  gCachedSimpleContact = self;
  gCachedFullContact = found;
  return found;
}

// Clears both halves, so the next question from any contact runs the search again.
void ClearMatchedContactPair() { gCachedSimpleContact = gCachedFullContact = nilObject; }
RAMReference MatchedFullContact() { return gCachedFullContact; }

RAMReference SimpleContact_FormattedName(RAMReference self, uint32_t format) {
  const RAMReference full = SimpleContact_FullContact(self);
  if (!full.IsNil()) {
    // The format is compared whole. An identifying kind that carries option flags as well goes to
    // the general formatting call instead.
    if (format == kIdentifyingNameKind) return FullContact_IdentifyingName(full);
    return FullContact_FormattedName(full, format);
  }
  if (iDefaultNameFormatter.IsNil()) return nilObject;
  const uint32_t category = SimpleContact_Category(self);
  const RAMReference parts = SystemNameFormatter_ParseName(iDefaultNameFormatter, category, NameOf(self));
  // The contact's own name is parsed afresh on each call, with its category deciding how it is
  // split. The format is handed on with any option flags it carries.
  return SystemNameFormatter_FormatNameParts(iDefaultNameFormatter, parts, format, category == kCategoryPerson);
}

bool Contact_IsSameCorrespondent(RAMReference a, RAMReference b) {
  if (a == b) return true;
  const bool aSimple = Object_Implements(a, kSimpleContactClass), bSimple = Object_Implements(b, kSimpleContactClass);
  // Exactly one of the two is simple, so it can be compared by name and address without looking
  // for its full contact.
  if (aSimple != bSimple) {
    const RAMReference simple = aSimple ? a : b, other = aSimple ? b : a;
    // When the list holds the other contact, the name and address test is final, even when it
    // fails. When the list is nil or does not hold it, the comparison goes on to the full contacts
    // below.
    if (!iContactsMasterList.IsNil() &&
        uint32_t(ObjectMethod(iContactsMasterList.Value(), kSearchOperation, Arguments(other.Value()))) != 0)
      return NameAndAddressMatch(simple, other);
  }
  // For a simple contact this call comes through the method table to SimpleContact_FullContact, so
  // comparing two simple contacts can replace the remembered pair, the second one asked being
  // kept.
  const RAMReference fullA(uint32_t(ObjectMethod(a.Value(), operation_FullContact)));
  const RAMReference fullB(uint32_t(ObjectMethod(b.Value(), operation_FullContact)));
  if (!fullA.IsNil() && !fullB.IsNil()) {
    if (fullA == fullB) return true;
    // The answer is read from the low byte of the result, so the higher bits are masked off before
    // the test.
    return (ObjectMethod(fullA.Value(), kIsEqualOperation, Arguments(fullB.Value())) & 0xFF) != 0;
  }
  // At least one contact has no full contact, so the two contacts are compared directly.
  return (ObjectMethod(a.Value(), kIsEqualOperation, Arguments(b.Value())) & 0xFF) != 0;
}

RAMReference FullContact_MakeSimpleContactNear(RAMReference full, RAMReference near, bool withAddress, uint32_t index) {
  const RAMReference made = NewSimpleContactNear(near);
  // Category and name come before the sort name, because the sort name setter compares against
  // what these two would derive.
  SimpleContact_SetCategory(made, FullContact_Category(full));
  ObjectMethod(made.Value(), kSetNameOperation, Arguments(FullContact_DisplayName(full).Value()));
  SimpleContact_SetSimpleContactSortName(made, FullContact_FormattedName(full, kSortNameKind));
  const uint32_t count = FullContact_InternalCount(full);
  if (withAddress && count != 0) {
    // An index outside 1 to the count asks for a choice, with 0 from the filter meaning that no
    // address of the type exists. With three addresses, no e-mail and the first telephone second,
    // index 0 or 5 ends as 2. With neither type it ends as 1, which exists because the count is
    // not 0.
    if (index == 0 || index > count) {
      index = FullContact_MapIndexWithFilter(full, 1, contact_blocks::kEMailAddressType);
      if (index == 0) index = FullContact_MapIndexWithFilter(full, 1, contact_blocks::kTelephoneAddressType);
      if (index == 0) index = 1;
    }
    const RAMReference address = FullContact_AddressInfoNear(full, InternalTransientCluster(), index);
    if (!address.IsNil()) {
      SimpleContact_SetAddressText(made, NewTextOfCharacters(AddressInfo_FullAddress(address)));
      SimpleContact_SetAddressType(made, AddressInfo_AddressType(address));
      // Text and type have both been copied into the new contact by now, so the transient address
      // can go.
      Object_Destroy(address);
    }
  }
  // Sharing comes last, after every setter has run. Callers get the reference this call returns,
  // which need not be the one filled in above.
  return Object_MakeShared(made);
}

RAMReference MakeFullContactFromSimpleContactNear(RAMReference simple, RAMReference near) {
  const RAMReference full = Object_NewNear(kFullContactClass, near, 0);
  FullContact_SetCategory(full, SimpleContact_Category(simple));
  FullContact_SetName(full, NameOf(simple));
  const uint32_t type = SimpleContact_AddressType(simple);
  const RAMReference text = SimpleContact_AddressText(simple);
  // Type 0 stands for no address. Type and text are both needed, so a contact with just one of
  // them becomes a full contact without an address.
  if (type != 0 && Text_HasCharacters(text)) {
    const uint32_t index = FullContact_AddNewAddress(full, type);
    // Index 0 means that no address was added. It becomes a nil address, which skips the filling
    // below.
    const RAMReference address = index == 0 ? nilObject : FullContact_AddressInfoNear(full, InternalTransientCluster(), index);
    if (!address.IsNil()) {
      const std::u16string characters = TextCharacters(text);
      auto part = [&](uint32_t n) { return TextCharacters(PhoneNumberPartText(text, n)); };
      if (type == contact_blocks::kTelephoneAddressType || type == contact_blocks::kFaxAddressType) {
        // A global number gives its parts; a text without a tab is the
        // domestic number itself (the whole global text as the number would
        // name the country twice).
        const bool global = characters.find(u'\t') != std::u16string::npos;
        std::u16string code = global ? part(0) : u"";
        // A missing country code is taken from the system's dialing country, whether the text has
        // no tab or its part 0 is empty. The text 5550100 gets that country's code and keeps
        // 5550100 as its number. With no dialing country set, the code stays empty.
        if (code.empty() && !iDefaultDialingCountry.IsNil())
          code = TextCharacters(RAMReference(uint32_t(ObjectMethod(iDefaultDialingCountry.Value(), operation_CountryCode))));
        TelephoneAddressInfo_SetCountryCode(address, code);
        TelephoneAddressInfo_SetTelephone(address, global ? part(1) : characters);
        TelephoneAddressInfo_SetExtension(address, part(2));
      } else if (type == contact_blocks::kPostalAddressType) {
        // The layout's parts are not told apart again: the text is the
        // street.
        PostalAddressInfo_SetPart(address, kStreetLine, characters);
      } else if (type == contact_blocks::kEMailAddressType) {
        EMailAddressInfo_SetAddressText(address, characters);
      }
      // The setters above changed the address object, so the full contact is told afterwards and
      // before the object is destroyed. An address of a type with no branch above is passed on
      // without any part filled.
      FullContact_ChangedAddress(full, address);
      Object_Destroy(address);
    }
  }
  // Done last, so that the bit ends up clear even if one of the steps above set it.
  FullContact_SetFlags(full, FullContact_Flags(full) & ~kFullContactUserEditedBit);
  return full;
}

RAMReference SimpleContact_MakeSimpleContactWithNoAddressNear(RAMReference self, RAMReference near) {
  const RAMReference made = NewSimpleContactNear(near);
  ObjectMethod(made.Value(), kSetNameOperation, Arguments(NameOf(self).Value()));
  // The copy has category 1 from its creation, while the receiver's sort name follows the
  // receiver's own category. Where the two derivations differ, as they can for a company of
  // several words, the setter stores the receiver's sort name explicitly.
  SimpleContact_SetSimpleContactSortName(made, SimpleContact_SortName(self));
  return Object_MakeShared(made);
}

RAMReference MakeIncomingSimpleContactNear(RAMReference near, RAMReference name, RAMReference addressText,
                                           uint32_t type) {
  const RAMReference made = NewSimpleContactNear(near);
  ObjectMethod(made.Value(), kSetNameOperation, Arguments(name.Value()));
  SimpleContact_SetAddressText(made, addressText);
  // Just the low eight bits of the type are kept. The category stays 1, and no sort name is
  // stored, so it is derived on demand.
  SimpleContact_SetAddressType(made, type);
  return Object_MakeShared(made);
}

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

// Makes one table routine for each name format. The format is a template argument because a table
// entry receives just the receiver and the call's own arguments.
template <uint32_t kFormat>
ArgumentWord NameOfFormat(ArgumentWord s, A, uint32_t) {
  return SimpleContact_FormattedName(Ref(s), kFormat).Value();
}

// Each entry pairs an operation with its routine and name. MakeSimpleContactNear needs no
// conversion here, since the receiver is simple already: it makes a shared copy near the given
// object.
constexpr ContactMethod kMethods[] = {
    {operation_Empty.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Text_HasCharacters(Ref(s)); },
     "SimpleContact_Empty"},
    {operation_SetSimpleContactSortName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SimpleContact_SetSimpleContactSortName(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "SimpleContact_SetSimpleContactSortName"},
    {operation_Category.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimpleContact_Category(Ref(s)); },
     "SimpleContact_Category"},
    {operation_SetCategory.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SimpleContact_SetCategory(Ref(s), W(a.words[0]));
       return 0;
     },
     "SimpleContact_SetCategory"},
    {operation_PhoneCount.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimpleContact_PhoneCount(Ref(s)); },
     "SimpleContact_PhoneCount"},
    {operation_AddressText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimpleContact_AddressText(Ref(s)).Value(); },
     "SimpleContact_AddressText"},
    {operation_SetAddressText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SimpleContact_SetAddressText(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "SimpleContact_SetAddressText"},
    {operation_Surname.Value(), NameOfFormat<kSurnameKind>, "SimpleContact_Surname"},
    {operation_GivenName.Value(), NameOfFormat<kGivenNameKind>, "SimpleContact_GivenName"},
    {operation_SortName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimpleContact_SortName(Ref(s)).Value(); },
     "SimpleContact_SortName"},
    {operation_AddressType.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimpleContact_AddressType(Ref(s)); },
     "SimpleContact_AddressType"},
    {operation_SetAddressType.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SimpleContact_SetAddressType(Ref(s), W(a.words[0]));
       return 0;
     },
     "SimpleContact_SetAddressType"},
    {operation_FullContact.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimpleContact_FullContact(Ref(s)).Value(); },
     "SimpleContact_FullContact"},
    {operation_MakeSimpleContactNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Object_CopySharedNear(Ref(s), Ref(a.words[0])).Value(); },
     "SimpleContact_MakeSimpleContactNear"},
    {operation_MakeSimpleContactWithNoAddressNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SimpleContact_MakeSimpleContactWithNoAddressNear(Ref(s), Ref(a.words[0])).Value();
     },
     "SimpleContact_MakeSimpleContactWithNoAddressNear"},
    {operation_IdentifyingName.Value(), NameOfFormat<kIdentifyingNameKind>, "SimpleContact_IdentifyingName"},
    {operation_SalutationName.Value(), NameOfFormat<kSalutationNameKind>, "SimpleContact_SalutationName"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The pair is cleared before the inherited finalizing, while the receiver is still whole.
       SimpleContact_Finalize(Ref(s));
       InheritedObjectMethod(kSimpleContactClass, s, operation_Finalize, a);
       return 0;
     },
     "SimpleContact_Finalize"},
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited initialization runs first, so the category is written into a contact whose
       // inherited state is already set up.
       InheritedObjectMethod(kSimpleContactClass, s, kInitOperation, a);
       SimpleContact_Init(Ref(s));
       return 0;
     },
     "SimpleContact_Init"},
};
// Starts from the same first code word as InstallMethods below. Both must use the same table and
// number, or operations would lead to other routines.
constexpr auto kEntries = MethodEntries(kMethods, kSimpleContactFirst);
constexpr CodeWord kMakeIncomingCode = kContactIntrinsicsFirst + 1;
constexpr CodeWord kMakeFullContactCode = kContactIntrinsicsFirst + 2;

// An intrinsic has no receiver, so the first argument word carries the neighbour. Name, address
// text and type follow in words 0 to 2.
const NativeRoutine kMakeIncoming = [](ArgumentWord near, A a, uint32_t) -> ArgumentWord {
  return MakeIncomingSimpleContactNear(Ref(near), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2])).Value();
};

const NativeRoutine kMakeFullContact = [](ArgumentWord simple, A a, uint32_t) -> ArgumentWord {
  return MakeFullContactFromSimpleContactNear(Ref(simple), Ref(a.words[0])).Value();
};

}  // namespace

std::span<const SystemMethod> SimpleContactOperations() { return kEntries; }

void InstallSimpleContactRoutines() {
  InstallMethods(kMethods, kSimpleContactFirst);
  InstallIntrinsic(kMakeIncomingCode, kMakeIncoming, "SimpleContact_MakeIncomingSimpleContactNear");
  InstallIntrinsic(kMakeFullContactCode, kMakeFullContact, "FullContact_MakeFullContactFromSimpleContactNear");
}

void EnterSimpleContactIntrinsics(IntrinsicTable table) {
  // The routines are installed before the table refers to their code words, so an entered
  // intrinsic already has its routine.
  InstallSimpleContactRoutines();
  EnterIntrinsic(table, intrinsic_MakeIncomingSimpleContactNear, kMakeIncomingCode);
  EnterIntrinsic(table, intrinsic_MakeFullContactFromSimpleContactNear, kMakeFullContactCode);
}
