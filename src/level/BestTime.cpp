/*
 * Times a level with a per-frame clock that stops at the first visible level-complete panel, then
 * compares the result with the stored times, saves a record and writes the outcome on that panel's
 * label. The store is a JSON file, or a map in memory when there is no data folder.
 */
#include "level/BestTime.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Without a data folder the best times last as long as the process.
std::map<int, double>& memoryTimes() {
    static std::map<int, double> times;
    return times;
}

}  // namespace

std::string clockWords(double seconds) {
    const long whole = static_cast<long>(std::floor(std::max(seconds, 0.0)));
    // 125.9 seconds gives 125 whole ones, so 2 minutes and s = 5, padded to "2:05"; a negative
    // time reads "0:00".
    const long s = whole % 60;
    return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::map<int, double> readBestTimes(const std::filesystem::path& file) {
    std::map<int, double> out;
    std::ifstream in(file);
    if (!in) return out;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
    // reads as no times.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) return out;
    for (const auto& [key, value] : json.items()) {
        int level = 0;
        try {
            level = std::stoi(key);
        } catch (const std::exception&) {
            continue;
        }
        if (value.is_number() && value.get<double>() > 0.0 && std::isfinite(value.get<double>()))
            out[level] = value.get<double>();
    }
    return out;
}

bool writeBestTimes(const std::filesystem::path& file, const std::map<int, double>& times) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [level, seconds] : times) json[std::to_string(level)] = seconds;
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the file below fails and
    // the function returns false.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << json.dump(2) << "\n";
        if (!out) return false;
    }
    // The block above has closed the stream, so the finished file replaces the old one by name.
    std::filesystem::rename(temporary, file, ec);
    return !ec;
}

void BestTime::describe(TypeBuilder<BestTime>& type) {
    type.field("panels", &BestTime::panels).field("labels", &BestTime::labels);
}

void BestTime::Update() {
    if (finished_) return;
    // Checked before time is added, so the frame that finds a panel showing is not counted.
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (GameObject* p = panels[i].get(); p && p->isActiveInHierarchy()) {
            finish(i);
            return;
        }
    seconds_ += time().deltaTime;
}

void BestTime::finish(std::size_t panel) {
    finished_ = true;
    const int level = engine().store().getInt("level", 1);
    const std::filesystem::path dir = engine().services().dataDir;
    // All levels are loaded, because saving rewrites the whole file.
    std::map<int, double> times = dir.empty() ? memoryTimes() : readBestTimes(dir / kFileName);
    const auto best = times.find(level);
    // Compares unrounded seconds: 83.2 beats 83.5 though both read "1:23", while an equal time is
    // no record.
    const bool record = best == times.end() || seconds_ < best->second;
    std::string words = "Time " + clockWords(seconds_);
    if (record) {
        times[level] = seconds_;
        words += "   New best!";
        if (dir.empty())
            memoryTimes() = times;
        else if (!writeBestTimes(dir / kFileName, times))
            log().warning("cannot write the best times to " + (dir / kFileName).string());
    } else {
        words += "   Best " + clockWords(best->second);
    }
    if (panel < labels.size())
        if (Text* t = labels[panel].get()) t->text = words;
    log().info("level " + std::to_string(level) + " time " + clockWords(seconds_));
}

}  // namespace digsite
