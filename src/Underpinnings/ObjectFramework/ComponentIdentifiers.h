// Identifiers of classes, operations, class operations and intrinsics.
//
// Each kind has its own numbering space and three forms that share one
// 32-bit representation and differ by type only:
//   Number    usable at run time (class list, dispatch tables); never 0, never negative
//   ID        relative to the ROM volume that stores it; negative, made a
//             Number through that volume's roster
//   Selector  what fields and code store: a non-negative selector is a
//             Number, a negative one an ID
// A Number or an ID widens implicitly to the Selector of its kind, and any
// kind widens to the generic Component form; the way back is written out.
// Objects are the fifth kind of component; their forms are the references
// of References.h.
#pragma once

#include <cstdint>
#include <type_traits>

enum class ComponentKind : uint8_t { kComponent, kClass, kOperation, kClassOperation, kIntrinsic };
enum class IdentifierForm : uint8_t { kNumber, kID, kSelector };

template <ComponentKind Kind, IdentifierForm Form>
class ComponentIdentifier {
 public:
  constexpr ComponentIdentifier() = default;
  constexpr explicit ComponentIdentifier(uint32_t value) : value_(value) {}
  // Number or ID to the Selector of the same kind.
  template <IdentifierForm Other>
    requires(Form == IdentifierForm::kSelector && Other != IdentifierForm::kSelector)
  constexpr ComponentIdentifier(ComponentIdentifier<Kind, Other> other) : value_(other.Value()) {}
  // A particular kind to the generic component of the same form.
  template <ComponentKind Other>
    requires(Kind == ComponentKind::kComponent && Other != ComponentKind::kComponent)
  constexpr ComponentIdentifier(ComponentIdentifier<Other, Form> other) : value_(other.Value()) {}

  constexpr uint32_t Value() const { return value_; }
  constexpr bool IsZero() const { return value_ == 0; }
  // For selectors: an ID (negative) rather than a Number.
  constexpr bool IsID() const { return (value_ & 0x80000000u) != 0; }

  friend constexpr bool operator==(ComponentIdentifier, ComponentIdentifier) = default;

 private:
  uint32_t value_ = 0;
};

#define TAVEL_COMPONENT_FORMS(Name, kind)                                                        \
  using Name##Number = ComponentIdentifier<ComponentKind::kind, IdentifierForm::kNumber>;     \
  using Name##ID = ComponentIdentifier<ComponentKind::kind, IdentifierForm::kID>;             \
  using Name##Selector = ComponentIdentifier<ComponentKind::kind, IdentifierForm::kSelector>;

TAVEL_COMPONENT_FORMS(Component, kComponent)
TAVEL_COMPONENT_FORMS(Class, kClass)
TAVEL_COMPONENT_FORMS(Operation, kOperation)
TAVEL_COMPONENT_FORMS(ClassOperation, kClassOperation)
TAVEL_COMPONENT_FORMS(Intrinsic, kIntrinsic)

#undef TAVEL_COMPONENT_FORMS

// The Number a selector holds (the caller has seen that it is not an ID).
template <ComponentKind Kind>
constexpr ComponentIdentifier<Kind, IdentifierForm::kNumber> AsNumber(
    ComponentIdentifier<Kind, IdentifierForm::kSelector> selector) {
  return ComponentIdentifier<Kind, IdentifierForm::kNumber>(selector.Value());
}
template <ComponentKind Kind>
constexpr ComponentIdentifier<Kind, IdentifierForm::kID> AsID(
    ComponentIdentifier<Kind, IdentifierForm::kSelector> selector) {
  return ComponentIdentifier<Kind, IdentifierForm::kID>(selector.Value());
}

// The kinds as the volume rosters and the interchange tables number them.
enum DynamicInterchangeKind : uint8_t {
  dkNone = 0,
  dkLocator = 1,
  dkClass = 2,
  dkOperation = 3,
  dkClassOperation = 4,
  dkIntrinsic = 5,
};
enum NonObjectComponentKind : uint8_t {
  ckClass = 0,
  ckOperation = 1,
  ckClassOperation = 2,
  ckIntrinsic = 3,
};
inline constexpr uint32_t nNonObjectComponentKinds = 4;

static_assert(sizeof(ClassNumber) == 4 && std::is_trivially_copyable_v<ClassSelector>);
static_assert(std::is_convertible_v<ClassNumber, ClassSelector>);
static_assert(std::is_convertible_v<ClassID, ClassSelector>);
static_assert(std::is_convertible_v<OperationNumber, ComponentNumber>);
static_assert(!std::is_convertible_v<ClassNumber, OperationNumber>);
static_assert(!std::is_convertible_v<ClassSelector, ClassNumber>);
static_assert(!std::is_convertible_v<ClassNumber, ClassID>);
static_assert(!std::is_convertible_v<uint32_t, ClassNumber>);
