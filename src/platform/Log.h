#pragma once
// The log: debug, information and error lines. Lines are kept (for tests and the drive protocol) and
// written to a sink (standard error by default).
#include <functional>
#include <string>
#include <vector>

namespace foil {

enum class LogLevel { Debug, Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // Lines for whoever follows the game's workings, not for the player or an operator.
    void Debug(const std::string& text);
    void Info(const std::string& text);
    void Error(const std::string& text);
    void Write(LogLevel level, const std::string& text);
    // Lines since the last call.
    std::vector<LogLine> Take();
    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(const std::string& text) const;
    // Where lines go besides the kept list; empty: nowhere.
    void SetSink(std::function<void(const LogLine&)> s) { sink = std::move(s); }
    static void ToStandardError(const LogLine& line);

private:
    std::vector<LogLine> lines;
    size_t taken = 0;
    std::function<void(const LogLine&)> sink = ToStandardError;
};

}  // namespace foil
