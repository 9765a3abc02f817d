/*
 * Starts the foil binary with two pipes in place of its standard input and output, then trades
 * newline-ended lines with it. Send serialises a command through SendLine, which writes it whole
 * and reads until a full line is in; Post only writes. The methods share the pid: it is positive
 * while a child is held, and Kill and Finish set it to -1 after reaping, which turns later calls
 * into no-ops.
 */
#include "support/DriveProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace foil::test {

DriveProcess::DriveProcess(const std::vector<std::string>& args, const std::string& errPath) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int err = open(errPath.empty() ? "/dev/null" : errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, 2);
        // Left open here, the child's own copy of the write end would keep its standard input from
        // reaching end of file, even after Finish closes the parent's.
        close(in[1]);
        close(out[0]);
        std::vector<std::string> all{FOIL_BINARY, "drive"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails; _exit skips the exit handlers and buffered output copied from
        // the parent.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
    // With the signal ignored, writing to a dead child returns an error that SendLine and Post can
    // handle, instead of ending the test program.
    signal(SIGPIPE, SIG_IGN);
}

DriveProcess::~DriveProcess() {
    if (pid > 0) Kill();
}

std::string DriveProcess::SendLine(const std::string& line) {
    if (pid <= 0) return "";
    const std::string data = line + "\n";
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = write(toChild, data.data() + sent, data.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        sent += static_cast<size_t>(n);
    }
    for (;;) {
        // One read may bring more than a line: the rest stays in buffer, so the reply to an
        // earlier Post comes out of the next SendLine.
        const size_t newline = buffer.find('\n');
        if (newline != std::string::npos) {
            std::string reply = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return reply;
        }
        char chunk[65536];
        const ssize_t n = read(fromChild, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

nlohmann::json DriveProcess::Send(const nlohmann::json& command) {
    const std::string reply = SendLine(command.dump());
    if (reply.empty()) return nullptr;
    // With exceptions off, a malformed reply comes back as a discarded value, and is_object is
    // false for it as for null.
    return nlohmann::json::parse(reply, nullptr, false);
}

void DriveProcess::Post(const nlohmann::json& command) {
    if (pid <= 0) return;
    const std::string data = command.dump() + "\n";
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = write(toChild, data.data() + sent, data.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void DriveProcess::Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(toChild);
    close(fromChild);
    pid = -1;
}

int DriveProcess::Finish() {
    if (pid <= 0) return -1;
    // Must come before the wait: a child still reading commands would otherwise block it forever.
    close(toChild);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fromChild);
    pid = -1;
    return status;
}

std::vector<std::string> CardEntries(DriveProcess& game) {
    std::vector<std::string> out;
    nlohmann::json list = game.Send({{"op", "find"}, {"name", "Entries"}});
    if (!list.is_object() || !list.value("found", false)) list = game.Send({{"op", "find"}, {"name", "Cards"}});
    if (list.is_object() && list.contains("children"))
        for (const auto& name : list["children"]) out.push_back(name.get<std::string>());
    return out;
}

std::string PlayScene() { return std::string(FOIL_FIXTURES_DIR) + "/play/scene.json"; }

std::string ShippedScene() {
    const std::string path = std::string(FOIL_ASSETS_DIR) + "/scene.json";
    return access(path.c_str(), R_OK) == 0 ? path : "";
}

}  // namespace foil::test
