/*
 * Registers the game's components before the command line runs, whose result becomes the exit
 * code.
 */
#include "app/Cli.h"
#include "app/GameComponents.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    foil::RegisterGameComponents(foil::Registry::Get());
    return foil::RunCommandLine(argc, argv);
}
