/*
 * Dispatches an engine command that followed a k-prefix to the first matching row of a fixed
 * table. Exact rows compare the whole lower-cased text, and prefix rows compare only its start.
 * The handler gets the case-kept text after the row's name. Most handlers act on the host
 * directly, while the registry rows create a registry object for that one call.
 */
#include "commands/prefixed_commands.h"

#include <string_view>

#include "commands/command_arguments.h"
#include "commands/command_text.h"
#include "commands/registry_commands.h"

namespace runvex::commands {

namespace {

enum class Match { kExact, kStarts };

// `arg` is the command text after the name, case kept.
using Handler = void (*)(PrefixedCall& call, std::string_view arg);

struct Row {
  std::string_view name;
  Match match;
  Handler run;
};

void Nothing(PrefixedCall&, std::string_view) {}

void FullScreenComma(PrefixedCall& call, std::string_view) {
  // "fullscreen" has ten characters, so index 10 is the character right after it. Only a comma
  // there is changed, and in both texts, so the general table sees "fullscreen:".
  constexpr size_t kAt = 10;  // the character after "fullscreen"
  if (call.command_text.size() > kAt && call.command_text[kAt] == ',') {
    call.command_text[kAt] = ':';
    call.prefixed[kAt] = ':';
  }
}

void MessageBeep(PrefixedCall& call, std::string_view arg) {
  // An argument that is not a decimal integer makes no beep. The value is converted to unsigned,
  // so -1 becomes 0xFFFFFFFF.
  if (const auto v = ParseDecimal(arg)) call.host.MessageBeep(static_cast<uint32_t>(*v));
}

void WriteReg(PrefixedCall& call, std::string_view arg) {
  const auto registry = call.host.CreateRegistry();
  // Waiting prefixes write without lazy mode. When no registry object can be created, nothing is
  // written.
  if (registry) WriteRegistryValue(*registry, arg, !call.waiting);
}

void ReadReg(PrefixedCall& call, std::string_view arg) {
  std::string result;
  {
    const auto registry = call.host.CreateRegistry();
    if (!registry) return;
    result = ReadRegistryValue(*registry, arg);
  }
  // The answer is stored as the virtual file ReadReg.txt.
  if (!result.empty()) call.host.StoreVirtualFile(kReadRegFileName, result);
}

void GetFocus(PrefixedCall& call, std::string_view arg) {
  const ElementList e(arg);
  Results(call.host).Set(e[1], std::string(call.host.IsForeground() ? "1" : "0"));
}

void CloseEnabled(PrefixedCall& call, std::string_view arg) {
  const std::string word = Lower(arg);
  // Only "true" or "false" in any letter case counts. Surrounding blanks are not trimmed, so "
  // true" leaves the setting alone.
  if (word != "true" && word != "false") return;
  const bool enable = word == "true";
  call.host.SetInt(HostInt::kCloseEnabled, enable ? 1 : 0);
  call.host.EnableCloseMenuItem(enable);
}

// Rows are tried in order and the first hit wins. "fullscreen" catches any text that starts with
// it, while "nofullscreen" does not start with it and reaches its own row.
constexpr Row kRows[] = {
    {"quit", Match::kExact, [](PrefixedCall& c, std::string_view) { c.host.Close(); }},
    {"setup", Match::kExact, [](PrefixedCall& c, std::string_view) { c.host.OpenSetup(); }},
    {"minimize", Match::kExact, [](PrefixedCall& c, std::string_view) { c.host.PostMinimizeCommand(); }},
    {"fullscreen", Match::kStarts, FullScreenComma},
    {"messagebeep:", Match::kStarts, MessageBeep},
    {"nofullscreen", Match::kExact, [](PrefixedCall& c, std::string_view) { c.host.SetFullScreen(false); }},
    {"writereg:", Match::kStarts, WriteReg},
    {"readreg:", Match::kStarts, ReadReg},
    {"writevars:", Match::kStarts, Nothing},
    {"readvars:", Match::kStarts, Nothing},
    {"deletevirtualfile:", Match::kStarts,
     [](PrefixedCall& c, std::string_view arg) { c.host.DeleteVirtualFile(std::string(arg)); }},
    {"setcaption:", Match::kStarts, [](PrefixedCall& c, std::string_view arg) { c.host.SetCaption(std::string(arg)); }},
    {"disablepredefinedmovement", Match::kExact,
     [](PrefixedCall& c, std::string_view) { c.host.SetInt(HostInt::kMovementDisabled, 1); }},
    {"enablepredefinedmovement", Match::kExact,
     [](PrefixedCall& c, std::string_view) { c.host.SetInt(HostInt::kMovementDisabled, 0); }},
    {"getfocus:", Match::kStarts, GetFocus},
    {"setfocus", Match::kStarts, [](PrefixedCall& c, std::string_view) { c.host.SetForeground(); }},
    {"wocloseenabled:", Match::kStarts, CloseEnabled},
};

}  // namespace

void RunPrefixedCommand(PrefixedCall& call) {
  const std::string_view prefixed = call.prefixed;
  for (const Row& row : kRows) {
    // On a text shorter than the name, substr yields the whole shorter text, which differs from
    // the name, so such a text never hits a prefix row.
    const bool hit = row.match == Match::kExact ? prefixed == row.name : prefixed.substr(0, row.name.size()) == row.name;
    if (!hit) continue;
    // The argument is taken before a handler may change the texts.
    const std::string arg = call.command_text.substr(row.match == Match::kExact ? call.command_text.size() : row.name.size());
    row.run(call, arg);
    // Only the first hit runs; a text that matches no row is left as it was.
    return;
  }
}

}  // namespace runvex::commands
