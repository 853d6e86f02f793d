/*
 * Paints the rule view in one of two forms: the numbered list from the scroll index down, or, with
 * a rule selected, one description alone above a gray rule. Both take their text box from the
 * content box, the check image's thickness and the margin. The list form also leaves state behind:
 * where each drawn rule starts, and whether the drawing came down to the bottom. A missing check
 * image, canvas or positions list is passed over, and the rest is still drawn.
 */
#include "ViewSystem/RuleEditing/RuleView.h"

#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/RuleEditing/RuleEditingAsking.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "RuleView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

using namespace rule_editing_asking;

namespace {

// One past the view's own fields: their fixed offset plus their size. HasFields tests against it,
// and Field and Word answer nil or 0 when that test fails.
constexpr uint32_t kFieldsEnd = _RuleView_fixedOffset_ + _RuleView_leafSize_;
bool HasFields(RAMReference self) { return HasFieldsOf(self, kRuleViewClass, kFieldsEnd); }
RAMReference Field(RAMReference self, uint32_t offset) {
  return HasFields(self) ? ReadReferenceField(self, offset) : nilObject;
}
uint32_t Word(RAMReference self, uint32_t offset) { return HasFields(self) ? ReadWordField(self, offset) : 0; }

// The layout, in view units: the first rule's top below the content top;
// the check box's inset and the gap between its column and the text; the
// room kept right of a listed rule's text; the rule under an opened
// description, its gap below the text and its thickness; the highlight's
// frame.
constexpr int32_t kFirstRuleInset = 1536;
constexpr int32_t kCheckInset = 2048;
constexpr int32_t kCheckToText = 10240;
constexpr int32_t kListedRightRoom = 5120;
constexpr int32_t kEditRuleGap = 1536;
constexpr int32_t kEditRuleHeight = 256;
constexpr int32_t kHighlightThickness = 512;
constexpr uint32_t kRuleViewGray = 0xFFAAAAAA;

// No image gives a zero box, so the sums in RuleView_Draw still hold: the listed text then starts
// 10240 right of the content's left edge.
Box Thickness(RAMReference image) {
  Box t{};
  if (Exists(image)) Image_Thickness(image, &t);
  return t;
}

void DrawImageAt(RAMReference image, Dot at) {
  if (Exists(image)) Image_DrawImage(image, &at);
}

void FillGray(const Box& box) {
  const RAMReference canvas = CurrentCanvas();
  if (!Exists(canvas) || box.right <= box.left || box.bottom <= box.top) return;
  Send(canvas, kFillBoxOperation, Arguments(CurrentClip().Value(), HostWord(&box), kRuleViewGray, kDitheredMode));
}

void FrameGray(const Box& box) {
  const RAMReference canvas = CurrentCanvas();
  if (Exists(canvas)) Canvas_FrameBox(canvas, CurrentClip(), &box, kHighlightThickness, kRuleViewGray, kDitheredMode);
}

// The rule's description wrapped in the box; answers the height it took.
int32_t DrawDescription(RAMReference rule, const Box& box, RAMReference style) {
  const RAMReference description = Ask(rule, operation_Description);
  // With no description or no width the height is 0, so the list moves down by its line gap alone.
  if (!Exists(description) || box.right <= box.left) return 0;
  Box measured{};
  DrawWrapped(description, &box, style, 0, &measured, true);
  return measured.bottom - measured.top;
}

// "12.  " painted so that it ends at `right`.
void PaintNumber(uint32_t number, RAMReference style, int32_t right, int32_t baseline) {
  // The two trailing spaces count in the measured width and so make the gap before the rule's
  // text. The characters are all ASCII, so each widens to one UTF-16 unit unchanged.
  const std::string digits = std::to_string(number) + ".  ";
  const std::u16string characters(digits.begin(), digits.end());
  const RAMReference text = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  if (!Exists(text)) return;
  const TextRange range{0, HasText_TextLength(text)};
  // With `right` at 12000 and a width of 2500 the number starts at 9500; longer numbers grow
  // leftwards.
  const Dot at{right - TextToTotalWidth(text, &range, style), baseline};
  TextDraw(text, &range, style, &at);
}

// The positions list, made near the view on first need and emptied.
RAMReference EmptyPositions(RAMReference self) {
  RAMReference list = Field(self, _RuleView_vertPosList_fixedOffset_);
  if (!Exists(list)) {
    if (!HasFields(self)) return nilObject;
    list = Object_NewNear(kIntegerListClass, self, 0);
    WriteReferenceField(self, _RuleView_vertPosList_fixedOffset_, list);
  }
  // Removes from the last down, so that no removal shifts an element still to go.
  for (uint32_t i = list_calls::Count(list); i >= 1; --i) list_calls::RemoveAt(list, i);
  return list;
}

// Element i of the positions, the ones before it 0 until they are set.
void SetPosition(RAMReference list, uint32_t i, int32_t value) {
  if (!Exists(list)) return;
  while (list_calls::Count(list) < i) list_calls::AddIntegerLast(list, 0);
  // With 3 rules scrolled past, the first call has i = 4 on an empty list: four zeros are added
  // and the fourth replaced, so an element's number stays its rule's number.
  list_calls::ReplaceIntegerAt(list, i, uint32_t(value));
}

}  // namespace

