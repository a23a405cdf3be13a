/*
 * Turns assembly source into the bytes of a script file in two phases. While lines are read,
 * commands are encoded straight into the code buffer, place names are recorded with the code
 * offset reached, and operands that name a label or entry are encoded with a provisional 0 and
 * noted as fixups. Once all lines are in, Finish numbers the undeclared places, builds the label
 * and entry tables and re-encodes the noted commands over their old bytes. Errors are collected
 * along the way so that one run can report several, and a run with errors returns no bytes.
 */
#include "script/asm/assembler.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "common/file_util.h"
#include "script/asm/asm_lexer.h"
#include "script/asm/command_codec.h"
#include "script/asm/script_file.h"
#include "script/commands/command_table.h"
#include "script/commands/operand_tags.h"

namespace tavok::scriptasm {

std::string AsmError::ToString() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

namespace {

// Highest id that Finish hands out by itself; a .label line may state a larger one, since its
// check admits 32-bit values.
constexpr uint32_t kMaxLabelId = 2048;

struct Place {  // where something was written, for messages
  int file = 0;  // index into the files read (the main source is 0)
  int line = 0;
  int column = 0;
};

// Counts open includes without the main source, so sixteen may be nested and the seventeenth is
// refused.
constexpr int kMaxIncludeDepth = 16;

// A name used in a label or entry operand, resolved once all lines are read.
struct Fixup {
  // Index into items_. Together with operand it is provisional when NumericOperand creates the
  // fixup; the instruction parser fills in the real pair once it knows them.
  size_t item;
  size_t operand;
  char kind;  // 'l' or 'e'
  std::string name;
  Place place;
};

struct Declared {  // a .label or .entry record
  std::string name;
  uint32_t id;
  // The code offset stated with "at"; empty means that a "name:" in the code gives it. Finish
  // insists on exactly one of the two.
  std::optional<uint32_t> at;
  uint8_t mark;
  Place place;
};

class Assembler {
 public:
  Assembler(std::string_view fileName, const AsmOptions& options) : options_(options) {
    files_.emplace_back(fileName);
  }

  AsmResult Run(std::string_view source) {
    DoSource(source);
    // Lines with errors leave out commands and names, so resolving after them would only add
    // follow-on messages about missing labels.
    if (result_.errors.empty()) Finish();
    result_.ok = result_.errors.empty();
    if (!result_.ok) result_.bytes.clear();
    // Moves the result out and resets nothing, so an Assembler serves for a single run.
    return std::move(result_);
  }

 private:
  // Serves the main source and included files alike. The line counter is local, so each file
  // starts at 1, while line_ and lineText_ hold the current line for messages. A source that ends
  // in a newline yields one more, empty line, which does nothing. Reading stops once kMaxErrors
  // messages are held.
  void DoSource(std::string_view source) {
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= source.size() && result_.errors.size() < kMaxErrors) {
      size_t nl = source.find('\n', pos);
      std::string_view line = source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      line_ = ++lineNo;
      lineText_ = line;
      DoLine(line);
      if (nl == std::string_view::npos) break;
      pos = nl + 1;
    }
  }

