/*
 * Joins the ExceptionServer tables to the object system in both directions. Inward, the entries of
 * kRoutines unpack argument words and call the class operations, which check the class number, and
 * the index where there is one, before forwarding to ExceptionServer. Outward,
 * InstallExceptionServerRoutines gives ExceptionServer the callbacks through which it calls
 * handlers, lifts and restores constant protection, and drops the input semaphore. Handlers are
 * kept as code words, not host pointers, so a call goes through NativeCodeTable.
 */
#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Power/PowerGoodTransition.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Handler codes defined by ExceptionServer share kRoutines with the system routine codes, so both
// sides must mark a system code with the same bit; a mismatch stops the build.
static_assert(ExceptionServer::kSystemRoutineCodeBit == kSystemCodeBit);

// A handler's one argument is its entry's parameter, passed as the receiver
// word like every transition vector's parameter.
void CallEntry(uint32_t code, uint32_t parameter) { NativeCodeTable::Call(code, parameter, kNoArguments, 0); }

// The server's own routines, whether or not the world has bound a server
// object: the hardware initialisation protects the constants through the
// same region table either way, so the bracket must lift what it set.
bool UnprotectConstants() { return ProtectionServer_UnprotectConstants(iProtectionServer); }
void ProtectConstants() { ProtectionServer_ProtectConstants(iProtectionServer); }

// Only the global reference is cleared; nothing here destroys the semaphore object.
void DropInputSemaphore() { inputSemaphore = nilObject; }

}  // namespace

// A vector is two consecutive words in board memory, the code word at +0 and the global pointer at
// +4. The pointer travels as the routine's third parameter, where CallEntry passes 0.
void CallTransitionVectorAt(Address vector) {
  const CodeWord code = Board::Load32(vector);
  const uint32_t globalPointer = Board::Load32(vector + 4);
  NativeCodeTable::Routine(code)(0, kNoArguments, globalPointer);
}

namespace {

// Turns a plain handler into a routine with the table's signature. Because the handler is a
// template argument, each one gets its own function whose address can stand in kRoutines. The
// parameter arrives in the receiver word, and the answer is 0 since handlers return nothing.
template <void (*Handler)(uint32_t)>
ArgumentWord Entry(ArgumentWord parameter, A, uint32_t) {
  Handler(W(parameter));
  return 0;
}

bool IsServer(uint32_t classNumber) { return classNumber == kExceptionServerClass.Value(); }

// Indexes start at 0, so with a count of 8 the last one accepted would be 7. Fail raises an
// exception, so the caller never reaches the table with a bad index.
void CheckIndex(uint16_t index) {
  if (index >= ExceptionServer::kInterruptVectorCount) Fail(iCannotFindIndex);
}

// The word carries a host pointer to a vector, which is copied out; 0 stands for no vector and
// gives an empty one.
TransitionVector Vector(ArgumentWord word) {
  if (word == 0) return {};
  return *HostPointer<const TransitionVector*>(word);
}

// These constants are used in both tables below, so a routine and its name share one code.
constexpr CodeWord kRegisterHandlerCode = kExceptionServer_RegisterHandler;
constexpr CodeWord kUnregisterHandlerCode = kExceptionServer_UnregisterHandler;
constexpr CodeWord kRegisteredHandlerCode = kExceptionServer_RegisteredHandler;
constexpr CodeWord kRegisterSWIntHandlerCode = kExceptionServer_RegisterSWIntHandler;
constexpr CodeWord kUnregisterSWIntHandlerCode = kExceptionServer_UnregisterSWIntHandler;

// The first word of a routine depends on its kind: the class number for operations that test it,
// the mode word for EndModifyMemoryMappedHardware, the parameter for handlers. Operations without
// a result answer 0.
constexpr Routine kRoutines[] = {
    {kExceptionServer_InitExceptionServer,  // InitExceptionServer()
     [](ArgumentWord c, A, uint32_t) -> ArgumentWord {
       ExceptionServer_InitExceptionServer(W(c));
       return 0;
     }},
    {kExceptionServer_BeginModifyMemoryMappedHardware,  // () -> the mode word
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return BeginModifyMemoryMappedHardware(); }},
    {kExceptionServer_EndModifyMemoryMappedHardware,  // (mode word)
     [](ArgumentWord mode, A, uint32_t) -> ArgumentWord {
       EndModifyMemoryMappedHardware(W(mode));
       return 0;
     }},
    {kRegisterHandlerCode,  // RegisterHandler(index, transitionVector, parameter)
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ExceptionServer_RegisterHandler(W(c), uint16_t(a.words[0]), Vector(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kUnregisterHandlerCode,  // UnregisterHandler(index)
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ExceptionServer_UnregisterHandler(W(c), uint16_t(a.words[0]));
       return 0;
     }},
    {kRegisteredHandlerCode,  // RegisteredHandler(index, out transitionVector, out parameter)
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       // Both out pointers are dereferenced before the class number is tested, so they must point
       // to real storage even when the operation then does nothing.
       ExceptionServer_RegisteredHandler(W(c), uint16_t(a.words[0]), *HostPointer<TransitionVector*>(a.words[1]),
                                         *HostPointer<uint32_t*>(a.words[2]));
       return 0;
     }},
    {kRegisterSWIntHandlerCode,  // RegisterSWIntHandler(which, transitionVector, parameter)
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ExceptionServer_RegisterSWIntHandler(W(c), uint8_t(a.words[0]), Vector(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kUnregisterSWIntHandlerCode,  // UnregisterSWIntHandler(which)
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ExceptionServer_UnregisterSWIntHandler(W(c), uint8_t(a.words[0]));
       return 0;
     }},
    {ExceptionServer::kNullHandlerCode, &Entry<&ExceptionServer::NullHandler>},
    {ExceptionServer::kEarlyPwrOKTransitionCode, &Entry<&EarlyPwrOKTransition>},
    {ExceptionServer::kHandleTundrelInterruptsCode, &Entry<&ExceptionServer::HandleTundrelInterrupts>},
};

// Covers the class operations and the hardware bracket; the three handler entries of kRoutines
// have no name here.
const RoutineName kRoutineNames[] = {
    {"ExceptionServer_RegisterHandler", kRegisterHandlerCode},
    {"ExceptionServer_UnregisterHandler", kUnregisterHandlerCode},
    {"ExceptionServer_RegisteredHandler", kRegisteredHandlerCode},
    {"ExceptionServer_RegisterSWIntHandler", kRegisterSWIntHandlerCode},
    {"ExceptionServer_UnregisterSWIntHandler", kUnregisterSWIntHandlerCode},
    {"ExceptionServer_InitExceptionServer", kExceptionServer_InitExceptionServer},
    {"ExceptionServer_BeginModifyMemoryMappedHardware", kExceptionServer_BeginModifyMemoryMappedHardware},
    {"ExceptionServer_EndModifyMemoryMappedHardware", kExceptionServer_EndModifyMemoryMappedHardware},
};

}  // namespace

