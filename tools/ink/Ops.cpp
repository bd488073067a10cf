// The operations script of the transcript drivers: each line names one call of the
// runtime's API and prints its result in the same JSON form as tools/inkc/transcript.js.
#include <map>
#include <memory>
#include <stdexcept>

#include <rapidjson/document.h>

#include "Transcript.h"
#include "text/JsonString.h"

namespace Kelvane::InkTool {
namespace {

// Turns a script into a list of Ops and runs them in order on one story. OpsRunner::Run finds the
// handler by the first word, and handlers print through the shared TranscriptWriter. The runner
// also remembers observers and bindings, so that a fresh story can be given the same ones. A
// mistake in the script throws std::invalid_argument out of RunOps, while a story error is written
// to the transcript and ends the run with status 3.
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
            // The quotes stay in the word, since Literal parses it as JSON: set name "a b" gives
            // three words, the last still quoted. A backslash skips the character after it, so \"
            // does not end the literal.
            for (++i; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\') ++i;
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        }
        // For an unclosed literal i may stand past the end of the line; substr cuts the count, and
        // the word is the rest of the line.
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
        // The last line may lack a newline. Without this test npos + 1 would wrap to 0 and the
        // same text would be read forever.
        script = nl == std::string_view::npos ? std::string_view{} : script.substr(nl + 1);
        // Blank lines and comments are counted too, so the number in a message matches the script.
        ++lineNo;
        auto words = SplitWords(line);
        if (words.empty() || words[0][0] == '#') continue;
        ops.push_back({std::move(words), std::string(name) + ":" + std::to_string(lineNo)});
    }
    return ops;
}

// As it never returns, Literal and Run can end with a call to it and need no return value.
[[noreturn]] void BadScript(const Op& op, const std::string& what) {
    throw std::invalid_argument(op.where + ": " + what);
}

ink::Value Literal(const Op& op, const std::string& word) {
    rapidjson::Document d;
    d.Parse(word.c_str(), word.size());
    if (d.HasParseError()) BadScript(op, "bad value " + word);
    if (d.IsBool()) return ink::Value(d.GetBool());
    // Int is tried before the general number, so 3 stays an int while 3.0, or a whole number too
    // big for int, becomes a double. Null, arrays and objects are refused.
    if (d.IsInt()) return ink::Value(d.GetInt());
    if (d.IsNumber()) return ink::Value(d.GetDouble());
    if (d.IsString()) return ink::Value(std::string(d.GetString(), d.GetStringLength()));
    BadScript(op, "unsupported value " + word);
}

// The operation's name is itself a word, hence the extra one. Words beyond the required count are
// not an error.
void NeedArgs(const Op& op, size_t count) {
    if (op.words.size() < count + 1) BadScript(op, op.words[0] + " needs " + std::to_string(count) + " argument(s)");
}

int ParseCount(const Op& op, const std::string& word) {
    char* end = nullptr;
    long n = std::strtol(word.c_str(), &end, 10);
    // The test of *end refuses trailing text such as 5x. An empty word needs its own test, because
    // there *end is already the terminator.
    if (word.empty() || *end != '\0' || n < 0 || n > INT_MAX) BadScript(op, "not a count: " + word);
    return static_cast<int>(n);
}

std::string Quote(std::string_view s) { return text::JsonString(s); }

std::string StringArray(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) json += ',';
        json += Quote(items[i]);
    }
    return json + "]";
}

