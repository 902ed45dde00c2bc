// Component objects: status codes, interface identifiers, reference-counted interfaces, error information
// that travels with a failure, the task allocator and UTF-16 strings shared by every module of the process.
//
// The runtime (error information, task allocator, code page) lives in the shared library migrate_com, so
// that every library and program of a process sees one instance of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// ---- Status codes, with the platform's values -------------------------------------------------------

using HRESULT = std::int32_t;

constexpr HRESULT hresult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hresult(0x80004001);
constexpr HRESULT E_NOINTERFACE = hresult(0x80004002);
constexpr HRESULT E_POINTER = hresult(0x80004003);
constexpr HRESULT E_ABORT = hresult(0x80004004);
constexpr HRESULT E_FAIL = hresult(0x80004005);
constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = hresult(0x80070005);
constexpr HRESULT E_HANDLE = hresult(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = hresult(0x8007000E);
constexpr HRESULT E_INVALIDARG = hresult(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154);
constexpr HRESULT SELFREG_E_CLASS = hresult(0x80040201);
constexpr HRESULT CO_E_CLASSSTRING = hresult(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = hresult(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = hresult(0x800401F9);

constexpr bool succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool failed(HRESULT hr) {
    return hr < 0;
}

/// "0x80004005" for a status code.
std::string hresultText(HRESULT hr);

// ---- Interface and class identifiers ----------------------------------------------------------------

/// A 128-bit identifier in the platform's field layout.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    constexpr bool operator==(const Guid&) const = default;
    /// The registry form: "{9193DB0F-6C61-11D1-AC97-0060B03C11D8}", upper-case hex.
    std::string toString() const;
};
using IID = Guid;
using CLSID = Guid;

/// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, hex in either case).
/// nullopt for anything else.
constexpr std::optional<Guid> parseGuid(std::string_view s) {
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36) return std::nullopt;
    auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Sixteen bytes in text order; the dashes sit after the 4th, 6th, 8th and 10th byte.
    std::uint8_t bytes[16] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (s[pos] != '-') return std::nullopt;
            ++pos;
        }
        int hi = hexDigit(s[pos]), lo = hexDigit(s[pos + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    Guid g;
    g.data1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
              bytes[3];
    g.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    g.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
    return g;
}

/// A identifier written in the source; a malformed text does not compile.
consteval Guid guid(std::string_view s) {
    auto g = parseGuid(s);
    if (!g) throw "malformed identifier";
    return *g;
}

// ---- Reference-counted interfaces -------------------------------------------------------------------

/// The root of every interface: slots 0, 1 and 2 of the table are QueryInterface, AddRef and Release.
/// Interfaces have no virtual destructor, so that their slot order is exactly their declaration order;
/// an object is destroyed only by its own Release.
class IUnknown {
  public:
    static constexpr IID iid = guid("{00000000-0000-0000-C000-000000000046}");
    /// Gives an added reference to the interface `iid` in `*object`, or E_NOINTERFACE (and nullptr).
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    /// Drops a reference; the object is destroyed when the last one goes. Returns the references left.
    virtual std::uint32_t Release() = 0;

  protected:
    ~IUnknown() = default;
};

/// Makes instances of one class. Returned by a library's DllGetClassObject.
class IClassFactory : public IUnknown {
  public:
    static constexpr IID iid = guid("{00000001-0000-0000-C000-000000000046}");
    /// A new instance asked for as `iid`; `outer` must be null (CLASS_E_NOAGGREGATION otherwise).
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    /// Keeps the library loaded while locked.
    virtual HRESULT LockServer(bool lock) = 0;

  protected:
    ~IClassFactory() = default;
};

/// Owns one reference to an interface.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    /// Takes over a reference the caller already owns.
    static ComPtr adopt(T* p) {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (auto* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    /// Where a creating call stores a new reference (any previous one is dropped first).
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }
    /// Hands the reference to the caller.
    T* detach() { return std::exchange(p_, nullptr); }
    /// Asks the object for another of its interfaces.
    template <class U>
    ComPtr<U> as() const {
        ComPtr<U> other;
        if (p_) p_->QueryInterface(U::iid, other.put());
        return other;
    }

  private:
    T* p_ = nullptr;
};

/// An object implementing `Interfaces` (each with a static `iid`), counting its references. The first
/// interface is the one handed out for IUnknown. A new object holds one reference, its creator's
/// (take it with ComPtr::adopt); it is destroyed by the last Release.
template <class First, class... Rest>
class ComObject : public First, public Rest... {
  public:
    HRESULT QueryInterface(const IID& id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (id == IUnknown::iid || id == First::iid) {
            *object = static_cast<First*>(this);
        } else {
            (void)((id == Rest::iid && (*object = static_cast<Rest*>(this), true)) || ...);
        }
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override {
        std::uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

  protected:
    ComObject() = default;
    virtual ~ComObject() = default;

  private:
    std::atomic<std::uint32_t> refs_{1};
};

/// The class factory of `Object` (a ComObject with a default constructor). `locks`, when given, counts
/// LockServer calls for the library's DllCanUnloadNow.
template <class Object>
class ClassFactory final : public ComObject<IClassFactory> {
  public:
    explicit ClassFactory(std::atomic<int>* locks = nullptr) : locks_(locks) {}
    HRESULT CreateInstance(IUnknown* outer, const IID& id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Object* instance = new (std::nothrow) Object;
        if (!instance) return E_OUTOFMEMORY;
        HRESULT hr = instance->QueryInterface(id, object);
        instance->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override {
        if (locks_) *locks_ += lock ? 1 : -1;
        return S_OK;
    }

  private:
    std::atomic<int>* locks_;
};

/// The body of a library's DllGetClassObject serving one class: the factory of `Object` when `clsid` is
/// `objectClsid`, else CLASS_E_CLASSNOTAVAILABLE.
template <class Object>
HRESULT getClassObject(const CLSID& clsid, const CLSID& objectClsid, const IID& id, void** object,
                       std::atomic<int>* locks = nullptr) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != objectClsid) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ClassFactory<Object>(locks);
    if (!factory) return E_OUTOFMEMORY;
    HRESULT hr = factory->QueryInterface(id, object);
    factory->Release();
    return hr;
}

// ---- Error information ------------------------------------------------------------------------------

/// Sets this thread's error information: the text a failing library leaves for its caller.
void setErrorInfo(std::u16string_view description);
/// The same from text in the active code page.
void setErrorInfo(std::string_view description);
/// Takes this thread's error information (nullopt when none is set); it is cleared.
std::optional<std::u16string> getErrorInfo();
/// Takes this thread's error information as text in the active code page; empty when none.
std::string takeErrorText();
/// Sets the error information and returns `hr`, for `return failWith(E_FAIL, "...")`.
HRESULT failWith(HRESULT hr, std::string_view description);

// ---- Task allocator ---------------------------------------------------------------------------------

/// Memory that one module allocates and another frees. nullptr when out of memory (or for size 0).
void* taskMemAlloc(std::size_t size);
void* taskMemRealloc(void* block, std::size_t size);
/// Frees a block of taskMemAlloc; nullptr is allowed.
void taskMemFree(void* block);
/// Number of task allocator blocks not yet freed in this process.
std::size_t taskMemOutstanding();

// ---- UTF-16 strings ---------------------------------------------------------------------------------

/// A zero-terminated copy on the task allocator, for handing a string across a library boundary; the
/// receiver frees it with freeString. nullptr when out of memory.
char16_t* allocString(std::u16string_view s);
void freeString(char16_t* s);
/// The text of a zero-terminated string; empty for nullptr.
std::u16string_view stringView(const char16_t* s);

/// The active code page ("UTF-8" unless a program chose another).
std::string activeCodePage();
/// Chooses the active code page by its character set name ("UTF-8", "CP1252"); false when unknown.
bool setActiveCodePage(const std::string& name);
/// Converts text of the active code page to UTF-16. With UTF-8, a byte that is not part of a valid
/// sequence becomes the lone surrogate U+DC00 + byte, so that toAnsi gives the same bytes back.
std::u16string toUtf16(std::string_view text);
/// Converts UTF-16 to the active code page; a character it cannot hold becomes '?'.
std::string toAnsi(std::u16string_view text);

}  // namespace platform
