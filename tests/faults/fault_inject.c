// Fault injection for the real program, loaded with LD_PRELOAD by the fault
// tests only. Every call of a file operation that changes a file under one
// directory (the test's scratch directory) gets a number, counted per
// process; the call with the chosen number fails with the chosen errno
// without doing its work (a close still releases the descriptor, as the
// system does). Calls outside that directory, and calls made by any other
// process (a child program, or the program between fork and exec), pass
// through untouched, so the loader, the terminal and the child programs are
// never disturbed.
//
// Environment:
//   TOLMA_FAULT_SCOPE  absolute directory, or several joined by ':' (the
//                      working directory and the message's own, when the
//                      message lies on another file system); nothing
//                      happens without it
//   TOLMA_FAULT_AT     the number of the call that fails (0 or unset: none)
//   TOLMA_FAULT_ERRNO  ENOSPC, EACCES, EIO, EXDEV or a number (default EIO)
//   TOLMA_FAULT_STICKY 1: every later call of the same operation fails too
//                      (a disk that stays full)
//   TOLMA_FAULT_TRACE  file that gets one line "number operation path" per
//                      counted call
//   TOLMA_FAULT_KILL   1: the chosen call kills the process (SIGKILL) before
//                      it does its work, as a power loss would stop it there
//
// The settings are read once and removed from the environment, so that
// child programs run clean.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

// The optimised headers turn these into macros; the real functions are meant.
#undef fwrite_unlocked
#undef putc
#undef fputc

enum Operation { kOpen, kWrite, kRename, kLink, kUnlink, kSync, kClose, kTruncate, kFlush, kOps };

static const char* const kOperationNames[kOps] = {"open",  "write", "rename",   "link", "unlink",
                                                  "fsync", "close", "truncate", "flush"};

static struct {
    int active;
    pid_t pid;
    char scope[4][PATH_MAX];
    size_t scopeLength[4];
    int scopes;
    long failAt;
    int error;
    int sticky;
    int kill;
    int stuck[kOps];
    long count;
    int traceFd;
} fault = {.traceFd = -1};

#define REAL(name) static __typeof__(name)* real_##name
REAL(open);
REAL(open64);
REAL(openat);
REAL(openat64);
REAL(creat);
REAL(fopen);
REAL(fopen64);
REAL(freopen);
REAL(mkstemp);
REAL(mkstemp64);
REAL(mkostemp);
REAL(mkostemp64);
REAL(write);
REAL(pwrite);
REAL(pwrite64);
REAL(writev);
REAL(copy_file_range);
REAL(fwrite);
REAL(fwrite_unlocked);
REAL(fputs);
REAL(fputc);
REAL(putc);
REAL(vfprintf);
REAL(rename);
REAL(renameat);
REAL(renameat2);
REAL(link);
REAL(linkat);
REAL(unlink);
REAL(unlinkat);
REAL(remove);
REAL(fsync);
REAL(fdatasync);
REAL(close);
REAL(fclose);
REAL(fflush);
REAL(ftruncate);
REAL(ftruncate64);
REAL(truncate);

// Looked up on first use: another library's start-up code may write a file
// before this library's constructor has run.
static void* Bind(void** slot, const char* name) {
    if (!*slot) *slot = dlsym(RTLD_NEXT, name);
    return *slot;
}
#define R(name) ((__typeof__(real_##name))Bind((void**)&real_##name, #name))

static int ParseErrno(const char* text) {
    if (!text || !*text) return EIO;
    if (strcmp(text, "ENOSPC") == 0) return ENOSPC;
    if (strcmp(text, "EACCES") == 0) return EACCES;
    if (strcmp(text, "EIO") == 0) return EIO;
    if (strcmp(text, "EXDEV") == 0) return EXDEV;
    if (strcmp(text, "EROFS") == 0) return EROFS;
    if (strcmp(text, "EDQUOT") == 0) return EDQUOT;
    return atoi(text) > 0 ? atoi(text) : EIO;
}

