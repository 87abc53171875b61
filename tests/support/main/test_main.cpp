// The main of every test program: GoogleTest with the watch over its desktop.
// Compiled into each suite, since it needs to know whether the suite has a desktop of
// its own.
#include "support/desktop_watch.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::InstallDesktopWatch(ZARVO_OWN_DESKTOP != 0);
    return RUN_ALL_TESTS();
}
