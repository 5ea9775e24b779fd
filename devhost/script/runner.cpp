/*
 * Implements the runner declared in runner.h, plus the StepContext lookups that handlers use. Run
 * gives the dialog model its templates, brings the host up, walks the steps, quits if the script
 * did not, then reports session-wide violations, notes and the tally. Each action is bracketed by
 * Begin and End, which record where the trace and the alert list stood before and after and store
 * that window as context_.last for the expectations that follow. A modal dialog calls back through
 * the hook set in the constructor into WhileModal, which runs the following steps re-entrantly;
 * nested and outer loops share next_, so no step runs twice.
 */
#include "devhost/script/runner.h"

#include "devhost/formats/templates_file.h"
#include "devhost/formats/text.h"

namespace {

// The build the host was made for, for a step it cannot carry out.
const char* Build() {
#ifdef _WIN32
  return "the Windows build";
#else
  return "the native build";
#endif
}

}  // namespace

std::string DescribeRect(const HostRect& r) {
  return "(" + RenderArgsNow(r.left, r.top, r.right, r.bottom) + ")";
}

ModelDialog* StepContext::Dialog(const std::string& name) const {
  // Live dialogs are searched from the back, so when two share a name, the later one in the list
  // is returned.
  std::vector<ModelDialog*> live = host.dialogs.Live();
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if ((*it)->name == name) return *it;
  return nullptr;
}

MenuItem* StepContext::FindMenuItem(const std::string& nameOrText) const {
  // A match on the item's text wins; only then is the word tried as a name.
  for (const auto& item : host.menus.items())
    if (item->text == nameOrText) return item.get();
  return host.menus.FindByName(nameOrText);
}

std::string StepContext::ScriptPath(const ScriptStep& step,
                                    const std::string& file) const {
  // Absolute paths are returned unchanged: a leading slash or backslash, or a drive letter such as
  // "C:\x". Otherwise the path is relative to the script: step.file "tests/a.script" with "p.dat"
  // gives "tests/p.dat". A script path without any slash leaves file as it is.
  if (!file.empty() && (file[0] == '/' || file[0] == '\\' ||
                        (file.size() > 1 && file[1] == ':')))
    return file;
  size_t slash = step.file.find_last_of("/\\");
  return slash == std::string::npos ? file
                                    : step.file.substr(0, slash + 1) + file;
}

ScriptRunner::ScriptRunner(DevHost& host, PluginSession& session, HostUi& ui,
                           std::ostream& out, RunnerOptions options)
    : host_(host),
      session_(session),
      ui_(ui),
      out_(out),
      options_(std::move(options)),
      context_{host,    session, ui,    out,   options_, nullptr,
               nullptr, {},      false, false, {}} {
  // The dialog model's modal loop calls back into this runner. The destructor clears the hook, so
  // the model never calls a destroyed runner.
  host_.dialogs.modalUser = [this](ModelDialog& dialog) { WhileModal(dialog); };
}

ScriptRunner::~ScriptRunner() { host_.dialogs.modalUser = nullptr; }

void ScriptRunner::ApplyTemplates(const std::vector<ScriptStep>& steps) {
  std::vector<NumberedTemplate> templates;
  // Templates are gathered from every step before anything runs, wherever they stand in the
  // script.
  for (const ScriptStep& step : steps) {
    NumberedTemplate one;
    std::string why;
    // The parser has checked every template line already.
    if (step.Is(StepRole::kTemplate) &&
        ParseTemplateWords(step.args, &one, &why))
      templates.push_back(std::move(one));
  }
  host_.dialogs.AddMissingTemplates(templates);
}

void ScriptRunner::Launch() {
  // Start-up is bracketed like a step, so an `expect result` right after it checks the result of
  // the launch.
  StepMark mark;
  out_ << "== launch: start-up, the host window, application started\n";
  Begin(&mark);
  mark.result = ui_.Launch();
  mark.hasResult = true;
  End(&mark);
  // Set only after launching. The end-of-script quit runs only while this is true.
  context_.running = true;
  for (ModelDialog* dialog : host_.dialogs.Live())
    out_ << "   dialog \"" << dialog->name << "\" at "
         << DescribeRect(dialog->bounds)
         << (dialog->visible ? ", shown" : ", hidden") << "\n";
}

