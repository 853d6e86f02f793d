// The hot-text interpreter over a text world with the built-in date-time
// formatter: what a touched word is recognised as (with the neighbours it
// is joined with), the dates it reads, and the prompt and choices of the
// dialog it shows. The target is a text that answers Editable as the test
// says; the phone formatter, the dialing country, the contacts and the
// dialogs are one recording stand-in class.
#include "BuildingBlocks/Text/HotText/TextInterpreter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "Runtime/System/System.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Runtime/System/SystemServices.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "../../Time/TimeWorld.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"

// The name is set before each include of BuiltInHeader.h, since the same header is included twice
// in a row for two different .xph names.
#define TAVEL_GENERATED_HEADER "TextInterpreter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DateTimeFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace hot_text;

constexpr ClassNumber kStandInClass{2305};  // test class
constexpr OperationNumber kEditableOperation{0xfa7};

struct StandIn {
  std::u16string name;
  uint32_t category = 1;
};
// Keyed by the object's reference value. Lookups use operator[], so an object that was never named
// reads as an empty name with category 1. New simple contacts keep their names here too.
std::map<uint32_t, StandIn> gStandIns;
bool gEditable = true;
uint32_t gMinimumLength = 7;
std::map<std::pair<uint32_t, std::u16string>, uint32_t> gContactsByInfo;  // (kind, text) -> contact
std::map<std::u16string, uint32_t> gContactsByName;
struct Shown {
  // The receiver of the confirmation call, which tells the two dialogs of the interpreter apart.
  uint32_t dialog = 0;
  std::u16string prompt, choices;
  // Where the dialog's answer is to go: the object to call and the operation to send it.
  uint32_t handler = 0, operation = 0;
};
std::vector<Shown> gShown;
// What the phone panel was asked to dial: the contact, and the address's
// country code and number.
struct Dialed {
  uint32_t contact;
  std::u16string countryCode, telephone;
};
std::vector<Dialed> gDialed;
// The messages the stationery was asked for: the recipient's name and
// address text, and the delivery address set on the message.
struct Written {
  std::u16string name, addressText, deliveredTo;
};
std::vector<Written> gWritten;
bool gReadyToCommunicate = true;
// What the actions and Abort sent to scenes, windows and the target.
std::vector<std::string> gSent;
bool gOnScreen = false;
std::string NameOfStandIn(ArgumentWord s) {
  const std::u16string& name = gStandIns[uint32_t(s)].name;
  return std::string(name.begin(), name.end());
}

RAMReference iDefaultPhoneNumberFormatter, iWebScene, iPhonePanel, iDatebookScene, iContactWindow, iCurrentContact;
// The table holds the addresses of the references, not their values. It can therefore be
// registered before the constructor fills them in, and both must have static storage to outlive
// each fixture.
const ImageIndexical kTestIndexicals[] = {
    {"iDefaultPhoneNumberFormatter", &iDefaultPhoneNumberFormatter},
    {"iWebScene", &iWebScene},
    {"iPhonePanel", &iPhonePanel},
    {"iDatebookScene", &iDatebookScene},
    {"iContactWindow", &iContactWindow},
    {"iCurrentContact", &iCurrentContact},
};

// Nil and an empty text both give an empty string. The copy is skipped for length 0, so no buffer
// pointer is passed for an empty string.
std::u16string CharsOf(ArgumentWord word) {
  RAMReference text{uint32_t(word)};
  if (text.IsNil()) return {};
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  if (range.length != 0) CopyTextRangeToBuffer(text, &range, characters.data());
  return characters;
}
// Wraps characters as a new text and returns its reference as a word, the form in which a native
// routine has to answer.
ArgumentWord TextWord(const std::u16string& characters) {
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size())).Value();
}

// TextWorld comes first in the base list because TimeClasses is constructed over its world; bases
// are built in that order. The using-declaration makes the plain name world mean that same one.
class TextInterpreterTest : public ::testing::Test, public TextWorld, public TimeClasses {
 protected:
  using TextWorld::world;

  TextInterpreterTest() : TimeClasses(TextWorld::world) {
    InstallTextMappingRoutines();
    InstallDateTimeFormatterRoutines();
    InstallTextInterpreterRoutines();
    EnterDateTimeFormatterIntrinsics(IntrinsicList());
    DefineClass(kTextMappingClass, TextMappingOperations(), kTextMappingFixedWords);
    DefineClass(kSystemDateTimeFormatterClass, SystemDateTimeFormatterOperations(), kSystemDateTimeFormatterFixedWords);
    MakeGeneralTextMapping();
    MakeBuiltInDateTimeFormatter();
    Board::ResetClock();
    BindOffset();
    RegisterImageIndexicals(kTestIndexicals);
    // The target's text class must be redefined before the texts below are made, so that a target
    // answers the editing and selection operations the interpreter sends.
    DefineTargetText();
    DefineStandIns();
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextInterpreterOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kTextInterpreterClass, {.precedence = {kObjectListClass.Value(), 81, 65, 486, 1},
                                                      .operations = operations});
    world.SetFixedWords(kTextInterpreterClass, TextInterpreterFixedWords());

