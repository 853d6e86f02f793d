/*
 * Keeps the state of an editable text view in three slots of the object, a flag word, a data store
 * and a base style, and turns calls on the view into changes of them. The layout belongs to a
 * formatter that is checked out for each use, so a change of store, style, margins or width goes
 * through TextField_InvalidateGeometry, which marks the formatter's layout and the selection path
 * stale. Work the field doesn't handle itself goes on to the inherited method. The table near the
 * end adapts these functions to the dispatcher, and InstallTextFieldRoutines registers it with
 * those of the neighbouring modules.
 */
#include "ViewSystem/TextEditing/TextField.h"

#include <type_traits>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/TextEditing/ActionDelegatingField.h"
#include "ViewSystem/TextEditing/BodyField.h"
#include "ViewSystem/TextEditing/ElidedTextField.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/RestrictedField.h"
#include "ViewSystem/TextEditing/FormStepField.h"
#include "ViewSystem/TextEditing/StructuredField.h"
#include "ViewSystem/TextEditing/TextFieldLayout.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldCoupons.h"
#include "ViewSystem/TextEditing/TextFieldFitting.h"
#include "ViewSystem/TextEditing/TextFieldTools.h"
#include "ViewSystem/TextEditing/TextFieldDrawing.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/TextEditing/TextFieldSearch.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextSelectionIntrinsics.h"
#include "ViewSystem/TextEditing/ViewableTextContainer.h"

// BuiltInHeader.h is included once for each generated header and the macro set just before tells
// it which, so each define has to stay directly above its own include.
#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextStyle.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OneLineFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The slots are reached by fixed offset, with no lookup by name, so these have to agree with the
// layout of the TextField class.
constexpr uint32_t kFieldFlagsOffset = _TextField_fieldFlags_fixedOffset_;
constexpr uint32_t kDataStoreOffset = _TextField_dataStore_fixedOffset_;
constexpr uint32_t kTextStyleOffset = _TextField_textStyle_fixedOffset_;
// The view's own colour parts: its colour and its alternate colour (the
// view's, not the field's, which takes part 3 for part 1).
constexpr uint32_t kViewColourPart = 1, kViewAltColourPart = 3;

}  // namespace

uint32_t TextField_FieldFlags(RAMReference field) { return ReadWordField(field, kFieldFlagsOffset); }

void TextField_SetFieldFlags(RAMReference field, uint32_t flags) {
  // An equal word isn't written, so callers can hand over flags without testing for a change
  // first.
  if (TextField_FieldFlags(field) != flags) WriteWordField(field, kFieldFlagsOffset, flags);
}

RAMReference TextField_TextStyle(RAMReference field) { return ReadReferenceField(field, kTextStyleOffset); }

RAMReference TextField_DataStore(RAMReference field) { return ReadReferenceField(field, kDataStoreOffset); }

void TextField_SetDataStore(RAMReference field, RAMReference store) {
  // Just the reference is compared: the same store with altered text counts as no change, and this
  // call then leaves the layout as it is.
  if (TextField_DataStore(field) == store) return;
  WriteReferenceField(field, kDataStoreOffset, store);
  // With false the layout goes stale without DirtyContent being sent from here; a redraw isn't
  // part of replacing a store.
  TextField_InvalidateGeometry(field, false);
}

void TextField_Thaw(RAMReference field) {
  const RAMReference store = TextField_DataStore(field);
  if (store.IsNil()) {
    // The new text goes straight into the slot and not through TextField_SetDataStore, so making
    // it invalidates no layout.
    WriteReferenceField(field, kDataStoreOffset, Object_NewNear(kTextClass, field, 0));
    return;
  }
  ObjectMethod(store.Value(), kThawOperation);
}

namespace {

// A reference can be non-nil and still name an object that is gone, so both tests are needed
// before a method is sent to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// A field without a live style is laid out with alignment 0, so callers may pass a nil reference.
int16_t AlignmentOf(RAMReference style) {
  return Exists(style) ? int16_t(ObjectMethod(style.Value(), operation_Alignment)) : int16_t(0);
}

}  // namespace

