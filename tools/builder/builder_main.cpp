// runvex-build: builds projectors from project files and inspects them; builds
// frame schemes from skin files.
#include <CLI/CLI.hpp>

#include <iostream>

#include "builder/cli_commands.h"
#include "builder/host_files.h"
#include "builder/progress_report.h"

// Parses exactly one subcommand with CLI11, then hands it to the matching Run* function, whose
// return value becomes the process exit code.
int main(int argc, char** argv) {
  using namespace runvex::builder;
  CLI::App app{"runvex-build: builds a projector (engine + payload) from a project file, inspects projectors, and builds frame schemes"};
  // A count of 1 makes CLI11 demand exactly one subcommand, so parse fails on none or two. That is
  // why the last line of main can assume verify without testing it.
  app.require_subcommand(1);

  BuildOptions build;
  // `file` is shared by list, extract, dump-config, verify, skin and dump-skin. This is sound
  // because only one subcommand is parsed per run. `output` and `engine` are plain strings here,
  // and they reach `build` only when actually given.
  std::string output, engine, file, folder;
  CLI::App* b = app.add_subcommand("build", "Build a projector from a project file (TOML)");
  b->add_option("project", build.project, "Project file")->required();
  b->add_option("-o,--output", output, "Output executable (default: the project's output, else PROJECT.exe)");
  b->add_option("--engine", engine, "Engine executable (default: the project's engine, runvex.exe beside runvex-build, RUNVEX_ENGINE)");
  b->add_flag("--zero-record", build.zero_record, "Start from the all-zero record instead of the defaults that play");
  // These are filled by CLI11 as plain strings. They are moved into the optionals of `build` only
  // when the option appeared, so an absent option leaves the project's [signing] values alone.
  std::string sign_certificate, sign_password_env, timestamp_url;
  b->add_option("--sign", sign_certificate, "Sign the projector with this PKCS#12 certificate (through osslsigncode)");
  b->add_option("--sign-password-env", sign_password_env,
                "Environment variable holding the certificate's password (default RUNVEX_SIGN_PASSWORD)");
  b->add_option("--timestamp-url", timestamp_url, "RFC 3161 time-stamp server for the signature");

  std::string new_folder, new_movie;
  CLI::App* create = app.add_subcommand("new", "Write a new commented project file for a movie");
  create->add_option("folder", new_folder, "Folder of the project (made when missing)")->required();
  create->add_option("--movie", new_movie, "The main movie (.swf); the project names it where it is")->required();

  CLI::App* list = app.add_subcommand("list", "List the sessions and entries of a projector");
  list->add_option("file", file, "Projector")->required();
  CLI::App* extract = app.add_subcommand("extract", "Extract every payload item into a folder");
  extract->add_option("file", file, "Projector")->required();
  extract->add_option("folder", folder, "Target folder")->required();
  CLI::App* dump = app.add_subcommand("dump-config", "Print the configuration record in project-file form");
  dump->add_option("file", file, "Projector")->required();
  CLI::App* verify = app.add_subcommand("verify", "Check every entry of a projector; exit code 0 only when all is sound");
  verify->add_option("file", file, "Projector")->required();

  std::string skin_output;
  CLI::App* skin = app.add_subcommand("skin", "Build a frame scheme (.bsk, or .bsc for the frame alone) from a skin file (TOML)");
  // The skin file is parsed into the shared `file` as well.
  skin->add_option("skin", file, "Skin file")->required();
  skin->add_option("-o,--output", skin_output, "Output scheme: NAME.bsk or NAME.bsc")->required();
  CLI::App* dump_skin = app.add_subcommand("dump-skin", "Describe a .bsk or .bsc frame scheme");
  dump_skin->add_option("file", file, "Scheme file")->required();

  // The arguments are taken through host::Utf8Arguments rather than straight from argv. The
  // pointers in `arg_ptrs` point into `args`, which lives until main returns, so they stay valid
  // through parse.
  const std::vector<std::string> args = host::Utf8Arguments(argc, argv);
  std::vector<const char*> arg_ptrs;
  for (const std::string& a : args) arg_ptrs.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(arg_ptrs.size()), arg_ptrs.data());
  } catch (const CLI::ParseError& e) {
    // For a parse error or a help request, CLI11 prints its message and returns the exit code to
    // use.
    return app.exit(e);
  }

  if (*b) {
    // An empty option means it was not given. In that case the matching optional in `build` stays
    // unset, and RunBuild falls back to the project, the engine beside the builder, or
    // RUNVEX_ENGINE.
    if (!b->get_option("--output")->empty()) build.output = output;
    if (!b->get_option("--engine")->empty()) build.engine = engine;
    if (!b->get_option("--sign")->empty()) build.sign_certificate = sign_certificate;
    if (!b->get_option("--sign-password-env")->empty()) build.sign_password_env = sign_password_env;
    if (!b->get_option("--timestamp-url")->empty()) build.timestamp_url = timestamp_url;
    // The progress display writes to stderr, so stdout keeps only the build summary. The lambdas
    // capture `report` by reference, which holds because `report` outlives the RunBuild call
    // below.
    ProgressReport report(std::cerr, host::ErrorIsTerminal());
    build.progress = [&](const BuildProgress& p) { report.Update(p); };
    build.progress_end = [&] { report.Finish(); };
    return RunBuild(build, std::cout, std::cerr);
  }
  if (*create) return RunNew(new_folder, new_movie, std::cout, std::cerr);
  if (*list) return RunList(file, std::cout, std::cerr);
  if (*extract) return RunExtract(file, folder, std::cout, std::cerr);
  if (*dump) return RunDumpConfig(file, std::cout, std::cerr);
  if (*skin) return RunSkin(file, skin_output, std::cout, std::cerr);
  if (*dump_skin) return RunDumpSkin(file, std::cout, std::cerr);
  // Only verify is left here, since every other subcommand returned above.
  return RunVerify(file, std::cout, std::cerr);
}
