/*
 * Supplies the tests' engine settings and runs shell commands, collecting their standard output.
 */
#include "support/TestSupport.h"

#include <sys/wait.h>

#include <cstdio>

namespace foil::test {

EngineConfig QuietConfig(std::string assetsDir, const uint64_t seed) { return QuietEngineConfig(std::move(assetsDir), seed); }

CommandRun RunCommand(const std::string& command) {
    CommandRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    // Called once the output is read to its end; exit code 3 gives 3, a shell ended by a signal
    // -1.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace foil::test