void TextField_Init(RAMReference field, ArgumentWord parameters) {
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_Init, Arguments(parameters));
  // The colours go to the inherited SetPartColor and not to this class's own.
  // TextField_SetPartColor turns part 3 into part 1, so the alternate colour sent through it would
  // replace the ink: part 1 would end as 0xFFFFFFFF and part 3 would never be set here.
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SetPartColor,
                        Arguments(kFieldInkColour, kViewColourPart));
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SetPartColor,
                        Arguments(kFieldAltColour, kViewAltColourPart));
}

RAMReference TextField_MakeGeometry(RAMReference field) {
  EnsureTextSelection();  // the cache that will keep the formatter
  const uint32_t flags = TextField_FieldFlags(field);
  const RAMReference style = TextField_TextStyle(field);
  // The formatter's maker reads these by address from this stack frame, so they have to stay alive
  // until Object_NewTransient returns.
  const NewTextFormatterParameters parameters{field.Value(), style.Value(), nullptr, AlignmentOf(style), 0};
  // A stored count of exactly 1 picks the one-line class; 0, 2 and 3 take the wrapping one. The
  // kind is settled when the formatter is made, which is why TextField_SetMaxLines has to drop it
  // on a change to or from one line.
  const bool oneLine = MaxLinesOf(flags) == 1;
  const RAMReference formatter =
      Object_NewTransient(oneLine ? OneLineFormatter_ : kTextFormatterClassNumber, HostWord(&parameters));
  // The call belongs to the one-line class, so the flag is tested together with oneLine and has no
  // effect here on a wrapping field.
  if (oneLine && (flags & kFieldOneLineUnpadded) != 0) OneLineFormatter_SetVerticalAlignment(formatter, 0);
  return formatter;
}

void TextField_TextFormattingBoxes(RAMReference field, Box* format, Box* content) {
  Box box{};
  // The box is asked for by operation and not by a direct call, so a subclass with its own
  // ContentBox moves the formatting box too.
  ObjectMethod(field.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  if (content) *content = box;
  if (format) *format = FormattingBox(box, TextField_FieldFlags(field));
}

uint32_t TextField_MaxLines(RAMReference field) { return MaxLinesOf(TextField_FieldFlags(field)); }

void TextField_SetMaxLines(RAMReference field, uint32_t lines) {
  uint32_t flags = TextField_FieldFlags(field);
  // SetMaxLinesIn edits the local copy of the word and answers whether the field changed between
  // one line and another count. Going from 1 to 3 answers true; going from 2 to 3 answers false
  // and the formatter stays.
  const bool otherKind = SetMaxLinesIn(flags, lines);
  TextField_SetFieldFlags(field, flags);
  // The flags have to be stored by now, because the next formatter reads them in
  // TextField_MakeGeometry to choose its kind.
  if (otherKind) TextField_DestroyFormatter(field);
}

void TextField_DestroyFormatter(RAMReference field) {
  DestroyFieldFormatter(field);
  ObjectMethod(field.Value(), operation_DirtyContent);
}

void TextField_Finalize(RAMReference field) {
  // A field going away takes its layout with it and leaves no selection or
  // typing behind that would name it.
  Intrinsic(intrinsic_DontDirty);
  try {
    // These steps still read the field and send methods to it, so they come before the inherited
    // Finalize. The DirtyContent sent by TextField_DestroyFormatter falls between DontDirty and
    // DoDirty and so redraws nothing.
    TextField_DestroyFormatter(field);
    AcceptsTyping_DoneTyping(field);
    if (OwnsSelection(field)) TextField_RemoveSelection(field);
  } catch (...) {
    // DontDirty has to be balanced when a step fails as well, or dirtying would stay switched off
    // after the exception has left here.
    Intrinsic(intrinsic_DoDirty);
    throw;
  }
  Intrinsic(intrinsic_DoDirty);
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_Finalize);
}

RAMReference EnclosingViewOfClass(RAMReference view, ClassNumber number) {
  // A longer climb than this is a damaged tree.
  constexpr uint32_t kLongestClimb = 4096;
  RAMReference v = view;
  // The climb starts at the view itself, so a view of the class is its own answer. It ends without
  // one at a nil superview, at a reference whose object is gone, or after 4096 steps, which also
  // stops it in a tree whose superviews form a ring.
  for (uint32_t climb = 0; !v.IsNil() && Object_HasObject(v.Value()) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, number)) return Object_DirectID(v);
    v = RAMReference(uint32_t(ObjectMethod(v.Value(), operation_Superview)));
  }
  return nilObject;
}

