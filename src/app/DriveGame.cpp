#include "app/DriveSession.h"

namespace foil {

nlohmann::json DriveSession::ExtendedOp(const std::string& op, const nlohmann::json&) {
    return {{"ok", false}, {"error", "unknown op \"" + op + "\""}};
}

}  // namespace foil
