/*
 * Writes every entry of a projector's payload session to disk, or reads a session into memory,
 * using the engine's TLoxExeAppender reader. Each function points the reader at `exe`, installs an
 * OnExtractFile callback and calls ExtractSession once; the callback runs once per entry.
 * ExtractPayload's callback picks a subfolder from a folder tag the checks accept, makes the
 * stored name safe and unique within that folder, and rewrites the reader's target name and
 * directory. ReadSession's callback instead hands the reader a fresh MemoryStream per kept entry,
 * and the bytes are collected only after the session ends.
 */
#include "builder/payload_extract.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "base/byte_stream.h"

#include "builder/host_files.h"
#include "builder/item_tags.h"
#include "builder/windows1252.h"
#include "payload/exe_appender.h"
#include "payload/safe_path.h"

namespace runvex::builder {
namespace fs = std::filesystem;

namespace {

// A name that can be a file in one folder: unsafe characters become '_'.
std::string SafeName(const std::string& utf8) {
  // Bytes below 32 and the characters Windows refuses in names become '_'. Bytes of 128 and above
  // pass unchanged, so multi-byte UTF-8 characters survive.
  std::string out;
  for (unsigned char c : utf8)
    out += (c < 32 || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
               ? '_'
               : static_cast<char>(c);
  // An empty name or a name of dots only gets a prefix: "" becomes "unnamed" and ".." becomes
  // "unnamed..", which the next loop then turns into "unnamed__".
  if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "unnamed" + out;
  // Windows drops trailing dots and spaces and opens device names ("CON",
  // "nul.txt") as devices: such names get a visible change instead.
  for (size_t i = out.size(); i > 0 && (out[i - 1] == '.' || out[i - 1] == ' '); --i) out[i - 1] = '_';
  // A name the path-part check still refuses gets a leading '_' rather than being dropped.
  if (payload::NamePartProblem(out)) out = "_" + out;
  return out;
}

}  // namespace

std::vector<ExtractedFile> ExtractPayload(const std::string& exe, const std::string& folder,
                                          const std::string& session) {
  fs::create_directories(host::PathOf(folder));
  std::vector<ExtractedFile> written;
  std::set<std::string> taken;  // lower-cased relative paths

  payload::TLoxExeAppender reader;
  // The reader works on the file named by ExeFile, not on the running program.
  reader.UseCurrentExeOnExtract = false;
  reader.ExeFile = host::SystemPath(exe);
  reader.OnExtractFile = [&](payload::TLoxExeAppender& r, std::string& file_name, std::string& directory, bool&) {
    std::string sub;
    // Only a folder tag that passes FolderTagProblem picks a subfolder. Any other tag, including a
    // refused folder tag, sends the file to `folder` itself.
    if (RoleOfTag(r.CurrentTag()) == TagRole::kFolder && !FolderTagProblem(r.CurrentTag())) {
      sub = Windows1252ToUtf8(r.CurrentTag());
      std::replace(sub.begin(), sub.end(), '\\', '/');
      while (!sub.empty() && sub.back() == '/') sub.pop_back();
      // Trailing separators are dropped so "a\b\" and "a\b" share one set of names, and a tag of
      // "." means the target folder itself.
      if (sub == ".") sub.clear();
    }
    const std::string base = SafeName(Windows1252ToUtf8(file_name));
    std::string name = base;
    // `taken` keys on the lower-cased "sub/name", so clashes are found case-insensitively within
    // one folder. A second "Movie.swf" becomes "Movie~2.swf" and a third becomes "Movie~3.swf".
    for (int n = 2; !taken.insert(AnsiLower(sub + "/" + name)).second; ++n) {
      const size_t dot = base.rfind('.');
      // When there is no dot, or the only dot is the first character, the counter is appended at
      // the end: ".hidden" becomes ".hidden~2".
      name = dot == std::string::npos || dot == 0 ? base + "~" + std::to_string(n)
                                                  : base.substr(0, dot) + "~" + std::to_string(n) + base.substr(dot);
    }
    const fs::path dir = sub.empty() ? host::PathOf(folder) : host::PathOf(folder) / host::PathOf(sub);
    fs::create_directories(dir);
    // The reader writes to the directory and file name as rewritten here, so the path recorded in
    // `written` is the one actually used.
    directory = host::SystemPath(host::Utf8Of(dir));
    file_name = host::SystemPath(name);
    written.push_back({r.CurrentFileName(), r.CurrentTag(), host::Utf8Of(dir / host::PathOf(name))});
  };
  reader.ExtractSession(session);
  return written;
}

}  // namespace runvex::builder

namespace runvex::builder {

std::vector<ReadEntry> ReadSession(const std::string& exe, const std::string& session, const std::string* only_tag) {
  std::vector<ReadEntry> entries;
  std::vector<std::unique_ptr<MemoryStream>> streams;
  payload::TLoxExeAppender reader;
  reader.UseCurrentExeOnExtract = false;
  reader.ExeFile = host::SystemPath(exe);
  reader.OnExtractFile = [&](payload::TLoxExeAppender& r, std::string&, std::string&, bool& ignore) {
    if (only_tag && r.CurrentTag() != *only_tag) {
      ignore = true;
      return;
    }
    entries.push_back({r.CurrentFileName(), r.CurrentTag(), {}});
    streams.push_back(std::make_unique<MemoryStream>());
    r.TargetStream = streams.back().get();
  };
  reader.ExtractSession(session);
  // Each entry's bytes are taken only after ExtractSession has filled every stream. Skipped
  // entries got neither an entry nor a stream, so index i pairs them correctly.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].data = streams[i]->Take();
  return entries;
}

}  // namespace runvex::builder
