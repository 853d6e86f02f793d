/*
 * Decides which items the name bar shows, fits their widths to the bar and turns them into
 * horizontal areas, all with plain numbers and no access to objects. Widths come in already
 * measured, and the shorter date and caption are measured through callbacks only when space runs
 * out. LayOutNameBar gives up detail in a fixed order before it cuts the names, then places the
 * names at the sides and the rest centred between them. The remaining functions find the area
 * under a tap, time the next clock refresh and scale the battery gauge.
 */
#include "ViewSystem/Scenes/NameBarLayout.h"

#include <algorithm>

namespace {

// Sets the flag when it cuts but never clears it, so the caller must start it at false.
int32_t CutToHalf(int32_t width, int32_t halfWidth, bool* tooLong) {
  if (width <= halfWidth) return width;
  *tooLong = true;
  return halfWidth;
}

// The forms that have a shorter successor. The forced full date and no date are left out, which is
// what ends the loop in StepDate.
bool StepsDown(NameBarDateFormat format) {
  return format == NameBarDateFormat::kFullDate || format == NameBarDateFormat::kNoYearDate ||
         format == NameBarDateFormat::kAbbrevDate || format == NameBarDateFormat::kNumbersDate;
}

// Works through references on the result being built, so each step changes it in place and the
// next step sees the new widths.
struct Shortening {
  NameBarShow& show;
  NameBarWidths& widths;
  const NameBarMeasures& measures;
  int32_t contentWidth;
  bool& sceneNameTooLong;
  bool& stepBackTooLong;

  // Summed afresh at each call; above 0 means that much is still too wide.
  int64_t Needed() const { return NameBarSpaceNeeded(widths, contentWidth); }

  // Relies on the formats being numbered from longest to shortest, with no date following the
  // last. It stops at the first form that fits, so no more detail is lost than needed.
  void StepDate() {
    while (Needed() > 0 && StepsDown(show.date)) {
      show.date = NameBarDateFormat(uint8_t(show.date) + 1);
      widths.date = show.date == NameBarDateFormat::kNoDate || !measures.dateWidth ? 0 : measures.dateWidth(show.date);
    }
  }
  void TakeShortCaption() {
    if (Needed() <= 0 || !show.caption || !measures.shortCaption) return;
    // The short form brings its own choice of arrows, so their widths are set again along with the
    // caption's.
    const NameBarCaption caption = measures.shortCaption();
    widths.caption = caption.width;
    show.leftArrow = caption.leftArrow;
    show.rightArrow = caption.rightArrow;
    widths.leftArrow = caption.leftArrow ? measures.arrowWidth : 0;
    widths.rightArrow = caption.rightArrow ? measures.arrowWidth : 0;
  }
  void Drop(bool& shown, int32_t& width) {
    if (Needed() <= 0) return;
    shown = false;
    width = 0;
  }
  // What is still too wide comes off the two names. The share of the scene
  // name is formed in 64 bits (a caption wider than the bar makes the
  // product pass 32), and no width goes below zero.
  void CutNames() {
    const int64_t excess = Needed();
    if (excess <= 0) return;
    const int64_t scene = widths.sceneName, back = widths.stepBack;
    int64_t sceneCut = 0, backCut = 0;
    // One name bears the whole cut if it stays at least as wide as the other, or if the cut is
    // under a third of it. Otherwise both shrink in proportion: with 500 and 400 and an excess of
    // 300, the scene name loses 300 * 500 / 900 = 166 and the step back the remaining 134.
    if (back - excess >= scene)
      backCut = excess;
    else if (scene - excess >= back)
      sceneCut = excess;
    else if (excess < back / 3)
      backCut = excess;
    else if (excess < scene / 3)
      sceneCut = excess;
    else if (scene + back > 0) {
      sceneCut = excess * scene / (scene + back);
      backCut = excess - sceneCut;
    }
    sceneCut = std::min(sceneCut, scene);
    backCut = std::min(backCut, back);
    if (sceneCut > 0) {
      widths.sceneName = int32_t(scene - sceneCut);
      sceneNameTooLong = true;
    }
    if (backCut > 0) {
      widths.stepBack = int32_t(back - backCut);
      stepBackTooLong = true;
    }
  }
};

// Advances the running position, so calls in sequence lay areas edge to edge; a width of 0 gives
// an empty area and moves nothing.
Dot Place(int32_t& at, int32_t width) {
  const Dot area{at, at + width};
  at += width;
  return area;
}

}  // namespace

