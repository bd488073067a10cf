/*
 * Plays the story many times with random decisions and reports runtime errors, dead ends and, if
 * coverage is asked for, places that were never reached. Explore owns one ink::Story and one
 * Run::Seen, which all runs share; each Run resets the story and then alternates between reading
 * lines up to a stop and acting on that stop. Command lines only set flags in Interpret; React
 * uses them once the story stops without choices. Seen carries knowledge from run to run: how
 * often choices were taken, and saved states from which later runs start. LintStory is the entry
 * point and runs the contract checks before the exploration.
 */
#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "LineChecks.h"
#include "Lint.h"
#include "game/gamebook/LinePreparation.h"
#include "game/gamebook/SaveReplay.h"
#include "game/gamebook/StoryContract.h"
#include "ink/Story.h"

namespace lint {

namespace {

using Kelvane::StoryCommand;

// The knot part of a path ("main.after.0" -> "main").
std::string KnotOf(const std::string& path) {
    // Without a dot find gives npos and substr returns the whole path, so "main" stays "main". An
    // empty path becomes "(end)", which gives messages and statistics a name to show.
    const auto dot = path.find('.');
    return path.empty() ? std::string("(end)") : path.substr(0, dot);
}

// Plays the story once as the game would: the intro from the start, the program's jumps
// after command lines (character creation, battle outcomes, the map, the secrets),
// random choices, sometimes leaving the planet.
class Run {
public:
    // Keeps references only, so the story, missions, checks, options and problems must outlive the
    // run. All random decisions come from rng_, and the three chances are drawn first: adding or
    // reordering a draw changes what every seed plays.
    Run(ink::Story& story, const std::vector<std::string>& missions, const LineChecks& checks,
        const LintOptions& options, unsigned seed, Problems& problems)
        : story_(story), missions_(missions), checks_(checks), options_(options), rng_(seed), problems_(problems) {
        // Each run plays a different kind of player: hasty or patient, lucky or not.
        leaveChance_ = std::uniform_real_distribution<double>(0.0, 0.02)(rng_);
        declineChance_ = std::uniform_real_distribution<double>(0.0, 0.25)(rng_);
        // At least half of the battles are won on average, so most players get past the missions.
        winChance_ = std::uniform_real_distribution<double>(0.5, 1.0)(rng_);
    }

    // Outlives the single run: Explore hands the same object to every Play, and the coverage
    // report at the end is read from it.
    struct Seen {
        std::set<std::string> missionsEntered, checkpoints, evaluationStitches;
        bool reachedTheEnd = false;
        std::map<std::string, int> stops;  // why runs ended, for the summary
        long choices = 0;
        int bestKnowledge = 0, bestBranches = 0;
        std::map<std::string, int> taken;  // choice (source and target) -> times taken
        // The entries are whole choices in the form "source>target", the same as the keys of
        // taken, so that TakeChoice can compare them with favourite_.
        std::vector<std::string> targetKnots;  // every choice seen, for focused players

        // States worth returning to, one per cell of progress (see CellKey): later runs
        // start from them, so endings that need a long, deliberate game are reached.
        struct Cell {
            // The state as JSON, taken before a choice is made, and the mission chosen by then.
            // The mission is a member of Run and not part of the story state, so it has to be kept
            // beside it.
            std::string state, mission;
            Kelvane::SaveIdentity journal;  // how the run got there
            bool leftPlanet = false;
            // Raised by Explore each time a run starts here; every start lowers the cell's rank by
            // 2.
            int starts = 0;
            int progress = 0;  // solved branches, missions won, knowledge, team
        };
        // Explore passes a pointer to one of these cells into Play, which may add further cells. A
        // std::map keeps its elements in place on insertion, so the pointer stays valid.
        std::map<std::string, Cell> archive;
        bool archiving = false;
    };

