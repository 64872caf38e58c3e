#include "payload/exe_appender.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/paths.h"
#include "payload/header_scan.h"
#include "payload/pe_layout.h"
#include "payload/session_writer.h"

namespace runvex::payload {
namespace {

// The largest output zlib can make per input byte; bounds the memory a
// stored size lets a hostile header reserve.
constexpr uint64_t kMaxInflateRatio = 1032;

// Inflater on a bounded range of the source; inflateEnd on every exit.
class RangeInflater {
 public:
  RangeInflater(ByteSource& src, uint64_t start, uint64_t length) : src_(src), pos_(start), left_(length) {
    stream_.zalloc = Z_NULL;
    stream_.zfree = Z_NULL;
    stream_.opaque = Z_NULL;
    ok_ = inflateInit(&stream_) == Z_OK;
  }
  ~RangeInflater() {
    if (ok_) inflateEnd(&stream_);
  }
  RangeInflater(const RangeInflater&) = delete;
  RangeInflater& operator=(const RangeInflater&) = delete;

  // Fills up to `want` bytes; fewer means the stream ended or is corrupt.
  size_t Read(uint8_t* out, size_t want) {
    if (!ok_ || ended_) return 0;
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(want);
    while (stream_.avail_out > 0) {
      if (stream_.avail_in == 0) {
        if (left_ == 0) break;
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(in_.size(), left_));
        const size_t got = src_.ReadAt(pos_, in_.data(), chunk);
        if (got == 0) break;
        pos_ += got;
        left_ -= got;
        stream_.next_in = in_.data();
        stream_.avail_in = static_cast<uInt>(got);
      }
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) { ended_ = true; break; }
      if (rc != Z_OK) { ok_ = false; inflateEnd(&stream_); break; }
    }
    return want - stream_.avail_out;
  }

  // After the declared size has been read: the zlib stream must end here
  // (which is where its Adler-32 is checked), with no further output, and
  // every stored byte of the range must have gone into it.
  bool EndsCleanly() {
    uint8_t extra = 0;
    while (ok_ && !ended_) {
      if (stream_.avail_in == 0) {
        if (left_ == 0) return false;
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(in_.size(), left_));
        const size_t got = src_.ReadAt(pos_, in_.data(), chunk);
        if (got == 0) return false;
        pos_ += got;
        left_ -= got;
        stream_.next_in = in_.data();
        stream_.avail_in = static_cast<uInt>(got);
      }
      stream_.next_out = &extra;
      stream_.avail_out = 1;
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (stream_.avail_out == 0) return false;  // more data than the declared size
      if (rc == Z_STREAM_END) ended_ = true;
      else if (rc != Z_OK) return false;
    }
    return ok_ && ended_ && stream_.avail_in == 0 && left_ == 0;
  }

 private:
  ByteSource& src_;
  uint64_t pos_;
  uint64_t left_;
  z_stream stream_{};
  bool ok_ = false;
  bool ended_ = false;
  std::vector<uint8_t> in_ = std::vector<uint8_t>(1 << 17);
};

}  // namespace

int ProgressPercent(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  const uint64_t q = done / total;
  const uint64_t r = done % total;
  // total fits 32 bits wherever the container supplies it, so r * 100 cannot wrap.
  const uint64_t pct = q * 100 + (r * 100 + total / 2) / total;
  return static_cast<int>(std::min<uint64_t>(pct, std::numeric_limits<int>::max()));
}

uint64_t ExtractBudget(uint64_t declared_total, uint64_t source_size) {
  const uint64_t cap = source_size > UINT64_MAX / kMaxExtractExpansion ? UINT64_MAX : source_size * kMaxExtractExpansion;
  return std::min(declared_total, cap);
}

void TLoxExeAppender::SetCreator(const std::string& value) {
  if (value.size() > 63) throw PayloadError(kCreatorTooLong);
  creator_ = value;
}
void TLoxExeAppender::SetKey(const std::string& value) {
  if (value.size() > 23) throw PayloadError(kKeyTooLong);
  key_ = value;
}
void TLoxExeAppender::SetUser(const std::string& value) {
  if (value.size() > 35) throw PayloadError(kUserTooLong);
  user_ = value;
}

void TLoxExeAppender::ExtractSession(const std::string& session_name) {
  if (session_name.size() >= 64) throw PayloadError(kSessionNameTooLong);
  std::unique_ptr<ByteSource> owned;
  ByteSource* src = source_override_;
  if (!src) {
    owned = OpenFileSource(UseCurrentExeOnExtract ? CurrentExecutablePath() : ExeFile);
    src = owned.get();
  }
  SessionTrailer trailer;
  uint64_t pos = FindSession(*src, session_name, trailer);
  total_ = trailer.total_uncompressed;
  done_ = 0;
  if (total_ == 0) return;
  if (trailer.entry_count > kMaxSessionEntries) throw PayloadError(kFilePrefixFormatError + src->Name());
  budget_ = ExtractBudget(total_, src->Size());
  written_ = 0;
  for (uint32_t i = 0; i < trailer.entry_count; ++i)
    if (!ExtractEntry(*src, pos, i)) return;
}

