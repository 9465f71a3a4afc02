#pragma once
// Console output as usual, keeping the time per iteration of every
// repetition of each run, so a ratio table can use the median over
// repetitions instead of whichever repetition came last.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class NuMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    // Median time per iteration of a run ("BM_Name/arg"), -1 when it did not run.
    double Median(const std::string& name) const
    {
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty())
            return -1.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t m = v.size() / 2;
        return v.size() % 2 != 0 ? v[m] : 0.5 * (v[m - 1] + v[m]);
    }

private:
    std::map<std::string, std::vector<double>> times_;
};
