// TextTestSuite: the tests of the system's texts. Tests 1 to 9 compare,
// sort and find (the last two with the site's own sort order); 10 to 12
// convert between character sets (11 only on a locale of country "JP");
// 13 and 14 sort Japanese and French words (only on "JP" and "FR");
// 15 upper- and title-cases with the site's case converter, 16 makes the
// sorting data comparable and 17 follows a text's styles and storage size
// through 21 edits. Each check that fails is a failed check naming the
// source "TextTests"; a test goes on after it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TextTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OrderedText.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTextTestSuiteClass = TextTestSuite_;  // provisional
inline constexpr ClassNumber kOrderedTextClass = OrderedText_;      // provisional

// The suite object and the data its tests read, bound from the image.
extern RAMReference iTextTestSuite;
extern RAMReference iSortingTestStrings, iSortingTestResults, iMakeComparableTestResults, iTestTextComparison;
extern RAMReference iSearchingTestTarget, iSearchingTestPoehra, iSearchingTestFlags, iSearchingTestResults,
    iSearchingTestExtender;
extern RAMReference iJapaneseTextList, iFrenchTextList;
extern RAMReference iTestCaseConverter, iUppercasingInput, iUppercasedOutput, iTitlecasedOutput;

// The name of test n, or nullptr.
const char16_t* TextTestName(uint32_t number);
void TextTestSuite_RunTest(RAMReference self, uint32_t number);
uint32_t OrderedText_CorrectIndex(RAMReference self);

// Shuffles the list in place: each position swapped with another drawn at
// random; a list of fewer than two draws nothing.
void ScrambleList(RAMReference list);

void InstallTextTestSuiteRoutines();
