/*
 * Keeps the state of an on-screen keyboard in its object's fields and turns runs of characters
 * into typing on the current target. Characters enter through the InputCharacters or
 * TypeOutCharacters operation, are paired with their predecessor by ComposeKeys, and reach the
 * target in pieces; the composition buffer carries the last character over to the next batch.
 * Appear and Disappear are a pair: the first saves the tool, starts observing the option button
 * and claims iCurrentKeyboard, and the second gives these back. Many steps go out as messages
 * instead of direct calls, so a subclass's own method takes part. The operation table near the end
 * unpacks argument words and calls the functions above it.
 */
#include "ViewSystem/Keyboards/Keyboard.h"

#include "SystemNumbers.h"

#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Keyboards/FlagPlaces.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

// BuiltInHeader.h is included three times, with a different name defined before each, so every
// define must stay directly paired with its include.
#define TAVEL_GENERATED_HEADER "Keyboard.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Keyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GadgetWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number is written by hand in Keyboard.h; this stops the build if it ever differs from
// the generated one, on which the field offsets below depend.
static_assert(kKeyboardClass == Keyboard_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iKeyboardCompositionTable;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBuiltInKeyboard;

namespace {

using namespace windows_asking;
using keyboards_code_words::KeyboardCode;

// A lesson tool is never kept to give back: the touch tool is.
constexpr ClassNumber kLessonToolClass{404};
// The deepest walk over the screen's subviews.
constexpr uint32_t kLongestWalk = 4096;

// Indexed by the numeric value of KeyboardFlag, so the entries must stay in the order of that
// enum. The assertion below checks just the first and last places, so swapping two middle entries
// would still compile.
constexpr FlagPlace kFlagPlaces[] = {
    {_Keyboard_accessoryEnabled_fixedOffset_}, {_Keyboard_hardwareKeyboardPresent_fixedOffset_},
    {_Keyboard_capsRequest_fixedOffset_},      {_Keyboard_blankSetCaps_fixedOffset_},
    {_Keyboard_lastPeriod_fixedOffset_},
};
// accessoryEnabled is its byte's most significant bit, the others follow.
static_assert(kFlagPlaces[0].bitFromTop == 0 && kFlagPlaces[4].bitFromTop == 4 &&
              kFlagPlaces[4].offset == kFlagPlaces[0].offset);
// The end of the keyboard's own fields, counted from the start of the object; HasFields measures
// an object against it.
constexpr uint32_t kFieldsEnd = _Keyboard_fixedOffset_ + _Keyboard_leafSize_;

// Names kKeyboardClass as the starting point, not the object's own class: for an object of a
// subclass, the lookup must go on from above Keyboard and not come back to the methods here.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kKeyboardClass, self, operation, arguments);
}
// The guard for the field readers and writers below. An object must be a keyboard and also large
// enough to hold the last Keyboard field; otherwise reads give nil, 0 or false and writes do
// nothing, so callers need no check of their own.
bool HasFields(RAMReference keyboard) {
  return Is(keyboard, kKeyboardClass) && Object_FixedSize(Object_DirectID(keyboard)) >= kFieldsEnd;
}
RAMReference Field(RAMReference keyboard, uint32_t offset) {
  return HasFields(keyboard) ? ReadReferenceField(keyboard, offset) : nilObject;
}
void SetField(RAMReference keyboard, uint32_t offset, RAMReference value) {
  if (HasFields(keyboard)) WriteReferenceField(keyboard, offset, value);
}
// Gives the direct ID of an existing object and nil for anything else, so a result kept in a
// global does not depend on the indirect reference it was found by.
RAMReference Resolved(RAMReference r) { return Exists(r) ? Object_DirectID(r) : nilObject; }
// Only the low byte of the answer carries the truth value, so the rest is masked off, as is done
// for boolean argument words further down.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
RAMReference CurrentTool() { return RAMReference(uint32_t(Intrinsic(boot_services::kGetToolIntrinsic))); }
void SetTool(RAMReference tool) { Intrinsic(boot_services::kSetToolIntrinsic, tool.Value()); }
void RevealActiveSelection() { IntrinsicIfEntered(kRevealActiveSelectionIntrinsic); }
bool ShownOnScreen(RAMReference view) {
  return Exists(view) && Answers(view, operation_Visible) && Answers(view, operation_OnScreen);
}

// Tells every view on the screen that the area it may use changed.
void TellDisplayAreaChanged() {
  if (!Exists(iScreen)) return;
  // The count is taken once, before any view is told, and positions start at 1. A view may react
  // by changing the screen, hence the Exists test on each step; kLongestWalk bounds the loop
  // whatever the count says.
  const uint32_t count = Viewable_Count(iScreen);
  for (uint32_t i = 1; i <= count && i <= kLongestWalk; ++i) {
    const RAMReference view = Viewable_At(iScreen, i);
    if (Exists(view)) Send(view, operation_DisplayAreaChanged);
  }
}

// Types the run into the target, a piece at a time as the target takes
// them, keeping the last character taken as the one the next may join;
// the target is found again after each piece. Answers the count typed.
uint32_t TypeOutCharactersCommon(RAMReference keyboard, RAMReference* target, const uint16_t* characters,
                                 uint32_t count) {
  uint32_t typed = 0;
  while (count != 0) {
    const uint32_t taken = TypeKeysWithRejection(*target, characters, count);
    // Nothing taken means no progress is possible; without this exit the loop would repeat the
    // same call forever. The answer is then smaller than the count asked for.
    if (taken == 0) break;
    characters += taken;
    count -= taken;
    typed += taken;
    // The pointer has already moved past the piece, so characters[-1] is the last character taken.
    // With five characters and a target that takes three, this stores the third, and the next
    // round offers the remaining two.
    Keyboard_SetCompositionBuffer(keyboard, characters[-1]);
    *target = Keyboard_TypeOutTarget(keyboard);
  }
  return typed;
}

}  // namespace

