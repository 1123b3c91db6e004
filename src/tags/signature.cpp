#include "tags/signature.h"

#include <string>

#include "base/text_ops.h"
#include "console/input_field.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "files/text_file.h"

namespace tolma {

namespace {

constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

Text<9> DayName(const DateTime& now) {
    return (now.dayOfWeek >= 0 && now.dayOfWeek < 7) ? kDayNames[now.dayOfWeek] : "";
}

Text<10> DateText(const DateTime& now) {
    Text<10> text = TwoDigits(static_cast<unsigned>(now.month));
    text += "/";
    text += TwoDigits(static_cast<unsigned>(now.day));
    text += "/";
    text += std::to_string(now.year);
    return text;
}

Text<10> TimeText(const DateTime& now) {
    Text<10> text = TwoDigits(static_cast<unsigned>(now.hour));
    text += ":";
    text += TwoDigits(static_cast<unsigned>(now.minute));
    text += ":";
    text += TwoDigits(static_cast<unsigned>(now.second));
    return text;
}

void ReportMissingSignature(Console& console, std::string_view name) {
    console.WriteLn();
    PipeWrite(console, "|15Can't open signature file |07- |15");
    console.WriteHostName(name);
    console.WriteLn();
    console.WriteLn();
    WaitEnter(console);
}

}  // namespace

Str255 ReplaceMacros(std::string_view line, const DateTime& now) {
    Str255 result(line);
    if (line.find('@') == std::string_view::npos) return result;
    result = ReplaceFirst("@DOW@", DayName(now), result);
    result = ReplaceFirst("@D@", DateText(now), result);
    result = ReplaceFirst("@T@", TimeText(now), result);
    return result;
}

void AppendSignature(RunState& state) {
    Console& console = state.console;
    TagState& tags = state.tags;
    if (IsNone(state.config.DefaultTagFile))
        tags.CurrentSigFile = HostForm(state.config.SignatureFile, console.hostText());
    console.ClrScr();
    std::string signature = tags.CurrentSigFile.str();
    if (!FileExists(signature)) {
        ReportMissingSignature(console, signature);
        return;
    }
    TextReader reader(signature, console.hostText());
    std::string message = state.MessageFileName.str();
    // One clock reading, so every line of one signature shows the same moment.
    DateTime now = console.Now();
    // The new message is built beside the old one and replaces it in one
    // step: a failure while copying leaves the message as it was. The
    // signature is streamed, so its size does not matter.
    std::uint64_t keep = AppendPosition(message);
    std::string_view newline = state.MessageNewline();
    RewriteFile(message, [&](OutputFile& out) {
        CopyBytes(message, out, keep);
        out.SetLineEnd(newline);
        while (!reader.AtEof()) out.WriteLine(ReplaceMacros(reader.ReadLine(), now));
    });
    reader.Close();
}

}  // namespace tolma
