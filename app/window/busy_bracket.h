// The busy bracket of the tool bar's long operations: the six buttons off for as long as one
// runs, and on again however it ends; and the check those on the settings start with.
#pragma once

#include "dialogs.h"
#include "mainform.h"

namespace velko {

class ToolBarBusy {
public:
    explicit ToolBarBusy(TMainForm& form) : form_(form) { form_.Disable_Button(); }
    ~ToolBarBusy() { form_.Enable_Button(); }
    ToolBarBusy(const ToolBarBusy&) = delete;
    ToolBarBusy& operator=(const ToolBarBusy&) = delete;

private:
    TMainForm& form_;
};

// Saving, writing to a unit, printing and the preview need settings opened or read first:
// false, with the user told so, when there are none.
inline bool RequireLoadedSettings()
{
    if (SettingsLoaded == 1)
        return true;
    MessageBoxOk(QStringLiteral("請先開啟或讀取設定!"), QStringLiteral("錯誤"), BoxIcon::Error);
    return false;
}

} // namespace velko
