/*
 * Gives a coupon, a view that carries an object, its measuring, drawing and dropping behaviour. A
 * tap or a swallowed press leads to DropCoupon, which finds the view under the pen, asks target
 * and coupon whether they agree, moves the coupon to that point and sends ApplyAndDiscardCoupon.
 * That step applies the coupon, then destroys it or puts it back where its drag began. Many steps
 * go through the dispatcher, so a subclass can replace one without touching the rest. The tables
 * at the end tie operation numbers, code words and routine names together, and EnterCouponRoutines
 * registers them.
 */
#include "ViewSystem/ViewFramework/Coupon.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Each definition names the header for the include right after it, so the two lines of a pair must
// stay together and in this order.
#define TAVEL_GENERATED_HEADER "Coupon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class number written by hand and the one from the generated header ever
// differ.
static_assert(kCouponClass == Coupon_);

// constinit guarantees that these references are set up at compile time, so no start-up code has
// to run before they are read. They are read afresh at each use, never cached here.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCouponBorder;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iApplyCouponPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iApplyCouponButtonNames;

namespace {

// The classes a coupon asks about: the kinds that take part in coupons
// dropped on coupons, the colour objects' holder, the palette window and
// the card.
constexpr ClassNumber kViewCouponClass{23};
constexpr ClassNumber kColorCouponClass{27};
constexpr ClassNumber kOrvikWindowClass{175};
constexpr ClassNumber kCardClass{50};
// Ends the climb in InsideForm, which decides whether a drop counts as a change to a form.
constexpr ClassNumber kFormClass{111};
// The one kind of carried object whose colour a coupon changes; CanAcceptCoupon and SetPartColor
// both test for it.
constexpr ClassNumber kStyleClass{116};
// A longer climb than this is a damaged tree.
constexpr uint32_t kLongestClimb = 4096;

// True only for a reference that is not nil and whose object is still there. It is asked again
// after calls that may destroy a view, because a reference that was good before such a call may no
// longer be.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
// Only the low byte of the result counts as the boolean: a result word of 0x100 reads as false,
// 0x101 as true.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}
// The method fills in the Dot through its address. It starts at zero, so a method that writes
// nothing yields the point 0,0.
Dot OriginOf(RAMReference view) {
  Dot dot{};
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&dot)));
  return dot;
}
void SetOriginOf(RAMReference view, const Dot& origin) {
  ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
}
Box ContentBoxOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}
bool HasCharacters(RAMReference text) { return Exists(text) && Text_HasCharacters(text); }

// The value of a style's colour object; false without one.
bool StyleColour(RAMReference style, uint32_t* colour) {
  // On a false answer the caller's variable is left untouched, so its value means something only
  // after true.
  const RAMReference object = Send(style, kColorOperation);
  if (!Exists(object)) return false;
  *colour = uint32_t(ObjectMethod(object.Value(), kColorValueOperation));
  return true;
}

// The climb starts at the view itself, so a card passed in is its own answer. Nil comes back when
// the top is reached, or after 4096 steps, which keeps a tree that loops back on itself from
// hanging the drop.
RAMReference EnclosingCard(RAMReference view) {
  RAMReference v = view;
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, kCardClass)) return Object_DirectID(v);
    v = Viewable_Superview(v);
  }
  return nilObject;
}

// Whether the coupon and every view inside it may be deleted.
bool CanDeleteDeep(RAMReference view, uint32_t depth = 0) {
  // Nesting deeper than the limit counts as "may not be deleted", so the doubtful case keeps the
  // coupon instead of destroying it.
  if (depth > kLongestClimb || !Answers(view, operation_CanDelete)) return false;
  // Subviews are numbered from 1 to the count inclusive. One refusal anywhere below is enough to
  // refuse the whole tree.
  for (uint32_t i = 1, count = Viewable_Count(view); i <= count; ++i) {
    const RAMReference subview = Viewable_At(view, i);
    if (Exists(subview) && !CanDeleteDeep(subview, depth + 1)) return false;
  }
  return true;
}

// Moves the coupon into another container where it lies on the screen.
void SwitchContainerInPlace(RAMReference view, RAMReference container) {
  // The origin must be read before the switch, while the view still has its old container. It is
  // written back only if the view outlived the switch and really has a superview.
  const Dot origin = OriginOf(view);
  Viewable_SwitchContainer(view, container);
  if (Exists(view) && !Viewable_Superview(view).IsNil()) SetOriginOf(view, origin);
}

