// TextField (195): the editable text view. It shows the text of its data
// store (any text holder, made as a plain text the first time one is
// needed) laid out by a formatter in its base text style; the one text
// selection of the system, the formatters it shares with the other fields
// and the flags of its fieldFlags word are those of the modules beside it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTextFieldClass{195};

// The view's colours a new field starts with: white (the canvas's
// 0xff000000) and black.
inline constexpr uint32_t kFieldInkColour = 0xFF000000;
inline constexpr uint32_t kFieldAltColour = 0xFFFFFFFF;
// The view's Init, then the colours.
void TextField_Init(RAMReference field, ArgumentWord parameters);

uint32_t TextField_FieldFlags(RAMReference field);
void TextField_SetFieldFlags(RAMReference field, uint32_t flags);
RAMReference TextField_TextStyle(RAMReference field);

RAMReference TextField_DataStore(RAMReference field);
// A new store replaces the old one (which stays the caller's) and the
// layout made of the old text is let go.
void TextField_SetDataStore(RAMReference field, RAMReference store);
// A field without a store gets a new plain text made near it; a field with
// one thaws the store.
void TextField_Thaw(RAMReference field);
// The layout no longer fits the text or the box: the formatter formats
// again at its next use, and the selection's outline and lines are made
// again. `dirty` also redraws the content.
void TextField_InvalidateGeometry(RAMReference field, bool dirty);

// The part number of the field's text (its base style).
inline constexpr int32_t kTextPart = 7;

// A new formatter for the field: a one-line formatter for a field of one
// line (top-aligned with 0x10), a wrapping one otherwise, both over the
// field's text in its base style and formatting in the box the field gives.
RAMReference TextField_MakeGeometry(RAMReference field);
// The formatting box (the content box less the margins) and the content
// box; either may be null.
void TextField_TextFormattingBoxes(RAMReference field, Box* format, Box* content);
uint32_t TextField_MaxLines(RAMReference field);
// Stores n (4 or more stores 0); a change to or from one line drops the
// formatter, since the other kind lays the text out from then on.
void TextField_SetMaxLines(RAMReference field, uint32_t lines);
// Drops the field's formatter wherever it is kept and redraws the content.
void TextField_DestroyFormatter(RAMReference field);
// The style of the part: the base style for the text part, the view's
// otherwise.
RAMReference TextField_TextStyleOfPart(RAMReference field, int32_t part);
// A different base style is kept as a shared copy near the field (the old
// one destroyed) and the text is laid out again; other parts are the view's.
void TextField_SetTextStyle(RAMReference field, RAMReference style, int32_t part);

// A field going away drops its formatter and ends typing and the
// selection it holds (nothing is redrawn meanwhile); hiding a field ends
// its typing first.
void TextField_Finalize(RAMReference field);
// Shown, a field with 0x400000 takes the typing and one with 0x20000000
// has its text mapped by the standard text mapping; hidden, it ends its
// typing.
inline constexpr uint32_t kFieldTypesWhenShown = 0x00400000;
inline constexpr uint32_t kFieldMapsTextWhenShown = 0x20000000;
void TextField_AboutToShow(RAMReference field);
void TextField_AboutToHide(RAMReference field);
void TextField_SetVisible(RAMReference field, bool visible);

// Wide margins on or off; a change lays the text out again.
void TextField_SetWideMargins(RAMReference field, bool on);
// The height of a line of the field's layout.
int32_t TextField_LineHeight(RAMReference field);
// A new size redraws the field; a new width lays the text out again.
void TextField_SetContentSize(RAMReference field, const Dot& size);
// The text part's colour is its base style's: a new one is a shared copy
// of the style in that colour. The view part 3 stands for its colour (1).
uint32_t TextField_PartColor(RAMReference field, int32_t part);
void TextField_SetPartColor(RAMReference field, uint32_t colour, int32_t part);

// The card the view lies on (the view itself when it is one), nil for
// none.
RAMReference EnclosingCardOf(RAMReference view);

// A field inside a form is one of its elements, unless its text is an
// attribute text's or it says otherwise (0x100000).
inline constexpr uint32_t kFieldNotFormElement = 0x00100000;
// A field that offers no hot text.
inline constexpr uint32_t kFieldNoHotText = 0x8;
// With the option key down or kFieldNoHotText set, false; otherwise the
// field becomes iTextInterpreter's target and the interpreter's answer for
// the dot is the field's.
bool TextField_HandleHotText(RAMReference field, ArgumentWord dot, bool tapped);
bool TextField_IsFormElement(RAMReference field);
// The form the view lies in, nil for none.
RAMReference EnclosingFormOf(RAMReference view);
// The view, or the nearest view it lies in, of the class; nil for none.
RAMReference EnclosingViewOfClass(RAMReference view, ClassNumber number);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldRoutines();
