/*
 * Gathers what the name bar should show for the current scene, measures it, stores the result in
 * the bar object, and later paints and answers taps from those stored fields. Layout, drawing and
 * touch share no local state: the areas, texts and state bits in the bar's fields are the link
 * between them. Drawing runs the layout first when the valid bit is clear, while a tap is matched
 * against the areas as last stored. Highlights live in the same state word, so a tap sets one,
 * dirties the area and redraws to make it visible. The tables at the end connect the functions to
 * the object dispatcher.
 */
#include "ViewSystem/Scenes/NameBarDrawing.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/NameBarLayout.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"

// Each define picks the generated header for the include right under it, so a define and its
// include must stay together.
#define TAVEL_GENERATED_HEADER "NameBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Being constinit, these exist before any dynamic initialisation runs, so their addresses can go
// into kIndexicals without depending on start-up order.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTouchSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGoBackImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHelpImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemCarousel;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSceneHistoryListWindow;

using namespace name_bar_state;

namespace {

// The page arrows' images are drawn black on white, the left one turned.
constexpr uint32_t kLeftArrowRotation = 2, kRightArrowRotation = 0;
constexpr uint32_t kArrowForeground = 0xFFFFFFFF, kArrowBackground = 0xFF000000;
// Where things sit inside their areas, in units.
constexpr int32_t kItemInset = 0x500;          // arrows, date, time
// Distances here are in 1/256 of a unit: 0x600 is 6 units and 0x100 is one.
constexpr int32_t kStepBackTextGap = 0x600;    // between the go-back image and the name
constexpr int32_t kHelpMarkInset = 0x400;      // the help mark from the scene name's area
constexpr int32_t kHelpMarkRaise = 0x100;      // the help mark above the bar's middle
constexpr int32_t kHelpTextGap = 0x500;        // between the help mark and the name
// The time's format code.
constexpr uint32_t kNameBarTimeFormat = 1;
// The date texts' format codes: full, without the year, abbreviated, numbers.
constexpr uint32_t kDateFormatCodes[] = {1, 0x401, 0x403, 0x404};
// The history window's top right corner from the bar's, in units.
constexpr int32_t kHistoryWindowOffset = 0x600;

// A reference that is not nil may still have no object behind it, so both are checked before
// anything is sent to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Two absent objects do not count as the same, so with no password scene present an ordinary scene
// is not mistaken for one.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
// An absent receiver answers nil instead of being called, which lets callers chain sends and test
// only the last answer.
RAMReference Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
// Only the low byte of the answer word counts as the truth value, so 0x100 reads as false. An
// absent object answers false.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Exists(object) && (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}

// The operation fills the box through its host address. There is no existence check here, so the
// view must be known to exist.
Box ContentBoxOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}

// The thickness holds distances to either side rather than edge positions, so the width is their
// sum: 0x300 and 0x500 give 0x800. A missing image is 0 wide, but the callers still add their
// margins to that.
int32_t ImageWidth(RAMReference image) {
  if (!Exists(image)) return 0;
  Box thickness{};
  ObjectMethod(image.Value(), kThicknessOperation, Arguments(HostWord(&thickness)));
  return thickness.left + thickness.right;
}

// Draws an image whose left edge is at `left`, its reference point on the
// vertical line `v`; answers its right edge. The edge is the drawn one: a
// mirrored image lies on the other side of its reference point.
int32_t DrawImageFrom(RAMReference image, int32_t left, int32_t v, uint32_t rotation, bool highlighted) {
  // With no image the right edge is the left one, so text placed after it moves up to fill the
  // gap.
  if (!Exists(image)) return left;
  Dot at{left, v};
  Box bounds{};
  ObjectMethod(image.Value(), kImageBoundsBoxRotatedOperation, Arguments(HostWord(&at), rotation, HostWord(&bounds)));
  // The bounds were asked for with the reference point at `left`; the point is then shifted by
  // however far the drawn edge missed it. If `left` is 100 and a turned image would cover 80 to
  // 100, the point moves to 120, the image covers 100 to 120, and 120 is answered.
  at.h += left - bounds.left;
  ObjectMethod(image.Value(), kDrawImageRotatedColoredOperation,
               Arguments(HostWord(&at), rotation, highlighted ? 1u : 0u, kArrowForeground, kArrowBackground));
  return left + (bounds.right - bounds.left);
}

RAMReference BarStyle(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_TextStyle, Arguments(uint32_t(kLabelPart)))));
}
// The scene's own label style wins. The bar's caption style field is used when the scene gives
// none, and the date and time are measured and painted in this style too.
RAMReference CaptionStyle(RAMReference self, RAMReference scene) {
  const RAMReference style = Send(scene, operation_TextStyle, Arguments(uint32_t(kLabelPart)));
  return Exists(style) ? style : ReadReferenceField(self, _NameBar_captionTextStyle_fixedOffset_);
}

