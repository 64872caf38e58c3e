// Peak memory of extracting one large item to a file. Run in two steps so
// that writing the container does not count:
//   extract_peak_memory make FILE MIB     writes a projector with one item
//   extract_peak_memory extract FILE DIR  extracts it, prints peak RSS in KiB
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "base/engine_ids.h"
#include "bench_data.h"
#include "payload/exe_appender.h"

static long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) {
    const auto file = runvex::bench::ContainerWith(runvex::bench::CompressibleBytes(std::stoul(argv[3]) << 20));
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0) {
    const long before = PeakKiB();
    runvex::payload::TLoxExeAppender r;
    r.UseCurrentExeOnExtract = false;
    r.ExeFile = argv[2];
    r.ExtractPath = argv[3];
    r.ExtractSession(runvex::ids::kSessionName);
    std::printf("peak RSS %ld KiB (at start %ld KiB, growth %ld KiB)\n", PeakKiB(), before, PeakKiB() - before);
    return 0;
  }
  std::fprintf(stderr, "usage: extract_peak_memory make FILE MIB | extract FILE DIR\n");
  return 2;
}
