// The standard text mapping: placeholder values computed from the parameter
// (contacts, telecards and containers answered here by stand-ins of their
// subsystems, by operation number), the clock and the device's texts.
#include "BuildingBlocks/Time/StandardTextMapping.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "ClassWorldFixture/USNumberFormatter.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "TimeWorld.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kHour = 3600000;

// Every stand-in answers each asked operation from a word of its own: a
// text word is answered as a new copy (the caller owns it), any other as it
// is.
struct Answer {
  OperationNumber operation;
  bool text;
};
// An entry's position is its slot, and three things follow from it: the word at byte 4 * slot in
// the object, the routine code kFirstAnswerCode + slot, and the AnswerWord instance registered
// there. Entries may be added at the end, but kContactAddressInfoByTypeNearOperation must stay at
// 12, the number AnswerWord tests for.
constexpr Answer kAnswers[] = {
    {kNameOperation, true},
    {kGivenNameOperation, true},
    {kSurnameOperation, true},
    {kCategoryOperation, false},
    {kFullContactOperation, false},
    {kAddressTypeOperation, false},
    {kAddressTextOperation, true},
    {kFullAddressOperation, true},
    {kFirstRecipientOperation, false},
    {kSenderOperation, false},
    {kSalutationNamesOperation, true},
    {kPeopleListTargetOperation, false},
    {kContactAddressInfoByTypeNearOperation, false},
    {kCardSlotOperation, false},
    {kCardSlotNumberOperation, false},
    {kCountOperation, false},
    {kDisplayNameOperation, true},
};
constexpr uint32_t kWords = std::size(kAnswers);
constexpr uint32_t kSubviewsCode = 7126, kFirstAnswerCode = 7127;  // to 7143
// The 17 entries take codes 7127 to 7143. The table can grow to 23 entries before this stops the
// build.
static_assert(kFirstAnswerCode + kWords <= 7150);
// Both classes answer the same operations. Only the counted one has kHasCountClass among its
// ancestors.
constexpr ClassNumber kThingClass{715}, kCountedThingClass{716};

// An operation that is not in the table gives kWords, one past the last word of an object. Thing
// does not check for it, so it must be given only operations listed in kAnswers.
uint32_t WordFor(OperationNumber operation) {
  for (uint32_t i = 0; i < kWords; ++i)
    if (kAnswers[i].operation == operation) return i;
  return kWords;
}

// The slot is a template parameter, so each instance is a plain function that knows its own word
// and can be registered like any other routine.
template <uint32_t slot>
ArgumentWord AnswerWord(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  const uint32_t word = ReadWordField(RAMReference(uint32_t(self)), 4 * slot);
  // Asked with any other cluster, count or filter, the object answers nil, so an address test
  // passes only if the mapping asks with exactly these arguments.
  if constexpr (slot == 12) {  // AddressInfoByTypeNear: only a postal address (filter 2) in the transient cluster
    if (a.words[0] != transientCluster.Value() || a.words[1] != 1 || a.words[2] != 2) return 0;
  }
  return kAnswers[slot].text ? CopyText(RAMReference(word)).Value() : word;
}
// Expands to one registration for each slot: slot 0 at code 7127, slot 16 at 7143.
template <uint32_t... slots>
void RegisterAnswers(std::integer_sequence<uint32_t, slots...>) {
  (NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstAnswerCode + slots), &AnswerWord<slots>), ...);
}

// The subviews of each view, by its reference word. It is a global because the routine that walks
// it is a lambda without captures, and since it outlives the fixture, the constructor empties it.
std::map<uint32_t, std::vector<RAMReference>> subviews;

class StandardTextMappingTest : public ::testing::Test, public TextWorld, public TimeClasses {
 protected:
  using TextWorld::world;

