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
#include <cstdio>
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
  const std::size_t allocationsBefore = love::bench::AllocationCount();
  for (auto _ : state) {
    int number = Calc(name, kLoverName);
    benchmark::DoNotOptimize(number);
    benchmark::ClobberMemory();
  }
  const std::size_t allocations = love::bench::AllocationCount() - allocationsBefore;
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
  return love::bench::NaiveCalcLoveNumber(yourName, loverName);
}

void BM_CalcLoveNumber(benchmark::State& state)
{
  RunLoveNumber<FastCalc>(state);
}

void BM_NaiveCalcLoveNumber(benchmark::State& state)
{
  RunLoveNumber<NaiveCalc>(state);
}

// Each size runs the engine and then the naive version, so the two figures of a
// size are taken close together.
void Sizes(benchmark::internal::Benchmark* b)
{
  b->Arg(kKiB)->Arg(kMiB)->Arg(100 * kMiB);
}

BENCHMARK(BM_CalcLoveNumber)->Apply(Sizes);
BENCHMARK(BM_NaiveCalcLoveNumber)->Apply(Sizes);

struct Figures {
  double bytesPerSecond = 0;
  double allocationsPerCall = 0;
};

// The console table as usual, keeping each benchmark's figures (the median
// when repetitions are asked for) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so a log or a pipe stays plain text.
  SummaryReporter()
      : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular)
  {
  }

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) {
        continue;
      }
      auto& slot = figures_[run.run_name.function_name][run.run_name.args];
      if (median || !slot.second) {
        slot.first.bytesPerSecond = Counter(run, "bytes_per_second");
        slot.first.allocationsPerCall = Counter(run, "allocs_per_call");
        slot.second = median;
      }
    }
  }

  // Returns whether the engine met its target on 1 MiB: at least 5 times the
  // naive version's throughput, and no allocation.
  bool PrintSummary() const
  {
    const auto fast = figures_.find("BM_CalcLoveNumber");
    const auto naive = figures_.find("BM_NaiveCalcLoveNumber");
    if (fast == figures_.end() || naive == figures_.end()) {
      (void)std::fprintf(stdout, "\nsummary: run both BM_CalcLoveNumber and BM_NaiveCalcLoveNumber"
                                 " for the ratios\n");
      return true;
    }
    (void)std::fprintf(stdout,
                       "\nCalcLoveNumber against the naive version, same run, %u hardware "
                       "threads\n%-10s %14s %14s %9s %14s\n",
                       std::thread::hardware_concurrency(), "size", "engine GB/s", "naive GB/s",
                       "ratio", "allocs/call");
    bool met = true;
    for (const auto& [size, f] : fast->second) {
      const auto n = naive->second.find(size);
      if (n == naive->second.end()) {
        continue;
      }
      const double ratio = f.first.bytesPerSecond / n->second.first.bytesPerSecond;
      (void)std::fprintf(stdout, "%-10s %14.2f %14.2f %8.1fx %6.0f / %-6.0f\n",
                         SizeLabel(size).c_str(), f.first.bytesPerSecond / 1e9,
                         n->second.first.bytesPerSecond / 1e9, ratio, f.first.allocationsPerCall,
                         n->second.first.allocationsPerCall);
      if (size == std::to_string(kMiB)) {
        met = ratio >= 5.0 && f.first.allocationsPerCall == 0.0;
      }
    }
    (void)std::fprintf(stdout, "target on 1 MiB (>= 5x naive, no allocation): %s\n",
                       met ? "met" : "NOT MET");
    return met;
  }

 private:
  static double Counter(const Run& run, const char* name)
  {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
  }

  static std::string SizeLabel(const std::string& bytes)
  {
    const long long n = std::stoll(bytes);
    if (n >= kMiB && n % kMiB == 0) {
      return std::to_string(n / kMiB) + " MiB";
    }
    if (n >= kKiB && n % kKiB == 0) {
      return std::to_string(n / kKiB) + " KiB";
    }
    return bytes + " B";
  }

  // function name -> size argument -> figures, and whether they are a median
  std::map<std::string, std::map<std::string, std::pair<Figures, bool>>> figures_;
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
