/*
 * Formats log lines, echoes them to stderr and keeps the newest in memory. Info, Warning and Error
 * all go through Write, which does the echo first and then appends to the shared list. Texts and
 * Contains search that list, so they no longer find lines the limit has pushed out.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

Log::Log(bool echoToStderr, std::size_t memoryLimit)
    : memoryLimit_(memoryLimit == 0 ? 1 : memoryLimit), echoToStderr_(echoToStderr) {}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    if (echoToStderr_) {
        const std::string formatted = Format(line) + "\n";
        std::fwrite(formatted.data(), 1, formatted.size(), stderr);
    }
    // Makes room for one more: with a limit of 3 and 3 lines held, 3 - 3 + 1 = 1 line goes. The
    // constructor raises a limit of 0 to 1, because 0 would erase past the end.
    if (lines_.size() >= memoryLimit_) lines_.erase(lines_.begin(), lines_.begin() + (lines_.size() - memoryLimit_ + 1));
    lines_.push_back(std::move(line));
}

std::vector<std::string> Log::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const LogLine& line : lines_)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

bool Log::Contains(std::string_view fragment, std::optional<LogLevel> level) const {
    for (const LogLine& line : lines_) {
        if (level && line.level != *level) continue;
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string Log::Format(const LogLine& line) {
    std::string out = "[";
    out += LogLevelName(line.level);
    out += "] ";
    out += line.text;
    return out;
}

}  // namespace engine
