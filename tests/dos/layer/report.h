// The layer test's result file: one "case: value" line each.
#pragma once

#include <string_view>

namespace layer_test {

// Each line is on the disk once written: a case that stops the program
// leaves the lines before it.
void OpenReport(const char* name);
void Report(std::string_view name, std::string_view value);
// (Without it a literal would be taken for a bool.)
void Report(std::string_view name, const char* value);
void Report(std::string_view name, long long value);
void Report(std::string_view name, bool value);
// The errno value by its name, or "carried N" for a DOS number carried.
void ReportErrno(std::string_view name, int value);

}  // namespace layer_test