bool ScriptRunner::Run(const std::vector<ScriptStep>& steps) {
  context_.steps = &steps;
  next_ = 0;
  ApplyTemplates(steps);
  // A script that starts with no-launch starts the plug-in itself, in a
  // host that is up all the same.
  if (steps.empty() || !steps.front().Is(StepRole::kOpensHost)) {
    Launch();
  } else {
    std::string why;
    // If the host cannot come up, no step runs and the tally is a fixed 0 passed, 1 failed.
    if (!ui_.Open(&why)) {
      out_ << "   FAILED: the host cannot come up: " << why << "\n";
      out_ << "0 passed, 1 failed\n";
      return false;
    }
  }
  RunSteps(nullptr);
  if (options_.afterSteps) options_.afterSteps();
  // A failed quit counts as one failure, but its mark is still recorded as the last step.
  if (!context_.quit && context_.running) {
    out_ << "== end of script: quit\n";
    StepMark mark;
    Begin(&mark);
    std::string why;
    mark.hasResult = true;
    if (!ui_.Quit(&mark.result, &why)) {
      out_ << "   FAILED: quitting: " << why << "\n";
      ++failed_;
    }
    End(&mark);
  }
  // Set even if the quit above was skipped or failed.
  context_.quit = true;
  // Violations the host collected over the whole session each count as a failure, beyond the step
  // verdicts.
  for (const std::string& v : host_.violations()) {
    out_ << "   FAILED: " << v << "\n";
    ++failed_;
  }
  // Probing for a suite or version is legal: said, not failed.
  for (const Finding& n : host_.NoteFacts())
    out_ << "   note: " << n.text << "\n";
  out_ << passed_ << " passed, " << failed_ << " failed";
  if (skipped_) out_ << ", " << skipped_ << " skipped";
  out_ << "\n";
  return failed_ == 0;
}

void ScriptRunner::Begin(StepMark* mark) {
  // The plug-in runs next: should it crash, what was said before stays.
  out_.flush();
  *mark = StepMark{};
  // The mark is reset, then the starting sizes of the trace and the alert list are taken. End
  // takes the matching end sizes.
  mark->trace = host_.trace().Size();
  mark->alerts = host_.alerts.size();
}

void ScriptRunner::End(StepMark* mark) {
  // Settle runs before the end sizes are read, so whatever it adds to the trace or alerts counts
  // toward this step.
  ui_.Settle();
  mark->traceEnd = host_.trace().Size();
  mark->alertsEnd = host_.alerts.size();
  if (options_.printTrace) out_ << host_.trace().Text(mark->trace);
  for (size_t i = mark->alerts; i < mark->alertsEnd; ++i)
    out_ << "   alert " << QuoteText(host_.alerts[i]) << "\n";
  // Expectations read this mark until the next action ends. A step nested in a modal dialog sets
  // it first; the outer action's End then replaces it with its own, wider window.
  context_.last = *mark;
}

void ScriptRunner::RunSteps(ModelDialog* modal) {
  // True only for a real dialog that has neither ended nor been dismissed. At top level modal is
  // null, so up() is false.
  auto up = [&] { return modal && !modal->modalEnded && !modal->dismissed; };
  const std::vector<ScriptStep>& steps = *context_.steps;
  while (next_ < steps.size() && (!modal || up())) {
    const ScriptStep& step = steps[next_++];
    if (step.expectation()) {
      Expectation(step);
    } else if (modal && step.Is(StepRole::kQuit)) {
      // The dialog goes first; quit runs once the dialog's step is over.
      --next_;
      break;
    } else {
      Action(step);
      // Never while a dialog's procedures are on the stack.
      if (!modal && options_.cycleLibrary) CycleLibrary();
    }
  }
  // A dialog still up after the steps ran out, or at a quit, is failed and closed.
  if (up()) {
    ++failed_;
    out_ << "   FAILED: dialog \"" << modal->name
         << "\" was still up when the script "
         << (next_ < steps.size() ? "quit" : "ended")
         << "; it was closed without OK\n";
    ui_.Close(*modal);
  }
}

