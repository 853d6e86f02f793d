// The test site's routines and indexicals, entered with the system image's.
#pragma once

void EnterTestSiteRoutines();
