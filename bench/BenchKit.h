#pragma once
#include "data/Database.h"
#include "data/Global.h"
#include "data/Install.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "platform/SerialControl.h"
#include "support/Pty.h"
#include "timing/KavroCom.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

// Points the program folder at `folder` and opens a fresh delivered database in it, brought up
// to date; false when that fails.
inline bool OpenFreshDatabase(const QTemporaryDir &folder)
{
    SetProgramFolder(folder.path());
    ResetSettingsObjects();
    DbError error;
    return CreateDeliveredDatabase(ProgramFile(QStringLiteral("Data.mdb")), &error) && UpgradeDatabase() && OpenDB();
}

// Opens `port` on the program's side of `device` and makes it the timing port.
inline void OpenTimingPort(SerialControl &port, const Pty &device, const QString &settings, SerialControl::InputMode mode)
{
    port.setDevicePath(device.slavePath());
    port.setSettings(settings);
    port.setInputMode(mode);
    port.open();
    KavroCom::ReaderPort = &port;
}

inline void CloseTimingPort(SerialControl &port)
{
    KavroCom::ReaderPort = nullptr;
    port.close();
}

// Runs the registered benchmarks with an application object for the widgets (offscreen unless
// a platform is set).
inline int RunBenchmarksWithWidgets(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