// Reached from the dialog model's modal loop, through the hook, with the triggering action still
// on the stack.
void ScriptRunner::WhileModal(ModelDialog& dialog) {
  ui_.Settle();
  out_ << "   dialog \"" << dialog.name << "\" is up\n";
  RunSteps(&dialog);
}

void ScriptRunner::Verdict(bool ok, const ScriptStep& step,
                           const std::string& why) {
  if (ok) {
    ++passed_;
    out_ << "   ok: " << step.text << "\n";
    return;
  }
  ++failed_;
  out_ << "   FAILED: " << step.Where() << ": " << step.text << "\n";
  if (!why.empty()) out_ << "      " << why << "\n";
}

std::string ScriptRunner::Unmet(const ScriptStep& step, bool* skip) const {
  // The checks run in order: windows first, for expectations too; then rows that need nothing;
  // then quit, library and dialog.
  const StepRow& row = *step.row;
  *skip = false;
  if (row.needsWindows && !ui_.HasWindows()) {
    *skip = options_.skipWindowSteps;
    std::string why = std::string("\"") + row.name +
                      "\" needs real windows, which " + Build() + " has not";
    return why + (*skip ? " (--skip-window-steps)"
                        : "; run the script on the Windows build, or pass "
                          "--skip-window-steps to count such steps as "
                          "skipped");
  }
  if (row.needs == StepNeeds::kNothing) return "";
  // What an expectation looks at outlives the session.
  if (context_.quit && !step.expectation())
    return "the session has quit; only expectations may follow";
  if (row.needs == StepNeeds::kLibrary && !session_.loaded())
    return "the plug-in's library is not loaded (after \"unload\"); "
           "\"reload\" or \"load\" it first";
  if (row.needs == StepNeeds::kDialog && !context_.Dialog(step.Str(0)))
    return "no dialog \"" + step.Str(0) + "\" is open";
  return "";
}

void ScriptRunner::Expectation(const ScriptStep& step) {
  bool skip = false;
  std::string why = Unmet(step, &skip);
  if (skip) {
    ++skipped_;
    out_ << "   skipped: " << step.text << ": " << why << "\n";
    return;
  }
  // The handler runs only when nothing is unmet, and its *why replaces the empty reason.
  // Expectations have no Begin and End, so context_.last stays the last action's window.
  bool ok = why.empty() && step.row->handler(context_, step, &why);
  Verdict(ok, step, why);
}

void ScriptRunner::Action(const ScriptStep& step) {
  out_ << "== " << step.Where() << ": " << step.text << "\n";
  bool skip = false;
  std::string why = Unmet(step, &skip);
  if (skip) {
    ++skipped_;
    out_ << "   skipped: " << why << "\n";
    return;
  }
  if (!why.empty()) {
    Verdict(false, step, why);
    return;
  }
  StepMark mark;
  Begin(&mark);
  // A modal dialog runs the next steps inside this one's handler.
  StepMark* outer = context_.now;
  context_.now = &mark;
  // Whether the step leaves a result is taken from its row.
  mark.hasResult = step.row->leavesResult;
  bool ok = step.row->handler(context_, step, &why);
  context_.now = outer;
  End(&mark);
  // A successful action prints no verdict and is not counted in passed_. Only failures are
  // reported.
  if (!ok) Verdict(false, step, why);
}

void ScriptRunner::CycleLibrary() {
  // The library is not cycled after quitting, while it is not loaded, or while the plug-in holds
  // access references.
  if (context_.quit || !session_.loaded() || host_.AccessRefsHeld() != 0)
    return;
  out_.flush();
  size_t mark = host_.trace().Size();
  HostError result = 0;
  // If unloading fails, reloading is not attempted. The reload's result is not used.
  if (!session_.UnloadLibrary() || !session_.ReloadLibrary(&result)) {
    ++failed_;
    out_ << "   FAILED: unloading and loading again: " << session_.error()
         << "\n";
    return;
  }
  ui_.Loaded();
  out_ << "   library unloaded and loaded again";
  if (options_.printTrace)
    out_ << ":\n" << host_.trace().Text(mark);
  else
    out_ << "\n";
}
