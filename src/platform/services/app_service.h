#pragma once
// The app's identity (package identifier, platform), the line-up it plays, and quitting. Both
// identity values are settings of the build, which a run may override (the scenario runner's
// `setting`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace digsite {

class Engine;

// The package identifier when the build sets none: the one place it is defined.
inline constexpr std::string_view kDefaultPackageId = "com.digsite.game";

enum class Platform : std::uint8_t { Android, IPhone, Other };
// "android", "iphone", "other".
std::string_view platformName(Platform platform);
// The platform of a name as platformName() writes it; nothing for any other text.
std::optional<Platform> parsePlatform(std::string_view name);

class AppService {
public:
    static constexpr const char* kServiceName = "app";

    virtual ~AppService() = default;
    virtual const std::string& packageId() const = 0;
    virtual Platform platform() const = 0;
    // Asks the app to quit; the app loop ends the run after the frame (flushing the store).
    virtual void quit() = 0;
    virtual bool isQuitRequested() const = 0;

    // The line-up this run plays ("a", "b"); empty when it has none to choose between (a
    // content folder of its own).
    virtual const std::string& lineUp() const = 0;
    // Asks the app to play the line-up `name` from the next scene load on: that scene and the
    // ones after come from its content folder, the progress from its store.
    virtual void switchLineUp(const std::string& name) = 0;
    // The switch asked for and not yet made, once (the app, as it loads the next scene).
    virtual std::optional<std::string> takeLineUpSwitch() = 0;
};

class HeadlessApp final : public AppService {
public:
    HeadlessApp(Engine& engine, std::string packageId, Platform platform, std::string lineUp = {})
        : engine_(engine),
          packageId_(std::move(packageId)),
          platform_(platform),
          lineUp_(std::move(lineUp)) {}

    const std::string& packageId() const override { return packageId_; }
    Platform platform() const override { return platform_; }
    void quit() override;
    bool isQuitRequested() const override { return quitRequested_; }
    const std::string& lineUp() const override { return lineUp_; }
    void switchLineUp(const std::string& name) override;
    std::optional<std::string> takeLineUpSwitch() override;

private:
    Engine& engine_;
    std::string packageId_;
    Platform platform_;
    std::string lineUp_;
    std::optional<std::string> switch_;
    bool quitRequested_ = false;
};

}  // namespace digsite
