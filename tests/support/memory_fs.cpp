// The in-memory file system: the platform's file calls (platform/host.h) and
// the work-file guard, kept in one table of nodes. Names resolve as the
// POSIX calls resolve them (links followed up to 40 deep, "." and ".."),
// against the separators and the case rule of the chosen host.
#include "support/memory_fs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "files/work_file_guard.h"
#include "platform/backend.h"
#include "platform/host.h"

namespace tolma {

namespace {

// What a node is decides how its fields are read: bytes hold a file's contents or a link's target,
// and entries belong to directories. A Fifo holds nothing here; it exists so that opening one can
// be refused.
enum class Kind { Regular, Directory, Link, Fifo };

// One name in a directory. The node is an index into State::nodes, so several entries, in one
// directory or in many, can name the same node; that is how hard links work here.
struct Entry {
    std::string name;
    int node;
};

// Nodes are referred to by index, and the table is not compacted before Reset, so an index stays
// good even after the file it stands for has lost its last name.
struct Node {
    Kind kind = Kind::Regular;
    std::string bytes;  // a file's contents, a link's target
    unsigned mode = 0644;
    unsigned links = 0;  // the directory entries naming it
    // Taken from the directory the node is made in. MayMove compares it with the device of the
    // target directory and answers EXDEV where they differ.
    int device = 0;
    // The root is its own parent, so ".." at the root stays there and the walks upward have a
    // place to end.
    int parent = -1;  // a directory's own parent
    // An open file keeps its bytes after its last name is deleted; Release drops them when both
    // this and links are 0.
    int openCount = 0;
    // Kept on the node and not on the handle, so a second TakeLock of the same file is refused
    // even within one program.
    bool locked = false;
    std::vector<Entry> entries;  // a directory's, in the order they were made
};

constexpr int kRoot = 0;

// The one link counted here has no entry behind it. It keeps the count above 0, so Release does
// not clear the root's entries.
Node RootDirectory() {
    Node root;
    root.kind = Kind::Directory;
    root.mode = 0755;
    root.links = 1;
    root.parent = kRoot;
    return root;
}

// One open file. Each open has its own position, so two handles on one node read and write at
// independent places.
struct Handle {
    int node = -1;  // -1: a free slot
    std::uint64_t position = 0;
    bool writable = false;
    bool lock = false;
};

// Counted over the whole of one lookup, nested links included: the 40th link is still followed,
// the 41st gives ELOOP. This also ends a link that points at itself.
constexpr int kMostLinksFollowed = 40;
constexpr std::size_t kLongestName = 255;
// Sizes the table of standing errors, so MakeDir has to stay the last Op: one declared after it
// would index past the end of everyError.
constexpr std::size_t kOpCount = static_cast<std::size_t>(memfs::Op::MakeDir) + 1;
// Handles are numbered from here, clear of the standard streams.
constexpr platform::FileHandle kFirstHandle = 3;

// The flag alone says whether the record counts; disarming leaves the two names in place.
struct Guard {
    bool armed = false;
    std::string file, message;
};

// The whole file system lives here, with the injected faults and the guard records. Anything added
// needs a line in Reset too, or it carries over from one test to the next.
struct State {
    memfs::HostRules rules = memfs::HostRules::Posix;
    std::vector<Node> nodes;
    std::vector<Handle> handles;
    int cwd = kRoot;
    // The number the next marked file system gets. The root has device 0, so this starts at 1.
    int devices = 1;
    unsigned mask = 022;
    unsigned long calls = 0;
    // An absolute value of calls, not a distance from now; 0 means that no single call is set to
    // fail.
    unsigned long failAt = 0;
    int failError = 0;
    // Set by the failure FailCall asked for and not by the standing ones in everyError.
    std::optional<memfs::Op> failedOp;
    int everyError[kOpCount] = {};
    unsigned long uniqueCounter = 0;
    std::string executable = "/usr/bin/tolma";
    std::string home;
    Guard workGuard, originalGuard;
};

// Built on first use with a root directory already in it, so names can be resolved even before the
// first Reset.
State& S() {
    static State state = [] {
        State fresh;
        fresh.nodes.push_back(RootDirectory());
        return fresh;
    }();
    return state;
}

bool Win32Rules() {
    return S().rules == memfs::HostRules::Win32;
}

// Under the POSIX rules a backslash is an ordinary character of a name.
bool IsSeparator(char c) {
    return c == '/' || (Win32Rules() && c == '\\');
}

// Folds the ASCII letters alone, whatever the locale; other bytes have to match exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (!Win32Rules()) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Counts a call; answers true (errno set) when it is to fail.
bool Faulted(memfs::Op op) {
    // The count goes up before the comparison, so after FailCall(1, e) the very next counted call
    // fails. Since the count only grows until Reset, the equality holds for a single call and
    // later ones succeed again.
    State& s = S();
    ++s.calls;
    if (s.failAt != 0 && s.calls == s.failAt) {
        s.failedOp = op;
        errno = s.failError;
        return true;
    }
    // An error set for every call of this kind stays until FailEvery sets it to 0 or ClearFaults
    // runs.
    int every = s.everyError[static_cast<std::size_t>(op)];
    if (every != 0) {
        errno = every;
        return true;
    }
    return false;
}

// The -1 serves as a missing node, as a failed byte count and as the handle TakeLock answers on
// failure, so callers can return it straight on.
int Fail(int error) {
    errno = error;
    return -1;
}

bool Refused(int error) {
    errno = error;
    return false;
}

// Answers the first match in the order the entries were made. Two entries of one name would
// therefore hide the later one, which is why names are checked before AddEntry.
int FindEntry(int dir, std::string_view name) {
    for (const Entry& entry : S().nodes[static_cast<std::size_t>(dir)].entries)
        if (SameName(entry.name, name)) return entry.node;
    return -1;
}

// The reference points into the vector of nodes. NewNode may move that vector, so call At again
// after making a node instead of keeping a reference across it.
Node& At(int node) {
    return S().nodes[static_cast<std::size_t>(node)];
}

// Where a name leads: the directory its last part is looked up in, that
// part, and the node it names (-1: nothing); error is the errno of a name
// that cannot be looked up at all.
struct Lookup {
    int dir = -1;
    std::string leaf;
    int node = -1;
    int error = 0;
};

// A relative name starts at `from`, which is the current directory for a caller's name and the
// link's own directory for a link's target. The depth is passed by reference so that nested links
// share one count.
Lookup Resolve(std::string_view name, bool followLast, int from, int& depth);

// Follows the link `node`, found in `dir`.
Lookup FollowLink(int dir, int node, int& depth) {
    if (++depth > kMostLinksFollowed) {
        Lookup loop;
        loop.error = ELOOP;
        return loop;
    }
    // The target is looked up from the directory the link lies in, so a relative link works the
    // same whatever the current directory is.
    std::string target = At(node).bytes;
    return Resolve(target, /*followLast=*/true, dir, depth);
}

Lookup Resolve(std::string_view name, bool followLast, int from, int& depth) {
    Lookup found;
    if (name.empty()) {
        found.error = ENOENT;
        return found;
    }
    int dir = from;
    std::size_t at = 0;
    // The drive letter is skipped and not compared, so all drives share one tree. "C:\A" starts at
    // the root, while "C:A" starts at `from`.
    if (Win32Rules() && name.size() >= 2 && name[1] == ':') {
        at = 2;
        if (name.size() > 2 && IsSeparator(name[2])) dir = kRoot;
    }
    if (at < name.size() && IsSeparator(name[at])) dir = kRoot;
    // A separator at the end asks for a directory. It makes a link in last place be followed even
    // when followLast is false, and a plain file there is refused.
    const bool mustBeDirectory = IsSeparator(name.back());
    // Each part in turn; the last one is looked up, not entered.
    auto nextPart = [&](std::size_t& start) {
        while (start < name.size() && IsSeparator(name[start])) ++start;
        // `start` has by now moved past any run of separators to the part itself, so "a//b" has
        // the same parts as "a/b", and start plus the part's length is the place just after it.
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        return name.substr(start, end - start);
    };
    std::string_view part = nextPart(at);
    // Nothing but separators, or a bare drive: the name is the starting directory itself. The leaf
    // stays empty, which makes MayMake and MayMove refuse it.
    if (part.empty()) {
        found.dir = dir;
        found.node = dir;
        return found;
    }
    for (;;) {
        // Looking one part ahead shows whether this is the last. For "docs/a.txt" the first part
        // ends at 4, the next is found at 5, and after "a.txt" at 10 the following part is empty.
        std::size_t after = at + part.size();
        std::string_view following = nextPart(after);
        int node;
        if (part == ".") {
            node = dir;
        } else if (part == "..") {
            // Goes by the real parent of the directory reached. After a link to a directory, ".."
            // therefore leads to the parent of the link's target and not back to where the link
            // lies.
            node = At(dir).parent;
        } else {
            node = FindEntry(dir, part);
        }
        if (following.empty()) {
            found.dir = dir;
            // An empty leaf marks a name that ends in "." or "..": it can be looked up, but no
            // entry can be made or moved under it.
            found.leaf = part == "." || part == ".." ? std::string() : std::string(part);
            found.node = node;
            // The whole result is replaced, so dir and leaf describe the place the link points to.
            // For a dangling link that is a free name with node -1, which lets Put make the
            // missing target.
            if (node >= 0 && At(node).kind == Kind::Link && (followLast || mustBeDirectory))
                found = FollowLink(dir, node, depth);
            // With the separator at the end, "missing/" gives ENOENT and "file/" gives ENOTDIR.
            if (mustBeDirectory && found.error == 0) {
                if (found.node < 0) {
                    found.error = ENOENT;
                } else if (At(found.node).kind != Kind::Directory) {
                    found.error = ENOTDIR;
                }
            }
            return found;
        }
        if (node < 0) {
            found.error = ENOENT;
            return found;
        }
        // A link in the middle of a name is followed whatever followLast says; that flag concerns
        // the last part alone.
        if (At(node).kind == Kind::Link) {
            Lookup through = FollowLink(dir, node, depth);
            if (through.error != 0) return through;
            if (through.node < 0) {
                found.error = ENOENT;
                return found;
            }
            node = through.node;
        }
        if (At(node).kind != Kind::Directory) {
            found.error = ENOTDIR;
            return found;
        }
        // Step into the directory. `at` has to become the start of the following part, because the
        // next round works out that part's end from it.
        dir = node;
        at = after;
        part = following;
    }
}

// A lookup as a caller makes it: from the current directory, with a fresh count of links.
Lookup Resolve(std::string_view name, bool followLast) {
    int depth = 0;
    return Resolve(name, followLast, S().cwd, depth);
}

// The node a name reaches, links followed; -1 with errno set.
int Reached(std::string_view name) {
    Lookup found = Resolve(name, /*followLast=*/true);
    if (found.error != 0) return Fail(found.error);
    if (found.node < 0) return Fail(ENOENT);
    return found.node;
}

// Call this after links or openCount has gone down. The slot itself stays in the table, because
// removing it would shift the indexes that entries and handles hold.
void Release(int node) {
    Node& n = At(node);
    if (n.links == 0 && n.openCount == 0) {
        n.bytes.clear();
        n.bytes.shrink_to_fit();
        n.entries.clear();
    }
}

// The node has no name yet and its links are 0 until AddEntry is called. The push may move the
// table, so references from At taken earlier are no longer good.
int NewNode(Kind kind, unsigned mode, int dir) {
    State& s = S();
    Node node;
    node.kind = kind;
    node.mode = mode & 07777;
    node.device = At(dir).device;
    node.parent = dir;
    s.nodes.push_back(std::move(node));
    return static_cast<int>(s.nodes.size() - 1);
}

// Does not check that the name is free; callers do that through MayMake or remove the old entry
// first. A directory also learns its new parent here, which keeps ".." right after a move.
void AddEntry(int dir, std::string_view name, int node) {
    At(dir).entries.push_back(Entry{std::string(name), node});
    ++At(node).links;
    if (At(node).kind == Kind::Directory) At(node).parent = dir;
}

void RemoveEntry(int dir, std::string_view name, int node) {
    std::vector<Entry>& entries = At(dir).entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // Both have to match: hard links put one node under two names in a directory, and during a
        // move the node is listed twice, so the node alone could pick the wrong entry.
        if (it->node == node && SameName(it->name, name)) {
            entries.erase(it);
            break;
        }
    }
    --At(node).links;
    Release(node);
}

// A new entry may be made in `found`: its directory exists and may be
// written, and the name is free. Answers the errno that refuses it, or 0.
int MayMake(const Lookup& found) {
    if (found.error != 0) return found.error;
    // An empty leaf is the root, "." or "..", which exist already, so they are refused like any
    // other taken name.
    if (found.node >= 0 || found.leaf.empty()) return EEXIST;
    // The owner's write bit alone is looked at, since a single user owns the files in memory.
    if ((At(found.dir).mode & 0200) == 0) return EACCES;
    if (found.leaf.size() > kLongestName) return ENAMETOOLONG;
    return 0;
}

int Make(std::string_view name, Kind kind, unsigned mode, int& error) {
    // The last link is not followed, so a link under the name, even a dangling one, makes it
    // taken. The reason comes back in `error`; errno is left for the caller to set.
    Lookup found = Resolve(name, /*followLast=*/false);
    error = MayMake(found);
    if (error != 0) return -1;
    int node = NewNode(kind, mode, found.dir);
    AddEntry(found.dir, found.leaf, node);
    return node;
}

// Whether `dir` lies inside the directory `node` (or is it).
bool Inside(int dir, int node) {
    for (int at = dir;; at = At(at).parent) {
        if (at == node) return true;
        if (at == kRoot) return false;
    }
}

// The checks a rename makes before it moves anything; 0 when it may.
int MayMove(const Lookup& from, const Lookup& to) {
    if (from.error != 0) return from.error;
    if (from.node < 0) return ENOENT;
    if (to.error != 0) return to.error;
    if (to.leaf.empty() || from.leaf.empty()) return EBUSY;
    if ((At(from.dir).mode & 0200) == 0 || (At(to.dir).mode & 0200) == 0) return EACCES;
    // Something made in a directory has that directory's device, so comparing the node with the
    // target directory tells whether the move would cross file systems.
    if (At(from.node).device != At(to.dir).device) return EXDEV;
    // Moving a directory into itself would cut it off from the root, and the walks up through
    // parent would no longer end.
    if (At(from.node).kind == Kind::Directory && Inside(to.dir, from.node)) return EINVAL;
    return 0;
}

// The target name has to be free by now. With one link, removing the old entry first would bring
// the count to 0, and Release would clear the bytes of a file nobody has open.
void MoveEntry(const Lookup& from, const Lookup& to) {
    // The node keeps a name throughout: the new entry first, then the old one goes.
    AddEntry(to.dir, to.leaf, from.node);
    RemoveEntry(from.dir, from.leaf, from.node);
}

platform::FileHandle OpenHandle(int node, bool writable, bool lock = false) {
    State& s = S();
    // The lowest free slot is taken again, as POSIX does with descriptors, so the number of a
    // closed file may soon stand for another one.
    std::size_t slot = 0;
    while (slot < s.handles.size() && s.handles[slot].node >= 0) ++slot;
    if (slot == s.handles.size()) s.handles.emplace_back();
    s.handles[slot] = Handle{node, 0, writable, lock};
    ++At(node).openCount;
    return kFirstHandle + static_cast<platform::FileHandle>(slot);
}

// Answers null for a standard stream's number, one never given out and a closed one; callers turn
// that into EBADF. Opening another file may move the table, so do not keep the pointer across
// OpenHandle.
Handle* HandleOf(platform::FileHandle file) {
    State& s = S();
    if (file < kFirstHandle) return nullptr;
    auto slot = static_cast<std::size_t>(file - kFirstHandle);
    if (slot >= s.handles.size() || s.handles[slot].node < 0) return nullptr;
    return &s.handles[slot];
}

void CloseHandle(Handle& handle) {
    Node& node = At(handle.node);
    if (handle.lock) node.locked = false;
    --node.openCount;
    Release(handle.node);
    // Last, because the steps above still need the node's index; the default node of -1 frees the
    // slot.
    handle = Handle{};
}

// The absolute name of a directory, with its separator at the end.
std::string DirectoryPath(int dir) {
    const char separator = platform::PathSeparator();
    std::string path;
    // Built from the inside out: for /usr/bin the path is first "bin/", then "usr/bin/", and the
    // root is put in front at the end. The root itself gives just "/" or "C:\".
    for (int at = dir; at != kRoot; at = At(at).parent) {
        int parent = At(at).parent;
        for (const Entry& entry : At(parent).entries)
            if (entry.node == at) path = entry.name + separator + path;
    }
    return (Win32Rules() ? std::string("C:\\") : std::string("/")) + path;
}

// Letter case is ignored under both hosts' rules, unlike in SameName. "*.txt" finds "a.txt" by
// letting the star take nothing, which fails at "a", and then one character, which leaves ".txt".
bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // The bound includes the full length, so a star may take the whole rest of the name and
        // "a*" matches "a".
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != '?' && Lower(pattern[0]) != Lower(name[0])) return false;
    return Matches(pattern.substr(1), name.substr(1));
}

