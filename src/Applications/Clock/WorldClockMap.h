// WorldClockMap (class 78): the world map image with the world clock's
// cities. Fields after the box's: image (the map, shared), cityClocks (the
// CityClock views put into the map), cityMarker (drawn at each connected
// city's dot), cityToBlink (the city drawn highlighted while a blink is
// under way), showCities and blinkingCity (bits).
//
// A city's map dot is its WhereOnMap plus the map's content origin. While
// showCities is set the map draws a line from each visible city clock to
// its city's dot (a black shadow half a pen up and left, then the line in
// white, with a 2 x 2 pixel pen), the marker at the dot, and the
// highlighted city: the home city, or cityToBlink during a blink.
//
// A drag over the map moves the clock nearest the start point to the city
// of iCityList nearest the finger, with iSwitchSound at each change; a
// blink shows the city four times, 250 ms on and 250 ms off, on the
// virtual clock; a text search adds each city whose name holds the text.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kWorldClockMapClass{78};

extern RAMReference iWorldClockMap;
extern RAMReference iHighlightedCityImage;

// The half-width, in view units, of the clock's ends that a connector meets.
inline constexpr int32_t kConnectorInset = 5120;
inline constexpr int32_t kConnectorPen = 512;
inline constexpr uint32_t kBlinkMilliseconds = 250;

// Where a connector from the dot meets the clock whose bounds box is given.
Dot ConnectorEnd(Dot dot, const Box& bounds);
// The entry (a city, or a clock for its city) of the list whose map dot is
// nearest the point; nil for an empty list. Of equally near ones the first.
RAMReference NearestListEntry(Dot origin, Dot point, RAMReference list, bool entriesAreCities);
Dot GetCityDot(RAMReference city, Dot origin);

// One sample of a drag: the finger's latest point and whether it lifted.
struct DragSample {
  bool done = false;
  Dot point;
};
using DragSampler = DragSample (*)(void* context);
// Follows a drag over the map until the finger lifts, moving the clock to
// the city of iCityList nearest each new point; at each change of city
// iSwitchSound plays. Answers the number of changes.
uint32_t MoveClockAlongDrag(RAMReference self, RAMReference clock, Dot origin, DragSampler next, void* context);
// The cities of iCityList whose names hold the text, each once, in list
// order (none for a target that is not a text).
std::vector<RAMReference> CitiesMatching(RAMReference text);

Dot WorldClockMap_Origin(RAMReference self);
bool WorldClockMap_ShowCities(RAMReference self);
void WorldClockMap_SetShowCities(RAMReference self, bool on);
void WorldClockMap_BlinkCity(RAMReference self, RAMReference city);
void WorldClockMap_Draw(RAMReference self);
RAMReference WorldClockMap_Touch(RAMReference self, RAMReference touch);
void WorldClockMap_SearchForObject(RAMReference self, RAMReference target, RAMReference results);

std::span<const SystemMethod> WorldClockMapOperations();
void InstallWorldClockMapRoutines();
