#pragma once
// The command line of one tavok-tool subcommand: its flags, its options with
// a value, and the rest as positional arguments. "-h" and "--help" anywhere
// ask for help; any other argument that starts with '-' and is not declared
// is an error ("-" alone is positional, as a name for standard input).
#include <string>
#include <vector>

namespace tavok::tool {

class ToolArgs {
 public:
  explicit ToolArgs(const char* command) : command_(command) {}

  ToolArgs& Flag(const char* name, bool* on);
  ToolArgs& Value(const char* name, std::string* value);

  enum class Result { kOk, kHelp, kError };
  // argv[0] is the subcommand's name. On kError, Error() says why.
  Result Parse(int argc, char** argv);

  // Parse, and report what stops the command: help on stdout (status 0), or
  // the error and `usage` on stderr (status 2). True when the command goes on.
  bool ParseOrReport(int argc, char** argv, const char* help, const char* usage, int& status);

  const std::vector<std::string>& Positional() const { return positional_; }
  const std::string& Error() const { return error_; }

 private:
  struct Option {
    std::string name;
    bool* flag = nullptr;
    std::string* value = nullptr;
  };
  const Option* Find(const std::string& name) const;

  const char* command_;
  std::vector<Option> options_;
  std::vector<std::string> positional_;
  std::string error_;
};

}  // namespace tavok::tool
