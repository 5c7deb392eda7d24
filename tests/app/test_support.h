// Small helpers shared by the program's tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "mainform.h"
#include "program_entry.h"
#include "serial_ports.h"
#include "settings_image.h"

#include <fenlo.h>

#include <QCoreApplication>
#include <QProcess>

namespace testsupport {

using TestApplication = velko::VelkoApplication;

inline std::filesystem::path MakeTempDir(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An environment variable set for the life of the object, then as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* was = std::getenv(name))
            was_ = was;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { was_ ? setenv(name_, was_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

// A temporary directory that is the current one for the life of the object.
class ScopedWorkDir {
public:
    explicit ScopedWorkDir(const std::string& stem = "velko-run")
        : previous_(std::filesystem::current_path()), dir_(MakeTempDir(stem))
    {
        std::filesystem::current_path(dir_);
    }
    ~ScopedWorkDir()
    {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// The program's process-wide state as a fresh start finds it: no window, no settings loaded,
// empty images and relay tables, no port, customer or allocation text, the real device-link
// calls and the machine's own device folder, and the settings store under `configHome`.
// Every window fixture starts from here.
inline void ResetProgramState(const std::filesystem::path& configHome)
{
    velko::ResetCoreState();
    velko::ResetWindowState();
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

// A copy of this test program started as the program starts under `locale` (the language
// variables that would override it removed), with the variable `flag` set, running only
// `test`: its exit code (-1 when it did not finish within a minute) and what it printed.
struct CopyRun {
    int exitCode = -1;
    QString out;
};

inline CopyRun RunCopyUnderLocale(const char* locale, const char* flag, const char* test)
{
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), QLatin1String(locale));
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
    env.insert(QLatin1String(flag), QStringLiteral("1"));
    copy.setProcessEnvironment(env);
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    CopyRun run;
    if (copy.waitForFinished(60000))
        run.exitCode = copy.exitCode();
    run.out = QString::fromUtf8(copy.readAllStandardOutput());
    return run;
}

} // namespace testsupport
