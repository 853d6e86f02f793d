/*
 * Sorts typed keys onto three paths: plain output, the input buffer by way of the current panel,
 * and commands that drive the buffer's conversion. InputCharacters classifies one key at a time,
 * and the answer depends on the panel's flags, on what the shared iInputBuffer holds and on keys
 * still waiting to be sent. Text therefore has to reach the buffer before a later command looks at
 * it. When the keyboard disappears, the buffer is emptied before the inherited operation runs. The
 * table at the end binds these functions to their registered names.
 */
#include "Locales/Japan/JapaneseKeyboard.h"

#include <vector>

#include "Input/TouchInput.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Platform/Board/SystemGlobals.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "JapaneseKeyboard.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class number written by hand in the header differs from the generated
// one.
static_assert(kJapaneseKeyboardClass == JapaneseKeyboard_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseKeyboard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseCompositionTable;

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr Checks Check("Locales/Japan/JapaneseKeyboard");

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
bool SendTrue(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return Truth(ObjectMethod(object.Value(), operation, a));
}
// Dispatch goes to what JapaneseKeyboard_ inherits, so an override here can call the inherited
// operation without reaching itself again.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(InheritedObjectMethod(JapaneseKeyboard_, self.Value(), operation, a));
}
RAMReference CurrentPanel(RAMReference self) { return RAMReference(Send(self, operation_CurrentPanel)); }
bool Converting() { return JapaneseInput_BufferConverting(); }
bool HasCharacters() { return JapaneseInput_BufferHasCharacters(); }
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }

// Flags of 0, or no panel at all, send keys to the buffer. With kBufferOnlyAsToldFlag alone (1)
// they go there only while it already holds text; 5 adds the always flag and so answers true; 3
// answers true if a pattern matching engine is registered, and otherwise falls back to the
// buffer's contents.
bool TypingToInputBuffer(RAMReference self) {
  const RAMReference panel = CurrentPanel(self);
  const uint32_t flags = Exists(panel) ? Send(panel, operation_UseInputBufferFlag) & 0xFFFF : 0;
  if ((flags & kBufferOnlyAsToldFlag) == 0 || (flags & kBufferAlwaysFlag) != 0) return true;
  // The count is tested before entry 1 is read, so an empty list of engines is never indexed.
  if ((flags & kBufferWithEngineFlag) != 0 && Exists(iRegisteredPatternMatchingEngines) &&
      list_calls::Count(iRegisteredPatternMatchingEngines) != 0 &&
      !list_calls::At(iRegisteredPatternMatchingEngines, 1).IsNil())
    return true;
  return HasCharacters();
}

// The arguments here are keys, then count, the reverse of TypeOut below. Without a current panel
// the keys go nowhere and add nothing to the total.
uint32_t AppendThroughPanel(RAMReference self, const uint16_t* keys, uint32_t count) {
  const RAMReference panel = CurrentPanel(self);
  if (!Exists(panel)) return 0;
  return Send(panel, operation_AppendCharactersToInputBuffer, Arguments(keys, count));
}
// Sent to the object rather than called directly, so that the TypeOutCharacters override gets to
// settle an unfixed last character.
uint32_t TypeOut(RAMReference self, const uint16_t* keys, uint32_t count) {
  return Send(self, operation_TypeOutCharacters, Arguments(count, keys));
}

// command takes precedence over toBuffer, and a key that is neither is typed out. key differs from
// the typed code only when a space has been replaced by the panel's own.
struct Classified {
  bool command = false, toBuffer = false;
  uint16_t key = 0;
};

Classified ClassifyKey(RAMReference self, uint16_t k, uint32_t bufferRun) {
  // Keys in a pending buffer run have not reached the buffer yet, so HasCharacters alone would
  // miss them. After one buffered key, a Return in the same call must already count as a command.
  const bool inUse = bufferRun != 0 || HasCharacters();
  Classified c{false, false, k};
  switch (k) {
    case kOptionExpandKey:
    case kEscapeKey:
      break;
    case kDeleteKey:
      // While converting, delete cancels the conversion; otherwise it travels to the panel with
      // the text, in order with the keys before it.
      c.command = inUse && Converting();
      c.toBuffer = inUse && !c.command;
      break;
    case kReturnKey:
    case kArrowLeftKey:
    case kArrowRightKey:
      c.command = inUse;
      break;
    case kRecognitionKey:
      c.command = true;
      break;
    case kSpaceKey:
      c.command = inUse;
      if (!inUse) {
        const RAMReference panel = CurrentPanel(self);
        // With nothing buffered, the panel chooses which space is typed. A code other than
        // kSpaceKey cannot stay in a run, since runs are sent straight from the caller's array.
        c.key = Exists(panel) ? uint16_t(Send(panel, operation_SpaceCharacter) & 0xFFFF) : k;
      }
      break;
    default:
      // An open buffer run keeps later ordinary keys with it, even if the buffer itself still
      // looks empty.
      c.toBuffer = bufferRun != 0 || TypingToInputBuffer(self);
      break;
  }
  return c;
}

