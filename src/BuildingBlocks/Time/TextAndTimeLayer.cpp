/*
 * Brings the text and time modules into the program at start-up. InstallTextAndTimeLayer calls
 * each module's install function and then registers a table that pairs the names of image objects
 * with the globals that are to refer to them.
 */
#include "BuildingBlocks/Time/TextAndTimeLayer.h"

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// Each row carries the address of a global, not its value, so that the boot can store a reference
// there later. The name has to match the image's spelling, since it is what the two sides share.
// iTimedEvents has no row because its module registers it from a table of its own.
const ImageIndexical kIndexicals[] = {
    {"iDefaultCalendar", &iDefaultCalendar},
    {"iMarkSameAsContextConstant", &iMarkSameAsContextConstant},
    {"iTranscoderList", &iTranscoderList},
    {"iFromOrvik8BitTranscoder", &iFromOrvik8BitTranscoder},
    {"iUppercaseTable", &iUppercaseTable},
    {"iDefaultCaseConverter", &iDefaultCaseConverter},
    {"iDefaultSortOrder", &iDefaultSortOrder},
    {"iDefaultSearchCriteria", &iDefaultSearchCriteria},
    {"iDefaultNumberFormatter", &iDefaultNumberFormatter},
    {"iDefaultDateTimeFormatter", &iDefaultDateTimeFormatter},
    {"iStandardTextMapping", &iStandardTextMapping},
    {"iGeneralTextMapping", &iGeneralTextMapping},
    {"iItemOrItemsText", &iItemOrItemsText},
    {"iFullContainerNames", &iFullContainerNames},
};

}  // namespace

void InstallTextAndTimeLayer() {
  InstallTextRoutines();
  InstallTextContainerRoutines();
  InstallSystemTextComparisonRoutines();
  InstallDateTimeRoutines();
  InstallDateTimeFormatterRoutines();
  InstallTimeRoutines();
  InstallGregorianCalendarRoutines();
  InstallTextMappingRoutines();
  InstallStandardTextMappingRoutines();
  // Also registers the indexical of the timed event list, separately from the table below.
  InstallTimedEventRoutines();
  // The table is the layer's own and fits the boot's room: a refusal is a
  // fault of this file, which the layer's boot test shows.
  RegisterImageIndexicals(kIndexicals);
}
