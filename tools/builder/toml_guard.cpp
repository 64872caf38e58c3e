#include "builder/toml_guard.h"

#include <cstdio>

namespace runvex::builder {

std::optional<std::pair<int, std::string>> LexicalProblem(std::string_view text) {
  enum class State { kNormal, kComment, kBasic, kLiteral, kMultiBasic, kMultiLiteral } state = State::kNormal;
  int line = 1;
  bool token_start = true;    // a key or a value may start here
  bool key_context = true;    // keys come next (not values)
  bool in_bare_value = false;
  std::string nesting;        // closing brackets of open arrays and inline tables
  size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // a byte-order mark
  auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  auto outside = [&] {
    return std::make_pair(line, std::string("a character outside ASCII stands outside a quoted text"));
  };
  // After a backslash the parser looks for whitespace before it knows the
  // escape; a character outside ASCII there (never a valid escape) is refused.
  auto escape_problem = [&](size_t backslash) -> std::optional<std::pair<int, std::string>> {
    size_t k = backslash + 1;
    while (at(k) == ' ' || at(k) == '\t') ++k;
    if (at(k) < 0x80) return std::nullopt;
    return std::make_pair(line, std::string("a backslash in a text is followed by a character outside ASCII"));
  };
  for (; i < text.size(); ++i) {
    const unsigned char c = at(i);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      return std::make_pair(line, std::string("control character ") + code +
                                      " (inside a text write it as an escape such as \\u000B)");
    }
    if (c == '\n') ++line;
    switch (state) {
      case State::kNormal: {
        // A bare value (a number, a date, true) runs to a terminator; quotes inside it are part of it.
        const bool terminator = std::string_view(" \t\r\n]},#").find(static_cast<char>(c)) != std::string_view::npos;
        if (in_bare_value && !terminator) {
          if (c >= 0x80) return outside();
          break;
        }
        in_bare_value = false;
        if (c >= 0x80) return outside();
        switch (c) {
          case ' ': case '\t': case '\r': break;
          case '\n':
            if (nesting.empty()) key_context = true, token_start = true;
            break;
          case '#': state = State::kComment; break;
          case '=': key_context = false, token_start = true; break;
          case '.': token_start = true; break;
          case '[':
            if (!key_context) nesting.push_back(']');
            token_start = true;
            break;
          case '{': nesting.push_back('}'), key_context = true, token_start = true; break;
          case ']': case '}':
            if (!nesting.empty() && nesting.back() == c) nesting.pop_back();
            key_context = false, token_start = false;
            break;
          case ',':
            key_context = !nesting.empty() && nesting.back() == '}', token_start = true;
            break;
          case '"': case '\'':
            if (token_start) {
              const bool multi = at(i + 1) == c && at(i + 2) == c;
              state = c == '"' ? (multi ? State::kMultiBasic : State::kBasic) : (multi ? State::kMultiLiteral : State::kLiteral);
              if (multi) i += 2;
            }
            token_start = false;
            break;
          default:
            if (!key_context && token_start) in_bare_value = true;
            token_start = false;
        }
        break;
      }
      case State::kComment:
        if (c == '\n') {
          state = State::kNormal;
          if (nesting.empty()) key_context = true, token_start = true;
        }
        break;
      case State::kBasic:
      case State::kLiteral:
        if (c == '\n' || (c == '"' && state == State::kBasic) || (c == '\'' && state == State::kLiteral)) state = State::kNormal;
        else if (c == '\\' && state == State::kBasic) {
          if (auto problem = escape_problem(i)) return problem;
          if (at(i + 1) >= 0x20) ++i;  // an escaped character
        }
        break;
      case State::kMultiBasic:
      case State::kMultiLiteral: {
        const unsigned char quote = state == State::kMultiBasic ? '"' : '\'';
        if (c == quote && at(i + 1) == quote && at(i + 2) == quote) {
          i += 2;
          while (at(i + 1) == quote) ++i;  // up to two quotes of the content may precede the closing ones
          state = State::kNormal;
        } else if (c == '\\' && state == State::kMultiBasic) {
          if (auto problem = escape_problem(i)) return problem;
          // A line-ending backslash: the parser skips the whitespace after it.
          size_t k = i + 1;
          while (at(k) == ' ' || at(k) == '\t') ++k;
          if (at(k) == '\n' || (at(k) == '\r' && at(k + 1) == '\n')) {
            while (at(k) == ' ' || at(k) == '\t' || at(k) == '\n' || at(k) == '\r') ++k;
            if (at(k) >= 0x80) {
              for (size_t n = i; n < k; ++n) line += text[n] == '\n';
              return outside();
            }
          } else if (at(i + 1) >= 0x20) {
            ++i;  // an escaped character
          }
        }
        break;
      }
    }
  }
  return std::nullopt;
}

}  // namespace runvex::builder
