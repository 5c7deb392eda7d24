// A main window built in a fresh run folder with its own settings store, every dialog recorded.
// The window fixtures differ only in the choices WindowFixture takes: the form and dialog
// types, the run folder's name, the allocation template, and whether the device link's port
// opener is recorded or the real one.
#pragma once

#include "aboutdialog.h"
#include "mainform.h"
#include "recording_dialogs.h"
#include "settings_image.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fenlo.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The window with the tool bar's work and its pop-up menus recorded.
class ProbeForm : public TMainForm {
public:
    int opens = 0, saves = 0, reads = 0, writes = 0;
    std::vector<std::pair<QMenu*, QPoint>> popups;

protected:
    void OpenSettingsFile() override { ++opens; }
    void SaveSettingsFile() override { ++saves; }
    void ReadUnitSettings() override { ++reads; }
    void WriteUnitSettings() override { ++writes; }
    void PopupMenuAt(QMenu* menu, const QPoint& at) override { popups.emplace_back(menu, at); }
};

namespace testsupport {

// The tool bar's buttons, left to right.
inline std::array<TImageEx*, 6> ToolBarButtons(const TMainForm& f)
{
    return {f.OpenFileBtn, f.SaveFileBtn, f.PrintBtn, f.ReadSetBtn, f.WriteSetBtn, f.AboutBtn};
}

// A message box as text, caption and icon.
using Box = std::tuple<std::string, std::string, velko::BoxIcon>;
using Boxes = std::vector<Box>;

// Recorded: OpenCom is answered with the name asked for, which openedPorts keeps, and no port
// is touched. Real: the device link opens the port (a simulated line or a pseudo-terminal).
enum class PortOpener { Recorded, Real };

struct WindowChoices {
    std::string stem = "velko-run"; // the run folder's name begins so
    std::string allocationTemplate = "<td>Act01</td>\r\n<td>Act02</td>\n<td>Act40</td>"; // ETM.vfa
    PortOpener opener = PortOpener::Recorded;
};

template <class Form, class Dialogs = RecordingDialogs>
class WindowFixture : public ::testing::Test {
protected:
    static inline std::vector<std::string> openedPorts;

    explicit WindowFixture(WindowChoices choices = {}) : choices_(std::move(choices)), dir{choices_.stem} {}

    void SetUp() override
    {
        ResetProgramState(dir.path() / "config");
        WriteFile(dir.path() / "ETM.vfa", choices_.allocationTemplate);
        WriteFile(dir.path() / "Vie32.vfd", "");
        openedPorts.clear();
        if (choices_.opener == PortOpener::Recorded)
            velko::OpenComCall = [](const char* name) -> const char* {
                openedPorts.emplace_back(name);
                return name;
            };
    }

    // An About box a test made and the window go first, then a port the real opener left open
    // (none: nothing to do).
    void TearDown() override
    {
        delete AboutDialog;
        AboutDialog = nullptr;
        form.reset();
        MainForm = nullptr;
        ExitCom();
        velko::OpenComCall = &::OpenCom;
    }

    Form& makeForm()
    {
        form = std::make_unique<Form>();
        MainForm = form.get();
        return *form;
    }

    Boxes boxes() const
    {
        Boxes out;
        for (const auto& b : dialogs.boxes)
            out.emplace_back(b.text.toStdString(), b.caption.toStdString(), b.icon);
        return out;
    }

    std::filesystem::path storeFolder() const { return dir.path() / "config" / "VELKO-Q37"; }
    std::filesystem::path registryFile() const { return storeFolder() / "registry"; }
    // The links the program opens as COM1..COM10.
    std::filesystem::path portsFolder() const { return storeFolder() / "ports"; }

private:
    WindowChoices choices_;

protected:
    ScopedWorkDir dir;
    Dialogs dialogs;
    std::unique_ptr<Form> form;
};

} // namespace testsupport

// The window with its tool bar's work recorded, the port opener recorded.
class FormFixture : public testsupport::WindowFixture<ProbeForm> {
protected:
    using WindowFixture::WindowFixture;
};