// A text in a style that is not there (a system without its fonts) takes
// no room and is not painted.
bool Paintable(RAMReference text, RAMReference style) { return TextHasCharacters(text) && Exists(style); }
// Measuring uses the same test as painting, so no room is kept for a text that will not be
// painted.
int32_t WidthIn(RAMReference text, RAMReference style) {
  return Paintable(text, style) ? TextWidthInStyle(text, style) : 0;
}

// A text field of the bar takes the text's contents: the text it holds is
// rewritten (emptied for none), or a copy made near the bar when it holds
// none. The texts are the bar's own: a working copy of the moment would be
// given back after the input and handed out again as something else, which
// the field would then rewrite.
void StoreText(RAMReference self, uint32_t offset, RAMReference text) {
  const RAMReference held = ReadReferenceField(self, offset);
  if (Exists(held)) {
    const RAMReference contents = Exists(text) ? text : NewText();
    ObjectMethod(held.Value(), operation_ReplaceText, Arguments(contents.Value()));
    return;
  }
  if (!TextHasCharacters(text)) {
    // The field may hold a reference whose object is gone; it is cleared so that it does not
    // linger. When there is text to keep, the copy made below replaces it instead.
    if (!held.IsNil()) WriteReferenceField(self, offset, nilObject);
    return;
  }
  WriteReferenceField(self, offset, Object_CopyNear(text, self));
}

// Indexed by the number of a NameBarDateFormat and parallel to kDateFormatCodes: entry i here
// holds the text made with code i there. Reordering one table without the other would show a date
// in the wrong form.
constexpr uint32_t kDateTextOffsets[] = {_NameBar_fullDateText_fixedOffset_, _NameBar_noYearDateText_fixedOffset_,
                                         _NameBar_abbrevDateText_fixedOffset_, _NameBar_numericDateText_fixedOffset_};

// The four date texts are made anew when the day changed.
void UpdateDateInformation(RAMReference self) {
  const int32_t today = LocalDate();
  // The day alone is not enough: the first text must also exist, or a bar whose texts are gone
  // would stay without a date until midnight.
  if (int32_t(ReadWordField(self, _NameBar_lastDrawDate_fixedOffset_)) == today &&
      Exists(ReadReferenceField(self, kDateTextOffsets[0])))
    return;
  for (size_t i = 0; i < std::size(kDateTextOffsets); ++i) {
    const RAMReference text = DateAsTextWithFormat(today, kDateFormatCodes[i]);
    StoreText(self, kDateTextOffsets[i], text);
    // StoreText has put the contents into the bar's own text by now, so the temporary one can go.
    if (Exists(text)) Object_Destroy(text);
  }
  WriteWordField(self, _NameBar_lastDrawDate_fixedOffset_, uint32_t(today));
}

RAMReference DateText(RAMReference self, NameBarDateFormat format) {
  // The forced form differs only in that the layout may not shorten it; its text is the full
  // date's. A format past the table, such as no date, has no text and gives nil.
  if (format == NameBarDateFormat::kForceFullDate) format = NameBarDateFormat::kFullDate;
  if (uint8_t(format) >= std::size(kDateTextOffsets)) return nilObject;
  return ReadReferenceField(self, kDateTextOffsets[uint8_t(format)]);
}

// The caption a scene offers in one form, with the arrows it wants beside it and the least width
// its area may have. The arrow words count as true when not 0.
struct Caption {
  RAMReference text;
  uint32_t leftArrow = 0, rightArrow = 0;
  int32_t minimumWidth = 0;
};
// Form 0 is asked for first and form 1 is the short one taken when room runs out. The scene writes
// the arrows and the minimum width through host addresses; if the scene is absent they stay 0 and
// the text is nil.
Caption CaptionOf(RAMReference scene, uint32_t form) {
  Caption c;
  c.text = Send(scene, operation_CaptionInfo,
                Arguments(form, HostWord(&c.leftArrow), HostWord(&c.rightArrow), HostWord(&c.minimumWidth)));
  return c;
}

