// The routines of the touch classes and the journal's recorded inputs,
// under their code words.
#include "Input/Fingerprint.h"
#include "Input/InputJournal.h"
#include "Input/RecordedInput.h"
#include "Input/TouchInput.h"
#include "Input/TouchServer.h"
#include "Input/TouchscreenInput.h"
#include "Input/TouchscreenSampling.h"
#include "Input/TouchscreenServer.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Input/InputCodeWords.h"

namespace {

using namespace native_routine_table;
using SystemRoutineCode::TouchCode;

// Argument words carry host pointers, so a word must be wide enough for a host address. The cast
// checks nothing: the record type is a promise between the caller and the table entry. A zero word
// becomes a null pointer, which TouchInput's point getters take as a result that is not wanted.
template <class Record>
Record* PointerOf(ArgumentWord word) {
  return reinterpret_cast<Record*>(word);
}

using Procedure = void (*)();
// Makes a table entry from a function with no arguments or result. The function is a template
// argument, so each one gets an instance of its own with the table's signature and no stored
// state. The object word and the arguments are ignored, and the result is 0.
template <Procedure procedure>
ArgumentWord Run(ArgumentWord, const ArgumentWords&, uint32_t) {
  procedure();
  return 0;
}

// One getter serves four table entries, the bound being fixed at compile time. The value comes
// back in the result word, unlike a point, which is written through a pointer.
template <CalibrationBound bound>
ArgumentWord GetBound(ArgumentWord s, A, uint32_t) {
  return TouchServer_Bound(Ref(s), bound);
}
// Each call sets a single bound, so moving a pair from 100 and 200 to 300 and 400, minimum first,
// passes through 300 and 200. While such a pair is the calibration in use, UsablePair in
// TouchCalibration.cpp substitutes the chip revision's defaults.
template <CalibrationBound bound>
ArgumentWord SetBound(ArgumentWord s, A a, uint32_t) {
  TouchServer_SetBound(Ref(s), bound, W(a.words[0]));
  return 0;
}

void ReinitializeTouchInputClass() {
  // With no current input, OptionKey answers from the hardware button until the next dispatch.
  iCurrentTouchInput = nilObject;
  InitCrosshair();
}

// The entries share one signature: the object's word, the argument words, and a number that they
// leave unused. The lambdas capture nothing, so they convert to plain function pointers. An
// operation's own arguments start at words[0], because the object travels separately. Flags and
// numbers return in the result word, and entries with nothing to return there give 0.
// kRoutineNames refers to these same code words, so a code changed here must be changed there too.
const Routine kRoutines[] = {
    // TouchInput
    {TouchCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchInput_LatestOptionKey(Ref(s)); }},
    {TouchCode(1), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchInput_StartOptionKey(Ref(s)); }},
    {TouchCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The point goes out through the caller's pointer, and the result word carries nothing.
       TouchInput_LatestPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    {TouchCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TouchInput_StartPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    {TouchCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Control comes back only after the tracking has ended and the dispatch scope has been
       // undone. A failure in the tool is not caught here and goes on to the caller.
       TouchInput_DispatchInput(Ref(s));
       return 0;
     }},
    {TouchCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The wait flag takes the first word, so the result pointers start at words[1]. Only the
       // flag's low byte counts: 0x100 reads as false and 0x101 as true.
       TouchInput_LatestPointDetailed(Ref(s), (a.words[0] & 0xFF) != 0, PointerOf<Dot>(a.words[1]),
                                      PointerOf<uint8_t>(a.words[2]), PointerOf<uint32_t>(a.words[3]),
                                      PointerOf<uint8_t>(a.words[4]));
       return 0;
     }},
    {TouchCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // There is no wait flag here, so the pointers start at words[0], one place earlier than for
       // LatestPointDetailed. Each may be zero on its own to leave that result out.
       TouchInput_StartPointDetailed(Ref(s), PointerOf<Dot>(a.words[0]), PointerOf<uint8_t>(a.words[1]),
                                     PointerOf<uint32_t>(a.words[2]));
       return 0;
     }},
    {TouchCode(7), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchInput_AnyOptionKey(Ref(s)); }},
    {TouchCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // TouchInput_Init copies the record before using it and accepts null for the defaults, so
       // the caller's record needs to last only for this call.
       TouchInput_Init(Ref(s), PointerOf<const TouchInputParameters>(a.words[0]));
       return 0;
     }},
    {TouchCode(9), &Run<&TouchInput_UpdateTouchIndicator>},
    {TouchCode(10), &Run<&TouchInput_HideTouchIndicatorIfPending>},
    {TouchCode(11), &Run<&TouchInput_DisableTouchIndicator>},
    {TouchCode(12), &Run<&TouchInput_EnableTouchIndicator>},
    {TouchCode(13), &Run<&ReinitializeTouchInputClass>},
    {TouchCode(14), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return HardwareOptionKey(); }},
    {TouchCode(15), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return OptionKey(); }},
    {TouchCode(16), &Run<&TouchInput_DriveBusyCursorNow>},
    {TouchCode(17), &Run<&TouchInput_DriveBusyCursor>},
    {TouchCode(18), &Run<&TouchInput_HideFingerprint>},
    {TouchCode(19), &Run<&TouchInput_HideFingerprintNow>},
    {TouchCode(20), &Run<&TouchInput_ShowFingerprint>},
    {TouchCode(21), &Run<&TouchInput_ShowCenteredBusyCursor>},
    // TouchscreenInput
    {TouchCode(22), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchscreenInput_Done(Ref(s)); }},
    {TouchCode(23),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchscreenInput_LatestOptionKey(Ref(s)); }},
    {TouchCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // TouchscreenInput has code words of its own for operations that TouchInput also
       // implements. Both versions stay registered side by side, and the class prefix in
       // kRoutineNames keeps them apart.
       TouchscreenInput_LatestPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    {TouchCode(25), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchscreenInput_InputTime(Ref(s)); }},
    {TouchCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TouchscreenInput_SetDone(Ref(s), W(a.words[0]));
       return 0;
     }},
    {TouchCode(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument layout matches that of TouchInput's entry, so a caller can dispatch
       // LatestPointDetailed without knowing which of the two classes will answer. A change to the
       // order in one needs the same change in the other.
       TouchscreenInput_LatestPointDetailed(Ref(s), (a.words[0] & 0xFF) != 0, PointerOf<Dot>(a.words[1]),
                                            PointerOf<uint8_t>(a.words[2]), PointerOf<uint32_t>(a.words[3]),
                                            PointerOf<uint8_t>(a.words[4]));
       return 0;
     }},
    {TouchCode(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This Init reads a different record type from TouchInput's. The caller must pass the one
       // that fits the class being initialized, since the cast cannot tell them apart.
       TouchscreenInput_Init(Ref(s), PointerOf<const TouchscreenInputParameters>(a.words[0]));
       return 0;
     }},
    {TouchCode(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Registered apart from TouchInput_RawStartPoint, the table's last entry, which derives its
       // answer from the stored screen point and the current calibration.
       TouchscreenInput_RawStartPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    {TouchCode(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TouchscreenInput_RawLatestPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    {TouchCode(31),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchscreenInput_RawLatestPressure(Ref(s)); }},
    // TouchServer
    {TouchCode(32),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TouchServer_Init(Ref(s), W(a.words[0]));
       return 0;
     }},
    {TouchCode(33),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Narrowed to 16 bits, the width of thresholdPressure in TouchCalibration, so 0x10005
       // arrives as 5. The four bounds are 32-bit fields there and are not cut down this way.
       TouchServer_SetThresholdPressure(Ref(s), uint16_t(a.words[0]));
       return 0;
     }},
    {TouchCode(34), &GetBound<CalibrationBound::kHorizontalMin>},
    {TouchCode(35), &SetBound<CalibrationBound::kHorizontalMin>},
    {TouchCode(36), &GetBound<CalibrationBound::kVerticalMin>},
    {TouchCode(37), &SetBound<CalibrationBound::kVerticalMin>},
    {TouchCode(38), &GetBound<CalibrationBound::kHorizontalMax>},
    {TouchCode(39), &SetBound<CalibrationBound::kHorizontalMax>},
    {TouchCode(40), &GetBound<CalibrationBound::kVerticalMax>},
    {TouchCode(41), &SetBound<CalibrationBound::kVerticalMax>},
    {TouchCode(42),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The same narrowing as for the pressure threshold, as stillTouchingThreshold is 16 bits
       // wide too.
       TouchServer_SetStillTouchingThreshold(Ref(s), uint16_t(a.words[0]));
       return 0;
     }},
    {TouchCode(43),
     [](ArgumentWord screen, A a, uint32_t) -> ArgumentWord {
       // The first word is not an object here but a pointer to the screen point, and words[0]
       // points to where the raw point goes. Passing it through Ref, as the neighbouring entries
       // do, would take a host address for an object reference.
       TouchServer_MicronToRaw(PointerOf<const Dot>(screen), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    // TouchscreenServer
    {TouchCode(44), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TouchscreenServer_Busy(Ref(s)); }},
    {TouchCode(45),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TouchscreenServer_Poll(Ref(s));
       return 0;
     }},
    {TouchCode(46),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Three kinds of argument follow one another: an object reference, a flag judged by its low
       // byte, and a pointer to a 32-bit word. Each needs its own conversion, so their order must
       // match what callers pass.
       TouchscreenServer_NextTouchPoint(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0,
                                        PointerOf<uint32_t>(a.words[2]));
       return 0;
     }},
    {TouchCode(47),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The server and the input are both object references, so swapping them would still
       // compile.
       TouchscreenServer_ForgetInput(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {TouchCode(48), &Run<&TouchscreenServer_ReinitializeClass>},
    {TouchCode(49), &Run<&TouchscreenServer_ResetClass>},
    // RecordedInput
    {TouchCode(50), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RecordedInput_Done(Ref(s)); }},
    {TouchCode(51), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RecordedInput_LatestOptionKey(Ref(s)); }},
    {TouchCode(52),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Recorded inputs use the same pointer convention as live touches, so code that dispatches
       // LatestPoint needs no separate path for them.
       RecordedInput_LatestPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
    {TouchCode(53), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RecordedInput_InputTime(Ref(s)); }},
    {TouchCode(54), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RecordedInput_AnyOptionKey(Ref(s)); }},
    {TouchCode(55), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RecordedInput_StartTime(Ref(s)); }},
    {TouchCode(56),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RecordedInput_Finalize(Ref(s));
       return 0;
     }},
    {TouchCode(57),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // As with the other Init entries, the word must point to this class's own parameter record.
       RecordedInput_Init(Ref(s), PointerOf<const RecordedInputParameters>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kTouchInputRawStartPointCode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This entry has a named code word instead of a TouchCode number, and it stands last here
       // while its name is listed among TouchInput's. The two tables do not run in the same order,
       // so pair their entries by code word and not by position.
       TouchInput_RawStartPoint(Ref(s), PointerOf<Dot>(a.words[0]));
       return 0;
     }},
};


// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"TouchInput_LatestOptionKey", TouchCode(0)},
    {"TouchInput_StartOptionKey", TouchCode(1)},
    {"TouchInput_LatestPoint", TouchCode(2)},
    {"TouchInput_StartPoint", TouchCode(3)},
    {"TouchInput_DispatchInput", TouchCode(4)},
    {"TouchInput_LatestPointDetailed", TouchCode(5)},
    {"TouchInput_StartPointDetailed", TouchCode(6)},
    {"TouchInput_RawStartPoint", SystemRoutineCode::kTouchInputRawStartPointCode},
    {"TouchInput_AnyOptionKey", TouchCode(7)},
    {"TouchInput_Init", TouchCode(8)},
    {"TouchInput_UpdateTouchIndicator", TouchCode(9)},
    {"TouchInput_HideTouchIndicatorIfPending", TouchCode(10)},
    {"TouchInput_DisableTouchIndicator", TouchCode(11)},
    {"TouchInput_EnableTouchIndicator", TouchCode(12)},
    {"TouchInput_ReinitializeClass", TouchCode(13)},
    {"TouchInput_HardwareOptionKey", TouchCode(14)},
    {"TouchInput_DriveBusyCursorNow", TouchCode(16)},
    {"TouchInput_OptionKey", TouchCode(15)},
    {"TouchInput_DriveBusyCursor", TouchCode(17)},
    {"TouchInput_HideFingerprint", TouchCode(18)},
    {"TouchInput_HideFingerprintNow", TouchCode(19)},
    {"TouchInput_ShowFingerprint", TouchCode(20)},
    {"TouchInput_ShowCenteredBusyCursor", TouchCode(21)},
    {"TouchscreenInput_Done", TouchCode(22)},
    {"TouchscreenInput_LatestOptionKey", TouchCode(23)},
    {"TouchscreenInput_LatestPoint", TouchCode(24)},
    {"TouchscreenInput_InputTime", TouchCode(25)},
    {"TouchscreenInput_SetDone", TouchCode(26)},
    {"TouchscreenInput_LatestPointDetailed", TouchCode(27)},
    {"TouchscreenInput_Init", TouchCode(28)},
    {"TouchscreenInput_RawStartPoint", TouchCode(29)},
    {"TouchscreenInput_RawLatestPoint", TouchCode(30)},
    {"TouchscreenInput_RawLatestPressure", TouchCode(31)},
    {"RecordedInput_Done", TouchCode(50)},
    {"RecordedInput_LatestOptionKey", TouchCode(51)},
    {"RecordedInput_LatestPoint", TouchCode(52)},
    {"RecordedInput_InputTime", TouchCode(53)},
    {"RecordedInput_AnyOptionKey", TouchCode(54)},
    {"RecordedInput_StartTime", TouchCode(55)},
    {"RecordedInput_Finalize", TouchCode(56)},
    {"RecordedInput_Init", TouchCode(57)},
    {"TouchServer_Init", TouchCode(32)},
    {"TouchServer_SetThresholdPressure", TouchCode(33)},
    {"TouchServer_HorizontalMin", TouchCode(34)},
    {"TouchServer_SetHorizontalMin", TouchCode(35)},
    {"TouchServer_VerticalMin", TouchCode(36)},
    {"TouchServer_SetVerticalMin", TouchCode(37)},
    {"TouchServer_HorizontalMax", TouchCode(38)},
    {"TouchServer_SetHorizontalMax", TouchCode(39)},
    {"TouchServer_VerticalMax", TouchCode(40)},
    {"TouchServer_SetVerticalMax", TouchCode(41)},
    {"TouchServer_SetStillTouchingThreshold", TouchCode(42)},
    {"TouchServer_MicronToRaw", TouchCode(43)},
    {"TouchscreenServer_Busy", TouchCode(44)},
    {"TouchscreenServer_Poll", TouchCode(45)},
    {"TouchscreenServer_NextTouchPoint", TouchCode(46)},
    {"TouchscreenServer_ForgetInput", TouchCode(47)},
    {"TouchscreenServer_ReinitializeClass", TouchCode(48)},
    {"TouchscreenServer_ResetClass", TouchCode(49)},
};

}  // namespace

// Registers the routines and names of this table, then has the sampling and the journal install
// theirs, so that callers need only this one call for all of them.
void InstallTouchServerRoutines() {
  RegisterSystemRoutines(kRoutines);
  // A name carries only a code word, so it relies on kRoutines holding a routine under that code.
  // When adding a native method, extend both tables.
  RegisterRoutineNames(kRoutineNames);
  InstallTouchSamplingRoutines();
  InstallJournalRoutines();
}
