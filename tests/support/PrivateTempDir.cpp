// Every test program's temporary files go to a folder of its own: the programs of a run go side by
// side, and a test that looks at what is in the temporary directory (or names a file there) sees
// only its own program's files. Compiled into each test program, before main: it points TMPDIR,
// which the library and the standard library ask for the temporary directory, at a fresh folder
// under the one inherited, and removes that folder with everything in it when the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace {

std::string g_folder;
pid_t g_owner = 0;

void removeFolder() {
    // A child that forked and then returned from main must not take its parent's folder.
    if (getpid() != g_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

const bool g_madePrivate = [] {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "pavo-tests-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) return false;  // the tests then share the inherited one
    g_folder = pattern;
    g_owner = getpid();
    setenv("TMPDIR", g_folder.c_str(), 1);
    std::atexit(removeFolder);
    return true;
}();

}  // namespace
