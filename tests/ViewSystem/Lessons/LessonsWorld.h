// What the lesson tests share: the view world's screen of 480 x 320 pixels
// with the lesson classes over their routines, and around them stand-ins
// that record what they are told: one part class for scenes, texts, text
// mappings, announcements, conditions, dialing locations and countries,
// forms and targets; windows and buttons; touches; the tools, the honk and
// the blinking.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Lessons/ClassroomScene.h"
#include "ViewSystem/Lessons/LessonButton.h"
#include "ViewSystem/Lessons/LessonCard.h"
#include "ViewSystem/Lessons/LessonStack.h"
#include "ViewSystem/Lessons/LessonStep.h"
#include "ViewSystem/Lessons/LessonStepList.h"
#include "ViewSystem/Lessons/LessonTool.h"
#include "ViewSystem/Lessons/LessonWindow.h"
#include "ViewSystem/Lessons/LessonsRoutines.h"
#include "ViewSystem/Lessons/SpecialLessonStep.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "../ViewFramework/ViewWorld.h"

// Each pair names a generated header in the macro and includes BuiltInHeader.h once more. The
// macro gets a new value each time with no #undef here, so the shared header has to be one that
// can be included repeatedly and that lets go of the macro.
#define TAVEL_GENERATED_HEADER "LessonStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SpecialLessonStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonStepList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace lesson_tests {

using native_routine_table::A;

// The test classes: the part stands for everything the lessons only send
// operations to; windows, buttons, touches and cards take the numbers of
// the classes they stand for, so that class tests see them as such.
inline constexpr ClassNumber kPartClass{2322};
inline constexpr ClassNumber kWindowStandIn{178};
inline constexpr ClassNumber kButtonStandIn{64};
inline constexpr ClassNumber kTouchInputStandIn{197};
inline constexpr ClassNumber kCardStandIn{50};
// This class and the status announcement are defined below with no methods and no fields, because
// only their class numbers matter: an object of them passes a class test and does nothing else.
inline constexpr ClassNumber kChoosingToolStandIn{2342};
inline constexpr ClassNumber kPublicAddressStandIn{313};
inline constexpr ClassNumber kStatusAnnouncementStandIn{315};

inline std::vector<std::string> gEvents;
inline std::map<uint32_t, std::string> gNames;      // by direct ID
// A part's tag word is the index into this list. Entries are only added during a test, since
// removing one would shift the names of all later parts.
inline std::vector<std::string> gTagNames;          // parts by their tag word (copies keep it)
inline std::map<uint32_t, std::string> gTexts;      // the texts' characters
inline std::map<uint32_t, std::vector<std::string>> gLines;  // the mappings' lines
// A part with one answer has it under its plain ID. Where a second answer is needed it lies under
// the ID with the top bit flipped, and the country code under the ID with bit 30 flipped: part
// 0x12 uses 0x12, 0x80000012 and 0x40000012.
inline std::map<uint32_t, RAMReference> gRefs;      // what a part answers (area code, country, form, ...)
// One word serves several questions. Bit 0 is a valid area code and bit 1 a needed one; for
// countries the low byte is the shortest area code and the next byte the longest. The bits
// overlap: 0x0503 means 3 to 5 digits and, through bit 1, that the code is needed.
inline std::map<uint32_t, uint32_t> gNumbers;       // what a part answers as a number
inline std::set<uint32_t> gShown;                   // windows on screen
inline RAMReference gTool;                          // the current tool
// The tool that the SetTouchTool intrinsic makes current; the constructor creates it and starts
// with it in hand.
inline RAMReference gTouchTool;
inline RAMReference gTouched;                       // what the dispatched touch touches
inline bool gOptionKey = false;
// Called after the "acts" event is logged, so a test can change the world in the middle of a
// touch, as a real target would. It is a bare function pointer: a lambda given here can't capture
// and has to work through the variables of this namespace.
inline void (*gOnDispatch)() = nullptr;
inline RAMReference gShowFails;                     // what showing a window fails with (nil: it shows)             // what the dispatched touch does besides

