// Inspector: the simulator's window onto one object, its target. Fields, in
// order after the inherited ones: target, targetCRC (the CRC-32 of the
// target's bytes when last compared, 0 for none), textStyle (every row's and
// the title's), flags (the mode bits below), history (earlier targets, most
// recent last, at most 20), selectTool (the tool "?" chooses) and lines (the
// value text of each row, nil until drawn after a change).
//
// Geometry is in dot units (256 to a pixel). The top 0x1000 units of the
// content box are the title band: the close box, the marks "o", "x", "$",
// "<" and "?", and the title; the rows lie below it.
#pragma once

#include <cstdint>
#include <span>

#include "Utilities/Geometry.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Inspector.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInspectorClass = Inspector_;

extern RAMReference iInspector;
extern RAMReference iInspectorAttributeWindow;
extern RAMReference iInspectorTouchSound;
// The choices window a typed name with several matches opens, and the
// announcement made when there are too many of them.
extern RAMReference ipTargetChoiceWindow;
extern RAMReference ipTooManyStringsMatch;

// The mode bits of flags.
inline constexpr uint32_t kInspectorViewListMode = 0x8000;
inline constexpr uint32_t kInspectorHexValues = 0x4000;
inline constexpr uint32_t kInspectorQualifiedNames = 0x2000;

inline constexpr int32_t kInspectorTitleBand = 0x1000;
inline constexpr uint32_t kInspectorHistoryLimit = 20;
// The target is compared at least this often (ms).
inline constexpr uint32_t kInspectorPollInterval = 1000;

// What a tap in the title band acts as, by its horizontal position.
enum class InspectorTitleButton { kClose, kTinker, kViewList, kSelectTool, kPop, kValues, kNone };
InspectorTitleButton InspectorTitleButtonAt(const Box& content, int32_t h);

// The row a vertical position falls on, counted from 0 (the first row's
// line); negative above the first row.
int32_t InspectorRowAt(const Box& content, int32_t scrollV, int32_t lineHeight, int32_t v);

RAMReference Inspector_Target(RAMReference self);
uint32_t Inspector_Flags(RAMReference self);
RAMReference Inspector_History(RAMReference self);
RAMReference Inspector_RowStyle(RAMReference self);

void Inspector_SetTarget(RAMReference self, RAMReference target);
void Inspector_PushTarget(RAMReference self, RAMReference target);
void Inspector_PopTarget(RAMReference self);
// The CRC-32 of the object's bytes; 0 for no object.
uint32_t Inspector_CRCOf(RAMReference object);
// Dirties the content and forgets the cached row texts.
void Inspector_InvalidateContent(RAMReference self);
uint32_t Inspector_Idle(RAMReference self, uint32_t inherited);
void Inspector_Tap(RAMReference self, RAMReference touch);
void Inspector_ApplyText(RAMReference self, RAMReference text);
RAMReference Inspector_DotToTarget(RAMReference self, const Dot& dot);

void Inspector_DumpTarget(RAMReference self, bool deep);
void Inspector_DumpTargetSizeAndOrigin(RAMReference self);

std::span<const SystemMethod> InspectorOperations();
void InstallInspectorRoutines();
