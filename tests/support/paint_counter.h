// Counts the paint events of what it filters: a widget, or the whole program when installed
// on the application.
#pragma once

#include <QEvent>
#include <QObject>

namespace testsupport {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace testsupport
