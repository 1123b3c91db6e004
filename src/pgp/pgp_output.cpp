/*
 * Cuts the trailing blanks from each line the console kept of its last child; an all-blank line
 * becomes empty.
 */
#include "pgp/pgp_output.h"

namespace tolma {

std::vector<std::string> PgpOutputLines(Console& console) {
    std::vector<std::string> lines = console.LastChildText();
    for (std::string& line : lines) {
        std::size_t end = line.find_last_not_of(' ');
        line.resize(end == std::string::npos ? 0 : end + 1);
    }
    return lines;
}

}  // namespace tolma