__attribute__((constructor)) static void FaultInit(void) {
    const char* scope = getenv("TOLMA_FAULT_SCOPE");
    while (scope && scope[0] == '/' && fault.scopes < 4) {
        const char* end = strchr(scope, ':');
        size_t length = end ? (size_t)(end - scope) : strlen(scope);
        if (length >= sizeof fault.scope[0] - 2) break;
        char* into = fault.scope[fault.scopes];
        memcpy(into, scope, length);
        if (into[length - 1] != '/') into[length++] = '/';
        into[length] = '\0';
        fault.scopeLength[fault.scopes++] = length;
        scope = end ? end + 1 : NULL;
    }
    if (fault.scopes > 0) {
        const char* at = getenv("TOLMA_FAULT_AT");
        fault.failAt = at ? atol(at) : 0;
        fault.error = ParseErrno(getenv("TOLMA_FAULT_ERRNO"));
        const char* sticky = getenv("TOLMA_FAULT_STICKY");
        fault.sticky = sticky && sticky[0] == '1';
        const char* killText = getenv("TOLMA_FAULT_KILL");
        fault.kill = killText && killText[0] == '1';
        const char* trace = getenv("TOLMA_FAULT_TRACE");
        if (trace && *trace)
            fault.traceFd = R(open)(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        fault.pid = getpid();
        fault.active = 1;
    }
    unsetenv("TOLMA_FAULT_SCOPE");
    unsetenv("TOLMA_FAULT_AT");
    unsetenv("TOLMA_FAULT_ERRNO");
    unsetenv("TOLMA_FAULT_STICKY");
    unsetenv("TOLMA_FAULT_TRACE");
    unsetenv("TOLMA_FAULT_KILL");
    unsetenv("LD_PRELOAD");
}

// Makes `path` absolute (against the current directory or `dirfd`), without
// resolving links: the scope is a plain prefix test.
static int Absolute(int dirfd, const char* path, char* out, size_t room) {
    if (!path) return 0;
    if (path[0] == '/') {
        if (strlen(path) >= room) return 0;
        strcpy(out, path);
        return 1;
    }
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base)) return 0;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0) return 0;
        base[n] = '\0';
    }
    return snprintf(out, room, "%s/%s", base, path) < (int)room;
}

static int InScope(const char* absolute) {
    for (int i = 0; i < fault.scopes; ++i)
        if (strncmp(absolute, fault.scope[i], fault.scopeLength[i]) == 0) return 1;
    return 0;
}

static int FdPath(int fd, char* out, size_t room) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, room - 1);
    if (n <= 0) return 0;
    out[n] = '\0';
    return 1;
}

