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

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PlaybackJournal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#define TAVEL_GENERATED_HEADER "JournalStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPlaybackJournalClass{246};
inline constexpr ClassNumber kJournalStampClass{49};
inline constexpr OperationNumber kSetJournalStampInfoOperation{0x410};
// A stamp's Action, run when it is tapped.
inline constexpr OperationNumber kStampActionOperation{0x1009};

// The playback's fields after Actor's, as its class definition lays them out.
class PlaybackJournalFields {
 public:
  static constexpr RecordField<uint32_t> ownedRecordListOffset{_PlaybackJournal_ownedRecordList_fixedOffset_};
  static constexpr RecordField<uint32_t> recordListOffset{_PlaybackJournal_recordList_fixedOffset_};
  static constexpr RecordField<uint32_t> recordedStartTimeOffset{_PlaybackJournal_recordedStartTime_fixedOffset_};
  static constexpr RecordField<uint32_t> playbackFlagsOffset{_PlaybackJournal_playbackFlags_fixedOffset_};
  static constexpr uint32_t size = _PlaybackJournal_fixedOffset_ + _PlaybackJournal_leafSize_;
};
static_assert(RecordFieldsFit(PlaybackJournalFields::size, PlaybackJournalFields::ownedRecordListOffset,
                              PlaybackJournalFields::recordListOffset, PlaybackJournalFields::recordedStartTimeOffset,
                              PlaybackJournalFields::playbackFlagsOffset));
static_assert(PlaybackJournalFields::ownedRecordListOffset == 52 && PlaybackJournalFields::recordListOffset == 56 &&
              PlaybackJournalFields::recordedStartTimeOffset == 60 &&
              PlaybackJournalFields::playbackFlagsOffset == 64 && PlaybackJournalFields::size == 68);
inline constexpr uint32_t kPlaybackJournalFixedWords = PlaybackJournalFields::size / 4;
// The stamp's fields, as its class definition lays them out.
class JournalStampFields {
 public:
  static constexpr RecordField<uint32_t> recordListOffset{_JournalStamp_recordList_fixedOffset_};
  static constexpr RecordField<uint32_t> recordStartTimeOffset{_JournalStamp_recordStartTime_fixedOffset_};
  static constexpr uint32_t size = _JournalStamp_fixedOffset_ + _JournalStamp_leafSize_;
};
static_assert(RecordFieldsFit(JournalStampFields::size, JournalStampFields::recordListOffset,
                              JournalStampFields::recordStartTimeOffset));
static_assert(JournalStampFields::recordListOffset == 0 && JournalStampFields::recordStartTimeOffset == 4 &&
              JournalStampFields::size == 8);
inline constexpr uint32_t kJournalStampFixedWords = JournalStampFields::size / 4;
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
