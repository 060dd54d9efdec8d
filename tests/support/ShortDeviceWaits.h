#pragma once
#include "timing/KavroCom.h"

// How long the shortened device dialogues wait for an answer before they give up.
enum class DeviceWaitLimits {
    Tight, // a dialogue alone against a simulator: a test of a time limit costs a fraction of a second
    Roomy, // the whole main window, whose own work between the device's answers takes longer
};

// Shortens every wait of the device dialogues so that a dialogue runs in well under a second.
inline void ShortenDeviceWaits(DeviceWaitLimits limits)
{
    const bool tight = limits == DeviceWaitLimits::Tight;
    auto &t = KavroCom::Timings;
    t.readerAnswerLimit = tight ? 300 : 2000;
    t.readerStepSleep = 20;
    t.powerOnPoll = 20;
    t.powerOnLimit = tight ? 300 : 1500;
    t.beforeClockSetting = 10;
    t.clockSettingLimit = tight ? 300 : 2000;
    t.afterClockSetting = tight ? 20 : 10;
    t.recordPoll = tight ? 15 : 20;
    t.incompleteRecordLimit = tight ? 150 : 500;
    t.recordLimit = tight ? 400 : 1000;
    t.afterRecordAck = 10;
    t.antennaWindow = 50;
    t.lineSettle = 10;
    t.lineLimit = tight ? 200 : 400;
    t.lineAckDelay = 5;
}
