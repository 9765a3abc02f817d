#pragma once
// Runs `foil drive` as a child process and talks to it one JSON line at a time.
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace foil::test {

class DriveProcess {
public:
    // args follow "drive"; standard error goes to errPath (or /dev/null when empty).
    explicit DriveProcess(const std::vector<std::string>& args, const std::string& errPath = "");
    ~DriveProcess();
    DriveProcess(const DriveProcess&) = delete;
    DriveProcess& operator=(const DriveProcess&) = delete;

    // Sends one raw line and returns the reply line (empty when the process has gone).
    std::string SendLine(const std::string& line);
    nlohmann::json Send(const nlohmann::json& command);
    // Writes a command without waiting for its reply (to kill the process while it works).
    void Post(const nlohmann::json& command);
    void Kill();  // SIGKILL, then reaped
    // Closes standard input and waits; the exit status as from waitpid.
    int Finish();
    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string buffer;
};

// The names of the card list's entries on screen (the list's own children, or those of its
// "Entries" container when it has one).
std::vector<std::string> CardEntries(DriveProcess& game);

// The drive protocol's test scene, kept beside its own resources.
std::string PlayScene();
// The shipped scene, when it exists; else empty.
std::string ShippedScene();

}  // namespace foil::test
