/*
 * Runs the content check over a folder with the game's own types and prints what it found to
 * stdout: errors first, then warnings, then a one-line tally.
 */
#include "app/check_command.h"

#include <cstdio>

#include "game/script_types.h"
#include "platform/content/content_check.h"

namespace digsite {

int runCheck(const std::filesystem::path& contentDir, const SceneInspector& inspect,
             const std::string& note) {
    if (!note.empty()) std::printf("note: %s\n", note.c_str());
    const CheckReport report = checkContent(gameTypes(), contentDir, inspect);
    for (const std::string& e : report.errors) std::printf("%s\n", e.c_str());
    for (const std::string& w : report.warnings) std::printf("warning: %s\n", w.c_str());
    std::printf("%d scene%s, %d prefab%s checked: %zu error%s, %zu warning%s\n", report.scenes,
                report.scenes == 1 ? "" : "s", report.prefabs, report.prefabs == 1 ? "" : "s",
                report.errors.size(), report.errors.size() == 1 ? "" : "s", report.warnings.size(),
                report.warnings.size() == 1 ? "" : "s");
    // Warnings never change the status: no errors and three warnings still give 0, one error gives
    // 1.
    return report.errors.empty() ? 0 : 1;
}

}  // namespace digsite
