#include "Impact.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "Lint.h"
#include "game/gamebook/StoryContract.h"
#include "game/gamebook/LinePreparation.h"
#include "ink/Story.h"

namespace lint {

namespace {

using Kelvane::StoryCommand;

std::uint64_t Hash(std::string_view s, int k) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // splitmix64 of the name's hash and the count, so that every count orders names anew
    std::uint64_t z = h + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(k + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Lines that only report a number moving (prestige, popularity, energy, days, knowledge).
bool IsStatLine(const std::string& text) {
    for (const char* icon : {">>PRESTIGE_ICON>>", ">>POPULARITY_ICON>>", ">>ENERGY_ICON>>", ">>DAYS_ICON>>",
                             ">>KNOWLEDGE_ICON>>"})
        if (text.find(icon) != std::string::npos) return true;
    return false;
}

// Numbers and rank labels are stats: a line that differs only in them reads the same.
std::string WithoutStats(const std::string& text, const std::vector<std::string>& rankLabels) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
            out += '#';
        } else {
            out += text[i];
        }
    }
    for (const std::string& label : rankLabels) {
        std::string replaced;
        std::size_t from = 0;
        for (auto at = out.find(label); at != std::string::npos; at = out.find(label, from)) {
            replaced.append(out, from, at - from).push_back('#');
            from = at + label.size();
        }
        out = replaced.append(out, from, std::string::npos);
    }
    return out;
}

