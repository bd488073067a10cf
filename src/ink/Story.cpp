// The public Story: a thin front over the Runtime that turns internal step errors into
// StoryError and keeps the public copies of choices up to date.
#include "ink/Story.h"

#include "ink/detail/Runtime.h"

namespace ink {

// Forwards each public call to one Impl, which is the Runtime itself. Names and paths are looked
// up in its prog, values cross the border through FromPublic and ToPublic, and the position,
// pending choices and messages live in its flow. A caller runs Continue until CanContinue is
// false, reads CurrentChoices, picks one and continues again. Two Runtime methods at the end check
// external bindings before the story runs and call a story function from outside. A moved-from
// Story holds no Impl and can only be destroyed or assigned to.
struct Story::Impl : detail::Runtime {
    Impl(std::string_view json, StoryOptions o) : Runtime(json, o) {}
};

namespace {

// Only StepError is translated. A StoryError thrown inside f passes through unchanged, so
// callbacks may throw either kind. The return form also works when f returns void.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (detail::StepError& e) {
        throw StoryError(e.message);
    }
}

}  // namespace

Story::Story(std::string_view json, StoryOptions options) {
    impl_ = Guard([&] { return std::make_unique<Impl>(json, options); });
    // The runtime keeps the address of the public flag, so a caller's later change is seen without
    // a setter. The address belongs to this object, which is why both move operations must set it
    // again.
    impl_->allowFallbacks = &allowExternalFunctionFallbacks;
}

Story::~Story() = default;
Story::Story(Story&& o) noexcept : allowExternalFunctionFallbacks(o.allowExternalFunctionFallbacks), impl_(std::move(o.impl_)) {
    // Without this the runtime would go on reading the flag inside the moved-from object.
    if (impl_) impl_->allowFallbacks = &allowExternalFunctionFallbacks;
}
Story& Story::operator=(Story&& o) noexcept {
    allowExternalFunctionFallbacks = o.allowExternalFunctionFallbacks;
    impl_ = std::move(o.impl_);
    if (impl_) impl_->allowFallbacks = &allowExternalFunctionFallbacks;
    return *this;
}

bool Story::CanContinue() const { return impl_->CanContinue(); }

// ValidateExternals stays outside Guard because it throws StoryError itself. The tags are copied
// only after the step succeeds, so a failed Continue leaves those of the previous line in place.
std::string Story::Continue() {
    impl_->ValidateExternals();
    std::string text = Guard([&] { return impl_->ContinueInternal(); });
    impl_->lastTags = impl_->CurrentTags();
    return text;
}

// An error part way through loses the text gathered so far, since it leaves as an exception.
std::string Story::ContinueMaximally() {
    std::string all;
    while (CanContinue()) all += Continue();
    return all;
}

const std::vector<std::string>& Story::CurrentTags() const { return impl_->lastTags; }

// The list is rebuilt only when choicesDirty is set. The returned reference is to the runtime's
// own vector, which the next rebuild clears, so copy what must outlive a further step.
const std::vector<Choice>& Story::CurrentChoices() const {
    auto& rt = *impl_;
    if (rt.choicesDirty) {
        rt.publicChoices.clear();
        for (const auto& c : rt.flow.choices) {
            if (c.invisible) continue;
            Choice pc;
            pc.text = c.text;
            // Numbers count visible choices only: with visible, invisible, visible in
            // flow.choices, the public indices are 0 and 1, not 0 and 2.
            pc.index = static_cast<int>(rt.publicChoices.size());
            pc.tags = c.tags;
            pc.sourcePath = rt.SourcePath(c);
            pc.targetPath = std::string(rt.prog.ContainerPath(c.target));
            rt.publicChoices.push_back(std::move(pc));
        }
        rt.choicesDirty = false;
    }
    return rt.publicChoices;
}

void Story::ChooseChoiceIndex(int index) {
    Guard([&] { impl_->ChooseChoiceIndex(index); });
}

