/*
 * Reads the engine's switches from the split argument list and converts between a raw Windows
 * command line and its arguments. SplitArguments breaks a line into CommandLine::args, and the
 * members inspect those args. QuoteArgument writes one argument so that SplitArguments reads it
 * back unchanged. Upper-casing is ASCII only, so switch matching does not depend on the locale.
 */
#include "app/command_line.h"

#include <cctype>
#include <charconv>

namespace runvex::app {
namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::string CommandLine::FirstUpper() const { return args.empty() ? std::string() : Upper(args.front()); }

std::optional<int> CommandLine::MonitorChoice() const {
  std::optional<int> choice;
  bool seen = false;
  for (const std::string& a : args) {
    // The "/m:" prefix matches in any case. Each such argument resets the choice, so only the last
    // one counts: "/m:2 /m:x" gives no choice even though the earlier value was good.
    if (a.size() < 3 || Upper(a.substr(0, 3)) != "/M:") continue;
    seen = true;
    const std::string value = a.substr(3);
    choice.reset();
    if (Upper(value) == "ALL") {
      choice = 0;
      continue;
    }
    int n = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    // One leading '+' is skipped because from_chars does not take it, while a '-' stays, so
    // "/m:-2" gives -2. Requiring p == last rejects trailing text, so "/m:2x" gives no choice.
    if (first != last && *first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, n);
    if (ec == std::errc() && p == last && first != last) choice = n;
  }
  return seen ? choice : std::nullopt;
}

std::vector<std::pair<std::string, std::string>> CommandLine::MovieVariables() const {
  std::vector<std::pair<std::string, std::string>> vars;
  for (size_t i = 0; i < args.size(); ++i) vars.emplace_back("Param" + std::to_string(i + 1), args[i]);
  vars.emplace_back("ParamCount", std::to_string(args.size()));
  return vars;
}

std::vector<std::string> SplitArguments(const std::string& s) {
  // Backslashes before a quote escape it in pairs; quotes group blanks.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
      size_t slashes = 0;
      // A run of backslashes is counted before deciding what it means. With three backslashes
      // before a quote, one backslash is kept and the quote is literal. With two, one backslash is
      // kept and the quote toggles grouping.
      while (i < s.size() && s[i] == '\\') { ++slashes; ++i; }
      if (i < s.size() && s[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2) { arg += '"'; ++i; continue; }
        // Inside quotes, a doubled quote gives one literal quote and grouping continues, so "a""b"
        // reads as a"b.
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') { arg += '"'; i += 2; continue; }
        quoted = !quoted;
        ++i;
      } else {
        arg.append(slashes, '\\');
        // Backslashes that are not before a quote are kept as written. A blank outside quotes is
        // left unconsumed and ends the argument; the outer loop then skips it.
        if (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) arg += s[i++];
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

std::string QuoteArgument(std::string_view argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Only backslashes directly before a quote are doubled, and one more escapes the quote. For
    // example, a\"b becomes "a\\\"b".
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

}  // namespace runvex::app
