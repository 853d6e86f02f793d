// The world clock's tests share the booted linked image with the world
// clock's classes and objects in it, and a small set of cities of their
// own: offsets of -600, -300, 0, +60 and +330 minutes, in daylight-saving
// groups 1, 2, 0, 1 and 0 of a two-byte group list, on a map 96 by 48
// pixels; the image's city list,
// group settings and home city are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Clock/City.h"
#include "Applications/Clock/CityList.h"
#include "Applications/Clock/WorldClockMap.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Controls/Clock.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "City.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kByteListClass{769};

struct TestCity {
  const char16_t* name;
  int32_t minutes;
  uint16_t group;
  Dot where;
};

// Their dots are relative to the map's origin, its centre.
inline constexpr TestCity kTestCities[] = {
    {u"Atoll", -600, 1, {-38 * 256, 16 * 256}},  {u"Bayport", -300, 2, {-18 * 256, -4 * 256}},
    {u"Greenwich", 0, 0, {2 * 256, -9 * 256}},   {u"Lindholm", 60, 1, {7 * 256, -12 * 256}},
    {u"Mandapam", 330, 0, {27 * 256, 6 * 256}},
};

class ClockWorld : public ::testing::Test {
 protected:
  ClockWorld() {
    PowerOnSimulatedDevice();
    imageCities = iCityList;
    imageGroups = iDSTGroupSettings;
    imageHome = iCurrentCity;
    iCityList = Object_NewTransient(kCityListClass, 0);
    iDSTGroupSettings = Object_NewTransient(kByteListClass, 0);
    for (int i = 0; i < 2; ++i) Send(iDSTGroupSettings, operation_AddByteLast, 0);
    for (const TestCity& made : kTestCities) {
      const RAMReference city = Object_NewTransient(kCityClass, 0);
      Object_SetName(city, NewTextOfCharacters(made.name));
      WriteCity(city, made);
      Send(iCityList, operation_AddTo, city.Value());
      cities.push_back(city);
    }
    iCurrentCity = nilObject;
  }
  ~ClockWorld() override {
    iCityList = imageCities;
    iDSTGroupSettings = imageGroups;
    iCurrentCity = imageHome;
    PowerOffSimulatedDevice();
  }

  static void WriteCity(RAMReference city, const TestCity& made) {
    City_SetWhereOnMap(city, made.where);
    WriteWordField(city, _City_minutesFromGMT_fixedOffset_, uint32_t(made.minutes));
    City_SetDaylightSavingsGroup(city, made.group);
  }

  static uint32_t Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                       ArgumentWord c = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b, c)));
  }
  static uint8_t GroupByte(uint32_t group) { return uint8_t(Send(iDSTGroupSettings, operation_ByteAt, group)); }
  static void SetGroup(uint32_t group, bool on) {
    Send(iDSTGroupSettings, operation_ReplaceByteAt, group, on ? 1u : 0u);
  }
  static std::u16string NameOf(RAMReference object) { return TextCharacters(Object_Name(object)); }

  SimulatorWorld world_;
  RAMReference imageCities, imageGroups, imageHome;
  std::vector<RAMReference> cities;
};
