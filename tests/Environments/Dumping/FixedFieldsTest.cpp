// The layout of fixed fields against the class compiler's own offsets: each
// class's field types (as the debug packages record them) laid out by the
// walk land on the generated offset of every field, bits included; the
// alignment rules on cases written out by hand; and the walk over a class
// without debug information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpingWorld.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Environments/Dumping/FixedFields.h"
#include "SystemNumbers.h"

// The define has to stand directly before its include of BuiltInHeader.h: the same header is
// included again for the next class file, and the macro is what tells the inclusions apart.
#define TAVEL_GENERATED_HEADER "ScriptedMethod.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CodePackageCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Task.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Calculator.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DebugPackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace dumping {
namespace {

// A field's place: the byte offset in the object and, for a bit, the bit.
struct Place {
  uint32_t byte;
  // Left out of an initializer it is 0, so a place written with one value means bit 0 of that
  // byte. The constant of a Boolean field therefore has to supply the bit as well wherever the
  // field is not the first in its byte.
  uint32_t bit = 0;
  // Compares byte and bit together, which lets EXPECT_EQ work on single places and on whole
  // vectors of them.
  bool operator==(const Place&) const = default;
};
// The byte is 0xFFFFFFFF, far beyond the offset of a field in these classes, so the mark cannot be
// mistaken for an expected place.
constexpr Place kUnchecked{~0u};

// Entry i of types and entry i of places describe the same field, in field order. The base is the
// offset at which the class's own fields begin; the walk itself counts from 0.
struct ClassCase {
  const char* name;
  uint32_t base;
  std::vector<uint32_t> types;
  std::vector<Place> places;  // kUnchecked where the compiler names no offset
};

// Runs LayOutFields over the types and records what it reports, shifted by base. With base 8, a
// reference and a Boolean are reported at bytes 0 and 4 and come back as {8, 0} and {12, 0}.
// Alignment is thus reckoned from the start of the class's own fields, not from the start of the
// object. The byte total is required by the call but not used here.
std::vector<Place> LaidOut(uint32_t base, const std::vector<uint32_t>& types) {
  std::vector<Place> places;
  uint32_t bytes = 0;
  LayOutFields(
      types,
      [&](uint32_t, FieldPlace place) {
        // Fields wider than one bit get bit 0 whatever bitNumber they carry, to match expected
        // places that name no bit.
        places.push_back({base + place.byteOffset, place.sizeInBits == 1 ? place.bitNumber : 0});
        // Zero asks for the next field; another value would end the walk early and leave places
        // short.
        return 0u;
      },
      bytes);
  return places;
}

TEST(FixedFieldLayoutTest, FieldsLandWhereTheClassCompilerPutThem) {
  using namespace built_in;
  // These are the numeric field type codes that LayOutFields takes, shortened to keep the long
  // type lists readable. The enum is unscoped with a uint32_t base so that its values go into the
  // vectors without casts.
  enum : uint32_t { R = 1, B = 2, Op = 3, D = 4, Sb = 9, S = 10, A = 11, Ss = 12, C = 13, Ub = 15, U = 16,
                    Us = 17, Co = 19, I = 20 };
  // A further class needs its generated header included above, its types in field order and one
  // place for each type. A type left out or swapped can shift the fields behind it, so the first
  // mismatch in a class is the one to look at.
  const ClassCase cases[] = {
      {"ScriptedMethod", _ScriptedMethod_fixedOffset_, {R, Ss, Ss},
       {{_ScriptedMethod_constantPool_fixedOffset_}, {_ScriptedMethod_typeSignatureIndex_fixedOffset_},
        {_ScriptedMethod_variableCount_fixedOffset_}}},
      {"TestSuite", _TestSuite_fixedOffset_, {R, B, B},
       {{_TestSuite_testsToRun_fixedOffset_}, {_TestSuite_setupForUser_fixedOffset_},
        {_TestSuite_destructive_fixedOffset_}}},
      {"DebugPackageField", _DebugPackageField_fixedOffset_, {U, Us},
       {{_DebugPackageField_name_fixedOffset_}, {_DebugPackageField_typeKind_fixedOffset_}}},
      {"CodePackageCluster", _CodePackageCluster_fixedOffset_,
       {B, B, Us, R, R, R, R, U, U, A, A, C, C, U, Op, Op, U, Co, Co, U, I, I, U},
       {{_CodePackageCluster_hasLinkedClasses_fixedOffset_},
        {_CodePackageCluster_codeIsForDebugSystem_fixedOffset_},
        {_CodePackageCluster_codeType_fixedOffset_},
        {_CodePackageCluster_codeHandler_fixedOffset_},
        {_CodePackageCluster_codeBuffer_fixedOffset_},
        {_CodePackageCluster_dataInitializationScript_fixedOffset_},
        {_CodePackageCluster_methodInformation_fixedOffset_},
        {_CodePackageCluster_codeBaseAddress1_fixedOffset_},
        {_CodePackageCluster_codeBaseAddress2_fixedOffset_},
        {_CodePackageCluster_constructorList_fixedOffset_},
        {_CodePackageCluster_destructorList_fixedOffset_},
        {_CodePackageCluster_classBase1_fixedOffset_},
        {_CodePackageCluster_classBase2_fixedOffset_},
        {_CodePackageCluster_classCount_fixedOffset_},
        {_CodePackageCluster_operationBase1_fixedOffset_},
        {_CodePackageCluster_operationBase2_fixedOffset_},
        {_CodePackageCluster_operationCount_fixedOffset_},
        {_CodePackageCluster_classOperationBase1_fixedOffset_},
        {_CodePackageCluster_classOperationBase2_fixedOffset_},
        {_CodePackageCluster_classOperationCount_fixedOffset_},
        {_CodePackageCluster_intrinsicBase1_fixedOffset_},
        {_CodePackageCluster_intrinsicBase2_fixedOffset_},
        {_CodePackageCluster_intrinsicCount_fixedOffset_}}},
      // Doubles first: the compiler gives them no offset, the fields after
      // them show where they ended.
      {"Calculator", _Calculator_fixedOffset_, {D, D, U, R, D, R, R, R, R, U, U, R, B},
       {kUnchecked, kUnchecked, {_Calculator_binaryFunction_fixedOffset_}, {_Calculator_functionNames_fixedOffset_},
        kUnchecked, {_Calculator_display_fixedOffset_}, {_Calculator_displayText_fixedOffset_},
        {_Calculator_tape_fixedOffset_}, {_Calculator_fnPadList_fixedOffset_},
        {_Calculator_currentFnPad_fixedOffset_}, {_Calculator_calcFlags_fixedOffset_},
        {_Calculator_tipChoiceBox_fixedOffset_}, {_Calculator_angleMode_fixedOffset_}}},
      // Twenty Booleans, then a byte and a reference.
      {"Task", _Task_fixedOffset_,
       {U, R, R, R, R, S, S, U, U, Us, Us, Ss, Us, R, R, R, R, R, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
        B, B, B, B, B, B, Ub, R},
       {{_Task_appointmentID_fixedOffset_},    {_Task_requester_fixedOffset_},
        {_Task_participants_fixedOffset_},     {_Task_taskText_fixedOffset_},
        {_Task_description_fixedOffset_},      {_Task_startDate_fixedOffset_},
        {_Task_stopDate_fixedOffset_},         {_Task_startTime_fixedOffset_},
        {_Task_duration_fixedOffset_},         {_Task_repeatMode_fixedOffset_},
        {_Task_alarmMode_fixedOffset_},        {_Task_priority_fixedOffset_},
        {_Task_uncertainty_fixedOffset_},      {_Task_image_fixedOffset_},
        {_Task_master_fixedOffset_},           {_Task_notes_fixedOffset_},
        {_Task_attachments_fixedOffset_},      {_Task_editorViewables_fixedOffset_},
        {_Task_hasSpecificTime_fixedOffset_},  {_Task_hasCheckbox_fixedOffset_},
        {_Task_checked_fixedOffset_},          {_Task_updateMaster_fixedOffset_},
        {_Task_defaultStopDate_fixedOffset_},  {_Task_wholeDaysOnly_fixedOffset_},
        {_Task_repeatsAreForever_fixedOffset_}, {_Task_noExceptions_fixedOffset_},
        {_Task_onlyRepeatYearly_fixedOffset_}, {_Task_possessiveEntity_fixedOffset_},
        {_Task_dontPurge_fixedOffset_},        {_Task_dontChangeParticipants_fixedOffset_},
        {_Task_locked_fixedOffset_},           {_Task_singleEntity_fixedOffset_},
        {_Task_exceptionalDate_fixedOffset_},  {_Task_exceptionalTime_fixedOffset_},
        {_Task_exceptionalLocation_fixedOffset_}, {_Task_exceptionalParticipants_fixedOffset_},
        {_Task_makeAlternativeHoliday_fixedOffset_}, {_Task_undeletableTask_fixedOffset_},
        {_Task_repeatStatus_fixedOffset_},     {_Task_taskEditor_fixedOffset_}}},
  };
  for (const ClassCase& c : cases) {
    // The loop below indexes c.places by field, so unequal lists must stop the test before it
    // reads past the end. The assertion leaves the whole test, and the classes after this one are
    // then not compared.
    ASSERT_EQ(c.types.size(), c.places.size()) << c.name;
    const std::vector<Place> places = LaidOut(c.base, c.types);
    for (size_t i = 0; i < places.size(); ++i) {
      // The skip looks at the expected place, not at the computed one. A skipped field still
      // counts, since its size moves the fields behind it.
      if (c.places[i] == kUnchecked) continue;
      // The message numbers the fields from 1, while the index runs from 0.
      EXPECT_EQ(places[i], c.places[i]) << c.name << " field " << i + 1 << " at " << places[i].byte << ","
                                        << places[i].bit;
    }
  }
}

// Uses no class and no base, so the places are exactly what the walk reports and a failure here
// points at the alignment rules rather than at a type list.
TEST(FixedFieldLayoutTest, AlignmentRulesOnHandWrittenCases) {
  struct Case {
    std::vector<uint32_t> types;
    std::vector<Place> places;
    // Where the last field ends, with a begun byte counted whole and no padding added behind it:
    // the pixel geometry case stays at 14, and nine bits give 2.
    uint32_t bytes;
  };
  // In the second case the byte ends at 1, the short moves up to 2 and ends at 4, the next byte
  // ends at 5, and the word moves up to 8 and ends at 12.
  const Case cases[] = {
      // A byte after bits starts on the next byte.
      {{2, 2, 15}, {{0, 0}, {0, 1}, {1, 0}}, 2},
      // A short after a byte goes to an even byte; a word to a multiple of 4.
      {{15, 17, 15, 16}, {{0}, {2}, {4}, {8}}, 12},
      // A double after a lone word starts 8 bytes in.
      {{16, 4}, {{0}, {8}}, 16},
      {{4, 16, 4}, {{0}, {8}, {16}}, 24},
      // Pixel geometry aligns as shorts.
      {{15, 7, 8}, {{0}, {2}, {6}}, 14},
      // Eight bits fill a byte exactly.
      {{2, 2, 2, 2, 2, 2, 2, 2, 2}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 0}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<Place> places;
    uint32_t bytes = 0;
    LayOutFields(
        c.types,
        [&](uint32_t, FieldPlace place) {
          // The bit number is taken as reported, unlike in LaidOut, so these cases also require
          // bit 0 for bytes, shorts, words and doubles.
          places.push_back({place.byteOffset, place.bitNumber});
          return 0u;
        },
        bytes);
    // Comparing whole vectors also checks their length, so a field that was not reported fails the
    // case.
    EXPECT_EQ(places, c.places);
    EXPECT_EQ(bytes, c.bytes);
  }
}

// The callback's return value is the stop signal: zero goes on, and another value ends the walk
// and becomes the result of LayOutFields.
TEST(FixedFieldLayoutTest, AStopEndsTheLayoutWithItsValue) {
  const std::vector<uint32_t> types = {16, 16, 16};
  uint32_t seen = 0, bytes = 0;
  // The comma counts the visit before the answer is chosen. Index 0 answers 0, index 1 answers 7,
  // and the third word is not visited, which leaves seen at 2.
  EXPECT_EQ(LayOutFields(types, [&](uint32_t i, FieldPlace) { return ++seen, i == 1 ? 7u : 0u; }, bytes), 7u);
  EXPECT_EQ(seen, 2u);
}

// A suite of its own, because EachFixedField works on classes and needs the fixture, while the
// layout tests need plain numbers alone. GoogleTest does not allow TEST and TEST_F under one suite
// name.
class EachFixedFieldTest : public DumpingWorld {};

TEST_F(EachFixedFieldTest, WithoutDebugInformationNoClassGivesFields) {
  uint32_t calls = 0;
  // Captures nothing, so it can be passed as a plain function; the counter travels through the
  // void pointer instead.
  const auto count = [](ClassNumber, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, RAMReference,
                        void* parameter) -> uint32_t {
    ++*static_cast<uint32_t*>(parameter);
    return 0;
  };
  EXPECT_EQ(EachFixedField(ClassNumber(1), count, &calls), 0u) << "Object has no fields";
  // This class and TestSuite have three fields each in the layout cases above, so the missing
  // visits come from the missing debug information and not from empty classes.
  EXPECT_EQ(EachFixedField(ScriptedMethod_, count, &calls), 0u);
  EXPECT_EQ(EachFixedField(TestSuite_, count, &calls), 0u);
  // The zero results alone would prove little, since a walk that visited fields with this callback
  // would return 0 too. The counter shows that there was no visit.
  EXPECT_EQ(calls, 0u);
}

TEST(FixedFieldLayoutTest, TypesWithoutALayoutAreReported) {
  // A type without a layout is reported as zero in both members. Code that rounds an offset up to
  // the alignment has to test for this first, because zero is no usable alignment.
  for (uint32_t type : {0u, 21u, 23u}) {
    const FieldTypeLayout layout = LayoutOfFieldType(type);
    EXPECT_EQ(layout.alignment, 0u) << type;
    EXPECT_EQ(layout.size, 0u) << type;
  }
  // Sizes and alignments are in bits: a box takes 16 bytes and is aligned to 4.
  EXPECT_EQ(LayoutOfFieldType(uint32_t(FieldTypeCode::kBox)).size, 128u);
  EXPECT_EQ(LayoutOfFieldType(uint32_t(FieldTypeCode::kBox)).alignment, 32u);
}

}  // namespace
}  // namespace dumping
