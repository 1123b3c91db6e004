// The terminal key decoder on arbitrary input, consumed the way the
// terminal backend consumes it: every answer moves forward, stays inside the
// bytes it was given, and gives a key the program can take.
#include <string_view>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/posix/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < input.size()) {
        std::string_view rest = input.substr(at);
        tolma::DecodedKey key = tolma::DecodeKey(rest, false);
        if (key.status == tolma::DecodedKey::Status::Partial) {
            // No more bytes come: the timeout settles it.
            key = tolma::DecodeKey(rest, true);
            if (key.status == tolma::DecodedKey::Status::Partial)
                tolma::fuzz::Broken("partial after the timeout");
        }
        if (key.length == 0 || key.length > rest.size())
            tolma::fuzz::Broken("a key length outside the input");
        if (key.status == tolma::DecodedKey::Status::Key) {
            bool character = key.character >= 1 && key.character <= 255;
            bool extended = key.character == 0 && key.scanCode > 0 && key.scanCode < 256;
            // Ctrl-Z is the backend's own: it stops the job, the program
            // never reads it.
            bool backendKey =
                key.character == tolma::kCtrlBreak || key.character == tolma::kSuspendKey;
            if (!character && !extended && !backendKey) tolma::fuzz::Broken("not a DOS key");
        }
        at += key.length;
    }
    std::size_t length = 0;
    int row = 0, column = 0;
    std::size_t found = tolma::FindCursorReport(input, length, row, column);
    if (found != std::string_view::npos && (found + length > input.size() || length < 6))
        tolma::fuzz::Broken("a cursor report outside the input");
    return 0;
}
