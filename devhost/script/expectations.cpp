// The expectations of the session language: each one's row and its check.
// Each looks at the host after the step before it.
#include "devhost/core/dock.h"
#include "devhost/core/preferences.h"
#include "devhost/script/step_context.h"

namespace {

// Exact match on all four edges; both the `at` clause and the `as-before` clause compare bounds
// this way.
bool SameRect(const HostRect& a, const HostRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

// Clauses of `expect dialog NAME`: at L T R B, group G, code N, visible,
// hidden, docked, floating, as-before.
bool DialogWords(const ScriptStep& step, std::string* why) {
  // Runs when the script is parsed, as this row's tail check. args[0] is the dialog name, so the
  // clauses start at index 1.
  const auto& a = step.args;
  int32_t n = 0;
  for (size_t i = 1; i < a.size();) {
    // A quoted word is read as empty, so a quoted "at" or "visible" is refused as a clause rather
    // than taken as one.
    const std::string& w = a[i].quoted ? std::string() : a[i].text;
    // How many words follow each clause: four for `at`, one for `group` or `code`, none for the
    // rest. For `Find at 10 20 300 200 visible` the walk goes i=1 (at, step 5) to i=6 (visible,
    // step 1) to i=7, which ends it.
    size_t need = w == "at" ? 4 : (w == "group" || w == "code") ? 1 : 0;
    if (w != "at" && w != "group" && w != "code" && w != "visible" &&
        w != "hidden" && w != "docked" && w != "floating" && w != "as-before") {
      *why = "\"" + a[i].text +
             "\" is not a clause: at L T R B, group G, code N, visible, "
             "hidden, docked, floating or as-before";
      return false;
    }
    // With args `Find at 10 20 300` (size 5), i=1 and need=4 give 5 >= 5, so the missing bottom
    // edge is caught here.
    if (need > 0 && i + need >= a.size()) {
      *why = "\"" + w + "\" needs " + std::to_string(need) + " more word(s)";
      return false;
    }
    // The word after `group` may be any text. The words after `at` and `code` must parse as
    // numbers; n only receives the scratch value.
    for (size_t k = 1; k <= need; ++k)
      if (w != "group" && !ParseNumber(a[i + k], &n)) {
        *why = "\"" + a[i + k].text + "\" is not a number";
        return false;
      }
    i += need + 1;
  }
  return true;
}

// Compares with the result that End stored in c.last for the last action. step.Int(0) reads CODE
// through ParseCode, so a name, a quoted code or a number all work.
bool Result(StepContext& c, const ScriptStep& step, std::string* why) {
  if (!c.last.hasResult) {
    *why = "the step before gave no result";
    return false;
  }
  *why = "result " + RenderCode(c.last.result);
  return c.last.result == step.Int(0);
}

// The calls of OPERATION the step before made, and the first of them.
size_t Calls(StepContext& c, const std::string& operation,
             const TraceEntry** first) {
  // Only the trace entries between the positions Begin and End recorded count, so calls made by
  // earlier steps are ignored. *first must start null; it keeps the earliest match.
  size_t count = 0;
  for (size_t i = c.last.trace; i < c.last.traceEnd; ++i) {
    const TraceEntry& entry = c.host.trace().Entries()[i];
    if (entry.operation != operation) continue;
    if (!*first) *first = &entry;
    ++count;
  }
  return count;
}

bool CallCount(StepContext& c, const ScriptStep& step, std::string* why) {
  const TraceEntry* first = nullptr;
  size_t count = Calls(c, step.Str(0), &first);
  *why = std::to_string(count) + " call(s) of " + step.Str(0);
  // N was checked as a number at parse time and is compared with the count as a size.
  return count == static_cast<size_t>(step.Int(1));
}

bool CallArguments(StepContext& c, const ScriptStep& step, std::string* why) {
  const TraceEntry* first = nullptr;
  Calls(c, step.Str(0), &first);
  *why = first ? "arguments " + first->arguments : "no such call";
  return first && first->arguments == step.Str(1);
}

// The row's need has found the dialog open.
bool Dialog(StepContext& c, const ScriptStep& step, std::string* why) {
  ModelDialog* dialog = c.Dialog(step.Str(0));
  *why = "dialog at " + DescribeRect(dialog->bounds) + " in " +
         QuoteText(dialog->group) + " with code " +
         std::to_string(dialog->dockCode) +
         (dialog->visible ? ", visible" : ", hidden");
  const auto& a = step.args;
  bool ok = true;
  // Steps through the clauses with the same strides DialogWords allowed at parse time. Every
  // clause is ANDed into ok, so one failure does not stop the rest from being checked, except
  // `as-before` with no saved place, which returns at once.
  for (size_t i = 1; i < a.size();) {
    const std::string& clause = a[i].text;
    if (clause == "at") {
      // The four numbers follow `at` in left, top, right, bottom order.
      HostRect want{step.Int(i + 1), step.Int(i + 2), step.Int(i + 3),
                    step.Int(i + 4)};
      ok &= SameRect(dialog->bounds, want);
      i += 5;
    } else if (clause == "group" || clause == "code") {
      // `group` compares the raw word. `code` compares the number parsed from the next word.
      ok &= clause == "group" ? dialog->group == a[i + 1].text
                              : dialog->dockCode == step.Int(i + 1);
      i += 2;
    } else if (clause == "as-before") {
      // The place saved when a dialog of this name was last destroyed. Null means there is nothing
      // to compare with, and the expectation fails outright.
      const DialogPlace* place = c.host.dialogs.LastPlace(dialog->name);
      if (!place) {
        *why += "; it was never destroyed before";
        return false;
      }
      *why += "; before: " + DescribeRect(place->bounds) + " in " +
              QuoteText(place->group) + " with code " +
              std::to_string(place->dockCode);
      ok &= SameRect(dialog->bounds, place->bounds) &&
            dialog->group == place->group &&
            dialog->dockCode == place->dockCode;
      ++i;
    } else if (clause == "docked" || clause == "floating") {
      // By its code, and where there are windows, where it stands.
      bool want = clause == "docked";
      // byCode keeps the verdict of the code alone. ShowsDocked may replace inDock with where the
      // window really stands, and only then adds to the message. Without that, inDock equals
      // byCode and the code alone decides. Example: the code says docked but the window floats;
      // then both `docked` and `floating` fail.
      bool inDock = DockedCode(dialog->dockCode);
      bool byCode = inDock;
      if (c.ui.ShowsDocked(*dialog, &inDock))
        *why += inDock ? "; in the dock" : "; not in the dock";
      ok &= byCode == want && inDock == want;
      ++i;
    } else {
      // After parsing, only `visible` and `hidden` can reach this branch.
      ok &= dialog->visible == (clause == "visible");
      ++i;
    }
  }
  return ok;
}

// The message is used only when the check fails, which is when the dialog is found open.
bool NoDialog(StepContext& c, const ScriptStep& step, std::string* why) {
  *why = "it is open";
  return !c.Dialog(step.Str(0));
}

bool Item(StepContext& c, const ScriptStep& step, std::string* why) {
  // The row's kDialog need makes the Dialog lookup non-null. The item is looked up by the number
  // in args[1], while the failure message quotes that word as written.
  ModelItem* item = c.Dialog(step.Str(0))->Item(step.Int(1));
  if (!item) {
    *why = "no item " + step.Str(1);
    return false;
  }
  std::string shown;
  // When a control's text can be read, it must agree with the model's text before TEXT is compared
  // at all.
  if (c.ui.ControlText(*item, &shown) && shown != item->text) {
    *why = "the plug-in set " + QuoteText(item->text) + ", the control shows " +
           QuoteText(shown);
    return false;
  }
  *why = "item text " + QuoteText(item->text);
  return item->text == step.Str(2);
}

bool Closed(StepContext& c, const ScriptStep& step, std::string* why) {
  const auto& log = c.host.dialogs.modalLog;
  // Scans the modal log from newest to oldest, so the most recent showing of that name decides.
  // `ended` true means it ended through OK, which `ok` wants and `cancel` does not.
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->name == step.Str(0)) {
      *why = it->ended ? "closed with OK" : "closed without OK";
      return it->ended == (step.Str(1) == "ok");
    }
  *why = "no such dialog was shown";
  return false;
}

bool Mark(StepContext& c, const ScriptStep& step, bool want, std::string* why) {
  // Looks the item up by its text first, then by its name.
  MenuItem* item = c.FindMenuItem(step.Str(0));
  if (!item) {
    *why = "no such menu item";
    return false;
  }
  bool shown = item->checked;
  // As with items: if the menu reports a mark that differs from the model's, the check fails
  // whatever mark was wanted.
  if (c.ui.MenuShowsChecked(*item, &shown) && shown != item->checked) {
    *why = "the plug-in set the mark " +
           std::string(item->checked ? "on" : "off") + ", the menu shows it " +
           (shown ? "on" : "off") +
           " (the host's menu must follow each mark as the plug-in sets it)";
    return false;
  }
  *why = item->checked ? "checked" : "unchecked";
  return item->checked == want;
}

bool Checked(StepContext& c, const ScriptStep& step, std::string* why) {
  return Mark(c, step, true, why);
}

bool Unchecked(StepContext& c, const ScriptStep& step, std::string* why) {
  return Mark(c, step, false, why);
}

bool Menu(StepContext& c, const ScriptStep& step, std::string* why) {
  MenuItem* item = c.FindMenuItem(step.Str(0));
  if (!item) {
    *why = "no such menu item";
    return false;
  }
  *why = "in " + QuoteText(item->group) + " as " + QuoteText(item->text);
  // Both the group and the shown text must match exactly.
  return item->group == step.Str(1) && item->text == step.Str(2);
}

bool Alert(StepContext& c, const ScriptStep& step, std::string* why) {
  *why = std::to_string(c.last.alertsEnd - c.last.alerts) +
         " alert(s) in the step before";
  // Looks only at the alerts recorded during the last action and needs an exact string match.
  for (size_t i = c.last.alerts; i < c.last.alertsEnd; ++i)
    if (c.host.alerts[i] == step.Str(0)) return true;
  return false;
}

bool NoAlert(StepContext& c, const ScriptStep&, std::string* why) {
  size_t count = c.last.alertsEnd - c.last.alerts;
  *why = std::to_string(count) + " alert(s) in the step before";
  return count == 0;
}

// Formats a stored value for the failure message: a point as "h v", a string quoted. A type
// outside the four cases gives an empty string.
std::string Render(const PreferenceValue& value) {
  switch (value.type) {
    case PreferenceValue::Type::kBoolean:
      return value.boolean ? "true" : "false";
    case PreferenceValue::Type::kInteger:
      return std::to_string(value.integer);
    case PreferenceValue::Type::kPoint:
      return std::to_string(value.point.h) + " " +
             std::to_string(value.point.v);
    case PreferenceValue::Type::kString:
      return QuoteText(value.text);
  }
  return std::string();
}

// Parses the words after `expect preference` again with the preference file's own line parser.
// PreferenceWords has already accepted them at load time, so the error is not looked at here. The
// whole value is then compared with ==.
bool Preference(StepContext& c, const ScriptStep& step, std::string* why) {
  std::string prefix, key, error;
  PreferenceValue want;
  PreferenceStore::ParseLine(step.rest, &prefix, &key, &want, &error);
  const PreferenceValue* found = c.host.preferences.Find(prefix, key);
  if (!found) {
    *why = "nothing is stored there";
    return false;
  }
  *why = "stored " + Render(*found);
  return *found == want;
}

bool Balanced(StepContext& c, const ScriptStep&, std::string* why) {
  // Leaks reported by the host plus over-release findings go into one list. An empty list passes.
  std::vector<std::string> open = c.host.Unbalanced();
  // Given back more than was held is as far off as kept too long.
  for (const Finding& f : c.host.ViolationFacts())
    if (IsOverRelease(f.kind)) open.push_back(f.text);
  for (const std::string& line : open)
    *why += (why->empty() ? "" : "; ") + line;
  return open.empty();
}

bool Loaded(StepContext& c, const ScriptStep&, std::string* why) {
  *why = c.session.loaded() ? "loaded" : "not loaded";
  return c.session.loaded();
}

bool Unloaded(StepContext& c, const ScriptStep&, std::string* why) {
  *why = c.session.loaded() ? "loaded" : "not loaded";
  return !c.session.loaded();
}

bool Globals(StepContext& c, const ScriptStep& step, std::string* why) {
  *why = c.session.globals() ? "the host holds a globals pointer"
                             : "the host's globals field is empty";
  // `held` wants a non-null globals pointer; `none` wants null.
  return (c.session.globals() != nullptr) == (step.Str(0) == "held");
}

// Shared by the counting expectations: the count, written into *why, must equal the wanted number.
bool Count(size_t count, int32_t want, std::string* why) {
  *why = "found " + std::to_string(count);
  return count == static_cast<size_t>(want);
}

bool Blocks(StepContext& c, const ScriptStep& step, std::string* why) {
  return Count(c.host.LiveBlocks(), step.Int(0), why);
}

bool AccessReferences(StepContext& c, const ScriptStep& step,
                      std::string* why) {
  return Count(c.host.AccessRefsHeld(), step.Int(0), why);
}

bool Holds(StepContext& c, const ScriptStep& step, std::string* why) {
  return Count(static_cast<size_t>(c.host.SuiteHolds(step.Str(0))), step.Int(1),
               why);
}

bool Notifiers(StepContext& c, const ScriptStep& step, std::string* why) {
  // Only notifiers registered under this plug-in's reference with the given type are counted.
  return Count(c.host.notifiers.OfType(c.host.pluginRef(), step.Str(0)).size(),
               step.Int(1), why);
}

using N = StepNeeds;

// One row per expectation: name, word form (checked by Matches at parse time), usage, description,
// needs (checked by Unmet before the handler runs), two flags that are false in every row here, an
// optional tail check run at parse time, and the handler.
constexpr StepRow kRows[] = {
    {"result", "c", "expect result CODE",
     "the step before answered CODE (its message's result): a name as "
     "`kHostErrNotFound`, a quoted code as `'!NoF'`, or a number",
     N::kNothing, false, false, nullptr, Result},
    {"calls", "s n", "expect calls OPERATION N",
     "the step before made N calls of OPERATION", N::kNothing, false, false,
     nullptr, CallCount},
    {"call", "s s", "expect call OPERATION ARGS",
     "the first call of OPERATION in the step before had these arguments as "
     "the trace writes them",
     N::kNothing, false, false, nullptr, CallArguments},
    {"dialog", "s ...",
     "expect dialog DIALOG [at L T R B] [group G] [code N] [visible|hidden] "
     "[docked|floating] [as-before]",
     "the dialog is open with these bounds, dock group and code and "
     "visibility; `docked` holds when its code says so and, where there are "
     "windows, its window stands in the host's dock (`floating`: neither); "
     "`as-before` is where it was, and how docked, when it was last destroyed",
     N::kDialog, false, false, DialogWords, Dialog},
    {"no-dialog", "s", "expect no-dialog DIALOG", "no such dialog is open",
     N::kNothing, false, false, nullptr, NoDialog},
    {"item", "s n s", "expect item DIALOG ID TEXT",
     "the item's text is TEXT, in the model and in its control", N::kDialog,
     false, false, nullptr, Item},
    {"closed", "s ok|cancel", "expect closed DIALOG ok|cancel",
     "the last such modal dialog ended through OK, or not", N::kNothing, false,
     false, nullptr, Closed},
    {"checked", "s", "expect checked ITEM",
     "the plug-in's check mark is on as its last call set it, and where there "
     "is a real menu, the menu shows it (it follows each mark as it is set)",
     N::kNothing, false, false, nullptr, Checked},
    {"unchecked", "s", "expect unchecked ITEM", "the same with the mark off",
     N::kNothing, false, false, nullptr, Unchecked},
    {"menu", "s s s", "expect menu ITEM GROUP TEXT",
     "the item sits in GROUP and shows TEXT", N::kNothing, false, false,
     nullptr, Menu},
    {"alert", "s", "expect alert TEXT", "the step before showed this alert",
     N::kNothing, false, false, nullptr, Alert},
    {"no-alert", "", "expect no-alert", "the step before showed no alert",
     N::kNothing, false, false, nullptr, NoAlert},
    {"preference", "...", "expect preference TYPE PREFIX KEY VALUE",
     "the store holds it, written as in the preference file", N::kNothing,
     false, false, PreferenceWords, Preference},
    {"balanced", "", "expect balanced",
     "nothing unbalanced: suites, blocks, access references, contexts, and "
     "none given back that was not held (a suite released unheld, a block "
     "freed twice or never allocated, a reference given back twice); on "
     "Windows also the windows, GDI objects, timers and hooks the plug-in "
     "made (the native build has none and counts none)",
     N::kNothing, false, false, nullptr, Balanced},
    {"loaded", "", "expect loaded", "the library is loaded", N::kNothing, false,
     false, nullptr, Loaded},
    {"unloaded", "", "expect unloaded", "the library is not loaded",
     N::kNothing, false, false, nullptr, Unloaded},
    {"globals", "none|held", "expect globals none|held",
     "the host's globals field is empty or holds the plug-in's pointer",
     N::kNothing, false, false, nullptr, Globals},
    {"blocks", "n", "expect blocks N", "the host holds N blocks allocated",
     N::kNothing, false, false, nullptr, Blocks},
    {"access-references", "n", "expect access-references N",
     "the plug-in holds N access references", N::kNothing, false, false,
     nullptr, AccessReferences},
    {"holds", "s n", "expect holds SUITE N",
     "the plug-in holds the suite N times", N::kNothing, false, false, nullptr,
     Holds},
    {"notifiers", "s n", "expect notifiers TYPE N",
     "the plug-in has N notifiers of TYPE", N::kNothing, false, false, nullptr,
     Notifiers},
};

// Checked at compile time, so a row without a handler cannot build.
static_assert(EveryRowHasAHandler(kRows), "an expectation without a handler");

}  // namespace

const std::vector<StepRow>& ExpectationRows() {
  // The constexpr table is copied once, on first call, into a function-local static vector that
  // every caller then shares.
  static const std::vector<StepRow> rows(std::begin(kRows), std::end(kRows));
  return rows;
}