// The directory part of a name, with its separator.
std::string_view DirectoryPartOf(std::string_view name) {
    // "/home/a.msg" gives "/home/", and a bare "a.msg" gives an empty part, which ListedDirectory
    // reads as the current directory.
    std::size_t end = name.size();
    while (end > 0 && !IsSeparator(name[end - 1]) && !(Win32Rules() && name[end - 1] == ':')) --end;
    return name.substr(0, end);
}

// The directory a listing of `directory` reads ("" is the current one).
int ListedDirectory(std::string_view directory) {
    if (directory.empty()) return S().cwd;
    Lookup found = Resolve(directory, /*followLast=*/true);
    if (found.error != 0 || found.node < 0 || At(found.node).kind != Kind::Directory) return -1;
    return found.node;
}

// The names are copied, so a visitor may make or delete files while a listing is being handed to
// it. A directory of -1 gives an empty list.
std::vector<std::string> NamesIn(int dir) {
    std::vector<std::string> names;
    if (dir < 0) return names;
    for (const Entry& entry : At(dir).entries) names.push_back(entry.name);
    return names;
}

}  // namespace

namespace memfs {

// Open handles are dropped without being closed, so handles and guard records from before must not
// be used afterwards.
void Reset(HostRules rules) {
    State& s = S();
    s.rules = rules;
    s.nodes.clear();
    s.nodes.push_back(RootDirectory());
    s.handles.clear();
    s.cwd = kRoot;
    s.devices = 1;
    s.mask = 022;
    s.calls = 0;
    ClearFaults();
    s.uniqueCounter = 0;
    s.executable = rules == HostRules::Win32 ? "C:\\TOLMA\\TOLMA32.EXE" : "/usr/bin/tolma";
    s.home.clear();
    s.workGuard = Guard{};
    s.originalGuard = Guard{};
}

void FailCall(unsigned long n, int error) {
    // Counted from now: with 12 calls made, n = 3 stores 15 and the third call from here fails. An
    // n of 0 takes the request back.
    S().failAt = n == 0 ? 0 : S().calls + n;
    S().failError = error;
}

void FailEvery(Op op, int error) {
    S().everyError[static_cast<std::size_t>(op)] = error;
}

void ClearFaults() {
    State& s = S();
    s.failAt = 0;
    s.failError = 0;
    s.failedOp.reset();
    std::fill(std::begin(s.everyError), std::end(s.everyError), 0);
}

std::optional<Op> FailedOperation() {
    return S().failedOp;
}

unsigned long CallsCounted() {
    return S().calls;
}

// Lock handles count as well, so a lock still held shows up here like a file left open.
std::size_t OpenFiles() {
    std::size_t open = 0;
    for (const Handle& handle : S().handles)
        if (handle.node >= 0) ++open;
    return open;
}

bool Put(std::string_view name, std::string_view bytes, unsigned mode) {
    // Through a link, to what it points at (made there when missing).
    Lookup found = Resolve(name, /*followLast=*/true);
    // Like the other memfs functions this does not go through Faulted, so setting up files neither
    // uses up a counted call nor fails by injection.
    if (found.node < 0) {
        if (MayMake(found) != 0) return false;
        found.node = NewNode(Kind::Regular, mode, found.dir);
        AddEntry(found.dir, found.leaf, found.node);
    }
    if (At(found.node).kind != Kind::Regular) return false;
    At(found.node).bytes.assign(bytes.data(), bytes.size());
    // The mode is taken as given, without the creation mask, and replaces that of an existing
    // file.
    At(found.node).mode = mode & 07777;
    return true;
}

bool MakeDirectory(std::string_view name, unsigned mode) {
    int error = 0;
    return Make(name, Kind::Directory, mode, error) >= 0;
}

bool HardLink(std::string_view existing, std::string_view name) {
    // A link is not followed, so the link itself gets the second name. Directories are refused,
    // which leaves each of them with one parent.
    Lookup from = Resolve(existing, /*followLast=*/false);
    if (from.error != 0 || from.node < 0 || At(from.node).kind == Kind::Directory) return false;
    Lookup to = Resolve(name, /*followLast=*/false);
    if (MayMake(to) != 0) return false;
    AddEntry(to.dir, to.leaf, from.node);
    return true;
}

// The target is stored unread and looked up at each use, so it may be missing now and made later.
bool SymbolicLink(std::string_view target, std::string_view name) {
    int error = 0;
    int node = Make(name, Kind::Link, 0777, error);
    if (node < 0) return false;
    At(node).bytes = std::string(target);
    return true;
}

bool MakeFifo(std::string_view name) {
    int error = 0;
    return Make(name, Kind::Fifo, 0644, error) >= 0;
}

bool SetMode(std::string_view name, unsigned mode) {
    int node = Reached(name);
    if (node < 0) return false;
    At(node).mode = mode & 07777;
    return true;
}

bool ChangeDirectory(std::string_view name) {
    int node = Reached(name);
    if (node < 0 || At(node).kind != Kind::Directory) return false;
    S().cwd = node;
    return true;
}

bool MarkOtherFileSystem(std::string_view directory) {
    int node = Reached(directory);
    // The directory has to be empty, because entries already in it would keep the old device;
    // those made later take the new one from it in NewNode.
    if (node < 0 || At(node).kind != Kind::Directory || !At(node).entries.empty()) return false;
    At(node).device = S().devices++;
    return true;
}

void SetCreationMask(unsigned mask) {
    S().mask = mask & 0777;
}

void SetExecutablePath(std::string_view path) {
    S().executable = std::string(path);
}

void SetUserHome(std::string_view home) {
    S().home = std::string(home);
}

std::optional<std::string> Contents(std::string_view name) {
    int node = Reached(name);
    if (node < 0 || At(node).kind != Kind::Regular) return std::nullopt;
    return At(node).bytes;
}

std::optional<unsigned> ModeOf(std::string_view name) {
    int node = Reached(name);
    if (node < 0) return std::nullopt;
    return At(node).mode;
}

std::optional<unsigned> LinksOf(std::string_view name) {
    int node = Reached(name);
    if (node < 0) return std::nullopt;
    return At(node).links;
}

}  // namespace memfs