  StandardTextMappingTest() : TimeClasses(TextWorld::world) {
    subviews.clear();
    InstallTextMappingRoutines();
    InstallDateTimeFormatterRoutines();
    InstallStandardTextMappingRoutines();
    EnterTextMappingIntrinsics(IntrinsicList());
    EnterDateTimeFormatterIntrinsics(IntrinsicList());
    DefineClass(kTextMappingClass, TextMappingOperations(), kTextMappingFixedWords);
    DefineClass(kSystemDateTimeFormatterClass, SystemDateTimeFormatterOperations(), kSystemDateTimeFormatterFixedWords);
    // The mapping's own operations come first and the general text mapping is its ancestor, so
    // whatever the list lacks is inherited. It adds no fields, hence the same number of fixed
    // words.
    std::vector<MethodEntry> standard;
    for (const SystemMethod& m : StandardTextMappingOperations()) standard.push_back(m.Entry());
    world.classes.DefineClass(kStandardTextMappingClass,
                              {.precedence = {kTextMappingClass.Value(), 1}, .operations = standard});
    world.SetFixedWords(kStandardTextMappingClass, kTextMappingFixedWords);

    RegisterAnswers(std::make_integer_sequence<uint32_t, kWords>());
    // Calls the given function with each subview in order, passing on the caller's data pointer.
    // The first result other than 0 ends the walk and is returned; 0 means that all were visited.
    // A view without an entry in the map gets an empty list.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kSubviewsCode), [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      auto function = HostPointer<uint32_t (*)(RAMReference, void*)>(a.words[0]);
      for (RAMReference view : subviews[uint32_t(s)])
        if (uint32_t stop = function(view, HostPointer<void*>(a.words[1]))) return ArgumentWord(stop);
      return ArgumentWord(0);
    });
    std::vector<MethodEntry> answers;
    for (uint32_t i = 0; i < kWords; ++i)
      answers.push_back(MethodEntry::Make(kNativeMethodKind, kAnswers[i].operation.Value(), SystemCode(kFirstAnswerCode + i)));
    answers.push_back(MethodEntry::Make(kNativeMethodKind, 0x8, SystemCode(kSubviewsCode)));
    // The entries are put in order of operation number before the classes take them. The slots are
    // not disturbed, because each entry carries its routine's code with it.
    std::sort(answers.begin(), answers.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    // These four classes behave alike here. Only the class itself can lead the mapping to treat an
    // object as a telecard, a simple contact or a storage box.
    for (ClassNumber k : {kThingClass, system_services::kTelecardClass, kSimpleContactClass, kStorageBoxClass}) {
      world.classes.DefineClass(k, {.precedence = {1}, .operations = answers});
      world.SetFixedWords(k, kWords);
    }
    world.classes.DefineClass(kHasCountClass, {.precedence = {1}});
    // kThingClass answers the count operation too, so the nil values expected for an uncounted
    // object show that the mapping goes by the class and not by whether an answer is to be had.
    world.classes.DefineClass(kCountedThingClass, {.precedence = {kHasCountClass.Value(), 1}, .operations = answers});
    world.SetFixedWords(kCountedThingClass, kWords);

    MakeGeneralTextMapping();
    MakeBuiltInDateTimeFormatter();
    MakeStandardTextMapping();
    iDefaultNumberFormatter = NewUSFormatter(world);
    Board::ResetClock();
    BindOffset();
    // 15 December 1993, 1:05 p.m., which the clock values below repeat in their several forms.
    SetLocalDateAndTime(49336, 13 * kHour + 5 * 60000);
  }

  // A stand-in of the class, answering the operations given.
  static RAMReference Thing(ClassNumber k, std::initializer_list<std::pair<OperationNumber, uint32_t>> words) {
    RAMReference thing = Object_NewTransient(k, 0);
    for (auto [operation, value] : words) WriteWordField(thing, 4 * WordFor(operation), value);
    return thing;
  }
  static uint32_t T(const std::u16string& characters) { return Text(characters).Value(); }
  // Category 1 is a person, whose given name and surname are used. The company below has category
  // 2.
  static RAMReference Person(const std::u16string& given, const std::u16string& sur) {
    return Thing(kThingClass, {{kNameOperation, T(given + u" " + sur)}, {kGivenNameOperation, T(given)},
                               {kSurnameOperation, T(sur)}, {kCategoryOperation, 1}});
  }
  static std::u16string Value(RAMReference parameter, uint32_t index) {
    return Of(StandardTextMapping_ValueFromIndex(iStandardTextMapping, parameter, index));
  }
  // The mapping edits the text in place, so the text passed in is the one read back.
  static std::u16string Mapped(const std::u16string& characters, RAMReference parameter) {
    RAMReference text = StreamText(characters);
    TextMapping_MapText(iStandardTextMapping, text, parameter);
    return Of(text);
  }
};

