// Compressible test payloads shared by the payload benchmarks: text-like
// bytes that deflate to about a quarter of their size.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/engine_ids.h"
#include "base/byte_stream.h"
#include "payload/session_writer.h"

namespace runvex::bench {

inline std::vector<uint8_t> CompressibleBytes(size_t n) {
  static const char* words[] = {"movie ", "frame ", "window ", "shape ", "sprite ", "button ", "sound ", "text ",
                                "layer ", "symbol ", "timeline ", "action "};
  std::vector<uint8_t> v;
  v.reserve(n);
  std::mt19937 rng(42);
  while (v.size() < n) {
    const char* w = words[rng() % 12];
    for (const char* p = w; *p && v.size() < n; ++p) v.push_back(static_cast<uint8_t>(*p));
    if (rng() % 7 == 0 && v.size() < n) v.push_back(static_cast<uint8_t>('0' + rng() % 10));
  }
  return v;
}

// A fake engine image followed by one session holding `item` as "big.bin".
inline std::vector<uint8_t> ContainerWith(const std::vector<uint8_t>& item) {
  MemoryStream out;
  std::vector<uint8_t> exe(64 * 1024, 0x90);
  out.Write(exe.data(), exe.size());
  payload::SessionWriter w(out, exe.size());
  w.Add({"big.bin", "", "", 0, 0, 0}, item);
  w.Finish({ids::kSessionName, payload::OffsetKind::kRelative, "", "", ""});
  return out.Take();
}

}  // namespace runvex::bench