namespace platform {

using memfs::Op;

char PathSeparator() {
    return Win32Rules() ? '\\' : '/';
}
bool LoneLfEndsLine() {
    return !Win32Rules();
}
bool CaseInsensitiveNames() {
    return Win32Rules();
}
std::size_t LongestPath() {
    return Win32Rules() ? 259 : 4095;
}
bool SlashSwitchOnlyInDosForms() {
    return !Win32Rules();
}
const char* PgpProgramName() {
    return Win32Rules() ? "PGP.EXE" : "pgp";
}

namespace {

// The node an open of `name` gets, with the open's own refusals.
int OpenableNode(std::string_view name, Access access, bool noFollow) {
    Lookup found = Resolve(name, /*followLast=*/!noFollow);
    if (found.error != 0) return Fail(found.error);
    if (found.node < 0) return Fail(ENOENT);
    const Node& node = At(found.node);
    // Reached with noFollow alone: otherwise the link was followed, and a dangling one has already
    // given ENOENT.
    if (node.kind == Kind::Link) return Fail(ELOOP);
    if (node.kind == Kind::Directory) return Fail(EISDIR);
    if (node.kind != Kind::Regular) return Fail(EACCES);
    // Opening for both needs both bits, so a file of mode 0400 can be read but is refused with
    // EACCES for ReadWrite.
    unsigned needed = access == Access::Read ? 0400 : 0600;
    if ((node.mode & needed) != needed) return Fail(EACCES);
    return found.node;
}

}  // namespace

FileHandle OpenExisting(std::string_view name, Access access, bool noFollow) {
    // Asked before the name is looked at, so an open of a missing file is counted too.
    if (Faulted(Op::Open)) return kNoFile;
    int node = OpenableNode(name, access, noFollow);
    if (node < 0) return kNoFile;
    return OpenHandle(node, access == Access::ReadWrite);
}

FileHandle CreateNew(std::string_view name, bool ownerOnly) {
    if (Faulted(Op::Create)) return kNoFile;
    int error = 0;
    // With the usual mask of 022 a shared file gets 0644 and an ownerOnly one 0600. The mode does
    // not touch this handle, which is writable in any case.
    int node = Make(name, Kind::Regular, (ownerOnly ? 0600u : 0666u) & ~S().mask, error);
    if (node < 0) {
        errno = error;
        return kNoFile;
    }
    return OpenHandle(node, /*writable=*/true);
}

namespace {

constexpr std::string_view kScratchStem = ".tolma-";
constexpr std::size_t kUniqueLetters = 6;

// As on the real hosts: ".tolma-" + the target's name (cut to fit) + "-" +
// six letters.
std::string ScratchStart(std::string_view target, std::string_view& dir) {
    // `dir` is a view into the target's own text, so it is good only as long as that text is.
    dir = DirectoryPartOf(target);
    std::string base(target.substr(dir.size()));
    // 255 less the 7 characters of the stem, the dash and the 6 letters leaves 241 for the
    // target's name, so the scratch name itself does not run over the limit.
    const std::size_t room = kLongestName - kScratchStem.size() - 1 - kUniqueLetters;
    if (base.size() > room) base.resize(room);
    return std::string(kScratchStem) + base + "-";
}

}  // namespace

FileHandle CreateUniqueBeside(std::string_view beside, PathText& path) {
    if (Faulted(Op::Create)) return kNoFile;
    std::string_view dir;
    const std::string start = ScratchStart(beside, dir);
    for (;;) {
        // The counter is written in base 26, lowest letter first: 0 gives "aaaaaa", 1 "baaaaa" and
        // 26 "abaaaa". Reset starts it again, so a test sees the same names on each run.
        unsigned long n = S().uniqueCounter++;
        std::string name = std::string(dir) + start;
        for (std::size_t i = 0; i < kUniqueLetters; ++i, n /= 26)
            name += static_cast<char>('a' + n % 26);
        int error = 0;
        int node = Make(name, Kind::Regular, 0600, error);
        if (node >= 0) {
            path = name;
            return OpenHandle(node, /*writable=*/true);
        }
        // A taken name is worth another try with the next number. Other errors would come back for
        // each name, and the loop would not end.
        if (error != EEXIST) {
            errno = error;
            return kNoFile;
        }
    }
}

void ScratchFilesBeside(std::string_view target, TextVisitor visit) {
    std::string_view dir;
    const std::string start = ScratchStart(target, dir);
    std::vector<std::string> found;
    for (const std::string& name : NamesIn(ListedDirectory(dir))) {
        // The exact length keeps out scratch files of longer names: for a target "a", the file of
        // a target "a-b" begins the same way but is two characters too long.
        if (name.size() == start.size() + kUniqueLetters &&
            SameName(std::string_view(name).substr(0, start.size()), start))
            found.push_back(std::string(dir) + name);
    }
    // Sorted so that the order does not depend on when the files were made.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) visit(name);
}

long long ReadHandle(FileHandle file, void* into, std::size_t size) {
    if (Faulted(Op::Read)) return -1;
    Handle* handle = HandleOf(file);
    if (!handle) return Fail(EBADF);
    const std::string& bytes = At(handle->node).bytes;
    // At or past the end the answer is 0, not an error. The check also keeps the subtraction below
    // from wrapping round when a seek went beyond the end.
    if (handle->position >= bytes.size()) return 0;
    std::size_t n = std::min<std::size_t>(size, bytes.size() - handle->position);
    std::memcpy(into, bytes.data() + handle->position, n);
    handle->position += n;
    return static_cast<long long>(n);
}

bool WriteHandle(FileHandle file, const void* from, std::size_t size) {
    if (Faulted(Op::Write)) return false;
    Handle* handle = HandleOf(file);
    if (!handle || !handle->writable) return Refused(EBADF);
    std::string& bytes = At(handle->node).bytes;
    // A write past the end fills the gap with zeros: 2 bytes at position 5 of a 3-byte file make
    // it 7 long, with zeros at 3 and 4.
    if (bytes.size() < handle->position + size) bytes.resize(handle->position + size, '\0');
    std::memcpy(bytes.data() + handle->position, from, size);
    handle->position += size;
    return true;
}

bool SeekHandle(FileHandle file, std::uint64_t position) {
    if (Faulted(Op::Seek)) return false;
    Handle* handle = HandleOf(file);
    if (!handle) return Refused(EBADF);
    // A position past the end is accepted and leaves the file's size alone until something is
    // written there.
    handle->position = position;
    return true;
}

long long CopyRange(FileHandle in, FileHandle out, std::uint64_t limit) {
    if (Faulted(Op::Copy)) return -1;
    Handle* from = HandleOf(in);
    Handle* to = HandleOf(out);
    if (!from || !to || !to->writable) return Fail(EBADF);
    // A copy, because both handles may be on the same node: growing the output would then move the
    // very bytes being read.
    const std::string source = At(from->node).bytes;
    if (from->position >= source.size()) return 0;
    std::uint64_t n = std::min<std::uint64_t>(limit, source.size() - from->position);
    std::string& bytes = At(to->node).bytes;
    if (bytes.size() < to->position + n) bytes.resize(to->position + n, '\0');
    std::memcpy(bytes.data() + to->position, source.data() + from->position, n);
    from->position += n;
    to->position += n;
    return static_cast<long long>(n);
}

long long HandleSize(FileHandle file) {
    if (Faulted(Op::Size)) return -1;
    Handle* handle = HandleOf(file);
    if (!handle) return Fail(EBADF);
    return static_cast<long long>(At(handle->node).bytes.size());
}

bool SyncHandle(FileHandle file) {
    if (Faulted(Op::Sync)) return false;
    // Nothing waits to be written in memory, so a sync just checks the handle.
    return HandleOf(file) != nullptr || Refused(EBADF);
}

void StartWriteback(FileHandle) {}

bool TruncateHandle(FileHandle file, std::uint64_t size) {
    if (Faulted(Op::Truncate)) return false;
    Handle* handle = HandleOf(file);
    if (!handle) return Refused(EBADF);
    if (!handle->writable) return Refused(EINVAL);
    // Can also lengthen the file, with zeros. The positions of open handles stay where they were.
    At(handle->node).bytes.resize(size, '\0');
    return true;
}

bool CloseFile(FileHandle file) {
    Handle* handle = HandleOf(file);
    // A close that reports a failure has closed the file all the same.
    bool faulted = Faulted(Op::Close);
    // Holds the injected error, if there was one, while the handle is closed, so that the caller
    // still finds it in errno.
    int error = errno;
    if (!handle) return Refused(EBADF);
    CloseHandle(*handle);
    errno = error;
    return !faulted;
}

bool FactsOf(FileHandle file, HandleFacts& facts) {
    if (Faulted(Op::Facts)) return false;
    Handle* handle = HandleOf(file);
    if (!handle) return Refused(EBADF);
    const Node& node = At(handle->node);
    facts.links = node.links;
    facts.mode = node.mode;
    facts.readOnly = (node.mode & 0222) == 0;
    // One user owns every file in memory: the one the program runs as.
    facts.owner = 0;
    facts.group = 0;
    facts.ownedByUser = true;
    return true;
}

bool SetHandleOwner(FileHandle file, const HandleFacts& facts) {
    if (!HandleOf(file)) return Refused(EBADF);
    // Only the one user's own owner and group can be given.
    return facts.owner == 0 && facts.group == 0;
}

bool SetHandleMode(FileHandle file, unsigned mode) {
    if (Faulted(Op::SetMode)) return false;
    Handle* handle = HandleOf(file);
    if (!handle) return Refused(EBADF);
    // Goes by the handle, so it works on a file opened for reading and on one that has lost its
    // name. Just the permission bits are kept.
    At(handle->node).mode = mode & 0777;
    return true;
}

unsigned CreationMask() {
    return S().mask;
}

bool CanOpenForReading(std::string_view name) {
    return OpenableNode(name, Access::Read, /*noFollow=*/false) >= 0;
}

bool IsDirectory(std::string_view name) {
    Lookup found = Resolve(name, /*followLast=*/true);
    return found.error == 0 && found.node >= 0 && At(found.node).kind == Kind::Directory;
}

EntryKind KindOf(std::string_view name) {
    Lookup found = Resolve(name, /*followLast=*/false);
    // A name that cannot be looked up at all, such as one below a plain file, is reported as
    // Missing too.
    if (found.error != 0 || found.node < 0) return EntryKind::Missing;
    switch (At(found.node).kind) {
        case Kind::Regular:
            return EntryKind::Regular;
        case Kind::Directory:
            return EntryKind::Directory;
        case Kind::Link:
            return EntryKind::Link;
        case Kind::Fifo:
            break;
    }
    return EntryKind::Other;
}

PathText ResolvedPath(std::string_view name) {
    // Only a link in the last place changes the answer. A name that reaches a plain file through
    // linked directories comes back as it was given, and so does a dangling link.
    if (KindOf(name) != EntryKind::Link) return name;
    Lookup found = Resolve(name, /*followLast=*/true);
    if (found.error != 0 || found.node < 0) return name;
    if (At(found.node).kind == Kind::Directory) {
        std::string path = DirectoryPath(found.node);
        // DirectoryPath ends in a separator, which is taken off here; the root keeps its own, as
        // it is part of the name.
        if (found.node != kRoot) path.pop_back();
        return path;
    }
    return DirectoryPath(found.dir) + found.leaf;
}

PathText FullPath(std::string_view name) {
    const char separator = platform::PathSeparator();
    const bool absolute = Win32Rules() ? name.size() > 1 && name[1] == ':'
                                       : !name.empty() && name.front() == separator;
    if (absolute) return name;
    // The name is simply put behind the current directory; "." and ".." in it are not worked out.
    return DirectoryPath(S().cwd) + std::string(name);
}

bool SameFile(std::string_view a, std::string_view b) {
    Lookup first = Resolve(a, /*followLast=*/true);
    Lookup second = Resolve(b, /*followLast=*/true);
    // Compares nodes, so hard links and links to one file count as the same. The check against -1
    // keeps two missing names from being equal.
    return first.error == 0 && second.error == 0 && first.node >= 0 && first.node == second.node;
}

bool DeleteFile(std::string_view name) {
    if (Faulted(Op::Delete)) return false;
    Lookup found = Resolve(name, /*followLast=*/false);
    if (found.error != 0) return Refused(found.error);
    if (found.node < 0) return Refused(ENOENT);
    if (At(found.node).kind == Kind::Directory) return Refused(EISDIR);
    if ((At(found.dir).mode & 0200) == 0) return Refused(EACCES);
    // Removes the name as given, so a link goes and its target stays. A file still open can be
    // read and written through its handle until it is closed.
    RemoveEntry(found.dir, found.leaf, found.node);
    return true;
}

MoveResult MoveNoReplace(std::string_view fromName, std::string_view toName) {
    if (Faulted(Op::Move)) return MoveResult::Failed;
    Lookup from = Resolve(fromName, /*followLast=*/false);
    Lookup to = Resolve(toName, /*followLast=*/false);
    // Looked at before MayMove, so a taken name is reported as NameTaken even when the move would
    // also cross file systems. Moving a name onto itself is NameTaken too.
    if (from.error == 0 && from.node >= 0 && to.error == 0 && to.node >= 0) {
        errno = EEXIST;
        return MoveResult::NameTaken;
    }
    int error = MayMove(from, to);
    if (error == EXDEV) {
        errno = EXDEV;
        return MoveResult::OtherFileSystem;
    }
    if (error != 0) {
        errno = error;
        return MoveResult::Failed;
    }
    MoveEntry(from, to);
    return MoveResult::Moved;
}

bool ReplaceFile(std::string_view fromName, std::string_view toName) {
    if (Faulted(Op::Replace)) return false;
    Lookup from = Resolve(fromName, /*followLast=*/false);
    Lookup to = Resolve(toName, /*followLast=*/false);
    int error = MayMove(from, to);
    if (error == 0 && to.node >= 0) {
        bool fromDir = At(from.node).kind == Kind::Directory;
        bool toDir = At(to.node).kind == Kind::Directory;
        if (toDir && !fromDir) error = EISDIR;
        if (!toDir && fromDir) error = ENOTDIR;
        // A directory may take the place of another only when that one is empty; otherwise its
        // entries would be lost with it.
        if (toDir && fromDir && !At(to.node).entries.empty()) error = ENOTEMPTY;
    }
    if (error != 0) return Refused(error);
    // Two names of one file: the rename does nothing, as rename(2) does.
    if (to.node == from.node) return true;
    // The old entry goes first because AddEntry does not replace one. Handles still open on the
    // replaced file go on reading its old bytes.
    if (to.node >= 0) RemoveEntry(to.dir, to.leaf, to.node);
    MoveEntry(from, to);
    return true;
}

FileHandle TakeLock(std::string_view name) {
    if (Faulted(Op::Lock)) return kNoFile;
    Lookup found = Resolve(name, /*followLast=*/false);
    if (found.error != 0) return Fail(found.error);
    // A link or a FIFO under the lock file's name is no lock: it goes.
    if (found.node >= 0 && At(found.node).kind != Kind::Regular) {
        if (At(found.node).kind == Kind::Directory) return Fail(EISDIR);
        RemoveEntry(found.dir, found.leaf, found.node);
        found.node = -1;
    }
    if (found.node < 0) {
        int error = MayMake(found);
        if (error != 0) return Fail(error);
        found.node = NewNode(Kind::Regular, 0600 & ~S().mask, found.dir);
        AddEntry(found.dir, found.leaf, found.node);
    }
    // A lock file left behind without a holder can be taken; what refuses the second caller is the
    // flag, not the file's presence.
    if (At(found.node).locked) return Fail(EWOULDBLOCK);
    At(found.node).locked = true;
    return OpenHandle(found.node, /*writable=*/true, /*lock=*/true);
}

void ReleaseLock(FileHandle lock, std::string_view name) {
    Handle* handle = HandleOf(lock);
    if (!handle) return;
    Lookup found = Resolve(name, /*followLast=*/false);
    // The name goes while the lock is still held, and the open handle keeps the node until
    // CloseHandle clears its flag and lets it go.
    if (found.error == 0 && found.node >= 0) RemoveEntry(found.dir, found.leaf, found.node);
    CloseHandle(*handle);
}

PathText ExecutablePath() {
    return S().executable;
}

void RememberProgramName(const char*) {}

void FindFiles(std::string_view directory, std::string_view pattern, TextVisitor visit) {
    // The visitor gets bare names, without the directory, in the order they were made. Directories
    // and links are listed along with files.
    for (const std::string& name : NamesIn(ListedDirectory(directory)))
        if (Matches(pattern, name)) visit(name);
}

// The in-memory host has no console: what links it runs on the test backend.
std::unique_ptr<Backend> CreateConsoleBackend() {
    return nullptr;
}

// A name is taken as configured; there is no search path in memory.
PathText FindProgram(std::string_view program) {
    return CanOpenForReading(program) ? program : std::string_view();
}

bool UserOwnsAndMayWrite(std::string_view directory) {
    // An empty name means the current directory, but Resolve refuses an empty one with ENOENT, so
    // "." is passed instead.
    int node = Reached(directory.empty() ? std::string_view(".") : directory);
    return node >= 0 && At(node).kind == Kind::Directory && (At(node).mode & 0200) != 0;
}

PathText UserHomeFromSystem() {
    return S().home;
}

bool MakePrivateDirectory(std::string_view name) {
    if (Faulted(Op::MakeDir)) return false;
    int error = 0;
    if (Make(name, Kind::Directory, 0700 & ~S().mask, error) >= 0) return true;
    errno = error;
    return false;
}

// The PGP of the host whose rules the files follow: the shim on POSIX,
// PGP.EXE on Win32.
const PgpHostRules& PgpRules() {
    static constexpr PgpHostRules posix{0, true};
    static constexpr PgpHostRules win32{0, false};
    return Win32Rules() ? win32 : posix;
}

}  // namespace platform