    // The global and the fixture's member name the same object: the tests use the member, while
    // code that goes through the global finds the same interpreter.
    iTextInterpreter = interpreter = Object_New(kTextInterpreterClass, 0);
    ObjectMethod(interpreter.Value(), kSetEnabled, Arguments(1));
    iTapTextPrompts = Text(u"/1/ looks like /2/.\n  Would you like to /1/\n or just edit the text you touched\n"
                           u", save it on a name card,\na /1/\n/1/\u2019s /2/\n?\n or save it on a name card");
    // The second choice of the dialog: the first line is used when the target is editable, the
    // second when it is not.
    iTextInterpEditPrompt = Text(u"edit\ncancel");
    iHTTPText = Text(u"http://");
    // Five names serve six kinds of text, because a person and a company share "contact". The
    // types and phrases below have a line for each kind, in the same order, so a line added to one
    // list has to be matched in the others.
    WriteReferenceField(interpreter, _TextInterpreter_actionNames_fixedOffset_, Text(u"write\ncall\nlink\ndatebook\ncontact"));
    WriteReferenceField(interpreter, _TextInterpreter_actionTypes_fixedOffset_,
                        Text(u"mail address\nphone number\nweb link\ndate\nperson\u2019s name\ncompany\u2019s name"));
    WriteReferenceField(interpreter, _TextInterpreter_actionPhrases_fixedOffset_,
                        Text(u"write a message\ncall the number\nshow the web page\nsee any appointments for that date\n"
                             u"contact the person\ncontact the company"));
    // The recording variables are globals and outlive a fixture, so each test starts by resetting
    // them. Otherwise a contact or dialog left by one test would show up in the next.
    gEditable = true;
    gMinimumLength = 7;
    gContactsByInfo.clear();
    gContactsByName.clear();
    gShown.clear();
    gDialed.clear();
    // Has to come before the first StandInNamed call below, or the names just entered would be
    // wiped.
    gStandIns.clear();
    iContactsMasterList = StandInNamed(u"master list");
    iDefaultSortOrder = StandInNamed(u"sort order");
    iDefaultPhoneNumberFormatter = StandInNamed(u"phone formatter");
    iDefaultDialingCountry = StandInNamed(u"country");
    iWebScene = StandInNamed(u"web scene");
    iPhonePanel = StandInNamed(u"phone panel");
    // A telephone address is a text with the address fields.
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    // Both address classes take the plain text operations, without the Editable and selection
    // entries that the target's class has.
    for (auto [number, words] : {std::pair{kTelephoneAddressInfoClass, kAddressInfoFixedWords},
                                 {kEMailAddressInfoClass, kAddressInfoFixedWords}}) {
      world.classes.DefineClass(number, {.precedence = {kTextClass.Value(), 1}, .operations = textOperations});
      world.SetFixedWords(number, words);
    }
    // A simple contact's name is the object runtime's: here it is kept by
    // the stand-ins' name table.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38794), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gStandIns[uint32_t(s)].name = CharsOf(a.words[0]);
      return 0;
    });
    // The contact's operations are those of a text plus SetName and Name, which write and read the
    // same entry of gStandIns. A name set by the interpreter can thus be read back when a message
    // is made.
    std::vector<MethodEntry> contactOperations = textOperations;
    contactOperations.push_back(NativeEntry(sends::kSetName.Value(), SystemCode(38794)));
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38796), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return TextWord(gStandIns[uint32_t(s)].name);
    });
    contactOperations.push_back(NativeEntry(sends::kName.Value(), SystemCode(38796)));
    // The two appended entries land after the text operations whatever their numbers are, so the
    // list is put back in ascending order before the class is defined.
    std::sort(contactOperations.begin(), contactOperations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kSimpleContactClass, {.precedence = {kTextClass.Value(), 1}, .operations = contactOperations});
    world.SetFixedWords(kSimpleContactClass, kSimpleContactFixedWords);
    // Unlike the other globals, these two are put back to their former values by the destructor,
    // so they must be saved before the next lines replace them.
    savedSystem = iSystem, savedDesk = iDesk;
    iSystem = StandInNamed(u"system");
    iDesk = StandInNamed(u"desk");
    iDefaultStationery = StandInNamed(u"stationery");
    gWritten.clear();
    gReadyToCommunicate = true;
    gSent.clear();
    gOnScreen = false;
    iDatebookScene = StandInNamed(u"datebook");
    iContactWindow = StandInNamed(u"contact window");
    // The default day for tests that don't set their own. Dates that leave out a day, month or
    // year are completed from it.
    SetToday(15, 6, 2025);
  }
  // The body runs before the bases are destroyed, so the globals let go of their objects while the
  // world still exists. Without this they would refer to objects of a world that is gone.
  ~TextInterpreterTest() override {
    iTextInterpreter = iTapTextPrompts = iTextInterpEditPrompt = iHTTPText = nilObject;
    iContactsMasterList = iDefaultSortOrder = iDefaultPhoneNumberFormatter = iDefaultDialingCountry = iWebScene =
        iPhonePanel = iDefaultStationery = iDatebookScene = iContactWindow = iCurrentContact = nilObject;
    iSystem = savedSystem, iDesk = savedDesk;
    iDefaultDateTimeFormatter = nilObject;
  }

  // A member declared here hides those of the bases, so the unqualified calls in the constructor
  // all go to TimeClasses.
  void DefineClass(ClassNumber number, std::span<const SystemMethod> methods, uint32_t words) {
    TimeClasses::DefineClass(number, methods, words);
  }
  // Text, and Editable answering gEditable.
  void DefineTargetText() {
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38790), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return gEditable ? 1 : 0;
    });
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
    operations.push_back(NativeEntry(kEditableOperation.Value(), SystemCode(38790)));
    // The argument word is the address of a TextRange, not a text. A range of length 0 is an
    // insertion point: a caret at 6 is logged as "select 6+0".
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38797), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const TextRange* range = reinterpret_cast<const TextRange*>(a.words[0]);
      gSent.push_back("select " + std::to_string(range->start) + "+" + std::to_string(range->length));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38798), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gSent.push_back("activate");
      return 0;
    });
    operations.push_back(NativeEntry(sends::kSelectTextRange.Value(), SystemCode(38797)));
    operations.push_back(NativeEntry(sends::kActivate.Value(), SystemCode(38798)));
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
  }
  using A = const ArgumentWords&;
  // Builds the one class that plays formatter, contact list, scene, window, dialog and stationery.
  // The lambdas capture nothing, so what they answer and what they record goes through the globals
  // above. Operations that are sent to an object go in the table; those called as intrinsics are
  // entered after it.
  void DefineStandIns() {
    const std::pair<OperationNumber, NativeRoutine> routines[] = {
        {sends::kStripIgnorableCharacters,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // Only digits are kept: "555-1212" becomes "5551212", whose seven characters just meet
           // the default minimum length, and "+1" becomes "1".
           std::u16string digits;
           for (char16_t c : CharsOf(a.words[0]))
             if (c >= u'0' && c <= u'9') digits += c;
           return TextWord(digits);
         }},
        {sends::kMinimumLocalNumberLength, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gMinimumLength; }},
        {sends::kCountryCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TextWord(u"1"); }},
        {sends::kFindContactFromInfo,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // The key needs both the kind of address and its exact text. On a miss the answer is 0,
           // no contact, and the third argument is left unwritten.
           auto found = gContactsByInfo.find({uint32_t(a.words[0]), CharsOf(a.words[1])});
           if (found == gContactsByInfo.end()) return 0;
           *reinterpret_cast<uint32_t*>(a.words[2]) = 2;
           return found->second;
         }},
        {sends::kContactListIndex, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
        {OperationNumber{0x1f30},  // IsTextSimilarBySortOrder: equal but for case
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           auto lower = [](std::u16string t) {
             for (char16_t& c : t)
               if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
             return t;
           };
           return lower(CharsOf(a.words[0])) == lower(CharsOf(a.words[1]));
         }},
        {sends::kLetterList, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
        {sends::kName,
         [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextWord(gStandIns[uint32_t(s)].name); }},
        {sends::kCategory, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gStandIns[uint32_t(s)].category; }},
        {sends::kDialEntity,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // The first argument is the contact, 0 when the number belongs to none; the second is
           // the address, read here through its accessors while the call is running.
           RAMReference address{uint32_t(a.words[1])};
           gDialed.push_back({uint32_t(a.words[0]), TelephoneAddressInfo_CountryCode(address),
                              TelephoneAddressInfo_Telephone(address)});
           return 0;
         }},
        {sends::kMakeReadyToCommunicate,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gReadyToCommunicate ? 1 : 0; }},
        {sends::kHopTarget, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
        {sends::kCreateMessageNear,
         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
           // The third argument is the recipient. Its name is asked for by a send and its address
           // read from the contact, so the record shows what the interpreter had put in by the
           // time it asked for the message.
           RAMReference recipient{uint32_t(a.words[2])};
           gWritten.push_back({CharsOf(ObjectMethod(recipient.Value(), sends::kName)),
                               CharsOf(SimpleContact_AddressText(recipient).Value()), u""});
           return s;  // the stationery stands in for its message
         }},
        {sends::kSetDeliveryChoiceWithLabel,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // Fills in the record that CreateMessageNear pushed last, so a message has to be
           // created before a delivery choice is set; on an empty vector back() would be
           // undefined.
           gWritten.back().deliveredTo = EMailAddressInfo_AddressText(RAMReference(uint32_t(a.words[0])));
           return 0;
         }},
        {sends::kOnScreen, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOnScreen ? 1 : 0; }},
        {sends::kHide, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gSent.push_back("hide " + NameOfStandIn(s)), 0; }},
        {sends::kShow, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gSent.push_back("show " + NameOfStandIn(s)), 0; }},
        {sends::kGoTo, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gSent.push_back("go to " + NameOfStandIn(s)), 0; }},
        {sends::kPerformWithConfirmationFancy,
         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
           // The prompt is argument 0 and the choices argument 5. Arguments 1 and 2 are the object
           // and operation to call back, which the dialog test checks against the interpreter.
           gShown.push_back({uint32_t(s), CharsOf(a.words[0]), CharsOf(a.words[5]), uint32_t(a.words[1]),
                             uint32_t(a.words[2])});
           return 0;
         }},
    };
    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < std::size(routines); ++i) {
      // Each routine gets the code 38700 plus its place in the table. The 19 entries end at 38718,
      // well below the codes from 38790 on that are registered by hand; a longer table must not
      // reach them.
      NativeCodeTable::RegisterSystemRoutine(SystemCode(38700) + i, routines[i].second);
      operations.push_back(NativeEntry(routines[i].first.Value(), SystemCode(38700) + i));
    }
    // The table above is grouped by subject, so the entries are sorted by operation number before
    // they define the class.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kStandInClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kStandInClass, 0);
    // The name must match exactly, case included, and a miss answers 0. A test makes a name known
    // just by adding it to gContactsByName.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38791), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      auto found = gContactsByName.find(CharsOf(a.words[0]));
      return found == gContactsByName.end() ? 0 : found->second;
    });
    IntrinsicList().SetEntry(sends::kFindFullContactByName.Value(), {SystemCode(38791), 0});
    // Every number passes this check, so a phone number a test expects to be refused has to fail
    // on something else, such as its length or its parts.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38792),
                                           [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
    IntrinsicList().SetEntry(sends::kIsValidPhoneNumber.Value(), {SystemCode(38792), 0});
    // The formatter's part test: digits and its one ignorable character.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38795), [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      const std::u16string part = CharsOf(text);
      return a.words[0] == iDefaultPhoneNumberFormatter.Value() && !part.empty() &&
             part.find_first_not_of(u"0123456789-") == std::u16string::npos;
    });
    IntrinsicList().SetEntry(sends::kIsValidPhoneNumberPart.Value(), {SystemCode(38795), 0});
    // Sharing is the object runtime's: here an object made shared is itself.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(38793),
                                           [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return object; });
    IntrinsicList().SetEntry(kMakeSharedIntrinsic.Value(), {SystemCode(38793), 0});
  }
  // The table entry is made right after the object, since the object's value is its key. Assigning
  // a whole entry also replaces one left under the same value.
  static RAMReference StandInNamed(const std::u16string& name, uint32_t category = 1) {
    RAMReference object = Object_New(kStandInClass, 0);
    gStandIns[object.Value()] = {name, category};
    return object;
  }
  void SetToday(uint32_t day, uint32_t month, uint32_t year) { SetLocalDateAndTime(Pack(day, month, year), 36000000); }
  // Writes the format straight into the formatter's field. With format 1 the date test reads
  // "5/12" as 5 December, the day before the month.
  void UseNumericDateFormat(uint32_t format) {
    WriteHalfwordField(iDefaultDateTimeFormatter, _DateTimeFormatter_numericDateFormat_fixedOffset_, format);
  }

  // Interprets the word at `start` (of `length`) of the target's text.
  struct Result {
    uint32_t category;
    std::u16string text;
    uint32_t data;
  };
  // The steps depend on each other: the target must be set before a word in it is marked, and
  // classifying is what updates the text and data read last. The word's start is also passed as
  // the point of the tap.
  Result Classify(const std::u16string& all, uint32_t start, uint32_t length) {
    target = Text(all);
    ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
    TextInterpreter_SetTouchedWord(interpreter, start, start, length);
    const uint32_t category = TextInterpreter_ClassifyText(interpreter, Text(all.substr(start, length)));
    return {category, Of(TextInterpreter_TextToInterpret(interpreter)), TextInterpreter_TextData(interpreter)};
  }
  // Takes the first occurrence of the word, which must be in the text: a miss would turn npos into
  // a meaningless offset. In a text that repeats the word, give the start and length instead.
  Result Classify(const std::u16string& all, const std::u16string& word) {
    const size_t start = all.find(word);
    return Classify(all, uint32_t(start), uint32_t(word.size()));
  }

  RAMReference interpreter, target, savedSystem, savedDesk;
};

