/*
 * Installs the native routines of the world clock's six classes; the installers for the city clock
 * and the map also register the image globals those classes draw with.
 */
#include "Applications/Clock/ClockRoutines.h"

#include "Applications/Clock/City.h"
#include "Applications/Clock/CityChooserWindow.h"
#include "Applications/Clock/CityClock.h"
#include "Applications/Clock/CityList.h"
#include "Applications/Clock/ClockIcon.h"
#include "Applications/Clock/WorldClockMap.h"

void EnterClockApplicationRoutines() {
  InstallCityRoutines();
  InstallCityListRoutines();
  InstallCityClockRoutines();
  InstallCityChooserWindowRoutines();
  InstallWorldClockMapRoutines();
  InstallClockIconRoutines();
}
