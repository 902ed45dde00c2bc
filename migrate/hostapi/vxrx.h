// The host's runtime for plug-ins: the entry point and its messages, runtime classes, the system registry,
// the dynamic linker, the resource chain and the fatal-error service.
#pragma once

#define VXRX_EXPORT extern "C" __attribute__((visibility("default")))

namespace VxRx {

/// Messages the host sends to a plug-in's vxrxEntryPoint.
enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,    // being initialised
    kUnloadAppMsg = 2,  // being unloaded
    kLoadDwgMsg = 3,    // a drawing (document) has been loaded
    kUnloadDwgMsg = 4,  // a drawing is being unloaded
};

/// What vxrxEntryPoint answers.
enum AppRetCode {
    kRetOK = 0,
    kRetError = 3,
};

/// Reasons for demand loading a plug-in (a combination of bits).
enum AppLoadReason {
    kOnProxyDetection = 0x01,
    kOnStartup = 0x02,
    kOnCommandInvocation = 0x04,
    kOnLoadRequest = 0x08,
};

/// Iteration orders of dictionaries.
enum DictIterType {
    kDictSorted = 0,
    kDictCollated = 1,
};

}  // namespace VxRx

/// Version of the plug-in interface. A plug-in reports the version it was built with through its export
/// vxrxGetApiVersion, which VXRX_DEFINE_API_VERSION defines (once, in one source file of the plug-in).
constexpr int kVxRxApiVersion = 1600;
#define VXRX_DEFINE_API_VERSION()         \
    VXRX_EXPORT int vxrxGetApiVersion() { \
        return kVxRxApiVersion;           \
    }

/// The plug-in's entry point: `vxrxEntryPoint(message, applicationHandle)`.
using VxRxEntryPointFn = VxRx::AppRetCode (*)(VxRx::AppMsgCode, void*);
/// A command handler.
using VxRxFunctionPtr = void (*)();

class VxRxClass;

/// Base of the host's runtime objects; knows its class.
class VxRxObject {
  public:
    virtual ~VxRxObject();
    virtual const VxRxClass* isA() const = 0;
    /// True when this object's class is `cls` or derives from it.
    bool isKindOf(const VxRxClass* cls) const;
};

/// A runtime class descriptor: a name and a parent.
class VxRxClass : public VxRxObject {
  public:
    VxRxClass(const char* name, const VxRxClass* parent) : name_(name), parent_(parent) {}
    const char* name() const { return name_; }
    const VxRxClass* myParent() const { return parent_; }
    const VxRxClass* isA() const override;
    static const VxRxClass* desc();

  private:
    const char* name_;
    const VxRxClass* parent_;
};

/// A dictionary of runtime objects by name.
class VxRxDictionary : public VxRxObject {
  public:
    /// The object filed under `key`, or null.
    virtual VxRxObject* at(const char* key) const = 0;
    static const VxRxClass* desc();
};

/// The host's system registry; entries "DynamicLinker", "VEXA_REGISTERED_COMMANDS", "ClassDictionary".
VxRxDictionary* vxrxSysRegistry();

constexpr const char* VXRX_DYNAMIC_LINKER = "DynamicLinker";
constexpr const char* VXRX_CLASS_DICTIONARY = "ClassDictionary";

/// The dynamic linker service: what the host knows of loaded plug-ins.
class VxRxDynamicLinker : public VxRxObject {
  public:
    /// Allows the plug-in to be unloaded later (plug-ins are locked while they initialise).
    virtual bool unlockApplication(void* appId) const = 0;
    /// Declares the plug-in able to work with several open drawings.
    virtual bool registerAppMDIAware(void* appId) const = 0;
    static const VxRxClass* desc();
};

/// A plug-in's place in the host's chain of resource sources.
class VxRxExtensionModule {
  public:
    /// Joins the chain with the plug-in's module handle; false when already joined or the handle is null.
    bool attachExtensionModule(void* moduleHandle);
    /// Leaves the chain; nothing happens when not joined.
    void detachExtensionModule();
    bool attached() const { return module_ != nullptr; }

  private:
    void* module_ = nullptr;
};

/// The current resource source (a library handle), null when none was set.
void* vxrxCurrentResourceSource();
/// Makes `handle` the current resource source and returns the previous one.
void* vxrxSetResourceSource(void* handle);

/// The fatal-error service: reports the printf-formatted text and ends the host at once.
[[noreturn]] void vxrx_abort(const char* format, ...) __attribute__((format(printf, 1, 2)));
