// Whole files read and written byte for byte, for tests and benchmarks.
#pragma once

#include <string>

namespace migrate::testing {

/// The whole content of `path`; empty when it does not exist or cannot be read.
std::string readFile(const std::string& path);
/// Writes `content` to `path` (created or replaced, its parent folders made). Throws std::runtime_error when
/// the file cannot be written, so that a test never goes on with a fixture that is not there.
void writeFile(const std::string& path, const std::string& content);

}  // namespace migrate::testing