// Each case touches one word and checks how far the interpreter extends it. Touching "555" in "408
// 555 1212" gives three digits, too few for a number by themselves, and joining the neighbours
// gives ten. With "1408" in front only "555 1212" is joined, and its seven digits are still
// enough.
TEST_F(TextInterpreterTest, TouchedWordsAreRecognisedWithTheirNeighbours) {
  gContactsByName[u"Smith"] = StandInNamed(u"Smith").Value();
  gContactsByName[u"Jo Brown"] = StandInNamed(u"Jo Brown").Value();
  struct Case {
    std::u16string text, touched;
    uint32_t category;
    std::u16string interpreted;
  } const cases[] = {
      {u"call 555-1212 now", u"555-1212", kPhone, u"555-1212"},
      {u"at 408 555 1212", u"555", kPhone, u"408 555 1212"},           // all three joined
      {u"at 1408 555 1212", u"555", kPhone, u"555 1212"},              // four characters before: not joined
      {u"555 1212\n408", u"555", kPhone, u"555 1212"},                 // a line break ends the scan
      {u"+1 408 555 1212", u"408", kPhone, u"+1 408 555 1212"},        // a '+' word ends the extension backwards
      {u"mail me@", u"me@", 0, u"me@"},                                 // '@' last
      {u"mail @me", u"@me", 0, u"@me"},                                 // '@' first
      {u"mail <ann@x.org>.", u"<ann@x.org>.", kEMail, u"ann@x.org"},   // brackets removed, an address before a link
      {u"host 10.0.0.1", u"10.0.0.1", kLink, u"10.0.0.1"},             // a dotted number of three dots
      {u"host 1.5", u"1.5", 0, u"1.5"},
      {u"host 1.2.3.4.5", u"1.2.3.4.5", 0, u"1.2.3.4.5"},
      {u"see x.abcdef", u"x.abcdef", 0, u"x.abcdef"},                   // a six-letter suffix
      {u"see x.org/a.bcdefgh", u"x.org/a.bcdefgh", kLink, u"x.org/a.bcdefgh"},  // the host alone is judged
      {u"ask Smith today", u"Smith", kPerson, u"Smith"},
      {u"ask Jo Brown today", u"Brown", kPerson, u"Jo Brown"},          // the word before joined
      {u"ask Jo Brown today", u"Jo", kPerson, u"Jo Brown"},             // the word after joined
      {u"((?))", u"((?))", 0, u""},                                     // punctuation only
  };
  // The text is compared for category 0 as well: "1.5" stays whole although nothing is recognised,
  // while "((?))" is trimmed to nothing.
  for (const Case& c : cases) {
    const Result result = Classify(c.text, c.touched);
    EXPECT_EQ(result.category, c.category) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(result.text, c.interpreted) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(TextInterpreterTest, DatesAreTriedBeforePhoneNumbers) {
  // Four digits are now enough for a phone number, so "1999" fits both kinds and the result shows
  // which one is tried first.
  gMinimumLength = 4;
  EXPECT_EQ(Classify(u"in 1999", u"1999").category, kDate);
  iDefaultDateTimeFormatter = nilObject;  // without a formatter no date is read
  EXPECT_EQ(Classify(u"in 1999", u"1999").category, kPhone);
}

// Missing parts of a date come from today. On 15 June 2025 "12/1999" gives 15 December 1999 with
// the month-and-year bit, and "1999" gives 15 June 1999 with the year-alone bit. "30/2" can't be
// day 30 of February, so it is read as February 2030. The interpreted text of a date ends in a
// space.
TEST_F(TextInterpreterTest, DatesReadInTheFormattersOrder) {
  UseNumericDateFormat(1);
  struct Case {
    uint32_t day, month, year;  // today
    std::u16string text, touched;
    uint32_t data;              // 0: no date
    std::u16string interpreted;
  } const cases[] = {
      {15, 6, 2025, u"on 5/12", u"5/12", uint32_t(Pack(5, 12, 2025)), u"5/12 "},
      {15, 6, 2025, u"in 12/1999", u"12/1999", uint32_t(Pack(15, 12, 1999)) | kMonthAndYearBit, u"12/1999 "},
      {15, 6, 2025, u"in 30/2", u"30/2", uint32_t(Pack(15, 2, 2030)) | kMonthAndYearBit, u"30/2 "},
      {15, 6, 2025, u"5/12/97", u"5/12/97", uint32_t(Pack(5, 12, 2097)), u"5/12/97 "},  // the reference century
      {15, 6, 2025, u"1/2/3/4", u"1/2/3/4", 0, u""},
      {15, 6, 2025, u"December", u"December", uint32_t(Pack(15, 12, 2025)) | kMonthAndYearBit, u"December "},
      {15, 6, 2025, u"on 5 December.", u"December.", uint32_t(Pack(5, 12, 2025)), u"5 December "},
      {15, 6, 2025, u"in December 1999", u"December", uint32_t(Pack(15, 12, 1999)) | kMonthAndYearBit,
       u"December 1999 "},
      {15, 6, 2025, u"in 1999", u"1999", uint32_t(Pack(15, 6, 1999)) | kYearAloneBit, u"1999 "},
      {15, 6, 2025, u"in 97", u"97", 0, u""},
      {31, 12, 2025, u"see you tomorrow", u"tomorrow", uint32_t(Pack(1, 1, 2026)), u"tomorrow "},
      {1, 3, 2024, u"since yesterday", u"yesterday", uint32_t(Pack(29, 2, 2024)), u"yesterday "},
      // Today's day that the month read lacks: its last day.
      {31, 5, 2025, u"in 2/1999", u"2/1999", uint32_t(Pack(28, 2, 1999)) | kMonthAndYearBit, u"2/1999 "},
      {31, 5, 2025, u"in February", u"February", uint32_t(Pack(28, 2, 2025)) | kMonthAndYearBit, u"February "},
      {29, 2, 2024, u"in 1999", u"1999", uint32_t(Pack(28, 2, 1999)) | kYearAloneBit, u"1999 "},
  };
  for (const Case& c : cases) {
    // Set anew for every case, because the day supplies the missing parts and the cases at the
    // ends of months need their own.
    SetToday(c.day, c.month, c.year);
    const Result result = Classify(c.text, c.touched);
    const std::string name(c.text.begin(), c.text.end());
    EXPECT_EQ(result.category, c.data == 0 ? 0u : kDate) << name;
    // Without a date the text and data aren't checked; the empty text in those cases is only a
    // filler.
    if (c.data == 0) continue;
    EXPECT_EQ(result.data, c.data) << name;
    EXPECT_EQ(result.text, c.interpreted) << name;
  }
}

// Two things vary: whether the target can be edited, which decides between "edit" and "cancel",
// and whether the text already belongs to a contact. A number of no contact may be saved on a name
// card, so it has a longer question and goes to the alternative dialog. The known names go to the
// plain one.
TEST_F(TextInterpreterTest, TheDialogAsksInTheWordsOfThePrompts) {
  RAMReference dialog = StandInNamed(u"dialog"), altDialog = StandInNamed(u"alt dialog");
  WriteReferenceField(interpreter, _TextInterpreter_dialog_fixedOffset_, dialog);
  WriteReferenceField(interpreter, _TextInterpreter_altDialog_fixedOffset_, altDialog);
  gContactsByName[u"Smith"] = StandInNamed(u"Smith").Value();
  // Category 2 makes this contact a company, so its type and phrase come from the last line of
  // each list. Smith keeps the default 1 and reads as a person.
  gContactsByName[u"Acme"] = StandInNamed(u"Acme", 2).Value();
  struct Case {
    bool editable;
    std::u16string text, touched;
    RAMReference shownOn;
    std::u16string prompt, choices;
  } const cases[] = {
      {true, u"call 555-1212", u"555-1212", altDialog,
       u"555-1212 looks like a phone number.  Would you like to call the number, save it on a name card, or just edit "
       u"the text you touched?",
       u"call\nedit"},
      {false, u"call 555-1212", u"555-1212", altDialog,
       u"555-1212 looks like a phone number.  Would you like to call the number or save it on a name card?",
       u"call\ncancel"},
      {false, u"ask Smith", u"Smith", dialog,
       u"Smith looks like a person\u2019s name.  Would you like to contact the person?", u"contact\ncancel"},
      {true, u"ask Acme", u"Acme", dialog,
       u"Acme looks like a company\u2019s name.  Would you like to contact the company or just edit the text you "
       u"touched?",
       u"contact\nedit"},
  };
  for (const Case& c : cases) {
    gEditable = c.editable;
    // Emptied for each case so that the count of one below belongs to this touch alone.
    gShown.clear();
    target = Text(c.text);
    ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
    const uint32_t start = uint32_t(c.text.find(c.touched));
    ASSERT_TRUE(TextInterpreter_HandleTouch(interpreter, start, start, uint32_t(c.touched.size()), true));
    // An ASSERT and not an EXPECT, since the lines after it index the first entry.
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].dialog, c.shownOn.Value());
    EXPECT_EQ(gShown[0].prompt, c.prompt);
    EXPECT_EQ(gShown[0].choices, c.choices);
    // The dialog is told to call the interpreter back with kPerformHotTextAction. The action tests
    // below send that operation themselves, in place of the user's choice.
    EXPECT_EQ(gShown[0].handler, interpreter.Value());
    EXPECT_EQ(gShown[0].operation, kPerformHotTextAction.Value());
  }
}