// The positions are emptied before either form is drawn, so that none outlive an earlier drawing.
// The editing form leaves them empty and kRulesOffBottom as it was.
void RuleView_Draw(RAMReference self) {
  Send(self, operation_DrawBackground);
  const RAMReference positions = EmptyPositions(self);
  const Box c = ContentBoxOf(self);
  const RAMReference check = Field(self, _RuleView_checkImage_fixedOffset_);
  const RAMReference style = Field(self, _RuleView_ruleStyle_fixedOffset_);
  const Box t = Thickness(check);
  int32_t ascent = 0, descent = 0, lineHeight = 0;
  if (Exists(style)) TextStyle_LineMetrics(style, &ascent, &descent, &lineHeight);
  const int32_t margin = int32_t(Word(self, _RuleView_rightMargin_fixedOffset_));
  const uint32_t selected = RuleView_SelectIndex(self);
  // While editing, the margin is kept on both sides. In the list the left edge leaves room for the
  // check box and number: with t.left and t.right both 1024 it is c.left + 12288.
  Box text{selected > 0 ? c.left + margin : c.left + t.left + kCheckToText + t.right, c.top + kFirstRuleInset,
           c.right - margin, c.bottom};

  // The selected index only picks this form; the rule drawn is the one iCurrentRule stands for.
  if (selected > 0) {
    // The opened rule alone, its controls below it over a gray rule.
    const int32_t drawn = DrawDescription(AnnouncementIndexicalValue(iCurrentRule), text, style);
    const int32_t under = text.top + drawn;
    FillGray({c.left, under + kEditRuleGap, c.right, under + kEditRuleGap + kEditRuleHeight});
    Send(self, operation_DrawScrollArrows);
    return;
  }

  text.right -= kListedRightRoom;
  const RAMReference list = RuleView_RuleList(self);
  const uint32_t count = ListCount(list);
  const uint32_t highlight = Word(self, _RuleView_highlightIndex_fixedOffset_);
  int32_t y = text.top;
  bool offBottom = false;
  // The scroll index counts the rules skipped: at 3 the first one drawn is rule 4, numbered 4.
  // Once it reaches the count, nothing is drawn and offBottom stays false.
  for (uint32_t i = RuleView_ScrollIndex(self) + 1; i <= count; ++i) {
    const RAMReference rule = ListAt(list, i);
    // Comes before the Enabled question below, so that the check box shows the state after the
    // update.
    RuleView_UpdateEnabled(rule);
    RAMReference box = check;
    if (Exists(check) && Answers(rule, operation_Enabled)) {
      const RAMReference ticked = Ask(check, kNextImageOperation);
      if (Exists(ticked)) box = ticked;
    }
    const Dot at{c.left + t.left + kCheckInset, y + lineHeight / 2};
    DrawImageAt(box, at);
    SetPosition(positions, i, at.v - t.top - c.top);
    if (Exists(style)) PaintNumber(i, style, text.left, y + ascent);
    const int32_t top = y;
    y += DrawDescription(rule, {text.left, y, text.right, c.bottom}, style);
    // Framed after the description is drawn, since its height gives the lower edge, and before the
    // line gap is added. Rules count from 1, so a highlight index of 0 frames none.
    if (i == highlight) FrameGray({text.left, top, text.right, y});
    y += lineHeight;
    // A provisional start for the next rule, which overwrites it when drawn. After the last rule
    // drawn it stays as that rule's lower edge, gap included.
    SetPosition(positions, i + 1, y - c.top);
    // Stops when less than a line height is left: with c.bottom at 60000 and a line height of
    // 3000, a y of 57000 goes on and 57001 stops. The test follows the drawing, so the first rule
    // is drawn however tall it is.
    if (c.bottom - lineHeight < y) {
      offBottom = true;
      break;
    }
  }
  RuleView_SetFlag(self, RuleViewFlag::kRulesOffBottom, offBottom);
  Send(self, operation_DrawScrollArrows);
}
