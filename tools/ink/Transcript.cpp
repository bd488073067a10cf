#include "Transcript.h"

#include <charconv>
#include <cstdlib>
#include <exception>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Kelvane::InkTool {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteString(JsonWriter& w, std::string_view s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

// ink keeps floats in single precision; printing the float's shortest decimal form keeps
// 0.1 from turning into 0.10000000149 next to the reference runtime's doubles.
void WriteFloat(JsonWriter& w, float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    *end = '\0';
    w.Double(ec == std::errc() ? std::strtod(buf, nullptr) : static_cast<double>(f));
}

void WriteValue(JsonWriter& w, const ink::Value& v) {
    const auto& raw = v.Raw();
    if (const int* i = std::get_if<int>(&raw)) {
        w.Int(*i);
    } else if (const float* f = std::get_if<float>(&raw)) {
        WriteFloat(w, *f);
    } else if (const bool* b = std::get_if<bool>(&raw)) {
        w.Bool(*b);
    } else if (const std::string* s = std::get_if<std::string>(&raw)) {
        WriteString(w, *s);
    } else if (const ink::List* l = std::get_if<ink::List>(&raw)) {
        w.StartObject();
        w.Key("list");
        w.StartArray();
        for (const auto& item : l->items) WriteString(w, item.origin + "." + item.name);
        w.EndArray();
        w.EndObject();
    } else if (const ink::DivertTarget* d = std::get_if<ink::DivertTarget>(&raw)) {
        w.StartObject();
        w.Key("divert");
        WriteString(w, d->path);
        w.EndObject();
    } else if (const ink::VariablePointer* p = std::get_if<ink::VariablePointer>(&raw)) {
        w.StartObject();
        w.Key("pointer");
        WriteString(w, p->name);
        w.EndObject();
    } else {
        w.Null();
    }
}

void WriteStrings(JsonWriter& w, const std::vector<std::string>& strings) {
    w.StartArray();
    for (const auto& s : strings) WriteString(w, s);
    w.EndArray();
}

}  // namespace

void TranscriptWriter::Text(const std::string& text, const std::vector<std::string>& tags) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key("text");
    WriteString(w, text);
    w.Key("tags");
    WriteStrings(w, tags);
    w.EndObject();
    Raw({buf.GetString(), buf.GetSize()});
}

void TranscriptWriter::Choices(const std::vector<ink::Choice>& choices, int pick) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key("choices");
    w.StartArray();
    for (const auto& c : choices) WriteString(w, c.text);
    w.EndArray();
    w.Key("pick");
    w.Int(pick);
    w.EndObject();
    Raw({buf.GetString(), buf.GetSize()});
}

void TranscriptWriter::Flag(const char* key) {
    lines_ += "{\"";
    lines_ += key;
    lines_ += "\":true}\n";
}

void TranscriptWriter::Raw(std::string_view jsonObject) {
    lines_ += jsonObject;
    lines_ += '\n';
}

std::string ValueToJson(const ink::Value& value) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    WriteValue(w, value);
    return {buf.GetString(), buf.GetSize()};
}

namespace {

// One step of the pick rule once the story cannot continue. Returns true when a choice
// was taken and the play goes on; otherwise `result` says why it stops.
bool ChooseNext(ink::Story& story, TranscriptWriter* out, int& picks, int maxPicks, int untilPicks,
                PlayResult& result) {
    const auto& choices = story.CurrentChoices();
    result = PlayResult::Paused;
    if (choices.empty()) {
        if (out) out->Flag("end");
        result = PlayResult::End;
        return false;
    }
    if (picks >= untilPicks) return false;
    if (picks >= maxPicks) {
        if (out) out->Flag("stopped");
        result = PlayResult::Stopped;
        return false;
    }
    const int pick = picks % static_cast<int>(choices.size());
    if (out) out->Choices(choices, pick);
    story.ChooseChoiceIndex(pick);
    ++picks;
    return picks < untilPicks;  // pause right after the last choice asked for
}

PlayResult Fail(TranscriptWriter* out, std::string message) {
    if (out) {
        out->Flag("error");
        out->errorMessage = std::move(message);
    }
    return PlayResult::Error;
}

}  // namespace

PlayResult PlayByPickRule(ink::Story& story, TranscriptWriter* out, int& picks, int maxPicks, int untilPicks,
                          long* lines) {
    try {
        for (;;) {
            while (story.CanContinue()) {
                std::string text = story.Continue();
                // The reference runtime stops on a warning too when nobody handles it.
                if (story.HasError()) return Fail(out, story.CurrentErrors().back());
                if (story.HasWarning()) return Fail(out, "warning: " + story.CurrentWarnings().back());
                if (lines) ++*lines;
                if (out) out->Text(text, story.CurrentTags());
            }
            PlayResult result;
            if (!ChooseNext(story, out, picks, maxPicks, untilPicks, result)) return result;
        }
    } catch (const ink::StoryError& e) {
        return Fail(out, e.what());
    } catch (const std::exception& e) {
        // Not a story error: a fault of the runtime itself, still reported in the protocol.
        return Fail(out, std::string("internal error: ") + e.what());
    }
}

bool PlayTo(ink::Story& story, int& picks, int pickCount, int lineCount) {
    if (pickCount > 0 && PlayByPickRule(story, nullptr, picks, INT_MAX, pickCount) != PlayResult::Paused) return false;
    // A second call pauses where the next choices are offered.
    if (lineCount < 0) return PlayByPickRule(story, nullptr, picks, INT_MAX, pickCount) == PlayResult::Paused;
    try {
        for (int i = 0; i < lineCount; ++i) {
            if (!story.CanContinue()) return false;
            story.Continue();
        }
        return story.CanContinue() && !story.HasError();
    } catch (const std::exception&) {
        return false;
    }
}

int RunTranscript(std::string_view storyJson, int maxPicks, TranscriptWriter& out) {
    ink::Story story(storyJson);
    // The protocol plays as the reference runtime does by default: an unbound external
    // function is an error even when the story has a fallback for it.
    story.allowExternalFunctionFallbacks = false;
    int picks = 0;
    return PlayByPickRule(story, &out, picks, maxPicks) == PlayResult::Error ? 3 : 0;
}

}  // namespace Kelvane::InkTool