TEST_F(TextInterpreterTest, ATouchedSpaceStandsForTheWordBeforeIt) {
  target = Text(u"call 555-1212 now");
  ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
  // In "call 555-1212 now" the number fills offsets 5 to 12 and the touched space is at 13, so the
  // word has to be found by looking back from the space.
  EXPECT_TRUE(TextInterpreter_HandleTouch(interpreter, 13, 13, 1, true));
  EXPECT_EQ(Of(TextInterpreter_TextToInterpret(interpreter)), u"555-1212");
  // Nothing before the space: nothing to interpret.
  target = Text(u" 555-1212");
  ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
  EXPECT_FALSE(TextInterpreter_HandleTouch(interpreter, 0, 0, 1, true));
  // A disabled interpreter recognises nothing.
  ObjectMethod(interpreter.Value(), kSetEnabled, Arguments(0));
  EXPECT_FALSE(TextInterpreter_HandleTouch(interpreter, 5, 5, 8, true));
}

// "call" dials the number through the phone panel: a number of no contact
// in a new address, in the dialing country unless it names its own.
TEST_F(TextInterpreterTest, CallingDialsTheNumberThroughThePhonePanel) {
  struct Case {
    std::u16string text, touched, countryCode, telephone;
  } const cases[] = {
      {u"call 555-1212", u"555-1212", u"1", u"555-1212"},
      {u"call +44 20 7946 0018", u"20", u"44", u"20 7946 0018"},
  };
  for (const Case& c : cases) {
    // Cleared in each pass, so the single entry checked below is this case's call.
    gDialed.clear();
    target = Text(c.text);
    ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
    const uint32_t start = uint32_t(c.text.find(c.touched));
    ASSERT_TRUE(TextInterpreter_HandleTouch(interpreter, start, start, uint32_t(c.touched.size()), true));
    ObjectMethod(interpreter.Value(), kPerformHotTextAction);
    ASSERT_EQ(gDialed.size(), 1u);
    // No contact was entered for these numbers, so the contact passed on is 0.
    EXPECT_EQ(gDialed[0].contact, 0u);
    EXPECT_EQ(gDialed[0].countryCode, c.countryCode);
    EXPECT_EQ(gDialed[0].telephone, c.telephone);
  }
}

