/*
 * Turns a rate code into the constant tables that belong to it: the constellation map for sending,
 * and the decoder's symbol table with its width. Both lookups are plain switches without state.
 */
#include "softmodem/src/DataModem/V32/V32Tables.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"

namespace v32_tables {
const ComplexByte* MapOfRate(uint32_t rate) {
  switch (rate) {
    case v32::kRatePattern:
    case v32::kRateFourPointTraining:
    case v32::kRate4800:
      return cUncoded4800Map.p;
    // Entries 0 and 2 are equal, as are 1 and 3, so only a symbol's low bit selects the point.
    case v32::kRateTwoPointTraining:
      return cUncoded2400Map.p;
    case v32::kRate9600Uncoded:
      return cUncoded9600Map.p;
    case v32::kRate7200:
      return cCoded7200Map.p;
    case v32::kRate9600:
      return cCoded9600Map.p;
    case v32::kRate12000:
      return cCoded12000Map.p;
    case v32::kRate14400:
      return cCoded14400Map.p;
    case v32::kRate16800:
      return cCoded16800Map.p;
    case v32::kRate19200:
      return cCoded19200Map.p;
    default:
      return cEmptyMap.p;
  }
}
}  // namespace v32_tables

namespace v32_tables {
// The width is needed to index the cells. At 9600 the point (-4, 1) has the index pair (-3, -2),
// which is cell 0 + 1 * 6 = 6.
RateTable SymbolTableOfRate(uint32_t rate) {
  switch (rate) {
    case v32::kRate4800:
      return {cUncoded4800Table.cell, 2};
    case v32::kRate9600Uncoded:
      return {cUncoded9600Table.cell, 4};
    case v32::kRate7200:
      return {cCoded7200Table.cell, 4};
    case v32::kRate9600:
      return {cCoded9600Table.cell, 6};
    case v32::kRate12000:
      return {cCoded12000Table.cell, 8};
    case v32::kRate14400:
      return {cCoded14400Table.cell, 12};
    case v32::kRate16800:
      return {cCoded16800Table.cell, 18};
    case v32::kRate19200:
      return {cCoded19200Table.cell, 26};
    // Pattern and training codes end here too, although they have a map.
    default:
      return {nullptr, 0};
  }
}
}  // namespace v32_tables
