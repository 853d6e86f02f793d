// Test support: the text world with the conversion engines' classes and
// the Japanese input's holders and controllers entered from the linked
// system classes, and the tests' own classes over them: a plain holder, a
// holder that forwards to the creator in its field, a controller of
// recognizers that answers its list and running count from its fields, and
// engines whose rematch and accept follow a script. Segment arrays are made
// from a small description.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ViewSystem/TextEditing/TextEditingWorld.h"
#include "Locales/Japan/JapaneseInputRoutines.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Testing/HWREngine/HWREngine.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextInput/HandwritingRecognizer.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputConverter.h"
#include "ViewSystem/TextInput/TextInputRoutines.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "HandwritingRecognizer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextInputConverter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextWithHWRCandidates.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HWREngine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace japanese_input_world {

inline constexpr ClassNumber kPlainHolderClass{2397};       // provisional test class
inline constexpr ClassNumber kForwardingHolderClass{2398};  // provisional test class
inline constexpr ClassNumber kRecognizerPoolClass{2399};    // provisional test class
inline constexpr ClassNumber kScriptedRecognizerClass{2400};  // provisional test class
inline constexpr ClassNumber kScriptedConverterClass{2401};   // provisional test class
inline constexpr ClassNumber kRemovingHolderClass{2402};      // provisional test class
inline constexpr ClassNumber kConversionHolderClass{2403};    // provisional test class

// The hints the scripted converter was asked to match with.
inline std::vector<SegmentationHint>& MatchHints() {
  static std::vector<SegmentationHint> hints;
  return hints;
}

// What the removing holder was handed: accepted or released segments.
struct Handed {
  bool accepted;
  uint32_t segment;
  friend bool operator==(const Handed&, const Handed&) = default;
};
inline std::vector<Handed>& HandedSegments() {
  static std::vector<Handed> handed;
  return handed;
}

// What a scripted engine does and what it was asked: each rematch with
// delta 0 adds the next count of candidates to the segment (0 or the end
// of the list: it declines); every hint and accepted segment is noted.
struct Script {
  std::vector<uint32_t> adds = {};
  std::vector<uint32_t> rematchHints = {};
  std::vector<uint32_t> accepted = {};
  bool answerTrueWithoutAdding = false;
};
inline std::map<uint32_t, Script>& Scripts() {
  static std::map<uint32_t, Script> scripts;
  return scripts;
}

struct Segment {
  std::u16string candidates;  // one character a candidate
  uint16_t inputStart = 0, inputLength = 1;
};

}  // namespace japanese_input_world

