/*
 * Turns the paths the build defines as TOLMA_E2E_ macros into strings for the suites.
 */
#include "e2e/harness.h"

namespace tolma::e2e {

std::string TolmaBinary() {
    return TOLMA_E2E_TOLMA;
}
std::string Tolma32Binary() {
    return TOLMA_E2E_TOLMA32;
}
std::string SourceDir() {
    return TOLMA_E2E_SOURCE_DIR;
}
std::string BuildDir() {
    return TOLMA_E2E_BUILD_DIR;
}

}  // namespace tolma::e2e
