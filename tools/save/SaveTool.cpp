/*
 * Shows a save file as JSON (dump) or sums it up in one line (check). RunSaveTool tests the
 * arguments, then Dump or Check reads the bytes and has ReadGraph build the object graph from
 * them. Check goes on to Summary, which picks the record type by the root's class name and
 * converts the graph to it. Failures travel as exceptions up to RunSaveTool, which writes the
 * message and returns the status.
 */
#include "SaveTool.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "game/storage/Serialization.h"
#include "nrbf/Json.h"

namespace Kelvane::tools {
namespace {

constexpr const char* kUsage =
    "Usage: kelvane-save COMMAND FILE.sav\n"
    "Look into a Kelvane save file (MS-NRBF binary object graph).\n"
    "\n"
    "Commands:\n"
    "  dump FILE   print the object graph as JSON: classes, members in order, values;\n"
    "              objects used more than once appear once under \"objects\" by id\n"
    "  check FILE  say whether the file is sound and which record it holds\n"
    "\n"
    "Options:\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 sound, 1 damaged or unreadable file, 2 bad usage.\n";

// Not derived from std::exception, so it needs its own handler. RunSaveTool prints the message as
// it stands, so the path must already be in it.
struct BadFile {
    std::string message;
};

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadFile{path + ": cannot open the file"};
    // The {} is a default iterator, which stands for the end of the stream. An empty file gives an
    // empty vector, not an error.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) throw BadFile{path + ": read error"};
    return bytes;
}

// A checkpoint without rendered content counts as zero lines.
std::size_t CountLines(const RenderedContent* c) { return c ? c->PrintedLines.size() : 0; }

// What a sound record holds, in a few words.
std::string Summary(const nrbf::Graph& g, const std::string& cls) {
    std::ostringstream s;
    if (cls == RecordClassName<Checkpoints>()) {
        auto r = FromGraph<Checkpoints>(g);
        std::size_t lines = 0, identified = 0;
        for (const Checkpoint& c : r->checkpoints) {
            lines += CountLines(c.renderedContent.get());
            // The condition adds 1 or 0; testing `state` first keeps a checkpoint without state
            // from being dereferenced.
            identified += c.state && c.state->identity;
        }
        s << r->checkpoints.size() << " checkpoints, " << lines << " printed lines, " << identified
          << " with a story identity";
        // A second pass, because the totals come first in the text and the damaged checkpoints are
        // listed after them.
        for (const Checkpoint& c : r->checkpoints)
            if (c.state && !c.state->identityFault.empty())
                s << "; checkpoint " << c.id << ": damaged story identity (" << c.state->identityFault << ")";
    } else if (cls == RecordClassName<GamebookState>()) {
        auto r = FromGraph<GamebookState>(g);
        s << r->StoryState.size() << " bytes of story state, "
          << (r->MissionData ? "mission \"" + r->MissionData->knot + "\"" : std::string("no mission")) << ", ";
        // The fault is looked at only when there is no identity, so the text ends in one of three
        // ways: a story, a damaged identity or none.
        if (r->identity)
            s << "story " << (r->identity->storyHash.empty() ? std::string("unknown") : r->identity->storyHash) << ", "
              << r->identity->journal.size() << " steps logged" << (r->identity->complete ? "" : " (not from the start)");
        else if (!r->identityFault.empty())
            s << "damaged story identity (" << r->identityFault << ")";
        else
            s << "no story identity";
    } else if (cls == RecordClassName<RenderedContent>()) {
        s << FromGraph<RenderedContent>(g)->PrintedLines.size() << " printed lines";
    } else if (cls == RecordClassName<Settings>()) {
        auto r = FromGraph<Settings>(g);
        s << "music " << (r->musicValue ? "on" : "off") << " at " << r->musicVolume << ", sound "
          << (r->soundValue ? "on" : "off") << " at " << r->soundVolume << ", font size " << r->fontSizeValue
          << ", line height " << r->lineHeightValue;
    } else if (cls == RecordClassName<MissionData>()) {
        s << "mission \"" << FromGraph<MissionData>(g)->knot << "\"";
    } else if (cls == RecordClassName<Checkpoint>()) {
        s << "checkpoint " << FromGraph<Checkpoint>(g)->id;
    } else if (cls == RecordClassName<Line>()) {
        // The result is dropped; what counts is that the conversion gets through without an
        // exception.
        FromGraph<Line>(g);
        s << "one line";
    } else {
        // Thrown without the path, which Summary does not know; Check puts it in front.
        throw BadFile{"not a Kelvane save: the root object is " + (cls.empty() ? std::string("not a class object") : "'" + cls + "'")};
    }
    return s.str();
}

int Dump(const std::string& path, std::ostream& out) {
    // No record class is asked for, so dump also prints a graph whose root Summary would refuse.
    nrbf::Graph g = ReadGraph(ReadFile(path));
    out << nrbf::ToJson(g);
    return 0;
}

int Check(const std::string& path, std::ostream& out) {
    nrbf::Graph g = ReadGraph(ReadFile(path));
    // A null root has no class to choose a record by, so it is answered before Summary and counts
    // as sound.
    if (g.root.IsNull()) {
        out << path << ": sound, holds no record (null root)\n";
        return 0;
    }
    std::string cls = RootClassName(g);
    // Built completely before anything is written, so a failed conversion leaves no "sound" line
    // on `out`.
    std::string summary;
    try {
        summary = Summary(g, cls);
    } catch (const BadFile& e) {
        throw BadFile{path + ": " + e.message};
    }
    out << path << ": sound, holds a " << cls << " (" << summary << ")\n";
    return 0;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help wins wherever it stands, even among otherwise wrong arguments, and gives status 0.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
    if (args.size() != 2 || (args[0] != "dump" && args[0] != "check")) {
        err << "kelvane-save: " << (args.empty() ? "missing command" : "expected 'dump FILE' or 'check FILE'") << "\n"
            << kUsage;
        return 2;
    }
    const std::string& path = args[1];
    try {
        return args[0] == "dump" ? Dump(path, out) : Check(path, out);
    } catch (const BadFile& e) {
        err << "kelvane-save: " << e.message << "\n";
    } catch (const nrbf::FormatError& e) {
        // WithSource brings the path into the message; the general handler below writes it in
        // front itself.
        err << "kelvane-save: " << e.WithSource(path).what() << "\n";
    } catch (const std::exception& e) {
        err << "kelvane-save: " << path << ": " << e.what() << "\n";
    }
    // Reached only after one of the handlers above has reported a failure.
    return 1;
}

}  // namespace Kelvane::tools
