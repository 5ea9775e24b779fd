// The child that shrinks one reproducer: it replays the whole script, picks
// the finding to keep, and runs delta debugging to its end, each candidate
// in a fresh host as `--script` replays a reproducer, judged as the
// validator judges a session; one Wine start serves the whole shrinking.
// Started again after a crash or a hang, it is told every candidate
// answered so far and asks none of them again.
#pragma once

// The hidden command: quaso-devhost validate-replay BATCH PROGRESS PLUGIN.
inline constexpr const char* kReplayChildCommand = "validate-replay";
// Started before its BATCH exists (the validator keeps one child waiting
// while another replays), a child gets ready and waits this long for it.
inline constexpr double kReplayChildWaitSeconds = 600;

int RunReplayChild(int argc, char** argv);
