/*
 * Checks dialing countries: their codes, access codes, number patterns, length bounds, flags and
 * the defaults they remember. The countries come from PhoneWorld or are built with NewCountry, and
 * are driven through Call and Intrinsic as the rest of the system would drive them. Results are
 * compared as text, as the low byte of the returned word for yes-or-no answers, or by reading the
 * object's fields directly. Several tests change a country step by step, so their later
 * expectations rest on the earlier calls.
 */
#include <gtest/gtest.h>

#include "PhoneWorld.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace {

class DialingCountryTest : public PhoneWorld, public ::testing::Test {
 protected:
  static uint32_t CountOf(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
  static std::u16string At(RAMReference list, uint32_t i) { return Of(ObjectList_At(list, i)); }
  // Made on first use and then reused within the test. It shares northAmerica's formatter and its
  // digit 1, but its code carries letters, so comparisons by digits and by whole text give
  // different answers.
  RAMReference canadaLike() {
    if (canada.IsNil())
      canada = NewCountry({u"CA+1", u"011\n1\n\nCA", 3, 3, 7, 7, 7, 11, 0xB4, u"", u"911", u""},
                          ReadReferenceField(northAmerica, dialing_country::kFormatter));
    return canada;
  }
  RAMReference canada;
};

TEST_F(DialingCountryTest, CountryCodesAreMadeValid) {
  // A bare number gains a plus (44 becomes +44), letters are raised to capitals, and -1 is turned
  // into CA+1. Leading zeros are kept, as in +001, but a value of zero is refused. +9999 is
  // accepted and +10000 is not. Letters need both a plus and digits after them, so C1 and CA fail.
  const struct {
    std::u16string text, valid;
  } cases[] = {
      {u"+001", u"+001"}, {u"ca+1", u"CA+1"}, {u"-1", u"CA+1"}, {u"44", u"+44"},    {u"+9999", u"+9999"},
      {u"+0", u"<none>"}, {u"+10000", u"<none>"}, {u"C1", u"<none>"}, {u"#1", u"<none>"}, {u"", u"<none>"},
      {u"CA", u"<none>"}, {u"+", u"<none>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextOf(Intrinsic(kMakeValidCountryCodeIntrinsic, Text(c.text).Value())), c.valid) << Narrow(c.text);
  EXPECT_EQ(TextOf(Intrinsic(kCountryCodeDigitsIntrinsic, Text(u"CA+1").Value())), u"1");
  // An empty code gives a nil result, not an empty text.
  EXPECT_EQ(Intrinsic(kCountryCodeDigitsIntrinsic, Text(u"").Value()), 0u);
  // The letters are dropped for display but the plus stays, unlike the bare digits above.
  EXPECT_EQ(TextOf(Call(canadaLike(), operation_DisplayCountryCode)), u"+1");
}

// The locale finds its country by the ISO code, through the number the
// system keeps by hand beside the class definitions.
TEST_F(DialingCountryTest, ACountryIsFoundByItsISOCode) {
  // Checked first because the loop below calls through the hand-kept number; if the two drifted
  // apart, it would reach some other intrinsic.
  EXPECT_EQ(system_services::kFindDialingCountryByISO3166CodeIntrinsic.Value(),
            intrinsic_FindDialingCountryByISO3166Code.Value());
  // Case does not matter: "dk" finds the country whose stored code is DK. An unknown code and an
  // empty one both give nil.
  const struct {
    std::u16string code;
    RAMReference country;
  } cases[] = {{u"DE", apart}, {u"dk", flat}, {u"US", northAmerica}, {u"FR", nilObject}, {u"", nilObject}};
  for (const auto& c : cases)
    EXPECT_EQ(Intrinsic(system_services::kFindDialingCountryByISO3166CodeIntrinsic, Text(c.code).Value()),
              c.country.Value())
        << Narrow(c.code);
}

TEST_F(DialingCountryTest, CountriesShareCodesByTheirDigits) {
  RAMReference four = NewCountry({u"+4", u"", 0, 0, 0, 0, 0, 0, 0, u"", u"", u""}, nilObject);
  RAMReference britain = joined;
  // CA+1 and +1 share the digit 1, so the letters must not take part in the comparison.
  EXPECT_TRUE(Call(canadaLike(), operation_SharesCountryCode, northAmerica.Value()) & 0xFF);
  EXPECT_FALSE(Call(britain, operation_SharesCountryCode, four.Value()) & 0xFF);
  // A nil country shares its code with nobody and must not raise.
  EXPECT_FALSE(Call(britain, operation_SharesCountryCode, 0) & 0xFF);
}

// "(0171) 555" with access code "0" and the parenthesis ignorable, in the
// country that writes the code with its area code and one like it that
// writes it apart.
TEST_F(DialingCountryTest, TheNationalAccessCodeIsIncludedOrOmitted) {
  // Built with the formatter of joined, so that the two differ in how the access code is written
  // and not in which characters are ignorable.
  RAMReference apartToo = NewCountry({u"+44", u"00\n0", 4, 5, 6, 8, 9, 11, 0xA4, u"", u"999", u""},
                                     ReadReferenceField(joined, dialing_country::kFormatter));
  const struct {
    const char* what;
    RAMReference country;
    std::u16string number;
    bool include;
    // The change in the text's length. Leaving out the 0 of "(0171) 555" gives -1, putting it
    // before "(171) 555" gives 1, and writing it apart gives 2, for the 0 and the space after it.
    // Zero means that the text was left alone.
    int32_t change;
    std::u16string after;
  } cases[] = {
      {"omitting", joined, u"(0171) 555", false, -1, u"(171) 555"},
      {"including", joined, u"(171) 555", true, 1, u"0(171) 555"},
      {"including, written apart", apartToo, u"(171) 555", true, 2, u"0 (171) 555"},
      {"already there", joined, u"0171", true, 0, u"0171"},
      {"the access code alone", joined, u"0", false, 0, u"0"},
      {"quoted", joined, u"\"0171", false, 0, u"\"0171"},
      {"control characters", joined, u"0171,2", false, 0, u"0171,2"},
      {"emergency", joined, u"999", true, 0, u"999"},
      {"only ignorables", joined, u"()", true, 0, u"()"},
  };
  for (const auto& c : cases) {
    // The operation edits this text in place, so the object is kept to be read again after the
    // call.
    RAMReference number = Text(c.number);
    // The result comes back as an unsigned word; the cast makes a removal read as -1.
    EXPECT_EQ(int32_t(Call(c.country, operation_IncludeOrOmitNationalAccessCode, number.Value(), c.include)), c.change)
        << c.what;
    EXPECT_EQ(Of(number), c.after) << c.what;
  }
}

TEST_F(DialingCountryTest, PatternListsMatchWholeOrAsPrefixes) {
  // The list holds one pattern per line. With "91." in it, 91 and 911 are special but 9111 is not,
  // so the dot admits at most one more digit and the whole number has to match.
  WriteReferenceField(northAmerica, dialing_country::kSpecialNumbers, Kept(u"411\n91."));
  const struct {
    std::u16string number;
    // The emergency check is a prefix match made on each part between commas: "12, 911" passes
    // because its second part starts with 911, while "12, 5911" fails because 911 is not at the
    // start of a part.
    bool special, emergencyStart;
  } cases[] = {
      {u"91", true, false},   {u"911", true, true},   {u"9111", false, true},   {u"911, 123", false, true},
      {u"12, 911", false, true}, {u"12, 5911", false, false}, {u"411", true, false}, {u"4155550123", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(northAmerica, operation_IsSpecialNumber, Text(c.number).Value()) & 0xFF, c.special)
        << Narrow(c.number);
    EXPECT_EQ(Call(northAmerica, operation_StartsWithEmergencyNumber, Text(c.number).Value()) & 0xFF, c.emergencyStart)
        << Narrow(c.number);
  }
  EXPECT_TRUE(Call(northAmerica, operation_IsSpecialAreaCode, Text(u"800").Value()) & 0xFF);
  // Area codes are matched whole, so a longer code that begins with 800 is not special.
  EXPECT_FALSE(Call(northAmerica, operation_IsSpecialAreaCode, Text(u"8000").Value()) & 0xFF);
  EXPECT_FALSE(Call(flat, operation_IsSpecialAreaCode, Text(u"800").Value()) & 0xFF);
}

TEST_F(DialingCountryTest, AreaCodesAreValidWithinTheBounds) {
  // All length bounds are zero, which here means no limit: an empty area code and one of eight
  // digits are both valid.
  RAMReference open = NewCountry({u"+7", u"", 0, 0, 0, 0, 0, 0, 0x20, u"", u"", u""}, nilObject);
  // northAmerica takes exactly three digits, and the parentheses in "(415)" are not counted. The
  // country without area codes accepts an empty one and nothing else.
  const struct {
    RAMReference country;
    std::u16string areaCode;
    bool valid;
  } cases[] = {
      {open, u"", true},       {open, u"12345678", true}, {northAmerica, u"415", true}, {northAmerica, u"(415)", true},
      {northAmerica, u"41", false}, {northAmerica, u"4150", false}, {flat, u"", true},  {flat, u"1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Call(c.country, operation_ValidAreaCode, Text(c.areaCode).Value()) & 0xFF, c.valid)
        << Narrow(c.areaCode);
}

TEST_F(DialingCountryTest, CodeChangesArePairedMostRecentFirst) {
  // The lists are made at the first real change, so they are still nil after a refused code and
  // after setting the same code again.
  Call(apart, operation_SetCountryCode, Text(u"x+1").Value());  // not a code: nothing changes
  EXPECT_TRUE(iChangedDialingCountries.IsNil());
  EXPECT_EQ(TextOf(Call(apart, operation_CountryCode)), u"+49");
  Call(apart, operation_SetCountryCode, Text(u"+49").Value());  // the same code
  EXPECT_TRUE(iChangedDialingCountries.IsNil());

  // Stored in its valid form, +490, and that form is what the lists record.
  Call(apart, operation_SetCountryCode, Text(u"490").Value());
  Call(apart, operation_SetCountryCode, Text(u"de+49").Value());
  EXPECT_EQ(TextOf(Call(apart, operation_CountryCode)), u"DE+49");
  // Asserted so that the reads below are not made on lists that lack the items.
  ASSERT_EQ(CountOf(iChangedDialingCountries), 2u);
  ASSERT_EQ(CountOf(iChangedToDialingCountries), 2u);
  // Equal positions in the two lists form a pair, old code and new, counted from 1. The steps were
  // +49 to +490 and then +490 to DE+49, so the second change stands at 1 and the first has moved
  // to 2.
  EXPECT_EQ(At(iChangedDialingCountries, 1), u"+490");
  EXPECT_EQ(At(iChangedToDialingCountries, 1), u"DE+49");
  EXPECT_EQ(At(iChangedDialingCountries, 2), u"+49");
  EXPECT_EQ(At(iChangedToDialingCountries, 2), u"+490");
}

TEST_F(DialingCountryTest, AcceptedNumbersAreNormalisedAndRemembered) {
  // Choosing the country itself is always accepted, and it becomes the
  // default country.
  EXPECT_TRUE(Call(northAmerica, operation_CheckPhoneNumberAndRememberDefaults, operation_DialingCountry.Value(), 0) & 0xFF);
  EXPECT_EQ(iDefaultDialingCountry, northAmerica);
  // An empty number is refused, yet the country still becomes the default: the default is
  // remembered whether or not the number passes.
  EXPECT_FALSE(Call(flat, operation_CheckPhoneNumberAndRememberDefaults, operation_Telephone.Value(),
                    Text(u"").Value()) & 0xFF);
  EXPECT_EQ(iDefaultDialingCountry, flat);

  RAMReference number = Text(u"415-555 0123");
  EXPECT_TRUE(Call(northAmerica, operation_CheckPhoneNumberAndRememberDefaults, operation_Telephone.Value(),
                   number.Value()) & 0xFF);
  // The caller's text is rewritten in place, and its area code is remembered for the next
  // suggestion.
  EXPECT_EQ(Of(number), u"(415) 555-0123");
  EXPECT_EQ(TextOf(Call(northAmerica, operation_LastAreaCodeDialed)), u"415");
  EXPECT_EQ(TextOf(Call(northAmerica, operation_SuggestedPhoneNumberText)), u"(415) ");

  // A number that is not normalised stays as typed; an invalid one is
  // refused after its announcement.
  RAMReference lettered = Text(u"415FLOWERS");
  EXPECT_TRUE(Call(northAmerica, operation_CheckPhoneNumberAndRememberDefaults, operation_Telephone.Value(),
                   lettered.Value()) & 0xFF);
  EXPECT_EQ(Of(lettered), u"415FLOWERS");
  // Still zero here, so the empty number refused earlier was turned down without an announcement.
  EXPECT_EQ(phone_world::gAnnounced, 0u);
  // Six digits are too few and the thirteen below too many for a three-digit area code with a
  // seven-digit local number. Each refusal adds one announcement.
  EXPECT_FALSE(Call(northAmerica, operation_CheckPhoneNumberAndRememberDefaults, operation_Telephone.Value(),
                    Text(u"415555").Value()) & 0xFF);
  EXPECT_EQ(phone_world::gAnnounced, 1u);
  EXPECT_FALSE(Call(northAmerica, operation_CheckPhoneNumberAndRememberDefaults, operation_Telephone.Value(),
                    Text(u"4155550123456").Value()) & 0xFF);
  EXPECT_EQ(phone_world::gAnnounced, 2u);
}

// With no area code remembered yet, a country that writes its national access code apart suggests
// nothing, while joined suggests the access code itself.
TEST_F(DialingCountryTest, TheSuggestedTextFollowsTheCountry) {
  EXPECT_EQ(TextOf(Call(northAmerica, operation_SuggestedPhoneNumberText)), u"");  // written apart
  EXPECT_EQ(TextOf(Call(joined, operation_SuggestedPhoneNumberText)), u"0");
  EXPECT_EQ(TextOf(Call(flat, operation_SuggestedPhoneNumberText)), u"");
}

TEST_F(DialingCountryTest, AccessCodeLinesAndFlags) {
  // The codes are kept in one text, a line for each: international, national, home country direct
  // and ISO 3166.
  EXPECT_EQ(TextOf(Call(apart, operation_InternationalAccessCode)), u"00");
  EXPECT_EQ(TextOf(Call(apart, operation_NationalAccessCode)), u"0");
  EXPECT_EQ(TextOf(Call(apart, operation_ISO3166CountryCode)), u"DE");
  Call(apart, operation_SetHomeCountryDirectCode, Text(u"0130").Value());
  EXPECT_EQ(TextOf(Call(apart, operation_HomeCountryDirectCode)), u"0130");
  // Read again because the home country direct code sits on the line before it; filling that line
  // must not move the ISO code.
  EXPECT_EQ(TextOf(Call(apart, operation_ISO3166CountryCode)), u"DE");
  Call(flat, operation_SetNationalAccessCode, Text(u"8").Value());
  // The empty third line has to stay. Without it DK would move up and be read as the home country
  // direct code.
  EXPECT_EQ(Of(ReadReferenceField(flat, dialing_country::kAccessCodes)), u"00\n8\n\nDK");

  // The flag byte, most significant bit first.
  EXPECT_EQ(ReadByteField(northAmerica, dialing_country::kFlags), 0xB4u);
  EXPECT_FALSE(Call(northAmerica, kCanDeleteOperation) & 0xFF);
  EXPECT_TRUE(Call(northAmerica, operation_HasLocalTolls) & 0xFF);
  EXPECT_FALSE(Call(northAmerica, operation_MustDialAreaCode) & 0xFF);
  Call(northAmerica, operation_SetMustDialAreaCode, 1);
  // From 0xB4 to 0xF4 just the 0x40 bit has changed; the other flags keep their values.
  EXPECT_EQ(ReadByteField(northAmerica, dialing_country::kFlags), 0xF4u);
  // With the whole byte cleared the country can be deleted, where northAmerica with 0xB4 could
  // not.
  WriteByteField(flat, dialing_country::kFlags, 0);
  EXPECT_TRUE(Call(flat, kCanDeleteOperation) & 0xFF);

  // An empty name is refused with the beep.
  EXPECT_FALSE(Call(flat, operation_AcceptEdit, Text(u"").Value(), 0, kNameOperation.Value()) & 0xFF);
  EXPECT_EQ(phone_world::gHonks, 1u);
  // The same edit with text in it passes, so it was the empty name that caused the refusal.
  EXPECT_TRUE(Call(flat, operation_AcceptEdit, Text(u"Denmark").Value(), 0, kNameOperation.Value()) & 0xFF);
}

TEST_F(DialingCountryTest, TheBoundsAndSettingsAreTheirFields) {
  // northAmerica: area codes of 3 digits, local numbers of 7.
  const struct {
    OperationNumber get, set;
    // The value northAmerica starts with, which also shows that each getter reads its own bound
    // before anything is written.
    uint32_t offset, before;
  } bounds[] = {
      {operation_MinimumAreaCodeLength, operation_SetMinimumAreaCodeLength, dialing_country::kMinimumAreaCodeLength, 3},
      {operation_MaximumAreaCodeLength, operation_SetMaximumAreaCodeLength, dialing_country::kMaximumAreaCodeLength, 3},
      {operation_MinimumLocalNumberLength, operation_SetMinimumLocalNumberLength,
       dialing_country::kMinimumLocalNumberLength, 7},
      {operation_MaximumLocalNumberLength, operation_SetMaximumLocalNumberLength,
       dialing_country::kMaximumLocalNumberLength, 7},
  };
  for (const auto& b : bounds) {
    EXPECT_EQ(Call(northAmerica, b.get), b.before) << b.get.Value();
    // Setters do not compare a bound with its partner: the minimum area code length becomes 9
    // while the maximum is still 3.
    Call(northAmerica, b.set, 9);
    EXPECT_EQ(ReadByteField(northAmerica, b.offset), 9u) << b.get.Value();
    // A bound is a byte: a larger one is kept at 255, not cut to its low bits.
    Call(northAmerica, b.set, 300);
    EXPECT_EQ(Call(northAmerica, b.get), 255u) << b.get.Value();
  }

  Call(flat, operation_SetPreferredDialingMethod, 2);
  // The speed is held in 16 bits and larger values stop at the top, so 0x12345 reads back as
  // 0xFFFF and not as its low half, 0x2345.
  Call(flat, operation_SetPreferredDialingSpeed, 0x12345);
  EXPECT_EQ(Call(flat, operation_PreferredDialingMethod), 2u);
  EXPECT_EQ(Call(flat, operation_PreferredDialingSpeed), 0xFFFFu);

  const struct {
    OperationNumber get, set;
    uint8_t bit;
  } flags[] = {
      {operation_HasAreaCodes, operation_SetHasAreaCodes, dialing_country::kHasAreaCodes},
      {operation_HasLocalTolls, operation_SetHasLocalTolls, dialing_country::kHasLocalTolls},
      {operation_CanHaveMultipleOutsideLineCodes, operation_SetCanHaveMultipleOutsideLineCodes,
       dialing_country::kCanHaveMultipleOutsideLineCodes},
      {operation_NationalAccessConsideredSeparateFromAreaCode,
       operation_SetNationalAccessConsideredSeparateFromAreaCode, dialing_country::kNationalAccessApart},
  };
  // Starts with one bit that none of these setters owns, so a setter that overwrote the whole byte
  // would be caught.
  WriteByteField(flat, dialing_country::kFlags, 0x80);
  for (const auto& f : flags) {
    EXPECT_FALSE(Call(flat, f.get) & 0xFF) << f.get.Value();
    Call(flat, f.set, 1);
    EXPECT_EQ(ReadByteField(flat, dialing_country::kFlags), 0x80u | f.bit) << f.get.Value();
    EXPECT_TRUE(Call(flat, f.get) & 0xFF) << f.get.Value();
    // Switched off again before the next row, whose first check expects its own flag to be clear.
    Call(flat, f.set, 0);
    EXPECT_EQ(ReadByteField(flat, dialing_country::kFlags), 0x80u) << f.get.Value();
  }

  const RAMReference formatter = ReadReferenceField(apart, dialing_country::kFormatter);
  Call(flat, operation_SetPhoneNumberFormatter, formatter.Value());
  EXPECT_EQ(Call(flat, operation_PhoneNumberFormatter), formatter.Value());
  // Wider than 16 bits, so a getter that read half of the field would fail.
  WriteWordField(flat, dialing_country::kValidFromDate, 0x00012345);
  EXPECT_EQ(Call(flat, operation_ValidFromDate), 0x00012345u);
}

TEST_F(DialingCountryTest, NumberPartsAreDigitsOrTheFormattersIgnorables) {
  const RAMReference formatter = ReadReferenceField(northAmerica, dialing_country::kFormatter);  // " -()"
  const struct {
    std::u16string part;
    // The formatter adds its ignorable characters to the digits; without one, digits alone pass.
    // "555-1234" is therefore valid just with the formatter, while the dot, a letter and an empty
    // part fail either way.
    bool withFormatter, withoutFormatter;
  } cases[] = {
      {u"5551234", true, true}, {u"555-1234", true, false}, {u"(415)", true, false},
      {u"555.1234", false, false}, {u"41a", false, false}, {u"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Intrinsic(intrinsic_IsValidPhoneNumberPart, Text(c.part).Value(), Arguments(formatter.Value())) & 0xFF,
              c.withFormatter)
        << Narrow(c.part);
    // Zero stands for no formatter.
    EXPECT_EQ(Intrinsic(intrinsic_IsValidPhoneNumberPart, Text(c.part).Value(), Arguments(0)) & 0xFF,
              c.withoutFormatter)
        << Narrow(c.part);
  }
}

}  // namespace
