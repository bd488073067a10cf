// The output stream: glue, whitespace and newline rules, string and tag capture, and
// the text and tags of the current line.
#include "ink/detail/Runtime.h"

namespace ink::detail {
namespace {

// The newline and glue helpers stop their backward scans at these four marks, so trimming never
// reaches past the nearest string or tag boundary. Glue and finished Tag values are not marks.
bool IsCommandMark(VT t) { return t == VT::BeginStr || t == VT::EndStr || t == VT::BeginTag || t == VT::EndTag; }

// Collapses runs of inline whitespace to one space and drops it at line starts and ends.
std::string CleanWhitespace(std::string_view str) {
    // A run of blanks is only remembered when it starts and is settled by the character that
    // follows: visible text writes one space, a newline writes none, and the end of the string
    // leaves the run unwritten. With "  a \t b \n c " the runs at 0 and 9 sit on line starts and
    // vanish, the run at 3 becomes one space, and the result is "a b\nc".
    std::string out;
    out.reserve(str.size());
    int wsStart = -1, lineStart = 0;
    for (int i = 0; i < static_cast<int>(str.size()); ++i) {
        char c = str[i];
        bool inlineWs = c == ' ' || c == '\t';
        if (inlineWs && wsStart == -1) wsStart = i;
        if (!inlineWs) {
            if (c != '\n' && wsStart > 0 && wsStart != lineStart) out += ' ';
            wsStart = -1;
        }
        if (c == '\n') lineStart = i + 1;
        if (!inlineWs) out += c;
    }
    return out;
}

// A slice of heap text is copied into its own string, so it does not depend on the storage of src;
// other text stays a view. The flags are worked out afresh for a view, since a slice may be plain
// whitespace where the whole was not.
Val Part(const Val& src, std::size_t from, std::size_t len) {
    std::string_view s = src.S().substr(from, len);
    if (src.sf & SF_HEAP) return Val::Str(std::string(s));
    return Val::Static(s, StringFlags(s));
}

}  // namespace

// Rebuilds both counters by a full scan. Elsewhere they are adjusted step by step, and they must
// match the stream: PushOutputIndividual skips its glue scan when both are zero.
void Runtime::CountOutput() {
    flow.outBeginStr = flow.outGlue = 0;
    for (const auto& o : flow.output) {
        if (o.t == VT::BeginStr) ++flow.outBeginStr;
        else if (o.t == VT::Glue) ++flow.outGlue;
    }
}

// The counters are lowered before the resize, while the entries can still be read. The index must
// not lie past the end, because resize would then add entries instead of removing them.
void Runtime::TruncateOutput(std::size_t from) {
    auto& out = flow.output;
    for (std::size_t i = from; i < out.size(); ++i) {
        if (out[i].t == VT::BeginStr) --flow.outBeginStr;
        else if (out[i].t == VT::Glue) --flow.outGlue;
    }
    out.resize(from);
    NoteRemoval(from);
    textDirty = true;
}

void Runtime::ResetOutput() {
    flow.output.clear();
    flow.outBeginStr = flow.outGlue = 0;
    textDirty = true;
    NoteRemoval(0);
}

// Newlines at either end of a text become entries of their own, so that glue and trimming can
// remove them without touching the words. For " \n\n hello \n " the entries pushed are " ", "\n",
// " hello ", "\n" and " ": each run of newlines shrinks to one.
void Runtime::PushOutput(Val v) {
    if (v.t == VT::Str && !v.IsNewline()) {
        std::string_view str = v.S();
        int n = static_cast<int>(str.size());
        int headFirst = -1, headLast = -1;
        for (int i = 0; i < n; ++i) {
            char c = str[i];
            if (c == '\n') {
                if (headFirst == -1) headFirst = i;
                headLast = i;
            } else if (c != ' ' && c != '\t') {
                break;
            }
        }
        int tailLast = -1, tailFirst = -1;
        for (int i = n - 1; i >= 0; --i) {
            char c = str[i];
            if (c == '\n') {
                if (tailLast == -1) tailLast = i;
                tailFirst = i;
            } else if (c != ' ' && c != '\t') {
                break;
            }
        }
        if (headFirst != -1 || tailLast != -1) {
            int innerStart = 0, innerEnd = n;
            if (headFirst != -1) {
                if (headFirst > 0) PushOutputIndividual(Part(v, 0, static_cast<std::size_t>(headFirst)));
                PushOutputIndividual(Val::Static("\n", SF_NEWLINE));
                innerStart = headLast + 1;
            }
            if (tailLast != -1) innerEnd = tailFirst;
            if (innerEnd > innerStart) PushOutputIndividual(Part(v, static_cast<std::size_t>(innerStart), static_cast<std::size_t>(innerEnd - innerStart)));
            // In text made of blanks and newlines alone, both scans find the same newlines. For
            // "\n \n" headLast is 2 and tailFirst is 0, so this test fails and only one newline is
            // pushed.
            if (tailLast != -1 && tailFirst > headLast) {
                PushOutputIndividual(Val::Static("\n", SF_NEWLINE));
                if (tailLast < n - 1) PushOutputIndividual(Part(v, static_cast<std::size_t>(tailLast + 1), static_cast<std::size_t>(n - tailLast - 1)));
            }
            textDirty = true;
            return;
        }
    }
    PushOutputIndividual(std::move(v));
}

// Decides whether one entry may join the stream. Glue first deletes the newlines behind it and
// then stays in the stream, where it blocks the newlines still to come until visible text arrives.
void Runtime::PushOutputIndividual(Val v) {
    bool include = true;
    auto& out = flow.output;
    if (v.t == VT::Glue) {
        TrimNewlinesFromOutputStream();
    } else if (v.t == VT::Str) {
        int functionTrim = -1;
        // funcStart is the output length at the time the function was called, or -1 once it has
        // written visible text. While it is set, newlines are swallowed, so a function cannot open
        // with a line break.
        if (Cur().type == Frame::Function) functionTrim = Cur().funcStart;
        int glueTrim = -1;
        int scanFrom = (flow.outGlue || flow.outBeginStr) ? static_cast<int>(out.size()) - 1 : -1;
        for (int i = scanFrom; i >= 0; --i) {
            VT t = out[i].t;
            if (t == VT::Glue) { glueTrim = i; break; }
            if (t == VT::BeginStr) {
                // The string was opened inside the function, so its text is a value being built
                // and not the function's own leading output.
                if (i >= functionTrim) functionTrim = -1;
                break;
            }
        }
        int trim = -1;
        if (glueTrim != -1 && functionTrim != -1) trim = std::min(functionTrim, glueTrim);
        else if (glueTrim != -1) trim = glueTrim;
        else trim = functionTrim;
        if (trim != -1) {
            if (v.IsNewline()) {
                include = false;
            } else if (v.IsNonWs()) {
                // Visible text ends the trimming. Blanks do neither this nor the dropping above:
                // they are stored, and the glue stays in force.
                if (glueTrim > -1) RemoveExistingGlue();
                if (functionTrim > -1) {
                    auto& st = Stack();
                    // The text also counts as output of the functions that called this one, so the
                    // whole unbroken run of function frames is cleared. A tunnel or other frame
                    // ends the run.
                    for (int i = static_cast<int>(st.size()) - 1; i >= 0; --i) {
                        if (st[i].type != Frame::Function) break;
                        st[i].funcStart = -1;
                    }
                }
            }
        } else if (v.IsNewline()) {
            // Without glue or function trimming, a newline is kept only after some text and never
            // directly after another newline, so a line does not start empty.
            if (OutputEndsInNewline() || !OutputContainsContent()) include = false;
        }
    }
    if (include) {
        if (v.t == VT::BeginStr) ++flow.outBeginStr;
        else if (v.t == VT::Glue) ++flow.outGlue;
        if (out.size() >= kMaxOutput) Error("output overflow: too much text without a line break");
        out.push_back(std::move(v));
        textDirty = true;
    }
}

// The scan ends with removeFrom at the earliest newline of the trailing whitespace. From there on
// the strings go and everything else moves down: "a", "\n", glue, " " becomes "a", glue. Only
// strings are dropped, so the counters stay right.
void Runtime::TrimNewlinesFromOutputStream() {
    auto& out = flow.output;
    int removeFrom = -1;
    for (int i = static_cast<int>(out.size()) - 1; i >= 0; --i) {
        const Val& o = out[i];
        if (IsCommandMark(o.t) || o.IsNonWs()) break;
        if (o.IsNewline()) removeFrom = i;
    }
    if (removeFrom >= 0) {
        std::size_t w = static_cast<std::size_t>(removeFrom);
        for (std::size_t i = static_cast<std::size_t>(removeFrom); i < out.size(); ++i)
            if (out[i].t != VT::Str) out[w++] = std::move(out[i]);
        out.resize(w);
        NoteRemoval(static_cast<std::size_t>(removeFrom));
    }
    textDirty = true;
}

void Runtime::RemoveExistingGlue() {
    auto& out = flow.output;
    // Going backwards keeps the lower indexes valid after an erase. Text does not stop the scan,
    // only a mark does.
    for (int i = static_cast<int>(out.size()) - 1; i >= 0; --i) {
        if (out[i].t == VT::Glue) {
            out.erase(out.begin() + i);
            --flow.outGlue;
            NoteRemoval(static_cast<std::size_t>(i));
        }
        else if (IsCommandMark(out[i].t)) break;
    }
    textDirty = true;
}

// Blanks and glue after the newline are passed over, but a string or tag mark hides any newline
// before it.
bool Runtime::OutputEndsInNewline() const {
    const auto& out = flow.output;
    for (int i = static_cast<int>(out.size()) - 1; i >= 0; --i) {
        const Val& o = out[i];
        if (IsCommandMark(o.t)) break;
        if (o.t == VT::Str) {
            if (o.IsNewline()) return true;
            if (o.IsNonWs()) break;
        }
    }
    return false;
}

bool Runtime::OutputContainsContent() const {
    for (const auto& o : flow.output)
        if (o.t == VT::Str) return true;
    return false;
}

bool Runtime::InStringEvaluation() const { return flow.outBeginStr > 0; }

void Runtime::TrimWhitespaceFromFunctionEnd() {
    auto& out = flow.output;
    int start = Cur().funcStart;
    // With no start recorded the scan may run to the beginning of the stream, and it halts at the
    // last visible text.
    if (start == -1) start = 0;
    for (int i = static_cast<int>(out.size()) - 1; i >= start; --i) {
        const Val& o = out[i];
        if (o.t != VT::Str) continue;
        if (o.IsNewline() || o.IsInlineWs()) {
            out.erase(out.begin() + i);
            textDirty = true;
            NoteRemoval(static_cast<std::size_t>(i));
        } else {
            break;
        }
    }
}

// Turns everything since the innermost BeginStr into one value on the evaluation stack. Finished
// tags are copied out before the truncation and pushed back after it, so they outlive the string:
// BeginStr, "a", tag, "b" leaves the tag in the output and pushes "ab".
void Runtime::EndString() {
    auto& out = flow.output;
    int i = static_cast<int>(out.size()) - 1;
    for (; i >= 0; --i)
        if (out[i].t == VT::BeginStr) break;
    std::size_t from = static_cast<std::size_t>(i < 0 ? 0 : i);
    std::string s;
    std::vector<Val> keep;
    for (std::size_t k = from; k < out.size(); ++k) {
        if (out[k].t == VT::Str) s.append(out[k].S());
        else if (out[k].t == VT::Tag) keep.push_back(out[k]);
    }
    TruncateOutput(from);
    for (auto& t : keep) PushOutput(std::move(t));
    Cur().inExpr = true;
    Push(Val::Str(std::move(s)));
}

// Collects the text after the last BeginTag and pushes it, cleaned, as a Tag value. Any other mark
// on the way back means badly nested content and raises an error.
void Runtime::EndTagInString() {
    auto& out = flow.output;
    int i = static_cast<int>(out.size()) - 1;
    for (; i >= 0; --i) {
        VT t = out[i].t;
        if (t == VT::BeginTag) break;
        if (IsCommandMark(t)) Error("Unexpected ControlCommand while extracting tag from choice");
    }
    std::size_t from = static_cast<std::size_t>(i < 0 ? 0 : i);
    std::string s;
    for (std::size_t k = from; k < out.size(); ++k)
        if (out[k].t == VT::Str) s.append(out[k].S());
    TruncateOutput(from);
    Push(Val::Str(CleanWhitespace(s), VT::Tag));
}

// Returns 1 when visible text has followed the snapshot, 0 when only blanks or other silent
// entries have, and -1 when the caller has to compare the whole text and tag count.
int Runtime::FastNewlineCheck() const {
    // Valid only while nothing was taken out of the output since the snapshot: then the
    // line up to the newline is untouched, and new text starts a fresh line.
    if (lowWater < snapOutputSize || flow.output.size() < snapOutputSize || snapInTag) return -1;
    for (std::size_t i = snapOutputSize; i < flow.output.size(); ++i) {
        const Val& o = flow.output[i];
        if (o.t == VT::Str) {
            for (char c : o.S())
                if (c != ' ' && c != '\t') return 1;
        } else if (o.t == VT::BeginTag || o.t == VT::EndTag || o.t == VT::Tag) {
            return -1;
        }
    }
    return 0;
}

// Text and tags are rebuilt together in one pass, and only when the stream has changed. The
// returned reference shows the new content after the next rebuild, so a caller who needs the old
// line must copy it.
const std::string& Runtime::CurrentText() const {
    if (textDirty) {
        std::string s;
        bool inTag = false;
        tagsCache.clear();
        std::string tag;
        for (const auto& o : flow.output) {
            if (o.t == VT::Str) {
                if (inTag) tag.append(o.S());
                else s.append(o.S());
            } else if (o.t == VT::BeginTag) {
                // A new tag that begins while one is open closes the earlier one. A tag still open
                // at the end of the stream is collected after the loop.
                if (inTag && !tag.empty()) { tagsCache.push_back(CleanWhitespace(tag)); tag.clear(); }
                inTag = true;
            } else if (o.t == VT::EndTag) {
                if (!tag.empty()) { tagsCache.push_back(CleanWhitespace(tag)); tag.clear(); }
                inTag = false;
            } else if (o.t == VT::Tag && !inTag) {
                if (!o.S().empty()) tagsCache.push_back(std::string(o.S()));
            }
        }
        if (!tag.empty()) tagsCache.push_back(CleanWhitespace(tag));
        textCache = CleanWhitespace(s);
        textDirty = false;
    }
    return textCache;
}

const std::vector<std::string>& Runtime::CurrentTags() const {
    // Called for its side effect: it refreshes tagsCache when the stream is dirty.
    CurrentText();
    return tagsCache;
}

}  // namespace ink::detail