// A false answer where the command must succeed is reported; nothing more
// is done about it.
void MustSucceed(bool result, uint32_t line) { Check(result, line, "result == true"); }

void HandleCommandKey(uint16_t k, bool option) {
  const bool converting = Converting();
  // The recognition key is exempt because ClassifyKey makes it a command even when the buffer is
  // empty.
  if (k != kRecognitionKey) Check(HasCharacters(), __LINE__, "HasCharacters(iInputBuffer)");
  const RAMReference b = iInputBuffer;
  switch (k) {
    case kArrowRightKey:
    case kArrowLeftKey: {
      const bool right = k == kArrowRightKey;
      // Equal flags cover two cases: a plain arrow outside conversion and an option arrow during
      // it both move the insertion point. Option outside conversion resizes the target range, and
      // a plain arrow during conversion resizes the current segment and matches again.
      if (converting == option)
        Send(b, operation_MoveInsertionPoint, Arguments(right ? 1u : uint32_t(-1)));
      else if (option)
        Send(b, right ? operation_ExtendTargetRange : operation_ShrinkTargetRange);
      else
        MustSucceed(SendTrue(b, right ? operation_ExtendCurrentSegmentAndRematch
                                      : operation_ShrinkCurrentSegmentAndRematch),
                    __LINE__);
      break;
    }
    case kReturnKey:
      if (converting)
        MustSucceed(SendTrue(b, operation_AcceptConversion, Arguments(option ? 1u : 0u)), __LINE__);
      else
        Send(b, operation_TypeOutTargetRange);
      break;
    case kSpaceKey:
      if (converting)
        Send(b, operation_TapOnCurrentSegment, Arguments(option ? 1u : 0u));
      else
        MustSucceed(SendTrue(b, operation_ConvertTargetRange), __LINE__);
      break;
    case kDeleteKey:
      if (Check(converting, __LINE__, "Converting(iInputBuffer)"))
        MustSucceed(SendTrue(b, operation_CancelConversion), __LINE__);
      break;
    case kRecognitionKey:
      break;
    default:
      Check(false, __LINE__, "keyCode is a command key");
      break;
  }
}

// Answers the sum of what the panel and the type-out calls report, plus one for each command. At
// most one of run and bufferRun is nonzero, and the pending keys are the ones from codes + start
// up to p. For two buffered keys and a Return, the first two go out as codes + 0 with length 2,
// then the command runs, and start becomes 3.
uint32_t InputCharacters(RAMReference self, uint32_t count, const uint16_t* codes, const uint8_t* options) {
  if (!Check(count >= 1, __LINE__, "count >= 1") || !Check(codes != nullptr, __LINE__, "keyCodes != nil")) return 0;
  uint32_t start = 0, run = 0, bufferRun = 0, total = 0;
  const auto flushBuffer = [&] {
    if (bufferRun != 0) total += AppendThroughPanel(self, codes + start, bufferRun);
    bufferRun = 0;
  };
  const auto flushRun = [&] {
    if (run != 0) total += TypeOut(self, codes + start, run);
    run = 0;
  };
  for (uint32_t p = 0; p < count; ++p) {
    const uint16_t k = codes[p];
    const Classified c = ClassifyKey(self, k, bufferRun);
    // Only an unchanged key can join a run, because the flushes pass a slice of codes itself.
    if (!c.command && c.key == k) {
      if (c.toBuffer) {
        if (run != 0) {
          flushRun();
          // The flush reads start, so it may move only afterwards; the new run begins at this key.
          start = p;
        }
        ++bufferRun;
      } else {
        if (bufferRun != 0) {
          flushBuffer();
          start = p;
        }
        ++run;
      }
      continue;
    }
    // At most one of these sends anything. Both come before the command so that it acts on a
    // buffer holding all the earlier keys.
    flushBuffer();
    flushRun();
    if (c.command) {
      // The caller's array gives the option state for each key; without one, the key's present
      // state is used.
      const bool option = options != nullptr ? options[p] != 0 : OptionKeyDown();
      HandleCommandKey(k, option);
      total += 1;
    } else if (c.toBuffer) {
      total += AppendThroughPanel(self, &c.key, 1);
    } else {
      total += TypeOut(self, &c.key, 1);
    }
    start = p + 1;
  }
  flushBuffer();
  flushRun();
  return total;
}