// A single float makes the whole sum a float: 1 and 2 give the int 3, 1 and 2.5 give 3.5. No
// arguments give the int 0.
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
    using Handler = bool (OpsRunner::*)(const Op&);
    struct Entry {
        std::string_view name;
        size_t args;  // required arguments
        Handler handler;
    };
    static const Entry OPERATIONS[];

    std::unique_ptr<ink::Story> FreshStory();
    void Observe(ink::Story& story, const std::string& name);
    void Bind(ink::Story& story, const std::string& name, const std::string& kind);

    bool Play(const Op& op);
    bool Lines(const Op& op);
    bool AddObserver(const Op& op);
    bool AddBinding(const Op& op);
    bool RemoveBinding(const Op& op);
    bool Evaluate(const Op& op);
    bool Jump(const Op& op);
    bool TagsAt(const Op& op);
    bool VisitsAt(const Op& op);
    bool Get(const Op& op);
    bool Set(const Op& op);
    bool Turn(const Op& op);
    bool RoundTrip(const Op& op);
    bool Reset(const Op& op);

    // A view, not a copy: the text must outlive the runner, because each fresh story is built from
    // it.
    std::string_view storyJson_;
    int maxPicks_;
    TranscriptWriter& out_;
    // What the script has registered so far, kept apart from the story so that it can be
    // registered again on a new one.
    std::vector<std::string> observed_;
    std::map<std::string, std::string> bound_;
    // Runs on through all play operations, which thus share one limit of maxPicks_. Neither reset
    // nor roundtrip sets it back.
    int picks_ = 0;
    // Must stay the last member: the constructor fills it through FreshStory, which reads the JSON
    // view, observed_ and bound_, and members are initialised in the order they are declared.
    std::unique_ptr<ink::Story> story_;
};

// The number is the least a handler may rely on, and handlers index op.words up to it without
// checking. Optional words come on top: a limit for play, the function's arguments for eval.
const OpsRunner::Entry OpsRunner::OPERATIONS[] = {
    {"play", 0, &OpsRunner::Play},          {"lines", 1, &OpsRunner::Lines},
    {"observe", 1, &OpsRunner::AddObserver}, {"bind", 2, &OpsRunner::AddBinding},
    {"unbind", 1, &OpsRunner::RemoveBinding}, {"eval", 1, &OpsRunner::Evaluate},
    {"jump", 1, &OpsRunner::Jump},          {"tags", 1, &OpsRunner::TagsAt},
    {"visits", 1, &OpsRunner::VisitsAt},    {"get", 1, &OpsRunner::Get},
    {"set", 2, &OpsRunner::Set},            {"turn", 0, &OpsRunner::Turn},
    {"roundtrip", 0, &OpsRunner::RoundTrip}, {"reset", 0, &OpsRunner::Reset},
};

// In the constructor both lists are still empty and the story starts bare; for a roundtrip they
// bring back everything registered so far.
std::unique_ptr<ink::Story> OpsRunner::FreshStory() {
    auto story = std::make_unique<ink::Story>(storyJson_);
    story->allowExternalFunctionFallbacks = true;  // as the game plays
    for (const auto& name : observed_) Observe(*story, name);
    for (const auto& [name, kind] : bound_) Bind(*story, name, kind);
    return story;
}

void OpsRunner::Observe(ink::Story& story, const std::string& name) {
    // The callback holds this, so the runner must stay in place as long as the story lives.
    story.ObserveVariable(name, [this](const std::string& varName, const ink::Value& value) {
        out_.Raw("{\"observed\":" + Quote(varName) + ",\"value\":" + ValueToJson(value) + "}");
    });
}

void OpsRunner::Bind(ink::Story& story, const std::string& name, const std::string& kind) {
    // Name and kind are captured by value, because the callback outlasts the references passed in.
    // The call is printed before its result is worked out, and the kind none returns an empty
    // value.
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
    for (const Entry& e : OPERATIONS) {
        if (e.name != op.words[0]) continue;
        NeedArgs(op, e.args);
        return (this->*e.handler)(op);
    }
    BadScript(op, "unknown operation " + op.words[0]);
}

bool OpsRunner::Play(const Op& op) {
    const int until = op.words.size() > 1 ? ParseCount(op, op.words[1]) : INT_MAX;
    // Running out of content, picks or the given limit lets the script go on; only a story error
    // stops it.
    return PlayByPickRule(*story_, &out_, picks_, maxPicks_, until) != PlayResult::Error;
}

bool OpsRunner::Lines(const Op& op) {
    const int n = ParseCount(op, op.words[1]);
    // Stops early when the story has no more text to give, and makes no choices.
    for (int i = 0; i < n && story_->CanContinue(); ++i) {
        std::string text = story_->Continue();
        out_.Text(text, story_->CurrentTags());
    }
    return true;
}