uint64_t TLoxExeAppender::FindSession(ByteSource& src, const std::string& session_name, SessionTrailer& found) {
  // A signed projector carries its certificate table after the container:
  // the search starts where the table begins, and at the file's end when
  // no session is found from there (a container appended after a signature).
  for (const uint64_t container_end : ContainerEnds(src))
    if (auto first = FindSessionBefore(src, container_end, session_name, found)) return *first;
  throw PayloadError(kSessionNotFound + src.Name());
}

std::optional<uint64_t> TLoxExeAppender::FindSessionBefore(ByteSource& src, uint64_t container_end,
                                                          const std::string& session_name, SessionTrailer& found) {
  TrailerBytes buf;
  // `end` is the position just past the trailer candidate.
  uint64_t end = container_end;
  for (;;) {
    if (end < kTrailerSize) return std::nullopt;
    auto read_candidate = [&] {
      const bool full = src.ReadAt(end - kTrailerSize, buf.data(), kTrailerSize) == kTrailerSize;
      return full ? DecodeTrailer(buf) : std::nullopt;
    };
    std::optional<SessionTrailer> t = read_candidate();
    if (AdvancedSessionSearch) {
      // Slide the window one byte at a time towards the start, so that a
      // trailer followed by foreign data is still found.
      while (!t && end > 128 && end > kTrailerSize &&
             static_cast<int64_t>(container_end - end) < static_cast<int64_t>(MaxSearchBytes)) {
        --end;
        t = read_candidate();
      }
    }
    if (!t) return std::nullopt;
    const int64_t trailer_start = static_cast<int64_t>(end - kTrailerSize);
    const int64_t first = t->offset_kind == OffsetKind::kRelative ? trailer_start + t->first_entry_offset
                                                                  : static_cast<int64_t>(t->first_entry_offset);
    const bool inside = first >= 0 && first <= trailer_start;
    if (t->session_name && *t->session_name == session_name) {
      if (!inside) throw PayloadError(kFilePrefixFormatError + src.Name());
      found = *t;
      return static_cast<uint64_t>(first);
    }
    // The previous session's trailer sits right before this session's first
    // entry. The chain must move towards the start, or a forged offset loops.
    if (!inside) return std::nullopt;
    end = static_cast<uint64_t>(first);
  }
}

uint64_t TLoxExeAppender::ResyncFirstHeader(ByteSource& src, uint64_t pos, EntryHeader& header) {
  // The bytes at `pos` are known not to start a valid header: the first one
  // behind them is the session's first entry.
  const std::optional<uint64_t> found = FindHeaderAfter(src, pos);
  HeaderBytes buf;
  if (found && src.ReadAt(*found, buf.data(), buf.size()) == buf.size()) {
    if (auto h = DecodeHeader(buf)) {
      header = std::move(*h);
      return *found;
    }
  }
  throw PayloadError(kFilePrefixFormatError + src.Name());
}

bool TLoxExeAppender::ExtractEntry(ByteSource& src, uint64_t& pos, uint32_t index) {
  HeaderBytes buf;
  std::optional<EntryHeader> header;
  if (src.ReadAt(pos, buf.data(), buf.size()) == buf.size()) header = DecodeHeader(buf);
  if (!header) {
    if (index > 0 || !AdvancedSessionSearch) throw PayloadError(kFilePrefixFormatError + src.Name());
    header.emplace();
    pos = ResyncFirstHeader(src, pos, *header);
  }
  const uint64_t data_start = pos + kHeaderSize;
  current_ = std::move(*header);
  TargetStream = nullptr;
  file_done_ = 0;
  bool abort = false;

  if (OnProgress) {
    OnProgress(*this, current_.name, ProgressPercent(done_, total_), abort);
    if (abort) return false;
  }
  std::string name = current_.name;
  std::string directory = ExtractPath.empty() ? current_.folder : ExtractPath;
  bool ignore = false;
  if (OnExtractFile) OnExtractFile(*this, name, directory, ignore);
  const std::string target_path = base::JoinPath(directory, name);

  pos = data_start + current_.stored_size;
  if (!ignore) {
    ByteSink* sink = TargetStream;
    std::unique_ptr<TargetFile> file;
    FileSystem& fs = fs_ ? *fs_ : LocalFileSystem();
    // Nothing is written for an entry that would take the extraction past its budget.
    if (current_.uncompressed_size > budget_ - written_) throw PayloadError(kExtractError + target_path);
    if (!sink) {
      // A stored name may never steer the file out of its folder.
      if (!IsSafeEntryName(name)) throw PayloadError(kFilePrefixFormatError + src.Name());
      file = fs.CreateTarget(target_path);
      sink = file.get();
    }
    bool aborted = false;
    try {
      if (OnProgressFile) OnProgressFile(*this, current_.name, 0, aborted);
      if (!aborted) CopyData(src, data_start, *sink, target_path, aborted);
    } catch (...) {
      if (file) {
        file->Close();
        fs.RemoveFile(target_path);
      }
      throw;
    }
    written_ += file_done_;
    if (file) {
      if (!aborted) file->SetLastWriteTime(current_.file_time);
      file->Close();
      if (aborted) fs.RemoveFile(target_path);
    }
    if (aborted) return false;
  }

  done_ += current_.uncompressed_size;
  if (OnProgress) {
    OnProgress(*this, current_.name, ProgressPercent(done_, total_), abort);
    if (abort) return false;
  }
  return true;
}

