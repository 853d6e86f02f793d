#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PhoneWorld.h"
#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhonePanel.h"
#include "Applications/Phone/PhonePanelKeypad.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Input/InputQueue.h"
#include "BuildingBlocks/Text/Text.h"

// The phone panel's keypad and phone list over stand-ins: touches whose
// start points a test sets, an input queue holding further taps, a phone
// server that can be made active, a contact with a number of phones, and
// a display field keeping its text in a host string. The panel itself is
// the real class, taking what it does not answer from the stand-in.
namespace {

using namespace phone_panel;
using native_routine_table::A;

inline constexpr ClassNumber kStandInClass{2552};    // provisional test class
inline constexpr ClassNumber kFieldBaseClass{2553};  // provisional test class: what the phone field inherits
inline constexpr CodeWord kStandInFirst = SystemCode(46500);  // to 46544
inline constexpr CodeWord kQueueCode = SystemCode(46545);
inline constexpr CodeWord kRedrawCode = SystemCode(46546);
inline constexpr CodeWord kOptionKeyCode = SystemCode(46547);
inline constexpr CodeWord kBlinkBoxCode = SystemCode(46548);

std::map<uint32_t, Dot> gStarts;
std::map<uint32_t, std::string> gNames;
std::vector<RAMReference> gQueued;
std::vector<Box> gDirtied;
std::vector<std::string> gCalls;
std::u16string gFieldText;
Box gContent{};
uint32_t gPhones = 0, gRedraws = 0;
bool gActive = false, gDisabled = false, gOptionKey = false;
uint32_t gTouchKind = 2, gLockMode = 0;
bool gEditMode = false;
std::vector<std::string> gBlinks;
RAMReference gSuperview, gHolder, gLock, gContact, gEntry, gSteps, gScene, gCard;
RAMReference gTouchSound, gTrashSound, gConfirmationWindow, gNotAppropriate;
const ImageIndexical kTestIndexicals[] = {{"iTouchSound", &gTouchSound},
                                         {"iTrashSound", &gTrashSound},
                                         {"iConfirmationWindow", &gConfirmationWindow},
                                         {"iNameCardsScene", &gScene},
                                         {"iCurrentCard", &gCard}};

std::string NameOf(ArgumentWord word) {
  const auto found = gNames.find(uint32_t(word));
  return found != gNames.end() ? found->second : "#" + std::to_string(word);
}

struct Answer {
  OperationNumber operation;
  NativeRoutine routine;
};
const Answer kAnswers[] = {
    {operation_ContentBox,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Box*>(a.words[0]) = gContent;
       return 0;
     }},
    {operation_DirtyBox,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       gDirtied.push_back(*HostPointer<const Box*>(a.words[0]));
       return 0;
     }},
    {operation_DirtyContent, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_StartPoint,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Dot*>(a.words[0]) = gStarts[uint32_t(s)];
       return 0;
     }},
    {operation_Done, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_Disabled, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gDisabled; }},
    {operation_SetDisabled,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gDisabled = uint8_t(a.words[0]) != 0;
       gCalls.push_back("SetDisabled(" + std::to_string(gDisabled) + ") " + NameOf(s));
       return 0;
     }},
    {operation_SetVisible,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("SetVisible(" + std::to_string(a.words[0] & 0xFF) + ") " + NameOf(s));
       return 0;
     }},
    {operation_Stabilize, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_AboutToHide,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       gCalls.push_back("AboutToHide " + NameOf(s));
       return 0;
     }},
    {operation_WaitTouchKind, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gTouchKind; }},
    {operation_AddressInfoByTypeNear, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    // The name cards: a new contact, its new entry and the entry's editor.
    {operation_CreateNewContact, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gContact.Value(); }},
    {operation_AddNewAddress,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("AddNewAddress(" + std::to_string(a.words[0]) + ") " + NameOf(s));
       return 3;
     }},
    {operation_AddressInfoNear,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return a.words[1] == 3 ? gEntry.Value() : 0; }},
    {operation_SetCountryCode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("SetCountryCode " + NameOf(s) + " " + Narrow(TextCharacters(RAMReference(uint32_t(a.words[0])))));
       return 0;
     }},
    {operation_SetDescription,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("SetDescription " + NameOf(s) + " " + Narrow(TextCharacters(RAMReference(uint32_t(a.words[0])))));
       return 0;
     }},
    {operation_SetTelephone,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("SetTelephone " + NameOf(s) + " " + Narrow(TextCharacters(RAMReference(uint32_t(a.words[0])))));
       return 0;
     }},
    {operation_ChangedAddress,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("ChangedAddress " + NameOf(s) + " " + NameOf(a.words[0]));
       return 1;
     }},
    {operation_EditMode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gEditMode; }},
    {operation_MovePress,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       gCalls.push_back("MovePress " + NameOf(s));
       return 0;
     }},
    {operation_GoTo,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       gCalls.push_back("GoTo " + NameOf(s));
       return 0;
     }},
    {operation_EditName,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       gCalls.push_back("EditName " + NameOf(s));
       return 0;
     }},
    {operation_EditSteps, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSteps.Value(); }},
    {operation_EditAttributeThenDestroyTarget,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot at = *HostPointer<const Dot*>(a.words[2]);
       gCalls.push_back("EditAttributeThenDestroyTarget " + NameOf(s) + " " + NameOf(a.words[0]) + " " +
                        NameOf(a.words[1]) + " " + std::to_string(at.h) + "," + std::to_string(at.v));
       return 0;
     }},
    {operation_Superview, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSuperview.Value(); }},
    {operation_Target, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gHolder.Value(); }},
    {operation_Lock, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLock.Value(); }},
    {operation_Mode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLockMode; }},
    {operation_SetLock,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("SetLock " + NameOf(s) + " " + NameOf(a.words[0]));
       return 0;
     }},
    {operation_Active, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gActive; }},
    {operation_CountByType, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gPhones; }},
    {operation_StartOptionKey, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey; }},
    {operation_ReleaseInput,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("ReleaseInput " + NameOf(s) + " " + NameOf(a.words[0]));
       return 0;
     }},
    {operation_DialDigit,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("DialDigit " + NameOf(s) + " " + char(a.words[0]));
       return 0;
     }},
    {operation_PlaySound,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       gCalls.push_back("PlaySound " + NameOf(s));
       return 0;
     }},
    {operation_UpdateStatusMessage,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       gCalls.push_back("UpdateStatusMessage " + NameOf(s));
       return 0;
     }},
    {operation_StopPhoneCall,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("StopPhoneCall(" + std::to_string(a.words[0]) + ") " + NameOf(s));
       return 0;
     }},
    {operation_PerformWithConfirmation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("PerformWithConfirmation " + NameOf(s) + " " + NameOf(a.words[1]) + " " +
                        std::to_string(a.words[2]));
       return 0;
     }},
    {operation_TearOffTextCoupon,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("TearOffTextCoupon " + NameOf(s) + " " + NameOf(a.words[0]));
       return 0;
     }},
    // The display field's text.
    {operation_AppendCharacters,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       gFieldText.append(HostPointer<const char16_t*>(a.words[0]), uint32_t(a.words[1]));
       return 0;
     }},
    {operation_DeleteText,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       gFieldText.clear();
       return 0;
     }},
    {kTextLengthOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gFieldText.size(); }},
    {kHasCharactersOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return !gFieldText.empty(); }},
    {kReplaceTextDataOperation,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const auto* range = HostPointer<const TextRange*>(a.words[0]);
       const std::u16string put(HostPointer<const char16_t*>(a.words[1]), uint32_t(a.words[2]));
       if (range == nullptr)
         gFieldText = put;
       else
         gFieldText.replace(range->start, range->length, put);
       return 0;
     }},
};

