// The conversions: lists, the temporary state, the loop over source states, and putting the layers back.
#include "migrate/lsconvert/conversion.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "migrate/hostapi/vxed.h"
#include "migrate/lsconvert/layer_lists.h"
#include "migrate/lsconvert/layer_pass.h"
#include "migrate/lsconvert/layer_util.h"
#include "migrate/lsconvert/messages.h"
#include "migrate/lsconvert/state_lists.h"

namespace lsconvert {
namespace {

constexpr auto kStateMask = VxDbLayerStateManager::kAll;  // 511: every property a state can hold

/// A name "TempState_<n>" (n from 0 to 32767) that no host state has, so that saving the temporary state
/// never replaces a state of the user's; empty when every such name is taken.
std::string freeTempName(VxDbLayerStateManager* manager) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    char name[32];
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::snprintf(name, sizeof name, "TempState_%d", std::rand() % 32768);
        if (!manager->hasLayerState(name)) return name;
    }
    for (int n = 0; n < 32768; ++n) {
        std::snprintf(name, sizeof name, "TempState_%d", n);
        if (!manager->hasLayerState(name)) return name;
    }
    return {};
}

/// One conversion run: the lists, the working copy of the layers' lists, the temporary state, and the way
/// out. States are numbered from 1 in the order of the source list.
class Run {
  public:
    explicit Run(bool lmanIsSource)
        : db_(vxdbHostApplicationServices() ? vxdbHostApplicationServices()->workingDatabase() : nullptr),
          lmanIsSource_(lmanIsSource) {}

    /// Reads the layers and builds the lists; false (with the message printed) when the source list is empty
    /// or the temporary state cannot be saved.
    bool start() {
        if (!db_) return false;
        lists_ = LayerLists::read(db_);
        lman_ = LmanStateList::build(lists_);
        host_ = HostStateList::build(db_);
        if (sources().empty()) {
            printMessage(lmanIsSource_ ? kMsgNoLmanStates : kMsgNoHostStates);
            return false;
        }
        Vexa::ErrorStatus es = Vexa::eNoDatabase;
        if (host_.manager) {
            host_.tempName = freeTempName(host_.manager);
            es = host_.tempName.empty() ? Vexa::eDuplicateKey
                                        : host_.manager->saveLayerState(host_.tempName.c_str(), kStateMask);
        }
        if (es != Vexa::eOk) {
            alertHostError(301, es);
            printMessage(kMsgTempStateFailed);
            return false;
        }
        return true;
    }

    /// The names converted, in order: state n is sources()[n - 1].
    const std::vector<std::string>& sources() const { return lmanIsSource_ ? lman_.names() : host_.names; }

    /// Stops the loop: what states up to `keptThrough` did is written back, the message (with the state
    /// name) is printed and the layers are put back.
    bool fail(unsigned messageId, const std::string& name, StateIndex keptThrough) {
        lists_.takeBackFrom(keptThrough + 1);
        if (!reportRefusedWrite(writeBack(keptThrough))) printMessage(messageId, name.c_str());
        putLayersBack(311, 312);
        return false;
    }

    /// The loop ran through: writes the layers' lists back and puts the layers back; true when that worked.
    bool finish() {
        const auto last = static_cast<StateIndex>(sources().size());
        if (reportRefusedWrite(writeBack(last))) {
            putLayersBack(311, 312);
            return false;
        }
        return putLayersBack(321, 322) && !refusedList_;
    }

    /// Notes that the source of `state` is to be deleted once its conversion is written.
    void deleteSourceLater(StateIndex state) { deletions_.push_back(state); }

    /// The overwrite (or delete) question for one state under `mode`; updates `mode` on All and None.
    /// Returns 1 to go on (`yes` set when the user said yes), 0 to skip, -1 to stop.
    static int decide(int& mode, unsigned question, const char* kindWord, const std::string& name,
                      bool* yes) {
        *yes = false;
        if (mode == kNever) return 0;
        if (mode == kAlways) return 1;
        switch (askPerState(question, kindWord, name)) {
            case kAnswerAll:
                mode = kAlways;
                return 1;
            case kAnswerNone:
                mode = kNever;
                return 0;
            case kAnswerNo:
                return 0;
            case kAnswerYes:
                *yes = true;
                return 1;
            default:
                return -1;
        }
    }

