// The test programs of the ticket designs: the engine's components and the tickets', then every
// test.
#include <gtest/gtest.h>

#include "platform/PlatformComponents.h"
#include "platform/Registry.h"
#include "tickets/TicketsComponents.h"

int main(int argc, char** argv) {
    foil::RegisterPlatformComponents(foil::Registry::Get());
    foil::RegisterTicketsComponents(foil::Registry::Get());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
