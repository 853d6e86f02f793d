// The Japanese package's transcoders and tables as object definitions: the
// seven table objects (their entries as extra data), the two mapping
// tables, the nine transcoders and the indexicals that reach them.
#pragma once

#include <string>

#include "Locales/Japan/JISCodeTable.h"

std::string JISTranscoderDefinitions(const JISTables& tables);
