#pragma once
// The app's identity (package identifier, platform) and quitting. Both identity values are
// settings of the build, which a run may override (the scenario runner's `setting`).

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
};

class HeadlessApp final : public AppService {
public:
    HeadlessApp(Engine& engine, std::string packageId, Platform platform)
        : engine_(engine), packageId_(std::move(packageId)), platform_(platform) {}

    const std::string& packageId() const override { return packageId_; }
    Platform platform() const override { return platform_; }
    void quit() override;
    bool isQuitRequested() const override { return quitRequested_; }

private:
    Engine& engine_;
    std::string packageId_;
    Platform platform_;
    bool quitRequested_ = false;
};

}  // namespace digsite
