/*
 * Moves a card vertically within its display area and fits its height to its contents. Scrolling
 * and paging propose an origin and leave it to Card_ConstrainMove, called from MoveTo, to bring it
 * into range, so a proposal may overshoot on purpose. Card_ExtendBottomBy and Card_AdjustSize
 * change the content box instead and then scroll or pin the card, because a new height can make
 * the old position invalid.
 */
#include "ViewSystem/Cards/CardScrolling.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardFormCopy.h"
#include "ViewSystem/Cards/CardGeometry.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
int32_t Height(const Box& box) { return box.bottom - box.top; }
Dot OriginOf(RAMReference view) {
  Dot origin{};
  Viewable_Origin(view, &origin);
  return origin;
}
Box Content(RAMReference view) {
  Box box{};
  Viewable_ContentBox(view, &box);
  return box;
}
void MoveTo(RAMReference card, Dot proposed) {
  Card_ConstrainMove(card, &proposed, false);
  // Comparing v is enough, since the constraint has put h back to its current value; an unchanged
  // card is not set again.
  if (proposed.v != OriginOf(card).v) Viewable_SetOrigin(card, proposed);
}

struct Lowest {
  int32_t bottom;
  RAMReference skipped;
};
uint32_t NoteBottom(RAMReference subview, void* parameters) {
  auto* lowest = static_cast<Lowest*>(parameters);
  // Returning 0 here and below keeps the walk going, as the lowest bottom may belong to any
  // subview.
  if (!Exists(subview) || subview == lowest->skipped) return 0;
  Box bounds{};
  Viewable_BoundsBox(subview, &bounds);
  lowest->bottom = std::max(lowest->bottom, bounds.bottom);
  return 0;
}

}  // namespace

Box Card_DisplayArea(RAMReference card) {
  const RAMReference scene = CurrentScene();
  // The current scene comes first, then the card's superview, and at last the card's own content
  // box, so there is always a box to measure against.
  if (Exists(scene)) return Content(scene);
  const RAMReference superview = Viewable_Superview(card);
  return Exists(superview) ? Content(superview) : Content(card);
}

void Card_ConstrainMove(RAMReference card, Dot* origin, bool force) {
  const Dot current = OriginOf(card);
  origin->h = current.h;
  // An unchanged position needs no work unless forced. Card_PinCardPosition forces it, to correct
  // a card that has not moved but whose size or surroundings have changed.
  if (origin->v == current.v && !force) return;
  Box border{};
  Viewable_BorderBox(card, &border);
  const Box display = Card_DisplayArea(card);
  const int32_t margin =
      card_geometry::MaxMargin(Height(display), Height(border), card_geometry::kMinimumHeight, Height(Content(card)));
  origin->v = card_geometry::ConstrainVerticalOrigin(origin->v, current.v, border, display, margin, force);
}

void Card_PinCardPosition(RAMReference card) {
  Dot origin = OriginOf(card);
  Card_ConstrainMove(card, &origin, true);
  if (origin.v != OriginOf(card).v) Viewable_SetOrigin(card, origin);
}

void Card_ScrollToTop(RAMReference card) {
  Box border{};
  Viewable_BorderBox(card, &border);
  const Box screen = Exists(iScreen) ? Content(iScreen) : Card_DisplayArea(card);
  // Deliberately too far down: a screen bottom of 200 and a border height of 300 propose v = 500,
  // and the constraint cuts that back.
  MoveTo(card, {OriginOf(card).h, screen.bottom + Height(border)});
}

void Card_ScrollToBottom(RAMReference card) {
  Box border{};
  Viewable_BorderBox(card, &border);
  const Box screen = Exists(iScreen) ? Content(iScreen) : Card_DisplayArea(card);
  // The mirror case, too far up: a screen top of 0 and a border height of 300 propose v = -300.
  MoveTo(card, {OriginOf(card).h, screen.top - Height(border)});
}

int32_t Card_PagingDistance(RAMReference card) {
  return card_geometry::PagingDistance(Content(card), Card_DisplayArea(card));
}

void Card_PageUp(RAMReference card) {
  const Dot origin = OriginOf(card);
  // The card itself moves up, which brings its lower parts into view.
  MoveTo(card, {origin.h, origin.v - Card_PagingDistance(card)});
}

void Card_PageDown(RAMReference card) {
  const Dot origin = OriginOf(card);
  MoveTo(card, {origin.h, origin.v + Card_PagingDistance(card)});
}

uint32_t Card_ArrowState(RAMReference card) {
  Box border{};
  Viewable_BorderBox(card, &border);
  const Box display = Card_DisplayArea(card);
  // Bit 1 means the card reaches above the display, bit 2 below it. A border from -20 to 300 in a
  // display from 0 to 200 gives 3; a card that fits gives 0.
  return (border.top < display.top ? 1u : 0u) | (border.bottom > display.bottom ? 2u : 0u);
}

void Card_ExtendBottomBy(RAMReference card, int32_t delta) {
  if (delta == 0) return;
  ObjectMethod(card.Value(), operation_DirtyHide);
  {
    // The suspension covers just the resizing and centering. It ends with this block, so that the
    // DirtyShow after it takes effect.
    const DirtyingSuspended suspended;
    Box content = Content(card);
    content.bottom += delta;
    Viewable_SetContentBox(card, content);
    Card_CenterForm(Card_InstalledForm(card));
  }
  ObjectMethod(card.Value(), operation_DirtyShow);
  Card_ScrollToBottom(card);
}

void Card_AdjustSize(RAMReference card) {
  if (Card_Flag(card, CardFlag::kShrinkToFit)) {
    const bool installed = Card_BeginUsingForm(card, true);
    const RAMReference form = Card_InstalledForm(card);
    const Box content = Content(card);
    // Starting from the content's top makes an empty card measure 0, which the minimum then
    // raises. The form is skipped because its own bounds would hide how far its contents reach;
    // its subviews are measured in a second walk.
    Lowest lowest{content.top, form};
    Viewable_ShallowEachSubview(card, NoteBottom, &lowest);
    if (!form.IsNil()) {
      lowest.skipped = nilObject;
      Viewable_ShallowEachSubview(form, NoteBottom, &lowest);
    }
    const int32_t height = std::max(lowest.bottom - content.top, card_geometry::kMinimumHeight);
    // Contents ending 180 below the top of a card 250 high give -70, provided the minimum is not
    // above 180.
    const int32_t change = height - Height(content);
    if (change != 0) {
      // A shrinking card gives up a strip that has to be redrawn, so it is hidden at its old size
      // and shown at the new one; for a growing card, dirtying the new bounds is enough.
      if (change < 0) ObjectMethod(card.Value(), operation_DirtyHide);
      {
        const DirtyingSuspended suspended;
        Box grown = content;
        grown.bottom += change;
        Viewable_SetContentBox(card, grown);
        Card_CenterForm(form);
      }
      ObjectMethod(card.Value(), change < 0 ? operation_DirtyShow : operation_DirtyBounds);
    }
    Card_EndUsingForm(card, true, installed);
  }
  // Done without the shrink flag as well, so each call leaves the position constrained.
  Card_PinCardPosition(card);
}