// The fill and the frame behind the token's contents.
void DrawBackground(RAMReference self) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const Box content = ContentBoxOf(self);
  // The erase comes first because the border is drawn over the same content box. A nil border is
  // allowed and leaves just the erased box.
  Canvas_EraseBox(canvas, CurrentClip(), &content);
  const RAMReference border = Send(self, operation_Border);
  if (Exists(border))
    ObjectMethod(border.Value(), kDrawBorderOperation,
                 Arguments(HostWord(&content), Viewable_Highlighted(self) ? 1 : 0));
}

// A locked card takes nothing: the coupon stays in the current scene and
// the user is offered to unlock the card.
bool InsideForm(RAMReference view) {
  // The view itself counts, so a drop directly on a form is inside it. As in EnclosingCard, the
  // climb is bounded, and running out of steps answers false.
  RAMReference v = view;
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, kFormClass)) return true;
    v = Viewable_Superview(v);
  }
  return false;
}

// A coupon applied inside a card's form changed that form: the card marks
// it modified, and it becomes the card's prototype at once when the target
// says so (`inForm`, asked while the coupon still existed), or, for a
// system form, when the user agrees.
void FormChangedByCoupon(RAMReference card, bool inForm) {
  // A form need not lie in a card, so the card can be nil here; a simulator build reports it, and
  // nothing is marked or promoted.
  if (!Exists(card)) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "HasObject(card)");
    return;
  }
  ObjectMethod(card.Value(), operation_SetFormModified, Arguments(1u));
  // The parameter holds the target's answer to AcceptCouponInForm, not merely that the target lies
  // in a form. True promotes without asking.
  if (inForm) {
    ObjectMethod(card.Value(), operation_PromoteModifiedForm);
    return;
  }
  // The user is asked only when the card's prototype form is an indexical reference. With any
  // other prototype the card just stays marked as modified.
  if (!Object_IsIndexical(Send(card, operation_PrototypeForm)) || !Exists(iConfirmationWindow)) return;
  ObjectMethod(iConfirmationWindow.Value(), operation_PerformWithConfirmationFancy,
               Arguments(iApplyCouponPrompt.Value(), card.Value(), operation_PromoteModifiedForm.Value(),
                         iOrvikSound.Value(), nilObject.Value(), iApplyCouponButtonNames.Value(), 1u));
}

// The coupon is moved before the question is put. Without a current scene that is a viewable it
// stays where it is, but the question is asked all the same.
void OfferToUnlock(RAMReference coupon, RAMReference card) {
  if (Exists(iCurrentScene) && Object_Implements(iCurrentScene, kViewableClass))
    SwitchContainerInPlace(coupon, Object_DirectID(iCurrentScene));
  AskToUnlockCard(card);
}

}  // namespace

// Answers the stored reference itself, not a copy, so the object still belongs to the coupon.
RAMReference Coupon_CouponObject(RAMReference self) {
  return ReadReferenceField(self, _Coupon_couponObject_fixedOffset_);
}

// The text is whatever the Name operation answers. Measuring, drawing and CanStretch call this
// routine directly, so a subclass changes the text they use by overriding Name, while the image
// they use comes from the CouponImage operation.
RAMReference Coupon_CouponText(RAMReference self) { return Send(self, operation_Name); }

// The coupon keeps its own copy, made near itself, and the caller keeps the object passed in. A
// nil or vanished object empties the coupon.
void Coupon_GiveObjectToCoupon(RAMReference self, RAMReference object, bool shared) {
  const RAMReference old = Coupon_CouponObject(self);
  // Giving the object already held must stop here, or the next line would destroy the very object
  // that is about to be copied.
  if (old == object) return;
  // Only a direct reference is destroyed with its object; an indexical one is simply overwritten
  // below.
  if (Exists(old) && !Object_IsIndexical(old)) Object_Destroy(old);
  const RAMReference copy = !Exists(object) ? nilObject
                            : shared        ? Object_CopySharedNear(object, self)
                                            : Object_CopyNear(object, self);
  // The new reference is written between DirtyHide and BoundsChanged, so hiding works with the old
  // content, and the bounds and the showing with the new. Keep this order.
  ObjectMethod(self.Value(), operation_DirtyHide);
  WriteReferenceField(self, _Coupon_couponObject_fixedOffset_, copy);
  ObjectMethod(self.Value(), operation_BoundsChanged);
  ObjectMethod(self.Value(), operation_DirtyShow);
}

void Coupon_Accepted(RAMReference) {
  if (Exists(iSwallowSound)) ObjectMethod(iSwallowSound.Value(), system_services::kPlaySoundOperation);
}

// A coupon that answers yes to AutoCopy refuses every target; the target itself plays no part in
// this answer.
bool Coupon_CanApply(RAMReference self, RAMReference) { return !Answers(self, operation_AutoCopy); }

