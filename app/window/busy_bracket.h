// The busy bracket of the tool bar's long operations: the six buttons off for as long as one
// runs, and on again however it ends.
#pragma once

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

} // namespace velko
