// A list command's save and the console's control events: a Ctrl+C waits for the save's end,
// then ends the program as the system's handler does; a closed window waits for the save too.
// The events are handed to the handler as the console hands them, on a thread of their own.
#include "save/pending_temp.hpp"
#include "script/save_signals.hpp"
#include "script/save_signals_windows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> removals{0};

} // namespace

// The save layer's removal of its temporary file, counted: this program has no save of its own.
void remove_pending_temp() {
    ++removals;
}

namespace {

TEST(SaveSignalsDeathTest, ACtrlCDuringTheSaveEndsTheProgramOnceTheSaveIsDone) {
    EXPECT_EXIT(
        {
            {
                const SaveSignals save;
                BOOL held = FALSE;
                std::thread console([&] { held = end_request_during_save(CTRL_C_EVENT); });
                console.join();
                if (held == FALSE) {
                    std::exit(2); // the system's handler would have ended the program at once
                }
                std::fputs("the save goes on\n", stderr);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "the save goes on");
}

TEST(SaveSignals, AClosedWindowWaitsForTheSavesEndAndLeavesTheFileToIt) {
    removals = 0;
    std::atomic<bool> save_over{false};
    std::atomic<bool> over_when_returned{false};
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    BOOL passed_on = TRUE;
    std::thread console;
    {
        const SaveSignals save;
        console = std::thread([&] {
            started = true;
            passed_on = end_request_during_save(CTRL_CLOSE_EVENT);
            over_when_returned = save_over.load();
            returned = true;
        });
        while (!started) {
            std::this_thread::yield();
        }
        // Turns for a handler that does not wait to return in, so that it shows; one that
        // waits is not hurried or slowed by them.
        for (int turn = 0; turn < 10000 && !returned; ++turn) {
            std::this_thread::yield();
        }
        save_over = true;
    }
    console.join();
    EXPECT_TRUE(over_when_returned) << "the handler returned before the save ended";
    EXPECT_EQ(passed_on, FALSE) << "the system's handler ends the process";
    EXPECT_EQ(removals, 0) << "the save ended in time: its file is its own business";
}

} // namespace