NameBarShow DecideNameBarShow(const NameBarSettings& in) {
  NameBarShow show;
  // The password scene returns early with the forced date and perhaps the time, so no help,
  // caption or step back is asked for there.
  if (in.passwordScene) {
    show.date = NameBarDateFormat::kForceFullDate;
    show.time = in.showTime && !in.suppressTime;
    return show;
  }
  show.help = in.showHelpIcon && in.hasInfo;
  show.package = in.hasMemoryImage;
  show.battery = in.showBattery;
  show.wireless = in.wirelessExists && in.showWireless;
  show.carousel = in.carouselInNameBar;
  show.stepBack = true;
  show.caption = in.captionHasCharacters;
  if (show.caption) {
    show.fullCaptionPreferred = in.fullCaptionPreferred;
    show.leftArrow = in.leftArrow;
    show.rightArrow = in.rightArrow;
  }
  // A caption takes the place of the date and time: with one present, neither is shown.
  show.time = in.showTime && !in.suppressTime && !show.caption;
  show.date = in.showDate && !in.suppressDate && !show.caption ? NameBarDateFormat::kFullDate : NameBarDateFormat::kNoDate;
  return show;
}

int32_t NameBarSceneNameWidth(bool help, int32_t helpImageWidth, int32_t textWidth, int32_t halfWidth,
                              bool* tooLong) {
  // The help mark replaces the leading inset with its own width and gap; the trailing inset is
  // added either way. The sum is held in 64 bits and pinned before it is narrowed, so a huge text
  // cannot turn negative.
  const int64_t lead = help ? int64_t(helpImageWidth) + kNameBarHelpGap : kNameBarTextInset;
  const int64_t width = lead + kNameBarTextInset + textWidth;
  return CutToHalf(int32_t(std::min<int64_t>(width, INT32_MAX)), halfWidth, tooLong);
}

int32_t NameBarStepBackWidth(int32_t imageWidth, int32_t textWidth, int32_t halfWidth, bool* tooLong) {
  const int64_t width = int64_t(imageWidth) + kNameBarTextInset + textWidth + kNameBarStepBackMargin;
  return CutToHalf(int32_t(std::min<int64_t>(width, INT32_MAX)), halfWidth, tooLong);
}

int64_t NameBarSpaceNeeded(const NameBarWidths& w, int32_t contentWidth) {
  const int64_t sum = int64_t(w.sceneName) + w.package + w.date + w.time + w.battery + w.wireless + w.carousel +
                      w.leftArrow + w.caption + w.rightArrow + w.stepBack;
  // One text inset of the bar is kept free, so a sum equal to the full content width still counts
  // as too wide.
  return sum - (int64_t(contentWidth) - kNameBarTextInset);
}

