/*
 * Computes, at the moment of asking, the text for one numbered placeholder of the standard text
 * mapping. StandardTextMapping_ValueFromIndex settles the parameter and its parties once, then a
 * switch picks the helper or global text that gives the value. The helpers ask other objects by
 * operation number and let nil pass through, so a missing link in a chain of questions ends as a
 * nil value. MakeStandardTextMapping supplies the mapping and the texts whose line order the
 * lookups rely on, and the install function registers the code word that the method entry names.
 */
#include "BuildingBlocks/Time/StandardTextMapping.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// iStandardTextMapping itself is the core's: its memory reports name
// containers through it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iItemOrItemsText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFullContainerNames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeviceName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentOrvikBusPeripheral;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentInternetProviderName;

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// The mapping's one code word lies beside the attribute texts' (7125).
constexpr CodeWord StandardTextMappingCode(uint32_t slot) { return SystemCode(7125) + slot; }

// Line n names value n.
constexpr const char16_t* kNames =
    u"name\nfirst name\nsender name\nsender first name\ndate\nshort date\nlong date\ntime\nsender address\n"
    u"recipient address\nattachment\ncurrent user\ndevice name\nlast name\nparameter name\ncount\nitemOrItems\n"
    u"sender last name\nsalutation name\nslot number\nperipheral name\ncontainer\nprovider name";

// The values start at 1 and follow the order of the lines in kNames: kItemOrItems is 17 because
// itemOrItems is the seventeenth line. A new name needs the same place in both, and a case in the
// switch.
enum Index : uint32_t {
  kName = 1, kFirstName, kSenderName, kSenderFirstName, kDate, kShortDate, kLongDate, kTime, kSenderAddress,
  kRecipientAddress, kAttachment, kCurrentUser, kDeviceName, kLastName, kParameterName, kCount, kItemOrItems,
  kSenderLastName, kSalutationName, kSlotNumber, kPeripheralName, kContainer, kProviderName,
};

// A contact's category for a person; other categories have one name only.
constexpr uint32_t kPersonCategory = 1;
constexpr uint32_t kPostalAddressType = 2;

// A nil object answers nil without a call, so callers can nest questions and leave the test to the
// final result.
RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return object.IsNil() ? nilObject : Ref(ObjectMethod(object.Value(), operation, arguments));
}
// Nil answers 0, which is neither the person category nor a line number, so a nil contact or slot
// needs no test of its own in the callers.
uint32_t AskWord(RAMReference object, OperationNumber operation) {
  return object.IsNil() ? 0 : W(ObjectMethod(object.Value(), operation));
}
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Who the parameter's values speak of.
struct Parties {
  RAMReference recipient, sender, label;
};
// Runs before the switch whatever the index, so a telecard is asked all three questions even when
// only the date is wanted.
Parties PartiesOf(RAMReference parameter) {
  if (Object_Implements(parameter, system_services::kTelecardClass))
    return {Ask(parameter, kFirstRecipientOperation), Ask(parameter, kSenderOperation),
            Ask(parameter, kPeopleListTargetOperation)};
  return {parameter, parameter, nilObject};
}

// The given name of a person, the one name of anything else.
RAMReference FirstName(RAMReference contact) {
  // A nil contact has category 0 here, takes the second return and comes out as nil.
  if (AskWord(contact, kCategoryOperation) == kPersonCategory) return Ask(contact, kGivenNameOperation);
  return Ask(contact, kNameOperation);
}
RAMReference LastName(RAMReference contact) {
  if (AskWord(contact, kCategoryOperation) == kPersonCategory) return Ask(contact, kSurnameOperation);
  return Ask(contact, kNameOperation);
}

// A simple contact of the postal type gives its address text directly. Any other contact goes
// through its full contact, whose address object is asked for with the transient cluster and
// destroyed here once its text has been read.
RAMReference PostalAddress(RAMReference contact) {
  if (contact.IsNil()) return nilObject;
  if (Object_Implements(contact, kSimpleContactClass) && AskWord(contact, kAddressTypeOperation) == kPostalAddressType)
    return Ask(contact, kAddressTextOperation);
  RAMReference full = Ask(contact, kFullContactOperation);
  RAMReference address =
      Ask(full, kContactAddressInfoByTypeNearOperation, Arguments(transientCluster.Value(), 1, kPostalAddressType));
  if (address.IsNil()) return nilObject;
  RAMReference text = Ask(address, kFullAddressOperation);
  // The address is the receiver of the question above, so it may go only after the text has been
  // fetched.
  Destroy(address);
  return text;
}

// The last storage box among the subviews, else the last subview.
struct AttachmentSearch {
  RAMReference last, lastBox;
};
// Each visit overwrites what an earlier one noted, so the last view wins. With a storage box
// followed by a plain view, last is the plain view and lastBox the box, and Attachment answers the
// box.
uint32_t NoteSubview(RAMReference view, void* parameter) {
  auto* search = static_cast<AttachmentSearch*>(parameter);
  search->last = view;
  if (Object_Implements(view, kStorageBoxClass)) search->lastBox = view;
  return 0;
}
RAMReference Attachment(RAMReference parameter) {
  // The callback fills this local through its address, so the walk must be over when ObjectMethod
  // returns. Without subviews both references stay nil, and so does the result.
  AttachmentSearch search;
  using SubviewFunction = uint32_t (*)(RAMReference, void*);
  constexpr OperationNumber kShallowEachSubview{0x8};
  ObjectMethod(parameter.Value(), kShallowEachSubview, Arguments(HostWord(SubviewFunction(&NoteSubview)), &search));
  return search.lastBox.IsNil() ? search.last : search.lastBox;
}