    VxDbDatabase* db() { return db_; }
    LayerLists& lists() { return lists_; }
    const LmanStateList& lman() const { return lman_; }
    HostStateList& host() { return host_; }

  private:
    /// Writes the lists back as they stood after state `last`; a state the host refuses is taken back with
    /// every later one. Then the sources are dealt with: host states converted into the layers are deleted
    /// when asked to, and a layer manager state whose removal was taken back is reported. Returns the state
    /// refused, or kAsRead.
    StateIndex writeBack(StateIndex last) {
        bool refusedList = false;
        const StateIndex refused = lists_.writeBack(db_, last, &refusedList);
        refusedList_ = refusedList_ || refusedList;
        if (refused != kAsRead) lists_.takeBackFrom(refused);
        for (StateIndex state : deletions_) {
            const std::string& name = sources()[state - 1];
            if (lmanIsSource_ && refused != kAsRead && state >= refused)
                printMessage(kMsgLeftOnLayers, name.c_str());
            else if (!lmanIsSource_ && (refused == kAsRead || state < refused) && state <= last)
                host_.manager->deleteLayerState(name.c_str());
        }
        deletions_.clear();
        return refused;
    }

    /// Prints the refused write of state `refused` when the host refused a list while host states were
    /// converted; true when it did. A refusal while converting layer manager states is reported per state
    /// by writeBack instead.
    bool reportRefusedWrite(StateIndex refused) {
        if (refused == kAsRead || lmanIsSource_) return false;
        printMessage(kMsgWriteFailed, sources()[refused - 1].c_str());
        return true;
    }

    /// Restores and deletes the temporary state. A refusal is shown, so that the user knows the layers
    /// may not be as they were.
    bool putLayersBack(int restorePlace, int deletePlace) {
        Vexa::ErrorStatus es = host_.manager->restoreLayerState(host_.tempName.c_str());
        if (es != Vexa::eOk) alertHostError(restorePlace, es);
        Vexa::ErrorStatus del = host_.manager->deleteLayerState(host_.tempName.c_str());
        if (del != Vexa::eOk) alertHostError(deletePlace, del);
        return es == Vexa::eOk && del == Vexa::eOk;
    }

    VxDbDatabase* db_;
    bool lmanIsSource_;
    LayerLists lists_;
    LmanStateList lman_;
    HostStateList host_;
    std::vector<StateIndex> deletions_;  // states whose sources go once written, in order
    bool refusedList_ = false;           // a layer kept a list the command could not take back
};

/// Replaces the host state `name` by one saved from the layers. The old state is set aside under a free
/// temporary name until the new one is saved, and comes back when it cannot be. False with the alert shown
/// and `messageId` set (1006 or 1007) when the host refuses.
bool replaceHostState(VxDbLayerStateManager* manager, const std::string& name, bool exists,
                      unsigned* messageId) {
    std::string aside;
    if (exists) {
        aside = freeTempName(manager);
        Vexa::ErrorStatus es =
            aside.empty() ? Vexa::eDuplicateKey : manager->renameLayerState(name.c_str(), aside.c_str());
        if (es != Vexa::eOk) {
            alertHostError(331, es);
            *messageId = kMsgRemoveFailed;
            return false;
        }
    }
    if (Vexa::ErrorStatus es = manager->saveLayerState(name.c_str(), kStateMask); es != Vexa::eOk) {
        alertHostError(332, es);
        if (exists && (es = manager->renameLayerState(aside.c_str(), name.c_str())) != Vexa::eOk)
            alertHostError(333, es);
        *messageId = kMsgWriteFailed;
        return false;
    }
    if (!exists) return true;
    if (Vexa::ErrorStatus es = manager->deleteLayerState(aside.c_str()); es != Vexa::eOk) {
        // The old state cannot go: the new one makes way for it again.
        alertHostError(331, es);
        manager->deleteLayerState(name.c_str());
        if ((es = manager->renameLayerState(aside.c_str(), name.c_str())) != Vexa::eOk)
            alertHostError(333, es);
        *messageId = kMsgRemoveFailed;
        return false;
    }
    return true;
}

}  // namespace