void Story::ChoosePathString(std::string_view path, bool resetCallstack, std::span<const Value> args) {
    Guard([&] {
        auto& rt = *impl_;
        std::uint32_t id = rt.prog.InternPath(path);
        bool approx = false;
        detail::Ptr target = rt.prog.PathTarget(id, &approx);
        // The target is checked before the callstack, errors or evaluation stack are touched, so
        // an unknown path leaves them as they were.
        if (target.Null()) throw StoryError("ink: no content at path '" + std::string(path) + "'");
        if (resetCallstack) {
            rt.ResetCallstack();
        } else if (rt.Cur().type == detail::Frame::Function) {
            throw StoryError("Story was running a function when you called ChoosePathString(" + std::string(path) +
                             ") - this is almost certainly not not what you want!");
        }
        rt.flow.errors.clear();
        // Arguments go on the stack first to last, leaving the last on top, and must be there
        // before the jump.
        for (const auto& a : args) rt.Push(rt.FromPublic(a));
        rt.ChoosePath(target, true);
    });
}

// Judged by the public list, so an invisible choice does not count as one still open.
bool Story::HasEnded() const { return !CanContinue() && CurrentChoices().empty(); }

std::vector<std::string> Story::TagsForContentAtPath(std::string_view path) const {
    auto& rt = *impl_;
    int c = rt.prog.ContainerAt(path, rt.prog.root);
    if (c < 0 || path.empty()) throw StoryError("ink: no content at path '" + std::string(path) + "'");
    // Tags are the first content of the container, or of its first nested container.
    std::vector<std::string> tags;
    // Follows the first child down while it is itself a container. The empty check comes first
    // because an empty container has no first object to read.
    for (;;) {
        const auto& k = rt.prog.containers[c];
        if (k.count == 0) break;
        const auto& first = rt.prog.objs[k.first];
        if (first.op != detail::Op::Container) break;
        c = first.Child();
    }
    const auto& k = rt.prog.containers[c];
    // Two tag forms are accepted: text between BeginTag and EndTag, and a single Tag object. The
    // sequence BeginTag, Text "a", EndTag, Tag "b", Text "hi" gives "a" and "b", then stops at
    // "hi".
    bool inTag = false;
    for (std::uint32_t i = 0; i < k.count; ++i) {
        const auto& o = rt.prog.objs[k.first + i];
        if (o.op == detail::Op::Cmd && o.Command() == detail::Cmd::BeginTag) {
            inTag = true;
        } else if (o.op == detail::Op::Cmd && o.Command() == detail::Cmd::EndTag) {
            inTag = false;
        } else if (inTag) {
            if (o.op != detail::Op::Text)
                throw StoryError("Tag contained non-text content. Only plain text is allowed when using globalTags or TagsAtContentAtPath. "
                                 "If you want to evaluate dynamic content, you need to use story.Continue().");
            tags.emplace_back(rt.prog.TextAt(o.TextOffset(), o.TextLength()));
        } else if (o.op == detail::Op::Tag) {
            tags.emplace_back(rt.prog.TextAt(o.TextOffset(), o.TextLength()));
        } else {
            break;
        }
    }
    return tags;
}

int Story::VisitCountAtPathString(std::string_view path) const {
    auto& rt = *impl_;
    int c = rt.prog.ContainerAt(path, rt.prog.root);
    if (c < 0 || path.empty()) throw StoryError("ink: no content at path '" + std::string(path) + "'");
    int slot = rt.prog.containers[c].countSlot;
    // A container can have a slot without the visits flag, and then the answer is 0 too. Zero
    // therefore does not prove that the container was never entered.
    return (slot >= 0 && (rt.prog.containers[c].flags & detail::CF_VISITS)) ? rt.visits[slot] : 0;
}

bool Story::HasPath(std::string_view path) const {
    if (path.empty()) return false;
    bool approx = false;
    auto& rt = *impl_;
    detail::Ptr p = rt.prog.Resolve(path, rt.prog.root, &approx);
    // Resolve can settle for an approximate match, which counts as missing here.
    return !p.Null() && !approx;
}

