// The stand-in's runtime services for plug-ins: runtime classes, the system registry with the dynamic linker,
// the command stack and the class dictionary, the resource chain, result buffers, error texts and the
// fatal-error service.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "migrate/hostapi/standin/plugin_host.h"
#include "migrate/hostapi/vxed.h"

// ---- Runtime classes -------------------------------------------------------------------------------

VxRxObject::~VxRxObject() = default;

// Walks from the object's own class up through myParent until a class has no parent, so a match on
// the object's own class also counts.
bool VxRxObject::isKindOf(const VxRxClass* cls) const {
    for (const VxRxClass* c = isA(); c; c = c->myParent())
        if (c == cls) return true;
    return false;
}

const VxRxClass* VxRxClass::desc() {
    // Each desc keeps its class in a function-local static: one instance, built on first call, so
    // comparing pointers identifies the class.
    static const VxRxClass cls("VxRxClass", nullptr);
    return &cls;
}
const VxRxClass* VxRxClass::isA() const {
    return desc();
}

namespace {
// The shared parent of the dictionary, linker and command stack classes, so isKindOf with it holds
// for all three.
const VxRxClass* objectClass() {
    static const VxRxClass cls("VxRxObject", nullptr);
    return &cls;
}
}  // namespace

const VxRxClass* VxRxDictionary::desc() {
    static const VxRxClass cls("VxRxDictionary", objectClass());
    return &cls;
}
const VxRxClass* VxRxDynamicLinker::desc() {
    static const VxRxClass cls("VxRxDynamicLinker", objectClass());
    return &cls;
}
const VxRxClass* VxEdCommandStack::desc() {
    static const VxRxClass cls("VxEdCommandStack", objectClass());
    return &cls;
}

namespace vexa {
namespace {

/// A dictionary of runtime objects it does not own.
class NamedObjects final : public VxRxDictionary {
  public:
    VxRxObject* at(const char* key) const override {
        // A null key goes straight to end() so no std::string is built from a null pointer, and
        // the lookup gives nullptr.
        auto it = key ? entries_.find(key) : entries_.end();
        return it == entries_.end() ? nullptr : it->second;
    }
    const VxRxClass* isA() const override { return VxRxDictionary::desc(); }
    // A second put under the same key replaces the earlier object.
    void put(const std::string& key, VxRxObject* obj) { entries_[key] = obj; }

  private:
    std::map<std::string, VxRxObject*> entries_;
};

class DynamicLinker final : public VxRxDynamicLinker {
  public:
    explicit DynamicLinker(PluginHost& plugins) : plugins_(plugins) {}
    // Both linker services only forward to the plug-in host.
    bool unlockApplication(void* appId) const override { return plugins_.unlockApplication(appId); }
    bool registerAppMDIAware(void* appId) const override { return plugins_.registerMdiAware(appId); }
    const VxRxClass* isA() const override { return VxRxDynamicLinker::desc(); }

  private:
    PluginHost& plugins_;
};

class CommandStack final : public VxEdCommandStack {
  public:
    explicit CommandStack(PluginHost& plugins) : plugins_(plugins) {}
    Vexa::ErrorStatus addCommand(const char* group, const char* globalName, const char* localName, int flags,
                                 VxRxFunctionPtr handler, VxEdUIContext*, int, void*,
                                 VxEdCommand**) override {
        // Null or empty group and global names and a null handler are rejected; the UI context,
        // the int, the pointer and the command out-parameter are ignored, so no command object is
        // given back.
        if (!group || !globalName || !*group || !*globalName || !handler) return Vexa::eInvalidInput;
        // A missing local name takes the global name, and the command is recorded with the plug-in
        // host's active entry as its owner.
        return plugins_.addCommand(
            {group, globalName, localName ? localName : globalName, flags, handler, plugins_.active()});
    }
    Vexa::ErrorStatus removeGroup(const char* group) override {
        // A null group is rejected as invalid input instead of reaching the plug-in host.
        return group ? plugins_.removeGroup(group) : Vexa::eInvalidInput;
    }
    const VxRxClass* isA() const override { return VxEdCommandStack::desc(); }

  private:
    PluginHost& plugins_;
};

/// The system registry owning its services.
class SystemRegistry final : public VxRxDictionary {
  public:
    // The entries point at this object's own members, so every pointer at() gives stays valid only
    // while the registry lives.
    explicit SystemRegistry(PluginHost& plugins) : linker_(plugins), commands_(plugins) {
        // The class dictionary is keyed by each class's name; the const_cast is needed because the
        // dictionary holds non-const objects.
        for (const VxRxClass* c : {objectClass(), VxRxClass::desc(), VxRxDictionary::desc(),
                                   VxRxDynamicLinker::desc(), VxEdCommandStack::desc()})
            classes_.put(c->name(), const_cast<VxRxClass*>(c));
        entries_.put(VXRX_DYNAMIC_LINKER, &linker_);
        entries_.put(VXED_REGISTERED_COMMANDS, &commands_);
        entries_.put(VXRX_CLASS_DICTIONARY, &classes_);
    }
    // Unknown and null keys give nullptr, as NamedObjects does.
    VxRxObject* at(const char* key) const override { return entries_.at(key); }
    const VxRxClass* isA() const override { return VxRxDictionary::desc(); }

  private:
    DynamicLinker linker_;
    CommandStack commands_;
    NamedObjects classes_;
    NamedObjects entries_;
};

}  // namespace

std::unique_ptr<VxRxDictionary> makeSystemRegistry(PluginHost& plugins) {
    // The caller owns the registry and must keep it alive while plug-ins use what it hands out.
    return std::make_unique<SystemRegistry>(plugins);
}

}  // namespace vexa

