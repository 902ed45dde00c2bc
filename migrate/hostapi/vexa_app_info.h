// Demand-load registration of a plug-in in the host's registry keys.
#pragma once

#include <string>

#include "migrate/hostapi/vxrx.h"

/// A plug-in's entry under the host's product key, "Applications\<application name>": its module file,
/// description, load reasons, and the commands that load it ("Commands": global name = local name).
/// Written under the current user, read from the current user and then the machine.
class VexaAppInfo {
  public:
    enum Status {
        eOk = 0,
        eKeyNotFound = 1,
        eBadName = 2,
        eWriteFailed = 3,
    };

    void setAppName(const char* name) { appName_ = name ? name : ""; }
    const char* appName() const { return appName_.c_str(); }
    void setModuleName(const char* name) { moduleName_ = name ? name : ""; }
    /// The module file name; empty until set or read.
    const char* moduleName() const { return moduleName_.c_str(); }
    void setAppDesc(const char* description) { description_ = description ? description : ""; }
    const char* appDesc() const { return description_.c_str(); }
    void setLoadReason(int reasons) { loadReasons_ = reasons; }
    int loadReason() const { return loadReasons_; }

    /// Reads module name, description and load reasons of the application. eKeyNotFound when it has no
    /// entry, eBadName when no application name is set.
    Status readFromRegistry();
    /// Writes the entry. `machineWide` writes under the local machine instead of the current user;
    /// `withCommands` also makes the (empty) "Commands" key.
    Status writeToRegistry(bool machineWide = false, bool withCommands = true);
    /// Adds a command that demand-loads the application.
    Status writeCommandNameToRegistry(const char* globalName, const char* localName);
    /// Removes the application's entry.
    Status delFromRegistry();

    /// The key of an application's entry under the current user (`machine`: under the local machine).
    static std::string applicationKey(const std::string& appName, bool machine);

  private:
    std::string appName_;
    std::string moduleName_;
    std::string description_;
    int loadReasons_ = 0;
};
