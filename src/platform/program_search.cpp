/*
 * Builds candidates from the text alone, without checking that they exist; a directory listed
 * twice gives its candidate twice.
 */
#include "platform/program_search.h"

namespace tolma {

std::vector<std::string> ProgramCandidates(std::string_view program, std::string_view searchPath,
                                           char separator, char listSeparator) {
    if (program.empty() || program.find(separator) != std::string_view::npos)
        return {std::string(program)};
    std::vector<std::string> candidates;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = searchPath.find(listSeparator, start);
        // For the last entry end is npos, and substr clamps the oversized count to what remains.
        std::string_view directory = searchPath.substr(start, end - start);
        std::string candidate(directory);
        // With '/' and ':', "/bin::/opt/" and "ls" give "/bin/ls", "ls" and "/opt/ls".
        if (!candidate.empty() && candidate.back() != separator) candidate += separator;
        candidates.push_back(candidate + std::string(program));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return candidates;
}

}  // namespace tolma
