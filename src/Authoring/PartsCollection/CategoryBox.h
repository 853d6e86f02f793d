// CategoryBox (class 46, with its info mixin, class 214): one category of
// the parts collection (see CategoryBox.cdef). Its parts are kept in a
// dense object list made on first use; callers get copies of it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CategoryBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCategoryBoxClass = CategoryBox_;
inline constexpr ClassNumber kCategoryInfoClass = CategoryInfo_;

namespace category_box_fields {
inline constexpr uint32_t kCategoryContents = _CategoryBox_categoryContents_fixedOffset_;
inline constexpr uint32_t kCategoryClass = _CategoryBox_categoryClass_fixedOffset_;
}  // namespace category_box_fields

// A new list of the parts (empty without any), which the caller owns.
RAMReference CategoryBox_CategoryContents(RAMReference box);
// The parts become the list's entries, in its order.
void CategoryBox_SetCategoryContents(RAMReference box, RAMReference list);
bool CategoryBox_CanAccept(RAMReference box, RAMReference item, Dot* dot);
bool CategoryBox_CanAcceptCoupon(RAMReference box, RAMReference coupon, int32_t part);
// The touch sound; with parts, the stamp window zooms open on them.
RAMReference CategoryBox_Touch(RAMReference box, RAMReference touchInput);
// A part of the category's class, without the option key, is taken out of
// its place and a modifiable copy of it added (only when doIt).
bool CategoryBox_Swallow(RAMReference box, RAMReference item, bool doIt);
void CategoryBox_ConstrainToolTarget(RAMReference box, RAMReference touchInput, RAMReference* tool,
                                     RAMReference* target);

std::span<const SystemMethod> CategoryBoxOperations();
void InstallCategoryBoxRoutines();
