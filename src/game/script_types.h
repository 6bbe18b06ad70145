#pragma once
// The one list of every behaviour script type. Static libraries drop unreferenced objects,
// so scripts never register themselves from static initialisers; this list does it.

namespace digsite {

class TypeRegistry;

// Every type content can name: the engine's built-in components, then every script. Built
// once, on first use, and kept for the life of the process (buttons keep its operations).
const TypeRegistry& gameTypes();

// Adds every script type (its fields and public operations) and registers its reset of
// static state. gameTypes() calls it once.
void registerScriptTypes(TypeRegistry& types);

}  // namespace digsite
