// Class TaskTextMapping (234): the text mapping of templates about an item.
// The item is the parameter when it is a task, else iCurrentTask. Every
// value is a new text (the mapping destroys each value it puts in place):
//   1, 2   the inherited values          9      the what text again
//   3      the who text                  10     the subject phrase, unless
//   4      the about phrase                     the what text is still the
//   5      the what text                        default meeting subject
//   6      the where text                11     the summary
//   7      the with phrase               12, 13 the start date, long and
//   8      the location phrase                  short
//   15     the repeat phrase             16, 17 the answer lines of the
//                                               card in hand
// A phrase is its template (iAboutPhraseTemplate and the rest) mapped again
// with this mapping, and none when the text it speaks of is empty, so that
// a template can leave the phrase out. Other indexes give none.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTaskTextMappingClass{234};
// The date formats of the start date's two values.
inline constexpr uint32_t kTaskMappingLongDateFormat = 0x2001;
inline constexpr uint32_t kTaskMappingShortDateFormat = 0x2A04;

extern RAMReference iTaskTextMapping;
extern RAMReference iAboutPhraseTemplate;
extern RAMReference iWithPhraseTemplate;
extern RAMReference iLocationPhraseTemplate;
extern RAMReference iSubjectPhraseTemplate;
extern RAMReference iShortRepeatTypes;
extern RAMReference iRepeatTypeSuffices;
extern RAMReference iRSVPText;
extern RAMReference iDefaultMeetingSubject;

RAMReference TaskTextMapping_ValueFromIndex(RAMReference self, RAMReference parameter, uint32_t index);

std::span<const SystemMethod> TaskTextMappingOperations();
void InstallTaskTextMappingRoutines();
