#pragma once
// Runs the event loop until it is idle, so paints and the notifications they bring have happened.
#include <QApplication>

namespace wertan::test {

inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

} // namespace wertan::test
