/*
 * Registers the ticket components under names equal to their class names, or adds none of them
 * when FirstRegistration returns false for "tickets"; a new ticket component needs its own Add
 * line here.
 */
#include "tickets/TicketsComponents.h"

#include "platform/Registry.h"
#include "tickets/GeneratedSymbol.h"
#include "tickets/SymbolValue.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TCSubPanel.h"

namespace foil {

void RegisterTicketsComponents(Registry& registry) {
    if (!registry.FirstRegistration("tickets")) return;
    registry.Add<GeneratedSymbol>("GeneratedSymbol");
    registry.Add<SymbolValue>("SymbolValue");
    registry.Add<TCBonusPanel>("TCBonusPanel");
    registry.Add<TCPanel>("TCPanel");
    registry.Add<TCScratchCardDesign>("TCScratchCardDesign");
    registry.Add<TCSubPanel>("TCSubPanel");
}

}  // namespace foil