// An area is a horizontal span kept in a Dot: h is its left edge and v its right edge, not a
// point. In the bar it takes two consecutive words, left at the offset and right 4 bytes on.
struct AreaField {
  uint32_t offset;
  Dot NameBarAreas::*area;
};
// Reading and writing both walk this table, so a new area needs one row here to be both stored and
// found again.
constexpr AreaField kAreaFields[] = {
    {_NameBar_sceneNameArea_h_fixedOffset_, &NameBarAreas::sceneName},
    {_NameBar_packageArea_h_fixedOffset_, &NameBarAreas::package},
    {_NameBar_dateArea_h_fixedOffset_, &NameBarAreas::date},
    {_NameBar_timeArea_h_fixedOffset_, &NameBarAreas::time},
    {_NameBar_batteryArea_h_fixedOffset_, &NameBarAreas::battery},
    {_NameBar_leftArrowArea_h_fixedOffset_, &NameBarAreas::leftArrow},
    {_NameBar_captionArea_h_fixedOffset_, &NameBarAreas::caption},
    {_NameBar_rightArrowArea_h_fixedOffset_, &NameBarAreas::rightArrow},
    {_NameBar_statusArea_h_fixedOffset_, &NameBarAreas::status},
    {_NameBar_stepBackArea_h_fixedOffset_, &NameBarAreas::stepBack},
    {_NameBar_wirelessArea_h_fixedOffset_, &NameBarAreas::wireless},
};

NameBarAreas ReadAreas(RAMReference self) {
  NameBarAreas areas{};
  for (const AreaField& f : kAreaFields)
    areas.*f.area = {int32_t(ReadWordField(self, f.offset)), int32_t(ReadWordField(self, f.offset + 4))};
  return areas;
}
void WriteAreas(RAMReference self, const NameBarAreas& areas) {
  for (const AreaField& f : kAreaFields) {
    WriteWordField(self, f.offset, uint32_t((areas.*f.area).h));
    WriteWordField(self, f.offset + 4, uint32_t((areas.*f.area).v));
  }
}

uint32_t WithFlag(uint32_t state, Flag flag, bool on) { return on ? state | flag : state & ~uint32_t(flag); }

}  // namespace

// The layout both measures and stores this name. When stepping back leads to a message viewer, the
// last card of iMiniCardStack describes itself by its type; if that stack gives no card, the
// viewer's own place name is used.
RAMReference NameBar_StepBackSceneName() {
  const RAMReference scene = CurrentScene();
  const RAMReference back = Send(scene, operation_StepBackScene);
  if (!Exists(back)) return nilObject;
  if (Scene_Flag(Object_DirectID(back), SceneFlag::kMessageViewer)) {
    const RAMReference last = Send(iMiniCardStack, operation_Last);
    if (Exists(last)) return Send(last, operation_TypeDescription);
  }
  return Send(back, operation_PlaceName);
}

