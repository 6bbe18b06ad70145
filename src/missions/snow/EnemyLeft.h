#pragma once
// Counts the snow pieces still lying in the scene, every frame, one per game scene. Once the
// first group ("SNOW") is cleared it opens the dump places: the first at once, the second
// only while no piece of the second group ("SNOWW") is in play, so the scoop empties onto it
// last. On level 9 clearing the "SNOW" pieces completes the level.
// Level content sets: `snowdump1`, `snowdump2` (the dump places, inactive at the start),
// `snowtwo` (holds the second group, activated once the first is cleared), and
// `enemiesLeft` / `enterTotalEnimes`, which no step reads beyond a copy.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class EnemyLeft final : public Behaviour {
    DIGSITE_COMPONENT(EnemyLeft)
public:
    int enemiesLeft = 0;

private:
    bool killedAllEnemies = false;

public:
    // Rebuilt every frame from the tag index, so they cost what the tagged pieces cost.
    std::vector<Ref<GameObject>> enemies;   // active "SNOWW" pieces
    std::vector<Ref<GameObject>> enemies2;  // active "SNOW" pieces
    int enterTotalEnimes = 0;
    int myenemiesleft = 0;
    Ref<GameObject> snowdump1;
    Ref<GameObject> snowdump2;
    Ref<GameObject> snowtwo;

    // The last EnemyLeft loaded; nothing reads it.
    static Ref<EnemyLeft> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void describe(TypeBuilder<EnemyLeft>& type);
    static void resetStatics() { instance = nullptr; }
};

}  // namespace digsite