uint32_t CompositionTable_Count(RAMReference table) {
  if (!Exists(table)) return 0;
  // The division drops an incomplete entry at the end: 20 bytes of extra data count as 3 entries.
  return Object_ExtraSize(Object_DirectID(table)) / kCompositionTableEntrySize;
}

// The table must exist and the index must be below CompositionTable_Count; neither is checked
// here. Indexes start at 0, unlike those of panels and views: entry 2 begins at byte 12 and its
// output is at byte 16.
CompositionTableEntry CompositionTable_At(RAMReference table, uint32_t index) {
  const Address entry = Object_PeekExtra(Object_DirectID(table)) + index * kCompositionTableEntrySize;
  return {Board::Load16(entry), Board::Load16(entry + 2), Board::Load16(entry + 4)};
}

// Relies on entries sorted by first input and then by second input; an entry out of order can be
// missed. With (a,1), (e,1), (e,2) and the end entry, looking up (e,2) stops the first walk at
// index 1, and the second walk steps over (e,1) and stops at index 2. A first input of 0 stands
// for an empty composition buffer and joins with nothing.
uint16_t ComposeKeysIn(RAMReference table, uint16_t first, uint16_t second) {
  if (first == 0) return 0;
  const uint32_t count = CompositionTable_Count(table);
  uint32_t i = 0;
  CompositionTableEntry entry{};
  // The end entry's first input is the largest there is, so both walks
  // stop on it; the count stops them on a table that lacks it.
  for (; i < count; ++i) {
    entry = CompositionTable_At(table, i);
    if (entry.firstInput >= first) break;
  }
  // Starts on the entry where the first walk stopped and reads it again, so the group's first
  // entry is tested too. It ends at the first entry of another group or with a second input not
  // below the one wanted.
  for (; i < count; ++i) {
    entry = CompositionTable_At(table, i);
    if (entry.firstInput != first || entry.secondInput >= second) break;
  }
  if (i == count) return 0;
  // Without this test the pair 0xFFFF, 0xFFFF would match the end mark itself and give 0xFFFF as a
  // composed character.
  if (entry == CompositionTableEntry{kCompositionTableEnd, kCompositionTableEnd, kCompositionTableEnd}) return 0;
  return entry.firstInput == first && entry.secondInput == second ? entry.output : 0;
}

