/*
 * Turns the argument list into a CommandLine record, or into one reason why it cannot.
 * ParseCommandLine walks the arguments once, storing option values as it meets them and setting
 * the rest aside. What was set aside is joined into switchText, which FindSwitches then searches,
 * so option values such as a game folder never count as switches. The small number parsers accept
 * a text only when all of it is digits, so "12x" fails instead of passing as 12.
 */
#include "app/command_line.h"

#include <charconv>

namespace tavok {

namespace {

// from_chars takes no leading space, "+" or, for an unsigned type, "-", and the comparison of end
// with the end of the text refuses trailing characters. A value above 4294967295 gives an error
// code. On an empty text or a value out of range, out keeps what it held.
bool ParseUnsigned(const std::string& text, uint32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// All digits, but more than 32 bits hold.
bool IsTooLarge(const std::string& text) {
  uint64_t wide = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
  // On overflow from_chars still moves end past all the digits, so this test also holds for
  // numbers beyond 64 bits. "4294967296" is reported as too large, while "99x" is not a number at
  // all.
  const bool digits = !text.empty() && end == text.data() + text.size();
  return digits && (ec == std::errc::result_out_of_range || (ec == std::errc() && wide > UINT32_MAX));
}

// Duplicates merge in the set, and ticks read before a bad entry stay in out. "3,7" inserts 3,
// moves pos to 2, inserts 7 and stops with pos at 4, past the size of 3.
bool ParseTickList(const std::string& text, std::set<uint32_t>& out) {
  size_t pos = 0;
  // The test is <= so that a trailing comma is caught: for "3," pos becomes 2, equal to the size,
  // and the empty piece there fails to parse. An empty list fails the same way.
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    uint32_t tick;
    if (!ParseUnsigned(text.substr(pos, comma - pos), tick)) return false;
    out.insert(tick);
    pos = comma + 1;
  }
  return !out.empty();
}

}  // namespace

// Sets all four flags from switchText alone, so a call after the text changed also clears switches
// no longer in it.
void FindSwitches(CommandLine& cl) {
  const std::string& t = cl.switchText;
  cl.switchS = t.find("/S") != std::string::npos;
  cl.switchP = t.find("/P") != std::string::npos;
  cl.switchE = t.find("/E") != std::string::npos;
  cl.switchF = t.find("/F") != std::string::npos;
}

// Starts from a fresh record, so nothing survives from an earlier call; on failure out is left
// partly filled. Parsing goes on after --help, so a bad option later in the line still fails the
// call. error may be null.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error) {
  out = CommandLine{};
  std::vector<std::string> plain;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // rfind with position 0 tests only the start of the argument. Words with a single dash count
    // as plain, and so does everything after a bare "--", which itself is dropped.
    if (optionsEnded || arg.rfind("--", 0) != 0) {
      plain.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    // Only the first "=" splits, so "--game=a=b" gives the value "a=b".
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) return false;
      // Advancing the loop's own index keeps the value from being read again as an argument. The
      // next argument is taken whatever it looks like, even when it starts with "--".
      value = args[++i];
      return true;
    };
    auto flag = [&](bool& target) {
      if (inlineValue) return fail(name + " takes no value");
      target = true;
      return true;
    };
    if (name == "--help") {
      if (!flag(out.help)) return false;
    } else if (name == "--version") {
      if (!flag(out.version)) return false;
    } else if (name == "--headless") {
      if (!flag(out.headless)) return false;
    } else if (name == "--virtual-clock") {
      if (!flag(out.virtualClock)) return false;
    } else if (name == "--frame-stats") {
      if (!flag(out.frameStats)) return false;
    } else if (name == "--game" || name == "--input" || name == "--dump-frames" || name == "--log" ||
               name == "--max-frames" || name == "--dump-at" || name == "--audio-out" || name == "--virtual-pad") {
      // An empty value is refused in both forms, "--log=" as well as "--log" followed by an empty
      // argument, since an empty string in the record means the option was not given.
      if (!takeValue() || value.empty()) return fail(name + " needs a value");
      if (name == "--game") out.gameDir = value;
      if (name == "--input") out.inputFile = value;
      if (name == "--virtual-pad") out.virtualPadFile = value;
      if (name == "--dump-frames") out.dumpDir = value;
      if (name == "--audio-out") out.audioOut = value;
      if (name == "--log") out.logLevel = value;
      // Zero is refused because maxFrames uses 0 for "no limit". It then fails IsTooLarge and gets
      // the message about a positive number.
      if (name == "--max-frames" && (!ParseUnsigned(value, out.maxFrames) || out.maxFrames == 0)) {
        if (IsTooLarge(value)) return fail("--max-frames " + value + " is too large (at most 4294967295)");
        return fail("--max-frames needs a positive number, not \"" + value + "\"");
      }
      // A repeated --dump-at adds to the same set, whereas the options with a single value keep
      // the last one given.
      if (name == "--dump-at" && !ParseTickList(value, out.dumpAt))
        return fail("--dump-at needs tick numbers separated by commas, not \"" + value + "\"");
    } else {
      return fail("unknown option " + name + " (see --help)");
    }
  }
  for (size_t i = 0; i < plain.size(); ++i) {
    // The space keeps two neighbouring arguments from forming a switch together: "a/" and "S"
    // become "a/ S", which holds no "/S".
    if (i) out.switchText += ' ';
    out.switchText += plain[i];
  }
  // Checked after the loop so that the two options may come in either order.
  if (!out.dumpAt.empty() && out.dumpDir.empty()) return fail("--dump-at needs --dump-frames DIR");
  FindSwitches(out);
  return true;
}