bool Coupon_CanAcceptCoupon(RAMReference self, RAMReference other, int32_t) {
  if (!Exists(other)) return false;
  const RAMReference object = Coupon_CouponObject(self);
  // A colour coupon dropped on a coupon that carries something is taken only if that something is
  // a style. With nothing carried, the colour coupon falls through to the general test below.
  if (Object_Implements(other, kColorCouponClass) && Exists(object)) return Object_Implements(object, kStyleClass);
  return Object_Implements(other, kViewCouponClass);
}

void Coupon_SetPartColor(RAMReference self, uint32_t colour, int32_t) {
  const RAMReference object = Coupon_CouponObject(self);
  if (!Exists(object) || !Object_Implements(object, kStyleClass)) return;
  uint32_t current = 0;
  // An unchanged colour returns early, which spares making a modifiable object and sharing it
  // again. A style without a colour object never matches and goes on to be set.
  if (StyleColour(object, &current) && current == colour) return;
  // The colour is set on a modifiable version and the result is shared again. The field must take
  // the reference MakeShared answers, since that need not be the one held before.
  const RAMReference modifiable = Object_MakeModifiable(object);
  ObjectMethod(modifiable.Value(), operation_SetColorRGB, Arguments(colour));
  WriteReferenceField(self, _Coupon_couponObject_fixedOffset_, Object_MakeShared(modifiable));
}

bool Coupon_CanStretch(RAMReference self) {
  // Text fixes the size, because CalcContentBox derives the box from the text's measurements; only
  // a coupon without text leaves the choice to its superclass.
  if (HasCharacters(Coupon_CouponText(self))) return false;
  return (InheritedObjectMethod(kCouponClass, self.Value(), operation_CanStretch) & 0xFF) != 0;
}

// Centres the box on the origin and sizes it from text and image, or leaves it to the superclass
// when there is neither. Drawing relies on the same margins, so change the two together.
void Coupon_CalcContentBox(RAMReference self, Box* box) {
  const RAMReference image = Send(self, operation_CouponImage);
  const RAMReference text = Coupon_CouponText(self);
  const bool hasText = HasCharacters(text);
  if (!hasText && !Exists(image)) {
    InheritedObjectMethod(kCouponClass, self.Value(), operation_CalcContentBox, Arguments(HostWord(box)));
    return;
  }
  const RAMReference style = Send(self, operation_TextStyle, Arguments(uint32_t(-2)));
  const Dot o = OriginOf(self);
  const int32_t textWidth = hasText ? TextWidthInStyle(text, style) : 0;
  int32_t width = textWidth + kCouponTextMargin;
  const int32_t height = TextStyle_Height(style) + TextStyle_Descent(style) + kCouponHeightMargin;
  // Halving rounds down, so an odd height puts the extra unit below the origin: with o.v 100 and
  // height 21, top is 90 and bottom 111.
  box->top = o.v - (height >> 1);
  box->bottom = box->top + height;
  if (Exists(image)) {
    Box ib{};
    Image_ImageBoundsBox(image, &o, &ib);
    width = textWidth + kCouponImageMargin + (ib.right - ib.left);
    // The image can only enlarge the height. If the text gives 90 to 111 and the image spans 80 to
    // 120, the box runs from 80 less the margin to 120 plus the margin; an image well within the
    // text's height changes nothing.
    box->top = std::min(box->top, ib.top - kCouponHeightMargin);
    box->bottom = std::max(box->bottom, ib.bottom + kCouponHeightMargin);
  }
  box->left = o.h - (width >> 1);
  box->right = box->left + width;
}

// Answers nil once it has drawn text or image itself. With neither, it draws just the background
// and answers the carried object, which tells a caller that the contents are still undrawn.
RAMReference Coupon_DrawCoupon(RAMReference self) {
  DrawBackground(self);
  const RAMReference image = Send(self, operation_CouponImage);
  const RAMReference text = Coupon_CouponText(self);
  if (!HasCharacters(text) && !Exists(image)) return Coupon_CouponObject(self);
  const Box cb = ContentBoxOf(self);
  // The previous clip is kept and restored at the end. The early return above comes before this
  // line, so it has nothing to restore; any new return below would have to.
  const RAMReference previous = IntersectCurrentClipBox(&cb);
  int32_t x = cb.left + kCouponInset;
  if (Exists(image)) {
    const Dot at{0, 0};
    Box bounds{};
    Image_ImageBoundsBox(image, &at, &bounds);
    // Subtracting bounds.left puts the image's left edge, not its origin, at x. With x 10 and
    // bounds from -8 to 8, the origin is 18, the image covers 10 to 26, and the text starts at 26
    // plus the inset.
    const Dot origin{x - bounds.left, (cb.top + cb.bottom) >> 1};
    Image_DrawImage(image, &origin);
    x = origin.h + bounds.right + kCouponInset;
  }
  if (HasCharacters(text)) {
    const RAMReference style = Send(self, operation_TextStyle, Arguments(uint32_t(-2)));
    const Box box{x, cb.top, cb.right - kCouponTextRightInset, cb.bottom - kCouponTextBottomInset};
    PaintTextInBox(text, &box, style, ReadTextStyle(style).alignment);
  }
  SetCurrentClip(previous);
  return nilObject;
}

