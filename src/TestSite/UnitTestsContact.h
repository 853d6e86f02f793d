// Unit test 6, the contact test: the limit suite's first test run through
// the machine, then a full contact built field by field with five
// telephone numbers, two postal addresses and a mail address, and
// destroyed again.
#pragma once

void TestContactBuilding();