RAMReference EnclosingCardOf(RAMReference view) { return EnclosingViewOfClass(view, ClassNumber{50}); }
RAMReference EnclosingFormOf(RAMReference view) { return EnclosingViewOfClass(view, ClassNumber{111}); }

bool TextField_HandleHotText(RAMReference field, ArgumentWord dot, bool tapped) {
  // Both refusals come before the lookup, so they leave the interpreter's present target
  // undisturbed.
  if ((TextField_FieldFlags(field) & kFieldNoHotText) != 0 || Intrinsic(kOptionKeyIntrinsic) != 0) return false;
  // The interpreter is another subsystem's: found by its indexical's name
  // and spoken to by operation number.
  RAMReference interpreter = IndexicalByName("iTextInterpreter");
  if (interpreter.IsNil() || !Object_HasObject(interpreter.Value())) return false;
  // The target has to be set first, since the call that follows carries the dot and the tap but
  // doesn't name the field.
  ObjectMethod(interpreter.Value(), kSetTargetOperationOfText, Arguments(field.Value()));
  return ObjectMethod(interpreter.Value(), operation_HandleHotText, Arguments(dot, uint32_t(tapped))) != 0;
}

bool TextField_IsFormElement(RAMReference field) {
  constexpr ClassNumber kAttributeTextClass{186};
  const RAMReference store = TextField_DataStore(field);
  // The kind of text decides first: a field over an attribute text is no element even inside a
  // form. A nil or dead store doesn't rule the field out and leaves the answer to the form and the
  // flag.
  if (!store.IsNil() && Object_HasObject(store.Value()) && Object_Implements(store, kAttributeTextClass)) return false;
  return !EnclosingFormOf(field).IsNil() && (TextField_FieldFlags(field) & kFieldNotFormElement) == 0;
}

void TextField_AboutToShow(RAMReference field) {
  // The container's part runs first, and the flags and the store are read after it, so a change it
  // makes to either is seen below.
  ViewableTextContainer_AboutToShow(field, kTextFieldClass);
  const uint32_t flags = TextField_FieldFlags(field);
  // The truth value is the low byte of the answer, so the rest of the word is masked off. A field
  // whose own Visible is false doesn't take the typing even with the flag set.
  if ((flags & kFieldTypesWhenShown) != 0 && (ObjectMethod(field.Value(), operation_Visible) & 0xFF) != 0)
    SetCurrentTypingTarget(field);
  const RAMReference store = TextField_DataStore(field);
  // The mapping is a system object that may be absent, so it is tested as well as the store;
  // without it the text is left unmapped here.
  if ((flags & kFieldMapsTextWhenShown) != 0 && !store.IsNil() && !iStandardTextMapping.IsNil() &&
      Object_HasObject(iStandardTextMapping.Value()))
    ObjectMethod(iStandardTextMapping.Value(), system_services::kMapTextOperation, Arguments(store.Value(), 0u));
}

void TextField_AboutToHide(RAMReference field) {
  ViewableTextContainer_AboutToHide(field, kTextFieldClass);
  AcceptsTyping_DoneTyping(field);
}

void TextField_SetVisible(RAMReference field, bool visible) {
  // Typing ends before the inherited method hides the field. Making a field visible starts no
  // typing from here.
  if (!visible) AcceptsTyping_DoneTyping(field);
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SetVisible, Arguments(visible ? 1u : 0u));
}

