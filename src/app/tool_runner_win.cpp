#include "app/tool_runner_win.h"

#include "app/startup_tools.h"
#include "base/win_handles.h"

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
  const std::string path = runtime_folder + "\\" + tool.tool;
  switch (tool.kind) {
    case ToolCommand::Kind::kLibrary: {
      win::Module library(::LoadLibraryA(path.c_str()));
      if (!library) return;
      if (auto fn = reinterpret_cast<BeforeShowFn>(
              reinterpret_cast<void*>(::GetProcAddress(library.Get(), "BeforeShow"))))
        CallBeforeShow(fn, window, tool.arguments);
      return;
    }
    case ToolCommand::Kind::kProgram:
      ::WinExec((path + " " + tool.arguments).c_str(), SW_SHOWNORMAL);
      return;
    case ToolCommand::Kind::kOther:
      return;
  }
}

}  // namespace runvex::app
