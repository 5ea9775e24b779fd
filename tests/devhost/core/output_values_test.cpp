// What a call hands back through the plug-in's pointers shows in its trace
// line after the answer, read after the call returned; a call that wrote
// nothing (it failed, was failed on purpose, or had no dialog) shows none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

// These four numbers reappear in the expected lines of palette_area and bounds_of_a_dialog, so
// each one checks that the trace prints what the call wrote back, field by field and in this
// order.
constexpr HostRect kBounds = {818, 687, 1030, 799};

// One row of the parameterised test: its name labels the instance, and its call works against a
// fresh host.
struct OutputCase {
  const char* name;
  // Makes one call; answers the line the trace must show for it.
  std::function<std::string(DevHost&)> call;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

// A live dialog of the model, at kBounds, in group "Dock 2".
AdmDialogRef Dialog(DevHost& host) {
  // The template must be registered under 7 before Create asks for template 7 below.
  host.dialogs.SetTemplate(7, DialogTemplateInfo{212, 112, false, {}});
  ModelDialog* dialog =
      host.dialogs.Create(host.pluginRef(), "D", 7, 3, nullptr, nullptr);
  // The rectangle set here is what AdmDialogGetBoundsRect later hands back through the plug-in's
  // pointer.
  host.dialogs.SetBounds(*dialog, kBounds);
  // 0x11C00 is 65536 + 7168 = 72704, the decimal number the group_and_code line expects after
  // "Dock 2".
  host.dialogs.SetGroup(*dialog, "Dock 2", 0x11C00);
  return reinterpret_cast<AdmDialogRef>(dialog);
}

// Each pointer in an expected line is rendered by the same RenderArg the trace uses, so the line
// matches whatever pointer width the build has.
std::string Ref(const void* pointer) { return RenderArg(pointer); }

const OutputCase kOutputCases[] = {
    {"palette_area",
     [](DevHost& host) {
       host.dialogs.paletteArea = kBounds;
       HostRect area{};
       kDevHostAdmBasicSuite.AdmGetPaletteArea(&area);
       return std::string("AdmGetPaletteArea() -> {818, 687, 1030, 799}");
     }},
    {"bounds_of_a_dialog",
     [](DevHost& host) {
       AdmDialogRef dialog = Dialog(host);
       HostRect bounds{};
       kDevHostAdmDialogSuite.AdmDialogGetBoundsRect(dialog, &bounds);
       return "AdmDialogGetBoundsRect(" + Ref(dialog) +
              ") -> {818, 687, 1030, 799}";
     }},
    {"bounds_of_no_dialog_hand_back_nothing",
     [](DevHost&) {
       // The address of a static int is no dialog the model made. The rectangle is prefilled with
       // {1, 2, 3, 4}, so if the trace read it anyway, those numbers would show after an arrow the
       // expected line lacks.
       static int notADialog;
       auto dialog = reinterpret_cast<AdmDialogRef>(&notADialog);
       HostRect bounds = {1, 2, 3, 4};
       kDevHostAdmDialogSuite.AdmDialogGetBoundsRect(dialog, &bounds);
       return "AdmDialogGetBoundsRect(" + Ref(dialog) + ")";
     }},
    {"group_and_code",
     [](DevHost& host) {
       AdmDialogRef dialog = Dialog(host);
       const char* group = nullptr;
       int32_t code = 0;
       kDevHostAdmDialogGroupSuite.AdmGroupGetInfo(dialog, &group, &code);
       return "AdmGroupGetInfo(" + Ref(dialog) + ") -> \"Dock 2\", 72704";
     }},
    {"stored_point",
     [](DevHost& host) {
       host.preferences.PutPoint("Palette", "place", {40, -60});
       HostPoint place{};
       // The expected line shows the answer 0 first and then the point the call wrote.
       kDevHostPreferenceSuite.AiGetPointPref("Palette", "place", &place);
       return std::string(
           "AiGetPointPref(\"Palette\", \"place\") -> 0 {40, -60}");
     }},
    {"nothing_stored_hands_back_nothing",
     [](DevHost&) {
       // Nothing is stored under this key, so the call answers kHostErrNotFound. The prefilled {5,
       // 6} must not show after the answer.
       HostPoint place = {5, 6};
       kDevHostPreferenceSuite.AiGetPointPref("Palette", "place", &place);
       return std::string(
           "AiGetPointPref(\"Palette\", \"place\") -> kHostErrNotFound "
           "('!NoF')");
     }},
    {"stored_integer",
     [](DevHost& host) {
       host.preferences.PutInteger("Counter", "count", 41);
       int32_t count = 0;
       kDevHostPreferenceSuite.AiGetIntegerPref("Counter", "count", &count);
       return std::string("AiGetIntegerPref(\"Counter\", \"count\") -> 0 41");
     }},
    {"failed_on_purpose_hands_back_nothing",
     [](DevHost& host) {
       host.preferences.PutInteger("Counter", "count", 41);
       // A value is stored, so only the injected failure keeps 41 out of the line, which ends with
       // the injected marker instead.
       host.FailCall("AiGetIntegerPref", 1, kHostErrOutOfMemory);
       int32_t count = 0;
       kDevHostPreferenceSuite.AiGetIntegerPref("Counter", "count", &count);
       return std::string(
           "AiGetIntegerPref(\"Counter\", \"count\") -> kHostErrOutOfMemory "
           "(-108)  [injected]");
     }},
    {"stored_string",
     [](DevHost& host) {
       host.preferences.PutString("Palette", "group", "Dock 2");
       char group[64] = "";
       kDevHostPreferenceSuite.AiGetStringPref("Palette", "group", group);
       return std::string(
           "AiGetStringPref(\"Palette\", \"group\") -> 0 \"Dock 2\"");
     }},
    {"real_as_text",
     [](DevHost&) {
       // The expected [4]"2.50" is a length-prefixed text: 2.5 with two decimals gives four
       // characters.
       unsigned char text[256];
       kDevHostUserSuite.AiRealToText(2.5f, 2, text);
       return "AiRealToText(2.5, 2, " + Ref(text) + ") -> 0 [4]\"2.50\"";
     }},
    {"text_as_real",
     [](DevHost&) {
       // The literal is split after \x03 because a hex escape would otherwise swallow the
       // following 1 as another hex digit.
       static const unsigned char kText[] =
           "\x03"
           "1.5";
       float value = 0;
       kDevHostUserSuite.AiTextToReal(kText, &value);
       return "AiTextToReal([3]\"1.5\", " + Ref(&value) + ") -> 0 1.5";
     }},
    {"block",
     [](DevHost&) {
       void* block = nullptr;
       kDevHostBlocksSuite.SpAllocateBlock(8, "globals", &block);
       // The line is built while the block is live; the free that follows adds its own trace
       // entry, which the test steps over.
       std::string line = "SpAllocateBlock(8, \"globals\") -> 0 " + Ref(block);
       kDevHostBlocksSuite.SpFreeBlock(block);
       return line;
     }},
    {"access_reference",
     [](DevHost& host) {
       HostAccessRef access = nullptr;
       kDevHostAccessSuite.SpAcquirePlugin(host.pluginRef(), &access);
       return "SpAcquirePlugin(" + Ref(host.pluginRef()) + ") -> 0 " +
              Ref(access);
     }},
};

class OutputValues : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputValues, FollowTheAnswerInTheTraceLine) {
  // Each case gets its own host, so its trace starts empty and the case's call sits at or near the
  // end.
  DevHost host;
  std::string want = GetParam().call(host);
  const std::vector<TraceEntry>& entries = host.trace().Entries();
  ASSERT_FALSE(entries.empty());
  // The block case frees its block after the call it shows.
  const TraceEntry& shown = entries.back().operation == "SpFreeBlock"
                                ? entries.end()[-2]
                                : entries.back();
  EXPECT_EQ(shown.Line(), want);
}

INSTANTIATE_TEST_SUITE_P(Calls, OutputValues, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