namespace {

// Rewrites the flag word through one of the accessors over it; answers
// what the accessor answers.
template <class Change>
auto ChangeFlags(RAMReference field, Change change) {
  uint32_t flags = TextField_FieldFlags(field);
  const uint32_t before = flags;
  // A void result can't be held in a variable, so accessors that answer nothing need a branch of
  // their own. Both branches write the word back only when the accessor changed it.
  if constexpr (std::is_void_v<decltype(change(flags))>) {
    change(flags);
    if (flags != before) TextField_SetFieldFlags(field, flags);
  } else {
    const auto answer = change(flags);
    // The word is stored before the answer goes back, so a caller that acts on it, as
    // TextField_SetWideMargins does by laying out again, finds the new flags in place.
    if (flags != before) TextField_SetFieldFlags(field, flags);
    return answer;
  }
}

// These go out by number: the first to a modifiable style to set its colour, the second to a style
// for its colour object, the third to that object for its value.
constexpr OperationNumber kSetColorRGBOperation{0x75};
constexpr OperationNumber kStyleColorOperation{0xf4};
constexpr OperationNumber kColorValueOperation{0x10e};
// The part SetPartColor takes as the view's own colour.
constexpr int32_t kViewColourAliasPart = 3;

}  // namespace

void TextField_SetWideMargins(RAMReference field, bool on) {
  // The accessor's answer decides, so setting the margins to what they already are costs neither a
  // new layout nor a redraw.
  if (ChangeFlags(field, [on](uint32_t& flags) { return SetWideMarginsIn(flags, on); }))
    TextField_InvalidateGeometry(field, true);
}

int32_t TextField_LineHeight(RAMReference field) {
  // The formatter is held for this call and given back when the local goes out of scope. When
  // there is none to be had, the height is 0.
  const CheckedOutFormatter formatter(field, true);
  return formatter ? int32_t(ObjectMethod(formatter.Formatter().Value(), operation_LineHeight)) : 0;
}

void TextField_SetContentSize(RAMReference field, const Dot& size) {
  Dot now{};
  ObjectMethod(field.Value(), operation_ContentSize, Arguments(HostWord(&now)));
  // An equal size returns before anything is dirtied, so repeating a size causes no redraw.
  if (now.h == size.h && now.v == size.v) return;
  ObjectMethod(field.Value(), operation_DirtyHide);
  // DirtyHide has dealt with the old extent and DirtyShow will deal with the new one, so what the
  // steps between would dirty is held back.
  Intrinsic(intrinsic_DontDirty);
  try {
    // The inherited method gets the address of a copy, so it can't change the caller's Dot.
    Dot wanted = size;
    InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SetContentSize, Arguments(HostWord(&wanted)));
    // Lines break by width, so a new height alone keeps the layout: 200 by 40 to 200 by 60 skips
    // this step, while 200 by 40 to 180 by 40 invalidates the layout and reports BoundsChanged.
    if (now.h != size.h) {
      TextField_InvalidateGeometry(field, true);
      ObjectMethod(field.Value(), operation_BoundsChanged);
    }
  } catch (...) {
    Intrinsic(intrinsic_DoDirty);
    throw;
  }
  Intrinsic(intrinsic_DoDirty);
  ObjectMethod(field.Value(), operation_DirtyShow);
}

uint32_t TextField_PartColor(RAMReference field, int32_t part) {
  if (part != kTextPart)
    return uint32_t(
        InheritedObjectMethod(kTextFieldClass, field.Value(), operation_PartColor, Arguments(uint32_t(part))));
  const RAMReference style = TextField_TextStyle(field);
  if (style.IsNil()) return 0;
  // The colour lies two steps away: the style answers a colour object, and that object answers the
  // value. A missing style, or a colour object that is nil or gone, gives 0.
  const RAMReference colour(uint32_t(ObjectMethod(style.Value(), kStyleColorOperation)));
  if (colour.IsNil() || !Object_HasObject(colour.Value())) return 0;
  return uint32_t(ObjectMethod(colour.Value(), kColorValueOperation));
}

void TextField_SetPartColor(RAMReference field, uint32_t colour, int32_t part) {
  if (part == kViewColourAliasPart) part = kViewColourPart;
  if (part != kTextPart) {
    InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SetPartColor,
                          Arguments(colour, uint32_t(part)));
    return;
  }
  const RAMReference style = TextField_TextStyle(field);
  // Without a base style there is nothing to colour and the call does nothing. An unchanged colour
  // returns before the style is touched.
  if (style.IsNil() || TextField_PartColor(field, kTextPart) == colour) return;
  // Other holders may share the style, so it isn't recoloured in place: it is made modifiable,
  // coloured and made shared again. That can end in a different object from the one the field
  // names, and the slot is then rewritten.
  const RAMReference modifiable = Object_MakeModifiable(style);
  ObjectMethod(modifiable.Value(), kSetColorRGBOperation, Arguments(colour));
  const RAMReference shared = Object_MakeShared(modifiable);
  if (shared != style) WriteReferenceField(field, _TextField_textStyle_fixedOffset_, shared);
  ObjectMethod(field.Value(), operation_DirtyContent);
  TextField_InvalidateGeometry(field, true);
}

