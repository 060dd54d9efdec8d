/*
 * Times EvaluateFlight on synthetic arrivals of a 350 km flight, and LiveSpeedText on a minute
 * value that changes each pass.
 */
#include "evaluation/EvaluationRules.h"

#include <benchmark/benchmark.h>

namespace {

// A flight of 5,000 arrivals over 350 km, one every 0.7 s with ties now and then.
QVector<ArrivalInput> Arrivals(int count)
{
    QVector<ArrivalInput> arrivals;
    arrivals.reserve(count);
    const QDateTime first(QDate(2024, 6, 1), QTime(12, 0));
    for (int i = 0; i < count; ++i) {
        // i = 10 gives 700 - 70 = 630, the same as i = 9, so every tenth bird ties its
        // predecessor; i = 0 gives -70, which is 0 whole seconds and a fraction of -0.70.
        const int hundredthsSinceFirst = i * 70 - (i % 10 == 0 ? 70 : 0);
        arrivals.append({first.addSecs(hundredthsSinceFirst / 100), float(12345 + (hundredthsSinceFirst % 100) / 100.0)});
    }
    return arrivals;
}

void BM_EvaluateFlight(benchmark::State &state)
{
    const QVector<ArrivalInput> arrivals = Arrivals(int(state.range(0)));
    const FlightFacts flight{QDateTime(QDate(2024, 6, 1), QTime(7, 30)), 350000, 1250, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateFlight(flight, arrivals));
    // One item per arrival evaluated.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EvaluateFlight)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LiveSpeedText(benchmark::State &state)
{
    double minutes = 270.123456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LiveSpeedText(350000, minutes, false));
        minutes += 0.0001;
    }
}
BENCHMARK(BM_LiveSpeedText);

} // namespace

BENCHMARK_MAIN();
