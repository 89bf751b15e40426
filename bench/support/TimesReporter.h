#pragma once
// The console table of Google Benchmark, plus the times of every run kept by
// name, so that a benchmark program can print the ratio of an operation to
// its baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TTimesReporter : public benchmark::ConsoleReporter {
public:
  struct TTimes {
    double Real = 0;
    double Cpu = 0;
  };

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        FTimes[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
  }

  // The CPU time of a run, or 0 when it did not run (filtered out or failed).
  double Cpu(const std::string& name) const
  {
    const auto it = FTimes.find(name);
    return it == FTimes.end() ? 0 : it->second.Cpu;
  }

  // Prints "label  cpu R  real R" for operation / baseline; CPU time is the
  // steadier measure on a shared machine, so both are shown. Nothing when
  // either did not run.
  void PrintRatio(const std::string& label, const std::string& operation, const std::string& baseline) const
  {
    const auto op = FTimes.find(operation), base = FTimes.find(baseline);
    if (op == FTimes.end() || base == FTimes.end() || base->second.Cpu <= 0 || base->second.Real <= 0)
      return;
    std::printf("  %-40s cpu %7.2f  real %7.2f\n", label.c_str(), op->second.Cpu / base->second.Cpu,
                op->second.Real / base->second.Real);
  }

private:
  std::map<std::string, TTimes> FTimes;
};