VxRxDictionary* vxrxSysRegistry() {
    vexa::PluginHost* plugins = vexa::PluginHost::current();
    // Null when no plug-in host is current.
    return plugins ? plugins->sysRegistry() : nullptr;
}

// ---- Resource chain --------------------------------------------------------------------------------

bool VxRxExtensionModule::attachExtensionModule(void* moduleHandle) {
    // A module attaches once: a second attach while one is attached fails, as does a null handle.
    if (module_ || !moduleHandle) return false;
    module_ = moduleHandle;
    return true;
}

void VxRxExtensionModule::detachExtensionModule() {
    // Clearing the handle lets a later attach succeed.
    module_ = nullptr;
}

void* vxrxCurrentResourceSource() {
    vexa::PluginHost* plugins = vexa::PluginHost::current();
    return plugins ? plugins->resourceSource() : nullptr;
}

void* vxrxSetResourceSource(void* handle) {
    vexa::PluginHost* plugins = vexa::PluginHost::current();
    // Gives whatever the plug-in host answers for the change, or null when no plug-in host is
    // current.
    return plugins ? plugins->setResourceSource(handle) : nullptr;
}

// ---- Fatal errors ----------------------------------------------------------------------------------

void vxrx_abort(const char* format, ...) {
    // Longer messages are cut to 2047 characters plus the terminating zero.
    char text[2048];
    va_list args;
    va_start(args, format);
    // A null format prints an empty message.
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    // _exit skips the usual stdio flushing at exit, so both streams are flushed here, stdout first
    // so earlier output comes before the fatal line.
    std::fflush(stdout);
    std::fprintf(stderr, "vexa: FATAL ERROR: %s\n", text);
    std::fflush(stderr);
    // Ends the host at once, as a fatal error does: the drawing is not saved.
    _exit(70);
}

// ---- Result buffers --------------------------------------------------------------------------------

namespace {
bool ownsString(short type) {
    // Types whose value owns a malloc'd string: the extended data range from VXDXF_XDSTRING to
    // VXDXF_XDHANDLE except binary, plus VXRTSTR.
    return (type >= VXDXF_XDSTRING && type <= VXDXF_XDHANDLE && type != VXDXF_XDBINARY) || type == VXRTSTR;
}
}  // namespace

VxResBuf* vxutNewRb(int type) {
    // "VXFAIL vxutNewRb N" makes the Nth item from then on not be made, as when memory runs out.
    if (vexa::PluginHost* plugins = vexa::PluginHost::current();
        plugins && plugins->faults().trip("vxutNewRb"))
        return nullptr;
    // calloc zeroes the node, so rbnext and the value start null and freeing a fresh node frees
    // only null pointers.
    auto* rb = static_cast<VxResBuf*>(std::calloc(1, sizeof(VxResBuf)));
    // When calloc fails the null is returned untouched.
    if (rb) rb->restype = static_cast<short>(type);
    return rb;
}

int vxutRelRb(VxResBuf* rb) {
    while (rb) {
        // The next link is read before the node is freed; the loop frees the whole chain from rb
        // onward.
        VxResBuf* next = rb->rbnext;
        if (ownsString(rb->restype))
            std::free(rb->resval.rstring);
        else if (rb->restype == VXDXF_XDBINARY)
            std::free(rb->resval.rbinary.buf);
        std::free(rb);
        rb = next;
    }
    // A null chain is accepted and also gives VXRTNORM.
    return VXRTNORM;
}

void vexa_free(void* p) {
    // Frees memory these services obtained with malloc or calloc.
    std::free(p);
}

// ---- Error texts -----------------------------------------------------------------------------------

const char* vexaErrorStatusText(Vexa::ErrorStatus status) {
    // There is no default case, so any value not listed falls through to "eUnknownErrorStatus".
    switch (status) {
        case Vexa::eOk:
            return "eOk";
        case Vexa::eNotImplemented:
            return "eNotImplemented";
        case Vexa::eNotApplicable:
            return "eNotApplicable";
        case Vexa::eInvalidInput:
            return "eInvalidInput";
        case Vexa::eNullObjectId:
            return "eNullObjectId";
        case Vexa::eKeyNotFound:
            return "eKeyNotFound";
        case Vexa::eDuplicateKey:
            return "eDuplicateKey";
        case Vexa::eUnknownHandle:
            return "eUnknownHandle";
        case Vexa::eWasErased:
            return "eWasErased";
        case Vexa::eWasOpenForRead:
            return "eWasOpenForRead";
        case Vexa::eWasOpenForWrite:
            return "eWasOpenForWrite";
        case Vexa::eNotOpenForWrite:
            return "eNotOpenForWrite";
        case Vexa::eNotThatKindOfClass:
            return "eNotThatKindOfClass";
        case Vexa::eInvalidSymbolTableName:
            return "eInvalidSymbolTableName";
        case Vexa::eSymbolNameTooLong:
            return "eSymbolNameTooLong";
        case Vexa::eRegappIdNotFound:
            return "eRegappIdNotFound";
        case Vexa::eInvalidExtendedData:
            return "eInvalidExtendedData";
        case Vexa::eXdataSizeExceeded:
            return "eXdataSizeExceeded";
        case Vexa::eStringTooLong:
            return "eStringTooLong";
        case Vexa::eOutOfMemory:
            return "eOutOfMemory";
        case Vexa::eNoDatabase:
            return "eNoDatabase";
        case Vexa::eLockViolation:
            return "eLockViolation";
    }
    return "eUnknownErrorStatus";
}
