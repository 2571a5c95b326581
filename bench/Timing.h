// The clock of the benchmarks and the loop they all run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mz::bench {

using TClock = std::chrono::steady_clock;

inline double Seconds(TClock::time_point from, TClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct TNothing {
    void operator()() const {}
};

// The loop every benchmark runs: each iteration does `prepare` untimed, then `subject` and
// `reference`, each timed. The subject's time is the iteration time; "ratio" is the subject's
// total over the reference's, measured side by side so it holds on a busy machine.
template <class TSubject, class TReference, class TPrepare = TNothing>
void TimeAgainst(benchmark::State& state, TSubject&& subject, TReference&& reference,
                 TPrepare&& prepare = {}) {
    double subjectTime = 0, referenceTime = 0;
    for (auto _ : state) {
        prepare();
        const auto t0 = TClock::now();
        subject();
        benchmark::ClobberMemory(); // what the work wrote is written before the clock reads
        const auto t1 = TClock::now();
        reference();
        benchmark::ClobberMemory();
        const auto t2 = TClock::now();
        subjectTime += Seconds(t0, t1);
        referenceTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ratio"] = subjectTime / referenceTime;
}

// The same loop against several references at once: each named counter is the subject's total
// over that reference's. `prepare` runs once per iteration, before the subject: references
// that need fresh state of their own get it there too.
template <class TSubject, class TPrepare = TNothing>
void TimeAgainstEach(benchmark::State& state, TSubject&& subject,
                     const std::vector<std::pair<std::string, std::function<void()>>>& references,
                     TPrepare&& prepare = {}) {
    double subjectTime = 0;
    std::vector<double> referenceTimes(references.size(), 0.0);
    for (auto _ : state) {
        prepare();
        const auto t0 = TClock::now();
        subject();
        benchmark::ClobberMemory();
        const auto t1 = TClock::now();
        subjectTime += Seconds(t0, t1);
        state.SetIterationTime(Seconds(t0, t1));
        for (size_t i = 0; i < references.size(); ++i) {
            const auto r0 = TClock::now();
            references[i].second();
            benchmark::ClobberMemory();
            referenceTimes[i] += Seconds(r0, TClock::now());
        }
    }
    for (size_t i = 0; i < references.size(); ++i)
        state.counters[references[i].first] = subjectTime / referenceTimes[i];
}

} // namespace mz::bench
