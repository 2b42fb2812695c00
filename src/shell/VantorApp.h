#pragma once

// The program's entry: the application object, the one AppDelegate on the desktop session,
// and the event loop until the program quits.
//
// Arguments (CommandLine): "--settings" opens the launcher with its settings panel (the
// desktop entry's "设置" action), handing that request to the running copy when there is one;
// "--help" and "--version" print their text and end with 0, leaving a running copy alone.
namespace VantorApp {

// Runs the program; answers the process's exit code. A second start that hands over to the
// running copy ends at once with 0.
int main(int argc, char **argv);

} // namespace VantorApp
