#include "tickets/SymbolValue.h"

#include "platform/Fields.h"
#include "platform/Registry.h"

FOIL_COMPONENT(SymbolValue);

void SymbolValue::Describe(foil::Fields& f) { f.Field("Value", Value); }
