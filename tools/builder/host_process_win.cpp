/*
 * Runs a program with CreateProcessW, with its standard input and its combined standard output and
 * error connected to anonymous pipes. It writes the input, reads the output until the pipe closes,
 * waits for the process and returns its exit code. The arguments are joined into one command line,
 * each quoted so that the C run-time's parser reads it back unchanged.
 */
#include <windows.h>

#include "base/local_files.h"
#include "base/win_handles.h"
#include "builder/host_files.h"
#include "builder/host_process.h"

namespace runvex::builder::host {
namespace {

// One argument as the C run-time's command-line parser reads it back:
// quoted when it holds blanks or quotes, backslashes doubled before a quote.
std::wstring Quote(const std::wstring& a) {
  // A non-empty argument with no blank or quote is passed as it is. An empty one still becomes ""
  // so that it is not lost.
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
  std::wstring q = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal except before a quote. One backslash followed by a quote becomes
    // three backslashes and the quote, which the parser reads back as one backslash and a literal
    // quote.
    q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  // Trailing backslashes are doubled because the closing quote follows them.
  q.append(2 * backslashes, L'\\');
  return q + L"\"";
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& input) {
  std::wstring command = Quote(Wide(program));
  for (const std::string& a : arguments) command += L" " + Quote(Wide(a));

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  win::KernelHandle in_read, in_write, out_read, out_write;
  // Both pipes are created inheritable so that CreateProcessW, called with bInheritHandles TRUE,
  // can hand the child its ends.
  if (!::CreatePipe(in_read.Put(), in_write.Put(), &inherit, 0) || !::CreatePipe(out_read.Put(), out_write.Put(), &inherit, 0))
    throw FileError("CreatePipe failed: error " + std::to_string(::GetLastError()));
  // The builder's own ends stay out of the child.
  ::SetHandleInformation(in_write.Get(), HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out_read.Get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read.Get();
  si.hStdOutput = out_write.Get();
  si.hStdError = out_write.Get();
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    throw FileError("cannot run \"" + program + "\": error " + std::to_string(::GetLastError()));
  win::KernelHandle process(pi.hProcess), thread(pi.hThread);
  // The parent drops its copies of the child's ends. Otherwise the output pipe would never report
  // end-of-file after the child exits.
  in_read.Reset();
  out_write.Reset();

  DWORD written = 0;
  if (!input.empty()) ::WriteFile(in_write.Get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  // Closing the write end signals the end of input to the child.
  in_write.Reset();

  // ReadFile fails or reads nothing once every holder of the write end has closed it, which ends
  // the collecting loop.
  ProgramRun run;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(out_read.Get(), buf, sizeof buf, &got, nullptr) && got > 0) run.output.append(buf, got);
  ::WaitForSingleObject(process.Get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  run.exit_code = static_cast<int>(code);
  return run;
}

}  // namespace runvex::builder::host
