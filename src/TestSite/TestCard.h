// TestCard: a card of the test site that stands for one suite (field
// testSuite). Showing it refreshes the suite's list of tests; its run
// button runs the whole suite through the test machine; the list of test
// cards shows its image and the number of its suite's tests.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TestCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestCardClass = TestCard_;  // provisional

// The image every test card shows in the list of test cards.
extern RAMReference iCarTuneup;

// The card's suite: nil when it has none.
RAMReference TestCard_TestSuite(RAMReference self);
// The suite of the card a view lies on: nil when the view's card is not a
// test card or it has no suite.
RAMReference TestCard_SuiteAround(RAMReference view);

void InstallTestCardRoutines();