bool Keyboard_Flag(RAMReference keyboard, KeyboardFlag flag) {
  const FlagPlace place = kFlagPlaces[uint32_t(flag)];
  return HasFields(keyboard) && ReadBitField(keyboard, place.offset, place.AccessorBit()) != 0;
}

void Keyboard_SetFlag(RAMReference keyboard, KeyboardFlag flag, bool on) {
  const FlagPlace place = kFlagPlaces[uint32_t(flag)];
  if (HasFields(keyboard)) WriteBitField(keyboard, place.offset, place.AccessorBit(), on ? 1 : 0);
}

// 0 means that no earlier character can be joined; an object without keyboard fields gives the
// same answer.
uint16_t Keyboard_CompositionBuffer(RAMReference keyboard) {
  return HasFields(keyboard) ? uint16_t(ReadHalfwordField(keyboard, _Keyboard_compositionBuffer_fixedOffset_)) : 0;
}

void Keyboard_SetCompositionBuffer(RAMReference keyboard, uint16_t character) {
  if (HasFields(keyboard)) WriteHalfwordField(keyboard, _Keyboard_compositionBuffer_fixedOffset_, character);
}

uint16_t Keyboard_PanelNumber(RAMReference keyboard) {
  return HasFields(keyboard) ? uint16_t(ReadHalfwordField(keyboard, _Keyboard_panelNumber_fixedOffset_)) : 0;
}

RAMReference Keyboard_CurrentPanel(RAMReference keyboard) {
  return Field(keyboard, _Keyboard_currentPanel_fixedOffset_);
}

// The keyboard argument is unused because the table is shared. Typing reaches this through
// operation_ComposeKeys, so a subclass can compose by other rules.
uint16_t Keyboard_ComposeKeys(RAMReference, uint16_t first, uint16_t second) {
  return ComposeKeysIn(iKeyboardCompositionTable, first, second);
}

void Keyboard_ClearState(RAMReference keyboard) {
  Keyboard_SetFlag(keyboard, KeyboardFlag::kLastPeriod, false);
  Keyboard_SetFlag(keyboard, KeyboardFlag::kBlankSetCaps, false);
  Keyboard_SetFlag(keyboard, KeyboardFlag::kCapsRequest, false);
  // The flag is already off by now; the message is still needed because Keyboard_SetCapsRequest
  // passes the request on to the current panel, which would otherwise keep the old one.
  Send(keyboard, operation_SetCapsRequest, Arguments(0u));
  Keyboard_SetCompositionBuffer(keyboard, 0);
}

void Keyboard_SetCapsRequest(RAMReference keyboard, bool flag) {
  Keyboard_SetFlag(keyboard, KeyboardFlag::kCapsRequest, flag);
  const RAMReference panel = Keyboard_CurrentPanel(keyboard);
  if (Exists(panel)) Send(panel, operation_RequestCaps, Arguments(flag ? 1u : 0u));
}

// Can change state: when no shown target is found, the screen is asked to activate one. The
// accessory is considered only if there is no typing target at all, so a target that exists but is
// hidden leads straight to the screen's choice. The result is nil if there is neither a target nor
// a screen.
RAMReference Keyboard_TypeOutTarget(RAMReference keyboard) {
  RAMReference target = CurrentTypingTarget();
  if (!Exists(target)) {
    const RAMReference accessory = Field(keyboard, _Keyboard_accessory_fixedOffset_);
    if (Exists(accessory) && Answers(accessory, operation_OnScreen)) target = accessory;
  }
  if (ShownOnScreen(target)) return Resolved(target);
  if (Exists(iScreen)) Send(iScreen, operation_ActivateForTyping);
  target = CurrentTypingTarget();
  // The screen's choice is taken as it is, without the visibility test applied to the first
  // candidate.
  return Exists(target) ? Resolved(target) : Resolved(iScreen);
}