// Works in three passes: decide what is wanted, measure each item, then let LayOutNameBar shorten
// and place them. The fields that drawing reads are written after that, when it is known what
// fits.
void NameBar_CalculateNameBarLayout(RAMReference self) {
  const RAMReference scene = CurrentScene();
  if (!Exists(scene)) return;
  // The plain show bits are what the bar is set to show; the bits ending in Now, written at the
  // end, are what found room. Keeping them apart lets a dropped item return when a later scene
  // leaves space.
  const uint32_t state = NameBar_State(self);
  const RAMReference barStyle = BarStyle(self), captionStyle = CaptionStyle(self, scene);
  const Box content = ContentBoxOf(self);
  // Neither name may start out wider than half the bar, so two long names cannot between them ask
  // for more than the whole of it.
  const int32_t width = content.right - content.left, half = width >> 1;

  // What to show.
  Caption caption = CaptionOf(scene, 0);
  NameBarSettings in;
  in.passwordScene = Same(scene, iPasswordScene);
  in.showDate = (state & kShowDate) != 0;
  in.showTime = (state & kShowTime) != 0;
  in.showWireless = (state & kShowWireless) != 0;
  in.showHelpIcon = (state & kShowHelpIcon) != 0;
  // The topic is looked up only when the help icon is wanted at all.
  in.hasInfo = in.showHelpIcon && Exists(InfoTopicInfo(scene));
  in.carouselInNameBar = Answers(iSystemCarousel, operation_InNameBar);
  // The battery gauge shows once a battery server reports its level; until
  // then the bar keeps no room for it.
  in.showBattery = false;
  in.suppressDate = Answers(scene, operation_SuppressDateInNameBar);
  in.suppressTime = Answers(scene, operation_SuppressTimeInNameBar);
  in.captionHasCharacters = TextHasCharacters(caption.text);
  in.leftArrow = caption.leftArrow != 0;
  in.rightArrow = caption.rightArrow != 0;
  in.fullCaptionPreferred = in.captionHasCharacters && Answers(scene, operation_FullCaptionPreferred);
  const NameBarShow show = DecideNameBarShow(in);

  // Their widths.
  NameBarWidths w;
  bool sceneNameTooLong = false, stepBackTooLong = false;
  const RAMReference placeName = Send(scene, operation_PlaceName);
  w.sceneName =
      NameBarSceneNameWidth(show.help, ImageWidth(iHelpImage), WidthIn(placeName, barStyle), half, &sceneNameTooLong);
  // Used now for the first format and again by LayOutNameBar for each shorter one. It reads the
  // stored date texts, so UpdateDateInformation has to run before the first call.
  auto dateWidth = [&](NameBarDateFormat format) {
    return format == NameBarDateFormat::kNoDate ? 0
                                                : WidthIn(DateText(self, format), captionStyle) + kNameBarItemMargin;
  };
  if (show.date != NameBarDateFormat::kNoDate) {
    UpdateDateInformation(self);
    w.date = dateWidth(show.date);
  } else {
    // This marks that no date is on the bar, which makes NameBarIdleDelay stop waiting for
    // midnight.
    WriteWordField(self, _NameBar_lastDrawDate_fixedOffset_, uint32_t(kNoDateShown));
  }
  RAMReference timeText;
  if (show.time) {
    const uint32_t now = LocalTime();
    // The time put on record is the one the text is made from, so the idle check compares the
    // clock with what the bar really shows.
    WriteWordField(self, _NameBar_lastDrawTime_fixedOffset_, now);
    timeText = TimeAsTextWithFormat(now, kNameBarTimeFormat);
    w.time = WidthIn(timeText, captionStyle) + kNameBarItemMargin;
  } else {
    WriteWordField(self, _NameBar_lastDrawTime_fixedOffset_, kNoTimeShown);
  }
  // This flag is set only when the carousel answered that it stands in the bar, so it exists and
  // can be called directly.
  if (show.carousel)
    w.carousel = int32_t(ObjectMethod(iSystemCarousel.Value(), operation_ContentWidth)) + kNameBarItemMargin;
  // One width serves both arrows, since they are the same image drawn in two rotations.
  const int32_t arrowWidth = ImageWidth(ReadReferenceField(self, _NameBar_pageArrow_fixedOffset_)) + kNameBarItemMargin;
  if (show.caption) {
    // The scene's minimum width can hold the area wider than its text; the drawing then centres
    // the text in it.
    w.caption = std::max(WidthIn(caption.text, captionStyle), caption.minimumWidth);
    w.leftArrow = show.leftArrow ? arrowWidth : 0;
    w.rightArrow = show.rightArrow ? arrowWidth : 0;
  }
  // The decision always asks for a step back outside the password scene, because it does not know
  // the name. The wish is withdrawn here when there is no name to show.
  NameBarShow measured = show;
  const RAMReference stepBackName = NameBar_StepBackSceneName();
  if (TextHasCharacters(stepBackName))
    w.stepBack = NameBarStepBackWidth(ImageWidth(iGoBackImage), WidthIn(stepBackName, barStyle), half, &stepBackTooLong);
  else
    measured.stepBack = false;

  // Shortened and placed.
  NameBarMeasures measures;
  // Only a date that may be shortened gets a measuring function. The forced full date keeps its
  // form however tight the bar is.
  if (show.date != NameBarDateFormat::kForceFullDate && show.date != NameBarDateFormat::kNoDate)
    measures.dateWidth = dateWidth;
  if (show.caption)
    measures.shortCaption = [&] {
      // The outer caption is replaced, not just measured, so that if the layout takes the short
      // form, the text stored further down is the short one as well.
      caption = CaptionOf(scene, 1);
      return NameBarCaption{std::max(WidthIn(caption.text, captionStyle), caption.minimumWidth),
                            caption.leftArrow != 0, caption.rightArrow != 0};
    };
  measures.arrowWidth = arrowWidth;
  // The left edge is read from the bar and placed back unchanged by WriteAreas, so repeated
  // layouts do not make it drift.
  const int32_t sceneNameLeft = int32_t(ReadWordField(self, _NameBar_sceneNameArea_h_fixedOffset_));
  const NameBarLayoutResult r = LayOutNameBar(measured, w, measures, sceneNameLeft, content.right, width,
                                              sceneNameTooLong, stepBackTooLong);
  // The layout may have dropped a time or date that was measured and recorded above. The record is
  // taken back so that idling does not refresh something that is not shown.
  if (!r.show.time) WriteWordField(self, _NameBar_lastDrawTime_fixedOffset_, kNoTimeShown);
  if (r.show.date == NameBarDateFormat::kNoDate)
    WriteWordField(self, _NameBar_lastDrawDate_fixedOffset_, uint32_t(kNoDateShown));

  // Stored: the areas, what shows, the texts.
  WriteAreas(self, r.areas);
  // The state is read again instead of reusing the copy from the top, so a bit changed by the
  // calls in between is not overwritten with its old value.
  uint32_t s = NameBar_State(self);
  s = WithFlag(s, kShowHelpNow, r.show.help);
  s = WithFlag(s, kShowPackageNow, r.show.package);
  s = WithFlag(s, kShowTimeNow, r.show.time);
  s = WithFlag(s, kShowBatteryNow, r.show.battery);
  s = WithFlag(s, kShowWirelessNow, r.show.wireless);
  s = WithFlag(s, kShowCarouselNow, r.show.carousel);
  s = WithFlag(s, kShowCaptionNow, r.show.caption);
  s = WithFlag(s, kShowLeftArrowNow, r.show.leftArrow);
  s = WithFlag(s, kShowRightArrowNow, r.show.rightArrow);
  s = WithFlag(s, kShowStepBackNow, r.show.stepBack);
  s = WithFlag(s, kSceneNameTooLong, r.sceneNameTooLong);
  s = WithFlag(s, kStepBackTooLong, r.stepBackTooLong);
  WriteHalfwordField(self, _NameBar_showDateNow_fixedOffset_, uint16_t(r.show.date));
  StoreText(self, _NameBar_sceneNameText_fixedOffset_, placeName);
  // Items that do not show have their texts emptied, so a stale time or caption from an earlier
  // layout cannot be left in the field.
  StoreText(self, _NameBar_timeText_fixedOffset_, r.show.time ? timeText : nilObject);
  StoreText(self, _NameBar_captionText_fixedOffset_, r.show.caption ? caption.text : nilObject);
  StoreText(self, _NameBar_stepBackText_fixedOffset_, r.show.stepBack ? stepBackName : nilObject);
  // Destroyed only after StoreText has taken its contents into the bar's own text.
  if (Exists(timeText)) Object_Destroy(timeText);
  // The valid bit goes in with the final state word, after the areas and texts, so a bar marked
  // valid has all its fields in place.
  WriteWordField(self, _NameBar_nameBarState_fixedOffset_, s | kIsLayoutValid);
}

