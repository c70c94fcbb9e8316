// Where process-wide named objects (mutex lock files, pipes) live: the
// user's run-time folder ($XDG_RUNTIME_DIR), else a folder of the user's
// own under the temporary folder ($TMPDIR or /tmp, "qvx-<uid>", mode 0700).
#pragma once
#include <string>
#include <string_view>

namespace qvx::plat {

std::string runtimeFolder();
// Makes the folder under the temporary folder when needed and checks that
// it is the user's own (a folder, not a link, owned by the user, closed to
// others): 0, or the errno that says why it cannot be used.
int prepareRuntimeFolder();
// A file in the run-time folder for a Windows-style object name: every
// character outside [A-Za-z0-9._-] becomes '_' ("/SEM32/QUARNW32" ->
// "<folder>/qvx-_SEM32_QUARNW32<suffix>").
std::string runtimeObjectPath(std::string_view name, std::string_view suffix);
// The FIFO of a named pipe ("\\.\PIPE\B1234" -> "<folder>/qvx-pipe-B1234"): the
// part after the last backslash or slash names it.
std::string pipePath(std::string_view name);

}  // namespace qvx::plat
