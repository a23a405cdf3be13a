// Group 6: sound commands. Effects are 1..8.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kSound[] = {
    {0, "snd.music", "sbn", "file name, loop, fade-in ms: play music"},
    {1, "snd.music_stop", "n", "fade-out ms: stop music"},
    {2, "snd.voice", "s", "file name: voice of the next message"},
    {3, "snd.voice_clear", "", "forget the voice of the next message"},
    {4, "snd.load", "ns", "effect, file name: load an effect"},
    {5, "snd.play", "nb", "effect, loop: start an effect"},
    {6, "snd.stop", "n", "effect: stop an effect"},
    {7, "snd.voice_play", "", "play the set voice now"},
    {8, "snd.backlog_voice", "n", "row 1..11: replay a backlog entry's voices"},
    {9, "snd.wait", "n", "effect: wait until it has played"},
    {10, "snd.voice_queue", "s", "file name: queue a further voice of this message"},
    {11, "snd.test", "bnn", "kind 0..3, a, b: play a test sound"},
    {12, "snd.character_test", "nnnn", "character 1..64, x, y, z: play a character's test voice"},
    {13, "snd.test_end", "", "end the test sound"},
    {14, "snd.wakeup", "nl", "music time in tenths of a second, label: wake this thread up"},
};

}  // namespace

std::span<const CommandInfo> SoundCommands() { return kSound; }

}  // namespace tavok::commands
