#include <iostream>

#include "app/Commands.h"

namespace foil {

int RunSim(const SimOptions&) {
    std::cerr << "foil sim: not available yet\n";
    return 2;
}

}  // namespace foil
