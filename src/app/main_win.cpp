// Process entry of the engine: reads the configuration record and the main
// movie from the payload appended to this executable. A payload that cannot be
// read ends the run with exit code 2.
#include <windows.h>

#include <exception>

#include "base/byte_stream.h"
#include "payload/exe_appender.h"

namespace {

constexpr const char* kSessionName = "ZurOzudo";
constexpr int kExitPayloadUnreadable = 2;

struct FirstPass {
  runvex::MemoryStream config;
  runvex::MemoryStream movie;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  FirstPass pass;
  runvex::payload::TLoxExeAppender reader;
  reader.OnExtractFile = [&](runvex::payload::TLoxExeAppender& r, std::string&, std::string&, bool& ignore) {
    if (r.CurrentTag() == "Ini information") r.TargetStream = &pass.config;
    else if (r.CurrentTag() == "Main Flash Movie") r.TargetStream = &pass.movie;
    else ignore = true;
  };
  try {
    reader.ExtractSession(kSessionName);
  } catch (const std::exception&) {
    return kExitPayloadUnreadable;
  }
  return 0;
}
