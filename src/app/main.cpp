#include "app/Cli.h"

int main(int argc, char** argv) { return foil::RunCommandLine(argc, argv); }