// The key of the maps above. Nil gives 0 without asking the object system, so looking up what
// belongs to nil finds nothing unless a test enters something under 0.
inline uint32_t Id(RAMReference object) { return object.IsNil() ? 0 : Object_DirectID(object).Value(); }
inline uint32_t Id(ArgumentWord object) { return Id(RAMReference(uint32_t(object))); }
inline RAMReference R(ArgumentWord word) { return RAMReference(uint32_t(word)); }
// The tag is the first word behind the view's own words. The part class is defined with four bytes
// more than this offset to make room for it.
inline constexpr uint32_t kTagOffset = ViewWorld::kViewWords * 4;
// Tries the exact object first and the tag second. A copied part has a new ID and so no entry in
// gNames, but it carries the original's tag: a copy of "bad target" reads "bad target (copy)".
// Objects that are not parts have no tag, so without an entry they read "?".
inline std::string NameOf(RAMReference object) {
  if (object.IsNil()) return "nil";
  const auto found = gNames.find(Id(object));
  if (found != gNames.end()) return found->second;
  if (Object_Implements(object, kPartClass)) {
    const uint32_t tag = ReadWordField(object, kTagOffset);
    // The tag is checked against the list because a part that never went through Named may hold a
    // word that is no index.
    if (tag < gTagNames.size()) return gTagNames[tag] + " (copy)";
  }
  return "?";
}
inline std::string NameOf(ArgumentWord object) { return NameOf(R(object)); }
// A text without an entry counts as empty, and the lookup with [] gives it an empty entry.
inline std::string TextOf(RAMReference text) { return text.IsNil() ? "" : gTexts[Id(text)]; }
// Coordinates are in 256ths of a pixel, and the division drops the fraction. A right edge of 181 *
// 256 + 1 = 46337 therefore prints as 181.
inline std::string BoxText(const Box& b) {
  return "(" + std::to_string(b.left / 256) + ", " + std::to_string(b.top / 256) + ", " + std::to_string(b.right / 256) +
         ", " + std::to_string(b.bottom / 256) + ")";
}
// Uses find and not [], so that asking leaves no nil entries in gRefs, which the Info routine
// walks through.
inline RAMReference Found(ArgumentWord s) {
  const auto f = gRefs.find(Id(s));
  return f == gRefs.end() ? nilObject : f->second;
}
// Without an entry the answer is 0, so by default a condition does not pass and a location has no
// valid area code.
inline uint32_t Number(ArgumentWord s) {
  const auto f = gNumbers.find(Id(s));
  return f == gNumbers.end() ? 0 : f->second;
}

