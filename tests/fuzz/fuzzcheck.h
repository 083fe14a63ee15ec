#ifndef FUZZCHECK_H
#define FUZZCHECK_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// A property a fuzz target checks: when it does not hold, the input is reported as a finding
// (abort() makes libFuzzer keep it as a crash file).
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "Property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The surroundings of every fuzz target: a home folder of its own (settings, store and data land
// there) and an application object, made once for the whole run.
class FuzzHome
{
public:
    FuzzHome()
    {
        if (!m_dir.isValid())
            std::abort();
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/.config")));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = new QCoreApplication(m_argc, m_argv);
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    int m_argc = 1;
    char m_name[8] = "fuzzing";
    char *m_argv[2] = {m_name, nullptr};
    QCoreApplication *m_app = nullptr;
};

#endif // FUZZCHECK_H