// Answers the number of characters given to the target, not the number read. With an empty buffer
// and the batch a, e, acute, nothing joins until i is 2; then `a` is typed as the waiting run, `é`
// follows, and the answer is 2. Pairs are looked up before typing, so a character that will be
// joined need not appear first and be replaced.
uint32_t Keyboard_TypeOutCharacters(RAMReference keyboard, uint32_t count, const uint16_t* characters) {
  // A null pointer counts as an empty batch; the target is still looked up and the selection still
  // revealed.
  if (characters == nullptr) count = 0;
  RAMReference target = Keyboard_TypeOutTarget(keyboard);
  uint16_t previous = Keyboard_CompositionBuffer(keyboard);
  uint32_t typed = 0;
  uint32_t runStart = 0;  // the characters from runStart to i wait to be typed
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t character = characters[i];
    const uint16_t output =
        uint16_t(Send(keyboard, operation_ComposeKeys, Arguments(uint32_t(previous), uint32_t(character))));
    // No pair, so the character stays in the waiting run and becomes the possible first input for
    // the next one.
    if (output == 0) {
      previous = character;
      continue;
    }
    // At least one character is waiting, and the last of them is the first input. If it is the
    // only one, as with i = 1 and runStart = 0, the count i - 1 - runStart is 0 and the first call
    // types nothing.
    if (i > runStart) {
      // The first input is the last character waiting: type those before
      // it, then the output in its place.
      typed += TypeOutCharactersCommon(keyboard, &target, characters + runStart, i - 1 - runStart);
      typed += TypeOutCharactersCommon(keyboard, &target, &output, 1);
    } else {
      // The first input is already in the target.
      if (Exists(target)) Send(target, operation_Retype, Arguments(uint32_t(output)));
      // Retype does not go through TypeOutCharactersCommon, which otherwise keeps the buffer up to
      // date, so the output is stored here. This branch is reached when i equals runStart: at the
      // start of a batch, or directly after another composition.
      Keyboard_SetCompositionBuffer(keyboard, output);
      ++typed;
    }
    // The output can itself be the first input of a further pair, so compositions may chain. The
    // new run starts after the character just consumed.
    previous = output;
    runStart = i + 1;
  }
  // Types what is left after the last composition, or the whole batch if nothing was joined.
  if (count > runStart) typed += TypeOutCharactersCommon(keyboard, &target, characters + runStart, count - runStart);
  RevealActiveSelection();
  return typed;
}

// Sends the operation instead of calling Keyboard_TypeOutCharacters, so a subclass that types in
// its own way also receives characters entered here. The pointer travels as an argument word and
// must stay valid until the call returns.
uint32_t Keyboard_InputCharacters(RAMReference keyboard, uint32_t count, const uint16_t* characters) {
  return Send(keyboard, operation_TypeOutCharacters, Arguments(count, HostWord(characters)));
}

RAMReference Keyboard_PanelNumber2PanelObject(RAMReference keyboard, uint32_t number) {
  const RAMReference list = Field(keyboard, _Keyboard_inputPanelList_fixedOffset_);
  // Panels are numbered from 1, so 0 is no panel; a number past the end of the list gives nil as
  // well, which Keyboard_SetPanelNumber takes as a reason to change nothing.
  if (!Exists(list) || number == 0 || number > list_calls::Count(list)) return nilObject;
  return list_calls::At(list, number);
}

void Keyboard_SetPanelNumber(RAMReference keyboard, uint32_t number) {
  if (!HasFields(keyboard) || number == Keyboard_PanelNumber(keyboard)) return;
  // The panel is looked up before anything is changed, so an unknown number leaves the number, the
  // panel and the controls as they were. Asking by message lets a subclass map numbers to panels
  // differently.
  const RAMReference panel = Ask(keyboard, operation_PanelNumber2PanelObject, Arguments(number));
  if (!Exists(panel)) return;
  WriteHalfwordField(keyboard, _Keyboard_panelNumber_fixedOffset_, number & 0xFFFF);
  // The controls are shared by the panels and live inside the current one. They are taken out
  // first, then the old panel is removed and the new one put in, and finally the controls are
  // placed in the new panel.
  const RAMReference controls = Field(keyboard, _Keyboard_controlList_fixedOffset_);
  const uint32_t controlCount = Exists(controls) ? list_calls::Count(controls) : 0;
  for (uint32_t i = 1; i <= controlCount; ++i) {
    const RAMReference control = list_calls::At(controls, i);
    if (Exists(control) && Exists(Viewable_Superview(control))) Viewable_Unlink(control);
  }
  const RAMReference old = Keyboard_CurrentPanel(keyboard);
  // The old panel is unlinked only while it is still inside this keyboard, so one that has been
  // moved elsewhere is left there.
  if (Exists(old) && Same(Viewable_Superview(old), keyboard)) Viewable_Unlink(old);
  SetField(keyboard, _Keyboard_currentPanel_fixedOffset_, panel);
  if (!Same(Viewable_Superview(panel), keyboard)) Viewable_SwitchContainer(panel, keyboard);
  for (uint32_t i = 1; i <= controlCount; ++i) {
    const RAMReference control = list_calls::At(controls, i);
    if (Exists(control)) Viewable_SwitchContainer(control, panel);
  }
}

