// LimitTestSuite: fills the device with generated user data. Tests 1, 5
// and 8 make Latin-name cards (10, 100, or the count in the test site's
// count field), 12 a mix of Japanese person, Latin-name and Japanese
// company cards for the count; the telecard tests (3, 10) make nothing.
// Names come from the package's name lists (one name a line); each card
// gets a telephone number of the system's dialing country.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "LimitTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kLimitTestSuiteClass = LimitTestSuite_;  // provisional

// The lists the suite draws from.
extern RAMReference iRomanSurnameList;
extern RAMReference iRomanGivenNameList;
extern RAMReference iJapaneseSurnameList;
extern RAMReference iJapaneseGivenNameList;
extern RAMReference iJapaneseRomanizedSurnameList;
extern RAMReference iJapaneseRomanizedGivenNameList;
extern RAMReference iJapaneseSortNameSurnameList;
extern RAMReference iJapaneseSortNameGivenNameList;
extern RAMReference iJapaneseCompanyNameList;
extern RAMReference iJapaneseRomanizedCompanyNameList;
extern RAMReference iJapaneseCompanySortNameList;
extern RAMReference iFaxDescription;

// The master list stops looking for unused names above this many contacts.
inline constexpr uint32_t kUniqueNameContactLimit = 110;

// The name of test n as characters; empty for a number the suite lacks.
std::u16string LimitTestName(uint32_t number);
// The count of the variable tests: the unsigned decimal number the count
// field's text spells, 10 when it spells none.
uint32_t LimitTestCount();
void LimitTestSuite_RunTest(RAMReference self, uint32_t number);

void InstallLimitTestSuiteRoutines();