void ExceptionServer_InitExceptionServer(uint32_t classNumber) {
  if (IsServer(classNumber)) ExceptionServer::InitExceptionServer();
}

uint32_t BeginModifyMemoryMappedHardware() { return SetSupervisorMode(); }
// The mode must be the word BeginModifyMemoryMappedHardware answered. Nothing is stored between
// the two calls, so the caller has to carry it.
void EndModifyMemoryMappedHardware(uint32_t mode) { RestoreMode(mode); }

void ExceptionServer_RegisterHandler(uint32_t classNumber, uint16_t index, TransitionVector handler,
                                     uint32_t parameter) {
  if (!IsServer(classNumber)) return;
  // Comes after the class test, so a call meant for another class returns quietly even with an
  // index out of range.
  CheckIndex(index);
  ExceptionServer::RegisterHandler(index, handler.code, parameter);
}

void ExceptionServer_UnregisterHandler(uint32_t classNumber, uint16_t index) {
  if (!IsServer(classNumber)) return;
  CheckIndex(index);
  ExceptionServer::UnregisterHandler(index);
}

void ExceptionServer_RegisteredHandler(uint32_t classNumber, uint16_t index, TransitionVector& handler,
                                       uint32_t& parameter) {
  // For another class the out parameters are left untouched, so a caller that may pass one must
  // set them beforehand.
  if (!IsServer(classNumber)) return;
  CheckIndex(index);
  const ExceptionServer::VectorEntry entry = ExceptionServer::InterruptVector(index);
  // An entry holds only a code and a parameter, so a handler registered with global pointer 5
  // reads back with 0.
  handler = {entry.code, 0};
  parameter = entry.parameter;
}

void ExceptionServer_RegisterSWIntHandler(uint32_t classNumber, uint8_t which, TransitionVector handler,
                                          uint32_t parameter) {
  if (IsServer(classNumber)) ExceptionServer::RegisterSWIntHandler(which, handler.code, parameter);
}

void ExceptionServer_UnregisterSWIntHandler(uint32_t classNumber, uint8_t which) {
  if (IsServer(classNumber)) ExceptionServer::UnregisterSWIntHandler(which);
}

void InstallExceptionServerRoutines() {
  // Registered before the callbacks are handed over, because CallEntry can run a handler only if
  // its code is found in the native routine table.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  ExceptionServer::SetHandlerCaller(&CallEntry);
  // The order in the pair matters: the first routine lifts the protection, the second puts it
  // back.
  ExceptionServer::SetConstantsBracket({&UnprotectConstants, &ProtectConstants});
  ExceptionServer::SetInputSemaphoreDrop(&DropInputSemaphore);
  ExceptionServer::SetTransitionVectorCaller(&CallTransitionVectorAt);
}
