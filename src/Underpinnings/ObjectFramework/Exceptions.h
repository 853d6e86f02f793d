// Exceptions: operations fail by raising an exception object; callers that
// can cope open a try frame (TryStack.h) and are resumed there, with the
// exception in hand, when something below them fails.
//
//     if (RAMReference e = Try([&] { ProtectedWork(); })) Handle(e);
//
// Try opens a frame that catches every failure and runs the body. When the
// body returns, the frame is closed (Commit): the body may Commit itself to
// leave the protected part early, and Try commits a frame the body left
// open. Try then answers nil. When a failure resumes the frame, the frame and
// every frame above it are gone, the high-level actor state and the run-soon
// flag are as they were when it was opened, every C++ frame in between has
// run its destructors, and Try answers the exception.
//
// Raising walks the frames from the innermost outward and chooses the first
// that catches before anything unwinds: a Try frame or a class frame catches
// failures, a CatchException frame its own exception, failures and warnings
// alike. A warning no frame catches returns to its caller; a failure no
// frame catches ends the actor (UncaughtFailure below).
//
// These are the intrinsics of class Exceptions (167).
#pragma once

#include <cstdint>
#include <utility>

#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "OutOfMemoryException.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kExceptionsClass{167};
inline constexpr ClassNumber kOutOfMemoryExceptionClass = OutOfMemoryException_;
inline constexpr IntrinsicNumber kTryIntrinsic{0x32};
inline constexpr IntrinsicNumber kCatchExceptionIntrinsic{0xb};
inline constexpr IntrinsicNumber kCatchByClassIntrinsic{0xe};
inline constexpr IntrinsicNumber kCommitIntrinsic{0x33};
inline constexpr IntrinsicNumber kFailIntrinsic{0x34};
inline constexpr IntrinsicNumber kWarnIntrinsic{0x64};
inline constexpr IntrinsicNumber kRecoverFromIntrinsic{0x19};
inline constexpr IntrinsicNumber kRecoverAfterIntrinsic{0x11c};
inline constexpr IntrinsicNumber kSetCanFailWithoutRevertIntrinsic{0x131};
// The out-of-memory exception's container (automatic getter and setter).
// What recovery reaches above the object runtime, by number: the post
// office's emergency abort and the announcement's Announce.
inline constexpr IntrinsicNumber kEmergencyAbortAllIntrinsic{0x23a};
inline constexpr OperationNumber kAnnounceOperation{0x3ed};

inline constexpr OperationNumber kFailingContainerOperation = operation_FailingContainer;
inline constexpr OperationNumber kSetFailingContainerOperation = operation_SetFailingContainer;

// Exception objects of the system image, bound at bring-up (nil until then).
// iCannotAllocateMemory is a transient out-of-memory exception allocated in
// advance, so that raising it needs no memory.
extern RAMReference iExceptionStackOverflow;
extern RAMReference iSystemUnknownException;
extern RAMReference iSilentException;
extern RAMReference iSilentExceptionWithMessage;
extern RAMReference iCannotAllocateMemory;
extern RAMReference iClassNotInstalled;
extern RAMReference iCannotFindMixin;
extern RAMReference iCannotFindObject;
extern RAMReference iTryingToModifyUnmodifiableObject;
extern RAMReference iCannotIntegrateVolume;
// Something refuses to become active: a typing target, or a package's code.
extern RAMReference iCannotActivate;
// An object whose words cannot be described by its formats.
extern RAMReference iBadObjectFormat;
// No class number is left to give a copied scripted object its own class.
extern RAMReference iRanOutOfClassNumbers;
// Warnings of write protection: no room for a region (in the table or in
// the break triples), a region the hardware cannot take, an address in no
// region.
extern RAMReference iCannotAllocateRegion;
extern RAMReference iCannotUseParameters;
extern RAMReference iCannotFindRegion;

// The last exception handed to recovery.
extern RAMReference mostRecentUncaughtException;
// While set, a failure does not revert the changes made inside its frame.
extern uint8_t canFailWithoutRevert;
// While not 0, the simulator build does not check for a frame left open
// without its Commit; code that opens frames out of order on purpose raises
// it for the time. Every boot starts with it clear.
extern uint8_t tryCheckSuppression;

namespace ExceptionsDetail {

// A frame opened by TryCommon: where it lies and which handler it resumes.
struct OpenedFrame {
  Address frame;
  uint32_t token;
};

// What travels from the raise to the frame it resumes. The frame's own
// record may be reused by code that runs while unwinding, so what the
// resumption puts back is taken with it.
struct Resumption {
  uint32_t token;
  RAMReference exception;
  uint32_t flags;
  HighLevelActorWords actorState;
};

OpenedFrame TryCommon(uint32_t match, uint32_t flags, const void* openerStack);
RAMReference ResumeFrame(const Resumption& resumption);
void CloseFrameAfterBody(const OpenedFrame& opened);
void AbandonFrame(const OpenedFrame& opened);

template <class Body>
RAMReference OpenAndRun(uint32_t match, uint32_t flags, Body&& body) {
  OpenedFrame opened = TryCommon(match, flags, __builtin_frame_address(0));
  try {
    std::forward<Body>(body)();
  } catch (const Resumption& resumption) {
    if (resumption.token != opened.token) throw;
    return ResumeFrame(resumption);
  } catch (...) {
    // A reset, a power loss or the end of the actor passes through: the
    // frame goes with the C++ frames that opened it.
    AbandonFrame(opened);
    throw;
  }
  CloseFrameAfterBody(opened);
  return nilObject;
}

}  // namespace ExceptionsDetail

// Opens a frame catching every failure around the body (see above).
template <class Body>
RAMReference Try(Body&& body) {
  return ExceptionsDetail::OpenAndRun(0, 0, std::forward<Body>(body));
}
// As Try, for that exception object only, failures and warnings.
template <class Body>
RAMReference CatchException(RAMReference exception, Body&& body) {
  return ExceptionsDetail::OpenAndRun(exception.Value(), 0, std::forward<Body>(body));
}
// As Try, for failures whose exception implements the class; class 0
// catches every failure. Warnings pass it by.
template <class Body>
RAMReference CatchByClass(ClassNumber classNumber, Body&& body) {
  return ExceptionsDetail::OpenAndRun(classNumber.Value(), 1, std::forward<Body>(body));
}

// Closes the innermost frame. With none open the simulator build reports
// "Try stack underflow - over Commit()-ed" and nothing changes.
void Commit();

// Raises the exception as a failure; never returns. Nil raises
// iSystemUnknownException.
[[noreturn]] void Fail(RAMReference exception);
// Raises the exception as a warning: only a CatchException frame for it
// catches it; otherwise Warn returns.
void Warn(RAMReference exception);

// Raising: resumes the frame that catches, or returns when none does.
void FailCommon(RAMReference exception, bool isWarning);

// Recovery of the user actor after an uncaught failure: an out-of-memory
// exception is reported and answers 0; any other restarts the system with
// the exception and its reason recorded, and does not return.
uint32_t RecoverFrom(RAMReference exception);
// Recovery for an exception with a reason; answers 0 (a failure during the
// recovery restarts the system).
uint32_t RecoverAfter(RAMReference exception, uint32_t reason);
void RecoverCommon(RAMReference exception, uint32_t reason);

// Sets canFailWithoutRevert and answers its previous value; in an actor that
// does not work for the user nothing changes.
uint32_t SetCanFailWithoutRevert(uint32_t flag);

// Whether the exception is an out-of-memory exception (class 609).
bool IsOutOfMemoryException(RAMReference exception);
