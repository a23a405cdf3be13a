/*
 * Sorts a subcommand's arguments into options and positional values. Flag and Value keep pointers
 * to the caller's variables, so options are registered first and those variables must outlive the
 * parse. ParseOrReport runs Parse and turns its result into printed text and an exit status.
 */
#include "tools/tool_args.h"

#include <cstdio>

namespace tavok::tool {

ToolArgs& ToolArgs::Flag(const char* name, bool* on) {
  options_.push_back({name, on, nullptr});
  return *this;
}

ToolArgs& ToolArgs::Value(const char* name, std::string* value) {
  options_.push_back({name, nullptr, value});
  return *this;
}

const ToolArgs::Option* ToolArgs::Find(const std::string& name) const {
  for (const Option& o : options_)
    if (o.name == name) return &o;
  return nullptr;
}

ToolArgs::Result ToolArgs::Parse(int argc, char** argv) {
  positional_.clear();
  error_.clear();
  // Help is looked for before anything is stored, so it wins over errors elsewhere in the line and
  // even over "-o --help".
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") return Result::kHelp;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (const Option* o = Find(arg)) {
      if (o->flag) {
        *o->flag = true;
        continue;
      }
      // The next argument is taken whatever it looks like: "-o -x" stores "-x".
      if (i + 1 >= argc) {
        error_ = std::string("tavok-tool ") + command_ + ": " + arg + " needs a value";
        return Result::kError;
      }
      *o->value = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      error_ = std::string("tavok-tool ") + command_ + ": unknown option '" + arg + "'";
      return Result::kError;
    } else {
      // A lone "-" lands here too, being too short for an option.
      positional_.push_back(arg);
    }
  }
  return Result::kOk;
}

bool ToolArgs::ParseOrReport(int argc, char** argv, const char* help, const char* usage, int& status) {
  switch (Parse(argc, argv)) {
    case Result::kOk: return true;
    case Result::kHelp:
      std::fputs(help, stdout);
      status = 0;
      return false;
    case Result::kError:
      std::fprintf(stderr, "%s\n", error_.c_str());
      std::fputs(usage, stderr);
      status = 2;
      return false;
  }
  return false;
}

}  // namespace tavok::tool
