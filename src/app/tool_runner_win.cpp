#include "app/tool_runner_win.h"

#include <string_view>

#include "app/startup_tools.h"
#include "base/win_handles.h"
#include "payload/safe_path.h"

namespace runvex::app {
namespace {

using BeforeShowFn = void(WINAPI*)(char* scratch, HWND window, const char* arguments);

// A fault inside an author's library must not take the engine down.
void CallBeforeShow(BeforeShowFn fn, HWND window, const std::string& arguments) {
  char scratch[256];
  try {
    fn(scratch, window, arguments.c_str());
  } catch (...) {
  }
}

}  // namespace

void RunStartupTool(const std::string& runtime_folder, const std::string& command, HWND window) {
  const ToolCommand tool = SplitToolCommand(command);
  // A tool is a file of the run-time folder (or a folder below it); a name
  // that climbs out of it or names a device starts nothing.
  const size_t cut = tool.tool.find_last_of("\\/");
  const std::string_view sub_folder = cut == std::string::npos ? std::string_view() : std::string_view(tool.tool).substr(0, cut);
  const std::string_view name = cut == std::string::npos ? std::string_view(tool.tool) : std::string_view(tool.tool).substr(cut + 1);
  const payload::SafeJoin target = payload::JoinBelow(runtime_folder, sub_folder, name);
  if (!target) return;
  switch (tool.kind) {
    case ToolCommand::Kind::kLibrary: {
      // Its own imports come from beside it and from the system folder.
      const std::string& path = target.target->path;
      win::Module library(::LoadLibraryExA(path.c_str(), nullptr,
                                           LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
      if (!library && ::GetLastError() == ERROR_INVALID_PARAMETER)  // a system without those flags
        library.Reset(::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
      if (!library) return;
      if (auto fn = reinterpret_cast<BeforeShowFn>(
              reinterpret_cast<void*>(::GetProcAddress(library.Get(), "BeforeShow"))))
        CallBeforeShow(fn, window, tool.arguments);
      return;
    }
    case ToolCommand::Kind::kProgram: {
      // The program is named outright, so that a run-time folder with blanks
      // in its path cannot start a program named after its first word. Shown
      // normally; like WinExec, give it up to 30 seconds to come up and wait
      // no longer.
      const ProgramLaunch launch = LaunchOf(runtime_folder, tool);
      std::string command_line = launch.command_line;  // CreateProcessA may write to it
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_SHOWNORMAL;
      PROCESS_INFORMATION started{};
      if (!::CreateProcessA(launch.application.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &started))
        return;
      const win::KernelHandle process(started.hProcess), thread(started.hThread);
      ::WaitForInputIdle(process.Get(), 30000);
      return;
    }
    case ToolCommand::Kind::kOther:
      return;
  }
}

}  // namespace runvex::app
