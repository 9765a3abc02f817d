#include <iostream>

#include "app/Commands.h"

namespace foil {

int RunOdds(const OddsOptions&) {
    std::cerr << "foil odds: not available yet\n";
    return 2;
}

}  // namespace foil
