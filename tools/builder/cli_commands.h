// The commands of runvex-build, each writing its report to `out` and its
// errors to `err` and returning the process exit code (0 = success).
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "builder/project_file.h"
#include "builder/projector_build.h"

namespace runvex::builder {

struct BuildOptions {
  std::string project;                // path of the project file
  std::optional<std::string> output;  // -o
  std::optional<std::string> engine;  // --engine
  bool zero_record = false;           // --zero-record: no author defaults
  // --sign CERT.p12, --sign-password-env NAME, --timestamp-url URL: sign the
  // projector (or sign it otherwise than the project's [signing] says).
  std::optional<std::string> sign_certificate;
  std::optional<std::string> sign_password_env;
  std::optional<std::string> timestamp_url;
  // Shows the build's progress when it takes more than a moment; the end
  // comes before any message the build prints.
  ProgressListener progress;
  std::function<void()> progress_end;
};

// The report `build` prints: the output's size, the engine with the
// author's resources, the payload's entries and sizes, the signature.
std::string BuildSummary(const std::string& output, const Project& project, const BuildResult& result);

int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err);
// A new project in `folder` (made when missing) for `movie`: NAME.toml after
// the movie's name, naming the movie where it is; nothing is copied.
int RunNew(const std::string& folder, const std::string& movie, std::ostream& out, std::ostream& err);
int RunList(const std::string& file, std::ostream& out, std::ostream& err);
int RunExtract(const std::string& file, const std::string& folder, std::ostream& out, std::ostream& err);
int RunDumpConfig(const std::string& file, std::ostream& out, std::ostream& err);
int RunVerify(const std::string& file, std::ostream& out, std::ostream& err);
// A frame scheme from a skin file: `output` ends in .bsk or .bsc.
int RunSkin(const std::string& skin_file, const std::string& output, std::ostream& out, std::ostream& err);
int RunDumpSkin(const std::string& file, std::ostream& out, std::ostream& err);

// The engine a build uses: --engine; else the project's engine; else
// runvex.exe beside the builder when it exists; else RUNVEX_ENGINE.
std::optional<std::string> ChooseEngine(const std::optional<std::string>& option,
                                        const std::optional<std::string>& project_engine,
                                        const std::string& builder_executable,
                                        const std::optional<std::string>& environment);

}  // namespace runvex::builder
