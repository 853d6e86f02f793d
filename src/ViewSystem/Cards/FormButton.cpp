/*
 * Turns a button's label and relative origin into one flat run of bytes and back, and answers the
 * form-item operations with the result. Reading asks the button for its name and origin, cuts the
 * label's own data down to what a one-byte size can count, and has form_button_data::Encode join
 * the two; writing runs Decode and sets both on the button. The size query and the data query each
 * build the bytes afresh, so the button must not change between them.
 */
#include "ViewSystem/Cards/FormButton.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/FormButtonData.h"

#define TAVEL_GENERATED_HEADER "FormButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kFormButtonClass == FormButton_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// A text that is nil or gone counts as 0 bytes, so callers need no test of their own.
uint32_t DataSizeOf(RAMReference text) {
  uint32_t styles = 0, size = 0;
  if (Exists(text)) ObjectMethod(text.Value(), operation_FormDataInfo, Arguments(HostWord(&styles), HostWord(&size)));
  return size;
}
std::vector<uint8_t> DataOf(RAMReference text) {
  std::vector<uint8_t> data(DataSizeOf(text));
  // No buffer size goes along with the request, so the vector must already have the size the text
  // reported.
  if (!data.empty())
    ObjectMethod(text.Value(), operation_FormData, Arguments(nilObject.Value(), HostWord(data.data())));
  return data;
}
// A copy of the text holding only its first `kept` characters.
RAMReference StartOf(RAMReference text, uint32_t kept, uint32_t length) {
  const RAMReference copy = CopyOfText(text);
  // With 10 characters and 4 kept, `rest` is {4, 6}, and replacing it with nothing deletes the
  // tail. The copy is the caller's to destroy.
  const TextRange rest{kept, length - kept};
  if (rest.length != 0) Text_ReplaceTextData(copy, &rest, nullptr, 0, nilObject);
  return copy;
}

}  // namespace

std::vector<uint8_t> FormButton_LabelData(RAMReference label) {
  if (!Exists(label)) return {};
  if (DataSizeOf(label) <= form_button_data::kMaxLabelDataSize) return DataOf(label);
  // The longest start that fits: a start's data grows with its length.
  const uint32_t length = Text_TextLength(label);
  // A binary search: `fits` is taken to fit, while `tooLong` is known not to, as the whole label
  // was just found too large. With 10 characters of which 6 fit, it tries 5, 7 and 6 and ends with
  // `fits` at 6.
  uint32_t fits = 0, tooLong = length;
  while (tooLong - fits > 1) {
    const uint32_t middle = fits + (tooLong - fits) / 2;
    const RAMReference start = StartOf(label, middle, length);
    (DataSizeOf(start) <= form_button_data::kMaxLabelDataSize ? fits : tooLong) = middle;
    Object_Destroy(start);
  }
  const RAMReference start = StartOf(label, fits, length);
  std::vector<uint8_t> data = DataOf(start);
  Object_Destroy(start);
  // A start of 0 characters is assumed to fit but never measured in the loop, so the final data is
  // checked once more; if it is still too large, the label is stored as no bytes.
  return data.size() <= form_button_data::kMaxLabelDataSize ? data : std::vector<uint8_t>{};
}

std::vector<uint8_t> FormButton_Data(RAMReference button) {
  const RAMReference label(uint32_t(ObjectMethod(button.Value(), operation_Name)));
  Dot origin{};
  ObjectMethod(button.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  return form_button_data::Encode(FormButton_LabelData(label), origin);
}

// Null data counts as no data whatever `size` says. Name and origin are both set in every case, so
// nothing of the button's former state is left in them.
void FormButton_SetFormData(RAMReference button, const uint8_t* data, uint32_t size) {
  const form_button_data::Decoded decoded =
      form_button_data::Decode(data == nullptr ? std::span<const uint8_t>() : std::span<const uint8_t>(data, size));
  RAMReference label = nilObject;
  if (decoded.label) {
    label = NewText();
    if (!decoded.label->empty())
      ObjectMethod(label.Value(), operation_SetFormData,
                   Arguments(nilObject.Value(), HostWord(decoded.label->data()), uint32_t(decoded.label->size())));
  }
  ObjectMethod(button.Value(), operation_SetName, Arguments(label.Value()));
  Dot origin = decoded.origin;
  ObjectMethod(button.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
}

namespace {

using namespace graphics_routines;
using cards_code_words::FormButtonCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_IsFormElement.Value(), FormButtonCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_FormData.Value(), FormButtonCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const std::vector<uint8_t> data = FormButton_Data(Ref(s));
       // The caller's buffer must hold as many bytes as FormDataInfo reports, since no limit is
       // passed; a null buffer gets nothing.
       if (uint8_t* buffer = P<uint8_t>(a.words[1])) std::copy(data.begin(), data.end(), buffer);
       return 0;
     }},
    {operation_SetFormData.Value(), FormButtonCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FormButton_SetFormData(Ref(s), P<const uint8_t>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {operation_FormDataInfo.Value(), FormButtonCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (uint32_t* count = P<uint32_t>(a.words[0])) *count = 0;
       if (uint32_t* size = P<uint32_t>(a.words[1])) *size = uint32_t(FormButton_Data(Ref(s)).size());
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Each name is tied to its routine by the code used in kOperations, so a new operation needs a row
// in both tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"FormButton_IsFormElement", FormButtonCode(0)},
    {"FormButton_FormData", FormButtonCode(1)},
    {"FormButton_SetFormData", FormButtonCode(2)},
    {"FormButton_FormDataInfo", FormButtonCode(3)},
};

}  // namespace

std::span<const SystemMethod> FormButtonOperations() { return kMethods; }

void EnterFormButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