NameBarLayoutResult LayOutNameBar(const NameBarShow& show, const NameBarWidths& widths, const NameBarMeasures& measures,
                                  int32_t sceneNameLeft, int32_t contentRight, int32_t contentWidth,
                                  bool sceneNameTooLong, bool stepBackTooLong) {
  NameBarLayoutResult r{show, widths, {}, sceneNameTooLong, stepBackTooLong};
  Shortening s{r.show, r.widths, measures, contentWidth, r.sceneNameTooLong, r.stepBackTooLong};
  s.StepDate();
  // A preferred full caption is shortened only after time, battery and wireless have been given
  // up; otherwise the short caption is tried before any of them goes.
  if (!r.show.fullCaptionPreferred) s.TakeShortCaption();
  s.Drop(r.show.time, r.widths.time);
  s.Drop(r.show.battery, r.widths.battery);
  s.Drop(r.show.wireless, r.widths.wireless);
  if (r.show.fullCaptionPreferred) s.TakeShortCaption();
  s.CutNames();

  const NameBarWidths& w = r.widths;
  NameBarAreas& a = r.areas;
  int32_t at = sceneNameLeft;
  a.sceneName = Place(at, w.sceneName);
  a.package = Place(at, w.package);
  // Set from the right edge inwards, so the step back stays against the bar's end whatever lies
  // between.
  a.stepBack = {contentRight - w.stepBack, contentRight};
  const int32_t halves = (w.leftArrow >> 1) + (w.caption >> 1) + (w.rightArrow >> 1) + (w.date >> 1) + (w.time >> 1) +
                         (w.battery >> 1) + (w.wireless >> 1) + (w.carousel >> 1);
  // The middle group is centred between the package area and the step back. With the gap from 200
  // to 800 and only a date 100 wide, the centre is 500 and the date starts at 450.
  at = int32_t((int64_t(a.package.v) + a.stepBack.h) >> 1) - halves;
  a.leftArrow = Place(at, w.leftArrow);
  a.caption = Place(at, w.caption);
  a.rightArrow = Place(at, w.rightArrow);
  a.date = Place(at, w.date);
  a.time = Place(at, w.time);
  a.battery = Place(at, w.battery);
  a.wireless = Place(at, w.wireless);
  a.status = Place(at, w.carousel);
  if (!r.show.leftArrow) a.leftArrow = {0, 0};
  if (!r.show.rightArrow) a.rightArrow = {0, 0};
  return r;
}

// Both edges are excluded, so an empty area never matches, and a tap at 200 between areas 100 to
// 200 and 200 to 300 hits neither. Date, time, caption, wireless and status are not in the list
// and give none.
NameBarTapArea NameBarAreaAt(const NameBarAreas& a, int32_t h) {
  const struct {
    Dot area;
    NameBarTapArea which;
  } order[] = {{a.leftArrow, NameBarTapArea::kLeftArrow}, {a.rightArrow, NameBarTapArea::kRightArrow},
               {a.package, NameBarTapArea::kPackage},     {a.stepBack, NameBarTapArea::kStepBack},
               {a.battery, NameBarTapArea::kBattery},     {a.sceneName, NameBarTapArea::kSceneName}};
  for (const auto& o : order)
    if (o.area.h < h && h < o.area.v) return o.which;
  return NameBarTapArea::kNone;
}

// Answers the milliseconds until the shown date or time next changes, or 0 when neither shows.
// `stale` is only ever set, so the caller clears it first.
uint32_t NameBarIdleDelay(int32_t lastDrawDate, uint32_t lastDrawTime, int32_t localDate, uint32_t localTime,
                          bool* stale) {
  constexpr uint32_t kDay = 86400000, kMinute = 60000;
  uint32_t delay = 0;
  if (lastDrawDate != kNoDateShown) {
    if (localDate != lastDrawDate) *stale = true;
    // A clock reading at or past the end of the day gives 1, since the unsigned subtraction would
    // otherwise wrap or give 0.
    delay = localTime < kDay ? kDay - localTime : 1;
  }
  if (lastDrawTime != kNoTimeShown) {
    if (localTime / kMinute != lastDrawTime / kMinute) *stale = true;
    // Replaces the delay to midnight, as the next minute never comes later. At 90500 the wait is
    // 60000 - 30500 = 29500, and a time drawn at 59000 is stale because its minute was 0 and is
    // now 1.
    delay = kMinute - localTime % kMinute;
  }
  return delay;
}

// Levels outside 0 to 100 are pinned, so the edge stays within the gauge: from 100 with width 50,
// level 40 gives 120 and level 130 gives 150.
int32_t BatteryGaugeEdge(int32_t left, int32_t width, int32_t level) {
  const int64_t pinned = std::clamp(level, 0, 100);
  return int32_t(left + pinned * width / 100);
}
