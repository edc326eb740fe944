#pragma once
// A mark that the program runs, for whatever would replace or remove its files
// meanwhile: the Windows setup and uninstaller ask the user to close Lodexa
// first while it is there. The single-instance guard's port cannot tell them,
// since another program may hold that port.

namespace lodexa {

// Sets the mark for as long as the process lives. On Windows it is the
// session's mutex "Local\io.lodexa.Lodexa" (packaging/windows/lodexa-setup.nsi
// looks it up), so another user's copy holds up nobody else's setup. Linux
// packages replace a running program's files safely: there it does nothing.
void MarkProgramRunning();

}  // namespace lodexa
