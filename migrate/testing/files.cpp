// Whole files read and written byte for byte.
#include "migrate/testing/files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace migrate::testing {

std::string readFile(const std::string& path) {
    // For a missing file the stream has nothing to give, so copying its rdbuf writes nothing and
    // the result is empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // Errors in making the folders are not checked here; they show up when the file fails to open
    // below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing before the check also catches a failure to flush the content, not only a failure to
    // open.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace migrate::testing