// A coupon lying directly in a window of this class ignores taps; only the immediate superview is
// checked. Elsewhere a tap drops the coupon on what lies beneath it.
void Coupon_Tap(RAMReference self, RAMReference touchInput) {
  const RAMReference superview = Viewable_Superview(self);
  if (Exists(superview) && Object_Implements(superview, kOrvikWindowClass)) return;
  DropCoupon(self, touchInput);
}

bool Coupon_Pressed(RAMReference self, RAMReference touchInput, bool inside, bool swallow) {
  // After a successful drop the coupon may be destroyed, so this returns at once without passing
  // self to the inherited method. A refused drop is handled as an ordinary press.
  if (swallow && DropCoupon(self, touchInput)) return true;
  return (InheritedObjectMethod(kCouponClass, self.Value(), operation_Pressed,
                                Arguments(touchInput.Value(), inside ? 1 : 0, swallow ? 1 : 0)) &
          0xFF) != 0;
}

// Needs the coupon's origin to be the drop point already, since that is the point passed on to
// ApplyCoupon. DropCoupon sets it just before sending this operation.
void Coupon_ApplyAndDiscardCoupon(RAMReference self, RAMReference target) {
  Dot p = OriginOf(self);
  ObjectMethod(self.Value(), operation_DirtyHide);
  ObjectMethod(target.Value(), operation_DirtyHide);
  ObjectMethod(self.Value(), operation_ApplyCoupon, Arguments(target.Value(), HostWord(&p)));
  ObjectMethod(self.Value(), operation_Accepted);
  ObjectMethod(target.Value(), operation_BoundsChanged);
  ObjectMethod(target.Value(), operation_DirtyShow);
  // The operations sent above may have removed the coupon, so nothing below may use it without
  // this test.
  if (!Exists(self)) return;
  if (CanDeleteDeep(self)) {
    Object_Destroy(self);
    return;
  }
  // Back where the drag began; a coupon tapped in place stays.
  if (!Exists(iOriginalDragContainer)) return;
  Viewable_SwitchContainer(self, iOriginalDragContainer);
  // The position is set after the switch, as an origin in the restored container, and only if the
  // coupon survived the move.
  if (Exists(self) && Exists(iOriginalDragPosition)) SetOriginOf(self, OriginOf(iOriginalDragPosition));
}

bool Viewable_CanDeleteDeep(RAMReference view) { return CanDeleteDeep(view); }

// Answers true only if the coupon was applied, and then the caller must not assume that it still
// exists. The refusals come first and leave the coupon where it was, except that a locked card may
// send it to the current scene.
bool DropCoupon(RAMReference coupon, RAMReference touchInput) {
  Dot p{};
  ObjectMethod(touchInput.Value(), operation_LatestPoint, Arguments(HostWord(&p)));
  int32_t part = 0;
  const RAMReference hit = HitTest(p, coupon, &part);
  if (!Exists(hit)) return false;
  // The view that was hit may name another one to take the coupon, or none. All later questions,
  // and the search for the card, go to that answer and not to the first hit.
  const RAMReference target = Send(hit, operation_ConstrainHit, Arguments(HostWord(&p), coupon.Value()));
  if (!Exists(target)) return false;
  if (!Answers(target, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part)))) return false;
  if (!Answers(coupon, operation_CanApply, Arguments(target.Value()))) return false;
  const RAMReference card = EnclosingCard(target);
  if (Exists(card) && Answers(card, operation_Locked)) {
    OfferToUnlock(coupon, card);
    return false;
  }
  // Done only after every refusal is past, so a rejected coupon is not moved to the pen.
  // ApplyAndDiscardCoupon reads this origin back as the point of application.
  SetOriginOf(coupon, p);
  // Whether the form takes the change as it is must be asked before the
  // application, which may destroy the coupon.
  const bool inForm = InsideForm(target);
  const bool acceptedInForm = inForm && Answers(target, operation_AcceptCouponInForm, Arguments(coupon.Value()));
  ObjectMethod(coupon.Value(), operation_ApplyAndDiscardCoupon, Arguments(target.Value()));
  if (inForm) FormChangedByCoupon(card, acceptedInForm);
  return true;
}

