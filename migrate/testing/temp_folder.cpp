// A fresh temporary folder per test, removed afterwards.
#include "migrate/testing/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "migrate/testing/files.h"

namespace migrate::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Tests take rights away to provoke errors; give them back so that everything can go.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempFolder::write(const std::string& name, const std::string& content) const {
    const std::string path = *this / name;
    writeFile(path, content);
    return path;
}

}  // namespace migrate::testing
