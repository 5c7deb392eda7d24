// A dialog seam that is the one in use for as long as it lives.
#pragma once

#include "dialogs.h"

namespace testsupport {

class SeamInUse : public velko::DialogSeam {
public:
    ~SeamInUse() override { velko::SetDialogSeam(nullptr); }
    SeamInUse(const SeamInUse&) = delete;
    SeamInUse& operator=(const SeamInUse&) = delete;

protected:
    SeamInUse() { velko::SetDialogSeam(this); }
};

} // namespace testsupport
