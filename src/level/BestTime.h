#pragma once
// The time a level took and the best time for it, on the level-complete panels. The clock
// counts game time only (a paused game or an open briefing does not count) from the scene's
// start until a level-complete panel shows. Best times are kept per level in a file of their
// own in the data folder (best_times.json: { "1": 83.5, ... }), never in the progress store,
// whose eight keys Preferences fixes; without a data folder they last as long as the process.
// Level content sets: `panels` (the level-complete panels) and `labels` (the time line on
// each, same order).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class BestTime final : public Behaviour {
    DIGSITE_COMPONENT(BestTime)
public:
    static constexpr const char* kFileName = "best_times.json";

    std::vector<Ref<GameObject>> panels;
    std::vector<Ref<Text>> labels;

    void Update() override;

    static void describe(TypeBuilder<BestTime>& type);

private:
    void finish(std::size_t panel);

    double seconds_ = 0.0;
    bool finished_ = false;
};

// "1:05" for 65.2 seconds (whole seconds, rounded down).
std::string clockWords(double seconds);
// The file's times by level; an unreadable or damaged file reads as none (and is replaced by
// the next best time), as a lost record costs only a number.
std::map<int, double> readBestTimes(const std::filesystem::path& file);
bool writeBestTimes(const std::filesystem::path& file, const std::map<int, double>& times);

}  // namespace digsite
