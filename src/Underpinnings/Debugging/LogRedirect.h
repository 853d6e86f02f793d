// The debug log written into a file of the caller's for a while (a dump
// that goes to a named file): while a file is given, LogPrintF writes into
// it instead of the log's store. Answers the file given before.
#pragma once

#include <cstdio>

FILE* RedirectLog(FILE* file);