RAMReference TextField_TextStyleOfPart(RAMReference field, int32_t part) {
  if (part == kTextPart) return TextField_TextStyle(field);
  return RAMReference(uint32_t(
      InheritedObjectMethod(kTextFieldClass, field.Value(), operation_TextStyle, Arguments(uint32_t(part)))));
}

void TextField_SetTextStyle(RAMReference field, RAMReference style, int32_t part) {
  if (part != kTextPart) {
    InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SetTextStyle,
                          Arguments(style.Value(), uint32_t(part)));
    return;
  }
  const RAMReference old = TextField_TextStyle(field);
  // Identity decides, not content: another style that looks the same is still copied and the text
  // laid out again.
  if (old == style) return;
  // The slot gets what the copying answers and not the caller's reference. A nil style is stored
  // as nil, after which the alignment falls back to 0.
  const RAMReference kept =
      style.IsNil() ? nilObject
                    : RAMReference(uint32_t(Intrinsic(kCopySharedNearIntrinsic, style.Value(), Arguments(field.Value()))));
  WriteReferenceField(field, kTextStyleOffset, kept);
  // The old style goes only after the slot has been rewritten, so the field doesn't name a dying
  // object meanwhile. An indexical is spared, because others reach it by its name.
  if (Exists(old) && !Object_IsIndexical(old)) Intrinsic(kDestroyIntrinsic, old.Value());
  TextField_InvalidateGeometry(field, true);
}