    void Play(Seen& seen, const std::set<std::string>& evaluationStitches, Seen::Cell* start = nullptr) {
        start_ = start;
        // A focused player keeps going back to one place (the investigation, the mission
        // board...), as a player chasing a particular ending would.
        if (!seen.targetKnots.empty() && Chance(0.5)) favourite_ = seen.targetKnots[Pick(seen.targetKnots.size())];
        focusedSecrets_ = Chance(0.5);
        PlayUntilStop(seen);
        if (story_.HasVariable("knowledge"))
            seen.bestKnowledge = std::max(seen.bestKnowledge, story_.GetVariable("knowledge").AsInt());
        // A failure of the function is ignored here because the value only feeds the summary;
        // CheckFunctions reports it.
        if (story_.HasFunction("get_completed_knowledge_branches")) {
            try {
                seen.bestBranches = std::max(seen.bestBranches,
                                             story_.EvaluateFunction("get_completed_knowledge_branches").AsInt());
            } catch (const ink::StoryError&) {
            }
        }
        for (const std::string& stitch : evaluationStitches)
            if (story_.VisitCountAtPathString("evaluation." + stitch) > 0) seen.evaluationStitches.insert(stitch);
    }

private:
    void PlayUntilStop(Seen& seen) {
        // The story object is shared by all runs, so whatever the previous one left behind must go
        // first.
        story_.ResetState();
        // The mask keeps 31 bits, so the seed is never negative as an int. The journal records the
        // seed next to the decisions.
        story_.SetStorySeed(static_cast<int>(rng_() & 0x7fffffff));
        journal_ = Kelvane::SaveIdentity{{}, story_.StorySeed(), true, {}};
        // Loading has to follow the reset, which would otherwise wipe the restored state. The
        // cell's journal replaces the fresh one, so the decisions added from here on continue the
        // route that led to the cell.
        if (start_) {
            story_.LoadStateJson(start_->state);
            journal_ = start_->journal;
            mission_ = start_->mission;
            leftPlanet_ = start_->leftPlanet;
            intro_ = false;
        }
        // A turn is one stop of the story, so jumps made by React use up the limit just as choices
        // do.
        for (int turn = 0; turn < options_.maxChoicesPerRun; ++turn) {
            if (!ContinueToStop(seen)) return;
            const auto& choices = story_.CurrentChoices();
            if (!choices.empty()) {
                ++seen.choices;
                if (options_.onShown)
                    for (const ink::Choice& c : choices) options_.onShown(c.text, true, c.sourcePath);
                // Saved before TakeChoice, so a run that starts from the cell meets the same
                // choices and can decide differently.
                if (seen.archiving) Archive(seen, choices);
                if (!TakeChoice(choices, seen)) return;
                continue;
            }
            // Only runs that end here or at the limit enter the stops statistics; those ended by a
            // runtime error or by TakeChoice do not.
            if (!React(seen)) {
                ++seen.stops[KnotOf(lastPath_)];
                return;
            }
        }
        ++seen.stops["(choice limit)"];
    }

    bool ContinueToStop(Seen& seen) {
        while (story_.CanContinue()) {
            // Read before Continue, which moves the story past the line. If the path is empty the
            // last known one is kept, so that a problem can still be placed.
            lastPath_ = story_.CurrentPathString().empty() ? lastPath_ : story_.CurrentPathString();
            const std::string linePath = lastPath_;
            std::string line;
            try {
                line = story_.Continue();
            } catch (const ink::StoryError& e) {
                problems_.Add(KnotOf(lastPath_), std::string("runtime error: ") + e.what());
                return false;
            }
            const std::string text = Kelvane::TrimStoryText(line);
            // Command lines are instructions to the program, so they skip the text checks and
            // onShown.
            if (Kelvane::RecognizeCommand(text, intro_) == StoryCommand::None) {
                checks_.CheckEmpty(text, linePath, problems_);
                checks_.Check(story_, text, linePath, problems_);
                if (options_.onShown) options_.onShown(text, false, linePath);
            }
            // Unlike onShown this gets command lines too, together with the decisions that led to
            // the line.
            if (options_.onLine) options_.onLine(story_, text, linePath, journal_);
            Interpret(text, seen);
        }
        if (story_.HasPath("the_end") && story_.VisitCountAtPathString("the_end") > 0) seen.reachedTheEnd = true;
        return true;
    }

    void Interpret(const std::string& text, Seen& seen) {
        // Only notes the command and moves nothing, since the story may have more lines to give. A
        // flag stays set even across choices until React handles it.
        switch (Kelvane::RecognizeCommand(text, true)) {
            case StoryCommand::Battle: battle_ = true; break;
            case StoryCommand::Map: map_ = true; break;
            case StoryCommand::Tutorial: tutorial_ = true; break;
            case StoryCommand::Secrets: secrets_ = true; break;
            case StoryCommand::CreateCharacter: createCharacter_ = true; break;
            case StoryCommand::Checkpoint: {
                const auto& tags = story_.CurrentTags();
                // The first tag is the id that Explore later compares with the structure's
                // checkpoints.
                if (tags.size() < 2) problems_.Add(KnotOf(lastPath_), "checkpoint line without id and label tags");
                else seen.checkpoints.insert(tags[0]);
                break;
            }
            default: break;
        }
    }