bool Keyboard_CanAccept(RAMReference keyboard, RAMReference object, void* dot) {
  // With the option key down, or for an object that refuses to change containers, the inherited
  // rule at the end decides. Otherwise the keyboard gets out of the way by hiding itself and
  // accepts.
  if (!OptionKeyDown() && Exists(object) && Answers(object, operation_CanChangeContainers, Arguments(keyboard.Value()))) {
    // The object goes past the keyboard to what lies below it; the
    // keyboard's target stays.
    const RAMReference target = Field(keyboard, _GadgetWindow_target_fixedOffset_);
    // The target is cleared just for the duration of Hide and put back straight after, so the two
    // writes must stay on either side of that message.
    SetField(keyboard, _GadgetWindow_target_fixedOffset_, nilObject);
    Send(keyboard, operation_Hide);
    SetField(keyboard, _GadgetWindow_target_fixedOffset_, target);
    return true;
  }
  return (Inherited(keyboard, operation_CanAccept, Arguments(object.Value(), HostWord(dot))) & 0xFF) != 0;
}

void Keyboard_Appear(RAMReference keyboard) {
  // Set before the other steps; Keyboard_Disappear compares against it to decide whether typing
  // and the display area are still this keyboard's to reset.
  iCurrentKeyboard = Resolved(keyboard);
  // Observing the option button is what brings its changes to the Notice operation below. The last
  // argument is 1 to start, and Keyboard_Disappear sends the same message with 0 to stop.
  if (Exists(iOptionButton))
    Send(keyboard, operation_Observe, Arguments(kKeyboardClass.Value(), iOptionButton.Value(), 1u));
  RAMReference tool = CurrentTool();
  // Replaces only the tool to be remembered; the current tool is not changed here.
  if (Is(tool, kLessonToolClass)) tool = iTouchTool;
  SetField(keyboard, _Keyboard_savedTool_fixedOffset_, tool);
  if (Exists(iKeyboardGadget))
    Send(iKeyboardGadget, operation_SetImage, Arguments(Field(keyboard, _Keyboard_gadgetImage_fixedOffset_).Value()));
  // Each appearance starts with an empty composition buffer and no caps request, so a character
  // typed before the keyboard was last hidden cannot join a new one.
  Send(keyboard, operation_ClearState);
  Inherited(keyboard, operation_Appear);
  const RAMReference accessory = Field(keyboard, _Keyboard_accessory_fixedOffset_);
  // EnableAccessory has to be called before each appearance, since Keyboard_Disappear turns the
  // flag off again.
  if (Exists(accessory) && Keyboard_Flag(keyboard, KeyboardFlag::kAccessoryEnabled)) {
    Send(accessory, operation_SetVisible, Arguments(1u));
    if (!Answers(accessory, operation_OnScreen)) {
      // The accessory becomes a sibling of the keyboard, not a part of it, so it has to be removed
      // separately in Keyboard_Disappear and raised separately in BringToFront.
      const RAMReference container = Viewable_Superview(keyboard);
      if (Exists(container)) Viewable_SwitchContainer(accessory, container);
    }
  }
  RevealActiveSelection();
  TellDisplayAreaChanged();
}

