// The child that replays a batch of shrinking candidates, each in a fresh
// host as `--script` replays a reproducer, judged as the validator judges
// a session; one Wine start serves many candidates.
#pragma once

// The hidden command: quaso-devhost validate-replay BATCH PROGRESS PLUGIN
// FROM (the first candidate to replay).
inline constexpr const char* kReplayChildCommand = "validate-replay";

int RunReplayChild(int argc, char** argv);