class LessonsWorld : public ViewWorld {
 protected:
  // The order matters: first the shared state is cleared, then the routines are registered, then
  // the classes are defined from them, and only then are objects made, since creating a view or a
  // tool needs its class.
  LessonsWorld() {
    EnterLessonsRoutines();
    gEvents.clear();
    gNames.clear();
    gTagNames.clear();
    gTexts.clear();
    gLines.clear();
    gRefs.clear();
    gNumbers.clear();
    gShown.clear();
    gTool = gTouchTool = gTouched = nilObject;
    gOptionKey = false;
    gOnDispatch = nullptr;
    gShowFails = nilObject;
    CentreScreen();

    using Rt = NativeCodeTable;
    // The stand-ins' routines take the code words from 40924 on, one each.
    uint32_t nextWord = 40924;
    // The number passed in is ignored; it only labels the calls below. The words go out in the
    // order of the calls, so GoTo gets 40924 and StepBackScene 40925.
    const auto code = [&](uint32_t) { return SystemCode(nextWord++); };
    std::vector<SystemMethod> part, window, button, touch, card;
    const auto add = [&](std::vector<SystemMethod>& methods, OperationNumber operation, uint32_t n,
                         NativeRoutine routine) {
      const CodeWord word = code(n);
      Rt::RegisterSystemRoutine(word, routine);
      methods.push_back({operation.Value(), kNativeMethodKind, word});
    };
    // Places: going to one makes it the current scene.
    add(part, operation_GoTo, 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("go to " + NameOf(s));
      iCurrentScene = R(s);
      return 0;
    });
    add(part, operation_StepBackScene, 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    // Only recorded: StepBackScene goes on answering from gRefs, whatever is set here.
    add(part, operation_SetStepBackScene, 2, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("step back of " + NameOf(s) + " is " + NameOf(a.words[0]));
      return 0;
    });
    add(part, operation_Hide, 3, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("hide " + NameOf(s));
      return 0;
    });
    // A flag counts by its low byte alone, so the upper bits of the argument word are masked off
    // before printing. The other flags in the log are treated the same way.
    add(part, operation_SetAuthoringMode, 4, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("authoring " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    add(part, operation_SwitchToSimpleKeyboard, 5, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("simple keyboard");
      return 0;
    });
    // Announcements.
    add(part, operation_SetDestroyOnRetract, 6, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("destroy on retract " + NameOf(s) + " " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    add(part, operation_Info, 7, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      // The copy's info is the original's, found by the tag.
      const uint32_t tag = ReadWordField(R(s), kTagOffset);
      // Looks for a key that is a part with the same tag and that has a name of its own. The name
      // check leaves out copies, which share the tag but are not in gNames. If nothing matches,
      // the part's own entry is the answer.
      for (const auto& [id, ref] : gRefs)
        if (Object_Implements(RAMReference(id), kPartClass) && ReadWordField(RAMReference(id), kTagOffset) == tag &&
            gNames.count(id) != 0)
          return ref.Value();
      return Found(s).Value();
    });
    add(part, operation_Announce, 8, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce " + NameOf(s));
      return 0;
    });
    add(part, operation_PublicAddress, 9, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    // Texts and text mappings (lines replace ^1, ^2 and ^3).
    add(part, operation_TextLength, 10,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextOf(R(s)).size()); });
    // Answers a new text and leaves the receiver as it was: "(408) 555" gives "408555".
    add(part, operation_DigitsOnly, 11, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      std::string digits;
      for (char c : TextOf(R(s)))
        if (c >= '0' && c <= '9') digits += c;
      return NewText(digits).Value();
    });
    // The argument is the address of a range in host memory. A length past the end is cut to what
    // is there, but the start must not lie beyond the end of the text, or erase throws.
    add(part, operation_DeleteTextRange, 12, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const TextRange* range = reinterpret_cast<const TextRange*>(a.words[0]);
      gTexts[Id(s)].erase(range->start, range->length);
      return 0;
    });
    add(part, operation_AppendCharacter, 13, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gTexts[Id(s)] += char(a.words[0]);
      return 0;
    });
    // Positions count from 0, and one at or past the end answers 0. The cast to uint8_t keeps
    // characters above 127 from being widened as negative numbers.
    add(part, operation_CharacterAfter, 14, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const std::string& t = gTexts[Id(s)];
      return a.words[0] < t.size() ? uint8_t(t[a.words[0]]) : 0;
    });
    add(part, operation_HasCharacters, 15,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextOf(R(s)).empty() ? 0 : 1; });
    // The copy is a new part with its own ID and characters, so later edits to either one don't
    // show in the other. It has no name.
    add(part, operation_CopyText, 16,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NewText(TextOf(R(s))).Value(); });
    add(part, operation_ReplaceText, 17, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gTexts[Id(s)] = TextOf(R(a.words[0]));
      return 0;
    });
    add(part, operation_DeleteText, 18, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gTexts[Id(s)].clear();
      return 0;
    });
    add(part, operation_ReplaceLine, 19, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      auto& lines = gLines[Id(s)];
      if (lines.size() < a.words[0]) lines.resize(a.words[0]);
      lines[a.words[0] - 1] = TextOf(R(a.words[1]));
      return 0;
    });
    add(part, operation_MapText, 20, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      std::string& t = gTexts[Id(a.words[0])];
      const auto& lines = gLines[Id(s)];
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = "^" + std::to_string(i + 1);
        for (size_t at = t.find(key); at != std::string::npos; at = t.find(key)) t.replace(at, key.size(), lines[i]);
      }
      return 1;
    });
    // Dialing locations and countries.
    add(part, operation_HasValidAreaCode, 21, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Number(s) & 1; });
    add(part, operation_AreaCode, 22, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    add(part, operation_SetAreaCode, 23, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("area code of " + NameOf(s) + " is \"" + TextOf(R(a.words[0])) + "\"");
      return 0;
    });
    // The plain ID already holds the location's area code, so the country lies under the flipped
    // top bit.
    add(part, operation_DialingCountry, 24, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gRefs[Id(s) ^ 0x80000000u].Value();
    });
    add(part, operation_NeedsAreaCode, 25, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return (Number(s) >> 1) & 1; });
    // Takes the low byte and the next routine the byte above it: 0x0503 answers 3 here and 5
    // there.
    add(part, operation_MinimumAreaCodeLength, 26, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Number(s) & 0xFF; });
    add(part, operation_MaximumAreaCodeLength, 27,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return (Number(s) >> 8) & 0xFF; });
    add(part, operation_LastAreaCodeDialed, 28, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    add(part, operation_CountryCode, 29,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gRefs[Id(s) ^ 0x40000000u].Value(); });
    // Conditions.
    add(part, operation_ConditionPasses, 30, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Number(s); });
    add(part, operation_ConditionText, 31, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    // Targets: attention, taps, self-moving; forms: their items.
    add(part, operation_DrawAttentionTo, 32, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("attention to " + NameOf(s));
      return 0;
    });
    // The point comes as the address of a Dot in 256ths of a pixel and is logged in whole pixels.
    add(part, operation_TapHere, 33, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const Dot d = *reinterpret_cast<const Dot*>(a.words[0]);
      gEvents.push_back("tap " + NameOf(s) + " at (" + std::to_string(d.h / 256) + ", " + std::to_string(d.v / 256) + ")");
      return 0;
    });
    add(part, operation_TapObject, 34, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("tap " + NameOf(a.words[0]) + " in " + NameOf(s));
      return 0;
    });
    add(part, operation_AutoMove, 35, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Number(s); });
    add(part, operation_FormItems, 36, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    add(part, operation_SetBlink, 37, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("blink " + NameOf(s) + " " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    add(part, operation_SetDisabled, 38, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("disabled " + NameOf(s) + " " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    add(part, operation_Target, 39, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    add(part, operation_Choices, 40, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    // Compares whole lines exactly and answers the number of the first match, counted from 1,
    // which leaves 0 free to mean that there is none.
    add(part, operation_FindIdenticalLine, 41, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const auto& lines = gLines[Id(s)];
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == TextOf(R(a.words[0]))) return i + 1;
      return 0;
    });
    // Writes the box through the address in the second argument and answers 1 for whatever row it
    // is given. Row 2 runs from 50 + 16 = 66 to 82; the one extra 256th on the right and bottom
    // edges disappears when BoxText prints it.
    add(part, operation_RowBounds, 42, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // Rows of 16 pixels from (100, 50), 81 pixels wide.
      const int32_t row = int32_t(a.words[0]);
      *reinterpret_cast<Box*>(a.words[1]) = {100 * 256, (50 + 16 * (row - 1)) * 256, 181 * 256 + 1,
                                             (50 + 16 * row) * 256 + 1};
      return 1;
    });
    add(part, operation_FirstSubviewOfClass, 43, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    // Logs the question and performs nothing, so a test that wants the confirmed action has to
    // send the operation itself. The fourth argument is left out of the log.
    add(part, operation_PerformWithConfirmationFancy, 44, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("ask \"" + TextOf(R(a.words[0])) + "\" of " + NameOf(a.words[1]) + " op " +
                        std::to_string(a.words[2]) + " image " + NameOf(a.words[4]) + " names " + NameOf(a.words[5]) +
                        " always " + std::to_string(a.words[6] & 0xFF));
      return 0;
    });
    add(part, operation_HandleAbortedLesson, 45, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // This one goes into the window methods although it stands among those of the part. The second
    // argument is the touch, which is asked for its start point so that the log shows where the
    // copy would land.
    add(window, operation_DropACopy, 46, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      Dot start{};
      ObjectMethod(a.words[1], operation_StartPoint, Arguments(HostWord(&start)));
      gEvents.push_back("drop a copy of " + NameOf(a.words[0]) + " in " + NameOf(s) + " at (" +
                        std::to_string(start.h / 256) + ", " + std::to_string(start.v / 256) + ")");
      return 0;
    });
    add(part, operation_CurrentAnnouncement, 47, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });

    // Windows: shown and hidden, closed, never persistent.
    add(window, operation_Show, 50, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      if (!gShowFails.IsNil()) Fail(gShowFails);
      gEvents.push_back("show " + NameOf(s));
      gShown.insert(Id(s));
      return 0;
    });
    // Logged only if the window was on screen, so hiding it twice gives one event. The part's Hide
    // above logs every call.
    add(window, operation_Hide, 51, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      if (gShown.erase(Id(s)) != 0) gEvents.push_back("hide " + NameOf(s));
      return 0;
    });
    add(window, operation_OnScreen, 52, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gShown.count(Id(s)); });
    // Only logs the closing; gShown is changed by Show and Hide alone.
    add(window, operation_Disappear, 53, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("close " + NameOf(s));
      return 0;
    });
    add(window, operation_PersistentWindow, 54, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    add(window, operation_ExtendBottomToFitContent, 55, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("extend " + NameOf(s));
      return 0;
    });
    add(window, operation_AboutToHide, 56, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // Buttons draw attention and take names.
    add(button, operation_DrawAttentionTo, 60, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("attention to " + NameOf(s));
      return 0;
    });
    add(button, operation_SetName, 61, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " named \"" + TextOf(R(a.words[0])) + "\"");
      return 0;
    });
    // Touches: a start point in the first two words; dispatched, the
    // touched object acts.
    add(touch, operation_StartPoint, 70, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = {int32_t(ReadWordField(R(s), 0)), int32_t(ReadWordField(R(s), 4))};
      return 0;
    });
    // Stores h in the first word and v in the second, the layout that StartPoint reads back. The
    // casts to uint32_t and back keep negative coordinates intact. Without parameters the fields
    // stay as they are.
    add(touch, operation_Init, 71, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      if (a.words[0] == 0) return 0;
      const auto* p = reinterpret_cast<const TouchInputParameters*>(a.words[0]);
      WriteWordField(R(s), 0, uint32_t(p->point.h));
      WriteWordField(R(s), 4, uint32_t(p->point.v));
      return 0;
    });
    add(touch, operation_DispatchInput, 72, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("acts " + NameOf(gTouched));
      if (gOnDispatch != nullptr) gOnDispatch();
      return 0;
    });
    // Cards: the inherited operations, the installed form, observing.
    add(card, operation_AboutToShow, 80, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("card shows " + NameOf(s));
      return 0;
    });
    add(card, operation_AboutToHide, 81, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("card hides " + NameOf(s));
      return 0;
    });
    add(card, operation_Notice, 82, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    add(card, operation_InstalledForm, 83, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(s).Value(); });
    // InstalledForm already uses the plain ID, so a card's prototype form is entered under the ID
    // with the top bit flipped.
    add(card, operation_PrototypeForm, 84,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gRefs[Id(s) ^ 0x80000000u].Value(); });
    add(card, operation_Observe, 85, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("observe " + NameOf(a.words[1]) + " " + std::to_string(a.words[2] & 0xFF));
      return 0;
    });

    // The intrinsics: tools, touches, blinking, the honk, numerals, texts.
    const auto intrinsic = [&](IntrinsicNumber number, uint32_t n, NativeRoutine routine) {
      const CodeWord word = code(n);
      Rt::RegisterSystemRoutine(word, routine);
      IntrinsicList().SetEntry(number.Value(), TransitionVector{word, 0});
    };
    // Logs only a change of tool and answers the previous one, so the caller can put it back. Same
    // is false as soon as one side is nil, so setting nil logs "tool nil" even when there was no
    // tool before.
    intrinsic(intrinsic_SetTool, 90, [](ArgumentWord tool, A, uint32_t) -> ArgumentWord {
      const RAMReference old = gTool;
      if (!Same(R(tool), gTool)) gEvents.push_back("tool " + NameOf(tool));
      gTool = R(tool);
      return old.Value();
    });
    intrinsic(intrinsic_SetTouchTool, 91, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      if (!Same(gTouchTool, gTool)) gEvents.push_back("tool touch tool");
      gTool = gTouchTool;
      return 0;
    });
    intrinsic(intrinsic_GetTool, 92, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gTool.Value(); });
    intrinsic(intrinsic_FlushTouches, 93, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    intrinsic(intrinsic_BlinkBox, 94, [](ArgumentWord box, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("blink " + BoxText(*reinterpret_cast<const Box*>(box)) + " " + std::to_string(a.words[0]) +
                        " x " + std::to_string(a.words[1]) + " ms");
      return 0;
    });
    // Takes the top left corner of the view's content box as the dot and answers 1, so for the
    // lessons the dot counts as visible whatever covers the view.
    intrinsic(intrinsic_VisibleBalloonDot, 95, [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
      Box b{};
      ObjectMethod(view, operation_ContentBox, Arguments(HostWord(&b)));
      *reinterpret_cast<Dot*>(a.words[0]) = {b.left, b.top};
      return 1;
    });
    intrinsic(system_services::kHonkIntrinsic, 96, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    intrinsic(intrinsic_OptionKey, 97, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey; });
    intrinsic(intrinsic_Numeral, 98,
              [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return NewText(std::to_string(n)).Value(); });
    intrinsic(intrinsic_NewText, 99, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewText("").Value(); });

    EXPECT_LE(nextWord, 41000u) << "the stand-ins pass the lessons' code words";
    const uint16_t view = uint16_t(kViewableClass.Value());
    // Field sizes are given as the byte offset where the fields end and are rounded up to whole
    // words: 10 bytes give (10 + 3) / 4 = 3 words. The precedence lists the superclasses, nearest
    // first.
    const auto define = [&](ClassNumber number, std::vector<uint32_t> precedence, std::vector<SystemMethod> methods,
                            uint32_t fieldsEnd) {
      world.classes.DefineClass(number, {.precedence = precedence, .operations = Sorted(methods)});
      world.SetFixedWords(number, (fieldsEnd + 3) / 4);
    };
    define(kPartClass, {view, 1}, part, kTagOffset + 4);
    define(kChoosingToolStandIn, {1}, {}, 0);
    define(kPublicAddressStandIn, {kWindowStandIn.Value(), view, 1}, window, kViewWords * 4);
    define(kStatusAnnouncementStandIn, {1}, {}, 0);
    define(kWindowStandIn, {view, 1}, window, kViewWords * 4);
    define(kButtonStandIn, {view, 1}, button, kViewWords * 4);
    define(kTouchInputStandIn, {1}, touch, 8);
    define(kCardStandIn, {view, 1}, card, _LessonCard_fixedOffset_);
    define(kLessonStepClass, {1}, Listed(LessonStepOperations()), _LessonStep_fixedOffset_ + _LessonStep_leafSize_);
    std::vector<SystemMethod> special = Listed(SpecialLessonStepOperations());
    for (const SystemMethod& m : LessonStepOperations()) special.push_back(m);
    define(kSpecialLessonStepClass, {kLessonStepClass.Value(), 1}, special,
           _SpecialLessonStep_fixedOffset_ + _SpecialLessonStep_leafSize_);
    define(kLessonToolClass, {1}, Listed(LessonToolOperations()), _LessonTool_fixedOffset_ + _LessonTool_leafSize_);
    std::vector<SystemMethod> lessonWindow = Listed(LessonWindowOperations());
    for (const SystemMethod& m : window) lessonWindow.push_back(m);
    define(kLessonWindowClass, {kWindowStandIn.Value(), view, 1}, lessonWindow,
           _LessonWindow_fixedOffset_ + _LessonWindow_leafSize_);
    std::vector<SystemMethod> lessonButton = Listed(LessonButtonOperations());
    for (const SystemMethod& m : button) lessonButton.push_back(m);
    define(kLessonButtonClass, {kButtonStandIn.Value(), view, 1}, lessonButton,
           _LessonButton_fixedOffset_ + _LessonButton_leafSize_);
    std::vector<SystemMethod> lessonCard = Listed(LessonCardOperations());
    for (const SystemMethod& m : card) lessonCard.push_back(m);
    define(kLessonCardClass, {kCardStandIn.Value(), view, 1}, lessonCard, _LessonCard_fixedOffset_ + _LessonCard_leafSize_);
    // Lessons are object lists with the lesson's fields in front.
    const std::vector<uint32_t> listPrecedence = {20, 81, 65, 486, 42, 329, 1};
    std::vector<uint32_t> lessonPrecedence = listPrecedence;
    // The lesson's own class goes in front of the list classes, as the most specific one.
    lessonPrecedence.insert(lessonPrecedence.begin(), kLessonStepListClass.Value());
    world.classes.DefineClass(kLessonStepListClass,
                              {.precedence = lessonPrecedence, .operations = Sorted(Listed(LessonStepListOperations()))});
    world.SetFixedWords(kLessonStepListClass, (_LessonStepList_fixedOffset_ + _LessonStepList_leafSize_ + 3) / 4);

    // Made first, before anything refers to the current tool.
    gTouchTool = Named(NewView(kPartClass), "touch tool");
    scene = Named(NewView(kPartClass), "home");
    iCurrentScene = scene;
    mapping = Named(NewView(kPartClass), "mapping");
    iLessonTextMapping = mapping;
    // The tool is an object of the real lesson tool class and not a part, so it is known by its ID
    // alone and carries no tag.
    tool = Named(Object_NewTransient(kLessonToolClass, 0), "lesson tool");
    iLessonTool = tool;
    // The window type is the index both here and in the tool, so windows[2] is the one named
    // "big". The order of the names has to follow the type numbers.
    for (uint32_t type = 0; type < 4; ++type) {
      static const char* const kinds[] = {"horizontal", "vertical", "big", "boot"};
      windows[type] = MakeWindow(kinds[type]);
      LessonTool_SetWindowOfType(tool, type, windows[type]);
    }
    iSetUpLessonError = Announcement("set-up error");
    iLessonStoppedBadTarget = Announcement("bad target");
    iLessonStoppedImplicitly = Announcement("stopped implicitly");
    // Assigned directly and not through the intrinsic, so that the log is still empty when a test
    // begins.
    gTool = gTouchTool;
  }
  // These references are global and would otherwise still point at this world's objects when the
  // next one is built. Some of them are not set by the constructor but may be set by a test; a
  // test that sets a further global has to see that it is cleared as well.
  ~LessonsWorld() {
    for (RAMReference* r : {&iLessonTool, &iCurrentScene, &iLessonTextMapping, &iSetUpLessonError,
                            &iLessonStoppedBadTarget, &iLessonStoppedImplicitly, &iCancelLessonPrompt,
                            &iCancelLessonNoSceneChangePrompt, &iStopSignButtonImage, &iStopLessonChoices,
                            &iConfirmationWindow, &iEditedDialingLocation, &iCurrentCard, &iGettingStartedForm,
                            &iGettingStartedStack, &iClassroomScene, &iChoiceBoxListWindow, &iCurrentKeyboard,
                            &iLessonTitleTemplate, &iControlBar})
      *r = nilObject;
    gTool = gTouchTool = gTouched = gShowFails = nilObject;
  }

  // Parts get both a tag, which travels with copies, and an entry by ID; other objects get only
  // the entry. The tag is the index its name is about to have: the third part named gets tag 2.
  // The object is returned so that the call can wrap its creation.
  static RAMReference Named(RAMReference object, const std::string& name) {
    if (Object_Implements(object, kPartClass)) {
      WriteWordField(object, kTagOffset, uint32_t(gTagNames.size()));
      gTagNames.push_back(name);
    }
    gNames[Id(object)] = name;
    return object;
  }
  static RAMReference NewText(const std::string& characters) {
    const RAMReference text = NewView(kPartClass);
    gTexts[Id(text)] = characters;
    return text;
  }
  static RAMReference Text(const std::string& name, const std::string& characters) {
    const RAMReference text = Named(NewText(characters), name);
    return text;
  }
  RAMReference Announcement(const std::string& name) {
    const RAMReference a = Named(NewView(kPartClass), name);
    gRefs[Id(a)] = Text(name + " info", "^1 stopped");
    return a;
  }
  // A lesson window of 200 x 60 pixels with Next, Stop and Done buttons.
  RAMReference MakeWindow(const std::string& kind) {
    const RAMReference window = Named(NewView(nilObject, {0, 0}, {200 * 256, 60 * 256}, kLessonWindowClass), kind);
    // The button belongs to the plain button class and is named after its window, such as "big
    // next", so that events tell the four windows apart.
    const auto make = [&](const char* name, int32_t h, LessonWindowField field) {
      const RAMReference b = Named(NewView(window, {h * 256, 20 * 256}, {40 * 256, 16 * 256}, kButtonStandIn),
                                   kind + " " + name);
      LessonWindow_SetField(window, field, b);
    };
    make("next", 70, LessonWindowField::kNextButton);
    make("stop", 0, LessonWindowField::kStopButton);
    make("done", -70, LessonWindowField::kDoneButton);
    // The text view and the title are parts, so what a lesson writes into them ends up in gTexts
    // and can be read with TextOf.
    LessonWindow_SetField(window, LessonWindowField::kStepViewText,
                          Named(NewView(window, {0, -10 * 256}, {180 * 256, 20 * 256}, kPartClass), kind + " text"));
    LessonWindow_SetField(window, LessonWindowField::kLessonTitle, Text(kind + " title", ""));
    return window;
  }
  RAMReference Button(RAMReference window, LessonWindowField which) { return LessonWindow_Field(window, which); }

  static RAMReference Step(uint32_t flags, RAMReference target = nilObject, Box box = {}) {
    const RAMReference step = Object_NewTransient(kLessonStepClass, 0);
    LessonStep_SetFlags(step, flags);
    LessonStep_SetStepTarget(step, target);
    LessonStep_SetTargetBox(step, box);
    return step;
  }
  // A special step is also a lesson step, so its flags and target are set through the LessonStep
  // accessors and only the type and other object through its own.
  static RAMReference Special(uint32_t type, uint32_t flags, RAMReference target = nilObject,
                              RAMReference other = nilObject) {
    const RAMReference step = Object_NewTransient(kSpecialLessonStepClass, 0);
    LessonStep_SetFlags(step, flags);
    LessonStep_SetStepTarget(step, target);
    SpecialLessonStep_SetType(step, type);
    SpecialLessonStep_SetOtherObject(step, other);
    return step;
  }
  // Ownership is turned off before the first element goes in, so the list does not take over
  // objects that the test still uses or puts in several lists.
  static RAMReference ListOf(std::initializer_list<RAMReference> objects) {
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    ObjectMethod(list.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (RAMReference o : objects) ObjectMethod(list.Value(), operation_AddLast, Arguments(o.Value()));
    return list;
  }
  // The steps keep the order of the arguments. As with ListOf, the lesson does not own them.
  static RAMReference Lesson(const std::string& name, std::initializer_list<RAMReference> steps) {
    const RAMReference lesson = Named(Object_NewTransient(kLessonStepListClass, 0), name);
    ObjectMethod(lesson.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (RAMReference s : steps) ObjectMethod(lesson.Value(), operation_AddLast, Arguments(s.Value()));
    return lesson;
  }
  // A target view whose content box is the box in screen pixels.
  RAMReference Target(const std::string& name, Box pixels, RAMReference superview = nilObject) {
    // Without a superview the target is placed directly on the screen.
    return Named(PlaceView(superview.IsNil() ? screen : superview, pixels, kPartClass), name);
  }
  // Turns pixels into 256ths: (10, 20) becomes (2560, 5120). The parameters live on the stack, so
  // the touch must copy the point while it is being created, as its Init does; it must not keep
  // the address.
  static RAMReference TouchAt(Dot pixels) {
    TouchInputParameters p;
    p.point = {pixels.h * 256, pixels.v * 256};
    return Object_NewTransient(kTouchInputStandIn, HostWord(&p));
  }
  // The pen touches the object at the point (pixels) with the lesson tool.
  void Touch(RAMReference touched, Dot pixels) {
    // Has to be set before the message is sent, because DispatchInput takes the object that acts
    // from here and not from its arguments.
    gTouched = touched;
    ObjectMethod(tool.Value(), operation_TouchTarget, Arguments(touched.Value(), TouchAt(pixels).Value()));
  }
  void Start(RAMReference lesson) { ObjectMethod(tool.Value(), operation_PrepareLesson, Arguments(lesson.Value())); }
  static bool Completed(RAMReference lesson) { return LessonStepList_Completed(lesson); }
  // Nil is the same as nothing, not even as another nil.
  static bool Same(RAMReference a, RAMReference b) { return !a.IsNil() && !b.IsNil() && Id(a) == Id(b); }
  static void SetVisible(RAMReference view, bool visible) {
    ObjectMethod(view.Value(), operation_SetVisible, Arguments(visible ? 1u : 0u));
  }
  uint32_t StepNum() const { return LessonTool_CurrentStepNum(tool); }
  RAMReference Running() const { return LessonTool_Lesson(tool); }
  // Matches a whole event, not a part of one, anywhere in the log. It says nothing about order or
  // count; for those a test has to compare gEvents itself.
  static bool Has(const std::string& event) {
    for (const std::string& e : gEvents)
      if (e == event) return true;
    return false;
  }

  RAMReference tool, scene, mapping;
  RAMReference windows[4];
};

}  // namespace lesson_tests