// The option names here repeat those compared in ParseCommandLine, so a new option has to be added
// in both places.
const char* UsageText() {
  return "usage: tavok [--game DIR] [options] [switches]\n"
         "Runs the game in the current folder (or in DIR).\n"
         "\n"
         "options:\n"
         "  --game DIR          change to DIR before starting\n"
         "  --headless          no window and no audio device, even with a display\n"
         "  --virtual-clock     deterministic time: each frame wait advances it exactly\n"
         "  --max-frames N      end the run after N ticks (status 0, no screenshot)\n"
         "  --input FILE        scripted input for the headless window, one event a line:\n"
         "                        T move X Y | T down|up left|right|middle\n"
         "                        T key NAME down|up | T wheel DELTA | T close\n"
         "                        T activate | T deactivate        (# starts a comment)\n"
         "                      T is the tick before whose input poll the event acts\n"
         "                      (the first tick is 1); NAME is one of Return Z X Space A\n"
         "                      C V Control Shift F1 F2 F5 Escape Left Right Up Down\n"
         "                      PageUp PageDown F6\n"
         "  --virtual-pad FILE  a virtual game controller for the window, driven by FILE:\n"
         "                        T plug | T unplug | T press|release NAME | T stick X Y\n"
         "                      NAME: A B X Y LeftShoulder RightShoulder Start DpadUp\n"
         "                      DpadDown DpadLeft DpadRight; X Y: -32768..32767\n"
         "  --dump-frames DIR   write every presented frame as DIR/NNNNNN.png (tick number)\n"
         "  --dump-at T1,T2,... with --dump-frames: write the frames of these ticks only\n"
         "  --audio-out FILE    write what the null sound device plays (headless and\n"
         "                      virtual-clock runs) into FILE as 16-bit stereo WAVE\n"
         "  --frame-stats       at the end, print on stderr the ticks run, the late ones\n"
         "                      and the p50/p99/max time a tick worked; at the first\n"
         "                      presented frame, how long after start it came\n"
         "  --log LEVEL         debug log on stderr: off error warn info debug trace\n"
         "                      (or set TAVOK_LOG)\n"
         "  --help, --version\n"
         "\n"
         "switches (found anywhere in the remaining arguments):\n"
         "  /S  unattended run: no window shown, edit-mode system script, writes\n"
         "      screenshot.bmp when the scene ends and quits; needs no display\n"
         "  /P, /E  load the edit-mode system script\n"
         "  /F  show a message box for every missing file\n"
         "\n"
         "exit status: 0 normal end, 2 start-up failed, 3 another instance is running\n"
         "(TAVOK_LOCK_DIR sets the folder of the single-instance lock file)\n";
}

}  // namespace tavok