void Keyboard_Disappear(RAMReference keyboard) {
  // Only the inherited part depends on being on the screen; the clean-up after it runs in either
  // case.
  if (Answers(keyboard, operation_OnScreen)) Inherited(keyboard, operation_Disappear);
  if (Exists(iOptionButton))
    Send(keyboard, operation_Observe, Arguments(kKeyboardClass.Value(), iOptionButton.Value(), 0u));
  if (Exists(iNoTypingTarget)) Send(iNoTypingTarget, operation_Retract);
  if (Exists(iKeyboardGadget)) {
    // The gadget goes back to the image of the default keyboard, which may be a different one from
    // the keyboard now leaving.
    const RAMReference image = Exists(iDefaultKeyboard) ? Field(iDefaultKeyboard, _Keyboard_gadgetImage_fixedOffset_)
                                                        : nilObject;
    Send(iKeyboardGadget, operation_SetImage, Arguments(image.Value()));
  }
  const RAMReference accessory = Field(keyboard, _Keyboard_accessory_fixedOffset_);
  if (Exists(accessory)) {
    if (Exists(Viewable_Superview(accessory))) Viewable_Unlink(accessory);
    Keyboard_SetFlag(keyboard, KeyboardFlag::kAccessoryEnabled, false);
  }
  const RAMReference saved = Field(keyboard, _Keyboard_savedTool_fixedOffset_);
  // The saved tool is restored only if another is now current, which avoids setting the same tool
  // again.
  if (Exists(saved) && !Same(CurrentTool(), saved)) SetTool(saved);
  // If another keyboard has already become current, the typing target belongs to it and must not
  // be cleared. For example, when B appears before A disappears, A skips this block.
  if (Same(iCurrentKeyboard, keyboard)) {
    iCurrentKeyboard = nilObject;
    SetCurrentTypingTarget(nilObject);
    if (Exists(iCurrentCard)) Send(iCurrentCard, operation_AdjustSize);
    TellDisplayAreaChanged();
  }
}

