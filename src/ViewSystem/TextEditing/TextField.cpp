#include "ViewSystem/TextEditing/TextField.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/ViewableTextContainer.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextStyle.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr uint32_t kFieldFlagsOffset = _TextField_fieldFlags_fixedOffset_;
constexpr uint32_t kDataStoreOffset = _TextField_dataStore_fixedOffset_;
constexpr uint32_t kTextStyleOffset = _TextField_textStyle_fixedOffset_;

}  // namespace

uint32_t TextField_FieldFlags(RAMReference field) { return ReadWordField(field, kFieldFlagsOffset); }

void TextField_SetFieldFlags(RAMReference field, uint32_t flags) {
  if (TextField_FieldFlags(field) != flags) WriteWordField(field, kFieldFlagsOffset, flags);
}

RAMReference TextField_TextStyle(RAMReference field) { return ReadReferenceField(field, kTextStyleOffset); }

RAMReference TextField_DataStore(RAMReference field) { return ReadReferenceField(field, kDataStoreOffset); }

void TextField_SetDataStore(RAMReference field, RAMReference store) {
  if (TextField_DataStore(field) == store) return;
  WriteReferenceField(field, kDataStoreOffset, store);
  TextField_InvalidateGeometry(field, false);
}

void TextField_Thaw(RAMReference field) {
  const RAMReference store = TextField_DataStore(field);
  if (store.IsNil()) {
    WriteReferenceField(field, kDataStoreOffset, Object_NewNear(kTextClass, field, 0));
    return;
  }
  ObjectMethod(store.Value(), kThawOperation);
}

void TextField_InvalidateGeometry(RAMReference field, bool dirty) {
  if (dirty) ObjectMethod(field.Value(), operation_DirtyContent);
  {
    const CheckedOutFormatter formatter(field, false);
    if (formatter) {
      const RAMReference style = TextField_TextStyle(field);
      const int16_t alignment = style.IsNil() ? 0 : int16_t(ObjectMethod(style.Value(), operation_Alignment));
      TextFormatter_InvalidateFormat(formatter.Formatter(), style, alignment);
    }
  }
  if (OwnsSelection(field)) InvalidateSelectionPath();
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using text_field_code_words::TextFieldCode;

struct Routine {
  const char* name;
  NativeRoutine routine;
};

const Routine kRoutines[] = {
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
       ViewableTextContainer_AboutToShow(Ref(s), kTextFieldClass);
       return 0;
     }},
    {"TextField_AboutToHide",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ViewableTextContainer_AboutToHide(Ref(s), kTextFieldClass);
       return 0;
     }},
    {"TextField_DrawWithLabel",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ViewableTextContainer_DrawWithLabel(Ref(s), kTextFieldClass, a);
     }},
};

}  // namespace

void InstallTextFieldRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i) {
    NativeCodeTable::RegisterSystemRoutine(TextFieldCode(i), kRoutines[i].routine);
    NativeCodeTable::RegisterRoutineName(kRoutines[i].name, TextFieldCode(i));
  }
}
