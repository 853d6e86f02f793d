/*
 * Draws a text field as a bordered frame with one line of shortened text inside. The registered
 * routine leads to ElidedTextField_Draw, which fetches the text, style and content box anew at
 * each drawing and leaves the fitting to PaintEllipsedTextInBox.
 */
#include "ViewSystem/TextEditing/ElidedTextField.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ElidedTextField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kElidedTextFieldClass == ElidedTextField_);

void ElidedTextField_Draw(RAMReference field) {
  // The frame is the bordered background's, asked for by its class's name
  // as the text field's own drawing does.
  DelegatedObjectMethod(BackgroundWithBorder_, field.Value(), operation_Draw);
  // The frame comes first so that the text lies over it. Without a current canvas, or without
  // stored text, drawing ends here with no text painted.
  if (CurrentCanvas().IsNil()) return;
  const RAMReference store = TextField_DataStore(field);
  if (store.IsNil() || !Object_HasObject(store.Value())) return;
  const RAMReference style = TextField_TextStyle(field);
  // A field without a style is drawn with alignment 0. Otherwise the low 16 bits of the answer are
  // read as a signed number, so 0xFFFF becomes -1.
  const int16_t alignment =
      style.IsNil() ? int16_t(0) : int16_t(ObjectMethod(style.Value(), operation_Alignment) & 0xFFFF);
  Box content{};
  ObjectMethod(field.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  PaintEllipsedTextInBox(store, &content, style, alignment);
}

namespace {

using native_routine_table::Ref;
using text_field_code_words::Routine;
using A = const ArgumentWords&;

const Routine kRoutines[] = {
    {"ElidedTextField_Draw",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ElidedTextField_Draw(Ref(s));
       return 0;
     }},
};

}  // namespace

void InstallElidedTextFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &text_field_code_words::ElidedTextFieldCode);
}
