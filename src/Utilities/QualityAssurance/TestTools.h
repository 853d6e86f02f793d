// The test automation's routines entered at boot, with the starters the
// idle step calls when initiateTestTool asks for a tool.
#pragma once

void InstallTestToolRoutines();
