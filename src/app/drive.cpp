#include <iostream>

#include "app/Commands.h"

namespace foil {

int RunDrive(const DriveOptions&) {
    std::cerr << "foil drive: not available yet\n";
    return 2;
}

}  // namespace foil
