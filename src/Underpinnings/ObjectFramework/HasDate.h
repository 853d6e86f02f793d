// HasDate (class 540): the mixin of objects that know when they were made
// and last changed. Its four words, in order: dateCreated (signed),
// timeCreated, dateModified (signed), timeModified, all read and written
// through their automatic accessors (0x78d to 0x794). The values are the
// universal date and time, read through their intrinsics (0x78, 0x79), so
// that the clock lives above the object runtime.
//
// Timestamp sets both modified words and, on an object whose creation date
// is still 0, both creation words too. Init runs the inherited Init with no
// parameters and then Timestamp.
//
// A date and a time read one after the other can straddle midnight: the date
// is read before and after the time until both reads agree.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasDate.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasDateClass = HasDate_;

inline constexpr OperationNumber kDateCreatedOperation{0x78d};
inline constexpr OperationNumber kSetDateCreatedOperation{0x78e};
inline constexpr OperationNumber kTimeCreatedOperation{0x78f};
inline constexpr OperationNumber kSetTimeCreatedOperation{0x790};
inline constexpr OperationNumber kDateModifiedOperation{0x791};
inline constexpr OperationNumber kSetDateModifiedOperation{0x792};
inline constexpr OperationNumber kTimeModifiedOperation{0x793};
inline constexpr OperationNumber kSetTimeModifiedOperation{0x794};
inline constexpr OperationNumber kTimestampOperation{0x881};

inline constexpr IntrinsicNumber kUniversalDateClockIntrinsic{0x78};
inline constexpr IntrinsicNumber kUniversalTimeClockIntrinsic{0x79};

// The four words at an address (the fields of an object that has them
// first, such as a package's contents).
class HasDateFields : public RecordView {
 public:
  static constexpr RecordField<uint32_t> dateCreatedOffset{_HasDate_dateCreated_fixedOffset_};
  static constexpr RecordField<uint32_t> timeCreatedOffset{_HasDate_timeCreated_fixedOffset_};
  static constexpr RecordField<uint32_t> dateModifiedOffset{_HasDate_dateModified_fixedOffset_};
  static constexpr RecordField<uint32_t> timeModifiedOffset{_HasDate_timeModified_fixedOffset_};
  static constexpr uint32_t size = _HasDate_leafSize_;

  using RecordView::RecordView;

  int32_t DateCreated() const { return int32_t(Word(dateCreatedOffset)); }
  uint32_t TimeCreated() const { return Word(timeCreatedOffset); }
  int32_t DateModified() const { return int32_t(Word(dateModifiedOffset)); }
  uint32_t TimeModified() const { return Word(timeModifiedOffset); }
  void SetCreated(int32_t date, uint32_t time) const {
    SetWord(dateCreatedOffset, uint32_t(date));
    SetWord(timeCreatedOffset, time);
  }
  void SetModified(int32_t date, uint32_t time) const {
    SetWord(dateModifiedOffset, uint32_t(date));
    SetWord(timeModifiedOffset, time);
  }
};

static_assert(RecordFieldsFit(HasDateFields::size, HasDateFields::dateCreatedOffset, HasDateFields::timeCreatedOffset,
                              HasDateFields::dateModifiedOffset, HasDateFields::timeModifiedOffset) &&
              HasDateFields::timeModifiedOffset.End() == HasDateFields::size && HasDateFields::size == 16);

struct UniversalStamp {
  int32_t date = 0;
  uint32_t time = 0;
};
// The universal date and time of one moment: the date read again after the
// time until the two dates agree.
UniversalStamp ReadUniversalStamp();

void HasDate_Timestamp(RAMReference self);
void HasDate_Init(RAMReference self);

// Stamps an object whose fields begin with the four words: opened for
// modification (which shadows a committed or original object first), the
// modified words set, the creation words too while the creation date is 0,
// closed with EndModifyFields. Nothing for what holds no object.
void StampHasDateWordsAtFieldStart(RAMReference object);

void InstallHasDateRoutines();
