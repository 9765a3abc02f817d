#pragma once
// The foil command line: parses the subcommand and its options and runs it. "foil" alone, or
// with options only, is "foil play".

namespace foil {

int RunCommandLine(int argc, const char* const* argv);

}  // namespace foil
