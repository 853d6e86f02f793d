// ContactsTestSuite: test 1 formats an address of a country the system no
// longer knows; test 2 finds the contact "Caller ID Man" by the bare digits
// a caller-ID line delivers, with the test site's dialing location and
// with none (skipped on a locale of country code "JP"), leaving the user's
// dialing locations as they were; test 3 checks that a simple contact made
// from each test contact keeps all five of its names. Failures are failed
// checks naming the source "ContactsTests".
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ContactsTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContactsTestSuiteClass = ContactsTestSuite_;  // provisional

// The suite object.
extern RAMReference iContactsTestSuite;

// The caller-ID test's number as the card holds it and as a line delivers it.
inline constexpr char16_t kCallerIDFormatted[] = u"(408) 555-0187";
inline constexpr char16_t kCallerIDDigits[] = u"4085550187";

// The name of test n, or nullptr.
const char16_t* ContactsTestName(uint32_t number);
void ContactsTestSuite_RunTest(RAMReference self, uint32_t number);

void InstallContactsTestSuiteRoutines();