std::string Parent(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Plays the story as the game would, either by seeded random choices or by a fixed rule
// that depends only on each choice's own place in the script (so that an option opening
// or closing elsewhere does not change which one is taken): battles are won, the map and
// the investigation pick by the same kind of rule.
class Player {
public:
    Player(ink::Story& story, const std::vector<std::string>& missions, const StoryStructure& structure,
           std::string continueText)
        : story_(story), missions_(missions), structure_(structure), continueText_(std::move(continueText)) {
        if (auto rank = structure.lists.find("rank"); rank != structure.lists.end() && story.HasFunction("echo_rank"))
            for (const auto& [item, value] : rank->second) {
                const ink::Value label = story.EvaluateFunction("echo_rank", std::vector<ink::Value>{ink::Value(item)});
                if (label.IsString() && !label.AsString().empty()) rankLabels_.push_back(label.AsString());
            }
    }

    struct Context {
        std::string mission;
        bool intro = true;
    };

    void Random(std::mt19937* rng) { rng_ = rng; }
    Context context() const { return {mission_, intro_}; }
    void Restore(const std::string& state, const Context& c) {
        story_.LoadStateJson(state);
        mission_ = c.mission;
        intro_ = c.intro;
        counts_.clear();
    }

    // Continues, taking continue choices and answering commands, up to a point where the
    // player has a real decision (true) or the end (false). Displayed lines go to `lines`.
    // Lines that begin inside `reply` (the container of the choice just taken) are that
    // choice's own answer and are not collected.
    bool ToNextPoint(std::vector<std::string>* lines, std::size_t limit, const std::string& reply = {}) {
        for (int guard = 0; guard < 400; ++guard) {
            while (story_.CanContinue()) {
                const std::string text = Kelvane::TrimStoryText(story_.Continue());
                // Where the story stands after the line tells whose it is: the runtime
                // reads on past a line's end, so the first line after a reply (a gather,
                // a divert) already starts inside the reply's container.
                const std::string path = story_.CurrentPathString();
                const bool own = !reply.empty() && (path == reply || path.rfind(reply + ".", 0) == 0);
                const StoryCommand command = Kelvane::RecognizeCommand(text, intro_);
                Note(command);
                if (command == StoryCommand::None && lines && !own && lines->size() < limit && !text.empty() &&
                    !IsStatLine(text))
                    lines->push_back(WithoutStats(text, rankLabels_));
            }
            const auto& choices = story_.CurrentChoices();
            if (!choices.empty()) {
                const std::vector<int> open = Open();
                if (open.empty()) return false;
                if (RealChoices(open) >= 2) return true;
                Choose(open.front());
                continue;
            }
            if (!React()) return false;
        }
        return false;
    }

    std::vector<int> Open() const {
        std::vector<int> open;
        for (const ink::Choice& c : story_.CurrentChoices())
            if (!Kelvane::PrepareChoiceText(c.text).disabled) open.push_back(c.index);
        return open;
    }

    int RealChoices(const std::vector<int>& open) const {
        int n = 0;
        for (int i : open)
            if (Kelvane::PrepareChoiceText(story_.CurrentChoices()[static_cast<std::size_t>(i)].text).text != continueText_)
                ++n;
        return n;
    }

    std::string PointKey() const { return Parent(story_.CurrentChoices().front().sourcePath); }

    int Pick(const std::vector<int>& open) {
        if (rng_) return open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(*rng_)];
        const int k = counts_[PointKey()]++;
        int best = open.front();
        std::uint64_t bestHash = UINT64_MAX;
        for (int i : open) {
            const std::uint64_t h = Hash(story_.CurrentChoices()[static_cast<std::size_t>(i)].targetPath, k);
            if (h < bestHash) {
                bestHash = h;
                best = i;
            }
        }
        return best;
    }

    void Choose(int index) { story_.ChooseChoiceIndex(index); }

    // Played on by the fixed rule: what the ending and the record of the game look like.
    std::string PlayToEnd(int maxChoices) {
        int n = 0;
        while (ToNextPoint(nullptr, 0)) {
            if (++n > maxChoices) return "(unfinished) " + Record();
            Choose(Pick(Open()));
        }
        return Record();
    }

private:
    void Note(StoryCommand command) {
        switch (command) {
            case StoryCommand::Battle: battle_ = true; break;
            case StoryCommand::Map: map_ = true; break;
            case StoryCommand::Tutorial: tutorial_ = true; break;
            case StoryCommand::Secrets: secrets_ = true; break;
            case StoryCommand::CreateCharacter: create_ = true; break;
            default: break;
        }
    }

    template <class Names>
    std::string PickName(const Names& names, const char* what) {
        if (rng_) return std::string(names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(*rng_)]);
        const int k = counts_[what]++;
        std::string best;
        std::uint64_t bestHash = UINT64_MAX;
        for (const auto& name : names)
            if (Hash(name, k) < bestHash) {
                bestHash = Hash(name, k);
                best = std::string(name);
            }
        return best;
    }

    bool React() {
        const bool battle = battle_, map = map_, tutorial = tutorial_, secrets = secrets_, create = create_;
        battle_ = map_ = tutorial_ = secrets_ = create_ = false;
        if (create) {
            intro_ = false;
            return Jump("character_creation");
        }
        if (battle) return !mission_.empty() && Outcome();
        if (map) {
            std::vector<std::string> open;
            for (const std::string& m : missions_)
                if (m != "tutorial_mission" && story_.VisitCountAtPathString(m + ".victory") == 0) open.push_back(m);
            if (open.empty()) return Jump("main");
            mission_ = PickName(open, "(map)");
            return Jump(mission_);
        }
        if (secrets) return Jump(PickName(Kelvane::StoryContract::SECRET_KNOTS, "(secrets)"));
        if (tutorial) {
            mission_ = "tutorial_mission";
            return Outcome();
        }
        return false;
    }

    // The fixed rule wins every battle; a random player loses one in four.
    bool Outcome() {
        if (!rng_ || std::uniform_int_distribution<int>(0, 3)(*rng_) > 0) return Jump(mission_ + ".victory");
        if (!Jump(mission_ + ".defeat")) return false;
        if (mission_ != "tutorial_mission" && story_.HasVariable("energy") && story_.GetVariable("energy").AsInt() <= 0)
            return Jump("the_end");
        return true;
    }

    bool Jump(const std::string& path) {
        if (!story_.HasPath(path)) return false;
        story_.ChoosePathString(path);
        return true;
    }

    std::string Record() const {
        std::string out;
        if (auto it = structure_.knots.find("evaluation"); it != structure_.knots.end())
            for (const std::string& stitch : it->second)
                if (story_.VisitCountAtPathString("evaluation." + stitch) > 0) out += stitch + " ";
        if (story_.HasPath("the_end") && story_.VisitCountAtPathString("the_end") > 0) out += "the_end ";
        for (const std::string& name : story_.GlobalVariableNames())
            if (name.rfind("ach_", 0) == 0 && story_.GetVariable(name).AsBool()) out += name + " ";
        return out;
    }

    ink::Story& story_;
    const std::vector<std::string>& missions_;
    const StoryStructure& structure_;
    std::string continueText_;
    std::vector<std::string> rankLabels_;
    std::mt19937* rng_ = nullptr;
    std::map<std::string, int> counts_;
    std::string mission_;
    bool intro_ = true;
    bool battle_ = false, map_ = false, tutorial_ = false, secrets_ = false, create_ = false;
};

