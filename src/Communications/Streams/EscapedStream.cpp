/*
 * Translates between plain bytes and a byte-stuffed line: Write scans the caller's bytes and sends
 * plain runs and two-byte escapes to the target, and Read pulls bytes from the target and turns
 * each escape back into one byte. No escape state is kept between calls, so a Read has to consume
 * whole pairs. Requests about the line's settings pass through one set of forwarding routines,
 * which other filter classes reuse by registering names of their own for them.
 */
#include "Communications/Streams/EscapedStream.h"

#include <string>

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/StreamForwarding.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

// One byte from the target; anything short of it is a failed read.
uint8_t TargetByte(RAMReference target) {
  uint8_t byte = 0;
  // The target is checked for each byte, not once per read, so a Read of zero bytes succeeds even
  // with no target.
  if (target.IsNil()) Fail(iStreamError);
  const auto n = uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(&byte), 1u)));
  if (n != 1) Fail(iStreamError);
  return byte;
}

// The second byte of each escape pair, by the byte it stands for.
uint8_t EscapeCode(uint8_t byte) {
  switch (byte) {
    case kEscapeXON: return 0x01;
    case kEscapeXOFF: return 0x02;
    case kEscapeDLE: return kEscapeDLE;
    // No escape code is 0, so 0 can tell Write that the byte goes out unchanged.
    default: return 0;
  }
}

}  // namespace

uint32_t EscapedStream_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  const RAMReference target = StreamForward_Target(self);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t byte = TargetByte(target);
    if (byte == kEscapeDLE) {
      // The second byte is fetched even when this is the last byte asked for, since count is of
      // decoded bytes: a Read of 2 over 0x10 0x01 0x41 takes three bytes from the target and
      // delivers 0x11 0x41. An escaped DLE needs no case, as it already stands for itself.
      byte = TargetByte(target);
      if (byte == 0x01)
        byte = kEscapeXON;
      else if (byte == 0x02)
        byte = kEscapeXOFF;
    }
    bytes[i] = byte;
  }
  return count;
}

void EscapedStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  // First byte not yet sent. For 0x41 0x11 0x42, the escape at i = 1 sends the run 0x41, then 0x10
  // 0x01, and sets runStart to 2; the write after the loop sends 0x42.
  uint32_t runStart = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t code = EscapeCode(bytes[i]);
    if (code == 0) continue;
    if (i > runStart) StreamForward_Write(self, bytes + runStart, i - runStart);
    const uint8_t pair[2] = {kEscapeDLE, code};
    StreamForward_Write(self, pair, 2);
    runStart = i + 1;
  }
  if (count > runStart) StreamForward_Write(self, bytes + runStart, count - runStart);
}

namespace {

using namespace native_routine_table;
using stream_code_words::kEscapedStreamFirst;

// The line's settings, forwarded as they came.
template <uint32_t kOperation>
ArgumentWord ToTarget(ArgumentWord s, A a, uint32_t) {
  const RAMReference target = StreamForward_Target(Ref(s));
  return target.IsNil() ? 0 : ObjectMethod(target.Value(), OperationNumber(kOperation), a);
}

struct Forwarded {
  const char* operation;
  CodeWord code;
};
// Each code here must match the ToTarget entry of the same operation in kRoutines, or a settings
// method would put a different question to the target.
constexpr Forwarded kForwarded[] = {
    {"DiscardPendingData", kEscapedStreamFirst + 2}, {"SerialDataFormat", kEscapedStreamFirst + 3},
    {"SetSerialDataFormat", kEscapedStreamFirst + 4}, {"FlowControl", kEscapedStreamFirst + 5},
    {"SetFlowControl", kEscapedStreamFirst + 6}, {"InUse", kEscapedStreamFirst + 7},
    {"SetInUse", kEscapedStreamFirst + 8}, {"LowPower", kEscapedStreamFirst + 9},
    {"SetLowPower", kEscapedStreamFirst + 10}, {"MainBatteryIsLow", kEscapedStreamFirst + 11},
};

const Routine kRoutines[] = {
    {kEscapedStreamFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EscapedStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {kEscapedStreamFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EscapedStream_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1])), 0;
     }},
    {kEscapedStreamFirst + 2, &ToTarget<operation_DiscardPendingData.Value()>},
    {kEscapedStreamFirst + 3, &ToTarget<operation_SerialDataFormat.Value()>},
    {kEscapedStreamFirst + 4, &ToTarget<operation_SetSerialDataFormat.Value()>},
    {kEscapedStreamFirst + 5, &ToTarget<operation_FlowControl.Value()>},
    {kEscapedStreamFirst + 6, &ToTarget<operation_SetFlowControl.Value()>},
    {kEscapedStreamFirst + 7, &ToTarget<operation_InUse.Value()>},
    {kEscapedStreamFirst + 8, &ToTarget<operation_SetInUse.Value()>},
    {kEscapedStreamFirst + 9, &ToTarget<operation_LowPower.Value()>},
    {kEscapedStreamFirst + 10, &ToTarget<operation_SetLowPower.Value()>},
    {kEscapedStreamFirst + 11, &ToTarget<operation_MainBatteryIsLow.Value()>},
};
const RoutineName kRoutineNames[] = {
    {"EscapedStream_Read", kEscapedStreamFirst + 0},
    {"EscapedStream_Write", kEscapedStreamFirst + 1},
};
// The settings operations are not listed here; their routines are tied to the class by the names
// registered at installation.
constexpr SystemMethod kOperations[] = {
    {kStreamReadOperation.Value(), kNativeMethodKind, kEscapedStreamFirst + 0},
    {kStreamWriteOperation.Value(), kNativeMethodKind, kEscapedStreamFirst + 1},
};

}  // namespace

std::span<const SystemMethod> EscapedStreamOperations() { return kOperations; }

void RegisterLineSettingsForwarding(const char* className) {
  for (const Forwarded& f : kForwarded)
    NativeCodeTable::RegisterRoutineName((std::string(className) + "_" + f.operation).c_str(), f.code);
}

void InstallEscapedStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterLineSettingsForwarding("EscapedStream");
}
