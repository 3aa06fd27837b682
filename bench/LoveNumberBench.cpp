// SPDX-License-Identifier: MIT
// CalcLoveNumber on long names against the naive version, in the same run.
// Prints Google Benchmark's table, then the ratio fast/naive per size and the
// allocations per call of each.
#include "AllocationCounter.h"
#include "LoveNumber.h"
#include "NaiveLoveNumber.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view kLoverName = "Malee";
constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;
// Google Benchmark's table counts bytes per second in binary units too.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// A first name of `size` bytes made of what the name fields accept, English
// letters and spaces, the same bytes on every run. Built once per size, outside
// the timed loops.
const std::string& LongName(std::size_t size)
{
  static std::map<std::size_t, std::string> names;
  std::string& name = names[size];
  if (name.size() != size) {
    static constexpr std::string_view kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    std::mt19937_64 rng(size);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    name.resize(size);
    for (char& c : name) {
      c = kAlphabet[pick(rng)];
    }
  }
  return name;
}

template <int (*Calc)(std::string_view, std::string_view)>
void RunLoveNumber(benchmark::State& state)
{
  const std::string& name = LongName(static_cast<std::size_t>(state.range(0)));
  const std::size_t allocationsBefore = love::test::AllocationCount();
  for (auto _ : state) {
    int number = Calc(name, kLoverName);
    benchmark::DoNotOptimize(number);
    benchmark::ClobberMemory();
  }
  const std::size_t allocations = love::test::AllocationCount() - allocationsBefore;
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(name.size() + kLoverName.size()));
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

int FastCalc(std::string_view yourName, std::string_view loverName)
{
  return love::CalcLoveNumber(yourName, loverName);
}

int NaiveCalc(std::string_view yourName, std::string_view loverName)
{
  return love::test::NaiveCalcLoveNumber(yourName, loverName);
}

void BM_CalcLoveNumber(benchmark::State& state) { RunLoveNumber<FastCalc>(state); }

void BM_NaiveCalcLoveNumber(benchmark::State& state) { RunLoveNumber<NaiveCalc>(state); }

// Each size runs the engine and then the naive version, so the two figures of a
// size are taken close together.
void Sizes(benchmark::internal::Benchmark* b) { b->Arg(kKiB)->Arg(kMiB)->Arg(100 * kMiB); }

BENCHMARK(BM_CalcLoveNumber)->Apply(Sizes);
BENCHMARK(BM_NaiveCalcLoveNumber)->Apply(Sizes);

struct Figures {
  double bytesPerSecond = 0;
  double allocationsPerCall = 0;
  bool median = false;
};

// The console table as usual, keeping each benchmark's figures (the median
// when repetitions are asked for) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so a log or a pipe stays plain text.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) {
        continue;
      }
      Figures& slot = figures_[run.run_name.function_name][std::stoll(run.run_name.args)];
      if (median || !slot.median) {
        slot = {Counter(run, "bytes_per_second"), Counter(run, "allocs_per_call"), median};
      }
    }
  }

  // Each size the engine and the naive version both ran: throughput, ratio
  // and allocations per call, and whether the target on 1 MiB is met.
  void PrintSummary() const
  {
    const auto fast = figures_.find("BM_CalcLoveNumber");
    const auto naive = figures_.find("BM_NaiveCalcLoveNumber");
    if (fast == figures_.end() || naive == figures_.end()) {
      std::cout << "\nrun both BM_CalcLoveNumber and BM_NaiveCalcLoveNumber for the ratios\n";
      return;
    }
    std::cout << "\nCalcLoveNumber against the naive version, same run, "
              << std::thread::hardware_concurrency() << " hardware threads\n"
              << std::left << std::setw(10) << "size" << std::right << std::setw(14)
              << "engine GiB/s" << std::setw(14) << "naive GiB/s" << std::setw(10) << "ratio"
              << std::setw(22) << "allocs/call (engine)" << std::setw(10) << "(naive)\n";
    std::cout << std::fixed;
    const char* target = "not measured";
    for (const auto& [size, engine] : fast->second) {
      const auto baseline = naive->second.find(size);
      if (baseline == naive->second.end()) {
        continue;
      }
      const Figures& n = baseline->second;
      const double ratio = engine.bytesPerSecond / n.bytesPerSecond;
      std::cout << std::left << std::setw(10) << SizeLabel(size) << std::right
                << std::setprecision(2) << std::setw(14) << engine.bytesPerSecond / kGiB
                << std::setw(14) << n.bytesPerSecond / kGiB << std::setprecision(1) << std::setw(9)
                << ratio << "x" << std::setw(22) << engine.allocationsPerCall << std::setw(9)
                << n.allocationsPerCall << "\n";
      if (size == kMiB) {
        target = ratio >= 5.0 && engine.allocationsPerCall == 0.0 ? "met" : "NOT MET";
      }
    }
    std::cout << "target on 1 MiB (at least 5x naive, no allocation): " << target << "\n";
  }

 private:
  static double Counter(const Run& run, const char* name)
  {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
  }

  static std::string SizeLabel(long long bytes)
  {
    if (bytes >= kMiB && bytes % kMiB == 0) {
      return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
      return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " B";
  }

  // function name -> size in bytes -> figures
  std::map<std::string, std::map<long long, Figures>> figures_;
};

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintSummary();
  return 0;
}
