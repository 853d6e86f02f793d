/*
 * Refills a reader's window with decoded quoted-printable text. A small state machine takes the
 * target's bytes one at a time, collects the results in a local array and hands them to
 * Reader_SetWindow in one go. The position passed in only labels the window; the target is read on
 * from wherever it stands. The tables at the end bind this routine to the DoSeekReader operation.
 */
#include "Communications/Streams/QuotedPrintableDecoder.h"

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/TransferEncodingTables.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kEnough = 237;

enum class State { kStart, kEscape, kSecondDigit, kSoftBreak, kAfterCR };

}  // namespace

uint32_t QuotedPrintableDecoder_DoSeekReader(RAMReference self, uint32_t position) {
  using transfer_encoding::HexValue;
  // At the end of data this is the only field written. In a refill at the window's end it leaves
  // low, current and high equal, so no earlier byte can be ungot.
  WriteWordField(self, reader_fields::kLowPosition, position);
  const RAMReference target = ReadReferenceField(self, reader_fields::kTarget);
  uint8_t out[kReaderBufferBytes];
  uint32_t count = 0;
  // Starting afresh loses nothing between full refills: the count grows only in steps that end in
  // kStart, so the loop cannot reach kEnough in the middle of an escape or soft break.
  State state = State::kStart;
  uint8_t firstDigit = 0;
  while (count < kEnough) {
    uint8_t c = 0;
    if (uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(&c), 1u))) == 0) {
      if ((state == State::kEscape || state == State::kSecondDigit) && kSimulatorBuild)
        DebugWarning("saw end-of-file in the middle of a quoted-printable multi-byte sequence");
      break;
    }
    switch (state) {
      // Only the LF that completes a soft break's CR LF is swallowed. Another character is handled
      // as ordinary input, so "=", CR, "A" gives "A".
      case State::kAfterCR:
        if (c == '\n') {
          state = State::kStart;
          break;
        }
        [[fallthrough]];
      case State::kStart:
        if (c == '=')
          state = State::kEscape;
        else {
          out[count++] = c;
          state = State::kStart;
        }
        break;
      case State::kEscape:
        if (HexValue(c) >= 0) {
          firstDigit = c;
          state = State::kSecondDigit;
        } else if (c == ' ' || c == '\t') {
          state = State::kSoftBreak;
        } else if (c == '\r') {
          state = State::kAfterCR;
        } else if (c == '\n') {
          state = State::kStart;
        } else {
          if constexpr (kSimulatorBuild) DebugWarning("ignoring illegal quoted-printable digraph '=%c'", c);
          out[count++] = '=';
          out[count++] = c;
          state = State::kStart;
        }
        break;
      case State::kSecondDigit:
        if (HexValue(c) >= 0) {
          // "=3D" gives 3 << 4 | 13 = 61, the "=" itself.
          out[count++] = uint8_t(HexValue(firstDigit) << 4 | HexValue(c));
        } else {
          if constexpr (kSimulatorBuild)
            DebugWarning("ignoring illegal quoted-printable trigraph '=%c%c'", firstDigit, c);
          // The third character is copied without being looked at as a new escape, so "=4=41"
          // comes out unchanged.
          out[count++] = '=';
          out[count++] = firstDigit;
          out[count++] = c;
        }
        state = State::kStart;
        break;
      // Anything else before the line end is dropped and the state stays, so "= ab", LF, "c" gives
      // "c".
      case State::kSoftBreak:
        if (c == '\r')
          state = State::kAfterCR;
        else if (c == '\n')
          state = State::kStart;
        else if constexpr (kSimulatorBuild)
          DebugWarning("quoted-printable soft line break contains bogus char 0x%02x", c);
        break;
    }
  }
  if (count == 0) return kReaderEndOfData;
  Reader_SetWindow(self, position, out, count);
  return kReaderFilled;
}

namespace {

using namespace native_routine_table;
using stream_code_words::kQuotedPrintableDecoderFirst;

const Routine kRoutines[] = {
    {kQuotedPrintableDecoderFirst,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return QuotedPrintableDecoder_DoSeekReader(Ref(s), W(a.words[0]));
     }},
};
const RoutineName kRoutineNames[] = {{"QuotedPrintableDecoder_DoSeekReader", kQuotedPrintableDecoderFirst}};
constexpr SystemMethod kOperations[] = {{kDoSeekReaderOperation.Value(), kNativeMethodKind, kQuotedPrintableDecoderFirst}};

}  // namespace

std::span<const SystemMethod> QuotedPrintableDecoderOperations() { return kOperations; }

void InstallQuotedPrintableDecoderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