// The work-file guard keeps its record here as on a real host; the restore
// a termination signal would make is made on the files in memory.
// The files in memory keep their modes through a move, so the guard has no
// mode to give back.
void ArmWorkFileGuard(std::string_view workFile, std::string_view messageFile, unsigned) {
    // Replaces whatever was armed before; one work file is guarded at a time.
    S().workGuard = Guard{true, std::string(workFile), std::string(messageFile)};
}

void DisarmWorkFileGuard() {
    S().workGuard.armed = false;
}

void ArmOriginalGuard(std::string_view keptFile, std::string_view messageFile) {
    S().originalGuard = Guard{true, std::string(keptFile), std::string(messageFile)};
}

void DisarmOriginalGuard() {
    S().originalGuard.armed = false;
}

void RestoreGuardedWorkFile() {
    // The kept original is tried first. If it goes back under the message's name, the work file is
    // removed and both guards are disarmed; if it is not armed, is missing or cannot be moved, the
    // work file takes that name instead.
    State& s = S();
    auto exists = [](const std::string& name) {
        return platform::KindOf(name) != platform::EntryKind::Missing;
    };
    // Done without MoveNoReplace or ReplaceFile, so the restore neither counts as a call nor runs
    // into an injected fault. A file already under the target name is replaced.
    auto rename = [](const std::string& from, const std::string& to) {
        Lookup source = Resolve(from, false), target = Resolve(to, false);
        if (MayMove(source, target) != 0) return false;
        if (target.node >= 0) RemoveEntry(target.dir, target.leaf, target.node);
        MoveEntry(source, target);
        return true;
    };
    if (s.originalGuard.armed && exists(s.originalGuard.file) &&
        rename(s.originalGuard.file, s.originalGuard.message)) {
        s.originalGuard.armed = false;
        if (s.workGuard.armed) {
            Lookup work = Resolve(s.workGuard.file, false);
            if (work.error == 0 && work.node >= 0) RemoveEntry(work.dir, work.leaf, work.node);
        }
        s.workGuard.armed = false;
        return;
    }
    if (!s.workGuard.armed || !exists(s.workGuard.file)) return;
    rename(s.workGuard.file, s.workGuard.message);
    s.workGuard.armed = false;
}

}  // namespace tolma
