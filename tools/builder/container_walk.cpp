/*
 * Walks the payload sessions of a file from its end towards its start. It first finds where the
 * container ends, then searches backwards from there, within kSearchWindow bytes, for a trailer
 * that decodes. From each trailer it follows the first-entry offset and decodes the entry headers
 * one after another up to the trailer. With check_data it also inflates entries, within a
 * per-session budget and a whole-file budget. The next trailer must end exactly where the current
 * session's first entry begins. Faults and notes collect in the ContainerReport, and leading_bytes
 * is whatever lies before the earliest session found.
 */
#include "builder/container_walk.h"

#include <zlib.h>

#include <algorithm>

#include "payload/exe_appender.h"
#include "payload/pe_layout.h"

namespace runvex::builder {
namespace {

using payload::kHeaderSize;
using payload::kTrailerSize;

constexpr uint64_t kSearchWindow = 16384;

std::optional<payload::SessionTrailer> TrailerAt(ByteSource& src, uint64_t at) {
  payload::TrailerBytes buf;
  // A short read and a trailer that does not decode both give nullopt.
  if (src.ReadAt(at, buf.data(), buf.size()) != buf.size()) return std::nullopt;
  return payload::DecodeTrailer(buf);
}

// Inflates `stored` bytes at `at`; the result is the number of bytes they give,
// or -1 when the stream is damaged, does not end, or gives more than `limit`.
int64_t InflatedSize(ByteSource& src, uint64_t at, uint64_t stored, uint64_t limit) {
  // Zero-initialising the stream leaves zalloc and zfree null, so zlib uses its default
  // allocators.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return -1;
  std::vector<uint8_t> in(1 << 16), out(1 << 16);
  uint64_t left = stored, produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0) {
      // Running out of stored bytes before Z_STREAM_END leaves rc short of the end, so the result
      // is -1.
      if (left == 0) break;
      const size_t got = src.ReadAt(at, in.data(), static_cast<size_t>(std::min<uint64_t>(in.size(), left)));
      if (got == 0) break;
      at += got;
      left -= got;
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(got);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&z, Z_NO_FLUSH);
    // Inflated bytes are thrown away; only their count matters.
    produced += out.size() - z.avail_out;
    // Stops as soon as more than `limit` bytes have come out, so at most one output buffer past
    // the limit is inflated.
    if ((rc != Z_OK && rc != Z_STREAM_END) || produced > limit) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END && produced <= limit ? static_cast<int64_t>(produced) : -1;
}

std::string At(uint64_t offset) { return " at offset " + std::to_string(offset); }

}  // namespace

