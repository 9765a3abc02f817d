/*
 * Reads single fields of a JSON command as C++ values and throws BadCommand for a field that
 * doesn't fit; DriveSession::Handle turns that into an error reply. The optional readers use their
 * fallback only when the field is absent, so a null or a wrong type is still refused.
 */
#include "app/DriveFields.h"

#include <cmath>

namespace foil::drive {

using nlohmann::json;

namespace {

// Reals beyond this are not exact integers any more.
constexpr double LargestExactReal = 9007199254740992.0;  // 2^53

const json& Field(const json& c, const char* name) {
    // The test must come first: reading an absent key of a const JSON object is undefined.
    if (!c.contains(name)) throw BadCommand{std::string("missing field \"") + name + "\""};
    return c[name];
}

[[noreturn]] void OutOfRange(const char* name, const std::string& low, const std::string& high) {
    throw BadCommand{std::string("field \"") + name + "\" must be an integer from " + low + " to " + high};
}

}  // namespace

std::string TypeName(const json& v) {
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    return std::string("a ") + v.type_name();
}

double RequiredNumber(const json& c, const char* name) {
    const json& v = Field(c, name);
    if (!v.is_number()) throw BadCommand{std::string("field \"") + name + "\" must be a number, not " + TypeName(v)};
    return v.get<double>();
}

double OptionalNumber(const json& c, const char* name, const double fallback) {
    return c.contains(name) ? RequiredNumber(c, name) : fallback;
}

int64_t RequiredInteger(const json& c, const char* name, const int64_t low, const int64_t high) {
    const json& v = Field(c, name);
    // OutOfRange throws, so the code after a call of range runs only if that bounds test passed.
    const auto range = [&] { OutOfRange(name, std::to_string(low), std::to_string(high)); };
    // The parser stores 5 as unsigned, -5 as signed and 5.0 as a real, hence three branches.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // A negative high is tested first because the cast would turn -1 into 2^64 - 1 and let
        // every value through.
        if (high < 0 || u > static_cast<uint64_t>(high)) range();
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < low || i > high) range();
        return i;
    }
    // Other types, such as strings, are refused here. Of the reals, 5.0 passes as 5 and 5.5 is
    // refused.
    const double d = RequiredNumber(c, name);
    if (std::floor(d) != d) throw BadCommand{std::string("field \"") + name + "\" must be an integer"};
    if (std::fabs(d) > LargestExactReal || d < static_cast<double>(low) || d > static_cast<double>(high)) range();
    return static_cast<int64_t>(d);
}

uint64_t RequiredUnsigned(const json& c, const char* name, const uint64_t high) {
    const json& v = Field(c, name);
    const auto range = [&] { OutOfRange(name, "0", std::to_string(high)); };
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > high) range();
        return u;
    }
    if (v.is_number_integer()) range();  // negative: an unsigned integer arrives as one
    const double d = RequiredNumber(c, name);
    if (std::floor(d) != d) throw BadCommand{std::string("field \"") + name + "\" must be an integer"};
    // As a double, a high of 2^64 - 1 rounds up to 2^64, so it is the 2^53 limit that keeps the
    // cast in range.
    if (d < 0 || d > LargestExactReal || d > static_cast<double>(high)) range();
    return static_cast<uint64_t>(d);
}

std::string RequiredString(const json& c, const char* name) {
    const json& v = Field(c, name);
    if (!v.is_string()) throw BadCommand{std::string("field \"") + name + "\" must be a string, not " + TypeName(v)};
    return v.get<std::string>();
}

bool OptionalBool(const json& c, const char* name, const bool fallback) {
    if (!c.contains(name)) return fallback;
    if (!c[name].is_boolean()) throw BadCommand{std::string("field \"") + name + "\" must be true or false"};
    return c[name].get<bool>();
}

}  // namespace foil::drive
