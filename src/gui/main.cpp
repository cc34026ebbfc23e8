// The station program: the Qt application and the station running in the working
// directory, where sdefault.txt is read and written, put together from its ports (the
// serial ports of this system, terminal servers and the built-in simulated installation
// "SIM") and its parts (the journal; with --agentx ADDRESS the SNMP agent, with
// --http ADDRESS:PORT the web view): StationPorts and StationParts. SIGTERM, SIGINT and
// SIGHUP end the station as File, Exit does after its Yes, and so, as far as Qt lets the
// program know, does the display going away.

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alarm_sound.h"
#include "display_loss_watch.h"
#include "end_signals.h"
#include "shell/command_line.h"
#include "station_application.h"
#include "station_parts.h"

namespace {

// A bad command line: one line on standard error, exit status 2.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "onefortwo: %s (see onefortwo --help)\n", why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The station's own options first, so that --help needs no display; Qt then takes its
  // own (-platform, -style, ...) from the rest, and anything left over is refused.
  std::vector<std::string> args(argv + 1, argv + argc);
  onefortwo::CommandLine command_line;
  std::string error;
  if (!onefortwo::ParseCommandLine(args, &command_line, &error)) return Refuse(error);
  if (command_line.help) {
    std::fputs(onefortwo::CommandLineUsage().c_str(), stdout);
    return 0;
  }
  if (!onefortwo::StationParts::Supported(command_line, &error)) return Refuse(error);
  std::vector<char*> qt_argv = {argv[0]};
  for (std::string& other : command_line.others) qt_argv.push_back(other.data());
  qt_argv.push_back(nullptr);
  int qt_argc = static_cast<int>(qt_argv.size()) - 1;

  QApplication application(qt_argc, qt_argv.data());
  if (qt_argc > 1) return Refuse(std::string("unknown argument ") + qt_argv[1]);
  // Qt takes the locale from the environment; the numbers the station sends and shows
  // are written with a decimal point whatever it is.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("onefortwo");
  QApplication::setDesktopFileName("onefortwo");

  // The port name "SIM" is the built-in simulated installation; every other name is a
  // serial port of this machine or a terminal server.
  onefortwo::StationPorts ports;
  onefortwo::AlarmSound sound;
  onefortwo::StationApplication station(ports.opener, ports.clock, sound);
  // The journal, the agent and the web view hear the station from its start on, and say
  // on the status bar how they are; the agent and the web view run only with their options.
  onefortwo::StationParts parts(command_line, station, std::filesystem::current_path().string());
  parts.Start();
  // A signal ends the station without asking; the teardown below then writes the journal's
  // last batch and stops the agent, as after File, Exit.
  onefortwo::EndSignals end_signals([&station] { station.EndWithoutAsking(); });
  // When the display goes away Qt ends the program itself, and the teardown below never
  // runs: the journal's last batch is written and the agent and the web view stopped right
  // there.
  onefortwo::DisplayLossWatch display_loss([&] {
    station.EndWithoutAsking();
    parts.journal().Flush();
    parts.Stop();
  });
  const int code = station.Run();
  parts.Stop();
  return code;
}
