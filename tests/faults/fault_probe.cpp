// Runs one of the console's file-changing primitives on a file, so the fault
// sweep can prove them on their own, before and beside the whole program:
//   fault_probe rewrite <file> <text>          RewriteFile with new content
//   fault_probe append-safely <file> <text>    AppendToFileSafely
//   fault_probe append-in-place <file> <text>  AppendToFileInPlace
//   fault_probe overwrite <file> <text>        truncates and writes in place:
//                                              the unsafe way, which the
//                                              sweep must catch losing data
// A run-time error is printed and ends the run with its error number.
#include <cstdio>
#include <string>

#include "base/run_time_error.h"
#include "files/text_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(
            stderr,
            "usage: fault_probe rewrite|append-safely|append-in-place|overwrite FILE TEXT\n");
        return 64;
    }
    std::string operation = argv[1], file = argv[2], text = argv[3];
    try {
        if (operation == "rewrite") {
            tolma::RewriteFile(file, [&](tolma::OutputFile& out) { out.Write(text); });
        } else if (operation == "append-safely") {
            tolma::AppendToFileSafely(file, text);
        } else if (operation == "append-in-place") {
            tolma::AppendToFileInPlace(file, text);
        } else if (operation == "overwrite") {
            tolma::OutputFile out(file);
            out.Write(text);
            out.Close();
        } else {
            return 64;
        }
    } catch (const tolma::RunTimeError& error) {
        std::printf("run-time error %d\n", error.number);
        return error.number & 0xFF ? error.number & 0xFF : 1;
    }
    return 0;
}