void TLoxExeAppender::CopyData(ByteSource& src, uint64_t data_start, ByteSink& out, const std::string& target_name,
                               bool& aborted) {
  const uint64_t size = current_.uncompressed_size;
  const uint64_t file_size = src.Size();
  // Never read past the entry's own stored bytes, whatever the header claims.
  const uint64_t available =
      data_start < file_size ? std::min<uint64_t>(current_.stored_size, file_size - data_start) : 0;
  const bool compressed = StoredCompressed(current_.uncompressed_size);
  out.Reserve(std::min(size, compressed ? available * kMaxInflateRatio : available));

  std::vector<uint8_t> block(kBlockSize);
  std::unique_ptr<RangeInflater> inflater;
  if (compressed) inflater = std::make_unique<RangeInflater>(src, data_start, available);
  while (file_done_ < size) {
    const size_t request = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size - file_done_));
    size_t got;
    if (compressed) {
      got = inflater->Read(block.data(), request);
    } else {
      const uint64_t left = available > file_done_ ? available - file_done_ : 0;
      got = src.ReadAt(data_start + file_done_, block.data(), static_cast<size_t>(std::min<uint64_t>(request, left)));
    }
    if (got < request) throw PayloadError(kExtractError + target_name);
    out.Write(block.data(), got);
    file_done_ += got;
    if (OnProgressFile) {
      OnProgressFile(*this, current_.name, ProgressPercent(file_done_, size), aborted);
      if (aborted) return;
    }
  }
  // A damaged entry must not pass as extracted: every stored byte belongs to
  // the item, and a compressed item ends its zlib stream, checksum verified,
  // exactly at the declared size.
  const bool whole = available == current_.stored_size &&
                     (compressed ? inflater->EndsCleanly() : current_.stored_size == size);
  if (!whole) throw PayloadError(kExtractError + target_name);
}

void TLoxExeAppender::AppendSession(const std::string& session_name, OffsetKind kind) {
  namespace fs = std::filesystem;
  if (session_name.size() >= 64) throw PayloadError(kSessionNameTooLong);
  const uint64_t existing_size = fs::exists(OutFile) ? fs::file_size(OutFile) : 0;
  MemoryStream session;
  SessionWriter writer(session, existing_size);
  for (size_t i = 0; i < Files.size(); ++i) {
    const std::string& path = Files[i];
    bool ignore = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("Cannot open \"" + path + "\" for reading");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t size = static_cast<uint32_t>(std::min<size_t>(data.size(), std::numeric_limits<uint32_t>::max()));
    if (OnScanFile) OnScanFile(*this, path, ignore, size);
    if (!ignore && OnAppendFile) OnAppendFile(*this, path, ignore);
    if (ignore) continue;
    EntryHeader meta;
    meta.name = base::FileNameOf(path);
    meta.folder = base::FolderPartOf(path);
    meta.tag = i < Tags.size() ? Tags[i] : std::string();
    meta.file_time = LastWriteFiletime(path);
    writer.Add(meta, data);
  }
  writer.Finish({session_name, kind, creator_, key_, user_});

  // Write a complete copy beside the target and rename it over the target, so
  // that a failure never leaves a half-appended file.
  const std::string temp = OutFile + ".part";
  std::error_code ec;
  if (existing_size > 0) fs::copy_file(OutFile, temp, fs::copy_options::overwrite_existing, ec);
  else fs::remove(temp, ec);
  if (ec) throw FileError("Cannot copy \"" + OutFile + "\": " + ec.message());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(session.Bytes().data()), static_cast<std::streamsize>(session.Bytes().size()));
    if (!out.flush()) {
      fs::remove(temp, ec);
      throw FileError("Cannot write \"" + temp + "\"");
    }
  }
  fs::rename(temp, OutFile, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw FileError("Cannot replace \"" + OutFile + "\"");
  }
}

}  // namespace runvex::payload
