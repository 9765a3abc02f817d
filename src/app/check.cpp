#include <iostream>

#include "app/Commands.h"

namespace foil {

int RunCheck(const CheckOptions&) {
    std::cerr << "foil check: not available yet\n";
    return 2;
}

}  // namespace foil
