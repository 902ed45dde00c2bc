// What a runner that died leaves on this computer, and its clean-up by the next runner.
#pragma once

#include "migrate/tallyrun/tr_run_record.h"

namespace tallyrun {

/// Cleans what the dead runner `dead` left: its host (ended when it still runs), the host's event channel,
/// desktop socket and host-side script, the runner's start-up script and its temporary log folder. Only the
/// names a runner of that process id makes are touched, whatever the record says.
void trCleanDeadRunner(const trRunnerState& dead);

}  // namespace tallyrun
