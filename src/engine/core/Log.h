#pragma once
// engine::Log: the engine's log. Every line goes to an in-memory sink (so tests can assert
// exact lines) and, unless turned off, to stderr as "[level] text".
//
// One Log is owned by the World; code without a World (tools, storage tests) may make its
// own. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;  // exactly as written, without the level prefix or a newline

    bool operator==(const LogLine&) const = default;
};

// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

class Log {
public:
    // The sink keeps the newest `memoryLimit` lines so a long run cannot grow it without
    // bound; stderr receives every line.
    explicit Log(bool echoToStderr = true, std::size_t memoryLimit = 10'000);

    void Info(std::string_view text);
    void Warning(std::string_view text);
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);

    // The lines kept in memory, oldest first.
    const std::vector<LogLine>& lines() const { return lines_; }
    // The texts of the kept lines of one level, oldest first.
    std::vector<std::string> Texts(LogLevel level) const;
    // True when a kept line (of `level`, when given) contains `fragment`.
    bool Contains(std::string_view fragment, std::optional<LogLevel> level = std::nullopt) const;
    void Clear() { lines_.clear(); }

    bool echoToStderr() const { return echoToStderr_; }
    void SetEchoToStderr(bool echo) { echoToStderr_ = echo; }

    // "[warning] text": the form written to stderr.
    static std::string Format(const LogLine& line);

private:
    std::vector<LogLine> lines_;
    std::size_t memoryLimit_;
    bool echoToStderr_;
};

}  // namespace engine
