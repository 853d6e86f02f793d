// The name bar's layout as arithmetic: from what the bar decided to show and
// what each piece measures, the widths after shortening and the horizontal
// extent of every area. The name bar gathers the inputs (texts, images,
// styles, the scene's answers) and stores the result; nothing here touches
// the object world, so the whole order of shortening can be checked with
// plain numbers.
//
// Lengths are in units (0x100 to a pixel). An area is a Dot whose h is its
// left edge and v its right edge; an area not shown is (0, 0) for the page
// arrows and empty at its place for the others.
#pragma once

#include <cstdint>
#include <functional>

#include "Utilities/Geometry.h"

enum class NameBarDateFormat : uint8_t {
  kFullDate = 0,
  kNoYearDate = 1,
  kAbbrevDate = 2,
  kNumbersDate = 3,
  kNoDate = 4,
  kForceFullDate = 5,
};

// Margins and fixed sizes of the bar, in units.
inline constexpr int32_t kNameBarTextInset = 0x800;       // before a name, and the outer margin
inline constexpr int32_t kNameBarHelpGap = 0x900;         // help mark's margins around the mark
inline constexpr int32_t kNameBarItemMargin = 0xA00;      // around a date, time, battery, arrow, ...
inline constexpr int32_t kNameBarStepBackMargin = 0xE00;  // after the step-back name
inline constexpr int32_t kNameBarCaptionMinimum = 0x3C00;
inline constexpr int32_t kNoDateShown = int32_t(0x80000000u);
inline constexpr uint32_t kNoTimeShown = 0xFFFFFFFFu;

// What the layout decided to show, before shortening.
struct NameBarShow {
  bool help = false;
  bool package = false;
  NameBarDateFormat date = NameBarDateFormat::kNoDate;
  bool time = false;
  bool battery = false;
  bool wireless = false;
  bool carousel = false;
  bool caption = false;
  bool fullCaptionPreferred = false;
  bool leftArrow = false;
  bool rightArrow = false;
  bool stepBack = false;
};

// What the bar and the current scene say, from which the layout decides.
struct NameBarSettings {
  bool passwordScene = false;
  bool showDate = false, showTime = false, showBattery = false, showWireless = false, showHelpIcon = false;
  bool hasInfo = false, hasMemoryImage = false, wirelessExists = false, carouselInNameBar = false;
  bool suppressDate = false, suppressTime = false;
  // The long caption: whether it has characters, its arrows and whether the
  // scene prefers it to the short one.
  bool captionHasCharacters = false, leftArrow = false, rightArrow = false, fullCaptionPreferred = false;
};

// What to show before anything is measured. The password scene shows its
// date in full and at most the time; a caption takes the place of the date
// and the time.
NameBarShow DecideNameBarShow(const NameBarSettings& settings);

// Every width with its margins.
struct NameBarWidths {
  int32_t sceneName = 0;
  int32_t package = 0;
  int32_t date = 0;
  int32_t time = 0;
  int32_t battery = 0;
  int32_t wireless = 0;
  int32_t carousel = 0;
  int32_t leftArrow = 0;
  int32_t caption = 0;
  int32_t rightArrow = 0;
  int32_t stepBack = 0;
};

// The short form of a caption, taken while shortening.
struct NameBarCaption {
  int32_t width = 0;  // the caption's own width with its minimum applied
  bool leftArrow = false;
  bool rightArrow = false;
};

// What the layout asks while it shortens: the width of the date in a format
// (margin included, 0 for kNoDate), and the short caption. Either may be
// empty when the bar shows no date or no caption.
struct NameBarMeasures {
  std::function<int32_t(NameBarDateFormat)> dateWidth;
  std::function<NameBarCaption()> shortCaption;
  int32_t arrowWidth = 0;  // one page arrow with its margin
};

struct NameBarAreas {
  Dot sceneName, package, date, time, battery, leftArrow, caption, rightArrow, status, stepBack, wireless;
};

struct NameBarLayoutResult {
  NameBarShow show;
  NameBarWidths widths;
  NameBarAreas areas;
  bool sceneNameTooLong = false;
  bool stepBackTooLong = false;
};

// The scene name's width: the inset (or the help mark and its gap), the
// inset again and the text; cut to half the content width when wider.
int32_t NameBarSceneNameWidth(bool help, int32_t helpImageWidth, int32_t textWidth, int32_t halfWidth,
                              bool* tooLong);
// The step-back width: the go-back image, the inset, the name and the
// trailing margin; cut to half the content width when wider.
int32_t NameBarStepBackWidth(int32_t imageWidth, int32_t textWidth, int32_t halfWidth, bool* tooLong);

// The sum of every width less the room the bar has (its content width less
// the outer margin); positive when the pieces do not fit.
int64_t NameBarSpaceNeeded(const NameBarWidths& widths, int32_t contentWidth);

// Shortens in the bar's fixed order until everything fits (or nothing more
// can go), then places the areas between the content box's left and right
// edges. The scene-name area starts at sceneNameLeft.
NameBarLayoutResult LayOutNameBar(const NameBarShow& show, const NameBarWidths& widths, const NameBarMeasures& measures,
                                  int32_t sceneNameLeft, int32_t contentRight, int32_t contentWidth,
                                  bool sceneNameTooLong, bool stepBackTooLong);

// The area a tap at h falls in, tested in the bar's order (left arrow,
// right arrow, package, step back, battery, scene name); the first whose
// extent strictly holds h.
enum class NameBarTapArea : uint8_t { kNone, kLeftArrow, kRightArrow, kPackage, kStepBack, kBattery, kSceneName };
NameBarTapArea NameBarAreaAt(const NameBarAreas& areas, int32_t h);

// The milliseconds until the bar next needs to look at the clock: midnight
// while a date is shown, the next minute while a time is shown (the sooner),
// 0 when neither is shown. *stale is set when the day or the minute shown is
// no longer the current one.
uint32_t NameBarIdleDelay(int32_t lastDrawDate, uint32_t lastDrawTime, int32_t localDate, uint32_t localTime,
                          bool* stale);

// The right edge of the small battery image's gauge: what lies right of it
// is erased. The level is pinned to 0..100.
int32_t BatteryGaugeEdge(int32_t left, int32_t width, int32_t level);