static_assert(std::size(kAnswers) <= 45, "the stand-in's code words end where the intrinsics' begin");

std::vector<MethodEntry> Sorted(std::vector<MethodEntry> operations) {
  std::sort(operations.begin(), operations.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return operations;
}
std::vector<MethodEntry> EntriesOf(std::initializer_list<std::span<const SystemMethod>> lists) {
  std::vector<MethodEntry> entries;
  for (auto list : lists)
    for (const SystemMethod& m : list) entries.push_back(m.Entry());
  return Sorted(entries);
}

bool SameBox(const Box& a, const Box& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Keys 0x2000 by 0x1800 at a pitch of 0x2800 by 0x2000, the keypad
// 0x1000 in from the content box's left and 0x800 down from its top.
constexpr int32_t kWidth = 0x2000, kHeight = 0x1800, kColumn = 0x2800, kRow = 0x2000, kLeft = 0x1000, kTop = 0x800;
constexpr Box kContent{.left = 0, .top = 0, .right = 0x9000, .bottom = 0xA000};
Dot KeyCentre(uint32_t key) {
  const int32_t row = int32_t(key - 1) / 3, column = int32_t(key - 1) % 3;
  return {kLeft + column * kColumn + kWidth / 2, kTop + row * kRow + kHeight / 2};
}
Box KeyBox(uint32_t key) {
  const int32_t row = int32_t(key - 1) / 3, column = int32_t(key - 1) % 3;
  const int32_t left = kLeft + column * kColumn, top = kTop + row * kRow;
  return Box{.left = left, .top = top, .right = left + kWidth, .bottom = top + kHeight};
}
uint32_t KeyOf(char c) {
  if (c >= '1' && c <= '9') return uint32_t(c - '0');
  return c == '*' ? 10 : c == '0' ? 11 : 12;
}

class PhonePanelKeypadTest : public PhoneWorld, public ::testing::Test {
 public:
  PhonePanelKeypadTest() {
    gStarts.clear();
    gNames.clear();
    gQueued.clear();
    gDirtied.clear();
    gCalls.clear();
    gFieldText.clear();
    gContent = kContent;
    gPhones = gRedraws = 0;
    gActive = gDisabled = gOptionKey = false;
    gTouchKind = 2;
    gLockMode = 0;
    gEditMode = false;
    gBlinks.clear();
    gSuperview = gHolder = gLock = nilObject;
    static const bool registered = RegisterImageIndexicals(kTestIndexicals);
    (void)registered;
    InstallPhonePanelRoutines();
    InstallPhoneFieldRoutines();
    InstallPhoneCallCardRoutines();
    std::vector<MethodEntry> answers;
    for (uint32_t i = 0; i < std::size(kAnswers); ++i) {
      NativeCodeTable::RegisterSystemRoutine(kStandInFirst + i, kAnswers[i].routine);
      answers.push_back(SystemMethod{kAnswers[i].operation.Value(), kNativeMethodKind, kStandInFirst + i}.Entry());
    }
    world.classes.DefineClass(kStandInClass, {.precedence = {1}, .operations = Sorted(answers)});
    world.SetFixedWords(kStandInClass, kPhonePanelFixedWords);
    world.classes.DefineClass(kFieldBaseClass, {.precedence = {kStandInClass.Value(), 1}, .operations = {}});
    world.SetFixedWords(kFieldBaseClass, kPhoneFieldFixedWords);
    world.classes.DefineClass(kPhonePanelClass, {.precedence = {kStandInClass.Value(), 1},
                                                 .operations = EntriesOf({PhonePanelOperations(), PhonePanelKeypadOperations()})});
    world.SetFixedWords(kPhonePanelClass, kPhonePanelFixedWords);
    world.classes.DefineClass(kPhoneFieldClass, {.precedence = {kFieldBaseClass.Value(), kStandInClass.Value(), 1},
                                                 .operations = EntriesOf({PhoneFieldOperations(), PhoneFieldMoreOperations()})});
    world.SetFixedWords(kPhoneFieldClass, kPhoneFieldFixedWords);
    world.classes.DefineClass(kHasLockClass, {.precedence = {kStandInClass.Value(), 1}, .operations = {}});
    world.SetFixedWords(kHasLockClass, 0);
    world.classes.DefineClass(kFullContactClass, {.precedence = {kStandInClass.Value(), 1}, .operations = {}});
    world.SetFixedWords(kFullContactClass, 0);
    world.classes.DefineClass(kPhoneCallCardClass, {.precedence = {kStandInClass.Value(), 1},
                                                    .operations = EntriesOf({PhoneCallCardOperations()})});
    world.SetFixedWords(kPhoneCallCardClass, kPhoneCallCardFixedWords);

    // The queue hands out the waiting taps one by one; the redraw counts.
    NativeCodeTable::RegisterSystemRoutine(kQueueCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      if (gQueued.empty()) return 0;
      const RAMReference next = gQueued.front();
      gQueued.erase(gQueued.begin());
      return next.Value();
    });
    IntrinsicList().SetEntry(intrinsic_NextTouchInputIfInBox.Value(), TransitionVector{kQueueCode, 0});
    NativeCodeTable::RegisterSystemRoutine(kRedrawCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gRedraws;
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kRedrawNowIntrinsic.Value(), TransitionVector{kRedrawCode, 0});
    NativeCodeTable::RegisterSystemRoutine(kOptionKeyCode,
                                           [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey; });
    IntrinsicList().SetEntry(intrinsic_OptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    NativeCodeTable::RegisterSystemRoutine(kBlinkBoxCode, [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
      const Box box = *HostPointer<const Box*>(first);
      gBlinks.push_back(std::to_string(box.top) + "-" + std::to_string(box.bottom) + " " + std::to_string(a.words[0]) + "x" +
                        std::to_string(a.words[1]));
      return 0;
    });
    IntrinsicList().SetEntry(intrinsic_BlinkBox.Value(), TransitionVector{kBlinkBoxCode, 0});
    EnterPhonePanelIntrinsics(IntrinsicList());

    iInputQueue = Named("queue");
    iPhoneServerList = Named("server");
    iPhoneStatus = Named("status");
    gTouchSound = Named("touch sound");
    gTrashSound = Named("trash sound");
    gConfirmationWindow = Named("confirmation");
    gNotAppropriate = Named("not a tap");
    iInputNotAppropriate = gNotAppropriate;
    iDefaultDialingCountry = northAmerica;
    panel = Object_New(kPhonePanelClass, 0);
    gNames[panel.Value()] = "panel";
    field = Object_New(kPhoneFieldClass, 0);
    gNames[field.Value()] = "field";
    WriteReferenceField(panel, kField, field);
    const std::pair<uint32_t, int32_t> geometry[] = {{kButtonWidth, kWidth},   {kButtonHeight, kHeight},
                                                     {kColumnWidth, kColumn},  {kRowHeight, kRow},
                                                     {kDialLeftMargin, kLeft}, {kDialTopMargin, kTop}};
    for (const auto& [offset, value] : geometry) WriteWordField(panel, offset, uint32_t(value));
    iPhonePanel = panel;
  }
  ~PhonePanelKeypadTest() {
    iPhoneStatus = iCurrentPhoneCall = nilObject;
    gTouchSound = gTrashSound = gConfirmationWindow = gNotAppropriate = nilObject;
    gSuperview = gHolder = gLock = gContact = gEntry = gSteps = gScene = gCard = nilObject;
  }

  static RAMReference Named(const std::string& name) {
    const RAMReference made = Object_New(kStandInClass, 0);
    gNames[made.Value()] = name;
    return made;
  }
  // A touch starting at the point.
  static RAMReference TouchAt(Dot at, const std::string& name = "tap") {
    const RAMReference touch = Named(name);
    gStarts[touch.Value()] = at;
    return touch;
  }
  // Taps on the keys of the characters, the first as the touch and the
  // rest waiting in the queue; answers the touch.
  static RAMReference Taps(const std::string& keys) {
    gQueued.clear();
    for (size_t i = 1; i < keys.size(); ++i) gQueued.push_back(TouchAt(KeyCentre(KeyOf(keys[i])), "tap " + keys.substr(i, 1)));
    return TouchAt(KeyCentre(KeyOf(keys[0])));
  }
  void Touch(RAMReference touch) { ObjectMethod(panel.Value(), operation_Touch, Arguments(touch.Value())); }
  static std::vector<std::string> CallsNamed(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& call : gCalls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }

  phone_world::SavedGlobals saved{&iInputQueue, &iInputNotAppropriate, &iPhoneServerList, &iPhonePanel};
  RAMReference panel, field;
};

// Where a point lands: a key's centre is that key, a point between two
// keys the nearer one, beyond the keypad the outer row or column, outside
// the content box none. With margins wider than a pitch, points left of
// or above the keypad are its first column or row (they once came out as
// keys of the row before, or as no key of the pad at all).
TEST_F(PhonePanelKeypadTest, EachPointOfThePanelFindsTheNearestKeyOrNone) {
  for (uint32_t key = 1; key <= kKeyCount; ++key) {
    EXPECT_EQ(PhonePanel_DotToKeyIndex(panel, kContent, KeyCentre(key)), key);
    EXPECT_TRUE(SameBox(PhonePanel_MakeButtonBox(panel, (key - 1) / 3, (key - 1) % 3, kContent), KeyBox(key))) << key;
  }
  const struct {
    const char* name;
    int32_t left, top;  // the keypad's margins
    Dot point;
    uint32_t key;
  } cases[] = {
      // Keys 1 and 2 are 0x800 apart, from 0x3000 to 0x3800.
      {"nearer key 1", kLeft, kTop, {0x33FF, 0x1400}, 1},
      {"nearer key 2", kLeft, kTop, {0x3400, 0x1400}, 2},
      {"between rows, nearer the lower", kLeft, kTop, {0x1800, 0x2500}, 4},
      {"right of column 3", kLeft, kTop, {0x8FFF, 0x1400}, 3},
      {"below row 4", kLeft, kTop, {0x1800, 0x9FFF}, 10},
      {"in the margin left of key 1", kLeft, kTop, {0, 0}, 1},
      {"at the content box's right edge", kLeft, kTop, {0x9000, 0x1400}, 0},
      {"at its bottom edge", kLeft, kTop, {0x1800, 0xA000}, 0},
      {"left of it", kLeft, kTop, {-1, 0x1400}, 0},
      {"above it", kLeft, kTop, {0x1800, -1}, 0},
      {"left of a wide margin, row 2", 0x6000, kTop, {0x1000, 0x2C00}, 4},
      {"left of and above wide margins", 0x6000, 0x5000, {0x100, 0x100}, 1},
      {"above a wide margin, column 3", kLeft, 0x5000, {0x6800, 0x100}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWordField(panel, kDialLeftMargin, uint32_t(c.left));
    WriteWordField(panel, kDialTopMargin, uint32_t(c.top));
    EXPECT_EQ(PhonePanel_DotToKeyIndex(panel, kContent, c.point), c.key);
    Box content = kContent;
    Dot point = c.point;
    EXPECT_EQ(Intrinsic(intrinsic_DotToKeyIndex, panel.Value(), Arguments(HostWord(&content), HostWord(&point))), c.key);
  }
  // A panel without a pitch has no keys.
  WriteWordField(panel, kColumnWidth, 0);
  EXPECT_EQ(PhonePanel_DotToKeyIndex(panel, kContent, KeyCentre(5)), 0u);
}

// Taps type into the field, taps waiting in the queue are taken in the
// same touch, and each key shows pressed and then released by redrawing
// only its own box. With the keys described, "*" clears and "#" takes
// the last character back.
TEST_F(PhonePanelKeypadTest, TapsTypeTheirKeysAndRedrawOnlyTheirBoxes) {
  const struct {
    const char* name;
    bool described;
    std::u16string before;
    std::string keys;
    std::u16string after;
  } cases[] = {
      {"4, 1, 5", false, u"", "415", u"415"},
      {"ten taps at once", false, u"", "1234567890", u"1234567890"},
      {"* and # typed", false, u"", "*0#", u"*0#"},
      {"* clears", true, u"415", "*5", u"5"},
      {"# takes the last back", true, u"415", "#", u"41"},
      {"# on nothing", true, u"", "#", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhonePanel_SetFlag(panel, kKeyDescription, c.described);
    gFieldText = c.before;
    gDirtied.clear();
    gCalls.clear();
    const RAMReference touch = Taps(c.keys);
    Touch(touch);
    EXPECT_EQ(gFieldText, c.after);
    ASSERT_EQ(gDirtied.size(), 2 * c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_TRUE(SameBox(gDirtied[2 * i], KeyBox(KeyOf(c.keys[i])))) << i;
      EXPECT_TRUE(SameBox(gDirtied[2 * i + 1], KeyBox(KeyOf(c.keys[i])))) << i;
    }
    EXPECT_EQ(ReadWordField(panel, kHighlightState), 0u);
    EXPECT_TRUE(gQueued.empty());
    // The queued taps are given back; the panel's own touch is not.
    EXPECT_EQ(CallsNamed("ReleaseInput").size(), c.keys.size() - 1);
    EXPECT_EQ(CallsNamed("PlaySound touch sound").size(), c.keys.size());
    EXPECT_EQ(phone_world::gHonks, 0u);
  }
}

// A tap outside every key, or on a disabled panel, beeps and types
// nothing; something other than a tap waiting in the queue ends the
// touch and stays queued.
TEST_F(PhonePanelKeypadTest, WhatIsNoKeyBeepsAndWhatIsNoTapEndsTheTouch) {
  gQueued = {TouchAt(KeyCentre(2))};
  Touch(TouchAt({-5, 0x1400}));
  EXPECT_EQ(phone_world::gHonks, 1u);
  EXPECT_TRUE(gFieldText.empty());
  EXPECT_TRUE(gDirtied.empty());

  gDisabled = true;
  Touch(TouchAt(KeyCentre(5)));
  EXPECT_EQ(phone_world::gHonks, 2u);
  EXPECT_TRUE(gFieldText.empty());
  gDisabled = false;

  const RAMReference touch = TouchAt(KeyCentre(7));
  gQueued = {gNotAppropriate, TouchAt(KeyCentre(8))};
  Touch(touch);
  EXPECT_EQ(gFieldText, u"7");
  EXPECT_EQ(gQueued.size(), 1u);
  EXPECT_TRUE(CallsNamed("ReleaseInput").empty());
}

// During a call a tapped digit goes out on the line instead of the touch
// sound (unless the panel does not dial) and joins the call card's number;
// afterwards the status tells of it once.
TEST_F(PhonePanelKeypadTest, DuringACallTappedDigitsGoOutAndJoinTheCallsNumber) {
  for (const bool noDial : {false, true}) {
    SCOPED_TRACE(noDial ? "not dialing" : "dialing");
    gCalls.clear();
    gFieldText = u"5550123";
    PhonePanel_SetFlag(panel, kNoDial, noDial);
    gActive = true;
    const RAMReference card = Object_New(kPhoneCallCardClass, 0);
    PhoneCallCard_SetDialedNumber(card, Kept(u"5550123"));
    iCurrentPhoneCall = card;
    Touch(Taps("12#"));
    EXPECT_EQ(gFieldText, u"555012312#");
    EXPECT_EQ(TextCharacters(ReadReferenceField(card, phone_call_card::kDialedNumber)), u"555012312#");
    EXPECT_EQ(CallsNamed("DialDigit").size(), noDial ? 0u : 3u);
    if (!noDial) {
      EXPECT_EQ(CallsNamed("DialDigit").back(), "DialDigit server #");
    }
    EXPECT_EQ(CallsNamed("PlaySound touch sound").size(), noDial ? 3u : 0u);
    EXPECT_EQ(CallsNamed("UpdateStatusMessage").size(), 1u);
  }
  // A call card that has no number yet gets one.
  const RAMReference card = Object_New(kPhoneCallCardClass, 0);
  iCurrentPhoneCall = card;
  PhonePanel_SetFlag(panel, kNoDial, false);
  Touch(Taps("9"));
  EXPECT_EQ(TextCharacters(ReadReferenceField(card, phone_call_card::kDialedNumber)), u"9");
}

// Paging through a contact's numbers: a page up at the last page and a
// page down at the first leave the first row shown; the arrows show
// whether there is more before or after. Eight rows of ten fit.
TEST_F(PhonePanelKeypadTest, PagesMoveTheFirstRowWithinTheContactsNumbers) {
  gContent = Box{.left = 0, .top = 0, .right = 0x9000, .bottom = 0x6000};
  const RAMReference contact = Object_New(kFullContactClass, 0);
  WriteReferenceField(panel, kTarget, contact);
  gPhones = 10;
  Box content = gContent;
  EXPECT_EQ(Intrinsic(intrinsic_NumberOfPhonesPerPage, panel.Value(), Arguments(HostWord(&content))), 8u);
  const struct {
    OperationNumber operation;
    uint32_t index;
  } steps[] = {
      {operation_ScrollToTop, 1}, {operation_PageDown, 1},  {operation_PageUp, 9},
      {operation_PageUp, 10},     {operation_PageUp, 10},   {operation_PageDown, 2},
      {operation_PageDown, 1},    {operation_ScrollToBottom, 10},
  };
  for (const auto& step : steps) {
    ObjectMethod(panel.Value(), step.operation);
    EXPECT_EQ(ReadWordField(panel, kIndex), step.index) << step.operation.Value();
  }
  EXPECT_EQ(ObjectMethod(panel.Value(), operation_ArrowState), 1u << 24);
  PhonePanel_SetFlag(panel, kMoreToScroll, true);
  ObjectMethod(panel.Value(), operation_ScrollToTop);
  EXPECT_EQ(ObjectMethod(panel.Value(), operation_ArrowState), 1u << 28);

  // Three rows 0x1E00 apart ((0x6000 - 0x600) / 3), from 0x1A00, each
  // answering from 0x1800 above its dot to 0x2400 below it: where rows
  // meet the upper one answers, and rows shown begin at the first row.
  gPhones = 3;
  WriteWordField(panel, kIndex, 1);
  const struct {
    uint32_t index;
    int32_t v;
    uint32_t row;
  } rows[] = {{1, 0x100, 0},  {1, 0x200, 1},  {1, 0x3C00, 1}, {1, 0x4000, 2},
              {1, 0x5C00, 3}, {2, 0x4000, 3}, {2, 0x5C00, 0}, {2, 0x200, 2}};
  for (const auto& r : rows) {
    WriteWordField(panel, kIndex, r.index);
    EXPECT_EQ(PhonePanel_DotToPhoneIndex(panel, 3, gContent, Dot{0x1E00, r.v}), r.row) << r.index << " " << r.v;
  }
  // Two numbers fit on the page; none is one empty row.
  gPhones = 2;
  EXPECT_EQ(PhonePanel_NumberOfPhonesPerPage(panel, gContent), 2u);
  gPhones = 0;
  EXPECT_EQ(PhonePanel_NumberOfPhonesPerPage(panel, gContent), 1u);
  ObjectMethod(panel.Value(), operation_ScrollToTop);
  EXPECT_EQ(ReadWordField(panel, kIndex), 0u);
  // Without a target there are no rows and no arrows.
  WriteReferenceField(panel, kTarget, nilObject);
  EXPECT_EQ(PhonePanel_NumberOfPhonesPerPage(panel, gContent), 0u);
  EXPECT_EQ(ObjectMethod(panel.Value(), operation_ArrowState), 0u);
}

// Clearing the dialed number: during an outgoing call the user is asked
// first (the field's own clearing ends the call); otherwise the option key
// takes the last character, else the number goes with the trash sound.
TEST_F(PhonePanelKeypadTest, ClearingTheNumberAsksDuringACallAndOtherwiseDeletes) {
  const struct {
    const char* name;
    bool active, incoming, option;
    std::u16string before, after;
    std::vector<std::string> calls;
  } cases[] = {
      {"during an outgoing call", true, false, false, u"5550123", u"5550123",
       {"PerformWithConfirmation confirmation field " + std::to_string(operation_ClearDialedNumber.Value())}},
      {"with the option key", false, false, true, u"5550123", u"555012", {}},
      {"during an incoming call", true, true, false, u"5550123", u"", {"PlaySound trash sound"}},
      {"an empty field", false, false, false, u"", u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    gActive = c.active;
    gOptionKey = c.option;
    gFieldText = c.before;
    const RAMReference card = Object_New(kPhoneCallCardClass, 0);
    PhoneCallCard_SetIsIncoming(card, c.incoming);
    iCurrentPhoneCall = card;
    ObjectMethod(panel.Value(), operation_ClearDialedNumber);
    EXPECT_EQ(gFieldText, c.after);
    EXPECT_EQ(gCalls, c.calls);
  }
  // The field's own clearing ends the call on the system's panel.
  iPhonePanel = Named("system panel");
  gCalls.clear();
  gFieldText = u"5550123";
  ObjectMethod(field.Value(), operation_ClearDialedNumber);
  EXPECT_EQ(gCalls, std::vector<std::string>{"StopPhoneCall(1) system panel"});
  EXPECT_TRUE(gFieldText.empty());
}

// The field's number torn off with the option key, no hot-text actions,
// and the number a new name card keeps.
TEST_F(PhonePanelKeypadTest, TheFieldTearsOffWithTheOptionKeyAndDropsADialingPrefix) {
  const RAMReference touch = TouchAt({0, 0});
  for (const bool option : {false, true}) {
    gCalls.clear();
    gOptionKey = option;
    EXPECT_EQ(ObjectMethod(field.Value(), operation_Press, Arguments(touch.Value())), field.Value());
    EXPECT_EQ(CallsNamed("TearOffTextCoupon").size(), option ? 1u : 0u);
  }
  EXPECT_EQ(CallsNamed("TearOffTextCoupon").front(), "TearOffTextCoupon field tap");
  EXPECT_EQ(ObjectMethod(field.Value(), operation_HandleHotText, Arguments(0u, 1u)) & 0xFF, 0u);
  const struct {
    std::u16string typed, kept;
  } numbers[] = {{u"9, 4155550123", u"4155550123"}, {u"4155550123", u"4155550123"}, {u"9,,12", u",12"},
                 {u"  415", u"415"},                {u"9, \t ", u""},              {u"", u""}};
  for (const auto& n : numbers) EXPECT_EQ(PhoneField_NumberWithoutPrefix(n.typed), n.kept) << Narrow(n.typed);
}

// Settling the page after a change: a page that holds every number starts
// at the first; one starting at the last number shows a full page up to it.
TEST_F(PhonePanelKeypadTest, StabilizingKeepsAFullPageInView) {
  // Eight rows of ten fit, seven of eight, six of seven, all of four.
  gContent = Box{.left = 0, .top = 0, .right = 0x9000, .bottom = 0x6000};
  WriteReferenceField(panel, kTarget, Object_New(kFullContactClass, 0));
  const struct {
    uint32_t phones, index, after;
  } cases[] = {{10, 10, 3}, {10, 5, 5}, {10, 1, 1}, {8, 8, 2}, {7, 7, 2}, {4, 4, 1}, {2, 2, 1}, {0, 3, 0}};
  for (const auto& c : cases) {
    gPhones = c.phones;
    WriteWordField(panel, kIndex, c.index);
    ObjectMethod(panel.Value(), operation_Stabilize);
    EXPECT_EQ(ReadWordField(panel, kIndex), c.after) << c.phones << " " << c.index;
  }
  // Without a target the index stays as it is.
  WriteReferenceField(panel, kTarget, nilObject);
  WriteWordField(panel, kIndex, 4);
  ObjectMethod(panel.Value(), operation_Stabilize);
  EXPECT_EQ(ReadWordField(panel, kIndex), 4u);
}

// Disabling hides the panel and its field, enabling shows them, and only
// a change of state does either.
TEST_F(PhonePanelKeypadTest, DisablingHidesThePanelAndItsFieldOnAChangeOnly) {
  ObjectMethod(panel.Value(), operation_SetDisabled, Arguments(1u));
  ObjectMethod(panel.Value(), operation_SetDisabled, Arguments(1u));
  ObjectMethod(panel.Value(), operation_SetDisabled, Arguments(0u));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"SetDisabled(1) panel", "SetVisible(0) panel", "SetVisible(0) field",
                                              "SetDisabled(0) panel", "SetVisible(1) panel", "SetVisible(1) field"}));
}

// Hiding a password panel destroys a lock still taking a new password or
// its confirmation, after taking it off its holder, and empties the typed
// password; other locks, and panels not in password mode, keep theirs.
TEST_F(PhonePanelKeypadTest, HidingAPasswordPanelDropsAnUnfinishedLock) {
  gSuperview = Named("card");
  gHolder = Object_New(kHasLockClass, 0);
  gNames[gHolder.Value()] = "holder";
  const struct {
    bool password;
    uint32_t mode;
    bool destroyed;
  } cases[] = {{true, 1, true}, {true, 4, true}, {true, 0, false}, {true, 2, false}, {true, 3, false}, {false, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.password) + " " + std::to_string(c.mode));
    gCalls.clear();
    gLock = Named("lock");
    gLockMode = c.mode;
    gFieldText = u"****";
    PhonePanel_SetFlag(panel, kPasswordMode, c.password);
    ObjectMethod(panel.Value(), operation_AboutToHide);
    EXPECT_EQ(Object_HasObject(gLock.Value()), !c.destroyed);
    EXPECT_EQ(CallsNamed("SetLock"), c.destroyed ? std::vector<std::string>{"SetLock holder #0"} : std::vector<std::string>{});
    EXPECT_EQ(gFieldText, c.password ? u"" : u"****");
    EXPECT_EQ(gCalls.back(), "AboutToHide panel");
  }
}

// A row dialed by a tap; a drag, outside the name cards' edit mode and
// without the option key, beeps and dials nothing.
TEST_F(PhonePanelKeypadTest, ADraggedPhoneRowBeepsAndIsNotDialed) {
  WriteReferenceField(panel, kTarget, Object_New(kFullContactClass, 0));
  gPhones = 2;
  gTouchKind = 3;
  Touch(TouchAt(Dot{0x1E00, 0x1A00}));
  EXPECT_EQ(phone_world::gHonks, 1u);
  EXPECT_EQ(ReadWordField(panel, kHighlightState), 0u);
  // A tap outside every row beeps too.
  gTouchKind = 2;
  Touch(TouchAt(Dot{0x1E00, 0x100}));
  EXPECT_EQ(phone_world::gHonks, 2u);
}

// A name card made from the field's number: a dialing prefix before the
// comma goes, a valid number is kept as its domestic part and the new
// card's name is edited; an invalid one is kept as written and its
// entry's editor opens on the card, 0x5000 right of and 0x2000 below the
// card's content box's top left.
TEST_F(PhonePanelKeypadTest, ANumberBecomesANewNameCardOrOpensItsEntrysEditor) {
  gScene = Named("scene");
  gContact = Named("contact");
  gSteps = Named("steps");
  gCard = Named("card");
  SetIndexicalByName("iNameCardsScene", gScene);
  SetIndexicalByName("iCurrentCard", gCard);
  const RAMReference savedDescription = iDefaultPhoneDescriptionText;
  iDefaultPhoneDescriptionText = Kept(u"Phone");
  gContent = Box{.left = 0x1000, .top = 0x800, .right = 0x9000, .bottom = 0xA000};
  const struct {
    std::u16string typed;
    std::vector<std::string> calls;
  } cases[] = {
      {u"9, 4155550123",
       {"AddNewAddress(1) contact", "SetCountryCode entry +1", "SetDescription entry Phone", "SetTelephone entry 4155550123",
        "ChangedAddress contact entry", "GoTo scene", "EditName scene"}},
      {u"415",
       {"AddNewAddress(1) contact", "SetCountryCode entry +1", "SetDescription entry Phone", "SetTelephone entry 415",
        "ChangedAddress contact entry", "GoTo scene",
        "EditAttributeThenDestroyTarget steps entry card " + std::to_string(0x6000) + "," + std::to_string(0x2800)}},
  };
  std::vector<RAMReference> entries;
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    gCalls.clear();
    gEntry = Named("entry");
    entries.push_back(gEntry);
    NewContactFromPhoneNumber(c.typed);
    EXPECT_EQ(gCalls, c.calls);
  }
  // A valid number's entry reference goes once it is filed; an invalid
  // one's is left to its editor.
  EXPECT_FALSE(Object_HasObject(entries[0].Value()));
  EXPECT_TRUE(Object_HasObject(entries[1].Value()));
  iDefaultPhoneDescriptionText = savedDescription;
}

