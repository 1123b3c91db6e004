// The groups of cases of the DOS layer test, run in this order by main.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "console/screen.h"
#include "platform/backend.h"

namespace layer_test {

void ScreenCases(tolma::Backend& backend, tolma::Screen& screen);
void KeyCases(tolma::Backend& backend);
void ClockCases(tolma::Backend& backend);
void CriticalErrorCases();
void FileCases();
void NameCases();
void ChildCases(tolma::Backend& backend, tolma::Screen& screen);
// Ends the backend on the way: the work-file guard's DOS form.
void GuardCases(tolma::Backend*& backend);

// A file made anew with `text`; its text (up to 64 bytes) or size.
void MakeFile(std::string_view name, std::string_view text);
// up to its first CR.
tolma::Text<64> TextOf(std::string_view name);
long long SizeOf(std::string_view name);

// The raw machine, behind the layer's back.
void PokeVideo(int column, int row, std::uint16_t cell);
std::uint16_t PeekVideo(int column, int row);
void StuffKey(std::uint16_t key);
std::uint32_t InterruptVector(std::uint8_t number);

}  // namespace layer_test
