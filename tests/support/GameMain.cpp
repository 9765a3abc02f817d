// The test programs of the whole game: every component, then every test.
#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    foil::RegisterGameComponents(foil::Registry::Get());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