struct Sample {
    std::string state;
    Player::Context context;
};

struct Branch {
    std::vector<std::string> lines;
    std::string stop;     // where the next decision is, or "(end)"
    std::string outcome;  // the record at the end
};

// The first lines of an alternative after its own reply, up to `window`.
std::vector<std::string> Head(const Branch& b, int window) {
    const std::size_t n = std::min(b.lines.size(), static_cast<std::size_t>(window));
    return {b.lines.begin(), b.lines.begin() + static_cast<std::ptrdiff_t>(n)};
}

// How two alternatives read differently once their own replies are over, or empty.
std::string ReadingDifference(const Branch& a, const Branch& b, int window) {
    const std::vector<std::string> headA = Head(a, window), headB = Head(b, window);
    for (std::size_t i = 0; i < std::max(headA.size(), headB.size()); ++i) {
        const std::string x = i < headA.size() ? headA[i] : "(" + a.stop + ")";
        const std::string y = i < headB.size() ? headB[i] : "(" + b.stop + ")";
        if (x != y) return "\"" + x + "\" against \"" + y + "\"";
    }
    if (headA.size() < static_cast<std::size_t>(window) && a.stop != b.stop)
        return "the next decision is at " + a.stop + " against " + b.stop;
    return {};
}

Branch PlayAlternative(Player& player, ink::Story& story, const Sample& sample, int index, const ImpactOptions& options) {
    player.Restore(sample.state, sample.context);
    Branch b;
    const std::string reply = story.CurrentChoices()[static_cast<std::size_t>(index)].targetPath;
    player.Choose(index);
    const bool more = player.ToNextPoint(&b.lines, static_cast<std::size_t>(options.window), reply);
    b.stop = more ? player.PointKey() : "(end)";
    b.outcome = player.PlayToEnd(options.maxChoices);
    return b;
}

// Why the alternatives of a point differ, or empty when they do not.
std::string PointMatters(Player& player, ink::Story& story, const Sample& sample, const ImpactOptions& options) {
    player.Restore(sample.state, sample.context);
    const std::vector<int> open = player.Open();
    std::vector<Branch> branches;
    for (int index : open) branches.push_back(PlayAlternative(player, story, sample, index, options));
    for (std::size_t i = 0; i < branches.size(); ++i)
        for (std::size_t j = i + 1; j < branches.size(); ++j) {
            const std::string pair = "choice " + std::to_string(open[i]) + " against " + std::to_string(open[j]) + ": ";
            if (const std::string d = ReadingDifference(branches[i], branches[j], options.window); !d.empty())
                return "reads differently, " + pair + d;
            if (branches[i].outcome != branches[j].outcome)
                return "ends differently, " + pair + "[" + branches[i].outcome + "] against [" + branches[j].outcome + "]";
        }
    return {};
}

