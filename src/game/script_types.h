#pragma once
// The one list of every behaviour script type. Static libraries drop unreferenced objects,
// so scripts never register themselves from static initialisers; this list does it.

namespace digsite {

// Registers every script's reset of static state (and, with the content registry, its type).
void registerScriptTypes();

}  // namespace digsite
