// Random bytes from a timing device: as reader frames, arriving in pieces, and as clock-unit text.
#include "timing/ClockUnitActivation.h"
#include "timing/ClockUnitLine.h"
#include "timing/ReaderFrame.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

// Traps, so the fuzzer reports the input as a crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Accepts digits and uppercase A to F only; an empty text passes.
bool isUpperHex(const QString &text)
{
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

// The first byte chooses the piece size and the antenna kind; the rest arrives in pieces.
void feedReaderFrames(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    // Example: first byte 0x25 gives pieces of 6 bytes, and its set bit 0x20 chooses the station
    // antenna kind; pieces range from 1 to 32 bytes.
    const int pieceSize = 1 + (uchar(input.at(0)) & 0x1F);
    const bool station = input.at(0) & 0x20;
    QByteArray buffer;
    qsizetype judged = 0;
    // The control byte is not fed; the data start at index 1.
    for (qsizetype at = 1; at < input.size(); at += pieceSize) {
        buffer += input.mid(at, pieceSize);
        const qsizetype before = buffer.size();
        for (const ReaderFrameVerdict &verdict : TakeReaderFrames(buffer, station)) {
            // Accepted verdicts carry an 8- or 10-digit uppercase hex code; rejected ones carry
            // none.
            require(!verdict.accepted || ((verdict.code.size() == 8 || verdict.code.size() == 10) && isUpperHex(verdict.code)));
            require(verdict.accepted || verdict.code.isEmpty());
            ++judged;
        }
        // After each take, at most an unfinished frame shorter than a whole one stays behind, and
        // taking never grows the buffer.
        require(buffer.size() < ReaderFrame::Length);
        require(buffer.size() <= before);
    }
    // Each verdict must use up at least one byte, so there can be no more verdicts than input
    // bytes.
    require(judged <= input.size());
}

void feedClockUnitText(QByteArray input)
{
    while (!input.isEmpty()) {
        const qsizetype before = input.size();
        const QByteArray text = TakeClockUnitText(input);
        // Each take removes exactly the returned non-empty text from the front, which also makes
        // the loop end.
        require(!text.isEmpty() && input.size() == before - text.size());
        // Every line that parses must also validate, with its fields in the ranges checked below.
        if (const std::optional<ClockUnitRecord> record = ParseClockUnitLine(text)) {
            require(ValidateClockUnitLine(text));
            require(record->checkField.size() == 2 && isUpperHex(record->checkField));
            require(record->receivedTime.isValid());
            require(record->antenna <= 100);
            require(record->receivedSec >= 12345.0f && record->receivedSec < 12346.0f);
        }
        // Serial records are checked apart from parsing: an antenna count, when present, lies from
        // 0 to 128, and the field has at most 10 characters.
        if (IsSerialRecord(text)) {
            const std::optional<int> count = SerialRecordAntennaCount(text);
            require(!count || (*count >= 0 && *count <= 128));
            require(SerialRecordField(text).size() <= 10);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    feedReaderFrames(input);
    // Both feeds get the same bytes; the clock-unit feed works on its own copy.
    feedClockUnitText(input);
    return 0;
}