// States at each choice point, from seeded random play-throughs by a patient player: most
// of the time, a choice that leaves the planet is taken back, so that the later parts of
// the game are measured too.
std::map<std::string, std::vector<Sample>> CollectSamples(Player& player, ink::Story& story,
                                                          const ImpactOptions& options) {
    auto leftPlanet = [&] { return story.HasPath("evaluation") ? story.VisitCountAtPathString("evaluation") : 0; };
    std::map<std::string, std::vector<Sample>> samples;
    std::mt19937 rng(options.seed);
    player.Random(&rng);
    for (int run = 0; run < options.runs; ++run) {
        story.ResetState();
        story.SetStorySeed(static_cast<int>(rng() & 0x7fffffff));
        player.Restore(story.StateToJson(), {});
        try {
            bool more = player.ToNextPoint(nullptr, 0);
            for (int n = 0; n < options.maxChoices && more; ++n) {
                auto& list = samples[player.PointKey()];
                const Sample here{story.StateToJson(), player.context()};
                if (static_cast<int>(list.size()) < options.statesPerPoint) list.push_back(here);
                std::vector<int> open = player.Open();
                const int left = leftPlanet();
                const int pick = player.Pick(open);
                player.Choose(pick);
                more = player.ToNextPoint(nullptr, 0);
                if (leftPlanet() > left && open.size() > 1 && std::uniform_int_distribution<int>(0, 9)(rng) > 0) {
                    open.erase(std::find(open.begin(), open.end(), pick));
                    player.Restore(here.state, here.context);
                    player.Choose(player.Pick(open));
                    more = player.ToNextPoint(nullptr, 0);
                }
            }
        } catch (const ink::StoryError&) {
            // the explorer reports runtime errors; the states gathered so far still count
        }
    }
    player.Random(nullptr);
    return samples;
}

std::string KnotOfPoint(const std::string& key) { return key.substr(0, key.find('.')); }

}  // namespace

ImpactReport MeasureImpact(std::string_view json, const StoryStructure& structure, const ImpactOptions& options) {
    ink::StoryOptions storyOptions;
    storyOptions.stepBudget = 5'000'000;
    ink::Story story(json, storyOptions);
    std::string continueText;
    if (story.HasVariable("ui_continue") && story.GetVariable("ui_continue").IsString())
        continueText = Kelvane::TrimStoryText(story.GetVariable("ui_continue").AsString());
    const std::vector<std::string> missions = MissionKnots(json, structure);
    Player player(story, missions, structure, continueText);

    const auto samples = CollectSamples(player, story, options);

    ImpactReport report;
    for (const auto& [key, states] : samples) {
        std::string why;
        for (const Sample& s : states) {
            try {
                why = PointMatters(player, story, s, options);
            } catch (const ink::StoryError&) {
            }
            if (!why.empty()) break;
        }
        const bool matters = !why.empty();
        report.reasons[key] = matters ? why : "nothing that follows changes";
        KnotImpact& k = report.knots[KnotOfPoint(key)];
        ++k.points;
        ++report.points;
        if (matters) {
            ++k.matter;
            ++report.matter;
        }
    }
    return report;
}

std::string FormatImpact(const ImpactReport& report, bool verbose) {
    std::string out;
    if (verbose)
        for (const auto& [point, why] : report.reasons) out += "  " + point + ": " + why + "\n";
    char line[256];
    auto percent = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    for (const auto& [knot, k] : report.knots) {
        std::snprintf(line, sizeof line, "%s: %d of %d choice points matter (%.0f %%)\n", knot.c_str(), k.matter,
                      k.points, percent(k.matter, k.points));
        out += line;
    }
    std::snprintf(line, sizeof line, "total: %d of %d choice points matter (%.0f %%)\n", report.matter, report.points,
                  percent(report.matter, report.points));
    return out + line;
}

}  // namespace lint