// "write" for an address of no contact: a new simple contact named from
// the address gets a message from the stationery, delivered to it; when
// communication cannot be prepared nothing is written.
TEST_F(TextInterpreterTest, WritingMakesAMessageForANewContactOfTheAddress) {
  // The name is the part before the '@' with capitals at the start and after a separator. An
  // underscore takes precedence over a dot: in "a_b.c" the letter after the underscore is raised
  // and the one after the dot stays small.
  EXPECT_EQ(NameFromEMailAddress(u"first_last@x"), u"First_Last");
  EXPECT_EQ(NameFromEMailAddress(u"ann.lee@x.org"), u"Ann.Lee");
  EXPECT_EQ(NameFromEMailAddress(u"a_b.c@x"), u"A_B.c");
  EXPECT_EQ(NameFromEMailAddress(u"bob@x"), u"Bob");
  target = Text(u"mail first_last@x today");
  ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
  // The address starts at offset 5 and is 12 characters long: ten for "first_last" and two for
  // "@x".
  ASSERT_TRUE(TextInterpreter_HandleTouch(interpreter, 5, 5, 12, true));
  ObjectMethod(interpreter.Value(), kPerformHotTextAction);
  ASSERT_EQ(gWritten.size(), 1u);
  EXPECT_EQ(gWritten[0].name, u"First_Last");
  // The address is recorded twice by separate calls: here from the contact that was created, and
  // below from the delivery choice set on the message. A failure in one points to that step alone.
  EXPECT_EQ(gWritten[0].addressText, u"first_last@x");
  EXPECT_EQ(gWritten[0].deliveredTo, u"first_last@x");
  // The touched address is still in place, so sending the action again would write a second
  // message; the count staying at 1 shows that it stopped before the stationery was asked.
  gReadyToCommunicate = false;
  ObjectMethod(interpreter.Value(), kPerformHotTextAction);
  EXPECT_EQ(gWritten.size(), 1u);
}

