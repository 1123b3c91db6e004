// Runs an outside tool (uuencode, uudecode, ...) with an argument list, no
// shell, for tests and benchmarks that compare against it.
#pragma once

#include <string>
#include <vector>

namespace tolma::test {

// Its standard output goes to `outputFile` when one is given; answers the
// exit status, or -1 when the tool could not start or did not exit.
int RunTool(const std::vector<std::string>& args, const std::string& outputFile = "");

}  // namespace tolma::test
