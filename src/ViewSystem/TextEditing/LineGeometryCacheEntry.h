// LineGeometryCacheEntry (class 155, a FixedList of signed words): the
// horizontal positions of one line's characters, n + 1 of them for n
// characters (the first 0, element k + 1 the advance to the end of
// character k), with the line's flags and optical width. Caret placement
// and hit testing convert between character offsets and positions with it.
//
// One entry is cached for the whole system, with the formatter and the
// line (from 1) it belongs to, for formatters that cache line measures:
// the line being edited is then not measured again for every caret move.
// Callers check an entry out (taking it out of the slot, or measuring a
// new one) and check it in again on every path.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "ViewSystem/TextEditing/TextFormatter.h"

class IntrinsicTable;

// The one cached entry, the formatter it belongs to and its line.
extern RAMReference cachedLineGeometry;
extern RAMReference cachedLineGeometryOwner;
extern uint32_t cachedLineGeometryNumber;

uint32_t LineGeometryCacheEntry_Count(RAMReference self);
int32_t LineGeometryCacheEntry_PositionAt(RAMReference self, uint32_t index);
uint32_t LineGeometryCacheEntry_Flags(RAMReference self);
int32_t LineGeometryCacheEntry_OpticalWidth(RAMReference self);

void LineGeometryCacheEntry_Measure(RAMReference self, RAMReference text, const TextRange* range, RAMReference style);
int32_t LineGeometryCacheEntry_TextOffsetToMicrons(RAMReference self, uint32_t offset, int32_t left, int32_t right,
                                                   int16_t alignment);
// The character boundary nearest to h (the later on a tie), moved to a word
// edge when the line's class bytes are given: its end going forward, its
// start going back. Never after a line's closing newline.
uint32_t LineGeometryCacheEntry_MicronsToTextOffset(RAMReference self, const uint8_t* classes, bool forward, int32_t h,
                                                    int32_t left, int32_t right, int16_t alignment);
void LineGeometryCacheEntry_SetLineFlags(RAMReference self, uint32_t flags, int32_t opticalWidth);
void LineGeometryCacheEntry_MeasureFrom(RAMReference self, const int32_t* widths, uint32_t count, const LineInfo* line);

// The entry of the formatter's line (from 1): the cached one when it is
// that line's, else nil without `measure` or for a line the formatter does
// not have, else one measured afresh (the cached object reused when there
// is one).
RAMReference CheckOutLineGeometry(RAMReference formatter, uint32_t line, bool measure);
// Gives the entry back: into the slot when the formatter caches line
// measures (destroying another entry there), else destroyed. Nil does
// nothing.
void CheckInLineGeometry(RAMReference formatter, uint32_t line, RAMReference entry);
// The slot forgets its owner when it is the formatter (the entry is kept
// for reuse).
void ReleaseLineGeometry(RAMReference formatter);
// The slot's entry (a new one when it is empty), now the formatter's line,
// for the caller to measure in place.
RAMReference LineGeometrySlotFor(RAMReference formatter, uint32_t line);

std::span<const SystemMethod> LineGeometryCacheEntryOperations();
void InstallLineGeometryCacheEntryRoutines();
void EnterLineGeometryIntrinsics(IntrinsicTable table);
