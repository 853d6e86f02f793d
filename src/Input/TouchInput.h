// Touch inputs (class TouchInput, 197, an Input): where a touch started and
// where the pen is now, whether the option key was held, when the touch
// started and ended. Dispatching one lets the current tool track it on the
// target under the pen, with the touch indicator shown meanwhile.
//
// Fixed fields after Input's:
//   +8  startPoint     Dot (h, v)
//   +16 latestPoint    Dot
//   +24 flags          the byte's bits from the top: startOptionKey (0x80),
//                      latestOptionKey (0x40), anyOptionKey (0x20),
//                      optionDisabled (0x10)
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#define TAVEL_GENERATED_HEADER "TouchInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr OperationNumber kLatestOptionKeyOperation = operation_LatestOptionKey;
inline constexpr OperationNumber kStartOptionKeyOperation = operation_StartOptionKey;
inline constexpr OperationNumber kLatestPointOperation = operation_LatestPoint;
inline constexpr OperationNumber kStartPointOperation = operation_StartPoint;
inline constexpr OperationNumber kLatestPointDetailedOperation = operation_LatestPointDetailed;
inline constexpr OperationNumber kStartPointDetailedOperation = operation_StartPointDetailed;
inline constexpr OperationNumber kAnyOptionKeyOperation = operation_AnyOptionKey;
inline constexpr OperationNumber kOptionDisabledOperation = operation_OptionDisabled;
inline constexpr OperationNumber kSetOptionDisabledOperation = operation_SetOptionDisabled;
inline constexpr OperationNumber kRawStartPointOperation = operation_RawStartPoint;
inline constexpr IntrinsicNumber kHardwareOptionKeyIntrinsic = intrinsic_HardwareOptionKey;
inline constexpr IntrinsicNumber kOptionKeyIntrinsic = intrinsic_OptionKey;
inline constexpr ClassOperationNumber kUpdateTouchIndicatorClassOperation{0x10};
inline constexpr ClassOperationNumber kHideTouchIndicatorIfPendingClassOperation{0x11};
inline constexpr ClassOperationNumber kDisableTouchIndicatorClassOperation{0x12};
inline constexpr ClassOperationNumber kEnableTouchIndicatorClassOperation{0x13};

// TouchInput's fields after Input's, as its class definition lays them out: two
// dots (h, then v) and the byte of the option-key bits below.
class TouchInputFields {
 public:
  static constexpr RecordField<uint32_t, 2> startPointOffset{_TouchInput_startPoint_h_fixedOffset_};
  static constexpr RecordField<uint32_t, 2> latestPointOffset{_TouchInput_latestPoint_h_fixedOffset_};
  static constexpr RecordField<uint8_t> flagsOffset{24};
  static constexpr uint32_t size = _TouchInput_fixedOffset_ + _TouchInput_leafSize_;
};
static_assert(RecordFieldsFit(TouchInputFields::size, TouchInputFields::startPointOffset,
                              TouchInputFields::latestPointOffset, TouchInputFields::flagsOffset));
static_assert(TouchInputFields::startPointOffset == 8 && TouchInputFields::latestPointOffset == 16 &&
              TouchInputFields::flagsOffset == 24 && TouchInputFields::size == 28);
inline constexpr uint32_t kTouchInputFixedWords = TouchInputFields::size / 4;
inline constexpr uint8_t kStartOptionKeyBit = 0x80;
inline constexpr uint8_t kLatestOptionKeyBit = 0x40;
inline constexpr uint8_t kAnyOptionKeyBit = 0x20;
inline constexpr uint8_t kOptionDisabledBit = 0x10;

// Init's parameter record (a host pointer to it; null for none).
struct TouchInputParameters {
  uint32_t startTime = 0;  // 0: now
  Dot point;
  uint8_t optionKey = 0;
  uint8_t done = 0;
};

// The input being dispatched (nil outside a dispatch).
extern RAMReference iCurrentTouchInput;

// The tools as the view system installs them: the current tool and its
// target for a touch (either nil when none), and the tool's tracking of the
// touch on the target.
struct TouchToolHooks {
  void (*getToolTarget)(RAMReference input, RAMReference* tool, RAMReference* target) = nullptr;
  void (*touchTarget)(RAMReference tool, RAMReference target, RAMReference input) = nullptr;
};
void SetTouchToolHooks(const TouchToolHooks& hooks);
// The current tool and the target it would touch for the input (nil when
// the tools are not there).
void TouchInput_GetToolTarget(RAMReference input, RAMReference* tool, RAMReference* target);

// A Dot stored in an input's fields (h, then v) at the byte offset.
Dot LoadInputDot(RAMReference self, uint32_t offset);
void StoreInputDot(RAMReference self, uint32_t offset, Dot dot);

uint8_t TouchInput_Flags(RAMReference self);
void TouchInput_SetFlags(RAMReference self, uint8_t set, uint8_t clear);
Dot TouchInput_StoredStartPoint(RAMReference self);
Dot TouchInput_StoredLatestPoint(RAMReference self);
void TouchInput_StoreLatestPoint(RAMReference self, Dot point);

// The three option-key queries answer false while optionDisabled is set.
bool TouchInput_LatestOptionKey(RAMReference self);
bool TouchInput_StartOptionKey(RAMReference self);
bool TouchInput_AnyOptionKey(RAMReference self);
void TouchInput_LatestPoint(RAMReference self, Dot* dot);
void TouchInput_StartPoint(RAMReference self, Dot* dot);
// The converter's reading where the touch started: for a touch that holds
// no reading of its own, what the current calibration maps to its start
// point.
void TouchInput_RawStartPoint(RAMReference self, Dot* dot);
// Each result that is not null, through the dispatched LatestPoint,
// LatestOptionKey, InputTime and Done.
void TouchInput_LatestPointDetailed(RAMReference self, bool wait, Dot* dot, uint8_t* optionKey, uint32_t* time,
                                    uint8_t* done);
void TouchInput_StartPointDetailed(RAMReference self, Dot* dot, uint8_t* optionKey, uint32_t* time);
void TouchInput_Init(RAMReference self, const TouchInputParameters* parameters);
// iCurrentTouchInput and the fingerprint around the tool's tracking, both
// put back also when the tracking fails (the failure then goes on).
void TouchInput_DispatchInput(RAMReference self);

// The option button beside the screen now, and the option key of the touch
// being dispatched (the button outside a dispatch).
bool HardwareOptionKey();
bool OptionKey();

bool IsTouchInput(RAMReference object);
