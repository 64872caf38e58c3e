// A whole file as a projector: find the session and extract every entry into
// memory. Any input must end in success or a PayloadError, never a crash.
// Bit 1 of the first byte asks the harness to re-sign headers and the final
// trailer, so that mutations reach the entry and inflate paths instead of
// stopping at a checksum.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "payload/container_format.h"
#include "payload/exe_appender.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

void Resign(std::vector<uint8_t>& v) {
  for (size_t i = 0; i + kHeaderSize <= v.size(); ++i) {
    if (Get32(v, i) == kMagic && Get32(v, i + 792) == kHeaderMagic2) {
      const uint32_t sum = RollingChecksum(std::span<const uint8_t>(v).subspan(i, 788));
      std::memcpy(&v[i + 788], &sum, 4);
    }
  }
  if (v.size() >= kTrailerSize) {
    const size_t t = v.size() - kTrailerSize;
    const uint32_t sum = RollingChecksum(std::span<const uint8_t>(v).subspan(t, 212));
    std::memcpy(&v[t + 212], &sum, 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && (data[0] & 2)) Resign(file);
  MemorySource src(file, "fuzz.exe");
  TLoxExeAppender r;
  r.SetSource(&src);
  r.MaxSearchBytes = 4096;
  r.AdvancedSessionSearch = size > 1 && (data[1] & 1);
  std::vector<std::unique_ptr<MemoryStream>> streams;
  r.OnExtractFile = [&](TLoxExeAppender& a, std::string&, std::string&, bool& ignore) {
    if (a.CurrentFileSize() > (64u << 20)) { ignore = true; return; }
    streams.push_back(std::make_unique<MemoryStream>());
    a.TargetStream = streams.back().get();
  };
  try {
    r.ExtractSession(size > 0 && (data[0] & 1) ? "ZurOzudo" : "S");
  } catch (const PayloadError&) {
  }
  return 0;
}