RAMReference CountNumeral(RAMReference parameter) {
  // Kept in a local because Numeral takes a pointer into it. Without settings Numeral gets a null
  // pointer, and if it yields no numeral the value is nil.
  const std::optional<NumberFormatterSettings> formatter = DefaultNumberFormatterSettings();
  const std::optional<std::u16string> numeral =
      math::Numeral(formatter ? &*formatter : nullptr, AskWord(parameter, kCountOperation));
  return numeral ? NewTextFromCharacters(numeral->data(), uint32_t(numeral->size())) : nilObject;
}

// The answer is the same in every build; only the warning is confined to the simulator.
bool CheckCountable(RAMReference parameter) {
  const bool countable = Object_Implements(parameter, kHasCountClass);
  if (kSimulatorBuild && !countable) DebugWarning("Implements(parameter, HasCount_)");
  return countable;
}

// Line 4 for the system, 3 for the built-in storage, else the card's slot.
RAMReference ContainerName(RAMReference parameter) {
  uint32_t line;
  if (Object_DirectID(parameter) == Object_DirectID(iSystem)) {
    line = 4;
  } else if (Object_DirectID(parameter) == Object_DirectID(iInternalMemory)) {
    line = 3;
  } else {
    RAMReference slot = Ask(parameter, kCardSlotOperation);
    line = AskWord(slot, kCardSlotNumberOperation);
  }
  return line == 0 || iFullContainerNames.IsNil() ? nilObject : CopyLine(iFullContainerNames, line);
}

}  // namespace

RAMReference StandardTextMapping_ValueFromIndex(RAMReference, RAMReference parameter, uint32_t index) {
  // The current user can itself be nil, which is why the attachment and container cases still test
  // the parameter.
  if (parameter.IsNil()) parameter = iCurrentUser;
  const Parties parties = PartiesOf(parameter);
  switch (index) {
    case kName: return Ask(parties.recipient, kNameOperation);
    case kFirstName: return FirstName(parties.recipient);
    case kSenderName: return Ask(parties.sender, kNameOperation);
    case kSenderFirstName: return FirstName(parties.sender);
    // The clock is read at each call, so the date and time placeholders can give another text when
    // asked again later.
    case kDate: return DateAsTextWithFormat(LocalDate(), 0x2003);
    case kShortDate: return DateAsTextWithFormat(LocalDate(), 4);
    case kLongDate: return DateAsTextWithFormat(LocalDate(), 0x2001);
    case kTime: return TimeAsTextWithFormat(LocalTime(), 1);
    case kSenderAddress: return PostalAddress(parties.sender);
    case kRecipientAddress: return PostalAddress(parties.recipient);
    case kAttachment: return parameter.IsNil() ? nilObject : Ask(Attachment(parameter), kNameOperation);
    case kCurrentUser: return Ask(iCurrentUser, kNameOperation);
    case kDeviceName: return CopyText(iDeviceName);
    case kLastName: return Ask(parties.recipient, kSurnameOperation);
    case kParameterName: return Ask(parameter, kDisplayNameOperation);
    case kCount: return CheckCountable(parameter) ? CountNumeral(parameter) : nilObject;
    case kItemOrItems:
      if (!CheckCountable(parameter) || iItemOrItemsText.IsNil()) return nilObject;
      return CopyLine(iItemOrItemsText, AskWord(parameter, kCountOperation) == 1 ? 1 : 2);
    case kSenderLastName: return LastName(parties.sender);
    // The label is nil unless the parameter is a telecard, so any other parameter gives nil here.
    case kSalutationName: return Ask(parties.label, kSalutationNamesOperation);
    case kSlotNumber: return CopyText(iCurrentPCCard);
    case kPeripheralName: return CopyText(iCurrentOrvikBusPeripheral);
    case kContainer: return parameter.IsNil() ? nilObject : ContainerName(parameter);
    // The caller shares this text with the global, so changing or destroying the result would
    // affect later answers too.
    case kProviderName: return iCurrentInternetProviderName;
    default:
      // Reached for 0 and for numbers above 23, the last line of kNames.
      if (kSimulatorBuild) DebugWarning("line %d of standard text mapping has no value", int(index));
      return nilObject;
  }
}

const char16_t* StandardTextMappingNames() { return kNames; }

void MakeStandardTextMapping() {
  // The mapping is made anew at each call, while the two texts below are made only if nothing has
  // bound them yet.
  iStandardTextMapping = NewTextMappingOfClass(kStandardTextMappingClass, kNames);
  if (iItemOrItemsText.IsNil()) iItemOrItemsText = NewTextFromLiteral("item\nitems");
  if (iFullContainerNames.IsNil())
    iFullContainerNames =
        NewTextFromLiteral("storage card in slot 1\nstorage card in slot 2\nbuilt-in storage\ncommunicator");
}

namespace {

// An entry's position is its slot in StandardTextMappingCode. The method entry and the routine
// name below both use slot 0 and have to stay in step with it.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return StandardTextMapping_ValueFromIndex(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
    },
};

}  // namespace

std::vector<SystemMethod> StandardTextMappingOperations() {
  return {{kValueFromIndexOperation.Value(), kNativeMethodKind, StandardTextMappingCode(0)}};
}

void InstallStandardTextMappingRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(StandardTextMappingCode(i), kRoutines[i]);
  NativeCodeTable::RegisterRoutineName("StandardTextMapping_ValueFromIndex", StandardTextMappingCode(0));
}