// The other actions go to their places, and Abort puts the insertion point
// back where the user touched in the source field.
TEST_F(TextInterpreterTest, ActionsGoToTheirPlacesAndAbortPutsTheCaretBack) {
  RAMReference dialog = StandInNamed(u"dialog");
  WriteReferenceField(interpreter, _TextInterpreter_dialog_fixedOffset_, dialog);
  RAMReference smith = StandInNamed(u"Smith");
  gContactsByName[u"Smith"] = smith.Value();
  struct Case {
    std::u16string text, touched;
    // Chosen inside the word and not at its start, so the test can tell the two apart: "Smith"
    // starts at 4 and the tap is at 6, where the caret must return.
    uint32_t tapOffset;
    std::vector<std::string> performed;
  } const cases[] = {
      {u"ask Smith", u"Smith", 6, {"show contact window"}},
      {u"see x.org", u"x.org", 5, {"go to web scene"}},
      {u"on 1999", u"1999", 4, {"go to datebook"}},
  };
  for (const Case& c : cases) {
    target = Text(c.text);
    ObjectMethod(interpreter.Value(), kSetTarget, Arguments(target.Value()));
    const uint32_t start = uint32_t(c.text.find(c.touched));
    ASSERT_TRUE(TextInterpreter_HandleTouch(interpreter, c.tapOffset, start, uint32_t(c.touched.size()), true));
    // Drops whatever the touch itself sent, so the list holds only what the action does.
    gSent.clear();
    ObjectMethod(interpreter.Value(), kPerformHotTextAction);
    EXPECT_EQ(gSent, c.performed);
    gSent.clear();
    // The dialog must seem to be showing for Abort to hide it. The flag is lowered right
    // afterwards, because the window and scenes of the next case answer from it too.
    gOnScreen = true;
    ObjectMethod(interpreter.Value(), kAbort);
    gOnScreen = false;
    // The order counts: the dialog is hidden, then the caret is set with an empty range, and the
    // target is activated last.
    EXPECT_EQ(gSent, (std::vector<std::string>{"hide dialog", "select " + std::to_string(c.tapOffset) + "+0", "activate"}));
  }
  // Set by the first case and still there after the link and date cases, which leave the current
  // contact alone.
  EXPECT_EQ(iCurrentContact, smith);
  // A touch that came from elsewhere leaves the caret alone.
  ASSERT_TRUE(TextInterpreter_HandleTouch(interpreter, 3, 3, 4, false));
  gSent.clear();
  ObjectMethod(interpreter.Value(), kAbort);
  EXPECT_TRUE(gSent.empty());
}

