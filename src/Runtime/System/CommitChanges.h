// Committing all changes and scheduled shutdown: class operations of System
// (the receiver is a class number, in practice 82).
//
// Every commit runs on a forUser actor with actor switching disabled, and
// brackets the writing of the persistent clusters' changes with the
// shutdown state of every RAM volume (during the commit
// kAbnormalShutdownDuringCommit, afterwards kAbnormalShutdown), so that the
// next boot can tell a commit cut off from a crash outside one. Another
// actor hands its commit to the user actor: a request (a locked buffer) goes
// on the user-level run list, and the caller waits on the request's
// semaphore until the user actor has run it; a failure of the commit is
// raised in the caller.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassOperationNumber kCommitAllChangesClassOperation{0x2d};
inline constexpr ClassOperationNumber kCommitAllChangesNowClassOperation{0x2e};
inline constexpr ClassOperationNumber kCommitAllChangesOftenClassOperation{0x2f};
inline constexpr ClassOperationNumber kCommitAllChangesSoonClassOperation{0x40};
inline constexpr ClassOperationNumber kScheduledShutdownClassOperation{0x66};
inline constexpr ClassOperationNumber kScheduledPowerUpClassOperation{0x67};
inline constexpr OperationNumber kCollectImportsOperationNumber{0x126c};

// Milliseconds between the commits CommitAllChangesOften makes by itself.
inline constexpr uint32_t kCommitInterval = 60000;

// End of the last commit in milliseconds of Now; 0 until the first call of
// CommitAllChangesOften or the first commit.
extern uint32_t lastCommitTime;
// A commit was asked for; the next CommitAllChangesOften commits at once.
extern uint8_t gShouldCommitSoonFlag;

// The request another actor hands to the user actor, in a locked buffer.
class CommitRequest {
 public:
  static constexpr RecordField<uint32_t> classNumberOffset{0};
  static constexpr RecordField<uint32_t> semaphoreOffset{classNumberOffset.End()};
  static constexpr RecordField<uint32_t> failureOffset{semaphoreOffset.End()};
  static constexpr uint32_t size = failureOffset.End();
};
static_assert(RecordFieldsFit(CommitRequest::size, CommitRequest::classNumberOffset, CommitRequest::semaphoreOffset,
                              CommitRequest::failureOffset));
static_assert(CommitRequest::semaphoreOffset == 4 && CommitRequest::failureOffset == 8 && CommitRequest::size == 12);

void System_CommitAllChanges(ClassNumber receiver);
// On the current actor, which must be a forUser actor.
void System_CommitAllChangesNow(ClassNumber receiver);
void System_CommitAllChangesOften(ClassNumber receiver);
void System_CommitAllChangesSoon(ClassNumber receiver);
void System_ScheduledShutdown(ClassNumber receiver);
void System_ScheduledPowerUp(ClassNumber receiver);
// The user actor's side of a handed-over commit (run from the user-level
// run list with the request's address).
void System_CommitForUser(Address request);
// Commits, records the free kilobytes and restarts the device; does not
// return.
[[noreturn]] void System_CleanUpMemory(RAMReference self);

void InstallCommitChangesRoutines();
