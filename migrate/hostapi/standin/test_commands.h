// Host commands of the stand-in host for user scripts: SETVAR, and the test behaviours that let the runner
// be tried against waits, dialogs, hangs, crashes and errors.
//
//   SETVAR name value        sets a system variable
//   TESTWAIT seconds         waits, the windows answering meanwhile
//   TESTDIALOG layout [btn]  shows a modal dialog (seven, three, host, stuck, closeby <button>)
//   TESTHANG                 the user-interface thread stops answering for good
//   TESTCRASH                the process ends at once
//   TESTERROR text           reports an error as the host does (the program's *error* function)
//   TESTIGNORECLOSE          WM_CLOSE on the main frame is ignored from now on
#pragma once

namespace vexa {

class Host;
class HostDesktop;

/// Adds the commands; `desktop` may be null when the host has no windows (dialogs are then refused).
void installTestCommands(Host& host, HostDesktop* desktop);

}  // namespace vexa
