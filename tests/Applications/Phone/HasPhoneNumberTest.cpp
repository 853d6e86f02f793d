#include <gtest/gtest.h>

#include "PhoneWorld.h"
#include "../../BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"

// The stored-number mixin over the phone world's countries: a class that
// keeps the number in its one field and mixes the rules in, and one like
// it that allows numbers failing the check.
namespace {

inline constexpr ClassNumber kStoredNumberClass{2483};         // provisional test class
inline constexpr ClassNumber kLenientStoredNumberClass{2484};  // provisional test class
inline constexpr CodeWord kGetCode = SystemCode(44150);
inline constexpr CodeWord kSetCode = SystemCode(44151);
inline constexpr CodeWord kAllowCode = SystemCode(44152);

class HasPhoneNumberTest : public PhoneWorld, public ::testing::Test {
 public:
  HasPhoneNumberTest() {
    using native_routine_table::A;
    InstallDialingRoutines();
    InstallHasPhoneNumberRoutines();
    NativeCodeTable::RegisterSystemRoutine(kGetCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadReferenceField(RAMReference(uint32_t(s)), 0).Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kSetCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      WriteReferenceField(RAMReference(uint32_t(s)), 0, RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kAllowCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
    DefineStored(kStoredNumberClass, false);
    DefineStored(kLenientStoredNumberClass, true);
    // Codes are compared in the system's sort order.
    EnterSortOrderClasses(world);
    iDefaultSortOrder = MakeUSSortOrder();
  }
  ~HasPhoneNumberTest() { iDefaultSortOrder = nilObject; }

  void DefineStored(ClassNumber number, bool lenient) {
    std::vector<MethodEntry> operations = {
        SystemMethod{operation_PhoneNumber.Value(), kNativeMethodKind, kGetCode}.Entry(),
        SystemMethod{operation_SetPhoneNumber.Value(), kNativeMethodKind, kSetCode}.Entry()};
    for (const SystemMethod& m : HasPhoneNumberOperations())
      if (!lenient || m.number != operation_AllowInvalidPhoneNumbers.Value()) operations.push_back(m.Entry());
    if (lenient)
      operations.push_back(SystemMethod{operation_AllowInvalidPhoneNumbers.Value(), kNativeMethodKind, kAllowCode}.Entry());
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(number, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(number, 1);
  }

  RAMReference Stored(const std::u16string& number, ClassNumber kind = kStoredNumberClass) {
    const RAMReference made = Object_New(kind, 0);
    WriteReferenceField(made, 0, Kept(number));
    return made;
  }
  static std::u16string NumberOf(RAMReference stored) { return TextOf(ReadReferenceField(stored, 0).Value()); }
};

TEST_F(HasPhoneNumberTest, TheCountryCodeIsPartZeroAndChangesOnlyWhenDifferent) {
  const RAMReference stored = Stored(u"+1\t4155550123\t12");
  EXPECT_EQ(TextOf(Call(stored, operation_CountryCode)), u"+1");
  EXPECT_EQ(TextOf(Call(stored, operation_DomesticNumber)), u"4155550123");
  EXPECT_EQ(Call(stored, operation_DialingCountry), northAmerica.Value());

  const struct {
    const char16_t* code;
    const char16_t* number;
  } changes[] = {
      {u"+1", u"+1\t4155550123\t12"},       // the same code
      {u"+49", u"+49\t4155550123\t12"},     // part 0 replaced, the rest kept
      {u"ca+1", u"ca+1\t4155550123\t12"},   // another code
      {u"CA+1", u"ca+1\t4155550123\t12"},   // differs only in letter case: kept
  };
  for (const auto& c : changes) {
    Call(stored, operation_SetCountryCode, Kept(c.code).Value());
    EXPECT_EQ(NumberOf(stored), c.number) << Narrow(c.code);
  }
  // Choosing a country stores its code; an object without a number gets one.
  Call(stored, operation_SetDialingCountry, flat.Value());
  EXPECT_EQ(NumberOf(stored), u"+45\t4155550123\t12");
  const RAMReference empty = Stored(u"");
  EXPECT_EQ(Call(empty, operation_CountryCode), 0u);
  EXPECT_EQ(Call(empty, operation_DialingCountry), 0u);
  Call(empty, operation_SetDialingCountry, apart.Value());
  EXPECT_EQ(NumberOf(empty), u"+49");
  EXPECT_EQ(Call(empty, operation_DomesticNumber), 0u);
}

TEST_F(HasPhoneNumberTest, ADomesticNumberIsCheckedByItsCountryBeforeItIsKept) {
  const struct {
    const char16_t* stored;
    const char16_t* typed;
    bool lenient;
    const char16_t* after;
  } cases[] = {
      // Normal form, and the country's last area code remembered.
      {u"+1", u"415-555 0123", false, u"+1\t(415) 555-0123"},
      {u"+1\t5551234", u"4155550123", false, u"+1\t(415) 555-0123"},
      // Too short: refused and nothing changes, unless the object allows it.
      {u"+1\t5551234", u"415555", false, u"+1\t5551234"},
      {u"+1\t5551234", u"415555", true, u"+1\t415555"},
      {u"+1", u"", false, u"+1"},
      // No country of that code: nothing to check by, so refused.
      {u"+999\t1", u"4155550123", false, u"+999\t1"},
      {u"", u"4155550123", false, u"<none>"},
      // The access code that a country writes apart is taken out.
      {u"+49", u"(0171) 5550123", false, u"+49\t171 5550123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.stored) + " / " + Narrow(c.typed));
    const RAMReference stored = Stored(c.stored, c.lenient ? kLenientStoredNumberClass : kStoredNumberClass);
    const RAMReference typed = *c.typed != 0 ? Kept(c.typed) : Text(u"");
    Call(stored, operation_SetDomesticNumber, typed.Value());
    EXPECT_EQ(NumberOf(stored), c.after);
    EXPECT_EQ(Of(typed), std::u16string(c.typed));  // the caller's text is not rewritten
  }
  EXPECT_EQ(TextOf(Call(northAmerica, operation_LastAreaCodeDialed)), u"415");
}

TEST_F(HasPhoneNumberTest, EditingAcceptsTheCountryAlwaysAndTheNumberWhenValid) {
  const uint32_t country = operation_DialingCountry.Value(), telephone = operation_Telephone.Value(),
                 domestic = operation_DomesticNumber.Value();
  const struct {
    uint32_t attribute;
    const char16_t* typed;
    bool accepted;
    const char16_t* after;
  } cases[] = {
      {country, u"415555", true, u"415555"},
      {telephone, u"415555", false, u"415555"},
      {domestic, u"4155550123", true, u"(415) 555-0123"},
      {telephone, u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    iDefaultDialingCountry = nilObject;
    const RAMReference typed = Kept(c.typed);
    const RAMReference text = typed.IsNil() ? Text(u"") : typed;
    const bool accepted = c.attribute == country ? HasPhoneNumber_AcceptPhoneNumber(northAmerica, text, c.attribute)
                                                 : HasPhoneNumber_AcceptPhoneNumber(text, northAmerica, c.attribute);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(Of(text), std::u16string(c.after));
    EXPECT_EQ(iDefaultDialingCountry, northAmerica);
  }
  // Without a country only the country's own attribute passes.
  EXPECT_TRUE(HasPhoneNumber_AcceptPhoneNumber(nilObject, Text(u"1"), country));
  EXPECT_FALSE(HasPhoneNumber_AcceptPhoneNumber(Text(u"4155550123"), nilObject, telephone));
}

TEST_F(HasPhoneNumberTest, AnEditStartsFromTheSuggestedTextOrTheDefaultCountry) {
  ASSERT_TRUE(Call(joined, operation_SetLastAreaCodeDialed, Kept(u"171").Value()) == 0);
  const RAMReference empty = Stored(u"+44");
  RAMReference field = Text(u"typed");
  HasPhoneNumber_BeginEdit(empty, field, operation_DomesticNumber.Value());
  EXPECT_EQ(Of(field), TextOf(Call(joined, operation_SuggestedPhoneNumberText)));
  EXPECT_NE(Of(field), u"typed");

  // A number that has a domestic part starts from the field as it is.
  const RAMReference full = Stored(u"+44\t01715550123");
  field = Text(u"typed");
  HasPhoneNumber_BeginEdit(full, field, operation_Telephone.Value());
  EXPECT_EQ(Of(field), u"typed");

  // Choosing a country for an object without a domestic number starts
  // from the default country; one with a number keeps its own.
  iDefaultDialingCountry = apart;
  HasPhoneNumber_BeginEdit(empty, nilObject, operation_DialingCountry.Value());
  EXPECT_EQ(NumberOf(empty), u"+49");
  HasPhoneNumber_BeginEdit(full, nilObject, operation_DialingCountry.Value());
  EXPECT_EQ(NumberOf(full), u"+44\t01715550123");
}

}  // namespace