    int IntVar(const char* name) const {
        // A missing variable and one that is not an integer both count as 0, so without an
        // "energy" variable React reports a battle at energy 0.
        return story_.HasVariable(name) && story_.GetVariable(name).IsInt() ? story_.GetVariable(name).AsInt() : 0;
    }

    // Progress as the endings see it: where the story is, knowledge, solved branches,
    // missions won, team, prestige and popularity, coarsely.
    std::string CellKey(const std::vector<ink::Choice>& choices) {
        // Besides returning the key this sets progress_. With 2 branches, 1 mission won, knowledge
        // 23, 3 team members and 7 days it is 16 + 3 + 4 + 3 + 3 = 29.
        int branches = 0;
        try {
            if (story_.HasFunction("get_completed_knowledge_branches"))
                branches = story_.EvaluateFunction("get_completed_knowledge_branches").AsInt();
        } catch (const ink::StoryError&) {
        }
        int won = 0;
        for (const std::string& m : missions_)
            if (story_.HasPath(m + ".victory") && story_.VisitCountAtPathString(m + ".victory") > 0) ++won;
        const std::string team = story_.HasVariable("team") ? story_.GetVariable("team").ToString() : "";
        const std::string rank = story_.HasVariable("rank") ? story_.GetVariable("rank").ToString() : "";
        // Counts the separators in the printed list: two commas mean three members, and an empty
        // text means none.
        const int members = team.empty() ? 0 : static_cast<int>(std::count(team.begin(), team.end(), ',')) + 1;
        // Days left count too: a state with everything done but no time is a dead end.
        progress_ = 8 * branches + 3 * won + IntVar("knowledge") / 5 + members + IntVar("days") / 2;
        // Knowledge goes in by steps of five, so 20 to 24 share a cell. Days are left out of the
        // key; they count only towards progress_. The choices must not be empty, which
        // PlayUntilStop ensures.
        return KnotOf(choices.front().sourcePath) + "|" + std::to_string(IntVar("knowledge") / 5) + "|" +
               std::to_string(branches) + "|" + std::to_string(won) + "|" + std::to_string(members) + "|" + rank +
               (leftPlanet_ ? "|left" : "");
    }

    void Archive(Seen& seen, const std::vector<ink::Choice>& choices) {
        // Must come before progress_ is read below, because CellKey computes it.
        const std::string key = CellKey(choices);
        // The first state to reach a cell is kept, and later arrivals do not replace it.
        if (seen.archive.count(key)) return;
        Seen::Cell cell;
        cell.state = story_.StateToJson();
        cell.mission = mission_;
        cell.journal = journal_;
        cell.leftPlanet = leftPlanet_;
        cell.progress = progress_;
        seen.archive.emplace(key, std::move(cell));
    }

    bool TakeChoice(const std::vector<ink::Choice>& choices, Seen& seen) {
        // Holds the numbers of the choices a player could click. They also serve as positions in
        // choices, so index and position must agree.
        std::vector<int> open;
        for (const ink::Choice& c : choices)
            if (!Kelvane::PrepareChoiceText(c.text).disabled) open.push_back(c.index);
        if (open.empty()) {
            problems_.Add(KnotOf(lastPath_), "dead end: every offered choice is marked <0>");
            return false;
        }
        // Now and then the player leaves the planet from the controls panel.
        if (onPlanet() && !leftPlanet_ && Chance(leaveChance_)) {
            // Set before the jump and not cleared, so a run leaves the planet by this route at
            // most once.
            leftPlanet_ = true;
            return Jump("evaluation");
        }
        // Half the time prefer the choice taken least often so far, so that rare branches
        // (and the endings behind them) are explored, not only the likely ones.
        int pick = open[Pick(open.size())];
        auto key = [&](int index) { return choices[index].sourcePath + ">" + choices[index].targetPath; };
        // Has to run before the counting below, which enters keys into taken; after that no choice
        // would look new.
        for (int index : open)
            if (!seen.taken.count(key(index))) seen.targetKnots.push_back(key(index));
        bool favoured = false;
        // A focused player follows the favourite four times out of five where it is offered, and
        // otherwise chooses like the others.
        if (!favourite_.empty() && Chance(0.8))
            for (int index : open)
                if (key(index) == favourite_) {
                    pick = index;
                    favoured = true;
                }
        if (!favoured && Chance(0.5)) {
            int best = -1;
            for (int index : open) {
                const int count = seen.taken[choices[index].sourcePath + ">" + choices[index].targetPath];
                // The strict comparison gives a tie to the choice listed first.
                if (best < 0 || count < best) {
                    best = count;
                    pick = index;
                }
            }
        }
        // Choices that were offered but not picked are entered with 0, so they count as seen and
        // are preferred at later visits.
        for (int index : open) seen.taken.try_emplace(key(index), 0);
        ++seen.taken[key(pick)];
        // Recorded before the story moves on, because choices may refer to the story's own list,
        // which the next step replaces.
        journal_.journal.push_back(Kelvane::JournalChoice(pick, choices[pick].text));
        story_.ChooseChoiceIndex(pick);
        return true;
    }

