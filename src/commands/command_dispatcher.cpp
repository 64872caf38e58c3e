/*
 * Routes an FSCommand from the control. The wide texts are converted to the ANSI code page.
 * Dispatch then tries, in order, a plain launch, the prefixed engine commands, the engine's own
 * text commands and finally the general window and other commands. OnFSCommand stops every
 * exception.
 */
#include "commands/command_dispatcher.h"

#include <optional>

#include "commands/command_text.h"
#include "commands/dde_request.h"
#include "commands/escape_decoding.h"
#include "commands/general_commands.h"
#include "commands/prefixed_commands.h"

namespace runvex::commands {

void CommandDispatcher::OnFSCommand(std::u16string_view command, std::u16string_view args) noexcept {
  try {
    Dispatch(code_page_.FromWide(command), code_page_.FromWide(args));
  } catch (...) {
    // Nothing reaches the movie or the control; an exhausted memory or a
    // failing host call ends this command only.
  }
}

void CommandDispatcher::Dispatch(std::string_view command_in, std::string_view args_in) {
  // Only the command name is trimmed and lower-cased; the arguments keep their case.
  const std::string command = Lower(Trim(command_in));
  std::string args(args_in);
  const bool exec = command == "exec";

  // Engine prefix, only for "exec" and "do". Newer controls escape "exec"
  // texts; the decoded text is tested again.
  std::optional<EnginePrefix> prefix;
  if (exec || command == "do") {
    prefix = DetectPrefix(args);
    // Decoding is tried only when the raw text had no prefix and the control's version is above
    // kEscapedTextsAbove; a text that fails to decode keeps its raw form.
    if (!prefix && exec && host_.ControlVersion() > kEscapedTextsAbove) {
      if (auto decoded = EscapeDecode(args, 1, code_page_)) {
        args = std::move(*decoded);
        prefix = DetectPrefix(args);
      }
    }
  }

  std::string command_text;  // after the prefix, case kept
  std::string prefixed;      // lower-cased
  if (!prefix) {
    // An "exec" without a prefix that is not a DDE request launches the text and ends here; a
    // recognised request and a "do" without a prefix fall through.
    if (exec && !RecogniseDdeRequest(args, host_.HookSharedBlock())) {
      host_.Launch(args);
      return;
    }
  } else {
    // A prefix that does not wait is answered with 1 before the command runs.
    if (!prefix->waiting) host_.ReplyMessage(1);
    command_text = args.substr(prefix->length);
    // Plug-ins see the case-kept text first, and one that takes it ends the dispatch.
    if (host_.OfferToPlugIns(command_text)) return;
    prefixed = Lower(command_text);
    PrefixedCall call{host_, command_text, prefixed, prefix->waiting};
    RunPrefixedCommand(call);
  }

  // Prefixed commands also continue here after RunPrefixedCommand.
  if (RunOwnTextCommand(host_, command, args)) return;

  std::string general = command;
  std::string_view general_args = args;
  // "rizazezo" carries its command name as the first blank-separated word: args "name 1 2" run
  // "name" with "1 2"; with no blank, nothing runs.
  if (command == "rizazezo") {
    const size_t blank = args.find(' ');
    if (blank == std::string::npos) {
      general.clear();
    } else {
      general = Lower(std::string_view(args).substr(0, blank));
      general_args = std::string_view(args).substr(blank + 1);
    }
  } else if (exec) {
    // For exec, the text before the first ':' names the command: "name:x" gives "name" with the
    // case-kept "x". A leading ':' or no colon uses the whole text. An exec without a prefix has
    // an empty text, so nothing general runs.
    const size_t colon = prefixed.find(':');
    if (colon != std::string::npos && colon >= 1) {
      general = prefixed.substr(0, colon);
      general_args = std::string_view(command_text).substr(colon + 1);
    } else {
      general = prefixed;
    }
  }
  if (general.empty()) return;
  GeneralCall call{host_, behaviour_, window_list_, general_args, args};
  // Window commands are tried first; the others run only when none matched.
  if (!RunWindowCommand(call, general)) RunOtherCommand(call, general);
}

}  // namespace runvex::commands