  // .include "path": the file's lines as if they stood here. The path is
  // UTF-8, relative to the including file's folder.
  void Include(std::string_view line, size_t i) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t close = i < line.size() && line[i] == '"' ? line.find('"', i + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
      Error(ColumnOf(line, i), "expected a quoted file name after .include");
      return;
    }
    std::string name(line.substr(i + 1, close - i - 1));
    std::string path = name;
    // This reference points into files_ and may dangle after the push_back below, which can move
    // the strings; use it only before that.
    const std::string& current = files_[size_t(currentFile_)];
    size_t slash = current.find_last_of('/');
    // A relative name is joined to the folder of the including file: "lib/a.inc" inside
    // "src/main.txt" becomes "src/lib/a.inc". Names starting with '/' stay as written, as do names
    // in a file whose own path has no folder.
    if (!name.empty() && name[0] != '/' && slash != std::string::npos) path = current.substr(0, slash + 1) + name;
    // Cycles are found by comparing path text, so a file reached through two spellings is stopped
    // by the depth limit instead. Including a file again after it has been closed passes this
    // test.
    if (includeStack_.size() >= size_t(kMaxIncludeDepth) ||
        std::find(includeStack_.begin(), includeStack_.end(), path) != includeStack_.end() || path == files_[0]) {
      Error(ColumnOf(line, i), "'" + name + "' is already being included (a cycle, or nested too deep)");
      return;
    }
    if (!options_.allowInclude) {
      Error(ColumnOf(line, i), ".include is not allowed here");
      return;
    }
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path, bytes)) {
      Error(ColumnOf(line, i), "cannot read '" + path + "'");
      return;
    }
    // DoSource overwrites the current line and file, so they are kept here and put back. The text
    // view must be restored before this function returns, because lineText_ points into the local
    // bytes until then.
    const int savedLine = line_, savedFile = currentFile_;
    const std::string_view savedText = lineText_;
    // Entries are added but not removed after the include ends, because a Place holds an index
    // into this list and may be reported as late as Finish.
    files_.push_back(path);
    currentFile_ = int(files_.size() - 1);
    includeStack_.push_back(path);
    DoSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    includeStack_.pop_back();
    line_ = savedLine;
    currentFile_ = savedFile;
    lineText_ = savedText;
  }

  Place Here(int column) const { return {currentFile_, line_, column}; }

  void Error(int column, std::string message) { ErrorAt(Here(column), std::move(message)); }
  // Messages beyond kMaxErrors are dropped silently; the run has failed by then anyway.
  void ErrorAt(Place p, std::string message) {
    if (result_.errors.size() < kMaxErrors) {
      result_.errors.push_back({files_[size_t(p.file)], p.line, p.column, std::move(message)});
    }
  }
  // One column past the last character, used where a message concerns a token that is not there.
  int EndColumn() const { return ColumnOf(lineText_, lineText_.size()); }

  // ---- lines ----

  void DoLine(std::string_view line) {
    // Raw byte directives take hex pairs, which are no tokens; places may
    // stand before them ("here: .bytes 07").
    size_t first = SkipPlaces(line);
    if (first < line.size() && line[first] == '.') {
      size_t end = line.find_first_of(" \t;", first);
      std::string_view word = line.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
      std::vector<uint8_t>* target = nullptr;
      if (word == ".include") {
        Include(line, first + word.size());
        return;
      }
      if (word == ".bytes") target = &code_;
      else if (word == ".label_spare") target = &file_.labelSpare;
      else if (word == ".entry_spare") target = &file_.entrySpare;
      else if (word == ".gap") target = &file_.gap;
      else if (word == ".file_bytes") target = &fileBytes_;
      if (target) {
        LexError lexError;
        // SkipPlaces has let through only "name:" pairs, so the tokens alternate between name and
        // colon, and a step of two visits the names. They are defined before the bytes are
        // appended, so in "here: .bytes 07" the name points at the 07.
        if (first > 0 && LexLine(line.substr(0, first), tokens_, &lexError)) {
          for (size_t i = 0; i + 1 < tokens_.size(); i += 2) DefinePosition(tokens_[i]);
        }
        // Raw file bytes are tracked apart from the other lines because Finish accepts them only
        // on their own.
        if (word == ".file_bytes") rawFile_ = true;
        else sawStructure_ = true;
        ParseHexBytes(line, first + word.size(), *target);
        return;
      }
    }
    LexError lexError;
    if (!LexLine(line, tokens_, &lexError)) {
      Error(lexError.column, lexError.message);
      return;
    }
    size_t i = 0;
    // Several places may stand before one command and all get the offset at which that command
    // will begin, since nothing has been encoded for this line yet.
    while (i + 1 < tokens_.size() && tokens_[i].kind == TokenKind::kIdent && IsPunct(tokens_[i + 1], ":")) {
      DefinePosition(tokens_[i]);
      i += 2;
    }
    // Blank lines, comments and lines holding only places end here.
    if (i >= tokens_.size()) return;
    const Token& head = tokens_[i];
    if (head.kind != TokenKind::kIdent) {
      Error(head.column, "expected a command or directive");
      return;
    }
    sawStructure_ = true;
    if (head.text[0] == '.') {
      Directive(i);
    } else {
      Instruction(i);
    }
  }

  // Offset of the first character after leading "name:" places and blanks.
  static size_t SkipPlaces(std::string_view line) {
    // Works on raw characters because the lexer would reject hex pairs such as 0A. For "a: b:
    // .bytes 07" it returns 6, the offset of the directive. A word without a colon ends the search
    // with i still at its start.
    size_t i = 0;
    while (true) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t j = i;
      while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_' || line[j] == '.')) ++j;
      if (j == i || j >= line.size() || line[j] != ':' || std::isdigit(static_cast<unsigned char>(line[i]))) return i;
      i = j + 1;
    }
  }

  // Appends as it goes, so bytes before a bad pair stay in the buffer; the recorded error keeps
  // them out of the result. "07 08" gives two bytes, while "0708" is refused because pairs must be
  // separated.
  void ParseHexBytes(std::string_view line, size_t i, std::vector<uint8_t>& out) {
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
      if (c == ';') break;
      auto hex = [](char h) {
        // Setting bit 0x20 turns a capital letter into its small form, so 'F' and 'f' both give
        // 15.
        return std::isxdigit(static_cast<unsigned char>(h)) ? (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10) : -1;
      };
      int hi = hex(c);
      int lo = i + 1 < line.size() ? hex(line[i + 1]) : -1;
      bool separated = i + 2 >= line.size() || std::string_view(" \t\r;").find(line[i + 2]) != std::string_view::npos;
      if (hi < 0 || lo < 0 || !separated) {
        Error(ColumnOf(line, i), "expected a byte as two hex digits");
        return;
      }
      out.push_back(uint8_t(hi * 16 + lo));
      i += 2;
    }
  }

  static bool IsPunct(const Token& t, std::string_view p) { return t.kind == TokenKind::kPunct && t.text == p; }

  // These words have a meaning of their own in operands or directives, so a place with such a name
  // could not be referred to. "s5" is a variable and reserved, whereas "s" and "sound" are free.
  // The name must not be empty, because its first character is read.
  static bool IsReservedName(std::string_view name) {
    auto numbered = [&](char prefix) {
      return name.size() > 1 && name[0] == prefix &&
             std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    return numbered('s') || numbered('g') || name == "rnd" || name == "op" || name[0] == '.' ||
           name == "jump" || name == "call" || name == "return" || name == "at" || name == "mark";
  }

  void DefinePosition(const Token& t) {
    if (IsReservedName(t.text)) {
      Error(t.column, "'" + t.text + "' is reserved and cannot name a place");
      return;
    }
    // Names share one table across included files, and a second definition leaves the first offset
    // in force.
    if (!positions_.emplace(t.text, uint32_t(code_.size())).second) {
      Error(t.column, "'" + t.text + "' is already defined");
      return;
    }
    // The map sorts by name, so this list keeps the source order in which Finish gives out label
    // ids.
    positionOrder_.push_back({t.text, Here(t.column)});
  }

  // ---- directives ----

  bool ExpectEnd(size_t i) {
    if (i < tokens_.size()) {
      Error(tokens_[i].column, "unexpected '" + tokens_[i].text + "'");
      return false;
    }
    return true;
  }

  // Moves i past the number only on success, so after a failure it still points at the offending
  // token. Both limits are inclusive.
  bool Integer(size_t& i, int64_t lo, int64_t hi, const char* what, int64_t& value) {
    if (i >= tokens_.size() || tokens_[i].kind != TokenKind::kNumber) {
      Error(i < tokens_.size() ? tokens_[i].column : EndColumn(), std::string("expected ") + what);
      return false;
    }
    value = tokens_[i].number;
    if (value < lo || value > hi) {
      Error(tokens_[i].column, std::string(what) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
      return false;
    }
    ++i;
    return true;
  }

  void Directive(size_t i) {
    const Token& head = tokens_[i++];
    int64_t v = 0;
    if (head.text == ".header") {
      if (Integer(i, 0, 0xFFFF, "a 16-bit value", v) && ExpectEnd(i)) file_.leading = uint16_t(v);
    } else if (head.text == ".label" || head.text == ".entry") {
      Declared d{};
      d.place = Here(head.column);
      // Refusing reserved words here keeps "at" and "mark" unambiguous as the options that follow
      // the id.
      if (i >= tokens_.size() || tokens_[i].kind != TokenKind::kIdent || IsReservedName(tokens_[i].text)) {
        Error(i < tokens_.size() ? tokens_[i].column : EndColumn(), "expected a name");
        return;
      }
      d.name = tokens_[i++].text;
      if (!Integer(i, 0, 0xFFFFFFFFLL, "an id", v)) return;
      d.id = uint32_t(v);
      // The options may come in either order, as in ".label door 7 mark 1 at 16"; if one is
      // repeated, the last value counts. Another word is reported through ExpectEnd and the whole
      // record is dropped.
      while (i < tokens_.size()) {
        if (tokens_[i].kind == TokenKind::kIdent && tokens_[i].text == "at") {
          ++i;
          if (!Integer(i, 0, 0xFFFFFFFFLL, "a code offset", v)) return;
          d.at = uint32_t(v);
        } else if (tokens_[i].kind == TokenKind::kIdent && tokens_[i].text == "mark") {
          ++i;
          if (!Integer(i, 0, 255, "a byte", v)) return;
          d.mark = uint8_t(v);
        } else {
          ExpectEnd(i);
          return;
        }
      }
      // Labels and entries are separate lists, so one name may be declared in both and then share
      // a single place in the code.
      auto& list = head.text == ".label" ? labels_ : entries_;
      for (const Declared& other : list) {
        if (other.name == d.name) {
          Error(tokens_[1].column, "'" + d.name + "' is already declared");
          return;
        }
      }
      list.push_back(d);
    } else {
      Error(head.column, "unknown directive '" + head.text + "'");
    }
  }

  // ---- instructions ----

  // Parses one numeric operand (kinds n, l, e) at tokens_[i].
  bool NumericOperand(size_t& i, char kind, Operand& op, std::optional<Fixup>& fixup) {
    // Starts from a cleared operand, so a name that becomes a fixup is encoded with 0 at first.
    // The longer forms advance a copy of i and store it back only when complete.
    op = Operand{};
    op.kind = kind;
    if (i >= tokens_.size()) {
      Error(EndColumn(), "expected an operand");
      return false;
    }
    const Token& t = tokens_[i];
    // Fails without a message when "(" is missing and leaves j where it was; the caller uses that
    // to tell this case from a bad number, which Integer has already reported.
    auto argument = [&](size_t& j, int64_t lo, int64_t hi, int64_t& out) -> bool {
      if (j >= tokens_.size() || !IsPunct(tokens_[j], "(")) return false;
      ++j;
      if (!Integer(j, lo, hi, "a value", out)) return false;
      return true;
    };
    auto close = [&](size_t& j) -> bool {
      if (j < tokens_.size() && IsPunct(tokens_[j], ")")) { ++j; return true; }
      Error(j < tokens_.size() ? tokens_[j].column : EndColumn(), "expected ')'");
      return false;
    };
    // The range joins signed and unsigned 32-bit spellings, so -1 and 0xFFFFFFFF are both accepted
    // and become the same stored value.
    const int64_t kMin = INT32_MIN, kMax = UINT32_MAX;
    if (t.kind == TokenKind::kNumber) {
      if (t.number < kMin || t.number > kMax) {
        Error(t.column, "value does not fit in 32 bits");
        return false;
      }
      op.tag = commands::kTagConstant;
      op.value = int32_t(uint32_t(t.number));
      ++i;
      return true;
    }
    if (t.kind == TokenKind::kEngine) {
      int tag = commands::EngineValueTag(t.text);
      if (tag < 0) {
        Error(t.column, "unknown engine value '@" + t.text + "'");
        return false;
      }
      op.tag = uint8_t(tag);
      size_t j = i + 1;
      int64_t v = 0;
      // The bracketed argument is optional; without it the value stays 0.
      if (j < tokens_.size() && IsPunct(tokens_[j], "(")) {
        if (!argument(j, kMin, kMax, v) || !close(j)) return false;
      }
      op.value = int32_t(uint32_t(v));
      i = j;
      return true;
    }
    if (t.kind != TokenKind::kIdent) {
      Error(t.column, "expected an operand");
      return false;
    }
    // The reserved-name test makes sure that digits alone follow the letter: "s12" is scene
    // variable 12, while "sound" goes on to be treated as a name.
    if (t.text.size() > 1 && (t.text[0] == 's' || t.text[0] == 'g') && IsReservedName(t.text)) {
      char* end = nullptr;
      unsigned long long n = std::strtoull(t.text.c_str() + 1, &end, 10);
      // On overflow strtoull returns its largest value, so a number with too many digits is caught
      // here as well.
      if (n > INT32_MAX) {
        Error(t.column, "variable number too large");
        return false;
      }
      op.tag = t.text[0] == 's' ? commands::kTagSceneVar : commands::kTagGlobalVar;
      op.value = int32_t(n);
      ++i;
      return true;
    }
    if (t.text == "rnd" || t.text == "op") {
      size_t j = i + 1;
      int64_t a = 0, b = 0;
      if (!argument(j, t.text == "op" ? 0 : kMin, t.text == "op" ? 255 : kMax, a)) {
        if (j == i + 1) Error(t.column, "expected '(' after '" + t.text + "'");
        return false;
      }
      if (t.text == "rnd") {
        op.tag = commands::kTagRandom;
        op.value = int32_t(uint32_t(a));
      } else {
        op.tag = uint8_t(a);
        // op(tag, value) writes a tag by number. A known tag must come with a value and an unknown
        // one must come without, and each mismatch gets its own message.
        bool known = commands::IsKnownOperandTag(int(a));
        if (j < tokens_.size() && IsPunct(tokens_[j], ",")) {
          ++j;
          if (!known) {
            Error(tokens_[j - 1].column, "tag " + std::to_string(a) + " is unknown and has no value (write op(" + std::to_string(a) + "))");
            return false;
          }
          if (!Integer(j, kMin, kMax, "a value", b)) return false;
          op.value = int32_t(uint32_t(b));
        } else if (known) {
          Error(t.column, "tag " + std::to_string(a) + " takes a value: op(" + std::to_string(a) + ", value)");
          return false;
        }
      }
      if (!close(j)) return false;
      i = j;
      return true;
    }
    // Only label and entry operands may be names. The name may be defined further down, so it is
    // noted here and looked up in Finish.
    if (kind == 'l' || kind == 'e') {
      op.tag = commands::kTagConstant;
      fixup = Fixup{items_.size(), 0, kind, t.text, Here(t.column)};
      ++i;
      return true;
    }
    Error(t.column, "'" + t.text + "' is not an operand here (a name stands only for a label or entry)");
    return false;
  }

  // Reads operands that carry no tag. Kinds other than 'b' and 'i' are taken as strings, whose
  // text the lexer has already converted to CP932.
  bool RawValue(size_t& i, char kind, Operand& op) {
    op = Operand{};
    op.kind = kind;
    int64_t v = 0;
    if (kind == 'b') {
      if (!Integer(i, 0, 255, "a byte 0..255", v)) return false;
    } else if (kind == 'i') {
      if (!Integer(i, INT32_MIN, UINT32_MAX, "a 32-bit integer", v)) return false;
    } else {  // 's'
      if (i >= tokens_.size() || tokens_[i].kind != TokenKind::kString) {
        Error(i < tokens_.size() ? tokens_[i].column : EndColumn(), "expected a string");
        return false;
      }
      op.text = tokens_[i++].text;
      return true;
    }
    op.value = int32_t(uint32_t(v));
    return true;
  }

  bool Comma(size_t& i) {
    if (i < tokens_.size() && IsPunct(tokens_[i], ",")) { ++i; return true; }
    Error(i < tokens_.size() ? tokens_[i].column : EndColumn(), "expected ','");
    return false;
  }

  // "assign s5 += 1": bank, number, operation from the variable and operator.
  bool AssignSugar(size_t& i, Command& c) {
    // Looks one token ahead to recognise the short form and returns false with nothing consumed if
    // it is absent. True means that the form was recognised, even when an error was reported, so
    // the caller must also compare error counts.
    if (i + 1 >= tokens_.size() || tokens_[i + 1].kind != TokenKind::kPunct ||
        (tokens_[i + 1].text != "=" && tokens_[i + 1].text != "+=" && tokens_[i + 1].text != "-=")) {
      return false;
    }
    Operand var;
    std::optional<Fixup> unused;
    const Token& vt = tokens_[i];
    if (!NumericOperand(i, 'n', var, unused)) return true;
    if (var.tag != commands::kTagSceneVar && var.tag != commands::kTagGlobalVar) {
      Error(vt.column, "expected a variable sN or gN before '" + tokens_[i].text + "'");
      return true;
    }
    const std::string& opText = tokens_[i++].text;
    // "assign s5 += 1" becomes bank 1, number 5, operation 1 and the constant 1; "assign g3 = 0"
    // becomes 2, 3, 0 and the constant 0.
    c.operands.push_back({'b', 0, var.tag == commands::kTagSceneVar ? 1 : 2, {}});
    c.operands.push_back({'i', 0, var.value, {}});
    c.operands.push_back({'b', 0, opText == "=" ? 0 : opText == "+=" ? 1 : 2, {}});
    Operand value;
    std::optional<Fixup> f;
    if (NumericOperand(i, 'n', value, f)) {
      c.operands.push_back(value);
      ExpectEnd(i);
    }
    return true;
  }

  // "if a == b jump L".
  bool IfSugar(size_t& i, Command& c, std::vector<Fixup>& fixups) {
    static const char* const kCmp[] = {"==", "!=", "<", ">"};
    static const char* const kAct[] = {"jump", "call", "return"};
    // Find the comparison after the first operand without consuming anything.
    size_t j = i;
    Operand a;
    std::optional<Fixup> f;
    // The first operand is only tried out. If it fails, its messages are taken back, so the plain
    // form can parse the same tokens and report its own.
    size_t errorsBefore = result_.errors.size();
    if (!NumericOperand(j, 'n', a, f)) {
      result_.errors.resize(errorsBefore);
      return false;
    }
    // A comma or the end of the line after the first operand means the plain form, and i has not
    // moved. Beyond this point the line counts as the short form, so the remaining exits return
    // true.
    if (j >= tokens_.size() || tokens_[j].kind != TokenKind::kPunct || tokens_[j].text == ",") return false;
    int cmp = -1;
    for (int k = 0; k < 4; ++k) if (tokens_[j].text == kCmp[k]) cmp = k;
    if (cmp < 0) {
      Error(tokens_[j].column, "expected a comparison ==, !=, < or >");
      return true;
    }
    i = j + 1;
    Operand b;
    if (!NumericOperand(i, 'n', b, f)) return true;
    int act = -1;
    if (i < tokens_.size() && tokens_[i].kind == TokenKind::kIdent) {
      for (int k = 0; k < 3; ++k) if (tokens_[i].text == kAct[k]) act = k;
    }
    if (act < 0) {
      Error(i < tokens_.size() ? tokens_[i].column : EndColumn(), "expected jump, call or return");
      return true;
    }
    ++i;
    // The stored bytes are the positions in kCmp and kAct: "if s1 != 3 call door" gives s1, 1, 3,
    // 1, door.
    c.operands = {a, {'b', 0, cmp, {}}, b, {'b', 0, act, {}}};
    Operand label;
    std::optional<Fixup> lf;
    if (i >= tokens_.size() && act == 2) {
      label = {'l', 0, 0, {}};  // a return needs no label; the bytes hold 0
    } else if (!NumericOperand(i, 'l', label, lf)) {
      return true;
    }
    if (lf) {
      // The label is the fifth operand, after the two values, the comparison and the action.
      lf->operand = 4;
      fixups.push_back(*lf);
    }
    c.operands.push_back(label);
    ExpectEnd(i);
    return true;
  }

  void Instruction(size_t i) {
    const Token& head = tokens_[i++];
    int group = 0;
    const commands::CommandInfo* info = commands::FindCommandByMnemonic(head.text, &group);
    if (!info) {
      Error(head.column, "unknown command '" + head.text + "'");
      return;
    }
    Command c;
    c.group = uint8_t(group);
    c.subOpcode = info->subOpcode;
    c.info = info;
    std::vector<Fixup> fixups;
    size_t errorsBefore = result_.errors.size();
    // Commands 0 and 1 of group 0 have a short form that is tried first; if it is not used, the
    // line is read by the operand string below, one character for each operand kind, with commas
    // between them.
    bool sugared = (group == 0 && info->subOpcode == 0 && AssignSugar(i, c)) ||
                   (group == 0 && info->subOpcode == 1 && IfSugar(i, c, fixups));
    if (!sugared) {
      bool first = true;
      for (const char* k = info->operands; *k; ++k) {
        if (!first && !Comma(i)) return;
        first = false;
        Operand op;
        if (*k == 'n' || *k == 'l' || *k == 'e') {
          std::optional<Fixup> f;
          if (!NumericOperand(i, *k, op, f)) return;
          if (f) {
            f->operand = c.operands.size();
            fixups.push_back(*f);
          }
        } else if (*k == 'h') {
          // Kind 'h' is a byte that may bring a label: 2 is followed by a comma and a label, 5
          // stands alone. The byte is pushed here, and op is then reused for the label, which the
          // shared push below adds.
          if (!RawValue(i, 'b', op)) return;
          c.operands.push_back(op);
          if (op.value > 4) continue;  // kinds above 4 carry no label
          if (!Comma(i)) return;
          std::optional<Fixup> f;
          if (!NumericOperand(i, 'l', op, f)) return;
          if (f) {
            f->operand = c.operands.size();
            fixups.push_back(*f);
          }
        } else if (!RawValue(i, *k, op)) {
          return;
        }
        c.operands.push_back(op);
      }
      if (!ExpectEnd(i)) return;
    }
    // The short forms report success even after an error, so the count decides. A faulty command
    // reaches neither items_ nor the code.
    if (result_.errors.size() != errorsBefore) return;
    for (Fixup& f : fixups) {
      // The index is that of the item pushed just below, so this loop has to run before the push.
      f.item = items_.size();
      fixups_.push_back(f);
    }
    // The offset is taken before EncodeCommand appends, so it marks the first byte of the command,
    // where Finish will write again.
    items_.push_back({uint32_t(code_.size()), c});
    EncodeCommand(c, code_);
  }

  // ---- resolution ----

  void Finish() {
    if (rawFile_) {
      // A line with only a place does not set sawStructure_, hence the separate look at
      // positions_.
      if (sawStructure_ || !positions_.empty()) {
        ErrorAt({0, 1, 1}, ".file_bytes cannot be mixed with other lines");
        return;
      }
      result_.bytes = fileBytes_;
      return;
    }
    // Places named only in code become labels with the lowest free ids.
    std::set<std::string> declared;
    std::set<uint32_t> used;
    for (const Declared& d : labels_) { declared.insert(d.name); used.insert(d.id); }
    // A place declared as an entry gets no automatic label; to use it as a label as well, it needs
    // its own .label line.
    for (const Declared& d : entries_) declared.insert(d.name);
    uint32_t nextId = 1;
    // With ".label door 2" and the places x, door, y in that order, x gets 1 and y gets 3. Ids
    // follow source order, so a new place can renumber undeclared ones after it.
    for (const auto& [name, place] : positionOrder_) {
      if (declared.count(name)) continue;
      while (used.count(nextId)) ++nextId;
      if (nextId > kMaxLabelId) {
        ErrorAt(place, "no label id 1..2048 left for '" + name + "'");
        return;
      }
      used.insert(nextId);
      labels_.push_back({name, nextId, std::nullopt, 0, place});
    }
    std::map<std::string, uint32_t> labelIds, entryIds;
    // Fills one table and its name-to-id map. A faulty record is reported and skipped, so the
    // remaining ones are still checked in the same run.
    auto build = [&](const std::vector<Declared>& list, std::vector<TableRecord>& out,
                     std::map<std::string, uint32_t>& ids) {
      for (const Declared& d : list) {
        auto pos = positions_.find(d.name);
        if (d.at && pos != positions_.end()) {
          ErrorAt(d.place, "'" + d.name + "' has both an 'at' offset and a place in the code");
          continue;
        }
        if (!d.at && pos == positions_.end()) {
          ErrorAt(d.place, "'" + d.name + "' is never placed: write '" + d.name + ":' before a command or give 'at OFFSET'");
          continue;
        }
        out.push_back({d.mark, d.id, d.at ? *d.at : pos->second});
        ids.emplace(d.name, d.id);
      }
    };
    build(labels_, file_.labels, labelIds);
    build(entries_, file_.entries, entryIds);
    for (const Fixup& f : fixups_) {
      const auto& ids = f.kind == 'l' ? labelIds : entryIds;
      auto it = ids.find(f.name);
      if (it == ids.end()) {
        ErrorAt(f.place, std::string("no ") + (f.kind == 'l' ? "label" : "entry") + " named '" + f.name + "'" +
                             (f.kind == 'e' ? " (declare it with .entry NAME ID)" : ""));
        continue;
      }
      Item& item = items_[f.item];
      // Only the value changes. The copy below relies on EncodeCommand giving the same length as
      // before; a longer result would overwrite the next command, and every later offset would be
      // wrong.
      item.command.operands[f.operand].value = int32_t(it->second);
      std::vector<uint8_t> bytes;
      EncodeCommand(item.command, bytes);
      std::copy(bytes.begin(), bytes.end(), code_.begin() + item.offset);
    }
    // Unresolved names and faulty records have been reported by now, so no file is built from a
    // partly patched buffer.
    if (!result_.errors.empty()) return;
    file_.code = code_;
    result_.bytes = SerializeScriptFile(file_);
  }

  struct Item {
    uint32_t offset;
    Command command;
  };

  AsmOptions options_;
  std::vector<std::string> files_;  // every file read, for messages
  int currentFile_ = 0;
  // Paths of the includes now open, innermost last. The main source is not among them, so Include
  // compares against files_[0] separately.
  std::vector<std::string> includeStack_;
  int line_ = 0;
  // A view into the buffer being read, not a copy, so that buffer must outlive its use.
  std::string_view lineText_;
  // Refilled for each lexed line; parsers hold references into it, so they must not lex again
  // while using them.
  std::vector<Token> tokens_;
  AsmResult result_;
  ScriptFile file_;
  std::vector<uint8_t> code_;
  std::vector<uint8_t> fileBytes_;
  bool rawFile_ = false;
  bool sawStructure_ = false;
  std::vector<Item> items_;
  std::vector<Fixup> fixups_;
  std::map<std::string, uint32_t> positions_;
  std::vector<std::pair<std::string, Place>> positionOrder_;
  std::vector<Declared> labels_, entries_;
};

}  // namespace

// Uses a new Assembler for each call. The file name appears in messages and also gives the folder
// from which relative includes are found.
AsmResult Assemble(std::string_view source, std::string_view fileName, const AsmOptions& options) {
  return Assembler(fileName, options).Run(source);
}

}  // namespace tavok::scriptasm
