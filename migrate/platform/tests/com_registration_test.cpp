// Tests of class registration with migrate-regsvr and creation by programmatic name, in a private store.
#include "migrate/platform/com_registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "migrate/platform/registry.h"
#include "migrate/platform/tests/com_test_module.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::builtProgram;

class ComRegistration : public ::testing::Test {
  protected:
    // Registry::user() reads MIGRATE_REGISTRY at each call, so pointing it into the temp folder
    // keeps every test's store private; TearDown removes it again.
    void SetUp() override { setenv("MIGRATE_REGISTRY", (temp_ / "registry").c_str(), 1); }
    void TearDown() override { unsetenv("MIGRATE_REGISTRY"); }

    /// Runs migrate-regsvr with `args`; its exit code, with what it printed in `output`.
    int regsvr(const std::vector<std::string>& args, std::string* output) {
        migrate::testing::RunOptions options;
        // Error messages land in the same text, so the cases below can match failure reasons in
        // output.
        options.errorsIntoOutput = true;
        const auto run = migrate::testing::runProgram(builtProgram("migrate-regsvr"), args, options);
        *output = run.out;
        return run.exitCode;
    }
    std::string module() const { return builtProgram("libcom_test_module.so"); }

    migrate::testing::TempFolder temp_;
};

TEST_F(ComRegistration, RegsvrRegistersAndObjectIsCreatedByName) {
    std::string output;
    // On failure, gtest prints the program's output next to the exit code.
    ASSERT_EQ(regsvr({module()}, &output), 0) << output;
    EXPECT_EQ(output, "DllRegisterServer in " + module() + " succeeded.\n");

    Registry reg = Registry::user();
    std::string clsid = comtest::kGreeterClsid.toString();
    // An empty value name reads the key's default value; here it must hold the class id as text.
    EXPECT_EQ(reg.getString("HKCR\\Korvel.ComTestGreeter\\CLSID", ""), clsid);
    // The stored library path is compared in canonical form, so a relative or linked path from
    // builtProgram still matches.
    EXPECT_EQ(reg.getString("HKCR\\CLSID\\" + clsid + "\\InprocServer32", ""),
              std::filesystem::canonical(module()).string());

    ComPtr<comtest::IGreeter> greeter;
    // takeErrorText() is streamed only when the assertion fails, to show why creation failed.
    ASSERT_EQ(createInstance(comtest::kGreeterProgId, comtest::IGreeter::iid, greeter.put()), S_OK)
        << takeErrorText();
    char16_t* text = nullptr;
    ASSERT_EQ(greeter->Greet(u"Ilse", &text), S_OK);
    EXPECT_EQ(stringView(text), u"Hello, Ilse");
    freeString(text);

    ComPtr<IUnknown> other;
    // Creating by class id with IClassFactory as the interface must give E_NOINTERFACE.
    EXPECT_EQ(createInstance(comtest::kGreeterClsid, IClassFactory::iid, other.put()), E_NOINTERFACE);
}

TEST_F(ComRegistration, UnregisteredNameIsAClearError) {
    std::string output;
    ASSERT_EQ(regsvr({module()}, &output), 0) << output;
    // The second run overwrites output, so the check below sees only the unregister message.
    ASSERT_EQ(regsvr({"-u", module()}, &output), 0) << output;
    EXPECT_EQ(output, "DllUnregisterServer in " + module() + " succeeded.\n");
    EXPECT_FALSE(Registry::user().keyExists("HKCR\\CLSID\\" + comtest::kGreeterClsid.toString()));

    ComPtr<IUnknown> object;
    EXPECT_EQ(createInstance(comtest::kGreeterProgId, IUnknown::iid, object.put()), REGDB_E_CLASSNOTREG);
    // On failure the out pointer stays empty, and the error text names the programmatic name that
    // was asked for.
    EXPECT_FALSE(object);
    EXPECT_EQ(takeErrorText(), "Class not registered: Korvel.ComTestGreeter");
}

TEST_F(ComRegistration, MissingLibraryIsAClearError) {
    std::string gone = temp_ / "libgone.so";
    // Registering a library path that does not exist succeeds, so the failure shows only at
    // creation, as CO_E_DLLNOTFOUND.
    ASSERT_EQ(registerClass(comtest::kGreeterClsid, comtest::kGreeterProgId, "Greeter", gone), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(createInstance(comtest::kGreeterProgId, IUnknown::iid, object.put()), CO_E_DLLNOTFOUND);
    std::string why = takeErrorText();
    EXPECT_NE(why.find("Could not load the library " + gone), std::string::npos) << why;
}

TEST_F(ComRegistration, RegsvrReportsWhatWentWrong) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{}, 2, "usage: migrate-regsvr [-u] LIBRARY"},
        {{temp_ / "missing.so"},
         1,
         "DllRegisterServer in " + (temp_ / "missing.so") + " failed (0x800401F8)"},
        {{builtProgram("libmigrate_com.so")}, 1, "(0x800401F9): The library"},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide the others.
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(regsvr(c.args, &output), c.exitCode) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace platform
