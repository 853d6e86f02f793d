#include "Utilities/QualityAssurance/Quality.h"

#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/UserActor.h"  // kHideOperation
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"  // kCountOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Utilities/Checksums.h"
#include "Underpinnings/ObjectFramework/TestToolCodes.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iQuality;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInBoxIndexScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOutBoxIndexScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToteBagWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPostOffice;

static_assert(quality_services::kTitledWindowClass == TitledWindow_ && quality_services::kNameCardClass == NameCard_,
              "the tools' class numbers are the system's");

namespace {

using namespace quality_services;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
RAMReference Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return RAMReference(uint32_t(ObjectMethod(receiver.Value(), operation, a)));
}
uint32_t SendWord(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, a));
}

std::u16string Chars(const char* literal) {
  std::u16string characters;
  for (const char* c = literal; *c != 0; ++c) characters.push_back(char16_t(uint8_t(*c)));
  return characters;
}

// A numeral of the locale (empty without a formatter).
std::u16string NumeralOf(uint32_t n) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  return math::Numeral(f ? &*f : nullptr, n).value_or(u"");
}
std::u16string PlainNumeralOf(int32_t n) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  return math::PlainNumeralFromSigned(f ? &*f : nullptr, n).value_or(u"");
}
bool SignedOf(const std::u16string& text, int32_t& n) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  return math::SignedFromNumeral(f ? &*f : nullptr, text, n) != 0;
}

std::u16string NameOf(RAMReference object, const char* missing) {
  if (!Exists(object)) return Chars(missing);
  return TextCharacters(Send(object, kNameOperation));
}

// The characters of the text that the operation answers, or `missing` when
// the receiver is not there or the answer is nil.
std::u16string TextAnswer(RAMReference receiver, OperationNumber operation, const char* missing) {
  if (!Exists(receiver)) return Chars(missing);
  const RAMReference text = Send(receiver, operation);
  return Exists(text) ? TextCharacters(text) : Chars(missing);
}

std::u16string Boolean(bool value) { return Chars(value ? "true" : "false"); }

std::u16string StackCount(RAMReference scene) {
  if (!Exists(scene)) return Chars("none");
  const RAMReference stack = Send(scene, kStackOperation);
  return NumeralOf(Exists(stack) ? SendWord(stack, kCountOperation) : 0);
}

std::u16string WindowItems(RAMReference window) {
  if (!Exists(window)) return Chars("none");
  return NumeralOf(CountSubviews(window, &ExemptArrowsFilter, true));
}

std::u16string PhoneNumberOfCurrentCard() {
  const RAMReference card = iCurrentCard;
  if (!Is(card, kNameCardClass)) return Chars("no phone number");
  const RAMReference contact = Send(card, kContactOperation);
  if (!Exists(contact)) return Chars("no phone number");
  const RAMReference address =
      Send(contact, kAddressInfoByTypeNearOperation, Arguments(transientCluster.Value(), 1, 1));
  if (!Exists(address)) return Chars("no phone number");
  const std::u16string number = TextAnswer(address, kAbsolutePhoneNumberOperation, "no phone number");
  Intrinsic(kDestroyIntrinsic, address.Value());
  return number;
}

RAMReference ViewAt(const std::u16string& point) {
  Dot dot;
  TextToDot(point, &dot);
  RAMReference view;
  return RAMReference(uint32_t(Intrinsic(kHitTestIntrinsic, ArgumentWord(&dot), Arguments(0, &view))));
}

std::u16string FirstLineOfTextAt(const std::u16string& point) {
  RAMReference view = ViewAt(point);
  if (Exists(view) && !Is(view, kHasTextClass))
    view = Send(view, kFirstSubviewOfClassOperation, Arguments(kHasTextClass.Value()));
  if (!Exists(view)) return Chars("no text field");
  std::u16string text = TextCharacters(view);
  const size_t lineFeed = text.find(u'\n');
  if (lineFeed != std::u16string::npos) text.resize(lineFeed);
  return text;
}

std::u16string CardNumber() {
  const RAMReference scene = CurrentScene();
  if (!Is(scene, kStackSceneClass)) return Chars("none");
  return NumeralOf(SendWord(scene, kCardNumberOperation));
}

}  // namespace

uint32_t SimpleHash(const uint8_t* bytes, uint32_t n) {
  uint32_t hash = n;
  for (uint32_t i = 0; i < n; ++i) hash += uint32_t(int32_t(int8_t(bytes[i]))) * i * i;
  return hash;
}

uint32_t HashASCII(const std::u16string& text, uint32_t n) {
  std::vector<uint8_t> bytes(n + 1, 0);
  for (uint32_t i = 0; i < n && i < text.size(); ++i) {
    const uint8_t byte = uint8_t(text[i]);
    bytes[i] = byte >= 'A' && byte <= 'Z' ? uint8_t(byte + ('a' - 'A')) : byte;
  }
  return SimpleHash(bytes.data(), n);
}

bool TextToDot(const std::u16string& text, Dot* dot) {
  *dot = Dot{0, 0};
  const size_t comma = text.find(u',');
  if (comma == std::u16string::npos) return false;
  int32_t h = 0, v = 0;
  const bool gotH = SignedOf(text.substr(0, comma), h);
  if (gotH) dot->h = h;
  const bool gotV = SignedOf(text.substr(comma + 1), v);
  if (gotV) dot->v = v;
  return gotH && gotV;
}

