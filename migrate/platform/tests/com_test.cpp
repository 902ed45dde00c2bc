// Tests of the component runtime: identifiers, status codes, reference counting, error information,
// the task allocator and UTF-16 conversion.
#include "migrate/platform/com.h"

#include <gtest/gtest.h>

#include <thread>

#include "migrate/platform/tests/com_test_module.h"

namespace platform {
namespace {

// The expected numbers are fixed values that code on both sides of a component boundary compares
// against. S_FALSE is not S_OK but must still count as success. hresultText writes the code as 0x
// followed by eight upper-case hex digits.
TEST(ComStatus, CodesHaveThePlatformValues) {
    EXPECT_EQ(S_OK, 0);
    EXPECT_EQ(S_FALSE, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(E_NOTIMPL), 0x80004001u);
    EXPECT_EQ(static_cast<std::uint32_t>(E_NOINTERFACE), 0x80004002u);
    EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
    EXPECT_EQ(static_cast<std::uint32_t>(E_ACCESSDENIED), 0x80070005u);
    EXPECT_EQ(static_cast<std::uint32_t>(E_OUTOFMEMORY), 0x8007000Eu);
    EXPECT_TRUE(failed(E_FAIL));
    EXPECT_TRUE(succeeded(S_FALSE));
    EXPECT_EQ(hresultText(REGDB_E_CLASSNOTREG), "0x80040154");
}

TEST(ComGuid, ParsesAndFormatsTheRegistryForm) {
    // guid is constexpr, so an identifier is parsed at compile time; data4 holds the last two
    // groups as eight bytes in text order.
    constexpr Guid g = guid("{9193DB0F-6C61-11D1-AC97-0060B03C11D8}");
    EXPECT_EQ(g.data1, 0x9193DB0Fu);
    EXPECT_EQ(g.data2, 0x6C61);
    EXPECT_EQ(g.data3, 0x11D1);
    const std::uint8_t tail[8] = {0xAC, 0x97, 0x00, 0x60, 0xB0, 0x3C, 0x11, 0xD8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g.data4[i], tail[i]) << i;
    EXPECT_EQ(g.toString(), "{9193DB0F-6C61-11D1-AC97-0060B03C11D8}");
    // parseGuid also accepts the form without braces and in lower case, and yields a value equal
    // to the braced upper-case one.
    EXPECT_EQ(parseGuid("9193db0f-6c61-11d1-ac97-0060b03c11d8"), g);
}

TEST(ComGuid, RejectsMalformedText) {
    // Each string breaks the form in one way: empty, empty braces, one digit short, a non-hex
    // digit, a dash moved, wrong brackets, no closing brace. Each must give nullopt, never a
    // partly filled value.
    for (const char* bad :
         {"", "{}", "{9193DB0F-6C61-11D1-AC97-0060B03C11D}", "{9193DB0F-6C61-11D1-AC97-0060B03C11DG}",
          "{9193DB0F6C61-11D1-AC97-0060B03C11D8-}", "(9193DB0F-6C61-11D1-AC97-0060B03C11D8)",
          "{9193DB0F-6C61-11D1-AC97-0060B03C11D8"}) {
        EXPECT_EQ(parseGuid(bad), std::nullopt) << bad;
    }
}

// The protected destructor keeps callers from deleting through the interface, so the object can
// only be ended through Release.
class IGreeter : public IUnknown {
  public:
    static constexpr IID iid = guid("{5A1C0A51-0F3E-4C33-9F0B-2B8E6E0D1A01}");
    virtual int Greet() = 0;

  protected:
    ~IGreeter() = default;
};

class ICounter : public IUnknown {
  public:
    static constexpr IID iid = guid("{5A1C0A51-0F3E-4C33-9F0B-2B8E6E0D1A02}");
    virtual int Count() = 0;

  protected:
    ~ICounter() = default;
};

// Counts Greeter destructions, so a test can see exactly which Release ended the object; tests
// reset it before use.
int g_destroyed = 0;

// ComObject supplies QueryInterface, AddRef and Release for both listed interfaces; Greeter adds
// only the interface methods.
class Greeter final : public ComObject<IGreeter, ICounter> {
  public:
    int Greet() override { return 42; }
    int Count() override { return 7; }
    ~Greeter() override { ++g_destroyed; }
};

TEST(ComObject, AnswersItsInterfacesAndDiesWithTheLastReference) {
    g_destroyed = 0;
    // adopt takes over the reference that new Greeter starts with; AddRef returning 2 in the next
    // test shows that start count is 1.
    auto greeter = ComPtr<IGreeter>::adopt(new Greeter);
    ComPtr<ICounter> counter = greeter.as<ICounter>();
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Count(), 7);
    ComPtr<IUnknown> unknown = counter.as<IUnknown>();
    // IUnknown reached from either interface must be the same address, because object identity is
    // compared through it.
    EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(greeter.get()));

