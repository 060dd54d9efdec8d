#pragma once
#include "DeviceSimulator.h"

#include <array>

// The antenna reader. It answers the power-on query 0x8D with `powerOnAnswer` (6 bytes) and the
// status query 0x8C with `statusAnswer` (5 bytes), each when its flag is set, notes the
// activation 0x8A, and sends frames when told to. Everything the PC sends (commands and the
// answers 0x81 / 0x82 to frames) is kept in received().
class ReaderSimulator : public DeviceSimulator
{
public:
    struct Setup
    {
        QByteArray powerOnAnswer = QByteArray("P1110\x84", 6); // fit reader, antennas 1-3 fit
        QByteArray statusAnswer = QByteArray("SJ00\x84", 5);   // antenna 1 is an arrival antenna
        bool answerPowerOn = true;
        bool answerStatus = true;
    };

    ReaderSimulator();
    explicit ReaderSimulator(Setup setup);
    ~ReaderSimulator() override;

    bool activated() const;
    // The answers 0x81 / 0x82 the PC has sent so far (all other bytes left out).
    QByteArray frameAnswers() const;

    // Sends one valid frame for an 8-digit code (10 digits: ChipCode and CheckField, as the
    // basketing-station antenna sends them).
    void sendCode(const QString &code);

    // A 20-byte frame carrying `code` with correct parities: 0x83, `status`, "0", 16 hex digits,
    // 0x84. Header bits are 1, the stop bit 0. An 8-digit code whose first data row would be 0
    // is laid into rows 2 to 9.
    static QByteArray Frame(const QString &code, char status = '0');
    // A frame from the ten 4-bit data rows as they are carried (before the XOR with 0x39).
    static QByteArray FrameFromRows(const std::array<quint8, 10> &rows, char status = '0');
    // The frame with bit `bit` (0-63) of its transponder code inverted.
    static QByteArray WithBitFlipped(const QByteArray &frame, int bit);

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    Setup m_setup;
    bool m_activated = false;
};

// The basketing-station antenna: a reader whose codes carry the check field.
class StationAntennaSimulator : public ReaderSimulator
{
public:
    using ReaderSimulator::ReaderSimulator;
    // Sends the 10-digit code of a chip ring and its check field (both hex).
    void sendChip(const QString &chipCode, const QString &checkField) { sendCode(chipCode + checkField); }
};
