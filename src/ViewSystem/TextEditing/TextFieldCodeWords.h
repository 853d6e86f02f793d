// The code words of the text field's routines and of the view mixin that
// opens its data store (18400 to 18599).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace text_field_code_words {

// ViewableTextContainer's overrides (18400 to 18409).
constexpr CodeWord ViewableTextContainerCode(uint32_t slot) { return SystemCode(18400 + slot); }
// TextField's operations (18410 to 18599).
constexpr CodeWord TextFieldCode(uint32_t slot) { return SystemCode(18410 + slot); }

// The typing, editing and selecting routines (20000 to 20099) and the
// drawing ones (20100 to 20199).
constexpr CodeWord TextFieldEditingCode(uint32_t slot) { return SystemCode(20000 + slot); }
constexpr CodeWord TextFieldDrawingCode(uint32_t slot) { return SystemCode(20100 + slot); }
// The caret and the selection path (20500 to 20549), style fitting (20550
// to 20599), the pen's tools and parts (20600 to 20619).
constexpr CodeWord TextFieldCaretCode(uint32_t slot) { return SystemCode(20500 + slot); }
constexpr CodeWord TextFieldFittingCode(uint32_t slot) { return SystemCode(20550 + slot); }
constexpr CodeWord TextFieldToolsCode(uint32_t slot) { return SystemCode(20600 + slot); }
// The text coupon (28400 to 28419) and the field's coupons: text leaving
// and entering it (28420 to 28469).
constexpr CodeWord TextCouponCode(uint32_t slot) { return SystemCode(28400 + slot); }
constexpr CodeWord TextFieldCouponsCode(uint32_t slot) { return SystemCode(28420 + slot); }
// The text style coupon (38100 to 38109).
constexpr CodeWord TextStyleCouponCode(uint32_t slot) { return SystemCode(38100 + slot); }
// The selection's intrinsics and the operations on its outline (28470 to
// 28499).
constexpr CodeWord TextSelectionCode(uint32_t slot) { return SystemCode(28470 + slot); }
// The field's search and its results (28500 to 28519).
constexpr CodeWord TextFieldSearchCode(uint32_t slot) { return SystemCode(28500 + slot); }

// The field's variants, ten slots a class (37600 to 37699).
constexpr CodeWord ActionDelegatingFieldCode(uint32_t slot) { return SystemCode(37600 + slot); }
constexpr CodeWord RestrictedFieldCode(uint32_t slot) { return SystemCode(37610 + slot); }
constexpr CodeWord DigitFieldCode(uint32_t slot) { return SystemCode(37620 + slot); }
constexpr CodeWord TimeFieldCode(uint32_t slot) { return SystemCode(37630 + slot); }
constexpr CodeWord ElidedTextFieldCode(uint32_t slot) { return SystemCode(37640 + slot); }
constexpr CodeWord StructuredFieldCode(uint32_t slot) { return SystemCode(37650 + slot); }
constexpr CodeWord FormStepFieldCode(uint32_t slot) { return SystemCode(37690 + slot); }

// The body field (43800 to 43809).
constexpr CodeWord BodyFieldCode(uint32_t slot) { return SystemCode(43800 + slot); }

// A routine of the text field's modules and the name the image binds it
// by; the modules enter theirs under the code words of their slots.
struct Routine {
  const char* name;
  NativeRoutine routine;
};
inline void RegisterRoutines(std::span<const Routine> routines, CodeWord (*code)(uint32_t slot)) {
  for (uint32_t i = 0; i < routines.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(code(i), routines[i].routine);
    NativeCodeTable::RegisterRoutineName(routines[i].name, code(i));
  }
}

}  // namespace text_field_code_words