    // The story stopped without choices: the game's buttons decide what happens next.
    bool React(Seen& seen) {
        // One flag is handled per stop, in the order of these tests; any other flag waits for the
        // next stop. Each is cleared before acting, or the same command would be carried out
        // again.
        if (createCharacter_) {
            createCharacter_ = false;
            intro_ = false;
            return Jump("character_creation");
        }
        if (battle_) {
            battle_ = false;
            if (mission_.empty()) {
                problems_.Add(KnotOf(lastPath_), "a battle is offered but no mission was chosen on the map");
                return false;
            }
            // Only reported: the battle is still played, so the run also shows what follows.
            if (IntVar("energy") <= 0)
                problems_.Add(mission_, "a battle starts at energy " + std::to_string(IntVar("energy")) +
                                            ": no retry is offered and a defeat ends the game");
            return Outcome(mission_);
        }
        if (map_) {
            map_ = false;
            std::vector<std::string> open;
            // Won missions are no longer offered, while a lost one can be chosen again. The
            // tutorial is not on the map.
            for (const std::string& m : missions_)
                if (m != "tutorial_mission" && story_.VisitCountAtPathString(m + ".victory") == 0) open.push_back(m);
            if (open.empty() || Chance(declineChance_)) return Jump("main");
            // Set before the jump, because the mission's own text later asks for the battle and
            // mission_ tells Outcome which one is meant.
            mission_ = open[Pick(open.size())];
            seen.missionsEntered.insert(mission_);
            return Jump(mission_);
        }
        if (secrets_) {
            secrets_ = false;
            if (Chance(declineChance_)) return Jump("main");
            const auto& knots = Kelvane::StoryContract::SECRET_KNOTS;
            if (focusedSecrets_) {
                // A thorough investigator follows a lead that is ready: one whose knot
                // really raises its level now (found by trying it and going back).
                std::vector<std::size_t> order = {0, 1, 2, 3};
                // The shuffle keeps the first branch from being preferred when several leads are
                // ready. If none is, the player goes back to "main".
                std::shuffle(order.begin(), order.end(), rng_);
                for (std::size_t i : order)
                    if (LeadIsReady(i)) return Jump(std::string(knots[i]));
                return Jump("main");
            }
            return Jump(std::string(knots[Pick(knots.size())]));
        }
        if (tutorial_) {
            tutorial_ = false;
            // The tutorial goes straight to its outcome, without a jump to the knot itself.
            mission_ = "tutorial_mission";
            seen.missionsEntered.insert(mission_);
            return Outcome(mission_);
        }
        // This run's own state decides: an earlier run reaching the end proves nothing here.
        const bool atTheEnd = story_.HasPath("the_end") && story_.VisitCountAtPathString("the_end") > 0;
        if (!atTheEnd)
            problems_.Add(KnotOf(lastPath_), "dead end: the story stops without choices, a command or \"the_end\"");
        // The run is over in both cases; only a stop away from "the_end" is a problem.
        return false;
    }

