#pragma once
// Readers of a drive command's fields, shared by every op. A missing field, a value of the wrong
// type or one outside its range is refused with a BadCommand naming the field and what it must be.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace foil::drive {

struct BadCommand {
    std::string what;
};

std::string TypeName(const nlohmann::json& value);

double RequiredNumber(const nlohmann::json& command, const char* name);
double OptionalNumber(const nlohmann::json& command, const char* name, double fallback);
// An exact integer from low to high. A fraction, a number outside the range, or one written as
// a real too large to be exact (beyond 2^53) is refused.
int64_t RequiredInteger(const nlohmann::json& command, const char* name, int64_t low, int64_t high);
// The same for an unsigned integer of up to 64 bits (a seed).
uint64_t RequiredUnsigned(const nlohmann::json& command, const char* name, uint64_t high);
std::string RequiredString(const nlohmann::json& command, const char* name);
bool OptionalBool(const nlohmann::json& command, const char* name, bool fallback);

}  // namespace foil::drive