TEST_F(StandardTextMappingTest, ATelecardSpeaksOfItsRecipientSenderAndLabelAnythingElseOfItself) {
  RAMReference ann = Person(u"Ann", u"Lee"), bo = Person(u"Bo", u"Berg");
  // With category 2 the mapping must use the whole name for the given name and the surname as
  // well. Were either part asked for, "ignored" would show up in the result.
  RAMReference company = Thing(kThingClass, {{kNameOperation, T(u"Acme")}, {kGivenNameOperation, T(u"ignored")},
                                             {kSurnameOperation, T(u"ignored too")}, {kCategoryOperation, 2}});
  RAMReference label = Thing(kThingClass, {{kSalutationNamesOperation, T(u"Dr. Lee")}});
  RAMReference card = Thing(system_services::kTelecardClass, {{kFirstRecipientOperation, ann.Value()},
                                             {kSenderOperation, company.Value()},
                                             {kPeopleListTargetOperation, label.Value()}});
  struct Case {
    uint32_t index;
    RAMReference parameter;
    std::u16string value;
  };
  // For the card, 1, 2 and 14 are the recipient's name, given name and surname, while 3, 4 and 18
  // are the same three of the sender. The sender is the company, so all three give "Acme". 19
  // comes from the label.
  const Case cases[] = {
      {1, card, u"Ann Lee"},  {2, card, u"Ann"},  {3, card, u"Acme"}, {4, card, u"Acme"},
      {14, card, u"Lee"},     {18, card, u"Acme"}, {19, card, u"Dr. Lee"},
      // Not a telecard: recipient and sender are the parameter, no label.
      {1, bo, u"Bo Berg"},    {4, bo, u"Bo"},     {18, bo, u"Berg"},  {19, bo, u"<nil>"},
      // A telecard without a recipient: nil values.
      {1, Thing(system_services::kTelecardClass, {}), u"<nil>"}, {2, Thing(system_services::kTelecardClass, {}), u"<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Value(c.parameter, c.index), c.value);
  }
  // Without a parameter the current user is asked.
  iCurrentUser = bo;
  // Index 3 falls back to the current user only because there is no parameter. Index 12 is the
  // current user in any case: with the card it is still "Bo Berg", although the card's sender is
  // Acme.
  EXPECT_EQ(Value(nilObject, 3), u"Bo Berg");
  EXPECT_EQ(Value(nilObject, 12), u"Bo Berg");
  EXPECT_EQ(Value(card, 12), u"Bo Berg");
}

TEST_F(StandardTextMappingTest, PostalAddressesComeFromASimpleContactOrTheFirstPostalAddressOfTheFullContact) {
  // Address type 2 is the postal one, so this contact answers with its own text and no full
  // contact is needed.
  RAMReference simple = Thing(kSimpleContactClass, {{kAddressTypeOperation, 2}, {kAddressTextOperation, T(u"1 Main St")}});
  RAMReference phone = Thing(kSimpleContactClass, {{kAddressTypeOperation, 1}, {kAddressTextOperation, T(u"555")}});
  RAMReference address = Thing(kThingClass, {{kFullAddressOperation, T(u"2 Elm Rd\nSpringfield")}});
  RAMReference full = Thing(kThingClass, {{kContactAddressInfoByTypeNearOperation, address.Value()}});
  phone = Thing(kSimpleContactClass, {{kAddressTypeOperation, 1}, {kFullContactOperation, full.Value()}});
  RAMReference person = Thing(kThingClass, {{kFullContactOperation, full.Value()}});
  // One step further than a contact without a full contact: the full contact is there but has no
  // address to give. Both cases end in nil.
  RAMReference homeless = Thing(kThingClass, {{kFullContactOperation, Thing(kThingClass, {}).Value()}});
  EXPECT_EQ(Value(simple, 9), u"1 Main St");
  EXPECT_EQ(Value(simple, 10), u"1 Main St");
  EXPECT_EQ(Value(person, 10), u"2 Elm Rd\nSpringfield");
  EXPECT_FALSE(Object_HasObject(address.Value())) << "the address record is the mapping's to destroy";
  // The first record is gone after the value was taken from it, so the full contact needs a new
  // one before it is asked again.
  address = Thing(kThingClass, {{kFullAddressOperation, T(u"3 Oak")}});
  // The phone contact leads to this same full contact, so writing the word here is enough for the
  // next line to reach the new address.
  WriteWordField(full, 4 * WordFor(kContactAddressInfoByTypeNearOperation), address.Value());
  EXPECT_EQ(Value(phone, 9), u"3 Oak") << "a simple contact of another type goes to its full contact";
  EXPECT_EQ(Value(homeless, 9), u"<nil>");
  EXPECT_EQ(Value(Thing(kThingClass, {}), 9), u"<nil>");
}

TEST_F(StandardTextMappingTest, ClockCountsDeviceTextsAndContainersGiveTheirValues) {
  RAMReference one = Thing(kCountedThingClass, {{kCountOperation, 1}});
  RAMReference three = Thing(kCountedThingClass, {{kCountOperation, 3}, {kDisplayNameOperation, T(u"Inbox")}});
  iDeviceName = Text(u"Pocket");
  iCurrentPCCard = Text(u"2");
  iCurrentOrvikBusPeripheral = Text(u"modem");
  iSystem = Thing(kThingClass, {});
  iInternalMemory = Thing(kThingClass, {});
  RAMReference slot = Thing(kThingClass, {{kCardSlotNumberOperation, 2}});
  // The number in the text is found in two steps: the card gives its slot, and the slot gives its
  // number, 2.
  RAMReference card = Thing(kThingClass, {{kCardSlotOperation, slot.Value()}});
  struct Case {
    uint32_t index;
    RAMReference parameter;
    std::u16string value;
  };
  // Index 17 chooses its word by the count: 1 gives "item", 3 gives "items". For index 22 all the
  // parameters are of the same class, so the system and the internal memory can be told only by
  // being the objects bound to those names, and the card by its slot. Indexes 0 and 24 lie just
  // outside the values the mapping knows and give nil.
  const Case cases[] = {
      {5, one, u"Wed., Dec. 15, 1993"}, {6, one, u"12/15/93"}, {7, one, u"Wednesday, December 15, 1993"},
      {8, one, u"1:05 p.m."},
      {13, one, u"Pocket"},  {15, three, u"Inbox"},  {16, three, u"3"},
      {17, one, u"item"},    {17, three, u"items"},   {20, one, u"2"},  {21, one, u"modem"},
      {22, iSystem, u"communicator"}, {22, iInternalMemory, u"built-in storage"},
      {22, card, u"storage card in slot 2"},
      // Not countable: no count and no word for it.
      {16, card, u"<nil>"},  {17, card, u"<nil>"},
      {0, one, u"<nil>"},    {24, one, u"<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Value(c.parameter, c.index), c.value);
  }
  // The device's texts are copied; the provider's name is the text itself.
  EXPECT_NE(StandardTextMapping_ValueFromIndex(iStandardTextMapping, one, 13), iDeviceName);
  iCurrentInternetProviderName = Text(u"NetCo");
  EXPECT_EQ(StandardTextMapping_ValueFromIndex(iStandardTextMapping, one, 23), iCurrentInternetProviderName);
}

TEST_F(StandardTextMappingTest, TheAttachmentIsTheLastStorageBoxAmongTheSubviewsElseTheLastSubview) {
  RAMReference box = Thing(kStorageBoxClass, {{kNameOperation, T(u"Notes")}});
  RAMReference first = Thing(kThingClass, {{kNameOperation, T(u"first")}});
  RAMReference last = Thing(kThingClass, {{kNameOperation, T(u"last")}});
  RAMReference withBox = Thing(kThingClass, {}), without = Thing(kThingClass, {}), empty = Thing(kThingClass, {});
  // The box stands in the middle, so it can be found neither by taking the first subview nor by
  // taking the last.
  subviews[withBox.Value()] = {first, box, last};
  subviews[without.Value()] = {first, last};
  EXPECT_EQ(Value(withBox, 11), u"Notes");
  EXPECT_EQ(Value(without, 11), u"last");
  // This view was never entered in the map, so the walk visits nothing and there is no name to
  // give.
  EXPECT_EQ(Value(empty, 11), u"<nil>");
}

TEST_F(StandardTextMappingTest, MappingATextFillsTheNamesInThePlaceholdersStyle) {
  RAMReference label = Thing(kThingClass, {{kSalutationNamesOperation, T(u"Dr. Lee")}});
  RAMReference card = Thing(system_services::kTelecardClass, {{kPeopleListTargetOperation, label.Value()}});
  RAMReference text = StreamText(u"Dear /salutation name/, /nosuchname/ /count/");
  RAMReference bold = NewStyle();
  // Puts the same characters back, only to give them the style: the placeholder begins at 5 and is
  // 17 characters long with its slashes.
  Replace(text, {5, 17}, u"/salutation name/", bold);
  EXPECT_TRUE(TextMapping_MapText(iStandardTextMapping, text, card));
  // Three outcomes in one text: a known name is replaced, an unknown one stays with its slashes,
  // and a known one without a value, the count of an uncountable card, leaves nothing behind.
  EXPECT_EQ(Of(text), u"Dear Dr. Lee, /nosuchname/ ");
  const std::vector<RAMReference> styles = CharacterStyles(text);
  ASSERT_EQ(styles.size(), 27u);
  // The seven characters of "Dr. Lee", 5 to 11, take the style of the placeholder they replace,
  // and the text after them keeps none.
  for (uint32_t i = 0; i < styles.size(); ++i) EXPECT_EQ(styles[i], i >= 5 && i < 12 ? bold : nilObject) << i;
  // The first value is four characters shorter than its placeholder, 8 against 12, so the second
  // placeholder has moved by the time it is replaced.
  EXPECT_EQ(Mapped(u"[/short date/ /time/]", card), u"[12/15/93 1:05 p.m.]");
}

}  // namespace
