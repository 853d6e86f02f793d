/*
 * Brings the pads, their window and the message scene into service with one call, and ties the
 * four named objects of the image to the globals that Stationery.cpp reads.
 */
#include "Applications/Mail/Stationery/StationeryRoutines.h"

#include "Applications/Mail/Stationery/MessageCreationScene.h"
#include "Applications/Mail/Stationery/Stationery.h"
#include "Applications/Mail/Stationery/StationeryWindow.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// The objects of StationeryObjects.odef.
const ImageIndexical kIndexicals[] = {
    {"iCurrentContact", &iCurrentContact},
    {"iSpotLight", &iSpotLight},
    {"iMessageIcon", &iMessageIcon},
    {"iPrototypeTaskProxy", &iPrototypeTaskProxy},
};

}  // namespace

// A new class in this group needs its install call here, and a new named global its line in
// kIndexicals.
void EnterStationeryRoutines() {
  InstallStationeryRoutines();
  InstallStationeryWindowRoutines();
  InstallMessageCreationSceneRoutines();
  RegisterImageIndexicals(kIndexicals);
}
