/*
 * Ties each member of the three ticket records to the field name that stands for it in design
 * data, so a name changed here must change there too.
 */
#include "tickets/TCRecords.h"

#include "platform/Fields.h"

void TCSymbol::Describe(foil::Fields& f) {
    f.Field("Name", Name);
    f.Field("Symbol", Symbol);
    f.Field("Value", Value);
    f.Field("IsWinningSymbol", IsWinningSymbol);
}

void TCPrize::Describe(foil::Fields& f) {
    f.Field("Name", Name);
    f.Field("MinScore", MinScore);
    f.Field("Value", Value);
}

void TCMinNumSymbolsForPrizeValue::Describe(foil::Fields& f) {
    f.Field("Name", Name);
    f.Field("MinNumSymbols", MinNumSymbols);
    f.Field("Value", Value);
}
