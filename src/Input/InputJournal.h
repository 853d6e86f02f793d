// Input journals: a recorded series of touches replayed through the input
// queue. A journal stamp (class JournalStamp, 49, a Stamp) holds the list of
// recorded inputs and the time the recording started; tapping it starts a
// playback actor (class PlaybackJournal, 246, an Actor) that queues a
// transient copy of each recorded input no earlier than its recorded offset
// from the start, waits until the user actor has dispatched and released it
// (the copy's Finalize releases the playback's semaphore), and goes on with
// the next. Played fast (the option key held during the tap), each input is
// queued as soon as the one before it is released, and the time the whole
// playback took is announced.
//
// PlaybackJournal's fields after Actor's:
//   +52 ownedRecordList    the list when the playback owns it (nil in edit
//                          mode); destroyed when Main ends
//   +56 recordList         the recorded inputs to play
//   +60 recordedStartTime  when the recording started
//   +64 flags              playbackPaused in the top bit (stored only)
// JournalStamp's fields (after Stamp's, none so far):
//   +0 recordList       an ObjectList of RecordedInput
//   +4 recordStartTime
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kPlaybackJournalClass{246};
inline constexpr ClassNumber kJournalStampClass{49};
inline constexpr OperationNumber kSetJournalStampInfoOperation{0x410};
// A stamp's Action, run when it is tapped.
inline constexpr OperationNumber kStampActionOperation{0x1009};

inline constexpr uint32_t kOwnedRecordListOffset = 52;
inline constexpr uint32_t kPlaybackRecordListOffset = 56;
inline constexpr uint32_t kPlaybackRecordedStartOffset = 60;
inline constexpr uint32_t kPlaybackFlagsOffset = 64;
inline constexpr uint32_t kPlaybackJournalFixedWords = 17;
inline constexpr uint32_t kJournalStampRecordListOffset = 0;
inline constexpr uint32_t kJournalStampStartOffset = 4;
inline constexpr uint32_t kJournalStampFixedWords = 2;
inline constexpr uint32_t kPlaybackStackSize = 8192;

// What the fast playback's announcement needs: the general announcement
// it copies, its text (SetInfo) and the flag set before it is shown.
inline constexpr OperationNumber kSetPlaybackAnnouncementFlagOperation{0x70b};
extern RAMReference iGeneralAnnouncement;

// NewPlaybackJournalParameters and JournalInfo (host pointers to them).
struct PlaybackJournalParameters {
  RAMReference recordedInputList;
  uint32_t recordedStartTime = 0;
};
struct JournalInfo {
  RAMReference recordListObject;
  uint32_t recordStartTime = 0;
};

void PlaybackJournal_Init(RAMReference self, const PlaybackJournalParameters* parameters);
void PlaybackJournal_Main(RAMReference self);
void JournalStamp_SetJournalStampInfo(RAMReference self, const JournalInfo* info);
void JournalStamp_Action(RAMReference self);

// The announcement's text: "Time: " with the milliseconds, " milliseconds".
RAMReference PlaybackTimeText(uint32_t milliseconds);

// Enters the journal's routines under their code words.
void InstallJournalRoutines();
