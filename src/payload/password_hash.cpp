/*
 * Hashes trimmed password text: a fixed-seed generator's first draw plus one draw per byte are
 * summed, and that sum seeds one final draw.
 */
#include "payload/password_hash.h"

namespace runvex::payload {

std::string TrimControl(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

uint32_t PasswordHash(const std::string& text) {
  EngineRandom rng(151);
  uint32_t h = rng.Next(715827882);
  // Each byte value scales the range of the next draw in the shared sequence.
  for (unsigned char b : TrimControl(text)) h += rng.Next(static_cast<uint32_t>((b + 2) * 121141));
  EngineRandom final_rng(h);
  return final_rng.Next(429496729);
}

}  // namespace runvex::payload