// A row blinked into view: shown as the first row when it is off the
// page, then its box, less 0xC00 at the bottom, blinks three times at 125
// milliseconds. A row the contact does not have blinks nothing.
TEST_F(PhonePanelKeypadTest, ABlinkedRowComesIntoViewAndBlinksItsBox) {
  gContent = Box{.left = 0, .top = 0, .right = 0x9000, .bottom = 0x6000};  // eight rows of ten, 0x900 apart
  WriteReferenceField(panel, kTarget, Object_New(kFullContactClass, 0));
  gPhones = 10;
  const struct {
    uint32_t index, row, after;
    std::vector<std::string> blinks;
  } cases[] = {
      {1, 3, 1, {std::to_string(0x1A00 + 2 * 0x900 - 0x1800) + "-" + std::to_string(0x1A00 + 2 * 0x900 + 0x2400 - 0xC00) + " 3x125"}},
      {1, 9, 9, {std::to_string(0x1A00 - 0x1800) + "-" + std::to_string(0x1A00 + 0x2400 - 0xC00) + " 3x125"}},
      {5, 2, 2, {std::to_string(0x1A00 - 0x1800) + "-" + std::to_string(0x1A00 + 0x2400 - 0xC00) + " 3x125"}},
      {1, 11, 1, {}},
      {1, 0, 1, {}},
  };
  for (const auto& c : cases) {
    gBlinks.clear();
    WriteWordField(panel, kIndex, c.index);
    ObjectMethod(panel.Value(), operation_BlinkLabelAt, Arguments(c.row));
    EXPECT_EQ(ReadWordField(panel, kIndex), c.after) << c.row;
    EXPECT_EQ(gBlinks, c.blinks) << c.row;
  }
}

// A press is a touch in the name cards' edit mode and the view's own
// press otherwise.
TEST_F(PhonePanelKeypadTest, APressInEditModeIsATouch) {
  gScene = Named("scene");
  SetIndexicalByName("iNameCardsScene", gScene);
  for (const bool editing : {false, true}) {
    gCalls.clear();
    gFieldText.clear();
    gEditMode = editing;
    ObjectMethod(panel.Value(), operation_MovePress, Arguments(TouchAt(KeyCentre(8)).Value()));
    EXPECT_EQ(gFieldText, editing ? u"8" : u"");
    EXPECT_EQ(CallsNamed("MovePress").size(), editing ? 0u : 1u);
  }
}

}  // namespace