    // The branch number indexes SECRET_LISTS and SECRET_KNOTS alike, so both tables must keep the
    // same order.
    bool LeadIsReady(std::size_t branch) {
        const auto list = Kelvane::StoryContract::SECRET_LISTS[branch];
        const auto knot = Kelvane::StoryContract::SECRET_KNOTS[branch];
        if (!story_.HasVariable(list) || !story_.HasPath(knot)) return false;
        const std::string before = story_.GetVariable(list).ToString();
        if (before == "extreme") return false;
        // The trial plays on the real story, so its state is saved here and restored below. It
        // uses ChoosePathString and not Jump, which keeps the trial out of the journal and
        // lastPath_.
        const std::string saved = story_.StateToJson();
        bool raised = false;
        try {
            story_.ChoosePathString(knot);
            // Stops at the first choices or after 200 lines, so a raise that comes later is not
            // noticed.
            for (int i = 0; i < 200 && story_.CanContinue(); ++i) story_.Continue();
            raised = story_.GetVariable(list).ToString() != before;
        } catch (const ink::StoryError&) {
            // the real run will meet and report it
        }
        // Placed after the catch so that the state is restored when the trial fails, too.
        story_.LoadStateJson(saved);
        return raised;
    }

    bool Outcome(const std::string& mission) {
        const bool won = Chance(winChance_);
        if (won) return Jump(mission + ".victory");
        if (mission == "tutorial_mission") return Jump("tutorial_mission.defeat");
        if (!Jump(mission + ".defeat")) return false;
        // Jump has only moved the story, so this is the energy before any line of the defeat
        // stitch is read. At 0 or less the run goes on to "the_end" at once; the tutorial's
        // defeat, handled above, has no such test.
        if (story_.HasVariable("energy") && story_.GetVariable("energy").AsInt() <= 0) return Jump("the_end");
        return true;
    }

    bool Jump(const std::string& path) {
        try {
            story_.ChoosePathString(path);
            // Entered only after the jump has succeeded, so the journal holds no jump that did not
            // happen. When it fails, lastPath_ still names the place the jump came from.
            journal_.journal.push_back(Kelvane::JournalJump(path));
            lastPath_ = path;
            return true;
        } catch (const ink::StoryError& e) {
            problems_.Add(KnotOf(lastPath_), "the game cannot jump to \"" + path + "\": " + e.what());
            return false;
        }
    }

