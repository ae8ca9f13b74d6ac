#pragma once

#include <QString>

namespace zorvane::link {

// The per-user workspace folder shared by Zorvane and Gateway, ending with "/".
// It is the value of the environment variable `temp` followed by "zorvane5/"; where `temp`
// is unset or empty, the user's data folder ($XDG_DATA_HOME, else ~/.local/share) stands in.
QString workspaceFolder();

// The exchange file between the two programs.
QString exchangeFilePath(const QString& workspace);

} // namespace zorvane::link