static void Trace(long number, enum Operation op, const char* path) {
    if (fault.traceFd < 0) return;
    char line[PATH_MAX + 64];
    int n = snprintf(line, sizeof line, "%ld %s %s\n", number, kOperationNames[op], path);
    if (n > 0)
        R(write)(fault.traceFd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
}

// Counts one call on `path` (absolute, or null for "not a file of ours") and
// answers whether it must fail.
static int Counted(enum Operation op, const char* path) {
    if (!fault.active || getpid() != fault.pid || !path || !InScope(path)) return 0;
    long number = ++fault.count;
    Trace(number, op, path);
    if (fault.stuck[op]) return 1;
    if (fault.failAt > 0 && number == fault.failAt) {
        if (fault.kill) kill(fault.pid, SIGKILL);
        if (fault.sticky) fault.stuck[op] = 1;
        return 1;
    }
    return 0;
}

static int PathFails(enum Operation op, int dirfd, const char* path) {
    if (!fault.active || getpid() != fault.pid) return 0;
    char absolute[PATH_MAX];
    if (!Absolute(dirfd, path, absolute, sizeof absolute)) return 0;
    return Counted(op, absolute);
}

// A move counts once, when either of its names lies in the scope; the trace
// names the target.
static int PairFails(enum Operation op, int fromDir, const char* from, int toDir, const char* to) {
    if (!fault.active || getpid() != fault.pid) return 0;
    char target[PATH_MAX], source[PATH_MAX];
    if (!Absolute(toDir, to, target, sizeof target)) return 0;
    if (InScope(target)) return Counted(op, target);
    if (!Absolute(fromDir, from, source, sizeof source)) return 0;
    return Counted(op, source);
}

static int FdFails(enum Operation op, int fd) {
    if (!fault.active || getpid() != fault.pid || fd < 0) return 0;
    char path[PATH_MAX];
    if (!FdPath(fd, path, sizeof path)) return 0;
    return Counted(op, path);
}

static int StreamFails(enum Operation op, FILE* stream) {
    if (!stream) return 0;
    return FdFails(op, fileno(stream));
}

static int WritesFile(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

static int ModeWrites(const char* mode) {
    return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

#define FAIL(value)          \
    do {                     \
        errno = fault.error; \
        return value;        \
    } while (0)

// ---- opening for writing

static mode_t ModeArgument(int flags, va_list args) {
    int takesMode = (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE;
    return takesMode ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (WritesFile(flags) && PathFails(kOpen, AT_FDCWD, path)) FAIL(-1);
    return R(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (WritesFile(flags) && PathFails(kOpen, AT_FDCWD, path)) FAIL(-1);
    return R(open64)(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (WritesFile(flags) && PathFails(kOpen, dirfd, path)) FAIL(-1);
    return R(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (WritesFile(flags) && PathFails(kOpen, dirfd, path)) FAIL(-1);
    return R(openat64)(dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    if (PathFails(kOpen, AT_FDCWD, path)) FAIL(-1);
    return R(creat)(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
    if (ModeWrites(mode) && PathFails(kOpen, AT_FDCWD, path)) FAIL(NULL);
    return R(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    if (ModeWrites(mode) && PathFails(kOpen, AT_FDCWD, path)) FAIL(NULL);
    return R(fopen64)(path, mode);
}

FILE* freopen(const char* path, const char* mode, FILE* stream) {
    if (ModeWrites(mode) && PathFails(kOpen, AT_FDCWD, path)) {
        if (stream) R(fclose)(stream);
        FAIL(NULL);
    }
    return R(freopen)(path, mode, stream);
}

// A template names the directory the file will be made in.
static int TemplateFails(const char* name) {
    return PathFails(kOpen, AT_FDCWD, name);
}

int mkstemp(char* name) {
    if (TemplateFails(name)) FAIL(-1);
    return R(mkstemp)(name);
}

int mkstemp64(char* name) {
    if (TemplateFails(name)) FAIL(-1);
    return R(mkstemp64)(name);
}

int mkostemp(char* name, int flags) {
    if (TemplateFails(name)) FAIL(-1);
    return R(mkostemp)(name, flags);
}

int mkostemp64(char* name, int flags) {
    if (TemplateFails(name)) FAIL(-1);
    return R(mkostemp64)(name, flags);
}

// ---- writing

ssize_t write(int fd, const void* data, size_t size) {
    if (FdFails(kWrite, fd)) FAIL(-1);
    return R(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (FdFails(kWrite, fd)) FAIL(-1);
    return R(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    if (FdFails(kWrite, fd)) FAIL(-1);
    return R(pwrite64)(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* vector, int count) {
    if (FdFails(kWrite, fd)) FAIL(-1);
    return R(writev)(fd, vector, count);
}

// The kernel-side copy writes the file as a write does.
ssize_t copy_file_range(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t size,
                        unsigned int flags) {
    if (FdFails(kWrite, out)) FAIL(-1);
    return R(copy_file_range)(in, inOffset, out, outOffset, size, flags);
}

// A failed buffered write loses what the stream held, as a full disk does.
static void LoseBuffer(FILE* stream) {
    __fpurge(stream);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    if (size && count && StreamFails(kWrite, stream)) {
        LoseBuffer(stream);
        FAIL(0);
    }
    return R(fwrite)(data, size, count, stream);
}

size_t fwrite_unlocked(const void* data, size_t size, size_t count, FILE* stream) {
    if (size && count && StreamFails(kWrite, stream)) {
        LoseBuffer(stream);
        FAIL(0);
    }
    return R(fwrite_unlocked)(data, size, count, stream);
}

int fputs(const char* text, FILE* stream) {
    if (StreamFails(kWrite, stream)) {
        LoseBuffer(stream);
        FAIL(EOF);
    }
    return R(fputs)(text, stream);
}

int fputc(int c, FILE* stream) {
    if (StreamFails(kWrite, stream)) {
        LoseBuffer(stream);
        FAIL(EOF);
    }
    return R(fputc)(c, stream);
}

int putc(int c, FILE* stream) {
    if (StreamFails(kWrite, stream)) {
        LoseBuffer(stream);
        FAIL(EOF);
    }
    return R(putc)(c, stream);
}

int vfprintf(FILE* stream, const char* format, va_list args) {
    if (StreamFails(kWrite, stream)) {
        LoseBuffer(stream);
        FAIL(-1);
    }
    return R(vfprintf)(stream, format, args);
}

int fprintf(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = vfprintf(stream, format, args);
    va_end(args);
    return result;
}

int fflush(FILE* stream) {
    if (stream && StreamFails(kFlush, stream)) {
        LoseBuffer(stream);
        FAIL(EOF);
    }
    return R(fflush)(stream);
}

// ---- names

int rename(const char* from, const char* to) {
    if (PairFails(kRename, AT_FDCWD, from, AT_FDCWD, to)) FAIL(-1);
    return R(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (PairFails(kRename, fromDir, from, toDir, to)) FAIL(-1);
    return R(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if (PairFails(kRename, fromDir, from, toDir, to)) FAIL(-1);
    return R(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    if (PairFails(kLink, AT_FDCWD, from, AT_FDCWD, to)) FAIL(-1);
    return R(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (PairFails(kLink, fromDir, from, toDir, to)) FAIL(-1);
    return R(linkat)(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    if (PathFails(kUnlink, AT_FDCWD, path)) FAIL(-1);
    return R(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    if (PathFails(kUnlink, dirfd, path)) FAIL(-1);
    return R(unlinkat)(dirfd, path, flags);
}

int remove(const char* path) {
    if (PathFails(kUnlink, AT_FDCWD, path)) FAIL(-1);
    return R(remove)(path);
}

// ---- syncing, closing, truncating

int fsync(int fd) {
    if (FdFails(kSync, fd)) FAIL(-1);
    return R(fsync)(fd);
}

int fdatasync(int fd) {
    if (FdFails(kSync, fd)) FAIL(-1);
    return R(fdatasync)(fd);
}

int close(int fd) {
    if (FdFails(kClose, fd)) {
        R(close)(fd);
        FAIL(-1);
    }
    return R(close)(fd);
}

int fclose(FILE* stream) {
    if (StreamFails(kClose, stream)) {
        // The stream is released either way; its unwritten data is lost.
        LoseBuffer(stream);
        R(fclose)(stream);
        FAIL(EOF);
    }
    return R(fclose)(stream);
}

int ftruncate(int fd, off_t size) {
    if (FdFails(kTruncate, fd)) FAIL(-1);
    return R(ftruncate)(fd, size);
}

int ftruncate64(int fd, off64_t size) {
    if (FdFails(kTruncate, fd)) FAIL(-1);
    return R(ftruncate64)(fd, size);
}

int truncate(const char* path, off_t size) {
    if (PathFails(kTruncate, AT_FDCWD, path)) FAIL(-1);
    return R(truncate)(path, size);
}
