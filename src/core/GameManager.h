#pragma once
// The play of one level in the game scene: advertising at the start of play, pause and
// resume, the two outcomes (LevelComplete from the mission scripts, GameOver from the
// countdown; the first one wins), the unlock rule, the outcome panels, and the way on to the
// next level, a replay or the main menu.
// Level content sets: the six panels and, optionally, `levelManager`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
class LevelManager;
template <class T>
class TypeBuilder;

class GameManager final : public Behaviour {
    DIGSITE_COMPONENT(GameManager)
public:
    Ref<GameObject> pnLevelComplete;
    Ref<GameObject> pnLevelCompletetwo;
    Ref<GameObject> pnGamePlay;
    Ref<GameObject> pnGameOver;
    Ref<GameObject> pnPause;
    Ref<GameObject> pnPleaseWait;
    Ref<LevelManager> levelManager;
    bool isCompleted = false;
    bool isOver = false;

    // The game manager of the running game scene; reads as missing outside one.
    static Ref<GameManager> Instance() { return instance_; }

    void Awake() override;
    void Start() override;

    void LevelComplete();
    void GameOver();
    void btn_pause();
    void btn_resume();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_moreFun() {}

    // Number of levels: the length of the level manager's level list.
    int levelCount() const;

    static void describe(TypeBuilder<GameManager>& type);
    static void resetStatics() { instance_ = nullptr; }

private:
    Routine levelCompleteRoutine();
    Routine gameOverRoutine();
    Routine mainMenuRoutine();

    static Ref<GameManager> instance_;
};

}  // namespace digsite