ContainerReport WalkContainer(ByteSource& src, bool check_data) {
  ContainerReport report;
  const uint64_t size = src.Size();
  report.file_size = size;

  // The last trailer: where the certificate table of a signed file begins,
  // else at the very end; either may be followed by a little foreign data.
  if (const auto layout = payload::ReadPeLayout(src)) report.certificate_table = payload::CertificateTable(src, *layout);
  uint64_t end = size;
  std::optional<payload::SessionTrailer> trailer;
  // Each candidate end is tried in turn, and the first one with a trailer close before it wins.
  for (const uint64_t container_end : payload::ContainerEnds(src)) {
    // Steps back one byte at a time. For example, with container_end 1000 and a trailer ending at
    // 990, the walk stops at end 990 and foreign_tail becomes 10.
    for (end = container_end; end >= kTrailerSize && container_end - end < kSearchWindow; --end) {
      trailer = TrailerAt(src, end - kTrailerSize);
      if (trailer) break;
    }
    if (trailer) {
      report.container_end = container_end;
      break;
    }
  }
  if (!trailer) {
    report.faults.push_back("no valid session trailer at the end of the file" +
                            std::string(report.certificate_table ? " or before its certificate table" : ""));
    // With no trailer anywhere, the whole file counts as leading bytes.
    report.leading_bytes = size;
    return report;
  }
  report.foreign_tail = report.container_end - end;
  if (report.foreign_tail) report.notes.push_back(std::to_string(report.foreign_tail) + " bytes of foreign data after the last session");
  // When a table exists and the container still ends at the file's end, the trailer was found
  // after the table.
  if (report.certificate_table && report.container_end == size)
    report.notes.push_back("the certificate table lies before the payload: the signature does not cover it");

  // What the walk inflates stays within what the engine's reader would
  // write from this file: a hostile file cannot make verify inflate
  // gigabytes, and an entry beyond that budget is a fault of its own.
  uint64_t inflate_left = payload::ExtractBudget(UINT64_MAX, size);
  while (trailer) {
    SessionReport s;
    s.trailer = *trailer;
    s.trailer_offset = end - kTrailerSize;
    const auto trailer_at = static_cast<int64_t>(s.trailer_offset);
    // A relative offset counts from the trailer's own position; an absolute one is a file offset.
    s.first_entry = trailer->offset_kind == payload::OffsetKind::kRelative ? trailer_at + trailer->first_entry_offset
                                                                             : trailer->first_entry_offset;
    const std::string name = trailer->session_name ? "\"" + *trailer->session_name + "\"" : "(unreadable name)";
    const std::string where = "session " + name + " (trailer" + At(s.trailer_offset) + ")";
    if (!trailer->session_name) report.faults.push_back(where + ": the session name's length byte exceeds 63");
    // A first entry outside the file before the trailer ends the whole walk: no earlier session
    // can be found, and leading_bytes is set to 0.
    if (s.first_entry < 0 || s.first_entry > trailer_at) {
      report.faults.push_back(where + ": first entry offset " + std::to_string(s.first_entry) + " lies outside the file before the trailer");
      report.sessions.push_back(std::move(s));
      report.leading_bytes = 0;
      return report;
    }
    // Entries.
    uint64_t pos = static_cast<uint64_t>(s.first_entry);
    uint64_t total = 0;
    uint64_t session_left = payload::ExtractBudget(trailer->total_uncompressed, size);
    bool broken = false;
    for (uint32_t i = 0; i < trailer->entry_count && !broken; ++i) {
      EntryReport e;
      e.offset = pos;
      const std::string entry = where + ", entry " + std::to_string(i) + At(pos);
      payload::HeaderBytes hb;
      // The header must fit entirely before the trailer.
      if (pos + kHeaderSize > s.trailer_offset || src.ReadAt(pos, hb.data(), hb.size()) != hb.size()) {
        report.faults.push_back(entry + ": the header runs into the trailer");
        break;
      }
      auto header = payload::DecodeHeader(hb);
      if (!header) {
        report.faults.push_back(entry + ": invalid header (magic or checksum)");
        // The entry is kept with header_valid false, and the session stops there.
        s.entries.push_back(e);
        break;
      }
      e.header_valid = true;
      e.header = *header;
      e.compressed = payload::StoredCompressed(header->uncompressed_size);
      const uint64_t data_at = pos + kHeaderSize;
      // Setting broken ends the loop after this entry has been recorded.
      if (data_at + header->stored_size > s.trailer_offset) {
        report.faults.push_back(entry + ": its " + std::to_string(header->stored_size) + " stored bytes run into the trailer");
        broken = true;
      } else if (!e.compressed && header->stored_size != header->uncompressed_size) {
        report.faults.push_back(entry + ": raw data of " + std::to_string(header->stored_size) + " bytes for a size of " +
                                std::to_string(header->uncompressed_size));
      } else if (check_data && header->uncompressed_size > std::min(session_left, inflate_left)) {
        report.faults.push_back(entry + " \"" + header->name + "\": its " + std::to_string(header->uncompressed_size) +
                                " bytes go beyond what the engine extracts from this session (the trailer's total, "
                                "at most " + std::to_string(payload::kMaxExtractExpansion) + " times the file's size)");
      } else if (check_data && e.compressed) {
        // The budgets shrink by the declared size before inflating, so a damaged entry still uses
        // up its share.
        session_left -= header->uncompressed_size;
        inflate_left -= header->uncompressed_size;
        // Passing the declared size as the limit makes any extra output a failure as well.
        const int64_t got = InflatedSize(src, data_at, header->stored_size, header->uncompressed_size);
        if (got != static_cast<int64_t>(header->uncompressed_size))
          report.faults.push_back(entry + " \"" + header->name + "\": the zlib data does not inflate to exactly " +
                                  std::to_string(header->uncompressed_size) + " bytes");
        else
          e.data_checked = true;
      } else if (check_data) {
        // Raw entries are charged to the budgets and marked checked without any inflating.
        session_left -= header->uncompressed_size;
        inflate_left -= header->uncompressed_size;
        e.data_checked = true;
      }
      // The total adds every declared size, whether or not its data was checked.
      total += header->uncompressed_size;
      pos = data_at + header->stored_size;
      s.entries.push_back(e);
    }
    // The end-of-session checks run only when every header was read and no entry ran into the
    // trailer.
    const bool all_read = s.entries.size() == trailer->entry_count && !broken &&
                          std::all_of(s.entries.begin(), s.entries.end(), [](const EntryReport& e) { return e.header_valid; });
    if (all_read) {
      if (pos != s.trailer_offset)
        report.faults.push_back(where + ": the entries end" + At(pos) + ", not where the trailer starts");
      if (total != trailer->total_uncompressed)
        report.faults.push_back(where + ": the sizes add up to " + std::to_string(total) + ", the trailer says " +
                                std::to_string(trailer->total_uncompressed));
      // A wrong entries length is only a note, since the engine does not mind it.
      if (trailer->entries_length != s.trailer_offset - static_cast<uint64_t>(s.first_entry))
        report.notes.push_back(where + ": the trailer's entries length " + std::to_string(trailer->entries_length) +
                               " differs from the " + std::to_string(s.trailer_offset - s.first_entry) + " bytes found");
    }
    end = static_cast<uint64_t>(s.first_entry);
    report.sessions.push_back(std::move(s));
    // There is no search window here: the walk ends when no trailer decodes right before the first
    // entry.
    trailer = end >= kTrailerSize ? TrailerAt(src, end - kTrailerSize) : std::nullopt;
  }
  // leading_bytes is the first entry offset of the earliest session found.
  report.leading_bytes = end;
  return report;
}

}  // namespace runvex::builder
