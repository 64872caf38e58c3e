/*
 * Builds the text of a new project file as a TOML string: the live movie line and a live [config]
 * header, with commented examples of common fields around them. TomlText quotes text, and Noted
 * lines up example notes in one column. Every line is appended in order into a single string that
 * the function returns; nothing is written to disk here.
 */
#include "builder/project_template.h"

#include <cstdio>

namespace runvex::builder {

std::string TomlText(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

namespace {

// An example line with its note in the column the notes share.
std::string Noted(const std::string& line, const char* note) {
  // A 20-character line gets 12 spaces so its "#" lands at column 32; a line of 32 characters or
  // more still gets one space.
  constexpr size_t kNoteColumn = 32;
  return line + std::string(line.size() < kNoteColumn ? kNoteColumn - line.size() : 1, ' ') + "# " + note + "\n";
}

}  // namespace

std::string NewProjectText(std::string_view movie_path, std::string_view movie_file, std::string_view name) {
  // The caption is the quoted form of the name, while n stays unquoted so it can be joined with
  // ".exe" or ".ico" before quoting.
  const std::string n(name), caption = TomlText(name);
  std::string t;
  t += "# Runvex project for " + std::string(movie_file) + ", written by \"runvex-build new\".\n";
  t += "# Build the projector with:  runvex-build build " + n + ".toml\n";
  t += "# Fields left out take defaults that play: the movie starts and loops in a\n";
  t += "# framed window captioned " + caption + ", centred on the screen, with sound.\n";
  t += "# tools/builder/README.md describes every field. Take away a \"# \" to use a line.\n";
  t += "\n";
  // In TOML, top-level keys must come before the first table header, so the movie and the root
  // examples precede [version].
  t += "movie = " + TomlText(movie_path) + "\n";
  t += Noted("# output = " + TomlText(n + ".exe"), "default: this file's name with .exe");
  t += Noted("# icon = " + TomlText(n + ".ico"), "the program's icon");
  t += Noted("# password = \"open sesame\"", "asked for before the movie starts");
  t += "\n";
  t += "# The version information Windows shows in the file's properties.\n";
  t += "# [version]\n";
  t += "# product_name = " + caption + "\n";
  t += "# file_description = " + caption + "\n";
  t += "# company = \"My Company\"\n";
  t += "# copyright = \"(c) My Company\"\n";
  t += "# file_version = \"1.0.0.0\"\n";
  t += "\n";
  t += "# Sign the projector (osslsigncode); the certificate's password comes from\n";
  t += "# the environment variable RUNVEX_SIGN_PASSWORD.\n";
  t += "# [signing]\n";
  t += "# certificate = \"author.p12\"\n";
  t += "# timestamp_url = \"http://timestamp.digicert.com\"\n";
  t += "\n";
  // The header is live while its fields are commented, which still loads because an empty table is
  // valid TOML.
  t += "[config]\n";
  t += "# WindowCaption = " + caption + "\n";
  t += Noted("# CustomWindowSize = 1", "size the window from WindowWidth and WindowHeight");
  t += "# WindowWidth = 800\n";
  t += "# WindowHeight = 600\n";
  t += Noted("# ResizableFrame = 1", "a frame the user can size");
  t += "# StartMaximized = 1\n";
  t += "# AlwaysFullScreen = 1\n";
  t += Noted("# TransparentColor = \"movie\"", "cut the movie's background colour out of the window");
  t += "# EscapeCloses = 1\n";
  t += "\n";
  t += "# A file the movie loads by name, served from memory:\n";
  t += "# [[item]]\n";
  t += "# kind = \"memory\"\n";
  t += "# file = \"scores.txt\"\n";
  return t;
}

}  // namespace runvex::builder
