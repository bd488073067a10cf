// The operations script of the transcript drivers: each line names one call of the
// runtime's API and prints its result in the same JSON form as tools/inkc/transcript.js.
#include <map>
#include <memory>
#include <stdexcept>

#include <rapidjson/document.h>

#include "Transcript.h"

namespace Kelvane::InkTool {
namespace {

struct Op {
    std::vector<std::string> words;
    std::string where;  // "script:line" for messages
};

// Words are separated by blanks; a JSON string literal ("a b") is one word.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        size_t start = i;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\') ++i;
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        }
        words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

std::vector<Op> ParseScript(std::string_view script, std::string_view name) {
    std::vector<Op> ops;
    int lineNo = 0;
    while (!script.empty()) {
        size_t nl = script.find('\n');
        std::string_view line = script.substr(0, nl);
        script = nl == std::string_view::npos ? std::string_view{} : script.substr(nl + 1);
        ++lineNo;
        auto words = SplitWords(line);
        if (words.empty() || words[0][0] == '#') continue;
        ops.push_back({std::move(words), std::string(name) + ":" + std::to_string(lineNo)});
    }
    return ops;
}

[[noreturn]] void BadScript(const Op& op, const std::string& what) {
    throw std::invalid_argument(op.where + ": " + what);
}

ink::Value Literal(const Op& op, const std::string& word) {
    rapidjson::Document d;
    d.Parse(word.c_str(), word.size());
    if (d.HasParseError()) BadScript(op, "bad value " + word);
    if (d.IsBool()) return ink::Value(d.GetBool());
    if (d.IsInt()) return ink::Value(d.GetInt());
    if (d.IsNumber()) return ink::Value(d.GetDouble());
    if (d.IsString()) return ink::Value(std::string(d.GetString(), d.GetStringLength()));
    BadScript(op, "unsupported value " + word);
}

void NeedArgs(const Op& op, size_t count) {
    if (op.words.size() < count + 1) BadScript(op, op.words[0] + " needs " + std::to_string(count) + " argument(s)");
}

int ParseCount(const Op& op, const std::string& word) {
    char* end = nullptr;
    long n = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || n < 0 || n > INT_MAX) BadScript(op, "not a count: " + word);
    return static_cast<int>(n);
}

std::string Quote(std::string_view s) {
    return ValueToJson(ink::Value(std::string(s)));
}

std::string StringArray(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) json += ',';
        json += Quote(items[i]);
    }
    return json + "]";
}

ink::Value Sum(std::span<const ink::Value> args) {
    bool anyFloat = false;
    for (const auto& a : args) anyFloat |= a.IsFloat();
    if (!anyFloat) {
        int sum = 0;
        for (const auto& a : args) sum += a.AsInt();
        return sum;
    }
    float sum = 0;
    for (const auto& a : args) sum += a.AsFloat();
    return sum;
}

class OpsRunner {
public:
    OpsRunner(std::string_view storyJson, int maxPicks, TranscriptWriter& out)
        : storyJson_(storyJson), maxPicks_(maxPicks), out_(out), story_(FreshStory()) {}

    // Returns false once the run is over.
    bool Run(const Op& op);

private:
    std::unique_ptr<ink::Story> FreshStory();
    void Observe(ink::Story& story, const std::string& name);
    void Bind(ink::Story& story, const std::string& name, const std::string& kind);

    std::string_view storyJson_;
    int maxPicks_;
    TranscriptWriter& out_;
    std::vector<std::string> observed_;
    std::map<std::string, std::string> bound_;
    int picks_ = 0;
    std::unique_ptr<ink::Story> story_;
};

std::unique_ptr<ink::Story> OpsRunner::FreshStory() {
    auto story = std::make_unique<ink::Story>(storyJson_);
    story->allowExternalFunctionFallbacks = true;  // as the game plays
    for (const auto& name : observed_) Observe(*story, name);
    for (const auto& [name, kind] : bound_) Bind(*story, name, kind);
    return story;
}

void OpsRunner::Observe(ink::Story& story, const std::string& name) {
    story.ObserveVariable(name, [this](const std::string& varName, const ink::Value& value) {
        out_.Raw("{\"observed\":" + Quote(varName) + ",\"value\":" + ValueToJson(value) + "}");
    });
}

