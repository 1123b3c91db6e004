/*
 * Builds the command-line string for a child program and reduces its exit code to a 16-bit status.
 * An ordinary program goes through BuildCommandLine, which escapes arguments for the C run-time
 * parser. A batch file goes through BuildBatchCommandLine, which escapes nothing and gives no line
 * at all when a text holds a character it excludes.
 */
#include "edition/windows_child_run.h"

namespace tolma {

std::string QuoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only in front of a quote mark: there each one is
        // doubled and the quote mark itself escaped.
        if (c == '"') quoted.append(backslashes + 1, '\\');
        // Writes the run of backslashes held back so far. For a\"b the line above has already
        // added two, so this one makes three before the quote mark, which parse back to one
        // backslash and a literal quote.
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote mark follows: trailing backslashes are doubled.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

namespace {

std::string QuoteProgram(std::string_view program) {
    if (!program.empty() && program.find_first_of(" \t") == std::string_view::npos)
        return std::string(program);
    std::string quoted(1, '"');
    quoted.append(program);
    quoted += '"';
    return quoted;
}

}  // namespace

std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& args) {
    std::string line = QuoteProgram(program);
    for (const std::string& argument : args) {
        line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

bool IsBatchFile(std::string_view program) {
    if (program.size() < 4) return false;
    std::string extension;
    for (char c : program.substr(program.size() - 4))
        extension += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return extension == ".BAT" || extension == ".CMD";
}

namespace {

bool InterpreterWouldAct(std::string_view text) {
    // The length 6 is given because the set ends in a 0 byte, at which a plain C string would
    // stop.
    return text.find_first_of(std::string_view("\"%!\r\n\0", 6)) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> BuildBatchCommandLine(std::string_view interpreter,
                                                 std::string_view program,
                                                 const std::vector<std::string>& args) {
    if (InterpreterWouldAct(program)) return std::nullopt;
    // The second quote mark after /c opens the path; the first pairs with the one added last, as
    // in cmd.exe /d /s /c ""C:\my dir\x.bat" "a b"".
    std::string line = QuoteProgram(interpreter) + " /d /s /c \"\"" + std::string(program) + "\"";
    for (const std::string& argument : args) {
        if (InterpreterWouldAct(argument)) return std::nullopt;
        // No escapes are needed inside the quotes once " is excluded.
        line += " \"" + argument + "\"";
    }
    line += '"';
    return line;
}

std::uint16_t ChildStatusFromExitCode(std::uint32_t exitCode) {
    if (exitCode <= 0xFF) return static_cast<std::uint16_t>(exitCode);
    // 0xC0000005 gives 0x105; 0x100, whose low byte is 0, gives 0x1FF.
    std::uint32_t low = exitCode & 0xFF;
    return static_cast<std::uint16_t>(0x100 | (low != 0 ? low : 0xFF));
}

}  // namespace tolma
