#include "BuildingBlocks/Time/TextAndTimeLayer.h"

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/Time.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

const ImageIndexical kIndexicals[] = {
    {"iDefaultCalendar", &iDefaultCalendar},
    {"iTranscoderList", &iTranscoderList},
    {"iFromOrvik8BitTranscoder", &iFromOrvik8BitTranscoder},
};

}  // namespace

void InstallTextAndTimeLayer() {
  InstallTextRoutines();
  InstallSystemTextComparisonRoutines();
  InstallDateTimeRoutines();
  InstallTimeRoutines();
  InstallGregorianCalendarRoutines();
  // The table is the layer's own and fits the boot's room: a refusal is a
  // fault of this file, which the layer's boot test shows.
  RegisterImageIndexicals(kIndexicals);
}
