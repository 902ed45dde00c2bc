// Helpers of the core library's tests: a temporary folder per test, fixture files, and a list sink that
// records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "migrate/ckcore/halyard.h"

namespace Halyard::testing {

/// Where an interface call stores a new reference into `p`.
template <class T>
T** out(platform::ComPtr<T>& p) {
    return reinterpret_cast<T**>(p.put());
}

/// A fresh folder for one test, removed afterwards; the registry store lives inside it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ckcore-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        ::setenv("MIGRATE_REGISTRY", (path_ + "/registry").c_str(), 1);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    /// A path inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

/// A fixture of migrate/ckcore/tests/data.
inline std::string fixturePath(const std::string& name) {
    const char* root = std::getenv("KORVEL_SOURCE_DIR");
    return std::string(root ? root : ".") + "/migrate/ckcore/tests/data/" + name;
}

/// Records every call as one line of text: "AddChild 8 20 &New 9".
class RecordingSink final : public platform::ComObject<IHalyardListSink> {
  public:
    static platform::ComPtr<RecordingSink> make() {
        return platform::ComPtr<RecordingSink>::adopt(new RecordingSink);
    }

    platform::HRESULT SetRoot(std::int32_t status, const char16_t* name) override {
        return log("SetRoot " + std::to_string(status) + " " + text(name));
    }
    platform::HRESULT AddItem(std::int32_t id, const char16_t* label, std::int32_t status) override {
        return log("AddItem " + std::to_string(id) + " " + text(label) + " " + std::to_string(status));
    }
    platform::HRESULT AddChild(std::int32_t parent, std::int32_t id, const char16_t* label,
                               std::int32_t status) override {
        return log("AddChild " + std::to_string(parent) + " " + std::to_string(id) + " " + text(label) + " " +
                   std::to_string(status));
    }
    platform::HRESULT SetItem(std::int32_t id, const char16_t* label, std::int32_t status) override {
        return log("SetItem " + std::to_string(id) + " " + text(label) + " " + std::to_string(status));
    }
    platform::HRESULT InsertAfter(std::int32_t after, std::int32_t id, const char16_t* label,
                                  std::int32_t status) override {
        return log("InsertAfter " + std::to_string(after) + " " + std::to_string(id) + " " + text(label) +
                   " " + std::to_string(status));
    }
    platform::HRESULT RemoveItem(std::int32_t id) override { return log("RemoveItem " + std::to_string(id)); }
    platform::HRESULT Clear() override { return log("Clear"); }

    std::vector<std::string> calls;

  private:
    static std::string text(const char16_t* s) { return platform::toAnsi(platform::stringView(s)); }
    platform::HRESULT log(std::string call) {
        calls.push_back(std::move(call));
        return platform::S_OK;
    }
};

}  // namespace Halyard::testing
