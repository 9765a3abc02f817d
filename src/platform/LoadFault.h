#pragma once
// A fault that loading found in authored content. The game logs it and goes on; a checker takes
// it as it is, so that it never has to read the log's text back.
#include <string>

namespace foil {

struct LoadFault {
    std::string file;   // as the loader labels files: "assets/resources/Cards/bootycove.json"
    std::string where;  // the location in the file ("/components/1/Price"); empty for the whole file
    std::string what;

    // "where: what", or what alone for the whole file.
    std::string Message() const { return where.empty() ? what : where + ": " + what; }
    // "file: where: what", the line the log gets.
    std::string Line() const { return file + ": " + Message(); }
};

}  // namespace foil
