/*
 * Keeps log lines in memory and passes each to the sink as it is written. Take hands out the lines
 * past the taken mark but leaves them in the list, where Contains still finds them until Write
 * trims the oldest.
 */
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace foil {

namespace {
constexpr size_t KeptLines = 20000;
}

void Log::Debug(const std::string& text) { Write(LogLevel::Debug, text); }
void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }

void Log::Write(const LogLevel level, const std::string& text) {
    lines.push_back({level, text});
    if (sink) sink(lines.back());
    // A long session keeps only the recent half of its lines in memory.
    if (lines.size() > KeptLines) {
        const size_t drop = KeptLines / 2;
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(drop));
        taken = taken > drop ? taken - drop : 0;
    }
}

std::vector<LogLine> Log::Take() {
    std::vector<LogLine> out(lines.begin() + static_cast<long>(taken), lines.end());
    taken = lines.size();
    return out;
}

bool Log::Contains(const std::string& text) const {
    for (const auto& line : lines)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::ToStandardError(const LogLine& line) {
    // Debug lines are for whoever asks for them (FOIL_DEBUG=1); the log keeps them either way.
    static const bool debug = [] {
        // Read once, at the first line written here; later changes to the variable have no effect.
        // Unset, empty and "0" all mean off.
        const char* value = std::getenv("FOIL_DEBUG");
        return value && *value && std::string(value) != "0";
    }();
    if (line.level == LogLevel::Debug && !debug) return;
    const char* const label = line.level == LogLevel::Error ? "error:" : line.level == LogLevel::Debug ? "debug:" : "info:";
    std::fprintf(stderr, "%s %s\n", label, line.text.c_str());
}

}  // namespace foil