    bool onPlanet() const { return story_.HasPath("main") && story_.VisitCountAtPathString("main") > 0; }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // n must be at least 1, since n - 1 would wrap round for 0; callers test for an empty list
    // first.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    ink::Story& story_;
    const std::vector<std::string>& missions_;
    const LineChecks& checks_;
    const LintOptions& options_;
    std::mt19937 rng_;
    Problems& problems_;
    // mission_ is kept after a battle, so another battle line before the next visit to the map
    // belongs to the same mission.
    std::string lastPath_, mission_;
    bool battle_ = false, map_ = false, tutorial_ = false, secrets_ = false, createCharacter_ = false;
    bool leftPlanet_ = false;
    bool intro_ = true;  // until character creation, lines are read as the intro page reads them
    double leaveChance_ = 0, declineChance_ = 0, winChance_ = 0;
    std::string favourite_;
    bool focusedSecrets_ = false;
    // Not owned; null means a run from the beginning.
    Seen::Cell* start_ = nullptr;
    int progress_ = 0;
    Kelvane::SaveIdentity journal_;
};

// Every mission's outcome stitches, jumped to from a state in the middle of the game,
// must play on to the next choices (or a command) without an error.
void ForceOutcomes(ink::Story& story, const std::vector<std::string>& missions, Problems& problems) {
    for (const std::string& mission : missions) {
        for (const char* stitch : {".victory", ".defeat"}) {
            const std::string path = mission + stitch;
            if (!story.HasPath(path)) continue;
            // Every stitch gets a fresh story, so nothing left by the one before can cause or hide
            // an error.
            story.ResetState();
            try {
                story.ChoosePathString(path);
                // The limit ends a text that goes on without choices. Stopping at choices, at the
                // end or at the limit all count as success; only an error is reported.
                for (int i = 0; i < 2000 && story.CanContinue(); ++i) story.Continue();
            } catch (const ink::StoryError& e) {
                problems.Add(mission, std::string("runtime error after \"") + path + "\": " + e.what());
            }
        }
    }
}

}  // namespace

void Explore(std::string_view json, const StoryStructure& structure, const LintOptions& options, Problems& problems) {
    ink::StoryOptions storyOptions;
    storyOptions.stepBudget = 5'000'000;  // a runaway loop is a problem to report, not a hang
    ink::Story story(json, storyOptions);
    const std::vector<std::string> missions = MissionKnots(json, structure);

    std::set<std::string> endings;
    // Without an "evaluation" knot the set stays empty and no ending is asked for.
    if (auto it = structure.knots.find("evaluation"); it != structure.knots.end()) endings = it->second;
    const LineChecks checks(story, structure);
    Run::Seen seen;
    seen.archiving = true;
    // Separate from the generators of the runs, so picking a cell does not shift the decisions
    // inside a run.
    std::mt19937 pickCell(options.seed);
    for (int i = 0; i < options.runs; ++i) {
        // Consecutive runs get consecutive seeds, which differ within one call; the same
        // options.seed repeats the same series.
        Run run(story, missions, checks, options, options.seed * 7919u + static_cast<unsigned>(i), problems);
        // A third plays from the beginning; the rest returns to a remembered state with
        // the most progress and the fewest returns so far, and plays on from there.
        Run::Seen::Cell* start = nullptr;
        // With 300 runs, numbers 0 to 99 start from the beginning. The archive can still be empty
        // afterwards if no run has met a choice.
        if (i >= options.runs / 3 && !seen.archive.empty()) {
            std::vector<Run::Seen::Cell*> cells;
            for (auto& [key, cell] : seen.archive) cells.push_back(&cell);
            // Only the best 24 cells need sorting, and one of them is drawn at random. A cell with
            // progress 29 and three starts scores 23 and falls behind a fresh one with 25, so no
            // single state takes all the runs.
            const std::size_t top = std::min<std::size_t>(cells.size(), 24);
            std::partial_sort(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(top), cells.end(),
                              [](const Run::Seen::Cell* a, const Run::Seen::Cell* b) {
                                  return a->progress - 2 * a->starts > b->progress - 2 * b->starts;
                              });
            start = cells[std::uniform_int_distribution<std::size_t>(0, top - 1)(pickCell)];
            ++start->starts;
        }
        run.Play(seen, endings, start);
    }
    // Comes after the runs because it resets the shared story.
    ForceOutcomes(story, missions, problems);
    if (options.verbose) {
        std::fprintf(stderr,
                     "%d play-throughs, %ld choices, %zu missions entered, best knowledge %d, %d branches, %zu cells\n",
                     options.runs, seen.choices, seen.missionsEntered.size(), seen.bestKnowledge, seen.bestBranches,
                     seen.archive.size());
        for (const auto& [where, count] : seen.stops) std::fprintf(stderr, "  %d ended in %s\n", count, where.c_str());
        for (const auto& stitch : seen.evaluationStitches) std::fprintf(stderr, "  reached evaluation.%s\n", stitch.c_str());
    }

    // Random play can miss a place that exists, so what was not reached counts as a problem only
    // on request.
    if (!options.coverage) return;
    for (const std::string& m : missions)
        if (m != "tutorial_mission" && !seen.missionsEntered.count(m))
            problems.Add(m, "mission never reached from the map in " + std::to_string(options.runs) + " play-throughs");
    if (!seen.missionsEntered.count("tutorial_mission") && story.HasPath("tutorial_mission"))
        problems.Add("tutorial_mission", "the tutorial is never offered (no \">>>TUTORIAL\" line reached)");
    // Compared by id, so lines that share an id are all reached together. A line without tags has
    // no id to look for.
    for (const CheckpointLine& cp : structure.checkpoints)
        if (!cp.tags.empty() && !seen.checkpoints.count(cp.tags[0]))
            problems.Add(cp.knot, "checkpoint " + cp.tags[0] + " is never reached");
    if (!seen.reachedTheEnd) problems.Add("the_end", "no play-through reaches \"the_end\"");
    for (const std::string& stitch : endings)
        if (!seen.evaluationStitches.count(stitch)) problems.Add("evaluation", "ending \"" + stitch + "\" is never reached");
}

Problems LintStory(std::string_view json, const LintOptions& options) {
    Problems problems;
    // An exception ends the remaining steps, but what was found before it stays in problems and is
    // returned with the final entry.
    try {
        const StoryStructure structure = ReadStructure(json);
        CheckContract(json, structure, options, problems);
        Explore(json, structure, options, problems);
    } catch (const std::exception& e) {
        problems.Add("story", std::string("cannot be loaded: ") + e.what());
    }
    return problems;
}

}  // namespace lint
