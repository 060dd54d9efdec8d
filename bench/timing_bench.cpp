// Decoding what the timing devices send: reader frames (one and several per read, and in pieces)
// and clock-unit lines.
#include "timing/ClockUnitLine.h"
#include "timing/ReaderFrame.h"

#include <benchmark/benchmark.h>


namespace {

// A valid frame of the worked example (rows 1 2 3 4 5 6 7 8 9 A, header bits 1, stop bit 0).
const QByteArray Frame = QByteArray(1, char(0x83)) + "00FF8CA64A98F8CA96" + char(0x84);
const QByteArray Line = "1A2B3C4D-5F-24.05.09 14:03:27.45-001\n";

void DecodeOneFrame(benchmark::State &state)
{
    // Arg 0 and 1 time both values of the second argument.
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeTransponderCode(Frame, state.range(0) != 0));
}
BENCHMARK(DecodeOneFrame)->Arg(0)->Arg(1);

void TakeFramesFromOneRead(benchmark::State &state)
{
    // Arg copies of the 20-byte frame back to back: 100 gives 2,000 bytes in one read.
    const QByteArray read = Frame.repeated(state.range(0));
    for (auto _ : state) {
        // A fresh copy each iteration, because TakeReaderFrames takes the frames off the buffer it
        // is given.
        QByteArray buffer = read;
        benchmark::DoNotOptimize(TakeReaderFrames(buffer, false));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TakeFramesFromOneRead)->Arg(1)->Arg(10)->Arg(100);

void TakeFramesArrivingInPieces(benchmark::State &state)
{
    const QByteArray stream = Frame.repeated(10);
    const int piece = int(state.range(0));
    for (auto _ : state) {
        QByteArray buffer;
        // The 200-byte stream is fed in pieces, and TakeReaderFrames runs after each: piece 1
        // makes 200 calls, piece 7 makes 29 with frames cut across pieces, and piece 20 makes 10,
        // one whole frame each.
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            buffer += stream.mid(at, piece);
            benchmark::DoNotOptimize(TakeReaderFrames(buffer, false));
        }
    }
    // Counted as the 10 frames, whatever the piece size.
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(TakeFramesArrivingInPieces)->Arg(1)->Arg(7)->Arg(20);

void ParseOneLine(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseClockUnitLine(Line));
}
BENCHMARK(ParseOneLine);

void SplitAndParseLines(benchmark::State &state)
{
    const QByteArray read = Line.repeated(state.range(0));
    for (auto _ : state) {
        QByteArray buffer = read;
        // The loop ends only because TakeClockUnitText removes at least one byte from a non-empty
        // buffer on each call.
        while (!buffer.isEmpty())
            benchmark::DoNotOptimize(ParseClockUnitLine(TakeClockUnitText(buffer)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SplitAndParseLines)->Arg(1)->Arg(100);

} // namespace

BENCHMARK_MAIN();
