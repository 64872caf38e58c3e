// tool_probe.exe: a start-up tool for the tests. Writes the path of its own
// program and its command line, one a line, to the file that the variable
// RUNVEX_TOOL_PROBE_OUT names.
#include <windows.h>

#include <cstdio>

int main() {
  char out[MAX_PATH];
  if (::GetEnvironmentVariableA("RUNVEX_TOOL_PROBE_OUT", out, MAX_PATH) == 0) return 1;
  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  FILE* f = std::fopen(out, "w");
  if (!f) return 1;
  std::fprintf(f, "%s\n%s\n", self, ::GetCommandLineA());
  std::fclose(f);
  return 0;
}
