// Touch inputs of the touch screen (class TouchscreenInput, 1208, a
// TouchInput): made by the touch-screen server for a stroke, they ask the
// server for the stroke's newest sample before they answer where the pen
// is, until they are done, so that a view tracking the pen always sees the
// latest point.
//
// Fixed fields after TouchInput's:
//   +28 touchscreenServer   the server that made it
//   +32 rawStartPoint       Dot, converter units
//   +40 rawLatestPoint      Dot
//   +48 rawStartPressure    u32
//   +52 rawLatestPressure   u32
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#define TAVEL_GENERATED_HEADER "TouchscreenInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTouchscreenInputClass = TouchscreenInput_;

inline constexpr OperationNumber kRawLatestPointOperation = operation_RawLatestPoint;
inline constexpr OperationNumber kRawStartPressureOperation = operation_RawStartPressure;
inline constexpr OperationNumber kRawLatestPressureOperation = operation_RawLatestPressure;

// TouchscreenInput's fields after TouchInput's, as its class definition lays
// them out.
class TouchscreenInputFields {
 public:
  static constexpr RecordField<uint32_t> touchscreenServerOffset{_TouchscreenInput_touchscreenServer_fixedOffset_};
  static constexpr RecordField<uint32_t, 2> rawStartPointOffset{_TouchscreenInput_rawStartPoint_h_fixedOffset_};
  static constexpr RecordField<uint32_t, 2> rawLatestPointOffset{_TouchscreenInput_rawLatestPoint_h_fixedOffset_};
  static constexpr RecordField<uint32_t> rawStartPressureOffset{_TouchscreenInput_rawStartPressure_fixedOffset_};
  static constexpr RecordField<uint32_t> rawLatestPressureOffset{_TouchscreenInput_rawLatestPressure_fixedOffset_};
  static constexpr uint32_t size = _TouchscreenInput_fixedOffset_ + _TouchscreenInput_leafSize_;
};
static_assert(RecordFieldsFit(TouchscreenInputFields::size, TouchscreenInputFields::touchscreenServerOffset,
                              TouchscreenInputFields::rawStartPointOffset, TouchscreenInputFields::rawLatestPointOffset,
                              TouchscreenInputFields::rawStartPressureOffset,
                              TouchscreenInputFields::rawLatestPressureOffset));
static_assert(TouchscreenInputFields::touchscreenServerOffset == 28 &&
              TouchscreenInputFields::rawStartPointOffset == 32 && TouchscreenInputFields::rawLatestPointOffset == 40 &&
              TouchscreenInputFields::rawStartPressureOffset == 48 &&
              TouchscreenInputFields::rawLatestPressureOffset == 52 && TouchscreenInputFields::size == 56);
inline constexpr uint32_t kTouchscreenInputFixedWords = TouchscreenInputFields::size / 4;

// Init's parameter record (a host pointer to it).
struct TouchscreenInputParameters {
  RAMReference server;
  uint32_t startTime = 0;
  Dot point;  // scaled to the screen
  uint8_t optionKey = 0;
  Dot rawPoint;
  uint32_t pressure = 0;
};

RAMReference TouchscreenInput_Server(RAMReference self);

bool TouchscreenInput_Done(RAMReference self);
bool TouchscreenInput_LatestOptionKey(RAMReference self);
void TouchscreenInput_LatestPoint(RAMReference self, Dot* dot);
// The time the server reports (the stop time once done).
uint32_t TouchscreenInput_InputTime(RAMReference self);
// The server forgets a live input first.
void TouchscreenInput_SetDone(RAMReference self, uint32_t time);
void TouchscreenInput_LatestPointDetailed(RAMReference self, bool wait, Dot* dot, uint8_t* optionKey, uint32_t* time,
                                          uint8_t* done);
void TouchscreenInput_Init(RAMReference self, const TouchscreenInputParameters* parameters);
void TouchscreenInput_RawStartPoint(RAMReference self, Dot* dot);
void TouchscreenInput_RawLatestPoint(RAMReference self, Dot* dot);
uint32_t TouchscreenInput_RawLatestPressure(RAMReference self);

// What the server's NextTouchPoint writes: the newest sample.
void TouchscreenInput_TakeSample(RAMReference self, Dot raw, Dot scaled, uint32_t pressure, bool optionKey);
