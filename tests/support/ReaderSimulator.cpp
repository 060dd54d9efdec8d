/*
 * Plays the antenna reader on DeviceSimulator from construction to destruction: onBytes answers
 * queries as its Setup says and notes activation, Frame turns a hex code into ten 4-bit rows,
 * FrameFromRows lays those rows out with parities as 16 hex characters, and WithBitFlipped spoils
 * one of those 64 bits.
 */
#include "ReaderSimulator.h"

#include <stdexcept>

ReaderSimulator::ReaderSimulator() : ReaderSimulator(Setup()) {}

ReaderSimulator::ReaderSimulator(Setup setup) : m_setup(std::move(setup))
{
    start();
}

ReaderSimulator::~ReaderSimulator()
{
    stop();
}

bool ReaderSimulator::activated() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_activated;
}

QByteArray ReaderSimulator::frameAnswers() const
{
    QByteArray answers;
    for (char c : received())
        if (c == char(0x81) || c == char(0x82))
            answers += c;
    return answers;
}

void ReaderSimulator::sendCode(const QString &code)
{
    send(Frame(code));
}

void ReaderSimulator::onBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        // Each byte is looked at alone, so queries mixed with other bytes are still answered; a
        // query whose flag is off gets no reply at all.
        if (c == char(0x8D) && m_setup.answerPowerOn)
            reply(m_setup.powerOnAnswer);
        else if (c == char(0x8C) && m_setup.answerStatus)
            reply(m_setup.statusAnswer);
        else if (c == char(0x8A))
            m_activated = true;
    }
}

QByteArray ReaderSimulator::Frame(const QString &code, char status)
{
    const QByteArray digits = code.toLatin1();
    if (digits.size() != 8 && digits.size() != 10)
        throw std::invalid_argument("a code has 8 or 10 hex digits");
    QList<quint8> carried;
    for (int i = 0; i < digits.size(); i += 2)
        carried.append(quint8(digits.mid(i, 2).toInt(nullptr, 16) ^ 0x39));
    std::array<quint8, 10> rows{};
    const bool firstRowEmpty = (carried[0] >> 4) == 0;
    if (firstRowEmpty && carried.size() == 5)
        throw std::invalid_argument("a 10-digit code needs a first data row that is not 0");
    // Eight digits fill only eight rows: with a non-zero first row they take rows 0 to 7,
    // otherwise rows 2 to 9; ten digits fill all ten.
    const int firstRow = firstRowEmpty ? 2 : 0;
    for (int i = 0; i < carried.size(); ++i) {
        rows[firstRow + 2 * i] = carried[i] >> 4;
        rows[firstRow + 2 * i + 1] = carried[i] & 0x0F;
    }
    return FrameFromRows(rows, status);
}

QByteArray ReaderSimulator::FrameFromRows(const std::array<quint8, 10> &rows, char status)
{
    std::array<int, 64> bits{};
    for (int i = 0; i < 9; ++i)
        bits[i] = 1;
    for (int r = 0; r < 10; ++r) {
        int parity = 0;
        for (int b = 0; b < 4; ++b) {
            // Row r takes bits 9+5r to 13+5r: four data bits, highest first, then their even
            // parity, so row 0xB gives 1,0,1,1 and parity 1. Bits 0 to 8 are the header ones, 59
            // to 62 the column parities, and 63 stays 0.
            bits[9 + 5 * r + b] = (rows[r] >> (3 - b)) & 1;
            parity ^= bits[9 + 5 * r + b];
        }
        bits[13 + 5 * r] = parity;
    }
    for (int c = 0; c < 4; ++c) {
        int parity = 0;
        for (int r = 0; r < 10; ++r)
            parity ^= bits[9 + c + 5 * r];
        bits[59 + c] = parity;
    }
    QByteArray frame;
    frame += char(0x83);
    frame += status;
    frame += '0';
    for (int nibble = 0; nibble < 16; ++nibble) {
        const int value = bits[4 * nibble] * 8 + bits[4 * nibble + 1] * 4 + bits[4 * nibble + 2] * 2 + bits[4 * nibble + 3];
        frame += "0123456789ABCDEF"[value];
    }
    frame += char(0x84);
    return frame;
}

QByteArray ReaderSimulator::WithBitFlipped(const QByteArray &frame, int bit)
{
    QByteArray out = frame;
    // The code's hex digits start after 0x83, the status and "0"; bit 9 lands in character 5 with
    // mask 4.
    const int at = 3 + bit / 4;
    const int value = QByteArray(1, out.at(at)).toInt(nullptr, 16) ^ (8 >> (bit % 4));
    out[at] = "0123456789ABCDEF"[value];
    return out;
}