// These functions work on plain strings, so the test runs without the fixture and its world.
TEST(HotTextCharactersTest, PunctuationCountryCodesAndSuffixes) {
  EXPECT_EQ(TrimPunctuation(u"(hello!)."), u"hello");
  EXPECT_EQ(TrimPunctuation(u".,;"), u"");
  EXPECT_TRUE(IsNumericText(u"(12)"));
  EXPECT_TRUE(IsNumericText(u".."));  // punctuation only counts as numeric
  EXPECT_FALSE(IsNumericText(u""));
  EXPECT_FALSE(IsNumericText(u"1a"));
  struct Case {
    std::u16string text;
    // Empty when the text has no leading plus sign. In that case the text has to come back
    // unchanged.
    std::optional<std::u16string> code;
    std::u16string rest;
  } const cases[] = {
      {u"+1 408 555 1212", u"+1", u"408 555 1212"},
      {u"+14085551212", u"+14085551212", u""},
      {u"+44-20 7946", u"+44", u"20 7946"},
      {u"408 555", std::nullopt, u"408 555"},
  };
  for (const Case& c : cases) {
    // A copy, because the function removes the code from the string it is given and the cases are
    // const.
    std::u16string text = c.text;
    EXPECT_EQ(ExtractCountryCodeIfPresent(text), c.code);
    // Depends on the call above having edited the text. A space or hyphen after the code is
    // removed with it: "+44-20 7946" leaves "20 7946". With no separator, as in "+14085551212",
    // the whole text counts as the code and nothing is left.
    EXPECT_EQ(text, c.rest);
  }
  // The prefix is skipped and only the host up to the next slash is judged, so ".com" counts and
  // ".b" in the path does not.
  EXPECT_TRUE(ContainsValidURLSuffix(u"http://www.example.com/a.b", u"http://"));
  // The prefix matches in either case, and a suffix of five letters is still accepted.
  EXPECT_TRUE(ContainsValidURLSuffix(u"HTTP://x.store", u"http://"));
  // Seven letters are too many, the single letter below is too few, and a digit in the suffix
  // rules it out whatever its length.
  EXPECT_FALSE(ContainsValidURLSuffix(u"x.museums", u"http://"));
  EXPECT_FALSE(ContainsValidURLSuffix(u"x.c", u"http://"));
  EXPECT_FALSE(ContainsValidURLSuffix(u"x.c0m", u"http://"));
}

}  // namespace
