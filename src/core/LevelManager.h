#pragma once
// Activates the root object of the level the progress store names, once, at scene start,
// and can move the player to that level's spawn point.
// Level content sets: `Levels` (one inactive root per level; its length is the number of
// levels), `Player`, `respawnPlayer`, `playerSpawns`, and the development switch
// `testLevel` / `testLevelNum`.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class LevelManager final : public Behaviour {
    DIGSITE_COMPONENT(LevelManager)
public:
    std::vector<Ref<GameObject>> Levels;
    Ref<GameObject> Player;
    bool respawnPlayer = false;
    std::vector<Ref<GameObject>> playerSpawns;
    int curLevel = 0;
    bool testLevel = false;
    int testLevelNum = 1;

    void Start() override;

    // The first level manager on an active object of the scene, or none.
    static LevelManager* FindInScene(Engine& engine);

    static void describe(TypeBuilder<LevelManager>& type);
};

}  // namespace digsite
