#pragma once
// The state dump: what a test or a person needs to see of a run, as stable JSON. The same scene and
// script give the same bytes: no clock, address or time of day is in it.
#include <nlohmann/json.hpp>
#include <string>

namespace rr {
/// The state of the running world: scene, frame and clocks, prefs, statics, what the ad service
/// shows, the game's events so far ({name, frame, time, detail}), the routines and delayed calls
/// still to run ({object, type, and wait and until, or method and due}), and every object.
nlohmann::json BuildDump();
/// The dump as pretty-printed text, ending in a newline.
std::string DumpText();
/// Writes the dump to a file; false with a message.
bool WriteDump(const std::string& path, std::string& error);
/// Name of a mid-run dump taken from the --dump name: "out.json", frame 120 -> "out-frame120.json".
std::string FrameDumpName(const std::string& base, long long frame);
/// Rounds to 1e-4 (and turns -0 into 0) so positions print the same on every run.
double RoundForDump(double v);
}  // namespace rr
