#pragma once
// ink::Story plays a story compiled by the ink compiler (JSON, inkVersion 21 and the
// older versions the reference runtime accepts). It depends on nothing of the game.
//
// Typical use:
//   ink::Story story(jsonText);
//   while (story.CanContinue()) std::cout << story.Continue();
//   for (auto& c : story.CurrentChoices()) ...;
//   story.ChooseChoiceIndex(0);

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ink/Value.h"

namespace ink {

struct Choice {
    std::string text;
    int index = 0;                  // position in CurrentChoices()
    std::vector<std::string> tags;  // tags written inside the choice
    std::string sourcePath;         // path of the choice point in the story
    std::string targetPath;         // where taking it leads
};

struct StoryOptions {
    // Runtime steps allowed for one Continue() before it stops with a StoryError
    // ("runaway story"). 0 means no limit.
    std::uint64_t stepBudget = 50'000'000;
};

class Story {
public:
    // Parses and loads the compiled JSON text (a UTF-8 BOM is allowed).
    // Throws StoryError on malformed JSON, an unsupported inkVersion or bad structure.
    explicit Story(std::string_view json, StoryOptions options = {});
    ~Story();
    Story(Story&&) noexcept;
    Story& operator=(Story&&) noexcept;
    Story(const Story&) = delete;
    Story& operator=(const Story&) = delete;

    // --- Flow --------------------------------------------------------------------------
    bool CanContinue() const;
    // The next line of text, with its trailing newline. Throws StoryError on a story
    // error (the error text is also in CurrentErrors()).
    std::string Continue();
    std::string ContinueMaximally();
    const std::vector<std::string>& CurrentTags() const;
    const std::vector<Choice>& CurrentChoices() const;
    // Throws StoryError when the index is out of range.
    void ChooseChoiceIndex(int index);
    // Jumps to "knot", "knot.stitch" or any container path; resetCallstack as ink's
    // ChoosePathString. Throws StoryError when the path does not exist.
    void ChoosePathString(std::string_view path, bool resetCallstack = true, std::span<const Value> args = {});
    bool HasEnded() const;  // no more content and no choices

    // --- Queries that do not move the story --------------------------------------------
    // Tags at the very start of the container at the path. Throws StoryError for a
    // missing path.
    std::vector<std::string> TagsForContentAtPath(std::string_view path) const;
    // Visit count of the container at the path in the played state (0 when never seen).
    // Throws StoryError for a missing path.
    int VisitCountAtPathString(std::string_view path) const;
    bool HasPath(std::string_view path) const;
    bool HasFunction(std::string_view name) const;

    // Evaluates a story function with arguments and returns its result (Void when it
    // returns nothing). Text it outputs goes to *textOutput when given. The story's own
    // position is untouched. Throws StoryError when the function does not exist.
    Value EvaluateFunction(std::string_view name, std::span<const Value> args = {}, std::string* textOutput = nullptr);

    // --- Variables -----------------------------------------------------------------------
    bool HasVariable(std::string_view name) const;
    // Throws StoryError when no such global variable exists.
    Value GetVariable(std::string_view name) const;
    // Sets a global variable; observers run. Throws StoryError when it does not exist.
    void SetVariable(std::string_view name, const Value& value);
    std::vector<std::string> GlobalVariableNames() const;

    using Observer = std::function<void(const std::string& name, const Value& newValue)>;
    // Observers of one variable run in the order they were added, synchronously inside
    // the operation that changed it. Returns an id for RemoveObserver.
    int ObserveVariable(std::string_view name, Observer observer);
    void RemoveObserver(int id);

    // External functions: `fn` receives the arguments and returns the result (Void for
    // none). Without a binding the story's fallback function is used, if it has one.
    using ExternalFunction = std::function<Value(std::span<const Value> args)>;
    void BindExternalFunction(std::string_view name, ExternalFunction fn, bool lookaheadSafe = true);
    void UnbindExternalFunction(std::string_view name);
    bool allowExternalFunctionFallbacks = true;

    // --- State ---------------------------------------------------------------------------
    // Back to the beginning with initial variable values (observers stay registered).
    void ResetState();
    // The whole state in ink's own JSON save format; loads in the reference runtime.
    std::string StateToJson() const;
    // Restores a state written by StateToJson or the reference runtime. Throws
    // StoryError on malformed text; the previous state is kept in that case.
    void LoadStateJson(std::string_view json);

    int StorySeed() const;
    void SetStorySeed(int seed);
    int CurrentTurnIndex() const;
    std::string CurrentPathString() const;  // empty when at the end

    // Errors and warnings raised while continuing, with ink's message texts.
    const std::vector<std::string>& CurrentErrors() const;
    const std::vector<std::string>& CurrentWarnings() const;
    bool HasError() const { return !CurrentErrors().empty(); }
    bool HasWarning() const { return !CurrentWarnings().empty(); }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ink
