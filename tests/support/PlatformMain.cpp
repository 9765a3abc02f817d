// The test programs of the engine alone: its own components, then every test.
#include <gtest/gtest.h>

#include "platform/PlatformComponents.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    foil::RegisterPlatformComponents(foil::Registry::Get());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