uint32_t TypeOutCharacters(RAMReference self, uint32_t count, const uint16_t* codes) {
  if (!Check(count >= 1, __LINE__, "count >= 1") || !Check(codes != nullptr, __LINE__, "keyCodes != nil")) return 0;
  const RAMReference panel = CurrentPanel(self);
  // A nonzero answer is a character that takes the place of the last code. With a count of 3, the
  // first two codes are typed as given and the answer follows as the third.
  const uint16_t c =
      Exists(panel) ? uint16_t(Send(panel, operation_CheckUnfixedCharacters, Arguments(count)) & 0xFFFF) : 0;
  if (c == 0) return Inherited(self, operation_TypeOutCharacters, Arguments(count, codes)) & 0xFFFF;
  uint32_t n = 0;
  // Skipped for a single key, as the inherited call would otherwise get a count of 0.
  if (count > 1) n += Inherited(self, operation_TypeOutCharacters, Arguments(count - 1, codes)) & 0xFFFF;
  n += Inherited(self, operation_TypeOutCharacters, Arguments(1u, &c)) & 0xFFFF;
  return n & 0xFFFF;
}

// Each pass takes text out of the buffer; one that takes nothing is
// reported and ends the loop rather than spin.
void TypeOutBufferedCharacters() {
  uint32_t before = 0;
  while (HasCharacters()) {
    const RAMReference reading = RAMReference(Send(iInputBuffer, operation_InputText));
    before = Send(reading, operation_TextLength);
    if (Converting())
      Send(iInputBuffer, operation_AcceptConversion, Arguments(1u));
    else
      Send(iInputBuffer, operation_TypeOutTargetRange);
    // The text is fetched again because the call above may have changed it; a missing text counts
    // as length 0.
    const RAMReference after = RAMReference(Send(iInputBuffer, operation_InputText));
    const uint32_t left = Exists(after) ? Send(after, operation_TextLength) : 0;
    if (!Check(left < before || Converting(), __LINE__, "TextLength(InputText(iInputBuffer)) < before")) return;
  }
}

void Disappear(RAMReference self) {
  // This has to precede the conversion test below, since typing the text out may itself end the
  // conversion.
  if (HasCharacters()) TypeOutBufferedCharacters();
  // Once nothing converts, the converter is let go to sleep; a sleeping
  // one is left as it is.
  if (Exists(iInputBuffer) && !Converting()) Send(iInputBuffer, operation_FinishConversion);
  // There is no handwriting panel whose recognition would be finished.
  Inherited(self, operation_Disappear);
}

void SetInputCharacterSet(RAMReference self, uint32_t set) {
  uint32_t number = 1;
  switch (set) {
    case kNoPreferenceMode:
      // No preference leaves the current panel as it is.
      return;
    case kRomanAlphabetMode:
    case kInternetMode:
      number = 1;
      break;
    case kNumbersMode:
      number = 2;
      break;
    case kNativeAlphabetMode:
      // The keyboard itself is asked which panel is native, so the number is not fixed here.
      number = Send(self, operation_NativePanelNumber) & 0xFFFF;
      break;
    default:
      Check.Complain(__LINE__, "Invalid character set requested");
      number = 1;
      break;
  }
  Send(self, operation_SetPanelNumber, Arguments(number));
}

void Draw(RAMReference self, A a) {
  // The buffer is opened or closed before the inherited drawing, so each draw brings it into line
  // with the current panel and flags.
  if (Exists(iInputBuffer))
    Send(iInputBuffer, TypingToInputBuffer(self) ? operation_OpenInputBuffer : operation_CloseInputBuffer);
  InheritedObjectMethod(JapaneseKeyboard_, self.Value(), operation_Draw, a);
}

const Routine kRoutines[] = {
    {"JapaneseKeyboard_InputCharacters",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The words are count, codes and options, in that order; options may be null, codes may
       // not.
       return InputCharacters(Ref(s), W(a.words[0]), P<const uint16_t>(a.words[1]), P<const uint8_t>(a.words[2]));
     }},
    {"JapaneseKeyboard_TypeOutBufferedCharacters",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TypeOutBufferedCharacters(), 0; }},
    {"JapaneseKeyboard_TypeOutCharacters",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TypeOutCharacters(Ref(s), W(a.words[0]), P<const uint16_t>(a.words[1]));
     }},
    {"JapaneseKeyboard_SetInputCharacterSet",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetInputCharacterSet(Ref(s), W(a.words[0]) & 0xFFFF), 0; }},
    {"JapaneseKeyboard_Draw", [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Draw(Ref(s), a), 0; }},
    {"JapaneseKeyboard_Disappear", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Disappear(Ref(s)), 0; }},
    {"JapaneseKeyboard_TypingToInputBuffer",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TypingToInputBuffer(Ref(s)) ? 1 : 0; }},
    {"JapaneseKeyboard_ComposeKeys",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The receiver is not used: the pair is looked up in the shared composition table.
       return ComposeKeysIn(iJapaneseCompositionTable, uint16_t(a.words[0]), uint16_t(a.words[1]));
     }},
};

const ImageIndexical kIndexicals[] = {
    {"iJapaneseKeyboard", &iJapaneseKeyboard},
    {"iJapaneseCompositionTable", &iJapaneseCompositionTable},
};

}  // namespace

void InstallJapaneseKeyboardRoutines() {
  RegisterRoutines(kRoutines, &JapaneseKeyboardCode);
  RegisterImageIndexicals(kIndexicals);
}
