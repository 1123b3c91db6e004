#include "files/bundled_pgp.h"

#include "files/file_ops.h"
#include "files/install_layout.h"
#include "platform/host.h"

namespace tolma {

namespace {

std::string WithSeparator(std::string directory, char separator) {
    if (!directory.empty() && directory.back() != separator) directory += separator;
    return directory;
}

// `relative` ('/' between its parts) taken from `directory`: each leading
// ".." takes the last part off, so an installed copy's shim is named
// /usr/libexec/tolma/ rather than /usr/bin/../libexec/tolma/. The program's
// directory has no links in it (the system names the running file), so the
// short name reaches the same place.
std::string Beside(std::string directory, std::string_view relative, char separator) {
    while (relative.substr(0, 3) == "../" || relative == "..") {
        relative.remove_prefix(relative.size() >= 3 ? 3 : 2);
        // A root ("/", "C:\\") is its own parent.
        if (directory.size() < 2) continue;
        const std::size_t last = directory.rfind(separator, directory.size() - 2);
        if (last != std::string::npos) directory.resize(last + 1);
    }
    for (char c : relative) directory += c == '/' ? separator : c;
    return WithSeparator(directory, separator);
}

bool IsInside(std::string_view path, const std::string& tree, char separator) {
    if (tree.empty()) return false;
    const std::string top = WithSeparator(tree, separator);
    return path.substr(0, top.size()) == top;
}

}  // namespace

std::vector<std::string> BundledPgpDirectories(const BundledPgpFacts& facts) {
    std::vector<std::string> directories;
    if (facts.programDir.empty()) return directories;
    const char sep = facts.separator;
    directories.push_back(Beside(facts.programDir, facts.privateDirFromBin, sep));
    // A copy taken out of its build tree is no checkout's: it gets no
    // program from sources that may have moved on or gone.
    if (!facts.sourceTree.empty() && IsInside(facts.programDir, facts.buildTree, sep))
        directories.push_back(WithSeparator(facts.sourceTree, sep) + "tools" + sep + "pgp2" + sep);
    return directories;
}

BundledPgpFacts BundledPgpFactsOfThisCopy() {
    BundledPgpFacts facts;
    facts.programDir = ProgramDir().str();
    facts.privateDirFromBin = kPrivateDirFromBin;
    facts.buildTree = kBuildTree;
    facts.sourceTree = kSourceTree;
    facts.separator = platform::PathSeparator();
    return facts;
}

bool NamesNoPgpDirectory(std::string_view pgpPath, char separator) {
    return pgpPath.empty() || (pgpPath.size() == 1 && pgpPath[0] == separator);
}

std::string FirstPgpDirectory(const std::vector<std::string>& directories) {
    const std::string name = platform::PgpProgramName();
    for (const std::string& directory : directories)
        if (platform::CanOpenForReading(directory + name)) return directory;
    // Only a program PATH leads to counts here, not one that merely lies in
    // the current directory.
    const PathText found = platform::FindProgram(name);
    const std::size_t last = found.view().rfind(platform::PathSeparator());
    if (last == std::string_view::npos) return "";
    return platform::FullPath(found.view().substr(0, last + 1)).str();
}

std::string DefaultPgpDirectory(HostText host) {
    const std::string directory =
        FirstPgpDirectory(BundledPgpDirectories(BundledPgpFactsOfThisCopy()));
    std::string stored = ScreenForm(directory, host);
    // The configuration holds code page 437: a name it cannot hold whole
    // would name another directory.
    if (HostForm(stored, host) != directory) return "";
    return stored;
}

}  // namespace tolma
