/*
 * Makes a uniquely named directory and moves the whole process into it, so relative file names
 * land there until the destructor goes back and deletes it.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tolma::test {

ScratchDir::ScratchDir() {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) previous_ = cwd;
    std::string pattern = (std::filesystem::temp_directory_path() / "tolma-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = name.data();
    if (::chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter the scratch directory");
}

ScratchDir::~ScratchDir() {
    if (!previous_.empty()) (void)::chdir(previous_.c_str());
    std::error_code ignored;
    // Without the owner's rights, which a test may have taken away, remove_all could not empty the
    // directory.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tolma::test
