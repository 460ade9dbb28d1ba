// The running program for the window benchmarks: offscreen, with its settings and data folders in a
// temporary folder (never the user's), started as at a normal launch.
#pragma once

#include "MainFrame.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

class BenchProgram {
public:
    explicit BenchProgram(const char* name) : m_name(name) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.path()));
        m_argv[0] = m_name.data();
        m_app.emplace(m_argc, m_argv);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        theApp.SetCommandLine({});
        m_bStarted = theApp.InitInstance();
        if (!m_bStarted)
            std::fprintf(stderr, "the program did not start\n");
    }

    bool Started() const { return m_bStarted; }
    QApplication& App() { return *m_app; }
    const QTemporaryDir& Folder() const { return m_folder; }

private:
    QTemporaryDir m_folder;
    QByteArray m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::optional<QApplication> m_app;
    bool m_bStarted = false;
};