    // A non-null start value proves QueryInterface writes nullptr when it answers E_NOINTERFACE.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(greeter->QueryInterface(IClassFactory::iid, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // greeter, counter and unknown share one count of three, so the object survives the first two
    // resets and dies with the third.
    greeter.reset();
    unknown.reset();
    EXPECT_EQ(g_destroyed, 0);
    counter.reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ComObject, FirstThreeSlotsAreQueryInterfaceAddRefRelease) {
    // A caller that knows only the table layout: slot 0, 1, 2 then the interface's own methods.
    struct Table {
        HRESULT (*queryInterface)(void*, const IID&, void**);
        std::uint32_t (*addRef)(void*);
        std::uint32_t (*release)(void*);
        int (*greet)(void*);
    };
    g_destroyed = 0;
    IGreeter* object = new Greeter;
    // The first word of the object is the pointer to its table, read here without going through
    // C++ calls.
    const Table* table = *reinterpret_cast<const Table* const*>(object);
    EXPECT_EQ(table->greet(object), 42);
    EXPECT_EQ(table->addRef(object), 2u);
    void* counter = nullptr;
    // QueryInterface adds a reference (count 3); releasing it through ICounter answers 2, so both
    // interfaces share one count.
    EXPECT_EQ(table->queryInterface(object, ICounter::iid, &counter), S_OK);
    EXPECT_EQ(static_cast<ICounter*>(counter)->Release(), 2u);
    EXPECT_EQ(table->release(object), 1u);
    EXPECT_EQ(table->release(object), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ComErrorInfo, TravelsFromTheFailingLibraryToTheCallerOnItsThread) {
    // The error information is per thread: a fresh thread sees none, while the failing thread
    // reads the text back as UTF-16.
    EXPECT_EQ(comTestModuleFail("Das Menü ist gesperrt"), E_ACCESSDENIED);
    std::thread other([] { EXPECT_EQ(getErrorInfo(), std::nullopt); });
    other.join();
    EXPECT_EQ(getErrorInfo(), std::u16string(u"Das Menü ist gesperrt"));
    EXPECT_EQ(getErrorInfo(), std::nullopt) << "reading clears it";
    // With nothing stored, takeErrorText gives an empty string.
    EXPECT_EQ(takeErrorText(), "");
}

TEST(ComTaskMemory, StringFromOneLibraryIsFreedByAnother) {
    // taskMemOutstanding counts live task-allocator blocks, so freeing in this binary a string
    // allocated in the module must bring the count back.
    std::size_t before = taskMemOutstanding();
    char16_t* s = comTestModuleGreeting();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stringView(s), u"Grüße aus dem Modul");
    EXPECT_EQ(taskMemOutstanding(), before + 1);
    freeString(s);
    EXPECT_EQ(taskMemOutstanding(), before);
    // A null string reads as an empty view.
    EXPECT_EQ(stringView(nullptr), u"");
}

TEST(ComStrings, Utf8RoundTripsIncludingInvalidBytes) {
    struct Case {
        std::string ansi;
        std::u16string wide;
    } cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"Grüße", u"Grüße"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // outside the basic plane: a surrogate pair
        {"a\xFFz", std::u16string(u"a") + char16_t(0xDCFF) + u"z"},        // invalid byte kept
        {"\xC3", std::u16string(1, char16_t(0xDCC3))},                     // cut sequence
        {"\xC0\xAF", std::u16string{char16_t(0xDCC0), char16_t(0xDCAF)}},  // overlong form
    };
    // Each undecodable byte b becomes the unit 0xDC00 + b, for example 0xFF to 0xDCFF, and toAnsi
    // turns it back into b, so both directions give the original exactly.
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf16(c.ansi), c.wide) << c.ansi;
        EXPECT_EQ(toAnsi(c.wide), c.ansi) << c.ansi;
    }
    // A lone high surrogate has no byte to return to, so it becomes "?".
    EXPECT_EQ(toAnsi(std::u16string(1, char16_t(0xD800))), "?") << "lone high surrogate";
}

TEST(ComStrings, ConvertsThroughAnotherActiveCodePage) {
    // The active code page is process-wide, so the test must end by restoring UTF-8; ASSERT stops
    // the test if a switch fails.
    EXPECT_EQ(activeCodePage(), "UTF-8");
    EXPECT_FALSE(setActiveCodePage("NO-SUCH-CHARSET"));
    ASSERT_TRUE(setActiveCodePage("CP1252"));
    // In CP1252 byte 0xE9 reads as é and 0x80 as €; a character it cannot hold, such as U+4E2D, is
    // written as "?".
    EXPECT_EQ(toUtf16("caf\xE9 \x80"), u"café €");
    EXPECT_EQ(toAnsi(u"café € \u4E2D"), "caf\xE9 \x80 ?");
    ASSERT_TRUE(setActiveCodePage("UTF-8"));
}

}  // namespace
}  // namespace platform