// FindName alone is not enough, since a name may be known only as a variable. The second test asks
// for a child of the root with that name, whatever kind of container it is.
bool Story::HasFunction(std::string_view name) const {
    int n = impl_->prog.FindName(name);
    return n >= 0 && impl_->prog.NamedChild(impl_->prog.root, static_cast<std::uint32_t>(n)) >= 0;
}

Value Story::EvaluateFunction(std::string_view name, std::span<const Value> args, std::string* textOutput) {
    return Guard([&] { return impl_->EvaluateFunction(name, args, textOutput); });
}

bool Story::HasVariable(std::string_view name) const {
    int n = impl_->prog.FindName(name);
    return n >= 0 && impl_->prog.globalSlot.count(static_cast<std::uint32_t>(n)) > 0;
}

Value Story::GetVariable(std::string_view name) const {
    auto& rt = *impl_;
    int n = rt.prog.FindName(name);
    auto it = n < 0 ? rt.prog.globalSlot.end() : rt.prog.globalSlot.find(static_cast<std::uint32_t>(n));
    if (it == rt.prog.globalSlot.end()) throw StoryError("ink: no global variable named '" + std::string(name) + "'");
    // A slot still holding None has no value of its own yet, so the declared default is given.
    const detail::Val& v = rt.globals[it->second].t != detail::VT::None ? rt.globals[it->second] : rt.defaultGlobals[it->second];
    return rt.ToPublic(v);
}

void Story::SetVariable(std::string_view name, const Value& value) {
    auto& rt = *impl_;
    int n = rt.prog.FindName(name);
    auto it = n < 0 ? rt.prog.globalSlot.end() : rt.prog.globalSlot.find(static_cast<std::uint32_t>(n));
    if (it == rt.prog.globalSlot.end())
        throw StoryError("Cannot assign to a variable (" + std::string(name) + ") that hasn't been declared in the story");
    // Both refusals come before SetGlobal, so a rejected call changes nothing.
    if (value.IsVoid()) throw StoryError("Cannot pass a void value to variable '" + std::string(name) + "'");
    Guard([&] { rt.SetGlobal(it->second, rt.FromPublic(value)); });
}

std::vector<std::string> Story::GlobalVariableNames() const {
    std::vector<std::string> names;
    for (auto n : impl_->prog.globalNames) names.push_back(impl_->prog.Name(n));
    return names;
}

int Story::ObserveVariable(std::string_view name, Observer observer) {
    auto& rt = *impl_;
    int id = rt.nextObserverId++;
    // The name is not checked against the declared globals, so an unknown one still gets an id.
    rt.observers.push_back({id, rt.prog.Intern(name), std::move(observer)});
    return id;
}

void Story::RemoveObserver(int id) {
    auto& obs = impl_->observers;
    // Erasing invalidates the iterator, hence the immediate return. An unknown id is ignored.
    for (auto it = obs.begin(); it != obs.end(); ++it)
        if (it->id == id) { obs.erase(it); return; }
}

void Story::BindExternalFunction(std::string_view name, ExternalFunction fn, bool lookaheadSafe) {
    // Binding a name again replaces both the function and its lookahead flag.
    impl_->externals[impl_->prog.Intern(name)] = {std::move(fn), lookaheadSafe};
}

void Story::UnbindExternalFunction(std::string_view name) {
    int n = impl_->prog.FindName(name);
    if (n >= 0) impl_->externals.erase(static_cast<std::uint32_t>(n));
}

void Story::ResetState() {
    Guard([&] { impl_->ResetState(); });
}

std::string Story::StateToJson() const { return impl_->SaveJson(); }

void Story::LoadStateJson(std::string_view json) {
    Guard([&] { impl_->LoadJson(json); });
}

int Story::StorySeed() const { return impl_->flow.seed; }
void Story::SetStorySeed(int seed) { impl_->flow.seed = seed; }
int Story::CurrentTurnIndex() const { return impl_->flow.turnIndex; }

