// The link list file of "-f": one input name per line, appended to the
// input list after the names of the command line.
#pragma once

// Reads the list named by "-f"; problems are reported as errors. A line is
// one name whatever its length; empty lines are skipped; the list may fill
// the input list up to kLinkListCapacity names.
void readLinkListFile(const char* name);
