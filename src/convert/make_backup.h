// The backup an import takes before it replaces a cheat file.
#pragma once

#include <string>

// Copies an existing target to the target name followed by ".bak", whole or
// not at all, and says so on the console.  True when there was nothing to
// back up or the backup is made; false when an existing target could not be
// copied, in which case the import must leave the target alone.
bool make_backup(const std::string& target);