namespace {

// Everything the area painters need, gathered once per draw so that they agree on state, metrics
// and clip. It holds references and copies of values only, and lives for a single NameBar_Draw.
struct DrawSetup {
  RAMReference self, canvas, clip, barStyle, captionStyle;
  uint8_t highlight;
  uint32_t state;
  Box content;
  int32_t centre, baseline, ascent, descent;
  NameBarAreas areas;

  // An area spans the full height of the bar, so only its left and right edges matter. With no
  // clip everything counts as touched.
  bool Hits(Dot area) const {
    const Box box{area.h, content.top, area.v, content.bottom};
    return clip.IsNil() || Path_PathHitsBox(clip, &box);
  }
  bool Shows(Flag flag) const { return (state & flag) != 0; }
  void Invert(int32_t left, int32_t right) const {
    if (canvas.IsNil()) return;
    const Box box{left, content.top, right, content.bottom};
    Canvas_InvertBox(canvas, clip, &box);
  }
  RAMReference Text(uint32_t offset) const { return ReadReferenceField(self, offset); }
  // Plain from the left edge, or shortened with an ellipsis into the box.
  void PaintPossiblyEllipsed(RAMReference text, int32_t left, int32_t right, RAMReference style,
                             bool ellipsed) const {
    if (!Paintable(text, style)) return;
    // The ellipsis case needs a box, whose height comes from the line metrics of the style passed
    // in; the baseline is the same as for plain text, so a shortened name does not sit higher or
    // lower.
    if (ellipsed) {
      int32_t a = 0, d = 0;
      TextStyle_LineMetrics(style, &a, &d, nullptr);
      const Box box{left, baseline - a, right, baseline + d};
      PaintEllipsedTextInBox(text, &box, style, 0);
    } else {
      const Dot at{left, baseline};
      PaintText(text, &at, style);
    }
  }
};

void DrawSceneName(const DrawSetup& d) {
  const Dot area = d.areas.sceneName;
  if (!d.Hits(area)) return;
  // Without the help mark the text starts at the plain inset; with it, the mark's right edge
  // decides, and a missing mark image leaves only the two gaps.
  int32_t textLeft = area.h + kNameBarTextInset;
  if (d.Shows(kShowHelpNow))
    textLeft = DrawImageFrom(iHelpImage, area.h + kHelpMarkInset, d.centre - kHelpMarkRaise, 0, false) + kHelpTextGap;
  d.PaintPossiblyEllipsed(d.Text(_NameBar_sceneNameText_fixedOffset_), textLeft, area.v, d.barStyle,
                          d.Shows(kSceneNameTooLong));
  // The inversion starts at the content's left edge, not the area's, so no unlit strip is left
  // beside the name.
  if (d.highlight == kSceneNameHighlight) d.Invert(d.content.left, area.v);
}

void DrawCaptionAndArrows(const DrawSetup& d) {
  if (!d.Shows(kShowCaptionNow)) return;
  // Caption and arrows are tested against the clip as one span. A hidden arrow's area is stored as
  // {0, 0}, so its edge must come from the caption instead, or the span would be stretched to 0.
  const Dot from{d.Shows(kShowLeftArrowNow) ? d.areas.leftArrow.h : d.areas.caption.h,
                 d.Shows(kShowRightArrowNow) ? d.areas.rightArrow.v : d.areas.caption.v};
  if (!d.Hits(from)) return;
  const RAMReference arrow = ReadReferenceField(d.self, _NameBar_pageArrow_fixedOffset_);
  // A lit arrow is the next image of the pair, not a recoloured one. Where there is no next image
  // the plain arrow is drawn, so a touch never makes it vanish.
  auto arrowImage = [&](bool highlighted) {
    const RAMReference next = highlighted && Exists(arrow) ? Send(arrow, kNextImageOperation) : nilObject;
    return Exists(next) ? next : arrow;
  };
  if (d.Shows(kShowLeftArrowNow))
    DrawImageFrom(arrowImage(d.highlight == kLeftArrowHighlight), d.areas.leftArrow.h + kItemInset, d.centre,
                  kLeftArrowRotation, false);
  const RAMReference caption = d.Text(_NameBar_captionText_fixedOffset_);
  if (Paintable(caption, d.captionStyle)) {
    const int32_t textWidth = TextWidthInStyle(caption, d.captionStyle);
    // The text is centred because its area can be wider than it is: in an area from 0x2000 to
    // 0x6000, a text 0x3000 wide starts at 0x4000 - 0x1800 = 0x2800. The sum is formed in 64 bits
    // so that it cannot overflow.
    const Dot at{int32_t((int64_t(d.areas.caption.h) + d.areas.caption.v) >> 1) - (textWidth >> 1), d.baseline};
    PaintText(caption, &at, d.captionStyle);
  }
  if (d.Shows(kShowRightArrowNow))
    DrawImageFrom(arrowImage(d.highlight == kRightArrowHighlight), d.areas.rightArrow.h + kItemInset, d.centre,
                  kRightArrowRotation, false);
}

void DrawDateAndTime(const DrawSetup& d) {
  // The date has no bit in the state word: its stored format says both whether it shows and which
  // of the four texts to use.
  const auto format = NameBarDateFormat(ReadHalfwordField(d.self, _NameBar_showDateNow_fixedOffset_));
  if (format != NameBarDateFormat::kNoDate && d.Hits(d.areas.date)) {
    const Dot at{d.areas.date.h + kItemInset, d.baseline};
    const RAMReference text = DateText(d.self, format);
    if (Paintable(text, d.captionStyle)) PaintText(text, &at, d.captionStyle);
  }
  if (d.Shows(kShowTimeNow) && d.Hits(d.areas.time)) {
    const Dot at{d.areas.time.h + kItemInset, d.baseline};
    const RAMReference text = d.Text(_NameBar_timeText_fixedOffset_);
    if (Paintable(text, d.captionStyle)) PaintText(text, &at, d.captionStyle);
  }
}

// The carousel, a view of the bar, stands 5 units into the status area;
// moving it there dirties nothing, the bar being drawn already.
void PositionCarousel(const DrawSetup& d) {
  if (!d.Shows(kShowCarouselNow) || !Exists(iSystemCarousel)) return;
  // The move is relative to where the carousel stands now. With the status area at 0x8000 and the
  // carousel also at 0x8000 it moves by 0x500; at the next draw the difference is 0 and nothing is
  // sent.
  const Dot delta{d.areas.status.h + kItemInset - ContentBoxOf(iSystemCarousel).left, 0};
  if (delta.h == 0) return;
  DirtyingSuspended quiet;
  ObjectMethod(iSystemCarousel.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
}

void DrawStepBack(const DrawSetup& d) {
  const Dot area = d.areas.stepBack;
  if (!d.Shows(kShowStepBackNow) || !d.Hits(area)) return;
  const int32_t imageRight = DrawImageFrom(iGoBackImage, area.h + kNameBarTextInset, d.centre, 0, false);
  d.PaintPossiblyEllipsed(d.Text(_NameBar_stepBackText_fixedOffset_), imageRight + kStepBackTextGap, area.v,
                          d.barStyle, d.Shows(kStepBackTooLong));
  // Mirrors the scene name: the light runs on to the content's right edge.
  if (d.highlight == kStepBackHighlight) d.Invert(area.h, d.content.right);
}

}  // namespace

void NameBar_Draw(RAMReference self) {
  const RAMReference scene = CurrentScene();
  if (!Exists(scene)) return;
  // The layout must come before the state, areas and texts are read below, or the old ones would
  // be painted. It is sent as an operation, so an override of it is honoured.
  if (!NameBar_Has(self, kIsLayoutValid)) ObjectMethod(self.Value(), operation_CalculateNameBarLayout);
  DrawSetup d{};
  d.self = self;
  d.canvas = CurrentCanvas();
  d.clip = CurrentClip();
  d.state = NameBar_State(self);
  d.highlight = HighlightOf(d.state);
  d.barStyle = BarStyle(self);
  d.captionStyle = CaptionStyle(self, scene);
  d.content = ContentBoxOf(self);
  // Without a bar style the metrics stay 0 and the baseline falls on the centre line.
  if (Exists(d.barStyle)) TextStyle_LineMetrics(d.barStyle, &d.ascent, &d.descent, nullptr);
  d.centre = int32_t((int64_t(d.content.top) + d.content.bottom) >> 1);
  // Centres ascent and descent together about the middle. With a bar from 0 to 0x1800, ascent
  // 0xA00 and descent 0x300, the centre is 0xC00 and the baseline 0xF80, so the line runs from
  // 0x580 to 0x1280.
  d.baseline = d.centre + ((d.ascent - d.descent) >> 1);
  d.areas = ReadAreas(self);
  // The background goes first because it would cover the items; the whole-bar inversion comes last
  // because it has to act on everything painted.
  ObjectMethod(self.Value(), operation_DrawBackground);
  DrawSceneName(d);
  DrawCaptionAndArrows(d);
  DrawDateAndTime(d);
  PositionCarousel(d);
  DrawStepBack(d);
  if (Answers(self, operation_Highlighted)) d.Invert(d.content.left, d.content.right);
}

namespace {

void PlayTouchSound() { Send(iTouchSound, operation_PlaySound); }

void SetHighlight(RAMReference self, uint8_t highlight) {
  WriteWordField(self, _NameBar_nameBarState_fixedOffset_, WithHighlight(NameBar_State(self), highlight));
}

// Marks the area over the bar's full height, which is also the extent the painters use.
void DirtyArea(RAMReference self, Dot area) {
  const Box content = ContentBoxOf(self);
  Box box{area.h, content.top, area.v, content.bottom};
  ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&box)));
}