namespace {

using A = const ArgumentWords&;
using native_routine_table::Ref;
using native_routine_table::W;
// The counterpart of HostWord at the sending side: the word holds a host pointer, not an address
// in the simulated memory.
const uint16_t* CharactersOf(ArgumentWord word) { return reinterpret_cast<const uint16_t*>(word); }

// One entry per operation: its number, its code word and the routine, where s is the object and a
// holds the arguments. The code word indexes are paired with names in kRoutineNames, so a new
// operation needs an entry in both tables.
constexpr GraphicsRoutine kOperations[] = {
    {operation_BringToFront.Value(), KeyboardCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_BringToFront);
       const RAMReference accessory = Field(Ref(s), _Keyboard_accessory_fixedOffset_);
       // Comes after the keyboard itself has been raised; in the other order the keyboard would
       // end up in front of its accessory.
       if (Exists(accessory) && Answers(accessory, operation_OnScreen)) Send(accessory, operation_BringToFront);
       return 0;
     }},
    {operation_Notice.Value(), KeyboardCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // Reacts to the option button alone, and only when the low byte of the second argument is
       // 0. Every notice, handled here or not, is then passed to the inherited method.
       if (Same(Ref(a.words[0]), iOptionButton) && (a.words[1] & 0xFF) == 0) {
         const RAMReference panel = Keyboard_CurrentPanel(self);
         if (Exists(panel)) {
           uint32_t mode = Send(panel, operation_Mode);
           // Only the option bit follows the key; the other mode bits are sent back as they were
           // read. A mode of 0x0010 becomes 0x2010 with the key down and returns to 0x0010 when it
           // is up.
           mode = OptionKeyDown() ? (mode | 0x2000) : (mode & ~0x2000u);
           Send(panel, operation_SetMode, Arguments(mode));
         }
       }
       return Inherited(self, operation_Notice, a);
     }},
    {operation_EnableAccessory.Value(), KeyboardCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Merely records the wish, and only if there is an accessory; it is shown at the next
       // Keyboard_Appear.
       if (Exists(Field(Ref(s), _Keyboard_accessory_fixedOffset_)))
         Keyboard_SetFlag(Ref(s), KeyboardFlag::kAccessoryEnabled, true);
       return 0;
     }},
    {operation_BalloonDot.Value(), KeyboardCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_ClearState.Value(), KeyboardCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Keyboard_ClearState(Ref(s));
       return 0;
     }},
    {operation_ComposeKeys.Value(), KeyboardCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Keyboard_ComposeKeys(Ref(s), uint16_t(a.words[0]), uint16_t(a.words[1]));
     }},
    {operation_InputCharacters.Value(), KeyboardCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Keyboard_InputCharacters(Ref(s), W(a.words[0]), CharactersOf(a.words[1]));
     }},
    {operation_TypeOutBufferedCharacters.Value(), KeyboardCode(7),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_SwitchToSimpleKeyboard.Value(), KeyboardCode(8),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_TypeOutCharacters.Value(), KeyboardCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Keyboard_TypeOutCharacters(Ref(s), W(a.words[0]), CharactersOf(a.words[1]));
     }},
    {operation_SetPanelNumber.Value(), KeyboardCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A panel number is a halfword, so the upper half of the argument word is dropped before it
       // is compared and stored.
       Keyboard_SetPanelNumber(Ref(s), W(a.words[0]) & 0xFFFF);
       return 0;
     }},
    {operation_PanelNumber2PanelObject.Value(), KeyboardCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Keyboard_PanelNumber2PanelObject(Ref(s), W(a.words[0]) & 0xFFFF).Value();
     }},
    {operation_SetCapsRequest.Value(), KeyboardCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Keyboard_SetCapsRequest(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_CanAccept.Value(), KeyboardCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Keyboard_CanAccept(Ref(s), Ref(a.words[0]), reinterpret_cast<void*>(a.words[1])) ? 1 : 0;
     }},
    {operation_Idle.Value(), KeyboardCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_Idle, a); }},
    {operation_Show.Value(), KeyboardCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_Show);
       // Checked after the inherited Show: a keyboard on the screen needs somewhere to type, so if
       // the current target is missing or off the screen, the screen is asked to activate one.
       const RAMReference target = CurrentTypingTarget();
       if (!(Exists(target) && Answers(target, operation_OnScreen)) && Exists(iScreen))
         Send(iScreen, operation_ActivateForTyping);
       RevealActiveSelection();
       return 0;
     }},
    {operation_Appear.Value(), KeyboardCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Keyboard_Appear(Ref(s));
       return 0;
     }},
    {operation_Disappear.Value(), KeyboardCode(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Keyboard_Disappear(Ref(s));
       return 0;
     }},
    // The plain keyboard has one character set: the locales' keyboards
    // choose their panels by it.
    {operation_SetInputCharacterSet.Value(), KeyboardCode(18),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// Derived from kOperations, so the method list and the registered routines cannot drift apart.
constexpr auto kMethods = MethodsOf(kOperations);

// Ties each code word to a readable name; the indexes must match those in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Keyboard_BringToFront", KeyboardCode(0)},
    {"Keyboard_Notice", KeyboardCode(1)},
    {"Keyboard_EnableAccessory", KeyboardCode(2)},
    {"Keyboard_BalloonDot", KeyboardCode(3)},
    {"Keyboard_ClearState", KeyboardCode(4)},
    {"Keyboard_ComposeKeys", KeyboardCode(5)},
    {"Keyboard_InputCharacters", KeyboardCode(6)},
    {"Keyboard_TypeOutBufferedCharacters", KeyboardCode(7)},
    {"Keyboard_SwitchToSimpleKeyboard", KeyboardCode(8)},
    {"Keyboard_TypeOutCharacters", KeyboardCode(9)},
    {"Keyboard_SetPanelNumber", KeyboardCode(10)},
    {"Keyboard_PanelNumber2PanelObject", KeyboardCode(11)},
    {"Keyboard_SetCapsRequest", KeyboardCode(12)},
    {"Keyboard_CanAccept", KeyboardCode(13)},
    {"Keyboard_Idle", KeyboardCode(14)},
    {"Keyboard_Show", KeyboardCode(15)},
    {"Keyboard_Appear", KeyboardCode(16)},
    {"Keyboard_Disappear", KeyboardCode(17)},
    {"Keyboard_SetInputCharacterSet", KeyboardCode(18)},
};

}  // namespace

// The span refers to a constant with static lifetime, so callers may keep it.
std::span<const SystemMethod> KeyboardOperations() { return kMethods; }

void EnterKeyboardRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