namespace {

using namespace graphics_routines;

// Slot numbers join the two tables below: slot 19 becomes system code 16219 both for the
// CalcContentBox operation and for its routine name. A new routine needs an unused slot, entered
// in both.
constexpr CodeWord CouponCode(uint32_t slot) { return SystemCode(16200 + slot); }

ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }

// Each entry unpacks argument words for one routine: references through Ref, booleans from the low
// byte, and results packed back into a word. Routines with nothing to answer return 0.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CouponImage.Value(), CouponCode(0),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return nilObject.Value(); }},
    {operation_CouponText.Value(), CouponCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Coupon_CouponText(Ref(s)).Value(); }},
    {operation_GiveObjectToCoupon.Value(), CouponCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Coupon_GiveObjectToCoupon(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {operation_Accepted.Value(), CouponCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Coupon_Accepted(Ref(s));
       return 0;
     }},
    {operation_CouponObject.Value(), CouponCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Coupon_CouponObject(Ref(s)).Value(); }},
    {operation_DrawCoupon.Value(), CouponCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Coupon_DrawCoupon(Ref(s)).Value(); }},
    {operation_Mode.Value(), CouponCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadWordField(Ref(s), _Coupon_selector_fixedOffset_);
     }},
    {operation_SetMode.Value(), CouponCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), _Coupon_selector_fixedOffset_, uint32_t(a.words[0]));
       return 0;
     }},
    {operation_CanApply.Value(), CouponCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Coupon_CanApply(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_Pressed.Value(), CouponCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Coupon_Pressed(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0, (a.words[2] & 0xFF) != 0) ? 1 : 0;
     }},
    {operation_ApplyAndDiscardCoupon.Value(), CouponCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Coupon_ApplyAndDiscardCoupon(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), CouponCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Coupon_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Border.Value(), CouponCode(12),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iCouponBorder.Value(); }},
    {operation_Draw.Value(), CouponCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Sends DrawCoupon instead of calling the routine directly, so a subclass that overrides
       // only DrawCoupon is still drawn its own way. The answer is dropped.
       ObjectMethod(s, operation_DrawCoupon);
       return 0;
     }},
    {operation_Tap.Value(), CouponCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Coupon_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanStretch.Value(), CouponCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Coupon_CanStretch(Ref(s)) ? 1 : 0; }},
    {operation_AutoMove.Value(), CouponCode(16), Yes},
    {operation_CanDrawIn.Value(), CouponCode(17), Yes},
    {operation_SetPartColor.Value(), CouponCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Coupon_SetPartColor(Ref(s), uint32_t(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_CalcContentBox.Value(), CouponCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument is the address of the caller's box, which is filled in place.
       Coupon_CalcContentBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_TextStyle.Value(), CouponCode(20),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iBook12.Value(); }},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Coupon_CouponImage", CouponCode(0)},
    {"Coupon_CouponText", CouponCode(1)},
    {"Coupon_GiveObjectToCoupon", CouponCode(2)},
    {"Coupon_Accepted", CouponCode(3)},
    {"Coupon_CouponObject", CouponCode(4)},
    {"Coupon_DrawCoupon", CouponCode(5)},
    {"Coupon_Mode", CouponCode(6)},
    {"Coupon_SetMode", CouponCode(7)},
    {"Coupon_CanApply", CouponCode(8)},
    {"Coupon_Pressed", CouponCode(9)},
    {"Coupon_ApplyAndDiscardCoupon", CouponCode(10)},
    {"Coupon_CanAcceptCoupon", CouponCode(11)},
    {"Coupon_Border", CouponCode(12)},
    {"Coupon_Draw", CouponCode(13)},
    {"Coupon_Tap", CouponCode(14)},
    {"Coupon_CanStretch", CouponCode(15)},
    {"Coupon_AutoMove", CouponCode(16)},
    {"Coupon_CanDrawIn", CouponCode(17)},
    {"Coupon_SetPartColor", CouponCode(18)},
    {"Coupon_CalcContentBox", CouponCode(19)},
    {"Coupon_TextStyle", CouponCode(20)},
};

// Built at compile time and kept for the whole run, so the span CouponOperations hands out stays
// valid.
constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> CouponOperations() { return kOperationMethods; }

// Registers the routines and their names from tables that share the same code words, so a name
// leads to the same routine as its operation.
void EnterCouponRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
