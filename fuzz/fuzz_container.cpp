// A whole file as a projector: find the session and extract every entry into
// memory. Any input must end in success or a PayloadError, never a crash.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "payload/exe_appender.h"

using namespace runvex;
using namespace runvex::payload;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource src(std::span<const uint8_t>(data, size), "fuzz.exe");
  TLoxExeAppender r;
  r.SetSource(&src);
  r.MaxSearchBytes = 4096;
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