int askPerState(unsigned questionId, const char* kindWord, const std::string& name) {
    std::string question = message(questionId);
    printMessage(kMsgStateFrame, question.c_str(), kindWord, name.c_str());
    vxedInitGet(0, message(kMsgStateKeywords).c_str());
    char reply[132] = "";
    int rc = vxedGetKword(message(kMsgStatePrompt).c_str(), reply);
    if (rc == VXRTCAN || rc == VXRTERROR) return kAnswerStop;
    if (rc == VXRTNONE || sameName(reply, "Yes")) return kAnswerYes;
    if (sameName(reply, "No")) return kAnswerNo;
    if (sameName(reply, "All")) return kAnswerAll;
    if (sameName(reply, "NOne")) return kAnswerNone;
    return kAnswerStop;
}

bool convertLmanToHost(int type, int kind) {
    Run run(true);
    if (!run.start()) return false;
    VxDbLayerStateManager* manager = run.host().manager;
    StateIndex state = kAsRead;
    for (const std::string& name : run.lman().names()) {
        ++state;
        const bool exists = manager->hasLayerState(name.c_str());
        bool yes = false;
        if (exists) {
            int go = Run::decide(kind, kMsgOverwriteQuestion, "Vexa", name, &yes);
            if (go < 0) return run.fail(kMsgCancelled, name, state - 1);
            if (go == 0) continue;
        }
        if (VxDbSymbolUtilities::servicesPtr()->validateSymbolName(name.c_str(), false) != Vexa::eOk)
            return run.fail(kMsgBadName, name, state - 1);
        if (!forEveryLayer(run.db(), run.lists(), run.lman(), LayerPass::Apply, name, state))
            return run.fail(kMsgApplyFailed, name, state - 1);
        unsigned refusal = 0;
        if (!replaceHostState(manager, name, exists && (kind == kAlways || yes), &refusal))
            return run.fail(refusal, name, state - 1);
        printMessage(kMsgConverted, name.c_str());
        bool deleteYes = false;
        int go = Run::decide(type, kMsgDeleteQuestion, "LMAN", name, &deleteYes);
        if (go < 0) return run.fail(kMsgCancelled, name, state);
        if (go == 0) continue;
        if (forEveryLayer(run.db(), run.lists(), run.lman(), LayerPass::Delete, name, state)) {
            run.deleteSourceLater(state);
        } else {
            // A layer could not be opened: the state stays on every layer.
            run.lists().takeBack(state);
            printMessage(kMsgLeftOnLayers, name.c_str());
        }
    }
    return run.finish();
}

bool convertHostToLman(int type, int kind) {
    Run run(false);
    if (!run.start()) return false;
    VxDbLayerStateManager* manager = run.host().manager;
    StateIndex state = kAsRead;
    for (const std::string& name : run.host().names) {
        ++state;
        const bool exists = run.lman().contains(name);
        bool yes = false;
        if (exists) {
            int go = Run::decide(kind, kMsgOverwriteQuestion, "LMAN", name, &yes);
            if (go < 0) return run.fail(kMsgCancelled, name, state - 1);
            if (go == 0) continue;
        }
        if (Vexa::ErrorStatus es = manager->restoreLayerState(name.c_str()); es != Vexa::eOk) {
            alertHostError(341, es);
            return run.fail(kMsgApplyFailed, name, state - 1);
        }
        if (exists && (kind == kAlways || yes) &&
            !forEveryLayer(run.db(), run.lists(), run.lman(), LayerPass::Delete, name, state))
            return run.fail(kMsgRemoveFailed, name, state - 1);
        if (!forEveryLayer(run.db(), run.lists(), run.lman(), LayerPass::Save, name, state))
            return run.fail(kMsgWriteFailed, name, state - 1);
        bool deleteYes = false;
        int go = Run::decide(type, kMsgDeleteQuestion, "Vexa", name, &deleteYes);
        if (go < 0) return run.fail(kMsgCancelled, name, state);
        if (go > 0) run.deleteSourceLater(state);
    }
    return run.finish();
}

}  // namespace lsconvert
