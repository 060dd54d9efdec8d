#pragma once
#include "DeviceSimulator.h"

// The operating unit of the timing system as far as print forwarding sees it: it only sends
// print data (use send, sendInPieces or sendLater).
class OperatingUnitSimulator : public DeviceSimulator
{
public:
    OperatingUnitSimulator() { start(); }
    ~OperatingUnitSimulator() override { stop(); }
};
