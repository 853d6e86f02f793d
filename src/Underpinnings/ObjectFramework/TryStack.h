// The try stack: per actor, room for 20 try frames of 88 bytes in simulated
// memory, innermost last. Three kernel globals describe the running actor's
// stack (KernelGlobals.h): currentExceptionStackPtr (its first frame),
// currentExceptionStackRight (the end of its room) and currentCheckpoint (the
// next free frame: the frames in use lie below it).
//
// A try frame:
//   +0  match       0: catches every failure (Try); an exception object:
//                   catches that object, failures and warnings (CatchException);
//                   with flag bit 0 a class number: catches failures whose
//                   exception implements the class, 0 every failure (CatchByClass)
//   +4  flags       bit 0 match is a class number; bit 1 kRunSoonDisabledTryFlag
//   +8  actorState  the high-level actor state when the frame was opened (28 bytes)
//   +36 registers   the opener's processor state, words s0-s8, sp, gp, pc, ra
//
// Underneath, a failure is a C++ exception thrown once the catching frame is
// chosen, so every C++ frame it leaves runs its destructors. The host keeps
// no processor state here: pc holds the frame's token (which C++ handler
// resumes it) and sp the low 32 bits of the opener's host stack position.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kTryStackFrames = 20;
inline constexpr uint32_t kClassMatchTryFlag = 1u << 0;
inline constexpr uint32_t kRunSoonDisabledTryFlag = 1u << 1;

class TryFrame : public RecordView {
 public:
  static constexpr RecordField<uint32_t> matchOffset{0};
  static constexpr RecordField<uint32_t> flagsOffset{4};
  static constexpr RecordField<uint32_t, 7> actorStateOffset{8};
  static constexpr RecordField<uint32_t, 9> registersOffset{36};  // s0-s8
  static constexpr RecordField<uint32_t> spOffset{registersOffset.End()};
  static constexpr RecordField<uint32_t> gpOffset{spOffset.End()};
  static constexpr RecordField<uint32_t> pcOffset{gpOffset.End()};
  static constexpr RecordField<uint32_t> raOffset{pcOffset.End()};
  static constexpr uint32_t size = raOffset.End();

  using RecordView::RecordView;

  uint32_t Match() const { return Word(matchOffset); }
  uint32_t Flags() const { return Word(flagsOffset); }
  Address ActorState() const { return address_ + actorStateOffset; }
  uint32_t SavedSP() const { return Word(spOffset); }
  uint32_t Token() const { return Word(pcOffset); }

  bool IsClassFrame() const { return (Flags() & kClassMatchTryFlag) != 0; }
  bool IsTryFrame() const { return !IsClassFrame() && Match() == 0; }

  // Fills the frame: match, flags, the processor state (zeros but sp and
  // pc), and the high-level actor state.
  void Fill(uint32_t match, uint32_t flags, uint32_t sp, uint32_t token) const;
};

static_assert(RecordFieldsFit(TryFrame::size, TryFrame::matchOffset, TryFrame::flagsOffset, TryFrame::actorStateOffset,
                              TryFrame::registersOffset, TryFrame::spOffset, TryFrame::gpOffset, TryFrame::pcOffset,
                              TryFrame::raOffset) &&
              TryFrame::actorStateOffset.End() == TryFrame::registersOffset && TryFrame::spOffset == 72);
static_assert(TryFrame::size == 88 && TryFrame::size * kTryStackFrames == 1760);

// Makes the stack the running one, empty: its first frame, its end, and the
// checkpoint at its start. The simulator build also clears it.
void InitExceptions(Address stack, uint32_t sizeInBytes);

// The innermost open frame, or a frame of nil address when none is open.
TryFrame InnermostTryFrame();
uint32_t OpenTryFrameCount();
