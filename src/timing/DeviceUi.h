#pragma once
#include <QString>

class QWidget;

// What the device dialogues of the timing link do to the main window. frmMain implements it and
// registers itself with KavroCom::SetDeviceUi() at start-up, together with its serial port:
//     KavroCom::ReaderPort = &m_comm;   // the main window's SerialControl "Comm"
//     KavroCom::SetDeviceUi(this);
// Without a registered window every call goes to a no-op implementation (tests, tools).
// The Cancel button cmdAbbrechen sets KavroCom::AbortRequested, the Esc key KavroCom::EscAbortFlag;
// the reader's answer waits also catch Esc themselves while the window is disabled.
class DeviceUi
{
public:
    virtual ~DeviceUi() = default;

    // Simple text of the status bar StatusBar; `repaintNow` paints it at once.
    virtual void setStatusText(const QString &text, bool repaintNow) = 0;
    // Enables or disables the whole main window (the reader's answer waits).
    virtual void setWindowEnabled(bool enabled) = 0;
    // Hides the clock-unit panel picMC (with its Cancel button) after the power-on query.
    virtual void hideClockUnitPanel() = 0;
    // Caption of the antenna label lblAntennen (see KavroCom::anz_ant_show).
    virtual void setAntennaCaption(const QString &caption) = 0;
    // True while the basketing panel is visible (BasketingMode).
    virtual bool isBasketingMode() const = 0;
    // Owner of the modal antenna window frmMCAktiv; may be null.
    virtual QWidget *dialogOwner() = 0;
};

// Does nothing; answers "not basketing".
class NullDeviceUi : public DeviceUi
{
public:
    void setStatusText(const QString &, bool) override {}
    void setWindowEnabled(bool) override {}
    void hideClockUnitPanel() override {}
    void setAntennaCaption(const QString &) override {}
    bool isBasketingMode() const override { return false; }
    QWidget *dialogOwner() override { return nullptr; }
};