// The light must be on screen before the scene changes, so the area is dirtied and redrawn at
// once. Afterwards it is only dirtied, which leaves the plain arrow to a later redraw.
void TouchedArrow(RAMReference self, RAMReference touch, bool forward, Dot area) {
  PlayTouchSound();
  SetHighlight(self, forward ? kRightArrowHighlight : kLeftArrowHighlight);
  DirtyArea(self, area);
  RedrawNow();
  // The option key is taken from the touch itself and passed on to the scene as a byte, beside 1
  // for forward or 0 for back.
  const uint32_t option = uint32_t(ObjectMethod(touch.Value(), operation_StartOptionKey)) & 0xFF;
  Send(CurrentScene(), operation_GoRelative, Arguments(forward ? 1u : 0u, option));
  SetHighlight(self, kNoHighlight);
  DirtyArea(self, area);
}

// The history window's top right corner goes 6 units left of and below the
// bar's.
void ShowHistoryWindow(RAMReference self) {
  // The window is shown first and then moved by the difference from where it stands. If the bar's
  // right edge is 0x1E000 and the window's 0x1D000, it moves right by 0x1E000 - 0x600 - 0x1D000 =
  // 0xA00.
  Send(iSceneHistoryListWindow, operation_Show);
  if (!Exists(iSceneHistoryListWindow)) return;
  Box window{};
  ObjectMethod(iSceneHistoryListWindow.Value(), operation_BoundsBox, Arguments(HostWord(&window)));
  const Box bar = ContentBoxOf(self);
  Dot delta{bar.right - kHistoryWindowOffset - window.right, bar.top + kHistoryWindowOffset - window.top};
  ObjectMethod(iSceneHistoryListWindow.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
}

void TouchedStepBackArea(RAMReference self, RAMReference touch) {
  PlayTouchSound();
  const bool option = (ObjectMethod(touch.Value(), operation_AnyOptionKey) & 0xFF) != 0;
  // An empty or absent history has nothing to list, so the tap then steps back just as it would
  // without the option key.
  if (option && Exists(iHistoryList) && ObjectMethod(iHistoryList.Value(), operation_Count) != 0) {
    ShowHistoryWindow(self);
    return;
  }
  NameBar_SetStepBackHighlight(self, true);
  RedrawNow();
  Send(CurrentScene(), operation_StepBack);
  NameBar_SetStepBackHighlight(self, false);
  // A set iGotoAbort is used up here and skips the immediate redraw; otherwise the bar is redrawn
  // at once to take the light off.
  if (!iGotoAbort.IsNil())
    iGotoAbort = nilObject;
  else
    RedrawNow();
}

// A tap on the scene's name shows its info topic, or hides it when shown,
// lighting the name meanwhile; a scene without one honks.
void TouchedSceneNameArea(RAMReference self, Dot area) {
  PlayTouchSound();
  const RAMReference scene = CurrentScene();
  const RAMReference info = InfoTopicInfo(scene);
  // Both the topic and the window to show it in are needed. The check comes before the highlight,
  // so a refused tap leaves the bar unlit.
  if (info.IsNil() || iInfoWindow.IsNil()) {
    Intrinsic(system_services::kHonkIntrinsic);
    return;
  }
  SetHighlight(self, kSceneNameHighlight);
  DirtyArea(self, area);
  RedrawNow();
  ObjectMethod(iInfoWindow.Value(), operation_ShowOrHideInfoTopic, Arguments(scene.Value()));
  SetHighlight(self, kNoHighlight);
  DirtyArea(self, area);
}

}  // namespace

