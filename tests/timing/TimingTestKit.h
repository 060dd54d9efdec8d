#pragma once
#include "data/Global.h"
#include "data/IniFile.h"
#include "platform/SerialControl.h"
#include "support/MsgBoxRecorder.h"
#include "support/ShortDeviceWaits.h"
#include "support/TempProgramFolder.h"
#include "timing/DeviceUi.h"
#include "timing/KavroCom.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <ostream>

// Readable values in test messages.
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << '"' << text.toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &os, const QByteArray &bytes)
{
    return os << '"' << bytes.toPercentEncoding(" -.:,;!?/'#()+").toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &os, const QStringList &list)
{
    return os << list.join(QStringLiteral(" | "));
}

// The main window as the device dialogues see it, keeping what they did to it.
class RecordingDeviceUi : public DeviceUi
{
public:
    void setStatusText(const QString &text, bool repaintNow) override
    {
        statusTexts << text;
        repaints << repaintNow;
    }
    void setWindowEnabled(bool enabled) override { enabledChanges << enabled; }
    void hideClockUnitPanel() override { panelHidden = true; }
    void setAntennaCaption(const QString &text) override { caption = text; }
    bool isBasketingMode() const override { return basketing; }
    QWidget *dialogOwner() override { return nullptr; }

    QStringList statusTexts;
    QList<bool> repaints;
    QList<bool> enabledChanges;
    bool panelHidden = false;
    QString caption;
    bool basketing = false;
};

// A fresh program folder, the timing port as the main window would own it, a recording main
// window, answered message boxes and short device time limits unless a test sets its own.
class TimingTest : public ::testing::Test
{
protected:
    TimingTest()
    {
        KavroCom::ResetDeviceState();
        KavroCom::ReaderPort = &port;
        KavroCom::SetDeviceUi(&ui);
    }
    ~TimingTest() override
    {
        port.close();
        KavroCom::ReaderPort = nullptr;
        KavroCom::SetDeviceUi(nullptr);
        KavroCom::ResetDeviceState();
    }

    static void setOption(const QString &key, const QString &value)
    {
        SettingsIni().SetStringValue(QStringLiteral("Options"), key, value);
    }

    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    SerialControl port;
    RecordingDeviceUi ui;
};

// Runs `action` on the next modal dialogue as soon as it is shown.
inline void onNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}