class JapaneseInputWorld : public TextEditingWorld {
 protected:
  JapaneseInputWorld() {
    using namespace japanese_input_world;
    // Texts answer the text holder's protocol as in the system.
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {HasText_.Value(), 1}, .operations = textOperations});
    EnterTextInputRoutines();
    EnterJapaneseInputRoutines();
    world.classes.BindLateRoutines();
    world.SetFixedWords(SegmentArray_, 2);
    world.SetFixedWords(OutputPieceArray_, 0);
    world.SetFixedWords(PatternMatchingEngine_, 2);
    constexpr uint32_t kRecognizerWords = (_HandwritingRecognizer_fixedOffset_ + _HandwritingRecognizer_leafSize_) / 4;
    constexpr uint32_t kConverterWords = (_TextInputConverter_fixedOffset_ + _TextInputConverter_leafSize_) / 4;
    world.SetFixedWords(HandwritingRecognizer_, kRecognizerWords);
    world.SetFixedWords(TextInputConverter_, kConverterWords);
    world.SetFixedWords(TextWithHWRCandidates_, (_TextWithHWRCandidates_fixedOffset_ + _TextWithHWRCandidates_leafSize_) / 4);
    world.SetFixedWords(HWREngine_, (_HWREngine_fixedOffset_ + _HWREngine_leafSize_) / 4);
    InstallHWREngineRoutines();
    Scripts().clear();
    using native_routine_table::A;
    // Field 0 of the tests' holders: the creator or the recognizer list;
    // field 1 the running count.
    Register(0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, 0); });
    Register(1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, 1); });
    Register(2, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    Register(3, &ScriptedRematch);
    Register(4, &ScriptedAccept);
    Register(5, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Hand(s, a, true); });
    Register(6, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Hand(s, a, false); });
    HandedSegments().clear();
    MatchHints().clear();
    Register(7, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
      return 0;
    });
    Register(8, &ScriptedMatch);
    Define(kPlainHolderClass, {SegmentArrayHolder_.Value(), 1}, {}, 0);
    Define(kForwardingHolderClass, {SegmentArrayHolder_.Value(), 1},
           {{operation_HoldingCandidates, 2}, {operation_CandidatesCreator, 0}}, 1);
    Define(kRecognizerPoolClass, {HWRController_.Value(), PMEController_.Value(), SegmentArrayHolder_.Value(), 1},
           {{operation_RunningRecognizerNumber, 1}, {operation_RecognizerList, 0}}, 2);
    Define(kScriptedRecognizerClass, {HandwritingRecognizer_.Value(), PatternMatchingEngine_.Value(), 1},
           {{operation_PMERematch, 3}, {operation_PMEAccept, 4}}, kRecognizerWords);
    Define(kScriptedConverterClass, {TextInputConverter_.Value(), PatternMatchingEngine_.Value(), 1},
           {{operation_PMERematch, 3}, {operation_PMEAccept, 4}, {operation_PMEMatch, 8}}, kConverterWords);
    // A class mixing in the conversion controller, its converter in field 0.
    Define(kConversionHolderClass, {KKCController_.Value(), PMEController_.Value(), SegmentArrayHolder_.Value(), 1},
           {{operation_KKCEngine, 0}, {operation_SetKKCEngine, 7}}, 1);
    // A holder that, as the handwriting panel does, takes a segment out of
    // its array when it accepts or releases it (field 0 set), or keeps it.
    Define(kRemovingHolderClass, {SegmentArrayHolder_.Value(), 1},
           {{operation_AcceptCurrentChoiceAt, 5}, {operation_UnuseCandidatesAt, 6}}, 1);
  }
  ~JapaneseInputWorld() { japanese_input_world::Scripts().clear(); }

  static RAMReference Text(const std::u16string& characters) {
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  // The text's characters, "<nil>" for no text.
  static std::u16string Of(RAMReference text) {
    if (text.IsNil()) return u"<nil>";
    TextRange range{0, HasText_TextLength(text)};
    std::u16string characters(range.length, u'\0');
    CopyTextRangeToBuffer(text, &range, characters.data());
    return characters;
  }

  static CodeWord TestCode(uint32_t slot) { return SystemCode(45090 + slot); }
  static void Register(uint32_t slot, NativeRoutine routine) {
    NativeCodeTable::RegisterSystemRoutine(TestCode(slot), routine);
  }
  static ArgumentWord Field(ArgumentWord object, uint32_t word) {
    return ReadWordField(RAMReference(uint32_t(object)), 4 * word);
  }
  struct Own {
    OperationNumber operation;
    uint32_t slot;
  };
  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::vector<Own> own, uint32_t words) {
    std::vector<MethodEntry> operations;
    for (const Own& o : own) operations.push_back(SystemMethod{o.operation.Value(), kNativeMethodKind, TestCode(o.slot)}.Entry());
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(number, {.precedence = precedence, .operations = operations});
    world.SetFixedWords(number, words);
  }

  // A segment array of the segments, one output piece a candidate.
  static RAMReference NewSegments(const std::vector<japanese_input_world::Segment>& segments) {
    const RAMReference array = Object_NewTransient(SegmentArray_, 0);
    uint32_t k = 1;
    for (const japanese_input_world::Segment& s : segments) AddSegment(array, k++, s);
    return array;
  }
  static void AddSegment(RAMReference array, uint32_t k, const japanese_input_world::Segment& s) {
    const RAMReference pieces = Object_NewTransient(OutputPieceArray_, 0);
    for (uint16_t c = 0; c < s.candidates.size(); ++c) OutputPieceArray_AddBlockAt(pieces, c + 1u, {c, 0, 1, 0});
    SegmentInfo info{s.inputStart, s.inputLength, 0, kPMEChoiceNotMade, uint16_t(s.candidates.size()), 0};
    SegmentArray_AddCandidateAt(array, k, info, Text(s.candidates), pieces);
    if (!s.candidates.empty()) SegmentSetCurrentChoiceAt(array, k, 1);
  }

  // A scripted engine of the kind, its recognized or converted data the
  // array; the holder of the tests that runs `running` of the recognizers.
  static RAMReference NewEngine(ClassNumber kind, RAMReference segments, japanese_input_world::Script script = {}) {
    const RAMReference engine = Object_NewTransient(kind, 0);
    WriteWordField(engine, ResultField(engine), segments.Value());
    japanese_input_world::Scripts()[Object_DirectID(engine).Value()] = script;
    return engine;
  }
  static RAMReference NewPool(const std::vector<RAMReference>& recognizers, uint32_t running) {
    const RAMReference pool = Object_NewTransient(japanese_input_world::kRecognizerPoolClass, 0);
    RAMReference list = nilObject;
    if (!recognizers.empty()) {
      list = Object_NewTransient(ObjectList_, 0);
      for (RAMReference r : recognizers) ObjectMethod(list.Value(), kAddLastOperation, Arguments(r.Value()));
    }
    WriteWordField(pool, 0, list.Value());
    WriteWordField(pool, 4, running);
    return pool;
  }
  static RAMReference NewForwarding(RAMReference creator) {
    const RAMReference holder = Object_NewTransient(japanese_input_world::kForwardingHolderClass, 0);
    WriteWordField(holder, 0, creator.Value());
    return holder;
  }
  static japanese_input_world::Script& ScriptOf(RAMReference engine) {
    return japanese_input_world::Scripts()[Object_DirectID(engine).Value()];
  }

  // The engine's result array, whichever kind it is.
  static uint32_t ResultField(RAMReference engine) {
    return Object_Implements(engine, HandwritingRecognizer_)
               ? uint32_t(_HandwritingRecognizer_handwritingRecognizedData_fixedOffset_)
               : uint32_t(_TextInputConverter_textInputConvertedData_fixedOffset_);
  }
  static RAMReference ResultOf(RAMReference engine) {
    return RAMReference(uint32_t(ReadWordField(engine, ResultField(engine))));
  }

  static ArgumentWord ScriptedRematch(ArgumentWord s, const ArgumentWords& a, uint32_t) {
    const RAMReference engine = RAMReference(uint32_t(s));
    japanese_input_world::Script& script = ScriptOf(engine);
    const uint32_t hint = uint32_t(a.words[0]);
    script.rematchHints.push_back(hint);
    if ((hint >> 16) != 0) return 1;
    if (script.answerTrueWithoutAdding) return 1;
    if (script.adds.empty() || script.adds.front() == 0) return 0;
    const uint32_t adding = script.adds.front();
    script.adds.erase(script.adds.begin());
    // The segment made anew with the added candidates after the old ones.
    const RAMReference array = ResultOf(engine);
    const uint32_t k = (hint & 0xFFFF) + 1;
    const uint32_t choice = SegmentCurrentChoiceAt(array, k);
    std::u16string candidates = Of(SegmentArray_CandidatesTextAt(array, k));
    for (uint32_t i = 0; i < adding; ++i) candidates.push_back(char16_t(u'a' + candidates.size()));
    SegmentArray_DestroyCandidateAt(array, k);
    AddSegment(array, k, {candidates});
    SegmentSetCurrentChoiceAt(array, k, int32_t(choice));
    return 1;
  }
  static ArgumentWord Hand(ArgumentWord s, const ArgumentWords& a, bool accepted) {
    using namespace japanese_input_world;
    const RAMReference array = RAMReference(uint32_t(a.words[0]));
    const uint32_t segment = uint32_t(a.words[1]);
    HandedSegments().push_back({accepted, segment});
    if (Field(s, 0) != 0) SegmentArray_DestroyCandidateAt(array, segment);
    return 1;
  }
  static RAMReference NewRemovingHolder(bool removes) {
    const RAMReference holder = Object_NewTransient(japanese_input_world::kRemovingHolderClass, 0);
    WriteWordField(holder, 0, removes ? 1 : 0);
    return holder;
  }
  // The converter's match: the hint noted, then segments "ab", "cd", "ef"
  // of the reading with the candidates X, Y, Z.
  static ArgumentWord ScriptedMatch(ArgumentWord s, const ArgumentWords& a, uint32_t) {
    const ArgumentWord inherited =
        InheritedObjectMethod(japanese_input_world::kScriptedConverterClass, s, operation_PMEMatch, a);
    if (const auto* hint = HostPointer<const SegmentationHint*>(a.words[0]))
      japanese_input_world::MatchHints().push_back(*hint);
    const RAMReference converted = TextInputConverter_ConvertedData(RAMReference(uint32_t(s)));
    const char16_t* candidates[] = {u"X", u"Y", u"Z"};
    for (uint16_t k = 0; k < 3; ++k) AddSegment(converted, k + 1u, {candidates[k], uint16_t(2 * k), 2});
    return inherited;
  }
  static ArgumentWord ScriptedAccept(ArgumentWord s, const ArgumentWords& a, uint32_t) {
    ScriptOf(RAMReference(uint32_t(s))).accepted.push_back(uint32_t(a.words[0]) & 0xFFFF);
    return 1;
  }

  static uint32_t Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                       ArgumentWord c = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b, c)));
  }
  static bool SendTrue(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                       ArgumentWord c = 0) {
    return (Send(object, operation, a, b, c) & 0xFF) != 0;
  }
  static RAMReference SendRef(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                              ArgumentWord c = 0) {
    return RAMReference(Send(object, operation, a, b, c));
  }
  static bool Same(RAMReference a, RAMReference b) {
    if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
    return Object_DirectID(a) == Object_DirectID(b);
  }
};
