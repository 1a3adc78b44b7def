// A whole autoplay session from a fresh data folder, as one process: boot, the garage, a race driven
// by the AI, its results and the way back. Reports the realtime multiple (race seconds simulated per
// second of the process's wall time) and the wall time to the garage, on the real disk and on a RAM
// disk in the same run, so the cost of waiting on the disk shows as their difference. The multiple over
// the process's CPU time (user + system) is printed too: on a crowded machine the wall clock also
// counts the waits for a core. So is the CPU time of each phase, from the session's own summary line
// ("Autoplay: process CPU ms at each step: ..."): to the garage, the race's loading (the garage's
// choice, the loading screen, the race scene), the countdown, the race, the results and the way back
// to the garage, and the exit (the whole process's CPU time after the last step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct SessionFigures {
  double wallSeconds = 0;
  double garageSeconds = 0;
  double cpuSeconds = 0;
  double raceSeconds = 0;
  std::map<std::string, double> phaseCpuMilliseconds;
};

// Phases by the session step that ends them; the exit ends with the process.
struct Phase {
  const char* counter;
  const char* lastStep;
};
constexpr Phase kPhases[] = {{"cpu_ms_to_garage", "garage ready with its cars"},
                             {"cpu_ms_race_load", "race reaches COUNTDOWN"},
                             {"cpu_ms_countdown", "race reaches DRIVE"},
                             {"cpu_ms_race", "race reaches RESULTS"},
                             {"cpu_ms_results_and_back", "back in the garage"}};
constexpr const char* kExitPhase = "cpu_ms_exit";
constexpr std::string_view kStepsLine = "Autoplay: process CPU ms at each step: ";

// "step=12.3; step=45.6" → CPU milliseconds by step.
std::map<std::string, double> StepTimes(std::string_view list) {
  std::map<std::string, double> steps;
  while (!list.empty()) {
    const std::size_t end = list.find("; ");
    const std::string_view item = list.substr(0, end);
    const std::size_t equals = item.rfind('=');
    if (equals != std::string_view::npos)
      steps[std::string(item.substr(0, equals))] = std::strtod(std::string(item.substr(equals + 1)).c_str(), nullptr);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 2);
  }
  return steps;
}

// Each phase's share of the CPU time, from the steps' running totals; empty when a step is missing.
std::map<std::string, double> PhaseTimes(const std::map<std::string, double>& steps, double totalMilliseconds) {
  std::map<std::string, double> phases;
  double before = 0;
  for (const Phase& phase : kPhases) {
    const auto at = steps.find(phase.lastStep);
    if (at == steps.end()) return {};
    phases[phase.counter] = at->second - before;
    before = at->second;
  }
  phases[kExitPhase] = totalMilliseconds - before;
  return phases;
}

// "time=3:25.79" in the RESULT line, as seconds.
std::optional<double> RaceTime(const std::string& line) {
  const std::size_t at = line.find(" time=");
  if (at == std::string::npos) return std::nullopt;
  int minutes = 0;
  double seconds = 0;
  if (std::sscanf(line.c_str() + at + 6, "%d:%lf", &minutes, &seconds) != 2) return std::nullopt;
  return minutes * 60.0 + seconds;
}

std::optional<SessionFigures> RunSession(const std::filesystem::path& dataFolder) {
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  const std::string command = "exec " + std::string(CORSAVIA_BINARY) + " --autoplay --seed 1 --data-dir '" +
                              dataFolder.string() + "' 2>&1";
  using Clock = std::chrono::steady_clock;
  rusage before{};
  ::getrusage(RUSAGE_CHILDREN, &before);
  const Clock::time_point start = Clock::now();
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return std::nullopt;
  SessionFigures figures;
  std::optional<double> race;
  std::map<std::string, double> steps;
  char buffer[8192];
  while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (figures.garageSeconds == 0 && line.find("Autoplay: garage ready") != std::string::npos)
      figures.garageSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (line.starts_with("RESULT ")) race = RaceTime(line);
    if (const std::size_t at = line.find(kStepsLine); at != std::string::npos)
      steps = StepTimes(std::string_view(line).substr(at + kStepsLine.size()));
  }
  const int status = pclose(output);
  figures.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  rusage after{};
  ::getrusage(RUSAGE_CHILDREN, &after);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  figures.cpuSeconds = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                       seconds(before.ru_stime);
  std::filesystem::remove_all(dataFolder, ignored);
  if (status != 0 || !race) return std::nullopt;
  figures.raceSeconds = *race;
  figures.phaseCpuMilliseconds = PhaseTimes(steps, 1000.0 * figures.cpuSeconds);
  return figures;
}

void Session(benchmark::State& state, const std::filesystem::path& root) {
  const std::filesystem::path folder = root / ("corsavia-session-bench-" + std::to_string(::getpid()));
  double race = 0, wall = 0, garage = 0, cpu = 0;
  std::map<std::string, double> phases;
  for (auto _ : state) {
    const std::optional<SessionFigures> figures = RunSession(folder);
    if (!figures) {
      state.SkipWithError("the autoplay session failed");
      return;
    }
    state.SetIterationTime(figures->wallSeconds);
    race += figures->raceSeconds;
    wall += figures->wallSeconds;
    garage += figures->garageSeconds;
    cpu += figures->cpuSeconds;
    for (const auto& [phase, milliseconds] : figures->phaseCpuMilliseconds) phases[phase] += milliseconds;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["realtime_x"] = race / wall;
  state.counters["cpu_realtime_x"] = race / cpu;
  state.counters["race_s"] = race / runs;
  state.counters["to_garage_ms"] = 1000.0 * garage / runs;
  for (const auto& [phase, milliseconds] : phases) state.counters[phase] = milliseconds / runs;
}

// The real disk: the folder the benchmark runs in (the build folder), or CORSAVIA_BENCH_DISK_DIR.
std::filesystem::path RealDiskFolder() {
  const char* chosen = std::getenv("CORSAVIA_BENCH_DISK_DIR");
  return chosen != nullptr ? std::filesystem::path(chosen) : std::filesystem::current_path();
}

void BM_FreshSessionRealDisk(benchmark::State& state) { Session(state, RealDiskFolder()); }
void BM_FreshSessionRamDisk(benchmark::State& state) { Session(state, "/dev/shm"); }

BENCHMARK(BM_FreshSessionRealDisk)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSessionRamDisk)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