uint32_t GenerateScreenCRC() {
  uint32_t crc = 0;
  AccumulateCRC32(DisplayServer::FrameBuffer(), Board::kFrameBufferSize, crc);
  return crc;
}

RAMReference TextFromBoolean(bool value) { return NewTextOfCharacters(Boolean(value)); }

uint32_t CountSubviews(RAMReference view, system_services::SubviewFunction function, bool shallow) {
  uint32_t counter = 0;
  ObjectMethod(view.Value(), shallow ? kShallowEachSubviewOperation : system_services::kEachSubviewOperation,
               Arguments(function, &counter));
  return counter;
}

uint32_t ExemptArrowsFilter(RAMReference view, void* counter) {
  if (!Is(view, kScrollArrowClass)) ++*static_cast<uint32_t*>(counter);
  return 0;
}

RAMReference GetFrontWindow() {
  RAMReference front;
  if (!Exists(iScreen)) return front;
  for (RAMReference view = Send(iScreen, kFirstSubviewOperation); Exists(view); view = Send(view, kNextOperation))
    if (Is(view, kTitledWindowClass) && int32_t(SendWord(view, kTitleHeightOperation)) > 0) front = view;
  return front;
}

void HideInfoWindows() {
  if (!Exists(iScreen)) return;
  std::vector<RAMReference> hidden;
  for (RAMReference view = Send(iScreen, kFirstSubviewOperation); Exists(view); view = Send(view, kNextOperation))
    if (Is(view, kInfoWindowClass) || Is(view, kPublicAddressClass)) hidden.push_back(view);
  // Hidden after the walk: hiding may take a window out of the subviews.
  for (RAMReference view : hidden) ObjectMethod(view.Value(), kHideOperation);
}

std::u16string QueryAnswer(const std::u16string& query) {
  const size_t space = query.find(u' ');
  const std::u16string word = query.substr(0, space);
  const std::u16string point = space == std::u16string::npos ? std::u16string() : query.substr(space + 1);
  switch (HashASCII(word, uint32_t(word.size()))) {
    case 0x7D47: return StackCount(iInBoxIndexScene);
    case 0xA8F3: return StackCount(iOutBoxIndexScene);
    case 0x7C6B: return WindowItems(iTrashWindow);
    case 0xD971: return WindowItems(iToteBagWindow);
    case 0x776C: return CardNumber();
    case 0x9DFD: return NameOf(iCurrentCard, "no card");
    case 0x2099D: return PhoneNumberOfCurrentCard();
    case 0xD116: return TextAnswer(CurrentScene(), kPlaceNameOperation, "none");
    case 0xA763: return NameOf(GetFrontWindow(), "none");
    case 0x9D71: return PlainNumeralOf(int32_t(GenerateScreenCRC()));
    case 0x54FD: return Chars("none");
    case 0xD0EF:
      return Boolean(Exists(iPostOffice) &&
                     Exists(Send(iPostOffice, kCollectServiceChoicesForCollectingMailOperation, Arguments(0))));
    case 0x1A265:
      return Boolean(Exists(iDefaultKeyboard) && SendWord(iDefaultKeyboard, system_services::kOnScreenOperation) != 0);
    case 0x154C1: return Boolean(Exists(iCurrentUser) && iCurrentUser != iEmptyUser);
    case 0x15C49: return NameOf(ViewAt(point), "none");
    case 0xD831: return FirstLineOfTextAt(point);
    default: return Chars("bad query");
  }
}

RAMReference QueryObject(RAMReference text) { return NewTextOfCharacters(QueryAnswer(TextCharacters(text))); }

void InstallQualityRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  static const native_routine_table::Routine routines[] = {
      {test_tool_codes::kGetFrontWindow,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord { return GetFrontWindow().Value(); }},
      {test_tool_codes::kHideInfoWindows,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         HideInfoWindows();
         return 0;
       }},
      {test_tool_codes::kQueryObject,
       [](ArgumentWord text, A, uint32_t) -> ArgumentWord { return QueryObject(Ref(text)).Value(); }},
      // InputEditStamp's CanBeSwallowed and CanChangeContainers.
      {test_tool_codes::kInputEditStampAnswersFalse, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
      {test_tool_codes::kCountSubviews,
       [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
         return CountSubviews(Ref(view), reinterpret_cast<system_services::SubviewFunction>(a.words[0]),
                              a.words[1] != 0);
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  static const native_routine_table::RoutineName names[] = {
      {"Quality_GetFrontWindow", test_tool_codes::kGetFrontWindow},
      {"Quality_HideInfoWindows", test_tool_codes::kHideInfoWindows},
      {"Quality_QueryObject", test_tool_codes::kQueryObject},
      {"Monkey_CountSubviews", test_tool_codes::kCountSubviews},
      {"InputEditStamp_CanBeSwallowed", test_tool_codes::kInputEditStampAnswersFalse},
      {"InputEditStamp_CanChangeContainers", test_tool_codes::kInputEditStampAnswersFalse},
  };
  native_routine_table::RegisterRoutineNames(names);
}
