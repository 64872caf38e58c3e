// host_tool.exe: runs a program of the Linux machine that Wine runs on, for
// the end-to-end tests, which need openssl and osslsigncode from Debian.
// Copied as NAME.exe it runs the host's NAME with its own arguments, the
// Windows paths among them ("C:\...", "Z:\...") turned into the host's
// paths. Wine starts a host program without waiting for it or telling its
// exit code, so a shell around the program writes the code into a file that
// this program waits for; the program's output and standard input pass
// through files the same way. The exit code is the host program's.
#include <windows.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using UnixName = char*(__cdecl*)(const wchar_t*);

std::wstring Wide(const std::string& s) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// One argument as Wine splits a command line for a host program.
std::string Quote(const std::string& a) {
  std::string q = "\"";
  size_t backslashes = 0;
  for (char c : a) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    q += c;
  }
  q.append(2 * backslashes, '\\');
  return q + "\"";
}

bool IsWindowsPath(const std::string& a) {
  return a.size() >= 3 && std::isalpha(static_cast<unsigned char>(a[0])) && a[1] == ':' && (a[2] == '\\' || a[2] == '/');
}

}  // namespace

int main(int argc, char** argv) {
  const auto unix_name = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unix_name) {
    std::fprintf(stderr, "host_tool: runs host programs only under Wine\n");
    return 126;
  }
  auto host_path = [&](const std::string& windows) -> std::string {
    char* u = unix_name(Wide(windows).c_str());
    if (!u) return windows;
    std::string s(u);
    ::HeapFree(::GetProcessHeap(), 0, u);
    return s;
  };

  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string program = self;
  program = program.substr(program.find_last_of("\\/") + 1);
  program = program.substr(0, program.size() - 4);  // without ".exe"

  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  const std::string base = std::string(temp) + "host_tool_" + std::to_string(::GetCurrentProcessId()) + "_" +
                           std::to_string(::GetTickCount());
  const std::string in = base + ".in", out = base + ".out", code = base + ".code";

  // Standard input from a pipe or a file goes on to the program; a console stays out.
  {
    std::ofstream input(in, std::ios::binary);
    const HANDLE stdin_handle = ::GetStdHandle(STD_INPUT_HANDLE);
    const DWORD type = stdin_handle && stdin_handle != INVALID_HANDLE_VALUE ? ::GetFileType(stdin_handle) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK) {
      char buf[4096];
      DWORD got = 0;
      while (::ReadFile(stdin_handle, buf, sizeof buf, &got, nullptr) && got > 0) input.write(buf, got);
    }
  }

  std::string command = "/bin/sh -c " +
                        Quote("in=$1; out=$2; code=$3; shift 3; \"$@\" <\"$in\" >\"$out\" 2>&1; "
                              "echo $? >\"$code.part\"; mv \"$code.part\" \"$code\"") +
                        " sh " + Quote(host_path(in)) + " " + Quote(host_path(out)) + " " + Quote(host_path(code)) + " " +
                        Quote(program);
  for (int i = 1; i < argc; ++i) command += " " + Quote(IsWindowsPath(argv[i]) ? host_path(argv[i]) : argv[i]);

  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "host_tool: cannot start /bin/sh: error %lu\n", ::GetLastError());
    return 126;
  }
  if (pi.hThread) ::CloseHandle(pi.hThread);
  if (pi.hProcess) ::CloseHandle(pi.hProcess);

  int exit_code = 125;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  for (;;) {
    std::ifstream c(code);
    if (c && (c >> exit_code)) break;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "host_tool: %s did not finish\n", program.c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream output(out, std::ios::binary);
  std::stringstream text;
  text << output.rdbuf();
  std::fwrite(text.str().data(), 1, text.str().size(), stdout);
  output.close();
  ::DeleteFileA(in.c_str());
  ::DeleteFileA(out.c_str());
  ::DeleteFileA(code.c_str());
  return exit_code;
}
