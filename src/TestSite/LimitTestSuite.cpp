/*
 * Fills the contacts list with generated name cards. A test number selects a count and a set of
 * name lists; MakeNameCards splits the lists into lines, draws a name, builds a contact, adds it
 * to the master list and then has GivePhoneNumber attach a number. The lists are reached through
 * global references registered by name at installation, and one that is not held reads as having
 * no lines. Text objects made along the way are temporary, and the helper that finishes with one
 * destroys it.
 */
#include "TestSite/LimitTestSuite.h"

#include <iterator>
#include <string>
#include <vector>

#include "Applications/Phone/DialingCountry.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "SystemNumbers.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/Random.h"
#include "ViewSystem/Scenes/HasDestination.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iRomanSurnameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRomanGivenNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseSurnameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseGivenNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseRomanizedSurnameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseRomanizedGivenNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseSortNameSurnameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseSortNameGivenNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseCompanyNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseRomanizedCompanyNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseCompanySortNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFaxDescription;

namespace {

// The position is the test number less 1, so the order must agree with the cases in
// LimitTestSuite_RunTest.
const char16_t* const kNames[] = {
    u"create 10 name cards",   u"create 5 appointments",  u"create telecards",      u"create 4 notebook pages",
    u"create 100 name cards",  u"create 100 appointments", u"create 50 notebook pages", u"create name cards",
    u"create appointments",    u"create telecards",       u"create notebook pages", u"create mixed name cards",
};

// The name parts a card is given.
namespace name_part {
constexpr uint32_t kRomanGivenName = 1, kRomanSurname = 2, kNativeGivenName = 3, kNativeSurname = 4,
                   kSortNameSurname = 6, kSortOrder = 7, kSortNameGivenName = 12;
}  // namespace name_part

constexpr uint32_t kTelephoneType = 1;
// A draw above this gives a Japanese card its sorting names.
constexpr uint32_t kSortNameDraw = 19600;
constexpr uint32_t kDefaultCount = 10;

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The reply is cut to 32 bits and means what the operation makes of it: a count, an index or the
// value of a reference.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// A draw from the system's generator, taken as unsigned 16 bits, modulo k.
uint32_t R(uint32_t k) { return k == 0 ? 0 : uint32_t(uint16_t(ShortRandom())) % k; }

// The lines of a list's text; none for nil or an empty text.
std::vector<std::u16string> Lines(RAMReference list) {
  std::vector<std::u16string> lines;
  if (!Held(list)) return lines;
  const std::u16string text = TextCharacters(list);
  if (text.empty()) return lines;
  // The text "a\nb" gives "a" and "b". Empty lines are kept, also the one after a final line end,
  // so that line numbers stay aligned between lists.
  for (size_t start = 0;;) {
    const size_t end = text.find(u'\n', start);
    lines.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return lines;
}
// Lines count from 1. A number outside the list gives an empty string, so a companion list that is
// too short yields an empty name part and no bad access.
std::u16string Line(const std::vector<std::u16string>& lines, uint32_t line) {
  return line >= 1 && line <= lines.size() ? lines[line - 1] : std::u16string();
}

// A new text of the characters, handed to the receiver and destroyed.
void SendText(RAMReference receiver, OperationNumber operation, const std::u16string& characters) {
  const RAMReference text = NewTextOfCharacters(characters);
  if (text.IsNil()) return;
  Send(receiver, operation, Arguments(text.Value()));
  Object_Destroy(text);
}

std::u16string Characters(const std::string& digits) { return std::u16string(digits.begin(), digits.end()); }

void RedrawNow() { Intrinsic(intrinsic_RedrawNow); }
void PostponeSleep() {
  if (Held(iPower)) Send(iPower, operation_PostponeSleep);
}

// Without a master list every name counts as unused. The search text is destroyed once the search
// has answered, and just the fact of a match is passed on.
bool ContactNamed(const std::u16string& name) {
  if (!Held(iContactsMasterList)) return false;
  const RAMReference text = NewTextOfCharacters(name);
  const RAMReference found(Send(iContactsMasterList, operation_FindByName, Arguments(text.Value())));
  if (!text.IsNil()) Object_Destroy(text);
  return Held(found);
}
uint32_t MasterCount() { return Held(iContactsMasterList) ? Send(iContactsMasterList, operation_Count) : 0; }

// The system dialing country's number of the moment: its suggested
// number with the clock's milliseconds twice after it, trimmed to a valid
// number and normalised, as a new text.
RAMReference GeneratedPhoneNumber(RAMReference country) {
  const bool held = Held(country);
  const std::u16string code = held ? DialingCountry_CountryCode(country) : u"";
  // The clock supplies varying digits. At 123456 milliseconds, "123456123456" follows the
  // suggested number, and the surplus is cut off further down.
  const std::u16string now = Characters(std::to_string(Now()));
  const RAMReference text = NewTextOfCharacters((held ? DialingCountry_SuggestedPhoneNumberText(country) : u"") + now + now);
  if (held)
    DialingCountry_IncludeOrOmitNationalAccessCode(country, text,
                                                   !DialingCountry_Flag(country, dialing_country::kNationalAccessApart));
  // The candidate is the country code, a tab and the number; without a held country the part
  // before the tab is empty. The text is read back here because the access code call above works
  // on it.
  std::u16string number = code + u'\t' + TextCharacters(text);
  Object_Destroy(text);
  RAMReference trimmed = NewTextOfCharacters(number);
  // Characters are dropped from the end one at a time until the number is valid. The check takes a
  // text object, so a new one replaces the old in each round. The loop also ends when no
  // characters are left.
  while (!number.empty() && !Dialing_IsValidPhoneNumber(trimmed, nullptr, nullptr)) {
    number.pop_back();
    Object_Destroy(trimmed);
    trimmed = NewTextOfCharacters(number);
  }
  // The caller owns the normalised text and has to destroy it.
  const RAMReference normalized = Dialing_NormalizedPhoneNumber(trimmed, 1, true);
  Object_Destroy(trimmed);
  return normalized;
}

void GivePhoneNumber(RAMReference contact) {
  const RAMReference country = iSystemDialingCountry;
  // Should execution continue after the report, GeneratedPhoneNumber still copes with a country
  // that is not held.
  if (!Held(country)) ReportFailedCheck(__FILE__, __LINE__, "HasObject(dialingCountry)");
  const RAMReference number = GeneratedPhoneNumber(country);
  // The reply is the new address's index, which the next call needs to fetch its details.
  const uint32_t index = Send(contact, operation_AddNewAddress, Arguments(kTelephoneType));
  // The details are obtained in the transient cluster, filled in, and handed back with
  // ChangedAddress. That must happen before info is destroyed.
  const RAMReference info(Send(contact, operation_AddressInfoNear, Arguments(InternalTransientCluster().Value(), index)));
  if (Held(info)) {
    if (Held(iFaxDescription)) Send(info, operation_SetDescription, Arguments(iFaxDescription.Value()));
    const std::vector<std::u16string> parts = PhoneNumberParts(TextCharacters(number));
    // Part 0 is the country code and part 1 the telephone number.
    if (!parts.empty()) SendText(info, operation_SetCountryCode, parts[0]);
    const RAMReference telephone = PhoneNumberPartText(number, 1);
    if (Held(telephone)) {
      Send(info, operation_SetTelephone, Arguments(telephone.Value()));
      Object_Destroy(telephone);
    }
    Send(contact, operation_ChangedAddress, Arguments(info.Value()));
    Object_Destroy(info);
  }
  if (Held(number)) Object_Destroy(number);
}

// The lists one kind of card draws its names from. Without given names
// (companies) the surname alone is the name.
struct NameLists {
  // A list that a kind of card lacks is nil. The flag latin selects both the order of the full
  // name and the name parts that are set; the romanized lists, the sorting lists and sortOrder are
  // read just for cards that are not Latin.
  RAMReference surnames, givenNames, romanSurnames, romanGivenNames, sortSurnames, sortGivenNames;
  bool latin;
  const char16_t* sortOrder;
};

void ShowContact(RAMReference contact) {
  if (Held(iNameCardsScene)) Send(iNameCardsScene, operation_GoToContact, Arguments(contact.Value()));
  RedrawNow();
}

void MakeNameCards(uint32_t n, const NameLists& lists) {
  const std::vector<std::u16string> surnames = Lines(lists.surnames), given = Lines(lists.givenNames);
  // Surnames are required, since each card draws one. The other lists may be empty.
  if (surnames.empty() || !Held(iContactsMasterList)) return;
  const std::vector<std::u16string> romanSurnames = Lines(lists.romanSurnames), romanGiven = Lines(lists.romanGivenNames);
  const std::vector<std::u16string> sortSurnames = Lines(lists.sortSurnames), sortGiven = Lines(lists.sortGivenNames);
  for (; n > 0; --n) {
    // These calls come at the head of the round, before a contact exists, so an abort taken here
    // leaves no half-made card.
    Intrinsic(intrinsic_CheckAbort);
    PostponeSleep();
    uint32_t s = 0, g = 0;
    std::u16string surname, givenName;
    // The number of surnames bounds the search: with 3 surnames, three draws are checked against
    // the master list and a fourth is taken unchecked. In a list of more than 110 contacts the
    // first draw is taken.
    for (uint32_t attempts = 1;; ++attempts) {
      s = R(uint32_t(surnames.size())) + 1;
      surname = Line(surnames, s);
      givenName.clear();
      // 0 marks a card without a given name, and the later steps test g for it.
      g = 0;
      if (!given.empty()) {
        g = R(uint32_t(given.size())) + 1;
        givenName = Line(given, g);
      }
      // The joined name serves the search for duplicates; the contact receives its parts
      // separately.
      std::u16string full;
      if (lists.latin)
        full = givenName.empty() ? surname : givenName + u' ' + surname;
      else
        full = givenName.empty() ? surname : surname + u' ' + givenName;
      // Past the limits a duplicate is taken rather than searched for.
      if (attempts > surnames.size() || MasterCount() > kUniqueNameContactLimit) break;
      if (!ContactNamed(full)) break;
    }
    // The contact is named before it joins the master list, and its telephone number is added
    // after that.
    const RAMReference contact = Object_NewNear(kFullContactClass, iContactsMasterList, 0);
    if (lists.latin) {
      FullContact_SetNamePart(contact, name_part::kRomanSurname, surname);
      if (!givenName.empty()) FullContact_SetNamePart(contact, name_part::kRomanGivenName, givenName);
    } else {
      FullContact_SetNamePart(contact, name_part::kNativeSurname, surname);
      if (!givenName.empty()) FullContact_SetNamePart(contact, name_part::kNativeGivenName, givenName);
      // The same line numbers select the romanized forms, which keeps them matched to the native
      // name.
      FullContact_SetNamePart(contact, name_part::kRomanSurname, Line(romanSurnames, s));
      if (g != 0) FullContact_SetNamePart(contact, name_part::kRomanGivenName, Line(romanGiven, g));
      // Draws run from 0 to 65535, and 45935 of those values lie above the threshold, so about 70
      // percent of these cards get sorting names.
      if (uint32_t(uint16_t(ShortRandom())) > kSortNameDraw) {
        FullContact_SetNamePart(contact, name_part::kSortNameSurname, Line(sortSurnames, s));
        if (g != 0) FullContact_SetNamePart(contact, name_part::kSortNameGivenName, Line(sortGiven, g));
        FullContact_SetNamePart(contact, name_part::kSortOrder, lists.sortOrder);
      }
    }
    Send(iContactsMasterList, operation_AddToMasterList, Arguments(contact.Value()));
    GivePhoneNumber(contact);
    // Shows one card in ten, counted from the end so that the last is included. For 25 cards, n is
    // 21, 11 and 1, which are the 5th, 15th and 25th.
    if ((n - 1) % 10 == 0) ShowContact(contact);
  }
}

// The list references are read at the time of the call, so a test uses whatever lists are bound
// when it starts.
NameLists LatinNames() {
  return {iRomanSurnameList, iRomanGivenNameList, nilObject, nilObject, nilObject, nilObject, true, u""};
}

void MakeMixedNameCards(uint32_t count) {
  if (Held(iNameCardsScene)) Send(iNameCardsScene, operation_GoTo);
  RedrawNow();
  // Companies take what the two divisions leave over. A count of 25 gives 20 people, 2 Latin names
  // and 3 companies; a count of 5 gives 4, 0 and 1.
  const uint32_t people = count * 8 / 10, latin = count / 10, companies = count - people - latin;
  MakeNameCards(people, {iJapaneseSurnameList, iJapaneseGivenNameList, iJapaneseRomanizedSurnameList,
                         iJapaneseRomanizedGivenNameList, iJapaneseSortNameSurnameList, iJapaneseSortNameGivenNameList,
                         false, u"ja-JP"});
  MakeNameCards(latin, LatinNames());
  MakeNameCards(companies, {iJapaneseCompanyNameList, nilObject, iJapaneseRomanizedCompanyNameList, nilObject,
                            iJapaneseCompanySortNameList, nilObject, false, u"ja-JP"});
}

}  // namespace

std::u16string LimitTestName(uint32_t number) {
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : u"";
}

uint32_t LimitTestCount() {
  const std::u16string text = Held(iLimitCountTextField) ? TextCharacters(iLimitCountTextField) : u"";
  // Nine digits reach at most 999999999, which fits in 32 bits; ten digits might not. A longer
  // text therefore falls back to the default, even if it has leading zeros.
  if (text.empty() || text.size() > 9) return kDefaultCount;
  uint32_t count = 0;
  for (const char16_t c : text) {
    // One character that is not an ASCII digit, such as a space or a sign, rejects the whole text.
    if (c < u'0' || c > u'9') return kDefaultCount;
    // "250" builds up as 2, 25, 250. A text of "0" gives 0, and no cards are made.
    count = count * 10 + uint32_t(c - u'0');
  }
  return count;
}

void LimitTestSuite_RunTest(RAMReference, uint32_t number) {
  switch (number) {
    // The fixed counts repeat what the names in kNames promise, so change both together.
    case 1: return MakeNameCards(10, LatinNames());
    case 5: return MakeNameCards(100, LatinNames());
    case 8: return MakeNameCards(LimitTestCount(), LatinNames());
    case 12: return MakeMixedNameCards(LimitTestCount());
    case 2:
    case 4:
    case 6:
    case 7:
    case 9:
    case 11:
      // The datebook's and the notebook's scenes are not in the system.
      ReportComplaint(__FILE__, __LINE__, "limit test %lu has no scene to fill", static_cast<unsigned long>(number));
      return;
    default:
      // The telecard tests (3 and 10) make nothing.
      return;
  }
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kLimitTestSuiteFirst;

const Routine kRoutines[] = {
    {kLimitTestSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LimitTestSuite_RunTest(Ref(s), W(a.words[0])), 0; }},
    {kLimitTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const std::u16string name = LimitTestName(W(a.words[0]));
       // An unknown number answers 0, a nil reference. Otherwise the new text is left to the
       // caller.
       return name.empty() ? 0 : NewTextOfCharacters(name).Value();
     }},
};
const RoutineName kRoutineNames[] = {
    {"LimitTestSuite_RunTest", kLimitTestSuiteFirst + 0},
    {"LimitTestSuite_TestName", kLimitTestSuiteFirst + 1},
};

// Each entry ties a name to the address of a global, so the spelling is part of the interface and
// the globals must outlive the registration.
const ImageIndexical kIndexicals[] = {
    {"iRomanSurnameList", &iRomanSurnameList},
    {"iRomanGivenNameList", &iRomanGivenNameList},
    {"iJapaneseSurnameList", &iJapaneseSurnameList},
    {"iJapaneseGivenNameList", &iJapaneseGivenNameList},
    {"iJapaneseRomanizedSurnameList", &iJapaneseRomanizedSurnameList},
    {"iJapaneseRomanizedGivenNameList", &iJapaneseRomanizedGivenNameList},
    {"iJapaneseSortNameSurnameList", &iJapaneseSortNameSurnameList},
    {"iJapaneseSortNameGivenNameList", &iJapaneseSortNameGivenNameList},
    {"iJapaneseCompanyNameList", &iJapaneseCompanyNameList},
    {"iJapaneseRomanizedCompanyNameList", &iJapaneseRomanizedCompanyNameList},
    {"iJapaneseCompanySortNameList", &iJapaneseCompanySortNameList},
    {"iFaxDescription", &iFaxDescription},
};

}  // namespace

void InstallLimitTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
