#pragma once
// Opens a web address in the system browser (or the store app).

#include <string_view>

namespace digsite {

class Engine;

class UrlOpener {
public:
    static constexpr const char* kServiceName = "URL opener";

    virtual ~UrlOpener() = default;
    virtual void open(std::string_view url) = 0;
};

class HeadlessUrlOpener final : public UrlOpener {
public:
    explicit HeadlessUrlOpener(Engine& engine) : engine_(engine) {}
    void open(std::string_view url) override;

private:
    Engine& engine_;
};

}  // namespace digsite
