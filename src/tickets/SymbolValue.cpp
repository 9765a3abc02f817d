/*
 * Binds the number a symbol shows to the field name "Value".
 */
#include "tickets/SymbolValue.h"

#include "platform/Fields.h"

void SymbolValue::Describe(foil::Fields& f) { f.Field("Value", Value); }
