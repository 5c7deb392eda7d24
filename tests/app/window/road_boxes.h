// The boxes the read and write roads end in, and the window the road tests run them on.
#pragma once

#include "form_fixture.h"

#include <string>

namespace roadtest {

using testsupport::Box;
using testsupport::Boxes;

inline const Box ReadDone{"讀取設定完成!!", "讀取", velko::BoxIcon::Information};
inline const Box ReadFailed{"讀取設定錯誤,請再試一次!!", "讀取錯誤", velko::BoxIcon::Error};
inline const Box WriteDone{"寫入設定成功!!", "寫入", velko::BoxIcon::Information};
inline const Box WriteFailed{"寫入設定失敗!!", "寫入", velko::BoxIcon::Error};
inline const Box WrongModel{"機種錯誤,確認您的機型!!", "機種錯誤", velko::BoxIcon::Error};
inline const Box ConnectFailed{
    "連線失敗,請檢查連線狀況及確認通信埠是否正確後再試一次;若通信埠錯誤,需於設定後重新啟動程式!", "連線失敗",
    velko::BoxIcon::Error};
inline const Box NotLoaded{"請先開啟或讀取設定!", "錯誤", velko::BoxIcon::Error};

// The real device link, the allocation template of one item.
class RoadWindowTest : public testsupport::WindowFixture<TMainForm> {
protected:
    explicit RoadWindowTest(const std::string& stem)
        : WindowFixture({.stem = stem, .allocationTemplate = "<td>Act01</td>", .opener = testsupport::PortOpener::Real})
    {
    }
};

} // namespace roadtest
