// The code words of the Japanese input's native routines (45000 to 45099,
// and the later blocks named below),
// one range per class, and what the modules share when they send to an object:
// the boolean of an answer, identity, class tests and the failed checks of
// one source file.
#pragma once

#include <cstdint>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

namespace japanese_input {

constexpr CodeWord SegmentArrayHolderCode(uint32_t slot) { return SystemCode(45000 + slot); }
constexpr CodeWord PMEControllerCode(uint32_t slot) { return SystemCode(45024 + slot); }
constexpr CodeWord HWRControllerCode(uint32_t slot) { return SystemCode(45032 + slot); }
constexpr CodeWord KKCControllerCode(uint32_t slot) { return SystemCode(45037 + slot); }
constexpr CodeWord TextWithHWRCandidatesCode(uint32_t slot) { return SystemCode(45042 + slot); }
// The input buffer's are 46550 on.
constexpr CodeWord InputBufferCode(uint32_t slot) { return SystemCode(46550 + slot); }
// The candidates list view's are 47150 on.
constexpr CodeWord CandidatesListViewCode(uint32_t slot) { return SystemCode(47150 + slot); }
// The kana-kanji engine's are 47160 on.
constexpr CodeWord Wk7KKCEngineCode(uint32_t slot) { return SystemCode(47160 + slot); }
// The keyboard's, its panels' and the name window's are 47800 on.
constexpr CodeWord JapaneseInputPanelCode(uint32_t slot) { return SystemCode(47800 + slot); }  // to 47809
constexpr CodeWord RomajiPanelCode(uint32_t slot) { return SystemCode(47810 + slot); }         // to 47819
constexpr CodeWord KanaPanelCode(uint32_t slot) { return SystemCode(47820 + slot); }           // to 47829
constexpr CodeWord JapaneseSymbolPanelCode(uint32_t slot) { return SystemCode(47830 + slot); } // to 47839
constexpr CodeWord JapaneseKeyboardCode(uint32_t slot) { return SystemCode(47840 + slot); }    // to 47859
constexpr CodeWord JapaneseNameWindowCode(uint32_t slot) { return SystemCode(47860 + slot); }  // to 47869
constexpr CodeWord JapaneseAlphabetPanelCode(uint32_t slot) { return SystemCode(47870 + slot); }  // to 47879
// 45060 to 45069 are the simulated recognizer's (Testing/HWREngine); 45090 on
// the tests'.

// Routines are entered as the conversion engines' are, by name.
using text_input_code_words::RegisterRoutines;
using text_input_code_words::Routine;

// A boolean answer is its low byte.
inline bool Truth(ArgumentWord answer) { return (answer & 0xFF) != 0; }
using send_forms::Exists;
inline bool IsA(RAMReference object, ClassNumber kind) { return Exists(object) && Object_Implements(object, kind); }
// The same object, however each is referred to; two nils are the same.
inline bool Same(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Object_DirectID(a) == Object_DirectID(b);
}

// The failed checks of one source file, reported with the check's text;
// the caller goes on (or stops) as its own rules say.
class Checks {
 public:
  explicit constexpr Checks(const char* source) : source_(source) {}
  bool operator()(bool holds, uint32_t line, const char* text) const {
    if constexpr (kSimulatorBuild) {
      if (!holds) ReportFailedCheck(source_, line, text);
    }
    return holds;
  }
  void Complain(uint32_t line, const char* message) const {
    if constexpr (kSimulatorBuild) ReportComplaint(source_, line, "%s", message);
  }

 private:
  const char* source_;
};

}  // namespace japanese_input
