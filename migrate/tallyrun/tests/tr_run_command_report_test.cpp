// How the console report counts a drawing's status: finished ones by outcome, one still in progress as left.
#include "migrate/tallyrun/tr_run_command_report.h"

#include <gtest/gtest.h>

namespace tallyrun {
namespace {

TEST(TrRunConsoleReport, StatusKinds) {
    const std::pair<const char*, trStatusKind> cases[] = {
        {"done", trStatusKind::Done},
        {"Done", trStatusKind::Done},
        {"done*", trStatusKind::DoneAfterDialog},
        {"*error* - Timeout reached.", trStatusKind::Error},
        {"Skip", trStatusKind::Skipped},
        {"", trStatusKind::Left},
        {"Begin", trStatusKind::Left},
        {"Starting Vexa...", trStatusKind::Left},
        {"Dialog appeared - [[ \"Vexa - Question\" ]] [Yes]", trStatusKind::Left},
        {"Dialog appeared - [[ \"Vexa - Question\" ]] [Yes]*", trStatusKind::Left},
    };
    for (const auto& [status, kind] : cases) EXPECT_EQ(trStatusKindOf(status), kind) << status;
}

}  // namespace
}  // namespace tallyrun