void TextField_InvalidateGeometry(RAMReference field, bool dirty) {
  if (dirty) ObjectMethod(field.Value(), operation_DirtyContent);
  {
    // The inner block gives the formatter back before the selection path is dealt with. When no
    // formatter is handed out, there is no layout to mark stale.
    const CheckedOutFormatter formatter(field, false);
    if (formatter) {
      const RAMReference style = TextField_TextStyle(field);
      // The formatter was given its style and alignment when it was made, so the current ones are
      // passed again; otherwise a new base style wouldn't reach it.
      TextFormatter_InvalidateFormat(formatter.Formatter(), style, AlignmentOf(style));
    }
  }
  // The system has one selection, so its path is left alone when another field owns it.
  if (OwnsSelection(field)) InvalidateSelectionPath();
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using text_field_code_words::TextFieldCode;

using text_field_code_words::Routine;

// Each entry pairs a routine's name with an adapter: s is the field, a.words holds the arguments
// in order, and the answer is one word, 0 where the function returns nothing. The names are what
// the system image binds by, so renaming a C++ function must not change its string.
const Routine kRoutines[] = {
    {"TextField_Init",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_Init(Ref(s), a.words[0]);
       return 0;
     }},
    {"TextField_DataStore",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_DataStore(Ref(s)).Value(); }},
    {"TextField_SetDataStore",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SetDataStore(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {"TextField_Thaw",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_Thaw(Ref(s));
       return 0;
     }},
    {"TextField_AboutToShow",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_AboutToShow(Ref(s));
       return 0;
     }},
    {"TextField_AboutToHide",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_AboutToHide(Ref(s));
       return 0;
     }},
    {"TextField_MakeGeometry",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_MakeGeometry(Ref(s)).Value(); }},
    {"TextField_InvalidateGeometry",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Callers through the table pass no dirty argument, so an invalidation from there also
       // sends DirtyContent.
       TextField_InvalidateGeometry(Ref(s), true);
       return 0;
     }},
    {"TextField_MaxLines", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_MaxLines(Ref(s)); }},
    {"TextField_SetMaxLines",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SetMaxLines(Ref(s), uint32_t(a.words[0]));
       return 0;
     }},
    {"TextField_TextFormattingBoxes",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // P gives pointers here because either box may be null; Out, used for arguments that have
       // to be present, gives a reference.
       TextField_TextFormattingBoxes(Ref(s), native_routine_table::P<Box>(a.words[0]),
                                     native_routine_table::P<Box>(a.words[1]));
       return 0;
     }},
    {"TextField_TextStyle",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This name is bound to the variant that takes a part number, not to the C++ function of
       // the same name, which takes none and answers the base style.
       return TextField_TextStyleOfPart(Ref(s), int32_t(a.words[0])).Value();
     }},
    {"TextField_SetTextStyle",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SetTextStyle(Ref(s), Ref(a.words[0]), int32_t(a.words[1]));
       return 0;
     }},
    {"TextField_Finalize",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_Finalize(Ref(s));
       return 0;
     }},
    {"TextField_SetVisible",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A truth value arrives in the low byte of its word: 0x100 counts as false and 0x101 as
       // true.
       TextField_SetVisible(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {"TextField_WideMargins",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WideMarginsOf(TextField_FieldFlags(Ref(s))) ? 1 : 0; }},
    {"TextField_SetWideMargins",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SetWideMargins(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {"TextField_AutoSelect",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AutoSelectOf(TextField_FieldFlags(Ref(s))) ? 1 : 0; }},
    {"TextField_SetAutoSelect",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool on = (a.words[0] & 0xFF) != 0;
       // The braces drop whatever the accessor answers, so ChangeFlags takes its void branch and
       // the change starts no new layout.
       ChangeFlags(Ref(s), [on](uint32_t& flags) { SetAutoSelectIn(flags, on); });
       return 0;
     }},
    {"TextField_ModeAlteration",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModeAlterationOf(TextField_FieldFlags(Ref(s))); }},
    {"TextField_SetModeAlteration",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t mode = uint32_t(a.words[0]);
       ChangeFlags(Ref(s), [mode](uint32_t& flags) { SetModeAlterationIn(flags, mode); });
       return 0;
     }},
    {"TextField_SetEditable",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool on = (a.words[0] & 0xFF) != 0;
       ChangeFlags(Ref(s), [on](uint32_t& flags) { SetEditableIn(flags, on); });
       return 0;
     }},
    {"TextField_CanExtendBottom",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return (TextField_FieldFlags(Ref(s)) & kFieldCanExtendBottom) != 0 ? 1 : 0;
     }},
    {"TextField_MinimumHeight",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kFieldMinimumHeight); }},
    {"TextField_RectangularFormat", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {"TextField_LimitFormatBounds", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"TextField_CanBeTransparent", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {"TextField_LineHeight",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextField_LineHeight(Ref(s))); }},
    {"TextField_SetContentSize",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SetContentSize(Ref(s), native_routine_table::Out<const Dot>(a.words[0]));
       return 0;
     }},
    {"TextField_PartColor",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The word is cut to 32 bits before it is taken as signed, so 0xFFFFFFFF arrives as part
       // -1.
       return TextField_PartColor(Ref(s), int32_t(uint32_t(a.words[0])));
     }},
    {"TextField_SetPartColor",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SetPartColor(Ref(s), uint32_t(a.words[0]), int32_t(uint32_t(a.words[1])));
       return 0;
     }},
    {"TextField_IsFormElement",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_IsFormElement(Ref(s)) ? 1 : 0; }},
    {"TextField_HandleHotText",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_HandleHotText(Ref(s), a.words[0], uint32_t(a.words[1]) != 0) ? 1 : 0;
     }},
};

}  // namespace

// One call covers the whole group: this table under TextFieldCode first, then the modules for
// editing, drawing, caret and the rest, then the other kinds of field.
void InstallTextFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &TextFieldCode);
  InstallTextFieldEditingRoutines();
  InstallTextFieldDrawingRoutines();
  InstallTextFieldCaretRoutines();
  InstallTextFieldFittingRoutines();
  InstallTextFieldToolsRoutines();
  InstallTextFieldCouponsRoutines();
  InstallTextSelectionRoutines();
  InstallTextFieldSearchRoutines();
  InstallActionDelegatingFieldRoutines();
  InstallRestrictedFieldRoutines();
  InstallElidedTextFieldRoutines();
  InstallBodyFieldRoutines();
  InstallStructuredFieldRoutines();
  InstallFormStepFieldRoutines();
}