std::string Story::CurrentPathString() const {
    const auto& rt = *impl_;
    return rt.Cur().ptr.Null() ? std::string() : rt.prog.PointerPath(rt.Cur().ptr);
}

const std::vector<std::string>& Story::CurrentErrors() const { return impl_->flow.errors; }
const std::vector<std::string>& Story::CurrentWarnings() const { return impl_->flow.warnings; }

}  // namespace ink

namespace ink::detail {

void Runtime::ValidateExternals() {
    if (externalsValidated) return;
    // Set before the check, so later calls return at once even if this one throws. Bindings should
    // therefore be in place before the first Continue or EvaluateFunction.
    externalsValidated = true;
    bool fallbacks = allowFallbacks && *allowFallbacks;
    std::vector<std::string> missing;
    for (auto n : prog.externalNames) {
        if (externals.count(n)) continue;
        if (fallbacks && prog.NamedChild(prog.root, n) >= 0) continue;
        missing.push_back(prog.Name(n));
    }
    if (missing.empty()) return;
    // For missing a and b with fallbacks on, the text reads: Missing function binding for
    // externals: 'a', 'b' , and no fallback ink function found.
    std::string msg = std::string("Missing function binding for external") + (missing.size() > 1 ? "s" : "") + ": '";
    for (std::size_t i = 0; i < missing.size(); ++i) msg += (i ? "', '" : "") + missing[i];
    msg += "' ";
    msg += fallbacks ? ", and no fallback ink function found." : " (ink fallbacks disabled)";
    flow.errors.push_back(msg);
    throw StoryError(msg);
}

Value Runtime::EvaluateFunction(std::string_view name, std::span<const Value> args, std::string* text) {
    ValidateExternals();
    int n = prog.FindName(name);
    int c = n < 0 ? -1 : prog.NamedChild(prog.root, static_cast<std::uint32_t>(n));
    if (c < 0) throw StoryError("Function doesn't exist: '" + std::string(name) + "'");
    // On a story error everything is put back, so a failed call leaves the story as it was.
    Flow flowBefore = flow;
    std::vector<Val> globalsBefore = globals;
    std::vector<int> visitsBefore = visits, turnsBefore = turns;
    // Kept apart from flowBefore because a successful call restores only the output; changes the
    // function made to variables and visit counts stay.
    std::vector<Val> outputBefore = flow.output;
    ResetOutput();
    // The stack height is recorded before the arguments are pushed, so everything above it later
    // belongs to this call. With 2 values present and one argument, the height is 2, and a result
    // left at position 3 is the one taken.
    PushFrame(Frame::FromGame, static_cast<int>(flow.eval.size()), 0);
    Cur().ptr = Ptr{c, 0};
    for (const auto& a : args) Push(FromPublic(a));
    std::string out;
    try {
        while (CanContinue()) out += ContinueInternal();
    } catch (...) {
        flow = std::move(flowBefore);
        // CountOutput follows every replacement of flow.output here, to bring the figures derived
        // from it back in line.
        CountOutput();
        globals = std::move(globalsBefore);
        visits = std::move(visitsBefore);
        turns = std::move(turnsBefore);
        // A snapshot left active by the abandoned run must not be applied to the restored state.
        snapActive = false;
        textDirty = true;
        choicesDirty = true;
        throw;
    }
    if (text) *text = out;
    flow.output = std::move(outputBefore);
    CountOutput();
    textDirty = true;
    if (Cur().type != Frame::FromGame) throw StoryError("Expected external function evaluation to be complete");
    std::size_t height = static_cast<std::size_t>(Cur().evalHeight);
    Val ret;
    bool got = false;
    while (flow.eval.size() > height) {
        Val v = Pop();
        // The top value is the result. The rest are popped and dropped so the caller's stack
        // returns to its old height.
        if (!got) { ret = std::move(v); got = true; }
    }
    Stack().pop_back();
    if (!got || ret.t == VT::Void) return Value();
    return ToPublic(ret);
}

}  // namespace ink::detail