void OpsRunner::Bind(ink::Story& story, const std::string& name, const std::string& kind) {
    story.BindExternalFunction(name, [this, name, kind](std::span<const ink::Value> args) -> ink::Value {
        std::string json = "{\"call\":" + Quote(name) + ",\"args\":[";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) json += ',';
            json += ValueToJson(args[i]);
        }
        out_.Raw(json + "]}");
        if (kind == "sum") return Sum(args);
        if (kind == "first") return args.empty() ? ink::Value() : args[0];
        return ink::Value();
    });
}

bool OpsRunner::Run(const Op& op) {
    const std::string& name = op.words[0];
    ink::Story& s = *story_;
    auto arg = [&](size_t i) -> const std::string& { return op.words[i + 1]; };
    if (name == "play") {
        int until = op.words.size() > 1 ? ParseCount(op, arg(0)) : INT_MAX;
        return PlayByPickRule(s, &out_, picks_, maxPicks_, until) != PlayResult::Error;
    }
    if (name == "lines") {
        NeedArgs(op, 1);
        const int n = ParseCount(op, arg(0));
        for (int i = 0; i < n && s.CanContinue(); ++i) {
            std::string text = s.Continue();
            out_.Text(text, s.CurrentTags());
        }
    } else if (name == "observe") {
        NeedArgs(op, 1);
        observed_.push_back(arg(0));
        Observe(s, arg(0));
    } else if (name == "bind") {
        NeedArgs(op, 2);
        if (arg(1) != "sum" && arg(1) != "first" && arg(1) != "none") BadScript(op, "unknown external kind " + arg(1));
        bound_[arg(0)] = arg(1);
        Bind(s, arg(0), arg(1));
    } else if (name == "unbind") {
        NeedArgs(op, 1);
        bound_.erase(arg(0));
        s.UnbindExternalFunction(arg(0));
    } else if (name == "eval") {
        NeedArgs(op, 1);
        std::vector<ink::Value> args;
        for (size_t i = 2; i < op.words.size(); ++i) args.push_back(Literal(op, op.words[i]));
        std::string text;
        ink::Value result = s.EvaluateFunction(arg(0), args, &text);
        out_.Raw("{\"eval\":" + Quote(arg(0)) + ",\"result\":" + ValueToJson(result) + ",\"output\":" + Quote(text) +
                 "}");
    } else if (name == "jump") {
        NeedArgs(op, 1);
        s.ChoosePathString(arg(0));
        out_.Raw("{\"jump\":" + Quote(arg(0)) + "}");
    } else if (name == "tags") {
        NeedArgs(op, 1);
        out_.Raw("{\"tags_at\":" + Quote(arg(0)) + ",\"tags\":" + StringArray(s.TagsForContentAtPath(arg(0))) + "}");
    } else if (name == "visits") {
        NeedArgs(op, 1);
        out_.Raw("{\"visits\":" + Quote(arg(0)) + ",\"count\":" + std::to_string(s.VisitCountAtPathString(arg(0))) +
                 "}");
    } else if (name == "get") {
        NeedArgs(op, 1);
        out_.Raw("{\"var\":" + Quote(arg(0)) + ",\"value\":" + ValueToJson(s.GetVariable(arg(0))) + "}");
    } else if (name == "set") {
        NeedArgs(op, 2);
        s.SetVariable(arg(0), Literal(op, arg(1)));
    } else if (name == "turn") {
        out_.Raw("{\"turn\":" + std::to_string(s.CurrentTurnIndex()) + "}");
    } else if (name == "roundtrip") {
        std::string state = s.StateToJson();
        auto fresh = FreshStory();
        fresh->LoadStateJson(state);
        story_ = std::move(fresh);
        out_.Raw("{\"roundtrip\":true}");
    } else if (name == "reset") {
        s.ResetState();
        out_.Raw("{\"reset\":true}");
    } else {
        BadScript(op, "unknown operation " + name);
    }
    return true;
}

}  // namespace

int RunOps(std::string_view storyJson, std::string_view script, std::string_view scriptName, int maxPicks,
           TranscriptWriter& out) {
    std::vector<Op> ops = ParseScript(script, scriptName);
    OpsRunner runner(storyJson, maxPicks, out);
    for (const Op& op : ops) {
        try {
            if (!runner.Run(op)) return 3;
        } catch (const ink::StoryError& e) {
            out.Flag("error");
            out.errorMessage = e.what();
            return 3;
        }
    }
    return 0;
}

}  // namespace Kelvane::InkTool
