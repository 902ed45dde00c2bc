// Helpers of the core library's tests: a temporary folder per test, fixture files, and a list sink that
// records what it is told.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "migrate/ckcore/halyard.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace Halyard::testing {

/// Where an interface call stores a new reference into `p`.
template <class T>
T** out(platform::ComPtr<T>& p) {
    return reinterpret_cast<T**>(p.put());
}

/// A fresh folder for one test, removed afterwards; the registry store lives inside it.
class TempFolder : public migrate::testing::TempFolder {
  public:
    TempFolder() : migrate::testing::TempFolder("ckcore") {
        ::setenv("MIGRATE_REGISTRY", (*this / "registry").c_str(), 1);
    }
};

using migrate::testing::readFile;
using migrate::testing::writeFile;

/// A fixture of migrate/ckcore/tests/data.
inline std::string fixturePath(const std::string& name) {
    return migrate::testing::sourceFile("migrate/ckcore/tests/data/" + name);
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
