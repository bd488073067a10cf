#pragma once
// Fixtures shared by the engine core tests: a component that writes its lifecycle calls to
// a transcript, and a scratch folder that is removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace enginetest {

struct Transcript {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    // The lines so far, leaving the transcript empty.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Optional behaviour run after the callback is recorded.
struct RecorderHooks {
    std::function<void(engine::Component&)> awake, onEnable, start, update, lateUpdate, onDisable, onDestroy;
};

class Recorder : public engine::Component {
public:
    Recorder(Transcript& transcript, std::string label, RecorderHooks hooks = {})
        : transcript_(transcript), label_(std::move(label)), hooks_(std::move(hooks)) {}
    const std::string& label() const { return label_; }

protected:
    void Awake() override { Record("Awake", hooks_.awake); }
    void OnEnable() override { Record("OnEnable", hooks_.onEnable); }
    void Start() override { Record("Start", hooks_.start); }
    void Update() override { Record("Update", hooks_.update); }
    void LateUpdate() override { Record("LateUpdate", hooks_.lateUpdate); }
    void OnDisable() override { Record("OnDisable", hooks_.onDisable); }
    void OnDestroy() override { Record("OnDestroy", hooks_.onDestroy); }

private:
    void Record(const char* callback, const std::function<void(engine::Component&)>& hook) {
        transcript_.Add(label_ + "." + callback);
        if (hook) hook(*this);
    }
    Transcript& transcript_;
    std::string label_;
    RecorderHooks hooks_;
};

// A World that keeps stderr quiet; tests read its log instead.
inline engine::WorldDef QuietWorld() {
    engine::WorldDef def;
    def.logToStderr = false;
    return def;
}

// A fresh folder under the system temp folder, removed with its content at the end.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kelvane-core-") + std::to_string(::getpid()) + "-" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" + (info ? info->name() : "x");
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace enginetest