// Only the horizontal place where the touch began decides the area; the vertical one is not looked
// at. The areas are read once, before any scene change can lay the bar out anew.
RAMReference NameBar_Touch(RAMReference self, RAMReference touch) {
  Dot start{};
  ObjectMethod(touch.Value(), operation_StartPoint, Arguments(HostWord(&start)));
  const NameBarAreas areas = ReadAreas(self);
  switch (NameBarAreaAt(areas, start.h)) {
    case NameBarTapArea::kLeftArrow:
      TouchedArrow(self, touch, false, areas.leftArrow);
      break;
    case NameBarTapArea::kRightArrow:
      TouchedArrow(self, touch, true, areas.rightArrow);
      break;
    case NameBarTapArea::kStepBack:
      TouchedStepBackArea(self, touch);
      break;
    case NameBarTapArea::kSceneName:
      TouchedSceneNameArea(self, areas.sceneName);
      break;
    // The package image and the battery gauge take no room yet, so no tap
    // lands on them.
    case NameBarTapArea::kPackage:
    case NameBarTapArea::kBattery:
    case NameBarTapArea::kNone:
      break;
  }
  return self;
}

namespace {

using namespace graphics_routines;

// Each row joins an operation to its routine code and an adapter from argument words to the typed
// function. The codes must match those in kRoutineNames, or a routine would be listed under
// another's name.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CalculateNameBarLayout.Value(), NameBarDrawingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       NameBar_CalculateNameBarLayout(Ref(s));
       return 0;
     }},
    {operation_Draw.Value(), NameBarDrawingCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       NameBar_Draw(Ref(s));
       return 0;
     }},
    {operation_Touch.Value(), NameBarDrawingCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return NameBar_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    // The bar's horizontal place against the screen's origin, which the
    // repair after a boot puts back to 0.
    {operation_HorizontalOrigin.Value(), NameBarDrawingCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadWordField(Ref(s), _Viewable_relativeOrigin_h_fixedOffset_);
     }},
    {operation_SetHorizontalOrigin.Value(), NameBarDrawingCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the horizontal part is replaced. The present vertical origin is read and sent back
       // with it, and the change goes through the operation rather than straight into the field.
       Dot origin{int32_t(W(a.words[0])), int32_t(ReadWordField(Ref(s), _Viewable_relativeOrigin_v_fixedOffset_))};
       ObjectMethod(uint32_t(s), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
       return 0;
     }},
};

// Derived from the table above, so an operation added there is also among those
// NameBarDrawingOperations answers.
constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"NameBar_CalculateNameBarLayout", NameBarDrawingCode(0)},
    {"NameBar_Draw", NameBarDrawingCode(1)},
    {"NameBar_Touch", NameBarDrawingCode(2)},
    {"NameBar_HorizontalOrigin", NameBarDrawingCode(3)},
    {"NameBar_SetHorizontalOrigin", NameBarDrawingCode(4)},
};

// Pairs each name with the address of its global, not its value, so the references may be filled
// in after registration.
const ImageIndexical kIndexicals[] = {
    {"iNameBar", &iNameBar},
    {"iTouchSound", &iTouchSound},
    {"iGoBackImage", &iGoBackImage},
    {"iHelpImage", &iHelpImage},
    {"iSceneHistoryListWindow", &iSceneHistoryListWindow},
    {"iSystemCarousel", &iSystemCarousel},
};

}  // namespace

std::span<const SystemMethod> NameBarDrawingOperations() { return kMethods; }

// Registers the routines, their names and the indexicals. The tables are static, so what is handed
// over stays valid for the life of the program.
void EnterNameBarDrawingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
