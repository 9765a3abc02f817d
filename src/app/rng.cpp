/*
 * Parses and runs the draws of the rng command: raw generator words, or scaled draws printed one
 * per line. ParseRngForm turns a colon-separated text into an RngForm, and RunRng hands that form
 * to Draw once per requested line. One Random object passes by reference through the whole run, so
 * the order of calls fixes the sequence of results. All results go out through Output, whose
 * failed state stops both loops and decides the exit code.
 */
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "platform/Random.h"

namespace foil {

const char* const RngHelp =
    "Every outcome of the game comes from one generator (a 32-bit permuted congruential generator "
    "with 64 bits of state). --seed N starts it exactly as the game's --seed N does; without it, it "
    "is seeded from the system's entropy, as play is.\n"
    "\n"
    "--raw N writes the generator's first N 32-bit words, little-endian, before any scaling (for a "
    "battery: foil rng --raw 18446744073709551615 | dieharder -a -g 200).\n"
    "--scaled FORM writes --count draws, one per line, through the game's own scaling:\n"
    "  range:SPAN         Range(0, SPAN): a whole number from 0 to SPAN - 1\n"
    "  range:LOW:HIGH     Range(LOW, HIGH): LOW up to HIGH, HIGH excluded (the game's integer draws)\n"
    "  value              Value(): a number from 0 to 1, both included (the game's plain draws)\n"
    "  float:LOW:HIGH     Range(LOW, HIGH) of numbers, both bounds included (the ticket's score is "
    "float:0:1)\n"
    "  shuffle:K          Shuffle of the items 0 .. K-1, written as K numbers on one line\n"
    "\n"
    "Exit 0 when everything was written (or the reader closed the pipe), 1 when the output cannot be "
    "written, and non-zero with a message on a bad option.";

namespace {

// Writes to standard output; false once it fails. A reader that has closed the pipe (a battery
// that has read enough) ends the run without a fault.
class Output {
public:
    // Under the default action a closed pipe would kill the process at the next write. With the
    // signal ignored the write fails with EPIPE instead, which Fail can tell from a real fault.
    Output() { std::signal(SIGPIPE, SIG_IGN); }
    bool Write(const void* data, const size_t size) {
        if (std::fwrite(data, 1, size, stdout) == size) return true;
        Fail();
        return false;
    }
    bool Line(const std::string& text) { return Write(text.data(), text.size()) && Write("\n", 1); }
    // stdio buffers what fwrite takes, so a full disk may show only here, at the flush. Both run
    // functions end with this call for their exit code, and a closed pipe counts as success.
    bool Finish() {
        if (!failed && std::fflush(stdout) != 0) Fail();
        return !failed || closed;
    }
    bool Failed() const { return failed; }

private:
    void Fail() {
        // Only the first failure is reported, and errno is read before another library call can
        // change it.
        if (failed) return;
        failed = true;
        closed = errno == EPIPE;
        if (!closed) std::cerr << "foil rng: cannot write the output: " << std::strerror(errno) << "\n";
    }
    bool failed = false;
    bool closed = false;
};

// Fills and writes up to 16384 words at a time, so the buffer stays at 64 KiB whatever the count.
// For 20000 words it writes 16384 and then 3616.
int RunRaw(Random& random, uint64_t words, Output& out) {
    constexpr size_t Chunk = 16384;
    unsigned char buffer[Chunk * 4];
    while (words > 0 && !out.Failed()) {
        const size_t n = words < Chunk ? static_cast<size_t>(words) : Chunk;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t w = random.Next();
            // Shifting the bytes out fixes their order whatever the machine's own: 0x01020304 is
            // written as 04 03 02 01.
            buffer[4 * i] = static_cast<unsigned char>(w);
            buffer[4 * i + 1] = static_cast<unsigned char>(w >> 8);
            buffer[4 * i + 2] = static_cast<unsigned char>(w >> 16);
            buffer[4 * i + 3] = static_cast<unsigned char>(w >> 24);
        }
        out.Write(buffer, n * 4);
        words -= n;
    }
    return out.Finish() ? 0 : 1;
}

// One draw of the form, as its line.
std::string Draw(Random& random, const RngForm& form, std::vector<int>& items) {
    // Nine significant digits are enough to tell any two 32-bit floats apart, and the longest such
    // text fits in 32 bytes.
    char text[32];
    switch (form.kind) {
        case RngForm::Kind::Range: return std::to_string(random.Range(form.low, form.high));
        case RngForm::Kind::Value: std::snprintf(text, sizeof text, "%.9g", random.Value()); return text;
        case RngForm::Kind::Float:
            std::snprintf(text, sizeof text, "%.9g", random.Range(form.lowFloat, form.highFloat));
            return text;
        case RngForm::Kind::Shuffle: {
            // Refilling the list makes each line a shuffle of 0 .. K-1 in order, not of the line
            // before. The list must already hold K elements, as RunRng sizes it.
            std::iota(items.begin(), items.end(), 0);
            random.Shuffle(items);
            std::string line;
            for (const int item : items) line += (line.empty() ? "" : " ") + std::to_string(item);
            return line;
        }
    }
    return "";
}

// A whole number that fits an int, digits with an optional minus sign and nothing else.
bool ParseInt(const std::string& text, int& value) {
    // from_chars stops at the first character it cannot use, so the end check is what refuses 12x,
    // while 2147483648 fails as out of range. A leading plus or space is refused too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The finite check is needed because from_chars also accepts inf and nan.
bool ParseFloat(const std::string& text, float& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Empty parts are kept: "range:" gives "range" and an empty text, which the number parsers refuse.
// Even an empty text gives one part, so the caller may read parts[0] unchecked.
std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ':') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

}  // namespace

// Returns an empty text when the form is good, otherwise the message to show. A refusal may leave
// the form partly changed, so use it only after an empty result.
std::string ParseRngForm(const std::string& text, RngForm& form) {
    const std::vector<std::string> parts = SplitColons(text);
    const std::string& name = parts[0];
    const std::string bad = "\"" + text + "\" is not a form: ";
    if (name == "value") {
        if (parts.size() != 1) return bad + "value takes no bounds";
        form.kind = RngForm::Kind::Value;
        return "";
    }
    if (name == "range") {
        form.kind = RngForm::Kind::Range;
        if (parts.size() == 2) {
            // range:6 becomes low 0 and high 6, the same as range:0:6, and draws 0 to 5.
            form.low = 0;
            if (!ParseInt(parts[1], form.high) || form.high < 1) return bad + "range:SPAN needs a span from 1 to 2147483647";
            return "";
        }
        if (parts.size() != 3 || !ParseInt(parts[1], form.low) || !ParseInt(parts[2], form.high))
            return bad + "range:LOW:HIGH needs two whole numbers that fit 32 bits";
        // As HIGH is excluded, equal bounds such as range:3:3 would leave no number to draw.
        if (form.high <= form.low) return bad + "HIGH must be above LOW (HIGH is excluded)";
        return "";
    }
    if (name == "float") {
        form.kind = RngForm::Kind::Float;
        if (parts.size() != 3 || !ParseFloat(parts[1], form.lowFloat) || !ParseFloat(parts[2], form.highFloat))
            return bad + "float:LOW:HIGH needs two finite numbers";
        return "";
    }
    if (name == "shuffle") {
        form.kind = RngForm::Kind::Shuffle;
        // The count of items is kept in high, where RunRng reads it to size the list.
        if (parts.size() != 2 || !ParseInt(parts[1], form.high) || form.high < 1 || form.high > 100000)
            return bad + "shuffle:K needs a count of items from 1 to 100000";
        return "";
    }
    return bad + "the forms are range:SPAN, range:LOW:HIGH, value, float:LOW:HIGH and shuffle:K";
}

int RunRng(const RngOptions& options) {
    Random random;
    random.Seed(PlaySeed(options.seed));
    Output out;
    // A raw count takes precedence: when it is set, the form and the draw count are not read.
    if (options.raw) return RunRaw(random, *options.raw, out);
    // One list serves every shuffle of the run; for the other forms it stays empty.
    std::vector<int> items(options.form.kind == RngForm::Kind::Shuffle ? static_cast<size_t>(options.form.high) : 0);
    for (uint64_t i = 0; i < options.count && !out.Failed(); ++i) out.Line(Draw(random, options.form, items));
    return out.Finish() ? 0 : 1;
}

}  // namespace foil