bool OpsRunner::AddObserver(const Op& op) {
    // A name observed twice is listed twice, so a fresh story gets the same number of observers.
    observed_.push_back(op.words[1]);
    Observe(*story_, op.words[1]);
    return true;
}

bool OpsRunner::AddBinding(const Op& op) {
    const std::string& kind = op.words[2];
    // Checked before anything is stored, since the callback treats a kind it does not know as
    // none.
    if (kind != "sum" && kind != "first" && kind != "none") BadScript(op, "unknown external kind " + kind);
    bound_[op.words[1]] = kind;
    Bind(*story_, op.words[1], kind);
    return true;
}

bool OpsRunner::RemoveBinding(const Op& op) {
    // Forgotten here as well as in the story, or the next roundtrip would bind it again.
    bound_.erase(op.words[1]);
    story_->UnbindExternalFunction(op.words[1]);
    return true;
}

bool OpsRunner::Evaluate(const Op& op) {
    std::vector<ink::Value> args;
    // Words 0 and 1 are the operation and the function's name; the rest are JSON values.
    for (size_t i = 2; i < op.words.size(); ++i) args.push_back(Literal(op, op.words[i]));
    std::string text;
    const ink::Value result = story_->EvaluateFunction(op.words[1], args, &text);
    out_.Raw("{\"eval\":" + Quote(op.words[1]) + ",\"result\":" + ValueToJson(result) + ",\"output\":" +
             Quote(text) + "}");
    return true;
}

bool OpsRunner::Jump(const Op& op) {
    story_->ChoosePathString(op.words[1]);
    // Printed after the jump, so a path that throws leaves only the error flag in the transcript.
    out_.Raw("{\"jump\":" + Quote(op.words[1]) + "}");
    return true;
}

bool OpsRunner::TagsAt(const Op& op) {
    const auto tags = story_->TagsForContentAtPath(op.words[1]);
    out_.Raw("{\"tags_at\":" + Quote(op.words[1]) + ",\"tags\":" + StringArray(tags) + "}");
    return true;
}

bool OpsRunner::VisitsAt(const Op& op) {
    const int count = story_->VisitCountAtPathString(op.words[1]);
    out_.Raw("{\"visits\":" + Quote(op.words[1]) + ",\"count\":" + std::to_string(count) + "}");
    return true;
}

bool OpsRunner::Get(const Op& op) {
    out_.Raw("{\"var\":" + Quote(op.words[1]) + ",\"value\":" + ValueToJson(story_->GetVariable(op.words[1])) + "}");
    return true;
}

bool OpsRunner::Set(const Op& op) {
    // Prints nothing of its own.
    story_->SetVariable(op.words[1], Literal(op, op.words[2]));
    return true;
}

bool OpsRunner::Turn(const Op&) {
    out_.Raw("{\"turn\":" + std::to_string(story_->CurrentTurnIndex()) + "}");
    return true;
}

// The state goes into a fresh story with the same observers and bindings, so nothing
// survives that the saved text does not carry.
bool OpsRunner::RoundTrip(const Op&) {
    const std::string state = story_->StateToJson();
    auto fresh = FreshStory();
    fresh->LoadStateJson(state);
    // The old story is replaced only once the new one has loaded the state.
    story_ = std::move(fresh);
    out_.Raw("{\"roundtrip\":true}");
    return true;
}

bool OpsRunner::Reset(const Op&) {
    // Unlike roundtrip this keeps the same Story object.
    story_->ResetState();
    out_.Raw("{\"reset\":true}");
    return true;
}

}  // namespace

int RunOps(std::string_view storyJson, std::string_view script, std::string_view scriptName, int maxPicks,
           TranscriptWriter& out) {
    std::vector<Op> ops = ParseScript(script, scriptName);
    OpsRunner runner(storyJson, maxPicks, out);
    for (const Op& op : ops) {
        try {
            // False comes only from play, when the story fails while being played.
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
